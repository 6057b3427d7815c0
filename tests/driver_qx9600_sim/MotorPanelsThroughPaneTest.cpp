// The motor panels on instruments the program's connect pane connected
// (headless clicks, strict simulator, networked instruments of 127.23.0.73
// and .99): the QX7306E's motor panel and the QX9607's Motor/AUX panel in
// the setting mode, each edit read back from the instrument.
#include <gtest/gtest.h>

#include <memory>

#include "framework/ui/ComboBox.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/motor/CSettingMotorAux.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingKey.h"
#include "panes/ConnectPaneSupport.h"
#include "support/FakeParameterTree.h"
#include "support/SimProcess.h"

namespace motor_panels_through_pane_test {

using namespace panetest;

namespace {

// Control id of the pane's button that connects when offline and disconnects when online.
constexpr int kOnline = 1023;

// The connect pane with one networked instrument, online; then a setting
// panel of `key` on the setting page, for that instrument.
class PaneThenPanel {
 public:
  // Connects first and sets up the panel's surroundings afterwards. A constructor cannot use the
  // fatal ASSERT macros, so the outcome is kept in online, which a test must check before it opens
  // a panel.
  PaneThenPanel(const ConnectionSetting& row, int key) : key_(key) {
    RegisterQX9600Driver();
    CAssistantConnect::NewConnectionRows = {row};
    f.app.ConnectInterface = 1;
    pane = &f.Open();
    f.Click(kOnline);
    online = f.WaitIdle() && pane->Online();
    f.app.CurrentMode = 1;
    page.Create(0, fw::RECT{0, 0, 420, 900}, nullptr, 0);
    // The lookup hands out the panel only for its own key and the setting place, and null for
    // anything else. It reads the panel member at call time, so it gives null until Open has
    // stored one. It captures this, which is why the destructor has to replace these calls.
    panelkit::SetPanelHostCalls({[] { return false; },
                                 {},
                                 [](const CSettingBase*) { return kPlaceSetting; },
                                 [this](int k, int place) -> CSettingBase* {
                                   return k == key_ && place == kPlaceSetting ? panel.get() : nullptr;
                                 }});
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
  }
  // The window is destroyed while its object still exists, then the hooks that refer to this
  // object are cleared, and the disconnect comes last. The click is made only if the connect
  // succeeded, since on an offline pane the same button would start a connection.
  ~PaneThenPanel() {
    if (panel) panel->DestroyWindow();
    panel.reset();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    f.app.CurrentMode = 0;
    if (online) {
      f.Click(kOnline);
      EXPECT_TRUE(f.WaitIdle());
    }
  }
  // Creates the panel and waits until its load is done. The panel member owns the object, so the
  // returned reference holds until the next Open or the end of this fixture.
  template <class P>
  P& Open() {
    auto* p = new P;
    panel.reset(p);
    EXPECT_TRUE(p->Create(P::kTemplateId, &page));
    // The count is set before the load starts, so the wait below ends only when the load has
    // brought it back to 0, and not at once on a count that was already 0.
    PendingLoadCount() = 1;
    p->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    return *p;
  }
  // Sets the selection first and then sends the change notification by hand, so the panel's
  // handler finds the new index in the combo box.
  void Choose(int id, int index) {
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id));
    combo.SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
  }
  // The text takes effect through the focus-lost notification, as when a user leaves the field;
  // setting the text is only the first half of the edit.
  void TypeAndLeave(int id, const QString& text) {
    auto& edit = *dynamic_cast<fw::Edit*>(panel->GetDlgItem(id));
    edit.SetWindowText(text);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(edit.GetSafeHwnd()));
  }
  // Asks the instrument itself, so the tests do not rely on what the panel or the model believes
  // was set. Without an instrument in entry 0 the result is empty.
  QString Ask(const char* query) {
    EquipmentEntry entry;
    QString reply;
    if (f.cfg.GetEquipmentEntry(0, entry) && entry.Equipment)
      entry.Equipment->Query(entry.Equipment->DeviceId, QString::fromLatin1(query), reply);
    return reply.trimmed();
  }

  // Members go in reverse order, so the panel and its parent page are gone before the pane
  // fixture.
  PaneFixture f;
  CAssistantConnect* pane = nullptr;
  bool online = false;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<CSettingBase> panel;

 private:
  int key_;
};

}  // namespace

TEST(MotorPanelsThroughPane, TheQX7306EMotorPanelSetsTheScalingAndRefusesABadUnit) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX7306E"), QStringLiteral("/OPT:G6,MTR"), QStringLiteral("/STRICT"),
                           QStringLiteral("/BIND:127.23.0.73")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ConnectionSetting row = NetRow("QX7306E", 14, 0x7F170049, "NET7306");
  row.Enable = true;
  // Declared after the simulator and so destroyed before it: the disconnect in the destructor
  // still has an instrument to talk to.
  PaneThenPanel w(row, kSettingMotor);
  ASSERT_TRUE(w.online);
  RegisterSettingMotor();
  w.Open<CSettingMotor>();
  // Kept for the refused edit below, which must leave the unit as it was.
  const QString unit = w.Ask(":MOT:SPE:UNIT?");
  w.TypeAndLeave(CSettingMotor::kSpeedScaling, QStringLiteral("2"));
  EXPECT_EQ(w.Ask(":MOT:SPE:SCAL?"), QStringLiteral("2.0000"));
  EXPECT_EQ(w.tree.Cell(kSettingMotor, {15}, 1, 0, 0), QStringLiteral("2.0000"));
  w.TypeAndLeave(CSettingMotor::kSpeedUnit, QStringLiteral("r]m"));
  // The whole list is compared, so the bad unit gave exactly one message and the accepted scaling
  // before it gave none.
  EXPECT_EQ(w.f.app.messages, std::vector<int>({2025}));
  EXPECT_EQ(w.Ask(":MOT:SPE:UNIT?"), unit);
  EXPECT_EQ(w.Ask(":SIMulator:UNKNown?"), QStringLiteral("0"));
}

TEST(MotorPanelsThroughPane, TheQX9607MotorAuxPanelSetsAModeAndATreeValue) {
  testsim::SimProcess sim({QStringLiteral("/EQ:QX9607"), QStringLiteral("/OPT:MTR1,MTR2"), QStringLiteral("/STRICT"),
                           QStringLiteral("/MODULES:531901,531902,531903,531901,531902,531903,531901"),
                           QStringLiteral("/BIND:127.23.0.99")});
  ASSERT_TRUE(sim.ready()) << sim.errors().toStdString();
  ConnectionSetting row = NetRow("QX9607", CEqQX9600::kKind, 0x7F170063, "NET9607");
  row.Enable = true;
  PaneThenPanel w(row, kSettingMotorAux);
  ASSERT_TRUE(w.online);
  RegisterSettingMotorAux();
  CSettingMotorAux& panel = w.Open<CSettingMotorAux>();
  w.Choose(CSettingMotorAux::kMode2, 3);  // MTR2 "Auxiliary"
  EXPECT_EQ(w.Ask(":INP:MTR2:CONF?"), QStringLiteral("AUX"));
  ParameterTree::Path path;
  // Entries of -1 in the item path are left out; the tree is addressed by the remaining ids only.
  for (int id : motoraux::ItemPath(motoraux::RowOf(3)))
    if (id != -1) path.push_back(id);
  // A tree edit takes two steps: the text is put into the fake tree's cell, then ApplyTreeEdit has
  // the panel act on it. The 3 given to RowOf, to the cell and to ApplyTreeEdit must stay the
  // same.
  w.tree.Type(kSettingMotorAux, path, 3, 0, 0, QStringLiteral("2"));  // Motor1's speed scaling
  panel.ApplyTreeEdit(0, 0, kSettingMotorAux, 3);
  // The instrument answers in exponent form while the tree cell holds plain decimals: "2" typed
  // becomes 2.0000E+00 here and 2.0000 there.
  EXPECT_EQ(w.Ask(":MOT1:SPE:SCAL?"), QStringLiteral("2.0000E+00"));
  EXPECT_EQ(w.tree.Cell(kSettingMotorAux, path, 3, 0, 0), QStringLiteral("2.0000"));
  EXPECT_EQ(w.Ask(":SIMulator:UNKNown?"), QStringLiteral("0"));
}

}  // namespace motor_panels_through_pane_test
