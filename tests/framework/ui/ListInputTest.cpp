// The report list's owner data, check-box veto, reflected notifications,
// hit-test flags and font; the date picker, the masked edit and the
// owner-drawn and subclassed combos; the virtual key codes of key presses.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QScreen>

#include <functional>
#include <map>
#include <vector>

#include "UiTestSupport.h"
#include "framework/ui/ComboBox.h"
#include "framework/ui/DC.h"
#include "framework/ui/DateTimeCtrl.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/KeyCodes.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/MaskedEdit.h"

namespace list_input_test {

using namespace uitest;

namespace {

// Parent window of the controls under test. It records the notification codes and command codes
// that reach it, and answers cell text requests and check changes, so a test can count what was
// sent and also what stayed away.
class Host : public fw::Wnd {
 public:
  Host() { Create(0, fw::RECT{0, 0, 500, 320}, nullptr, 0, QStringLiteral("host")); }
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    // Recorded before the code is examined, so count() also covers codes without a branch below,
    // such as NM_CLICK or NM_KILLFOCUS.
    codes.push_back(h->code);
    if (h->code == fw::LVN_GETDISPINFO) {
      auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
      ++dispInfoCalls;
      // The text is computed from the indices, so a list of 900 rows needs no stored data: row
      // 899, column 1 gives "r899c1".
      info->text = QStringLiteral("r%1c%2").arg(info->item.iItem).arg(info->item.iSubItem);
    } else if (h->code == fw::LVN_ITEMCHANGING) {
      *result = vetoChecks ? 1 : 0;
    } else if (h->code == fw::DTN_DATETIMECHANGE) {
      lastTime = reinterpret_cast<fw::NMDATETIMECHANGE*>(lParam)->st;
    }
    return true;
  }
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM) override {
    // The high word of wParam is the notification code, such as EN_CHANGE. The control id in the
    // low word is dropped, so a test that counts commands needs a host with one control sending
    // them.
    commands.push_back(fw::HIWORD(wParam));
    return true;
  }
  std::vector<fw::UINT> codes;
  std::vector<fw::UINT> commands;
  int dispInfoCalls = 0;
  // Sets the answer to LVN_ITEMCHANGING: a result of 1 refuses the change, 0 lets it through.
  bool vetoChecks = false;
  fw::SYSTEMTIME lastTime;
  int count(fw::UINT code) const { return static_cast<int>(std::count(codes.begin(), codes.end(), code)); }
};

// A scroll area paints its content and takes its mouse input on the viewport, not on the outer
// widget, so clicks and grabs have to go there. Item and cell rectangles are used as viewport
// coordinates too.
QWidget* viewportOf(fw::ListCtrl& list) { return static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport(); }

// Both events go through sendEvent, which returns after the handler has run, so a test can check
// the effect at once without pumping the event loop. The release names the left button as its
// cause but reports no button as still held.
void clickAt(QWidget* w, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

// A list that answers its own notifications, as a reflecting control does.
class ReflectingList : public fw::ListCtrl {
 public:
  ReflectingList() {
    // Mapping a reflected notification lets the list handle it itself. The test relies on the
    // parent then seeing neither code.
    MapReflectNotify(fw::NM_CLICK, &ReflectingList::OnClick);
    MapReflectNotify(fw::NM_CUSTOMDRAW, &ReflectingList::OnCustomDraw);
  }
  void OnClick(fw::NMHDR* h, fw::LRESULT*) {
    auto* nm = reinterpret_cast<fw::NMITEMACTIVATE*>(h);
    clicks.push_back({nm->iItem, nm->iSubItem});
  }
  void OnCustomDraw(fw::NMHDR* h, fw::LRESULT* result) {
    auto* cd = reinterpret_cast<fw::NMLVCUSTOMDRAW*>(h);
    // Custom draw goes in stages. Any stage other than the sub-item one is answered with a request
    // for sub-item calls; without that answer the branch that colours column 1 would not be
    // reached.
    if (cd->nmcd.dwDrawStage != (fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM)) {
      *result = fw::CDRF_NOTIFYSUBITEMDRAW;
      return;
    }
    if (cd->iSubItem == 1) cd->clrTextBk = fw::RGB(255, 0, 0);
    *result = fw::CDRF_DODEFAULT;
  }
  std::vector<std::pair<int, int>> clicks;
};

}  // namespace

TEST(ListCtrlAdditions, OwnerDataAsksForEachShownCellAndKeepsRowStates) {
  Host host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDATA, fw::RECT{0, 0, 400, 200},
                          &host, 5));
  list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, 80);
  list.InsertColumn(1, QStringLiteral("B"), fw::LVCFMT_LEFT, 80);
  list.SetItemCount(900);
  EXPECT_EQ(list.GetItemCount(), 900);
  EXPECT_EQ(list.GetItemText(899, 1), QStringLiteral("r899c1"));
  list.SetItemState(3, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
  // Row 3 still exists after the cut from 900 rows to 10, so its selection has to survive the new
  // count.
  list.SetItemCount(10);
  EXPECT_EQ(list.GetItemCount(), 10);
  EXPECT_TRUE(list.GetItemState(3, fw::LVIS_SELECTED));
  // A paint asks only for the rows on the page.
  host.dispInfoCalls = 0;
  list.SetItemCount(900);
  viewportOf(list)->grab();
  EXPECT_GT(host.dispInfoCalls, 0);
  // Two columns times the full rows on the page, plus one row that may be cut off at the bottom.
  // If ten rows fit, the limit is 22 requests, against 1800 for the whole list.
  EXPECT_LE(host.dispInfoCalls, 2 * (list.GetCountPerPage() + 1));
}

TEST(ListCtrlAdditions, ACheckBoxChangeCanBeRefused) {
  for (bool veto : {false, true}) {
    Host host;
    host.vetoChecks = veto;
    fw::ListCtrl list;
    ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 400, 200}, &host, 5));
    list.SetExtendedStyle(fw::LVS_EX_CHECKBOXES);
    list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, 120);
    list.InsertItem(0, QStringLiteral("one"));
    fw::RECT row;
    list.GetItemRect(0, &row, fw::LVIR_BOUNDS);
    // Eight pixels in from the row's left edge hits the check box rather than the label, at the
    // middle of the row's height.
    clickAt(viewportOf(list), QPoint(row.left + 8, (row.top + row.bottom) / 2));
    // The box starts unchecked, so an accepted click reads true and a refused one false. The
    // notification count is 1 either way: the list asks once and does not ask again after a
    // refusal.
    EXPECT_EQ(list.GetCheck(0), !veto) << veto;
    EXPECT_EQ(host.count(fw::LVN_ITEMCHANGING), 1) << veto;
  }
}

TEST(ListCtrlAdditions, ClicksAndCustomDrawReachAReflectingListAndNotItsParent) {
  Host host;
  ReflectingList list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 400, 200}, &host, 5));
  list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, 100);
  list.InsertColumn(1, QStringLiteral("B"), fw::LVCFMT_LEFT, 100);
  list.InsertItem(0, QStringLiteral("one"));
  list.SetItemText(0, 1, QStringLiteral("x"));
  fw::RECT cell;
  list.GetSubItemRect(0, 1, fw::LVIR_BOUNDS, &cell);
  clickAt(viewportOf(list), QPoint(cell.left + 50, cell.top + 5));
  ASSERT_EQ(list.clicks.size(), 1u);
  EXPECT_EQ(list.clicks[0], std::make_pair(0, 1));
  EXPECT_EQ(host.count(fw::NM_CLICK), 0);
  const QImage shot = viewportOf(list)->grab().toImage();
  // The point three pixels inside the lower right corner lies clear of the left-aligned "x", so it
  // shows the cell's background and not its text.
  EXPECT_EQ(shot.pixelColor(cell.right - 3, cell.bottom - 3), QColor(255, 0, 0));
  EXPECT_EQ(host.count(fw::NM_CUSTOMDRAW), 0);
}

TEST(ListCtrlAdditions, SubItemHitTestFlagsAndPaging) {
  Host host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 400, 200}, &host, 5));
  list.SetExtendedStyle(fw::LVS_EX_CHECKBOXES);
  list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, 100);
  list.InsertColumn(1, QStringLiteral("B"), fw::LVCFMT_LEFT, 100);
  for (int i = 0; i < 40; ++i) list.InsertItem(i, QStringLiteral("row"));
  fw::RECT row;
  list.GetItemRect(0, &row, fw::LVIR_BOUNDS);
  // Both columns are 100 wide. Offset 5 falls on the check box of column 0, 60 on its label, and
  // 150 is 50 pixels into column 1, which has no check box.
  struct Case {
    int x;
    int column;
    fw::UINT flags;
  } cases[] = {{row.left + 5, 0, fw::LVHT_ONITEMSTATEICON},
               {row.left + 60, 0, fw::LVHT_ONITEMLABEL},
               {row.left + 150, 1, fw::LVHT_ONITEMLABEL}};
  for (const Case& c : cases) {
    fw::LVHITTESTINFO info;
    info.pt = fw::POINT{c.x, row.top + 3};
    EXPECT_EQ(list.SubItemHitTest(&info), 0) << c.x;
    EXPECT_EQ(info.iSubItem, c.column) << c.x;
    // The mask keeps just the bits that tell which part of the item was hit, so further flags in
    // the result don't disturb the comparison.
    EXPECT_EQ(info.flags & fw::LVHT_ONITEM, c.flags) << c.x;
  }
  const int perPage = list.GetCountPerPage();
  // The integer division drops a partly visible last row, so a page counts full rows only.
  EXPECT_EQ(perPage, viewportOf(list)->height() / list.GetRowHeight());
  list.EnsureVisible(39, false);
  // The last row is scrolled just far enough to sit at the bottom of the page. With 8 rows on a
  // page, row 39 is the last one shown and row 32 the first.
  EXPECT_EQ(list.GetTopIndex(), 40 - perPage);
}

TEST(ListCtrlAdditions, RowsFollowANewFont) {
  Host host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 400, 300}, &host, 5));
  list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, 100);
  for (int i = 0; i < 40; ++i) list.InsertItem(i, QStringLiteral("row"));
  const int before = list.GetRowHeight();
  const int perPage = list.GetCountPerPage();
  fw::LOGFONT lf;
  // A negative height asks for the size of the characters without the extra leading, here 30
  // pixels, which is enough to push the row height well past the default.
  lf.lfHeight = -30;
  lf.lfFaceName = QStringLiteral("Arial");
  fw::Font big;
  big.CreateFontIndirect(lf);
  list.SetFont(&big);
  EXPECT_GT(list.GetRowHeight(), before + 10);
  EXPECT_LT(list.GetCountPerPage(), perPage);
  fw::RECT second;
  list.GetItemRect(1, &second, fw::LVIR_BOUNDS);
  // Row 0 starts at 0 in the viewport, so the top of row 1 equals one row height. This shows that
  // the item rectangles use the new height as well as GetRowHeight does.
  EXPECT_EQ(second.top, list.GetRowHeight());
}

namespace {

// The owner of a list of measured values: its cell texts come from a table
// the test changes, and column 2 of the marked row is drawn on red.
class ValueOwner : public fw::Wnd {
 public:
  ValueOwner() { Create(0, fw::RECT{0, 0, 500, 320}, nullptr, 0, QStringLiteral("owner")); }
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    if (h->code == fw::LVN_GETDISPINFO) {
      auto* info = reinterpret_cast<fw::NMLVDISPINFO*>(lParam);
      // Cells missing from the table fall back to their indices, so row 2, column 1 reads "2.1". A
      // test therefore only enters the cells it wants to change.
      const auto it = texts.find({info->item.iItem, info->item.iSubItem});
      info->text = it != texts.end() ? it->second
                                     : QStringLiteral("%1.%2").arg(info->item.iItem).arg(info->item.iSubItem);
    } else if (h->code == fw::NM_CUSTOMDRAW) {
      auto* cd = reinterpret_cast<fw::NMLVCUSTOMDRAW*>(lParam);
      *result = fw::CDRF_NOTIFYSUBITEMDRAW;
      // The other stages keep the request for sub-item calls set above. Only here are row and
      // column both known, so only here is the colour chosen and the answer put back to the
      // default.
      if (cd->nmcd.dwDrawStage == (fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM)) {
        if (static_cast<int>(cd->nmcd.dwItemSpec) == redRow && cd->iSubItem == 2) cd->clrTextBk = fw::RGB(255, 0, 0);
        *result = fw::CDRF_DODEFAULT;
      }
    }
    return true;
  }
  std::map<std::pair<int, int>, QString> texts;
  // No row has index -1, so nothing is red until a test picks a row.
  int redRow = -1;
};

// An owner and its list with a fixed layout, so that two instances given the same cells must yield
// equal pictures. The owner is declared first and is thus destroyed last, which keeps the parent
// alive while the list goes away.
struct ValueList {
  ValueOwner owner;
  fw::ListCtrl list;
  ValueList() {
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDATA | fw::LVS_SHOWSELALWAYS,
                fw::RECT{0, 0, 400, 200}, &owner, 5);
    list.SetExtendedStyle(fw::LVS_EX_GRIDLINES | fw::LVS_EX_FULLROWSELECT);
    for (int c = 0; c < 3; ++c) list.InsertColumn(c, QStringLiteral("C%1").arg(c), fw::LVCFMT_RIGHT, 90);
    list.SetItemCount(40);
  }
  QImage picture() {
    // The list is not told when the owner's table changes. Invalidate makes it ask for the cell
    // texts and colours again, after which it can compare them with the picture it kept.
    list.Invalidate();
    return viewportOf(list).grab().toImage();
  }
  QWidget& viewportOf(fw::ListCtrl& l) { return *static_cast<QAbstractScrollArea*>(l.GetWidget())->viewport(); }
};

}  // namespace

// A list keeps the picture of its rows between paints and draws again only
// the cells that look different: each picture must be the one a list
// painting everything anew shows for the same cells.
TEST(ListCtrlAdditions, APaintDrawsOnlyTheCellsThatChangedAndShowsWhatAWholePaintShows) {
  ValueList shown;
  const QImage first = shown.picture();
  const int visibleCells = shown.list.GetLastPaintCellCount();
  // Three columns of at least ten rows. The first paint has nothing to reuse, so its count covers
  // all the visible cells.
  EXPECT_GE(visibleCells, 3 * 10);

  struct Step {
    const char* what;
    std::function<void(ValueList&)> change;
    int cellsDrawn;  // -1: every visible cell
  };
  // The steps build on each other, so their order matters. "1.2345" is entered twice, and the
  // second time no cell is drawn because the text is already shown. The red row costs one cell,
  // since only column 2 is coloured, while selecting row 6 costs all three of its cells. A new
  // column width or row count gives no exact figure.
  const std::vector<Step> steps = {
      {"nothing changed", [](ValueList&) {}, 0},
      {"one value changed", [](ValueList& v) { v.owner.texts[{2, 1}] = QStringLiteral("1.2345"); }, 1},
      {"a value changed to its old text", [](ValueList& v) { v.owner.texts[{2, 1}] = QStringLiteral("1.2345"); }, 0},
      {"a cell's colour changed", [](ValueList& v) { v.owner.redRow = 4; }, 1},
      {"a row was selected", [](ValueList& v) { v.list.SetItemState(6, fw::LVIS_SELECTED, fw::LVIS_SELECTED); }, 3},
      {"a shorter value", [](ValueList& v) { v.owner.texts[{2, 1}] = QStringLiteral("9"); }, 1},
      {"a column grew", [](ValueList& v) { v.list.SetColumnWidth(0, 120); }, -1},
      {"fewer rows", [](ValueList& v) { v.list.SetItemCount(5); }, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(shown);
    const QImage now = shown.picture();
    if (step.cellsDrawn >= 0)
      EXPECT_EQ(shown.list.GetLastPaintCellCount(), step.cellsDrawn);
    else
      EXPECT_GT(shown.list.GetLastPaintCellCount(), 0);
    // The same cells in a list that never painted before.
    ValueList fresh;
    // The fresh list gets the state the steps have built up so far: texts, red row, width of
    // column 0, row count and selection. A step that changes anything else must be copied here
    // too, or the pictures differ for the wrong reason.
    fresh.owner.texts = shown.owner.texts;
    fresh.owner.redRow = shown.owner.redRow;
    fresh.list.SetColumnWidth(0, shown.list.GetColumnWidth(0));
    fresh.list.SetItemCount(shown.list.GetItemCount());
    if (shown.list.GetItemState(6, fw::LVIS_SELECTED)) fresh.list.SetItemState(6, fw::LVIS_SELECTED, fw::LVIS_SELECTED);
    EXPECT_TRUE(now == fresh.picture());
  }
  // Guards the comparisons above: if the picture never changed at all, shown and fresh lists could
  // agree without proving anything.
  EXPECT_FALSE(first == shown.picture());
}

// A change of cells (Invalidate, as the views do after new values) paints
// only the cells that changed; the rest of the window keeps what the last
// paint left there. What the screen shows must be what a list painting
// everything anew shows.
TEST(ListCtrlAdditions, TheScreenAfterAChangeShowsWhatAWholePaintShows) {
  ValueList shown;
  shown.owner.ShowWindow(fw::SW_SHOW);
  QWidget& viewport = shown.viewportOf(shown.list);
  // Waits for the first full paint. Without it, the first step would count that paint's cells
  // instead of the two that changed.
  ASSERT_TRUE(pumpUntil([&] { return shown.list.GetLastPaintCellCount() > 0; }));
  const auto onScreen = [&] {
    // Lets the paint requested by Invalidate run before the screen is read.
    deliverPosted();
    QWidget* top = viewport.window();
    const QPoint at = viewport.mapTo(top, QPoint(0, 0));
    // Reads the pixels from the screen instead of calling grab, which would render the widget anew
    // and hide stale areas. QImage equality also compares the pixel format, hence the conversion
    // to a fixed one.
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), viewport.width(), viewport.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  struct Step {
    const char* what;
    std::function<void(ValueList&)> change;
    int cellsDrawn;
  };
  const std::vector<Step> steps = {
      {"two values changed", [](ValueList& v) { v.owner.texts[{2, 1}] = QStringLiteral("1.2345"), v.owner.texts[{7, 2}] = QStringLiteral("-0.5"); }, 2},
      {"a shorter value", [](ValueList& v) { v.owner.texts[{2, 1}] = QStringLiteral("9"); }, 1},
      {"cells apart in several rows and columns",
       [](ValueList& v) {
         // Five different cells, none in row 2 or 7, which earlier steps changed. A paint that
         // merged them into one enclosing rectangle would draw more than the five expected.
         for (const auto& [row, column] : {std::pair{0, 0}, {1, 2}, {3, 1}, {5, 0}, {6, 2}})
           v.owner.texts[{row, column}] = QStringLiteral("-12.5E+03");
       },
       5},
      {"a cell's colour changed", [](ValueList& v) { v.owner.redRow = 4; }, 1},
      {"nothing changed", [](ValueList&) {}, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(shown);
    shown.list.Invalidate();
    const QImage now = onScreen();
    EXPECT_EQ(shown.list.GetLastPaintCellCount(), step.cellsDrawn);
    ValueList fresh;
    fresh.owner.texts = shown.owner.texts;
    fresh.owner.redRow = shown.owner.redRow;
    EXPECT_TRUE(now == fresh.picture());
  }
}

// A measured update asks for its paint in a PaintsInNextPass scope, where
// UpdateWindow leaves the changed cells to the window's next paint pass
// (shared with the other views'): after that pass the screen must show what
// a list painting everything anew shows.
TEST(ListCtrlAdditions, CellsLeftToTheNextPaintPassReachTheScreen) {
  ValueList shown;
  shown.owner.ShowWindow(fw::SW_SHOW);
  QWidget& viewport = shown.viewportOf(shown.list);
  ASSERT_TRUE(pumpUntil([&] { return shown.list.GetLastPaintCellCount() > 0; }));
  // Unlike the lambda of the previous test, this one does not deliver posted events, so it shows
  // what earlier paints left and the test decides when the pass runs.
  const auto onScreen = [&] {
    QWidget* top = viewport.window();
    const QPoint at = viewport.mapTo(top, QPoint(0, 0));
    return top->screen()
        ->grabWindow(top->winId(), at.x(), at.y(), viewport.width(), viewport.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  };
  const QImage before = onScreen();
  {
    // The scope lasts until the closing brace. Both paint requests must fall inside it, and the
    // posted events are delivered after it has ended.
    const fw::PaintsInNextPass sharedPass;
    shown.owner.texts[{1, 1}] = QStringLiteral("3.1416");
    shown.owner.texts[{4, 2}] = QStringLiteral("-7.25");
    shown.list.Invalidate();
    shown.list.UpdateWindow();
    // Changed after UpdateWindow on purpose: a change made between two requests has to reach the
    // same pass as the texts before it.
    shown.owner.redRow = 6;
    shown.list.RedrawWindow();
  }
  deliverPosted();
  const QImage now = onScreen();
  ValueList fresh;
  fresh.owner.texts = shown.owner.texts;
  fresh.owner.redRow = shown.owner.redRow;
  // Without this check, the test could not tell a changed window from one where no new cell
  // arrived.
  EXPECT_FALSE(now == before);
  EXPECT_TRUE(now == fresh.picture());
}

TEST(DateTimeCtrl, ShowsDatesWithCenturyAndTimesAndKeepsTheRange) {
  Host host;
  fw::DateTimeCtrl date, time;
  ASSERT_TRUE(
      date.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::DTS_SHORTDATECENTURYFORMAT, fw::RECT{0, 0, 120, 22}, &host, 7));
  ASSERT_TRUE(time.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::DTS_TIMEFORMAT, fw::RECT{0, 30, 120, 52}, &host, 8));
  fw::SYSTEMTIME t;
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 9;
  t.wHour = 7;
  t.wMinute = 5;
  t.wSecond = 4;
  ASSERT_TRUE(date.SetTime(t));
  ASSERT_TRUE(time.SetTime(t));
  EXPECT_EQ(date.GetDisplayText(), QStringLiteral("2024/03/09"));
  EXPECT_EQ(time.GetDisplayText(), QStringLiteral("07:05:04"));
  fw::SYSTEMTIME back;
  ASSERT_TRUE(time.GetTime(back));
  EXPECT_EQ(back.wHour, 7);
  EXPECT_EQ(back.wSecond, 4);
  EXPECT_EQ(host.count(fw::DTN_DATETIMECHANGE), 0);  // from code: silent

  // The range runs from 2024-03-09 to 2025-03-09 at the same time of day. A date in 2020 is then
  // moved up to the lower bound, so the year reads 2024.
  fw::SYSTEMTIME range[2];
  range[0] = t;
  range[1] = t;
  range[1].wYear = 2025;
  ASSERT_TRUE(date.SetRange(fw::GDTR_MIN | fw::GDTR_MAX, range));
  fw::SYSTEMTIME early = t;
  early.wYear = 2020;
  date.SetTime(early);
  date.GetTime(back);
  EXPECT_EQ(back.wYear, 2024);
  EXPECT_EQ(date.GetRange(range), fw::GDTR_MIN | fw::GDTR_MAX);

  // The user's step sends the new value.
  activate(host.GetWidget());
  date.SetFocus();
  auto* edit = static_cast<QDateTimeEdit*>(date.GetWidget());
  // Stepping the year takes 2024-03-09 to 2025-03-09, which is exactly the upper bound and still
  // allowed. It goes through the widget as a user's step does, so one notification follows,
  // whereas the SetTime calls before it sent none.
  edit->setCurrentSection(QDateTimeEdit::YearSection);
  edit->stepBy(1);
  EXPECT_EQ(host.count(fw::DTN_DATETIMECHANGE), 1);
  EXPECT_EQ(host.lastTime.wYear, 2025);

  // Leaving the picker tells the owner, which checks the picked value then.
  EXPECT_EQ(host.count(fw::NM_KILLFOCUS), 0);
  time.SetFocus();
  // The focus change may arrive through the event loop, so the test waits for the notification
  // instead of checking at once.
  EXPECT_TRUE(pumpUntil([&] { return host.count(fw::NM_KILLFOCUS) == 1; }));
}

TEST(MaskedEdit, TypingFillsTheInputPositionsAndSkipsTheFixedOnes) {
  Host host;
  fw::MaskedEdit edit;
  ASSERT_TRUE(edit.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 120, 22}, &host, 9));
  // Mask and template are read position by position: "D" over "_" takes input, and a blank over
  // ":" is fixed. That gives nine input positions in eleven characters. The blank fills open
  // positions, and the last string lists the characters accepted.
  edit.EnableMask(QStringLiteral("DDDDD DD DD"), QStringLiteral("_____:__:__"), QLatin1Char(' '),
                  QStringLiteral("0123456789"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("     :  :  "));
  edit.SetWindowText(QStringLiteral("00012:05:30"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("00012:05:30"));
  EXPECT_EQ(edit.GetInputText(), QStringLiteral("000120530"));
  // Text without the colons is spread over the input positions: 12345 fills the first group, 67
  // the second, and the last two stay blank.
  edit.SetWindowText(QStringLiteral("1234567"));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12345:67:  "));

  activate(host.GetWidget());
  edit.SetFocus();
  edit.SetSel(3, 3);
  // From position 3, "9" and "8" overwrite 4 and 5, and "x" leaves the caret where it is. "7" then
  // skips the colon at position 5 and replaces the 6 behind it, which gives "12398:77".
  userType(edit.GetWidget(), QStringLiteral("98x7"));  // "x" is refused
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12398:77:  "));
  // The caret stands at position 7, so Backspace blanks position 6. The digit after it does not
  // move left, because each position is fixed by the mask.
  userKey(edit.GetWidget(), Qt::Key_Backspace, QString(QChar(8)));
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("12398: 7:  "));
  EXPECT_GE(static_cast<int>(std::count(host.commands.begin(), host.commands.end(), fw::EN_CHANGE)), 3);
}

namespace {
// An owner-drawn combo that paints every item in the colour of its index.
class SwatchCombo : public fw::ComboBox {
 public:
  void DrawItem(fw::DRAWITEMSTRUCT* item) override {
    drawn.push_back(static_cast<int>(item->itemID));
    states.push_back(item->itemState);
    item->pDC->FillSolidRect(item->rcItem,
                             static_cast<int>(item->itemID) == 1 ? fw::RGB(0, 0, 255) : fw::RGB(0, 200, 0));
  }
  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override {
    measured.push_back(static_cast<int>(item->itemID));
    // Items 0, 1 and 2 ask for 20, 25 and 30 pixels, so a height taken from the wrong item shows
    // up in the test.
    item->itemHeight = 20 + 5 * item->itemID;
  }
  std::vector<int> drawn, measured;
  std::vector<fw::UINT> states;
};

class TypingEdit : public fw::Edit {
 public:
  void OnChar(fw::UINT ch, fw::UINT repeat, fw::UINT flags) override {
    typed.push_back(ch);
    // The "x" is recorded but not handed to the base class, so it never enters the text. This
    // shows that the subclassed edit sees a character before it is inserted.
    if (ch != 'x') fw::Edit::OnChar(ch, repeat, flags);
  }
  std::vector<fw::UINT> typed;
};
}  // namespace

TEST(OwnerDrawnCombo, ItemsAreMeasuredOnceOrPerItemAndDrawnByTheCombo) {
  for (bool variable : {false, true}) {
    Host host;
    SwatchCombo combo;
    ASSERT_TRUE(combo.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::CBS_DROPDOWNLIST |
                                 (variable ? fw::CBS_OWNERDRAWVARIABLE : fw::CBS_OWNERDRAWFIXED),
                             fw::RECT{0, 0, 120, 200}, &host, 11));
    for (int i = 0; i < 3; ++i) combo.AddString(QString::number(i));
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetItemHeight(0), 20) << variable;
    EXPECT_EQ(combo.GetItemHeight(2), variable ? 30 : 20) << variable;
    // With variable heights, items 0 and 2 are measured when their height is asked for and item 1
    // is not yet. With a fixed height, one measurement serves all items, which is why item 2 also
    // reads 20.
    EXPECT_EQ(combo.measured.size(), variable ? 2u : 1u) << variable;
    const QImage closed = combo.GetWidget()->grab().toImage();
    ASSERT_FALSE(combo.drawn.empty());
    EXPECT_EQ(combo.drawn.back(), 1);
    // The closed combo draws its selected item 1 through the same DrawItem. This flag is what
    // tells the edit field from a row of the dropped list.
    EXPECT_TRUE(combo.states.back() & fw::ODS_COMBOBOXEDIT);
    int blue = 0;
    // Counts the blue of item 1 along the middle line of the closed combo. A lower bound is
    // enough, as the frame and the arrow take part of the width.
    for (int x = 0; x < closed.width(); ++x)
      if (closed.pixelColor(x, closed.height() / 2) == QColor(0, 0, 255)) ++blue;
    EXPECT_GT(blue, 20) << variable;
    // The dropped list's items are the combo's drawing too.
    auto* view = static_cast<QComboBox*>(combo.GetWidget())->view();
    // Cleared so that the three draws awaited below can only come from after this point and not
    // from the closed combo's grab.
    combo.drawn.clear();
    combo.ShowDropDown(true);
    EXPECT_TRUE(pumpUntil([&] { return combo.drawn.size() >= 3u; })) << variable;
    combo.ShowDropDown(false);
    EXPECT_EQ(view->sizeHintForRow(2), variable ? 30 : 20) << variable;
  }
}

TEST(EditableCombo, ASubclassedEditSeesTheTypingAndKeepsTheText) {
  Host host;
  TypingEdit edit;  // outlives the combo's window
  fw::ComboBox combo;
  ASSERT_TRUE(combo.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::CBS_DROPDOWN | fw::WS_TABSTOP, fw::RECT{0, 0, 120, 200},
                           &host, 12));
  combo.AddString(QStringLiteral("alpha"));
  combo.SetWindowText(QStringLiteral("ab"));
  ASSERT_TRUE(combo.SubclassEdit(&edit));
  EXPECT_EQ(combo.GetEditWnd(), &edit);
  EXPECT_EQ(edit.GetWindowText(), QStringLiteral("ab"));
  EXPECT_EQ(edit.GetParent(), &combo);
  activate(host.GetWidget());
  edit.SetFocus();
  edit.SetSel(2, 2);
  // Drops the commands sent during setup, so that the change count further down comes from the
  // typing alone.
  host.commands.clear();
  userType(edit.GetWidget(), QStringLiteral("cxd"));
  EXPECT_EQ(edit.typed.size(), 3u);
  EXPECT_EQ(combo.GetWindowText(), QStringLiteral("abcd"));
  // Only "c" and "d" change the text, so at least two changes are due although three characters
  // were typed.
  EXPECT_GE(static_cast<int>(std::count(host.commands.begin(), host.commands.end(), fw::CBN_EDITCHANGE)), 2);
  EXPECT_FALSE(combo.SubclassEdit(&edit));
}

namespace {
// A window that records the virtual key of every key press.
class KeyRecorder : public fw::Wnd {
 public:
  KeyRecorder() { Create(0, fw::RECT{0, 0, 100, 100}, nullptr, 0, QStringLiteral("keys")); }
  void OnKeyDown(fw::UINT vk, fw::UINT repeat, fw::UINT flags) override {
    keys.push_back(vk);
    fw::Wnd::OnKeyDown(vk, repeat, flags);
  }
  std::vector<fw::UINT> keys;
};
}  // namespace

// The numeric keypad's operators and decimal point and the main block's
// punctuation keys reach OnKeyDown with their own codes; the keypad's digits
// stay '0' to '9'.
TEST(KeyTranslation, KeypadOperatorsAndPunctuationKeysHaveTheirOwnCodes) {
  struct Case {
    int key;
    const char* text;
    bool keypad;
    fw::UINT vk;
  };
  // The keypad flag decides between codes for the same Qt key: Key_Plus is VK_ADD with it and
  // VK_OEM_PLUS without. Characters of one physical key share a code, as "=" and "+" do. The main
  // block's "*" has no code of its own here and arrives as 0.
  const Case cases[] = {
      {Qt::Key_Asterisk, "*", true, fw::VK_MULTIPLY},
      {Qt::Key_Plus, "+", true, fw::VK_ADD},
      {Qt::Key_Minus, "-", true, fw::VK_SUBTRACT},
      {Qt::Key_Period, ".", true, fw::VK_DECIMAL},
      {Qt::Key_Comma, ",", true, fw::VK_DECIMAL},
      {Qt::Key_Slash, "/", true, fw::VK_DIVIDE},
      {Qt::Key_7, "7", true, '7'},
      {Qt::Key_Equal, "=", false, fw::VK_OEM_PLUS},
      {Qt::Key_Plus, "+", false, fw::VK_OEM_PLUS},
      {Qt::Key_Comma, ",", false, fw::VK_OEM_COMMA},
      {Qt::Key_Minus, "-", false, fw::VK_OEM_MINUS},
      {Qt::Key_Underscore, "_", false, fw::VK_OEM_MINUS},
      {Qt::Key_Period, ".", false, fw::VK_OEM_PERIOD},
      {Qt::Key_Slash, "/", false, fw::VK_OEM_2},
      {Qt::Key_Backslash, "\\", false, fw::VK_OEM_5},
      {Qt::Key_Asterisk, "*", false, 0},
  };
  for (const Case& c : cases) {
    // A new window for each case, so the recorded keys must be exactly one code; a press reported
    // twice would fail as well.
    KeyRecorder w;
    userKey(w.GetWidget(), c.key, QString::fromLatin1(c.text), c.keypad ? Qt::KeypadModifier : Qt::NoModifier);
    SCOPED_TRACE(c.text);
    SCOPED_TRACE(c.keypad ? "keypad" : "main block");
    EXPECT_EQ(w.keys, std::vector<fw::UINT>({c.vk}));
  }
}

}  // namespace list_input_test
