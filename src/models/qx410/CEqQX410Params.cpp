// The setting panels' get and set operations of the QX410 family. A get
// fills the record from the groups' copy of the instrument's settings and
// sends nothing; a set stores each selected field that changed and calls
// the owning group's Save with that field's bit. A record may come from
// another instrument of the family (the batch copy): lists that depend on
// the element count, the edition or the options are matched by the choice's
// text in this instrument's own list, and a value it does not offer is
// refused (logged, nothing sent, the set answers 1 once the other fields are
// applied).

#include <QStringList>

#include <algorithm>
#include <functional>

#include "instrument/SettingRecords.h"
#include "models/common/ParamChoice.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/CSetup.h"
#include "models/qx410/RangeTables.h"

namespace {

constexpr const char* kClass = CEqQX410::kClass;

// ---- The display panel's tables ------------------------------------------------------------

struct DisplayFunction {
  const char* display;
  const char* token;
  const char* unit;
};

// [mode][area] in the panel's order; the rows after the listed ones are blank.
const std::vector<DisplayFunction>& DisplayFunctions(int mode, int area) {
  static const std::vector<DisplayFunction> table[2][4] = {
      {{{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"S", "S", "VA"}, {"Q", "Q", "var"}, {"TIME", "TIME", ""}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"λ", "LAMB", ""}, {"φ", "PHI", "deg"}},
       {{"U", "U", "V"},          {"I", "I", "A"},          {"P", "P", "W"},          {"U+peak", "UPP", "V"},
        {"U-peak", "UMP", "V"},   {"I+peak", "IPP", "A"},   {"I-peak", "IMP", "A"},   {"P+peak", "PPP", "W"},
        {"P-peak", "PMP", "W"},   {"WP", "WH", "Wh"},       {"WP+", "WHP", "Wh"},     {"WP-", "WHM", "Wh"},
        {"q", "AH", "Ah"},        {"q+", "AHP", "Ah"},      {"q-", "AHM", "Ah"},      {"MATH", "MATH", ""}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"λ", "LAMB", ""}, {"FreqU", "FU", "Hz"},
        {"FreqI", "FI", "Hz"}, {"Uthd", "UTHD", "%"}, {"Ithd", "ITHD", "%"}}},
      {{{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"Order", "ORD", ""}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"Uhdf", "UHDF", "%"}, {"Ihdf", "IHDF", "%"},
        {"Phdf", "PHDF", "%"}, {"PhiU", "PHIU", "deg"}, {"PhiI", "PHII", "deg"}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}},
       {{"U", "U", "V"}, {"I", "I", "A"}, {"P", "P", "W"}, {"λ", "LAMB", ""}, {"FreqU", "FU", "Hz"},
        {"FreqI", "FI", "Hz"}, {"Uthd", "UTHD", "%"}, {"Ithd", "ITHD", "%"}}},
  };
  return table[mode][area];
}

constexpr int kAttrHarmonicsOption = 0x40;

FunctionTableRow DisplayRow(int mode, int area, const DisplayFunction& f) {
  const QString token = QString::fromLatin1(f.token);
  FunctionTableRow row;
  row.display = QString::fromUtf8(f.display);
  row.token = token;
  row.unit = QString::fromLatin1(f.unit);
  row.flags = token == QLatin1String("ORD") ? 0x100 : (token == QLatin1String("TIME") || token == QLatin1String("MATH")) ? 0 : 1;
  row.attribute = (token == QLatin1String("TIME") || token == QLatin1String("ORD")) ? 0 : 0x20;
  if (mode == 0 && area == 3 && (token == QLatin1String("UTHD") || token == QLatin1String("ITHD")))
    row.attribute = kAttrHarmonicsOption;
  return row;
}

// The element rows of the display: [mode][element count - 1].
QStringList DisplayElements(int mode, int count) {
  QStringList rows;
  if (count == 1) rows = {QStringLiteral("1")};
  if (count == 2) rows = {QStringLiteral("1"), QStringLiteral("3")};
  if (count == 3) rows = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
  if (mode == 0 && count >= 2) rows << QStringLiteral("Sigma");
  return rows;
}

// The stored element is a position among the three-element rows.
QStringList ThreeElementRows(int mode) { return DisplayElements(mode, 3); }

QStringList Numbers(int last) {
  QStringList out;
  for (int k = 1; k <= last; ++k) out << QString::number(k);
  return out;
}

void FillTexts(ParamItem& item, const QStringList& texts, int current) {
  item.Clear();
  item.kind = 2;
  for (const QString& t : texts) item.AddText(t);
  item.current = current;
}

void FillInts(ParamItem& item, std::initializer_list<int> values, int current) {
  item.Clear();
  item.kind = 2;
  for (int v : values) item.AddInt(v);
  item.current = current;
}

void FillOnOff(ParamItem& item, int value) {
  item.Clear();
  item.kind = 1;
  item.AddIntRange(value, 0, 1);
}

void FillReal(ParamItem& item, int kind, double value, double low, double high) {
  item.Clear();
  item.kind = kind;
  item.AddRealRange(value, low, high);
}

fw::SYSTEMTIME Time(int h, int m, int s) {
  fw::SYSTEMTIME t;
  t.wHour = static_cast<fw::WORD>(h);
  t.wMinute = static_cast<fw::WORD>(m);
  t.wSecond = static_cast<fw::WORD>(s);
  return t;
}

void FillTimer(ParamItem& item, std::array<int, 6>& limits, int h, int m, int s) {
  item.Clear();
  item.kind = 10;
  item.AddRangePair(Time(h, m, s), Time(0, 0, 0), Time(10000, 0, 0));
  limits = {0, 0, 0, 100000, 59, 59};
}

// The result of a set: the first failing save, else 1 when a value was
// refused, else 0 (or the "nothing sent" answer when no save ran).
class SetResult {
 public:
  explicit SetResult(const char* operation) : operation_(operation) {}
  // Runs one save; false when it failed (the set stops there).
  bool Save(int result) {
    saved_ = true;
    if (result != 0 && failure_ == 0) failure_ = result;
    return result == 0;
  }
  void Refuse(const char* field, const QString& value) {
    refused_ = models::RefuseParameter(kClass, operation_, field, value);
  }
  int Code(int nothingSent = 0) const {
    if (failure_ != 0) return failure_;
    if (refused_ != 0) return refused_;
    return saved_ ? 0 : nothingSent;
  }

 private:
  const char* operation_;
  bool saved_ = false;
  int failure_ = 0;
  int refused_ = 0;
};

// The choice the record selects, placed in this instrument's own list by
// its text; -1 when there is none.
int OwnChoice(const ParamItem& item, const QStringList& own) { return models::FindChoiceByText(item, own); }

bool Selected(int mask, int field) { return (mask & FieldBit(field)) != 0; }

}  // namespace

// ---- Display (group 1) -------------------------------------------------------------------------

int CEqQX410::GetDisplay400Param(Display400Param* r, int, int, int) {
  const int mode = Display.MeasureMode != 0 ? 1 : 0;
  const auto& areas = mode != 0 ? Display.Harm : Display.Norm;
  if (Selected(r->Mask, 1)) {
    if (IsHarmonicsEnable())
      FillInts(r->DisplayMode, {0, 1}, mode);
    else
      FillInts(r->DisplayMode, {0}, mode);
  }
  ParamItem* functions[] = {&r->FunctionA, &r->FunctionB, &r->FunctionC, &r->FunctionD};
  ParamItem* elements[] = {&r->ElementA, &r->ElementB, &r->ElementC, &r->ElementD};
  constexpr int kFunctionField[] = {3, 7, 10, 13};
  const QStringList own = DisplayElements(mode, GetElementCount());
  const QStringList three = ThreeElementRows(mode);
  for (int area = 0; area < 4; ++area) {
    if (Selected(r->Mask, kFunctionField[area])) {
      ParamItem& item = *functions[area];
      item.Clear();
      item.kind = 2;
      for (const DisplayFunction& f : DisplayFunctions(mode, area)) {
        const FunctionTableRow row = DisplayRow(mode, area, f);
        if (row.display.isEmpty() || (row.attribute == kAttrHarmonicsOption && !IsHarmonicsEnable())) continue;
        item.AddFunction(row);
      }
      item.current = areas[area].function;
    }
    if (Selected(r->Mask, kFunctionField[area] + 1)) {
      const int stored = areas[area].element;
      FillTexts(*elements[area], own, 0);
      elements[area]->current = stored >= 0 && stored < three.size() ? elements[area]->FindText(three[stored]) : 0;
    }
  }
  if (Selected(r->Mask, 5)) FillTexts(r->OrderA, Numbers(GetMaxHarmonicOrder()), areas[0].order);
  if (Selected(r->Mask, 15)) FillInts(r->Resolution, {0, 1}, Display.Resolution);
  return 0;
}

int CEqQX410::SetDisplay400Param(Display400Param* r, int, int, int) {
  SetResult result("SetDisplay400Param");
  const auto save = [&](int field) { return result.Save(Display.Save(*this, DeviceId, FieldBit(field))); };
  if (Selected(r->Mask, 1) && r->DisplayMode.current != Display.MeasureMode) {
    if (r->DisplayMode.current < 0 || r->DisplayMode.current > (IsHarmonicsEnable() ? 1 : 0)) {
      result.Refuse("DisplayMode", QString::number(r->DisplayMode.current));
    } else {
      Display.MeasureMode = r->DisplayMode.current;
      if (!save(1)) return result.Code();
    }
  }
  const int mode = Display.MeasureMode != 0 ? 1 : 0;
  auto& areas = mode != 0 ? Display.Harm : Display.Norm;
  const ParamItem* functions[] = {&r->FunctionA, &r->FunctionB, &r->FunctionC, &r->FunctionD};
  const ParamItem* elements[] = {&r->ElementA, &r->ElementB, &r->ElementC, &r->ElementD};
  constexpr int kFunctionField[] = {3, 7, 10, 13};
  const QStringList three = ThreeElementRows(mode);
  for (int area = 0; area < 4; ++area) {
    const int field = kFunctionField[area];
    if (Selected(r->Mask, field)) {
      // The function's place among this area's rows, found by its token.
      const FunctionChoice* chosen = functions[area]->FunctionAt(functions[area]->current);
      const auto& rows = DisplayFunctions(mode, area);
      int position = -1;
      for (std::size_t k = 0; chosen != nullptr && k < rows.size(); ++k)
        if (chosen->row.token == QLatin1String(rows[k].token) &&
            (IsHarmonicsEnable() || DisplayRow(mode, area, rows[k]).attribute != kAttrHarmonicsOption))
          position = static_cast<int>(k);
      if (position < 0) {
        result.Refuse("Function", QString::number(functions[area]->current));
      } else {
        areas[area].function = position;
        if (!save(field)) return result.Code();
      }
    }
    if (area == 0 && Selected(r->Mask, 5)) {
      const int order = r->OrderA.current;
      if (order < 0 || order >= GetMaxHarmonicOrder()) {
        result.Refuse("Order", QString::number(order));
      } else {
        areas[0].order = order;
        if (!save(5)) return result.Code();
      }
    }
    if (Selected(r->Mask, field + 1)) {
      const int row = three.indexOf(elements[area]->CurrentText());
      const QStringList own = DisplayElements(mode, GetElementCount());
      if (row < 0 || !own.contains(three[row])) {
        result.Refuse("Element", elements[area]->CurrentText());
      } else {
        areas[area].element = row;
        if (!save(field + 1)) return result.Code();
      }
    }
  }
  if (Selected(r->Mask, 15) && r->Resolution.current != Display.Resolution) {
    if (r->Resolution.current != 0 && r->Resolution.current != 1) {
      result.Refuse("Resolution", QString::number(r->Resolution.current));
    } else {
      Display.Resolution = r->Resolution.current;
      if (!save(15)) return result.Code();
    }
  }
  return result.Code();
}

// ---- Wiring (group 2) ---------------------------------------------------------------------------------

namespace {
QStringList WiringNames(int count) {
  QStringList out;
  if (count == 1) out = {QStringLiteral("1P2W")};
  if (count == 2) out = {QStringLiteral("1P3W"), QStringLiteral("3P3W")};
  if (count == 3) out = {QStringLiteral("1P3W"), QStringLiteral("3P3W"), QStringLiteral("3P4W"), QStringLiteral("3V3A")};
  return out;
}
}  // namespace

int CEqQX410::GetWiringParam(WiringParam* r, int, int, int) {
  const int count = GetElementNum(false);
  int available = -1 & ~(FieldBit(3) | FieldBit(10) | FieldBit(11));
  if (count < 2) available &= ~(FieldBit(2) | FieldBit(3));
  if (count < 4) available &= ~(FieldBit(5) | FieldBit(6));
  if (count < 6) available &= ~(FieldBit(8) | FieldBit(9));
  r->AvailableFields = available;
  r->ElementCount = count;
  const QString token = QString::fromLatin1(qx410::WiringToken(count, Setup.Wiring));
  r->PatternText = token.isEmpty() ? QStringLiteral("P1W2") : token;
  if (Selected(r->Mask, 2)) {
    QStringList shown = WiringNames(count);
    shown.replaceInStrings(QStringLiteral("1P2W"), QStringLiteral("---"));
    FillTexts(r->SigmaAPattern, shown, Setup.Wiring);
  }
  for (ParamItem* sigma : {&r->SigmaBPattern, &r->SigmaCPattern}) sigma->Clear(), sigma->current = 0;
  return 0;
}

int CEqQX410::SetWiringParam(WiringParam* r, int, int, int) {
  SetResult result("SetWiringParam");
  if (Selected(r->Mask, 2)) {
    QStringList shown = WiringNames(GetElementNum(false));
    shown.replaceInStrings(QStringLiteral("1P2W"), QStringLiteral("---"));
    const int row = OwnChoice(r->SigmaAPattern, shown);
    if (row < 0) {
      result.Refuse("Wiring", r->SigmaAPattern.CurrentText());
    } else if (row != Setup.Wiring) {
      Setup.Wiring = row;
      result.Save(Setup.Save(*this, DeviceId, 1, 0x4));
    }
  }
  return result.Code();
}

// ---- D/A output (group 7) ------------------------------------------------------------------------------

namespace {
QStringList DAElements(int count) {
  if (count == 1) return {QStringLiteral("Element1")};
  if (count == 2) return {QStringLiteral("Element1"), QStringLiteral("Element3"), QStringLiteral("Sigma")};
  return {QStringLiteral("Element1"), QStringLiteral("Element2"), QStringLiteral("Element3"), QStringLiteral("Sigma")};
}
const QStringList kDAModes = {QStringLiteral("Fixed"), QStringLiteral("Manual"), QStringLiteral("Compare")};
constexpr double kRateLimit = 9.999E+12;
}  // namespace

int CEqQX410::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  const int n = std::min(GetDAOutputNum(), qx410::CDAOutput::kChannels);
  r->ChannelCount = n;
  r->Available = -1 & ~FieldBit(3);
  if (Selected(r->Mask, 1)) {
    r->FunctionList.clear();
    r->FunctionList.push_back({QStringLiteral("None"), false, false});
    static const char* const kNames[] = {"U",     "I",  "P",   "S",  "Q",  "λ",  "φ",    "FreqU", "FreqI",
                                         "WP",    "WP+", "WP-", "q",  "q+", "q-", "MATH", "Upeak", "Ipeak"};
    for (const char* name : kNames)
      r->FunctionList.push_back({QString::fromUtf8(name), QLatin1String(name) != QLatin1String("MATH"), false});
  }
  const QStringList elements = DAElements(GetElementCount());
  for (int c = 0; c < n; ++c) {
    DAChannelParam& ch = r->Channel[std::size_t(c)];
    const auto& stored = DAOutput.Channels[std::size_t(c)];
    if (Selected(r->Mask, 1)) ch.Function.Clear(), ch.Function.kind = 2, ch.Function.current = stored.function;
    if (Selected(r->Mask, 2))
      FillTexts(ch.Element, elements, stored.element < 0 ? -1 : DisplayToElement(stored.element + 1) - 1);
    if (Selected(r->Mask, 4)) FillTexts(ch.RangeMode, c == 0 ? kDAModes : QStringList(), stored.mode);
    if (Selected(r->Mask, 5)) FillReal(ch.Max, 11, stored.rateMax, -kRateLimit, kRateLimit);
    if (Selected(r->Mask, 6)) FillReal(ch.Min, 11, stored.rateMin, -kRateLimit, kRateLimit);
  }
  return 0;
}

int CEqQX410::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  SetResult result("SetDAOutputParam");
  const int n = std::min(GetDAOutputNum(), qx410::CDAOutput::kChannels);
  if (channel < 0 || channel > n) {
    result.Refuse("Channel", QString::number(channel));
    return result.Code();
  }
  const int first = channel == 0 ? 1 : channel;
  const int last = channel == 0 ? n : channel;
  const QStringList elements = DAElements(GetElementCount());
  const QStringList& firstModes = kDAModes;
  // One save per field for all channels it changed. Function and element
  // travel in one item command, so both are stored before it is sent: an
  // item sent with the old element of a new function would be refused by
  // the instrument and read back as none.
  const auto field = [&](int bits, auto&& value) {
    if ((r->Mask & bits) == 0) return true;
    bool changed = false;
    for (int c = first; c <= last; ++c)
      changed |= value(r->Channel[std::size_t(c - 1)], DAOutput.Channels[std::size_t(c - 1)]);
    return !changed || result.Save(DAOutput.Save(*this, DeviceId, channel, r->Mask & bits));
  };
  const auto function = [&](const DAChannelParam& p, auto& s) {
    const int f = p.Function.current;
    if (f < 0 || f > 18) return result.Refuse("Function", QString::number(f)), false;
    return f != s.function ? (s.function = f, true) : false;
  };
  const auto element = [&](const DAChannelParam& p, auto& s) {
    // No choice selected: a function without an element.
    const int pos = p.Element.current < 0 ? -1 : OwnChoice(p.Element, elements);
    if (p.Element.current >= 0 && pos < 0) return result.Refuse("Element", p.Element.CurrentText()), false;
    const int e = pos < 0 ? -1 : ElementToDisplay(pos + 1) - 1;
    return e != s.element ? (s.element = e, true) : false;
  };
  const bool ok =
      field(FieldBit(1) | FieldBit(2),
            [&](const DAChannelParam& p, auto& s) {
              bool changed = Selected(r->Mask, 1) && function(p, s);
              changed |= Selected(r->Mask, 2) && element(p, s);
              return changed;
            }) &&
      field(FieldBit(4), [&](const DAChannelParam& p, auto& s) {
        // Only the first channel's list carries the mode names.
        const int m = p.RangeMode.current;
        if (m < 0 || m >= firstModes.size()) return result.Refuse("Mode", QString::number(m)), false;
        return m != s.mode ? (s.mode = m, true) : false;
      }) &&
      field(FieldBit(5), [&](const DAChannelParam& p, auto& s) {
        const double v = p.Max.GetRealValue();
        return v != s.rateMax ? (s.rateMax = v, true) : false;
      }) &&
      field(FieldBit(6), [&](const DAChannelParam& p, auto& s) {
        const double v = p.Min.GetRealValue();
        return v != s.rateMin ? (s.rateMin = v, true) : false;
      });
  (void)ok;
  return result.Code();
}

// ---- Measure (group 8) ------------------------------------------------------------------------------------

int CEqQX410::GetMeasureParam(MeasureParam* r, int, int, int) {
  r->Available = FieldBit(8);
  if (Selected(r->Mask, 8)) FillOnOff(r->MaxHold, Setup.MaxHold);
  return 0;
}

int CEqQX410::SetMeasureParam(MeasureParam* r, int, int, int) {
  SetResult result("SetMeasureParam");
  if (Selected(r->Mask, 8)) {
    const int value = r->MaxHold.GetFirstChoice();
    if (value != 0 && value != 1)
      result.Refuse("MaxHold", QString::number(value));
    else if (value != Setup.MaxHold)
      Setup.MaxHold = value, result.Save(Setup.Save(*this, DeviceId, 5, 0x100));
  }
  return result.Code();
}

// ---- Scaling (group 12) -------------------------------------------------------------------------------------

int CEqQX410::GetScalingParam(ScalingParam* r, int element, int, int) {
  if (Selected(r->Mask, 1)) FillOnOff(r->ScalingOn, Scaling.State);
  if (element < 1 || element > GetElementNum(false)) return 0;
  const int slot = ElementToDisplay(element) - 1;
  ParamItem* items[] = {&r->VTRatio, &r->CTRatio, &r->ScalingFactor};
  for (int k = 0; k < 3; ++k)
    if (Selected(r->Mask, 2 + k)) FillReal(*items[k], 7, Scaling.Values[std::size_t(slot)][std::size_t(k)], 0.001, 9999.0);
  return 0;
}

int CEqQX410::SetScalingParam(ScalingParam* r, int element, int, int) {
  SetResult result("SetScalingParam");
  if (Selected(r->Mask, 1)) {
    const int value = r->ScalingOn.GetFirstChoice();
    if (value != 0 && value != 1) {
      result.Refuse("Scaling", QString::number(value));
    } else if (value != Scaling.State) {
      Scaling.State = value;
      if (!result.Save(Scaling.Save(*this, DeviceId, 0, 0x2))) return result.Code();
    }
  }
  if (element >= 1 && element <= GetElementNum(false)) {
    const int slot = ElementToDisplay(element) - 1;
    const ParamItem* items[] = {&r->VTRatio, &r->CTRatio, &r->ScalingFactor};
    constexpr int kBits[] = {0x4, 0x8, 0x10};
    for (int k = 0; k < 3; ++k) {
      if (!Selected(r->Mask, 2 + k)) continue;
      double& stored = Scaling.Values[std::size_t(slot)][std::size_t(k)];
      const double value = items[k]->GetRealValue();
      if (value == stored) continue;
      stored = value;
      if (!result.Save(Scaling.Save(*this, DeviceId, slot, kBits[k]))) return result.Code();
    }
  }
  return result.Code(-1);
}

// ---- Integration (group 13) -----------------------------------------------------------------------------------

int CEqQX410::GetIntegrationParam(IntegrationParam* r, int, int, int) {
  r->Available = FieldBit(2) | FieldBit(4) | (IsDAOutputEnable() ? FieldBit(11) : 0);
  r->IndependentOn = 0;
  r->State = 0;
  if (Selected(r->Mask, 2)) FillTexts(r->Mode, {QStringLiteral("Normal"), QStringLiteral("Continuous")}, Integrate.Mode);
  if (Selected(r->Mask, 4))
    FillTimer(r->Timer, r->TimerLimits, Integrate.TimerHour, Integrate.TimerMinute, Integrate.TimerSecond);
  if (Selected(r->Mask, 11) && IsDAOutputEnable())
    FillTimer(r->DaTimer, r->DaTimerLimits, DAOutput.IrHour, DAOutput.IrMinute, DAOutput.IrSecond);
  return 0;
}

int CEqQX410::SetIntegrationParam(IntegrationParam* r, int, int, int) {
  SetResult result("SetIntegrationParam");
  if (Selected(r->Mask, 2) && r->Mode.current != Integrate.Mode) {
    if (r->Mode.current != 0 && r->Mode.current != 1) {
      result.Refuse("Mode", QString::number(r->Mode.current));
    } else {
      Integrate.Mode = r->Mode.current;
      if (!result.Save(Integrate.Save(*this, DeviceId, 0x4))) return result.Code();
    }
  }
  const auto timer = [&](const ParamItem& item, int& h, int& m, int& s, auto&& save) {
    const fw::SYSTEMTIME t = item.GetFirstRange();
    if (t.wHour == h && t.wMinute == m && t.wSecond == s) return true;
    h = t.wHour, m = t.wMinute, s = t.wSecond;
    return result.Save(save());
  };
  if (Selected(r->Mask, 4) &&
      !timer(r->Timer, Integrate.TimerHour, Integrate.TimerMinute, Integrate.TimerSecond,
             [&] { return Integrate.Save(*this, DeviceId, 0x10); }))
    return result.Code();
  if (Selected(r->Mask, 11) && IsDAOutputEnable())
    timer(r->DaTimer, DAOutput.IrHour, DAOutput.IrMinute, DAOutput.IrSecond,
          [&] { return DAOutput.Save(*this, DeviceId, 0, 0x800); });
  return result.Code();
}

// ---- Harmonics (group 22) ----------------------------------------------------------------------------------------

namespace {
QStringList SourceNames(int count) {
  QStringList out;
  for (int k = 0; k < qx410::kSourceCells; ++k) {
    const char* token = qx410::SourceToken(count, k);
    if (token != nullptr && *token != '\0') out << QLatin1String(token);
  }
  return out;
}
const QStringList kThd = {QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")};
}  // namespace

int CEqQX410::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1 & ~FieldBit(2);
  if (Selected(r->Mask, 1)) FillTexts(r->PllSource, SourceNames(GetElementNum(false)), Harmonics.PllSource);
  if (Selected(r->Mask, 3)) {
    const QStringList orders = Numbers(GetMaxHarmonicOrder());
    FillTexts(r->MaxOrder, orders, 0);
    r->MaxOrder.current = std::max(0, static_cast<int>(orders.indexOf(QString::number(Harmonics.Order + 1))));
  }
  if (Selected(r->Mask, 4)) FillTexts(r->ThdFormula, kThd, Harmonics.Thd);
  r->MinOrder.Reset();
  return 0;
}

int CEqQX410::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  SetResult result("SetHarmonicsParam");
  if (Selected(r->Mask, 1)) {
    const int row = OwnChoice(r->PllSource, SourceNames(GetElementNum(false)));
    if (row < 0) {
      result.Refuse("PllSource", r->PllSource.CurrentText());
    } else if (row != Harmonics.PllSource) {
      Harmonics.PllSource = row;
      if (!result.Save(Harmonics.Save(*this, DeviceId, 0x2))) return result.Code();
    }
  }
  if (Selected(r->Mask, 3)) {
    bool number = false;
    const int upper = r->MaxOrder.CurrentText().toInt(&number);
    if (!number || upper < 1 || upper > GetMaxHarmonicOrder()) {
      result.Refuse("MaxOrder", r->MaxOrder.CurrentText());
    } else if (upper - 1 != Harmonics.Order) {
      Harmonics.Order = upper - 1;
      if (!result.Save(Harmonics.Save(*this, DeviceId, 0x8))) return result.Code();
    }
  }
  if (Selected(r->Mask, 4) && r->ThdFormula.current != Harmonics.Thd) {
    if (r->ThdFormula.current != 0 && r->ThdFormula.current != 1) {
      result.Refuse("ThdFormula", QString::number(r->ThdFormula.current));
    } else {
      Harmonics.Thd = r->ThdFormula.current;
      result.Save(Harmonics.Save(*this, DeviceId, 0x10));
    }
  }
  return result.Code();
}

// ---- Averaging, filter (groups 23, 24) ------------------------------------------------------------------------------

namespace {
const QStringList kAverageTypes = {QStringLiteral("Exponent"), QStringLiteral("Linear")};
const QStringList kAverageCounts = {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64")};
const QStringList kOffOn = {QStringLiteral("OFF"), QStringLiteral("ON")};

// A list field with a fixed list: refused outside it, saved when changed.
bool FixedChoice(SetResult& result, const ParamItem& item, const QStringList& list, int& stored, const char* name,
                 const std::function<int()>& save) {
  const int value = item.current;
  if (value < 0 || value >= list.size()) return result.Refuse(name, QString::number(value)), true;
  if (value == stored) return true;
  stored = value;
  return result.Save(save());
}
}  // namespace

int CEqQX410::GetAveragingParam(AveragingParam* r, int, int, int) {
  if (Selected(r->Mask, 1)) FillOnOff(r->AveragingState, Averaging.State);
  if (Selected(r->Mask, 2)) FillTexts(r->AveragingType, kAverageTypes, Averaging.Type);
  if (Selected(r->Mask, 3)) FillTexts(r->AveragingCount, kAverageCounts, Averaging.Count);
  return 0;
}

int CEqQX410::SetAveragingParam(AveragingParam* r, int, int, int) {
  SetResult result("SetAveragingParam");
  const int id = DeviceId;
  if (Selected(r->Mask, 1)) {
    const int value = r->AveragingState.GetFirstChoice();
    if (value != 0 && value != 1) {
      result.Refuse("AverageState", QString::number(value));
    } else if (value != Averaging.State) {
      Averaging.State = value;
      if (!result.Save(Averaging.Save(*this, id, 0x2))) return result.Code();
    }
  }
  if (Selected(r->Mask, 2) && !FixedChoice(result, r->AveragingType, kAverageTypes, Averaging.Type, "AverageType",
                                           [&] { return Averaging.Save(*this, id, 0x4); }))
    return result.Code();
  if (Selected(r->Mask, 3))
    FixedChoice(result, r->AveragingCount, kAverageCounts, Averaging.Count, "AverageCount",
                [&] { return Averaging.Save(*this, id, 0x8); });
  return result.Code();
}

int CEqQX410::GetFilterParam(FilterParam* r, int, int, int) {
  if (Selected(r->Mask, 1)) FillTexts(r->LineFilter, kOffOn, Filter.LineFilter);
  if (Selected(r->Mask, 2)) FillTexts(r->FreqFilter, kOffOn, Filter.FreqFilter);
  return 0;
}

int CEqQX410::SetFilterParam(FilterParam* r, int, int, int) {
  SetResult result("SetFilterParam");
  const int id = DeviceId;
  if (Selected(r->Mask, 1) && !FixedChoice(result, r->LineFilter, kOffOn, Filter.LineFilter, "LineFilter",
                                           [&] { return Filter.Save(*this, id, 0x2); }))
    return result.Code();
  if (Selected(r->Mask, 2))
    FixedChoice(result, r->FreqFilter, kOffOn, Filter.FreqFilter, "FreqFilter",
                [&] { return Filter.Save(*this, id, 0x4); });
  return result.Code();
}

// ---- Update rate, synchronization source (groups 25, 26) ------------------------------------------------------------

namespace {
QStringList RateNames(bool eEdition) {
  QStringList out = {QStringLiteral("100ms"), QStringLiteral("250ms"), QStringLiteral("500ms"),
                     QStringLiteral("1s"),    QStringLiteral("2s"),    QStringLiteral("5s")};
  if (eEdition) out << QStringLiteral("10s") << QStringLiteral("20s") << QStringLiteral("Auto");
  return out;
}
const QStringList kTimeouts = {QStringLiteral("1s"), QStringLiteral("5s"), QStringLiteral("10s"), QStringLiteral("20s")};
const QStringList kSyncSources = {QStringLiteral("Voltage"), QStringLiteral("Current"), QStringLiteral("OFF")};

// A choice matched by text in this instrument's list, saved when changed.
bool OwnTextChoice(SetResult& result, const ParamItem& item, const QStringList& own, int& stored, const char* name,
                const std::function<int()>& save) {
  const int row = OwnChoice(item, own);
  if (row < 0) return result.Refuse(name, item.CurrentText()), true;
  if (row == stored) return true;
  stored = row;
  return result.Save(save());
}
}  // namespace

int CEqQX410::GetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  if (Selected(r->Mask, 1)) FillTexts(r->UpdateRate, RateNames(IsEEdition()), Setup.UpdateRate);
  if (Selected(r->Mask, 2)) FillTexts(r->Timeout, kTimeouts, Setup.UpdateRateAutoTimeout);
  if (Selected(r->Mask, 14)) FillTexts(r->SyncSrc, SourceNames(GetElementNum(false)), Setup.UpdateRateSync);
  FillTexts(r->SignalSelect, kSyncSources, Setup.Synchronize);
  for (ParamItem* unused : {&r->VoltageRectifier, &r->CurrentRectifier, &r->SensorRectifier, &r->FreqFilter,
                            &r->UpdateMode, &r->MeasureMethod, &r->Response})
    unused->Reset();
  r->Reserved = 0;
  return 0;
}

int CEqQX410::SetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  SetResult result("SetUpdateRateParam");
  const int id = DeviceId;
  const auto save = [&](int bit) { return [this, id, bit] { return Setup.Save(*this, id, 4, bit); }; };
  if (Selected(r->Mask, 1) &&
      !OwnTextChoice(result, r->UpdateRate, RateNames(IsEEdition()), Setup.UpdateRate, "UpdateRate", save(0x2)))
    return result.Code();
  if (Selected(r->Mask, 2) &&
      !OwnTextChoice(result, r->Timeout, kTimeouts, Setup.UpdateRateAutoTimeout, "Timeout", save(0x4)))
    return result.Code();
  if (Selected(r->Mask, 14) && !OwnTextChoice(result, r->SyncSrc, SourceNames(GetElementNum(false)),
                                           Setup.UpdateRateSync, "AutoSyncSource", save(0x4000)))
    return result.Code();
  if (Selected(r->Mask, 15))
    OwnTextChoice(result, r->SignalSelect, kSyncSources, Setup.Synchronize, "SyncSource", save(0x8000));
  return result.Code();
}

int CEqQX410::GetSyncSrcParam(SyncSrcParam* r, int, int, int) {
  r->DetailFlag = IsEEdition() && Setup.UpdateRate == qx410::kRateAuto ? 1 : 0;
  if (Selected(r->Mask, 1)) FillTexts(r->SyncSource, kSyncSources, Setup.Synchronize);
  return 0;
}

int CEqQX410::SetSyncSrcParam(SyncSrcParam* r, int, int, int) {
  SetResult result("SetSyncSrcParam");
  if (Selected(r->Mask, 1))
    OwnTextChoice(result, r->SyncSource, kSyncSources, Setup.Synchronize, "SyncSource",
               [&] { return Setup.Save(*this, DeviceId, 3, 0x2); });
  return result.Code();
}

// ---- Utility (group 27) ----------------------------------------------------------------------------------------------

QStringList CEqQX410::MathNames() const {
  QStringList out;
  const qx410::MathRow* rows = qx410::MathTable();
  for (int k = 0; k < qx410::kMathRows; ++k) {
    const qx410::MathRow& row = rows[k];
    if (QLatin1String(row.token) == QLatin1String("EFF") && Variant != 6 && Variant != 7) continue;
    if (row.element >= 1 && !IsElementValid(row.element - 1, true)) continue;
    if (row.element == 4 && ElementCount < 2) continue;
    out << QString::fromUtf8(row.name);
  }
  return out;
}

int CEqQX410::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = -1;
  r->CF6AEnabled = IsEEdition() ? 1 : 0;
  if (Selected(r->Mask, 1)) {
    FillInts(r->CrestFactor, {3, 6}, Utility.CrestFactor == 3 ? 0 : 1);
    r->CF6A = Utility.ExpandMode ? 1 : 0;
  }
  if (Selected(r->Mask, 3)) {
    FillTexts(r->Math, MathNames(), 0);
    const int stored = Setup.MathType;
    r->Math.current = stored >= 0 && stored < qx410::kMathRows
                          ? r->Math.FindText(QString::fromUtf8(qx410::MathTable()[stored].name))
                          : 0;
  }
  return 0;
}

int CEqQX410::SetUtilityParam(UtilityParam* r, int, int, int) {
  SetResult result("SetUtilityParam");
  const int id = DeviceId;
  if (Selected(r->Mask, 1)) {
    const int crest = r->CrestFactor.current == 0 ? 3 : 6;
    const bool expand = crest == 6 && r->CF6A != 0;
    if (expand && !IsEEdition()) {
      result.Refuse("CrestFactor", QStringLiteral("A6"));
    } else if (crest != Utility.CrestFactor || expand != Utility.ExpandMode) {
      Utility.CrestFactor = crest;
      Utility.ExpandMode = expand;
      if (!result.Save(Utility.Save(*this, id))) return result.Code();
    }
  }
  if (Selected(r->Mask, 2)) {
    // A reset loses the instrument's item list: it is kept aside and sent
    // back once every group is loaded again.
    if (!result.Save(SetInitialize())) return result.Code();
    const int count = Numeric.NormalCount;
    const auto items = Numeric.NormalItems;
    if (!result.Save(Load())) return result.Code();
    NumericGroup g;
    g.Mask = 0x1;
    g.ItemCount = count;
    if (!result.Save(SetNumeric(&g))) return result.Code();
    for (int k = 0; k < std::min(count, qx410::CNumeric::kNormalItems); ++k) {
      g.Mask = 0x2;
      g.ItemIndex = k;
      g.Function = items[std::size_t(k)].function;
      g.Element = items[std::size_t(k)].element;
      g.Order = items[std::size_t(k)].order;
      if (!result.Save(SetNumeric(&g))) return result.Code();
    }
    if (!result.Save(InitializeSetting(0))) return result.Code();
  }
  if (Selected(r->Mask, 3)) {
    const QString text = r->Math.CurrentText();
    int row = -1;
    for (int k = 0; k < qx410::kMathRows; ++k)
      if (text == QString::fromUtf8(qx410::MathTable()[k].name)) row = k;
    if (row < 0 || !MathNames().contains(text)) {
      result.Refuse("Math", text);
    } else if (row != Setup.MathType) {
      Setup.MathType = row;
      result.Save(Setup.Save(*this, id, 6, 0x8));
    }
  }
  return result.Code();
}

// ---- Range (group 28) ------------------------------------------------------------------------------------------------

namespace {
const QStringList kModeNames = {QStringLiteral("RMS"), QStringLiteral("VMEAN"), QStringLiteral("DC")};

// A row of the family's range table that this model offers with its crest
// factor on the given input (sensor bits 0: the direct input).
bool Offered(std::span<const RangeEntry> table, int row, int modelBit, int crestFactor, int sensor) {
  if (row < 0 || static_cast<std::size_t>(row) >= table.size()) return false;
  const RangeEntry& r = table[std::size_t(row)];
  return (r.enableMask & modelBit) != 0 && (r.groupFlags & qx410::CrestFactorGroup(crestFactor)) != 0 &&
         (r.groupFlags & qx410::kGroupAuto) == 0 && (r.groupFlags & qx410::kGroupSensors) == sensor;
}
}  // namespace

int CEqQX410::GetRangeParam(RangeParam* r, int element, int, int) {
  if (element >= 0 && element < static_cast<int>(r->ModuleCode.size())) r->ModuleCode[std::size_t(element)] = element == 0 ? 50 : 0;
  r->ExpandModeAvailable = 0;
  const auto current = qx410::CurrentRangeTable();
  const auto voltage = qx410::VoltageRangeTable();
  if (Selected(r->Mask, 2)) r->CurrentAuto = Range.CurrentAuto;
  if (Selected(r->Mask, 3)) r->Terminal = Range.CurrentExternal;
  if (Selected(r->Mask, 4) && Range.CurrentRange >= 0 && std::size_t(Range.CurrentRange) < current.size()) {
    r->CurrentRange = Range.CurrentRange;
    r->CurrentRangeLabel = current[std::size_t(Range.CurrentRange)].label;
    r->CurrentRangeUnit = current[std::size_t(Range.CurrentRange)].unitCode;
  }
  if (Selected(r->Mask, 6)) r->VoltageAuto = Range.VoltageAuto;
  if (Selected(r->Mask, 7) && Range.VoltageRange >= 0 && std::size_t(Range.VoltageRange) < voltage.size()) {
    r->VoltageRange = Range.VoltageRange;
    r->VoltageRangeLabel = voltage[std::size_t(Range.VoltageRange)].label;
    r->VoltageRangeUnit = voltage[std::size_t(Range.VoltageRange)].unitCode;
  }
  if (Selected(r->Mask, 8)) r->CurrentJump = Input.CurrentJump, r->CurrentEnable = Input.CurrentEnable;
  if (Selected(r->Mask, 9)) r->ExSensorJump = Input.ExSensorJump, r->ExSensorEnable = Input.ExSensorEnable;
  if (Selected(r->Mask, 10)) r->VoltageJump = Input.VoltageJump, r->VoltageEnable = Input.VoltageEnable;
  if (Selected(r->Mask, 11)) FillTexts(r->CurrentModeList, kModeNames, Setup.InputMode), r->CurrentMode = Setup.InputMode;
  if (Selected(r->Mask, 12)) FillTexts(r->VoltageModeList, kModeNames, Setup.InputMode), r->VoltageMode = Setup.InputMode;
  if (Selected(r->Mask, 13) && element >= 1 && element <= GetElementNum(false))
    FillReal(r->CurrentSensorRatio, 7, Scaling.Values[std::size_t(ElementToDisplay(element) - 1)][qx410::CScaling::kSensor],
             0.001, 9999.0);
  return 0;
}

int CEqQX410::SetRangeParam(RangeParam* r, int element, int, int) {
  SetResult result("SetRangeParam");
  const int id = DeviceId;
  const auto twoState = [&](int value, const char* name) {
    if (value == 0 || value == 1) return true;
    result.Refuse(name, QString::number(value));
    return false;
  };
  if (Selected(r->Mask, 2) && twoState(r->CurrentAuto, "CurrentAuto") && r->CurrentAuto != Range.CurrentAuto) {
    Range.CurrentAuto = r->CurrentAuto;
    if (!result.Save(Range.Save(*this, id, 0x4))) return result.Code();
  }
  if (Selected(r->Mask, 6) && twoState(r->VoltageAuto, "VoltageAuto") && r->VoltageAuto != Range.VoltageAuto) {
    Range.VoltageAuto = r->VoltageAuto;
    if (!result.Save(Range.Save(*this, id, 0x40))) return result.Code();
  }
  if (Selected(r->Mask, 3)) {
    if (!IsOptionEX()) r->Terminal = 0;
    if (twoState(r->Terminal, "Terminal") && r->Terminal != Range.CurrentExternal) {
      Range.CurrentExternal = r->Terminal;
      if (!result.Save(Range.Save(*this, id, 0x8))) return result.Code();
    }
  }
  // A range is sent again while auto ranging is on (a fixed range ends it),
  // but not when this very record switches that auto ranging on.
  const bool currentAutoNow = Selected(r->Mask, 2) && r->CurrentAuto == 1;
  const bool voltageAutoNow = Selected(r->Mask, 6) && r->VoltageAuto == 1;
  if (Selected(r->Mask, 4) && !currentAutoNow && (r->CurrentRange != Range.CurrentRange || Range.CurrentAuto != 0)) {
    const int sensor = Range.CurrentExternal == 0 ? 0
                       : OptionEX == 1             ? qx410::kGroupSensorEX1
                                                   : qx410::kGroupSensorEX2;
    if (!Offered(qx410::CurrentRangeTable(), r->CurrentRange, ModelBit(), GetCrestFactor(), sensor)) {
      result.Refuse("CurrentRange", QString::number(r->CurrentRange));
    } else {
      Range.CurrentRange = r->CurrentRange;
      if (!result.Save(Range.Save(*this, id, 0x10))) return result.Code();
    }
  }
  if (Selected(r->Mask, 7) && !voltageAutoNow && (r->VoltageRange != Range.VoltageRange || Range.VoltageAuto != 0)) {
    if (!Offered(qx410::VoltageRangeTable(), r->VoltageRange, ModelBit(), GetCrestFactor(), 0)) {
      result.Refuse("VoltageRange", QString::number(r->VoltageRange));
    } else {
      Range.VoltageRange = r->VoltageRange;
      // A failed voltage range does not stop the later fields; the first
      // failure is still what the set answers.
      result.Save(Range.Save(*this, id, 0x80));
    }
  }
  const struct {
    int field;
    int RangeParam::*jump;
    QStringList RangeParam::*list;
    int* storedJump;
    QStringList* storedList;
    int bit;
  } configs[] = {{8, &RangeParam::CurrentJump, &RangeParam::CurrentEnable, &Input.CurrentJump, &Input.CurrentEnable, 0x100},
                 {9, &RangeParam::ExSensorJump, &RangeParam::ExSensorEnable, &Input.ExSensorJump, &Input.ExSensorEnable, 0x200},
                 {10, &RangeParam::VoltageJump, &RangeParam::VoltageEnable, &Input.VoltageJump, &Input.VoltageEnable, 0x400}};
  for (const auto& c : configs) {
    if (!Selected(r->Mask, c.field)) continue;
    if (r->*c.jump == *c.storedJump && r->*c.list == *c.storedList) continue;
    *c.storedJump = r->*c.jump;
    *c.storedList = r->*c.list;
    if (!result.Save(Input.Save(*this, id, c.bit))) return result.Code();
  }
  const std::pair<int, int RangeParam::*> modes[] = {{11, &RangeParam::CurrentMode}, {12, &RangeParam::VoltageMode}};
  const ParamItem* modeLists[] = {&r->CurrentModeList, &r->VoltageModeList};
  for (int k = 0; k < 2; ++k) {
    const int field = modes[k].first;
    if (!Selected(r->Mask, field)) continue;
    const int value = modeLists[k]->Count() > 0 ? modeLists[k]->current : r->*modes[k].second;
    if (value < 0 || value >= kModeNames.size()) {
      result.Refuse("Mode", QString::number(value));
      continue;
    }
    if (value == Setup.InputMode) continue;
    Setup.InputMode = value;
    if (!result.Save(Setup.Save(*this, id, 2, FieldBit(field)))) return result.Code();
  }
  if (Selected(r->Mask, 13) && element >= 1 && element <= GetElementNum(false)) {
    const int slot = ElementToDisplay(element) - 1;
    double& stored = Scaling.Values[std::size_t(slot)][qx410::CScaling::kSensor];
    const double value = r->CurrentSensorRatio.GetRealValue();
    if (value != stored) {
      stored = value;
      result.Save(Scaling.Save(*this, id, slot, 0x2000));
    }
  }
  return result.Code(-1);
}
