// The QX8500's group exchange: the main window, the auto-range thread, the
// measurement thread and the settings-file read change one setting area at
// a time through these records. A set stores the fields into the groups and
// sends them with the groups' own operations, which read each value back.

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>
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
#include "models/common/IntegrationStatus.h"
#include "models/common/TrendItems.h"
#include "models/qx8500/CEqQX8500.h"
#include "models/qx8500/RangeTables.h"

namespace {

namespace exchange = models::exchange;

// The motor's analog input ranges in volts, by the motor group's range index.
constexpr const char* kMotorRanges[] = {"1.0E+00", "2.0E+00", "5.0E+00", "10.0E+00", "20.0E+00"};

using Item = models::ItemCode;
using Element = qx8500::CInputElement;

void Log(const char* method, const char* description) {
  WriteAppLog(QString(), QString::fromLatin1(CEqQX8500::kClassName), QString::fromLatin1(method),
              QString::fromLatin1(description), QString(), LogDebug);
}

// A set's frame: runs `body` and answers its result; a failure is logged
// and answers 1. Only the numeric exchange reports a communication failure
// to the main window.
int Exchange(const char* method, const std::function<int()>& body, groups::Post post = groups::Post::No) {
  int result = 0;
  const int failed = groups::Guard(CEqQX8500::kClassName, method, post, [&] { result = body(); });
  // When the body throws, result still holds its initial 0, so the guard's answer is what tells of
  // the failure. Otherwise the body's own result passes through.
  return failed != 0 ? failed : result;
}

double MotorRangeVolts(int index) {
  // Index 2 gives 5.0. An index outside the table gives 0, which makes both analog limits 0
  // instead of reading past the array.
  return index >= 0 && index < int(std::size(kMotorRanges)) ? fw::atof(QByteArray(kMotorRanges[index])) : 0.0;
}

// The limits of a motor input: ±(scaling × range) for an analog input, the
// pulse range for a pulse input.
void MotorLimits(int type, double scaling, int range, const std::array<double, 2>& pulse, float* upper, float* lower) {
  if (type == 0) {
    // The absolute value keeps the upper limit above the lower one when the scaling is negative: a
    // scaling of -20 on the 5 V range gives +100 and -100.
    const double limit = std::fabs(scaling * MotorRangeVolts(range));
    *upper = static_cast<float>(limit);
    *lower = static_cast<float>(-limit);
  } else {
    *upper = static_cast<float>(pulse[0]);
    *lower = static_cast<float>(pulse[1]);
  }
}

void FillVoltage(RangeGroup& r, const Element& el) {
  // Index, number text and unit code are filled together from one table row, so the record can't
  // show a number with another range's unit. SetRange hands this function on to the shared range
  // steps as well.
  const RangeEntry& row = qx8500::VoltageRow(el.VoltageRange);
  r.VoltageRange = el.VoltageRange;
  r.VoltageRangeText = row.number;
  r.VoltageUnitCode = row.unitCode;
}

void FillCurrent(RangeGroup& r, const Element& el) {
  const RangeEntry& row = qx8500::CurrentRow(el.CurrentRange);
  r.CurrentRange = el.CurrentRange;
  r.CurrentRangeText = row.number;
  r.CurrentUnitCode = row.unitCode;
}

}  // namespace

// An element number beyond this instrument's elements is a sum-group
// column: the first element of that group's unit. A number that still names
// no element of this instrument addresses element 1.
Element& CEqQX8500::ExchangeElement(int number) {
  // At least 1 even when the instrument reports no elements, so the last fallback below still
  // names an existing array slot.
  const int count = std::clamp(GetElementNum(false), 1, kMaxElements);
  int e = number;
  // Zero and negative numbers take this path too. GetElementRange works with zero-based indexes,
  // hence the -1 going in and the +1 coming out: on a four-element instrument number 5 asks for
  // index 4, and an answer of 0 selects element 1.
  if (e < 1 || e > count) e = GetElementRange(e - 1, nullptr) + 1;
  if (e < 1 || e > count) e = 1;
  return Input.Elements[std::size_t(e - 1)];
}

// ---- Setup ----------------------------------------------------------------------------

int CEqQX8500::GetSetup(SetupGroup* r) {
  // Answers from the stored fields without asking the instrument, so the values are as fresh as
  // the last query or set. A null record is answered with 0, the same as success.
  if (r == nullptr) return 0;
  const Element& el = ExchangeElement(r->Element);
  // Reading has a bit for each mode: 0x001 returns the voltage mode under the name MeasureMode,
  // 0x200 the current mode. SetSetup differs, taking both modes with 0x001 and having no step for
  // 0x200.
  if (r->Mask & 0x001) r->MeasureMode = el.VoltageMode;
  if (r->Mask & 0x200) r->CurrentMode = el.CurrentMode;
  if (r->Mask & 0x002) r->Wiring = Input.Wiring;
  if (r->Mask & 0x004) {
    r->UpdateRate = Rate.UpdateRate;
    r->UpdateRateSec = static_cast<float>(UpdateRateSeconds(Rate.UpdateRate));
  }
  if (r->Mask & 0x008) r->SyncSrc = el.Synchronize;
  if (r->Mask & 0x100) r->MaxHold = Measure.MaxHold;
  if (r->Mask & 0x400) r->NullState = Input.Null;
  return 0;
}

int CEqQX8500::SetSetup(SetupGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetSetup", [&] {
    Element& el = ExchangeElement(r->Element);
    const int id = DeviceId;
    // The seconds are worked out from the requested index and written back, so whatever the caller
    // had put in UpdateRateSec is replaced by the value that belongs to the index.
    if (r->Mask & 0x004) r->UpdateRateSec = static_cast<float>(UpdateRateSeconds(r->UpdateRate));
    // Both modes go with the one bit.
    exchange::SetSteps step(r->Mask);
    // Each step names its mask bit, the stored field, the requested value and the operation that
    // sends it. The operations take no value themselves: they send what the group holds, so the
    // field has to be stored first.
    step(0x001, el.CurrentMode, r->CurrentMode, [&] { return el.SetCurrentMode(*this, id); });
    step(0x001, el.VoltageMode, r->MeasureMode, [&] { return el.SetVoltageMode(*this, id); });
    step(0x002, Input.Wiring, r->Wiring, [&] { return Input.SetWiring(*this, id); });
    step(0x004, Rate.UpdateRate, r->UpdateRate, [&] { return Rate.SetUpdateRate(*this, id); });
    step(0x008, el.Synchronize, r->SyncSrc, [&] { return el.SetSynchronize(*this, id); });
    step(0x100, Measure.MaxHold, r->MaxHold, [&] { return Measure.SetMaxHold(*this, id); });
    step(0x400, Input.Null, r->NullState, [&] { return Input.SetNull(*this, id); });
    return step.result();
  });
}

// ---- Averaging, filters, scaling, harmonics -----------------------------------------------

int CEqQX8500::GetAveraging(AveragingGroup* r) {
  if (r == nullptr) return 0;
  if (r->Mask & 0x1) r->AverageState = Measure.AveState;
  if (r->Mask & 0x2) r->AverageType = Measure.AveType;
  if (r->Mask & 0x4) r->AverageCount = Measure.AveCount;
  return 0;
}

int CEqQX8500::SetAveraging(AveragingGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetAveraging", [&] {
    const int id = DeviceId;
    // The count after the type: its read-back re-reads the count.
    exchange::SetSteps step(r->Mask);
    step(0x1, Measure.AveState, r->AverageState, [&] { return Measure.SetAverageState(*this, id); });
    step(0x2, Measure.AveType, r->AverageType, [&] { return Measure.SetAverageType(*this, id); });
    step(0x4, Measure.AveCount, r->AverageCount, [&] { return Measure.SetAverageCount(*this, id); });
    return step.result();
  });
}

int CEqQX8500::GetFilter(FilterGroup* r) {
  if (r != nullptr) exchange::GetFilter(ExchangeElement(r->Element), *r);
  return 0;
}

int CEqQX8500::SetFilter(FilterGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetFilter", [&] { return exchange::SetFilter(*this, DeviceId, ExchangeElement(r->Element), *r); });
}

int CEqQX8500::GetScaling(ScalingGroup* r) {
  if (r != nullptr) exchange::GetScaling(ExchangeElement(r->Element), *r);
  return 0;
}

int CEqQX8500::SetScaling(ScalingGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetScaling", [&] { return exchange::SetScaling(*this, DeviceId, ExchangeElement(r->Element), *r); });
}

int CEqQX8500::GetHarmonics(HarmonicsGroup* r) {
  if (r == nullptr) return 0;
  // An order that has not been read yet is taken out of the caller's mask. The caller can tell
  // from the cleared bit that Order was left as it came.
  if (Harmonics.OrderMark.Unread()) r->Mask &= ~0x2;
  // The second entry of the pair is the one exchanged, here and in SetHarmonics; the first is not
  // carried by the record.
  if (r->Mask & 0x2) r->Order = Harmonics.Order[1];
  if (r->Mask & 0x4) r->PllSource = Harmonics.PllSource;
  if (r->Mask & 0x8) r->ThdFormula = Harmonics.Thd;
  return 0;
}

int CEqQX8500::SetHarmonics(HarmonicsGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetHarmonics", [&] {
    const int id = DeviceId;
    exchange::SetSteps step(r->Mask);
    step(0x2, Harmonics.Order[1], r->Order, [&] {
      // Has to come before SetOrder. From then on GetHarmonics reports the order instead of
      // clearing its bit.
      Harmonics.OrderMark.MarkRead();  // an order given is sent as given
      return Harmonics.SetOrder(*this, id);
    });
    step(0x4, Harmonics.PllSource, r->PllSource, [&] { return Harmonics.SetPllSource(*this, id); });
    step(0x8, Harmonics.Thd, r->ThdFormula, [&] { return Harmonics.SetThd(*this, id); });
    return step.result();
  });
}

// ---- Utility ------------------------------------------------------------------------

int CEqQX8500::GetUtility(UtilityGroup* r) {
  if (r != nullptr && (r->Mask & 0x1)) r->CrestFactor = Input.CrestFactor;
  return 0;
}

int CEqQX8500::SetUtility(UtilityGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetUtility", [&] {
    int result = 0;
    if (r->Mask & 0x1) result = exchange::SetCrestFactor(*this, DeviceId, Input, r->CrestFactor);
    if (r->Mask & 0x2) {
      // The reset empties the instrument's numeric items; the views still
      // ask for the ones they had. Every step runs; the first failure is
      // the answer.
      const int count = std::clamp(Numeric.NormalNumber, 0, CNumeric::kItems);
      // The items are copied into a vector of their own before the call, because the reset would
      // otherwise take away the list to be restored. The clamped count keeps the end iterator
      // inside the table, and a negative count gives an empty list.
      return models::InitializeKeepingItems(
          *this, std::vector<Item>(Numeric.NumericItem.begin(), Numeric.NumericItem.begin() + count),
          models::InitializeAnswer::FirstFailure);
    }
    return result;
  });
}

// ---- Ranges ---------------------------------------------------------------------------

int CEqQX8500::GetRange(RangeGroup* r) {
  if (r == nullptr) return 0;
  const Element& el = ExchangeElement(r->ElementNumber);
  if (r->FieldMask & 0x1) FillVoltage(*r, el);
  if (r->FieldMask & 0x2) r->VoltageAuto = el.VoltageRangeAuto;
  if (r->FieldMask & 0x4) FillCurrent(*r, el);
  if (r->FieldMask & 0x8) r->CurrentSensor = el.Terminal;
  if (r->FieldMask & 0x10) r->CurrentAuto = el.CurrentRangeAuto;
  return 0;
}

int CEqQX8500::SetRange(RangeGroup* r) {
  if (r == nullptr) return 0;
  Element& el = ExchangeElement(r->ElementNumber);
  const int id = DeviceId;
  // The value -1 has every bit set, so it has to be caught before the range steps could take it
  // for a request to set everything. The six queries refresh the stored element and leave the
  // record untouched; GetRange then delivers the new values.
  if (r->FieldMask == -1) {
    // The auto-range poll: a failure reaches the caller.
    el.QueryVoltageRange(*this, id);
    el.QueryVoltageRangeAuto(*this, id);
    el.QueryCurrentRange(*this, id);
    el.QueryCurrentRangeAuto(*this, id);
    el.QueryCurrentMode(*this, id);
    el.QueryVoltageMode(*this, id);
    return 0;
  }
  // The index comes from the element found, not from the record's number, which may name a sum
  // group. Element counts from 1 and the shared steps get it counted from 0.
  return Exchange("SetRange",
                  [&] { return exchange::SetRangeSteps(*this, id, el, el.Element - 1, *r, FillVoltage, FillCurrent); });
}

// ---- Numeric items ------------------------------------------------------------------------

int CEqQX8500::GetNumeric(NumericGroup* r) {
  if (r == nullptr) return 0;
  const auto at = [&](const auto& items, int count) {
    // Bounded by the count in use and by the table size. With 10 items in use, index 12 yields a
    // default item although the table may have a slot there, so leftovers beyond the count are not
    // reported.
    const int limit = std::min(count, int(items.size()));
    return r->ItemIndex >= 0 && r->ItemIndex < limit ? items[std::size_t(r->ItemIndex)] : Item{};
  };
  if (r->Mask & 0x1) r->ItemCount = Numeric.NormalNumber;
  const bool list = (r->Mask & 0x8) != 0;
  if (r->Mask & 0x2) {
    const Item item = at(Numeric.NumericItem, Numeric.NormalNumber);
    r->Function = item.function;
    r->Element = item.element;
    r->Order = item.order;
  }
  if (r->Mask & 0x4) r->ItemCount = Numeric.ListNumber;
  if (list) {
    const Item item = at(Numeric.ListItem, Numeric.ListNumber);
    r->Function = item.function;
    r->Element = item.element;
    r->Order = item.order;
  }
  // Requests for counts alone end here. What follows checks the element of an item that was just
  // read, and without an item bit r->Element is merely what the caller passed in.
  if (r->Mask == 0x1 || r->Mask == 0x4 || (r->Mask & (0x2 | 0x8)) == 0) return 0;
  // Elements in items count from 0 and run on into the sum groups. If the total were 6, element 5
  // would be accepted and 6 would be moved to 0, which is element 1.
  if (r->Element < GetElementNum(true)) return 0;
  // An element or sum group this instrument lacks: the item moves to
  // element 1 on the instrument too. A list request repairs the list item.
  r->Element = 0;
  return Exchange(
      "GetNumeric",
      [&] {
        // Function and order are kept and the element alone changes, so the item still shows the
        // same quantity.
        const Item repaired{r->Function, 0, r->Order};
        if (list) {
          Numeric.ListItem[std::size_t(r->ItemIndex)] = repaired;
          // The tables count items from 0, the item operations from 1.
          return Numeric.SetListItem(*this, DeviceId, r->ItemIndex + 1);
        }
        Numeric.NumericItem[std::size_t(r->ItemIndex)] = repaired;
        return Numeric.SetNumericItem(*this, DeviceId, r->ItemIndex + 1);
      },
      groups::Post::Yes);
}

int CEqQX8500::SetNumeric(NumericGroup* r) {
  if (r == nullptr) return 0;
  const Item item{r->Function, r->Element, r->Order};
  // An index outside the item tables is the caller's error: refused before
  // anything is stored or sent.
  const auto check = [&](int limit, const char* name) {
    // Both possible indexes are checked before the sending part starts. A request with bits 0x2
    // and 0x8 whose index fits the numeric table but not the list table is therefore refused as a
    // whole, with the numeric item unchanged.
    if (r->ItemIndex < 0 || r->ItemIndex >= limit) {
      // Throwing inside Exchange gives a refusal the same log entry and nonzero answer as a failed
      // command. Post stays at No here, so unlike a failure in the sending part it is not reported
      // as a communication failure.
      return Exchange(
          name, [&]() -> int { groups::ThrowValue(name, QStringLiteral("ItemIndex"), QString::number(r->ItemIndex)); });
    }
    return 0;
  };
  if ((r->Mask & 0x2) != 0) {
    if (const int refused = check(CNumeric::kItems, "SetNumericItem")) return refused;
  }
  if ((r->Mask & 0x8) != 0) {
    if (const int refused = check(CNumeric::kListItems, "SetListItem")) return refused;
  }
  return Exchange(
      "SetNumeric",
      [&] {
        const int id = DeviceId;
        int result = 0;
        // The instrument outputs every item the program may ask for.
        if (r->Mask & 0x1) {
          Numeric.NormalNumber = CNumeric::kItems;
          result = records::numeric::SetNumericNumber(*this, id, Numeric);
        }
        if (r->Mask & 0x2) {
          Numeric.NumericItem[std::size_t(r->ItemIndex)] = item;
          result = Numeric.SetNumericItem(*this, id, r->ItemIndex + 1);
          // Read back only after a successful send, so that a failed send keeps its own error as
          // the answer.
          if (result == 0) result = Numeric.QueryNumericItem(*this, id, r->ItemIndex + 1, true);
        }
        if (r->Mask & 0x4) result = records::numeric::SetListNumber(*this, id, Numeric);
        if (r->Mask & 0x8) {
          Numeric.ListItem[std::size_t(r->ItemIndex)] = item;
          result = Numeric.SetListItem(*this, id, r->ItemIndex + 1);
        }
        return result;
      },
      groups::Post::Yes);
}

// ---- Integration ---------------------------------------------------------------------------

int CEqQX8500::GetIntegrate(IntegrateGroup* r) {
  namespace integ = records::integrate;
  if (r == nullptr) return 0;
  // Runs in the set's frame although it is a read: state and clock are asked from the instrument
  // and may fail, while mode, timer and the other times come from the stored fields.
  return Exchange("GetIntegrate", [&] {
    if (integ::Has(*r, integ::kMode)) r->Mode = Integrate.Mode;
    if (integ::Has(*r, integ::kTimer)) {
      r->TimerHour = Integrate.TimerHour;
      r->TimerMinute = Integrate.TimerMinute;
      r->TimerSecond = Integrate.TimerSecond;
    }
    integ::GetRatedTime(*r, Aoutput.IrTime.wHour, Aoutput.IrTime.wMinute, Aoutput.IrTime.wSecond,
                        Aoutput.IrTimeMark);
    if (integ::Has(*r, integ::kRealTime)) {
      r->RealTime = exchange::RealTimeFields(Integrate.RtimeStart, Integrate.RtimeEnd);
    }
    if (integ::Has(*r, integ::kAutoCal)) r->AutoCal = Integrate.AutoCal;
    if (integ::Has(*r, integ::kState)) {
      Integrate.QueryState(*this, DeviceId);
      r->State = Integrate.State;
      // One integrator: every element shows its state.
      r->States.fill(Integrate.State);
    }
    if (integ::Has(*r, integ::kClock)) {
      // A clock query that answers with an error leaves the caller's SystemTime as it was, and the
      // call as a whole still answers 0.
      if (System.QuerySystemTime(*this, DeviceId) == 0) r->SystemTime = System.SystemTime;
    }
    return 0;
  });
}

int CEqQX8500::SetIntegrate(IntegrateGroup* r) {
  namespace integ = records::integrate;
  if (r == nullptr) return 0;
  return Exchange("SetIntegrate", [&] {
    const int id = DeviceId;
    const auto w = [](int v) { return groups::TimeWord(v); };
    int result = 0;
    // Comes first because the real-time step below tests the stored mode. A record carrying mode 2
    // together with start and end times gets both sent in one call; with mode 0 the times are
    // neither stored nor sent.
    if (integ::Has(*r, integ::kMode)) {
      Integrate.Mode = r->Mode;
      result = Integrate.SetMode(*this, id);
    }
    if (integ::Has(*r, integ::kTimer)) {
      Integrate.TimerHour = w(r->TimerHour);
      Integrate.TimerMinute = w(r->TimerMinute);
      Integrate.TimerSecond = w(r->TimerSecond);
      result = Integrate.SetTimer(*this, id);
    }
    if (integ::Has(*r, integ::kRatedTime) && IsDAOutputEnable()) {
      Aoutput.IrTime.wHour = w(r->DARatedHour);
      Aoutput.IrTime.wMinute = w(r->DARatedMinute);
      Aoutput.IrTime.wSecond = w(r->DARatedSecond);
      Aoutput.IrTimeMark.MarkRead();  // a time given is sent as given
      result = Aoutput.SetIRTime(*this, id);
    }
    if (integ::Has(*r, integ::kRealTime) && (Integrate.Mode == 2 || Integrate.Mode == 3)) {
      exchange::RealTimeFromFields(r->RealTime, Integrate.RtimeStart, Integrate.RtimeEnd);
      result = Integrate.SetRtime(*this, id);
    }
    if (integ::Has(*r, integ::kAutoCal)) {
      Integrate.AutoCal = r->AutoCal;
      result = Integrate.SetAutoCal(*this, id);
    }
    // Placed after mode, timer and times, so a record that sets them and starts as well begins the
    // integration with the new settings.
    if (integ::Has(*r, integ::kStart)) {
      result = Integrate.Start(*this, id);
      // The instrument may have changed ranges as the integration began.
      for (int e = 0; e < std::clamp(GetElementNum(false), 0, kMaxElements); ++e) {
        // Auto flags and ranges are both read again, so that the stored values used by GetRange
        // match the instrument from here on. The lower clamp of 0 lets the loop run empty when no
        // elements are reported.
        Element& el = Input.Elements[std::size_t(e)];
        el.QueryVoltageRangeAuto(*this, id);
        el.QueryCurrentRangeAuto(*this, id);
        el.QueryVoltageRange(*this, id);
        el.QueryCurrentRange(*this, id);
      }
      // The motor inputs have ranges of their own, and GetMotorRange computes its limits from
      // these stored values.
      if (IsMotorEnable()) {
        Motor.QuerySpeedAuto(*this, id);
        Motor.QueryTorqueAuto(*this, id);
        Motor.QuerySpeedRange(*this, id);
        Motor.QueryTorqueRange(*this, id);
      }
      // A start switches NULL off.
      if (result == 0) Input.Null = 0;
    }
    if (integ::Has(*r, integ::kStop)) {
      result = Integrate.Stop(*this, id);
      // NULL is asked from the instrument instead of being assumed, unlike after a start. The
      // query's return value is not used: the answer remains that of the stop.
      Input.QueryNull(*this, id, true);
    }
    // Follows the stop, so a record with both bits ends the integration before it is reset.
    if (integ::Has(*r, integ::kReset)) {
      result = Integrate.Reset(*this, id);
      Input.QueryNull(*this, id, true);
    }
    return result;
  });
}

bool CEqQX8500::UpdateIntegStatus(int) {
  const int caught = groups::Guard(kClassName, "UpdateIntegStatus", groups::Post::No, [&] {
    // A normal integration with a timer may have run out since the last look.
    const bool timer = Integrate.TimerHour != 0 || Integrate.TimerMinute != 0 || Integrate.TimerSecond != 0;
    // With a timer of 0:00:00, or in another mode, this first look is skipped. Otherwise a time-up
    // state is noted in the application state before the display is updated below.
    if (Integrate.Mode == 0 && timer) {
      Integrate.QueryState(*this, DeviceId);
      if (Integrate.State == CIntegrate::kTimeUp) AppState::Get().IntegrationStatus = 6;
    }
    // Needed in its own right because the query above is conditional. When both run, the display
    // gets this later state.
    Integrate.QueryState(*this, DeviceId);
    records::ShowIntegrationState(Integrate.State, Integrate.Mode, true);
  });
  // True means that nothing was thrown; it says nothing about whether an integration is running.
  return caught == 0;
}

// ---- Wave time base and motor ranges ---------------------------------------------------

int CEqQX8500::GetWave(WaveGroup* r) {
  if (r == nullptr || (r->Mask & 0x1) == 0) return 0;
  return Exchange("GetWave", [&] {
    Log("GetWave", "Start");
    // Unlike most reads in this group exchange, this one asks the instrument first, so the record
    // shows its present time base and not the last stored one.
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = CDisplay::WaveTdivSeconds(Display.WaveTdiv) * 1000.0;
    Log("GetWave", "End");
    return 0;
  });
}

// Sent whatever the harmonics band: the caller asks for this time base.
int CEqQX8500::SetWave(WaveGroup* r) {
  if (r == nullptr || (r->Mask & 0x1) == 0) return 0;
  return Exchange("SetWave", [&] {
    Log("SetWave", "Start");
    // The record holds milliseconds and the command takes seconds: 5 ms is sent as 0.005. The time
    // alone decides; the record's TimeDivIndex is not looked at.
    groups::Send(*this, DeviceId, groups::FormatCommand(":DISP:WAVE:TDIV %e", {r->TimeDivMs / 1000.0}),
                 QStringLiteral("SetWave::SendData Error"));
    // The instrument's own answer replaces index and time in the record, so the caller sees the
    // time base actually in force even if it differs from the one asked for.
    Display.QueryWaveTdiv(*this, DeviceId);
    r->TimeDivIndex = Display.WaveTdiv;
    r->TimeDivMs = CDisplay::WaveTdivSeconds(Display.WaveTdiv) * 1000.0;
    Log("SetWave", "End");
    return 0;
  });
}

int CEqQX8500::GetMotorRange(MotorRangeGroup* r) {
  if (r == nullptr) return 0;
  // The four limits are filled whatever the mask says; the bits below govern the two range indexes
  // alone. All of it is computed from stored motor fields, without a query.
  MotorLimits(Motor.SpeedType, Motor.SpeedScaling, Motor.SpeedRange, Motor.SpeedPulseRange, &r->SpeedUpper,
              &r->SpeedLower);
  MotorLimits(Motor.TorqueType, Motor.TorqueScaling, Motor.TorqueRange, Motor.TorquePulseRange, &r->TorqueUpper,
              &r->TorqueLower);
  if (r->Mask & 0x1) r->SpeedRange = Motor.SpeedRange;
  if (r->Mask & 0x2) r->TorqueRange = Motor.TorqueRange;
  return 0;
}

// Nothing is sent: the instrument's own range choice is read.
int CEqQX8500::SetMotorRange(MotorRangeGroup* r) {
  if (r == nullptr) return 0;
  return Exchange("SetMotorRange", [&] {
    // One input per call: with both bits set, speed is read and the call ends before torque. The
    // limits in the record are not renewed here, that is left to GetMotorRange.
    if (r->Mask & 0x1) {
      Motor.QuerySpeedAuto(*this, DeviceId);
      Motor.QuerySpeedRange(*this, DeviceId);
      r->SpeedRange = Motor.SpeedRange;
      return 0;
    }
    if (r->Mask & 0x2) {
      Motor.QueryTorqueAuto(*this, DeviceId);
      Motor.QueryTorqueRange(*this, DeviceId);
      r->TorqueRange = Motor.TorqueRange;
    }
    return 0;
  });
}
