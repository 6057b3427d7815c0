// The screen-save capture and its BMP file.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>
#include <QtEndian>

#include "controls/CColorStatic.h"
#include "controls/CImageTool.h"
#include "framework/ui/UiTestSupport.h"
#include "support/TestEnv.h"

namespace {

// Reads a little-endian value at a byte offset, whatever the host's byte order or the alignment.
// It does not check the length, so callers must first make sure that the array reaches at + 4.
quint32 u32(const QByteArray& b, int at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 u16(const QByteArray& b, int at) { return qFromLittleEndian<quint16>(b.constData() + at); }

}  // namespace

TEST(CImageTool, WritesTheBitmapAsABottomUpThirtyTwoBitFile) {
  uitest::HostWindow host;
  fw::Bitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(3, 2));
  // The two marked pixels lie in different rows and at opposite ends, so a swap of rows or columns
  // would show.
  bitmap.image().setPixelColor(0, 0, QColor(10, 20, 30));  // top row
  bitmap.image().setPixelColor(2, 1, QColor(40, 50, 60));  // bottom row, last pixel
  const QString path = testenv::makeDir(QStringLiteral("shots")) + QStringLiteral("/Screen_Numeric.bmp");
  ASSERT_TRUE(CImageTool::SaveBitmapFile(&host, &bitmap, path));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  // 14 bytes of file header and 40 of info header make 54, then 3 x 2 pixels of 4 bytes make 78 in
  // all. A 12 byte row is already a multiple of four and needs no padding. The assertion also
  // protects the offset reads below.
  ASSERT_EQ(bytes.size(), 54 + 4 * 3 * 2);
  EXPECT_EQ(bytes.left(2), QByteArray("BM"));
  EXPECT_EQ(u32(bytes, 2), 78u);   // file size
  EXPECT_EQ(u32(bytes, 10), 54u);  // pixel bits right after the headers
  EXPECT_EQ(u32(bytes, 14), 40u);
  EXPECT_EQ(u32(bytes, 18), 3u);
  EXPECT_EQ(u32(bytes, 22), 2u);  // positive: bottom-up
  EXPECT_EQ(u16(bytes, 26), 1);
  EXPECT_EQ(u16(bytes, 28), 32);
  EXPECT_EQ(u32(bytes, 30), 0u);   // BI_RGB
  EXPECT_EQ(u32(bytes, 34), 24u);  // image size
  // The first row in the file is the picture's bottom row, blue first.
  EXPECT_EQ(bytes.mid(54 + 8, 4), QByteArray("\x3C\x32\x28\x00", 4));
  // The picture's top row follows 12 bytes later, and 10, 20, 30 is stored as 1E 14 0A. The
  // explicit length of 4 keeps the closing zero byte, at which a plain C string would end.
  EXPECT_EQ(bytes.mid(54 + 12, 4), QByteArray("\x1E\x14\x0A\x00", 4));
}

TEST(CImageTool, ReportsFalseWhenNoFileIsWritten) {
  uitest::HostWindow host;
  fw::Bitmap bitmap;
  ASSERT_TRUE(bitmap.CreateBitmap(4, 4));
  const QString folder = testenv::makeDir(QStringLiteral("shots"));
  const QString missing = folder + QStringLiteral("/no-such-folder/Screen.bmp");
  EXPECT_FALSE(CImageTool::SaveBitmapFile(&host, &bitmap, missing));
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_FALSE(CImageTool::SaveBitmapFile(nullptr, &bitmap, folder + QStringLiteral("/a.bmp")));
  // A bitmap that was never created has no pixels to write, so saving it must fail even with a
  // valid window and folder.
  fw::Bitmap empty;
  EXPECT_FALSE(CImageTool::SaveBitmapFile(&host, &empty, folder + QStringLiteral("/b.bmp")));
  // A long path is no reason to refuse.
  const QString deep = testenv::makeDir(QStringLiteral("shots/") + QString(120, QLatin1Char('d')) +
                                        QLatin1Char('/') + QString(120, QLatin1Char('e')));
  // The two 120 character folders, "shots/" and the file name come to 263 characters before any
  // base folder, which is past the classic Windows limit of 260, while each single name stays
  // short enough for the file system.
  EXPECT_TRUE(CImageTool::SaveBitmapFile(&host, &bitmap, deep + QStringLiteral("/Screen_long.bmp")));
}

TEST(CImageTool, CapturesTheProgramsOwnWindowsOverTheRectangle) {
  uitest::HostWindow host;
  CColorStatic red;
  ASSERT_TRUE(red.Create(fw::WS_CHILD | fw::WS_VISIBLE, fw::RECT{20, 30, 120, 90}, &host, 1));
  red.color = fw::RGB(220, 10, 10);
  host.ShowWindow(fw::SW_SHOW);
  fw::RECT area;
  red.GetWindowRect(&area);
  // The rectangle is in screen coordinates and grows from 100 to 105 pixels in width. Column 50 of
  // the capture is then column 45 of the red control, while column 2 belongs to the host.
  area.left -= 5;  // five pixels of the host beside it
  fw::Bitmap shot;
  ASSERT_TRUE(CImageTool::CaptureRect(&area, &shot));
  EXPECT_EQ(shot.width(), 105);
  EXPECT_EQ(shot.height(), 60);
  EXPECT_EQ(shot.image().pixelColor(50, 30), QColor(220, 10, 10));
  EXPECT_NE(shot.image().pixelColor(2, 30), QColor(220, 10, 10));
  const fw::RECT empty{0, 0, 0, 0};
  // A rectangle without area is refused, although the target bitmap is usable.
  EXPECT_FALSE(CImageTool::CaptureRect(&empty, &shot));
}
