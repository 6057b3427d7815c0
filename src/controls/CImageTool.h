#pragma once

#include <QByteArray>
#include <QString>

#include "framework/ui/GdiObjects.h"
#include "framework/ui/UiTypes.h"

namespace fw {
class Wnd;
}

// CImageTool: the screen-save command's capture and its BMP file.
// No screen can be read here, so CaptureRect composes the program's own
// visible top-level windows over the rectangle (black where none lies).
class CImageTool {
 public:
  virtual ~CImageTool() = default;

  // The screen rectangle as a new bitmap of its size; false for an empty
  // rectangle or no bitmap.
  static bool CaptureRect(const fw::RECT* rect, fw::Bitmap* bitmap);
  // Writes the bitmap as a BMP file (32 bits per pixel, bottom-up rows,
  // no colour table). True only when the whole file was written; no window
  // (or one without a handle), an empty bitmap or a file that can't be
  // created or written gives false.
  static bool SaveBitmapFile(fw::Wnd* wnd, fw::Bitmap* bitmap, const QString& path);
  // The DIB block of the file (40-byte header, then the rows from the
  // bottom up, each padded to 4 bytes); empty when there is no bitmap.
  static QByteArray BitmapToDib(const fw::Bitmap* bitmap);
};
