// The QX600's group exchange: views, the engine and dialogs read and
// change one setting group at a time through these records; a set stores
// the fields into the group and sends them with the group's operations,
// which read each value back.

#include <QString>

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "base/AppLog.h"
#include "framework/Numbers.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupExchange.h"
#include "models/common/GroupOps.h"
#include "models/common/IntegrateExchange.h"
#include "models/common/SystemRecord.h"
#include "models/qx600/CEqQX600.h"
#include "models/qx600/RangeTables.h"

namespace {

namespace exchange = models::exchange;

// The rows a wave time per division can take, as text in seconds: row 0 is 1 ms, row 8 is 500 ms.
// A row number here is the index held in Display.WaveTdiv and handed out as TimeDivIndex, so the
// order of the rows must match it.
constexpr const char* kTdiv[] = {"1.0E-03",  "2.0E-03",   "5.0E-03",   "10.0E-03", "20.0E-03",
                                 "50.0E-03", "100.0E-03", "200.0E-03", "500.0E-03"};

// A set runs `body` and answers its result; a failure is logged and
// answers 1 (only the numeric exchange reports it to the main window).
int Exchange(const char* method, const std::function<int()>& body) {
  int result = 0;
  // The body's answer reaches result only if the body runs to its end, so a nonzero answer from
  // the guard takes precedence over it.
  const int failed = groups::Guard(CEqQX600::kClassName, method, groups::Post::No, [&] { result = body(); });
  return failed != 0 ? failed : result;
}

// The milliseconds of a wave time per division row; 0 for another (AUTO).
double TdivMs(int row) {
  // The text is converted on each call and scaled from seconds: row 4, "20.0E-03", gives 0.02 *
  // 1000 = 20. A row outside the table is answered before the array is touched.
  return row >= 0 && row < int(std::size(kTdiv)) ? fw::atof(QByteArray(kTdiv[row])) * 1000.0 : 0.0;
}

}  // namespace

// An element number 1 to 3 as it stands; another is a sigma position.
int CEqQX600::ElementOfRecord(int number) {
  // Record numbers count from 1, the model's elements from 0, so 1 to 3 become 0 to 2.
  if (number >= 1 && number <= kMaxElements) return number - 1;
  // A sigma number becomes the first element of its wiring unit. With three elements wired as a
  // one-element unit and then a two-element unit, number 4 asks for index 3, GetElementRange
  // answers 1, e is 2 and the result is 1. With three elements, e is 4 when no such unit exists;
  // that case and numbers below 1 fall back to element 0.
  int unit = 0;
  const int e = GetElementRange(number - 1, &unit) + 1;
  return e < 1 || e == 4 ? 0 : e - 1;
}

// Answers from the model without asking the instrument. Fields whose mask bit is clear keep what
// the caller had in them.
int CEqQX600::GetAveraging(AveragingGroup* r) {
  if (r == nullptr) return 0;
  if (r->Mask & 0x1) r->AverageState = MeasureCalc.AverageState;
  if (r->Mask & 0x2) r->AverageType = MeasureCalc.AverageType;
  if (r->Mask & 0x4) r->AverageCount = MeasureCalc.AverageCount;
  return 0;
}

// Each step ties a mask bit to a field of the group, the record's value for it and the operation
// that sends it. The operations take no value of their own: they work from the group, so the new
// value has to be stored there before they run.
int CEqQX600::SetAveraging(AveragingGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetAveraging", [&] {
    const int id = DeviceId;
    exchange::SetSteps step(r->Mask);
    step(0x1, MeasureCalc.AverageState, r->AverageState, [&] { return MeasureCalc.SetAverageState(*this, id); });
    step(0x2, MeasureCalc.AverageType, r->AverageType, [&] { return MeasureCalc.SetAverageType(*this, id); });
    step(0x4, MeasureCalc.AverageCount, r->AverageCount, [&] { return MeasureCalc.SetAverageCount(*this, id); });
    return step.result();
  });
}

// For a sigma number the record shows the filter of the unit's first element, as ElementOfRecord
// resolves it.
int CEqQX600::GetFilter(FilterGroup* r) {
  if (r != nullptr) exchange::GetFilter(Input.Elements[std::size_t(ElementOfRecord(r->Element))], *r);
  return 0;
}

// The element is looked up inside the guarded body, and only that one is handed on: a sigma number
// does not spread the change over its unit here.
int CEqQX600::SetFilter(FilterGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetFilter", [&] {
    return exchange::SetFilter(*this, DeviceId, Input.Elements[std::size_t(ElementOfRecord(r->Element))], *r);
  });
}

int CEqQX600::GetScaling(ScalingGroup* r) {
  if (r != nullptr) exchange::GetScaling(Input.Elements[std::size_t(ElementOfRecord(r->Element))], *r);
  return 0;
}

// Takes its element the same way as SetFilter, so a record filled by GetScaling can be given back
// with the same element number.
int CEqQX600::SetScaling(ScalingGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetScaling", [&] {
    return exchange::SetScaling(*this, DeviceId, Input.Elements[std::size_t(ElementOfRecord(r->Element))], *r);
  });
}

int CEqQX600::GetHarmonics(HarmonicsGroup* r) {
  if (r == nullptr) return 0;
  // While the order has not been read, its bit is taken out of the caller's own mask: 0xE comes
  // back as 0xC. The caller can tell from this that Order was left unfilled, and must set the bit
  // again before reusing the record to ask for it.
  if (Harmonics.OrderMark.Unread()) r->Mask &= ~0x2;
  if (r->Mask & 0x2) r->Order = Harmonics.OrderLast;
  if (r->Mask & 0x4) r->PllSource = Harmonics.PllSource;
  if (r->Mask & 0x8) r->ThdFormula = Harmonics.Thd;
  return 0;
}

int CEqQX600::SetHarmonics(HarmonicsGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetHarmonics", [&] {
    const int id = DeviceId;
    exchange::SetSteps step(r->Mask);
    step(0x2, Harmonics.OrderLast, r->Order, [&] {
      Harmonics.OrderMark.MarkRead();  // an order given is sent as given
      return Harmonics.SetOrder(*this, id);
    });
    step(0x4, Harmonics.PllSource, r->PllSource, [&] { return Harmonics.SetPllSource(*this, id); });
    step(0x8, Harmonics.Thd, r->ThdFormula, [&] { return Harmonics.SetThd(*this, id); });
    return step.result();
  });
}

// Only the crest factor can be read. Bit 0x2, which SetUtility takes as a request to initialize,
// has no meaning here.
int CEqQX600::GetUtility(UtilityGroup* r) {
  if (r != nullptr && (r->Mask & 0x1)) r->CrestFactor = Input.CrestFactor;
  return 0;
}

// The settings come from the model, but the state and the clock change by themselves and are asked
// of the instrument, which is why this read runs under the guard, unlike the reads of plain
// settings.
int CEqQX600::GetIntegrate(IntegrateGroup* r) {
  namespace integ = records::integrate;
  if (r == nullptr) return 0;
  return Exchange("GetIntegrate", [&] {
    if (integ::Has(*r, integ::kMode)) r->Mode = Integrate.Mode;
    if (integ::Has(*r, integ::kTimer)) {
      r->TimerHour = Integrate.Timers.Hour;
      r->TimerMinute = Integrate.Timers.Minute;
      r->TimerSecond = Integrate.Timers.Second;
    }
    if (integ::Has(*r, integ::kRealTime))
      r->RealTime = exchange::RealTimeFields(Integrate.RealTimeStart, Integrate.RealTimeEnd);
    if (integ::Has(*r, integ::kAutoCal)) r->AutoCal = Integrate.AutoCal;
    if (integ::Has(*r, integ::kWPType)) r->WPType = Integrate.WPType;
    if (integ::Has(*r, integ::kQMode)) r->QMode = Integrate.QMode;
    if (integ::Has(*r, integ::kState)) {
      Integrate.QueryState(*this, DeviceId);
      r->State = Integrate.State;
      // One integrator: every element shows its state.
      r->States.fill(Integrate.State);
    }
    if (integ::Has(*r, integ::kClock)) {
      records::SystemRecord clock;
      // SystemTime changes only when the clock query answers 0. Otherwise the record keeps its
      // earlier time and the exchange goes on to answer 0.
      if (records::systemgroup::QuerySystemTime(*this, DeviceId, clock) == 0) r->SystemTime = clock.SystemTime;
    }
    return 0;
  });
}

// The settings go out before start, stop and reset, so a record that carries both a timer and a
// start begins with the new timer. When several bits are set, the answer is that of the last
// operation run.
int CEqQX600::SetIntegrate(IntegrateGroup* r) {
  namespace integ = records::integrate;
  if (r == nullptr) return 0;
  return Exchange("SetIntegrate", [&] {
    int result = 0;
    if (integ::Has(*r, integ::kMode)) {
      Integrate.Mode = r->Mode;
      result = Integrate.SetMode(*this, DeviceId);
    }
    if (integ::Has(*r, integ::kTimer)) {
      Integrate.Timers = {r->TimerHour, r->TimerMinute, r->TimerSecond};
      result = Integrate.SetTimer(*this, DeviceId);
    }
    // The start and end times are taken only in the two real-time modes. The test reads the
    // group's mode after the mode step above, so one record can switch to a real-time mode and
    // bring its times; in another mode the times are passed over and the group keeps its own.
    if (integ::Has(*r, integ::kRealTime) &&
        (Integrate.Mode == CIntegrate::kRealNormal || Integrate.Mode == CIntegrate::kRealContinuous)) {
      exchange::RealTimeFromFields(r->RealTime, Integrate.RealTimeStart, Integrate.RealTimeEnd);
      result = Integrate.SetRtime(*this, DeviceId);
    }
    if (integ::Has(*r, integ::kAutoCal)) {
      Integrate.AutoCal = r->AutoCal;
      result = Integrate.SetAutoCal(*this, DeviceId);
    }
    if (integ::Has(*r, integ::kWPType)) {
      Integrate.WPType = r->WPType;
      result = Integrate.SetWPType(*this, DeviceId);
    }
    if (integ::Has(*r, integ::kQMode)) {
      Integrate.QMode = r->QMode;
      result = Integrate.SetQMode(*this, DeviceId);
    }
    if (integ::Has(*r, integ::kStart)) result = Integrate.Start(*this, DeviceId);
    if (integ::Has(*r, integ::kStop)) result = Integrate.Stop(*this, DeviceId);
    if (integ::Has(*r, integ::kReset)) result = Integrate.Reset(*this, DeviceId);
    return result;
  });
}

// The time per division is asked of the instrument on each read, then given both as a row and in
// milliseconds. Without mask bit 0x1 nothing is sent and the record stays as it is.
int CEqQX600::GetWave(WaveGroup* r) {
  if (r == nullptr || (r->Mask & 0x1) == 0) return 0;
  return Exchange("GetWave", [&] {
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = TdivMs(Display.WaveTdiv);
    return 0;
  });
}

// The input is TimeDivMs; TimeDivIndex is only an output.
int CEqQX600::SetWave(WaveGroup* r) {
  if (r == nullptr || (r->Mask & 0x1) == 0) return 0;
  return Exchange("SetWave", [&] {
    // The command takes seconds, so 20 ms is sent as 0.02.
    groups::Send(*this, DeviceId, groups::FormatCommand(":DISP:WAVE:TDIV %e", {r->TimeDivMs / 1000.0}),
                 QStringLiteral("SetWave::SendData Error"));
    // The setting is read back, so both fields of the record end up showing what the instrument
    // now holds, which may differ from what was asked.
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = TdivMs(Display.WaveTdiv);
    return 0;
  });
}

// ---- Setup, utility and ranges -----------------------------------------------------------

int CEqQX600::GetSetup(SetupGroup* r) {
  if (r == nullptr) return 0;
  // Both modes are fixed values in this model: they come from no group, and SetSetup has no step
  // for their bits.
  if (r->Mask & 0x1) r->MeasureMode = 4;
  if (r->Mask & 0x200) r->CurrentMode = 4;
  if (r->Mask & 0x2) r->Wiring = Input.Wiring;
  if (r->Mask & 0x4) {
    // The rate travels twice, as its row and as the period in seconds worked out from that row.
    r->UpdateRate = Rate.UpdateRate;
    r->UpdateRateSec = static_cast<float>(CRate::PeriodSeconds(Rate.UpdateRate));
  }
  if (r->Mask & 0x8) r->SyncSrc = Input.Elements[std::size_t(ElementOfRecord(r->Element))].Synchronize;
  if (r->Mask & 0x100) r->MaxHold = MeasureCalc.MaxHold;
  if (r->Mask & 0x400) r->NullState = Input.Null;
  return 0;
}

int CEqQX600::SetSetup(SetupGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetSetup", [&] {
    int result = 0;
    // Wiring goes first: the sync source step below resolves its element number through the
    // present wiring, so it must run after a wiring change in the same record.
    if (r->Mask & 0x2) {
      Input.Wiring = r->Wiring;
      result = Input.SetWiring(*this, DeviceId);
    }
    if (r->Mask & 0x4) {
      Rate.UpdateRate = r->UpdateRate;
      // The seconds are an output here too, worked out from the row asked for; a value the caller
      // put in UpdateRateSec is overwritten.
      r->UpdateRateSec = static_cast<float>(CRate::PeriodSeconds(Rate.UpdateRate));
      result = Rate.SetUpdateRate(*this, DeviceId);
    }
    if (r->Mask & 0x8) {
      // The reference is needed, since the new source must land in the model's element and not in
      // a copy.
      CInputElement& el = Input.Elements[std::size_t(ElementOfRecord(r->Element))];
      el.Synchronize = r->SyncSrc;
      result = el.SetSynchronize(*this, DeviceId);
    }
    if (r->Mask & 0x100) {
      MeasureCalc.MaxHold = r->MaxHold;
      result = MeasureCalc.SetMaxHold(*this, DeviceId);
    }
    if (r->Mask & 0x400) {
      Input.Null = r->NullState;
      result = Input.SetNull(*this, DeviceId);
    }
    return result;
  });
}

// The crest factor is sent before the initialization, so with both bits set the initialization has
// the last word, on the settings and on the answer.
int CEqQX600::SetUtility(UtilityGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetUtility", [&] {
    int result = 0;
    if (r->Mask & 0x1) result = exchange::SetCrestFactor(*this, DeviceId, Input, r->CrestFactor);
    if (r->Mask & 0x2) result = InitializeKeepingItems();
    return result;
  });
}

int CEqQX600::GetRange(RangeGroup* r) {
  if (r == nullptr) return 0;
  const CInputElement& el = Input.Elements[std::size_t(ElementOfRecord(r->ElementNumber))];
  const auto& vt = qx600::VoltageRangeTable();
  const auto& ct = qx600::CurrentRangeTable();
  if (r->FieldMask & 0x1) {
    // The clamp protects only the look-up of text and unit. The record still gets the model's own
    // row number: a row of -1 is reported as -1, with the text of row 0.
    const RangeEntry& row = vt[std::size_t(std::clamp(el.VoltageRange, 0, int(vt.size()) - 1))];
    r->VoltageRange = el.VoltageRange;
    r->VoltageRangeText = row.number;
    r->VoltageUnitCode = row.unitCode;
  }
  if (r->FieldMask & 0x2) r->VoltageAuto = el.VoltageRangeAuto;
  if (r->FieldMask & 0x4) {
    const RangeEntry& row = ct[std::size_t(std::clamp(el.CurrentRange, 0, int(ct.size()) - 1))];
    r->CurrentRange = el.CurrentRange;
    r->CurrentRangeText = row.number;
    r->CurrentUnitCode = row.unitCode;
  }
  if (r->FieldMask & 0x8) r->CurrentSensor = el.Terminal;
  if (r->FieldMask & 0x10) r->CurrentAuto = el.CurrentRangeAuto;
  return 0;
}

// The steps run in a fixed order, whatever the caller had in mind: auto ranges, terminal, given
// rows, largest or smallest, one step up or down, then the read-backs. Later steps build on the
// rows left by earlier ones.
int CEqQX600::SetRange(RangeGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetRange", [&] {
    const int e = ElementOfRecord(r->ElementNumber);
    CInputElement& el = Input.Elements[std::size_t(e)];
    const int id = DeviceId;
    // The terminal decides which current rows apply, so it is refreshed before a step relies on
    // it.
    el.QueryTerminal(*this, id);
    // A mask of -1 asks for a refresh of the element, not a change. It has to be caught here,
    // because -1 has every bit set and would otherwise trigger all the steps below. The values
    // land in the model; the caller fetches them with GetRange.
    if (r->FieldMask == -1) {
      el.QueryVoltageRange(*this, id);
      el.QueryVoltageRangeAuto(*this, id);
      el.QueryTerminal(*this, id);
      el.QueryCurrentRange(*this, id);
      el.QueryCurrentRangeAuto(*this, id);
      return 0;
    }
    const unsigned m = static_cast<unsigned>(r->FieldMask);
    int result = 0;
    if (m & 0x2) {
      el.VoltageRangeAuto = r->VoltageAuto;
      result = el.SetVoltageRangeAuto(*this, id);
    }
    if (m & 0x10) {
      el.CurrentRangeAuto = r->CurrentAuto;
      result = el.SetCurrentRangeAuto(*this, id);
    }
    if (m & 0x8) {
      el.Terminal = r->CurrentSensor;
      // A row of the old terminal need not exist on the new one, so the change starts from the
      // largest range of the new terminal. If bit 0x4 is set as well, the record's own row is sent
      // afterwards and stands.
      el.CurrentRange = GetCurrentRangeMax(el.Terminal == 1, 0);
      result = el.SetCurrentRange(*this, id);
    }
    if (m & 0x1) {
      el.VoltageRange = r->VoltageRange;
      result = el.SetVoltageRange(*this, id);
    }
    if (m & 0x4) {
      el.CurrentRange = r->CurrentRange;
      result = el.SetCurrentRange(*this, id);
    }
    if (m & (0x100 | 0x800)) {
      // Bit 0x100 asks for the largest range and 0x800 for the smallest; with both set the largest
      // is taken.
      el.VoltageRange = (m & 0x100) ? GetVoltageRangeMax(e) : GetVoltageRangeMin(e);
      result = el.SetVoltageRange(*this, id);
    }
    // One step within the group: a step past its bounds ends the change.
    if (m & (0x200 | 0x400)) {
      // Up is +1 and down is -1, so both bits together cancel out and the present row is sent
      // again. From row 3, bit 0x200 tries row 4.
      const int step = ((m & 0x200) ? 1 : 0) - ((m & 0x400) ? 1 : 0);
      const int next = el.VoltageRange + step;
      // Leaving here also skips the current steps and the read-backs below; the answer is what the
      // earlier steps gave.
      if (next < 0 || next < GetVoltageRangeMin(e) || next > GetVoltageRangeMax(e)) return result;
      el.VoltageRange = next;
      result = el.SetVoltageRange(*this, id);
    }
    // Read after the terminal step, so the limits below belong to the terminal now chosen.
    const bool external = el.Terminal == 1;
    if (m & (0x1000 | 0x8000)) {
      el.CurrentRange = (m & 0x1000) ? GetCurrentRangeMax(external, e) : GetCurrentRangeMin(external, e);
      result = el.SetCurrentRange(*this, id);
    }
    if (m & (0x2000 | 0x4000)) {
      const int step = ((m & 0x2000) ? 1 : 0) - ((m & 0x4000) ? 1 : 0);
      const int next = el.CurrentRange + step;
      if (next < 0 || next < GetCurrentRangeMin(external, e) || next > GetCurrentRangeMax(external, e)) return result;
      el.CurrentRange = next;
      result = el.SetCurrentRange(*this, id);
    }
    // The voltage read-back ends the exchange, so the current read-back below is reached only when
    // this bit is clear. The answer is that of the auto range query.
    if (m & 0x10000) {
      result = el.QueryVoltageRangeAuto(*this, id);
      el.QueryVoltageRange(*this, id);
      const RangeEntry& row =
          qx600::VoltageRangeTable()[std::size_t(std::clamp(el.VoltageRange, 0, qx600::kVoltageRows))];
      r->VoltageRange = el.VoltageRange;
      r->VoltageRangeText = row.number;
      r->VoltageUnitCode = row.unitCode;
      return result;
    }
    if (m & 0x20000) {
      result = el.QueryCurrentRangeAuto(*this, id);
      // The terminal is read before the range, as the current rows differ between the direct input
      // and the sensor input.
      el.QueryTerminal(*this, id);
      el.QueryCurrentRange(*this, id);
      const RangeEntry& row =
          qx600::CurrentRangeTable()[std::size_t(std::clamp(el.CurrentRange, 0, qx600::kCurrentRows))];
      r->CurrentRange = el.CurrentRange;
      r->CurrentRangeText = row.number;
      r->CurrentUnitCode = row.unitCode;
    }
    return result;
  });
}
