// The integration pop-up on a simulated QX7300 integrating element by
// element: a row's start reaches only its element, the All row's every
// element, and the object marks chosen in the panel come back afterwards.
#include <QDir>
#include <QFile>

#include "FrameSimWorld.h"
#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "framework/ui/Button.h"
#include "instrument/CEquipment.h"
#include "instrument/EquipmentEntry.h"
#include "panes/CIntegSetupDlg.h"
#include "panes/CMeasureIntegrate.h"
#include "support/TestEnv.h"

using framesim::FrameSimWorld;

namespace {

// Adds a traffic log to the fixture, so a test can check which elements a command named as well as
// the state it left behind.
class IntegrationPanelOnSim : public FrameSimWorld {
 public:
  bool ConnectIndependent() {
    traffic = QDir(testenv::makeDir(QStringLiteral("sim"))).filePath(QStringLiteral("traffic.log"));
    if (!StartAndConnect(
            {QStringLiteral("/EQ:QX7300"), QStringLiteral("/PORT:0"), QStringLiteral("/LOG:\"%1\"").arg(traffic)}, 1,
            "100.0E-03"))
      return false;
    frame = std::make_unique<CMainFrame>();
    if (!frame->LoadFrame(128, 0)) return false;
    // Element-by-element integration, set as the setting panels set it.
    EquipmentEntry entry;
    if (!AppServices::Get().Config()->GetEquipmentEntry(0, entry) || !entry.Equipment) return false;
    IntegrateGroup r;
    r.Mask = 0x200;
    r.Element = 1;
    r.Independent = 1;
    // A zero result alone is not enough: the instrument is asked too, so the tests start only when
    // it reports independent integration itself.
    return entry.Equipment->SetIntegrate(&r) == 0 && Ask(0, ":INTEG:IND?") == "1";
  }
  // The commands sent since `from` (a size of the log).
  QList<QByteArray> SentSince(qsizetype from) const {
    // A log that can't be opened gives an empty list, the same as nothing sent. Lines without
    // :INTEG are dropped, so other traffic doesn't matter.
    QFile f(traffic);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> out;
    for (const QByteArray& line : f.readAll().mid(from).split('\n'))
      if (line.contains(":INTEG")) out << line;
    return out;
  }
  // Take the mark right before the action under test; a log that doesn't exist yet counts as size
  // 0, so everything is read later.
  qsizetype Mark() const { return QFileInfo(traffic).size(); }
  // Matches substrings: ":INTEG:STAR 1" is also found in ":INTEG:STAR 1,2,3,4", so its absence
  // rules out a start of element 1 alone and of all four.
  static bool AnyContains(const QList<QByteArray>& lines, const QByteArray& text) {
    for (const QByteArray& l : lines)
      if (l.contains(text)) return true;
    return false;
  }
  QString traffic;
};

TEST_F(IntegrationPanelOnSim, ARowStartsItsElementAndTheObjectsComeBack) {
  ASSERT_TRUE(ConnectIndependent()) << sim.errors().toStdString();
  CMeasureIntegrate* panel = frame->IntegrationPanel();
  ASSERT_NE(panel, nullptr);
  panel->createElementButtons(0);
  ASSERT_EQ(panel->ElementCount, 4);
  // Elements 1 and 2 are the objects.
  for (int row : {1, 2, 3, 4})
    if (panel->ButtonAt(row, 1)->GetCheck() != (row <= 2 ? 1 : 0)) panel->ButtonAt(row, 1)->Click();
  // Kept as a copy, taken once the marks are set. Only rows whose mark differed were clicked,
  // since a click on a correct one would change it.
  const auto objects = panel->Objects;

  qsizetype mark = Mark();
  panel->ButtonAt(0, 2)->Click();  // All Start
  QList<QByteArray> sent = SentSince(mark);
  EXPECT_TRUE(AnyContains(sent, ":INTEG:STAR 1,2,3,4")) << sent.join('\n').toStdString();
  EXPECT_EQ(panel->Objects, objects);
  panel->ButtonAt(0, 3)->Click();  // All Stop
  panel->ButtonAt(0, 4)->Click();  // All Reset
  // Stop and reset put every element back, so the STAR that element 3 reports below can only come
  // from its own row.
  ASSERT_EQ(Ask(0, ":INTEG:STAT? 3"), "RES");

  mark = Mark();
  // Element 3 is not marked as an object while 1 and 2 are, so a start that followed the marks
  // would reach the wrong elements.
  panel->ButtonAt(3, 2)->Click();  // Element 3 Start
  sent = SentSince(mark);
  EXPECT_TRUE(AnyContains(sent, ":INTEG:STAR 3")) << sent.join('\n').toStdString();
  EXPECT_FALSE(AnyContains(sent, ":INTEG:STAR 1")) << sent.join('\n').toStdString();
  EXPECT_EQ(Ask(0, ":INTEG:STAT? 3"), "STAR");
  EXPECT_EQ(Ask(0, ":INTEG:STAT? 1"), "RES");
  EXPECT_EQ(panel->Objects, objects);
  EXPECT_TRUE(app.boxes.empty());
}

TEST_F(IntegrationPanelOnSim, SetupOpensTheDialogAndOkSendsTheSettings) {
  ASSERT_TRUE(ConnectIndependent()) << sim.errors().toStdString();
  int opened = 0;
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    // Other dialogs are cancelled and not counted; the cast below relies on this template check.
    if (d.GetTemplateId() != 219) return fw::IDCANCEL;
    ++opened;
    auto& dialog = static_cast<CIntegSetupDlg&>(d);
    dialog.ModeCombo.SetCurSel(1);
    // The digits end in 01 02 03, which the command is expected to carry as 1,2,3 without leading
    // zeros.
    dialog.TimerEdit.SetWindowText(QStringLiteral("000010203"));
    // The click runs the dialog's own OK handling, so the settings are expected in the log
    // although the hook then returns IDCANCEL.
    static_cast<fw::Button*>(d.GetDlgItem(fw::IDOK))->Click();
    return fw::IDCANCEL;
  });
  const qsizetype mark = Mark();
  Command(CMainFrame::kCmdIntegSetup);
  // The hook refers to a local variable, so it must be removed before the test returns.
  fw::SetModalHook(nullptr);
  EXPECT_EQ(opened, 1);
  const QList<QByteArray> sent = SentSince(mark);
  EXPECT_TRUE(AnyContains(sent, ":INTEG:MODE")) << sent.join('\n').toStdString();
  EXPECT_TRUE(AnyContains(sent, " 1,2,3")) << sent.join('\n').toStdString();
  EXPECT_TRUE(app.boxes.empty());
}

}  // namespace
