// Trend windows: up to sixteen traces over the last 101 values, with their
// scale texts and the time per division.
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>

#include "base/AppServices.h"
#include "core/CConfigData.h"
#include "instrument/CEquipment.h"
#include "instrument/CommLock.h"
#include "instrument/ModelAbilities.h"
#include "instrument/SettingRecordsGroups.h"
#include "views/CGraphWindow.h"
#include "views/GraphDrawing.h"
#include "views/ListIndex.h"

namespace {

// The trace's padded scale (5 % beyond each limit).
struct TrendScale {
  bool integer = false;
  float high = 0.0f, low = 0.0f;     // float mode
  std::int64_t iHigh = 0, iLow = 0;  // integer mode
};

TrendScale PaddedScale(const TraceInfo& trace, bool integer) {
  TrendScale s;
  s.integer = integer;
  if (!integer) {
    const float upper = trace.upper.AsFloat(), lower = trace.lower.AsFloat();
    const float d = (upper - lower) * 0.05f;
    s.high = upper + d;
    s.low = lower - d;
    return s;
  }
  const std::int64_t upper = trace.upper.AsInt(), lower = trace.lower.AsInt();
  const float span = static_cast<float>(upper - lower) * 0.05f;
  const std::int64_t d = static_cast<std::int64_t>(span);
  s.iHigh = upper + d;
  s.iLow = lower - d;
  // A scale narrower than 20 would get no padding: one step each way.
  if (s.iHigh != s.iLow && d == 0) {
    s.iHigh += 1;
    s.iLow -= 1;
  }
  return s;
}

// The pixel of value number index; false when the value cannot be drawn
// (NaN).
bool MapTrendPoint(int index, GraphWord value, const TrendScale& s, const fw::RECT& r, float xOrigin, float xSpan,
                   fw::POINT* out) {
  const int h = r.bottom - r.top;
  if (s.integer) {
    const double x = (static_cast<double>(index) - xOrigin) * (r.right - r.left) / xSpan;
    if (!graphdraw::ToPixel(x, &out->x)) return false;
    if (s.iHigh == s.iLow) {
      out->y = r.top + (r.bottom - r.top) / 2;
      return true;
    }
    std::int64_t q = (value.AsInt() - s.iLow) * h / (s.iHigh - s.iLow);
    // Outside the padded scale: one pixel below the plot.
    if (q < r.top || q > r.bottom) q = -1;
    out->y = static_cast<int>(h - q);
    return true;
  }
  const float x = (static_cast<float>(index) - xOrigin) * static_cast<float>(r.right - r.left) / xSpan;
  if (!graphdraw::ToPixel(x, &out->x)) return false;
  const float v = value.AsFloat();
  if (std::isnan(v)) return false;
  if (s.high == s.low) {
    out->y = r.top + (r.bottom - r.top) / 2;
    return true;
  }
  const float q = (v - s.low) * static_cast<float>(h) / (s.high - s.low);
  int qi = 0;
  if (!graphdraw::ToPixel(q, &qi)) return false;
  out->y = r.bottom - qi - r.top;
  return true;
}

QString ReplaceSigmaNames(QString text) {
  text.replace(QStringLiteral("SIGMA"), QStringLiteral("A"));
  text.replace(QStringLiteral("SIGMB"), QStringLiteral("B"));
  text.replace(QStringLiteral("SIGMC"), QStringLiteral("C"));
  return text;
}

}  // namespace

void CGraphWindow::takeTrendAnswers(ModelAnswers& a, const EquipmentEntry& windowEntry) {
  if (!a.model) return;
  CEquipment& model = *windowEntry.Equipment;
  // The lists come from the window's model first (the function lists stay
  // until the window is created again), then the name lists of each
  // instrument the traces may belong to.
  refillTrendLists(model, 0);
  CConfigData* config = AppServices::Get().Config();
  const ViewSettingSet* settings = ViewSettings();
  const std::map<int, TraceInfo> shown = CopyTraces();
  for (const auto& [key, trace] : shown) {
    if (key < 0 || key >= kTrendTraces || !settings || availableFunctions_.empty()) continue;
    const int function = settings->Trend.Function[key];
    // Integer-valued functions: their limits and values are 32-bit integers.
    if (InRange(availableFunctions_, function))
      a.trend[key].integer = model.IsIntegerValuedFunction(availableFunctions_[function]);
  }
  if (!config || !settings) return;
  const TrendViewSetting& record = settings->Trend;

  const int count = config->GetEquipmentCount();
  EquipmentEntry entries[kEquipments];
  for (int k = 0; k < count && k < kEquipments; ++k) {
    if (!config->GetEquipmentEntry(k, entries[k]) || !entries[k].Equipment) continue;
    refillTrendLists(*entries[k].Equipment, k);
  }
  a.severalInstruments = count > 1;
  // The model may write a user event trace's scale for limits of its own.
  const int eventShift = AbilitiesOf(windowEntry.EqID).views.userEventScaleShift;

  bool anyLabel = false;
  for (const auto& [key, trace] : shown) {
    if (key < 0 || key >= kTrendTraces) continue;
    const int function = record.Function[key];
    const int qx = record.QXID[key];
    // A trace whose function or instrument is unknown gets no label.
    if (!InRange(functionList_, function) || qx < 0 || qx >= kEquipments) continue;
    const FunctionListItem& item = functionList_[function];
    TrendTraceAnswer& t = a.trend[key];
    QString element;
    if (!(item.attributes & FunctionListItem::kNoElement)) {
      const int index = model.GetElementIndex(record.Element[key]);
      if (InRange(elementNames_[qx], index)) element = ReplaceSigmaNames(elementNames_[qx][index]);
    }
    const QString order = InRange(orderNames_[qx], record.Order[key]) ? orderNames_[qx][record.Order[key]] : QString();
    const bool bracket = !order.isEmpty() && order != QStringLiteral("Total");
    t.label = element.isEmpty() ? item.name
              : bracket         ? QStringLiteral("%1%2(%3)").arg(item.name, element, order)
                                : item.name + element;
    if (a.severalInstruments) t.label = QStringLiteral("QX%1:").arg(qx + 1) + t.label;

    if (CEquipment* owner = entries[qx].Equipment) {
      const int code = availableFunctions_.empty()              ? 0
                       : InRange(availableFunctions_, function) ? availableFunctions_[function]
                                                                : -1;
      if (code >= 0) {
        const bool integer = !availableFunctions_.empty() && model.IsIntegerValuedFunction(code);
        float upper = integer ? static_cast<float>(trace.upper.AsInt()) : trace.upper.AsFloat();
        float lower = integer ? static_cast<float>(trace.lower.AsInt()) : trace.lower.AsFloat();
        if (item.name.contains(QStringLiteral("Event"))) {
          upper += static_cast<float>(eventShift);
          lower += static_cast<float>(eventShift);
        }
        ScaledRangeArgs args;
        args.function = code;
        args.element = record.Element[key];
        args.order = record.Order[key];
        // The texts' digits follow the instrument's ranges, which the
        // measurement thread writes under CommLock: read under it, and not
        // waited for at each update.
        const LimitQuestion question{owner, code, args.element, args.order, upper, lower};
        const auto& texts = limitTexts_[static_cast<std::size_t>(key)].Take(question, [&] {
          return std::pair{owner->GetValueText(upper, code, args, 0x20), owner->GetValueText(lower, code, args, 0x20)};
        });
        t.upperText = texts.first;
        t.lowerText = texts.second;
      }
    }
    t.unit = item.unit;
    if (item.name == QStringLiteral("Irange")) {
      // An external current sensor gives its range in volts.
      // Read under CommLock (the measurement and auto-range threads write
      // the ranges), and not waited for at each update.
      const int element = record.Element[key] + 1;
      const bool sensor = externalSensor_[static_cast<std::size_t>(key)].Take({&model, element}, [&] {
        RangeGroup range;
        range.FieldMask = 0x1F;
        range.ElementNumber = element;
        model.GetRange(&range);
        return range.CurrentSensor == 1;
      });
      if (sensor) t.unit = QStringLiteral("V");
    }
    t.labelled = true;
    anyLabel = true;
  }

  if (!anyLabel) return;
  // The trend steps one point per update of the first instrument, whichever
  // instrument the view is picked for: its update rate is the time base.
  CEquipment& clock = entries[0].Equipment ? *entries[0].Equipment : model;
  if (clock.IsUpdateRateAuto()) {
    a.timeText = QStringLiteral("AUTO");
  } else {
    SetupGroup setup;
    setup.Mask = 4;
    clock.GetSetup(&setup);
    a.timeText = QString::asprintf("%.1f sec/div", static_cast<double>(setup.UpdateRateSec) * 100 / 10);
  }
}

// Fills the list caches from a model when they are empty or no longer
// match it; slot selects the name lists (the instrument index).
void CGraphWindow::refillTrendLists(CEquipment& model, int slot) {
  if (functionList_.empty()) model.GetFunctionList(functionList_, 32, 1);
  if (availableCodes_.empty() && availableFunctions_.empty())
    model.GetAvailableFunctionList(availableCodes_, availableFunctions_);
  if (slot < 0 || slot >= kEquipments) return;
  if (elementNames_[slot].size() != model.GetElementNum(false) + model.GetSigmaNum()) {
    elementNames_[slot].clear();
    model.GetElementSigmaNameList(elementNames_[slot], true);
  }
  if (orderNames_[slot].size() != model.GetMaxHarmonicOrder() + 2) {
    orderNames_[slot].clear();
    model.GetOrderNameList(orderNames_[slot], true);
  }
}

void CGraphWindow::drawTrend(fw::DC* dc) {
  const ModelAnswers& answers = *paintAnswers_;
  if (!answers.model) return;
  const fw::RECT r = PaintRect();
  xOrigin = 0.0f;
  // The traces and their values as one update left them.
  std::map<int, TraceInfo> shown;
  std::array<std::deque<GraphWord>, kTrendTraces> data;
  {
    std::lock_guard lock(FieldsLock());
    shown = traces;
    for (const auto& [key, trace] : traces)
      if (trace.visible && key >= 0 && key < kTrendTraces) data[key] = trendData[key];
  }
  for (const auto& [key, trace] : shown) {
    if (!trace.visible || key < 0 || key >= kTrendTraces || data[key].empty()) continue;
    const TrendScale scale = PaddedScale(trace, answers.trend[key].integer);
    fw::Pen pen(trace.penStyle, trace.penWidth, trace.color);
    fw::Pen* old = dc->SelectObject(&pen);
    graphdraw::TraceRun run(dc, r, trace.penWidth, trace.color, true);
    const std::deque<GraphWord>& values = data[key];
    for (int i = 0; i < static_cast<int>(values.size()); ++i) {
      fw::POINT p;
      if (MapTrendPoint(i, values[i], scale, r, xOrigin, xSpan, &p))
        run.Add(p);
      else
        run.Gap();
    }
    dc->SelectObject(old);
  }
  if (scaleTextOn == 1) drawTrendText(dc, shown);
}

void CGraphWindow::drawTrendText(fw::DC* dc, const std::map<int, TraceInfo>& shown) {
  const ModelAnswers& answers = *paintAnswers_;
  fw::Font* oldFont = dc->SelectObject(&font);
  const fw::COLORREF oldColor = dc->GetTextColor();
  const fw::RECT r = PaintRect();
  const int wShort = dc->GetTextExtent(QStringLiteral("WWWWWW(99)")).cx;
  const int wLong = dc->GetTextExtent(QStringLiteral("QX9:WWWWWW(99)")).cx;
  const fw::SIZE probe = dc->GetTextExtent(QStringLiteral("-9999.9999"));
  const int wValue = probe.cx, h = probe.cy;
  const int labelWidth = answers.severalInstruments ? wLong : wShort;

  graphdraw::ScaleTextLines lines(dc, r, h, labelWidth, labelWidth + wValue);
  for (const auto& [key, trace] : shown) {
    if (!trace.visible || key < 0 || key >= kTrendTraces || !answers.trend[key].labelled) continue;
    const TrendTraceAnswer& t = answers.trend[key];
    dc->SetTextColor(trace.color);
    lines.Add(t.label, t.upperText, t.lowerText, t.unit);
  }
  if (lines.Count() > 0) lines.TimeText(answers.timeText);
  dc->SelectObject(oldFont);
  dc->SetTextColor(oldColor);
}
