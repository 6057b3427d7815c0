// The QX9600 Motor/AUX panel and its MTR detail dialog on simulated
// instruments: a QX9607 with both motor units (instrument 0) and a QX9601
// without (instrument 1), served by one strict simulator and connected
// through the program's registry; the panel on the setting page in the
// setting mode, every instrument command checked in the traffic log.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AutoRangeSimApp.h"
#include "SimRunWorld.h"
#include "base/AppServices.h"
#include "framework/UiConstants.h"
#include "framework/ui/Button.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/Dialog.h"
#include "framework/ui/Edit.h"
#include "framework/ui/UiTestSupport.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/RegisterQX9600.h"
#include "panels/motor/CEAngleDetail.h"
#include "panels/motor/CMotorDetail.h"
#include "panels/motor/CMtrDetailDlg2.h"
#include "panels/motor/CSettingMotorAux.h"
#include "panels/motor/MotorAuxItemTable.h"
#include "panels/kit/PanelKit.h"
#include "panels/base/SettingDialogTable.h"
#include "panels/base/SettingKey.h"
#include "support/DialogLayout.h"
#include "support/FakeParameterTree.h"

namespace motor_aux_on_sim_test {

namespace {

using P = CSettingMotorAux;
namespace ma = motoraux;

const QByteArray kNoError = "0,\"No error\"";

// Holds the connection, the page, the panel and the fake tree for one test. Besides the test's own
// checks, TearDown asks both instruments whether they met an unknown command or an error, so a
// wrong command fails a test that did not look for it.
class MotorAuxOnSim : public SimRunWorld {
 protected:
  void SetUp() override {
    SimRunWorld::SetUp();
    // The models are created by kind in Connect, which needs the driver registered by then.
    RegisterQX9600Driver();
    traffic = QDir(testenv::makeDir(QStringLiteral("traffic"))).filePath(QStringLiteral("traffic.log"));
    page.Create(0, fw::RECT{0, 0, 420, 600}, nullptr, 0);
    // The last call finds the panel by key and place. It reads the pointer when asked, so it gives
    // null before Open and after the panel is reset.
    panelkit::SetPanelHostCalls({[] { return false; }, {}, [](const CSettingBase*) { return kPlaceSetting; },
                                 [this](int key, int place) -> CSettingBase* {
                                   return key == kSettingMotorAux && place == kPlaceSetting ? panel.get() : nullptr;
                                 }});
    RegisterSettingMotorAux();
    app.CurrentMode = 1;
  }
  void TearDown() override {
    // Taken away first, because the hook holds a test's lambda whose captured local variables no
    // longer exist once the test body has returned.
    fw::SetModalHook(nullptr);
    if (panel) panel->ClearInstance(kPlaceSetting);
    panel.reset();
    // Stopped after the panel is gone and before the instruments are questioned and disconnected.
    app.Stop();
    // Whatever the road did, neither instrument heard a command it does not
    // know or refused a value.
    for (std::size_t i = 0; connected && i < clients.size(); ++i) {
      EXPECT_EQ(Control(int(i)).query(":SIM:UNKN?"), "0") << "instrument " << i;
      EXPECT_EQ(Control(int(i)).query(":STAT:ERR?"), kNoError) << "instrument " << i;
    }
    panelkit::SetPanelHostCalls({});
    AppServices::Get().SetActiveSettingTarget({});
    SimRunWorld::TearDown();
  }
  // Starts the simulator, gives each instrument a control client and a configuration entry, and
  // then connects the program to both. It returns false at the first step that fails, and
  // connected stays false.
  bool Connect() {
    // The bar separates the options: both motor units for the first instrument, DA20 for the
    // second.
    if (!sim.start({QStringLiteral("/EQ:QX9607,QX9601"), QStringLiteral("/OPT:MTR1,MTR2|DA20"),
                    QStringLiteral("/STRICT"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:") + traffic}))
      return false;
    for (int i = 0; i < 2; ++i) {
      clients.emplace_back(std::make_unique<simtest::Client>());
      if (!Control(i).connectAndLogin(quint16(sim.simPort(i)))) return false;
      // With headers off, the instrument answers with the bare value, which comparisons such as
      // "AUX" rely on.
      Control(i).send(":COMM:HEAD OFF");
      ConnectionSetting cs;
      cs.Enable = true;
      cs.ModelKind = CEqQX9600::kKind;
      cs.WireKind = 1;
      // The IPv4 loopback address as one number, its first octet in the highest byte. The two
      // instruments differ by SimPort.
      cs.IP = 0x7F000001;
      cs.SimPort = sim.simPort(i);
      cs.Serial = QStringLiteral("Simulator");
      if (!cfg.CreateEquipment(i, cs, false)) return false;
    }
    connected = testwait::OnWorker([] { return ConnectRegistry::Connect(ConnectRegistry::ModeInstrument, 1, 0); });
    return connected;
  }
  // The panel on the setting page for the QX9607, its tree group loaded.
  P& Open() {
    AppServices::Get().SetActiveSettingTarget([] { return std::pair<int, int>(1, 1); });
    panel = std::make_unique<P>();
    EXPECT_TRUE(panel->Create(P::kTemplateId, &page));
    // The load counts this down. It is set first, so that the wait below does not end on an old
    // zero.
    PendingLoadCount() = 1;
    panel->StartLoadData(1);
    EXPECT_TRUE(uitest::pumpUntil([] { return PendingLoadCount() == 0; }));
    return *panel;
  }
  // Runs `drive` on the detail dialog when the panel opens it; its answer
  // ends the dialog.
  void OnDialog(std::function<int(CMtrDetailDlg2&)> drive) {
    // The hook keeps its own copy of drive, so it still works after OnDialog has returned. A
    // dialog of another type is cancelled and drive is not called.
    fw::SetModalHook([drive](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* dialog = dynamic_cast<CMtrDetailDlg2*>(&d);
      return dialog ? drive(*dialog) : fw::IDCANCEL;
    });
  }
  void Choose(int id, int index) {
    // The id must belong to a combo box, since the cast's result is used at once. The selection is
    // set first and then reported, because the handler acts on the current selection.
    auto& combo = *dynamic_cast<fw::ComboBox*>(panel->GetDlgItem(id));
    combo.SetCurSel(index);
    panel->SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::CBN_SELCHANGE), fw::LPARAM(combo.GetSafeHwnd()));
  }
  // Takes the parent window as an argument, because the fields of the detail dialog lie on its own
  // pages and not on the panel. The text is taken over on the loss of focus, hence the message
  // after it.
  static void TypeAndLeave(fw::Wnd& page, int id, const QString& text) {
    auto& edit = *dynamic_cast<fw::Edit*>(page.GetDlgItem(id));
    edit.SetWindowText(text);
    page.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(id, fw::EN_KILLFOCUS), fw::LPARAM(edit.GetSafeHwnd()));
  }
  static void Click(fw::Wnd& parent, int id) { dynamic_cast<fw::Button*>(parent.GetDlgItem(id))->Click(); }
  static ParameterTree::Path PathOf(int item) {
    ParameterTree::Path path;
    for (int id : ma::ItemPath(ma::RowOf(item)))
      if (id != -1) path.push_back(id);
    return path;
  }
  QString Cell(int item, int equipment = 0) const {
    return tree.Cell(kSettingMotorAux, PathOf(item), item, equipment, 0);
  }
  void TreeEdit(int item, const QString& text) {
    // The text has to be in the tree's cell before the panel is told that the cell was edited.
    tree.Type(kSettingMotorAux, PathOf(item), item, 0, 0, text);
    panel->ApplyTreeEdit(0, 0, kSettingMotorAux, item);
  }
  qint64 Mark() const { return QFile(traffic).size(); }
  // The settings and actions the instruments heard after `from`, the
  // simulator's own commands left out: "<instrument> <command>".
  QStringList Heard(qint64 from) const {
    // Queries are dropped, and so are the commands that the fixture's own control clients send. An
    // empty result therefore means that the program set nothing. A line with a question mark
    // anywhere is dropped whole, and the log's instrument numbers are lowered by one.
    QFile f(traffic);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(from);
    static const QRegularExpression line(QStringLiteral("^\\S+ \\[(\\d+)\\] .*? > (:\\S+( .*)?)$"));
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(raw).trimmed());
      const QString command = m.captured(2);
      if (m.hasMatch() && !command.contains(QLatin1Char('?')) && !command.startsWith(QStringLiteral(":SIM")) &&
          !command.startsWith(QStringLiteral(":COMM:HEAD")))
        out << QString::number(m.captured(1).toInt() - 1) + QLatin1Char(' ') + command;
    }
    return out;
  }
  QByteArray Ask(const char* query) { return Control(0).query(query).trimmed(); }

  panelsim::AutoRangeApp app;
  FakeParameterTree tree;
  fw::Wnd page;
  std::unique_ptr<P> panel;
  QString traffic;
  // Set once the registry has connected. TearDown asks the instruments for errors only then.
  bool connected = false;
};

TEST_F(MotorAuxOnSim, OnlyTheInstrumentWithMotorUnitsOffersTheMotorAuxPanel) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  // Null until the table row is found, so a missing row stops the test at the assertions instead
  // of being dereferenced.
  const SettingDialogInfo* motor = nullptr;
  const SettingDialogInfo* motorAux = nullptr;
  for (const SettingDialogInfo& row : SettingDialogTable) {
    if (row.settingKey == kSettingMotor) motor = &row;
    if (row.settingKey == kSettingMotorAux) motorAux = &row;
  }
  ASSERT_NE(motor, nullptr);
  ASSERT_NE(motorAux, nullptr);
  EquipmentEntry qx9607, qx9601;
  ASSERT_TRUE(cfg.GetEquipmentEntry(0, qx9607));
  ASSERT_TRUE(cfg.GetEquipmentEntry(1, qx9601));
  EXPECT_TRUE(IsSettingDialogAvailable(*motorAux, qx9607, CEqQX9600::kKind));
  EXPECT_FALSE(IsSettingDialogAvailable(*motorAux, qx9601, CEqQX9600::kKind));
  // The single motor panel is another family's.
  EXPECT_FALSE(IsSettingDialogAvailable(*motor, qx9607, CEqQX9600::kKind));

  P& p = Open();
  // Each motor unit has its own record with its own option flag, and the first instrument has to
  // show both.
  EXPECT_TRUE(p.Records()[0].MotorOption);
  EXPECT_TRUE(p.Records()[1].MotorOption2);
  EXPECT_TRUE(p.GetDlgItem(P::kMode2)->IsWindowEnabled());
  // The QX9601 has a column with empty cells.
  EXPECT_EQ(Cell(2002), QStringLiteral("Single(Pulse)"));
  EXPECT_EQ(Cell(3), QStringLiteral("1.0000"));
  // The second instrument has no motor unit, so its cell for the same item stays empty.
  EXPECT_EQ(Cell(3, 1), QString());
  EXPECT_TRUE(dlglayout::SavePicture(p, QStringLiteral("motoraux-10101-sim-qx9607")));
}

TEST_F(MotorAuxOnSim, AComboSendsThePairsCommandAndATreeEditSendsOneSetEachReadBackIntoItsCell) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Open();
  qint64 mark = Mark();
  Choose(P::kMode2, 3);  // MTR2 "Auxiliary"
  EXPECT_EQ(Heard(mark), QStringList({"0 :INP:MTR2:CONF AUX"}));
  EXPECT_EQ(Ask(":INP:MTR2:CONF?"), "AUX");
  EXPECT_EQ(Cell(2005), QStringLiteral("Auxiliary"));
  EXPECT_EQ(panel->PictureIds[1], 119);

  mark = Mark();
  TreeEdit(3, QStringLiteral("2"));  // MTR1, Motor1's speed scaling
  // The typed "2" is brought to four decimals before it is sent, and the cell takes the same form.
  EXPECT_EQ(Heard(mark), QStringList({"0 :MOT1:SPE:SCAL 2.0000"}));
  EXPECT_EQ(Cell(3), QStringLiteral("2.0000"));
  // The same text again sends nothing.
  mark = Mark();
  // This is the value already held, so the edit changes nothing.
  TreeEdit(3, QStringLiteral("2.0000"));
  EXPECT_TRUE(Heard(mark).isEmpty());
}

TEST_F(MotorAuxOnSim, DetailApplyReachesTheInstrumentAndCancelAfterApplySendsTheEarlierValuesBack) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Open();
  const qint64 before = Mark();
  // Keeps its 0 if the dialog never opens, and the assertion after Choose then fails. The checks
  // inside the lambda alone would pass unnoticed in that case.
  qint64 afterApply = 0;
  int tab = -1;
  OnDialog([&](CMtrDetailDlg2& d) {
    tab = d.Tab().GetCurSel();
    // The switch itself reaches the instrument before the dialog opens, and is the only command up
    // to here.
    EXPECT_EQ(Heard(before), QStringList({"0 :MOT1:EANG:STAT 1"}));
    TypeAndLeave(*d.MotorPage(1), 1636, QStringLiteral("2.5"));  // Motor1's speed scaling
    TypeAndLeave(*d.EAnglePage(), 1683, QStringLiteral("33.3"));  // Motor1's correction
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("mtrdetail-10106-sim-qx9607")));
    const qint64 mark = Mark();
    Click(d, CMtrDetailDlg2::kApply);
    // Apply sends just the two changed fields, each in its own format: 2.5 as 2.5000 and 33.3 as
    // 33.30.
    EXPECT_EQ(Heard(mark), QStringList({"0 :MOT1:SPE:SCAL 2.5000", "0 :MOT1:EANG:CORR:VAL 33.30"}));
    EXPECT_EQ(Ask(":MOT1:SPE:SCAL?"), "2.5000E+00");
    // Taken after Apply, so that what follows in the log is the work of Cancel alone.
    afterApply = Mark();
    return fw::IDCANCEL;
  });
  // Turning the electrical angle on opens the dialog on its page.
  Choose(P::kEAngle1, 1);
  EXPECT_EQ(tab, 1);
  ASSERT_GT(afterApply, 0);
  // Cancel after Apply has to undo it on the instrument too: the values from before the dialog,
  // 1.0000 and 0.00, go out again.
  EXPECT_EQ(Heard(afterApply), QStringList({"0 :MOT1:SPE:SCAL 1.0000", "0 :MOT1:EANG:CORR:VAL 0.00"}));
  EXPECT_EQ(Ask(":MOT1:EANG:CORR:VAL?"), "0.00");
  EXPECT_EQ(Cell(3), QStringLiteral("1.0000"));
  EXPECT_EQ(Cell(47), QStringLiteral("0.00"));
  // Cancel takes back the dialog's fields only. The angle was switched on by the panel before the
  // dialog opened and stays on.
  EXPECT_EQ(Cell(46), QStringLiteral("ON"));
}

TEST_F(MotorAuxOnSim, ExecuteAndClearSendTheirActionsAndRewriteTheCorrectionCell) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  Open();
  qint64 afterClear = 0;
  OnDialog([&](CMtrDetailDlg2& d) {
    CEAngleDetail& angle = *d.EAnglePage();
    qint64 mark = Mark();
    Click(angle, 1123);  // Motor1's automatic entry
    EXPECT_EQ(Heard(mark), QStringList({"0 :MOT1:EANG:CORR:AENT:EXEC"}));
    // The instrument works out this value, so the dialog has to read it back after the action. The
    // tree cell already follows while the dialog is open.
    EXPECT_EQ(angle.Correction1, QStringLiteral("12.50"));  // the phase of U1
    EXPECT_EQ(Cell(47), QStringLiteral("12.50"));
    mark = Mark();
    Click(angle, 1614);  // Motor1's clear
    EXPECT_EQ(Heard(mark), QStringList({"0 :MOT1:EANG:CORR:CLE"}));
    EXPECT_EQ(angle.Correction1, QStringLiteral("0.00"));
    EXPECT_EQ(Cell(47), QStringLiteral("0.00"));
    // Everything logged from here on comes from closing with OK.
    afterClear = Mark();
    return fw::IDOK;
  });
  Choose(P::kEAngle1, 1);
  ASSERT_GT(afterClear, 0);
  // OK keeps the cleared correction: nothing goes back.
  EXPECT_TRUE(Heard(afterClear).isEmpty());
  EXPECT_EQ(Ask(":MOT1:EANG:CORR:VAL?"), "0.00");
}

TEST_F(MotorAuxOnSim, AuxAutoRangeRegistersThePanelAsUserTwoAndFollowsTheInstrumentsRange) {
  ASSERT_TRUE(Connect()) << sim.errors().toStdString();
  P& p = Open();
  // The acquisition set-up of a measurement start, which leaves the
  // range-status block in the byte order the driver reads.
  ASSERT_EQ(dynamic_cast<CEqQX9600&>(*cfg.GetEquipmentModel(0)).SetNumericByteOrder(), 0);
  // The unit has to be in auxiliary mode first, since the items edited below belong to its AUX
  // inputs.
  Choose(P::kMode1, 3);  // MTR1 "Auxiliary": AUX1 to AUX4
  ASSERT_EQ(Cell(205), QStringLiteral("Analog"));  // AUX1's sense type
  qint64 mark = Mark();
  TreeEdit(206, QStringLiteral("ON"));  // AUX1 auto range
  EXPECT_EQ(Heard(mark), QStringList({"0 :AUX1:AUTO ON"}));
  // The worker exists only while auto range is in use: turning it on creates it, and the last
  // check finds it gone.
  ASSERT_NE(app.worker, nullptr);
  EXPECT_EQ(app.worker->Users(2), std::vector<fw::HWND>({p.GetSafeHwnd()}));
  EXPECT_TRUE(app.worker->Users(1).empty());

  // Starting at 1V makes the 5V below a real change and not the value that was already there.
  ASSERT_EQ(Cell(207), QStringLiteral("1V"));
  // The simulator moves the range by itself, without a command from the program, so the cell can
  // change only if the program follows the instrument.
  Control(0).send(":SIM:AUTO:AUX1 5");
  // The update comes later from the worker, so messages are pumped until the cell shows it or the
  // limit runs out.
  EXPECT_TRUE(uitest::pumpUntil([&] { return Cell(207) == QStringLiteral("5V"); }, 20000))
      << "shows " << Cell(207).toStdString() << ", instrument " << Ask(":AUX1:RANG?").toStdString();

  mark = Mark();
  TreeEdit(206, QStringLiteral("OFF"));
  // Off: the input stays on the range it moved to.
  EXPECT_EQ(Heard(mark), QStringList({"0 :AUX1:AUTO OFF", "0 :AUX1:RANG 5.0E+00"}));
  EXPECT_EQ(Cell(207), QStringLiteral("5V"));
  EXPECT_EQ(app.worker, nullptr);
}

}  // namespace

}  // namespace motor_aux_on_sim_test
