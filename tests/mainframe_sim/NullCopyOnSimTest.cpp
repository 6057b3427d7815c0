// The main window's NULL commands, its settings copy and the NULL setup
// dialog on simulated QX7300s.
#include <QDir>
#include <QFile>

#include "FrameSimWorld.h"
#include "framework/ui/Dialog.h"
#include "shell/CNullSetupDlgInd.h"

using framesim::FrameSimWorld;

namespace {

using NullCopyOnSim = FrameSimWorld;

}  // namespace

// The toggle follows the measure bar's instrument: with its NULL on and the
// other's off, both go off; while an integration is in any state, no NULL
// command is offered.
TEST_F(NullCopyOnSim, TheToggleSwitchesBothOffAndNoNullCommandIsOfferedWhileIntegrating) {
  ASSERT_TRUE(Connect(2, {":INP:NULL:STAT ON"})) << sim.errors().toStdString();
  ASSERT_EQ(Ask(1, ":INP:NULL:STAT?"), "0");
  EXPECT_EQ(State(CMainFrame::kCmdNullToggle).Checked(), 1);
  Command(CMainFrame::kCmdNullToggle);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Ask(i, ":INP:NULL:STAT?"), "0") << i;
  EXPECT_EQ(State(CMainFrame::kCmdNullToggle).Checked(), 0);

  Command(CMainFrame::kCmdNullOn);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Ask(i, ":INP:NULL:STAT?"), "1") << i;
  for (fw::UINT id : {CMainFrame::kCmdIntegStart, CMainFrame::kCmdIntegStop, CMainFrame::kCmdIntegReset}) {
    Command(id);
    SCOPED_TRACE(testing::Message() << "integration state " << frame->IntegrateState);
    ASSERT_NE(frame->IntegrateState, 0);
    const fw::CmdUI toggle = State(CMainFrame::kCmdNullToggle);
    EXPECT_FALSE(toggle.Enabled());
    EXPECT_EQ(toggle.Checked(), 0);
    EXPECT_FALSE(Enabled(CMainFrame::kCmdNullOn));
    EXPECT_FALSE(Enabled(CMainFrame::kCmdNullOff));
  }
  EXPECT_TRUE(app.boxes.empty());
}

// Instrument 1's settings reach instrument 3, and the temporary settings
// file is gone afterwards, also when the instrument refuses the load.
TEST_F(NullCopyOnSim, CopyingToInstrument3LeavesNoFileBehind) {
  ASSERT_TRUE(Connect(3, {":INP:CFAC 6"})) << sim.errors().toStdString();
  const QString file = CMainFrame::CopySettingsFile();
  ASSERT_TRUE(file.endsWith(QStringLiteral("EquipmentSetting.cfg")));
  ASSERT_TRUE(QDir().mkpath(cfg.LogFolder));
  app.settingEquipment = 0;
  EXPECT_FALSE(Enabled(CMainFrame::kCmdSettingCopy)) << "nothing to copy onto instrument 1";
  app.settingEquipment = 2;
  ASSERT_TRUE(Enabled(CMainFrame::kCmdSettingCopy));
  Command(CMainFrame::kCmdSettingCopy);
  EXPECT_EQ(Ask(2, ":INP:CFAC?"), "6");
  EXPECT_EQ(Ask(1, ":INP:CFAC?"), "3") << "only the target";
  EXPECT_FALSE(QFile::exists(file));

  // A running integration makes the target refuse the settings.
  Control(2).send(":INTEG:STAR");
  Command(CMainFrame::kCmdSettingCopy);
  EXPECT_FALSE(QFile::exists(file));
}

// The NULL setup dialog of the measure bar's instrument: "Hold" in the All
// cell of row U reaches every element of each instrument, one element set
// apart empties All, and a condition the instrument reports turns its cell
// green on the next refresh.
TEST_F(NullCopyOnSim, TheSetupDialogSetsEveryInstrumentAndShowsWhereNullIsInEffect) {
  ASSERT_TRUE(Connect(2)) << sim.errors().toStdString();
  bool ran = false;
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto* dialog = dynamic_cast<CNullSetupDlgInd*>(&d);
    if (!dialog) return fw::IDCANCEL;
    ran = true;
    uitest::activate(dialog->GetWidget());
    const int n = dialog->ElementCount;
    EXPECT_GE(n, 2);
    uitest::userClick(dialog->GetDlgItem(CNullSetupDlgInd::kTargetElement)->GetWidget());
    uitest::deliverPosted();
    EXPECT_EQ(Ask(0, ":INP:NULL:TARG:MODE?"), "SEL");
    EXPECT_EQ(Ask(1, ":INP:NULL:TARG:MODE?"), "SEL");

    uitest::ChooseInCell(dialog->ElementList, 0, 1, 1);
    for (int i = 0; i < 2; ++i)
      for (int e = 1; e <= n; ++e)
        EXPECT_EQ(Ask(i, ":INP:NULL:TARG:U" + QByteArray::number(e) + "?"), "HOLD") << i << " U" << e;
    EXPECT_EQ(Ask(0, ":INP:NULL:TARG:I1?"), "ON");
    EXPECT_EQ(dialog->ElementList.GetItemText(0, 1), QStringLiteral("Hold"));

    uitest::ChooseInCell(dialog->ElementList, 0, 3, 2);  // element 2: Off
    EXPECT_EQ(Ask(1, ":INP:NULL:TARG:U2?"), "OFF");
    EXPECT_EQ(Ask(1, ":INP:NULL:TARG:U1?"), "HOLD");
    EXPECT_EQ(dialog->ElementList.GetItemText(0, 1), QString());
    EXPECT_EQ(dialog->ElementList.GetItemText(0, 3), QStringLiteral("Off"));

    // Element 1's voltage has NULL in effect: column 2 of row U.
    Control(0).send(":SIM:NULL:COND:U1 1");
    const auto green = [&] { return (dialog->ElementList.GetItemData(0) & (1u << 2)) == 0; };
    EXPECT_TRUE(uitest::pumpUntil(green, 5000));
    EXPECT_EQ(dialog->ElementList.GetItemData(1) & (1u << 2), 1u << 2) << "the current is not";

    const QString dir = uitest::screenshotDir() + QStringLiteral("/shell");
    QDir().mkpath(dir);
    uitest::deliverPosted();
    EXPECT_TRUE(dialog->GetWidget()->grab().save(dir + QStringLiteral("/NullSetupOnSim.png")));
    return fw::IDOK;
  });
  Command(CMainFrame::kCmdNullSetup);
  fw::SetModalHook(nullptr);
  EXPECT_TRUE(ran);
}
