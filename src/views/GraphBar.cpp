// Bar windows: one bar per harmonic order of one trace, on a linear,
// bipolar or four-decade logarithmic scale, with the quarter grid, the
// trace label, the scale texts and the order axis.
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/QuantityRow.h"
#include "measurement/ValueText.h"
#include "views/CGraphWindow.h"
#include "views/ListIndex.h"

namespace {

constexpr fw::COLORREF kRed = 0x0000FF;
constexpr fw::COLORREF kWhite = 0xFFFFFF;
constexpr double kNoData = 9.9e36;  // beyond this a bar value means "no data"
const QString kBarPlotProbe = QStringLiteral("9999.9999WWW");

// Keys outside this range have no slot in the per-trace arrays of the bar record, so the callers
// test a key here before they index Function, Element or YScaleType with it.
bool IsBarTrace(int key) { return key >= 0 && key < kBarTraces; }

// The plot rectangle inside client rectangle c for the probe extent (tw, th).
fw::RECT PlotRect(const fw::RECT& c, fw::SIZE probe) {
  // The probe's width on the left leaves room for the scale texts, and the 20 pixels at the bottom
  // hold the order names. A 500 x 300 client area with an 80 x 16 probe gives left 80, top 16,
  // right 495, bottom 280.
  return fw::RECT{c.left + probe.cx, c.top + probe.cy, c.right - 5, c.bottom - 20};
}

// The extent depends on the font selected in the DC, so the window's font is put in just for the
// measurement. Grid, bars, label and texts must measure the same probe in the same font, or their
// plot rectangles no longer coincide.
fw::SIZE ProbeExtent(fw::DC* dc, fw::Font* font) {
  fw::Font* old = dc->SelectObject(font);
  const fw::SIZE size = dc->GetTextExtent(kBarPlotProbe);
  dc->SelectObject(old);
  return size;
}

// The bar settings of the window's side and instrument; null without them.
const BarViewSetting* BarRecord(const CGraphWindow& w) {
  const ViewSettingSet* set = w.ViewSettings();
  const int index = w.EquipmentIndex();
  // The index is checked before it reaches the Bar array. Callers have to expect null and then
  // draw nothing that needs the settings.
  if (!set || index < 0 || index >= kViewEquipments) return nullptr;
  return &set->Bar[index];
}

// A pixel row from a value computed in double: kept inside [top, bottom]
// before it becomes an integer (C truncation), so that no scale or value
// can overflow the conversion.
int ClampedRow(double y, int top, int bottom) {
  // The negated comparison is also true for NaN, which a plain y < top would let through to the
  // integer conversion. NaN goes to the bottom row, while minus infinity goes to the top.
  if (!(y >= top)) y = std::isnan(y) ? bottom : top;
  if (y > bottom) y = bottom;
  return static_cast<int>(y);
}

// The leading run of decimal digits and points of a value text is its
// number; the one character after it, if any, is the SI prefix.
QString ScaleLimitText(const QString& text) {
  int run = 0;
  while (run < text.size() && (text[run].isDigit() || text[run] == QLatin1Char('.'))) ++run;
  const QString prefix = run < text.size() ? text.mid(run, 1) : QString();
  // Shortens the number to five characters but keeps the prefix behind it: for "600.00k" the run
  // is 6 long, the prefix is "k" and the result is "600.0k". An empty text stays empty.
  return text.left(5) + prefix;
}

}  // namespace

// Asks the configuration for the voltage and current range of the element behind each bar trace. A
// lookup that fails leaves that entry at its BarRanges default, because v is read only after a
// call that returned true.
CGraphWindow::BarRanges CGraphWindow::lookUpBarRanges() const {
  BarRanges ranges;
  CConfigData* config = AppServices::Get().Config();
  const BarViewSetting* record = BarRecord(*this);
  if (!config || !record) return ranges;
  for (int t = 0; t < kBarTraces; ++t) {
    float v = 0.0f;
    if (config->GetElementVoltageRange(record->Element[t], &v)) ranges.voltage[t] = v;
    if (config->GetElementCurrentRange(record->Element[t], &v)) ranges.current[t] = v;
  }
  return ranges;
}

// Collects from the model what the paint methods later read out of the answers, so that painting
// itself does not call the model. The ranges come from the configuration and are therefore filled
// in even when there is no model.
void CGraphWindow::takeBarAnswers(ModelAnswers& a, const EquipmentEntry& entry) {
  a.barRanges = lookUpBarRanges();
  if (!a.model) return;
  CEquipment& model = *entry.Equipment;
  model.GetQuantityList(a.quantities);
  a.harmonicDC = model.IsHarmonicDCEnable();
  // The order names are kept between calls and fetched again only when their number no longer fits
  // the model's highest order, with two entries on top of it.
  if (orderNames_[0].size() != model.GetMaxHarmonicOrder() + 2) {
    orderNames_[0].clear();
    model.GetOrderNameList(orderNames_[0], true);
  }
  a.orderNames = orderNames_[0];
  const BarViewSetting* record = BarRecord(*this);
  if (!record) return;
  // The limit texts of the linear and bipolar scales.
  for (const auto& [t, trace] : CopyTraces()) {
    // Logarithmic traces need no limit texts here, since drawBarText derives their decade texts
    // from getBarScale.
    if (!IsBarTrace(t) || record->YScaleType[t] == 1) continue;
    ScaledRangeArgs item;
    item.function = record->Function[t];
    item.element = record->Element[t];
    // The lower limit is negated before formatting and drawBarText puts the minus sign in front
    // again: a limit of -300 is formatted as 300 and shown with "-".
    a.barLimitTexts[t] = {model.GetValueText(trace.upper.AsFloat(), item.function, item, 0x40040),
                          model.GetValueText(-trace.lower.AsFloat(), item.function, item, 0x40040)};
  }
}

// Sets upper and lower for one trace, either from the measuring ranges or from limits stored with
// the traces. On an early return both keep the caller's values, so callers initialise them;
// drawBar and drawBarText pass zeros. It takes FieldsLock itself.
void CGraphWindow::getBarScale(int trace, const BarRanges& ranges, double& upper, double& lower) {
  const std::shared_ptr<const ModelAnswers> answers = Answers();
  const BarViewSetting* record = BarRecord(*this);
  if (!answers->model || !record || !IsBarTrace(trace)) return;
  const std::vector<QuantityRow>& quantities = answers->quantities;
  const int function = record->Function[trace];
  const QString name = InRange(quantities, function) ? quantities[function].name : QString();
  static const QStringList kRangeScaled = {QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("P"),
                                           QStringLiteral("S"), QStringLiteral("Q")};
  if (kRangeScaled.contains(name) && function <= 4) {
    const double v = ranges.voltage[trace], i = ranges.current[trace];
    // Full scale is 1.4 times the range for voltage or current, and twice the product of both
    // ranges for the power quantities.
    const double full = function == 0 ? v * 1.4 : function == 1 ? i * 1.4 : i * v * 2;
    // The smallest decade from 10^-8 up that exceeds the full scale (a
    // float's range bounds the search).
    int n = -8;
    while (n < 38 && !(std::pow(10.0, n) > full)) ++n;
    // The upper limit lies four decades above the lower one, which matches the four quarters of
    // the grid. A 300 V range gives a full scale of 420, so n becomes 3 and, with a zoom of 1, the
    // scale runs from 0.1 to 1000. The comparison is strict: a full scale of exactly 1000 moves on
    // to 10000.
    upper = std::pow(10.0, n) * record->VZoom[trace];
    lower = std::pow(10.0, n - 4) * record->VZoom[trace];
    return;
  }
  std::lock_guard lock(FieldsLock());
  if (!traces.empty()) {
    upper = traces.begin()->second.upper.AsFloat();
    lower = traces.begin()->second.lower.AsFloat();
  }
}

// Paints the scale texts, grid and label first and the bars last, so the bars lie on top. Without
// values, model or settings the earlier parts may still appear, but no bars. paintAnswers_ must be
// set before the call, as it is dereferenced unchecked.
void CGraphWindow::drawBar(fw::DC* dc) {
  const ModelAnswers& answers = *paintAnswers_;
  const fw::RECT c = PaintRect();
  fw::RECT p = PlotRect(c, ProbeExtent(dc, &font));
  const BarRanges& ranges = answers.barRanges;
  // Cleared even when the texts are switched off, so that no axis names from an earlier paint
  // remain in the list.
  barAxisTexts.clear();
  if (scaleTextOn == 1) drawBarText(dc, p, ranges);
  drawBarGrid(dc);
  drawBarLabel(dc);

  p = PlotRect(c, ProbeExtent(dc, &font));
  const BarViewSetting* record = BarRecord(*this);
  // The traces and the values as one update left them.
  std::map<int, TraceInfo> shown;
  std::vector<float> values;
  {
    // Both members are copied under one lock so that they belong together. The lock ends with this
    // block, before the loop calls getBarScale, which takes the same lock.
    std::lock_guard lock(FieldsLock());
    shown = traces;
    values = barValues;
  }
  if (values.empty() || !answers.model || !record) return;
  const bool hasDC = answers.harmonicDC;
  const int h = p.bottom - p.top;
  const int n = record->EndOrder - record->StartOrder + 1;
  if (n <= 0) return;
  // The width of one order's column, at least one pixel. With 400 pixels and 40 orders it is 10;
  // the bar then takes 6 pixels, 3 on either side of x, and the first x is 5 pixels right of the
  // plot's edge.
  const float w = std::max(1.0f, static_cast<float>(p.right - p.left) / static_cast<float>(n));

  for (const auto& [key, trace] : shown) {
    if (!trace.visible || !IsBarTrace(key)) continue;
    fw::Pen pen(fw::PS_SOLID, 1, trace.color), redPen(fw::PS_SOLID, 1, kRed);
    fw::Brush brush(trace.color), redBrush(kRed);
    fw::Pen* oldPen = dc->SelectObject(&pen);
    fw::Brush* oldBrush = dc->SelectObject(&brush);
    double upper = 0.0, lower = 0.0;
    getBarScale(key, ranges, upper, lower);
    const int mid = p.top + h / 2;
    const bool log = record->YScaleType[key] == 1;
    int bw = static_cast<int>(w / 10 * 6);
    if (bw < 1) bw = 1;
    const int a = bw / 2, b = bw - a;
    int x = p.left + static_cast<int>(w / 2);
    // x advances in the loop header, so an order skipped by continue still uses up its column. The
    // step is the truncated width, the same one drawBarText uses, which keeps bars and axis names
    // aligned.
    for (int i = record->StartOrder; i <= record->EndOrder; ++i, x += static_cast<int>(w)) {
      // Models without a DC order keep order 1 where DC would be.
      const int slot = hasDC || i < 1 ? i : i + 1;
      if (!InRange(values, slot) || std::isnan(values[slot])) continue;
      double v = values[slot];
      // A "no data" value counts as zero, whereas NaN was skipped above and gets no bar.
      if (v > kNoData || v < -kNoData) v = 0.0;
      bool red = false;
      double y = 0.0;
      if (log) {
        if (lower <= 0.0 || upper <= 0.0) {
          y = p.bottom;  // no decades to place a value on
        } else if (v <= lower) {
          if (v < 0.0) {
            // A negative value has no logarithm, so its magnitude is plotted and the bar turns
            // red. With lower 0.1 and a height of 400, -10 lies two decades up, or 200 pixels
            // above the bottom. Magnitudes outside the scale are brought back by ClampedRow.
            y = p.bottom - (std::log10(std::fabs(v)) - std::log10(lower)) * h * 0.25 + 0.5;
            red = true;
          } else {
            y = p.bottom;
          }
        } else if (v >= upper) {
          y = p.top;
        } else {
          // Each decade takes a quarter of the height, which fits only a scale of four decades
          // such as getBarScale builds from the ranges.
          y = p.bottom - (std::log10(v) - std::log10(lower)) * h * 0.25 + 0.5;
        }
      } else {
        if (upper <= 0.0 || v <= lower) {
          y = p.bottom;
        } else if (v >= upper) {
          y = p.top;
        } else {
          const double q = v / upper * h;
          // A bipolar scale gives the value half the height, measured from the middle. With upper
          // 500 and a height of 400, 250 yields q = 200: 100 pixels above the middle if lower is
          // negative, otherwise 200 above the bottom. A value of -250 ends 100 pixels below the
          // middle.
          y = lower < 0.0 ? mid - q * 0.5 + 0.5 : p.bottom - q + 0.5;
        }
      }
      const int top = ClampedRow(y, p.top, p.bottom);
      if (red) {
        dc->SelectObject(&redPen);
        dc->SelectObject(&redBrush);
      }
      // With more orders than pixels the columns stay one pixel wide and run past the plot; bars
      // that would reach its right edge are left out.
      if (x + b < p.right) {
        if (lower < 0.0)
          dc->Rectangle(x - a, mid, x + b, top);
        else
          dc->Rectangle(x - a, top, x + b, p.bottom);
      }
      // Goes back to the trace's own colours, since red applies to this one order only.
      if (red) {
        dc->SelectObject(&pen);
        dc->SelectObject(&brush);
      }
    }
    // The pens and brushes are local to this pass, so the DC must let go of them before they are
    // destroyed.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
  }
}

void CGraphWindow::drawBarGrid(fw::DC* dc) {
  const fw::RECT p = PlotRect(PaintRect(), ProbeExtent(dc, &font));
  const BarViewSetting* record = BarRecord(*this);
  if (!record) return;
  fw::Pen dotted(fw::PS_DOT, 1, kWhite), solid(fw::PS_SOLID, 1, kWhite);
  fw::Pen* old = dc->SelectObject(&dotted);
  for (const auto& entry : CopyTraces()) {
    const int key = entry.first;
    if (!IsBarTrace(key)) continue;
    for (int k = 1; k <= 3; ++k) {
      // The lines lie at a quarter, half and three quarters of the height, which are the decade
      // borders on a logarithmic scale. Only scale type 0 gets a solid middle line.
      const int y = static_cast<int>(p.bottom - (p.bottom - p.top) * k * 0.25 + 0.5);
      dc->SelectObject(k == 2 && record->YScaleType[key] == 0 ? &solid : &dotted);
      dc->MoveTo(p.left, y);
      dc->LineTo(p.right, y);
    }
  }
  dc->SelectObject(old);
}

void CGraphWindow::drawBarLabel(fw::DC* dc) {
  const ModelAnswers& answers = *paintAnswers_;
  const BarViewSetting* record = BarRecord(*this);
  if (!answers.model || !record) return;
  const std::vector<QuantityRow>& quantities = answers.quantities;
  fw::Font* oldFont = dc->SelectObject(&font);
  const fw::COLORREF oldColor = dc->GetTextColor();
  // The window's font is already selected, so the probe can be measured directly instead of
  // through ProbeExtent.
  const fw::RECT p = PlotRect(PaintRect(), dc->GetTextExtent(kBarPlotProbe));
  for (const auto& entryOfTrace : CopyTraces()) {
    const int key = entryOfTrace.first;
    if (!IsBarTrace(key) || !InRange(quantities, record->Function[key])) continue;
    dc->SetTextColor(static_cast<fw::COLORREF>(record->Color[key]) & 0xFFFFFF);
    // Elements are stored from zero and shown from one: quantity "U" with element 0 reads "U1".
    dc->TextOut(p.left + 2, p.top + 1,
                quantities[record->Function[key]].name + QString::number(record->Element[key] + 1));
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}

// Writes the scale texts to the left of the plot and the order names below it, and records the
// names it draws in barAxisTexts.
void CGraphWindow::drawBarText(fw::DC* dc, const fw::RECT& p, const BarRanges& ranges) {
  const ModelAnswers& answers = *paintAnswers_;
  if (!answers.model) return;
  const BarViewSetting* record = BarRecord(*this);
  if (!record) return;
  const std::vector<QuantityRow>& quantities = answers.quantities;
  const fw::RECT c = PaintRect();
  fw::Font* oldFont = dc->SelectObject(&font);
  const fw::COLORREF oldColor = dc->SetTextColor(textColor);
  const int th = dc->GetTextExtent(kBarPlotProbe).cy;
  const int h = p.bottom - p.top;

  for (const auto& entryOfTrace : CopyTraces()) {
    const int t = entryOfTrace.first;
    if (!IsBarTrace(t)) continue;
    const int function = record->Function[t];
    const QString unit = InRange(quantities, function) ? quantities[function].unit : QString();
    if (record->YScaleType[t] == 1) {
      double upper = 0.0, lower = 0.0;
      getBarScale(t, ranges, upper, lower);
      // One text per decade from the top down, centred on its grid line: an upper limit of 1000
      // gives 1000, 100, 10 and 1, and the line after the loop puts 0.1 at the bottom.
      for (int k = 0; k <= 3; ++k)
        dc->TextOut(c.left + 5, static_cast<int>(p.top + h * 0.25 * k) - th / 2,
                    FormatValueText(6, static_cast<float>(upper / std::pow(10.0, k))) + unit);
      dc->TextOut(c.left + 5, p.bottom - th / 2, FormatValueText(6, static_cast<float>(upper / 1e4)) + unit);
    } else {
      const auto texts = answers.barLimitTexts.find(t);
      // A trace without prepared limit texts gets empty strings, so no number appears beside its
      // unit.
      const QString top = texts != answers.barLimitTexts.end() ? texts->second.first : QString();
      const QString bottom = texts != answers.barLimitTexts.end() ? texts->second.second : QString();
      dc->TextOut(c.left + 5, p.top - th / 2, ScaleLimitText(top) + unit);
      dc->TextOut(c.left + 5, p.bottom - th / 2, QStringLiteral("-") + ScaleLimitText(bottom) + unit);
      dc->TextOut(c.left + 5, static_cast<int>(p.top + h * 0.5) - th / 2, QStringLiteral("0.0") + unit);
    }
  }

  // The order axis: a dotted tick and the order's name at every labelled
  // order.
  const int n = record->EndOrder - record->StartOrder + 1;
  if (n > 0) {
    fw::Pen dotted(fw::PS_DOT, 1, textColor);
    fw::Pen* oldPen = dc->SelectObject(&dotted);
    const int d = dc->GetTextExtent(QStringLiteral("999")).cx;
    const float w = std::max(1.0f, static_cast<float>(p.right - p.left) / static_cast<float>(n));
    const int v = static_cast<int>(w);
    // Aims at about ten names: 51 orders give a step of 5. For ten orders or fewer the step must
    // be 1, because n / 10 could be 0 and j % step would then divide by zero.
    const int step = n > 10 ? n / 10 : 1;
    const bool hasDC = answers.harmonicDC;
    const int start = record->StartOrder;
    // Names the first labelled index when the axis starts at its low end. With DC, start 0 and 51
    // orders, first is 2 and the names stand at 2, 6, 11, 16 and so on, as j is i - 1. For higher
    // starts first lies below start, so only the step rule applies.
    const int first = hasDC ? (start == 0 || start == 1 ? 2 : start - 2) : (start == 0 ? 1 : start - 1);
    const QStringList& orderNames = answers.orderNames;
    int x = p.left;
    // The cell is as wide as "999" and centred in the column, while the tick stands at the
    // column's left edge. Both move on by v for unlabelled orders too.
    fw::RECT cell{p.left + v / 2 - d / 2, p.bottom, p.left + v / 2 - d / 2 + d, c.bottom};
    for (int i = start; i <= record->EndOrder; ++i) {
      const int j = hasDC ? i - 1 : i;
      const bool labelled = i >= first && (i == first || j % step == 0);
      if (labelled && x < p.right) {
        dc->MoveTo(x, p.bottom);
        dc->LineTo(x, p.top);
        if (InRange(orderNames, i)) {
          fw::RECT r = cell;
          dc->DrawText(orderNames[i], &r, fw::DT_CENTER | fw::DT_SINGLELINE);
          barAxisTexts << orderNames[i];
        }
      }
      x += v;
      cell.left += v;
      cell.right += v;
    }
    dc->SelectObject(oldPen);
  }
  dc->SetTextColor(oldColor);
  dc->SelectObject(oldFont);
}
