// Every text the operator reads fits the control that shows it, in English
// and in Japanese, with each family's own values: the whole program's
// window connected to QXSim, one instance per profile
// (--gtest_filter='*TextFitOnSim*QX9600*'). The walk is general: every
// panel the setting page offers, every label, button, drop-down choice,
// group title and list column title of the window (measured with the font
// each is drawn in), every cell of every list and every cell of the setting
// tree, in the connect, setting and file steps, and the file step again
// after leaving it; in Japanese, no English text of the table is left there
// or in the measure step (its bar's words, every tool tip). A new panel is
// walked without being named here.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

#include "StartupTestSupport.h"
#include "base/LangText.h"
#include "brimlink/brimlink.h"
#include "core/ViewManager.h"
#include "framework/ui/Button.h"
#include "framework/ui/ListCtrl.h"
#include "instrument/CEquipment.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/EquipmentFactory.h"
#include "panels/host/CDetailParameterMain.h"
#include "panels/tree/CParameterTreeView.h"
#include "panels/base/CSettingBase.h"
#include "panes/CAssistantConnect.h"
#include "shell/CMainFrame.h"
#include "support/DialogLayout.h"
#include "support/SimProcess.h"
#include "support/SimProfileNeeds.h"

namespace text_fit_on_sim_test {

using namespace startuptest;

namespace {

constexpr int kOnlineButton = 1023;  // the connect pane's online button

// The cells of the setting tree that its columns cut: a value within its
// value column (the tree draws a value from its cell's inset to 2 pixels
// before the edge), and a label within the label column (after its indent)
// while that column has room to grow beside the others; where it has none,
// a label gives way as the numeric sheet's titles do, and the tree scrolls.
QStringList CutTreeCells(CParameterTreeView& view) {
  QStringList cut;
  CTreeCtrlEx& tree = view.Tree();
  const QFontMetrics fm(tree.GetQFont());
  fw::RECT client{};
  view.GetClientRect(&client);
  int others = 0;
  for (int c = 1; c < view.GetColumnCount(); ++c) others += view.GetColumnWidth(c);
  const bool labelRoom = client.right - others > view.GetColumnWidth(0);
  std::function<void(fw::HTREEITEM)> walk = [&](fw::HTREEITEM parent) {
    for (fw::HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
      const QStringList cells = tree.GetItemText(item).split(kTreeCellSeparator);
      fw::RECT label{};
      if (tree.GetItemRect(item, &label, true)) {
        const int right = label.left + fm.horizontalAdvance(cells.value(0)) + 8;
        if (labelRoom && right > view.GetColumnWidth(0))
          cut << QStringLiteral("cut tree label: \"%1\" needs %2 px, has %3")
                     .arg(cells.value(0))
                     .arg(right)
                     .arg(view.GetColumnWidth(0));
      }
      for (int c = 1; c < cells.size() && c < view.GetColumnCount(); ++c) {
        const int width = view.GetColumnWidth(c);
        if (width <= 0 || cells[c].isEmpty()) continue;
        const int need = fm.horizontalAdvance(cells[c]) + 11;
        if (need > width)
          cut << QStringLiteral("cut tree cell: \"%1\" / \"%2\" needs %3 px, has %4")
                     .arg(cells.value(0), cells[c])
                     .arg(need)
                     .arg(width);
      }
      walk(item);
    }
  };
  walk(tree.GetRootItem());
  return cut;
}

// The cells of every shown report list inside `top`.
QStringList CutListCells(QWidget* top) {
  QStringList cut;
  for (QWidget* w : top->findChildren<QWidget*>()) {
    auto* list = dynamic_cast<fw::ListCtrl*>(fw::Wnd::FromWidget(w));
    if (!list || !w->isVisibleTo(top)) continue;
    for (const QString& c : dlglayout::CutCells(*list))
      cut << QStringLiteral("%1 in list %2").arg(c).arg(list->GetDlgCtrlID());
  }
  return cut;
}

// The English texts of the text table that have a Japanese text of their
// own: one of them shown while Japanese is in use is a text that did not
// come from the table.
const QSet<QString>& EnglishOnlyTexts() {
  static const QSet<QString> texts = [] {
    QSet<QString> out;
    for (const LangTextRow& row : LangTextTable) {
      const QString english = QString::fromUtf16(row.English);
      bool number = false;
      english.toDouble(&number);
      if (english != QString::fromUtf16(row.Japanese) && english.size() > 1 && !number) out.insert(english);
    }
    // The same word as a Japanese text somewhere ("OFF", model names) is
    // not English left over.
    for (const LangTextRow& row : LangTextTable) out.remove(QString::fromUtf16(row.Japanese));
    return out;
  }();
  return texts;
}

// The texts shown inside `top` (and the tree's cells) that are English
// table texts, each with the control that shows it.
QStringList EnglishLeft(QWidget* top, CParameterTreeView* view) {
  QStringList left;
  const auto check = [&left](const QString& text, const QString& where) {
    const QString t = text.trimmed();
    const QString line = QStringLiteral("\"%1\" in %2").arg(t, where);
    if (EnglishOnlyTexts().contains(t) && !left.contains(line)) left << line;
  };
  for (QWidget* w : top->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(top)) continue;
    const fw::Wnd* wnd = fw::Wnd::FromWidget(w);
    const QString where = QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className())).arg(wnd ? wnd->GetDlgCtrlID() : -1);
    check(w->toolTip(), where + QStringLiteral(" (tool tip)"));
    if (auto* label = qobject_cast<QLabel*>(w)) check(label->text(), where);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) check(dlglayout::ShownText(button->text()), where);
    if (auto* group = qobject_cast<QGroupBox*>(w)) check(dlglayout::ShownText(group->title()), where);
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) check(combo->itemText(i), where);
    if (auto* list = dynamic_cast<fw::ListCtrl*>(fw::Wnd::FromWidget(w))) {
      for (int c = 0; c < list->GetColumnCount(); ++c) check(list->GetColumnTitle(c), where);
      for (int r = 0; r < list->GetItemCount(); ++r)
        for (int c = 0; c < list->GetColumnCount(); ++c) check(list->GetItemText(r, c), where);
    }
  }
  if (view) {
    std::function<void(fw::HTREEITEM)> walk = [&](fw::HTREEITEM parent) {
      for (fw::HTREEITEM item = view->Tree().GetChildItem(parent); item; item = view->Tree().GetNextSiblingItem(item)) {
        const QStringList cells = view->Tree().GetItemText(item).split(kTreeCellSeparator);
        for (const QString& cell : cells) check(cell, QStringLiteral("the setting tree (%1)").arg(cells.value(0)));
        walk(item);
      }
    };
    walk(view->Tree().GetRootItem());
  }
  return left;
}

class TextFitOnSim : public testing::TestWithParam<const char*> {
 protected:
  void TearDown() override {
    script_.reset();
    if (w_) w_->Exit();
    w_.reset();
    CAssistantConnect::NewConnectionRows.clear();
    ClearModelDrivers();
    if (sim_.ready()) sim_.stop();
  }

  void Start() {
    ASSERT_TRUE(sim_.start({QStringLiteral("/EQ:") + QLatin1String(GetParam()), QStringLiteral("/PORT:0")}))
        << sim_.errors().toStdString();
    ConnectionSetting row;
    row.Enable = true;
    row.WireKind = 1;
    row.IP = 0x7F000001;
    row.SimPort = sim_.simPort(0);
    row.Serial = QStringLiteral("Simulator");
    {
      // The kind and name as the program's search records them.
      CEquipment scratch;
      const QByteArray address = "127.0.0.1," + QByteArray::number(sim_.simPort(0)) + ",anonymous,40617395";
      int id = -1;
      ASSERT_EQ(BlkInitializeEx(BLK_WIRE_TCP_LOGIN, address.constData(), &id, 50), 0);
      scratch.DeviceId = id;
      QString identification, maker, model, serial, firmware, display;
      BlkSetTerm(id, 2, 1);
      BlkSetTimeout(id, 30);
      ASSERT_EQ(scratch.QueryEquipment(identification, false), 0);
      scratch.SplitIdentification(identification, maker, model, serial, firmware);
      row.ModelKind = CEquipment::GetEquipmentKind(model, display);
      row.Model = display;
      BlkFinish(id);
      scratch.DeviceId = -1;
    }
    ASSERT_GE(row.ModelKind, 0);
    CAssistantConnect::NewConnectionRows = {row};
    ClearModelDrivers();
    RegisterModelDrivers();
    script_ = std::make_unique<Script>([](fw::Dialog&) -> std::optional<fw::INT_PTR> { return fw::IDCANCEL; });
    w_ = std::make_unique<WindowedApp>();
    w_->app.ConnectInterface = 1;
    ASSERT_TRUE(w_->Start());
    frame_ = dynamic_cast<CMainFrame*>(w_->app.GetMainFrame());
    ASSERT_NE(frame_, nullptr);
    frame_->GetWidget()->resize(1280, 900);
    frame_->ShowWindow(fw::SW_SHOW);
    deliverPosted();
    auto* pane = dynamic_cast<CAssistantConnect*>(w_->app.GetModeView(AppModeConnect, 0));
    ASSERT_NE(pane, nullptr);
    auto* online = dynamic_cast<fw::Button*>(pane->GetDlgItem(kOnlineButton));
    ASSERT_NE(online, nullptr);
    online->Click();
    ASSERT_TRUE(pumpUntil([&] { return !pane->Busy(); }, 90000));
    ASSERT_TRUE(pane->Online());
    ASSERT_TRUE(pumpUntil([&] { return frame_->Assistant().EnabledSteps() & (1 << AppModeSetting); }, 10000));
  }

  // The window in one step, every panel of the setting page shown and the
  // tree open to its last row; the texts cut there.
  QStringList Cut(fw::UINT step) {
    EXPECT_TRUE(frame_->Assistant().PressControl(step));
    deliverPosted();
    QStringList problems;
    auto* tree = dynamic_cast<CParameterTreeView*>(w_->app.GetModeView(AppModeSetting, 0));
    if (step == CMainFrame::kStepSetting) {
      EXPECT_NE(tree, nullptr);
      if (!tree) return problems;
      EXPECT_TRUE(pumpUntil(
          [&] { return PendingLoadCount() == 0 && tree->Tree().GetChildItem(tree->RootItem()); }, 60000));
      frame_->SettingMain()->ShowAllSettingDialogs(true, true);
      tree->Tree().ExpandToLevel(tree->RootItem(), 8, 0);
      deliverPosted();
      // The tree fits its columns after the paint that finds a text cut.
      tree->GetWidget()->grab();
      deliverPosted();
      problems << CutTreeCells(*tree);
    }
    // The measure step is walked for its language (the measure bar's words
    // and tool tips, the views' captions); the views' own column titles
    // give way as the numeric sheet's do.
    if (step != CMainFrame::kStepMeasure)
      problems << dlglayout::TextOverflows(frame_->GetWidget()) << CutListCells(frame_->GetWidget());
    if (japanese_)
      for (const QString& t : EnglishLeft(frame_->GetWidget(), step == CMainFrame::kStepSetting ? tree : nullptr))
        english_ << t;
    return problems;
  }

  testsim::SimProcess sim_;
  std::unique_ptr<Script> script_;
  std::unique_ptr<WindowedApp> w_;
  CMainFrame* frame_ = nullptr;
  bool japanese_ = false;
  QSet<QString> english_;
};

TEST_P(TextFitOnSim, EveryTextFitsItsControlInBothLanguages) {
  ASSERT_NO_FATAL_FAILURE(Start());
  for (int language : {0, 1}) {
    SCOPED_TRACE(language == 1 ? "Japanese" : "English");
    japanese_ = language == 1;
    frame_->Assistant().SendMessage(fw::WM_COMMAND, static_cast<fw::WPARAM>(29000 + language), 0);
    deliverPosted();
    const struct {
      const char* name;
      fw::UINT step;
    } steps[] = {{"connect", CMainFrame::kStepConnect},
                 {"setting", CMainFrame::kStepSetting},
                 {"file", CMainFrame::kStepFile},
                 {"setting again", CMainFrame::kStepSetting},
                 {"file again", CMainFrame::kStepFile},
                 {"measure", CMainFrame::kStepMeasure}};
    for (const auto& s : steps) {
      SCOPED_TRACE(s.name);
      const QStringList cut = Cut(s.step);
      EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
      QDir().mkpath(screenshotDir() + QStringLiteral("/textfit-sim"));
      frame_->GetWidget()->grab().save(screenshotDir() + QStringLiteral("/textfit-sim/%1-%2-%3.png")
                                                             .arg(QLatin1String(GetParam()))
                                                             .arg(language == 1 ? "ja" : "en")
                                                             .arg(QString::fromLatin1(s.name).replace(u' ', u'-')));
    }
  }
  QStringList english(english_.begin(), english_.end());
  english.sort();
  EXPECT_TRUE(english.isEmpty()) << "English left in Japanese:\n" << english.join(QLatin1Char('\n')).toStdString();
  frame_->Assistant().PressControl(CMainFrame::kStepConnect);
  deliverPosted();
}

INSTANTIATE_TEST_SUITE_P(Profiles, TextFitOnSim, testing::ValuesIn(simprofiles::TakenNames()),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace

}  // namespace text_fit_on_sim_test
