/*
 * Draws the check-box pictures side by side on one off-screen strip, then cuts the strip into
 * cells and adds them to a new image list. A failure at any step returns null, not a partly filled
 * list.
 */
#include "controls/CheckBoxImages.h"

#include "framework/UiConstants.h"
#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/ThemedDraw.h"

namespace {

constexpr int kCell = 16;
constexpr int kCellCount = 4;

}  // namespace

std::unique_ptr<fw::ImageList> CreateCheckBoxImageList(fw::DC* dc) {
  fw::DC memory;
  if (!memory.CreateCompatibleDC(dc)) return nullptr;
  fw::Bitmap strip;
  if (!strip.CreateCompatibleBitmap(dc, kCell * kCellCount, kCell)) return nullptr;
  auto list = std::make_unique<fw::ImageList>();
  if (!list->Create(kCell, kCell, fw::ILC_COLOR32, kCellCount, 1)) return nullptr;

  const fw::COLORREF window = fw::GetSysColor(fw::COLOR_WINDOW);
  fw::Bitmap* old = memory.SelectObject(&strip);
  memory.FillSolidRect(fw::RECT{0, 0, kCell * kCellCount, kCell}, window);
  // Cell 0 stays blank; the mixed box is the greyed tick on the face colour.
  const fw::UINT states[kCellCount] = {0, fw::DFCS_BUTTONCHECK | fw::DFCS_FLAT,
                                       fw::DFCS_BUTTONCHECK | fw::DFCS_FLAT | fw::DFCS_CHECKED,
                                       fw::DFCS_BUTTONCHECK | fw::DFCS_FLAT | fw::DFCS_CHECKED | fw::DFCS_INACTIVE};
  for (int k = 0; k < kCellCount; ++k) {
    // The frame is 15 x 15, so the last column and row of the cell keep the window colour and
    // neighbouring boxes do not touch.
    fw::RECT cell{kCell * k, 0, kCell * k + kCell - 1, kCell - 1};
    memory.FillSolidRect(cell, window);
    if (k > 0) fw::DrawFrameControl(&memory, &cell, fw::DFC_BUTTON, states[k]);
  }
  // The strip must leave the memory context before the bitmap is destroyed at the end of the
  // function.
  memory.SelectObject(old);
  // The order of adding sets the image index, which must match CheckBoxImage: the cell copied from
  // x = 48 becomes index 3, kCheckImageMixed.
  for (int k = 0; k < kCellCount; ++k)
    if (list->Add(strip.image().copy(kCell * k, 0, kCell, kCell)) < 0) return nullptr;
  return list;
}
