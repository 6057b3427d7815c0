// The program's list: which clicks edit, which editors open and how they
// end, how columns are sized, and where ticks are kept.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QComboBox>

#include "controls/CListComboEx.h"
#include "controls/CListCtrlEx.h"
#include "controls/CListEdit.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"

namespace c_list_ctrl_ex_test_names {

using namespace uitest;

namespace {

// The owner: records the list's posted notifications.
class Owner : public fw::Wnd {
 public:
  // A window without a parent that serves as both the list's parent and its notification target.
  Owner() { Create(0, fw::RECT{0, 0, 520, 400}, nullptr, 0, QStringLiteral("owner")); }
  struct Post {
    fw::UINT message;
    fw::WPARAM wParam;
    fw::LPARAM lParam;
  };
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    // Keeps the three list notifications and answers them itself; other messages take the normal
    // path through the base class.
    if (message == fw::WM_LISTEDIT_COMMIT || message == fw::WM_LISTEDIT_END || message == fw::WM_LIST_ITEMCLICK) {
      posts.push_back({message, wParam, lParam});
      return 1;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Post> posts;
};

struct ListFixture {
  explicit ListFixture(int rows = 4) {
    list.notifyWnd = &owner;
    list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_OWNERDRAWFIXED | fw::LVS_SHOWSELALWAYS,
                fw::RECT{10, 10, 470, 330}, &owner, 1018);
    list.SetExtendedStyle(fw::LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, QStringLiteral("Name"), fw::LVCFMT_LEFT, 100);
    list.InsertColumn(1, QStringLiteral("Value"), fw::LVCFMT_LEFT, 100);
    list.InsertColumn(2, QStringLiteral("Choice"), fw::LVCFMT_LEFT, 100);
    // Tests rely on these texts: row 1 holds "10" and row 2 holds "20" in column 1, and column 2
    // starts as "B" everywhere.
    for (int i = 0; i < rows; ++i) {
      list.InsertItem(i, QStringLiteral("row %1").arg(i));
      list.SetItemText(i, 1, QStringLiteral("%1").arg(i * 10));
      list.SetItemText(i, 2, QStringLiteral("B"));
    }
    activate(owner.GetWidget());
    deliverPosted();
  }
  // A scroll area takes mouse input on its viewport, and the item rectangles are used as viewport
  // coordinates, so events are sent there and not to the outer widget.
  QWidget* area() const { return static_cast<QAbstractScrollArea*>(list.GetWidget())->viewport(); }
  void click(int item, int column) {
    // Scrolls the row into view first; otherwise the centre of its cell could lie outside the
    // viewport, as for row 33 of 40.
    list.EnsureVisible(item, false);
    fw::RECT cell;
    list.GetSubItemRect(item, column, fw::LVIR_BOUNDS, &cell);
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &press);
    // A release event lists the buttons still held, hence NoButton here and LeftButton in the
    // press.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), area()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(area(), &release);
  }
  void select(int item) {
    // Selects without a mouse event, so the next click is the first one on a row that is already
    // selected.
    list.SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
  }
  // Ends an open editor by giving the focus to the list, as a click elsewhere does.
  void leaveEditor() {
    list.SetFocus();
    deliverPosted();
  }
  std::vector<Owner::Post> takePosts() {
    // The notifications are posted, not sent, so they reach the owner only when the queue is run.
    // Each call returns just what came since the last one.
    deliverPosted();
    auto out = std::move(owner.posts);
    owner.posts.clear();
    return out;
  }
  // Declared before the list, so it is destroyed after it: the list holds a pointer to the owner
  // as parent and as notifyWnd.
  Owner owner;
  CListCtrlEx list;
};

}  // namespace

TEST(CListCtrlEx, ColumnZeroNeverEditsOrTicksAndAFirstClickOnlySelects) {
  struct Case {
    const char* what;
    // Bit n of either mask stands for column n, so 0xFFFFFFFF includes column 0 and only the
    // list's own rule can keep that column from editing or ticking.
    fw::DWORD editColumns;
    fw::DWORD checkColumns;
    bool combo;
  } cases[] = {
      {"text editor everywhere", 0xFFFFFFFF, 0, false},
      {"check columns everywhere", 0, 0xFFFFFFFF, false},
      {"drop-down on column 0", 0xFFFFFFFF, 0, true},
  };
  for (const Case& c : cases) {
    ListFixture f;
    f.list.editColumns = c.editColumns;
    f.list.checkColumns = c.checkColumns;
    if (c.combo) f.list.SetComboList(0, {QStringLiteral("x")});
    // With the row already selected, a click that opens nothing is due to the column and not to
    // the first-click rule.
    f.select(1);
    f.click(1, 0);
    f.click(1, 0);
    EXPECT_EQ(f.list.GetTextEditor(), nullptr) << c.what;
    EXPECT_EQ(f.list.GetComboEditor(), nullptr) << c.what;
    EXPECT_FALSE(f.list.IsTicked(1)) << c.what;
    EXPECT_TRUE(f.takePosts().empty()) << c.what;

    // Row 2 is not selected: the click selects it and opens nothing.
    f.click(2, 1);
    EXPECT_EQ(f.list.GetNextItem(-1, fw::LVNI_SELECTED), 2) << c.what;
    EXPECT_EQ(f.list.GetTextEditor(), nullptr) << c.what;
    EXPECT_FALSE(f.list.IsTicked(2)) << c.what;
  }
}

TEST(CListCtrlEx, TwoClickEditOpensOnTheSecondClickOfARow) {
  ListFixture f;
  f.list.editColumns = 1u << 1;
  f.list.twoClickEdit = true;
  f.select(1);
  f.click(1, 1);
  EXPECT_EQ(f.list.GetTextEditor(), nullptr);
  f.click(1, 1);
  ASSERT_NE(f.list.GetTextEditor(), nullptr);
  // The editor starts with the cell's text, the "10" of row 1.
  EXPECT_EQ(f.list.GetTextEditor()->GetWindowText(), QStringLiteral("10"));
  EXPECT_EQ(f.list.GetTextEditor()->Item(), 1);
  EXPECT_EQ(f.list.GetTextEditor()->Column(), 1);
  // The style bit is on while the text editor is open and is taken back when it closes, so it
  // tells whether an edit is running.
  EXPECT_TRUE(f.list.GetStyle() & fw::LVS_EDITLABELS);
  f.leaveEditor();
  EXPECT_FALSE(f.list.GetStyle() & fw::LVS_EDITLABELS);

  // Without two-click editing one click on the selected row opens it.
  f.list.twoClickEdit = false;
  f.select(2);
  f.click(2, 1);
  EXPECT_NE(f.list.GetTextEditor(), nullptr);
}

TEST(CListCtrlEx, EditKindTwoTestsEachRowsItemData) {
  struct Case {
    // For edit kind 2 a set bit n disables cell n, but a negative value frees the whole row: -1
    // has all bits set and still both cells open. With 0b010, cell 1 is refused and cell 2 opens.
    std::intptr_t data;
    int column;
    bool editable;
  } cases[] = {
      {-1, 1, true},          {-1, 2, true},        // whole row editable
      {-256, 1, true},        {-256, 2, true},      //
      {0b010, 1, false},      {0b010, 2, true},     // bit 1 set: cell 1 disabled
      {0b100, 1, true},       {0b100, 2, false},    // bit 2 set: cell 2 disabled
      {0b001, 1, true},       {0b111, 2, false},    //
  };
  for (const Case& c : cases) {
    ListFixture f;
    f.list.editKind = 2;
    // Allows columns 1 and 2, so the outcome depends on the item data alone.
    f.list.editColumns = 0b110;
    f.list.SetItemData(0, static_cast<fw::UINT_PTR>(c.data));
    EXPECT_EQ(f.list.EditCell(0, c.column), c.editable) << c.data << " column " << c.column;
    EXPECT_EQ(f.list.GetTextEditor() != nullptr, c.editable) << c.data << " column " << c.column;
    if (f.list.GetTextEditor()) {
      // The list hands its edit kind on to the editor, which uses it to check the text.
      EXPECT_EQ(f.list.GetTextEditor()->kind, 2);
    }
  }
  // Other edit kinds ask the mask alone.
  ListFixture f;
  f.list.editColumns = 0b010;
  // Under kind 2 this value would disable cell 1. Here cell 1 opens because the mask has it, and
  // cell 2 is refused because the mask lacks it.
  f.list.SetItemData(0, 0b010);
  EXPECT_TRUE(f.list.EditCell(0, 1));
  f.leaveEditor();
  EXPECT_FALSE(f.list.EditCell(0, 2));
}

TEST(CListCtrlEx, ADropDownOpensAtTheCellsChoiceOrTheFirst) {
  struct Case {
    const char* cell;
    int selection;
  } cases[] = {{"C", 2}, {"A", 0}, {"not a choice", 0}, {"", 0}, {"c", 0}};
  // The match is exact and minds case: "C" finds index 2, while "c" finds nothing and falls back
  // to index 0, as an empty cell does.
  for (const Case& c : cases) {
    ListFixture f;
    f.list.editColumns = 1u << 2;
    f.list.SetComboList(2, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    f.list.SetItemText(1, 2, QString::fromLatin1(c.cell));
    ASSERT_TRUE(f.list.EditCell(1, 2)) << c.cell;
    CListComboEx* combo = f.list.GetComboEditor();
    ASSERT_NE(combo, nullptr) << c.cell;
    EXPECT_EQ(combo->GetCurSel(), c.selection) << c.cell;
    EXPECT_EQ(combo->GetCount(), 3);
    EXPECT_TRUE(f.list.IsComboShown());
    EXPECT_EQ(f.list.GetTextEditor(), nullptr);
  }
}

TEST(CListCtrlEx, AnEmptyChoiceListTakesTheDropDownAwaySoTheColumnGetsTheTextEditor) {
  ListFixture f;
  f.list.editColumns = 1u << 2;
  f.list.SetComboList(2, {QStringLiteral("A"), QStringLiteral("B")});
  // An empty list removes the entry set just before. The column is still editable by its mask bit,
  // so it opens as text.
  f.list.SetComboList(2, {});
  ASSERT_TRUE(f.list.EditCell(1, 2));
  EXPECT_EQ(f.list.GetComboEditor(), nullptr);
  EXPECT_NE(f.list.GetTextEditor(), nullptr);
}

TEST(CListCtrlEx, ACancelledDropDownPostsNothingAChosenOnePostsTheCell) {
  ListFixture f;
  f.list.editColumns = 1u << 2;
  f.list.SetComboList(2, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  ASSERT_TRUE(f.list.EditCell(1, 2));
  CListComboEx* combo = f.list.GetComboEditor();
  ASSERT_NE(combo, nullptr);
  // Moves the choice to "C" before cancelling, so a cancel that stored it would show in the cell.
  combo->SetCurSel(2);
  userKey(combo->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
  // The drop-down may go away only in a later event, so the queue is run until it has gone.
  ASSERT_TRUE(pumpUntil([&] { return f.list.GetComboEditor() == nullptr; }));
  EXPECT_EQ(f.list.GetItemText(1, 2), QStringLiteral("B"));
  EXPECT_TRUE(f.takePosts().empty());
  EXPECT_FALSE(f.list.IsEditing());

  ASSERT_TRUE(f.list.EditCell(1, 2));
  combo = f.list.GetComboEditor();
  ASSERT_NE(combo, nullptr);
  combo->SetCurSel(2);
  // Losing the focus accepts the choice, where Escape dropped it.
  f.leaveEditor();
  ASSERT_TRUE(pumpUntil([&] { return f.list.GetComboEditor() == nullptr; }));
  EXPECT_EQ(f.list.GetItemText(1, 2), QStringLiteral("C"));
  const auto posts = f.takePosts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].message, fw::WM_LISTEDIT_COMMIT);
  // wParam carries the row and lParam the column.
  EXPECT_EQ(posts[0].wParam, 1u);
  EXPECT_EQ(posts[0].lParam, 2);
}

TEST(CListCtrlEx, ATextEditEndsWithWmListEditEndAlsoWhenCancelled) {
  ListFixture f;
  f.list.editColumns = 1u << 1;
  ASSERT_TRUE(f.list.EditCell(2, 1));
  CListEdit* edit = f.list.GetTextEditor();
  ASSERT_NE(edit, nullptr);
  userType(edit->GetWidget(), QStringLiteral("99"));
  userKey(edit->GetWidget(), Qt::Key_Escape, QString(QChar(27)));
  EXPECT_EQ(f.list.GetTextEditor(), nullptr);
  EXPECT_EQ(f.list.GetItemText(2, 1), QStringLiteral("20"));
  // Unlike a drop-down, a cancelled text edit still reports its end. The message does not say
  // whether the text was taken; the cell does: it still reads "20" here and "77" after Return.
  auto posts = f.takePosts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].message, fw::WM_LISTEDIT_END);
  EXPECT_EQ(posts[0].wParam, 2u);
  EXPECT_EQ(posts[0].lParam, 1);

  ASSERT_TRUE(f.list.EditCell(2, 1));
  edit = f.list.GetTextEditor();
  ASSERT_NE(edit, nullptr);
  userType(edit->GetWidget(), QStringLiteral("77"));
  userKey(edit->GetWidget(), Qt::Key_Return, QString(QChar(13)));
  EXPECT_EQ(f.list.GetTextEditor(), nullptr);
  // The result is "77" and not "2077", so the typed text replaces the old value.
  EXPECT_EQ(f.list.GetItemText(2, 1), QStringLiteral("77"));
  posts = f.takePosts();
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0].message, fw::WM_LISTEDIT_END);
  EXPECT_FALSE(f.list.IsEditing());
}

TEST(CListCtrlEx, TextEditorKindsDecideWhatEnterAccepts) {
  // Kind 2 takes a signed decimal, kind 3 also an exponent without a fraction, and kind 4 refuses
  // a sign inside the number. Kind 5 is held to the limits below: 100 passes, 100.01 and 0.05 do
  // not. Kinds 0 and 1 take these plain texts.
  struct Case {
    int kind;
    const char* text;
    bool valid;
  } cases[] = {
      {2, "-1.5", true},     {2, "1-5", false},      {2, "1.2.3", false},   {3, "-1.5E+3", true},
      {3, "1E3.5", false},   {3, "+-1", false},      {3, "1e-3", true},     {4, "-15", true},
      {4, "1-5", false},     {5, "100", true},       {5, "100.01", false},  {5, "0.05", false},
      {0, "any text", true}, {1, "printable", true},
  };
  Owner owner;
  for (const Case& c : cases) {
    CListEdit edit(0, 1, QString::fromLatin1(c.text));
    edit.kind = c.kind;
    // Set for every case, yet "-1.5" passes as kind 2 although it lies below the lower limit: that
    // kind does not look at the limits.
    edit.lower = 0.1;
    edit.upper = 100;
    ASSERT_TRUE(edit.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 0, 80, 20}, &owner, 1));
    EXPECT_EQ(edit.IsValidText(), c.valid) << c.kind << " " << c.text;
  }
}

TEST(CListCtrlEx, AutoSizeKeepsTheColumnCountForEveryKind) {
  for (int kind : {0, 1, 2, 5, 6, 7, 8}) {
    ListFixture f;
    f.list.listKind = kind;
    f.list.SetItemText(0, 1, QStringLiteral("a rather long value text"));
    f.list.AdjustColumnWidth(-1);
    // A column added for measuring must be gone again when the sizing ends.
    EXPECT_EQ(f.list.GetColumnCount(), 3) << kind;
    // The width of this text is the least that columns 1 and 2 may get; column 0 has a fixed
    // minimum of 30 instead.
    const int hyphens = f.list.GetStringWidth(QStringLiteral("-----------"));
    EXPECT_GE(f.list.GetColumnWidth(0), 30) << kind;
    for (int c = 1; c < 3; ++c) EXPECT_GE(f.list.GetColumnWidth(c), hyphens) << kind << " column " << c;
    EXPECT_GT(f.list.GetColumnWidth(1), f.list.GetStringWidth(QStringLiteral("a rather long value text"))) << kind;
    // With a measuring column the real last column keeps its own width; a
    // plain checked list lets its last column take the rest.
    const int area = f.area()->width();
    const int total = f.list.GetColumnWidth(0) + f.list.GetColumnWidth(1) + f.list.GetColumnWidth(2);
    // Kinds 0, 6, 7 and 8 leave part of the viewport free, while for 1, 2 and 5 the last column
    // fills it.
    if (kind == 0 || kind >= 6) {
      EXPECT_LT(total, area) << kind;
    } else {
      EXPECT_GE(total, area) << kind;
    }
  }
}

TEST(CListCtrlEx, TicksAreKeptPerRowBeyondThirtyTwo) {
  ListFixture f(40);
  f.list.checkColumns = 1u << 2;
  f.list.SetImageList(&f.list.checkImages, fw::LVSIL_STATE);
  f.list.SetTicked(1, true);
  EXPECT_TRUE(f.list.IsTicked(1));
  // Rows 1 and 33 are 32 apart and would share a bit in a 32-bit mask, so a tick on one must not
  // show on the other.
  EXPECT_FALSE(f.list.IsTicked(33));

  // A click on an unselected row would only select it, so the row is selected beforehand and both
  // clicks toggle the tick.
  f.select(33);
  f.click(33, 2);
  EXPECT_TRUE(f.list.IsTicked(33));
  EXPECT_TRUE(f.list.IsTicked(1));
  f.click(33, 2);
  EXPECT_FALSE(f.list.IsTicked(33));
  EXPECT_TRUE(f.list.IsTicked(1));
  const auto posts = f.takePosts();
  // Ticking and unticking each post one message, with the row in wParam and the list's address in
  // lParam. SetTicked from code posted none.
  ASSERT_EQ(posts.size(), 2u);
  for (const auto& p : posts) {
    EXPECT_EQ(p.message, fw::WM_LIST_ITEMCLICK);
    EXPECT_EQ(p.wParam, 33u);
    EXPECT_EQ(p.lParam, reinterpret_cast<fw::LPARAM>(&f.list));
  }
}

TEST(CListCtrlEx, PicturesOfModelsAndModules) {
  EXPECT_EQ(CListCtrlEx::ModelIconId(QStringLiteral("QX7300")), 570);
  EXPECT_EQ(CListCtrlEx::ModelIconId(QStringLiteral("QX9600")), 10105);
  EXPECT_EQ(CListCtrlEx::ModelIconId(QStringLiteral("QX110")), -1);
  // The known module codes run on without a gap, from 531901 at 596 to 531906 at 601. The next
  // code and the placeholder "-1" have no picture.
  EXPECT_EQ(CListCtrlEx::ModuleIconId(QStringLiteral("531901")), 596);
  EXPECT_EQ(CListCtrlEx::ModuleIconId(QStringLiteral("531906")), 601);
  EXPECT_EQ(CListCtrlEx::ModuleIconId(QStringLiteral("531907")), -1);
  EXPECT_EQ(CListCtrlEx::ModuleIconId(QStringLiteral("-1")), -1);
}

TEST(CListCtrlEx, FilePaneRowsDrawModulePicturesPerInstrumentGroup) {
  // A colon parts the modules of one instrument from those of the next, and a semicolon parts
  // modules within a group. Two instruments with one module each give 4 pictures: group, module,
  // group, module.
  struct Case {
    const char* models;
    const char* modules;
    int pictures;  // module and group pictures drawn, left to right
  } cases[] = {
      {"QX9600", "531901;-1;531902", 2},           // "-1" left out
      {"QX9600", "531901:531902", 2},              // one QX9600: no group pictures
      {"QX9600;QX9600", "531901:531902", 4},       // group picture before each group
      {"QX7300", "123;456", 0},                    // no known code: an empty cell
      {"QX7300", "531903;999", 1},                 // an unknown code after a known one is skipped
      {"QX7300", "999;531903", 2},                 // ... but stands in as a plain picture when first
  };
  for (const Case& c : cases) {
    ListFixture f(1);
    f.list.listKind = CListCtrlEx::kFilePane;
    f.list.iconColumn = 1;
    f.list.moduleColumn = 2;
    f.list.SetColumnWidth(2, 300);
    // Gives the row six empty rectangles before it is drawn. Drawing fills one for each picture,
    // so those still empty were not used.
    f.list.itemIconRects.assign(1, std::vector<fw::RECT>(6, fw::RECT{0, 0, 0, 0}));
    f.list.SetItemData(0, 1);
    f.list.SetItemText(0, 1, QString::fromLatin1(c.models));
    f.list.SetItemText(0, 2, QString::fromLatin1(c.modules));
    // Rendering to a pixmap runs the list's drawing code at once, without waiting for a paint
    // event. Only the rectangles it leaves behind matter.
    f.area()->grab();
    const auto& rects = f.list.itemIconRects[0];
    int drawn = 0;
    for (const fw::RECT& r : rects)
      if (!fw::IsRectEmpty(r)) ++drawn;
    EXPECT_EQ(drawn, c.pictures) << c.models << " / " << c.modules;
    // Each picture starts no further left than the previous one ends, so they run in order and do
    // not overlap.
    for (int i = 1; i < drawn; ++i) EXPECT_GE(rects[static_cast<size_t>(i)].left, rects[static_cast<size_t>(i - 1)].right);
  }
}

TEST(CListCtrlEx, FilePaneRowTooltipsJoinTheRowsKnownLines) {
  ListFixture f(2);
  f.list.listKind = CListCtrlEx::kFilePane;
  f.list.moduleColumn = 2;
  // The "Module: -1" line has no known value and is left out; the other two are joined with CR LF.
  f.list.itemToolTips = {{QStringLiteral("Model: QX9600"), QStringLiteral("Module: -1"), QStringLiteral("Serial: 12")},
                         {QStringLiteral("Model: QX7300")}};
  f.list.SetItemText(0, 2, QStringLiteral("531901;531902"));
  f.list.SetItemText(1, 2, QStringLiteral("-1"));
  const auto moveTo = [&](int item) {
    fw::RECT cell;
    f.list.GetSubItemRect(item, 2, fw::LVIR_BOUNDS, &cell);
    const QPoint at((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    // A plain hover: no button is held, so the list handles it as pointing and not as a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), f.area()->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.area(), &move);
  };
  moveTo(0);
  ASSERT_NE(f.list.GetToolTip(), nullptr);
  EXPECT_EQ(f.list.GetToolTip()->GetShownText(), QStringLiteral("Model: QX9600\r\nSerial: 12"));
  moveTo(1);  // no module: no tip
  // Row 1 has a tooltip line of its own, but its module cell reads "-1", and that alone suppresses
  // the tip. The tip object from row 0 remains, with empty text.
  EXPECT_EQ(f.list.GetToolTip()->GetShownText(), QString());
}

TEST(CListCtrlEx, ClearedComboListsEditTheCellAsTextAgain) {
  ListFixture f;
  f.list.editColumns = 1u << 2;
  f.list.SetComboList(2, {QStringLiteral("A"), QStringLiteral("B")});
  // Drops the lists of all columns in one call and leaves editColumns alone, so the cell can still
  // be edited, now as text.
  f.list.ClearComboLists();
  ASSERT_TRUE(f.list.EditCell(1, 2));
  EXPECT_EQ(f.list.GetComboEditor(), nullptr);
  EXPECT_NE(f.list.GetTextEditor(), nullptr);
}

}  // namespace c_list_ctrl_ex_test_names
