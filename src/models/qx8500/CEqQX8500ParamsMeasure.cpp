// The pairs of the measurement-side panels: computation, frequency items,
// delta computation, efficiency, user-defined functions, harmonics,
// integration and D/A output.
#include <QStringList>

#include <algorithm>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "models/common/PanelTimes.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/PanelPairs.h"

using namespace qx8500::pairs;
using models::Duration;
using models::FillDuration;
using models::FillMoment;
using models::FirstTime;
using models::SameDate;
using models::SameTime;

namespace {

using Calc = qx8500::CMeasureCalc;

// The computation group's Save parts.
constexpr int kPartDelta = 2;
constexpr int kPartEfficiency = 3;
constexpr int kPartFrequency = 4;
constexpr int kPartFunctions = 5;
constexpr int kPartMeasure = 6;

// The corrected-power parameters' limits.
constexpr double kPcMin = static_cast<double>(0.0001f);
constexpr double kPcMax = 9.9999;

const QStringList& PhaseTexts() {
  static const QStringList texts = {QStringLiteral("180 Lead/Lag"), QStringLiteral("360 degrees")};
  return texts;
}
const QStringList& PcTexts() {
  static const QStringList texts = {QStringLiteral("IEC76-1(1976)"), QStringLiteral("IEC76-1(1993)")};
  return texts;
}
const QStringList& SamplingTexts() {
  static const QStringList texts = {QStringLiteral("Auto"), QStringLiteral("Clock A"), QStringLiteral("Clock B"),
                                    QStringLiteral("Clock C")};
  return texts;
}
QStringList SQTexts(bool harmonics) {
  QStringList texts = {QStringLiteral("Type1"), QStringLiteral("Type2")};
  if (harmonics) texts << QStringLiteral("Type3");
  return texts;
}
const QStringList& IntegModeTexts() {
  static const QStringList texts = {QStringLiteral("Normal"), QStringLiteral("Continuous"), QStringLiteral("R-Normal"),
                                    QStringLiteral("R-Continuous")};
  return texts;
}
const QStringList& ThdTexts() {
  static const QStringList texts = {QStringLiteral("1/Total"), QStringLiteral("1/Fundamental")};
  return texts;
}

QStringList Numbers(int from, int to) {
  QStringList texts;
  for (int k = from; k <= to; ++k) texts << QString::number(k);
  return texts;
}

// The delta modes: text and the wiring kinds (1P2W bit 0 .. 3V3A bit 4) of
// the sum groups that offer them, in the group's order.
struct DeltaRow {
  const char* text;
  int kinds;
};
constexpr DeltaRow kDeltaRows[] = {
    {"---", 0x1}, {"Difference", 0x6}, {"3P3W->3V3A", 0x6}, {"Star->Delta", 0x8}, {"Delta->Star", 0x10}};
const char* const kWiringNames[] = {"1P2W", "1P3W", "3P3W", "3P4W", "3V3A"};

// The wiring kind of a sum group's wiring text (0 for none or another text).
int KindOf(const QString& wiring) {
  for (int k = 0; k < 5; ++k)
    if (wiring == QLatin1String(kWiringNames[k])) return k;
  return 0;
}
QStringList DeltaTexts(int kind) {
  QStringList texts;
  for (const DeltaRow& row : kDeltaRows)
    if ((row.kinds & (1 << kind)) != 0) texts << QLatin1String(row.text);
  return texts;
}
int DeltaRowOf(const QString& text) {
  for (int i = 0; i < 5; ++i)
    if (text == QLatin1String(kDeltaRows[i].text)) return i;
  return -1;
}

QStringList Texts(const qx8500::EfficiencyItems& items) {
  QStringList texts;
  for (const qx8500::EfficiencyItem& item : items) texts << QString::fromLatin1(item.Text);
  return texts;
}

}  // namespace

// ---- Measure ------------------------------------------------------------------------

int CEqQX8500::GetMeasureParam(MeasureParam* r, int, int, int) {
  r->Available = -3;
  const int mask = r->Mask;
  if (Has(mask, 2)) FillTexts(r->SQFormula, SQTexts(IsHarmonicsEnable()), Measure.SQFormula);
  if (Has(mask, 3)) FillTexts(r->Phase, PhaseTexts(), Measure.Phase);
  if (Has(mask, 4)) FillTexts(r->PcFormula, PcTexts(), Measure.PcIec);
  if (Has(mask, 5)) records::params::FillReal(r->P1, Measure.PcParam[0], kPcMin, kPcMax);
  if (Has(mask, 6)) records::params::FillReal(r->P2, Measure.PcParam[1], kPcMin, kPcMax);
  if (Has(mask, 7)) FillTexts(r->SamplingFrequency, SamplingTexts(), Measure.Sampling);
  if (Has(mask, 8)) FillSwitch(r->MaxHold, Measure.MaxHold);
  return 0;
}

int CEqQX8500::SetMeasureParam(MeasureParam* r, int index, int, int) {
  const int mask = r->Mask;
  SetWalk walk("SetMeasureParam");
  auto save = [&](int field) {
    return [&, field] { return Measure.Save(*this, DeviceId, kPartMeasure, index, FieldBit(field)); };
  };
  if (const int f = walk.ChooseText(Has(mask, 2), r->SQFormula, SQTexts(IsHarmonicsEnable()), Measure.SQFormula,
                                    "SQFormula", save(2)))
    return f;
  if (const int f = walk.Choose(Has(mask, 3), r->Phase.current, 2, Measure.Phase, "Phase", save(3))) return f;
  if (const int f = walk.Choose(Has(mask, 4), r->PcFormula.current, 2, Measure.PcIec, "PcIec", save(4))) return f;
  if (const int f = walk.Apply(Has(mask, 5), FirstReal(r->P1), Measure.PcParam[0], save(5))) return f;
  if (const int f = walk.Apply(Has(mask, 6), FirstReal(r->P2), Measure.PcParam[1], save(6))) return f;
  if (const int f = walk.Choose(Has(mask, 7), r->SamplingFrequency.current, 4, Measure.Sampling, "Sampling", save(7)))
    return f;
  if (const int f = walk.Choose(Has(mask, 8), FirstInt(r->MaxHold), 2, Measure.MaxHold, "MaxHold", save(8))) return f;
  return walk.Result(0);
}

// ---- Frequency items --------------------------------------------------------------------

int CEqQX8500::GetFrequencyParam(FrequencyParam* r, int, int, int) {
  r->FrequencyDisabled = IsAddFrequencyEnable() ? 0 : 1;
  r->ItemCount = 2;
  const QStringList items = ElementSources(GetElementNum(false));
  if (Has(r->Mask, 1)) FillTexts(r->Frequency1, items, Measure.Frequency[0]);
  if (Has(r->Mask, 2)) FillTexts(r->Frequency2, items, Measure.Frequency[1]);
  return 0;
}

int CEqQX8500::SetFrequencyParam(FrequencyParam* r, int index, int, int) {
  SetWalk walk("SetFrequencyParam");
  const QStringList items = ElementSources(GetElementNum(false));
  const struct {
    int field;
    ParamItem* item;
  } rows[] = {{1, &r->Frequency1}, {2, &r->Frequency2}};
  for (std::size_t k = 0; k < 2; ++k)
    if (const int f = walk.ChooseText(Has(r->Mask, rows[k].field), *rows[k].item, items, Measure.Frequency[k],
                                      "Frequency", [&] {
                                        return Measure.Save(*this, DeviceId, kPartFrequency, index,
                                                            FieldBit(rows[k].field));
                                      }))
      return f;
  return walk.Result(0);
}

// ---- Delta computation ---------------------------------------------------------------------

int CEqQX8500::GetDeltaParam(DeltaParam* r, int element, int a3, int a4) {
  const int n = GetElementNum(false);
  int available = -1;
  if (n / 2 < 1) available &= ~0x8;
  if (n / 2 < 2) available &= ~0x40;
  if (n / 2 < 3) available &= ~0x200;
  r->Available = available & ~0x800;
  r->ElementCount = n;
  r->WiringPattern = PresentWiring();
  // The wiring get keeps the sum groups' wiring texts.
  WiringParam scratch;
  scratch.Mask = -1;
  GetWiringParam(&scratch, element, a3, a4);
  const std::array<QString, 3> wiring = SigmaWiringText();
  const std::array<int, 3> starts = GetSigmaStartElements();
  const struct {
    int textField, modeField;
    QString* text;
    ParamItem* mode;
  } groups[] = {{3, 4, &r->WiringA, &r->DeltaTypeA}, {6, 7, &r->WiringB, &r->DeltaTypeB}};
  for (std::size_t g = 0; g < 2; ++g) {
    const bool exists = starts[g] >= 0;
    if (Has(r->Mask, groups[g].textField)) *groups[g].text = wiring[g].isEmpty() ? QStringLiteral("---") : wiring[g];
    if (!Has(r->Mask, groups[g].modeField)) continue;
    const QStringList modes = DeltaTexts(exists ? KindOf(wiring[g]) : 0);
    const int stored = Measure.DeltaModeSigma[g];
    const int at = exists && stored >= 0 && stored < 5 ? static_cast<int>(modes.indexOf(QLatin1String(kDeltaRows[stored].text)))
                                                       : 0;
    FillTexts(*groups[g].mode, modes, std::max(at, 0));
  }
  return 0;
}

int CEqQX8500::SetDeltaParam(DeltaParam* r, int index, int, int) {
  SetWalk walk("SetDeltaParam");
  const std::array<int, 3> starts = GetSigmaStartElements();
  const struct {
    int field;
    ParamItem* mode;
  } groups[] = {{4, &r->DeltaTypeA}, {7, &r->DeltaTypeB}};
  for (std::size_t g = 0; g < 2; ++g) {
    // A sum group this instrument's wiring lacks keeps its mode.
    if (!Has(r->Mask, groups[g].field) || starts[g] < 0) continue;
    const int row = DeltaRowOf(groups[g].mode->CurrentText());
    if (row < 0) continue;
    if (const int f = walk.Apply(true, row, Measure.DeltaModeSigma[g], [&] {
          return Measure.Save(*this, DeviceId, kPartDelta, index, FieldBit(groups[g].field));
        }))
      return f;
  }
  return walk.Result(0);
}

// ---- Efficiency --------------------------------------------------------------------------------

namespace {
// The efficiency record's lists: field, formula or definition number, and
// which list and member.
enum EfficiencyList { kNumerators, kDenominators, kUdef };
struct EfficiencyField {
  int field;
  int number;
  EfficiencyList list;
  int term;  // the user-defined definition's term (0 to 3)
};
std::vector<EfficiencyField> EfficiencyFields() {
  std::vector<EfficiencyField> fields;
  for (int k = 0; k < 4; ++k) {
    fields.push_back({3 + 3 * k, k + 1, kNumerators, 0});
    fields.push_back({4 + 3 * k, k + 1, kDenominators, 0});
  }
  for (int d = 0; d < 2; ++d)
    for (int t = 0; t < 4; ++t) fields.push_back({15 + 5 * d + t, d + 1, kUdef, t});
  return fields;
}
ParamItem& EfficiencyItem(EfficiencyParam& r, const EfficiencyField& f) {
  ParamItem* etas[4][2] = {{&r.Eta1Numerator, &r.Eta1Denominator},
                           {&r.Eta2Numerator, &r.Eta2Denominator},
                           {&r.Eta3Numerator, &r.Eta3Denominator},
                           {&r.Eta4Numerator, &r.Eta4Denominator}};
  if (f.list == kUdef) return (f.number == 1 ? r.Udef1Items : r.Udef2Items)[std::size_t(f.term)];
  return *etas[f.number - 1][f.list == kDenominators ? 1 : 0];
}
int& EfficiencyMember(Calc& m, const EfficiencyField& f) {
  Calc::Eta& eta = m.EfficiencyEta[std::size_t(f.list == kUdef ? 0 : f.number - 1)];
  if (f.list == kNumerators) return eta.Numerator;
  if (f.list == kDenominators) return eta.Denominator;
  return m.EfficiencyUdef[std::size_t(f.number - 1)][std::size_t(f.term)];
}
}  // namespace

int CEqQX8500::GetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  r->Available = -1;
  r->Enabled = IsOptionQX8500B() && Harmonics.Fband == 1 ? ~0x1000000 : -1;
  r->ElementCount = GetElementNum(false);
  r->WiringPattern = PresentWiring();
  const QStringList lists[3] = {Texts(Measure.EtaNumeratorList()), Texts(Measure.EtaDenominatorList()),
                                Texts(Measure.UdefItemList())};
  for (const EfficiencyField& f : EfficiencyFields())
    if (Has(r->Mask, f.field)) FillTexts(EfficiencyItem(*r, f), lists[f.list], EfficiencyMember(Measure, f));
  if (Has(r->Mask, 24)) FillSwitch(r->Compensation, Measure.CompEfficiency);
  return 0;
}

int CEqQX8500::SetEfficiencyParam(EfficiencyParam* r, int, int, int) {
  SetWalk walk("SetEfficiencyParam");
  const QStringList lists[3] = {Texts(Measure.EtaNumeratorList()), Texts(Measure.EtaDenominatorList()),
                                Texts(Measure.UdefItemList())};
  for (const EfficiencyField& f : EfficiencyFields())
    if (const int failed = walk.ChooseText(Has(r->Mask, f.field), EfficiencyItem(*r, f), lists[f.list],
                                           EfficiencyMember(Measure, f), "Efficiency", [&] {
                                             return Measure.Save(*this, DeviceId, kPartEfficiency, f.number,
                                                                 FieldBit(f.field));
                                           }))
      return failed;
  if (const int f = walk.Choose(Has(r->Mask, 24), FirstInt(r->Compensation), 2, Measure.CompEfficiency,
                                "CompEfficiency",
                                [&] { return Measure.Save(*this, DeviceId, kPartEfficiency, 0, FieldBit(24)); }))
    return f;
  return walk.Result(0);
}

// ---- User-defined functions ------------------------------------------------------------------------

int CEqQX8500::GetUDefParam(UDefParam* r, int, int, int) {
  r->Available = 0x16;
  if ((r->Mask & 0x1E) == 0) return 0;
  r->Items.assign(Calc::kFunctionCount, UDefItem{});
  for (int k = 0; k < Calc::kFunctionCount; ++k) {
    const records::UserFunction& fn = Measure.Functions[std::size_t(k)];
    UDefItem& item = r->Items[std::size_t(k)];
    item.State = fn.FunctionState;
    item.Number = QString::number(k + 1);
    item.Unit = fn.FunctionUnit;
    item.Expression = fn.FunctionExpression;
  }
  return 0;
}

int CEqQX8500::SetUDefParam(UDefParam* r, int function, int, int) {
  SetWalk walk("SetUDefParam");
  const int first = function == 0 ? 1 : function;
  const int last = function == 0 ? Calc::kFunctionCount : function;
  // A function number outside 0 to 20, or a record without its entries,
  // names nothing here.
  if (function < 0 || function > Calc::kFunctionCount || static_cast<int>(r->Items.size()) < last) {
    walk.Refuse("Function", QString::number(function));
    return walk.Result(0);
  }
  // Per setting, every differing function is stored, then one save sends
  // them.
  const auto each = [&](int bit, auto&& take) {
    bool changed = false;
    for (int k = first; k <= last; ++k)
      changed = take(r->Items[std::size_t(k - 1)], Measure.Functions[std::size_t(k - 1)]) || changed;
    if (!changed || !Has(r->Mask, bit == 0x2 ? 1 : bit == 0x4 ? 2 : 4)) return 0;
    walk.MarkSent();
    return Measure.Save(*this, DeviceId, kPartFunctions, function, bit);
  };
  if (Has(r->Mask, 1))
    if (const int f = each(0x2, [&](const UDefItem& in, records::UserFunction& fn) {
          if (in.State == fn.FunctionState) return false;
          if (in.State != 0 && in.State != 1) {
            walk.Refuse("FunctionState", QString::number(in.State));
            return false;
          }
          fn.FunctionState = in.State;
          return true;
        }))
      return f;
  if (Has(r->Mask, 4))
    if (const int f = each(0x10, [](const UDefItem& in, records::UserFunction& fn) {
          if (in.Unit == fn.FunctionUnit) return false;
          fn.FunctionUnit = in.Unit;
          return true;
        }))
      return f;
  if (Has(r->Mask, 2))
    if (const int f = each(0x4, [](const UDefItem& in, records::UserFunction& fn) {
          if (in.Expression == fn.FunctionExpression) return false;
          fn.FunctionExpression = in.Expression;
          return true;
        }))
      return f;
  return walk.Result(0);
}

// ---- Harmonics ---------------------------------------------------------------------------------

namespace {
QStringList PllTexts(const CEqQX8500& eq) {
  QStringList texts = ElementSources(eq.GetElementNum(false)) << QStringLiteral("Ext Clk");
  if (eq.IsOptionQX8500B() && eq.Harmonics.Fband == 1) texts << QStringLiteral("Samp Clk");
  return texts;
}
}  // namespace

int CEqQX8500::GetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  r->Available = -1;
  if (Has(r->Mask, 1)) FillTexts(r->PllSource, PllTexts(*this), Harmonics.PllSource);
  if (Has(r->Mask, 2)) FillTexts(r->MinOrder, Numbers(0, 1), std::max<int>(0, Numbers(0, 1).indexOf(QString::number(Harmonics.Order[0]))));
  if (Has(r->Mask, 3))
    FillTexts(r->MaxOrder, Numbers(1, 100), std::max<int>(0, Numbers(1, 100).indexOf(QString::number(Harmonics.Order[1]))));
  if (Has(r->Mask, 4)) FillTexts(r->ThdFormula, ThdTexts(), Harmonics.Thd);
  return 0;
}

int CEqQX8500::SetHarmonicsParam(HarmonicsParam* r, int, int, int) {
  SetWalk walk("SetHarmonicsParam");
  auto save = [&](int field) { return [&, field] { return Harmonics.Save(*this, DeviceId, FieldBit(field)); }; };
  if (const int f = walk.ChooseText(Has(r->Mask, 1), r->PllSource, PllTexts(*this), Harmonics.PllSource, "PllSource",
                                    save(1)))
    return f;
  const struct {
    int field;
    ParamItem* item;
    int low, high;
  } orders[] = {{2, &r->MinOrder, 0, 1}, {3, &r->MaxOrder, 1, 100}};
  for (const auto& o : orders) {
    if (!Has(r->Mask, o.field)) continue;
    bool number = false;
    const int order = o.item->CurrentText().toInt(&number);
    if (!number || order < o.low || order > o.high) {
      walk.Refuse("Order", o.item->CurrentText());
      continue;
    }
    if (const int f = walk.Apply(true, order, Harmonics.Order[std::size_t(o.field - 2)], save(o.field))) return f;
  }
  if (const int f = walk.Choose(Has(r->Mask, 4), r->ThdFormula.current, 2, Harmonics.Thd, "Thd", save(4))) return f;
  return walk.Result(0);
}

// ---- Integration ---------------------------------------------------------------------------------

int CEqQX8500::GetIntegrationParam(IntegrationParam* r, int, int, int) {
  r->Available = ~0x602 & (IsDAOutputEnable() ? -1 : ~0x800);
  r->IndependentOn = 0;
  r->State = 0;
  const int mask = r->Mask;
  if (Has(mask, 1)) {
    r->Independent.kind = 1;
    r->Independent.Clear();
  }
  if (Has(mask, 2)) FillTexts(r->Mode, IntegModeTexts(), Integrate.Mode);
  if (Has(mask, 3)) FillSwitch(r->AutoCal, Integrate.AutoCal);
  if (Has(mask, 4))
    FillDuration(r->Timer, r->TimerLimits, Duration(Integrate.TimerHour, Integrate.TimerMinute, Integrate.TimerSecond));
  // The date and the time bits fill the one item: with both, it ends a time.
  if (Has(mask, 5)) FillMoment(r->ReserveStart, 8, Integrate.RtimeStart);
  if (Has(mask, 6)) FillMoment(r->ReserveStart, 9, Integrate.RtimeStart);
  if (Has(mask, 7)) FillMoment(r->ReserveEnd, 8, Integrate.RtimeEnd);
  if (Has(mask, 8)) FillMoment(r->ReserveEnd, 9, Integrate.RtimeEnd);
  for (ParamItem* empty : {&r->WPType, &r->QMode}) {
    empty->kind = 2;
    empty->Clear();
    empty->current = 0;
  }
  if (Has(mask, 11)) FillDuration(r->DaTimer, r->DaTimerLimits, Aoutput.IrTime);
  if (Has(mask, 12)) {
    // The instrument's clock, read now; a failed read leaves it out.
    try {
      if (System.QuerySystemTime(*this, DeviceId) == 0) r->Clock = System.SystemTime;
    } catch (const CQxException&) {
    }
  }
  return 0;
}

int CEqQX8500::SetIntegrationParam(IntegrationParam* r, int, int, int) {
  const int mask = r->Mask;
  SetWalk walk("SetIntegrationParam");
  auto save = [&](int field) { return [&, field] { return Integrate.Save(*this, DeviceId, FieldBit(field)); }; };
  if (const int f = walk.Choose(Has(mask, 2), r->Mode.current, 4, Integrate.Mode, "Mode", save(2))) return f;
  if (const int f = walk.Choose(Has(mask, 3), FirstInt(r->AutoCal), 2, Integrate.AutoCal, "AutoCal", save(3))) return f;
  if (Has(mask, 4)) {
    const fw::SYSTEMTIME t = FirstTime(r->Timer);
    if (!SameTime(t, Duration(Integrate.TimerHour, Integrate.TimerMinute, Integrate.TimerSecond))) {
      Integrate.TimerHour = t.wHour;
      Integrate.TimerMinute = t.wMinute;
      Integrate.TimerSecond = t.wSecond;
      walk.MarkSent();
      if (const int f = save(4)()) return f;
    }
  }
  // Each reservation bit compares its half (date or time) and stores the
  // whole moment.
  const struct {
    int field;
    ParamItem* item;
    fw::SYSTEMTIME* member;
    bool date;
  } moments[] = {{5, &r->ReserveStart, &Integrate.RtimeStart, true},
                 {6, &r->ReserveStart, &Integrate.RtimeStart, false},
                 {7, &r->ReserveEnd, &Integrate.RtimeEnd, true},
                 {8, &r->ReserveEnd, &Integrate.RtimeEnd, false}};
  for (const auto& m : moments) {
    if (!Has(mask, m.field)) continue;
    const fw::SYSTEMTIME t = FirstTime(*m.item);
    if (m.date ? SameDate(t, *m.member) : SameTime(t, *m.member)) continue;
    *m.member = t;
    walk.MarkSent();
    if (const int f = save(m.field)()) return f;
  }
  if (Has(mask, 11)) {
    const fw::SYSTEMTIME t = FirstTime(r->DaTimer);
    if (!SameTime(t, Aoutput.IrTime)) {
      Aoutput.IrTime = t;
      walk.MarkSent();
      if (const int f = Aoutput.Save(*this, DeviceId, 0, 0x800)) return f;
    }
  }
  return walk.Result(0);
}

// ---- D/A output ------------------------------------------------------------------------------------

namespace {
// "None", then the rows of the D/A item list the options allow (their
// position is the channel's function number).
std::vector<DAFunctionEntry> DaFunctions(const CEqQX8500& eq) {
  std::vector<DAFunctionEntry> list = {{QStringLiteral("None"), false, false}};
  qx8500::ItemOptions options;
  options.harmonics = eq.IsHarmonicsEnable() || eq.IsOptionQX8500B();
  options.delta = eq.IsDeltaEnable();
  options.motor = eq.IsMotorEnable();
  for (int row = 0; row < qx8500::DaRowCount(); ++row) {
    const qx8500::DaRow& r = qx8500::DaRowAt(row);
    if (!qx8500::RowAllowed(r.flags, options)) continue;
    list.push_back({QString::fromLatin1(r.name), r.form != 0, r.form == 257});
  }
  return list;
}
QStringList DaElementTexts(int n) { return records::params::ElementSigmaTexts(n); }
QStringList DaOrderTexts(int maxOrder) {
  return QStringList{QStringLiteral("Total"), QStringLiteral("DC")} << Numbers(1, maxOrder);
}
const QStringList& DaModeTexts() {
  static const QStringList texts = {QStringLiteral("Fixed"), QStringLiteral("Manual")};
  return texts;
}
constexpr double kRateLimit = 9.999e30;
}  // namespace

int CEqQX8500::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  r->Available = -1;
  r->ChannelCount = CAoutput::kChannelCount;
  const int mask = r->Mask;
  const QStringList elements = DaElementTexts(GetElementNum(false));
  const QStringList orders = DaOrderTexts(GetMaxHarmonicOrder());
  if (Has(mask, 1)) r->FunctionList = DaFunctions(*this);
  for (int k = 0; k < CAoutput::kChannelCount; ++k) {
    DAChannelParam& ch = r->Channel[std::size_t(k)];
    const CAoutput::Channel& own = Aoutput.Channels[std::size_t(k)];
    if (Has(mask, 1)) {
      ch.Function.kind = 2;
      ch.Function.Clear();
      ch.Function.current = own.Function;
    }
    if (Has(mask, 2)) FillTexts(ch.Element, elements, own.Element);
    if (Has(mask, 3)) FillTexts(ch.Order, k == 0 ? orders : QStringList(), own.Order);
    if (Has(mask, 4)) FillTexts(ch.RangeMode, k == 0 ? DaModeTexts() : QStringList(), own.Mode);
    if (Has(mask, 5)) panel::FillReal(ch.Max, 11, own.RateMax, -kRateLimit, kRateLimit);
    if (Has(mask, 6)) panel::FillReal(ch.Min, 11, own.RateMin, -kRateLimit, kRateLimit);
  }
  return 0;
}

int CEqQX8500::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  SetWalk walk("SetDAOutputParam");
  if (channel < 0 || channel > CAoutput::kChannelCount) {
    walk.Refuse("Channel", QString::number(channel));
    return walk.Result(0);
  }
  const int first = channel == 0 ? 1 : channel;
  const int last = channel == 0 ? CAoutput::kChannelCount : channel;
  const int mask = r->Mask;
  const std::vector<DAFunctionEntry> functions = DaFunctions(*this);
  const int elements = static_cast<int>(DaElementTexts(GetElementNum(false)).size());
  const int orders = static_cast<int>(DaOrderTexts(GetMaxHarmonicOrder()).size());
  // One setting over the channels: every differing channel stored, then one
  // save for them all.
  const auto each = [&](int field, auto&& take) {
    bool changed = false;
    for (int k = first; k <= last; ++k)
      changed = take(r->Channel[std::size_t(k - 1)], Aoutput.Channels[std::size_t(k - 1)]) || changed;
    if (!changed) return 0;
    walk.MarkSent();
    return Aoutput.Save(*this, DeviceId, channel, FieldBit(field));
  };
  const auto position = [&](int value, int& member, int count, const char* name) {
    if (value == member) return false;
    if (value < 0 || value >= count) {
      walk.Refuse(name, QString::number(value));
      return false;
    }
    member = value;
    return true;
  };
  if (Has(mask, 1))
    if (const int f = each(1, [&](const DAChannelParam& in, CAoutput::Channel& own) {
          // The record's function is matched by its name in this
          // instrument's own list.
          const int at = in.Function.current;
          int function = -1;
          if (at >= 0 && at < static_cast<int>(r->FunctionList.size()))
            for (std::size_t i = 0; i < functions.size() && function < 0; ++i)
              if (functions[i].Name == r->FunctionList[std::size_t(at)].Name) function = static_cast<int>(i);
          if (function < 0 && at == own.Function) return false;
          if (function < 0) {
            walk.Refuse("Function", QString::number(at));
            return false;
          }
          return position(function, own.Function, static_cast<int>(functions.size()), "Function");
        }))
      return f;
  if (Has(mask, 2))
    if (const int f = each(2, [&](const DAChannelParam& in, CAoutput::Channel& own) {
          return position(in.Element.current, own.Element, elements, "Element");
        }))
      return f;
  if (Has(mask, 3))
    if (const int f = each(3, [&](const DAChannelParam& in, CAoutput::Channel& own) {
          return position(in.Order.current, own.Order, orders, "Order");
        }))
      return f;
  if (Has(mask, 4))
    if (const int f = each(4, [&](const DAChannelParam& in, CAoutput::Channel& own) {
          return position(in.RangeMode.current, own.Mode, 2, "Mode");
        }))
      return f;
  const auto rate = [](const ParamItem& item, double& member) {
    const double value = FirstReal(item);
    if (value == member) return false;
    member = value;
    return true;
  };
  if (Has(mask, 5))
    if (const int f = each(5, [&](const DAChannelParam& in, CAoutput::Channel& own) { return rate(in.Max, own.RateMax); }))
      return f;
  if (Has(mask, 6))
    if (const int f = each(6, [&](const DAChannelParam& in, CAoutput::Channel& own) { return rate(in.Min, own.RateMin); }))
      return f;
  return walk.Result(0);
}
