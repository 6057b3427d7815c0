// The NULL setup dialog on scripted instruments: the target-element box
// gates the lists, the radio buttons ask the main window to toggle, and
// the motor and AUX rows each write and show their own input.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QDir>
#include <QMouseEvent>

#include "base/AppServices.h"
#include "base/AppState.h"
#include "controls/CListComboBox.h"
#include "core/CConfigData.h"
#include "framework/Messages.h"
#include "framework/WindowHandles.h"
#include "framework/ui/UiTestSupport.h"
#include "shell/CNullSetupDlgInd.h"
#include "support/FakeEquipment.h"
#include "support/ListCellChoice.h"
#include "support/TestEnv.h"

namespace {

// An instrument that keeps the NULL fields it is sent and answers them.
class NullInstrument : public FakeEquipment {
 public:
  using FakeEquipment::FakeEquipment;
  // Copying state over the whole request would also replace the caller's Mask and Element with
  // those of the store, so both are taken out first and put back afterwards. They are read after
  // the base class has run, and the answer is 0 whatever that call returned.
  int GetSetup(SetupGroup* r) override {
    FakeEquipment::GetSetup(r);
    const int mask = r->Mask;
    const int element = r->Element;
    *r = state;
    r->Mask = mask;
    r->Element = element;
    return 0;
  }
  // Stores just the fields whose bit is in Mask, as a set carries a full SetupGroup in which the
  // other fields mean nothing. With Mask 0x1000 the motor's first target changes and the AUX
  // targets keep their values. The base class sees the request first.
  int SetSetup(SetupGroup* r) override {
    FakeEquipment::SetSetup(r);
    const int m = r->Mask;
    if (m & 0x400) state.NullState = r->NullState;
    if (m & 0x800) state.NullTargetMode = r->NullTargetMode;
    if (m & 0x1000) state.NullTargetSpeed = r->NullTargetSpeed;
    if (m & 0x2000) state.NullTargetTorque = r->NullTargetTorque;
    if (m & 0x4000) state.NullTargetAux1 = r->NullTargetAux1;
    if (m & 0x8000) state.NullTargetAux2 = r->NullTargetAux2;
    // Voltage and current targets are arrays over the elements, and Element counts from 1: element
    // 2 writes slot 1 and leaves its neighbours alone. A negative Element means all, and then slot
    // 0 of the request is copied into every slot.
    for (auto [bit, from, to] : {std::tuple{0x10000, &r->NullTargetVoltage, &state.NullTargetVoltage},
                                 std::tuple{0x20000, &r->NullTargetCurrent, &state.NullTargetCurrent}}) {
      if (!(m & bit)) continue;
      if (r->Element < 0)
        to->fill((*from)[0]);
      else
        (*to)[static_cast<std::size_t>(r->Element - 1)] = (*from)[static_cast<std::size_t>(r->Element - 1)];
    }
    return 0;
  }
  // The masks of the NULL sets it received.
  std::vector<int> SetMasks() const {
    // The masks keep the order of the sets, so comparing with a full list checks their number and
    // sequence too.
    std::vector<int> out;
    for (const SetupGroup& s : Sent<SetupGroup>()) out.push_back(s.Mask);
    return out;
  }
  // What GetSetup answers. Tests also write it directly to play an instrument that was set up
  // elsewhere; such a write leaves no entry in SetMasks.
  SetupGroup state;
};

// A main window that counts the NULL toggles asked of it.
class FrameStub : public QObject, public fw::MessageTarget {
 public:
  // The handle is what AppState.MainWindow carries, so the stub needs one before SetUp runs.
  FrameStub() { RegisterHandle(this); }
  ~FrameStub() override { UnregisterHandle(); }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM, fw::LPARAM) override {
    // The comparison adds 1 or 0. Other messages get the same answer of 1 but are not counted.
    toggles += message == fw::WM_NULL_COMMAND;
    return 1;
  }
  int toggles = 0;
};

class NullSetupDialog : public ::testing::Test {
 public:
  void SetUp() override {
    cfg.InitFolders(QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree")));
    AppServices::Get().SetConfig(&cfg);
    AppState::Get().MainWindow = frame.GetSafeHwnd();
  }
  void TearDown() override {
    // The dialog goes first, while the instruments, the configuration and the frame still exist.
    // Messages it left in the queue are then delivered before the main window handle and the
    // equipment entries are taken away.
    dialog.reset();
    uitest::deliverPosted();
    AppState::Get().MainWindow = 0;
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
  }
  // The scripted replies decide what the dialog offers: the element count gives the columns, the
  // motor and AUX answers give the input rows. The pointer returned is for scripting and reading
  // sets; the entry stays in cfg until TearDown clears it.
  NullInstrument* Add(int index, int elements, bool motor, bool aux) {
    auto* eq = new NullInstrument(QStringLiteral("eq%1").arg(index + 1));
    eq->Value(QStringLiteral("GetElementNum"), elements);
    eq->Value(QStringLiteral("IsMotorEnable"), motor ? 1 : 0);
    eq->Value(QStringLiteral("IsAuxEnable"), aux ? 1 : 0);
    EquipmentEntry e;
    e.Enable = true;
    e.EqID = 7;
    e.Equipment = eq;
    cfg.PutEquipmentEntry(index, e);
    return eq;
  }
  CNullSetupDlgInd& Open(int equipment) {
    dialog = std::make_unique<CNullSetupDlgInd>(equipment, nullptr);
    EXPECT_TRUE(dialog->Create());
    uitest::activate(dialog->GetWidget());
    return *dialog;
  }
  // Takes in the label column as well, so an expected row with a column too many or too few fails.
  static QStringList Row(const CSetupListCtrl& list, int item) {
    QStringList out;
    for (int c = 0; c < list.GetColumnCount(); ++c) out << list.GetItemText(item, c);
    return out;
  }
  // Delivers the queue before returning, so a caller can check at once what the click caused
  // through posted messages.
  void Click(int id) {
    uitest::userClick(dialog->GetDlgItem(id)->GetWidget());
    uitest::deliverPosted();
  }

  CConfigData cfg;
  FrameStub frame;
  // Declared last, so it would be destroyed before frame and cfg even if TearDown had not reset
  // it.
  std::unique_ptr<CNullSetupDlgInd> dialog;
};

}  // namespace

TEST_F(NullSetupDialog, TheTargetElementBoxGatesTheListsAndGoesToEveryInstrument) {
  NullInstrument* first = Add(0, 3, false, false);
  NullInstrument* second = Add(1, 2, false, false);
  first->state.NullState = 1;
  // Target values read 0 as On, 1 as Hold and 2 as Off. Elements 1 to 3 hold 1, 2, 0, which gives
  // Hold, Off, On once the box is ticked.
  first->state.NullTargetVoltage = {1, 2, 0, 0, 0, 0, 0};
  CNullSetupDlgInd& d = Open(0);
  EXPECT_EQ(d.ElementList.GetColumnCount(), 5) << "Item, All and three elements";
  EXPECT_EQ(Row(d.ElementList, 0), (QStringList{"U", "", "", "", ""})) << "no targets without the box";
  EXPECT_FALSE(d.ElementList.IsWindowEnabled());
  EXPECT_FALSE(d.InputList.IsWindowEnabled());
  EXPECT_EQ(d.InputList.GetItemCount(), 0) << "neither motor nor AUX";
  EXPECT_FALSE(d.GetDlgItem(CNullSetupDlgInd::kTargetElement)->IsWindowEnabled()) << "NULL is on";

  // NULL off: the box can be changed, and its change goes everywhere.
  first->state.NullState = 0;
  // The instrument was changed behind the dialog's back, so it has to be read again before the box
  // can follow the new NullState.
  d.Load();
  d.Fill();
  ASSERT_TRUE(d.GetDlgItem(CNullSetupDlgInd::kTargetElement)->IsWindowEnabled());
  Click(CNullSetupDlgInd::kTargetElement);
  for (NullInstrument* eq : {first, second}) {
    ASSERT_FALSE(eq->Sent<SetupGroup>().empty());
    // The last set is the one from the click. Its mask is 0x800 alone, so the target lists are not
    // sent along with the mode, and Element -1 addresses no single element.
    const SetupGroup sent = eq->Sent<SetupGroup>().back();
    EXPECT_EQ(sent.Mask, 0x800);
    EXPECT_EQ(sent.Element, -1);
    EXPECT_EQ(sent.NullTargetMode, 1);
  }
  EXPECT_TRUE(d.ElementList.IsWindowEnabled());
  EXPECT_EQ(Row(d.ElementList, 0), (QStringList{"U", "", "Hold", "Off", "On"})) << "mixed: All stays empty";
  EXPECT_EQ(Row(d.ElementList, 1), (QStringList{"I", "On", "On", "On", "On"}));

  const QString dir = uitest::screenshotDir() + QStringLiteral("/shell");
  QDir().mkpath(dir);
  // Slot 1 is the second element; its condition is set so that the picture has elements in
  // differing states. The test checks that the picture is saved, not what it shows.
  first->state.NullConditionVoltage[1] = 1;
  d.Load();
  d.MarkValid();
  uitest::deliverPosted();
  EXPECT_TRUE(d.GetWidget()->grab().save(dir + QStringLiteral("/NullSetupDialog.png")));
}

TEST_F(NullSetupDialog, ARadioButtonAsksTheMainWindowToToggleEvenWhenAlreadyChosen) {
  Add(0, 1, false, false);
  CNullSetupDlgInd& d = Open(0);
  // NullState was left alone, so NULL is off and 1 is the index of the Off button. The first click
  // below therefore hits the button that is already chosen and still has to count.
  ASSERT_EQ(d.m_nNullOnOff, 1);
  Click(CNullSetupDlgInd::kOff);
  EXPECT_EQ(frame.toggles, 1);
  Click(CNullSetupDlgInd::kOn);
  EXPECT_EQ(frame.toggles, 2);
}

// With both a motor and AUX inputs, each row writes its own input and
// carries its own validity marks.
TEST_F(NullSetupDialog, TheMotorAndAuxRowsEachWriteAndShowTheirOwnInput) {
  NullInstrument* both = Add(0, 1, true, true);
  NullInstrument* auxOnly = Add(1, 1, false, true);
  // The mode is written into the store before the dialog opens, not clicked. The lists are open
  // from the start and SetMasks begins empty, which lets the checks below compare complete lists.
  for (NullInstrument* eq : {both, auxOnly}) eq->state.NullTargetMode = 1;
  CNullSetupDlgInd& d = Open(0);
  ASSERT_EQ(d.InputList.GetItemCount(), 2);
  EXPECT_EQ(Row(d.InputList, 0), (QStringList{"Motor", "On", "On", "On"}));
  EXPECT_EQ(Row(d.InputList, 1), (QStringList{"Aux", "On", "On", "On"}));

  // Row 0, column 2, choice 1. Column 1 is All, so column 2 is the first input; it becomes Hold
  // while the second stays On, and All goes empty because the two differ.
  uitest::ChooseInCell(d.InputList, 0, 2, 1);  // motor input 1: Hold
  EXPECT_EQ(both->SetMasks(), std::vector<int>({0x1000}));
  EXPECT_TRUE(auxOnly->SetMasks().empty()) << "no motor there";
  EXPECT_EQ(Row(d.InputList, 0), (QStringList{"Motor", "", "Hold", "On"}));
  EXPECT_EQ(Row(d.InputList, 1), (QStringList{"Aux", "On", "On", "On"}));

  // Column 1 is All: one choice becomes two sets on each instrument, 0x4000 for AUX1 and then
  // 0x8000 for AUX2. The lists are cumulative, so the first instrument still shows the 0x1000 from
  // the motor.
  uitest::ChooseInCell(d.InputList, 1, 1, 2);  // both AUX inputs: Off
  EXPECT_EQ(both->SetMasks(), std::vector<int>({0x1000, 0x4000, 0x8000}));
  EXPECT_EQ(auxOnly->SetMasks(), std::vector<int>({0x4000, 0x8000}));
  EXPECT_EQ(Row(d.InputList, 0), (QStringList{"Motor", "", "Hold", "On"}));
  EXPECT_EQ(Row(d.InputList, 1), (QStringList{"Aux", "Off", "Off", "Off"}));

  both->state.NullConditionAux2 = 1;
  d.Load();
  d.MarkValid();
  // 0xC covers the two input marks. The motor's conditions were not touched, so its row has both;
  // the AUX2 condition of 1 takes 0x8 out of the other row and leaves 0x4. A condition applied to
  // the wrong row would show here.
  EXPECT_EQ(d.InputList.GetItemData(0) & 0xC, 0xCu) << "the motor row keeps its marks";
  EXPECT_EQ(d.InputList.GetItemData(1) & 0xC, 0x4u) << "AUX2 is in effect";
}
