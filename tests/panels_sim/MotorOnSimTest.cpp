#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <map>
#include <memory>
#include <vector>

#include "AutoRangeSimApp.h"
#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DialogTemplate.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "measurement/CAutoRangeThread.h"
#include "panels/motor/CSettingMotor.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/SettingHostFixture.h"
#include "panels/base/SettingKey.h"
#include "support/FakeApp.h"
#include "support/FakeParameterTree.h"

namespace motor_on_sim_test {

namespace {

using P = CSettingMotor;
using MotorSimApp = panelsim::AutoRangeApp;

// A QX7306E with the motor option and harmonics (instrument 0) and a
// QX7304 without the motor option, served by one strict simulator and
// connected through the program's registry; the motor panel on the setting
// page and stand-ins for the measure panels of both pages.
class MotorOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    static fw::DlgTemplate standInTemplate{9902, fw::WS_CHILD, 50, 20, nullptr, {}};
    fw::RegisterDialogTemplate(standInTemplate);
    page.Create(0, fw::RECT{0, 0, 340, 900}, nullptr, 0);
    for (int place : {0, 1}) {
      // The index is the place: the host call below uses the place it is given directly as the
      // index, so it has to be 0 or 1.
      measure[place] = std::make_unique<hosttest::StandInPanel>(kSettingMeasure, 327);
      measure[place]->Create(9902, &page);
    }
    panelkit::SetPanelHostCalls(
        {[] { return false; }, {},
         [this](const CSettingBase* p) { return p == measure[0].get() ? kPlaceFavorites : kPlaceSetting; },
         [this](int key, int place) -> CSettingBase* {
           if (key == kSettingMeasure) return measure[place].get();
           if (key == kSettingMotor && place == kPlaceSetting) return panel.get();
           return nullptr;
         }});
    RegisterSettingMotor();
    app.CurrentMode = 1;
  }
  void TearDown() override {
    // The panel is released before the worker is stopped and the host calls are replaced. Those
    // calls capture this fixture, so they must not outlast it.
    if (panel) panel->ClearInstance(kPlaceSetting);
    panel.reset();
    app.Stop();
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  bool Connect() {
    // Kinds and options follow the order of the /EQ names. MTR stands before the bar, so only the
    // first instrument has the motor option.
    modelKinds = {14, 7};
    return StartAndConnect({QStringLiteral("/EQ:QX7306E,QX7304"), QStringLiteral("/OPT:G6,MTR|G6"),
                            QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic},
                           2, "100.0E-03");
  }
  P& Open() {
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    // Set before the load starts, so that the wait below ends only when this load is done.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    return *panel;
  }
  // The id must belong to a combo box, because the cast's result is dereferenced unchecked.
  fw::ComboBox& List(int id) { return *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id)); }
  void Choose(int id, int index) {
    List(id).SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(List(id).GetSafeHwnd()));
  }
  void TypeAndLeave(int id, const QString& text) {
    auto& edit = *dynamic_cast<fw::Edit*>(panel->GetDlgItem(id));
    // The new text alone does nothing yet: the panel checks and sends it when the field reports
    // that it lost the focus.
    edit.SetWindowText(text);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(edit.GetSafeHwnd()));
  }
  void Click(int id) { dynamic_cast<fw::Button*>(panel->GetDlgItem(id))->Click(); }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings and actions the instruments heard after `from` whose
  // command starts with `header`: "<instrument> <command>".
  QStringList Heard(qint64 from, const QString& header) {
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    // The first group is the instrument's number in the log, counted from 1, the second the whole
    // command with its argument. ":MOT:SPE:SCAL 2.0000" logged under "[1]" comes out as "0
    // :MOT:SPE:SCAL 2.0000".
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:\\S+( .*)?)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      if (m.hasMatch() && m.captured(2).startsWith(header) && !m.captured(2).contains(QLatin1Char('?')))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + m.captured(2);
    }
    return out;
  }

  MotorSimApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  // Declared after the page, so they are destroyed before the window they were created on.
  std::unique_ptr<hosttest::StandInPanel> measure[2];
  std::unique_ptr<P> panel;
  QString traffic;
};

TEST_F(MotorOnSim, ScalingsNormaliseBeforeTheySendAndARefusedUnitSendsNothing) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  P& p = Open();
  qint64 mark = Mark();
  // With four decimals this is the 1.0000 the instrument already holds, so nothing is sent.
  // Comparing the raw texts would see a change.
  TypeAndLeave(P::kSpeedScaling, QStringLiteral("1.00000"));
  EXPECT_TRUE(Heard(mark, QStringLiteral(":MOT:")).isEmpty());
  TypeAndLeave(P::kSpeedScaling, QStringLiteral("2"));
  // The mark from before the first entry is still in use, so the single command also shows that
  // the first entry sent none.
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:")), QStringList({"0 :MOT:SPE:SCAL 2.0000"}));
  EXPECT_EQ(tree.Cell(kSettingMotor, {15}, 1, 0, 0), QStringLiteral("2.0000"));
  mark = Mark();
  TypeAndLeave(P::kSpeedUnit, QStringLiteral("r]m"));
  EXPECT_TRUE(Heard(mark, QStringLiteral(":MOT:")).isEmpty());
  EXPECT_EQ(app.boxes, QStringList({"#2025"}));
  // The refused text stays in the field as an open entry, for the operator to correct.
  EXPECT_TRUE(p.InputPending());
}

TEST_F(MotorOnSim, TheLineFilterIsSetOnceAndTheMeasurePanelsOfBothPagesReload) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Open();
  // Drops what opening the panel may have written, so that the journal holds only the effect of
  // the choice.
  hosttest::Journal().clear();
  const qint64 mark = Mark();
  Choose(P::kLineFilter, 2);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:FILT:LINE")).size(), 1);
  // The line filter also concerns the measure panel, so its copies on both pages reload for
  // element 1 of instrument 0.
  EXPECT_EQ(hosttest::Journal(), QStringList({"16 ReloadPanel 0 1 place 0", "16 ReloadPanel 0 1 place 1"}));
}

TEST_F(MotorOnSim, TheElectricalAngleSwitchesClearsAndEntersItsCorrection) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  P& p = Open();
  // The angle has to be available on this instrument, or the click below would have nothing to
  // switch.
  ASSERT_EQ(p.Record().EAngleEnable, 1);
  qint64 mark = Mark();
  Click(P::kEAngleState);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:EANG")), QStringList({"0 :MOT:EANG:STAT 1"}));
  // The automatic entry can be used once the angle is on, and the next step clicks it.
  EXPECT_TRUE(p.GetDlgItem(P::kExecute)->IsWindowEnabled());

  mark = Mark();
  Click(P::kExecute);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:EANG")), QStringList({"0 :MOT:EANG:CORR:AENT:EXEC"}));
  EXPECT_EQ(p.CorrectionText, QStringLiteral("12.50"));  // the phase of U1
  EXPECT_EQ(tree.Cell(kSettingMotor, {17}, 19, 0, 0), QStringLiteral("12.50"));

  mark = Mark();
  Click(P::kClearCorrection);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:EANG")), QStringList({"0 :MOT:EANG:CORR:CLE"}));
  EXPECT_EQ(p.CorrectionText, QStringLiteral("0.00"));
  // Asked from the instrument itself, so the cleared value is not merely the panel's own display.
  EXPECT_EQ(Control(0).query(":MOT:EANG:CORR:VAL?").trimmed(), QByteArray("0.00"));
}

TEST_F(MotorOnSim, SpeedAutoRangeRegistersTheSettingPanelFollowsTheInstrumentAndOffReleasesIt) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  P& p = Open();
  // The range followed below belongs to the analog input, so another sense type would make the
  // test meaningless.
  ASSERT_EQ(p.Record().SenseTypeSpeed.current, 0);  // analog
  qint64 mark = Mark();
  Choose(P::kAutoSpeed, 1);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:SPE:AUTO")), QStringList({"0 :MOT:SPE:AUTO 1"}));
  ASSERT_NE(app.worker, nullptr);
  // The panel's window is entered under number 1, as the one to be told of range changes.
  EXPECT_EQ(app.worker->Users(1), std::vector<fw::HWND>({p.GetSafeHwnd()}));

  fw::ComboBox& range = List(P::kRangeSpeed);
  // Takes the far end of the list, so that the range really changes: with five entries, 4 leads to
  // 0 and any other position to 4.
  const int to = range.GetCurSel() == range.GetCount() - 1 ? 0 : range.GetCount() - 1;
  const QString text = range.GetLBText(to);
  QByteArray value = text.toLatin1();
  // The simulator's command takes the number alone, so an entry such as "5V" is sent as "5".
  value.replace("V", "");
  Control(0).send(":SIM:AUTO:MOT:SPE " + value);
  EXPECT_TRUE(uitest::pumpUntil([&] { return range.GetCurSel() == to; }, 20000))
      << "shows " << range.GetLBText(range.GetCurSel()).toStdString() << ", instrument "
      << Control(0).query(":MOT:SPE:RANG?").toStdString();
  // Waited for separately, since the list and the tree cell need not change at the same moment.
  EXPECT_TRUE(uitest::pumpUntil([&] { return tree.Cell(kSettingMotor, {15}, 11, 0, 0) == text; }, 20000));

  mark = Mark();
  Choose(P::kAutoSpeed, 0);
  EXPECT_EQ(Heard(mark, QStringLiteral(":MOT:SPE:AUTO")), QStringList({"0 :MOT:SPE:AUTO 0"}));
  // With its only user released, the worker is gone as well.
  EXPECT_EQ(app.worker, nullptr);
}

TEST_F(MotorOnSim, AnInstrumentWithoutTheMotorOptionOffersNoMotorPanel) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  const SettingDialogInfo* motor = nullptr;
  const SettingDialogInfo* motorAux = nullptr;
  for (const SettingDialogInfo& row : SettingDialogTable) {
    if (row.settingKey == kSettingMotor) motor = &row;
    if (row.settingKey == kSettingMotorAux) motorAux = &row;
  }
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(motorAux, nullptr);
  EquipmentEntry withMotor, without;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, withMotor));
  ASSERT_TRUE(cfg.GetEquipmentEntry(1, without));
  EXPECT_TRUE(IsSettingDialogAvailable(*motor, withMotor, 14));
  EXPECT_FALSE(IsSettingDialogAvailable(*motor, without, 7));
  // The Motor/AUX row belongs to another model family, so even the instrument with the motor
  // option is not offered it.
  EXPECT_FALSE(IsSettingDialogAvailable(*motorAux, withMotor, 14));
  EXPECT_FALSE(IsSettingDialogAvailable(*motorAux, without, 7));
}

}  // namespace

}  // namespace motor_on_sim_test
