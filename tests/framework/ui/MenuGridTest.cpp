// Owner-drawn menu entries, menu buttons, owner-drawn tabs and the property grid.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "framework/ui/DC.h"
#include "framework/ui/Menu.h"
#include "framework/ui/MenuButton.h"
#include "framework/ui/PropertyGrid.h"
#include "framework/ui/TabCtrl.h"
#include "framework/ui/UiTestSupport.h"

namespace menu_grid_test_names {

using namespace uitest;

namespace {

// Entries 20 px high, as wide as 10 px per unit of their item data; drawn
// red when selected, else blue, with a black check square when checked.
class SwatchMenu : public fw::Menu {
 public:
  // Each width follows from the entry's data: 0 gives 10 px, 2 gives 30 and 5 gives 60. The extra
  // 10 keeps an entry with data 0 from having no width at all, and lets a test tell entries apart
  // by size alone.
  void MeasureItem(fw::MEASUREITEMSTRUCT* item) override {
    item->itemWidth = static_cast<fw::UINT>(10 * item->itemData + 10);
    item->itemHeight = 20;
  }
  void DrawItem(fw::DRAWITEMSTRUCT* item) override {
    // One state is kept per drawing call, in call order, so a test can count the drawings and look
    // up the flags of each.
    states.push_back(item->itemState);
    item->pDC->FillSolidRect(item->rcItem, (item->itemState & fw::ODS_SELECTED) ? fw::RGB(255, 0, 0) : fw::RGB(0, 0, 255));
    // The mark goes on after the fill, which would otherwise cover it. Its square is fixed at the
    // picture's origin and not taken from rcItem, so only the leftmost 20 px of an entry drawn
    // there are touched.
    if (item->itemState & fw::ODS_CHECKED) fw::DrawMenuCheckMark(item->pDC, fw::RECT{0, 0, 20, 20}, 0);
  }
  std::vector<fw::UINT> states;
};

// Ties the hook to a scope: the destructor clears it even when a failed ASSERT leaves the test
// early, so no later test meets a hook whose captured locals are gone. It clears the hook and does
// not restore an earlier one, so two of these must not be nested.
struct PopupScript {
  explicit PopupScript(fw::PopupMenuHook hook) { fw::SetPopupMenuHook(std::move(hook)); }
  ~PopupScript() { fw::SetPopupMenuHook(nullptr); }
};

// Records the commands and messages its children send.
class Parent : public fw::Wnd {
 public:
  // The window is made in the constructor, so children can be created on a Parent at once.
  Parent() { Create(0, fw::RECT{0, 0, 420, 300}, nullptr, 0, QStringLiteral("parent")); }
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override {
    commands.push_back({fw::LOWORD(wParam), fw::HIWORD(wParam)});
    // Runs while the command is still being dispatched, which lets a test see what a handler could
    // read at that moment. The command is already recorded by then.
    if (onCommand) onCommand();
    return fw::Wnd::OnCommand(wParam, lParam);
  }
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    // For this message lParam carries the changed property and wParam the id of the grid. The
    // message ends here and does not go on to the base class. The stored pointers are not owned.
    if (message == fw::WM_PROPERTY_CHANGED) {
      changed.push_back(reinterpret_cast<fw::GridProperty*>(lParam));
      changedIds.push_back(static_cast<int>(wParam));
      return 0;
    }
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::pair<int, int>> commands;
  std::function<void()> onCommand;
  std::vector<fw::GridProperty*> changed;
  std::vector<int> changedIds;
};

}  // namespace

TEST(OwnerDrawnMenu, EntriesKeepIdsDataAndChecksAndAreDrawnByTheirMenu) {
  SwatchMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING, 11, QStringLiteral("one"));
  menu.AppendMenu(fw::MF_STRING | fw::MF_CHECKED, 12, QStringLiteral("two"));
  // Inserting at position 0 moves the other entries down by one: the ids are now 0, 11, 12, and
  // the entry with id 12 is found at position 2 in the next call.
  ASSERT_TRUE(menu.InsertMenu(0, fw::MF_BYPOSITION | fw::MF_OWNERDRAW | fw::MF_DISABLED, 0, QString(), 0));
  ASSERT_TRUE(menu.ModifyMenu(2, fw::MF_BYPOSITION | fw::MF_OWNERDRAW | fw::MF_CHECKED, 12, QString(), 2));
  // Without MF_BYPOSITION the first argument is an id, not an index. The order becomes 0, 11, 13,
  // 12, which the positions used below rely on.
  ASSERT_TRUE(menu.InsertMenu(12, fw::MF_OWNERDRAW, 13, QString(), 5));  // before the entry with id 12
  ASSERT_EQ(menu.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuItemID(3), 12u);
  EXPECT_EQ(menu.GetMenuItemData(3, fw::MF_BYPOSITION), 2u);
  EXPECT_EQ(menu.GetMenuItemData(13, fw::MF_BYCOMMAND), 5u);
  EXPECT_TRUE(menu.GetMenuState(3, fw::MF_BYPOSITION) & fw::MF_CHECKED);
  EXPECT_EQ(menu.GetMenuString(3, fw::MF_BYPOSITION), QString());

  // Position 2 holds id 13 with data 5, so the width is 10 * 5 + 10 = 60.
  const fw::SIZE size = menu.MeasureEntry(2);
  EXPECT_EQ(size.cx, 60);
  EXPECT_EQ(size.cy, 20);
  const QImage plain = menu.RenderEntry(0, false);
  // Position 3 is the checked entry with data 2, hence 30 px wide. The check square ends at x =
  // 20, so the pixel at x = 25 shows the bare red of the selection.
  const QImage selected = menu.RenderEntry(3, true);
  ASSERT_EQ(plain.size(), QSize(10, 20));
  EXPECT_EQ(plain.pixelColor(5, 10), QColor(0, 0, 255));
  EXPECT_EQ(selected.pixelColor(25, 10), QColor(255, 0, 0));
  // The check mark passes through the middle of its square.
  EXPECT_EQ(selected.pixelColor(8, 14), QColor(0, 0, 0));
  // Measuring draws nothing: the two states come from the two RenderEntry calls, the selected
  // entry being the second.
  ASSERT_EQ(menu.states.size(), 2u);
  EXPECT_EQ(menu.states[1] & (fw::ODS_SELECTED | fw::ODS_CHECKED), fw::ODS_SELECTED | fw::ODS_CHECKED);

  // Attach moves the entries over and leaves the source menu empty.
  fw::Menu other;
  other.Attach(menu);
  EXPECT_EQ(other.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

namespace {
// Returns the address of its argument so that a bitmap can be filled and passed on within one
// call.
fw::Bitmap* solidBitmap(fw::Bitmap& bitmap, const QColor& color) {
  bitmap.CreateBitmap(24, 24);
  bitmap.image().fill(color);
  return &bitmap;
}
// Where a colour shows in a picture; empty when nowhere.
QRect whereShown(const QImage& image, const QColor& color) {
  // Grows a bounding box from an empty rectangle, one matching pixel at a time. Only exact colour
  // matches count, so blended edge pixels are left out, and separate patches end up in one box
  // that spans them.
  QRect found;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == color) found |= QRect(x, y, 1, 1);
  return found;
}
}  // namespace

TEST(MenuCheckBitmaps, AnEntryShowsThePictureOfItsCheckStateInItsOwnRow) {
  const QColor offColor(0, 200, 0), onColor(200, 0, 200);
  fw::Bitmap off, on;
  fw::Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING, 21, QStringLiteral("first entry"));
  menu.AppendMenu(fw::MF_STRING, 22, QStringLiteral("second entry"));
  ASSERT_TRUE(menu.SetMenuItemBitmaps(22, fw::MF_BYCOMMAND, solidBitmap(off, offColor), solidBitmap(on, onColor)));
  // An id that no entry has is refused.
  EXPECT_FALSE(menu.SetMenuItemBitmaps(99, fw::MF_BYCOMMAND, &off, &on));
  // The entry keeps its own copies.
  off.image().fill(Qt::black);
  EXPECT_EQ(menu.GetItems()[1].uncheckedMark.pixelColor(3, 3), offColor);
  EXPECT_TRUE(menu.GetItems()[0].uncheckedMark.isNull());

  struct Case {
    fw::UINT check;
    QColor shown, hidden;
  } cases[] = {{fw::MF_UNCHECKED, offColor, onColor}, {fw::MF_CHECKED, onColor, offColor}};
  // Each round also proves that the picture of the other state is gone. The colours differ from
  // each other and are unusual for a menu, so a match can be taken for the picture.
  for (const Case& c : cases) {
    menu.CheckMenuItem(22, fw::MF_BYCOMMAND | c.check);
    const QImage image = menu.RenderMenu();
    ASSERT_FALSE(image.isNull());
    const QRect mark = whereShown(image, c.shown);
    // The bitmaps are 24 px wide, but the bound is only 8, which leaves room for drawing them
    // smaller and still rules out a stray pixel.
    EXPECT_GE(mark.width(), 8) << c.check;
    EXPECT_GE(mark.height(), 8) << c.check;
    // In the check column of the second row: left of the text, below the middle.
    EXPECT_LT(mark.right(), image.width() / 3) << c.check;
    EXPECT_GT(mark.top(), image.height() / 2) << c.check;
    EXPECT_TRUE(whereShown(image, c.hidden).isEmpty()) << c.check;
  }
  // Without pictures a checked entry shows no picture of its own.
  menu.SetMenuItemBitmaps(22, fw::MF_BYCOMMAND, nullptr, nullptr);
  // The loop left entry 22 checked, so this is the colour that would still show had the pictures
  // stayed.
  EXPECT_TRUE(whereShown(menu.RenderMenu(), onColor).isEmpty());
}

TEST(MenuButton, SendsClickedOnlyAfterAChosenCommandWhichItCanRead) {
  Parent parent;
  fw::MenuButton button;
  ASSERT_TRUE(button.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::BS_PUSHBUTTON, fw::RECT{10, 10, 90, 34}, &parent, 77,
                            QStringLiteral("Menu")));
  fw::Menu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING, 501, QStringLiteral("first"));
  menu.AppendMenu(fw::MF_STRING, 502, QStringLiteral("second"));
  button.SetMenu(&menu);
  fw::UINT readInHandler = 0;
  // Reads the result from inside the notification, which shows that it is set before BN_CLICKED
  // goes out and not only afterwards.
  parent.onCommand = [&] { readInHandler = button.GetMenuResult(); };

  fw::POINT shownAt{};
  fw::UINT answer = 502;
  // Stands in for the user's choice in the popup. It captures answer by reference, so the
  // assignments further down change what this same hook returns.
  PopupScript script([&](const fw::Menu& m, fw::POINT at) {
    shownAt = at;
    EXPECT_EQ(&m, &menu);
    return answer;
  });
  userClick(button.GetWidget());
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0], std::make_pair(77, int(fw::BN_CLICKED)));
  EXPECT_EQ(readInHandler, 502u);
  // The menu is expected at the button's lower left corner, in the coordinates GetWindowRect
  // gives.
  fw::RECT r;
  button.GetWindowRect(&r);
  EXPECT_EQ(shownAt.x, r.left);
  EXPECT_EQ(shownAt.y, r.bottom);

  answer = 0;  // dismissed
  userClick(button.GetWidget());
  // The count stays at 1 because a dismissed menu sends no command. The result falls back to 0 and
  // does not keep the earlier 502.
  EXPECT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(button.GetMenuResult(), 0u);

  answer = 501;  // from the keyboard
  userKey(button.GetWidget(), Qt::Key_Space, QStringLiteral(" "));
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(readInHandler, 501u);
}

namespace {
class RecordingTabs : public fw::TabCtrl {
 public:
  void DrawItem(fw::DRAWITEMSTRUCT* item) override {
    // Keeps a copy of the whole structure. The tests read only its plain values later, not the pDC
    // pointer, which belongs to the drawing call.
    records.push_back(*item);
    item->pDC->FillSolidRect(item->rcItem, fw::RGB(0, 160, 0));
  }
  std::vector<fw::DRAWITEMSTRUCT> records;
};
}  // namespace

TEST(TabCtrl, OwnerDrawnTabsAreDrawnByTheControlWithTheirIndexStateAndRectangle) {
  Parent parent;
  RecordingTabs owner;
  // Same class but without TCS_OWNERDRAWFIXED: the style, not the override, decides whether
  // DrawItem is called.
  RecordingTabs plain;
  ASSERT_TRUE(owner.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::TCS_OWNERDRAWFIXED, fw::RECT{0, 0, 300, 120}, &parent, 5));
  ASSERT_TRUE(plain.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{0, 150, 300, 270}, &parent, 6));
  for (RecordingTabs* t : {&owner, &plain})
    for (const char* text : {"Alpha", "Beta", "Gamma"}) t->InsertItem(t->GetItemCount(), QString::fromLatin1(text));
  // Must come before the first painting, because the loop below expects tab 1 to be the selected
  // one in every record.
  owner.SetCurSel(1);
  // Grabbing forces the control to paint, which is what fills the records.
  const QImage shot = owner.GetWidget()->grab().toImage();
  plain.GetWidget()->grab();
  EXPECT_TRUE(plain.records.empty());
  // More than three records are allowed, since a tab may be painted again. Each record is
  // therefore checked through its own itemID and not by its place in the list.
  ASSERT_GE(owner.records.size(), 3u);
  for (const fw::DRAWITEMSTRUCT& d : owner.records) {
    EXPECT_EQ(d.CtlType, fw::ODT_TAB);
    EXPECT_EQ(d.CtlID, 5u);
    fw::RECT expected;
    ASSERT_TRUE(owner.GetItemRect(static_cast<int>(d.itemID), &expected));
    EXPECT_TRUE(fw::EqualRect(d.rcItem, expected)) << d.itemID;
    EXPECT_EQ((d.itemState & fw::ODS_SELECTED) != 0, d.itemID == 1u) << d.itemID;
  }
  fw::RECT second;
  owner.GetItemRect(1, &second);
  EXPECT_EQ(shot.pixelColor((second.left + second.right) / 2, (second.top + second.bottom) / 2), QColor(0, 160, 0));
}

namespace {
QTreeWidget* treeOf(fw::PropertyGridCtrl& grid) { return qobject_cast<QTreeWidget*>(grid.GetWidget()); }

// ASSERT needs a function that returns void. A failure here leaves only this helper, and the
// calling test goes on.
void clickValue(fw::PropertyGridCtrl& grid, fw::GridProperty* p) { ASSERT_NE(userClickValue(grid, p), nullptr); }

template <class Editor>
Editor* openEditor(fw::PropertyGridCtrl& grid) {
  Editor* editor = nullptr;
  // The editor may open only after further events, so this polls for up to 2000 ms. After a
  // timeout the last finding is returned, which can be null or an editor still hidden; callers
  // check for null.
  pumpUntil([&] {
    editor = treeOf(grid)->viewport()->findChild<Editor*>();
    return editor && editor->isVisible();
  }, 2000);
  return editor;
}
}  // namespace

TEST(PropertyGrid, UserEditsSendTheChangeAndShowChangedValuesBold) {
  Parent parent;
  fw::PropertyGridCtrl grid;
  auto* root = new fw::GridProperty(QStringLiteral("Settings"));
  auto* k1 = new fw::GridProperty(QStringLiteral("K1"), QStringLiteral("1"), QString(), 1);
  auto* type = new fw::GridProperty(QStringLiteral("Type"), QStringLiteral("Gauss"), QString(), 6);
  // The order matters: one step down from Gauss must land on Gauss1 later in the test.
  for (const char* c : {"Gauss", "Gauss1", "Gauss2"}) type->AddOption(QString::fromLatin1(c));
  type->AllowEdit(false);
  root->AddSubItem(k1);
  root->AddSubItem(type);
  grid.AddProperty(root);  // before the window exists
  grid.MarkModifiedProperties(true);
  ASSERT_TRUE(grid.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::WS_BORDER | fw::WS_TABSTOP, fw::RECT{0, 0, 400, 200},
                          &parent, 1086));
  activate(parent.GetWidget());
  EXPECT_EQ(grid.FindItemByData(6), type);
  EXPECT_FALSE(grid.IsValueBold(k1));

  k1->SetValue(QStringLiteral("7"));  // from code: no message
  EXPECT_TRUE(parent.changed.empty());
  // Puts the original value back, so the editor opens with 1 and the later bold state comes from
  // the user's edit.
  k1->SetValue(QStringLiteral("1"));

  clickValue(grid, k1);
  QLineEdit* edit = openEditor<QLineEdit>(grid);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("1"));
  // The typed text replaces the old value: the result is 25, not 125.
  userType(edit, QStringLiteral("25"));
  EXPECT_EQ(edit->text(), QStringLiteral("25"));
  userKey(edit, Qt::Key_Return);  // the view commits on its next turn
  pumpUntil([&] { return !parent.changed.empty(); }, 2000);
  ASSERT_EQ(parent.changed.size(), 1u);
  EXPECT_EQ(parent.changed[0], k1);
  EXPECT_EQ(parent.changedIds[0], 1086);
  EXPECT_EQ(k1->GetValue(), QStringLiteral("25"));
  EXPECT_TRUE(grid.IsValueBold(k1));

  // Escape drops an edit.
  clickValue(grid, k1);
  edit = openEditor<QLineEdit>(grid);
  ASSERT_NE(edit, nullptr);
  userType(edit, QStringLiteral("9"));
  userKey(edit, Qt::Key_Escape);
  // Lets queued work run first, so that a late commit would show up in the count below.
  deliverPosted();
  EXPECT_EQ(parent.changed.size(), 1u);
  EXPECT_EQ(k1->GetValue(), QStringLiteral("25"));

  // A choice-only property offers its options and no free text.
  clickValue(grid, type);
  QComboBox* combo = openEditor<QComboBox>(grid);
  ASSERT_NE(combo, nullptr);
  EXPECT_FALSE(combo->isEditable());
  EXPECT_EQ(combo->count(), 3);
  userKey(combo, Qt::Key_Down);
  userKey(combo, Qt::Key_Return);
  // Waits for the second message in all: the first came from K1, and the dropped edit added none.
  pumpUntil([&] { return parent.changed.size() == 2u; }, 1000);
  ASSERT_EQ(parent.changed.size(), 2u);
  EXPECT_EQ(type->GetValue(), QStringLiteral("Gauss1"));
  EXPECT_TRUE(grid.IsValueBold(type));
  EXPECT_TRUE(grid.GetWidget()->grab().save(screenshotDir() + QStringLiteral("/property-grid.png")));
}

}  // namespace menu_grid_test_names
