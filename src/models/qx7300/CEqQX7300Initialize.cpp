/*
 * Brings a newly connected instrument into a known state, and sets up its status reporting again
 * on a reconnect. Initialize runs the base class first, then finds the kind from the
 * identification reply, derives the option flags, sets the status registers, ends integration and
 * leaves the high-speed display. The kind comes first because the firmware minimum and the option
 * flags both depend on it.
 */
#include <QString>

#include "base/CQxException.h"
#include "models/qx7300/QX7300Kinds.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/StatusFilters.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/Editions.h"

namespace {

constexpr int kNoKind = modelkind::None;
constexpr int kEventStatusEnable = 32899;  // 0x8083: bits 0, 1, 7 and 15
constexpr int kHighSpeedDisplayMode = 17;  // "HSP" of the display-mode list
constexpr int kCaptureRunning = 2;         // "STAR" of the capture states

// The transition filters set before measurement, in the order of
// CEquipment::StatusFilter.
constexpr models::StatusFilter kFilters[] = {{1, "FALL"}, {2, "FALL"}, {8, "RISE"}, {16, "RISE"}};

}  // namespace

// Takes the first family row whose text occurs anywhere in the reply, so the table's order decides
// between texts that contain one another. The row's element count is stored as a side effect;
// without a match ElementCount keeps its value.
int CEqQX7300::IdentifiedKind() {
  for (const ModelIdentRow& row : QX7300Identification()) {
    if (!qx7300::IsQX7300Family(row.ModelKind)) continue;
    if (IdentReply.contains(QLatin1String(row.Identification))) {
      ElementCount = row.Elements;
      return row.ModelKind;
    }
  }
  return kNoKind;
}

void CEqQX7300::ReadOptions(int kind) {
  const auto has = [this](const char* option) { return OptionText.contains(QLatin1String(option)); };
  // A reconnected object keeps nothing of the instrument it served before.
  for (unsigned char* flag :
       {&OptionG5, &OptionG6, &OptionG7, &OptionB5, &OptionDT, &OptionFQ, &OptionDA, &OptionV1, &OptionC2, &OptionCC,
        &OptionEX, &OptionEC, &OptionAUX, &OptionHS, &OptionMTR, &OptionPD, &FlagAD, &FlagEM})
    *flag = 0;
  const bool edition = qx7300::IsQX7300ER(kind);
  if (has("G5")) OptionG5 = 1;
  if (has("G6")) OptionG5 = OptionG6 = 1;
  if (has("G7")) OptionG7 = 1;
  if (has("B5")) OptionB5 = 1;
  // The E and R editions count as having DT, FQ and HS even when the option text does not list
  // them.
  OptionDT = edition || has("DT") ? 1 : 0;
  for (int e = 0; e < 6 && e < GetElementNum(false); ++e) {
    Input.Elements[std::size_t(e)].Element = e + 1;
    Input.Elements[std::size_t(e)].QueryModule(*this, DeviceId);
  }
  // Asked only after the element modules have been queried; it can withdraw DT again, even from an
  // edition.
  if (!IsDeltaWiringEnable()) OptionDT = 0;
  OptionFQ = edition || has("FQ") ? 1 : 0;
  const std::pair<const char*, unsigned char*> named[] = {{"DA", &OptionDA}, {"V1", &OptionV1},   {"C2", &OptionC2},
                                                          {"CC", &OptionCC}, {"MTR", &OptionMTR}, {"EX", &OptionEX},
                                                          {"EC", &OptionEC}, {"AUX", &OptionAUX}};
  for (const auto& [option, flag] : named)
    if (has(option)) *flag = 1;
  OptionHS = edition || has("HS") ? 1 : 0;
  if (has("PD")) OptionPD = 1;
  // Without ",F" in the reply both flags stay at the 0 set above. For a reply ending in ",F2.40EM"
  // the text searched is "2.40EM", and FlagEM becomes 1.
  const qsizetype suffix = IdentReply.indexOf(QLatin1String(",F"));
  if (suffix >= 0) {
    const QString firmware = IdentReply.mid(suffix + 2);
    if (firmware.contains(QLatin1String("EM"))) FlagEM = 1;
    if (firmware.contains(QLatin1String("AD"))) FlagAD = 1;
  }
}

void CEqQX7300::SetStatusRegisters() {
  models::SetStatusRegisters(*this, kEventStatusEnable, kFilters, StatusFilter);
  QString error;
  QueryStatusError(error);
  SetStatusClear();
}

// Handles integration of the whole instrument and of independent elements. Either way it stops
// what is started, reads the state again because a stop changes it, and then resets what is not
// yet reset.
void CEqQX7300::StopIntegration() {
  namespace ig = records::integrate;
  const int id = DeviceId;
  ig::QueryIndependent(*this, id, Integrate);
  if (Integrate.Independent == 0) {
    ig::QueryState(*this, id, Integrate, 0);
    if (Integrate.State[0] == CIntegrate::Started) {
      ig::Stop(*this, id, Integrate);
      ig::QueryState(*this, id, Integrate, 0);
    }
    if (Integrate.State[0] != CIntegrate::Reset) ig::Reset(*this, id, Integrate);
    return;
  }
  const int count = std::min(GetElementNum(false), 6);
  // Each element is stopped or reset alone, with only its own selection.
  const auto eachWhere = [&](auto test, int (*command)(CEquipment&, int, records::IntegrateRecord&)) {
    for (int e = 0; e < count; ++e) {
      if (!test(Integrate.State[std::size_t(e)])) continue;
      Integrate.Selected[std::size_t(e)] = 1;
      command(*this, id, Integrate);
      Integrate.Selected[std::size_t(e)] = 0;
    }
  };
  ig::QueryState(*this, id, Integrate, 0);
  // The selection is emptied so that each command goes out with one element marked: if only
  // element 2 is started, Selected holds 1 at index 1 alone during the stop.
  Integrate.Selected.fill(0);
  eachWhere([](int state) { return state == CIntegrate::Started; }, ig::Stop);
  ig::QueryState(*this, id, Integrate, 0);
  eachWhere([](int state) { return state != CIntegrate::Reset; }, ig::Reset);
  Integrate.Selected.fill(1);
  Integrate.Independent = 0;
  ig::SetIndependent(*this, id, Integrate, true);
}

bool CEqQX7300::IsHighSpeedDisplayOn() const { return Display.Mode == kHighSpeedDisplayMode; }

void CEqQX7300::LeaveHighSpeedDisplay() {
  Display.QueryMode(*this, DeviceId);
  if (Display.Mode != kHighSpeedDisplayMode) return;
  Hspeed.QueryStatus(*this, DeviceId);
  // A running capture is stopped while the high-speed mode is still on; the mode changes to 0 only
  // afterwards.
  if (Hspeed.Status == kCaptureRunning && IsHighSpeedEnable()) {
    groups::Send(*this, DeviceId, QStringLiteral(":HSP:STOP"), QStringLiteral("Stop::Error"));
    Hspeed.QueryStatus(*this, DeviceId);
  }
  Display.Mode = 0;
  Display.SetMode(*this, DeviceId);
}

int CEqQX7300::Initialize(int flag) {
  if (const int result = CEquipment::Initialize(flag)) return result;
  return groups::Guard(CEqQX7300::kClassName, "Initialize", groups::Post::Yes, [this] {
    const int kind = IdentifiedKind();
    // Firmware exactly at the minimum counts: where F2.33 is required, 2.33 gives 1 and 2.32 gives
    // 0. Older firmware only clears the flag here and does not end the set-up.
    NumericItemExtendFlag = MinimumFirmwareVersion(kind) <= FirmwareVersion(Firmware) ? 1 : 0;
    ReadOptions(kind);
    SetStatusRegisters();
    StopIntegration();
    SetHold(0);
    Input.KindQX7300ER = qx7300::IsQX7300ER(GetEquipmentKind()) ? 1 : 0;
    LeaveHighSpeedDisplay();
    IntegrateGroup record;
    record.Mask = 0x200;
    record.Independent = 0;
    SetIntegrate(&record);
  });
}

// Uses the same enable mask and filter table as SetStatusRegisters, so a reconnect works with the
// values of the first set-up.
bool CEqQX7300::SetStatusFilterAll() {
  models::ReconnectSteps steps;
  steps.registers = [this] { return models::SendStatusFilters(*this, kEventStatusEnable, kFilters); };
  // The NULL function must act on every element while measuring. A failed
  // NULL query or set ends the set-up with false (the hold stays as it is)
  // and never leaves as an exception: the reconnect reports it.
  steps.null = [this] {
    models::RestoreNullTargetAll(*this, DeviceId, Input);
    return true;
  };
  return models::SetStatusFilterAll(*this, steps);
}
