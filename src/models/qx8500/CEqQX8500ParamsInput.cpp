// The pairs of the input panels: range, wiring, scaling, filter,
// synchronization source, update rate, averaging and utility.
#include <QStringList>

#include <algorithm>
#include <vector>

#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/RangeLookup.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/PanelPairs.h"
#include "models/qx8500/RangeTables.h"
#include "models/qx8500/Wiring.h"

using namespace qx8500::pairs;

namespace {

using Element = qx8500::CInputElement;

// The element a per-element pair works on: 1 to the element count, else 0.
int PanelElement(const CEqQX8500& eq, int element) { return records::params::PanelElement(eq, element); }

const QStringList& ModeTexts() {
  static const QStringList texts = {QStringLiteral("RMS"), QStringLiteral("MEAN"), QStringLiteral("DC"),
                                    QStringLiteral("RMEAN")};
  return texts;
}

// The wiring choices of a sum group: "---" (a single-phase element), then
// the kinds 1P3W to 3V3A; the position is the wiring kind.
const QStringList& PatternTexts() {
  static const QStringList texts = {QStringLiteral("---"), QStringLiteral("1P3W"), QStringLiteral("3P3W"),
                                    QStringLiteral("3P4W"), QStringLiteral("3V3A")};
  return texts;
}
QStringList PatternTextsFor(int elements) { return PatternTexts().mid(0, elements >= 3 ? 5 : elements >= 2 ? 3 : 1); }
const QString kNone = QStringLiteral("---");

const QStringList& CompensationTexts() {
  static const QStringList texts = {QStringLiteral("OFF"), QStringLiteral("U_I"), QStringLiteral("I_U")};
  return texts;
}

const QStringList& RateTexts() {
  static const QStringList texts = {QStringLiteral("50ms"), QStringLiteral("100ms"), QStringLiteral("250ms"),
                                    QStringLiteral("500ms"), QStringLiteral("1s"),    QStringLiteral("2s"),
                                    QStringLiteral("5s"),   QStringLiteral("10s"),   QStringLiteral("20s")};
  return texts;
}

QStringList AverageCountTexts(int type) {
  if (type == 1)
    return {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"), QStringLiteral("64"),
            QStringLiteral("128"), QStringLiteral("256")};
  return {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32"),
          QStringLiteral("64")};
}
const QStringList& AverageTypeTexts() {
  static const QStringList texts = {QStringLiteral("Exponent"), QStringLiteral("Linear")};
  return texts;
}

// The wiring fields a record may ask for on an instrument of n elements:
// sum group A from two elements, B from four, C never (at most four
// elements), the independent setting from two.
int AvailableWiringFields(int n) {
  int available = -1;
  if (n / 2 < 1) available &= ~0xC;
  if (n / 2 < 2) available &= ~0x60;
  if (n / 2 < 3) available &= ~0x300;
  if (n < 2) available &= ~0x400;
  return available;
}

}  // namespace

// ---- Range ---------------------------------------------------------------------

int CEqQX8500::GetRangeParam(RangeParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  if (e == 0) return 0;
  const Element& el = Input.Elements[std::size_t(e - 1)];
  r->ExpandMode = 0;
  r->ExpandModeAvailable = 0;
  const int mask = r->Mask;
  if (Has(mask, 2)) r->CurrentAuto = el.CurrentRangeAuto;
  if (Has(mask, 3)) r->Terminal = el.Terminal;
  if (Has(mask, 4)) {
    const RangeEntry& row = qx8500::CurrentRow(el.CurrentRange);
    r->CurrentRange = el.CurrentRange;
    r->CurrentRangeLabel = row.number;
    r->CurrentRangeUnit = row.unitCode;
  }
  if (Has(mask, 6)) r->VoltageAuto = el.VoltageRangeAuto;
  if (Has(mask, 7)) {
    const RangeEntry& row = qx8500::VoltageRow(el.VoltageRange);
    r->VoltageRange = el.VoltageRange;
    r->VoltageRangeLabel = row.number;
    r->VoltageRangeUnit = row.unitCode;
  }
  if (Has(mask, 11)) {
    r->CurrentMode = el.CurrentMode;
    FillTexts(r->CurrentModeList, ModeTexts(), el.CurrentMode);
  }
  if (Has(mask, 12)) {
    r->VoltageMode = el.VoltageMode;
    FillTexts(r->VoltageModeList, ModeTexts(), el.VoltageMode);
  }
  if (Has(mask, 13)) FillRatio(r->CurrentSensorRatio, el.CurrentSensorRatio);
  return 0;
}

int CEqQX8500::SetRangeParam(RangeParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  if (e == 0) return -1;
  Element& el = Input.Elements[std::size_t(e - 1)];
  const int id = DeviceId;
  const int mask = r->Mask;
  SetWalk walk("SetRangeParam");
  auto save = [&](int field) { return [&, field] { return el.Save(*this, id, Element::kRanges, FieldBit(field)); }; };
  const int terminals = 2;
  const int modes = static_cast<int>(ModeTexts().size());
  if (const int f = walk.Choose(Has(mask, 2), r->CurrentAuto, 2, el.CurrentRangeAuto, "CurrentAuto", save(2))) return f;
  if (const int f = walk.Choose(Has(mask, 6), r->VoltageAuto, 2, el.VoltageRangeAuto, "VoltageAuto", save(6))) return f;
  if (const int f = walk.Choose(Has(mask, 3), r->Terminal, terminals, el.Terminal, "Terminal", save(3))) return f;
  // A fixed range ends auto ranging, so it goes out even when unchanged
  // while auto ranging is on; but not while this same record turns auto
  // ranging on (a copied auto range would arrive fixed).
  struct Range {
    int field, autoField;
    int RangeParam::*value;
    int RangeParam::*autoValue;
    int Element::*member;
    int Element::*autoMember;
    int rows;
    const char* name;
  };
  const Range ranges[] = {
      {4, 2, &RangeParam::CurrentRange, &RangeParam::CurrentAuto, &Element::CurrentRange, &Element::CurrentRangeAuto,
       qx8500::kCurrentRows, "CurrentRange"},
      {7, 6, &RangeParam::VoltageRange, &RangeParam::VoltageAuto, &Element::VoltageRange, &Element::VoltageRangeAuto,
       qx8500::kVoltageRows, "VoltageRange"},
  };
  for (const Range& range : ranges) {
    if (!Has(mask, range.field) || (Has(mask, range.autoField) && r->*range.autoValue != 0)) continue;
    const int row = r->*range.value;
    if (row == el.*range.member && el.*range.autoMember == 0) continue;
    // A row the tables lack, or their AUTO rows, names no fixed range.
    const RangeEntry& entry = range.field == 4 ? qx8500::CurrentRow(row) : qx8500::VoltageRow(row);
    if (row < 0 || row >= range.rows || entry.groupFlags == 0 || (entry.groupFlags & models::kRangeAuto) != 0) {
      walk.Refuse(range.name, QString::number(row));
      continue;
    }
    el.*range.member = row;
    walk.MarkSent();
    if (const int f = save(range.field)()) return f;
  }
  if (const int f = walk.Choose(Has(mask, 11), r->CurrentMode, modes, el.CurrentMode, "CurrentMode", save(11))) return f;
  if (const int f = walk.Choose(Has(mask, 12), r->VoltageMode, modes, el.VoltageMode, "VoltageMode", save(12))) return f;
  if (const int f = walk.Apply(Has(mask, 13), FirstReal(r->CurrentSensorRatio), el.CurrentSensorRatio, save(13)))
    return f;
  if (!walk.Sent()) return walk.Result(-1);

  // What the instrument changes on its own: the element's ranges, and with
  // linked elements everything the other elements of its wiring unit share.
  el.RereadRanges(*this, id);
  if (Input.Independent == 0) {
    const int unit = GetWiringUnit(e - 1);
    for (int i = 1; i <= GetElementNum(false) && unit != -1; ++i) {
      if (i == e || GetWiringUnit(i - 1) != unit) continue;
      Element& other = Input.Elements[std::size_t(i - 1)];
      other.QueryTerminal(*this, id);
      other.QueryVoltageRange(*this, id);
      other.QueryVoltageRangeAuto(*this, id);
      other.QueryVoltageMode(*this, id);
      other.GetCurrentType(*this);
      other.QueryCurrentRange(*this, id);
      other.QueryCurrentRangeAuto(*this, id);
      other.QueryCurrentMode(*this, id);
    }
  }
  return walk.Result(-1);
}

// ---- Wiring ----------------------------------------------------------------------

int CEqQX8500::GetWiringParam(WiringParam* r, int element, int, int) {
  const int n = GetElementNum(false);
  r->AvailableFields = AvailableWiringFields(n);
  r->ElementCount = n;
  r->PatternText = PresentWiring();
  const std::array<int, 3> starts = GetSigmaStartElements();
  QStringList elements;
  for (int k = 1; k <= n; ++k) elements << QStringLiteral("Element%1").arg(k);
  struct Group {
    int patternField;
    ParamItem WiringParam::*pattern;
    ParamItem WiringParam::*first;
  };
  const Group groups[] = {{2, &WiringParam::SigmaAPattern, &WiringParam::SigmaAElement},
                          {5, &WiringParam::SigmaBPattern, &WiringParam::SigmaBElement}};
  // The sum groups of the present wiring (which also keeps their texts for
  // the delta panel).
  const qx8500::SigmaGroups present = FillWiringRecord(r->PatternText);
  for (std::size_t g = 0; g < 2; ++g) {
    const Group& group = groups[g];
    const bool exists = starts[g] >= 0;
    if (Has(r->Mask, group.patternField)) FillTexts(r->*group.pattern, PatternTextsFor(n), present.kind[g]);
    if (Has(r->Mask, group.patternField + 1)) {
      if (exists)
        FillTexts(r->*group.first, elements, std::max(present.first[g], 0));
      else
        FillTexts(r->*group.first, {kNone}, 0);
    }
  }
  r->SigmaCPattern.kind = 0;
  r->SigmaCPattern.Clear();
  r->SigmaCPattern.current = 0;
  if (Has(r->Mask, 10)) FillTexts(r->ElementIndependent, OnOffTexts(), Input.Independent);
  const int e = PanelElement(*this, element);
  if (Has(r->Mask, 11) && e != 0)
    FillTexts(r->WiringCompensation, CompensationTexts(), Measure.CompWiring[std::size_t(e)]);
  return 0;
}

int CEqQX8500::SetWiringParam(WiringParam* r, int element, int, int) {
  const int n = GetElementNum(false);
  // A wiring field this instrument lacks (a record of a larger one) is not
  // part of the request.
  const int mask = r->Mask & AvailableWiringFields(n);
  SetWalk walk("SetWiringParam");
  int unchangedWiring = 0;
  if ((mask & 0x36C) != 0) {
    qx8500::WiringChoice choice;
    choice.mask = mask & 0x36C;
    const ParamItem* items[3][2] = {{&r->SigmaAPattern, &r->SigmaAElement},
                                    {&r->SigmaBPattern, &r->SigmaBElement},
                                    {&r->SigmaCPattern, &r->SigmaCElement}};
    bool known = true;
    for (std::size_t g = 0; g < 3; ++g) {
      const QString pattern = items[g][0]->CurrentText();
      const int kind = pattern.isEmpty() ? 0 : static_cast<int>(PatternTexts().indexOf(pattern));
      if (kind < 0) known = false;
      choice.kind[g] = std::max(kind, 0);
      choice.shown[g] = kind > 0;
      const QString first = items[g][1]->CurrentText();
      choice.first[g] = first.startsWith(QStringLiteral("Element")) ? first.mid(7).toInt() - 1 : -1;
    }
    const int index = known ? FindWiringIndex(choice) : qx8500::kWiringNotFound;
    if (index == qx8500::kWiringUnchanged) {
      // The wiring is set already: the other fields still go.
      unchangedWiring = -index;
    } else if (index < 0) {
      return -index;
    } else {
      // One wiring text carries every group: it goes out once, with the
      // first of the group bits the record sets.
      int bit = 0x4;
      while ((mask & bit) == 0) bit <<= 1;
      if (const int f = walk.Apply(true, index, Input.Wiring, [&] { return Input.Save(*this, DeviceId, bit); }))
        return f;
    }
  }
  if (Has(mask, 10)) {
    const int previous = Input.Independent;
    if (const int f = walk.Choose(true, r->ElementIndependent.current, 2, Input.Independent, "Independent", [&] {
          Input.PreviousIndependent = previous;
          return Input.Save(*this, DeviceId, 0x400);
        }))
      return f;
  }
  const int e = PanelElement(*this, element);
  if (Has(mask, 11) && e != 0) {
    if (const int f = walk.Choose(true, r->WiringCompensation.current, static_cast<int>(CompensationTexts().size()),
                                  Measure.CompWiring[std::size_t(e)], "WiringCompensation",
                                  [&] { return Measure.Save(*this, DeviceId, 1, e, 0x800); }))
      return f;
  }
  if (unchangedWiring != 0) {
    const int result = walk.Result(0);
    return result != 0 ? result : unchangedWiring;
  }
  return walk.Result(-1);
}

// ---- Scaling -------------------------------------------------------------------------

int CEqQX8500::GetScalingParam(ScalingParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  const Element& el = Input.Elements[std::size_t(e == 0 ? 0 : e - 1)];
  if (Has(r->Mask, 1)) FillSwitch(r->ScalingOn, el.Scaling);
  if (e == 0) return 0;
  if (Has(r->Mask, 2)) FillRatio(r->VTRatio, el.PtRatio);
  if (Has(r->Mask, 3)) FillRatio(r->CTRatio, el.CtRatio);
  if (Has(r->Mask, 4)) FillRatio(r->ScalingFactor, el.ScalingFactor);
  return 0;
}

int CEqQX8500::SetScalingParam(ScalingParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  const int id = DeviceId;
  SetWalk walk("SetScalingParam");
  if (Has(r->Mask, 1)) {
    // Scaling is switched on every element at once.
    const int value = FirstInt(r->ScalingOn);
    for (int i = 1; i <= GetElementNum(false); ++i) {
      Element& other = Input.Elements[std::size_t(i - 1)];
      if (const int f = walk.Choose(true, value, 2, other.Scaling, "Scaling",
                                    [&] { return other.Save(*this, id, Element::kScaling, 0x2); }))
        return f;
    }
  }
  if (e != 0) {
    Element& el = Input.Elements[std::size_t(e - 1)];
    const struct {
      int field;
      ParamItem ScalingParam::*item;
      double Element::*member;
    } ratios[] = {{2, &ScalingParam::VTRatio, &Element::PtRatio},
                  {3, &ScalingParam::CTRatio, &Element::CtRatio},
                  {4, &ScalingParam::ScalingFactor, &Element::ScalingFactor}};
    for (const auto& ratio : ratios)
      if (const int f = walk.Apply(Has(r->Mask, ratio.field), FirstReal(r->*ratio.item), el.*ratio.member,
                                   [&] { return el.Save(*this, id, Element::kScaling, FieldBit(ratio.field)); }))
        return f;
  }
  return walk.Result(-1);
}

// ---- Filter ----------------------------------------------------------------------------

int CEqQX8500::GetFilterParam(FilterParam* r, int element, int, int) {
  r->TypedInputMask = -3;
  const int e = PanelElement(*this, element);
  if (e == 0) return 0;
  const Element& el = Input.Elements[std::size_t(e - 1)];
  if (Has(r->Mask, 1)) {
    static const char* const kLine[][2] = {{"OFF", ""}, {"500", "Hz"}, {"5.5", "kHz"}, {"50", "kHz"}};
    ParamItem& item = r->LineFilter;
    item.kind = 2;
    item.Clear();
    for (const auto& choice : kLine) item.SetText(QString::fromLatin1(choice[1]), item.AddText(QString::fromLatin1(choice[0])));
    item.current = el.LineFilter;
  }
  if (Has(r->Mask, 2)) FillTexts(r->FreqFilter, OnOffTexts(), el.FreqFilter);
  return 0;
}

int CEqQX8500::SetFilterParam(FilterParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  if (e == 0) return -1;
  Element& el = Input.Elements[std::size_t(e - 1)];
  SetWalk walk("SetFilterParam");
  auto save = [&](int bit) { return [&, bit] { return el.Save(*this, DeviceId, Element::kFilters, bit); }; };
  if (const int f = walk.Choose(Has(r->Mask, 1), r->LineFilter.current, 4, el.LineFilter, "LineFilter", save(0x2)))
    return f;
  if (const int f = walk.Choose(Has(r->Mask, 2), r->FreqFilter.current, 2, el.FreqFilter, "FreqFilter", save(0x4)))
    return f;
  return walk.Result(-1);
}

// ---- Synchronization source ----------------------------------------------------------------

int CEqQX8500::GetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  r->DetailFlag = 0;
  const int e = PanelElement(*this, element);
  if (e == 0 || !Has(r->Mask, 1)) return 0;
  FillTexts(r->SyncSource, SyncSourceTexts(GetElementNum(false)), Input.Elements[std::size_t(e - 1)].Synchronize);
  return 0;
}

int CEqQX8500::SetSyncSrcParam(SyncSrcParam* r, int element, int, int) {
  const int e = PanelElement(*this, element);
  if (e == 0) return -1;
  Element& el = Input.Elements[std::size_t(e - 1)];
  const int id = DeviceId;
  SetWalk walk("SetSyncSrcParam");
  if (const int f = walk.ChooseText(Has(r->Mask, 1), r->SyncSource, SyncSourceTexts(GetElementNum(false)),
                                    el.Synchronize, "SyncSource",
                                    [&] { return el.Save(*this, id, Element::kSync, 0x2); }))
    return f;
  if (walk.Sent() && Input.Independent == 0) {
    // The elements of a wiring unit share their source.
    const int unit = GetWiringUnit(e - 1);
    for (int i = 1; i <= GetElementNum(false) && unit != -1; ++i)
      if (i != e && GetWiringUnit(i - 1) == unit) Input.Elements[std::size_t(i - 1)].QuerySynchronize(*this, id);
  }
  return walk.Result(-1);
}

// ---- Update rate, averaging ---------------------------------------------------------------

int CEqQX8500::GetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  if (Has(r->Mask, 1)) FillTexts(r->UpdateRate, RateTexts(), Rate.UpdateRate);
  return 0;
}

int CEqQX8500::SetUpdateRateParam(UpdateRateParam* r, int, int, int) {
  SetWalk walk("SetUpdateRateParam");
  if (const int f = walk.ChooseText(Has(r->Mask, 1), r->UpdateRate, RateTexts(), Rate.UpdateRate, "UpdateRate",
                                    [&] { return Rate.Save(*this, DeviceId, 0x2); }))
    return f;
  return walk.Result(0);
}

int CEqQX8500::GetAveragingParam(AveragingParam* r, int, int, int) {
  if (Has(r->Mask, 1)) FillSwitch(r->AveragingState, Measure.AveState);
  if (Has(r->Mask, 2)) FillTexts(r->AveragingType, AverageTypeTexts(), Measure.AveType);
  if (Has(r->Mask, 3)) FillTexts(r->AveragingCount, AverageCountTexts(Measure.AveType), Measure.AveCount);
  return 0;
}

int CEqQX8500::SetAveragingParam(AveragingParam* r, int, int, int) {
  SetWalk walk("SetAveragingParam");
  auto save = [&](int bit) { return [&, bit] { return Measure.Save(*this, DeviceId, 7, 0, bit); }; };
  if (const int f = walk.Choose(Has(r->Mask, 1), FirstInt(r->AveragingState), 2, Measure.AveState, "AveState",
                                save(0x2)))
    return f;
  if (const int f = walk.Choose(Has(r->Mask, 2), r->AveragingType.current, 2, Measure.AveType, "AveType", save(0x4)))
    return f;
  // The count is matched by its text in the type's own row, so that a
  // count keeps its number when the type changes with it.
  if (const int f = walk.ChooseText(Has(r->Mask, 3), r->AveragingCount, AverageCountTexts(Measure.AveType),
                                    Measure.AveCount, "AveCount", save(0x8)))
    return f;
  return walk.Result(0);
}

// ---- Utility ---------------------------------------------------------------------------------

int CEqQX8500::GetUtilityParam(UtilityParam* r, int, int, int) {
  r->Available = static_cast<int>(0xFFFFFFF7u);
  r->CF6A = 0;
  r->CF6AEnabled = 0;
  if (Has(r->Mask, 1)) {
    r->CrestFactor.kind = 2;
    r->CrestFactor.Clear();
    r->CrestFactor.AddInt(3);
    r->CrestFactor.AddInt(6);
    r->CrestFactor.current = Input.CrestFactor == 3 ? 0 : 1;
  }
  return 0;
}

int CEqQX8500::SetUtilityParam(UtilityParam* r, int, int, int) {
  int result = 0;
  if (Has(r->Mask, 1)) {
    const int factor = r->CrestFactor.current != 0 ? 6 : 3;
    if (factor != Input.CrestFactor) {
      Input.CrestFactor = factor;
      result = Input.Save(*this, DeviceId, 0x2);
    }
  }
  if (!Has(r->Mask, 2)) return result;

  if (const int failed = SetInitialize()) return failed;
  // The reset clears the numeric items the views ask for: keep them, reload
  // everything, and give them back in their order.
  const int count = std::clamp(Numeric.NormalNumber, 0, CNumeric::kItems);
  const std::vector<models::ItemCode> items(Numeric.NumericItem.begin(), Numeric.NumericItem.begin() + count);
  if (const int failed = Load()) return failed;
  NumericGroup number;
  number.Mask = 0x1;
  number.ItemCount = count;
  SetNumeric(&number);
  for (int i = 0; i < count; ++i) {
    NumericGroup one;
    one.Mask = 0x2;
    one.ItemIndex = i;
    one.Function = items[std::size_t(i)].function;
    one.Element = items[std::size_t(i)].element;
    one.Order = items[std::size_t(i)].order;
    if (SetNumeric(&one) != 0) break;
  }
  return InitializeSetting(0);
}
