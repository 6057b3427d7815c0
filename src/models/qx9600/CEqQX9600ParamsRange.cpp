// The range pair: an element's voltage and current ranges with their auto
// switches, terminal, enabled ranges and jumps, sensor ratio and presets;
// the crest factor and the range linkage.
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/common/ParamChoice.h"
#include "models/common/SettingLimits.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"
#include "models/qx9600/RangeTables.h"

using panel::Take;

namespace qx9600::params {
namespace {

using CInputElement = qx9600::CInputElement;

// The shunt presets of an element without the current-sensor module; the
// first stands for any other shunt.
QStringList RangeShuntPresets() { return {models::OtherSensorText(), "Shunt20", "Shunt10", "Shunt5"}; }
const QStringList kProbePresets = {"Custom"};
constexpr int kModule4 = 531904, kModule5 = 531905, kModule6 = 531906;
constexpr int kAutoRow = 0x80;
constexpr int kLinkageSave = 0x400;  // the input group's Save bit of the range linkage

// Codes without a case of their own, kModule30A among them, give bit 1. ModuleAllows relies on
// this: bits 1 and 2 are judged by the classes 0, 16 and 32, while the others need a matching
// class flag.
int ModuleBitOf(int code) {
  switch (code) {
    case qx9600::kModule5A: return 2;
    case qx9600::kModuleCS: return 4;
    case kModule4: return 8;
    case kModule5: return 16;
    case kModule6: return 32;
    default: return 1;
  }
}

// The current ranges an element's module, terminal and sensor preset allow.
int RangeClass(const CInputElement& e) {
  // On these two modules terminal 1 outweighs the module: both then give class 32. On another
  // terminal the 5A module gives 16 and the 30A module 0, which ModuleAllows reads as rows without
  // a special flag.
  if (e.Module == qx9600::kModule30A || e.Module == qx9600::kModule5A)
    return e.Terminal == 1 ? 32 : e.Module == qx9600::kModule5A ? 16 : 0;
  if (e.Module != qx9600::kModuleCS) return 0;
  if (e.Terminal == 1) return 32;
  if (e.Terminal != 0) return 0;
  switch (e.SensorPreset) {
    case 0:
    case 8: return 2048;
    case 1:
    case 7: return 1024;
    case 2:
    case 6: return 512;
    default: return 256;
  }
}

bool ModuleAllows(const CInputElement& e, int flags) {
  const int bit = ModuleBitOf(e.Module), rangeClass = RangeClass(e);
  if (bit == 1 || bit == 2) {
    switch (rangeClass) {
      // Class 0 takes the rows that carry neither of the bits the next two cases ask for, 0x10
      // being 16 and 0x20 being 32. A row with flags 0x21 thus fits terminal 1 but not terminal 0.
      case 0: return (flags & 0x30) == 0;
      case 16: return (flags & 0x10) != 0;
      case 32: return (flags & 0x20) != 0;
      default: return true;
    }
  }
  // With class 0 this is false whatever the flags. So kModule4 to kModule6, and kModuleCS on a
  // terminal other than 0 and 1, get no usable current row. With class 512 a row passes only if it
  // carries that bit.
  return (flags & rangeClass) != 0;
}

// Whether row `row` of the current table is a range this element may use
// now: the crest factor's group, no AUTO row, the module's ranges.
bool CurrentRowUsable(const CInputElement& e, int crestFactor, int row) {
  if (row < 0 || row >= qx9600::kCurrentRows) return false;
  const RangeEntry& entry = qx9600::CurrentRow(row);
  // A crest factor other than 3 or 6 gives mask 0, and then no row is usable. With crest factor 3
  // and a 30A module on terminal 0, flags 0x01 pass, 0x02 fails on the crest factor and 0x81 fails
  // as an AUTO row.
  const int crest = crestFactor == 3 ? 0x1 : crestFactor == 6 ? 0x2 : 0;
  return (entry.groupFlags & crest) != 0 && (entry.groupFlags & kAutoRow) == 0 && ModuleAllows(e, entry.groupFlags);
}

// No element is passed, because voltage rows do not depend on module or terminal: the crest factor
// and the AUTO flag alone decide.
bool VoltageRowUsable(int crestFactor, int row) {
  if (row < 0 || row >= qx9600::kVoltageRows) return false;
  const RangeEntry& entry = qx9600::VoltageRow(row);
  const int crest = crestFactor == 3 ? 0x1 : crestFactor == 6 ? 0x2 : 0;
  return (entry.groupFlags & crest) != 0 && (entry.groupFlags & kAutoRow) == 0;
}

// ---- Rows ----------------------------------------------------------------------------

// The pair's context: the argument is the element; the context notes a
// send of the element's ranges.
struct RangeContext {
  CEqQX9600& eq;
  RangeParam& r;
  int arg;
  // Set by SaveRanges and read by SetRangeParam to decide on the reread. The crest factor and
  // linkage rows have saves of their own and leave it false.
  bool elementSent = false;
};
using RangeRow = panel::Row<RangeContext>;

int SaveRanges(RangeContext& c, const RangeRow&, std::uint64_t bits) {
  c.elementSent = true;
  return Element(c).Save(c.eq, c.eq.DeviceId, CInputElement::kRanges, static_cast<int>(bits), 0);
}

// The element's current range: its label and unit, the table's rows as the
// element shows them and their tokens where the row is usable now.
void FillCurrentRange(RangeContext& c) {
  const int element = c.arg;
  const CInputElement& e = Element(c);
  RangeParam* r = &c.r;
  r->CurrentRange = e.CurrentRange;
  const RangeEntry& row = qx9600::CurrentRow(e.CurrentRange);
  if (e.ExSensorDisplay == 1) {
    c.eq.FormatCurrentRangeText(e.CurrentRange, element, false, &r->CurrentRangeLabel, &r->CurrentRangeUnit, 0);
  } else {
    r->CurrentRangeLabel = row.number;
    r->CurrentRangeUnit = row.unitCode;
  }
  r->CurrentRangeList.kind = 2;
  r->CurrentRangeList.Clear();
  r->CurrentRangeTokens.kind = 2;
  r->CurrentRangeTokens.Clear();
  const std::vector<RangeEntry>& table = qx9600::CurrentRangeTable();
  // Both lists get one entry for each table row, so a position in either is the row number kept in
  // CurrentRange. A row that is not usable keeps its text but gets an empty token; leaving it out
  // would shift the rows after it.
  for (std::size_t k = 0; k < table.size(); ++k) {
    const RangeEntry& entry = table[k];
    QString text = entry.label;
    if (e.ExSensorDisplay == 1 && (entry.groupFlags & 0x20) != 0 && (entry.groupFlags & kAutoRow) == 0)
      c.eq.FormatCurrentRangeText(static_cast<int>(k), element, true, &text, nullptr, 0);
    r->CurrentRangeList.AddText(text);
    r->CurrentRangeTokens.AddText(CurrentRowUsable(e, c.eq.Input.CrestFactor, static_cast<int>(k)) ? entry.command
                                                                                                   : QString());
  }
  r->CurrentRangeList.current = r->CurrentRangeTokens.current = e.CurrentRange;
}

// A value of the record as a refusal names it.
template <int RangeParam::*F>
QString Shown(RangeContext& c, const RangeRow&) {
  return QString::number(c.r.*F);
}

// clang-format off
// An auto-range switch (0, 1).
template <int RangeParam::*F, int CInputElement::*M>
RangeRow AutoRange(int field) {
  return {.field = field, .take = Take::Own, .name = "RangeAuto", .offered = HasElement,
          .fill = [](RangeContext& c, const RangeRow&) { c.r.*F = Element(c).*M; },
          .own = [](RangeContext& c, const RangeRow&) {
            int& member = Element(c).*M;
            const int value = c.r.*F;
            if (value == member) return panel::Change::Same;
            if (value < 0 || value > 1) return panel::Change::Refused;
            member = value;
            return panel::Change::Stored;
          },
          .shown = Shown<F>};
}

// A range row of the element's table. It is sent again while its auto
// range is on (that fixes it), except when this very record turns the
// auto range on: then the range is the instrument's to choose.
template <bool Current>
RangeRow Range(int field, int autoField) {
  // The part member carries the field number of the matching auto switch, so that own can see in
  // the mask whether this record sets the switch too.
  return {.field = field, .take = Take::Own, .part = autoField, .name = Current ? "CurrentRange" : "VoltageRange",
          .offered = HasElement,
          .fill = [](RangeContext& c, const RangeRow&) {
            const CInputElement& e = Element(c);
            if constexpr (Current) {
              FillCurrentRange(c);
            } else {
              c.r.VoltageRange = e.VoltageRange;
              c.r.VoltageRangeLabel = qx9600::VoltageRow(e.VoltageRange).number;
              c.r.VoltageRangeUnit = qx9600::VoltageRow(e.VoltageRange).unitCode;
            }
          },
          .own = [](RangeContext& c, const RangeRow& row) {
            CInputElement& e = Element(c);
            const int value = Current ? c.r.CurrentRange : c.r.VoltageRange;
            const int autoValue = Current ? c.r.CurrentAuto : c.r.VoltageAuto;
            int& member = Current ? e.CurrentRange : e.VoltageRange;
            const int autoMember = Current ? e.CurrentRangeAuto : e.VoltageRangeAuto;
            // The mask bit counts, not just the value: an auto value of 1 that is in the record
            // without its bit does not hold the range back.
            if (Has(c.r.Mask, row.part) && autoValue == 1) return panel::Change::Same;
            // The auto rows stand before the range rows in the table, so autoMember can already
            // hold this record's new switch. With row 5 stored and 5 asked for, auto off gives
            // Same, while auto on goes on to the check and stores 5 to be sent again.
            if (value == member && autoMember != 1) return panel::Change::Same;
            // The check uses the crest factor and terminal as they are stored now. Their rows
            // precede the range rows, so a record that changes terminal and range together is
            // judged by its new terminal.
            const int crest = c.eq.Input.CrestFactor;
            if (!(Current ? CurrentRowUsable(e, crest, value) : VoltageRowUsable(crest, value)))
              return panel::Change::Refused;
            member = value;
            return panel::Change::Stored;
          },
          .shown = Current ? Shown<&RangeParam::CurrentRange> : Shown<&RangeParam::VoltageRange>};
}

// A peak-over jump: its target row and the enabled ranges, sent together.
template <int RangeParam::*F, QStringList RangeParam::*L, auto M, auto ML>
RangeRow Jump(int field) {
  return {.field = field, .take = Take::Own, .offered = HasElement,
          .fill = [](RangeContext& c, const RangeRow&) {
            c.r.*F = Element(c).*M;
            c.r.*L = Element(c).*ML;
          },
          .own = [](RangeContext& c, const RangeRow&) {
            CInputElement& e = Element(c);
            // The list of enabled ranges has no row of its own, so it is taken under the jump's
            // mask bit. A change in either the jump or the list stores both.
            if (c.r.*F == e.*M && c.r.*L == e.*ML) return panel::Change::Same;
            e.*M = c.r.*F;
            e.*ML = c.r.*L;
            return panel::Change::Stored;
          }};
}

// The preset list follows the module: taken by its text.
ParamItem& PresetItem(RangeContext& c, int) { return Element(c).IsCurrentSensorModule() ? c.r.ProbePreset : c.r.SensorPreset; }
// The item, the member and the list of the preset row each ask IsCurrentSensorModule and have to
// agree: a text found in one list but stored in the other member would be a position without its
// meaning.
int& PresetMember(RangeContext& c, int) {
  return Element(c).IsCurrentSensorModule() ? Element(c).ProbPreset : Element(c).SensorPreset;
}
QStringList RangePresetTexts(const RangeContext& c) {
  return c.eq.Input.Element[static_cast<std::size_t>(c.arg - 1)].IsCurrentSensorModule() ? kProbePresets
                                                                                         : RangeShuntPresets();
}

const panel::Pair<RangeContext>& RangePair() {
  namespace f = panel::range;
  using R = RangeParam;
  using E = CInputElement;
  static const panel::Pair<RangeContext> pair = [] {
    // SaveRanges is the default for rows without a save of their own. Just the crest factor and
    // linkage rows bring one, since they are settings of the input group, not of an element.
    panel::Pair<RangeContext> p{.className = kClassName, .setName = "SetRangeParam", .save = SaveRanges, .unchanged = -1};
    auto& rows = p.rows;
    // The model-wide crest factor and range linkage.
    rows.push_back(
        {.field = f::CrestFactor, .take = Take::Own,
         .fill = [](RangeContext& c, const RangeRow&) { FillCrestFactor(c.r.CrestFactor, c.r.ExpandMode, c.eq.Input); },
         .own = [](RangeContext& c, const RangeRow&) { return TakeCrestFactor(c.r.CrestFactor, c.r.ExpandMode, c.eq.Input); },
         .save = [](RangeContext& c, const RangeRow&, std::uint64_t) {
           return c.eq.Input.Save(c.eq, c.eq.DeviceId, 1, kCrestFactorSave);
         }});
    rows.push_back({.field = f::RangeLinkage, .take = Take::Own, .item = panel::Of<&R::RangeLinkage, RangeContext>,
                    .i = [](RangeContext& c, int) -> int& { return c.eq.Input.RangeLinkage; }, .list = panel::Texts<kOnOff, RangeContext>,
                    .name = "RangeLinkage",
                    .fill = [](RangeContext& c, const RangeRow& row) {
                      FillTexts(c.r.RangeLinkage, kOnOff, row.i(c, 0));
                      // With fewer than two elements there is nothing to link, so the kind becomes
                      // 0. This comes after the fill because FillTexts could otherwise overwrite
                      // it.
                      if (c.eq.GetElementNum(false) < 2) c.r.RangeLinkage.kind = 0;
                    },
                    .own = [](RangeContext& c, const RangeRow& row) {
                      const int value = c.r.RangeLinkage.current;
                      qx9600::CInput& input = c.eq.Input;
                      if (value == input.RangeLinkage) return panel::Change::Same;
                      if (value < 0 || value >= row.list(c).size()) return panel::Change::Refused;
                      // The old value has to be kept before the next line overwrites it. This is
                      // reached on an accepted change only, so an equal or refused value leaves
                      // PreviousRangeLinkage as it was.
                      input.PreviousRangeLinkage = input.RangeLinkage;
                      input.RangeLinkage = value;
                      return panel::Change::Stored;
                    },
                    .save = [](RangeContext& c, const RangeRow&, std::uint64_t) {
                      return c.eq.Input.Save(c.eq, c.eq.DeviceId, 2, kLinkageSave);
                    }});
    // The element's fields.
    rows.push_back(AutoRange<&R::CurrentAuto, &E::CurrentRangeAuto>(f::CurrentAuto));
    rows.push_back(AutoRange<&R::VoltageAuto, &E::VoltageRangeAuto>(f::VoltageAuto));
    // The terminal exists with the EX option only; without it the record's
    // is cleared.
    rows.push_back({.field = f::Terminal, .take = Take::Own, .name = "Terminal", .offered = HasElement,
                    .fill = [](RangeContext& c, const RangeRow&) { c.r.Terminal = Element(c).Terminal; },
                    .own = [](RangeContext& c, const RangeRow&) {
                      // Without the option the caller's record itself is changed, even if it asked
                      // for terminal 1, and the answer Same means that nothing is stored.
                      if (!c.eq.IsOptionEX()) {
                        c.r.Terminal = 0;
                        return panel::Change::Same;
                      }
                      int& member = Element(c).Terminal;
                      if (c.r.Terminal == member) return panel::Change::Same;
                      if (c.r.Terminal < 0 || c.r.Terminal > 1) return panel::Change::Refused;
                      member = c.r.Terminal;
                      return panel::Change::Stored;
                    },
                    .shown = Shown<&R::Terminal>});
    rows.push_back(Range<true>(f::CurrentRange, f::CurrentAuto));
    rows.push_back(Range<false>(f::VoltageRange, f::VoltageAuto));
    rows.push_back(Jump<&R::CurrentJump, &R::CurrentEnable, &E::CurrentJump, &E::CurrentEnable>(f::CurrentJump));
    // A current sensor on its probe terminal has no jump.
    rows.back().fill = [](RangeContext& c, const RangeRow&) {
      // This fill replaces the one Jump gave to the row pushed just before, so it has to follow
      // that push directly. The value -1 goes into the record only; the element's own jump is
      // unchanged.
      const CInputElement& e = Element(c);
      c.r.CurrentJump = e.IsCurrentSensorModule() && e.Terminal == 1 ? -1 : e.CurrentJump;
      c.r.CurrentEnable = e.CurrentEnable;
    };
    rows.push_back(Jump<&R::ExSensorJump, &R::ExSensorEnable, &E::ExSensorJump, &E::ExSensorEnable>(f::ExSensorJump));
    rows.push_back(Jump<&R::VoltageJump, &R::VoltageEnable, &E::VoltageJump, &E::VoltageEnable>(f::VoltageJump));
    rows.push_back({.field = f::CurrentSensorRatio, .take = Take::Real, .item = panel::Of<&R::CurrentSensorRatio, RangeContext>,
                    .d = [](RangeContext& c, int) -> double& { return Element(c).CurrentSensorRatio; }, .kind = 7,
                    .lower = models::limits::kRatioLow, .upper = models::limits::kRatioHigh, .offered = HasElement,
                    .fill = [](RangeContext& c, const RangeRow& row) {
                      const CInputElement& e = Element(c);
                      panel::FillReal(c.r.CurrentSensorRatio, row.kind, e.CurrentSensorRatio, row.lower, row.upper);
                      // The probe preset is filled here too, so for a current-sensor module it
                      // arrives with the ratio even when the preset's own bit is not asked for.
                      if (e.IsCurrentSensorModule()) FillTexts(c.r.ProbePreset, kProbePresets, e.ProbPreset);
                    }});
    rows.push_back({.field = f::Preset, .take = Take::Own, .item = PresetItem, .i = PresetMember, .list = RangePresetTexts,
                    .name = "Preset", .offered = HasElement, .own = TakeByText<RangeContext>, .shown = panel::ShownText<RangeContext>});
    return p;
  }();
  return pair;
}
// clang-format on

}  // namespace
}  // namespace qx9600::params

int CEqQX9600::GetRangeParam(RangeParam* r, int element, int, int) {
  // Both presets start with kind 0 because the rows fill just the one that suits the module. The
  // other would otherwise keep the kind the caller's record came with.
  r->SensorPreset.kind = 0;
  r->ProbePreset.kind = 0;
  r->ExpandModeAvailable = 1;
  qx9600::params::RangeContext c{*this, *r, element};
  panel::Get(c, panel::Mask(r->Mask), qx9600::params::RangePair().rows);
  // Without such an element there is no entry to read, so the function leaves before it indexes
  // Input.Element. Entry 0 of ModuleCode is used for this case; otherwise the entry is the
  // element's number, counted from 1.
  if (!qx9600::params::HasElement(c)) {
    r->ModuleCode[0] = 0;
    return 0;
  }
  const CInputElement& e = Input.Element[static_cast<std::size_t>(element - 1)];
  // Two modules are reported as the short codes 50 and 5; another module's code goes into the
  // record as it is stored.
  r->ModuleCode[static_cast<std::size_t>(element)] = e.Module == qx9600::kModule30A  ? 50
                                                     : e.Module == qx9600::kModule5A ? 5
                                                                                     : e.Module;
  r->CurrentModeList.Clear();
  r->VoltageModeList.Clear();
  r->CurrentMode = r->VoltageMode = 0;
  return 0;
}

int CEqQX9600::SetRangeParam(RangeParam* r, int element, int, int) {
  qx9600::params::RangeContext c{*this, *r, element};
  const panel::Outcome out = panel::Walk(qx9600::params::RangePair(), c, panel::Mask(r->Mask));
  // The ranges the sends moved: the element's own, and with the range
  // linkage its sum-group partners'.
  if (!out.failed && c.elementSent) {
    const int reread = panel::Guarded(kClassName, "SetRangeParam", [&] {
      const int id = DeviceId;
      CInputElement& e = Input.Element[static_cast<std::size_t>(element - 1)];
      e.QueryVoltageRange(*this, id);
      e.QueryVoltageRangeAuto(*this, id);
      e.QueryCurrentRange(*this, id);
      e.QueryCurrentRangeAuto(*this, id);
      if (Input.RangeLinkage == 1) {
        // GetSumGroupOfElement counts elements from 0, while RereadLinkedRanges gets the number
        // from 1. A negative group ends the loop before its first step. If element 2 shares a
        // group with 1 and 3, the loop rereads 1 and 3 and skips 2, which was queried just above.
        const int group = GetSumGroupOfElement(element - 1);
        for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
          if (other != element && GetSumGroupOfElement(other - 1) == group) RereadLinkedRanges(other);
      }
      return 0;
    });
    // A failed reread takes the place of the walk's result, although the settings themselves have
    // been sent by then.
    if (reread != 0) return reread;
  }
  return out.result;
}
