// Draws the program's placeholder art: one PNG per row of ImageTable.h into
// resources/images/, and the resource list resources/images.qrc.
// Built and run by resources/tools/make-images.sh.
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "framework/ImageTable.h"

namespace {

// Turns a table of image descriptions into picture files. main() expands the table into a vector
// of Row records, passes each to draw(), saves the returned image as a PNG and adds its name to
// the resource list. draw() makes the canvas and picks a painter by matching words in the row's
// text; the first matching test wins, so the order of the tests is part of the behaviour. The
// painters share nothing but the QPainter, whose pen, brush, font and hints stay as the last
// helper left them, so each sets what it needs before drawing. Many painters use fixed pixel
// coordinates and therefore count on the size given in the table.
struct Row {
  // Goes into the file name and also picks the colour in colourOf(), so a changed id can change
  // how a picture looks, not just what it is called.
  int id;
  // True gives an opaque image on light grey and a file name starting with b; false gives one with
  // an alpha channel, transparent at first, and a name starting with i.
  bool bitmap;
  int w, h;
  // Both the key that selects the painter and the source of labels, digits and states cut out of
  // it by position. Rewording a table text can therefore change or blank the picture.
  QString what;
};

const QColor kMagenta(255, 0, 255);
const QColor kPanelGreen(0x89, 0xCA, 0x9F);

// The size is in pixels, not points, so lettering keeps its proportion to the fixed-size pictures
// whatever resolution the image reports. px must be greater than zero.
QFont glyphFont(int px) {
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPixelSize(px);
  f.setBold(true);
  return f;
}

// Insetting by half a pixel puts the one-pixel border on pixel centres, which keeps its straight
// sides sharp under antialiasing. An empty glyph gives a bare tile, which the toolbar and
// demonstration pictures use as a ground. The painter is left with a white pen, the tile's brush
// and the glyph font.
void roundedTile(QPainter& p, const QRect& r, const QColor& fill, const QString& glyph) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(fill.darker(160));
  p.setBrush(fill);
  p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), r.width() / 5.0, r.height() / 5.0);
  p.setPen(Qt::white);
  // Multiplying before dividing keeps the integer arithmetic useful: a 26 pixel tile gives 26 * 2
  // / 3 = 17. A 10 pixel one would give 6 and is raised to 7, the smallest size used for a glyph.
  p.setFont(glyphFont(qMax(7, r.height() * 2 / 3)));
  p.drawText(r, Qt::AlignCenter, glyph);
}

// The triangle touches all four sides of r, with its tip in the middle of the top or bottom side.
// fillPath() takes the colour directly, so the caller's pen and brush survive, but antialiasing
// stays switched on afterwards.
void triangle(QPainter& p, const QRectF& r, bool up, const QColor& c) {
  QPainterPath path;
  if (up) {
    path.moveTo(r.center().x(), r.top());
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
  } else {
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right(), r.top());
    path.lineTo(r.center().x(), r.bottom());
  }
  path.closeSubpath();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillPath(path, c);
}

// Leaves the outermost pixel of r untouched, so boxes placed side by side in a strip keep a gap of
// the strip's ground between them. Smoothing is off for the frame so that no edge pixel blends
// with that ground.
void checkBox(QPainter& p, const QRect& r, bool ticked, bool grey) {
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(r.adjusted(1, 1, -1, -1), grey ? QColor(220, 220, 220) : Qt::white);
  p.setPen(QColor(80, 80, 80));
  p.setBrush(Qt::NoBrush);
  // drawRect() with a one-pixel pen covers one pixel more than the rectangle's width and height,
  // hence -2 here against -1 in the fill. In a 13 pixel box both cover pixels 1 to 11.
  p.drawRect(r.adjusted(1, 1, -2, -2));
  if (ticked) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(20, 20, 20), 2));
    // The tick is laid out in the box less 3 pixels a side. For a 13 pixel box at the origin it
    // runs from (3, 6.5) down to (5.3, 10) and up to (10, 3).
    const QRectF b = QRectF(r).adjusted(3, 3, -3, -3);
    p.drawPolyline(QPolygonF({QPointF(b.left(), b.center().y()), QPointF(b.left() + b.width() / 3, b.bottom()),
                              QPointF(b.right(), b.top())}));
  }
}

// Ids that differ by a multiple of 8 share a colour: id 130 gives 130 % 8 = 2, the third entry.
// The id must not be negative, because the remainder would then be negative too and index outside
// the palette. The 8 has to follow the palette's length.
QColor colourOf(int id) {
  static const QColor palette[] = {QColor(52, 101, 164), QColor(78, 154, 6),  QColor(196, 160, 0),
                                   QColor(117, 80, 123), QColor(206, 92, 0),  QColor(32, 128, 128),
                                   QColor(164, 0, 0),    QColor(85, 87, 83)};
  return palette[id % 8];
}

// The connection diagram's pictures: the computer, the instruments and the
// cable pieces (magenta where nothing is drawn), and the pressed Remote
// button's mark.
void drawDiagramPiece(QPainter& p, const Row& row, QImage& img) {
  // p is already painting on img. The ground is laid with img.fill() because that replaces the
  // pixels, alpha included, whatever state the painter is in.
  const QString& what = row.what;
  const QRect r(0, 0, row.w, row.h);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The cable pieces first: "cable from computer" names a cable, not
  // the computer.
  if (what.contains(QLatin1String("cable"))) {
    img.fill(kMagenta);
    const bool joined = what.contains(QLatin1String("joined"));
    // Colour and line style both carry the state: a joined cable is solid green, an open one
    // dashed grey. The line runs through the middle of the picture from edge to edge, so
    // neighbouring pieces of equal size meet.
    QPen pen(joined ? QColor(20, 150, 40) : QColor(140, 140, 140), 3);
    if (!joined) pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    if (what.contains(QLatin1String("across")))
      p.drawLine(0, row.h / 2, row.w - 1, row.h / 2);
    else
      p.drawLine(row.w / 2, 0, row.w / 2, row.h - 1);
  } else if (what.contains(QLatin1String("computer"))) {
    img.fill(kMagenta);
    // The coordinates are fixed: case, glass, neck and foot reach x = 44 and y = 44, so a smaller
    // picture would cut the computer off.
    p.fillRect(QRect(4, 2, 40, 30), QColor(60, 60, 70));
    p.fillRect(QRect(7, 5, 34, 24), QColor(120, 170, 230));
    p.fillRect(QRect(20, 32, 8, 6), QColor(90, 90, 90));
    p.fillRect(QRect(8, 38, 32, 6), QColor(150, 150, 155));
  } else if (what.contains(QLatin1String("instrument"))) {
    img.fill(kMagenta);
    p.fillRect(QRect(1, 2, 62, 36), QColor(210, 214, 220));
    p.setPen(QColor(70, 70, 80));
    // One less in width and height than the fill above, since the pen adds a pixel; the outline
    // then lies on the front's own edge pixels instead of outside them.
    p.drawRect(QRect(1, 2, 61, 35));
    p.fillRect(QRect(5, 6, 30, 20), QColor(30, 60, 40));
    p.fillRect(QRect(7, 8, 26, 16), colourOf(row.id).lighter(150));
    for (int i = 0; i < 3; ++i) p.fillRect(QRect(40 + 7 * i, 8, 5, 5), QColor(80, 80, 90));
    p.setPen(Qt::black);
    p.setFont(glyphFont(8));
    // The label names the models in the width of the front: a family by its
    // first model, two models by their numbers.
    QString name = what.mid(what.indexOf(QLatin1Char(':')) + 2);
    // The name starts two characters after the colon, so the text needs a colon followed by one
    // space. Both replacements work on name in place: "QX1 and QX2" becomes "QX1/2", and a
    // trailing " family" disappears, which is what lets the label fit 58 pixels.
    name.replace(QLatin1String(" family"), QString()).replace(QLatin1String(" and QX"), QLatin1String("/"));
    p.drawText(QRect(3, 27, 58, 10), Qt::AlignCenter, name);
  } else {
    // Overwrites whatever ground draw() laid. Painting a fully transparent rectangle instead would
    // blend to no change at all.
    img.fill(QColor(0, 0, 0, 0));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QColor(0, 90, 0));
    p.setBrush(QColor(0, 200, 0));
    p.drawEllipse(QRectF(r).adjusted(2.5, 2.5, -2.5, -2.5));
  }
}

// The setting window's tab pictures: instrument fronts, view layouts, the
// column menu and copy pictures (48 x 48) and the badges laid over them
// (23 x 17): blue for instruments, orange for elements.
void drawTabPicture(QPainter& p, const Row& row) {
  const QString& what = row.what;
  const QRect r(0, 0, row.w, row.h);
  p.setRenderHint(QPainter::Antialiasing, true);
  if (what.startsWith(QLatin1String("tab badge"))) {
    const bool instrument = what.contains(QLatin1String("instrument"));
    // The last word of the text is the badge's number, and "all" turns into a star. A text with
    // "instrument" that ends in 3 gives U3; one without it that ends in "all" gives E*.
    const QString last = what.section(QLatin1Char(' '), -1);
    const QString label = (instrument ? QStringLiteral("U") : QStringLiteral("E")) +
                          (last == QLatin1String("all") ? QStringLiteral("*") : last);
    roundedTile(p, r, instrument ? QColor(40, 90, 170) : QColor(215, 110, 20), label);
  } else if (what.startsWith(QLatin1String("tab model picture"))) {
    p.setPen(QColor(80, 80, 90));
    p.setBrush(QColor(214, 216, 222));
    p.drawRoundedRect(QRectF(2.5, 18.5, 43, 27), 3, 3);
    p.fillRect(QRect(6, 22, 22, 15), QColor(30, 50, 70));
    p.fillRect(QRect(8, 24, 18, 11), colourOf(row.id).lighter(140));
    for (int i = 0; i < 3; ++i) p.fillRect(QRect(32, 23 + 6 * i, 10, 4), QColor(90, 90, 100));
    // A picture shared by several models carries no name: it would name
    // the wrong one on all but the first.
    const QString models = what.mid(18);
    if (!models.contains(QLatin1Char('/'))) {
      p.setPen(Qt::black);
      p.setFont(glyphFont(7));
      p.drawText(QRect(2, 37, 44, 9), Qt::AlignCenter, models);
    }
  } else if (what.startsWith(QLatin1String("tab view mode"))) {
    // Only the last character is read, so modes are single digits, and a text that doesn't end in
    // a digit counts as mode 0.
    const int mode = what.right(1).toInt();
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 10.5, 39, 33));
    p.setPen(QPen(colourOf(row.id), 2));
    // Mode n draws n + 1 lines, each 3 pixels shorter than the one above: mode 2 ends them at x =
    // 40, 37 and 34. The last line of mode 5 lies at y = 41, still inside the frame, which ends at
    // 43.5; a higher mode would run out of it.
    for (int i = 0; i <= mode; ++i) p.drawLine(QPointF(8, 16 + 5 * i), QPointF(40 - 3 * i, 16 + 5 * i));
    p.setPen(Qt::black);
    p.setFont(glyphFont(9));
    p.drawText(QRect(0, 0, 48, 10), Qt::AlignCenter, QString::number(mode));
  } else if (what.contains(QLatin1String("column menu"))) {
    p.setPen(QColor(60, 60, 60));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 8.5, 39, 31));
    // Dividers stand at x = 14.5, 24.5 and 34.5, the half pixels keeping them sharp under
    // antialiasing. The head bar is filled afterwards so that it covers their upper ends.
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(4.5 + 10 * i, 8.5), QPointF(4.5 + 10 * i, 39.5));
    p.fillRect(QRect(5, 9, 39, 6), QColor(120, 150, 200));
  } else {
    // Two overlapping tiles stand for copying. B comes second so that it hides the lower right
    // corner of A.
    roundedTile(p, QRect(4, 4, 26, 26), QColor(70, 130, 90), QStringLiteral("A"));
    roundedTile(p, QRect(18, 18, 26, 26), QColor(70, 100, 160), QStringLiteral("B"));
  }
}

// A view button of the setting window: the pages it shows (favourites
// above in gold, the setting page in green), each a title strip, with the
// panels' rows below it in detail.
void drawViewButton(QPainter& p, const Row& row) {
  const QString& what = row.what;
  // "both" switches on the two pages by itself, so such a text need not name them.
  const bool both = what.contains(QLatin1String("both"));
  const bool favourites = both || what.contains(QLatin1String("favourites"));
  const bool setting = both || what.contains(QLatin1String("setting"));
  const bool detail = what.contains(QLatin1String("detail"));
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(70, 70, 70));
  p.setBrush(Qt::white);
  p.drawRect(QRect(2, 2, row.w - 5, row.h - 5));
  // Zero when the text names no page. The loop below then skips both rounds before it reaches the
  // division by pages.
  const int pages = (favourites ? 1 : 0) + (setting ? 1 : 0);
  const int inner = row.h - 6;
  int top = 4;
  for (int page = 0; page < 2; ++page) {
    if ((page == 0 && !favourites) || (page == 1 && !setting)) continue;
    // The pages share the inner height equally. In a button 36 high, inner is 30, so two pages get
    // 15 each and start at y = 4 and y = 19, while a single page gets all 30.
    const int height = inner / pages;
    p.fillRect(QRect(4, top, row.w - 8, 4), page == 0 ? QColor(196, 160, 0) : QColor(78, 154, 6));
    // Rows lie 3 pixels apart below the title strip and stop short of the next page. With top = 4
    // and height = 15 they fall at y = 10, 13 and 16.
    if (detail)
      for (int y = top + 6; y + 1 < top + height; y += 3) p.fillRect(QRect(6, y, row.w - 12, 1), QColor(150, 150, 150));
    top += height;
  }
}

// A mode step of the assistant: a rounded tile in the mode's colour (grey
// when the step cannot be taken) with a white pictogram of the mode.
void drawStep(QPainter& p, const Row& row) {
  const QString& what = row.what;
  // Handled before the scaling further down, because the arrow is measured in real pixels from the
  // row's own width and height.
  if (what.contains(QLatin1String("arrow"))) {
    // The arrow from one step down to the next.
    triangle(p, QRectF(1, 3, row.w - 2, row.h - 6), false, QColor(230, 230, 240));
    return;
  }
  const bool off = what.contains(QLatin1String("disabled"));
  // The colour tests run one after another and a later match overrides an earlier one. "connect"
  // has no test and keeps this blue. "disabled" is checked last so that grey wins over any mode
  // colour.
  QColor base(52, 101, 164);
  if (what.contains(QLatin1String("setting"))) base = QColor(78, 154, 6);
  if (what.contains(QLatin1String("measure"))) base = QColor(206, 92, 0);
  if (what.contains(QLatin1String("analyze"))) base = QColor(117, 80, 123);
  if (what.contains(QLatin1String("file"))) base = QColor(32, 128, 128);
  if (what.contains(QLatin1String("exit"))) base = QColor(164, 0, 0);
  if (off) base = QColor(150, 150, 155);
  // From the scale call on, everything is in a 54 x 54 grid, pen widths included. A picture 27
  // wide gets s = 0.5. Only the width sets the scale, so the rows are expected to be square.
  const double s = row.w / 54.0;
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(s, s);
  QLinearGradient g(0, 0, 0, 54);
  g.setColorAt(0, base.lighter(135));
  g.setColorAt(1, base.darker(120));
  p.setPen(QPen(base.darker(160), 1.5));
  p.setBrush(g);
  p.drawRoundedRect(QRectF(2, 2, 50, 50), 9, 9);
  const QColor ink = off ? QColor(225, 225, 228) : Qt::white;
  // Round caps and joins suit the thick strokes of the pictograms. The brush is cleared next, or
  // the closed shapes would be filled with the tile's gradient.
  p.setPen(QPen(ink, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (what.contains(QLatin1String("connect"))) {
    // Two plugs meeting.
    p.drawLine(QPointF(10, 27), QPointF(20, 27));
    p.drawLine(QPointF(34, 27), QPointF(44, 27));
    p.drawRect(QRectF(19, 19, 7, 16));
    p.drawRect(QRectF(28, 19, 7, 16));
  } else if (what.contains(QLatin1String("setting"))) {
    // A wheel with spokes.
    p.drawEllipse(QPointF(27, 27), 9, 9);
    // Eight spokes, 45 degrees apart, run from radius 12 to 16. The wheel itself has radius 9, so
    // a ring of the tile's colour shows between wheel and spokes.
    for (int i = 0; i < 8; ++i) {
      const double a = i * M_PI / 4;
      p.drawLine(QPointF(27 + 12 * std::cos(a), 27 + 12 * std::sin(a)),
                 QPointF(27 + 16 * std::cos(a), 27 + 16 * std::sin(a)));
    }
  } else if (what.contains(QLatin1String("measure"))) {
    // A wave over an axis.
    QPainterPath wave;
    for (int x = 0; x <= 34; ++x) {
      // One full sine period over 34 units. The minus sign makes the first half rise, since y
      // grows downwards. At x = 0 and x = 34 the curve lies on the axis at y = 27.
      const QPointF pt(10 + x, 27 - 11 * std::sin(x * 2 * M_PI / 34));
      if (x == 0)
        wave.moveTo(pt);
      else
        wave.lineTo(pt);
    }
    p.drawPath(wave);
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(9, 27), QPointF(45, 27));
  } else if (what.contains(QLatin1String("analyze"))) {
    // Bars under a lens.
    p.drawLine(QPointF(13, 40), QPointF(13, 28));
    p.drawLine(QPointF(20, 40), QPointF(20, 20));
    p.drawLine(QPointF(27, 40), QPointF(27, 31));
    p.drawEllipse(QPointF(35, 20), 7, 7);
    p.drawLine(QPointF(40, 25), QPointF(45, 31));
  } else if (what.contains(QLatin1String("file"))) {
    // A folder.
    QPainterPath folder;
    folder.moveTo(11, 16);
    folder.lineTo(22, 16);
    folder.lineTo(25, 20);
    folder.lineTo(43, 20);
    folder.lineTo(43, 39);
    folder.lineTo(11, 39);
    folder.closeSubpath();
    p.drawPath(folder);
  } else {
    // A door and an arrow out of it.
    p.drawRect(QRectF(12, 12, 16, 30));
    p.drawLine(QPointF(24, 27), QPointF(43, 27));
    p.drawLine(QPointF(37, 21), QPointF(43, 27));
    p.drawLine(QPointF(37, 33), QPointF(43, 27));
  }
}

// ---- Mode bar pictures -----------------------------------------------------

const QColor kModeBarFill(154, 192, 234);  // the mode bars' frame colour
const QColor kReadoutInk(60, 235, 130);     // lit segments and units

// Decides for draw() which rows go to drawModeBarPicture(). The prefixes must match those tested
// there: one accepted here but not handled there would come out as a plain patch of the frame
// colour.
bool isModeBarPicture(const QString& what) {
  return what.startsWith(QLatin1String("status ")) || what.startsWith(QLatin1String("mode bar label")) ||
         what.startsWith(QLatin1String("range box")) || what.startsWith(QLatin1String("measuring mode")) ||
         what.startsWith(QLatin1String("readout "));
}

// Text drawn three times as tall as wide, so that the readout's squeeze to
// a third of the height gives it its normal shape.
void tallText(QPainter& p, const QRect& r, const QString& text, const QColor& c, int px) {
  // Saving and restoring confines the translation and the stretch to this call; without that,
  // later drawing on the same painter would be moved and stretched as well.
  p.save();
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.translate(r.left(), r.top());
  p.scale(1.0, 3.0);
  p.setPen(c);
  p.setFont(glyphFont(px));
  // The height is divided by 3 because the rectangle itself goes through the stretch. A 15 x 60
  // cell is laid out as 15 x 20, and 10 pixel letters come out 30 high and centred in the cell.
  p.drawText(QRectF(0, 0, r.width(), r.height() / 3.0), Qt::AlignCenter, text);
  p.restore();
}

// A seven-segment digit in a w x h cell; segments a to g as bits 0 to 6.
void sevenSegments(QPainter& p, int w, int h, int bits) {
  const int t = 2, tv = 6;  // stroke across and along (tall: squeezed later)
  // In a cell 14 x 60 this gives l = 2, r = 12, top = 4, mid = 30 and bottom = 56. Segment b then
  // spans y = 7 to 30, c spans 30 to 53, and g sits across the middle from 27 to 33.
  const int l = 2, r = w - 2, top = 4, mid = h / 2, bottom = h - 4;
  // The array order fixes the meaning of the bits: entry i is drawn when bit i is set. The digit
  // masks and the two dash masks in drawModeBarPicture() depend on that order.
  const QRect seg[7] = {
      QRect(l + t, top, r - l - 2 * t, tv),             // a
      QRect(r - t, top + tv / 2, t, mid - top - tv / 2),  // b
      QRect(r - t, mid, t, bottom - mid - tv / 2),      // c
      QRect(l + t, bottom - tv, r - l - 2 * t, tv),     // d
      QRect(l, mid, t, bottom - mid - tv / 2),          // e
      QRect(l, top + tv / 2, t, mid - top - tv / 2),    // f
      QRect(l + t, mid - tv / 2, r - l - 2 * t, tv),    // g
  };
  for (int i = 0; i < 7; ++i)
    if (bits & (1 << i)) p.fillRect(seg[i], kReadoutInk);
}

// Readout glyphs are finished in the first block, on white, and return early. The other kinds
// share the ground in the frame colour, so the two fills must not be merged.
void drawModeBarPicture(QPainter& p, const Row& row, QImage& img) {
  const QString& what = row.what;
  const QRect r(0, 0, row.w, row.h);
  if (what.startsWith(QLatin1String("readout "))) {
    // White is left out when the readout draws a glyph.
    img.fill(Qt::white);
    if (what.startsWith(QLatin1String("readout digit "))) {
      // Segment masks indexed by the digit. 0x5B has bits 0, 1, 3, 4 and 6 set, that is a, b, d, e
      // and g, which form a 2. A single character converts to 0 to 9, or to 0 when it is no digit,
      // so the index stays in range.
      static const int digits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
      sevenSegments(p, row.w, row.h, digits[what.right(1).toInt()]);
    } else if (what.contains(QLatin1String("decimal point"))) {
      // Ends 4 pixels above the cell's lower edge, level with the lowest segment of the digits,
      // and is tall for the same reason as they are.
      p.fillRect(QRect(1, row.h - 10, 3, 6), kReadoutInk);
    } else if (what.contains(QLatin1String("upper dash"))) {
      // A dash is a single segment: bit 0 is the top one, and bit 3 in the next branch the bottom
      // one.
      sevenSegments(p, row.w, row.h, 0x01);
    } else if (what.contains(QLatin1String("lower dash"))) {
      sevenSegments(p, row.w, row.h, 0x08);
    } else if (what.contains(QLatin1String("word Auto"))) {
      tallText(p, r, QStringLiteral("Auto"), kReadoutInk, 10);
    } else if (what == QLatin1String("readout letter V")) {
      tallText(p, r, QStringLiteral("V"), kReadoutInk, 10);
    } else if (what.startsWith(QLatin1String("readout unit ")) && !what.contains(QLatin1String("none"))) {
      // The prefix "readout unit " has 13 characters and the rest is drawn as the unit. Cells
      // wider than 14 pixels get a slightly smaller font, for longer units. The unit "none" fails
      // the test and leaves the cell plain white.
      tallText(p, r, what.mid(13), kReadoutInk, row.w > 14 ? 9 : 10);
    }
    return;
  }
  img.fill(kModeBarFill);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  if (what.startsWith(QLatin1String("mode bar label"))) {
    // The instrument label keeps its mark; the other labels are plain
    // ground: the bar draws their words in the language in use.
    if (what.endsWith(QLatin1String(" QX"))) {
      p.setPen(QColor(20, 40, 90));
      p.setFont(glyphFont(9));
      // The prefix "mode bar label " is 15 characters long, so the drawn mark is the text after
      // it.
      p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, what.mid(15));
    }
  } else if (what.startsWith(QLatin1String("range box"))) {
    p.setPen(QColor(90, 100, 120));
    p.setBrush(QColor(16, 18, 22));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    if (what.contains(QLatin1String("AUTO"))) {
      p.setPen(QColor(255, 170, 40));
      p.setFont(glyphFont(7));
      // The word is kept to the left 21 pixels of the box, leaving the dark field to its right
      // free.
      p.drawText(QRect(2, 0, 19, row.h), Qt::AlignCenter, QStringLiteral("AUTO"));
    }
  } else if (what.startsWith(QLatin1String("measuring mode"))) {
    // Skips the 15 characters of "measuring mode ". For "blank" the function returns at once and
    // the picture remains the bare frame colour, so it blends into the bar.
    const QString mode = what.mid(15);
    if (mode == QLatin1String("blank")) return;
    p.setPen(QColor(30, 60, 120));
    p.setBrush(QColor(60, 100, 180));
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    p.setPen(Qt::white);
    p.setFont(glyphFont(11));
    p.drawText(r, Qt::AlignCenter, mode);
  } else if (what.startsWith(QLatin1String("status "))) {
    // Compares just the last three letters, so the text of a lamp that is off has to end in
    // something other than "lit".
    const bool lit = what.endsWith(QLatin1String("lit"));
    p.setPen(lit ? QColor(20, 110, 40) : QColor(150, 160, 175));
    p.setBrush(lit ? QColor(50, 170, 70) : QColor(205, 215, 230));
    p.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
    // No word: the bar draws the lamp's word in the language in use.
  }
}

// A white pictogram of a toolbar button inside its 26 x 26 tile t: the
// display kinds (numeric sheet, list, matrix, wave, trend, bar, vector), the
// window arrangements (cascade, tile), start, stop, single update, reset,
// setup, NULL, saving the view settings, the snapshot camera and the
// caption toggle. ground: the tile's colour.
void toolbarPictogram(QPainter& p, const QRectF& t, int index, const QColor& ink, const QColor& ground) {
  // The pictograms are drawn in a 26 x 26 grid with its origin at the tile's corner. at() and
  // box() only shift coordinates and do not scale them, so a tile of another size would leave the
  // picture off centre or cut it.
  const double x0 = t.left(), y0 = t.top();
  auto at = [&](double x, double y) { return QPointF(x0 + x, y0 + y); };
  auto box = [&](double x, double y, double w, double h) { return QRectF(x0 + x, y0 + y, w, h); };
  p.setRenderHint(QPainter::Antialiasing, true);
  const QPen thin(ink, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  const QPen thick(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  p.setBrush(Qt::NoBrush);
  // index is the button's position in the strip. 0, 10 and 14 have no case because
  // drawToolbarStrip() draws those as group labels and does not call in here. An index without a
  // case draws nothing.
  switch (index) {
    case 1: {  // numeric sheet: rows of a name and its value
      p.setPen(thin);
      p.drawRect(box(4.5, 4.5, 17, 17));
      for (int i = 0; i < 3; ++i) {
        const double y = 8 + 5 * i;
        p.fillRect(box(7, y, 4, 2), ink);
        p.fillRect(box(13, y, 6, 2), ink);
      }
      break;
    }
    case 2: {  // list: bullets and lines
      for (int i = 0; i < 4; ++i) {
        const double y = 6 + 4.5 * i;
        p.fillRect(box(5, y, 2.5, 2.5), ink);
        p.fillRect(box(10, y + 0.5, 11, 1.6), ink);
      }
      break;
    }
    case 3: {  // matrix: a table with a head row and column
      p.setPen(thin);
      p.drawRect(box(4.5, 4.5, 17, 17));
      p.fillRect(box(5, 5, 16, 4), ink);
      p.fillRect(box(5, 5, 4, 16), ink);
      for (double v : {13.5, 17.5}) p.drawLine(at(v, 5), at(v, 21.5));
      for (double h : {13.5, 17.5}) p.drawLine(at(5, h), at(21.5, h));
      break;
    }
    case 4: {  // wave: a sine over its axis
      p.setPen(thin);
      p.drawLine(at(3, 13), at(23, 13));
      QPainterPath wave;
      for (int x = 0; x <= 20; ++x) {
        // One period over 20 units with a swing of 7, so the curve stays between y = 6 and y = 20
        // of the tile. The axis was drawn first and lies under it.
        const QPointF pt = at(3 + x, 13 - 7 * std::sin(x * 2 * M_PI / 20));
        if (x == 0)
          wave.moveTo(pt);
        else
          wave.lineTo(pt);
      }
      p.setPen(thick);
      p.drawPath(wave);
      break;
    }
    case 5: {  // trend: a value over time on two axes
      p.setPen(thin);
      p.drawPolyline(QPolygonF({at(4, 4), at(4, 22), at(23, 22)}));
      p.setPen(thick);
      p.drawPolyline(QPolygonF({at(6, 18), at(10, 12), at(14, 15), at(18, 8), at(22, 10)}));
      break;
    }
    case 6: {  // bar: harmonic orders falling off
      const double heights[4] = {15, 10, 6, 3};
      // The bars hang from their computed tops so that all end at y = 21, just above the base
      // line: the tallest starts at 21 - 15 = 6, the shortest at 18.
      for (int i = 0; i < 4; ++i) p.fillRect(box(5 + 4.5 * i, 21 - heights[i], 3, heights[i]), ink);
      p.setPen(thin);
      p.drawLine(at(3, 21.5), at(23, 21.5));
      break;
    }
    case 7: {  // vector: three phasors from one centre
      p.setPen(thin);
      p.drawEllipse(at(13, 13), 9, 9);
      p.setPen(thick);
      for (int k = 0; k < 3; ++k) {
        // Starting at minus a quarter turn points the first phasor straight up, as y grows
        // downwards; the others follow at 120 degrees. Length 8 keeps the tips inside the circle
        // of radius 9.
        const double a = -M_PI / 2 + k * 2 * M_PI / 3;
        const QPointF tip = at(13 + 8 * std::cos(a), 13 + 8 * std::sin(a));
        p.drawLine(at(13, 13), tip);
      }
      break;
    }
    case 8: {  // cascade: windows stepped one over the other
      p.setPen(thin);
      for (int k = 0; k < 3; ++k) {
        const QRectF w = box(4 + 4 * k + 0.5, 4 + 4 * k + 0.5, 11, 9);
        // Each window is first filled with the tile's colour so that it hides the part of the
        // previous one beneath it. Without this fill the frames would show through each other.
        p.fillRect(w, ground);
        // The last argument cancels the height down to 2: 9 + (2 - 9) = 2. It makes a title bar of
        // fixed thickness whatever the window's height.
        p.fillRect(w.adjusted(0, 0, 0, 2 - w.height()), ink);
        p.drawRect(w);
      }
      break;
    }
    case 9: {  // tile: four windows side by side
      p.setPen(thin);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
          const QRectF w = box(4.5 + 9.5 * c, 4.5 + 9.5 * r, 8, 8);
          p.fillRect(w.adjusted(0, 0, 0, 2 - w.height()), ink);
          p.drawRect(w);
        }
      break;
    }
    // Two buttons in different groups share the start picture, and two more share the stop picture
    // below. The tile's colour tells them apart.
    case 11:
    case 15: {  // start
      QPainterPath play;
      play.moveTo(at(8, 5));
      play.lineTo(at(21, 13));
      play.lineTo(at(8, 21));
      play.closeSubpath();
      p.fillPath(play, ink);
      break;
    }
    case 12:
    case 16:  // stop
      p.fillRect(box(7, 7, 12, 12), ink);
      break;
    case 13: {  // one update: a step to a bar
      QPainterPath step;
      step.moveTo(at(6, 6));
      step.lineTo(at(16, 13));
      step.lineTo(at(6, 20));
      step.closeSubpath();
      p.fillPath(step, ink);
      p.fillRect(box(17, 6, 3, 14), ink);
      break;
    }
    case 17: {  // reset: an arrow turning back
      p.setPen(thick);
      // drawArc() takes sixteenths of a degree and turns counter-clockwise. The arc begins at 100
      // degrees and sweeps 290, ending at 30, which leaves a gap at the upper right. The arrow
      // head sits on the beginning of the arc, just left of the top.
      p.drawArc(box(5, 5, 16, 16), 100 * 16, 290 * 16);
      QPainterPath head;
      head.moveTo(at(9, 2.5));
      head.lineTo(at(15, 6));
      head.lineTo(at(9, 9.5));
      head.closeSubpath();
      p.fillPath(head, ink);
      break;
    }
    case 18: {  // setup: a wheel with teeth
      p.setPen(thick);
      p.drawEllipse(at(13, 13), 5, 5);
      for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // The teeth run from radius 7 to 10 and the wheel has radius 5, so with the thick pen they
        // still stand clear of it.
        p.drawLine(at(13 + 7 * std::cos(a), 13 + 7 * std::sin(a)), at(13 + 10 * std::cos(a), 13 + 10 * std::sin(a)));
      }
      break;
    }
    case 19: {  // NULL: the value set to zero (a crossed zero)
      p.setPen(thick);
      p.drawEllipse(at(13, 13), 6, 8.5);
      p.drawLine(at(7, 22), at(19, 4));
      break;
    }
    case 20: {  // save the view settings: a disk
      p.setPen(thin);
      QPainterPath disk;
      disk.moveTo(at(4.5, 4.5));
      disk.lineTo(at(18.5, 4.5));
      disk.lineTo(at(21.5, 7.5));
      disk.lineTo(at(21.5, 21.5));
      disk.lineTo(at(4.5, 21.5));
      disk.closeSubpath();
      p.drawPath(disk);
      p.fillRect(box(8, 5, 9, 6), ink);
      p.fillRect(box(7, 14, 12, 7), ink);
      break;
    }
    case 21: {  // snapshot: a camera
      p.setPen(thin);
      p.fillRect(box(9, 6, 8, 3), ink);
      p.drawRoundedRect(box(3.5, 8.5, 19, 13), 2, 2);
      p.setPen(thick);
      p.drawEllipse(at(13, 15), 4, 4);
      break;
    }
    case 22: {  // the buttons' captions: a button with text lines under it
      p.setPen(thin);
      p.drawRoundedRect(box(7.5, 3.5, 11, 10), 2, 2);
      p.fillRect(box(5, 16, 16, 2), ink);
      p.fillRect(box(8, 20, 10, 2), ink);
      break;
    }
    default: break;
  }
}

// A toolbar strip of the measure and analyze modes: 23 images of 32 x 32 on
// magenta, one per button: view kinds, arrangement, measuring, integration,
// NULL, view setup, snapshot and the caption toggle. Disabled strips are
// grey; the views an instrument set cannot show are crossed out (waves in
// the "no waves" strips, harmonics bars where some lack harmonics).
void drawToolbarStrip(QPainter& p, const Row& row, QImage& img) {
  img.fill(kMagenta);
  // The group labels' places (no button picture: a bar under the label).
  static const bool kLabel[23] = {true,  false, false, false, false, false, false, false, false, false, true, false,
                                  false, false, true,  false, false, false, false, false, false, false, false};
  // The group of each position, used as an index into the seven colours below. Values must stay
  // between 0 and 6.
  static const int kGroups[23] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 4, 5, 5, 6};
  static const QColor kGroupColours[7] = {QColor(52, 101, 164), QColor(85, 87, 83),   QColor(78, 154, 6),
                                          QColor(206, 92, 0),   QColor(117, 80, 123), QColor(32, 128, 128),
                                          QColor(120, 120, 120)};
  const QString& what = row.what;
  const bool disabled = what.contains(QLatin1String("disabled"));
  const bool captioned = what.contains(QLatin1String("captioned"));
  for (int i = 0; i < 23; ++i) {
    // Image i starts at x = 32 * i, so the strip must be 23 * 32 = 736 pixels wide to hold all of
    // them.
    const QRect cell(i * 32, 0, 32, 32);
    if (kLabel[i]) {
      // Group labels: a thin bar under the label text, in the colour of
      // the group's buttons (drawn without smoothing: no magenta fringe).
      p.setRenderHint(QPainter::Antialiasing, false);
      // The colour is taken from the button after the label. Reading i + 1 stays inside the table
      // because the last label is at 14 and the last position is 22.
      p.fillRect(QRect(cell.left() + 4, cell.bottom() - 5, 24, 2),
                 disabled ? QColor(160, 160, 160) : kGroupColours[kGroups[i + 1]]);
      continue;
    }
    QColor colour = disabled ? QColor(168, 168, 168) : kGroupColours[kGroups[i]];
    if (captioned) colour = colour.lighter(115);
    // Removing 3 pixels on each side leaves 26 x 26, exactly the grid toolbarPictogram() expects.
    const QRect tile = cell.adjusted(3, 3, -3, -3);
    roundedTile(p, tile, colour, QString());
    // The pictogram changes pen, brush and hints; restoring them keeps one button's settings from
    // reaching the next.
    p.save();
    toolbarPictogram(p, QRectF(tile), i, disabled ? QColor(238, 238, 238) : QColor(Qt::white), colour);
    p.restore();
    // The positions are those of the wave and bar buttons. The cross is drawn after the pictogram
    // so that it lies on top, and such a button keeps its normal colour.
    const bool crossed = (what.contains(QLatin1String("no waves")) && i == 4) ||
                         (what.contains(QLatin1String("harmonics on some")) && i == 6);
    if (crossed) {
      p.setRenderHint(QPainter::Antialiasing, true);
      p.setPen(QPen(QColor(110, 110, 110), 2));
      p.drawLine(cell.topLeft() + QPoint(5, 5), cell.bottomRight() - QPoint(5, 5));
    }
  }
}

// The filter detail dialog's block diagrams (450 x 175): light lines and
// labels on a dark ground. The U path runs along the top, the I path along
// the bottom; each block is a framed box the dialog's lists sit on.
void drawFilterDiagram(QPainter& p, const Row& row) {
  const QString& what = row.what;
  const QColor ground(28, 36, 48), line(200, 215, 230), box(90, 150, 210);
  p.fillRect(QRect(0, 0, row.w, row.h), ground);
  p.setRenderHint(QPainter::Antialiasing, true);
  QFont f = glyphFont(11);
  p.setFont(f);
  // Draws the frame and puts the label in the lowest 16 pixels of the block, which leaves the
  // space above it free. The fill also covers any wire already running underneath.
  auto block = [&](QRectF r, const QString& label) {
    p.setPen(QPen(box, 2));
    p.setBrush(ground.lighter(140));
    p.drawRect(r);
    p.setPen(line);
    p.drawText(r.adjusted(0, r.height() - 16, 0, 0), Qt::AlignCenter, label);
  };
  auto wire = [&](QPointF a, QPointF b) {
    p.setPen(QPen(line, 2));
    p.drawLine(a, b);
  };
  auto text = [&](QRectF r, const QString& t, int align) {
    p.setPen(line);
    p.drawText(r, align, t);
  };
  const double yU = 40, yI = 135;
  text(QRectF(4, yU - 10, 20, 20), QStringLiteral("U"), Qt::AlignCenter);
  text(QRectF(4, yI - 10, 20, 20), QStringLiteral("I"), Qt::AlignCenter);
  if (what.contains(QLatin1String("line filter"))) {
    const bool advanced = what.contains(QLatin1String("advanced"));
    // One block shared by U and I; then each path branches to normal and
    // to harmonic measurement, through the digital filter of each when
    // advanced (normal on top, harmonics below).
    wire(QPointF(24, yU), QPointF(92, yU));
    wire(QPointF(24, yI), QPointF(92, yI));
    block(QRectF(92, 8, 80, 160), advanced ? QStringLiteral("AAF") : QStringLiteral("LPF"));
    const double normalU = 28, normalI = 62, harmU = 112, harmI = 146;
    // Where the branch wires end: at the digital filter blocks when these are drawn, otherwise
    // right at the outputs, since x = 330 is also where the wires from the blocks end.
    const double into = advanced ? 236 : 330;
    wire(QPointF(172, yU), QPointF(200, yU));
    wire(QPointF(172, yI), QPointF(200, yI));
    wire(QPointF(200, yU), QPointF(214, normalU));
    wire(QPointF(200, yU), QPointF(214, harmU));
    wire(QPointF(200, yI), QPointF(214, normalI));
    wire(QPointF(200, yI), QPointF(214, harmI));
    for (double y : {normalU, normalI, harmU, harmI}) wire(QPointF(214, y), QPointF(into, y));
    if (advanced) {
      block(QRectF(236, 8, 64, 76), QStringLiteral("DLF(N)"));
      block(QRectF(236, 92, 64, 76), QStringLiteral("DLF(H)"));
      for (double y : {normalU, normalI, harmU, harmI}) wire(QPointF(300, y), QPointF(330, y));
    }
    const std::pair<double, const char*> outputs[] = {
        {normalU, "Normal U"}, {normalI, "Normal I"}, {harmU, "Harm. U"}, {harmI, "Harm. I"}};
    // The text starts 4 pixels after the wires and its width of 116 reaches x = 450, the full
    // width of the picture.
    for (const auto& [y, label] : outputs)
      text(QRectF(334, y - 10, 116, 20), QString::fromLatin1(label), Qt::AlignLeft | Qt::AlignVCenter);
    return;
  }
  const bool second = what.contains(QLatin1String("second"));
  const bool advanced = what.contains(QLatin1String("advanced"));
  // The chain of blocks, left to right, each spanning U and I unless it is
  // split into a U block and an I block.
  struct Stage {
    const char* label;
    bool split;
  };
  std::vector<Stage> stages;
  // "second" is tested before "advanced", so a text with both words gets the two-stage chain. Each
  // choice fills the list with at least two stages, which keeps the division below from meeting
  // zero.
  if (second)
    stages = {{"HPF", false}, {"Level", true}};
  else if (advanced)
    stages = {{"HPF", false}, {"Rect", true}, {"LPF", false}, {"Level", true}};
  else
    stages = {{"HPF", false}, {"LPF", false}};
  // The stages share 340 pixels. Two give a step of 170, four a step of 85, and the chain ends at
  // x = 30 + 340 = 370 in both cases, where the output labels start.
  const double step = 340.0 / stages.size();
  double x = 30;
  for (const Stage& s : stages) {
    // At least 14 pixels of each step are kept for the wires. Two and four stages both get the
    // full width of 64; the limit would start to bite at five, where step - 14 = 54.
    const double w = std::min(64.0, step - 14);
    wire(QPointF(x - 6, yU), QPointF(x + 6, yU));
    wire(QPointF(x - 6, yI), QPointF(x + 6, yI));
    // A split stage gets one block for each path with a gap between them, while a shared one spans
    // both. The wires on either side are the same for both forms.
    if (s.split) {
      block(QRectF(x + 6, 8, w, 70), QString::fromLatin1(s.label));
      block(QRectF(x + 6, 98, w, 70), QString::fromLatin1(s.label));
    } else {
      block(QRectF(x + 6, 8, w, 160), QString::fromLatin1(s.label));
    }
    wire(QPointF(x + 6 + w, yU), QPointF(x + step, yU));
    wire(QPointF(x + 6 + w, yI), QPointF(x + step, yI));
    x += step;
  }
  const QString out = second ? QStringLiteral("Freq2 ") : QStringLiteral("Sync ");
  text(QRectF(x, yU - 10, 450 - x, 20), out + QStringLiteral("U"), Qt::AlignLeft | Qt::AlignVCenter);
  text(QRectF(x, yI - 10, 450 - x, 20), out + QStringLiteral("I"), Qt::AlignLeft | Qt::AlignVCenter);
}

// One 32-pixel picture of a display kind: a small screen with what it shows.
void drawDisplayKind(QPainter& p, const QRect& cell, const QString& kind) {
  p.setRenderHint(QPainter::Antialiasing, false);
  const QRect screen = cell.adjusted(3, 5, -3, -5);
  p.fillRect(screen, QColor(245, 248, 252));
  p.setPen(QColor(60, 70, 90));
  p.drawRect(screen.adjusted(0, 0, -1, -1));
  const QRect in = screen.adjusted(3, 3, -3, -3);
  p.setRenderHint(QPainter::Antialiasing, true);
  // For a 32 x 32 cell, in is 20 x 16 at an offset of (6, 8). A kind that none of the branches
  // knows leaves an empty screen.
  if (kind == QLatin1String("numeric") || kind == QLatin1String("list")) {
    p.setPen(QColor(40, 90, 160));
    const int rows = kind == QLatin1String("numeric") ? 3 : 4;
    for (int i = 0; i < rows; ++i) {
      // Rows are spread with integer division: three numeric rows in a height of 16 land 2, 6 and
      // 11 pixels below in.top(), four list rows 2, 5, 9 and 12.
      const int y = in.top() + 2 + i * (in.height() - 2) / rows;
      p.drawLine(in.left(), y, kind == QLatin1String("numeric") ? in.center().x() - 1 : in.right(), y);
      if (kind == QLatin1String("numeric")) p.drawLine(in.center().x() + 2, y, in.right(), y);
    }
  } else if (kind == QLatin1String("wave")) {
    QPainterPath path;
    for (int x = 0; x <= in.width(); ++x) {
      // Dividing by 2.2 rather than 2 keeps the peaks and the pen's thickness inside the screen.
      const double y = in.center().y() - std::sin(x * 2 * M_PI / in.width()) * in.height() / 2.2;
      if (x == 0) path.moveTo(in.left() + x, y); else path.lineTo(in.left() + x, y);
    }
    p.setPen(QPen(QColor(200, 60, 40), 1.5));
    p.drawPath(path);
  } else if (kind == QLatin1String("trend")) {
    p.setPen(QPen(QColor(30, 140, 60), 1.5));
    const QPointF pts[] = {{double(in.left()), double(in.bottom())}, {in.left() + in.width() * 0.3, in.top() + in.height() * 0.4},
                           {in.left() + in.width() * 0.6, in.top() + in.height() * 0.7}, {double(in.right()), double(in.top())}};
    p.drawPolyline(pts, 4);
  } else if (kind == QLatin1String("bar") || kind == QLatin1String("fft")) {
    const int n = kind == QLatin1String("bar") ? 4 : 7;
    // Integer division: a width of 20 gives 5 for four bars and 2 for seven lines. The lines are
    // drawn one pixel wide because w - 2 would leave them nothing.
    const int w = in.width() / n;
    for (int i = 0; i < n; ++i) {
      const int h = in.height() * (n - i) / n;
      // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1. The first bar
      // takes the whole height and starts exactly at in.top().
      p.fillRect(QRect(in.left() + i * w + 1, in.bottom() - h + 1, kind == QLatin1String("fft") ? 1 : w - 2, h),
                 QColor(70, 110, 190));
    }
  } else if (kind == QLatin1String("vector")) {
    p.setPen(QPen(QColor(120, 40, 160), 1.5));
    const QPointF o(in.left() + 2, in.bottom() - 1);
    p.drawLine(o, QPointF(in.right(), in.center().y()));
    p.drawLine(o, QPointF(in.center().x(), in.top()));
  } else if (kind == QLatin1String("split")) {
    p.setPen(QColor(60, 70, 90));
    p.drawLine(screen.left(), screen.center().y(), screen.right(), screen.center().y());
    p.setPen(QColor(40, 90, 160));
    p.drawLine(in.left(), in.top() + 1, in.right(), in.top() + 1);
    p.setPen(QColor(200, 60, 40));
    p.drawLine(in.left(), in.bottom() - 1, in.right(), in.bottom() - 2);
  }
}

// The area selector's screen: the whole screen or one half lit, blue when
// the choice is active, grey when not.
void drawDisplayArea(QPainter& p, const Row& row) {
  // The comma and space belong to the search text: a plain search for "active" would also match
  // "inactive".
  const bool active = row.what.contains(QLatin1String(", active"));
  const QColor lit = active ? QColor(40, 100, 200) : QColor(150, 150, 150);
  const QRect screen(2, 3, row.w - 4, row.h - 6);
  p.fillRect(screen, QColor(250, 250, 250));
  p.setPen(QColor(70, 70, 70));
  p.drawRect(screen.adjusted(0, 0, -1, -1));
  QRect part = screen.adjusted(2, 2, -2, -2);
  // Both halves stop one pixel short of the centre row, which stays unlit as a divider. In a
  // picture 26 high the centre is 12, so the upper half ends at 11 and the lower starts at 13.
  // With neither word the whole screen is lit.
  if (row.what.contains(QLatin1String("upper"))) part.setBottom(screen.center().y() - 1);
  if (row.what.contains(QLatin1String("lower"))) part.setTop(screen.center().y() + 1);
  p.fillRect(part, lit);
}

// A small instrument front in r: a grey case, a dark screen with a wave and
// three keys; grey all over when off.
void instrumentFront(QPainter& p, const QRectF& r, const QColor& accent, bool on) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor caseFill = on ? QColor(214, 216, 222) : QColor(222, 222, 222);
  p.setPen(on ? QColor(80, 80, 90) : QColor(160, 160, 160));
  p.setBrush(caseFill);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
  // Screen and keys are fractions of r, so the same front serves both the small file pictures and
  // the banner.
  const QRectF screen(r.left() + r.width() * 0.1, r.top() + r.height() * 0.16, r.width() * 0.55,
                      r.height() * 0.62);
  p.fillRect(screen, on ? QColor(30, 50, 70) : QColor(175, 175, 175));
  QPainterPath wave;
  for (int k = 0; k <= 16; ++k) {
    // Sixteen steps make one sine period. The curve keeps 2 pixels from each side and swings 30
    // percent of the screen's height either way.
    const QPointF pt(screen.left() + 2 + k * (screen.width() - 4) / 16,
                     screen.center().y() - std::sin(k * 2 * M_PI / 16) * screen.height() * 0.3);
    if (k == 0)
      wave.moveTo(pt);
    else
      wave.lineTo(pt);
  }
  p.setPen(QPen(on ? accent.lighter(170) : QColor(235, 235, 235), 1.2));
  p.setBrush(Qt::NoBrush);
  p.drawPath(wave);
  // The keys are stacked beside the screen, each a third of its height less 2.5 pixels for the
  // gap. The screen must be more than 7.5 pixels high for anything to remain of them.
  for (int i = 0; i < 3; ++i)
    p.fillRect(QRectF(r.left() + r.width() * 0.72, screen.top() + i * screen.height() / 3 + 1, r.width() * 0.18,
                      screen.height() / 3 - 2.5),
               on ? accent : QColor(180, 180, 180));
}

// A computer screen in r with a window of settings (sliders) on it; grey
// when off.
void settingsScreen(QPainter& p, const QRectF& r, bool on) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const QColor frame = on ? QColor(60, 60, 70) : QColor(165, 165, 165);
  // The screen takes 68 percent of the height. The stand follows with 14 percent and a foot 2.5
  // pixels thick, so the lower part of r has to be left free for them.
  const QRectF screen(r.left() + 1, r.top() + 2, r.width() - 2, r.height() * 0.68);
  p.setPen(frame);
  p.setBrush(frame);
  p.drawRoundedRect(screen.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  const QRectF glass = screen.adjusted(2.5, 2.5, -2.5, -2.5);
  p.fillRect(glass, on ? QColor(235, 242, 250) : QColor(225, 225, 225));
  p.fillRect(QRectF(glass.left(), glass.top(), glass.width(), 3), on ? QColor(52, 101, 164) : QColor(175, 175, 175));
  const QColor slider = on ? QColor(78, 154, 6) : QColor(170, 170, 170);
  for (int i = 0; i < 3; ++i) {
    const double y = glass.top() + 6 + i * (glass.height() - 7) / 3;
    p.fillRect(QRectF(glass.left() + 2, y, glass.width() - 4, 1), QColor(130, 130, 130));
    // Each knob sits 5 pixels further right than the one above, so the three settings look
    // different. The offsets are fixed and do not follow the width of r.
    p.fillRect(QRectF(glass.left() + 3 + i * 5 + 2, y - 1.5, 3, 4), slider);
  }
  p.fillRect(QRectF(r.center().x() - 2, screen.bottom(), 4, r.height() * 0.14), frame);
  p.fillRect(QRectF(r.center().x() - 8, screen.bottom() + r.height() * 0.14, 16, 2.5), frame);
}

// The demonstration picture: a rounded tile with an instrument front and a
// play mark.
void drawDemonstration(QPainter& p, const Row& row) {
  const QRect r(0, 0, row.w, row.h);
  roundedTile(p, r, QColor(52, 101, 164), QString());
  // The order builds the picture from back to front: tile, instrument, then the play mark over the
  // instrument's lower right part.
  instrumentFront(p, QRectF(3, 7, row.w - 6, row.h - 14), QColor(206, 92, 0), true);
  QPainterPath play;
  play.moveTo(row.w * 0.56, row.h * 0.5);
  play.lineTo(row.w - 2.0, row.h * 0.75);
  play.lineTo(row.w * 0.56, row.h - 1.0);
  play.closeSubpath();
  p.setPen(QPen(QColor(30, 30, 30), 1));
  p.setBrush(QColor(255, 205, 40));
  p.drawPath(play);
}

// The demo start dialog's banner: the computer and the simulated instrument
// joined by a cable on a blue ground, and the program's name.
void drawDemoBanner(QPainter& p, const Row& row) {
  QLinearGradient g(0, 0, row.w, 0);
  g.setColorAt(0, QColor(30, 62, 110));
  g.setColorAt(1, QColor(90, 140, 200));
  p.fillRect(QRect(0, 0, row.w, row.h), g);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A faint wave across the whole band.
  QPainterPath wave;
  for (int x = 0; x <= row.w; x += 2) {
    // One wave every 160 pixels whatever the banner's width, sampled at every second pixel. It is
    // drawn almost transparent, with an alpha of 45 out of 255.
    const QPointF pt(x, row.h * 0.55 - std::sin(x * 2 * M_PI / 160.0) * row.h * 0.22);
    if (x == 0)
      wave.moveTo(pt);
    else
      wave.lineTo(pt);
  }
  p.setPen(QPen(QColor(255, 255, 255, 45), 3));
  p.drawPath(wave);
  // The layout is measured in heights, even horizontally. For h = 100 the computer spans x = 14 to
  // 89, the instrument 149 to 244, and the text starts at 264. The cable fills the gap from 89 to
  // 149.
  const double h = row.h;
  settingsScreen(p, QRectF(14, h * 0.18, h * 0.75, h * 0.7), true);
  instrumentFront(p, QRectF(14 + h * 1.35, h * 0.3, h * 0.95, h * 0.5), QColor(206, 92, 0), true);
  p.setPen(QPen(QColor(120, 220, 140), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(14 + h * 0.75, h * 0.48), QPointF(14 + h * 1.35, h * 0.52));
  QFont title = glyphFont(int(h * 0.32));
  p.setFont(title);
  p.setPen(Qt::white);
  // The width left for the text is row.w - 28 - 2.5 * h, so the banner must be clearly wider than
  // two and a half times its height.
  const QRectF text(14 + h * 2.5, 0, row.w - 28 - h * 2.5, h * 0.62);
  p.drawText(text, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("PelmoraEfree"));
  p.setFont(glyphFont(int(h * 0.2)));
  p.setPen(QColor(255, 205, 40));
  p.drawText(QRectF(text.left(), h * 0.64, text.width(), h * 0.3), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("DEMO"));
}

// An open folder in r.
void openFolder(QPainter& p, const QRectF& r) {
  p.setRenderHint(QPainter::Antialiasing, true);
  const double w = r.width(), h = r.height();
  // Coordinates are fractions of r, so the folder stretches to any size.
  auto at = [&](double x, double y) { return QPointF(r.left() + x * w, r.top() + y * h); };
  QPainterPath back;
  back.moveTo(at(0.05, 0.2));
  back.lineTo(at(0.38, 0.2));
  back.lineTo(at(0.46, 0.3));
  back.lineTo(at(0.85, 0.3));
  back.lineTo(at(0.85, 0.88));
  back.lineTo(at(0.05, 0.88));
  back.closeSubpath();
  p.setPen(QPen(QColor(150, 105, 20), 1));
  p.setBrush(QColor(220, 170, 60));
  p.drawPath(back);
  QPainterPath front;
  front.moveTo(at(0.2, 0.45));
  front.lineTo(at(0.98, 0.45));
  front.lineTo(at(0.85, 0.88));
  front.lineTo(at(0.05, 0.88));
  front.closeSubpath();
  // The front uses the same bottom corners as the back and is painted after it; its slanted upper
  // part makes the folder look open. The pen is still the one set for the back.
  p.setBrush(QColor(250, 210, 100));
  p.drawPath(front);
}

// Rows that need their own ground or could be caught by the loose word tests further down are
// taken first and return early. Each path ends the painter before returning, so nothing is still
// painting on the image when it is handed over.
QImage draw(const Row& row) {
  QImage img(row.w, row.h, row.bitmap ? QImage::Format_RGB32 : QImage::Format_ARGB32);
  img.fill(row.bitmap ? QColor(240, 240, 240) : QColor(0, 0, 0, 0));
  QPainter p(&img);
  const QRect r(0, 0, row.w, row.h);
  const QString& what = row.what;
  if (what.startsWith(QLatin1String("diagram")) || what == QLatin1String("remote on")) {
    drawDiagramPiece(p, row, img);
    p.end();
    return img;
  }
  if (what.startsWith(QLatin1String("display mode strip"))) {
    // Image 0 stays blank: the masked colour only.
    img.fill(kMagenta);
    // The list of kinds follows a colon and one space and is split at commas without trimming, so
    // the names must have no spaces around them. The first kind lands at x = 32, and n kinds need
    // a strip (n + 1) * 32 wide.
    const QStringList kinds = what.mid(what.indexOf(QLatin1Char(':')) + 2).split(QLatin1Char(','));
    for (int i = 0; i < kinds.size(); ++i) drawDisplayKind(p, QRect((i + 1) * 32, 0, 32, 32), kinds[i]);
    p.end();
    return img;
  }
  if (what == QLatin1String("demo start banner")) {
    drawDemoBanner(p, row);
    p.end();
    return img;
  }
  if (what.startsWith(QLatin1String("display area"))) {
    drawDisplayArea(p, row);
    p.end();
    return img;
  }
  if (what.startsWith(QLatin1String("filter diagram"))) {
    drawFilterDiagram(p, row);
    p.end();
    return img;
  }
  if (isModeBarPicture(what)) {
    drawModeBarPicture(p, row, img);
    p.end();
    return img;
  }
  // From here on one chain of tests decides. Several look for a word anywhere in the text, so a
  // new row should be checked against every test above the one meant for it.
  if (what.startsWith(QLatin1String("step "))) {
    drawStep(p, row);
  } else if (what.startsWith(QLatin1String("toolbar strip"))) {
    drawToolbarStrip(p, row, img);
  } else if (what.startsWith(QLatin1String("tab "))) {
    drawTabPicture(p, row);
  } else if (what.startsWith(QLatin1String("view button"))) {
    drawViewButton(p, row);
  } else if (what.contains(QLatin1String("title strip")) || what.contains(QLatin1String("caption strip"))) {
    QLinearGradient g(0, 0, 0, row.h);
    const QColor base = what.contains(QLatin1String("title")) ? kPanelGreen : QColor(120, 150, 200);
    g.setColorAt(0, base.lighter(125));
    g.setColorAt(1, base.darker(125));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(base.darker(170));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  } else if (what.contains(QLatin1String("bar header"))) {
    QLinearGradient g(0, 0, row.w, 0);
    g.setColorAt(0, colourOf(row.id).darker(130));
    g.setColorAt(1, colourOf(row.id).lighter(140));
    p.fillRect(r, g);
  } else if (what.contains(QLatin1String("two down")) || what.contains(QLatin1String("two up"))) {
    // Two triangles, one above the other, at y = 2 to 7 and 9 to 14, laid out for a 16 x 16
    // picture.
    const bool up = what.contains(QLatin1String("up"));
    triangle(p, QRectF(3, 2, 10, 5), up, QColor(40, 40, 40));
    triangle(p, QRectF(3, 9, 10, 5), up, QColor(40, 40, 40));
  } else if (what.contains(QLatin1String("triangle"))) {
    if (what.contains(QLatin1String("left"))) {
      p.setRenderHint(QPainter::Antialiasing, true);
      QPainterPath path;
      path.moveTo(12, 3);
      path.lineTo(12, 13);
      path.lineTo(5, 8);
      path.closeSubpath();
      p.fillPath(path, QColor(40, 40, 40));
      // An upright bar that the triangle's tip touches at x = 5.
      p.fillRect(QRect(3, 3, 2, 10), QColor(40, 40, 40));
    } else {
      triangle(p, QRectF(3, 5, 10, 6), what.contains(QLatin1String("up")), QColor(40, 40, 40));
    }
  } else if (what.contains(QLatin1String("move up")) || what.contains(QLatin1String("up arrow")) ||
             what.contains(QLatin1String("move down")) || what.contains(QLatin1String("down arrow"))) {
    const bool up = what.contains(QLatin1String("up"));
    const QColor c = what.contains(QLatin1String("arrow")) ? QColor(30, 90, 50) : QColor(40, 70, 140);
    // Head and shaft change places with the direction: pointing up, the head fills y = 2 to 9 and
    // the shaft 9 to 14; pointing down, the shaft fills 2 to 7 and the head 7 to 14.
    triangle(p, up ? QRectF(2, 2, 12, 7) : QRectF(2, 7, 12, 7), up, c);
    p.fillRect(up ? QRect(6, 9, 4, 5) : QRect(6, 2, 4, 5), c);
  } else if (what.contains(QLatin1String("star"))) {
    p.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5;
      // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The first is
      // a tip pointing straight up at (8, 1).
      const double rad = (i % 2 ? 3.2 : 7.5);
      star << QPointF(8 + rad * std::cos(a), 8.5 + rad * std::sin(a));
    }
    p.setPen(QColor(150, 110, 0));
    p.setBrush(QColor(255, 205, 40));
    p.drawPolygon(star);
  } else if (what.startsWith(QLatin1String("badge"))) {
    // The character right after "badge " is the one shown, so a badge number has a single digit.
    const QString digit = what.mid(6, 1);
    roundedTile(p, r, what.contains(QLatin1String("green")) ? QColor(40, 160, 60) : QColor(140, 140, 140), digit);
  } else if (what.startsWith(QLatin1String("check box"))) {
    checkBox(p, r, what.contains(QLatin1String("ticked")), false);
  } else if (what.contains(QLatin1String("three check"))) {
    img.fill(kMagenta);
    // The order of the boxes is the order of states: clear, ticked, ticked on grey. At 13 pixels
    // each, the strip is 39 wide.
    checkBox(p, QRect(0, 0, 13, 13), false, false);
    checkBox(p, QRect(13, 0, 13, 13), true, false);
    checkBox(p, QRect(26, 0, 13, 13), true, true);
  } else if (what.contains(QLatin1String("header check"))) {
    img.fill(kMagenta);
    checkBox(p, QRect(0, 0, 15, 15), false, false);
    checkBox(p, QRect(15, 0, 15, 15), true, false);
  } else if (what.startsWith(QLatin1String("motor mode"))) {
    // A motor unit's configuration: one motor with a pulse or an analog
    // sensor, two motors, or four auxiliary inputs; a crossed box without
    // the motor option. The unit's number stands at the top.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(r, QColor(236, 240, 236));
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const bool none = what.contains(QLatin1String("no motor"));
    // The last digit selects the layout: 0 and 1 are one motor with a pulse or an analog sensor, 2
    // is two motors, and any other digit the four inputs. The -1 keeps a unit without the option
    // apart from choice 0.
    const int choice = none ? -1 : what.right(1).toInt();
    p.setFont(glyphFont(10));
    p.setPen(QColor(30, 30, 30));
    p.drawText(QRect(0, 2, r.width(), 16), Qt::AlignCenter,
               none ? QStringLiteral("MTR") : what.contains(QLatin1String("MTR1")) ? QStringLiteral("MTR1")
                                                                                  : QStringLiteral("MTR2"));
    const auto motor = [&p](QRectF box, const QString& sensor) {
      p.setPen(QPen(QColor(50, 50, 60), 2));
      p.setBrush(QColor(190, 205, 225));
      p.drawRoundedRect(box, 6, 6);
      // The shaft sticks out 14 pixels to the right of the box. The boxes end at 72 percent of the
      // picture's width, so it fits when the picture is at least 50 wide.
      p.fillRect(QRectF(box.right(), box.center().y() - 3, 14, 6), QColor(80, 80, 80));
      p.setPen(QPen(QColor(200, 60, 40), 2));
      const QPointF o(box.left() + 8, box.center().y());
      const double w = box.width() - 16, h = box.height() / 4;
      QPainterPath wave(o);
      if (sensor == QLatin1String("pulse")) {
        // Four periods, each w / 4 long: up for the first half, down for the second. The path
        // starts at o on the middle line, so the first edge is only half as high as the later
        // rising ones.
        for (int k = 0; k < 4; ++k) {
          const double x0 = o.x() + k * w / 4;
          wave.lineTo(x0, o.y() - h);
          wave.lineTo(x0 + w / 8, o.y() - h);
          wave.lineTo(x0 + w / 8, o.y() + h);
          wave.lineTo(x0 + w / 4, o.y() + h);
        }
      } else {
        for (int k = 0; k <= 32; ++k)
          wave.lineTo(o.x() + k * w / 32, o.y() - h * std::sin(k * 3.14159265 / 8));
      }
      p.setBrush(Qt::NoBrush);
      p.drawPath(wave);
    };
    const double w = r.width(), h = r.height();
    if (none) {
      p.setPen(QPen(QColor(150, 150, 150), 2));
      p.drawLine(QPointF(w * 0.2, h * 0.3), QPointF(w * 0.8, h * 0.85));
      p.drawLine(QPointF(w * 0.8, h * 0.3), QPointF(w * 0.2, h * 0.85));
    } else if (choice == 0 || choice == 1) {
      motor(QRectF(w * 0.12, h * 0.35, w * 0.6, h * 0.4), choice == 0 ? QStringLiteral("pulse") : QStringLiteral("analog"));
    } else if (choice == 2) {
      motor(QRectF(w * 0.12, h * 0.2, w * 0.6, h * 0.3), QStringLiteral("pulse"));
      motor(QRectF(w * 0.12, h * 0.6, w * 0.6, h * 0.3), QStringLiteral("analog"));
    } else {
      p.setPen(QPen(QColor(50, 50, 60), 1));
      for (int k = 0; k < 4; ++k) {
        // The boxes start at 20, 39, 58 and 77 percent of the height and are 15 percent high, so
        // they lie under the unit's name and the last ends at 92 percent.
        const QRectF box(w * 0.15, h * (0.2 + 0.19 * k), w * 0.7, h * 0.15);
        p.setBrush(QColor(225, 215, 170));
        p.drawRect(box);
        p.drawText(box, Qt::AlignCenter, QStringLiteral("AUX%1").arg(k + 1));
      }
    }
  } else if (what.startsWith(QLatin1String("legend"))) {
    p.fillRect(r.adjusted(1, 1, -1, -1), what.contains(QLatin1String("green")) ? QColor(40, 170, 60) : Qt::white);
    p.setPen(QColor(80, 80, 80));
    p.drawRect(r.adjusted(0, 0, -1, -1));
  } else if (what.startsWith(QLatin1String("element"))) {
    roundedTile(p, r, colourOf(row.id), what.right(1));
  } else if (what == QLatin1String("add") || what == QLatin1String("delete")) {
    roundedTile(p, r, what == QLatin1String("add") ? QColor(40, 150, 60) : QColor(180, 40, 40),
                what == QLatin1String("add") ? QStringLiteral("+") : QStringLiteral("x"));
  } else if (what.startsWith(QLatin1String("model picture"))) {
    // A small instrument front: a grey case, a dark screen and the model's
    // number in light letters.
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QColor(90, 90, 95));
    p.setBrush(QColor(214, 216, 220));
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.fillRect(QRect(3, 3, 27, 12), QColor(30, 50, 70));
    // "model picture " has 14 characters, and 16 drops the first two of the name as well, leaving
    // its number. Of several models the first is used: "QX12/QX34" gives 12, short enough for the
    // 27 pixel screen.
    QString name = what.mid(16).section(QLatin1Char('/'), 0, 0);
    p.setPen(QColor(170, 230, 255));
    p.setFont(glyphFont(8));
    p.drawText(QRect(3, 3, 27, 12), Qt::AlignCenter, name);
    p.setBrush(colourOf(row.id));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(34, 5, 8, 8));
  } else if (what.startsWith(QLatin1String("module picture"))) {
    roundedTile(p, r, QColor(60, 110, 160), what.right(1));
  } else if (what.startsWith(QLatin1String("instrument group"))) {
    roundedTile(p, r, QColor(120, 90, 40), QStringLiteral("#") + what.right(1));
  } else if (what == QLatin1String("remote on")) {
    roundedTile(p, r, QColor(30, 150, 60), QStringLiteral("R"));
  } else if (what == QLatin1String("demonstration")) {
    drawDemonstration(p, row);
  } else if (what.startsWith(QLatin1String("viewer settings"))) {
    // The space before "on" belongs to the test, so a word that merely ends in those letters does
    // not count as switched on.
    settingsScreen(p, QRectF(r), what.endsWith(QLatin1String(" on")));
  } else if (what.startsWith(QLatin1String("file method instrument"))) {
    instrumentFront(p, QRectF(1, 6, row.w - 2, row.h - 12), colourOf(row.id), what.contains(QLatin1String(" on:")));
  } else if (what == QLatin1String("open folder")) {
    openFolder(p, QRectF(r));
  } else if (what == QLatin1String("help")) {
    roundedTile(p, r, QColor(52, 101, 164), QStringLiteral("?"));
  } else {
    // A tile in a colour of its id with the subject's first letter.
    roundedTile(p, r, colourOf(row.id), what.left(1).toUpper());
  }
  p.end();
  return img;
}

}  // namespace

// Returns 2 when the folder argument is missing, 1 when the list or a picture cannot be written,
// and 0 when everything was drawn.
int main(int argc, char** argv) {
  // Has to come before the application object, which loads its platform plugin when constructed.
  // The offscreen one lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Not used by name, but Qt needs it to exist before fonts are used, and nearly every painter
  // writes text.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: draw-images <resources folder>\n");
    return 2;
  }
  const QString root = QString::fromLocal8Bit(argv[1]);
  std::vector<Row> rows;
// The table calls this macro once for each of its rows, and each call becomes a push_back.
// QStringLiteral requires the text to be a string literal in the table. The comparison turns a
// numeric flag into a bool.
#define PE_ROW(id, bitmap, w, h, what) rows.push_back(Row{id, (bitmap) != 0, w, h, QStringLiteral(what)});
  PE_IMAGE_TABLE(PE_ROW)
#undef PE_ROW
  QFile qrc(root + QStringLiteral("/images.qrc"));
  if (!qrc.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
  // Declared after qrc and so destroyed before it; the stream's buffered text is written out while
  // the file is still open.
  QTextStream out(&qrc);
  out << "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/images\">\n";
  for (const Row& row : rows) {
    // The letter keeps a bitmap and an icon with the same id apart: id 130 becomes b130.png or
    // i130.png. Two rows of the same kind and id would write the same file, so that pair must be
    // unique in the table.
    const QString name = QString::asprintf("%c%d.png", row.bitmap ? 'b' : 'i', row.id);
    // The format follows from the .png ending. The images folder must already exist, as save()
    // does not create it. The first failure ends the run, leaving the pictures drawn so far and an
    // unfinished list.
    if (!draw(row).save(root + QStringLiteral("/images/") + name)) return 1;
    // The alias drops the folder from the resource path; with the prefix, the program sees
    // /images/b130.png rather than /images/images/b130.png.
    out << "  <file alias=\"" << name << "\">images/" << name << "</file>\n";
  }
  out << "</qresource>\n</RCC>\n";
  return 0;
}
