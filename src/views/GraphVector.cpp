// Vector windows: the diagram frame with its two reference circles and
// three axes, the phasors the vector view computed in the colours of their
// element and quantity, the range texts and the four corner text blocks.
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/ModelAbilities.h"
#include "views/CGraphWindow.h"

namespace {

const QString kVectorPlotProbe = QStringLiteral("9999.9999WWW");

// The palette holds fifteen colours (1-15); a vector whose colour index
// runs past them (the seventh element of a QX9600 reaches 16, the centre's
// x) takes the first element's colour of its quantity.
fw::COLORREF PaletteColour(const std::array<int, 18>& palette, int index, bool current) {
  if (index < 1 || index > 15) index = current ? 4 : 3;
  return static_cast<fw::COLORREF>(palette[index]) & 0xFFFFFF;
}

// The first element e and the wiring pattern w of the object the diagram
// shows (vectorElement u): an element of its own, or a wiring group.
struct ColourElement {
  int element = 0;
  int wiring = 0;
};

ColourElement ColourElementOf(CEquipment& model, int u) {
  const int n = model.GetElementNum(false);
  const bool extend = model.IsVectorDrawExtend();
  if (extend && u < n) return ColourElement{u, 0};
  if (extend) u -= n;
  std::uint16_t index = static_cast<std::uint16_t>(u < 0 ? 0 : u);
  int wiring = 0;
  const int r = model.GetElementRangeNext(&index, &wiring);
  return ColourElement{static_cast<int>(index) < n ? static_cast<int>(index) : r, wiring};
}

// The colour index of segment k: which of the group's voltages (U colours
// from a) or currents (I colours from b) it is.
struct SegmentColour {
  int index;
  bool current;
};

SegmentColour SegmentColourOf(int k, int wiring, int a, int b, bool sixElementColours) {
  // A run of colours two apart; an index past `limit` restarts at `wrap`.
  const auto run = [](int start, int steps, int limit, int wrap) {
    int index = start;
    for (int j = 0;; ++j, index += 2) {
      if (index > limit) index = wrap;
      if (j == steps) return index;
    }
  };
  switch (wiring) {
    case 1: return k < 2 ? SegmentColour{a + 2 * k, false} : SegmentColour{b + 2 * (k - 2), true};
    case 2: {
      const int limitU = sixElementColours ? 13 : 9, limitI = sixElementColours ? 14 : 10;
      const int wrapU = sixElementColours ? 3 : 4, wrapI = sixElementColours ? 4 : 5;
      return k < 3 ? SegmentColour{run(a, k, limitU, wrapU), false} : SegmentColour{run(b, k - 3, limitI, wrapI), true};
    }
    case 3: return k < 3 ? SegmentColour{a + 2 * k, false} : SegmentColour{b + 2 * (k - 3), true};
    case 4: {
      static constexpr int kOffset[] = {0, 0, 4, 2, 2, 4};
      const int m = k > 5 ? 5 : k;
      return m % 2 == 0 ? SegmentColour{a + kOffset[m], false} : SegmentColour{b + kOffset[m], true};
    }
    default: return k == 1 ? SegmentColour{b, true} : SegmentColour{a, false};
  }
}

// The lines of a text block: each ends with a line feed; text after the
// last one is not drawn.
QStringList BlockLines(const QString& block) {
  QStringList lines = block.split(QLatin1Char('\n'));
  lines.removeLast();
  return lines;
}

}  // namespace

void CGraphWindow::takeVectorAnswers(ModelAnswers& a, const EquipmentEntry& entry) {
  if (!a.model) return;
  CEquipment& model = *entry.Equipment;
  const ViewSettingSet* settings = ViewSettings();
  const int eq = EquipmentIndex();
  const VectorViewSetting* record = settings && eq >= 0 && eq < kViewEquipments ? &settings->Vector[eq] : nullptr;
  for (const auto& [key, trace] : CopyTraces()) {
    if (!trace.visible) continue;
    if (record && key >= 0 && key < kVectorTraces) a.vectorElement = record->Object[key];
    break;
  }
  a.sixElementColours = AbilitiesOf(entry.EqID).views.sixElementVectorColours;
  const ColourElement ce = ColourElementOf(model, a.vectorElement);
  a.colourElement = ce.element;
  a.colourWiring = ce.wiring;
}

void CGraphWindow::drawVector(fw::DC* dc) {
  const ModelAnswers& answers = *paintAnswers_;
  if (!answers.model) return;
  vectorElement = answers.vectorElement;
  const std::map<int, TraceInfo> shown = CopyTraces();

  // The circles and axes come with the window's background (PaintTo).
  placeVectorDiagram();
  drawVectorText(dc, vectorFrameRect());

  fw::Font* oldFont = dc->SelectObject(&font);
  std::vector<VectorSegment> segments;
  {
    std::lock_guard lock(FieldsLock());
    segments.assign(vectorLines.begin(),
                    vectorLines.begin() + std::min<size_t>(vectorLines.size(), std::max(vectorLineCount, 0)));
  }
  for (const auto& entryOfTrace : shown) {
    if (!entryOfTrace.second.visible) continue;
    const int a = 2 * answers.colourElement + 3, b = 2 * answers.colourElement + 4;
    for (int k = 0; k < static_cast<int>(segments.size()); ++k) {
      const SegmentColour sc = SegmentColourOf(k, answers.colourWiring, a, b, answers.sixElementColours);
      const VectorSegment& s = segments[k];
      drawVectorLine(dc, s.x1, s.y1, s.x2, s.y2, 0, PaletteColour(vectorPalette, sc.index, sc.current));
    }
  }
  dc->SelectClipRgn(nullptr);
  dc->SelectObject(oldFont);
}

void CGraphWindow::drawVectorLine(fw::DC* dc, int x1, int y1, int x2, int y2, int, fw::COLORREF color) {
  const int cx = vectorPalette[16], cy = vectorPalette[17];
  fw::Pen pen(fw::PS_SOLID, 1, color);
  fw::Pen* old = dc->SelectObject(&pen);
  dc->MoveTo(cx + x1, cy - y1);
  // Segments end at the outer circle.
  fw::Rgn circle;
  circle.CreateEllipticRgnIndirect(circleRect);
  dc->SelectClipRgn(&circle);
  dc->LineTo(cx + x2, cy - y2);
  dc->SelectObject(old);
  circle.DeleteObject();
}

fw::RECT CGraphWindow::vectorFrameRect() const {
  const fw::RECT c = PaintRect();
  return fw::RECT{c.left + 10, c.top + 10, c.right - 10, c.bottom - 10};
}

void CGraphWindow::placeVectorDiagram() {
  const fw::RECT f = vectorFrameRect();
  const int height = f.bottom - f.top;
  const int cx = f.left + (f.right - f.left) / 2, cy = f.top + height / 2;
  vectorPalette[16] = cx;
  vectorPalette[17] = cy;
  const int r = (height - 20) / 2;
  circleRect = fw::RECT{cx - r, cy - r, cx + r, cy + r};
}

void CGraphWindow::drawVectorFrame(fw::DC* dc) {
  placeVectorDiagram();
  fw::Font* oldFont = dc->SelectObject(&font);
  fw::Pen pen(fw::PS_SOLID, 1, gridColor);
  fw::Pen* oldPen = dc->SelectObject(&pen);
  const fw::COLORREF oldColor = dc->SetTextColor(textColor);

  const fw::RECT f = vectorFrameRect();
  const int cx = vectorPalette[16], cy = vectorPalette[17];
  fw::RECT o = circleRect;

  const fw::RECT inside{f.left + 1, f.top + 1, f.right - 1, f.bottom - 1};
  dc->SelectClipRect(&inside);
  fw::Brush back(backColor);
  fw::Brush* oldBrush = dc->SelectObject(&back);
  dc->Ellipse(o);
  const int shrink = (o.right - o.left) / 4;
  fw::InflateRect(o, -shrink, -shrink);
  dc->Ellipse(o);

  // Three dotted axes 120 degrees apart: up, and down to either side.
  fw::Pen dotted(fw::PS_DOT, 1, gridColor);
  dc->SelectObject(&dotted);
  // u is the diagram's radius: the lines run far enough to be cut by the
  // frame whatever the window's shape.
  const int u = (circleRect.bottom - circleRect.top) / 2;
  const double dx = 4.0 * u * 1.732050808 * 0.5;
  const double dy = std::sqrt(16.0 * u * u - dx * dx);
  dc->MoveTo(cx, f.top);
  dc->LineTo(cx, cy);
  dc->MoveTo(cx, cy);
  dc->LineTo(static_cast<int>(cx - dx), static_cast<int>(cy + dy));
  dc->MoveTo(cx, cy);
  dc->LineTo(static_cast<int>(cx + dx), static_cast<int>(cy + dy));

  // Restore the objects, the clip among them.
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
  dc->SelectClipRgn(nullptr);
}

void CGraphWindow::drawVectorText(fw::DC* dc, const fw::RECT& f) {
  const ModelAnswers& answers = *paintAnswers_;
  if (!answers.model) return;
  // The texts as one whole setting left them (SetText writes under the lock).
  QString centre;
  std::array<QString, 4> corners;
  {
    std::lock_guard lock(FieldsLock());
    centre = centreText;
    corners = cornerText;
  }

  const fw::RECT c = PaintRect();
  fw::Font* oldFont = dc->SelectObject(&font);
  const fw::COLORREF oldColor = dc->GetTextColor();
  const fw::SIZE probe = dc->GetTextExtent(kVectorPlotProbe);
  const int tw = probe.cx, th = probe.cy;

  const int x = f.left + (f.right - f.left) / 2 - tw / 4;
  int y = f.top;
  bool firstLine = true;
  for (const QString& line : BlockLines(centre)) {
    int o = answers.colourElement;
    if (line.contains(QStringLiteral("****.****"))) o = 0;
    dc->SetTextColor(firstLine ? PaletteColour(vectorPalette, 2 * o + 3, false)
                               : PaletteColour(vectorPalette, 2 * o + 4, true));
    drawTextColumns(dc, x, y, 0, line, -1);
    y += th;
    firstLine = false;
  }

  dc->SetTextColor(textColor);
  if (scaleTextOn == 1) {
    const fw::POINT starts[4] = {{c.left + 15, c.top + 15},
                                 {c.right - tw - 70, c.top + 15},
                                 {c.right - tw - 70, c.bottom - 7 * th - 15},
                                 {c.left + 15, c.bottom - 7 * th - 15}};
    for (int l = 0; l < 4; ++l) {
      int ly = starts[l].y;
      for (const QString& line : BlockLines(corners[l])) {
        drawTextColumns(dc, starts[l].x, ly, 0, line, l);
        ly += th;
      }
    }
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}

void CGraphWindow::drawTextColumns(fw::DC* dc, int x, int y, int, const QString& text, int corner) {
  const fw::UINT oldAlign = dc->SetTextAlign(fw::TA_LEFT);
  if (corner < 0) {
    dc->TextOut(x, y, text);
    dc->SetTextAlign(oldAlign);
    return;
  }
  static const QStringList kMarkers = {QStringLiteral("---------"), QStringLiteral("Error    "),
                                       QStringLiteral("---O L---"), QStringLiteral("---O F---")};
  static constexpr int kWidths[2][4] = {{63, 9, 50, 9}, {40, 52, 9, 9}};
  const QStringList columns = text.split(QLatin1Char('\t'));
  // A line holds at most five columns: one past each of the four widths.
  for (int i = 0; i < columns.size() && i < 5; ++i) {
    dc->TextOut(x, y, columns[i]);
    // A value that is an error marker ends the line: no unit behind it.
    if (kMarkers.contains(columns[i]) || i == 4) break;
    x += kWidths[corner == 0 ? 0 : 1][i];
  }
  dc->SetTextAlign(oldAlign);
}
