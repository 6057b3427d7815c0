// The trend setup dialog on a scripted instrument: how its cells follow
// the record and each other, what OK and Apply write and program, records
// that name positions outside the lists, the round trip of both sides'
// records through the settings files, and the trend view's handling of
// Apply and Cancel.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <functional>
#include <optional>

#include "GraphViewsFixture.h"
#include "framework/Messages.h"
#include "framework/ui/ComboBox.h"
#include "measurement/MeasureFrame.h"
#include "measurement/MeasureViewSlots.h"
#include "support/DialogLayout.h"
#include "support/ListCellChoice.h"
#include "support/TestEnv.h"
#include "support/TestLog.h"
#include "views/CAssistantMeasureTrend.h"
#include "views/CTrendSetupDlg.h"
#include "views/TraceColorTable.h"
#include "views/TrendFunctionRuleTable.h"

namespace trend_setup_dlg_test {

using namespace graphtest;

namespace {

using Col = CTrendSetupDlg::Column;
// Shown where the function takes no element or no order. An empty cell is something else: the
// record holds a position that the list does not have.
const QString kNone = QStringLiteral("---------");

// Trend function positions and the function numbers the instrument keeps
// for them (the QX7300's numbers).
enum Fn { kUrms, kSpeed, kUk, kUrange, kPhiUiUj };
// Indexed by Fn: the record stores the position, the instrument is programmed with the number.
// U(k) is position 2 in a record and 67 in a reset.
const std::vector<int> kIds = {0, 110, 67, 119, 94};

// Four elements and two sigma groups, elements numbered as shown.
class TrendSetupModel : public GraphModel {
 public:
  // The function rows must stay in the order of Fn and kIds, as all three are matched by position.
  // Element and order names are positions too: element 4 is SIGMA, and order 3 is the harmonic "2"
  // because Total and DC come first.
  explicit TrendSetupModel(const QString& name) : GraphModel(name) {
    SetFunctions({{QStringLiteral("Urms"), {}, QStringLiteral("V"), 0},
                  {QStringLiteral("Speed"), {}, QStringLiteral("rpm"), 0x80000},
                  {QStringLiteral("U(k)"), {}, QStringLiteral("V"), 0x100000},
                  {QStringLiteral("Urange"), {}, QStringLiteral("V"), 0},
                  {QString::fromUtf8("φUi-Uj"), {}, QStringLiteral("deg"), 0}});
    available = kIds;
    elementNames = {"1", "2", "3", "4", "SIGMA", "SIGMB"};
    orderNames = {"Total", "DC", "1", "2", "3"};
  }
  // One call of ResetTrendParam as the dialog made it; the defaulted comparison lets a test check
  // all four arguments at once.
  struct Reset {
    int trace, function, element, order;
    bool operator==(const Reset&) const = default;
  };
  int GetElementNum(bool) const override { return 4; }
  // Positions 4 and 5 are the sigma groups, so they are valid only when the caller asks for sigma
  // as well.
  int IsElementValid(int index, bool withSigma) const override { return index >= 0 && index < (withSigma ? 6 : 4); }
  int GetElementIndex(int element) const override { return std::max(0, element); }
  int GetElementIndexByCount(int n) const override { return std::max(0, n); }
  // Family 1 of the rule table has these functions at the numbers in kIds, so the element flags
  // looked up for them fit. Another family would pair the numbers with other rows.
  int GetFunctionTableIndex() const override { return 1; }
  int ResetTrendParam(int trace, int function, int element, int order) override {
    resets.push_back({trace, function, element, order});
    return 0;
  }
  std::vector<Reset> resets;
};

QStringList Row(const CSetupListCtrl& list, int item) {
  QStringList out;
  for (int c = 0; c < Col::ColCount; ++c) out << list.GetItemText(item, c);
  return out;
}

// Posted messages are delivered before returning, so a test can check the effects of the click on
// its next line.
void Click(fw::Wnd& dialog, int id) {
  uitest::userClick(dialog.GetDlgItem(id)->GetWidget());
  uitest::deliverPosted();
}

// Setting the selection in code is not a user's choice, so the notification is sent by hand, with
// the control id in the low word and the code in the high word. A missing combo box ends only this
// helper, not the calling test.
void Choose(fw::Wnd& dialog, int id, int index) {
  auto* combo = dynamic_cast<fw::ComboBox*>(dialog.GetDlgItem(id));
  ASSERT_NE(combo, nullptr);
  combo->SetCurSel(index);
  dialog.SendMessage(fw::WM_COMMAND, fw::WPARAM(id | (fw::CBN_SELCHANGE << 16)), 0);
  uitest::deliverPosted();
}

// A row's item data is a bit mask with one bit per column: data 0b110 would leave only columns 1
// and 2 editable.
bool Editable(const CSetupListCtrl& list, int row, int column) { return (list.GetItemData(row) >> column) & 1u; }

// Runs the real dialog against a registry whose slot 0 holds the scripted model. A test fills
// Record, acts on the dialog inside Run, then checks three places: the cells while the dialog is
// open, the record after it, and model.resets for what was programmed.
class TrendSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    testlog::Start();
    reg.Add(0, &model);
    Record() = TrendViewSetting();
  }
  void TearDown() override { fw::SetModalHook(nullptr); }
  // Returns a reference, so assigning to the result replaces the settings themselves; a test that
  // needs the earlier state has to copy it into a value.
  TrendViewSetting& Record(bool analyze = false) {
    return analyze ? reg.cfg.AnalyzeViews.Trend : reg.cfg.MeasureViews.Trend;
  }
  // Runs the dialog modally; `body` acts on it as the user does. A body
  // that does not end it leaves it with Cancel.
  fw::INT_PTR Run(const std::function<void(CTrendSetupDlg&)>& body, bool analyze = false) {
    // The hook captures this call's locals by reference, which is why it is removed again as soon
    // as DoModal returns.
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* dialog = dynamic_cast<CTrendSetupDlg*>(&d);
      if (!dialog) return std::nullopt;
      uitest::activate(dialog->GetWidget());
      body(*dialog);
      // Counts only if body left the dialog open. After a click on OK the dialog has already ended
      // with its own result, and the tests get IDOK from Run.
      return fw::IDCANCEL;
    });
    CTrendSetupDlg dialog(nullptr);
    dialog.isAnalyze = analyze ? 1 : 0;
    const fw::INT_PTR result = dialog.DoModal();
    fw::SetModalHook(nullptr);
    // The dialog object is still alive at this point, so the pointer has to be cleared when the
    // window closes, not by the destructor.
    EXPECT_EQ(CTrendSetupDlg::Current(), nullptr) << "the open dialog is forgotten with its window";
    return result;
  }
  // The cells of every row as the dialog shows them.
  std::vector<QStringList> Cells(bool analyze = false) {
    // The texts are copied while the dialog is open, and it then closes by Cancel, so reading the
    // cells does not alter the record.
    std::vector<QStringList> rows;
    Run(
        [&](CTrendSetupDlg& d) {
          for (int r = 0; r < d.List.GetItemCount(); ++r) rows.push_back(Row(d.List, r));
        },
        analyze);
    return rows;
  }
  // Arguments are the zero-based positions kept in the record, while the cells count elements and
  // windows from 1: window 2 shows as "3". The trace is switched on; its limits and color stay as
  // they are.
  void Trace(int t, int function, int element, int order, int window, bool analyze = false) {
    TrendViewSetting& r = Record(analyze);
    r.Trace[t] = 1;
    r.Function[t] = function;
    r.Element[t] = element;
    r.Order[t] = order;
    r.Window[t] = window;
  }

  Registry reg;
  TrendSetupModel model{QStringLiteral("eq1")};
};

}  // namespace

TEST(TrendFunctionRules, EachFamilyHasItsFunctionsWithTheirElementFlags) {
  struct Count {
    int family;
    std::size_t rows;
  } counts[] = {{0, 91}, {1, 121}, {2, 68}, {3, 47}, {4, 172}};
  for (const Count& c : counts) EXPECT_EQ(TrendFunctionRuleTable::Table(c.family).size(), c.rows) << c.family;
  // Comparing addresses shows that an unknown family gets the very table of family 3, not a copy.
  EXPECT_EQ(&TrendFunctionRuleTable::Table(9), &TrendFunctionRuleTable::Table(3)) << "other kinds";

  struct Rule {
    int family;
    const char* name;
    int id;  // -1: wherever the family lists it
    // 1 admits single elements, 2 sigma groups, 3 both and 0 neither. The dialog's element cell
    // obeys this: Urange has 1, so a trace on SIGMA falls back to element "1" when Urange is
    // chosen.
    int flags;
  } rules[] = {{1, "Urms", 0, 3},    {1, "Urange", 119, 1}, {1, "φUi-Uj", 94, 2}, {1, "Speed", 110, 0},
               {1, "U(k)", 67, 3},   {0, "Irange", 90, 1},  {0, "⊿F1", -1, 0},    {4, "⊿U1", -1, 2},
               {2, "φUi-Ik", -1, 2}, {3, "Uthd", -1, 3}};
  for (const Rule& r : rules) {
    SCOPED_TRACE(r.name);
    const auto& table = TrendFunctionRuleTable::Table(r.family);
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const TrendFunctionRule& x) { return x.name == QString::fromUtf8(r.name); });
    ASSERT_NE(row, table.end());
    // Callers index the table by function number, as Table(1)[67] does below, so a row inserted in
    // the middle would break every number after it.
    EXPECT_EQ(row->id, int(row - table.begin())) << "the row's position is its function number";
    if (r.id >= 0) {
      EXPECT_EQ(row->id, r.id);
    }
    EXPECT_EQ(TrendFunctionRuleTable::ElementFlags(r.family, row->id), r.flags);
  }
  EXPECT_EQ(TrendFunctionRuleTable::Table(1)[67].attributes, 0xF0005) << "U(k)";
  EXPECT_EQ(TrendFunctionRuleTable::ElementFlags(1, 5000), 3) << "a function without a row";
}

// A color's place in the table is also its choice in the color cell, so the order matters:
// choosing entry 5 in the OK test must store kColors[5].
TEST(TraceColors, TheSixteenChoicesInTheirOrder) {
  EXPECT_EQ(TraceColorTable::kColors.front(), 0x00FFFFu);
  EXPECT_EQ(TraceColorTable::kColors[5], 0x00A0FFu);
  EXPECT_EQ(TraceColorTable::kColors.back(), 0xFFFFFFu);
}

TEST_F(TrendSetup, OpensWithTheRecordsCellsAndBoundsPositionsOutsideTheLists) {
  TrendViewSetting& r = Record();
  // Windows is a position in the list of window counts, so 3 means four windows. Window 2 below is
  // therefore valid, and window 9 is not.
  r.Windows = 3;
  Trace(0, kUrms, 1, 0, 2);
  r.Upper[0] = 12.5;
  r.Lower[0] = -3;
  r.Color[0] = 0xFF;
  Trace(1, kUk, 4, 3, 0);
  Trace(2, kSpeed, 0, 0, 1);
  // Trace switched it on; a trace that is off must still show its cells.
  r.Trace[2] = 0;
  // A damaged record: a function, element, order and window beyond the lists.
  Trace(3, 99, 40, 0, 0);
  // The function is listed here, so the bad order and window each give an empty cell. Where the
  // function itself is unknown, as in rows 3 and 5, the order cell shows the dashes, and the
  // element falls back to "1" for 40 as well as for -7.
  Trace(4, kUk, 2, 50, 9);
  Trace(5, -3, -7, -1, -2);
  const std::vector<QStringList> rows = Cells();
  ASSERT_EQ(rows.size(), 16u);
  const struct {
    int row;
    QStringList cells;
  } cases[] = {
      {0, {"Trace1", "Urms", "2", kNone, "3", "12.5000", "-3.0000", "255"}},
      {1, {"Trace2", "U(k)", "SIGMA", "2", "1", "0.0000", "0.0000", "0"}},
      {2, {"Trace3", "Speed", kNone, kNone, "2", "0.0000", "0.0000", "0"}},
      {3, {"Trace4", "", "1", kNone, "1", "0.0000", "0.0000", "0"}},
      {4, {"Trace5", "U(k)", "3", "", "", "0.0000", "0.0000", "0"}},
      {5, {"Trace6", "", "1", kNone, "", "0.0000", "0.0000", "0"}},
  };
  for (const auto& c : cases) EXPECT_EQ(rows[std::size_t(c.row)], c.cells) << "row " << c.row;
  EXPECT_EQ(rows[15][0], QStringLiteral("Trace16"));
}

// A position that a cell cannot show must survive OK unchanged, or merely opening and confirming
// the dialog would alter the record.
TEST_F(TrendSetup, OkKeepsValuesTheListsCannotShowAndProgramsOnlyListedFunctions) {
  Trace(0, 99, 1, 0, 0);
  Trace(1, kUk, 2, 50, 9);
  ASSERT_EQ(Run([](CTrendSetupDlg& d) { Click(d, fw::IDOK); }), fw::IDOK);
  const TrendViewSetting& r = Record();
  EXPECT_EQ(r.Function[0], 99);
  EXPECT_EQ(r.Order[1], 50);
  EXPECT_EQ(r.Window[1], 9);
  EXPECT_EQ(r.Changed, 0) << "nothing was changed";
  // Of the 16 traces only trace 0 is skipped, as position 99 has no entry among the five
  // functions. The first reset is therefore trace 1, with position 2 turned into 67 and the order
  // 50 passed on as it stands.
  ASSERT_EQ(model.resets.size(), 15u) << "trace 1's function names no item";
  EXPECT_EQ(model.resets[0], (TrendSetupModel::Reset{1, 67, 2, 50}));
  EXPECT_EQ(model.resets[1], (TrendSetupModel::Reset{2, 0, 0, 0}));
}

TEST_F(TrendSetup, AutoScaleLocksUpperAndLowerAndOneWindowLocksTheWindowCell) {
  // Position 1 means two windows, so the window cells start out editable; they lock only when
  // position 0, a single window, is chosen at the end.
  Record().Windows = 1;
  Run([](CTrendSetupDlg& d) {
    EXPECT_FALSE(d.GetDlgItem(CTrendSetupDlg::kApply)->IsWindowEnabled());
    // The first click turns auto scale on and the second turns it off again, so the limits must
    // lock and then unlock.
    for (bool on : {true, false}) {
      Click(d, CTrendSetupDlg::kAutoScale);
      EXPECT_EQ(d.autoScale, on ? 1 : 0);
      for (int row : {0, 15}) {
        EXPECT_EQ(Editable(d.List, row, Col::ColUpper), !on) << row;
        EXPECT_EQ(Editable(d.List, row, Col::ColLower), !on) << row;
        EXPECT_TRUE(Editable(d.List, row, Col::ColWindow));
      }
    }
    // Auto scale is back where it started, yet Apply stays enabled: a change is remembered as such
    // and not found by comparing values.
    EXPECT_TRUE(d.GetDlgItem(CTrendSetupDlg::kApply)->IsWindowEnabled());
    Choose(d, CTrendSetupDlg::kWindows, 0);
    EXPECT_FALSE(Editable(d.List, 3, Col::ColWindow));
  });
}

// Each case starts from one record, chooses another function and reads the two dependent cells. An
// element the new function admits is kept, so element 1 stays "2" from Urms to U(k). One it does
// not admit moves to the first that fits: "1" for Urange, "SIGMA" for φUi-Uj.
TEST_F(TrendSetup, ElementAndOrderCellsFollowTheFunction) {
  const struct {
    const char* what;
    int function, element, order;  // the row in the record
    int chosen;                    // the function chosen
    QString elementCell, orderCell;
    bool elementEditable, orderEditable;
  } cases[] = {
      {"to a function without element", kUrms, 1, 0, kSpeed, kNone, kNone, false, false},
      {"back to one with an element", kSpeed, 0, 0, kUrms, "1", kNone, true, false},
      {"to a harmonic function", kUrms, 1, 0, kUk, "2", "Total", true, true},
      {"from a harmonic function", kUk, 1, 3, kUrms, "2", kNone, true, false},
      {"a sigma group without per-sigma values", kUrms, 4, 0, kUrange, "1", kNone, true, false},
      {"an element for a per-sigma function", kUrms, 1, 0, kPhiUiUj, "SIGMA", kNone, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one fixture, so the record is reset to keep one case's values out of the
    // next.
    Record() = TrendViewSetting();
    Trace(0, c.function, c.element, c.order, 0);
    Run([&](CTrendSetupDlg& d) {
      uitest::ChooseInCell(d.List, 0, Col::ColFunction, c.chosen);
      // Choice list 10 holds the function names; list 8, used in the next test, holds the window
      // numbers.
      EXPECT_EQ(d.List.GetItemText(0, Col::ColFunction), d.List.Choices(10)[c.chosen]);
      EXPECT_EQ(d.List.GetItemText(0, Col::ColElement), c.elementCell);
      EXPECT_EQ(d.List.GetItemText(0, Col::ColOrder), c.orderCell);
      EXPECT_EQ(Editable(d.List, 0, Col::ColElement), c.elementEditable);
      EXPECT_EQ(Editable(d.List, 0, Col::ColOrder), c.orderEditable);
      EXPECT_EQ(d.modified, 1);
      EXPECT_TRUE(d.GetDlgItem(CTrendSetupDlg::kApply)->IsWindowEnabled());
    });
  }
}

TEST_F(TrendSetup, FewerWindowsMoveTracesOfTheWindowsGoneToTheFirst) {
  Record().Windows = 3;
  // Trace t starts in window t, so the four traces fill all four windows.
  for (int t = 0; t < 4; ++t) Trace(t, kUrms, 0, 0, t);
  Run([](CTrendSetupDlg& d) {
    Choose(d, CTrendSetupDlg::kWindows, 1);
    QStringList windows;
    for (int row = 0; row < 4; ++row) windows << d.List.GetItemText(row, Col::ColWindow);
    // Position 1 leaves two windows: traces 0 and 1 keep theirs, while those in windows 2 and 3 go
    // to the first and not to the last one left.
    EXPECT_EQ(windows, (QStringList{"1", "2", "1", "1"}));
    EXPECT_EQ(d.List.Choices(8), (QStringList{"1", "2"}));
    EXPECT_EQ(d.modified, 1);
  });
}

TEST_F(TrendSetup, WithoutAFirstInstrumentTheListIsEmptyAndNothingIsWritten) {
  // The model is added again in slot 1, so an instrument exists but the first slot is empty.
  reg.cfg.DropEquipmentEntries();
  reg.Add(1, &model);
  Record().Windows = 2;
  Trace(0, kUrms, 1, 0, 1);
  const TrendViewSetting before = Record();
  ASSERT_EQ(Run([](CTrendSetupDlg& d) {
              EXPECT_EQ(d.List.GetItemCount(), 0);
              EXPECT_EQ(d.windows, 2);
              Click(d, CTrendSetupDlg::kAutoScale);
              Click(d, fw::IDOK);
            }),
            fw::IDOK);
  EXPECT_GE(testlog::Count(QStringLiteral("GetEquipmentParam")), 3) << "getParam, setListSelectData, setParam";
  // Settings of the dialog as a whole are written even without an instrument. This one is set back
  // before the comparison, so that any other difference still fails it.
  EXPECT_EQ(Record().AutoRange, 1);
  Record().AutoRange = before.AutoRange;
  EXPECT_TRUE(trendview::SameSetting(Record(), before)) << "the traces stay";
  EXPECT_TRUE(model.resets.empty());
}

TEST_F(TrendSetup, OkWritesEveryCellAndProgramsEachTrace) {
  Trace(0, kUrms, 0, 0, 0);
  Record().Color[0] = int(TraceColorTable::kColors[0]);
  ASSERT_EQ(Run([](CTrendSetupDlg& d) {
              // The order of steps matters. Three windows must exist before window position 2 can
              // be chosen, and U(k) must be set before the order cell can be edited, since Urms
              // has no order.
              Choose(d, CTrendSetupDlg::kWindows, 2);
              Choose(d, CTrendSetupDlg::kGraticule, 1);
              Click(d, CTrendSetupDlg::kScaleValue);
              uitest::ChooseInCell(d.List, 0, Col::ColFunction, kUk);
              uitest::ChooseInCell(d.List, 0, Col::ColElement, 4);  // SIGMA
              uitest::ChooseInCell(d.List, 0, Col::ColOrder, 3);    // order 2
              uitest::ChooseInCell(d.List, 0, Col::ColWindow, 2);
              uitest::ChooseInCell(d.List, 0, Col::ColColor, 5);
              d.List.SetItemText(0, Col::ColUpper, QStringLiteral("120.5"));
              // No number can be read from this text, and OK must then store 0 and still accept
              // the rest.
              d.List.SetItemText(0, Col::ColLower, QStringLiteral("abc"));
              d.List.SetCheck(1, true);
              Click(d, fw::IDOK);
            }),
            fw::IDOK);
  const TrendViewSetting& r = Record();
  EXPECT_EQ(r.Changed, 1);
  EXPECT_EQ((std::vector<int>{r.Windows, r.Graticule, r.YScale, r.AutoRange}), (std::vector<int>{2, 1, 1, 0}));
  EXPECT_EQ((std::vector<int>{r.Trace[0], r.Function[0], r.Element[0], r.Order[0], r.Window[0], r.Color[0]}),
            (std::vector<int>{1, kUk, 4, 3, 2, int(TraceColorTable::kColors[5])}));
  EXPECT_DOUBLE_EQ(r.Upper[0], 120.5);
  EXPECT_DOUBLE_EQ(r.Lower[0], 0.0) << "a text that is no number";
  EXPECT_EQ(r.Trace[1], 1);
  ASSERT_EQ(model.resets.size(), 16u);
  // The function goes out as number 67 while the record keeps position 2; element and order are
  // the same positions in both.
  EXPECT_EQ(model.resets[0], (TrendSetupModel::Reset{0, 67, 4, 3}));
}

TEST_F(TrendSetup, TheHeaderCheckFollowsTheRowsAndSetsThemAll) {
  for (int t = 0; t < 16; ++t) Record().Trace[t] = 1;
  Run([](CTrendSetupDlg& d) {
    EXPECT_TRUE(d.HeaderChecked());
    // All rows start checked, so the first header click clears them and the second sets them
    // again.
    for (bool expected : {false, true}) {
      d.SendMessage(fw::WM_LIST_HEADERCLICK);
      EXPECT_EQ(d.HeaderChecked(), expected);
      for (int row : {0, 7, 15}) EXPECT_EQ(d.List.GetCheck(row), expected) << row;
    }
    d.List.SetCheck(3, false);
    // Setting a check in code does not tell the dialog, so the click message is sent to make it
    // look at the rows again. One unchecked row is enough to clear the header.
    d.SendMessage(fw::WM_LIST_ITEMCLICK, 3);
    EXPECT_FALSE(d.HeaderChecked());
  });
}

TEST_F(TrendSetup, RecordsRoundTripThroughTheSettingsFilesOnBothSides) {
  const QString program = QDir(testenv::makeDir(QStringLiteral("program"))).filePath(QStringLiteral("PelmoraEfree"));
  reg.cfg.InitFolders(program);
  for (bool analyze : {false, true}) {
    SCOPED_TRACE(analyze ? "analyze" : "measure");
    Record(analyze) = TrendViewSetting();
    Trace(0, kUrms, 0, 0, 0, analyze);
    // Element 5 is the last sigma group and order 4 the last order, so the file has to carry the
    // upper ends of both lists.
    Trace(6, kUk, 5, 4, 0, analyze);
    Record(analyze).Color[6] = int(TraceColorTable::kColors[2]);
    ASSERT_EQ(Run(
                  [](CTrendSetupDlg& d) {
                    Click(d, CTrendSetupDlg::kAutoScale);
                    // Position 4 gives five windows, which the choice of window position 4 for
                    // trace 6 depends on.
                    Choose(d, CTrendSetupDlg::kWindows, 4);
                    uitest::ChooseInCell(d.List, 0, Col::ColFunction, kPhiUiUj);
                    uitest::ChooseInCell(d.List, 6, Col::ColWindow, 4);
                    uitest::ChooseInCell(d.List, 6, Col::ColColor, 9);
                    d.List.SetItemText(6, Col::ColUpper, QStringLiteral("-0.25"));
                    Click(d, fw::IDOK);
                  },
                  analyze),
              fw::IDOK);
    // A copy, taken before anything is saved or loaded, so the comparison below cannot be with the
    // record itself.
    const TrendViewSetting written = Record(analyze);
    const std::vector<QStringList> shown = Cells(analyze);

    const QString path = QDir(testenv::makeDir(QStringLiteral("files"))).filePath(QStringLiteral("views.ini"));
    // Both passes use the same path, so the file of the earlier one is removed and cannot stand in
    // for a save that wrote nothing.
    QFile::remove(path);
    analyze ? reg.cfg.SaveAnalyzeViewSettings(path) : reg.cfg.SaveMeasureViewSettings(path);
    {
      // A second registry with its own configuration: what it holds after loading can have come
      // only from the file.
      Registry fresh;
      fresh.Add(0, &model);
      fresh.cfg.InitFolders(program);
      ASSERT_TRUE(analyze ? fresh.cfg.LoadAnalyzeViewSettings(path, false)
                          : fresh.cfg.LoadMeasureViewSettings(path, false));
      const TrendViewSetting& loaded = analyze ? fresh.cfg.AnalyzeViews.Trend : fresh.cfg.MeasureViews.Trend;
      EXPECT_TRUE(trendview::SameSetting(loaded, written));
      // Compared one by one so that a failure names its trace.
      for (int t = 0; t < 16; ++t) EXPECT_EQ(loaded.Element[t], written.Element[t]) << t;
      EXPECT_EQ(Cells(analyze), shown) << "the reopened dialog shows the same cells";
    }
    // The inner registry is gone by now, so the fixture's configuration is made current again
    // before the next pass opens its dialogs.
    AppServices::Get().SetConfig(&reg.cfg);
  }
}

TEST_F(TrendSetup, LayoutAndPicture) {
  // One plain trace and one with a sigma group and an order, so the layout is checked with both
  // kinds of row.
  Trace(0, kUrms, 0, 0, 0);
  Trace(1, kUk, 4, 2, 0);
  Run([](CTrendSetupDlg& d) {
    EXPECT_TRUE(dlglayout::Problems(d).isEmpty()) << dlglayout::Problems(d).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dlglayout::SavePicture(d, QStringLiteral("dialog-%1").arg(CTrendSetupDlg::kTemplateId)));
  });
}

// ---- Through the trend view -------------------------------------------------------------

namespace {

// Adds a live trend view, so that Apply, Cancel and OK are tested together with the view's
// reaction to them. The record is filled before the view is created, and TraceColor then tells
// what the view has really taken in, apart from what the record says.
class TrendViewSetup : public TrendSetup {
 protected:
  void SetUp() override {
    TrendSetup::SetUp();
    MeasureFrame::Get().Reset();
    MeasureViewSlots::Get().Clear();
    Trace(0, kUrms, 0, 0, 0);
    Record().Color[0] = 0x00FF00;
    // Two windows, because a later test moves the trace to the second one.
    Record().Windows = 1;
    host.Create(0, fw::RECT{0, 0, 600, 400}, nullptr, 0, QStringLiteral("host"));
    view = new CAssistantMeasureTrend;
    ASSERT_TRUE(view->CreateView(&host, 1, nullptr));
    view->MoveWindow(0, 0, 600, 400);
    view->OnInitialUpdate();
  }
  void TearDown() override {
    // This override does not call the base TearDown, so it removes the hook itself.
    fw::SetModalHook(nullptr);
    if (view) view->DestroyWindow();
    host.DestroyWindow();
    MeasureViewSlots::Get().Clear();
    MeasureFrame::Get().Reset();
  }
  // Opens the setup as the view's command does; `body` acts on the dialog.
  void OpenSetup(const std::function<void(CTrendSetupDlg&)>& body) {
    fw::SetModalHook([&](fw::Dialog& d) -> std::optional<fw::INT_PTR> {
      auto* dialog = dynamic_cast<CTrendSetupDlg*>(&d);
      if (!dialog) return std::nullopt;
      uitest::activate(dialog->GetWidget());
      body(*dialog);
      return fw::IDCANCEL;
    });
    // The dialog runs inside this call, so body has finished by the time it returns. The delivery
    // further down lets the view handle what was posted when the dialog closed.
    EXPECT_EQ(view->SendMessage(fw::WM_OPEN_VIEW_SETUP), 1);
    fw::SetModalHook(nullptr);
    uitest::deliverPosted();
  }
  fw::COLORREF TraceColor(int window, int t) {
    CGraphWindow& g = view->Graph(window);
    g.Lock();
    auto it = g.traces.find(t);
    // White, 0xFFFFFF, is a real trace color, so a trace missing from the window is reported with
    // the top byte set as well.
    const fw::COLORREF c = it == g.traces.end() ? 0xFFFFFFFF : it->second.color;
    g.Unlock();
    return c;
  }

  fw::Wnd host;
  CAssistantMeasureTrend* view = nullptr;
};

}  // namespace

TEST_F(TrendViewSetup, CancelAfterApplyRestoresEveryFieldAndRedraws) {
  const TrendViewSetting before = Record();
  OpenSetup([&](CTrendSetupDlg& d) {
    uitest::ChooseInCell(d.List, 0, Col::ColColor, 4);
    uitest::ChooseInCell(d.List, 0, Col::ColWindow, 1);
    Choose(d, CTrendSetupDlg::kGraticule, 1);
    Click(d, CTrendSetupDlg::kApply);
    EXPECT_FALSE(d.GetDlgItem(CTrendSetupDlg::kApply)->IsWindowEnabled());
    uitest::deliverPosted();  // the view takes the applied record in
    // Asking window 1 also proves that the trace has moved there; a missing trace would give
    // 0xFFFFFFFF.
    EXPECT_EQ(TraceColor(1, 0), TraceColorTable::kColors[4]) << "Apply redrew the view";
    Click(d, fw::IDCANCEL);
  });
  EXPECT_TRUE(trendview::SameSetting(Record(), before));
  EXPECT_EQ(Record().Changed, 0);
  EXPECT_EQ(TraceColor(0, 0), 0x00FF00u) << "the view redrew the restored traces";
  ASSERT_FALSE(model.resets.empty());
  EXPECT_EQ(model.resets.back().trace, 15) << "every trace's item was programmed back";
  // Restoring programs all 16 traces in order, so the last 16 resets are one full pass: it begins
  // here with trace 0 and its original values, and ends with trace 15.
  EXPECT_EQ(model.resets[model.resets.size() - 16], (TrendSetupModel::Reset{0, 0, 0, 0}));
}

TEST_F(TrendViewSetup, CancelAfterAnApplyNotYetDeliveredStillRestores) {
  const TrendViewSetting before = Record();
  OpenSetup([&](CTrendSetupDlg& d) {
    uitest::ChooseInCell(d.List, 0, Col::ColColor, 4);
    // The Click helper is avoided because it delivers posted messages. Here the dialog must end
    // while the notice of Apply is still waiting, so the view has to restore a record it has not
    // yet taken in.
    uitest::userClick(d.GetDlgItem(CTrendSetupDlg::kApply)->GetWidget());
    d.EndDialog(fw::IDCANCEL);
  });
  EXPECT_TRUE(trendview::SameSetting(Record(), before));
  EXPECT_EQ(TraceColor(0, 0), 0x00FF00u);
}

TEST_F(TrendViewSetup, CancelAloneChangesNothingAndOkKeepsTheNewRecord) {
  const TrendViewSetting before = Record();
  OpenSetup([&](CTrendSetupDlg& d) {
    uitest::ChooseInCell(d.List, 0, Col::ColColor, 4);
    Click(d, fw::IDCANCEL);
  });
  EXPECT_TRUE(trendview::SameSetting(Record(), before));
  // Without an Apply there is nothing to undo, so Cancel must not send anything to the instrument.
  EXPECT_TRUE(model.resets.empty()) << "nothing programmed";

  OpenSetup([&](CTrendSetupDlg& d) {
    uitest::ChooseInCell(d.List, 0, Col::ColColor, 4);
    Click(d, fw::IDOK);
  });
  EXPECT_EQ(Record().Color[0], int(TraceColorTable::kColors[4]));
  // After OK the dialog alone leaves Changed at 1, as the test of its cells shows; the 0 here
  // means that the view has handled the change.
  EXPECT_EQ(Record().Changed, 0) << "the view took the change in";
  EXPECT_EQ(TraceColor(0, 0), TraceColorTable::kColors[4]);
}

}  // namespace trend_setup_dlg_test
