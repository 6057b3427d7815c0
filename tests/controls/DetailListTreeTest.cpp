// The check tree under its header: the check-box pictures, the header's
// titles, cell hit tests, clicks spreading checks up and down the rows, and
// the number editor that only commits values in range.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QWidget>

#include <memory>
#include <vector>

#include "controls/CDetailListHeaderCtrl.h"
#include "controls/CDetailListTreeCtrl.h"
#include "controls/CDetailListTreeEdit.h"
#include "controls/CheckBoxImages.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ImageList.h"
#include "framework/ui/ListCtrl.h"
#include "framework/ui/UiTestSupport.h"
#include "support/TreeTestSupport.h"

namespace detail_list_tree_test_names {

using namespace uitest;

namespace {

using Tree = CDetailListTreeCtrl;

// Counts pixels whose grey level is below 100; right and bottom are exclusive. A black tick or
// text counts, while a mid-grey one does not, and the tests below rely on that to tell the two
// apart.
int darkPixels(const QImage& image, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x)
      if (qGray(image.pixel(x, y)) < 100) ++n;
  return n;
}

// One instrument row with its "Common" (a lone check) and "Element" (two
// cell checks) rows, and an edit row with a number cell.
struct TreeFixture {
  // With these widths the label column covers x 0 to 159, "#1" covers 160 to 239 and "#2" covers
  // 240 to 319. From 320 on the header has no column, although the tree itself is 400 wide.
  static constexpr int kLabel = 160;
  static constexpr int kCell = 80;

  // Builds the windows first, then connects images, header, owner and range, and adds rows last.
  // The recorded changes are cleared at the very end, so a test sees only what it causes itself.
  TreeFixture() {
    header.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::HDS_FULLDRAG, fw::RECT{0, 0, 400, 20}, &owner, 1);
    treetest::AddColumns(header, {{"Item", kLabel}, {"#1", kCell}, {"#2", kCell}});
    tree.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::TVS_HASBUTTONS | fw::TVS_HASLINES |
                    fw::TVS_LINESATROOT | fw::TVS_SHOWSELALWAYS,
                fw::RECT{0, 20, 400, 240}, &owner, 1762);
    images = CreateCheckBoxImageList(nullptr);
    tree.SetImageList(images.get(), fw::TVSIL_NORMAL);
    tree.SetHeader(&header);
    tree.SetOwnerWnd(&owner);
    tree.SetEditRange(1, 64);
    // The arguments of MakeItemData are the kind, the row id, the number of cell bits and the
    // value. The value starts at 0 in all four rows, so nothing is checked.
    top = add(fw::TVI_ROOT, "QX1", Tree::MakeItemData(Tree::kCheckRow, 0, 2, 0));
    // A bit count of 0 means the row has no cells to sum up: bit 0 of its value is its own check,
    // so it is 0x1 when checked.
    common = add(top, "Common", Tree::MakeItemData(Tree::kCheckRow, 1, 0, 0));
    // Semicolons separate the cells' texts. The two cells hold five spaces each, so they are not
    // empty, yet no visible text stands beside their checks.
    element = add(top, "Element;     ;     ", Tree::MakeItemData(Tree::kCheckRow, 2, 2, 0));
    // The trailing semicolon leaves the second cell empty. Only the "5" can be edited until a test
    // gives the row another text.
    edit = add(fw::TVI_ROOT, "Count;5;", Tree::MakeItemData(Tree::kEditRow, 3, 0, 0));
    activate(owner.GetWidget());
    deliverPosted();
    owner.changes.clear();
  }
  // The windows go before the members do. images is declared after tree and is therefore freed
  // before it, so the tree's window, which was given the bare pointer, must be gone by then.
  // Messages still posted are delivered while owner exists.
  ~TreeFixture() {
    tree.DestroyWindow();
    header.DestroyWindow();
    owner.DestroyWindow();
    deliverPosted();
  }
  // Check rows start with image 1, the picture ImageOfValue gives for a value of 0, so image and
  // data agree from the start. Other rows get image 0.
  fw::HTREEITEM add(fw::HTREEITEM parent, const char* text, fw::UINT_PTR data) {
    return treetest::AddRow(tree, parent, QString::fromLatin1(text), data,
                            Tree::KindOf(data) == Tree::kCheckRow ? 1 : 0);
  }
  int midY(fw::HTREEITEM item) { return treetest::MidY(tree, item); }
  // The x of the row's check image in the label column.
  int imageX(fw::HTREEITEM item) { return treetest::ImagePoint(tree, item, kLabel).x; }
  // For column 0 dx is the x itself; for a later column it counts from the cell's left edge.
  // Column 2 with dx 5 gives 160 + 80 + 5 = 245.
  fw::POINT cellPoint(fw::HTREEITEM item, int column, int dx) {
    return fw::POINT{column == 0 ? dx : kLabel + (column - 1) * kCell + dx, midY(item)};
  }
  // Posted messages are delivered before this returns, so the next line can check the owner's
  // records or the opened editor.
  void click(fw::POINT at) {
    treetest::Click(tree, at);
    deliverPosted();
  }
  // The picture and the value are read from separate places, the item's image and its data word,
  // so a test has to compare both to see that they stay in step.
  int image(fw::HTREEITEM item) { return treetest::Image(tree, item); }
  int value(fw::HTREEITEM item) { return Tree::ValueOf(tree.GetItemData(item)); }

  // Declared first and so destroyed last: header and tree were both created with it as their
  // parent.
  treetest::ChangeRecorder owner{fw::RECT{0, 0, 420, 260}, "owner"};
  CDetailListHeaderCtrl header;
  Tree tree;
  std::unique_ptr<fw::ImageList> images;
  fw::HTREEITEM top, common, element, edit;
};

}  // namespace

TEST(CheckBoxImages, FourCellsBlankUncheckedCheckedMixed) {
  const auto list = CreateCheckBoxImageList(nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetImageCount(), 4);
  EXPECT_EQ(list->GetIconSize().cx, 16);
  EXPECT_EQ(list->GetIconSize().cy, 16);
  const QImage blank = list->GetImage(kCheckImageNone);
  // The corner pixel serves as the reference colour, so the blank cell passes only if all its 256
  // pixels are equal, whatever the colour is.
  const QRgb window = blank.pixel(0, 0);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(blank.pixel(x, y), window);
  const QImage unchecked = list->GetImage(kCheckImageUnchecked);
  const QImage checked = list->GetImage(kCheckImageChecked);
  const QImage mixed = list->GetImage(kCheckImageMixed);
  // The box's inside: empty when unchecked, a black tick when checked, a
  // grey tick on the face colour when mixed.
  EXPECT_EQ(darkPixels(unchecked, 3, 4, 11, 12), 0);
  // The sampled inside is 8 by 8 pixels. Asking for more than 5 dark ones proves a tick without
  // fixing its exact shape.
  EXPECT_GT(darkPixels(checked, 3, 4, 11, 12), 5);
  // The mixed box has no dark pixels, just like the unchecked one, so comparing the whole pictures
  // is what shows that it differs from both.
  EXPECT_NE(mixed, checked);
  EXPECT_NE(mixed, unchecked);
  EXPECT_EQ(darkPixels(mixed, 3, 4, 11, 12), 0);
}

TEST(CDetailListHeaderCtrl, DrawsEveryTitleCentredOnAFace) {
  TreeFixture f;
  fw::DC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  fw::Bitmap surface;
  surface.CreateBitmap(400, 20);
  dc.SelectObject(&surface);
  // Magenta stands out from a drawn face, and its grey level of 127 is above the limit in
  // darkPixels, so leftover backdrop could not pass for text.
  dc.FillSolidRect(fw::RECT{0, 0, 400, 20}, fw::RGB(255, 0, 255));
  f.header.DrawItems(&dc);
  const QImage& image = surface.image();
  int left = 0;
  for (int width : {TreeFixture::kLabel, TreeFixture::kCell, TreeFixture::kCell}) {
    // Text in the middle, none near either end, and no backdrop left.
    EXPECT_GT(darkPixels(image, left + width / 2 - 12, 3, left + width / 2 + 12, 17), 0) << left;
    // For "#1", where left is 160 and width 80, the clear strip runs from 163 to 179 and the strip
    // that must hold text from 188 to 211. A title set at the left would darken the first one.
    EXPECT_EQ(darkPixels(image, left + 3, 3, left + width / 2 - 20, 17), 0) << left;
    // The mask drops the alpha byte, so only red, green and blue are compared with the magenta
    // fill.
    EXPECT_NE(image.pixel(left + 5, 10) & 0xFFFFFF, 0xFF00FFu) << left;
    left += width;
  }
}

TEST(CDetailListHeaderCtrl, TakesOverAReportListsHeaderOnce) {
  treetest::ChangeRecorder owner{fw::RECT{0, 0, 420, 260}, "owner"};
  fw::ListCtrl list, other;
  list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 0, 400, 120}, &owner, 1686);
  other.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT, fw::RECT{0, 130, 400, 250}, &owner, 1687);
  constexpr int kWidth = 120;
  for (int c = 0; c < 2; ++c)
    list.InsertColumn(c, c ? QStringLiteral("Torque") : QStringLiteral("Speed"), fw::LVCFMT_LEFT, kWidth);
  activate(owner.GetWidget());
  auto* qheader = list.GetWidget()->findChild<QHeaderView*>();
  ASSERT_NE(qheader, nullptr);
  // Grabs the header anew at each call, so a picture shows the titles as they are drawn at that
  // moment.
  const auto titles = [&] { return qheader->grab().toImage(); };
  const int h = qheader->height();
  const QImage plain = titles();
  // Qt's own header sets the titles at the left.
  EXPECT_GT(darkPixels(plain, 3, 2, kWidth / 2 - 20, h - 2), 0);

  // This header gets no Create call of its own. It takes over how the list's existing header is
  // drawn, which is why the pictures still come from qheader.
  CDetailListHeaderCtrl header;
  EXPECT_TRUE(header.SubclassListHeader(&list));
  EXPECT_EQ(header.SubclassedList(), &list);
  // One header object serves one list. A second list is refused, and the next line checks that the
  // refused list was left without a title drawer.
  EXPECT_FALSE(header.SubclassListHeader(&other));
  EXPECT_FALSE(other.HasHeaderTitleDrawer());
  const QImage themed = titles();
  for (int left : {0, kWidth}) {
    EXPECT_GT(darkPixels(themed, left + kWidth / 2 - 15, 2, left + kWidth / 2 + 15, h - 2), 0) << left;
    EXPECT_EQ(darkPixels(themed, left + 3, 2, left + kWidth / 2 - 25, h - 2), 0) << left;
  }
  // Titles follow the list's columns after the take-over.
  list.SetColumnTitle(0, QString());
  // The strip covers nearly the whole first column, so a "Speed" remembered from the time of the
  // take-over would show up as dark pixels.
  EXPECT_EQ(darkPixels(titles(), 3, 2, kWidth - 3, h - 2), 0);
  list.DestroyWindow();
  other.DestroyWindow();
  owner.DestroyWindow();
  deliverPosted();
}

TEST(CDetailListTreeCtrl, SubItemTextAndItemDataWords) {
  TreeFixture f;
  struct Case {
    // A pointer to member names the row, because the item handles themselves exist only once a
    // fixture is built.
    fw::HTREEITEM TreeFixture::*item;
    int column;
    const char* text;
  } cases[] = {
      {&TreeFixture::element, 0, "Element"}, {&TreeFixture::element, 2, "     "}, {&TreeFixture::element, 3, ""},
      {&TreeFixture::common, 1, ""},         {&TreeFixture::edit, 1, "5"},        {&TreeFixture::edit, 2, ""},
      {&TreeFixture::edit, -1, ""},
  };
  // Columns past the last text, and column -1, give an empty string instead of failing. Cell texts
  // come back untrimmed, as the five spaces show.
  for (const Case& c : cases)
    EXPECT_EQ(f.tree.GetSubItemText(f.*c.item, c.column), QString::fromLatin1(c.text)) << c.column;
  EXPECT_EQ(f.tree.GetSubItemText(nullptr, 0), QString());

  // The value 0x1E has bits 1 to 4 set, one for each of the four cells. Bit 0 is kept apart as the
  // sum of them, the "all" bit.
  const fw::UINT_PTR data = Tree::MakeItemData(Tree::kCheckRow, 14, 4, 0x1E);
  EXPECT_EQ(Tree::KindOf(data), 1);
  EXPECT_EQ(Tree::RowIdOf(data), 14);
  EXPECT_EQ(Tree::BitCountOf(data), 4);
  struct Bits {
    // With four cells, 0x1F without 0x4 is 0x1B; a cell is off, so bit 0 is cleared, leaving 0x1A
    // and the mixed image 3. A lone 0x01 drops to 0x00, as no cell backs it. With no cells 0x01
    // stays, being the row's own check.
    int n, value, withAllBit, image;
  } bits[] = {{4, 0x1E, 0x1F, 2}, {4, 0x1F & ~0x4, 0x1A, 3}, {4, 0x01, 0x00, 1},
              {0, 0x01, 0x01, 2}, {0, 0x00, 0x00, 1},        {2, 0x02, 0x02, 3}};
  for (const Bits& b : bits) {
    fw::UINT_PTR d = Tree::MakeItemData(Tree::kCheckRow, 2, b.n, b.value);
    // Corrects bit 0 in place through the pointer. The image is then taken from the corrected
    // word, as it is in a tree whose data is up to date.
    Tree::UpdateAllBit(&d);
    EXPECT_EQ(Tree::ValueOf(d), b.withAllBit) << b.n << " " << b.value;
    EXPECT_EQ(Tree::ImageOfValue(d), b.image) << b.n << " " << b.value;
  }
}

TEST(CDetailListTreeCtrl, HitTestFindsColumnAndPart) {
  TreeFixture f;
  const int icon = f.imageX(f.element);
  ASSERT_GT(icon, 0);
  // A cell's check picture takes the first 16 pixels of the cell, so dx 1 and 15 hit the check and
  // 20 hits the rest of the cell. A row that is not a check row has no such part.
  struct Case {
    fw::HTREEITEM TreeFixture::*item;
    fw::POINT at;  // column 0: x itself; else dx into the cell
    int column;
    bool inCell;
    int part;
  } cases[] = {
      {&TreeFixture::element, {1, 0}, 1, true, Tree::kPartCheck},
      {&TreeFixture::element, {15, 0}, 1, true, Tree::kPartCheck},
      {&TreeFixture::element, {20, 0}, 1, true, Tree::kPartCell},
      {&TreeFixture::element, {5, 0}, 2, true, Tree::kPartCheck},
      {&TreeFixture::edit, {5, 0}, 1, true, Tree::kPartCell},  // not a check row
      {&TreeFixture::element, {TreeFixture::kLabel - 2, 0}, 0, true, Tree::kPartCell},
      {&TreeFixture::element, {TreeFixture::kCell - 2, 0}, 2, true, Tree::kPartCell},
  };
  for (const Case& c : cases) {
    // Both results are reset for each case, so a value left over from the case before cannot
    // satisfy the checks.
    int column = -1, part = -1;
    const fw::HTREEITEM hit = f.tree.hitTestCell(f.cellPoint(f.*c.item, c.column, c.at.x), &column, &part);
    EXPECT_EQ(hit, f.*c.item) << c.column << " " << c.at.x;
    EXPECT_EQ(column, c.column) << c.at.x;
    EXPECT_EQ(part, c.part) << c.column << " " << c.at.x;
  }
  int column = -1, part = -1;
  // The row's own picture in the label column is reported as kPartImage, not as kPartCheck, which
  // stands for the checks in the cells.
  EXPECT_EQ(f.tree.hitTestCell(fw::POINT{icon, f.midY(f.element)}, &column, &part), f.element);
  EXPECT_EQ(column, 0);
  EXPECT_EQ(part, Tree::kPartImage);
  // Past the last column, or with no header, there is no cell.
  EXPECT_EQ(f.tree.hitTestCell(f.cellPoint(f.element, 2, TreeFixture::kCell + 20), &column, &part), nullptr);
  // Columns come from the header alone. The point tested next lies within a check, between dx 1
  // and 15 that were hit above, so only the missing header explains the miss.
  f.tree.SetHeader(nullptr);
  EXPECT_EQ(f.tree.hitTestCell(f.cellPoint(f.element, 1, 5), &column, &part), nullptr);
}

TEST(CDetailListTreeCtrl, ClicksSpreadChecksThroughTheRows) {
  enum Click { TopImage, CommonImage, ElementImage, Cell1, Cell2, Cell1Text, TopLabel };
  struct Step {
    Click click;
    int top, common, element;  // images afterwards
    // For the element row 0x7 is both cells plus the all bit, and 0x4 is "#2" alone. When "#1" is
    // then clicked the cells make 0x6, and the completed row gets bit 0 as well, giving 0x7.
    int commonValue, elementValue;
    // What the owner recorded for this one click. A click on a box gives a single 1 even when it
    // changes three rows, and a click beside the boxes gives nothing.
    std::vector<int> changes;
  };
  const std::vector<std::vector<Step>> scripts = {
      // The instrument row checks and unchecks everything at once.
      {{TopImage, 2, 2, 2, 0x1, 0x7, {1}}, {TopImage, 1, 1, 1, 0x0, 0x0, {1}}},
      // One element cell off: element and instrument mixed; back on: both checked.
      {{TopImage, 2, 2, 2, 0x1, 0x7, {1}}, {Cell1, 3, 2, 3, 0x1, 0x4, {1}}, {Cell1, 2, 2, 2, 0x1, 0x7, {1}}},
      // Cells one by one; the lone common check.
      {{Cell2, 3, 1, 3, 0x0, 0x4, {1}},
       {Cell1, 3, 1, 2, 0x0, 0x7, {1}},
       {CommonImage, 2, 2, 2, 0x1, 0x7, {1}},
       {ElementImage, 3, 2, 1, 0x1, 0x0, {1}}},
      // A mixed instrument row becomes checked; clicks beside the boxes change nothing.
      {{Cell2, 3, 1, 3, 0x0, 0x4, {1}},
       {Cell1Text, 3, 1, 3, 0x0, 0x4, {}},
       {TopLabel, 3, 1, 3, 0x0, 0x4, {}},
       {TopImage, 2, 2, 2, 0x1, 0x7, {1}}},
  };
  for (size_t s = 0; s < scripts.size(); ++s) {
    // Each script starts on a fresh tree with nothing checked; the steps inside a script build on
    // one another, so their order matters.
    TreeFixture f;
    for (const Step& step : scripts[s]) {
      // Within a cell, dx 5 is on the 16 pixel check and dx 40 is beyond it. The label point at x
      // 150 is still in the label column but off the row's picture.
      switch (step.click) {
        case TopImage: f.click(fw::POINT{f.imageX(f.top), f.midY(f.top)}); break;
        case CommonImage: f.click(fw::POINT{f.imageX(f.common), f.midY(f.common)}); break;
        case ElementImage: f.click(fw::POINT{f.imageX(f.element), f.midY(f.element)}); break;
        case Cell1: f.click(f.cellPoint(f.element, 1, 5)); break;
        case Cell2: f.click(f.cellPoint(f.element, 2, 5)); break;
        case Cell1Text: f.click(f.cellPoint(f.element, 1, 40)); break;
        case TopLabel: f.click(f.cellPoint(f.top, 0, TreeFixture::kLabel - 10)); break;
      }
      // Names the script and the kind of click by number: "1/3" is a click on Cell1 in the second
      // script.
      const std::string where = std::to_string(s) + "/" + std::to_string(step.click);
      EXPECT_EQ(f.image(f.top), step.top) << where;
      EXPECT_EQ(f.image(f.common), step.common) << where;
      EXPECT_EQ(f.image(f.element), step.element) << where;
      EXPECT_EQ(f.value(f.common), step.commonValue) << where;
      EXPECT_EQ(f.value(f.element), step.elementValue) << where;
      EXPECT_EQ(f.owner.changes, step.changes) << where;
      // Without this the next step would also see the records of the steps before it.
      f.owner.changes.clear();
    }
  }
}

TEST(CDetailListTreeEdit, CommitsOnlyValuesInRange) {
  struct Case {
    const char* typed;
    bool enter;  // else leave by giving the tree the focus
    bool escape;
    // True when the typed value lies outside 1 to 64, the range set in the fixture, so that the
    // editor refuses to close. Empty text counts as out of range too.
    bool stays;
    const char* cell;  // afterwards
  } cases[] = {
      {"12", true, false, false, "12"},  {"64", true, false, false, "64"},
      {"0", true, false, true, "5"},     {"65", true, false, true, "5"},
      {"", true, false, true, "5"},      {"7", false, false, false, "7"},
      {"99", false, false, true, "5"},   {"9", false, true, false, "5"},
      {"3x4", true, false, false, "34"},  // a letter is dropped
  };
  for (const Case& c : cases) {
    TreeFixture f;
    // A single click on the filled cell of an edit row is enough to open the editor, with the
    // cell's text in it.
    f.click(f.cellPoint(f.edit, 1, 20));
    CDetailListTreeEdit* editor = f.tree.GetEditor();
    ASSERT_NE(editor, nullptr) << c.typed;
    EXPECT_EQ(editor->GetWindowText(), QStringLiteral("5"));
    QWidget* w = editor->GetWidget();
    userKey(w, Qt::Key_Delete);
    userKey(w, Qt::Key_Backspace);
    // Whatever the two keys left is removed here, so the typed characters start from an empty
    // edit.
    editor->SetWindowText(QString());
    for (const char* p = c.typed; *p; ++p)
      userKey(w, *p >= '0' && *p <= '9' ? Qt::Key_0 + (*p - '0') : Qt::Key_X, QString(QChar::fromLatin1(*p)));
    if (c.escape)
      userKey(w, Qt::Key_Escape);
    else if (c.enter)
      userKey(w, Qt::Key_Return);
    else
      f.tree.SetFocus();
    deliverPosted();
    if (c.stays) {
      // The pointer must be the same: the editor that refused the value is kept, not closed and
      // opened again.
      ASSERT_EQ(f.tree.GetEditor(), editor) << c.typed;
      EXPECT_TRUE(editor->OutOfRange()) << c.typed;
      // Waits instead of checking at once, since the focus may come back only through the event
      // loop, notably in the "99" case, where the tree had just taken it.
      EXPECT_TRUE(pumpUntil([&] { return w->hasFocus(); }, 3000)) << c.typed;
      EXPECT_TRUE(f.owner.changes.empty()) << c.typed;
      // Escape still gets out, without a value.
      userKey(w, Qt::Key_Escape);
      deliverPosted();
    } else {
      // A committed number is recorded as a single 2, where clicks on checks record 1.
      EXPECT_TRUE(f.owner.changes == std::vector<int>{2} || c.escape) << c.typed;
    }
    // By now the editor is closed in every case, including the refused ones, which were left with
    // Escape and so still show the old "5".
    EXPECT_EQ(f.tree.GetEditor(), nullptr) << c.typed;
    EXPECT_EQ(f.tree.GetSubItemText(f.edit, 1), QString::fromLatin1(c.cell)) << c.typed;
  }
}

TEST(CDetailListTreeEdit, OpensOnlyOverAFilledCellInTheHeader) {
  TreeFixture f;
  EXPECT_EQ(f.tree.editSubItem(f.edit, 2), nullptr);  // empty cell
  EXPECT_EQ(f.tree.editSubItem(f.edit, 3), nullptr);  // past the header
  CDetailListTreeEdit* first = f.tree.editSubItem(f.edit, 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Column(), 1);
  fw::RECT r;
  first->GetWindowRect(&r);
  // The editor is 3 pixels narrower than its cell, so 77 wide for a cell of 80.
  EXPECT_EQ(r.right - r.left, TreeFixture::kCell - 3);
  // A second editor replaces the first; the tree going away takes it along.
  f.tree.SetItemText(f.edit, QStringLiteral("Count;5;6"));
  // After this call first must not be used any more. second is still open when the test ends, so
  // the fixture destroys the tree under an open editor.
  CDetailListTreeEdit* second = f.tree.editSubItem(f.edit, 2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(f.tree.GetEditor(), second);
  EXPECT_EQ(second->GetWindowText(), QStringLiteral("6"));
}

TEST(CDetailListTreeCtrl, DrawsEachCellsCheckFromItsBit) {
  TreeFixture f;
  // Only the data word is set, and bit 0 stays clear because one cell is off. The pictures checked
  // below must therefore come from bits 1 and 2.
  f.tree.SetItemData(f.element, Tree::MakeItemData(Tree::kCheckRow, 2, 2, 0x2));  // #1 on, #2 off
  fw::DC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  fw::Bitmap surface;
  surface.CreateBitmap(400, 220);
  dc.SelectObject(&surface);
  dc.FillSolidRect(fw::RECT{0, 0, 400, 220}, fw::GetSysColor(fw::COLOR_WINDOW));
  // Draws straight onto the memory surface, so the test needs no paint event and can compare exact
  // pixels.
  f.tree.DrawRow(&dc, f.element, fw::GetSysColor(fw::COLOR_WINDOW), false);
  fw::RECT row;
  f.tree.GetItemRect(f.element, &row, false);
  // The 16 pixel picture is centred in the row's height: in a row 20 high it starts 2 below the
  // row's top.
  const int top = row.top + (row.bottom - row.top - 16) / 2;
  const QImage& image = surface.image();
  const auto cellImage = [&](int column) {
    return image.copy(TreeFixture::kLabel + (column - 1) * TreeFixture::kCell, top, 16, 16)
        .convertToFormat(QImage::Format_RGB32);
  };
  // Both sides are brought to the same format first, because QImage's comparison also fails when
  // only the formats differ.
  const auto picture = [&](int index) { return f.images->GetImage(index).convertToFormat(QImage::Format_RGB32); };
  EXPECT_EQ(cellImage(1), picture(kCheckImageChecked));
  EXPECT_EQ(cellImage(2), picture(kCheckImageUnchecked));
  // The label is written in the label column.
  fw::RECT text;
  // With true the rectangle is that of the label's text; with false, as above, it is that of the
  // whole row.
  f.tree.GetItemRect(f.element, &text, true);
  EXPECT_GT(darkPixels(image, text.left, text.top + 1, TreeFixture::kLabel - 4, text.bottom - 1), 0);
}

}  // namespace detail_list_tree_test_names
