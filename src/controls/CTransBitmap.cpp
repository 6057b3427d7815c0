/*
 * Holds a bitmap and, beside it, an icon image, and draws either one onto a DC. The load methods
 * fill it from resources, while BeginComposition gives it an empty bitmap for a control to draw
 * into. A held icon also affects bitmap drawing and the reported width, so loading a bitmap drops
 * it first.
 */
#include "controls/CTransBitmap.h"

#include "base/AppLog.h"
#include "framework/ui/Images.h"

bool CTransBitmap::LoadBitmap(fw::UINT id) {
  icon_ = QImage();
  resourceId_ = id;
  return fw::Bitmap::LoadBitmap(id);
}

bool CTransBitmap::LoadIcon(fw::UINT id) {
  const QImage natural = fw::LoadIconImage(static_cast<int>(id));
  if (natural.isNull()) {
    WriteAppLog(QString(), QStringLiteral("CTransBitmap"), QStringLiteral("LoadIcon"), QStringLiteral("Error"),
                QString::asprintf("id=%u %d", id, 1813), LogError);  // 1813: resource not found
    return true;
  }
  // The natural size is found by a first load; the other overload then loads again at that size
  // and records it.
  return LoadIcon(id, natural.width(), natural.height());
}

bool CTransBitmap::LoadIcon(fw::UINT id, int width, int height) {
  icon_ = QImage();
  resourceId_ = id;
  iconWidth_ = width;
  iconHeight_ = height;
  icon_ = fw::LoadIconImage(static_cast<int>(id), width, height);
  if (icon_.isNull())
    WriteAppLog(QString(), QStringLiteral("CTransBitmap"), QStringLiteral("LoadIcon"), QStringLiteral("Error"),
                QString::asprintf("id=%u cx=%d cy=%d", id, width, height), LogError);
  // Success has to be read from HasIcon, since a failed load returns true as well.
  return true;
}

int CTransBitmap::GetWidth() const { return HasIcon() ? iconWidth_ : width(); }

void CTransBitmap::DrawTransparent(fw::DC* dc, int x, int y, fw::COLORREF transparent, bool asIcon) {
  if (!dc) return;
  if (asIcon && HasIcon()) {
    dc->DrawImage(x, y, icon_);
    icon_ = QImage();
    return;
  }
  if (image().isNull()) return;
  // The mask blit: pixels of the transparent colour leave the destination
  // unchanged, all others show the bitmap. The destination's colours are
  // the mask colours meanwhile and come back afterwards.
  const fw::COLORREF oldBack = dc->SetBkColor(maskBack_);
  const fw::COLORREF oldText = dc->SetTextColor(maskText_);
  QImage shown = image();
  // With an icon held but bitmap mode asked for, the bitmap is cut to the icon's size, counted
  // from its top left corner.
  if (HasIcon()) shown = shown.copy(0, 0, iconWidth_, iconHeight_);
  dc->DrawImage(x, y, fw::MaskColor(shown, transparent));
  dc->SetTextColor(oldText);
  dc->SetBkColor(oldBack);
}

bool CTransBitmap::BeginComposition(fw::Wnd* wnd, fw::DC& mem, fw::RECT& client, const QString& className,
                                    const QString& method) {
  // The old picture goes first, so a failure below leaves a null image, which the controls test
  // before painting.
  DeleteObject();
  image() = QImage();
  wnd->GetClientRect(&client);
  fw::ClientDC ref(wnd);
  mem.CreateCompatibleDC(&ref);
  if (!CreateCompatibleBitmap(&ref, fw::Width(client), fw::Height(client))) {
    WriteAppLog(QString(), className, method, QStringLiteral("Error"), QStringLiteral("CreateCompatibleBitmap"),
                LogError);
    return false;
  }
  // From here on, what the caller draws into mem lands in this bitmap, until the caller deletes
  // the DC.
  mem.SelectObject(this);
  return true;
}
