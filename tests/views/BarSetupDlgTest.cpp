// The bar setup dialog run modally through the test hook on a scripted
// model: the order bounds, the cells a record shows (and what they show for
// indexes the model does not have), Apply and the dirty state, the stored
// record through the settings file, and the bar view's Cancel after Apply.
#include <gtest/gtest.h>

#include <QDir>

#include <functional>
#include <memory>

#include "GraphViewsFixture.h"
#include "base/AppState.h"
#include "core/ViewSettingDefaults.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/ListCellChoice.h"
#include "support/SetupDialogRun.h"
#include "support/TestEnv.h"
#include "views/BarViewCompute.h"
#include "views/CAssistantMeasureBar.h"
#include "views/CBarSetupDlg.h"

namespace bar_setup_dlg_test {

namespace {

// Four elements and two sigma groups; orders "Total", "DC", 1 .. 500; start
// orders 0 .. 491, end orders 10 .. 501; five bar functions.
class BarSetupModel : public FakeEquipment {
 public:
  // The four values are positions in the order name list, not order numbers. Position 0 is Total
  // and 1 is DC, so order k sits at k + 1: position 10 is order 9 and position 501 is order 500.
  BarSetupModel() : FakeEquipment(QStringLiteral("bar")) {
    Value(QStringLiteral("GetElementNum"), 4);
    Value(QStringLiteral("GetFunctionIndex217"), 0);
    Value(QStringLiteral("GetFunctionIndex218"), 491);
    Value(QStringLiteral("GetFunctionIndex219"), 10);
    Value(QStringLiteral("GetFunctionIndex220"), 501);
  }
  void GetOrderNameList(QStringList& out, bool) const override {
    out << "Total"
        << "DC";
    for (int k = 1; k <= 500; ++k) out << QString::number(k);
  }
  // Names and units run in parallel; PF has an empty unit so that ohm stays at the position of Z.
  void GetFunctionName(QStringList& names, QStringList& units) const override {
    names << "U"
          << "I"
          << "P"
          << "PF"
          << "Z";
    units << "V"
          << "A"
          << "W"
          << ""
          << "ohm";
  }
  // The sigma groups follow the elements, so with them index 4 is SIGMA and 5 is SIGMB, both of
  // which IsElementValid refuses.
  void GetElementSigmaNameList(QStringList& out, bool withSigma) const override {
    out << "1"
        << "2"
        << "3"
        << "4";
    if (withSigma)
      out << "SIGMA"
          << "SIGMB";
  }
  int IsElementValid(int index, bool) const override { return index >= 0 && index < 4; }
  int GetElementIndexByCount(int n) const override { return n; }
};

// The hook's view of a running dialog.
using Script = std::function<fw::INT_PTR(CBarSetupDlg&)>;

fw::INT_PTR RunModal(fw::Wnd* owner, int analyze, const Script& script) {
  return setupdlgtest::RunModal<CBarSetupDlg>(script, [&] { return CBarSetupDlg(owner, analyze, 0).DoModal(); });
}

// The id must be that of a combo box in the dialog, since the result of the cast is used
// unchecked.
fw::ComboBox& Combo(CBarSetupDlg& d, int id) { return *dynamic_cast<fw::ComboBox*>(d.GetDlgItem(id)); }

// Chooses an entry of a combo as the user does (the selection, then its
// notification).
void Choose(CBarSetupDlg& d, int id, int index) {
  fw::ComboBox& c = Combo(d, id);
  c.SetCurSel(index);
  d.SendMessage(fw::WM_COMMAND, fw::MAKEWPARAM(static_cast<unsigned>(id), fw::CBN_SELCHANGE),
                static_cast<fw::LPARAM>(c.GetSafeHwnd()));
}

// Delivers posted messages before returning, so callers can check the effects of the click at
// once.
void Click(CBarSetupDlg& d, int id) {
  dynamic_cast<fw::Button*>(d.GetDlgItem(id))->Click();
  uitest::deliverPosted();
}

bool ApplyEnabled(CBarSetupDlg& d) { return d.GetDlgItem(CBarSetupDlg::kApply)->IsWindowEnabled(); }

// The texts of a row in column order, from column 1 on: column 0 holds the check box, which tests
// read with GetCheck.
QStringList Row(CBarSetupDlg& d, int item) {
  QStringList out;
  for (int c = 1; c < CBarSetupDlg::ColCount; ++c) out << d.List().GetItemText(item, c);
  return out;
}

class BarSetupDialog : public testing::Test {
 protected:
  void SetUp() override {
    // The frame, the view slots and the application state are shared by the whole process, so each
    // test starts by clearing what an earlier one may have left.
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    AppState::Get().MeasureState = 0;
    reg.Add(0, &model);
    // Live and analysis settings get the same start: trace i shows function i of element i, which
    // keeps the three rows distinguishable, and only trace 0 is ticked.
    for (ViewSettingSet* set : {&reg.cfg.MeasureViews, &reg.cfg.AnalyzeViews}) {
      BarViewSetting& s = set->Bar[0];
      s = BarViewSetting{};
      for (int i = 0; i < kBarTraces; ++i) {
        s.Function[i] = i;
        s.Element[i] = i;
        s.VZoom[i] = 1.0f;
        s.Color[i] = DefaultTraceColor(i);
      }
      s.Trace[0] = 1;
      s.EndOrder = 50;
      set->NumericList[0] = NumericListViewSetting{};
    }
  }
  // The hook goes first, so no dialog can run a script whose test has ended. The view is destroyed
  // before its host, and messages they posted are delivered before the shared slots are cleared.
  void TearDown() override {
    fw::SetModalHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    uitest::deliverPosted();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  // Returns a reference into the settings, so a test reads what the dialog stored by calling it
  // again; a copy is needed to keep an earlier state.
  BarViewSetting& Setting(bool analyze = false) {
    return (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).Bar[0];
  }
  CAssistantMeasureBar& OpenView() {
    host.Create(0, fw::RECT{0, 0, 600, 403}, nullptr, 0, QStringLiteral("bar"));
    view = new CAssistantMeasureBar;
    view->CreateView(&host, 1, nullptr);
    view->MoveWindow(0, 0, 600, 403);
    host.ShowWindow(fw::SW_SHOW);
    view->OnInitialUpdate();
    return *view;
  }
  // Needs OpenView first, because view is null until then.
  int ShownGraphs() {
    int n = 0;
    for (int g = 0; g < 3; ++g) n += view->Graph(g).IsWindowVisible() ? 1 : 0;
    return n;
  }

  FakeApp app;
  graphtest::Registry reg;
  BarSetupModel model;
  setupdlgtest::ChangeCounter owner;
  fw::Wnd host;
  CAssistantMeasureBar* view = nullptr;
};

// The harmonic items an instrument measures for a bar record.
std::set<std::uint32_t> ItemsOf(const BarViewSetting& bar) {
  // Starts from an empty list, so the result depends on the bar record alone.
  NumericListViewSetting list;
  barview::RebuildHarmonicItems(bar, list);
  return list.HarmonicItemSet;
}

// Counts since the last ClearLog, so clear the log before the action to be measured.
int ListParamCalls(const FakeEquipment& eq) {
  int n = 0;
  for (const QString& line : eq.Log()) n += line.startsWith(QStringLiteral("bar SetNumericListParam")) ? 1 : 0;
  return n;
}

// Compares the zoom factors exactly, because a restored record should hold the very same values.
// Changed and RangeState are included since storing a record alters them too.
bool SameRecord(const BarViewSetting& a, const BarViewSetting& b) {
  for (int i = 0; i < kBarTraces; ++i)
    if (a.Trace[i] != b.Trace[i] || a.Function[i] != b.Function[i] || a.Element[i] != b.Element[i] ||
        a.VZoom[i] != b.VZoom[i] || a.YScaleType[i] != b.YScaleType[i] || a.Color[i] != b.Color[i] ||
        a.RangeState[i] != b.RangeState[i])
      return false;
  return a.Changed == b.Changed && a.StartOrder == b.StartOrder && a.EndOrder == b.EndOrder;
}

}  // namespace

// Each case chooses a start order while the record holds the given end. The end moves only when it
// would lie less than ten positions after the start: 45 with 50 gives 55, while 45 with 60 stays.
TEST_F(BarSetupDialog, TheEndOrderStaysTenPositionsAfterTheStart) {
  struct Case {
    int start, end, wantEnd;
  } cases[] = {
      {45, 50, 55},     // too close: moved to start + 10
      {45, 60, 60},     // far enough: kept
      {0, 10, 10},      // exactly ten apart
      {491, 200, 501},  // the last start reaches the last end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end);
    Setting().EndOrder = c.end;
    int endShown = -1;
    RunModal(&owner, 0, [&](CBarSetupDlg& d) {
      // Positions 0 to 491 make 492 entries.
      EXPECT_EQ(Combo(d, CBarSetupDlg::kStartCombo).GetCount(), 492);
      EXPECT_EQ(Combo(d, CBarSetupDlg::kEndCombo).GetLBText(0), "9") << "the end list starts at order 9";
      Choose(d, CBarSetupDlg::kStartCombo, c.start);
      // Entry 0 of the end list is position 10, so 10 is added to get back to the stored value:
      // entry 45 means 55.
      endShown = Combo(d, CBarSetupDlg::kEndCombo).GetCurSel() + 10;
      EXPECT_TRUE(ApplyEnabled(d));
      // The click makes the dialog store its edits before the script returns.
      Click(d, fw::IDOK);
      return fw::IDOK;
    });
    EXPECT_EQ(endShown, c.wantEnd);
    EXPECT_EQ(Setting().StartOrder, c.start);
    EXPECT_EQ(Setting().EndOrder, c.wantEnd);
    EXPECT_EQ(Setting().Changed, 1);
  }
}

// 700 lies above the last start position, 491, and -3 below the first end position, 10. OK must
// leave both alone: deriving the end from the empty selection would store -1 + 10 = 9 instead.
TEST_F(BarSetupDialog, OrdersOutsideTheModelsListsSelectNothingAndAreKept) {
  Setting().StartOrder = 700;
  Setting().EndOrder = -3;
  RunModal(&owner, 0, [&](CBarSetupDlg& d) {
    EXPECT_EQ(Combo(d, CBarSetupDlg::kStartCombo).GetCurSel(), -1);
    EXPECT_EQ(Combo(d, CBarSetupDlg::kEndCombo).GetCurSel(), -1);
    Click(d, fw::IDOK);
    return fw::IDOK;
  });
  EXPECT_EQ(Setting().StartOrder, 700);
  EXPECT_EQ(Setting().EndOrder, -3);
}

// Valid indexes give their names. A function or scale type outside its list gives an empty cell,
// while an element that is not valid falls back to the first, shown as 1. Function 5 is just past
// the five names, and element 4 is a sigma group.
TEST_F(BarSetupDialog, CellsShowTheRecordAndStayInsideTheModelsLists) {
  struct Case {
    int function, element, scale;
    float zoom;
    QStringList want;  // function, element, zoom, scale type, colour
  } cases[] = {
      {1, 2, 0, 10.0f, {"I", "3", "10.00", "Linear", "65535"}},
      {4, 0, 1, 0.1f, {"Z", "1", "0.10", "Logarithm", "65535"}},
      {5, 4, 2, 1.0f, {"", "1", "1.00", "", "65535"}},     // beyond the lists; a sigma element
      {-1, -7, -1, 1.0f, {"", "1", "1.00", "", "65535"}},  // negative indexes from a damaged file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want.join(QLatin1Char(',')).toStdString());
    BarViewSetting& s = Setting();
    s.Function[0] = c.function;
    s.Element[0] = c.element;
    s.YScaleType[0] = c.scale;
    s.VZoom[0] = c.zoom;
    // The colour cell shows the number in decimal: 0x00FFFF is 65535.
    s.Color[0] = 0x00FFFF;
    RunModal(&owner, 0, [&](CBarSetupDlg& d) {
      EXPECT_EQ(Row(d, 0), c.want);
      // Showing a substitute for a bad index does not count as an edit.
      EXPECT_FALSE(ApplyEnabled(d));
      return fw::IDCANCEL;
    });
  }
}

// Runs once on the live settings and once on the analysis settings. Row 1 is edited and applied,
// then row 0 is edited and stored with OK, so both ways of storing are covered.
TEST_F(BarSetupDialog, ApplyStoresTheEditsAndIsEnabledOnlyWhileEditsArePending) {
  for (int analyze : {0, 1}) {
    SCOPED_TRACE(analyze);
    // The log and the change counter are shared by both passes, so they restart at zero for each.
    model.ClearLog();
    owner.changes = 0;
    RunModal(&owner, analyze, [&](CBarSetupDlg& d) {
      EXPECT_FALSE(ApplyEnabled(d));
      EXPECT_EQ(Setting(analyze).Changed, 0);
      uitest::ChooseInCell(d.List(), 1, CBarSetupDlg::ColFunction, 4);  // Z
      EXPECT_EQ(d.List().GetItemText(1, CBarSetupDlg::ColFunction), "Z");
      EXPECT_TRUE(ApplyEnabled(d));
      d.List().SetCheck(1, true);
      Click(d, CBarSetupDlg::kApply);
      EXPECT_FALSE(ApplyEnabled(d)) << "nothing pending after Apply";
      EXPECT_EQ(owner.changes, 1) << "the view is told";
      EXPECT_EQ(Setting(analyze).Changed, 1);
      EXPECT_EQ(Setting(analyze).Function[1], 4);
      EXPECT_EQ(Setting(analyze).Trace[1], 1);
      uitest::ChooseInCell(d.List(), 0, CBarSetupDlg::ColElement, 3);
      EXPECT_TRUE(ApplyEnabled(d));
      Click(d, fw::IDOK);
      return fw::IDOK;
    });
    const BarViewSetting& s = Setting(analyze);
    EXPECT_EQ(s.Element[0], 3);
    EXPECT_EQ(s.RangeState[0], -1);
    const auto& items = (analyze ? reg.cfg.AnalyzeViews : reg.cfg.MeasureViews).NumericList[0].HarmonicItemSet;
    EXPECT_EQ(items, ItemsOf(s));
    // Key (0, 3) is trace 0 with its untouched function 0 and the new element 3. Key (4, 1) is
    // trace 1 with the applied function Z and the element 1 it had from SetUp.
    EXPECT_TRUE(items.count(HarmonicItemKey(0, 3)) && items.count(HarmonicItemKey(4, 1)));
    // Only the live instrument is programmed with the new items.
    EXPECT_EQ(ListParamCalls(model), analyze ? 0 : 2);
  }
}

TEST_F(BarSetupDialog, NoTraceShownStoresTheFirstOne) {
  // With all three traces ticked the header shows its own check, so the click has something to
  // clear.
  for (int& t : Setting().Trace) t = 1;
  bool headerBefore = false, headerAfter = true;
  RunModal(&owner, 0, [&](CBarSetupDlg& d) {
    headerBefore = d.IsHeaderChecked();
    // A click on the check column's title unticks every row.
    d.List().callback(&d.List(), fw::WM_LIST_HEADERCLICK, 0, 0);
    uitest::deliverPosted();
    headerAfter = d.IsHeaderChecked();
    for (int i = 0; i < kBarTraces; ++i) EXPECT_FALSE(d.List().GetCheck(i));
    EXPECT_TRUE(ApplyEnabled(d));
    Click(d, fw::IDOK);
    return fw::IDOK;
  });
  EXPECT_TRUE(headerBefore);
  EXPECT_FALSE(headerAfter);
  // A record always keeps a trace to draw: with no row ticked, OK stores 1, 0, 0.
  EXPECT_EQ(std::vector<int>(std::begin(Setting().Trace), std::end(Setting().Trace)), (std::vector<int>{1, 0, 0}));
}

// The values differ from those of SetUp, so a field lost in saving or loading shows up as a
// mismatch. The check covers the loaded fields first and then the cells of a dialog opened on
// them.
TEST_F(BarSetupDialog, TheStoredRecordComesBackThroughTheSettingsFile) {
  for (int analyze : {0, 1}) {
    SCOPED_TRACE(analyze);
    BarViewSetting& s = Setting(analyze);
    s.Function[2] = 3;
    s.Element[1] = 2;
    s.VZoom[2] = 100.0f;
    s.YScaleType[1] = 1;
    s.Color[1] = 0x808000;
    s.StartOrder = 20;
    s.EndOrder = 35;
    QStringList shown[kBarTraces];
    RunModal(&owner, analyze, [&](CBarSetupDlg& d) {
      d.List().SetCheck(2, true);
      // Taken after the tick and before OK, as the rows the reloaded dialog must show again.
      for (int i = 0; i < kBarTraces; ++i) shown[i] = Row(d, i);
      Click(d, fw::IDOK);
      return fw::IDOK;
    });
    const QString file = QDir(testenv::makeDir(QStringLiteral("bar-roundtrip"))).filePath(QStringLiteral("v.cfg"));
    analyze ? reg.cfg.SaveAnalyzeViewSettings(file) : reg.cfg.SaveMeasureViewSettings(file);
    const BarViewSetting stored = s;

    // A second registry holds the loaded settings, so nothing can pass merely because reg still
    // has the values in memory.
    auto fresh = std::make_unique<graphtest::Registry>();
    fresh->Add(0, &model);
    ASSERT_TRUE(analyze ? fresh->cfg.LoadAnalyzeViewSettings(file, false)
                        : fresh->cfg.LoadMeasureViewSettings(file, false));
    const BarViewSetting& back = (analyze ? fresh->cfg.AnalyzeViews : fresh->cfg.MeasureViews).Bar[0];
    for (int i = 0; i < kBarTraces; ++i) {
      EXPECT_EQ(back.Trace[i], stored.Trace[i]) << i;
      EXPECT_EQ(back.Function[i], stored.Function[i]) << i;
      EXPECT_EQ(back.Element[i], stored.Element[i]) << i;
      EXPECT_FLOAT_EQ(back.VZoom[i], stored.VZoom[i]) << i;
      EXPECT_EQ(back.YScaleType[i], stored.YScaleType[i]) << i;
      EXPECT_EQ(back.Color[i], stored.Color[i]) << i;
    }
    EXPECT_EQ(back.StartOrder, 20);
    EXPECT_EQ(back.EndOrder, 35);
    RunModal(&owner, analyze, [&](CBarSetupDlg& d) {
      for (int i = 0; i < kBarTraces; ++i) EXPECT_EQ(Row(d, i), shown[i]) << i;
      EXPECT_TRUE(d.List().GetCheck(2));
      EXPECT_EQ(Combo(d, CBarSetupDlg::kStartCombo).GetCurSel(), 20);
      // Position 35 is entry 25, as the end list begins at position 10.
      EXPECT_EQ(Combo(d, CBarSetupDlg::kEndCombo).GetCurSel(), 25);
      return fw::IDCANCEL;
    });
    fresh.reset();
    // Points the services back at reg's settings for the next pass and for TearDown. It comes
    // after the reset, so the end of fresh cannot undo it.
    AppServices::Get().SetConfig(&reg.cfg);
  }
}

TEST_F(BarSetupDialog, TheViewPutsTheRecordBackOnCancelAfterApply) {
  CAssistantMeasureBar& v = OpenView();
  ASSERT_EQ(ShownGraphs(), 1);
  // A copy, because Setting() refers to the record that Apply is about to change.
  const BarViewSetting before = Setting();
  int shownAfterApply = 0;
  // Here the view itself opens the dialog in answer to the message, so its handling of the
  // cancelled result is tested as well.
  setupdlgtest::RunModal<CBarSetupDlg>(
      [&](CBarSetupDlg& dlg) -> fw::INT_PTR {
        dlg.List().SetCheck(2, true);
        uitest::ChooseInCell(dlg.List(), 2, CBarSetupDlg::ColFunction, 4);
        Click(dlg, CBarSetupDlg::kApply);
        // Counted while the dialog is still open: traces 0 and 2 are ticked by now, which makes
        // two graphs.
        shownAfterApply = ShownGraphs();
        return fw::IDCANCEL;
      },
      [&] { return v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0); });
  EXPECT_EQ(shownAfterApply, 2) << "Apply redrew the view with the new trace";
  EXPECT_TRUE(SameRecord(Setting(), before)) << "every field restored";
  EXPECT_EQ(ShownGraphs(), 1) << "and drawn again";
  // The harmonic items go back with the record; otherwise function 4 of trace 2 would still be
  // measured.
  EXPECT_EQ(reg.cfg.MeasureViews.NumericList[0].HarmonicItemSet, ItemsOf(before));

  // Cancel alone touches nothing, not even the instrument.
  model.ClearLog();
  // This script ticks a row but never applies it, so the view has nothing to put back and must not
  // program the instrument again.
  fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
    auto& dlg = dynamic_cast<CBarSetupDlg&>(d);
    dlg.List().SetCheck(1, true);
    return fw::IDCANCEL;
  });
  v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
  fw::SetModalHook(nullptr);
  EXPECT_TRUE(SameRecord(Setting(), before));
  EXPECT_EQ(ShownGraphs(), 1);
  EXPECT_EQ(ListParamCalls(model), 0);

  // While a measurement runs no dialog opens.
  AppState::Get().MeasureState = 1;
  // Set only by the hook, so it stays false when no dialog is run.
  bool opened = false;
  fw::SetModalHook([&](fw::Dialog&) -> std::optional<fw::INT_PTR> {
    opened = true;
    return fw::IDCANCEL;
  });
  v.SendMessage(fw::WM_OPEN_VIEW_SETUP, 0, 0);
  fw::SetModalHook(nullptr);
  // The measuring state is shared by the whole process, so it is put back as soon as the message
  // has been handled.
  AppState::Get().MeasureState = 0;
  EXPECT_FALSE(opened);
}

TEST_F(BarSetupDialog, LaysOutInsideItsFrame) {
  // The problems are joined into the failure text, one per line, so a single run names them all.
  RunModal(&owner, 0, [&](CBarSetupDlg& d) {
    const QStringList problems = dlglayout::Problems(d);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-228")));
    return fw::IDCANCEL;
  });
}

}  // namespace bar_setup_dlg_test
