// The report list, the tab control and the IPv4 address control: what the
// user does reaches the parent as notifications, what code does does not.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>

#include <algorithm>
#include <tuple>

#include "UiTestSupport.h"
#include "framework/ui/DC.h"
#include "framework/ui/IPAddressCtrl.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/TabCtrl.h"
#include "support/DialogLayout.h"
#include "support/ScreenPicture.h"

namespace list_tab_ip_test {

using namespace uitest;

namespace {

// A top-level window that records the notifications of its children.
class NotifyHost : public fw::Wnd {
 public:
  // The host has no parent and starts hidden. Each test builds its controls inside it, then shows
  // it with ShowWindow.
  NotifyHost() { Create(0, fw::RECT{0, 0, 500, 320}, nullptr, 0, QStringLiteral("host")); }

  // A flat copy of one notification, so a test can read it after the sender's structure is gone.
  // What item and sub hold depends on code: row and column for the list, field index and value for
  // the address control, and -1 for both with the remaining codes, such as the tab control's.
  struct Note {
    fw::UINT code;
    int item;
    int sub;
    fw::UINT oldState;
    fw::UINT newState;
  };

  // Returns true for each notification, whether or not it sets *result. The result is written for
  // custom draw and for TCN_SELCHANGING, and is otherwise left as the caller set it.
  bool OnNotify(fw::WPARAM, fw::LPARAM lParam, fw::LRESULT* result) override {
    // lParam points at an NMHDR that begins a larger structure. The code must be read first,
    // because it decides which structure the pointer may be cast to.
    auto* h = reinterpret_cast<fw::NMHDR*>(lParam);
    // Custom draw is answered but not recorded. It comes with painting, so recording it would put
    // entries into notes at times no user action explains and break the checks that notes is
    // empty.
    if (h->code == fw::NM_CUSTOMDRAW) {
      if (customDraw) *result = customDraw(reinterpret_cast<fw::NMLVCUSTOMDRAW*>(lParam));
      return true;
    }
    // These codes are read through the one NMLISTVIEW layout, so a click and a state change both
    // give their row and column in iItem and iSubItem.
    if (h->code == fw::LVN_ITEMCHANGED || h->code == fw::LVN_COLUMNCLICK || h->code == fw::NM_CLICK ||
        h->code == fw::NM_DBLCLK || h->code == fw::NM_RCLICK) {
      auto* nm = reinterpret_cast<fw::NMLISTVIEW*>(lParam);
      notes.push_back({h->code, nm->iItem, nm->iSubItem, nm->uOldState, nm->uNewState});
    } else if (h->code == fw::IPN_FIELDCHANGED) {
      auto* nm = reinterpret_cast<fw::NMIPADDRESS*>(lParam);
      notes.push_back({h->code, nm->iField, nm->iValue, 0, 0});
    } else {
      notes.push_back({h->code, -1, -1, 0, 0});
      // A result of 1 refuses the change of tab. The note is stored before the answer, so a
      // refused change still leaves its TCN_SELCHANGING entry.
      if (h->code == fw::TCN_SELCHANGING) *result = vetoTabChange ? 1 : 0;
    }
    return true;
  }
  // Keeps the notification code from the high word of wParam. The control's id in the low word is
  // dropped, so commands does not tell which child sent an entry.
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM) override {
    commands.push_back(fw::HIWORD(wParam));
    return true;
  }

  // Grows in order of arrival until a test clears it. Tests clear it between steps so that the
  // notes of an earlier action are not counted with the next.
  std::vector<Note> notes;
  std::vector<fw::UINT> commands;
  // When set, it runs for each custom draw notification and its return value becomes the answer.
  // When empty, the notification counts as handled with the result left unchanged.
  std::function<fw::LRESULT(fw::NMLVCUSTOMDRAW*)> customDraw;
  bool vetoTabChange = false;

  // Copies the notes of one code in the order they came. Nothing is removed, so a second call
  // gives the same notes again unless notes was cleared.
  std::vector<Note> take(fw::UINT code) {
    std::vector<Note> out;
    for (const Note& n : notes)
      if (n.code == code) out.push_back(n);
    return out;
  }
};

// A mouse event on a widget at a point, as the user makes it.
void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
  // Qt's last button argument is the set of buttons still held after the event. For a release of a
  // single button that set is empty, while for a press it holds the button itself.
  QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : button, mods);
  // sendEvent runs the handlers before it returns, so notifications sent directly from them are
  // already in notes on the next line of the test.
  QCoreApplication::sendEvent(w, &e);
}

void clickAt(QWidget* w, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  mouse(w, QEvent::MouseButtonPress, at, button);
  mouse(w, QEvent::MouseButtonRelease, at, button);
}

// Integer division rounds the middle to a whole pixel: left 0 and right 101 give 50.
QPoint centre(const fw::RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A list of three columns and `rows` rows ("r<i>", "a<i>", "b<i>").
struct ListFixture {
  // The defaults give check boxes and full row selection. Tests that compare states exactly or
  // look at cell colours pass other styles, so that no check box takes part.
  explicit ListFixture(fw::DWORD style = fw::LVS_REPORT | fw::LVS_SHOWSELALWAYS, int rows = 4,
                       fw::DWORD exStyle = fw::LVS_EX_CHECKBOXES | fw::LVS_EX_FULLROWSELECT) {
    // The list is 400 wide and its three columns take 300, which leaves an empty strip on the
    // right. The hit test relies on that strip for its point at x 350.
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | style, fw::RECT{10, 10, 410, 250}, &host, 1018);
    list.SetExtendedStyle(exStyle);
    list.InsertColumn(0, QStringLiteral("Model"), fw::LVCFMT_LEFT, 100);
    list.InsertColumn(1, QStringLiteral("Serial"), fw::LVCFMT_LEFT, 100);
    list.InsertColumn(2, QStringLiteral("Status"), fw::LVCFMT_LEFT, 100);
    for (int i = 0; i < rows; ++i) {
      list.InsertItem(i, QStringLiteral("r%1").arg(i));
      list.SetItemText(i, 1, QStringLiteral("a%1").arg(i));
      list.SetItemText(i, 2, QStringLiteral("b%1").arg(i));
      list.SetItemData(i, static_cast<fw::UINT_PTR>(100 + i));
    }
    host.ShowWindow(fw::SW_SHOW);
    deliverPosted();
  }
  QHeaderView* header() const { return list.GetWidget()->findChild<QHeaderView*>(); }
  // Grabs the viewport without the header, so the list's item rectangles can be used directly as
  // pixel positions in the picture. grab() renders the widget, so custom draw runs during this
  // call.
  QImage picture() {
    QWidget* v = static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport();
    return v->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }
  // host is declared before list because list is created as its child. Members are destroyed in
  // reverse order, so the list goes first, while its parent still exists.
  NotifyHost host;
  fw::ListCtrl list;
};

}  // namespace

TEST(UiList, UserCheckTogglesNotifyTheParentButChecksFromCodeDoNot) {
  ListFixture f;
  QWidget* area = static_cast<QAbstractScrollArea*>(f.list.GetWidget())->viewport();

  f.list.SetCheck(1, true);
  EXPECT_TRUE(f.list.GetCheck(1));
  // The check lives in the state image bits of the item state: image 1 is an empty box and image 2
  // a ticked one.
  EXPECT_EQ(f.list.GetItemState(1, fw::LVIS_STATEIMAGEMASK), fw::INDEXTOSTATEIMAGEMASK(2));
  EXPECT_TRUE(f.host.take(fw::LVN_ITEMCHANGED).empty());

  // A click on row 2's check box ticks it and says so: state image 1 -> 2.
  fw::RECT row;
  f.list.GetItemRect(2, &row, fw::LVIR_BOUNDS);
  // Eight pixels from the row's left edge falls on the check box; a point further right would hit
  // the label and select the row instead.
  clickAt(area, QPoint(row.left + 8, centre(row).y()));
  EXPECT_TRUE(f.list.GetCheck(2));
  bool sawCheck = false;
  // Looks for one matching note rather than a fixed count, as the click may report other state
  // changes of the row too. The mask drops the selection and focus bits from the comparison.
  for (const auto& n : f.host.take(fw::LVN_ITEMCHANGED))
    if (n.item == 2 && (n.oldState & fw::LVIS_STATEIMAGEMASK) == fw::INDEXTOSTATEIMAGEMASK(1) &&
        (n.newState & fw::LVIS_STATEIMAGEMASK) == fw::INDEXTOSTATEIMAGEMASK(2))
      sawCheck = true;
  EXPECT_TRUE(sawCheck);

  // A click on the label selects without touching the check; Space on the
  // focused row toggles it back.
  f.host.notes.clear();
  clickAt(area, centre(row) + QPoint(60, 0));
  EXPECT_TRUE(f.list.GetCheck(2));
  // Space acts on the focused row, so this depends on the click just before it having moved the
  // focus to row 2.
  userKey(f.list.GetWidget(), Qt::Key_Space, QStringLiteral(" "));
  EXPECT_FALSE(f.list.GetCheck(2));
  const auto changes = f.host.take(fw::LVN_ITEMCHANGED);
  ASSERT_FALSE(changes.empty());
  // The notes since the clear also hold the selection made by the click. The untick came after it,
  // so it is the last entry, back at state image 1.
  EXPECT_EQ(changes.back().newState & fw::LVIS_STATEIMAGEMASK, fw::INDEXTOSTATEIMAGEMASK(1));
}

TEST(UiList, SelectionByTheUserReportsLossesBeforeGains) {
  // Without check boxes the states carry no image bits, so the checks below can compare newState
  // as a whole instead of masking it.
  ListFixture f(fw::LVS_REPORT | fw::LVS_SINGLESEL | fw::LVS_SHOWSELALWAYS, 4, fw::LVS_EX_FULLROWSELECT);
  QWidget* area = static_cast<QAbstractScrollArea*>(f.list.GetWidget())->viewport();
  fw::RECT r0, r3;
  f.list.GetItemRect(0, &r0, fw::LVIR_BOUNDS);
  f.list.GetItemRect(3, &r3, fw::LVIR_BOUNDS);
  // Gives row 0 the selection and focus first, so that the second click has something to take
  // away. Its own notes are cleared before that click.
  clickAt(area, centre(r0));
  f.host.notes.clear();
  clickAt(area, centre(r3));
  const auto changes = f.host.take(fw::LVN_ITEMCHANGED);
  // Exactly two notes: row 0 loses selection and focus together (state 0), then row 3 gains both
  // bits in one change. A parent that follows the notes in order therefore never sees two rows
  // selected.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].item, 0);
  EXPECT_EQ(changes[0].newState, 0u);
  EXPECT_EQ(changes[1].item, 3);
  EXPECT_EQ(changes[1].newState, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  EXPECT_EQ(f.list.GetNextItem(-1, fw::LVNI_SELECTED), 3);
  // The click itself follows, with the cell under the mouse.
  const auto clicks = f.host.take(fw::NM_CLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, 3);
  // The middle of the row lies in the second of three equally wide columns, hence column 1.
  EXPECT_EQ(clicks[0].sub, 1);

  // Selecting from code says nothing.
  f.host.notes.clear();
  // The third argument is the mask of bits to change. In a single selection list this also takes
  // the selection from row 3, which is why the count below is still 1.
  f.list.SetItemState(1, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  EXPECT_TRUE(f.host.notes.empty());
  EXPECT_EQ(f.list.GetSelectedCount(), 1);
  EXPECT_EQ(f.list.GetNextItem(-1, fw::LVNI_SELECTED), 1);
}

TEST(UiList, ColumnClicksSortMarksAndSortingByItemData) {
  ListFixture f;
  QHeaderView* header = f.header();
  ASSERT_NE(header, nullptr);
  // Twenty pixels into the section keeps the press clear of its edges, where a header may start
  // resizing a column instead of reporting a click.
  clickAt(header->viewport(), QPoint(header->sectionViewportPosition(1) + 20, header->height() / 2));
  const auto clicks = f.host.take(fw::LVN_COLUMNCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].sub, 1);
  EXPECT_EQ(f.list.GetItemText(0, 0), QStringLiteral("r0"));  // the list sorts nothing itself

  f.list.SetSortMark(1, fw::HDF_SORTDOWN);
  EXPECT_EQ(f.list.GetSortMark(1), fw::HDF_SORTDOWN);
  EXPECT_EQ(f.list.GetSortMark(0), 0);
  EXPECT_TRUE(header->isSortIndicatorShown());
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  // A mark of 0 removes the column's arrow. It was the one mark set, so the header's sort
  // indicator must disappear as well.
  f.list.SetSortMark(1, 0);
  EXPECT_FALSE(header->isSortIndicatorShown());

  // Descending by item data; rows with equal keys keep their order.
  f.list.SetCheck(1, true);
  // The keys become 7, 9, 7, 1 for r0 to r3. In descending order that is 9, 7, 7, 1, so r1 comes
  // first, r0 stays before r2, and r3 ends last.
  f.list.SetItemData(0, 7);
  f.list.SetItemData(1, 9);
  f.list.SetItemData(2, 7);
  f.list.SetItemData(3, 1);
  // The comparison receives the item data of two rows, not their indexes, and the -1 passed to
  // SortItems as dir. For 7 against 9 it gives -1 * -1 = 1, which puts 7 after 9.
  f.list.SortItems([](fw::LPARAM a, fw::LPARAM b, fw::LPARAM dir) { return a == b ? 0 : (a < b ? -1 : 1) * int(dir); },
                   -1);
  const QStringList expected{QStringLiteral("r1"), QStringLiteral("r0"), QStringLiteral("r2"), QStringLiteral("r3")};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(f.list.GetItemText(i, 0), expected[i]) << i;
  EXPECT_EQ(f.list.GetItemText(0, 2), QStringLiteral("b1"));  // cells travel with their row
  EXPECT_TRUE(f.list.GetCheck(0));                            // so does the check
  // Covers both the check set from code and the moving of rows by the sort: neither may look like
  // a user's change to the parent.
  EXPECT_TRUE(f.host.take(fw::LVN_ITEMCHANGED).empty());
}

TEST(UiList, HitTestsFindRowCellAndPart) {
  ListFixture f;
  fw::RECT r1;
  f.list.GetItemRect(1, &r1, fw::LVIR_BOUNDS);
  const int y = centre(r1).y();
  // item is the row expected back, or -1 for a miss. The last case lies ten row heights below the
  // top of row 1, well past the four rows of the fixture.
  struct Case {
    QPoint at;
    int item;
    int sub;
    fw::UINT flags;
  } cases[] = {
      {QPoint(5, y), 1, 0, fw::LVHT_ONITEMSTATEICON},
      {QPoint(50, y), 1, 0, fw::LVHT_ONITEMLABEL},
      {QPoint(150, y), 1, 1, fw::LVHT_ONITEMLABEL},
      {QPoint(250, y), 1, 2, fw::LVHT_ONITEMLABEL},
      {QPoint(350, y), -1, 0, fw::LVHT_NOWHERE},                            // right of the last column
      {QPoint(50, r1.top + 10 * fw::Height(r1)), -1, 0, fw::LVHT_NOWHERE},  // below the rows
  };
  for (const Case& c : cases) {
    fw::LVHITTESTINFO info;
    info.pt = fw::POINT{c.at.x(), c.at.y()};
    EXPECT_EQ(f.list.SubItemHitTest(&info), c.item) << c.at.x() << "," << c.at.y();
    // For a miss the returned row is the whole check; the sub and flags given in those two cases
    // are not compared.
    if (c.item < 0) continue;
    EXPECT_EQ(info.iSubItem, c.sub) << c.at.x();
    EXPECT_EQ(info.flags, c.flags) << c.at.x();
  }
  // Rectangles agree with the hit test, also after scrolling.
  fw::RECT cell;
  ASSERT_TRUE(f.list.GetSubItemRect(1, 2, fw::LVIR_BOUNDS, &cell));
  // Column 2 starts after two columns of 100, so its left edge is 200 from that of the row.
  EXPECT_EQ(cell.left, r1.left + 200);
  EXPECT_EQ(fw::Width(cell), 100);
}

namespace {

// A list that draws its rows itself and records what it was asked to draw.
class OwnerList : public fw::ListCtrl {
 public:
  // Stores the rectangle it was given, then fills all of it with one colour, so the test can check
  // both the bounds and that the drawing reached the picture.
  void DrawItem(fw::DRAWITEMSTRUCT* item) override {
    drawn.push_back({static_cast<int>(item->itemID), item->rcItem});
    item->pDC->FillSolidRect(item->rcItem, fw::RGB(0, 0, 200));
  }
  struct Drawn {
    int item;
    fw::RECT rect;
  };
  // One entry for each DrawItem call, in drawing order, and kept across repaints.
  std::vector<Drawn> drawn;
};

}  // namespace

TEST(UiList, OwnerDrawnRowsAreDrawnByTheirClassOverTheRowBounds) {
  NotifyHost host;
  OwnerList list;
  list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDRAWFIXED, fw::RECT{0, 0, 300, 200}, &host,
              7);
  list.InsertColumn(0, QStringLiteral("a"), fw::LVCFMT_LEFT, 120);
  list.InsertColumn(1, QStringLiteral("b"), fw::LVCFMT_LEFT, 120);
  for (int i = 0; i < 3; ++i) list.InsertItem(i, QString::number(i));
  host.ShowWindow(fw::SW_SHOW);
  QWidget* area = static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport();
  // This grab must be the one paint of the test: an earlier one would have left its own entries in
  // drawn, and the count of three would not hold.
  const QImage image = area->grab().toImage();
  ASSERT_EQ(list.drawn.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    fw::RECT expected;
    list.GetItemRect(i, &expected, fw::LVIR_BOUNDS);
    EXPECT_EQ(list.drawn[static_cast<size_t>(i)].item, i);
    EXPECT_TRUE(fw::EqualRect(list.drawn[static_cast<size_t>(i)].rect, expected));
  }
  fw::RECT r2;
  list.GetItemRect(2, &r2, fw::LVIR_BOUNDS);
  // The middle pixel has the class's own colour, so the list painted nothing of its own over the
  // row there afterwards.
  EXPECT_EQ(image.pixelColor(centre(r2)), QColor(0, 0, 200));
}

TEST(UiList, CustomDrawColoursACellOrLetsTheParentDrawIt) {
  ListFixture f(fw::LVS_REPORT, 2, 0);
  // Each answer asks for the next finer stage: the whole list, then each row, then each cell. Had
  // the first two returned CDRF_DODEFAULT, the cell stage would not be reached.
  f.host.customDraw = [](fw::NMLVCUSTOMDRAW* cd) -> fw::LRESULT {
    switch (cd->nmcd.dwDrawStage) {
      case fw::CDDS_PREPAINT: return fw::CDRF_NOTIFYITEMDRAW;
      case fw::CDDS_ITEMPREPAINT: return fw::CDRF_NOTIFYSUBITEMDRAW;
      case fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM:
        // Sets a colour and goes on to CDRF_DODEFAULT, so the list still draws the cell, with the
        // red background. It applies to column 1 in both rows.
        if (cd->iSubItem == 1) cd->clrTextBk = fw::RGB(255, 0, 0);
        if (cd->iSubItem == 2 && cd->nmcd.dwItemSpec == 1) {
          cd->nmcd.dc->FillSolidRect(cd->nmcd.rc, fw::RGB(0, 255, 0));
          // Tells the list to leave this cell alone; default drawing would otherwise cover the
          // green.
          return fw::CDRF_SKIPDEFAULT;
        }
        return fw::CDRF_DODEFAULT;
      default: return fw::CDRF_DODEFAULT;
    }
  };
  f.list.Invalidate();
  const QImage image = f.picture();
  fw::RECT c01, c12, c02;
  f.list.GetSubItemRect(0, 1, fw::LVIR_BOUNDS, &c01);
  f.list.GetSubItemRect(1, 2, fw::LVIR_BOUNDS, &c12);
  f.list.GetSubItemRect(0, 2, fw::LVIR_BOUNDS, &c02);
  // Three pixels from the right edge and two from the top is clear of the short left-aligned text,
  // so the pixel shows pure background.
  EXPECT_EQ(image.pixelColor(c01.right - 3, c01.top + 2), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(c12.right - 3, c12.top + 2), QColor(0, 255, 0));
  // The neighbour in the same row stays white: the red set for column 1 must not carry over to the
  // next cell.
  EXPECT_EQ(image.pixelColor(c02.right - 3, c02.top + 2), QColor(255, 255, 255));
}

TEST(UiList, InvalidateAndUpdateWindowRepaintTheRowsOnScreenWithoutInput) {
  // A list whose cells come from outside (custom draw, or owner data) shows
  // new contents only when it is told to repaint: each way of telling it
  // must reach the rows the screen shows.
  const std::vector<std::pair<const char*, std::function<void(fw::ListCtrl&)>>> ways = {
      {"Invalidate", [](fw::ListCtrl& l) { l.Invalidate(); }},
      {"Invalidate and UpdateWindow", [](fw::ListCtrl& l) { l.Invalidate(), l.UpdateWindow(); }},
      {"RedrawWindow", [](fw::ListCtrl& l) { l.RedrawWindow(); }},
  };
  for (const auto& [name, redraw] : ways) {
    SCOPED_TRACE(name);
    // A new list for each way of repainting, so that one way cannot profit from a repaint another
    // has caused.
    ListFixture f(fw::LVS_REPORT, 2, 0);
    fw::COLORREF colour = fw::RGB(255, 0, 0);
    // colour is captured by reference. Changing it later alters what the next paint shows but does
    // not itself cause a paint.
    f.host.customDraw = [&](fw::NMLVCUSTOMDRAW* cd) -> fw::LRESULT {
      if (cd->nmcd.dwDrawStage == fw::CDDS_PREPAINT) return fw::CDRF_NOTIFYITEMDRAW;
      if (cd->nmcd.dwDrawStage == fw::CDDS_ITEMPREPAINT) cd->clrTextBk = colour;
      return fw::CDRF_DODEFAULT;
    };
    QWidget* rows = static_cast<QAbstractScrollArea*>(f.list.GetWidget())->viewport();
    fw::RECT r0;
    f.list.GetSubItemRect(0, 1, fw::LVIR_BOUNDS, &r0);
    const QPoint cell(r0.right - 3, r0.top + 2);
    f.list.Invalidate();
    // Red must be on the screen before the colour changes, or the blue seen later could come from
    // the first paint. The check does not use grab(), which renders the widget anew and would show
    // blue even if redraw did nothing.
    ASSERT_TRUE(pumpUntil([&] { return screenpicture::OnScreen(rows).pixelColor(cell) == QColor(255, 0, 0); }));
    colour = fw::RGB(0, 0, 255);
    redraw(f.list);
    EXPECT_TRUE(pumpUntil([&] { return screenpicture::OnScreen(rows).pixelColor(cell) == QColor(0, 0, 255); }, 1000));
  }
}

TEST(UiList, FittingToTitlesWidensOnlyColumnsNarrowerThanTheirTitles) {
  ListFixture f(fw::LVS_REPORT, 1, 0);
  f.list.SetColumnTitle(1, QStringLiteral("\u30d5\u30a1\u30f3\u30af\u30b7\u30e7\u30f3 title"));
  // 20 is narrower than the title, so column 1 must grow, while column 0 with its short title at
  // 100 must not.
  f.list.SetColumnWidth(1, 20);
  f.list.FitColumnsToTitles();
  // Measured with the header's own font, since that is what draws the title. The column has to be
  // wider than the bare text to leave room for margins.
  const int title = f.header()->fontMetrics().horizontalAdvance(f.list.GetColumnTitle(1));
  EXPECT_GT(f.list.GetColumnWidth(1), title);
  EXPECT_EQ(f.list.GetColumnWidth(0), 100) << "a column wider than its title keeps its width";
  EXPECT_TRUE(dlglayout::TextOverflows(f.host.GetWidget()).isEmpty());
}

TEST(UiList, AutoSizeFitsTextTitleAndFillsWithTheLastColumn) {
  ListFixture f(fw::LVS_REPORT, 3, 0);
  f.list.SetItemText(1, 0, QStringLiteral("a much longer model name"));
  f.list.SetColumnTitle(1, QStringLiteral("A rather long serial title"));
  const int text = f.list.GetStringWidth(QStringLiteral("a much longer model name"));
  const int title = f.list.GetStringWidth(QStringLiteral("A rather long serial title"));

  ASSERT_TRUE(f.list.SetColumnWidth(0, fw::LVSCW_AUTOSIZE));
  EXPECT_GT(f.list.GetColumnWidth(0), text);
  // The upper limit keeps the fit tight: a column that merely became very wide would pass the
  // check above.
  EXPECT_LT(f.list.GetColumnWidth(0), text + 30);

  f.list.SetColumnWidth(1, fw::LVSCW_AUTOSIZE);
  const int content = f.list.GetColumnWidth(1);
  // Plain auto size looks at the cells ("a0" to "a2") and ignores the longer title; the USEHEADER
  // form below takes the title into account.
  EXPECT_LT(content, title);
  f.list.SetColumnWidth(1, fw::LVSCW_AUTOSIZE_USEHEADER);
  EXPECT_GT(f.list.GetColumnWidth(1), title);

  // The last column sized with its title takes the rest of the list.
  f.list.SetColumnWidth(2, fw::LVSCW_AUTOSIZE_USEHEADER);
  // Columns 0 and 1 already have their final widths here, so the last one gets the viewport's
  // width less those two. Widening either afterwards would break the sum.
  const int area = static_cast<QAbstractScrollArea*>(f.list.GetWidget())->viewport()->width();
  EXPECT_EQ(f.list.GetColumnWidth(0) + f.list.GetColumnWidth(1) + f.list.GetColumnWidth(2), area);
  EXPECT_EQ(f.list.GetColumnCount(), 3);
  EXPECT_EQ(f.header()->sectionSize(1), f.list.GetColumnWidth(1));
}

// ---- Tab control ------------------------------------------------------------------------

TEST(UiTab, AUserTabClickAsksTheParentThenShowsThatPage) {
  NotifyHost host;
  fw::TabCtrl tab;
  ASSERT_TRUE(tab.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 310, 210}, &host, 1300));
  // The pages are declared after tab and so are destroyed before it, while their parent still
  // exists.
  fw::Wnd pages[3];
  for (int i = 0; i < 3; ++i) {
    tab.InsertItem(i, QStringLiteral("#%1").arg(i + 1));
    pages[i].Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 100, 60}, &tab, 0);
    tab.SetPage(i, &pages[i]);
  }
  host.ShowWindow(fw::SW_SHOW);
  deliverPosted();
  // Inserting tabs and attaching pages is work done by code, so the parent hears nothing, although
  // the first tab has become the current one.
  EXPECT_TRUE(host.notes.empty());
  EXPECT_EQ(tab.GetCurSel(), 0);
  // The pages were all created with WS_VISIBLE, yet just the current one may show once they belong
  // to tabs.
  EXPECT_TRUE(pages[0].IsWindowVisible());
  EXPECT_FALSE(pages[1].IsWindowVisible());

  // The pages sit at the top left of the display area.
  fw::RECT area{0, 0, 300, 200};
  // With false, AdjustRect turns the control's rectangle into the display area below the tabs;
  // with true it goes the other way. Applying both must give the 300 by 200 rectangle back.
  tab.AdjustRect(false, &area);
  fw::RECT page;
  // Page 1 is hidden at this point but must already be in place, so that it needs no move when its
  // tab is chosen.
  pages[1].GetWindowRect(&page);
  tab.ScreenToClient(&page);
  EXPECT_EQ(page.left, area.left);
  EXPECT_EQ(page.top, area.top);
  fw::RECT back = area;
  tab.AdjustRect(true, &back);
  EXPECT_TRUE(fw::EqualRect(back, fw::RECT{0, 0, 300, 200}));

  QTabBar* bar = tab.GetWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  host.vetoTabChange = true;
  clickAt(bar, bar->tabRect(2).center());
  EXPECT_EQ(tab.GetCurSel(), 0);
  // One note and no more: after a refusal TCN_SELCHANGE must not follow, or the parent would act
  // on a change that never took place.
  ASSERT_EQ(host.notes.size(), 1u);
  EXPECT_EQ(host.notes[0].code, fw::TCN_SELCHANGING);

  host.vetoTabChange = false;
  host.notes.clear();
  clickAt(bar, bar->tabRect(2).center());
  EXPECT_EQ(tab.GetCurSel(), 2);
  ASSERT_EQ(host.notes.size(), 2u);
  EXPECT_EQ(host.notes[0].code, fw::TCN_SELCHANGING);
  EXPECT_EQ(host.notes[1].code, fw::TCN_SELCHANGE);
  EXPECT_TRUE(pages[2].IsWindowVisible());
  EXPECT_FALSE(pages[0].IsWindowVisible());

  // From code: the page follows, nobody is told.
  host.notes.clear();
  // SetCurSel returns the tab that was current before the call, here 2.
  EXPECT_EQ(tab.SetCurSel(1), 2);
  EXPECT_TRUE(pages[1].IsWindowVisible());
  EXPECT_FALSE(pages[2].IsWindowVisible());
  EXPECT_TRUE(host.notes.empty());
  tab.DeleteAllItems();
  EXPECT_EQ(tab.GetItemCount(), 0);
  // With the tabs gone no page is current, so the page that was showing is hidden too.
  EXPECT_FALSE(pages[1].IsWindowVisible());
}

TEST(UiTab, TabsInsertedIntoAMadeControlGetTheirRowAboveTheDisplayArea) {
  NotifyHost host;
  fw::TabCtrl tab;
  ASSERT_TRUE(tab.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 310, 210}, &host, 1300));
  QTabBar* bar = tab.GetWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  tab.InsertItem(0, QStringLiteral("Numeric"));
  tab.InsertItem(1, QStringLiteral("Wave"));
  host.ShowWindow(fw::SW_SHOW);
  deliverPosted();
  EXPECT_GT(bar->height(), 0);
  // The bar existed before it had any tabs. A height kept from that empty state would differ from
  // the size hint it has with two tabs.
  EXPECT_EQ(bar->height(), bar->sizeHint().height());
  fw::RECT item;
  ASSERT_TRUE(tab.GetItemRect(1, &item));
  fw::RECT area{0, 0, 300, 200};
  tab.AdjustRect(false, &area);
  EXPECT_LE(item.bottom, area.top);  // the row lies above the display area
  EXPECT_GT(item.bottom - item.top, 0);
}

// ---- IPv4 address ----------------------------------------------------------------------------

TEST(UiIpAddress, TypedFieldsAdvanceClampAndNotify) {
  NotifyHost host;
  fw::IPAddressCtrl ip;
  ASSERT_TRUE(ip.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{10, 10, 170, 32}, &host, 1028));
  activate(host.GetWidget());
  // Limits the last field to 1 to 200, so that the 250 typed below is a valid byte but still out
  // of range.
  ip.SetFieldRange(3, 1, 200);
  ip.SetAddress(fw::MAKEIPADDRESS(10, 0, 0, 1));
  EXPECT_TRUE(host.notes.empty());
  EXPECT_TRUE(host.commands.empty());
  fw::DWORD a = 0;
  // GetAddress returns the number of filled fields and writes the address to its argument, so 4
  // means a complete address.
  EXPECT_EQ(ip.GetAddress(a), 4);
  EXPECT_EQ(a, fw::MAKEIPADDRESS(10, 0, 0, 1));

  ip.ClearAddress();
  EXPECT_TRUE(ip.IsBlank());
  ip.SetFieldFocus(0);
  QLineEdit* f0 = ip.GetWidget()->findChildren<QLineEdit*>().value(0);
  ASSERT_NE(f0, nullptr);
  // "127" fills field 0 and moves on; "." ends field 1 early; letters beep.
  const QString typed = QStringLiteral("127x0.5.250");
  // The focus is looked up anew for each character because typing moves it: the third digit of 127
  // leads to field 1, which gets the x and the 0; each dot then leads on, so 5 goes to field 2 and
  // 250 to field 3.
  for (QChar c : typed) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    userKey(focus, c.isDigit() ? Qt::Key_0 + c.digitValue() : (c == QLatin1Char('.') ? Qt::Key_Period : Qt::Key_X),
            QString(c));
  }
  ip.SetFocus();  // leaves field 3 (the control keeps the focus on field 0)
  ip.GetWidget()->window()->setFocus();
  deliverPosted();
  EXPECT_EQ(ip.GetFieldText(0), QStringLiteral("127"));
  EXPECT_EQ(ip.GetFieldText(1), QStringLiteral("0"));
  EXPECT_EQ(ip.GetFieldText(2), QStringLiteral("5"));
  EXPECT_EQ(ip.GetFieldText(3), QStringLiteral("200"));  // 250 clamped to the field's range
  EXPECT_FALSE(host.commands.empty());                   // EN_CHANGE while typing
  bool clampedNote = false;
  // Typing reports other field changes as well, so the loop searches for the one that gives field
  // 3 its clamped value. In these notes item is the field and sub its value.
  for (const auto& n : host.take(fw::IPN_FIELDCHANGED))
    if (n.item == 3 && n.sub == 200) clampedNote = true;
  EXPECT_TRUE(clampedNote);
  EXPECT_EQ(ip.GetAddress(a), 4);
  EXPECT_EQ(a, fw::MAKEIPADDRESS(127, 0, 5, 200));
}

// Columns and rows that fill the list to within a scroll bar's width and
// height: each bar that comes makes room for the other to go, and the
// layout must settle instead of resizing the list again and again.
TEST(UiList, AListFilledToWithinAScrollBarSettlesItsLayout) {
  NotifyHost host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 256, 302}, &host, 1019));
  host.ShowWindow(fw::SW_SHOW);
  const int rowHeight = list.GetRowHeight();
  // The list is 256 wide, so these column totals run from 20 pixels less than that up to the full
  // width, the zone where a vertical bar decides whether a horizontal one is needed.
  for (int width = 236; width <= 256; width += 2) {
    // With a row height of 20 this tries 13, 14 and 15 rows, around the point where the rows just
    // fit or just do not.
    for (int rows = 260 / rowHeight; rows <= 290 / rowHeight + 1; ++rows) {
      while (list.GetColumnCount() > 0) list.DeleteColumn(0);
      list.DeleteAllItems();
      list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, width / 2);
      // Taking the rest rather than a second half keeps the two columns at exactly width in total.
      list.InsertColumn(1, QStringLiteral("B"), fw::LVCFMT_LEFT, width - width / 2);
      for (int r = 0; r < rows; ++r) list.InsertItem(r, QStringLiteral("row"));
      // A measuring column comes and goes, as the lists that size their
      // columns do it.
      list.InsertColumn(2, QStringLiteral("dummy"), fw::LVCFMT_LEFT, 10);
      // For a width of 250 the extra column brings the total to 260, past the list's 256, and
      // removing it brings it back, so the bars are put to the test twice for each size.
      list.DeleteColumn(2);
    }
  }
  // Getting this far is the main result, as a layout that never settled would keep the loops from
  // ending. The count shows that the measuring column was removed.
  EXPECT_EQ(list.GetColumnCount(), 2);
}

// Once settled on the scroll-bar boundary, the header spans the viewport as
// it ends (not as it was before a bar came or went) and the vertical bar's
// page is the rows the viewport shows.
TEST(UiList, OnTheScrollBarBoundaryTheHeaderAndTheBarsMatchTheSettledViewport) {
  NotifyHost host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 256, 302}, &host, 1020));
  host.ShowWindow(fw::SW_SHOW);
  auto* area = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
  ASSERT_NE(area, nullptr);
  auto* header = area->findChild<QHeaderView*>();
  ASSERT_NE(header, nullptr);
  const int rowHeight = list.GetRowHeight();
  for (int width = 236; width <= 256; width += 4) {
    for (int rows = 260 / rowHeight; rows <= 290 / rowHeight + 1; ++rows) {
      while (list.GetColumnCount() > 0) list.DeleteColumn(0);
      list.DeleteAllItems();
      list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, width);
      for (int r = 0; r < rows; ++r) list.InsertItem(r, QStringLiteral("row"));
      list.InsertColumn(1, QStringLiteral("dummy"), fw::LVCFMT_LEFT, 10);
      list.DeleteColumn(1);
      SCOPED_TRACE(QStringLiteral("width %1 rows %2").arg(width).arg(rows).toStdString());
      // Both widths are read after the last column change, so a header still sized for the
      // viewport with or without a bar shows up as a difference.
      EXPECT_EQ(header->width(), area->viewport()->width());
      // The page counts whole rows: a viewport of 275 with rows of 20 gives 13. The minimum of 1
      // covers a viewport lower than one row.
      EXPECT_EQ(area->verticalScrollBar()->pageStep(), std::max(1, area->viewport()->height() / rowHeight));
    }
  }
}

// On the boundary the bars settle once the posted layout work is done: more
// rounds of posted events change neither bar nor the viewport (the scroll
// area alone shows and hides its bars by turns without end there, and the
// program stops answering).
TEST(UiList, OnTheScrollBarBoundaryPostedLayoutWorkEndsWithSteadyBars) {
  NotifyHost host;
  fw::ListCtrl list;
  ASSERT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 256, 302}, &host, 1021));
  host.ShowWindow(fw::SW_SHOW);
  auto* area = qobject_cast<QAbstractScrollArea*>(list.GetWidget());
  ASSERT_NE(area, nullptr);
  // Puts both bars and the viewport size into one value, so a single comparison notices a change
  // in any of them.
  const auto state = [&] {
    return std::tuple(area->verticalScrollBar()->isVisible(), area->horizontalScrollBar()->isVisible(),
                      area->viewport()->size());
  };
  const int rowHeight = list.GetRowHeight();
  for (int width = 236; width <= 256; width += 2) {
    for (int rows = 260 / rowHeight; rows <= 290 / rowHeight + 1; ++rows) {
      while (list.GetColumnCount() > 0) list.DeleteColumn(0);
      list.DeleteAllItems();
      list.InsertColumn(0, QStringLiteral("A"), fw::LVCFMT_LEFT, width);
      for (int r = 0; r < rows; ++r) list.InsertItem(r, QStringLiteral("row"));
      for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents();
      // Taken after three rounds of posted events, which are allowed to change the layout. The
      // four rounds that follow must leave this state as it is.
      const auto settled = state();
      for (int round = 0; round < 4; ++round) QCoreApplication::sendPostedEvents();
      SCOPED_TRACE(QStringLiteral("width %1 rows %2").arg(width).arg(rows).toStdString());
      EXPECT_EQ(state(), settled);
      // Uses the settled viewport, whose height already allows for a horizontal bar if there is
      // one. With 280 pixels and rows of 20, 14 rows fit without a vertical bar and 15 need one.
      const bool rowsFit = rows <= std::max(1, area->viewport()->height() / rowHeight);
      EXPECT_EQ(area->verticalScrollBar()->isVisible(), !rowsFit);
    }
  }
}

}  // namespace list_tab_ip_test
