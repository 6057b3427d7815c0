// The demo start list: one button per row, placed over the visible rows,
// reporting its row to the dialog.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <vector>

#include "controls/CListCtrlDemo.h"
#include "base/LangText.h"
#include "framework/Messages.h"
#include "framework/ui/UiTestSupport.h"

namespace list_ctrl_demo_test_names {

using namespace uitest;

namespace {

// The demo start dialog as far as the list reaches it.
class DemoDialog : public fw::Wnd {
 public:
  DemoDialog() { Create(0, fw::RECT{0, 0, 420, 300}, nullptr, 0, QStringLiteral("demo")); }
  std::vector<fw::LPARAM> pressed;
  // Records the lParam of each WM_APP message, in order of arrival, and still hands every message
  // on to the base class.
  fw::LRESULT WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) override {
    if (message == fw::WM_APP) pressed.push_back(lParam);
    return fw::Wnd::WindowProc(message, wParam, lParam);
  }
};

struct DemoList {
  DemoDialog dialog;
  CListCtrlDemo list;
  std::vector<DemoEntry> entries;
  // The vector gets its full size here and must not grow later, because the list is given pointers
  // to its elements.
  DemoList(int rows, int fontHeight) : entries(static_cast<size_t>(rows)) {
    // EXPECT is used because a fatal ASSERT cannot be used in a constructor. The list is 4 * 53 +
    // 10 = 222 pixels high: four rows of 53 and a strip of the fifth.
    EXPECT_TRUE(list.Create(fw::WS_CHILD | fw::WS_VISIBLE | fw::LVS_REPORT | fw::LVS_SINGLESEL |
                                fw::LVS_OWNERDRAWFIXED | fw::LVS_NOCOLUMNHEADER,
                            fw::RECT{0, 0, 400, 4 * 53 + 10}, &dialog, 1478));
    list.SetOwnerDialog(&dialog);
    font.CreateFont(fontHeight, 0, 0, 0, fw::FW_NORMAL, 0, 0, 0, fw::DEFAULT_CHARSET, 0, 0, 0, 0, QString());
    // The font is set before any row is inserted, since the rows take their height from it.
    list.SetListFont(&font);
    list.InsertColumn(0, QString(), fw::LVCFMT_LEFT, 380);
    list.DeleteAllButtons();
    for (int row = 0; row < rows; ++row) {
      entries[static_cast<size_t>(row)].number = row;
      list.InsertButtonItem(row, QStringLiteral("Demo %1").arg(row), &entries[static_cast<size_t>(row)]);
    }
    dialog.ShowWindow(fw::SW_SHOW);
    // Called once the rows exist and the dialog is shown, so the tests read final button
    // positions.
    list.PlaceButtons();
  }
  fw::Font font;
};

// The geometry is relative to the button's parent widget, which lets it be compared directly with
// the list's item rectangles.
QRect geometryOf(CDemoButton* b) { return b->GetWidget()->geometry(); }

}  // namespace

TEST(CListCtrlDemo, RowsAreAsHighAsTheListFont) {
  struct Case {
    int lfHeight, row;
  } cases[] = {{-53, 53}, {50, 51}};
  for (const Case& c : cases) {
    DemoList demo(3, c.lfHeight);
    // The list's own rows, not only the buttons, take the measured height.
    EXPECT_EQ(demo.list.GetRowHeight(), c.row) << c.lfHeight;
    // Row 0 starts at 0 whatever the row height, so only the later rows can reveal a wrong one.
    for (int row : {1, 2}) {
      fw::RECT bounds;
      ASSERT_TRUE(demo.list.GetItemRect(row, &bounds, fw::LVIR_BOUNDS));
      EXPECT_EQ(bounds.top, row * c.row) << c.lfHeight;
      EXPECT_EQ(fw::Height(bounds), c.row);
      ASSERT_NE(demo.list.Button(row), nullptr);
      EXPECT_EQ(geometryOf(demo.list.Button(row)), fw::ToQRect(bounds)) << c.lfHeight << " row " << row;
    }
  }
}

TEST(CListCtrlDemo, APressPostsItsRowToTheDialog) {
  DemoList demo(6, -53);
  CDemoButton* third = demo.list.Button(3);
  ASSERT_NE(third, nullptr);
  ASSERT_TRUE(third->GetWidget()->isVisible());
  // A button's control ID is 0x8000 plus its row.
  EXPECT_EQ(third->GetDlgCtrlID(), 0x8003);
  userClick(third->GetWidget());
  // The row number is posted, not sent, so it arrives only once the message loop has run.
  ASSERT_TRUE(pumpUntil([&] { return !demo.dialog.pressed.empty(); }));
  EXPECT_EQ(demo.dialog.pressed, std::vector<fw::LPARAM>{3});
  EXPECT_EQ(demo.list.LastRow(), 3);
  // A command that is no row button's is not posted.
  demo.list.SendMessage(fw::WM_COMMAND, 0x8000 + 7, 0);
  // The queue is emptied before counting; a message posted by mistake would otherwise still be
  // waiting and go unnoticed.
  deliverPosted();
  EXPECT_EQ(demo.dialog.pressed.size(), 1u);
}

TEST(CListCtrlDemo, ScrollingMovesTheButtonsWithTheirRows) {
  DemoList demo(30, -53);
  // Four full rows fit: rows 0 to 3 and the one right after are shown.
  EXPECT_TRUE(demo.list.Button(4)->GetWidget()->isVisible());
  // Row 4 starts at 212, inside the 222 pixel list, but row 5 starts at 265 and its button must be
  // hidden.
  EXPECT_FALSE(demo.list.Button(5)->GetWidget()->isVisible());
  auto* area = qobject_cast<QAbstractScrollArea*>(demo.list.GetWidget());
  ASSERT_NE(area, nullptr);
  // QScrollBar clamps its value to the maximum, so with a shorter range the next step would scroll
  // less than two rows.
  ASSERT_GE(area->verticalScrollBar()->maximum(), 2);
  area->verticalScrollBar()->setValue(2);
  EXPECT_FALSE(demo.list.Button(1)->GetWidget()->isVisible());
  EXPECT_TRUE(demo.list.Button(2)->GetWidget()->isVisible());
  EXPECT_EQ(geometryOf(demo.list.Button(2)).top(), 0);
  // The scroll bar counts rows. With row 2 at the top, row 5 lies (5 - 2) * 53 = 159 pixels down.
  EXPECT_EQ(geometryOf(demo.list.Button(5)).top(), 3 * 53);
}

TEST(CListCtrlDemo, ButtonsKeepTheirRowAndTakeNewLabels) {
  DemoList demo(2, -20);
  demo.list.InsertButtonItem(0, QStringLiteral("Again"), &demo.entries[0]);
  EXPECT_EQ(demo.list.Button(0)->Caption(), QStringLiteral("Demo 0"));  // a row keeps its button
  demo.entries[1].number = 3;
  // Works on the entries behind the pointers given at insertion, so the changed number counts
  // without inserting the row again.
  demo.list.RelabelButtons();
  EXPECT_EQ(demo.list.Button(1)->Caption(), GetLangText(21, 1045));
  EXPECT_EQ(demo.list.Button(1)->GetWindowText(), GetLangText(21, 1045));
}

TEST(CDemoButton, ShowsTheDemoIconWithoutOneAndAtMost48Pixels) {
  CDemoButton button;
  QSize size;
  EXPECT_FALSE(button.ShownIcon(&size).isNull());
  EXPECT_EQ(size, QSize(32, 32));  // the demo icon
  QImage big(64, 40, QImage::Format_ARGB32);
  big.fill(Qt::red);
  button.SetDemoIcon(big);
  button.ShownIcon(&size);
  // Width and height are limited separately: 64 x 40 becomes 48 x 40, while scaling in proportion
  // would give 48 x 30.
  EXPECT_EQ(size, QSize(48, 40));
}

}  // namespace list_ctrl_demo_test_names
