// The range pair: an element's voltage and current ranges with their auto
// switches, terminal, enabled ranges and jumps, sensor ratio and presets;
// the crest factor and the range linkage.
#include <QStringList>

#include "instrument/SettingRecords.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/ParamsCommon.h"
#include "models/qx9600/RangeTables.h"

using namespace qx9600::params;

namespace {

using CInputElement = qx9600::CInputElement;

const QStringList kOnOff = {"OFF", "ON"};
const QStringList kShuntPresets = {"Others", "Shunt20", "Shunt10", "Shunt5"};
const QStringList kProbePresets = {"Custom"};
const double kRatioLow = static_cast<double>(0.0001f);
constexpr double kRatioHigh = 99999.9999;
constexpr int kModule4 = 531904, kModule5 = 531905, kModule6 = 531906;
constexpr int kAutoRow = 0x80;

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
      case 0: return (flags & 0x30) == 0;
      case 16: return (flags & 0x10) != 0;
      case 32: return (flags & 0x20) != 0;
      default: return true;
    }
  }
  return (flags & rangeClass) != 0;
}

// Whether row `row` of the current table is a range this element may use
// now: the crest factor's group, no AUTO row, the module's ranges.
bool CurrentRowUsable(const CInputElement& e, int crestFactor, int row) {
  if (row < 0 || row >= qx9600::kCurrentRows) return false;
  const RangeEntry& entry = qx9600::CurrentRow(row);
  const int crest = crestFactor == 3 ? 0x1 : crestFactor == 6 ? 0x2 : 0;
  return (entry.groupFlags & crest) != 0 && (entry.groupFlags & kAutoRow) == 0 && ModuleAllows(e, entry.groupFlags);
}

bool VoltageRowUsable(int crestFactor, int row) {
  if (row < 0 || row >= qx9600::kVoltageRows) return false;
  const RangeEntry& entry = qx9600::VoltageRow(row);
  const int crest = crestFactor == 3 ? 0x1 : crestFactor == 6 ? 0x2 : 0;
  return (entry.groupFlags & crest) != 0 && (entry.groupFlags & kAutoRow) == 0;
}

}  // namespace

int CEqQX9600::GetRangeParam(RangeParam* r, int element, int, int) {
  const int mask = r->Mask;
  r->SensorPreset.kind = 0;
  r->ProbePreset.kind = 0;
  if (Has(mask, 15)) {
    r->CrestFactor.kind = 2;
    r->CrestFactor.Clear();
    r->CrestFactor.AddInt(3);
    r->CrestFactor.AddInt(6);
    r->CrestFactor.current = Input.CrestFactor == 3 ? 0 : 1;
    r->ExpandMode = Input.ExpandMode ? 1 : 0;
  }
  r->ExpandModeAvailable = 1;
  if (Has(mask, 16)) {
    FillTexts(r->RangeLinkage, kOnOff, Input.RangeLinkage);
    if (GetElementNum(false) < 2) r->RangeLinkage.kind = 0;
  }
  if (element < 1 || element > GetElementNum(false)) {
    r->ModuleCode[0] = 0;
    return 0;
  }
  const CInputElement& e = Input.Element[static_cast<std::size_t>(element - 1)];
  r->ModuleCode[static_cast<std::size_t>(element)] =
      e.Module == qx9600::kModule30A ? 50 : e.Module == qx9600::kModule5A ? 5 : e.Module;
  if (Has(mask, 2)) r->CurrentAuto = e.CurrentRangeAuto;
  if (Has(mask, 6)) r->VoltageAuto = e.VoltageRangeAuto;
  if (Has(mask, 3)) r->Terminal = e.Terminal;
  if (Has(mask, 4)) {
    r->CurrentRange = e.CurrentRange;
    const RangeEntry& row = qx9600::CurrentRow(e.CurrentRange);
    if (e.ExSensorDisplay == 1) {
      FormatCurrentRangeText(e.CurrentRange, element, false, &r->CurrentRangeLabel, &r->CurrentRangeUnit, 0);
    } else {
      r->CurrentRangeLabel = row.number;
      r->CurrentRangeUnit = row.unitCode;
    }
    r->CurrentRangeList.kind = 2;
    r->CurrentRangeList.Clear();
    r->CurrentRangeTokens.kind = 2;
    r->CurrentRangeTokens.Clear();
    const std::vector<RangeEntry>& table = qx9600::CurrentRangeTable();
    for (std::size_t k = 0; k < table.size(); ++k) {
      const RangeEntry& entry = table[k];
      QString text = entry.label;
      if (e.ExSensorDisplay == 1 && (entry.groupFlags & 0x20) != 0 && (entry.groupFlags & kAutoRow) == 0)
        FormatCurrentRangeText(static_cast<int>(k), element, true, &text, nullptr, 0);
      r->CurrentRangeList.AddText(text);
      r->CurrentRangeTokens.AddText(CurrentRowUsable(e, Input.CrestFactor, static_cast<int>(k)) ? entry.command
                                                                                                   : QString());
    }
    r->CurrentRangeList.current = r->CurrentRangeTokens.current = e.CurrentRange;
  }
  if (Has(mask, 7)) {
    r->VoltageRange = e.VoltageRange;
    r->VoltageRangeLabel = qx9600::VoltageRow(e.VoltageRange).number;
    r->VoltageRangeUnit = qx9600::VoltageRow(e.VoltageRange).unitCode;
  }
  if (Has(mask, 8)) {
    r->CurrentJump = e.IsCurrentSensorModule() && e.Terminal == 1 ? -1 : e.CurrentJump;
    r->CurrentEnable = e.CurrentEnable;
  }
  if (Has(mask, 9)) {
    r->ExSensorJump = e.ExSensorJump;
    r->ExSensorEnable = e.ExSensorEnable;
  }
  if (Has(mask, 10)) {
    r->VoltageJump = e.VoltageJump;
    r->VoltageEnable = e.VoltageEnable;
  }
  if (Has(mask, 13)) {
    panel::FillReal(r->CurrentSensorRatio, 7, e.CurrentSensorRatio, kRatioLow, kRatioHigh);
    if (e.IsCurrentSensorModule()) FillTexts(r->ProbePreset, kProbePresets, e.ProbPreset);
  }
  if (Has(mask, 14)) {
    if (e.IsCurrentSensorModule())
      FillTexts(r->ProbePreset, kProbePresets, e.ProbPreset);
    else
      FillTexts(r->SensorPreset, kShuntPresets, e.SensorPreset);
  }
  r->CurrentModeList.Clear();
  r->VoltageModeList.Clear();
  r->CurrentMode = r->VoltageMode = 0;
  return 0;
}

int CEqQX9600::SetRangeParam(RangeParam* r, int element, int, int) {
  constexpr const char* kSet = "SetRangeParam";
  const int mask = r->Mask;
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  if (Has(mask, 15)) {
    const int crest = r->CrestFactor.current != 0 ? 6 : 3;
    const bool expand = r->ExpandMode != 0;
    if (crest != Input.CrestFactor || expand != Input.ExpandMode) {
      Input.CrestFactor = crest;
      Input.ExpandMode = expand;
      sent = true;
      if (const int failed = Input.Save(*this, id, 1, 0x2)) return failed;
    }
  }
  if (Has(mask, 16) && r->RangeLinkage.current != Input.RangeLinkage) {
    if (r->RangeLinkage.current < 0 || r->RangeLinkage.current > 1) {
      refused = models::RefuseParameter(kClassName, kSet, "RangeLinkage", QString::number(r->RangeLinkage.current));
    } else {
      Input.PreviousRangeLinkage = Input.RangeLinkage;
      Input.RangeLinkage = r->RangeLinkage.current;
      sent = true;
      if (const int failed = Input.Save(*this, id, 2, 0x400)) return failed;
    }
  }
  const int e = PanelElement(*this, element);
  if (e == 0) return refused != 0 ? refused : sent ? 0 : -1;
  CInputElement& el = Input.Element[static_cast<std::size_t>(e - 1)];
  bool elementSent = false;
  auto send = [&](int saveMask) {
    elementSent = sent = true;
    return el.Save(*this, id, CInputElement::kRanges, saveMask, 0);
  };
  auto refuse = [&](const char* field, int value) {
    refused = models::RefuseParameter(kClassName, kSet, field, QString::number(value));
  };

  struct Switch {
    int bit;
    int value;
    int* member;
    int save;
  } const switches[] = {{2, r->CurrentAuto, &el.CurrentRangeAuto, 0x4}, {6, r->VoltageAuto, &el.VoltageRangeAuto, 0x40}};
  for (const Switch& s : switches) {
    if (!Has(mask, s.bit) || s.value == *s.member) continue;
    if (s.value < 0 || s.value > 1) {
      refuse("RangeAuto", s.value);
      continue;
    }
    *s.member = s.value;
    if (const int failed = send(s.save)) return failed;
  }
  if (Has(mask, 3)) {
    if (!IsOptionEX()) {
      r->Terminal = 0;
    } else if (r->Terminal != el.Terminal) {
      if (r->Terminal < 0 || r->Terminal > 1) {
        refuse("Terminal", r->Terminal);
      } else {
        el.Terminal = r->Terminal;
        if (const int failed = send(0x8)) return failed;
      }
    }
  }
  // A range is sent again while its auto range is on (that fixes it),
  // except when this very record turns the auto range on: then the range
  // is the instrument's to choose.
  struct Range {
    int bit, autoBit, value, autoValue;
    int* member;
    int* autoMember;
    int save;
    bool current;
  } const ranges[] = {{4, 2, r->CurrentRange, r->CurrentAuto, &el.CurrentRange, &el.CurrentRangeAuto, 0x10, true},
                      {7, 6, r->VoltageRange, r->VoltageAuto, &el.VoltageRange, &el.VoltageRangeAuto, 0x80, false}};
  for (const Range& x : ranges) {
    if (!Has(mask, x.bit)) continue;
    if (Has(mask, x.autoBit) && x.autoValue == 1) continue;
    if (x.value == *x.member && *x.autoMember != 1) continue;
    const bool usable = x.current ? CurrentRowUsable(el, Input.CrestFactor, x.value) : VoltageRowUsable(Input.CrestFactor, x.value);
    if (!usable) {
      refuse(x.current ? "CurrentRange" : "VoltageRange", x.value);
      continue;
    }
    *x.member = x.value;
    if (const int failed = send(x.save)) return failed;
  }
  struct Jump {
    int bit;
    int value;
    const QStringList* list;
    int* member;
    QStringList* listMember;
    int save;
  } const jumps[] = {{8, r->CurrentJump, &r->CurrentEnable, &el.CurrentJump, &el.CurrentEnable, 0x100},
                     {9, r->ExSensorJump, &r->ExSensorEnable, &el.ExSensorJump, &el.ExSensorEnable, 0x200},
                     {10, r->VoltageJump, &r->VoltageEnable, &el.VoltageJump, &el.VoltageEnable, 0x400}};
  for (const Jump& j : jumps) {
    if (!Has(mask, j.bit) || (j.value == *j.member && *j.list == *j.listMember)) continue;
    *j.member = j.value;
    *j.listMember = *j.list;
    if (const int failed = send(j.save)) return failed;
  }
  if (Has(mask, 13) && FirstReal(r->CurrentSensorRatio) != el.CurrentSensorRatio) {
    el.CurrentSensorRatio = FirstReal(r->CurrentSensorRatio);
    if (const int failed = send(0x2000)) return failed;
  }
  if (Has(mask, 14)) {
    // The preset list follows the module: taken by its text.
    const bool probe = el.IsCurrentSensorModule();
    const ParamItem& item = probe ? r->ProbePreset : r->SensorPreset;
    int& stored = probe ? el.ProbPreset : el.SensorPreset;
    const int position = models::FindChoiceByText(item, probe ? kProbePresets : kShuntPresets, stored);
    if (position < 0) {
      refused = models::RefuseParameter(kClassName, kSet, "Preset", item.CurrentText());
    } else if (position != stored) {
      stored = position;
      if (const int failed = send(0x4000)) return failed;
    }
  }
  if (elementSent) {
    auto ownRanges = [&](CInputElement& x) {
      x.QueryVoltageRange(*this, id);
      x.QueryVoltageRangeAuto(*this, id);
      x.QueryCurrentRange(*this, id);
      x.QueryCurrentRangeAuto(*this, id);
    };
    ownRanges(el);
    if (Input.RangeLinkage == 1) {
      const int group = GetSumGroupOfElement(e - 1);
      for (int other = 1; group >= 0 && other <= GetElementNum(false); ++other)
        if (other != e && GetSumGroupOfElement(other - 1) == group) RereadLinkedRanges(other);
    }
  }
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}
