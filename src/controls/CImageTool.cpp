/*
 * Captures a screen area covered by this application's own windows into a bitmap, and writes
 * bitmaps out as uncompressed 32-bit BMP files. SaveBitmapFile puts a file header before the block
 * BitmapToDib builds, which already holds the info header and the pixels. Failures come back as
 * false or an empty array.
 */
#include "controls/CImageTool.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QWidget>
#include <QtEndian>

#include "framework/ui/Wnd.h"

namespace {

constexpr int kFileHeader = 14;
constexpr int kInfoHeader = 40;
constexpr int kBitCount = 32;  // the display's format

// BMP fields are little-endian whatever the host's byte order. The caller must make sure the array
// reaches past the written field.
void put16(QByteArray& b, int at, quint16 v) { qToLittleEndian(v, b.data() + at); }
void put32(QByteArray& b, int at, quint32 v) { qToLittleEndian(v, b.data() + at); }

}  // namespace

bool CImageTool::CaptureRect(const fw::RECT* rect, fw::Bitmap* bitmap) {
  if (!rect || !bitmap) return false;
  const int w = fw::Width(*rect), h = fw::Height(*rect);
  if (!bitmap->CreateBitmap(w, h)) return false;
  QPainter p(&bitmap->image());
  const QWidgetList windows = QApplication::topLevelWidgets();
  for (QWidget* window : windows) {
    if (!window->isVisible()) continue;
    // Turns the window's screen position into bitmap coordinates: a window at (300, 200) and a
    // rectangle starting at (100, 50) give (200, 150). Negative results are fine, as the painter
    // clips them.
    const QPoint at = window->geometry().topLeft() - QPoint(rect->left, rect->top);
    if (!QRect(at, window->size()).intersects(QRect(0, 0, w, h))) continue;
    p.drawPixmap(at, window->grab());
  }
  return true;
}

QByteArray CImageTool::BitmapToDib(const fw::Bitmap* bitmap) {
  if (!bitmap || bitmap->image().isNull()) return QByteArray();
  const QImage image = bitmap->image().convertToFormat(QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // Rows are padded to whole 4-byte units; at 32 bits the result is simply 4 * w, 12 bytes for a
  // width of 3.
  const int stride = ((kBitCount * w + 31) / 32) * 4;
  const int imageSize = stride * h;
  QByteArray dib(kInfoHeader + imageSize, '\0');
  put32(dib, 0, kInfoHeader);
  put32(dib, 4, static_cast<quint32>(w));
  put32(dib, 8, static_cast<quint32>(h));  // positive: bottom-up rows
  put16(dib, 12, 1);
  put16(dib, 14, kBitCount);
  put32(dib, 16, 0);  // BI_RGB
  put32(dib, 20, static_cast<quint32>(imageSize));
  for (int y = 0; y < h; ++y) {
    // The first row stored is the image's last, matching the positive height in the header.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
    char* out = dib.data() + kInfoHeader + y * stride;
    for (int x = 0; x < w; ++x) {
      out[4 * x] = static_cast<char>(qBlue(line[x]));
      out[4 * x + 1] = static_cast<char>(qGreen(line[x]));
      out[4 * x + 2] = static_cast<char>(qRed(line[x]));
      out[4 * x + 3] = 0;
    }
  }
  return dib;
}

bool CImageTool::SaveBitmapFile(fw::Wnd* wnd, fw::Bitmap* bitmap, const QString& path) {
  if (!wnd || !wnd->GetSafeHwnd()) return false;
  const QByteArray dib = BitmapToDib(bitmap);
  if (dib.isEmpty()) return false;
  QByteArray header(kFileHeader, '\0');
  header[0] = 'B';
  header[1] = 'M';
  // The size of the whole file: a 2 by 2 image has 16 pixel bytes, a 56-byte block and a 70-byte
  // file.
  put32(header, 2, static_cast<quint32>(kFileHeader + dib.size()));
  put32(header, 10, kFileHeader + kInfoHeader);  // no colour table at 32 bits
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool written = file.write(header) == header.size() && file.write(dib) == dib.size();
  file.close();
  // Writes are buffered, so a full disk may show only when close flushes them; the error is
  // therefore read after closing.
  return written && file.error() == QFile::NoError;
}
