/*
 * Paints the radio cells itself and turns clicks into new item data. The reflected custom-draw
 * notification brings each cell to OnCustomDraw, which picks an image with RadioImageIndex from
 * the row's bits. OnLButtonDown changes those bits and invalidates the list, so the next paint
 * shows the new choice. GetCellRect serves both painting and RadioZone, which keeps the button and
 * its click zone together. Until SetRadioImages has supplied images, the button cells show only
 * their background.
 */
#include "panels/kit/CListCtrlRadio.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "controls/CListCtrlEx.h"
#include "framework/Messages.h"
#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"

namespace {

constexpr int kImageCount = 5;
// The radio is drawn in a 15-pixel square inside the 16-pixel image.
constexpr int kRadioSize = 15;

QImage RadioImage(int size, int index) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  // Image 0 stays blank but keeps its place, so that 1 to 4 match the numbers RadioImageIndex
  // returns.
  if (index == 0) return image;
  QStyle* style = QApplication::style();
  if (!style) return image;
  QStyleOptionButton option;
  option.rect = QRect(0, 0, kRadioSize, kRadioSize);
  option.palette = QApplication::palette();
  const bool enabled = index == 1 || index == 2;
  const bool chosen = index == 2 || index == 4;
  option.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) | (chosen ? QStyle::State_On : QStyle::State_Off);
  // The state flag alone may not grey the button, since a style can take its colours from the
  // palette's current group.
  if (!enabled) option.palette.setCurrentColorGroup(QPalette::Disabled);
  QPainter painter(&image);
  style->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, nullptr);
  return image;
}

}  // namespace

CListCtrlRadio::CListCtrlRadio() { MapReflectNotify(fw::NM_CUSTOMDRAW, &CListCtrlRadio::OnCustomDraw); }

CListCtrlRadio::~CListCtrlRadio() = default;

std::unique_ptr<fw::ImageList> CListCtrlRadio::BuildRadioImageList() {
  if (!QApplication::style()) return nullptr;
  auto list = std::make_unique<fw::ImageList>();
  if (!list->Create(16, 16, fw::ILC_COLOR32, kImageCount, 1)) return nullptr;
  // One failed image gives up the whole list, because a gap would shift the indexes of the images
  // after it.
  for (int k = 0; k < kImageCount; ++k)
    if (list->Add(RadioImage(16, k)) < 0) return nullptr;
  return list;
}

void CListCtrlRadio::SetRadioImages(std::unique_ptr<fw::ImageList> images) {
  images_ = std::move(images);
  // The size centres both the image and the click zone; null images leave the last size in place.
  if (images_) imageSize = images_->GetIconSize().cx;
  if (GetSafeHwnd()) Invalidate(true);
}

// Data 5 (bits 0 and 2) gives image 2 in column 2 and image 1 in column 1. Data 4, with bit 0
// clear, gives 4 and 3.
int CListCtrlRadio::RadioImageIndex(fw::UINT_PTR data, int column) {
  const bool enabled = (data & 1u) != 0;
  // Column 0 is left out because its bit is the row's enabled flag; the upper bound keeps the
  // shift valid where UINT_PTR has 32 bits.
  const bool chosen = column >= 1 && column < 32 && (data & (fw::UINT_PTR{1} << column)) != 0;
  if (enabled) return chosen ? 2 : 1;
  return chosen ? 4 : 3;
}

bool CListCtrlRadio::GetCellRect(int item, int column, fw::RECT* rect) const {
  if (!rect || item < 0 || item >= GetItemCount()) return false;
  if (column == 0 || GetColumnCount() <= 1) {
    fw::RECT row;
    if (!GetItemRect(item, &row, fw::LVIR_BOUNDS)) return false;
    // The bounds fetched for column 0 are those of the whole row, so they are cut where column 1
    // begins.
    if (GetColumnCount() > 1) {
      fw::RECT next;
      if (!GetSubItemRect(item, 1, fw::LVIR_BOUNDS, &next)) return false;
      row.right = next.left;
    }
    *rect = row;
    return true;
  }
  return GetSubItemRect(item, column, fw::LVIR_BOUNDS, rect);
}

// For a cell from x 100 to 160 and 16-pixel images, left is 100 + (30 - 8) + 1 = 123 and right is
// 123 + 16 - 3 = 136. OnCustomDraw places the image at the same 123, so change both sums together.
// The rect must not be null.
bool CListCtrlRadio::RadioZone(int item, int column, fw::RECT* rect) const {
  fw::RECT cell;
  if (column < 1 || !GetCellRect(item, column, &cell)) return false;
  const int width = cell.right - cell.left;
  rect->top = cell.top + 1;
  rect->bottom = cell.bottom;
  rect->left = cell.left + (width / 2 - imageSize / 2) + 1;
  rect->right = rect->left + imageSize - 3;
  return true;
}

void CListCtrlRadio::OnCustomDraw(fw::NMHDR* header, fw::LRESULT* result) {
  auto* cd = reinterpret_cast<fw::NMLVCUSTOMDRAW*>(header);
  const fw::DWORD stage = cd->nmcd.dwDrawStage;
  // This answer asks for a further call per cell; without it the subitem stage below would not
  // arrive.
  if (stage == fw::CDDS_PREPAINT || stage == fw::CDDS_ITEMPREPAINT) {
    *result = fw::CDRF_NOTIFYSUBITEMDRAW;
    return;
  }
  if (stage != (fw::CDDS_ITEMPREPAINT | fw::CDDS_SUBITEM) || !cd->nmcd.dc) {
    *result = fw::CDRF_DODEFAULT;
    return;
  }
  const int item = static_cast<int>(cd->nmcd.dwItemSpec);
  const int column = cd->iSubItem;
  fw::DC& dc = *cd->nmcd.dc;
  fw::RECT cell;
  if (!GetCellRect(item, column, &cell)) {
    *result = fw::CDRF_DODEFAULT;
    return;
  }
  const bool selected = (GetItemState(item, fw::LVIS_SELECTED) & fw::LVIS_SELECTED) != 0;
  cd->clrText = fw::GetSysColor(selected ? fw::COLOR_HIGHLIGHTTEXT : fw::COLOR_WINDOWTEXT);
  cd->clrTextBk = fw::GetSysColor(selected ? fw::COLOR_HIGHLIGHT : fw::COLOR_WINDOW);
  // The cell is filled first because CDRF_SKIPDEFAULT, returned at the end, keeps the control from
  // painting anything there.
  dc.FillSolidRect(cell, cd->clrTextBk);
  dc.SetBkMode(fw::TRANSPARENT);
  if (column == 0) {
    dc.SetTextColor(cd->clrText);
    fw::RECT text = cell;
    text.left += 5;
    dc.DrawText(GetItemText(item, 0), &text, fw::DT_SINGLELINE | fw::DT_VCENTER | fw::DT_LEFT);
  } else if (images_) {
    const int index = RadioImageIndex(GetItemData(item), column);
    if (index < images_->GetImageCount()) {
      const int x = cell.left + 1 + ((cell.right - cell.left) / 2 - imageSize / 2);
      images_->Draw(&dc, index, fw::POINT{x, cell.top + 1}, fw::ILD_TRANSPARENT);
    }
  }
  *result = fw::CDRF_SKIPDEFAULT;
}

void CListCtrlRadio::OnLButtonDown(fw::UINT flags, fw::POINT point) {
  int column = -1;
  const int item = ListSubItemHitTest(*this, point, &column);
  // Read before the base handler runs, since that handler may select the row and make a first
  // click look like a second one.
  const bool wasSelected = item >= 0 && (GetItemState(item, fw::LVIS_SELECTED) & fw::LVIS_SELECTED) != 0;
  const fw::HWND self = GetSafeHwnd();
  fw::ListCtrl::OnLButtonDown(flags, point);
  // The base handler can run other code that destroys the window or removes rows, so the saved
  // handle and the row are checked again before use.
  if (!fw::Wnd::FromHandle(self) || item < 0 || item >= GetItemCount()) return;
  if (!wasSelected) {
    // A click on an unselected row only selects it.
    SetItemState(item, fw::LVIS_SELECTED | fw::LVIS_FOCUSED, fw::LVIS_SELECTED | fw::LVIS_FOCUSED);
    return;
  }
  fw::RECT zone;
  // Clicks on column 0 or outside the columns end here, as RadioZone refuses columns below 1.
  if (!RadioZone(item, column, &zone)) return;
  if (point.x < zone.left || point.x >= zone.right || point.y < zone.top || point.y >= zone.bottom) return;
  fw::UINT_PTR data = GetItemData(item);
  if ((data & 1u) == 0) return;
  data |= fw::UINT_PTR{1} << column;
  // Columns 1 and 2 exclude each other: data 3 (enabled, column 1) clicked in column 2 becomes 7,
  // then 5 once bit 1 is cleared.
  if (column == 1) data &= ~fw::UINT_PTR{4};
  if (column == 2) data &= ~fw::UINT_PTR{2};
  SetItemData(item, data);
  Invalidate(true);
}

bool CListCtrlRadio::PreTranslateMessage(fw::MSG* msg) {
  // While the list's input is held, the release goes on to the base class and no message is posted
  // for it.
  if (msg && msg->message == fw::WM_KEYUP && msg->wParam == fw::VK_SPACE && !ListInputHeld(*this)) {
    fw::Wnd* parent = GetParent();
    // Starting from -1 finds the first selected row; with none selected the key is passed on as
    // usual.
    const int row = GetNextItem(-1, fw::LVNI_SELECTED);
    if (parent && row >= 0) {
      parent->PostMessage(fw::WM_LIST_SPACEKEY, static_cast<fw::WPARAM>(row), 0);
      return true;
    }
  }
  return fw::ListCtrl::PreTranslateMessage(msg);
}
