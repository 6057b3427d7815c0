// The group get and set operations of the QX410 family: which record field
// each mask bit selects and which group operation each set bit runs.

#include "base/AppState.h"
#include "base/CQxException.h"
#include "framework/Numbers.h"
#include "instrument/ConnectionSetting.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/IntegrateExchange.h"
#include "models/common/SpecialValues.h"
#include "models/qx410/CEqQX410.h"
#include "models/qx410/GroupFrame.h"
#include "models/qx410/ItemTokens.h"

namespace {

// Moves settings between the caller's group records and the members of CEqQX410, and sends changed
// ones to the instrument. A get mostly copies members into the fields its mask names; integration
// state and wave observation are queried first. A set stores the field in the member and then
// calls that member's operation, which gets no value as an argument, so the store has to come
// first. Sets run inside qx410::Guard, whose nonzero result is treated as failure; what was stored
// or sent before an exception stays so. Bits are handled in the order of the code, which matters
// where one step prepares the next.
constexpr const char* kTimeouts[] = {"1", "5", "10", "20"};

// The rate table depends on the edition, so the same row can stand for different periods. A row
// outside the table gives 0.0 instead of reading past its end.
double UpdateRateSeconds(bool eEdition, int row) {
  const auto rates = qx410::UpdateRates(eEdition);
  if (row < 0 || static_cast<std::size_t>(row) >= rates.size()) return 0.0;
  return fw::atof(rates[static_cast<std::size_t>(row)]);
}

}  // namespace

// ---- Setup, averaging, filter -----------------------------------------------------

double CEqQX410::GetUpdateRatePeriod(int row) const { return UpdateRateSeconds(IsEEdition(), row); }

// Works from the stored Setup alone and sends no query. Fields whose bit is clear keep what the
// caller had in them.
int CEqQX410::GetSetup(SetupGroup* r) {
  const int m = r->Mask;
  if (m & 0x1) r->MeasureMode = Setup.InputMode;
  if (m & 0x2) r->Wiring = Setup.Wiring;
  if (m & 0x4) {
    r->UpdateRate = Setup.UpdateRate;
    double seconds = UpdateRateSeconds(IsEEdition(), Setup.UpdateRate);
    // The automatic rate of the E edition has no fixed period, so 0.1 s is reported in place of
    // the table's value.
    if (IsEEdition() && Setup.UpdateRate == qx410::kRateAuto) seconds = 0.1;
    r->UpdateRateSec = static_cast<float>(seconds);
    const int t = Setup.UpdateRateAutoTimeout;
    // The stored timeout is an index into kTimeouts, not a time: index 2 gives 10 s. Outside 0 to
    // 3, or without the E edition, the record gets 0.
    r->AutoTimeoutSec = IsEEdition() && t >= 0 && t < 4 ? static_cast<float>(fw::atof(kTimeouts[t])) : 0.0f;
  }
  if (m & 0x8) r->SyncSrc = Setup.Synchronize;
  if (m & 0x10) r->MathChoice = Setup.MathType;
  if (m & 0x20) r->Arithmetic = Setup.Spare7;
  if (m & 0x40) r->CrestFactorOf = Setup.Spare8;
  if (m & 0x80) r->AverageOf = Setup.Spare10;
  if (m & 0x100) r->MaxHold = Setup.MaxHold;
  return 0;
}

int CEqQX410::SetSetup(SetupGroup* r) {
  return qx410::Guard(kClassName, "SetSetup", [&] {
    const int m = r->Mask;
    const int id = DeviceId;
    // The comma keeps the store and the send under one condition. Splitting it into two statements
    // without braces would send the mode even when the bit is clear.
    if (m & 0x1) Setup.InputMode = r->MeasureMode, Setup.SetInputMode(*this, id);
    if (m & 0x2) Setup.Wiring = r->Wiring, Setup.SetWiring(*this, id);
    if (m & 0x4) {
      // The period is written back into the caller's record, so that after the set it matches the
      // row that was asked for.
      r->UpdateRateSec = static_cast<float>(UpdateRateSeconds(IsEEdition(), r->UpdateRate));
      Setup.UpdateRate = r->UpdateRate;
      Setup.SetUpdateRate(*this, id);
    }
    if (m & 0x8) Setup.Synchronize = r->SyncSrc, Setup.SetSynchronize(*this, id);
    if (m & 0x10) Setup.MathType = r->MathChoice, Setup.SetMathType(*this, id);
    // The three Spare fields are only kept in the program: no command follows, and GetSetup hands
    // them back from the same members.
    if (m & 0x20) Setup.Spare7 = r->Arithmetic;
    if (m & 0x40) Setup.Spare8 = r->CrestFactorOf;
    if (m & 0x80) Setup.Spare10 = r->AverageOf;
    if (m & 0x100) Setup.MaxHold = r->MaxHold, Setup.SetMaxHold(*this, id);
  });
}

int CEqQX410::GetAveraging(AveragingGroup* r) {
  if (r->Mask & 0x1) r->AverageState = Averaging.State;
  if (r->Mask & 0x2) r->AverageType = Averaging.Type;
  if (r->Mask & 0x4) r->AverageCount = Averaging.Count;
  return 0;
}

// State, type and count are sent one by one in this order. If one of them throws, the later ones
// are neither stored nor sent.
int CEqQX410::SetAveraging(AveragingGroup* r) {
  return qx410::Guard(kClassName, "SetAveraging", [&] {
    if (r->Mask & 0x1) Averaging.State = r->AverageState, Averaging.SetAveState(*this, DeviceId);
    if (r->Mask & 0x2) Averaging.Type = r->AverageType, Averaging.SetAveType(*this, DeviceId);
    if (r->Mask & 0x4) Averaging.Count = r->AverageCount, Averaging.SetAveCount(*this, DeviceId);
  });
}

int CEqQX410::GetFilter(FilterGroup* r) {
  if (r->Mask & 0x1) r->LineFilter = Filter.LineFilter;
  if (r->Mask & 0x2) r->FreqFilter = Filter.FreqFilter;
  return 0;
}

int CEqQX410::SetFilter(FilterGroup* r) {
  return qx410::Guard(kClassName, "SetFilter", [&] {
    if (r->Mask & 0x1) Filter.LineFilter = r->LineFilter, Filter.SetLineFilter(*this, DeviceId);
    if (r->Mask & 0x2) Filter.FreqFilter = r->FreqFilter, Filter.SetFreqFilter(*this, DeviceId);
  });
}

// ---- Scaling and display ------------------------------------------------------------

int CEqQX410::GetScaling(ScalingGroup* r) {
  if (r->Mask & 0x1) r->Scaling = Scaling.State;
  // Each ratio has its own bit, four bits apart per kind and one apart per slot: kind 2, slot 1 is
  // 0x10 << 9, or 0x2000. The record has a single RatioValue, so a get should name one ratio; with
  // several bits set the last one in loop order remains.
  for (int kind = 0; kind < 4; ++kind)
    for (int slot = 0; slot < 3; ++slot)
      if (r->Mask & (0x10 << (4 * kind + slot))) r->RatioValue = Scaling.Values[std::size_t(slot)][std::size_t(kind)];
  return 0;
}

// The bits are those of GetScaling, but here several may be set at once: the one RatioValue then
// goes to each ratio named.
int CEqQX410::SetScaling(ScalingGroup* r) {
  int result = 0;
  const int failed = qx410::Guard(kClassName, "SetScaling", [&] {
    if (r->Mask & 0x1) Scaling.State = r->Scaling, Scaling.SetScalingState(*this, DeviceId);
    for (int kind = 0; kind < 4; ++kind)
      for (int slot = 0; slot < 3; ++slot) {
        if ((r->Mask & (0x10 << (4 * kind + slot))) == 0) continue;
        // AllElements is state of the Scaling member, set ahead of the send. Only slot 0 takes it
        // from Reserved; slots 1 and 2 leave it as it stands.
        if (slot == 0) Scaling.AllElements = r->Reserved != 0;
        Scaling.Values[std::size_t(slot)][std::size_t(kind)] = r->RatioValue;
        result = Scaling.SetScalingValue(*this, DeviceId, kind, slot);
      }
  });
  // A failure caught by Guard outranks the code that SetScalingValue returned.
  return failed != 0 ? failed : result;
}

// A negative page follows the stored measure mode, 0 means the normal display and any other value
// the harmonic one.
int CEqQX410::GetDisplay(DisplayGroup* r, int page) {
  const bool harmonic = page < 0 ? Display.MeasureMode != 0 : page != 0;
  const auto& areas = harmonic ? Display.Harm : Display.Norm;
  if (r->Mask & 0x1) r->HarmonicMode = Display.MeasureMode;
  // Three bits belong to each display area: function, element, order. For area 2 they are 0x80,
  // 0x100 and 0x200. Area 3 ends at 0x1000, which leaves 0x4000 free for the resolution.
  for (int a = 0; a < 4; ++a) {
    if (r->Mask & (0x2 << (3 * a))) r->Function = areas[std::size_t(a)].function;
    if (r->Mask & (0x4 << (3 * a))) r->Element = areas[std::size_t(a)].element;
    if (r->Mask & (0x8 << (3 * a))) r->Order = areas[std::size_t(a)].order;
  }
  // An unread resolution is none the instrument reported: it leaves the mask.
  if (Display.ResolutionMark.Unread()) r->Mask &= ~0x4000;
  if (r->Mask & 0x4000) r->Resolution = Display.Resolution;
  return 0;
}

int CEqQX410::SetDisplay(DisplayGroup* r, int page) {
  return qx410::Guard(kClassName, "SetDisplay", [&] {
    const int id = DeviceId;
    // The mode goes first because a negative page is resolved from it in the next step: a call
    // that switches to harmonic and gives page -1 addresses the harmonic areas.
    if (r->Mask & 0x1) Display.MeasureMode = r->HarmonicMode, Display.SetMeasureMode(*this, id);
    const bool harmonic = page < 0 ? Display.MeasureMode != 0 : page != 0;
    // Harmonic areas are passed over without an error when the harmonics option is absent; the
    // resolution below is still handled.
    if (!harmonic || IsHarmonicsEnable()) {
      // The area operations address the display the measure mode names.
      const int kept = Display.MeasureMode;
      // Only the stored mode is switched, with no command sent, so an area can be set on a page
      // that is not the one shown.
      Display.MeasureMode = harmonic ? 1 : 0;
      auto& areas = harmonic ? Display.Harm : Display.Norm;
      try {
        for (int a = 0; a < 4; ++a) {
          const bool function = r->Mask & (0x2 << (3 * a));
          const bool element = r->Mask & (0x4 << (3 * a));
          if (function) areas[std::size_t(a)].function = r->Function;
          if (element) areas[std::size_t(a)].element = r->Element;
          // Function and element go out in one operation, so a change of either sends both, the
          // other with its stored value. The order has an operation of its own.
          if (function || element) Display.SetDisplayItem(*this, id, a);
          if (r->Mask & (0x8 << (3 * a))) {
            areas[std::size_t(a)].order = r->Order;
            Display.SetHarmDisplayOrder(*this, id, a);
          }
        }
      } catch (...) {
        // The stored mode has to be put back before the exception travels on to Guard. Otherwise
        // later calls with a negative page would work on the wrong display.
        Display.MeasureMode = kept;
        throw;
      }
      Display.MeasureMode = kept;
    }
    if (r->Mask & 0x4000) {
      Display.Resolution = r->Resolution;
      Display.ResolutionMark.MarkRead();  // a resolution given is sent as given
      Display.SetResolution(*this, id);
    }
  });
}

// ---- Memory ---------------------------------------------------------------------------

int CEqQX410::GetMemory(MemoryGroup* r) {
  r->Panel = Memory[0];
  r->StoreState = Memory[1];
  r->IntervalHour = Memory[2];
  r->IntervalMinute = Memory[3];
  r->IntervalSecond = Memory[4];
  return 0;
}

int CEqQX410::SetMemory(MemoryGroup* r) {
  int result = 0;
  const int failed = qx410::Guard(kClassName, "SetMemory", [&] {
    const int id = DeviceId;
    // With both bits set, storing (0x2) runs before recalling (0x4), and both use the same panel
    // number.
    for (const bool recall : {false, true}) {
      if ((r->Mask & (recall ? 0x4 : 0x2)) == 0) continue;
      Memory[0] = r->Panel;
      // A refused store or recall is reported as 1 but does not stop the rest of the set. Load
      // runs only after a recall that succeeded, since the members may no longer match the
      // instrument then.
      if (!qx410::StoreRecallPanel(*this, id, Memory[0], recall)) {
        result = 1;
      } else if (recall) {
        Load();
      }
    }
    if (r->Mask & 0x8) {
      // The check comes before the assignment, so a refused state leaves Memory[1] unchanged. The
      // exception also ends the set before the interval is sent.
      if (r->StoreState != 0 && r->StoreState != 1)
        qx410::ThrowIndex(QStringLiteral("SetMemory"), "StoreState", QString::number(r->StoreState));
      Memory[1] = r->StoreState;
      qx410::Send(*this, id, QStringLiteral(":STOR:STAT %1").arg(QLatin1String(qx410::OnOff(Memory[1]))));
    }
    // The command carries the whole interval, so one bit is enough to send all three parts and the
    // caller has to fill them all. Hour 1, minute 2 and second 3 give ":STOR:INT 1,2,3".
    if (r->Mask & (0x10 | 0x20 | 0x40)) {
      Memory[2] = r->IntervalHour, Memory[3] = r->IntervalMinute, Memory[4] = r->IntervalSecond;
      qx410::Send(*this, id, QString::asprintf(":STOR:INT %d,%d,%d", Memory[2], Memory[3], Memory[4]));
    }
  });
  return failed != 0 ? failed : result;
}

// ---- Harmonics, D/A output, utility ---------------------------------------------------

int CEqQX410::GetHarmonics(HarmonicsGroup* r) {
  // The mask is also an answer: the caller must test the order's bit after the call, because it is
  // cleared when the order has not been read.
  if (Harmonics.OrderMark.Unread()) r->Mask &= ~0x2;
  if (r->Mask & 0x2) r->Order = Harmonics.Order;
  if (r->Mask & 0x4) r->PllSource = Harmonics.PllSource, r->PllElement = Harmonics.PllElement;
  if (r->Mask & 0x8) r->ThdFormula = Harmonics.Thd;
  return 0;
}

int CEqQX410::SetHarmonics(HarmonicsGroup* r) {
  return qx410::Guard(kClassName, "SetHarmonics", [&] {
    if (r->Mask & 0x2) {
      Harmonics.Order = r->Order;
      Harmonics.OrderMark.MarkRead();  // an order given is sent as given
      Harmonics.SetOrder(*this, DeviceId);
    }
    if (r->Mask & 0x4) {
      // Source and element of the PLL share one bit and one operation, so a caller changing one
      // must also supply the other.
      Harmonics.PllSource = r->PllSource, Harmonics.PllElement = r->PllElement;
      Harmonics.SetPllSource(*this, DeviceId);
    }
    if (r->Mask & 0x8) Harmonics.Thd = r->ThdFormula, Harmonics.SetThd(*this, DeviceId);
  });
}

// The record's channel field counts from 1 (the D/A panel's channels); 0
// and channels beyond the instrument's are refused.
int CEqQX410::GetDAOutput(DAOutputGroup* r) {
  // An unread rated time is none the instrument reported: it leaves the mask.
  if (DAOutput.IrTimeMark.Unread()) r->Mask &= ~(0x4 | 0x8 | 0x10);
  if (r->Mask & 0x4) r->RatedHour = DAOutput.IrHour;
  if (r->Mask & 0x8) r->RatedMinute = DAOutput.IrMinute;
  if (r->Mask & 0x10) r->RatedSecond = DAOutput.IrSecond;
  // Channel 1 is entry 0 of the array. A channel outside the range is no error here: function and
  // element just keep the caller's values.
  if ((r->Mask & (0x40 | 0x80)) && r->Channel >= 1 && r->Channel <= qx410::CDAOutput::kChannels) {
    const auto& ch = DAOutput.Channels[std::size_t(r->Channel - 1)];
    if (r->Mask & 0x40) r->Function = ch.function;
    if (r->Mask & 0x80) r->Element = ch.element;
  }
  return 0;
}

int CEqQX410::SetDAOutput(DAOutputGroup* r) {
  return qx410::Guard(kClassName, "SetDAOutput", [&] {
    const int id = DeviceId;
    if (r->Mask & (0x1 | 0x2)) DAOutput.Preset = r->Preset, DAOutput.SetPreset(*this, id);
    if (r->Mask & (0x4 | 0x8 | 0x10)) {
      // The rated time is sent as a whole, so any one of its three bits takes all three fields
      // from the record.
      DAOutput.IrHour = r->RatedHour, DAOutput.IrMinute = r->RatedMinute, DAOutput.IrSecond = r->RatedSecond;
      DAOutput.IrTimeMark.MarkRead();  // a time given is sent as given
      DAOutput.SetIrTime(*this, id);
    }
    if (r->Mask & 0x20) {
      // The limit is the number of outputs this instrument reports through GetDAOutputNum, and the
      // test must precede the array access below. A bad channel ends the set as a failure.
      if (r->Channel < 1 || r->Channel > GetDAOutputNum())
        throw CQxException(QStringLiteral("SetChanel::Parameter Error"));
      auto& ch = DAOutput.Channels[std::size_t(r->Channel - 1)];
      ch.number = r->Channel, ch.function = r->Function, ch.element = r->Element;
      DAOutput.SetChanel(*this, id, r->Channel);
    }
  });
}

int CEqQX410::GetUtility(UtilityGroup* r) {
  if (r->Mask & 0x1) {
    r->CrestFactor = Utility.CrestFactor;
    r->CrestFactorA = Utility.ExpandMode ? 1 : 0;
    // Tells the caller whether the edition offers the expanded crest factor, separately from
    // whether it is switched on.
    r->CrestFactorAAvailable = EEdition ? 1 : 0;
  }
  return 0;
}

int CEqQX410::SetUtility(UtilityGroup* r) {
  int result = 0;
  const int failed = qx410::Guard(kClassName, "SetUtility", [&] {
    if (r->Mask & 0x1) {
      Utility.CrestFactor = r->CrestFactor, Utility.ExpandMode = r->CrestFactorA != 0;
      // The operation takes only the device id, so both the factor and the expand flag have to be
      // stored before it runs.
      Utility.SetCrestFactor(*this, DeviceId);
      // The ranges the new crest factor chose, read back: a read that
      // failed fails the set (it has logged itself).
      if (Range.Load(*this, DeviceId) != 0 || Input.Load(*this, DeviceId) != 0)
        groups::Throw("SetUtility", "::Error");
    }
    if (r->Mask & 0x2) {
      // After a successful initialization Load comes first, then InitializeSetting writes the
      // program's trend, time and list items again. If SetInitialize reports an error, neither
      // runs and its code is returned.
      result = SetInitialize();
      if (result == 0) {
        Load();
        InitializeSetting(1);
      }
    }
  });
  return failed != 0 ? failed : result;
}

// ---- Range, numeric ---------------------------------------------------------------------

int CEqQX410::GetRange(RangeGroup* r) {
  const int m = r->FieldMask;
  const auto voltage = qx410::VoltageRangeTable();
  const auto current = qx410::CurrentRangeTable();
  // The stored row is tested against the table before it is used as an index. If it does not fit,
  // the row, text and unit fields are all left untouched.
  if ((m & 0x1) && Range.VoltageRange >= 0 && static_cast<std::size_t>(Range.VoltageRange) < voltage.size()) {
    r->VoltageRange = Range.VoltageRange;
    r->VoltageRangeText = voltage[std::size_t(Range.VoltageRange)].number;
    r->VoltageUnitCode = voltage[std::size_t(Range.VoltageRange)].unitCode;
  }
  if (m & 0x2) r->VoltageAuto = Range.VoltageAuto;
  if ((m & 0x4) && Range.CurrentRange >= 0 && static_cast<std::size_t>(Range.CurrentRange) < current.size()) {
    r->CurrentRange = Range.CurrentRange;
    r->CurrentRangeText = current[std::size_t(Range.CurrentRange)].number;
    r->CurrentUnitCode = current[std::size_t(Range.CurrentRange)].unitCode;
  }
  if (m & 0x8) r->CurrentSensor = Range.CurrentExternal;
  if (m & 0x10) r->CurrentAuto = Range.CurrentAuto;
  return 0;
}

// The order is auto ranging, sensor choice, explicit rows, the voltage's limits and steps, then
// the current's. Later steps start from the row the earlier ones stored.
int CEqQX410::SetRange(RangeGroup* r) {
  return qx410::Guard(kClassName, "SetRange", [&] {
    const int m = r->FieldMask;
    const int id = DeviceId;
    if (m & 0x2) Range.VoltageAuto = r->VoltageAuto, Range.SetVoltageAuto(*this, id);
    if (m & 0x10) Range.CurrentAuto = r->CurrentAuto, Range.SetCurrentAuto(*this, id);
    if (m & 0x8) {
      Range.CurrentExternal = r->CurrentSensor;
      // Direct input and external sensor have different range limits, so the old row may not fit
      // after a switch. The largest row of the new kind is taken first; an explicit row in bit 0x4
      // can then replace it.
      Range.CurrentRange = GetCurrentRangeMax(Range.CurrentExternal == 1, 0);
      Range.SetCurrentRange(*this, id);
    }
    if (m & 0x1) Range.VoltageRange = r->VoltageRange, Range.SetVoltageRange(*this, id);
    if (m & 0x4) Range.CurrentRange = r->CurrentRange, Range.SetCurrentRange(*this, id);
    if (m & (0x100 | 0x800)) {
      // If both bits are set, the maximum wins over the minimum.
      Range.VoltageRange = (m & 0x100) ? GetVoltageRangeMax(0) : GetVoltageRangeMin(0);
      Range.SetVoltageRange(*this, id);
    }
    if (m & (0x200 | 0x400)) {
      // Bit 0x200 goes one row up and 0x400 one down: from row 3 that gives 4 or 2. Both together
      // cancel out and send the same row again.
      const int row = Range.VoltageRange + ((m & 0x200) ? 1 : 0) - ((m & 0x400) ? 1 : 0);
      // At either end of the list nothing is sent and no error is raised. The return leaves the
      // whole lambda, so the current's limits and steps and the auto-range queries further down
      // are not run either.
      if (row < 0 || row < GetVoltageRangeMin(0) || row > GetVoltageRangeMax(0)) return;
      Range.VoltageRange = row;
      Range.SetVoltageRange(*this, id);
    }
    // Read only now, because bit 0x8 above may just have changed the sensor choice that decides
    // which current limits apply.
    const bool external = Range.CurrentExternal == 1;
    if (m & (0x1000 | 0x8000)) {
      Range.CurrentRange = (m & 0x1000) ? GetCurrentRangeMax(external, 0) : GetCurrentRangeMin(external, 0);
      Range.SetCurrentRange(*this, id);
    }
    if (m & (0x2000 | 0x4000)) {
      const int row = Range.CurrentRange + ((m & 0x2000) ? 1 : 0) - ((m & 0x4000) ? 1 : 0);
      // The step stays within the limits of the active input kind. As with the voltage, a step
      // beyond them ends the set here.
      if (row < 0 || row < GetCurrentRangeMin(external, 0) || row > GetCurrentRangeMax(external, 0)) return;
      Range.CurrentRange = row;
      Range.SetCurrentRange(*this, id);
    }
    if (m & 0x10000) Range.QueryVoltageAutoRange(*this, id);
    if (m & 0x20000) Range.QueryCurrentAutoRange(*this, id);
  });
}

int CEqQX410::GetNumeric(NumericGroup* r) {
  // A missing item is reported as -1 in all three fields, so the caller can tell it from function
  // 0.
  const auto copy = [r](const qx410::Item* item) {
    r->Function = item ? item->function : -1;
    r->Element = item ? item->element : -1;
    r->Order = item ? item->order : -1;
  };
  if (r->Mask & 0x1) r->ItemCount = Numeric.NormalCount;
  // ItemIndex counts from 0 and must lie below the stored count, itself clamped to what the array
  // can hold. Normal and list items share the same record fields, so a call that asks for both
  // keeps the list item.
  if (r->Mask & 0x2)
    copy(r->ItemIndex >= 0 && r->ItemIndex < qx410::CNumeric::ClampNormal(Numeric.NormalCount)
             ? &Numeric.NormalItems[std::size_t(r->ItemIndex)]
             : nullptr);
  if (r->Mask & 0x4) r->ItemCount = Numeric.ListCount;
  if (r->Mask & 0x8)
    copy(r->ItemIndex >= 0 && r->ItemIndex < qx410::CNumeric::ClampList(Numeric.ListCount)
             ? &Numeric.ListItems[std::size_t(r->ItemIndex)]
             : nullptr);
  return 0;
}

int CEqQX410::SetNumeric(NumericGroup* r) {
  return qx410::Guard(kClassName, "SetNumeric", [&] {
    const int id = DeviceId;
    // The count sent is always the full capacity; the record's ItemCount is not consulted.
    if (r->Mask & 0x1) Numeric.NormalCount = qx410::CNumeric::kNormalItems, Numeric.SetNormalNumber(*this, id);
    if (r->Mask & 0x2) {
      // The limit is the array's capacity, not the current count, so an item can be prepared
      // beyond the items in use.
      if (r->ItemIndex < 0 || r->ItemIndex >= qx410::CNumeric::kNormalItems)
        throw CQxException(QStringLiteral(":NUM:NORM:ITEM Number Error"));
      Numeric.NormalItems[std::size_t(r->ItemIndex)] = {r->Function, r->Element, r->Order};
      // Items are numbered from 1 in the command and from 0 in the array: index 0 is sent as item
      // 1.
      Numeric.SetNormItem(*this, id, r->ItemIndex + 1, qx410::CNumeric::kNormalKind);
    }
    if (r->Mask & 0x4) Numeric.SetListNumber(*this, id);
    if (r->Mask & 0x8) {
      if (r->ItemIndex < 0 || r->ItemIndex >= qx410::CNumeric::kListItems)
        throw CQxException(QStringLiteral(":NUM:LIST:ITEM Number Error"));
      Numeric.ListItems[std::size_t(r->ItemIndex)] = {r->Function, r->Element, r->Order};
      Numeric.SetListItem(*this, id, r->ItemIndex + 1);
    }
  });
}

// ---- Integration, input, communication, wave -----------------------------------------

int CEqQX410::GetIntegrate(IntegrateGroup* r) {
  if (r->Mask & 0x1) r->Mode = Integrate.Mode;
  if (r->Mask & 0x2)
    r->TimerHour = Integrate.TimerHour, r->TimerMinute = Integrate.TimerMinute, r->TimerSecond = Integrate.TimerSecond;
  // The rated time belongs to DAOutput and is shared with GetDAOutput; its mark goes along because
  // the time may not have been read yet.
  records::integrate::GetRatedTime(*r, DAOutput.IrHour, DAOutput.IrMinute, DAOutput.IrSecond, DAOutput.IrTimeMark);
  if (r->Mask & 0x20)
    return qx410::Guard(kClassName, "GetIntegrate", [&] {
      // The run state changes without the program's doing, so it is queried at each request, and
      // the call can fail where the other fields cannot.
      Integrate.QueryIntegState(*this, DeviceId);
      r->State = Integrate.State;
    });
  return 0;
}

int CEqQX410::SetIntegrate(IntegrateGroup* r) {
  int result = 0;
  const int failed = qx410::Guard(kClassName, "SetIntegrate", [&] {
    const int id = DeviceId;
    // Mode, timer and rated time are sent ahead of the start, so that one call can both set up and
    // start an integration.
    if (r->Mask & 0x1) Integrate.Mode = r->Mode, Integrate.SetIntegMode(*this, id);
    if (r->Mask & 0x2) {
      Integrate.TimerHour = r->TimerHour, Integrate.TimerMinute = r->TimerMinute,
      Integrate.TimerSecond = r->TimerSecond;
      Integrate.SetIntegTimer(*this, id);
    }
    if ((r->Mask & 0x100) && IsDAOutputEnable()) {
      DAOutput.IrHour = r->DARatedHour, DAOutput.IrMinute = r->DARatedMinute, DAOutput.IrSecond = r->DARatedSecond;
      DAOutput.IrTimeMark.MarkRead();  // a time given is sent as given
      DAOutput.SetIrTime(*this, id);
    }
    if (r->Mask & 0x4) {
      result = Integrate.SetIntegStart(*this, id);
      // Queried again after the start, so that the stored averaging state is the instrument's own.
      Averaging.QueryAveState(*this, id);
    }
    // Start, stop and reset run in this order, so stop and reset in one call stop the integration
    // before resetting it.
    if (r->Mask & 0x8) Integrate.SetIntegStop(*this, id);
    if (r->Mask & 0x10) Integrate.SetIntegReset(*this, id);
  });
  return failed != 0 ? failed : result;
}

// Returns true when the queries went through; the outcome itself goes to the shared AppState.
bool CEqQX410::UpdateIntegStatus(int) {
  return qx410::Guard(kClassName, "UpdateIntegStatus", [&] {
           AppState& state = AppState::Get();
           if (Integrate.Mode == 0 && (Integrate.TimerHour || Integrate.TimerMinute || Integrate.TimerSecond)) {
             Integrate.QueryIntegState(*this, DeviceId);
             if (Integrate.State == CIntegrate::kTimeUp) state.IntegrationStatus = 6;
           }
           Integrate.QueryIntegState(*this, DeviceId);
           // Translates the instrument state into the status shown: 1 becomes 4, 2 becomes 5, and
           // both 3 and 4 become 6. The table covers states 0 to 4, so a further state needs an
           // entry here.
           static constexpr int kShown[] = {0, 4, 5, 6, 6};
           state.IntegrationStatus = kShown[Integrate.State];
         }) == 0;
}

int CEqQX410::GetInput(InputGroup* r) {
  if (r->Mask & 0x1) r->RangeConfig = Input.RangeConfig;
  std::vector<RangeEntry> rows;
  std::vector<int> indexes;
  if (r->Mask & 0x2) {
    GetVoltageRangeList(rows, indexes);
    // Bit k stands for row k of the range list, which SetInput builds with the same call, so a
    // mask read here can be given back there unchanged.
    r->VoltageRanges = static_cast<int>(AllowedBits(Input.VoltageEnable, rows));
  }
  if (r->Mask & 0x4) {
    rows.clear(), indexes.clear();
    GetCurrentRangeList(rows, indexes, false);
    r->CurrentRanges = static_cast<int>(AllowedBits(Input.CurrentEnable, rows));
  }
  if (r->Mask & 0x8) {
    rows.clear(), indexes.clear();
    GetCurrentRangeList(rows, indexes, true);
    r->SensorRanges = static_cast<int>(AllowedBits(Input.ExSensorEnable, rows));
  }
  if (r->Mask & 0x10) r->VoltageSkip = Input.VoltageJump;
  if (r->Mask & 0x20) r->CurrentSkip = Input.CurrentJump;
  if (r->Mask & 0x40) r->SensorSkip = Input.ExSensorJump;
  return 0;
}

int CEqQX410::SetInput(InputGroup* r) {
  return qx410::Guard(kClassName, "SetInput", [&] {
    const int id = DeviceId;
    const auto tokens = [](const std::vector<RangeEntry>& rows, int bits) {
      QStringList list;
      // Turns bits back into the commands of their rows: 5 selects rows 0 and 2. The bound of 32
      // keeps the shift within the width of the mask.
      for (std::size_t k = 0; k < rows.size() && k < 32; ++k)
        if (static_cast<unsigned>(bits) & (1u << k)) list.append(rows[k].command);
      return list;
    };
    std::vector<RangeEntry> rows;
    std::vector<int> indexes;
    if (r->Mask & 0x1) Input.RangeConfig = r->RangeConfig, Input.SetRangeConfig(*this, id);
    if (r->Mask & 0x2) {
      GetVoltageRangeList(rows, indexes);
      Input.VoltageEnable = tokens(rows, r->VoltageRanges);
      Input.SetVoltageConfig(*this, id);
    }
    if (r->Mask & 0x4) {
      rows.clear(), indexes.clear();
      GetCurrentRangeList(rows, indexes, false);
      Input.CurrentEnable = tokens(rows, r->CurrentRanges);
      Input.SetCurrentConfig(*this, id);
    }
    // Without the external-sensor option the instrument has no sensor
    // ranges: another instrument's are neither sent nor kept.
    if ((r->Mask & 0x8) && IsOptionEX()) {
      rows.clear(), indexes.clear();
      GetCurrentRangeList(rows, indexes, true);
      Input.ExSensorEnable = tokens(rows, r->SensorRanges);
      Input.SetExSensorConfig(*this, id);
    }
    if (r->Mask & 0x10) Input.VoltageJump = r->VoltageSkip, Input.SetVoltageJump(*this, id);
    if (r->Mask & 0x20) Input.CurrentJump = r->CurrentSkip, Input.SetCurrentJump(*this, id);
    if ((r->Mask & 0x40) && IsOptionEX()) Input.ExSensorJump = r->SensorSkip, Input.SetExSensorJump(*this, id);
    // Allowed ranges and ranges in use depend on each other, so both are loaded again once all
    // changes are sent. Input is not loaded if Range already failed.
    if ((r->Mask & 0x7f) && (Range.Load(*this, id) != 0 || Input.Load(*this, id) != 0))
      groups::Throw("SetInput", "::Error");
  });
}

// Fills all fields whatever the mask says and sends no query; GetCommSetting therefore loads
// Communication beforehand.
int CEqQX410::GetCommunicate(CommunicateGroup* r) {
  r->Dhcp = Communication.Dhcp;
  r->IpAddress = Communication.IpAddress;
  r->NetMask = Communication.NetMask;
  r->Gateway = Communication.Gateway;
  r->GpibAddress = Communication.GpibAddress;
  r->BaudRate = Communication.BaudRate;
  return 0;
}

int CEqQX410::SetCommunicate(CommunicateGroup* r) {
  return qx410::Guard(kClassName, "SetCommunicate", [&] {
    const int id = DeviceId;
    if (r->Mask & 0x1) Communication.Dhcp = r->Dhcp, Communication.SetDhcp(*this, id);
    if (r->Mask & 0x2) Communication.IpAddress = r->IpAddress, Communication.SetEthIpAddress(*this, id);
    if (r->Mask & 0x4) Communication.NetMask = r->NetMask, Communication.SetEthNetMask(*this, id);
    if (r->Mask & 0x8) Communication.Gateway = r->Gateway, Communication.SetEthGateway(*this, id);
    // A single bind follows the network settings, whichever of the four were given, so they take
    // effect together. It has to stay after them.
    if (r->Mask & 0xf) Communication.SetEthBind(*this, id);
    if (r->Mask & 0x10) Communication.GpibAddress = r->GpibAddress, Communication.SetGpibAddress(*this, id);
    if (r->Mask & 0x20) Communication.BaudRate = r->BaudRate, Communication.SetBaudRate(*this, id);
  });
}

int CEqQX410::GetWave(WaveGroup* r) {
  if ((r->Mask & 0x1) == 0) return 0;
  return qx410::Guard(kClassName, "GetWave", [&] {
    Wave.QueryObserve(*this, DeviceId);
    // The observation time fills both fields: it serves as the index and as the value in
    // milliseconds.
    r->TimeDivIndex = Wave.Observe;
    r->TimeDivMs = Wave.Observe;
  });
}

int CEqQX410::SetWave(WaveGroup* r) {
  if ((r->Mask & 0x1) == 0) return 0;
  return qx410::Guard(kClassName, "SetWave", [&] {
    // Fractions are cut off before sending. The value is then queried, so the record returns what
    // the instrument adopted, which may differ from the request.
    Wave.Observe = models::TruncInt(r->TimeDivMs);
    Wave.SetObserve(*this, DeviceId);
    Wave.QueryObserve(*this, DeviceId);
    r->TimeDivIndex = Wave.Observe;
    r->TimeDivMs = Wave.Observe;
  });
}

// ---- Interface settings of the connect pane ------------------------------------------

int CEqQX410::SetCommSetting(ConnectionSetting* setting) {
  QueryOption(OptionText);
  CommunicateGroup r;
  // 0x3f covers the four network bits, GPIB address and baud rate, so the connect pane always
  // sends the complete set.
  r.Mask = 0x3f;
  r.Dhcp = setting->DHCP ? 1 : 0;
  r.IpAddress = static_cast<int>(setting->IP);
  r.NetMask = static_cast<int>(setting->SubnetMask);
  r.Gateway = static_cast<int>(setting->Gateway);
  r.GpibAddress = setting->Gpib;
  r.BaudRate = setting->BaudRate;
  return SetCommunicate(&r);
}

int CEqQX410::GetCommSetting(ConnectionSetting* setting) {
  QueryOption(OptionText);
  Communication.Load(*this, DeviceId);
  CommunicateGroup r;
  r.Mask = 0xffff;
  const int result = GetCommunicate(&r);
  setting->DHCP = r.Dhcp == 1;
  // The record holds addresses as int, so one with its top bit set is negative there. The cast
  // back to unsigned restores the same 32 bits.
  setting->IP = static_cast<std::uint32_t>(r.IpAddress);
  setting->SubnetMask = static_cast<std::uint32_t>(r.NetMask);
  setting->Gateway = static_cast<std::uint32_t>(r.Gateway);
  setting->Gpib = r.GpibAddress;
  setting->BaudRate = r.BaudRate;
  // Built up from zero so that no interface of an earlier instrument remains. Options C7 and C2
  // together give 2 | 8, or 10.
  setting->InterfaceMask = 0;
  if (OptionText.contains(QLatin1String("C7"))) setting->InterfaceMask |= 2;
  if (OptionText.contains(QLatin1String("C1"))) setting->InterfaceMask |= 4;
  if (OptionText.contains(QLatin1String("C2"))) setting->InterfaceMask |= 8;
  return result;
}
