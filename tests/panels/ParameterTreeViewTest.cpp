// The parameter tree view: its columns per instrument, the panels' row and
// cell operations, the fading and blinking highlights, typed values handed
// to the host's panels, and the leave query.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"
#include "instrument/EquipmentEntry.h"
#include "panels/tree/CParameterTreeView.h"
#include "support/DialogLayout.h"
#include "support/FakeApp.h"
#include "support/FakeEquipment.h"
#include "support/ScreenPicture.h"

namespace parameter_tree_view_test {

namespace {

const QChar kSep = kTreeCellSeparator;
// The highlight colour the tests expect at the start of a fade, with white below as the colour it
// ends on.
constexpr fw::COLORREF kOrange = fw::RGB(255, 155, 0);
constexpr fw::COLORREF kWhite = fw::RGB(255, 255, 255);
// Serves both as the id of the tree group and as the setting key of the panels that belong to it.
// It also indexes the 24 edit counts, so it must stay below 24.
constexpr int kKey = 7;

// Builds the text of a whole tree row: label first, then the cells, joined by the separator. Empty
// strings keep their place, so Row({"", "x"}) begins with a separator. The input is read as UTF-8
// because some tests pass Japanese words.
QString Row(std::initializer_list<const char*> cells) {
  QStringList parts;
  for (const char* c : cells) parts << QString::fromUtf8(c);
  return parts.join(kSep);
}

// A model that skips element number 2 on display, as the QX422 does.
class SkippingModel : public FakeEquipment {
 public:
  // 1 stays 1, 2 becomes 3 and 3 becomes 4. This changes the titles alone; columns and calls still
  // count elements without a gap.
  int ElementToDisplay(int element) const override { return element >= 2 ? element + 1 : element; }
};

// The application, with the setting view reported open or not.
class App : public FakeApp {
 public:
  // Reports a window for the first setting view only, and just while settingViewOpen is set. The
  // current mode is a separate value, so a test can be in another mode with the setting view open.
  fw::HWND ModeViewWindow(int mode, int slot, int n) const override {
    return settingViewOpen && mode == AppModeSetting && slot == 0 && n == 0 ? 1u : 0u;
  }
  bool settingViewOpen = false;
};

// The host's panels in page order, each with its key and its answers; every
// call is recorded as "<name> <call>".
class Panels : public ParameterTreeHost {
 public:
  // Tests fill this by position, as in {"refusing", 2, 0, false, 1}, so the order of the members
  // matters.
  struct Panel {
    QString name;
    int key = 0;
    int applyAnswer = 0;
    bool pending = false;
    int leaveRefusals = 0;  // how many leave queries it refuses
  };
  int PanelCount() override { return static_cast<int>(panels.size()); }
  int PanelSettingKey(int n) override { return panels[static_cast<size_t>(n)].key; }
  // The query is logged before it is answered. A refusal uses up one of leaveRefusals, so a panel
  // set to 1 refuses the first query and agrees to the second.
  bool PanelQueryLeave(int n) override {
    Panel& p = panels[static_cast<size_t>(n)];
    calls << p.name + QStringLiteral(" leave");
    if (p.leaveRefusals == 0) return true;
    --p.leaveRefusals;
    return false;
  }
  // Logs the edit count of the key as it stands during the call. That makes visible when the view
  // counts: the first panel of a key sees 0 and the second 1.
  int PanelApplyTreeEdit(int n, int equipment, int element, int key, int itemId) override {
    Panel& p = panels[static_cast<size_t>(n)];
    calls << QStringLiteral("%1 apply %2,%3 key %4 item %5 count %6")
                 .arg(p.name)
                 .arg(equipment)
                 .arg(element)
                 .arg(key)
                 .arg(itemId)
                 .arg(counts[static_cast<size_t>(key)]);
    return p.applyAnswer;
  }
  // The position in the tree is ignored; a test decides per panel whether an edit stays pending.
  bool PanelIsEditPending(int n, int, int, int, int) override {
    calls << panels[static_cast<size_t>(n)].name + QStringLiteral(" pending");
    return panels[static_cast<size_t>(n)].pending;
  }
  // Hands the view the array itself and not a copy, so what the view counts can be read from
  // counts afterwards.
  int* TreeEditCounts() override { return counts.data(); }
  // Cells of group kKey take the kind the test has set, and all other keys get 0. The choices are
  // passed in either case.
  std::optional<int> GetControlEditMode(int, int, int key, int, ControlEditMode& mode) override {
    mode.choices = choices;
    return key == kKey ? editKind : 0;
  }
  bool GetSettingEquipment(EquipmentEntry&) override { return false; }

  std::vector<Panel> panels;
  int editKind = kEditNone;
  QStringList choices;  // the panel's list for an edit of kind kEditList
  std::array<int, 24> counts{};
  QStringList calls;
};

// A parent window for the view to be created in.
class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 900, 400}, nullptr, 0, QStringLiteral("setting")); }
};

// A configuration of instruments by their element counts (0: no instrument
// at that index), and the tree view made over it in the setting mode.
class TreeView : public ::testing::Test {
 public:
  // The mode, the configuration and the host are set before any view exists. Outside the setting
  // mode the tree refuses new groups, so the tests could not build their rows.
  void SetUp() override {
    app.CurrentMode = AppModeSetting;
    AppServices::Get().SetConfig(&cfg);
    InstallParameterTreeHost(&panels);
  }
  // The view goes first, while the host and the configuration it uses are still installed, and
  // messages it left behind are delivered before those are taken away. A test that closes the view
  // itself must set the pointer to null.
  void TearDown() override {
    if (view) view->DestroyWindow();
    uitest::deliverPosted();
    InstallParameterTreeHost(nullptr);
    cfg.ClearEquipments();
    AppServices::Get().SetConfig(nullptr);
  }
  // Fills the registry from the element counts and then builds the view over it, in that order,
  // because the columns come from the registered instruments.
  void Open(std::vector<int> elements, bool skipping = false) {
    for (size_t i = 0; i < elements.size(); ++i) {
      // The index still advances, which leaves a gap in the registry: {2, 0, 3} registers
      // instruments at 0 and 2.
      if (elements[i] == 0) continue;
      // Allocated with new and handed to the configuration through the entry; the fixture keeps no
      // pointer and clears the instruments in TearDown.
      auto* eq = skipping ? new SkippingModel : new FakeEquipment;
      eq->Value("GetElementNum", elements[i]);
      EquipmentEntry e;
      e.Enable = true;
      e.EqID = 7;
      e.Equipment = eq;
      cfg.PutEquipmentEntry(static_cast<int>(i), e);
    }
    view = new CParameterTreeView;
    view->CreateView(&host, 3, nullptr);
    // Called by hand, as no frame does it for the view in this test.
    view->OnInitialUpdate();
  }
  QStringList Titles() {
    QStringList out;
    for (int c = 0; c < view->Header().GetItemCount(); ++c) {
      fw::HDITEM item;
      // The mask tells the header which member to fill, so only the text is valid after the call.
      item.mask = fw::HDI_TEXT;
      view->Header().GetItem(c, &item);
      out << item.text;
    }
    return out;
  }
  // A hidden column still exists and has the width 0.
  int Width(int column) {
    fw::HDITEM item;
    item.mask = fw::HDI_WIDTH;
    view->Header().GetItem(column, &item);
    return item.cxy;
  }
  // Group kKey with item 1 ("Label", then one cell per column given).
  fw::HTREEITEM Item(const QStringList& cells) {
    // The group may exist already; the call then returns null and changes nothing, so the result
    // is not used.
    view->AddGroupItem(QStringLiteral("Averaging"), kKey);
    // Parent -1 places the item directly under the group. Each cell appended after it becomes the
    // next column, so Item({"1"}) has "1" in column 1.
    const fw::HTREEITEM item = view->AddItem(kKey, 1, -1, QStringLiteral("Label"));
    for (const QString& c : cells) view->AppendItemColumn(kKey, -1, 1, c);
    return item;
  }
  // Returns the whole row with its separators, so a comparison covers the label and all cells at
  // once.
  QString Text(fw::HTREEITEM item) { return view->Tree().GetItemText(item); }
  CellColor Color(fw::HTREEITEM item, int column) {
    CellColor c;
    view->GetCellColor(item, column, c.text, c.back);
    return c;
  }
  // Sends the timer message directly, so that fades and blinks move by an exact number of steps
  // without waiting for time to pass.
  void Tick(fw::UINT_PTR timer, int times = 1) {
    for (int i = 0; i < times; ++i) view->SendMessage(fw::WM_TIMER, timer, 0);
  }

  App app;
  CConfigData cfg;
  Panels panels;
  Host host;
  // Set by Open and released through DestroyWindow, not by delete.
  CParameterTreeView* view = nullptr;
};

// ---- Columns -------------------------------------------------------------------------------------

TEST_F(TreeView, OneInstrumentTitlesItsColumnsOnOneLineWithDisplayedElementNumbers) {
  // Two elements with number 2 skipped in the titles, hence "Element1" and "Element3".
  Open({2}, true);
  EXPECT_EQ(Titles(), QStringList({"", "Common", "Element1", "Element3"}));
  EXPECT_EQ(Text(view->RootItem()), QStringLiteral("Setting"));
  EXPECT_EQ(Width(0), 200);
  EXPECT_EQ(Width(3), 100);
  EXPECT_EQ(GetParameterTreeView(), static_cast<ParameterTree*>(view));
}

TEST_F(TreeView, TwoInstrumentsNameTheirInstrumentOverEachColumnOnATallerHeader) {
  // The height with a single instrument is taken first as the measure for the two-line header. The
  // old view and its instruments must go before Open runs again, since it reuses index 0.
  Open({1}, false);
  const int oneLine = view->GetHeaderHeight();
  view->DestroyWindow();
  cfg.ClearEquipments();
  Open({2, 3}, true);
  EXPECT_EQ(Titles(), QStringList({"", "QX1\nCommon", "QX1\nElement1", "QX1\nElement3", "QX2\nCommon",
                                   "QX2\nElement1", "QX2\nElement3", "QX2\nElement4"}));
  EXPECT_GT(view->GetHeaderHeight(), oneLine);
}

TEST_F(TreeView, ColumnsMapToInstrumentAndElementBothWays) {
  // Column 0 is the label. Each instrument then takes one common column and one per element: the
  // first has 1 to 3, the second 4 to 7. Element 3 of the second is 4 + 3 = 7.
  Open({2, 3});
  struct Case {
    int equipment, element, column;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{0, 2, 3}, Case{1, 0, 4}, Case{1, 3, 7}}) {
    EXPECT_EQ(view->GetColumnIndex(c.equipment, c.element), c.column);
    // -9 is no valid index, so a value that was not written shows up in the comparison.
    int eq = -9, el = -9;
    view->GetColumnTarget(c.column, &eq, &el);
    EXPECT_EQ(eq, c.equipment) << c.column;
    EXPECT_EQ(el, c.element) << c.column;
  }
  int eq = -9, el = -9;
  // The label column belongs to no element, and that is reported as element -1 with instrument 0.
  view->GetColumnTarget(0, &eq, &el);
  EXPECT_EQ(eq, 0);
  EXPECT_EQ(el, -1);
  eq = el = -9;
  view->GetColumnTarget(8, &eq, &el);  // past the last: untouched
  EXPECT_EQ(eq, -9);
  EXPECT_EQ(el, -9);
}

TEST_F(TreeView, ARegistryGapEndsTheColumnsAndMasksPastThemChangeNothing) {
  // Columns are built up to the first empty index, so the instrument at index 2 gets none although
  // it is registered: label, common and two elements make 4.
  Open({2, 0, 3});
  EXPECT_EQ(view->InstrumentCount(), 1);
  EXPECT_EQ(view->Header().GetItemCount(), 4);
  view->ColumnMasks()[0] = 0b101;  // common and element 2 shown, element 1 hidden
  // This mask belongs to an instrument without columns. Applying it must not hide or add a column
  // of the first one.
  view->ColumnMasks()[2] = 0;
  view->ApplyColumnMask();
  EXPECT_EQ(Width(1), 100);
  EXPECT_EQ(Width(2), 0);
  EXPECT_EQ(Width(3), 100);
  EXPECT_EQ(view->GetColumnWidth(2), 0);
  EXPECT_EQ(view->Header().GetItemCount(), 4);
}

TEST_F(TreeView, FourInstrumentsOfSevenElementsKeepTheColourOfTheirLastCell) {
  // The largest layout tested here: 4 instruments with 1 + 7 columns each, plus the label, make
  // 33, and the last index is 32.
  Open({7, 7, 7, 7});
  ASSERT_EQ(view->Header().GetItemCount(), 33);
  const fw::HTREEITEM item = Item({});
  const ItemStyle red{1, fw::RGB(0, 0, 0), fw::RGB(255, 0, 0)};
  // The row has no cells yet, so the text lands in the first free column, while the colour is kept
  // for column 32, where the value belongs. The two positions are independent.
  ASSERT_TRUE(view->UpdateItemValue(kKey, -1, 1, 3, 7, QStringLiteral("9"), &red));
  EXPECT_EQ(view->GetColumnIndex(3, 7), 32);
  EXPECT_EQ(Color(item, 32).back, fw::RGB(255, 0, 0));
}

TEST_F(TreeView, ALanguageChangeTitlesTheColumnsAgain) {
  Open({1});
  fw::HDITEM item;
  item.mask = fw::HDI_TEXT;
  item.text = QStringLiteral("stale");
  // Puts a wrong title in place, so that the message below must have written it again for the
  // comparison to hold.
  view->Header().SetItem(2, &item);
  EXPECT_EQ(view->SendMessage(fw::WM_LANGUAGE_CHANGED), 1);
  EXPECT_EQ(Titles(), QStringList({"", "Common", "Element1"}));
}

// ---- Rows and cells ------------------------------------------------------------------------------

TEST(ParameterTreeText, ReplaceColumnTextReplacesAnExistingColumnOrAppendsTheNext) {
  struct Case {
    QString text, replacement;
    int column;
    QString expected;
  };
  // An index outside the row, too large or negative, appends exactly one column and does not pad:
  // column 5 of a row with two yields a third. An empty text counts as one empty column, so index
  // 0 replaces it and index 2 adds a second.
  const Case cases[] = {
      {Row({"L", "a", "b"}), "x", 1, Row({"L", "x", "b"})},
      {Row({"L", "a", "b"}), "x", 0, Row({"x", "a", "b"})},
      {Row({"L", "a"}), "x", 5, Row({"L", "a", "x"})},
      {Row({"L", "a"}), "x", -1, Row({"L", "a", "x"})},
      {"", "x", 0, "x"},
      {"", "x", 2, Row({"", "x"})},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CParameterTreeView::ReplaceColumnText(c.text, c.replacement, c.column), c.expected)
        << c.text.toStdString() << " " << c.column;
}

// Covers how rows are addressed: by group key, item id and parent ids. A repeated group gives
// null, whereas a repeated item gives the existing row back and leaves its caption alone.
TEST_F(TreeView, RowsAreFoundByTheirIdsUnderTheirParentsAndAddedOnce) {
  Open({2});
  EXPECT_NE(view->AddGroupItem(QStringLiteral("Averaging"), kKey), nullptr);
  EXPECT_EQ(view->AddGroupItem(QStringLiteral("again"), kKey), nullptr);
  const fw::HTREEITEM parent = view->AddItem(kKey, 4, -1, QStringLiteral("Parent"));
  // A path names the parents from the top; -1 stands for the group level. It leads to the same row
  // that AddItem finds with parent 4.
  const fw::HTREEITEM child = view->AddItemPath(kKey, 2, {-1, 4}, QStringLiteral("Child"));
  EXPECT_EQ(view->AddItem(kKey, 2, 4, QStringLiteral("renamed")), child);
  EXPECT_EQ(Text(child), QStringLiteral("Child"));
  EXPECT_EQ(view->Tree().GetParentItem(child), parent);
  // The key sits in the upper 16 bits and the id in the lower: 7 << 16 | 2 is 458754.
  EXPECT_EQ(view->Tree().GetItemData(child), static_cast<fw::UINT_PTR>(kKey << 16 | 2));
  // An unknown parent or an unknown group yields null, and no row is made in a substitute place.
  EXPECT_EQ(view->AddItem(kKey, 2, 99, QStringLiteral("orphan")), nullptr);
  EXPECT_EQ(view->AddItem(8, 2, -1, QStringLiteral("no group")), nullptr);

  // An id beyond 16 bits is stored cut and never found again.
  const fw::HTREEITEM wide = view->AddItem(kKey, 70000, -1, QStringLiteral("wide"));
  ASSERT_NE(wide, nullptr);
  // 70000 keeps just its lower 16 bits, 70000 - 65536 = 4464. The search for 70000 matches nothing
  // and a second row is added.
  EXPECT_NE(view->AddItem(kKey, 70000, -1, QStringLiteral("wide")), wide);

  QString out = QStringLiteral("kept");
  // A row that is not found returns false and leaves the output as it was. A row that exists but
  // lacks the cell returns true with an empty text, as the next check shows, so the two cases can
  // be told apart.
  EXPECT_FALSE(view->GetItemValue(kKey, 99, 2, 0, 0, &out));
  EXPECT_EQ(out, QStringLiteral("kept"));
  EXPECT_TRUE(view->GetItemValue(kKey, 4, 2, 0, 1, &out));
  EXPECT_EQ(out, QString());

  // A value for element 3 of a label-only row becomes its first column.
  EXPECT_TRUE(view->UpdateItemValuePath(kKey, {4}, 2, 0, 3, QStringLiteral("v"), &kItemStylePlain));
  EXPECT_EQ(Text(child), Row({"Child", "v"}));
  // Id -1 addresses the group row itself and not an item below it.
  view->SetItemCaption(kKey, -1, -1, QStringLiteral("Averaging (new)"));
  EXPECT_EQ(Text(view->GroupItem(kKey)), QStringLiteral("Averaging (new)"));
}

// Building the branches is not the operator opening or closing them: the
// settings keep no expansion from it, so the end of the panels' load expands
// the whole tree instead of closing the groups again.
TEST_F(TreeView, AddingGroupsRecordsNoExpansionAndTheLoadsEndExpandsThemAll) {
  Open({2});
  // Starts without recorded states, so an entry found below could only come from adding the
  // groups.
  cfg.TreeExpandStates.clear();
  ASSERT_NE(view->AddGroupItem(QStringLiteral("Averaging"), kKey), nullptr);
  ASSERT_NE(view->AddGroupItem(QStringLiteral("Range"), 2), nullptr);
  EXPECT_TRUE(cfg.TreeExpandStates.empty());
  // Gives the group a child, so that there is a branch to expand.
  view->AddItem(kKey, 1, -1, QStringLiteral("Averaging"));
  // With no recorded states the restore opens all branches. A recorded closed state would have
  // kept the group shut.
  view->RestoreExpansion(cfg.TreeExpandStates);
  EXPECT_TRUE(view->Tree().GetItemState(view->GroupItem(kKey), fw::TVIS_EXPANDED) & fw::TVIS_EXPANDED);
}

TEST_F(TreeView, OutsideTheSettingModeOnlyAnOpenSettingViewTakesValues) {
  Open({1});
  // The row is made while the setting mode is still on; after the switch it could not be.
  const fw::HTREEITEM item = Item({"1", "2"});
  app.CurrentMode = 2;
  EXPECT_EQ(view->AddGroupItem(QStringLiteral("Other"), 9), nullptr);
  EXPECT_EQ(view->AddItem(kKey, 5, -1, QStringLiteral("x")), nullptr);
  EXPECT_FALSE(view->UpdateItemValue(kKey, -1, 1, 0, 0, QStringLiteral("3"), &kItemStylePlain));
  app.settingViewOpen = true;
  EXPECT_TRUE(view->UpdateItemValue(kKey, -1, 1, 0, 0, QStringLiteral("3"), &kItemStylePlain));
  // The open setting view allows existing cells to be updated, but still no columns to be added,
  // so the row keeps its two cells.
  EXPECT_FALSE(view->AppendItemColumn(kKey, -1, 1, QStringLiteral("4")));
  EXPECT_EQ(Text(item), Row({"Label", "3", "2"}));
}

// Each mode on a changed and an unchanged text, on a cell that fades and
// one that does not: the text, the colours and the highlight afterwards.
TEST_F(TreeView, UpdateItemValueByModeChangeAndRunningFade) {
  Open({1});
  // Green is the style each update passes, with its mode replaced per case. Red is given to the
  // cell beforehand and is expected in no result, so what is seen comes from the update, the
  // running highlight or the system colours.
  const ItemStyle green{0, fw::RGB(0, 0, 255), fw::RGB(0, 255, 0)};
  const ItemStyle red{1, fw::RGB(0, 0, 0), fw::RGB(255, 0, 0)};
  const CellColor system{fw::GetSysColor(fw::COLOR_WINDOWTEXT), fw::GetSysColor(fw::COLOR_WINDOW)};
  const CellColor orange{0, kOrange};
  const CellColor greenCell{green.text, green.back};
  struct Case {
    int mode;  // -1: no style
    bool changed;
    bool fading;
    const char* text;
    CellColor color;
    int highlight;
  };
  // Mode 0 colours a changed text, mode 1 any text, and modes 2 and 3 colour a changed text and
  // start a highlight of 10. An unchanged text in mode 0 or 2 leaves a running fade orange. An
  // unknown mode or no style does not even write the new text, yet the call succeeds.
  const Case cases[] = {
      {0, false, false, "10", system, -1},     {0, true, false, "11", greenCell, -1},
      {0, false, true, "10", orange, 10},      {1, false, false, "10", greenCell, -1},
      {1, true, true, "11", greenCell, 10},    {2, false, false, "10", system, -1},
      {2, true, false, "11", greenCell, 10},   {2, false, true, "10", orange, 10},
      {2, true, true, "11", greenCell, 10},    {3, true, false, "11", greenCell, 10},
      {3, false, false, "10", system, -1},     {7, true, false, "10", system, -1},
      {-1, true, false, "10", system, -1},
  };
  int row = 1;
  for (const Case& c : cases) {
    // After the first case the group exists and this returns null. Each case has a row id of its
    // own, so a highlight from one case cannot reach the next.
    view->AddGroupItem(QStringLiteral("Group"), kKey);
    const fw::HTREEITEM item = view->AddItem(kKey, row, -1, QStringLiteral("Label"));
    view->AppendItemColumn(kKey, -1, row, QStringLiteral("10"));
    view->SetItemColor(kKey, -1, row, 0, 0, &red);
    // Starts the fade on column 1, the cell that the update addresses as instrument 0, element 0.
    if (c.fading) view->HighlightCell(item, 1, orange.text, orange.back);
    ItemStyle style = green;
    style.mode = c.mode;
    ASSERT_TRUE(view->UpdateItemValue(kKey, -1, row, 0, 0, QString::fromLatin1(c.changed ? "11" : "10"),
                                      c.mode < 0 ? nullptr : &style));
    const std::string what = "mode " + std::to_string(c.mode) + (c.changed ? " changed" : " unchanged") +
                             (c.fading ? " fading" : "");
    EXPECT_EQ(Text(item), Row({"Label", c.text})) << what;
    EXPECT_EQ(Color(item, 1).text, c.color.text) << what;
    EXPECT_EQ(Color(item, 1).back, c.color.back) << what;
    EXPECT_EQ(view->HighlightCount(item, 1), c.highlight) << what;
    ++row;
  }
}

TEST_F(TreeView, AnOrangeHighlightFadesToWhiteAfter26TicksAndIsDropped) {
  Open({1});
  const fw::HTREEITEM item = Item({"1"});
  ASSERT_TRUE(view->UpdateItemValue(kKey, -1, 1, 0, 0, QStringLiteral("2"), &kItemStyleChanged));
  EXPECT_EQ(Color(item, 1).back, kOrange);
  // One tick before the end the cell is not yet white and the count is still 10, so fading does
  // not use the count up. Tick 26 reaches white and removes the highlight, after which the count
  // reads -1.
  Tick(CParameterTreeView::kFadeTimer, 25);
  EXPECT_NE(Color(item, 1).back, kWhite);
  EXPECT_EQ(view->HighlightCount(item, 1), 10);
  Tick(CParameterTreeView::kFadeTimer);
  EXPECT_EQ(Color(item, 1).back, kWhite);
  EXPECT_EQ(Color(item, 1).text, kItemStyleChanged.text);
  EXPECT_EQ(view->HighlightCount(item, 1), -1);
}

TEST_F(TreeView, ABlinkAlternatesOrangeAndWhiteTenTimesAndEndsWhite) {
  Open({1});
  const fw::HTREEITEM item = Item({"1"});
  // Mode 3 selects the blink, which has a timer of its own.
  const ItemStyle blink{3, 0, kOrange};
  ASSERT_TRUE(view->UpdateItemValue(kKey, -1, 1, 0, 0, QStringLiteral("2"), &blink));
  std::vector<fw::COLORREF> shown;
  for (int i = 0; i < 10; ++i) {
    Tick(CParameterTreeView::kBlinkTimer);
    // The colours are taken after every tick. Even positions are orange and odd ones white, so the
    // tenth, at position 9, is white, and the highlight is then gone.
    shown.push_back(Color(item, 1).back);
  }
  EXPECT_EQ(shown.front(), view->BlinkColor);
  EXPECT_EQ(shown[1], kWhite);
  EXPECT_EQ(shown.back(), kWhite);
  EXPECT_EQ(view->BlinkColor, kOrange);
  EXPECT_EQ(view->HighlightCount(item, 1), -1);
}

TEST_F(TreeView, AChangeUnderACollapsedBranchAlsoHighlightsTheItemThatHidesIt) {
  Open({1});
  view->AddGroupItem(QStringLiteral("Group"), kKey);
  const fw::HTREEITEM group = view->GroupItem(kKey);
  const fw::HTREEITEM parent = view->AddItem(kKey, 1, -1, QStringLiteral("Parent"));
  view->AddItem(kKey, 2, 1, QStringLiteral("Child"));
  // The group is opened and the parent closed, so the parent is the row that hides the child while
  // being visible itself.
  view->Tree().Expand(group, fw::TVE_EXPAND);
  view->Tree().Expand(parent, fw::TVE_COLLAPSE);
  ASSERT_TRUE(view->UpdateItemValue(kKey, 1, 2, 0, 0, QStringLiteral("5"), &kItemStyleChanged));
  // The mark goes on column 0, the label of the hiding row. The group is open and hides nothing,
  // so it stays without one.
  EXPECT_EQ(view->HighlightCount(parent, 0), 10);
  EXPECT_EQ(Color(parent, 0).back, kOrange);
  EXPECT_EQ(view->HighlightCount(group, 0), -1);
}

TEST_F(TreeView, GetVisibleItemNamesTheCollapsedItemByItsPlace) {
  Open({1});
  view->AddGroupItem(QStringLiteral("Group"), kKey);
  const fw::HTREEITEM root = view->RootItem();
  const fw::HTREEITEM group = view->GroupItem(kKey);
  const fw::HTREEITEM item = view->AddItem(kKey, 1, -1, QStringLiteral("Item"));
  // The item needs a child, or it could not be opened and closed in the cases below.
  view->AddItem(kKey, 2, 1, QStringLiteral("Sub"));
  auto& tree = view->Tree();
  struct Case {
    fw::HTREEITEM asked;
    bool rootOpen, groupOpen, itemOpen;
    fw::HTREEITEM expected;
  };
  // The answer is the outermost closed row on the way from the root to the asked row, the asked
  // row included. With group and item both closed it is the group; with all open it is null.
  const Case cases[] = {
      {root, true, true, true, nullptr},    {root, false, true, true, root},
      {group, true, true, true, nullptr},   {group, false, true, true, root},
      {group, true, false, true, group},    {group, false, false, true, group},
      {item, true, true, true, nullptr},    {item, true, true, false, item},
      {item, true, false, true, group},     {item, true, false, false, group},
  };
  for (const Case& c : cases) {
    // All three rows are set in every case, so no case depends on the state the previous one left.
    tree.Expand(item, c.itemOpen ? fw::TVE_EXPAND : fw::TVE_COLLAPSE);
    tree.Expand(group, c.groupOpen ? fw::TVE_EXPAND : fw::TVE_COLLAPSE);
    tree.Expand(root, c.rootOpen ? fw::TVE_EXPAND : fw::TVE_COLLAPSE);
    EXPECT_EQ(view->GetVisibleItem(c.asked), c.expected)
        << Text(c.asked).toStdString() << c.rootOpen << c.groupOpen << c.itemOpen;
  }
  EXPECT_EQ(view->GetVisibleItem(nullptr), nullptr);
}

// ---- Typed values and leaving --------------------------------------------------------------------

TEST_F(TreeView, ATypedValueReachesEveryPanelOfItsKeyFavouritesFirstAndCountsThem) {
  Open({1, 2});
  // The key 2 panel stands between the two of key 7 and must not be called. The order of the list
  // is the page order, with the favourites first.
  panels.panels = {{"fav-avg", kKey}, {"range", 2}, {"set-avg", kKey}};
  // Leftover counts from an earlier edit. The view has to clear all 24 before it hands the value
  // over, since the result below is 0 everywhere but 2 for key 7.
  panels.counts.fill(5);
  const fw::HTREEITEM item = Item({"a", "b", "c", "d", "e"});
  const QString before = Text(item);
  // Columns 1 and 2 belong to the first instrument, and 3, 4 and 5 are common, element 1 and
  // element 2 of the second. Column 4 therefore arrives as instrument 1, element 1.
  EXPECT_EQ(view->ApplyEditedValue(item, 4, before, QStringLiteral("x")), 0);
  EXPECT_EQ(Text(item), Row({"Label", "a", "b", "c", "x", "e"}));
  EXPECT_EQ(panels.calls, QStringList({"fav-avg apply 1,1 key 7 item 1 count 0", "fav-avg pending",
                                       "set-avg apply 1,1 key 7 item 1 count 1", "set-avg pending"}));
  std::array<int, 24> expected{};
  expected[kKey] = 2;
  EXPECT_EQ(panels.counts, expected);
}

TEST_F(TreeView, AnUnchangedValueIsHandedOverAgainExceptTheScalingItemFive) {
  Open({1});
  panels.panels = {{"avg", kKey}, {"scaling", 3}};
  const fw::HTREEITEM avg = Item({"5"});
  view->AddGroupItem(QStringLiteral("Scaling"), 3);
  // The caption already contains a separator, so the row has its value cell without a further
  // call.
  const fw::HTREEITEM scaling = view->AddItem(3, 5, -1, Row({"Factor", "5"}));
  // Both rows receive the text they already show. Group 7 is handed over all the same, while item
  // 5 of group 3 is skipped, which is why just one panel appears in the calls.
  EXPECT_EQ(view->ApplyEditedValue(avg, 1, Text(avg), QStringLiteral("5")), 0);
  EXPECT_EQ(view->ApplyEditedValue(scaling, 1, Text(scaling), QStringLiteral("5")), 0);
  EXPECT_EQ(panels.calls, QStringList({"avg apply 0,0 key 7 item 1 count 0", "avg pending"}));
  // Without a row nothing is applied and the answer is 0.
  EXPECT_EQ(view->ApplyEditedValue(nullptr, 1, QString(), QStringLiteral("5")), 0);
}

TEST_F(TreeView, ARefusedOrPendingValueStopsTheEditorWalkAndRefusalIsNotASuccess) {
  Open({1});
  const fw::HTREEITEM item = Item({"5"});
  struct Case {
    int apply;
    bool pending;
    int expected;
  };
  // A refusal outranks a pending edit, and a pending edit yields 1. The second panel accepts with
  // nothing pending, so the result also shows that its answer does not replace the first one's.
  for (const Case& c : {Case{0, false, 0}, Case{0, true, 1}, Case{kTreeEditRefused, false, kTreeEditRefused},
                        Case{kTreeEditRefused, true, kTreeEditRefused}}) {
    panels.panels = {{"first", kKey, c.apply, c.pending}, {"second", kKey}};
    EXPECT_EQ(view->ApplyEditedValue(item, 1, Text(item), QStringLiteral("6")), c.expected)
        << c.apply << c.pending;
  }
  // Without a host the value is only put into the cell.
  InstallParameterTreeHost(nullptr);
  // With no host there is nobody to refuse, so the answer is 0 and the cell simply takes the text.
  EXPECT_EQ(view->ApplyEditedValue(item, 1, Text(item), QStringLiteral("7")), 0);
  EXPECT_EQ(Text(item), Row({"Label", "7"}));
}

TEST_F(TreeView, ACheckBoxCellToggledInTheTreeReachesThePanelsThroughTheHost) {
  Open({1});
  panels.panels = {{"avg", kKey}};
  panels.editKind = kEditCheckBox;
  const fw::HTREEITEM item = Item({QString(kTreeCellUnticked)});
  // The host reports a check box for this cell, so editing it swaps the unticked mark for the
  // ticked one and hands it to the panel like a typed value.
  EXPECT_TRUE(view->Tree().EditItem(item, 1, true));
  EXPECT_EQ(Text(item), QStringLiteral("Label") + kSep + kTreeCellTicked);
  EXPECT_EQ(panels.calls, QStringList({"avg apply 0,0 key 7 item 1 count 0", "avg pending"}));
}

// The program's own choice words ("None", "Element<n>") show in the
// language in use wherever the tree shows a panel's value: a first fill, an
// update, the editor's list; the panel reads back its own list's text; a
// change of language puts the shown words into the new one. The
// instrument's names (RMS) stay.
TEST_F(TreeView, ChoiceWordsShowInTheLanguageInUseAndThePanelReadsItsOwnText) {
  Open({1});
  panels.panels = {{"efficiency", kKey}};
  panels.editKind = kEditList;
  // The panel's own list, kept in its own wording. The view translates it for display and must
  // translate a choice back before the panel reads it.
  panels.choices = {"None", "Element1", "Element2", "RMS"};
  const ItemStyle plain{0, fw::RGB(0, 0, 0), fw::RGB(255, 255, 255)};
  fw::HTREEITEM item = nullptr;
  {
    // The Japanese texts apply until the end of the block. The view is told by message, as it is
    // after each change of language in this test.
    dlglayout::JapaneseTexts japanese;
    view->SendMessage(fw::WM_LANGUAGE_CHANGED);
    item = Item({"None", "RMS"});
    EXPECT_EQ(Text(item), Row({"Label", "なし", "RMS"}));
    // The cells of several columns appended at once.
    const fw::HTREEITEM row = view->AddItem(kKey, 2, -1, QStringLiteral("Row"));
    // One string with separators fills three columns, and each part is translated on its own.
    // "OFF" is not one of the choice words and stays.
    view->AppendItemColumn(kKey, -1, 2, Row({"Element3", "None", "OFF"}));
    EXPECT_EQ(Text(row), Row({"Row", "エレメント3", "なし", "OFF"}));
    ASSERT_TRUE(view->UpdateItemValue(kKey, -1, 1, 0, 0, QStringLiteral("Element1"), &plain, false));
    EXPECT_EQ(Text(item), Row({"Label", "エレメント1", "RMS"}));
    QString read;
    // The cell shows the Japanese word, but the read returns the panel's wording, so panels can
    // compare it with their own list.
    ASSERT_TRUE(view->GetItemValue(kKey, -1, 1, 0, 0, &read));
    EXPECT_EQ(read, QStringLiteral("Element1"));

    ASSERT_TRUE(view->Tree().EditItem(item, 1, false));
    // Opening the editor must offer the translated words, in the order of the panel's list, so
    // that a choice still matches its index.
    EXPECT_EQ(view->Tree().editMode.choices, QStringList({"なし", "エレメント1", "エレメント2", "RMS"}));
    // The choice comes in as the Japanese word shown in the list; the read below has to give
    // "Element2".
    EXPECT_EQ(view->ApplyEditedValue(item, 1, Text(item), QStringLiteral("エレメント2")), 0);
    ASSERT_TRUE(view->GetItemValue(kKey, -1, 1, 0, 0, &read));
    EXPECT_EQ(read, QStringLiteral("Element2"));
    EXPECT_EQ(panels.calls, QStringList({"efficiency apply 0,0 key 7 item 1 count 0", "efficiency pending"}));
  }
  // The Japanese texts are gone here. The message turns the words already shown back, not just the
  // titles.
  EXPECT_EQ(view->SendMessage(fw::WM_LANGUAGE_CHANGED), 1);
  EXPECT_EQ(Text(item), Row({"Label", "Element2", "RMS"}));
  {
    dlglayout::JapaneseTexts japanese;
    EXPECT_EQ(view->SendMessage(fw::WM_LANGUAGE_CHANGED), 1);
    EXPECT_EQ(Text(item), Row({"Label", "エレメント2", "RMS"}));
  }
  // Brings the view back to the texts now in force, since the Japanese ones ended with the block.
  view->SendMessage(fw::WM_LANGUAGE_CHANGED);
}

TEST_F(TreeView, TheLeaveQueryStopsAtTheFirstPanelThatRefusesOnce) {
  Open({1});
  panels.panels = {{"fav", kKey}, {"refusing", 2, 0, false, 1}, {"last", 5}};
  // 0 means stay. The walk ends at the refusing panel, so the last one is not asked at all.
  EXPECT_EQ(view->SendMessage(fw::WM_QUERY_LEAVE), 0);
  EXPECT_EQ(panels.calls, QStringList({"fav leave", "refusing leave"}));
  panels.calls.clear();
  // The second query starts again from the first panel and does not resume at the one that
  // refused. Its single refusal is used up, so all three agree and the answer is 1.
  EXPECT_EQ(view->SendMessage(fw::WM_QUERY_LEAVE), 1);
  EXPECT_EQ(panels.calls, QStringList({"fav leave", "refusing leave", "last leave"}));
  EXPECT_EQ(view->SendMessage(fw::WM_MEASURE_END), 1);
}

TEST_F(TreeView, AGoneViewLeavesTheStandInRegistered) {
  Open({1});
  ASSERT_EQ(GetParameterTreeView(), static_cast<ParameterTree*>(view));
  view->DestroyWindow();
  // Keeps TearDown from destroying the view a second time.
  view = nullptr;
  uitest::deliverPosted();
  EXPECT_EQ(GetParameterTreeView()->AddGroupItem(QStringLiteral("x"), kKey), nullptr);
}

// A picture of the tree with a cell fading, for a look by eye.
TEST_F(TreeView, ScreenshotOfAFadingCell) {
  Open({2, 2});
  host.GetWidget()->resize(900, 400);
  view->MoveWindow(0, 0, 900, 400);
  view->AddGroupItem(QStringLiteral("Averaging"), kKey);
  const char* labels[] = {"Averaging", "Type", "Count"};
  for (int id = 1; id <= 3; ++id) {
    view->AddItem(kKey, id, -1, QString::fromLatin1(labels[id - 1]));
    // Two instruments with two elements give six value columns. Positions 0 and 3 are the common
    // columns and stay empty.
    for (int c = 0; c < 6; ++c) view->AppendItemColumn(kKey, -1, id, c % 3 == 0 ? QString() : QStringLiteral("OFF"));
  }
  view->Tree().Expand(view->GroupItem(kKey), fw::TVE_EXPAND);
  // Instrument 1, element 1 is column 5: the label, three columns of the first instrument, then
  // common and element 1 of the second.
  view->UpdateItemValue(kKey, -1, 1, 1, 1, QStringLiteral("ON"), &kItemStyleChanged);
  // Four of the 26 ticks, so the cell is caught partway between orange and white.
  Tick(CParameterTreeView::kFadeTimer, 4);
  uitest::activate(host.GetWidget());
  uitest::deliverPosted();
  const QImage picture = screenpicture::Fresh(view->GetWidget());
  ASSERT_FALSE(picture.isNull());
  // Only the saving is checked. The picture is not compared with another one.
  EXPECT_TRUE(picture.save(uitest::screenshotDir() + QStringLiteral("/parameter-tree-fading-cell.png")));
}

}  // namespace

}  // namespace parameter_tree_view_test
