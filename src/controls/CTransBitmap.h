#pragma once

#include <QImage>

#include "framework/ui/DC.h"
#include "framework/ui/GdiObjects.h"
#include "framework/ui/Wnd.h"

// CTransBitmap: a bitmap or an icon of the program's pictures, drawn with
// one colour left out (bitmaps) or with its own transparency (icons).
// An icon draws once: drawing it releases it, and the caller loads it again
// before the next draw.
class CTransBitmap : public fw::Bitmap {
 public:
  CTransBitmap() = default;
  ~CTransBitmap() override = default;

  // Drops a held icon and takes the bitmap of that id; false when the id
  // has no bitmap.
  virtual bool LoadBitmap(fw::UINT id);
  // Loads the icon at its natural size and measures it; a missing icon is
  // logged and leaves no icon (test HasIcon). Always true.
  bool LoadIcon(fw::UINT id);
  // Loads the icon at exactly that size (a header's icon layer).
  bool LoadIcon(fw::UINT id, int width, int height);
  bool HasIcon() const { return !icon_.isNull(); }
  void ReleaseIcon() { icon_ = QImage(); }

  // The icon width while an icon is held, else the bitmap width.
  int GetWidth() const;
  int IconWidth() const { return iconWidth_; }
  int IconHeight() const { return iconHeight_; }
  void SetIconSize(int width, int height) {
    iconWidth_ = width;
    iconHeight_ = height;
  }
  fw::UINT ResourceId() const { return resourceId_; }

  // Drops the picture held and starts a new one of the window's client
  // size, selected into `mem` (client receives the rectangle). When it
  // can't be made, logs (className, method, "Error",
  // "CreateCompatibleBitmap") and returns false: the window then shows no
  // picture until the next rebuild.
  bool BeginComposition(fw::Wnd* wnd, fw::DC& mem, fw::RECT& client, const QString& className, const QString& method);

  // Icon mode (asIcon and an icon held): the icon at its loaded size, which
  // then is released. Otherwise the bitmap, pixels of `transparent` leaving
  // the destination as it was.
  virtual void DrawTransparent(fw::DC* dc, int x, int y, fw::COLORREF transparent, bool asIcon);

 private:
  QImage icon_;
  int iconWidth_ = 0;
  int iconHeight_ = 0;
  fw::COLORREF maskText_ = 0x000000;
  fw::COLORREF maskBack_ = 0xFFFFFF;
  fw::UINT resourceId_ = 0;
};
