// The display panels' pairs: display mode, numeric, waveform, trend, bar
// and vector pages, and the wave panel (time base and trigger).
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "base/CQxException.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"

using namespace qx7300::params;
using models::FindChoiceByText;
namespace display = qx7300::display;

namespace {

constexpr int Bit(int n) { return 1 << n; }
bool Selected(int mask, int field) { return (mask & Bit(field)) != 0; }

// ---- Display mode ----------------------------------------------------------

struct Page {
  const char* text;
  int page;
};
constexpr Page kNone{"None", 0}, kNumeric{"Numeric", 1}, kWave{"Wave", 2}, kTrend{"Trend", 3}, kBar{"Bar", 4},
    kVector{"Vector", 5};

// The upper pages a lower page goes with, and the lower pages an upper
// page goes with. Bar and vector pages need harmonics.
std::vector<Page> UpperPages(int lower) {
  switch (lower) {
    case 1: return {kWave, kTrend};
    case 2: return {kNumeric, kTrend};
    case 3: return {kNumeric, kWave};
    case 4:
    case 5: return {kNumeric, kWave, kTrend};
    default: return {kNumeric, kWave, kTrend, kBar, kVector};
  }
}
std::vector<Page> LowerPages(int upper) {
  switch (upper) {
    case 1: return {kNone, kWave, kTrend, kBar, kVector};
    case 2: return {kNone, kNumeric, kTrend, kBar, kVector};
    case 3: return {kNone, kNumeric, kWave, kBar, kVector};
    case 4:
    case 5: return {kNone};
    default: return {kNumeric, kWave, kTrend, kBar, kVector};
  }
}

void FillPages(ParamItem& texts, ParamItem& numbers, const std::vector<Page>& pages, bool harmonics, int page) {
  texts.kind = 2;
  texts.Clear();
  numbers.kind = 2;
  numbers.Clear();
  int current = 0;
  for (const Page& p : pages) {
    if (!harmonics && (p.page == 4 || p.page == 5)) continue;
    if (p.page == page) current = texts.Count();
    texts.AddText(QLatin1String(p.text));
    numbers.AddInt(p.page);
  }
  texts.current = numbers.current = current;
}

bool ModeOffered(const display::ModeRow& row, const CEqQX7300& eq) {
  if (row.option == 'H') return eq.IsHarmonicsEnable();
  if (row.option == 'S') return eq.IsHighSpeedEnable();
  return true;
}

// ---- Numeric page ----------------------------------------------------------

const char* const kFormatTexts[] = {"VAL4", "VAL8", "VAL16", "Matrix", "All", "Single", "Dual", "Custom"};

// The token indexes of the formats offered (single and dual list pages
// need harmonics).
std::vector<int> OfferedFormats(bool harmonics) {
  return harmonics ? std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7} : std::vector<int>{0, 1, 2, 3, 4, 7};
}
QStringList FormatTexts(const std::vector<int>& formats) {
  QStringList out;
  for (int f : formats) out << QLatin1String(kFormatTexts[f]);
  return out;
}

int PageCount(const CEqQX7300& eq, int format) {
  switch (format) {
    case 0:
    case 1:
    case 2: return 12;
    case 3: return 9;
    case 4: return eq.IsHarmonicsEnable() ? 12 : eq.IsDeltaEnable() ? 8 : 7;
    case 7: {
      const int per = eq.Display.NumericCustomPerPage;
      return per > 0 ? (eq.Display.NumericCustomTotal + per - 1) / per : 0;
    }
    default: return 0;
  }
}

// ---- Waveform --------------------------------------------------------------

struct TimeBase {
  double seconds;
  const char* text;
};
const TimeBase kTimeBases[] = {{50.0e-6, "0.05ms"}, {100.0e-6, "0.1ms"}, {200.0e-6, "0.2ms"}, {500.0e-6, "0.5ms"},
                               {1.0e-3, "1ms"},     {2.0e-3, "2ms"},     {5.0e-3, "5ms"},     {10.0e-3, "10ms"},
                               {20.0e-3, "20ms"},   {50.0e-3, "50ms"},   {100.0e-3, "100ms"}, {200.0e-3, "200ms"},
                               {500.0e-3, "500ms"}, {1.0, "1s"},         {2.0, "2s"}};

bool RateAuto(const CEqQX7300& eq) { return eq.Rate.UpdateRateAutoOnOff != 0 || eq.IsUpdateRateAuto(); }

// The time bases the present update rate allows: at most a tenth of the
// rate, 5 ms while the rate is automatic.
QStringList TimeBaseTexts(const CEqQX7300& eq) {
  const double limit = RateAuto(eq) ? 0.005 : eq.UpdateRateSeconds(eq.Rate.UpdateRate) / 10.0;
  QStringList out;
  for (const TimeBase& t : kTimeBases)
    if (t.seconds <= limit * (1.0 + 1e-9)) out << QLatin1String(t.text);
  return out;
}

QStringList TriggerSources(const CEqQX7300& eq) {
  return ElementSources(eq.GetElementNum(false)) << QStringLiteral("Ext Clk");
}

const QStringList kWaveFormats = {"Single", "Dual", "Triad", "Quad", "Hexa"};
const QStringList kTriggerModes = {"Auto", "Normal", "OFF"};
const QStringList kTriggerSlopes = {"Rise", "Fall", "Both"};
const QStringList kInterpolations = {"OFF", "Line"};
const QStringList kGraticules = {"Grid", "Frame", "Crosshair"};
const QStringList kOnOff = {"OFF", "ON"};
const QStringList kTrendFormats = {"Single", "Dual", "Triad", "Quad"};
const QStringList kTrendTdivs = {"3sec", "6sec", "10sec", "30sec", "1min",  "3min",   "6min",
                                 "10min", "30min", "1hour", "3hour", "6hour", "12hour", "24hour"};
const QStringList kBarFormats = {"Single", "Dual", "Triad"};
const QStringList kVectorFormats = {"Single", "Dual"};

QStringList Numbers(int from, int to) {
  QStringList out;
  for (int k = from; k <= to; ++k) out << QString::number(k);
  return out;
}

// One field of a display part: how the record's item becomes the stored
// value. Fixed lists: the position; lists that follow the instrument: the
// position of the text in its own list; reals: the first value.
enum class Take { Fixed, ByText, Real };
struct DisplayField {
  int field;
  ParamItem* item;
  Take take;
  QStringList list;  // fixed: its entries; by text: the instrument's own list
  int* stored;
  double* storedReal;
};

// Applies the fields in order, each differing one sent with `part` and the
// field's bit: 0, the first failure, or 1 when a choice is refused.
int ApplyDisplayFields(CEqQX7300& eq, const char* op, int part, int mask, const std::vector<DisplayField>& fields) {
  for (const DisplayField& f : fields) {
    if (!Selected(mask, f.field)) continue;
    if (f.take == Take::Real) {
      const double v = f.item->GetRealValue();
      if (v == *f.storedReal) continue;
      *f.storedReal = v;
    } else {
      int v = f.item->current;
      if (f.take == Take::ByText) {
        v = FindChoiceByText(*f.item, f.list, *f.stored);
        if (v < 0 && v != *f.stored) return Refuse(op);
      } else if (v != *f.stored && (v < 0 || v >= f.list.size())) {
        return Refuse(op);
      }
      if (v == *f.stored) continue;
      *f.stored = v;
    }
    if (const int failed = eq.Display.Save(eq, eq.DeviceId, eq.Hspeed, part, Bit(f.field))) return failed;
  }
  return 0;
}

}  // namespace

// ---- Display mode ----------------------------------------------------------------

int CEqQX7300::GetDisplayParam(DisplayParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  r->PageBits = harmonics ? -1 : ~(Bit(3) | Bit(4));
  r->ModeIconSet = 1;
  const auto modes = display::DisplayModeTable();
  const display::ModeRow& mode = modes[static_cast<std::size_t>(
      Display.Mode >= 0 && Display.Mode < static_cast<int>(modes.size()) ? Display.Mode : 0)];
  if (Selected(r->Mask, 2)) FillPages(r->Mode1, r->Mode1Kinds, UpperPages(mode.lower), harmonics, mode.upper);
  if (Selected(r->Mask, 3)) FillPages(r->Mode2, r->Mode2Kinds, LowerPages(mode.upper), harmonics, mode.lower);
  return 0;
}

int CEqQX7300::SetDisplayParam(DisplayParam* r, int, int, int) {
  if (!Selected(r->Mask, 2) && !Selected(r->Mask, 3)) return 0;
  const IntChoice* upper = r->Mode1Kinds.IntAt(r->Mode1.current);
  const IntChoice* lower = r->Mode2Kinds.IntAt(r->Mode2.current);
  if (upper == nullptr || lower == nullptr) return Refuse("SetDisplayParam");
  const auto modes = display::DisplayModeTable();
  for (int row = 0; row < static_cast<int>(modes.size()); ++row) {
    const display::ModeRow& m = modes[static_cast<std::size_t>(row)];
    if (m.upper != upper->value || m.lower != lower->value) continue;
    if (row == Display.Mode) return 0;
    if (!ModeOffered(m, *this)) return Refuse("SetDisplayParam");
    Display.Mode = row;
    return Display.Save(*this, DeviceId, Hspeed, display::kModePart, Bit(2) | Bit(3));
  }
  return 0;
}

// ---- Numeric page ----------------------------------------------------------------

int CEqQX7300::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  const std::vector<int> formats = OfferedFormats(IsHarmonicsEnable());
  if (Selected(r->Mask, 1)) {
    const auto at = std::find(formats.begin(), formats.end(), Display.NumericFormat);
    FillTexts(r->Format1, FormatTexts(formats), at == formats.end() ? 0 : static_cast<int>(at - formats.begin()));
  }
  if (Selected(r->Mask, 2)) FillTexts(r->PageNo1, Numbers(1, PageCount(*this, Display.NumericFormat)), Display.NumericPage - 1);
  return 0;
}

int CEqQX7300::SetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  constexpr const char* kOp = "SetDisplayNumericParam";
  if (Selected(r->Mask, 1)) {
    // The stored format is the token's index, which the offered list's
    // position equals only with harmonics.
    const std::vector<int> formats = OfferedFormats(IsHarmonicsEnable());
    const int position = FindChoiceByText(r->Format1, FormatTexts(formats));
    if (position < 0) return Refuse(kOp);
    const int format = formats[static_cast<std::size_t>(position)];
    if (format != Display.NumericFormat) {
      Display.NumericFormat = format;
      if (const int failed = Display.Save(*this, DeviceId, Hspeed, display::kNumericPart, Bit(1))) return failed;
    }
  }
  if (Selected(r->Mask, 2) && r->PageNo1.Count() > 0) {
    if (r->PageNo1.current < 0 || r->PageNo1.current >= r->PageNo1.Count()) return Refuse(kOp);
    const int page = r->PageNo1.CurrentText().toInt();
    if (page != Display.NumericPage) {
      if (page < 1 || page > PageCount(*this, Display.NumericFormat)) return Refuse(kOp);
      Display.NumericPage = page;
      if (const int failed = Display.Save(*this, DeviceId, Hspeed, display::kNumericPart, Bit(2))) return failed;
    }
  }
  return 0;
}

// ---- Waveform page and wave panel -----------------------------------------------------

int CEqQX7300::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  const int mask = r->Mask;
  CDisplay& d = Display;
  r->Available = ~Bit(11);
  r->TriggerLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  if (Selected(mask, 1)) FillTexts(r->Format1, kWaveFormats, d.WaveFormat);
  if (Selected(mask, 2)) FillTexts(r->TimeDiv1, TimeBaseTexts(*this), d.WaveTdiv);
  if (Selected(mask, 3)) FillTexts(r->TriggerMode, kTriggerModes, d.WaveTriggerMode);
  if (Selected(mask, 4)) FillTexts(r->TriggerSource, TriggerSources(*this), d.WaveTriggerSource);
  if (Selected(mask, 5)) FillTexts(r->TriggerSlope, kTriggerSlopes, d.WaveTriggerSlope);
  if (Selected(mask, 6)) FillReal(r->TriggerLevel, 7, d.WaveTriggerLevel, -100.0, 100.0);
  if (Selected(mask, 7)) FillTexts(r->Interpolate1, kInterpolations, d.WaveInterpolate);
  if (Selected(mask, 8)) FillTexts(r->Graticule1, kGraticules, d.WaveGraticule);
  if (Selected(mask, 9)) FillTexts(r->ScaleValue1, kOnOff, d.WaveScaleValue);
  if (Selected(mask, 10)) FillTexts(r->WaveLabel1, kOnOff, d.WaveTraceLabel);
  return 0;
}

int CEqQX7300::SetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  CDisplay& d = Display;
  return ApplyDisplayFields(*this, "SetDisplayWaveParam", display::kWavePart, r->Mask,
                            {{1, &r->Format1, Take::Fixed, kWaveFormats, &d.WaveFormat, nullptr},
                             {2, &r->TimeDiv1, Take::ByText, TimeBaseTexts(*this), &d.WaveTdiv, nullptr},
                             {3, &r->TriggerMode, Take::Fixed, kTriggerModes, &d.WaveTriggerMode, nullptr},
                             {4, &r->TriggerSource, Take::ByText, TriggerSources(*this), &d.WaveTriggerSource, nullptr},
                             {5, &r->TriggerSlope, Take::Fixed, kTriggerSlopes, &d.WaveTriggerSlope, nullptr},
                             {6, &r->TriggerLevel, Take::Real, {}, nullptr, &d.WaveTriggerLevel},
                             {7, &r->Interpolate1, Take::Fixed, kInterpolations, &d.WaveInterpolate, nullptr},
                             {8, &r->Graticule1, Take::Fixed, kGraticules, &d.WaveGraticule, nullptr},
                             {9, &r->ScaleValue1, Take::Fixed, kOnOff, &d.WaveScaleValue, nullptr},
                             {10, &r->WaveLabel1, Take::Fixed, kOnOff, &d.WaveTraceLabel, nullptr}});
}

int CEqQX7300::GetWaveParam(WaveParam* r, int, int, int) {
  const int mask = r->Mask;
  CDisplay& d = Display;
  r->TriggerLocked = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  if (Selected(mask, 1)) FillTexts(r->TimeDiv, TimeBaseTexts(*this), d.WaveTdiv);
  if (Selected(mask, 2)) FillTexts(r->TriggerMode, kTriggerModes, d.WaveTriggerMode);
  if (Selected(mask, 3)) FillTexts(r->TriggerSource, TriggerSources(*this), d.WaveTriggerSource);
  if (Selected(mask, 4)) FillTexts(r->TriggerSlope, kTriggerSlopes, d.WaveTriggerSlope);
  if (Selected(mask, 5)) FillReal(r->TriggerLevel, 7, d.WaveTriggerLevel, -100.0, 100.0);
  return 0;
}

int CEqQX7300::SetWaveParam(WaveParam* r, int, int, int) {
  CDisplay& d = Display;
  return ApplyDisplayFields(*this, "SetWaveParam", display::kWaveMeasurePart, r->Mask,
                            {{1, &r->TimeDiv, Take::ByText, TimeBaseTexts(*this), &d.WaveTdiv, nullptr},
                             {2, &r->TriggerMode, Take::Fixed, kTriggerModes, &d.WaveTriggerMode, nullptr},
                             {3, &r->TriggerSource, Take::ByText, TriggerSources(*this), &d.WaveTriggerSource, nullptr},
                             {4, &r->TriggerSlope, Take::Fixed, kTriggerSlopes, &d.WaveTriggerSlope, nullptr},
                             {5, &r->TriggerLevel, Take::Real, {}, nullptr, &d.WaveTriggerLevel}});
}

// ---- Trend, bar and vector pages -----------------------------------------------------

int CEqQX7300::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  const int mask = r->Mask;
  CDisplay& d = Display;
  r->Available = ~(Bit(8) | Bit(9));
  if (Selected(mask, 1)) FillTexts(r->Format1, kTrendFormats, d.TrendFormat);
  if (Selected(mask, 2)) FillTexts(r->TimeDiv1, kTrendTdivs, d.TrendTdiv);
  if (Selected(mask, 4)) FillTexts(r->Interpolate1, kInterpolations, d.WaveInterpolate);
  if (Selected(mask, 5)) FillTexts(r->Graticule1, kGraticules, d.WaveGraticule);
  if (Selected(mask, 6)) FillTexts(r->ScaleValue1, kOnOff, d.WaveScaleValue);
  if (Selected(mask, 7)) FillTexts(r->WaveLabel1, kOnOff, d.WaveTraceLabel);
  return 0;
}

int CEqQX7300::SetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  CDisplay& d = Display;
  const int result = ApplyDisplayFields(*this, "SetDisplayTrendParam", display::kTrendPart, r->Mask,
                                        {{1, &r->Format1, Take::Fixed, kTrendFormats, &d.TrendFormat, nullptr},
                                         {2, &r->TimeDiv1, Take::Fixed, kTrendTdivs, &d.TrendTdiv, nullptr},
                                         {4, &r->Interpolate1, Take::Fixed, kInterpolations, &d.WaveInterpolate, nullptr},
                                         {5, &r->Graticule1, Take::Fixed, kGraticules, &d.WaveGraticule, nullptr},
                                         {6, &r->ScaleValue1, Take::Fixed, kOnOff, &d.WaveScaleValue, nullptr},
                                         {7, &r->WaveLabel1, Take::Fixed, kOnOff, &d.WaveTraceLabel, nullptr}});
  if (result != 0) return result;
  // Clearing the trend is an action; its failure reaches the caller.
  if (Selected(r->Mask, 3) && Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0)
    throw CQxException(QStringLiteral("SetTrendClear::Error"));
  return 0;
}

int CEqQX7300::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  const int mask = r->Mask;
  r->Available = ~Bit(4);
  if (Selected(mask, 1)) FillTexts(r->Format1, kBarFormats, Display.BarFormat);
  if (Selected(mask, 2)) FillTexts(r->StartOrder1, Numbers(0, 490), Display.BarOrderStart);
  if (Selected(mask, 3)) FillTexts(r->EndOrder1, Numbers(10, 500), Display.BarOrderEnd - 10);
  return 0;
}

int CEqQX7300::SetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  constexpr const char* kOp = "SetDisplayBarParam";
  const int mask = r->Mask;
  if (const int failed = ApplyDisplayFields(*this, kOp, display::kBarPart, mask,
                                            {{1, &r->Format1, Take::Fixed, kBarFormats, &Display.BarFormat, nullptr}}))
    return failed;
  // The orders: the selected text read as a number.
  struct Order {
    int field;
    const ParamItem& item;
    int lowest, highest;
    int& stored;
  };
  const Order orders[] = {{2, r->StartOrder1, 0, 490, Display.BarOrderStart}, {3, r->EndOrder1, 10, 500, Display.BarOrderEnd}};
  for (const Order& o : orders) {
    if (!Selected(mask, o.field)) continue;
    if (o.item.current < 0 || o.item.current >= o.item.Count()) return Refuse(kOp);
    bool ok = false;
    const int v = o.item.CurrentText().toInt(&ok);
    if (!ok || v < o.lowest || v > o.highest) return Refuse(kOp);
    if (v == o.stored) continue;
    o.stored = v;
    if (const int failed = Display.Save(*this, DeviceId, Hspeed, display::kBarPart, Bit(o.field))) return failed;
  }
  return 0;
}

int CEqQX7300::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  r->Available = ~Bit(3);
  if (Selected(r->Mask, 1)) FillTexts(r->Format1, kVectorFormats, Display.VectorFormat);
  if (Selected(r->Mask, 2)) FillTexts(r->Numeric1, kOnOff, Display.VectorNumeric);
  return 0;
}

int CEqQX7300::SetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  return ApplyDisplayFields(*this, "SetDisplayVectorParam", display::kVectorPart, r->Mask,
                            {{1, &r->Format1, Take::Fixed, kVectorFormats, &Display.VectorFormat, nullptr},
                             {2, &r->Numeric1, Take::Fixed, kOnOff, &Display.VectorNumeric, nullptr}});
}
