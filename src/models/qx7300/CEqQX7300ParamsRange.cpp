// The range and scaling panels' pairs of an input element.
#include <utility>

#include "instrument/SettingRecords.h"
#include "models/common/PanelRows.h"
#include "models/common/ParamChoice.h"
#include "models/common/RangeLookup.h"
#include "models/common/SettingLimits.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/ParamsFill.h"
#include "models/qx7300/RangeTables.h"
#include "models/qx7300/Wiring.h"

namespace {

// The element-setting parts of the input element group's Save.
constexpr int kPartRanges = 2;
constexpr int kPartScaling = 3;

using records::params::FirstReal;
using records::params::Has;
using records::params::PanelElement;

// The limits are the same ones the setters below check ratios against, so what a panel offers and
// what a Set takes cannot drift apart.
void RealLimits(ParamItem& item, double value) {
  records::params::FillReal(item, value, models::limits::kRatioLow, models::limits::kRatioHigh);
}

}  // namespace

// Copies the element's settings into the chosen fields. When PanelElement gives 0 the record is
// left untouched and the answer is still 0. The number a counts from 1, so it indexes ModuleCode
// directly but Elements with a - 1.
int CEqQX7300::GetRangeParam(RangeParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  if (a == 0) return 0;
  const CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  r->ExpandModeAvailable = 0;
  r->ModuleCode[static_cast<std::size_t>(a)] = el.Module;
  const int mask = r->Mask;
  if (Has(mask, 2)) r->CurrentAuto = el.CurrentRangeAuto;
  if (Has(mask, 6)) r->VoltageAuto = el.VoltageRangeAuto;
  if (Has(mask, 3)) r->Terminal = el.Terminal;
  // Both conditions have to hold for GetSensorRangeText to supply the labels; otherwise they come
  // straight from the range table.
  const bool scaledLabels = el.Terminal == 1 && el.ExSensorDisplay == 1;
  if (Has(mask, 4)) {
    r->CurrentRange = el.CurrentRange;
    const RangeEntry& row = qx7300::CurrentRow(el.CurrentRange);
    if (scaledLabels) {
      GetSensorRangeText(el.CurrentRange, a, 1, &r->CurrentRangeLabel, &r->CurrentRangeUnit);
    } else {
      r->CurrentRangeLabel = row.label;
      r->CurrentRangeUnit = row.unitCode;
    }
    // Only the ranges of the element's input at the present crest factor
    // carry a token: the others cannot be chosen now.
    const int crest = GetCrestFactor() == 6 ? models::kRangeCrest6 : models::kRangeCrest3;
    // The sensor terminal is tested before the module, so an element of module 5 on terminal 1
    // still counts as sensor input.
    const int input = el.Terminal == 1 ? models::kRangeSensor : el.Module == 5 ? models::kRangeModule : 0;
    r->CurrentRangeList.kind = 2;
    r->CurrentRangeList.Clear();
    r->CurrentRangeTokens.kind = 2;
    r->CurrentRangeTokens.Clear();
    const std::vector<RangeEntry>& table = qx7300::CurrentRangeTable();
    for (const RangeEntry& entry : table) {
      QString label = entry.label;
      if (scaledLabels) GetSensorRangeText(entry.row, a, 1, &label, nullptr);
      r->CurrentRangeList.AddText(label);
      const int kind = entry.groupFlags & (models::kRangeModule | models::kRangeSensor);
      // A row needs the present crest flag, must not be an auto row and must suit the input. With
      // input 0 that means carrying neither the module nor the sensor flag; otherwise it must
      // carry the flag of that input.
      const bool usable = (entry.groupFlags & crest) != 0 && (entry.groupFlags & models::kRangeAuto) == 0 &&
                          (input == 0 ? kind == 0 : (entry.groupFlags & input) != 0);
      // An unusable row adds an empty token instead of none, so that position i means the same
      // range in both lists and current fits both.
      r->CurrentRangeTokens.AddText(usable ? entry.command : QString());
    }
    r->CurrentRangeList.current = el.CurrentRange;
    r->CurrentRangeTokens.current = el.CurrentRange;
  }
  if (Has(mask, 7)) {
    r->VoltageRange = el.VoltageRange;
    const RangeEntry& row = qx7300::VoltageRow(el.VoltageRange);
    r->VoltageRangeLabel = row.label;
    r->VoltageRangeUnit = row.unitCode;
  }
  if (Has(mask, 8)) {
    r->CurrentJump = el.CurrentJump;
    r->CurrentEnable = el.CurrentEnable;
  }
  if (Has(mask, 9)) {
    r->ExSensorJump = el.ExSensorJump;
    r->ExSensorEnable = el.ExSensorEnable;
  }
  if (Has(mask, 10)) {
    r->VoltageJump = el.VoltageJump;
    r->VoltageEnable = el.VoltageEnable;
  }
  if (Has(mask, 13)) RealLimits(r->CurrentSensorRatio, el.CurrentSensorRatio);
  // The mode lists and modes are reset whatever the mask says.
  r->CurrentModeList.Clear();
  r->VoltageModeList.Clear();
  r->CurrentMode = 0;
  r->VoltageMode = 0;
  return 0;
}

// Sends the chosen fields in a fixed order, auto switches and terminal before the fixed ranges,
// and then reads ranges back. A failed save returns at once, leaving later fields unsent. The
// answer is -1 when nothing was sent and nothing refused.
int CEqQX7300::SetRangeParam(RangeParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  if (a == 0) return -1;
  CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
  const int id = DeviceId;
  const int mask = r->Mask;
  bool sent = false;
  // Marks the pass as having sent something; that flag decides whether the read-back further down
  // runs at all.
  auto save = [&](int field) {
    sent = true;
    return el.Save(*this, id, kPartRanges, static_cast<unsigned>(FieldBit(field)));
  };
  // A value with no place here is skipped (logged); the later fields still
  // go, and the pair answers 1.
  int refused = 0;
  auto refuse = [&](const char* field, int value) {
    refused = models::RefuseParameter(CEqQX7300::kClassName, "SetRangeParam", field, QString::number(value));
  };

  // The auto-range switches are 0 or 1.
  const std::pair<int, int> switches[] = {{2, r->CurrentAuto}, {6, r->VoltageAuto}};
  for (const auto& [field, value] : switches) {
    if (!Has(mask, field)) continue;
    int& stored = field == 2 ? el.CurrentRangeAuto : el.VoltageRangeAuto;
    const panel::Change change = panel::TakeWithin(value, stored, 0, 1);
    if (change == panel::Change::Refused) refuse(field == 2 ? "CurrentAuto" : "VoltageAuto", value);
    if (change != panel::Change::Stored) continue;
    if (const int result = save(field)) return result;
  }
  if (Has(mask, 3)) {
    // Without the EX option the caller's record is set to terminal 0 and nothing is sent for this
    // field.
    if (!IsOptionEX()) {
      r->Terminal = 0;
    } else if (r->Terminal != el.Terminal) {
      if (r->Terminal != 0 && r->Terminal != 1) {
        refuse("Terminal", r->Terminal);
      } else {
        el.Terminal = r->Terminal;
        if (const int result = save(3)) return result;
      }
    }
  }
  // A fixed range ends auto ranging on the instrument, so it is sent even
  // when the row is unchanged; but not while this same record turns auto
  // ranging on (a copied auto range would arrive fixed).
  if (Has(mask, 4) && !(Has(mask, 2) && r->CurrentAuto != 0) &&
      (r->CurrentRange != el.CurrentRange || el.CurrentRangeAuto != 0)) {
    // The highest row accepted is kCurrentRows - 2, so row kCurrentRows - 1 is refused. A refusal
    // leaves the stored range as it was.
    if (r->CurrentRange < 0 || r->CurrentRange >= qx7300::kCurrentRows - 1) {
      refuse("CurrentRange", r->CurrentRange);
    } else {
      el.CurrentRange = r->CurrentRange;
      if (const int result = save(4)) return result;
    }
  }
  if (Has(mask, 7) && !(Has(mask, 6) && r->VoltageAuto != 0) &&
      (r->VoltageRange != el.VoltageRange || el.VoltageRangeAuto != 0)) {
    if (r->VoltageRange < 0 || r->VoltageRange >= qx7300::kVoltageRows - 1) {
      refuse("VoltageRange", r->VoltageRange);
    } else {
      el.VoltageRange = r->VoltageRange;
      if (const int result = save(7)) return result;
    }
  }
  struct Configuration {
    int field;
    int RangeParam::*jump;
    QStringList RangeParam::*list;
    int records::InputJumpRecord::*ownJump;
    QStringList CInputElement::*ownList;
  };
  // Each entry pairs a jump number with its list of enabled ranges. A field is sent if either
  // differs, and both are stored before the one save.
  const Configuration configurations[] = {
      {8, &RangeParam::CurrentJump, &RangeParam::CurrentEnable, &records::InputJumpRecord::CurrentJump,
       &CInputElement::CurrentEnable},
      {9, &RangeParam::ExSensorJump, &RangeParam::ExSensorEnable, &records::InputJumpRecord::ExSensorJump,
       &CInputElement::ExSensorEnable},
      {10, &RangeParam::VoltageJump, &RangeParam::VoltageEnable, &records::InputJumpRecord::VoltageJump,
       &CInputElement::VoltageEnable},
  };
  for (const Configuration& c : configurations) {
    if (!Has(mask, c.field)) continue;
    if (r->*c.jump == el.*c.ownJump && r->*c.list == el.*c.ownList) continue;
    el.*c.ownJump = r->*c.jump;
    el.*c.ownList = r->*c.list;
    if (const int result = save(c.field)) return result;
  }
  if (Has(mask, 13)) {
    const double ratio = FirstReal(r->CurrentSensorRatio);
    const panel::Change change = panel::TakeWithOption(IsOptionEX(), ratio, el.CurrentSensorRatio,
                                                       models::limits::kRatioLow, models::limits::kRatioHigh);
    if (change == panel::Change::Refused)
      refused = models::RefuseParameter(CEqQX7300::kClassName, "SetRangeParam", "CurrentSensorRatio",
                                        QString::number(ratio));
    else if (change == panel::Change::Stored)
      if (const int result = save(13)) return result;
  }
  // With nothing sent there is nothing to read back; a refusal is reported in preference to -1.
  if (!sent) return refused != 0 ? refused : -1;

  // The instrument applies a range change to every element of a wiring
  // unit; with independent elements only to the element itself.
  const int reread = panel::Guarded(CEqQX7300::kClassName, "SetRangeParam", [&] {
    auto ranges = [&](CInputElement& e) {
      e.QueryVoltageRange(*this, id);
      e.QueryVoltageRangeAuto(*this, id);
      e.QueryCurrentRange(*this, id);
      e.QueryCurrentRangeAuto(*this, id);
    };
    if (Input.Independent != 0) {
      ranges(el);
      return 0;
    }
    const QString wiring = PresentWiring();
    // GetSigmaOfElement counts elements from 0, hence a - 1 here and i - 1 in the loop. An answer
    // of -1 means the element belongs to no unit, and then just the element itself is read back.
    const int unit = qx7300::GetSigmaOfElement(wiring, a - 1);
    for (int i = 1; i <= GetElementNum(false) && i <= 6; ++i) {
      CInputElement& e = Input.Elements[static_cast<std::size_t>(i - 1)];
      if (i == a) {
        ranges(e);
      } else if (unit != -1 && qx7300::GetSigmaOfElement(wiring, i - 1) == unit) {
        // The other elements of the unit had nothing set by this call, so their terminal, enable
        // lists and jumps are read as well as their ranges.
        e.QueryTerminal(*this, id);
        ranges(e);
        e.QueryVoltageEnable(*this, id);
        e.QueryVoltageJump(*this, id);
        e.QueryCurrentEnable(*this, id);
        e.QueryCurrentJump(*this, id);
        e.QueryExSensorEnable(*this, id);
        e.QueryExSensorJump(*this, id);
      }
    }
    return 0;
  });
  // A failed read-back outranks a refused value in the answer.
  return reread != 0 ? reread : refused;
}

int CEqQX7300::GetScalingParam(ScalingParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  // With no element chosen the scaling switch is read from the first element, and the ratios are
  // left unfilled.
  const CInputElement& el = Input.Elements[static_cast<std::size_t>(a == 0 ? 0 : a - 1)];
  if (Has(r->Mask, 1)) {
    r->ScalingOn.kind = 1;
    r->ScalingOn.Clear();
    r->ScalingOn.AddIntRange(el.Scaling, 0, 1);
  }
  if (a == 0) return 0;
  if (Has(r->Mask, 2)) RealLimits(r->VTRatio, el.PtRatio);
  if (Has(r->Mask, 3)) RealLimits(r->CTRatio, el.CtRatio);
  if (Has(r->Mask, 4)) RealLimits(r->ScalingFactor, el.ScalingFactor);
  return 0;
}

int CEqQX7300::SetScalingParam(ScalingParam* r, int element, int, int) {
  const int a = PanelElement(*this, element);
  const int id = DeviceId;
  bool sent = false;
  int refused = 0;
  // An item without choices counts as 0, so a record with field 1 chosen and an empty item
  // switches scaling off.
  const int value = r->ScalingOn.Count() > 0 ? r->ScalingOn.GetFirstChoice() : 0;
  // A switch is 0 or 1: any other value has no place here and is not sent.
  if (Has(r->Mask, 1) && value != 0 && value != 1) {
    refused = models::RefuseParameter(CEqQX7300::kClassName, "SetScalingParam", "ScalingOn", QString::number(value));
  } else if (Has(r->Mask, 1)) {
    // Scaling is switched for every element at once.
    for (int i = 1; i <= GetElementNum(false) && i <= 6; ++i) {
      CInputElement& e = Input.Elements[static_cast<std::size_t>(i - 1)];
      // Elements already at the value are passed over, so if four elements hold 1, 0, 1, 0 and the
      // value is 1, two saves are sent. A failed save returns at once and leaves the elements
      // after it unchanged.
      if (e.Scaling == value) continue;
      e.Scaling = value;
      sent = true;
      if (const int result = e.Save(*this, id, kPartScaling, 0x2)) return result;
    }
  }
  // The ratios belong to a single element, so they need a; the switch above is handled even when
  // PanelElement gives 0.
  if (a != 0) {
    CInputElement& el = Input.Elements[static_cast<std::size_t>(a - 1)];
    struct Ratio {
      int field;
      ParamItem ScalingParam::*item;
      double CInputElement::*member;
      const char* name;
    };
    const Ratio ratios[] = {{2, &ScalingParam::VTRatio, &CInputElement::PtRatio, "VTRatio"},
                            {3, &ScalingParam::CTRatio, &CInputElement::CtRatio, "CTRatio"},
                            {4, &ScalingParam::ScalingFactor, &CInputElement::ScalingFactor, "ScalingFactor"}};
    for (const Ratio& ratio : ratios) {
      if (!Has(r->Mask, ratio.field)) continue;
      // This value hides the switch's value of the same name for the rest of the loop body.
      const double value = FirstReal(r->*ratio.item);
      const panel::Change change =
          panel::TakeWithin(value, el.*ratio.member, models::limits::kRatioLow, models::limits::kRatioHigh);
      if (change == panel::Change::Refused)
        refused = models::RefuseParameter(CEqQX7300::kClassName, "SetScalingParam", ratio.name, QString::number(value));
      if (change != panel::Change::Stored) continue;
      sent = true;
      if (const int result = el.Save(*this, id, kPartScaling, static_cast<unsigned>(FieldBit(ratio.field))))
        return result;
    }
  }
  // A refusal is answered even if other fields were sent. Otherwise 0 means something was sent and
  // -1 that nothing changed.
  if (refused != 0) return refused;
  return sent ? 0 : -1;
}
