// The six display pairs: the screen split and the numeric, wave, trend,
// bar and vector pages of the two display parts.
#include <QStringList>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"

using namespace qx9600::params;

namespace {

using CDisplay = qx9600::CDisplay;

const QStringList kItems = {"Numeric", "Wave", "Trend", "Bar", "Vector"};
const QStringList kNumericFormats = {"VAL4", "VAL8", "VAL16", "Matrix", "All", "Single", "Dual"};
constexpr int kAllFormat = 4;
const QStringList kWaveFormats = {"Single", "Dual", "Triad", "Quad", "Hexa"};
const QStringList kTrendFormats = {"Single", "Dual", "Triad", "Quad"};
const QStringList kBarFormats = {"Single", "Dual", "Triad"};
const QStringList kVectorFormats = {"Single", "Dual"};
const QStringList kTrendTdivs = {"3sec", "6sec",  "10sec", "30sec",  "1min",   "3min",   "6min",
                                 "10min", "30min", "1hour", "3hour", "6hour", "12hour", "1day"};
const QStringList kInterpolations = {"OFF", "Line"};
const QStringList kGraticules = {"Grid", "Frame", "Crosshair"};
const QStringList kOnOff = {"OFF", "ON"};
const QStringList kWindows = {"1", "2", "3", "4"};

const QStringList& Numbers(int from, int to) { return NumberTexts(from, to); }

// The pages of a part's numeric format; "7" is missing from ALL without
// either motor unit.
QStringList NumericPages(const CEqQX9600& eq, int format) {
  const int count = format == 3 ? 9 : format <= kAllFormat ? 12 : 0;
  QStringList out = count > 0 ? Numbers(1, count) : QStringList{};
  if (format == kAllFormat && !eq.IsMotorEnable() && !eq.IsMotorEnable2()) out.removeAll(QStringLiteral("7"));
  return out;
}

// The part (1, 2) a per-part Set names; 0 for another argument.
int PartOf(int element) { return element == 1 || element == 2 ? element : 0; }

CDisplay::Window& WindowOf(CEqQX9600& eq, int part) { return eq.Display.Windows[static_cast<std::size_t>(part - 1)]; }
CDisplay::Page& PageOf(CEqQX9600& eq, int window) {
  return eq.Display.Pages[static_cast<std::size_t>(std::clamp(window, 0, 3))];
}

// A fixed list's new position: the record's current entry when it lies in
// the list; -1 (refused) outside.
int Position(const ParamItem& item, const QStringList& list) {
  return item.current >= 0 && item.current < list.size() ? item.current : -1;
}

// Applies one field of a per-part page: compare, store, save. `member` is
// the stored position; `refused` notes a value without a place here.
struct Apply {
  CEqQX9600& eq;
  const char* setName;
  int& refused;
  int operator()(const ParamItem& item, int& member, const QStringList& list, int target, int mask, int window,
                 int page) {
    if (item.current == member) return 0;
    const int position = Position(item, list);
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, setName, "Display", item.CurrentText());
      return 0;
    }
    member = position;
    return eq.Display.Save(eq, eq.DeviceId, target, mask, window, page);
  }
};

// The window of a part shown on the page the part shows now: a new window
// is stored, and sent as a configuration change while the part shows that
// page.
int ApplyWindow(CEqQX9600& eq, const ParamItem& item, int& member, int part, int kind, int& refused,
                const char* setName) {
  if (item.Count() == 0 || item.current == member) return 0;
  if (Position(item, kWindows) < 0) {
    refused = models::RefuseParameter(kClassName, setName, "Window", item.CurrentText());
    return 0;
  }
  member = item.current;
  if (eq.Display.Mode[static_cast<std::size_t>(part - 1)] != kind) return 0;
  return eq.Display.Save(eq, eq.DeviceId, 1, part == 1 ? 0x4 : 0x8, 0, 0);
}

// The shared waveform switches on two pages (wave or trend) of a part.
struct Shared {
  ParamItem* interpolate;
  ParamItem* graticule;
  ParamItem* scale;
  ParamItem* label;
};
void FillShared(CEqQX9600& eq, int mask, int firstBit, const Shared& part) {
  if (Has(mask, firstBit)) FillTexts(*part.interpolate, kInterpolations, eq.Display.WaveInterpolate);
  if (Has(mask, firstBit + 1)) FillTexts(*part.graticule, kGraticules, eq.Display.WaveGraticule);
  if (Has(mask, firstBit + 2)) FillTexts(*part.scale, kOnOff, eq.Display.WaveSValue);
  if (Has(mask, firstBit + 3)) FillTexts(*part.label, kOnOff, eq.Display.WaveLabel);
}
int ApplyShared(Apply& apply, int mask, int firstBit, const Shared& part, int target, int firstSave) {
  CDisplay& d = apply.eq.Display;
  struct Field {
    ParamItem* item;
    int* member;
    const QStringList* list;
  } const fields[] = {{part.interpolate, &d.WaveInterpolate, &kInterpolations},
                      {part.graticule, &d.WaveGraticule, &kGraticules},
                      {part.scale, &d.WaveSValue, &kOnOff},
                      {part.label, &d.WaveLabel, &kOnOff}};
  for (int k = 0; k < 4; ++k) {
    if (!Has(mask, firstBit + k)) continue;
    if (const int failed = apply(*fields[k].item, *fields[k].member, *fields[k].list, target, firstSave << k, 0, 0))
      return failed;
  }
  return 0;
}

}  // namespace

// ---- Screen split ----------------------------------------------------------------------------

int CEqQX9600::GetDisplayParam(DisplayParam* r, int, int, int) {
  r->PageBits = 0x1F;
  auto fill = [](ParamItem& texts, ParamItem& kinds, bool none, int stored) {
    QStringList list = kItems;
    if (none) list.prepend(QStringLiteral("None"));
    FillTexts(texts, list, none ? stored : stored - 1);
    kinds.kind = 2;
    kinds.Clear();
    for (int k = none ? 0 : 1; k <= 5; ++k) kinds.AddInt(k);
    kinds.current = texts.current;
  };
  if (Has(r->Mask, 2)) fill(r->Mode1, r->Mode1Kinds, false, Display.Mode[0]);
  if (Has(r->Mask, 3)) fill(r->Mode2, r->Mode2Kinds, true, Display.Mode[1]);
  return 0;
}

int CEqQX9600::SetDisplayParam(DisplayParam* r, int, int, int) {
  if (!Has(r->Mask, 2) && !Has(r->Mask, 3)) return 0;
  // The items by their texts: "Numeric" .. "Vector", "None" for no second part.
  const int main = Has(r->Mask, 2) ? static_cast<int>(kItems.indexOf(r->Mode1.CurrentText())) + 1 : Display.Mode[0];
  const QString secondText = r->Mode2.CurrentText();
  const int second = !Has(r->Mask, 3)                 ? Display.Mode[1]
                     : secondText == QLatin1String("None") ? 0
                                                        : static_cast<int>(kItems.indexOf(secondText)) + 1;
  if (main < 1 || main > 5 || second < 0 || second > 5 || (Has(r->Mask, 3) && second == 0 && secondText != QLatin1String("None")))
    return models::RefuseParameter(kClassName, "SetDisplayParam", "Mode", r->Mode1.CurrentText() + "+" + secondText);
  if (main == Display.Mode[0] && second == Display.Mode[1]) return 0;
  Display.Mode = {main, second};
  return Display.Save(*this, DeviceId, 1, 12, 0, 0);
}

// ---- Numeric -------------------------------------------------------------------------------

int CEqQX9600::GetDisplayNumericParam(DisplayNumericParam* r, int, int, int) {
  for (int part = 1; part <= 2; ++part) {
    const CDisplay::Window& w = WindowOf(*this, part);
    if (Has(r->Mask, 1)) FillTexts(part == 1 ? r->Format1 : r->Format2, kNumericFormats, w.MathNumericFormat);
    if (Has(r->Mask, 2)) {
      const QStringList pages = NumericPages(*this, w.MathNumericFormat);
      FillTexts(part == 1 ? r->PageNo1 : r->PageNo2, pages,
                std::max(0, static_cast<int>(pages.indexOf(QString::number(w.MathNumericPage)))));
    }
  }
  return 0;
}

int CEqQX9600::SetDisplayNumericParam(DisplayNumericParam* r, int element, int, int) {
  const int part = PartOf(element);
  if (part == 0) return 0;
  CDisplay::Window& w = WindowOf(*this, part);
  int refused = 0;
  Apply apply{*this, "SetDisplayNumericParam", refused};
  if (Has(r->Mask, 1))
    if (const int failed = apply(part == 1 ? r->Format1 : r->Format2, w.MathNumericFormat, kNumericFormats, 2, 2, part, 0))
      return failed;
  if (Has(r->Mask, 2)) {
    const ParamItem& item = part == 1 ? r->PageNo1 : r->PageNo2;
    const QString text = item.CurrentText();
    if (!text.isEmpty() && text.toInt() != w.MathNumericPage) {
      if (!NumericPages(*this, w.MathNumericFormat).contains(text)) {
        refused = models::RefuseParameter(kClassName, "SetDisplayNumericParam", "Page", text);
      } else {
        w.MathNumericPage = text.toInt();
        if (const int failed = Display.Save(*this, DeviceId, 2, 4, part, 0)) return failed;
      }
    }
  }
  return refused;
}

// ---- Wave ----------------------------------------------------------------------------------

int CEqQX9600::GetDisplayWaveParam(DisplayWaveParam* r, int, int, int) {
  r->Available = -1;
  r->TriggerLock = Rate.UpdateRateAutoOnOff != 0 ? 1 : 0;
  const QStringList tdivs = WaveTdivTexts(*this);
  for (int part = 1; part <= 2; ++part) {
    const CDisplay::Window& w = WindowOf(*this, part);
    if (Has(r->Mask, 1)) FillTexts(part == 1 ? r->Format1 : r->Format2, kWaveFormats, PageOf(*this, w.WaveGroup).WaveFormat);
    if (Has(r->Mask, 2)) FillTexts(part == 1 ? r->TimeDiv1 : r->TimeDiv2, tdivs, Display.WaveTdiv);
    FillShared(*this, r->Mask, 7,
               part == 1 ? Shared{&r->Interpolate1, &r->Graticule1, &r->ScaleValue1, &r->WaveLabel1}
                         : Shared{&r->Interpolate2, &r->Graticule2, &r->ScaleValue2, &r->WaveLabel2});
    if (Has(r->Mask, 11)) FillTexts(part == 1 ? r->Group1 : r->Group2, kWindows, w.WaveGroup);
  }
  return 0;
}

int CEqQX9600::SetDisplayWaveParam(DisplayWaveParam* r, int element, int, int) {
  const int part = PartOf(element);
  if (part == 0) return 0;
  constexpr const char* kSet = "SetDisplayWaveParam";
  CDisplay::Window& w = WindowOf(*this, part);
  int refused = 0;
  Apply apply{*this, kSet, refused};
  const Shared shared = part == 1 ? Shared{&r->Interpolate1, &r->Graticule1, &r->ScaleValue1, &r->WaveLabel1}
                                  : Shared{&r->Interpolate2, &r->Graticule2, &r->ScaleValue2, &r->WaveLabel2};
  if (const int failed = ApplyShared(apply, r->Mask, 7, shared, 3, 0x80)) return failed;
  if (Has(r->Mask, 1))
    if (const int failed = apply(part == 1 ? r->Format1 : r->Format2, PageOf(*this, w.WaveGroup).WaveFormat,
                                 kWaveFormats, 3, 2, 0, w.WaveGroup + 1))
      return failed;
  if (Has(r->Mask, 2)) {
    // The time/div choices follow the update rate: taken by text.
    const ParamItem& item = part == 1 ? r->TimeDiv1 : r->TimeDiv2;
    const int position = models::FindChoiceByText(item, WaveTdivTexts(*this), Display.WaveTdiv);
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "TimeDiv", item.CurrentText());
    } else if (position != Display.WaveTdiv) {
      Display.WaveTdiv = position;
      if (const int failed = Display.Save(*this, DeviceId, 3, 4, 0, 0)) return failed;
    }
  }
  if (Has(r->Mask, 11))
    if (const int failed = ApplyWindow(*this, part == 1 ? r->Group1 : r->Group2, w.WaveGroup, part, CDisplay::kWave,
                                       refused, kSet))
      return failed;
  return refused;
}

// ---- Trend ---------------------------------------------------------------------------------

int CEqQX9600::GetDisplayTrendParam(DisplayTrendParam* r, int, int, int) {
  r->Available = -1;
  for (int part = 1; part <= 2; ++part) {
    const CDisplay::Window& w = WindowOf(*this, part);
    if (Has(r->Mask, 1))
      FillTexts(part == 1 ? r->Format1 : r->Format2, kTrendFormats, PageOf(*this, w.TrendGroup).TrendFormat);
    if (Has(r->Mask, 2)) FillTexts(part == 1 ? r->TimeDiv1 : r->TimeDiv2, kTrendTdivs, Display.TrendTdiv);
    FillShared(*this, r->Mask, 4,
               part == 1 ? Shared{&r->Interpolate1, &r->Graticule1, &r->ScaleValue1, &r->WaveLabel1}
                         : Shared{&r->Interpolate2, &r->Graticule2, &r->ScaleValue2, &r->WaveLabel2});
    if (Has(r->Mask, 8)) FillTexts(part == 1 ? r->Group1 : r->Group2, kWindows, w.TrendGroup);
    if (Has(r->Mask, 9)) FillTexts(part == 1 ? r->Numeric1 : r->Numeric2, kOnOff, w.TrendValue);
  }
  return 0;
}

int CEqQX9600::SetDisplayTrendParam(DisplayTrendParam* r, int element, int, int) {
  constexpr const char* kSet = "SetDisplayTrendParam";
  // Clearing the trend is an action: sent whenever asked for while a part
  // shows the trend.
  if (Has(r->Mask, 3) && (Display.Mode[0] == CDisplay::kTrend || Display.Mode[1] == CDisplay::kTrend))
    if (Set(DeviceId, QStringLiteral(":DISP:TREN:CLE")) != 0) throw CQxException(QStringLiteral("SetTrendClear::Error"));
  const int part = PartOf(element);
  if (part == 0) return 0;
  CDisplay::Window& w = WindowOf(*this, part);
  int refused = 0;
  Apply apply{*this, kSet, refused};
  const Shared shared = part == 1 ? Shared{&r->Interpolate1, &r->Graticule1, &r->ScaleValue1, &r->WaveLabel1}
                                  : Shared{&r->Interpolate2, &r->Graticule2, &r->ScaleValue2, &r->WaveLabel2};
  if (const int failed = ApplyShared(apply, r->Mask, 4, shared, 4, 0x10)) return failed;
  if (Has(r->Mask, 1))
    if (const int failed = apply(part == 1 ? r->Format1 : r->Format2, PageOf(*this, w.TrendGroup).TrendFormat,
                                 kTrendFormats, 4, 2, 0, w.TrendGroup + 1))
      return failed;
  if (Has(r->Mask, 2))
    if (const int failed = apply(part == 1 ? r->TimeDiv1 : r->TimeDiv2, Display.TrendTdiv, kTrendTdivs, 4, 4, 0, 0))
      return failed;
  if (Has(r->Mask, 8))
    if (const int failed = ApplyWindow(*this, part == 1 ? r->Group1 : r->Group2, w.TrendGroup, part, CDisplay::kTrend,
                                       refused, kSet))
      return failed;
  if (Has(r->Mask, 9))
    if (const int failed = apply(part == 1 ? r->Numeric1 : r->Numeric2, w.TrendValue, kOnOff, 4, 0x200, part, 0))
      return failed;
  return refused;
}

// ---- Bar -----------------------------------------------------------------------------------

int CEqQX9600::GetDisplayBarParam(DisplayBarParam* r, int, int, int) {
  r->Available = -1;
  const QStringList starts = Numbers(0, 490), ends = Numbers(10, 500);
  for (int part = 1; part <= 2; ++part) {
    const CDisplay::Window& w = WindowOf(*this, part);
    const CDisplay::Page& p = PageOf(*this, w.BarGroup);
    if (Has(r->Mask, 1)) FillTexts(part == 1 ? r->Format1 : r->Format2, kBarFormats, p.BarFormat);
    if (Has(r->Mask, 2))
      FillTexts(part == 1 ? r->StartOrder1 : r->StartOrder2, starts,
                std::max(0, static_cast<int>(starts.indexOf(QString::number(p.BarOrder[0])))));
    if (Has(r->Mask, 3))
      FillTexts(part == 1 ? r->EndOrder1 : r->EndOrder2, ends,
                std::max(0, static_cast<int>(ends.indexOf(QString::number(p.BarOrder[1])))));
    if (Has(r->Mask, 4)) FillTexts(part == 1 ? r->Group1 : r->Group2, kWindows, w.BarGroup);
  }
  return 0;
}

int CEqQX9600::SetDisplayBarParam(DisplayBarParam* r, int element, int, int) {
  const int part = PartOf(element);
  if (part == 0) return 0;
  constexpr const char* kSet = "SetDisplayBarParam";
  CDisplay::Window& w = WindowOf(*this, part);
  CDisplay::Page& p = PageOf(*this, w.BarGroup);
  int refused = 0;
  Apply apply{*this, kSet, refused};
  if (Has(r->Mask, 1))
    if (const int failed = apply(part == 1 ? r->Format1 : r->Format2, p.BarFormat, kBarFormats, 5, 2, 0, w.BarGroup + 1))
      return failed;
  for (int k = 0; k < 2; ++k) {
    if (!Has(r->Mask, 2 + k)) continue;
    const ParamItem& item = k == 0 ? (part == 1 ? r->StartOrder1 : r->StartOrder2) : (part == 1 ? r->EndOrder1 : r->EndOrder2);
    const QStringList list = k == 0 ? Numbers(0, 490) : Numbers(10, 500);
    const QString text = item.CurrentText();
    if (text.isEmpty() || text.toInt() == p.BarOrder[static_cast<std::size_t>(k)]) continue;
    // A stored order the list lacks is shown at entry 0: kept while that
    // entry is left.
    if (!list.contains(QString::number(p.BarOrder[static_cast<std::size_t>(k)])) && item.current == 0) continue;
    if (!list.contains(text)) {
      refused = models::RefuseParameter(kClassName, kSet, "Order", text);
      continue;
    }
    p.BarOrder[static_cast<std::size_t>(k)] = text.toInt();
    if (const int failed = Display.Save(*this, DeviceId, 5, k == 0 ? 4 : 8, 0, w.BarGroup + 1)) return failed;
  }
  if (Has(r->Mask, 4))
    if (const int failed =
            ApplyWindow(*this, part == 1 ? r->Group1 : r->Group2, w.BarGroup, part, CDisplay::kBar, refused, kSet))
      return failed;
  return refused;
}

// ---- Vector --------------------------------------------------------------------------------

int CEqQX9600::GetDisplayVectorParam(DisplayVectorParam* r, int, int, int) {
  r->Available = -1;
  for (int part = 1; part <= 2; ++part) {
    const CDisplay::Window& w = WindowOf(*this, part);
    const CDisplay::Page& p = PageOf(*this, w.VectorGroup);
    if (Has(r->Mask, 1)) FillTexts(part == 1 ? r->Format1 : r->Format2, kVectorFormats, p.VectorFormat);
    if (Has(r->Mask, 2)) FillTexts(part == 1 ? r->Numeric1 : r->Numeric2, kOnOff, p.VectorNumeric);
    if (Has(r->Mask, 3)) FillTexts(part == 1 ? r->Group1 : r->Group2, kWindows, w.VectorGroup);
  }
  return 0;
}

int CEqQX9600::SetDisplayVectorParam(DisplayVectorParam* r, int element, int, int) {
  const int part = PartOf(element);
  if (part == 0) return 0;
  constexpr const char* kSet = "SetDisplayVectorParam";
  CDisplay::Window& w = WindowOf(*this, part);
  CDisplay::Page& p = PageOf(*this, w.VectorGroup);
  int refused = 0;
  Apply apply{*this, kSet, refused};
  if (Has(r->Mask, 1))
    if (const int failed =
            apply(part == 1 ? r->Format1 : r->Format2, p.VectorFormat, kVectorFormats, 6, 2, 0, w.VectorGroup + 1))
      return failed;
  if (Has(r->Mask, 2))
    if (const int failed =
            apply(part == 1 ? r->Numeric1 : r->Numeric2, p.VectorNumeric, kOnOff, 6, 4, 0, w.VectorGroup + 1))
      return failed;
  if (Has(r->Mask, 3))
    if (const int failed = ApplyWindow(*this, part == 1 ? r->Group1 : r->Group2, w.VectorGroup, part,
                                       CDisplay::kVector, refused, kSet))
      return failed;
  return refused;
}
