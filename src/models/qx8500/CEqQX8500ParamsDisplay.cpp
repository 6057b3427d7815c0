// The pairs of the display panels: display mode, numeric, waveform, trend,
// bar and vector screens, and the waveform trigger panel. Every value lives
// in the display group, whose Save sends it by part and mask.
#include <QStringList>

#include <cmath>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/PanelPairs.h"

using namespace qx8500::pairs;

namespace {

using Display = qx8500::CDisplay;

// The views a display mode shows: 0 none, 1 numeric, 2 wave, 3 bar,
// 4 vector, 5 trend, 6 math, 7 FFT, 8 IEC, 9 harmonics, 10 cycle by cycle,
// 11 flicker. Rows in the display group's mode order.
struct ModeViews {
  int upper, lower;
  bool harmonics;  // needs the harmonics option
};
constexpr ModeViews kModeViews[Display::kModes] = {
    {1, 0, false}, {2, 0, false}, {3, 0, true},  {4, 0, true},  {5, 0, false}, {1, 2, false}, {1, 3, true},
    {1, 5, false}, {2, 3, true},  {2, 5, false}, {3, 5, true},  {6, 0, false}, {1, 6, false}, {7, 0, false},
    {1, 7, false}, {2, 7, false}, {8, 9, false}, {10, 0, false}, {11, 0, false}};

struct View {
  const char* text;
  int code;
  bool harmonics;
};
using ViewList = std::vector<View>;

// The upper views a mode's lower view allows, and the lower views its upper
// view allows.
const ViewList& UpperViews(int lower) {
  static const ViewList lists[4] = {
      {{"Numeric", 1, false}, {"Wave", 2, false}, {"Trend", 5, false}, {"Bar", 3, true}, {"Vector", 4, true}},
      {{"Numeric", 1, false}},
      {{"Numeric", 1, false}, {"Wave", 2, false}},
      {{"Numeric", 1, false}, {"Wave", 2, false}, {"Bar", 3, true}}};
  return lists[lower == 2 ? 1 : lower == 3 ? 2 : lower == 5 ? 3 : 0];
}
const ViewList& LowerViews(int upper) {
  static const ViewList lists[5] = {{{"None", 0, false}, {"Wave", 2, false}, {"Trend", 5, false}, {"Bar", 3, true}},
                                    {{"None", 0, false}, {"Trend", 5, false}, {"Bar", 3, true}},
                                    {{"None", 0, false}, {"Trend", 5, false}},
                                    {{"None", 0, false}},
                                    {{"None", 0, false}}};
  return lists[upper == 2 ? 1 : upper == 3 ? 2 : upper == 5 ? 3 : upper == 4 ? 4 : 0];
}

void FillViews(ParamItem& texts, ParamItem& codes, const ViewList& views, bool harmonics, int current) {
  texts.kind = 2;
  texts.Clear();
  codes.kind = 2;
  codes.Clear();
  texts.current = codes.current = 0;
  for (const View& v : views) {
    if (v.harmonics && !harmonics) continue;
    if (v.code == current) texts.current = codes.current = texts.Count();
    texts.AddText(QString::fromLatin1(v.text));
    codes.AddInt(v.code);
  }
}

const QStringList& SplitTexts() {
  static const QStringList texts = {QStringLiteral("Single"), QStringLiteral("Dual"), QStringLiteral("Triad"),
                                    QStringLiteral("Quad")};
  return texts;
}
const QStringList& InterpolateTexts() {
  static const QStringList texts = {QStringLiteral("OFF"), QStringLiteral("Line")};
  return texts;
}
const QStringList& GraticuleTexts() {
  static const QStringList texts = {QStringLiteral("Grid"), QStringLiteral("Frame"), QStringLiteral("Crosshair")};
  return texts;
}
const QStringList& SlopeTexts() {
  static const QStringList texts = {QStringLiteral("Rise"), QStringLiteral("Fall"), QStringLiteral("Both")};
  return texts;
}
const QStringList& TrendTdivTexts() {
  static const QStringList texts = {
      QStringLiteral("3sec"),  QStringLiteral("6sec"),  QStringLiteral("10sec"), QStringLiteral("30sec"),
      QStringLiteral("1min"),  QStringLiteral("3min"),  QStringLiteral("6min"),  QStringLiteral("10min"),
      QStringLiteral("30min"), QStringLiteral("1hour"), QStringLiteral("3hour"), QStringLiteral("6hour"),
      QStringLiteral("12hour"), QStringLiteral("1day")};
  return texts;
}

// The time bases the update rate allows: at most a tenth of the rate.
QStringList TdivTexts(int updateRate) {
  static const char* const kShown[] = {"0.5ms", "1ms", "2ms", "5ms", "10ms", "20ms",
                                       "50ms", "100ms", "200ms", "500ms", "1s", "2s"};
  static const double kRates[] = {50.0e-3, 100.0e-3, 250.0e-3, 500.0e-3, 1.0, 2.0, 5.0, 10.0, 20.0};
  const double rate = updateRate >= 0 && updateRate < 9 ? kRates[updateRate] : kRates[0];
  QStringList texts;
  for (int row = 0; row < 12; ++row)
    // Compared with a margin: a tenth of 50 ms is 5 ms exactly.
    if (Display::WaveTdivSeconds(row) <= rate / 10.0 * (1.0 + 1e-9)) texts << QString::fromLatin1(kShown[row]);
  return texts;
}

QStringList TriggerModeTexts(const CEqQX8500& eq) {
  QStringList texts = {QStringLiteral("Auto"), QStringLiteral("Normal")};
  if (eq.GetEquipmentKind() == CEqQX8500::kKindQX8500E || eq.IsOption93()) texts << QStringLiteral("OFF");
  return texts;
}
QStringList TriggerSourceTexts(int n) { return ElementSources(n) << QStringLiteral("Ext Clk"); }

QStringList Numbers(int from, int to) {
  QStringList texts;
  for (int k = from; k <= to; ++k) texts << QString::number(k);
  return texts;
}

// The numeric formats offered (VAL4, VAL8, VAL16, All; Single and Dual
// with harmonics) and the pages of a format.
QStringList NumericFormatTexts(bool harmonics) {
  QStringList texts = {QStringLiteral("VAL4"), QStringLiteral("VAL8"), QStringLiteral("VAL16"), QStringLiteral("All")};
  if (harmonics) texts << QStringLiteral("Single") << QStringLiteral("Dual");
  return texts;
}
int PageCount(int format, bool harmonics) {
  if (format >= 0 && format <= 2) return 9;
  if (format == 3) return harmonics ? 9 : 5;
  return 0;
}

// The waveform time base and trigger, which the waveform screen and the
// trigger panel both edit: their record fields and bits.
struct TriggerFields {
  ParamItem *tdiv, *mode, *source, *slope, *level;
  int tdivField, modeField, sourceField, slopeField, levelField;
};

void FillTrigger(CEqQX8500& eq, int mask, const TriggerFields& f) {
  const Display& d = eq.Display;
  if (Has(mask, f.tdivField)) FillTexts(*f.tdiv, TdivTexts(eq.Rate.UpdateRate), d.WaveTdiv);
  if (Has(mask, f.modeField)) FillTexts(*f.mode, TriggerModeTexts(eq), d.WaveTriggerMode);
  if (Has(mask, f.sourceField)) FillTexts(*f.source, TriggerSourceTexts(eq.GetElementNum(false)), d.WaveTriggerSource);
  if (Has(mask, f.slopeField)) FillTexts(*f.slope, SlopeTexts(), d.WaveTriggerSlope);
  if (Has(mask, f.levelField)) records::params::FillReal(*f.level, d.WaveTriggerLavel, -100.0, 100.0);
}

// Applies one of the trigger fields (the caller walks them in the panel's
// order).
template <class Save>
int ApplyTrigger(CEqQX8500& eq, int mask, const TriggerFields& f, int field, SetWalk& walk, Save&& save) {
  Display& d = eq.Display;
  if (field == f.tdivField)
    return walk.ChooseText(Has(mask, field), *f.tdiv, TdivTexts(eq.Rate.UpdateRate), d.WaveTdiv, "WaveTdiv",
                           save(field));
  if (field == f.modeField)
    return walk.ChooseText(Has(mask, field), *f.mode, TriggerModeTexts(eq), d.WaveTriggerMode, "WaveTriggerMode",
                           save(field));
  if (field == f.sourceField)
    return walk.ChooseText(Has(mask, field), *f.source, TriggerSourceTexts(eq.GetElementNum(false)),
                           d.WaveTriggerSource, "WaveTriggerSource", save(field));
  if (field == f.slopeField)
    return walk.Choose(Has(mask, field), f.slope->current, 3, d.WaveTriggerSlope, "WaveTriggerSlope", save(field));
  if (field == f.levelField) {
    const double level = FirstReal(*f.level);
    if (Has(mask, field) && !(std::fabs(level) <= 100.0)) return walk.Refuse("WaveTriggerLevel", QString::number(level));
    return walk.Apply(Has(mask, field), level, d.WaveTriggerLavel, save(field));
  }
  return 0;
}

// A display part's save of a field: the display group's Save with that part
// and the field's bit.
auto PartSave(CEqQX8500& eq, int part) {
  return [&eq, part](int field) {
    return [&eq, part, field] { return eq.Display.Save(eq, eq.DeviceId, part, FieldBit(field)); };
  };
}

}  // namespace

// ---- Display mode ------------------------------------------------------------

int CEqQX8500::GetDisplayParam(DisplayParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  r->PageBits = harmonics ? -1 : ~0x18;
  r->ModeIconSet = 2;
  const ModeViews mode = Display.Mode >= 0 && Display.Mode < Display::kModes ? kModeViews[Display.Mode] : ModeViews{};
  if (Has(r->Mask, 2)) FillViews(r->Mode1, r->Mode1Kinds, UpperViews(mode.lower), harmonics, mode.upper);
  if (Has(r->Mask, 3)) FillViews(r->Mode2, r->Mode2Kinds, LowerViews(mode.upper), harmonics, mode.lower);
  return 0;
}

int CEqQX8500::SetDisplayParam(DisplayParam* r, int, int, int) {
  if (!Has(r->Mask, 2) && !Has(r->Mask, 3)) return 0;
  SetWalk walk("SetDisplayParam");
  const IntChoice* upper = r->Mode1Kinds.IntAt(r->Mode1.current);
  const IntChoice* lower = r->Mode2Kinds.IntAt(r->Mode2.current);
  if (upper == nullptr || lower == nullptr) {
    walk.Refuse("Mode", QString());
    return walk.Result(0);
  }
  for (int row = 0; row < Display::kModes; ++row) {
    const ModeViews& m = kModeViews[row];
    if (m.upper != upper->value || m.lower != lower->value) continue;
    if (m.harmonics && !IsHarmonicsEnable()) {
      walk.Refuse("Mode", QString::number(row));
      return walk.Result(0);
    }
    if (const int f = walk.Apply(true, row, Display.Mode, [&] { return Display.Save(*this, DeviceId, 1, 0xC); }))
      return f;
    break;
  }
  return walk.Result(0);
}

// ---- Numeric -------------------------------------------------------------------

int CEqQX8500::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  if (Has(r->Mask, 1)) FillTexts(r->Format1, NumericFormatTexts(harmonics), Display.MathNumericFormat);
  if (Has(r->Mask, 2)) {
    const int pages = PageCount(Display.MathNumericFormat, harmonics);
    const int page = Display.MathNumericPage;
    FillTexts(r->PageNo1, Numbers(1, pages), page >= 1 && page <= pages ? page - 1 : 0);
  }
  return 0;
}

int CEqQX8500::SetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  const bool harmonics = IsHarmonicsEnable();
  SetWalk walk("SetDisplayNumericParam");
  const auto save = PartSave(*this, Display::kNumericPart);
  if (const int f = walk.ChooseText(Has(r->Mask, 1), r->Format1, NumericFormatTexts(harmonics),
                                    Display.MathNumericFormat, "MathNumericFormat", save(1)))
    return f;
  const int pages = PageCount(Display.MathNumericFormat, harmonics);
  if (Has(r->Mask, 2) && pages > 0) {
    bool number = false;
    const int page = r->PageNo1.CurrentText().toInt(&number);
    if (!number || page < 1 || page > pages)
      walk.Refuse("MathNumericPage", r->PageNo1.CurrentText());
    else if (const int f = walk.Apply(true, page, Display.MathNumericPage, save(2)))
      return f;
  }
  return walk.Result(0);
}

// ---- Waveform screen and trigger panel -------------------------------------------------

int CEqQX8500::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  r->TriggerLock = 0;
  r->Available = ~0x800;
  const int mask = r->Mask;
  if (Has(mask, 1)) FillTexts(r->Format1, SplitTexts(), Display.WaveFormat);
  FillTrigger(*this, mask, {&r->TimeDiv1, &r->TriggerMode, &r->TriggerSource, &r->TriggerSlope, &r->TriggerLevel,
                            2, 3, 4, 5, 6});
  if (Has(mask, 7)) FillTexts(r->Interpolate1, InterpolateTexts(), Display.WaveInterpolate);
  if (Has(mask, 8)) FillTexts(r->Graticule1, GraticuleTexts(), Display.WaveGraticule);
  if (Has(mask, 9)) FillTexts(r->ScaleValue1, OnOffTexts(), Display.WaveSValue);
  if (Has(mask, 10)) FillTexts(r->WaveLabel1, OnOffTexts(), Display.WaveLabel);
  return 0;
}

int CEqQX8500::SetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  const int mask = r->Mask;
  SetWalk walk("SetDisplayWaveParam");
  const auto save = PartSave(*this, Display::kWavePart);
  const TriggerFields trigger{&r->TimeDiv1, &r->TriggerMode, &r->TriggerSource, &r->TriggerSlope, &r->TriggerLevel,
                              2, 3, 4, 5, 6};
  if (const int f = walk.Choose(Has(mask, 1), r->Format1.current, 4, Display.WaveFormat, "WaveFormat", save(1)))
    return f;
  for (int field = 2; field <= 6; ++field)
    if (const int f = ApplyTrigger(*this, mask, trigger, field, walk, save)) return f;
  const struct {
    int field;
    ParamItem DisplayWaveParam::*item;
    int Display::*member;
    int count;
    const char* name;
  } rows[] = {{7, &DisplayWaveParam::Interpolate1, &Display::WaveInterpolate, 2, "WaveInterpolate"},
              {8, &DisplayWaveParam::Graticule1, &Display::WaveGraticule, 3, "WaveGraticule"},
              {9, &DisplayWaveParam::ScaleValue1, &Display::WaveSValue, 2, "WaveSValue"},
              {10, &DisplayWaveParam::WaveLabel1, &Display::WaveLabel, 2, "WaveLabel"}};
  for (const auto& row : rows)
    if (const int f = walk.Choose(Has(mask, row.field), (r->*row.item).current, row.count, Display.*row.member,
                                  row.name, save(row.field)))
      return f;
  return walk.Result(0);
}

int CEqQX8500::GetWaveParam(WaveParam* r, int, int, int) {
  r->TriggerLocked = 0;
  FillTrigger(*this, r->Mask,
              {&r->TimeDiv, &r->TriggerMode, &r->TriggerSource, &r->TriggerSlope, &r->TriggerLevel, 1, 2, 3, 4, 5});
  return 0;
}

int CEqQX8500::SetWaveParam(WaveParam* r, int, int, int) {
  SetWalk walk("SetWaveParam");
  const TriggerFields trigger{&r->TimeDiv, &r->TriggerMode, &r->TriggerSource, &r->TriggerSlope, &r->TriggerLevel,
                              1, 2, 3, 4, 5};
  for (int field = 1; field <= 5; ++field)
    if (const int f = ApplyTrigger(*this, r->Mask, trigger, field, walk, PartSave(*this, Display::kWaveMeasurePart)))
      return f;
  return walk.Result(0);
}

// ---- Trend, bar and vector screens ---------------------------------------------------------

int CEqQX8500::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = ~0x300;
  const int mask = r->Mask;
  if (Has(mask, 1)) FillTexts(r->Format1, SplitTexts(), Display.TrendFormat);
  if (Has(mask, 2)) FillTexts(r->TimeDiv1, TrendTdivTexts(), Display.TrendTdiv);
  if (Has(mask, 4)) FillTexts(r->Interpolate1, InterpolateTexts(), Display.WaveInterpolate);
  if (Has(mask, 5)) FillTexts(r->Graticule1, GraticuleTexts(), Display.WaveGraticule);
  if (Has(mask, 6)) FillTexts(r->ScaleValue1, OnOffTexts(), Display.WaveSValue);
  if (Has(mask, 7)) FillTexts(r->WaveLabel1, OnOffTexts(), Display.WaveLabel);
  return 0;
}

int CEqQX8500::SetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  const int mask = r->Mask;
  SetWalk walk("SetDisplayTrendParam");
  const auto save = PartSave(*this, Display::kTrendPart);
  const struct {
    int field;
    ParamItem DisplayTrendParam::*item;
    int Display::*member;
    int count;
    const char* name;
  } rows[] = {{1, &DisplayTrendParam::Format1, &Display::TrendFormat, 4, "TrendFormat"},
              {2, &DisplayTrendParam::TimeDiv1, &Display::TrendTdiv, 14, "TrendTdiv"},
              {4, &DisplayTrendParam::Interpolate1, &Display::WaveInterpolate, 2, "WaveInterpolate"},
              {5, &DisplayTrendParam::Graticule1, &Display::WaveGraticule, 3, "WaveGraticule"},
              {6, &DisplayTrendParam::ScaleValue1, &Display::WaveSValue, 2, "WaveSValue"},
              {7, &DisplayTrendParam::WaveLabel1, &Display::WaveLabel, 2, "WaveLabel"}};
  for (const auto& row : rows)
    if (const int f = walk.Choose(Has(mask, row.field), (r->*row.item).current, row.count, Display.*row.member,
                                  row.name, save(row.field)))
      return f;
  // Clearing the trend is an action; its failure reaches the caller.
  if (Has(mask, 3)) {
    if (Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0) throw CQxException(QStringLiteral("SetTrendClear::Error"));
    walk.MarkSent();
  }
  return walk.Result(0);
}

int CEqQX8500::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = -17;
  if (Has(r->Mask, 1)) FillTexts(r->Format1, SplitTexts().mid(0, 3), Display.BarFormat);
  if (Has(r->Mask, 2)) FillTexts(r->StartOrder1, Numbers(0, 90), Display.BarOrder[0]);
  if (Has(r->Mask, 3)) FillTexts(r->EndOrder1, Numbers(10, 100), Display.BarOrder[1] - 10);
  return 0;
}

int CEqQX8500::SetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  SetWalk walk("SetDisplayBarParam");
  const auto save = PartSave(*this, Display::kBarPart);
  if (const int f = walk.Choose(Has(r->Mask, 1), r->Format1.current, 3, Display.BarFormat, "BarFormat", save(1)))
    return f;
  // The orders are taken by their number.
  const struct {
    int field;
    ParamItem* item;
    int low, high;
  } orders[] = {{2, &r->StartOrder1, 0, 90}, {3, &r->EndOrder1, 10, 100}};
  for (const auto& o : orders) {
    int& member = Display.BarOrder[std::size_t(o.field - 2)];
    // The position the Get gave the member: unchanged, even when the
    // instrument's order lies outside the list.
    if (!Has(r->Mask, o.field) || o.item->current == member - o.low) continue;
    bool number = false;
    const int order = o.item->CurrentText().toInt(&number);
    if (!number || order < o.low || order > o.high) {
      walk.Refuse("BarOrder", o.item->CurrentText());
      continue;
    }
    if (const int f = walk.Apply(true, order, member, save(o.field))) return f;
  }
  return walk.Result(0);
}

int CEqQX8500::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  r->Available = -11;
  if (Has(r->Mask, 2)) FillTexts(r->Numeric1, OnOffTexts(), Display.VectorNumeric);
  return 0;
}

int CEqQX8500::SetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  SetWalk walk("SetDisplayVectorParam");
  if (const int f = walk.Choose(Has(r->Mask, 2), r->Numeric1.current, 2, Display.VectorNumeric, "VectorNumeric",
                                PartSave(*this, Display::kVectorPart)(2)))
    return f;
  return walk.Result(0);
}
