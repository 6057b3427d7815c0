// The QX110's group get and set operations: which record field each mask
// bit selects and which group command each set bit sends. A set stores the
// record's values into the group and sends them, bit by bit; the first
// failure ends it (logged under "CEqQX110" and the operation) with 1.

#include <algorithm>
#include <array>

#include "base/CQxException.h"
#include "instrument/SettingRecords.h"
#include "instrument/SettingRecordsGroups.h"
#include "models/common/GroupOps.h"
#include "models/common/LoadSteps.h"
#include "models/qx410/CEqQX110.h"
#include "models/qx410/GroupFrame.h"

namespace {

// The groups in the order Load runs them; the first that fails ends it.
const groups::LoadStep<CEqQX110> kLoadSteps[] = {
    {"Setup Load", [](CEqQX110& eq, int id) { return eq.Setup.Load(eq, id); }},
    {"Averaging Load", [](CEqQX110& eq, int id) { return eq.Averaging.Load(eq, id); }},
    {"Filter Load", [](CEqQX110& eq, int id) { return eq.Filter.Load(eq, id); }},
    {"Scaling Load", [](CEqQX110& eq, int id) { return eq.Scaling.Load(eq, id); }},
    {"Display Load", [](CEqQX110& eq, int id) { return eq.Display.Load(eq, id); }},
    {"Memory Load", [](CEqQX110& eq, int id) { return eq.Memory.Load(eq, id); }},
    {"Harmonics Load", [](CEqQX110& eq, int id) { return eq.Harmonics.Load(eq, id); }},
    {"DAOutput Load", [](CEqQX110& eq, int id) { return eq.DAOutput.Load(eq, id); }},
    {"Utility Load", [](CEqQX110& eq, int id) { return eq.Utility.Load(eq, id); }},
    {"Range Load", [](CEqQX110& eq, int id) { return eq.Range.Load(eq, id); }},
};

}  // namespace

int CEqQX110::Load() { return groups::RunLoadSteps<CEqQX110>(kClassName, *this, DeviceId, kLoadSteps); }

// ---- Setup --------------------------------------------------------------------------------

int CEqQX110::GetSetup(SetupGroup* r) {
  // The mask names the fields the caller wants; the others in the record stay as they were. The
  // values come from the group as last loaded or set, and nothing is asked of the instrument here.
  if (r->Mask & 0x1) r->MeasureMode = Setup.Mode;
  if (r->Mask & 0x2) r->Wiring = Setup.Wiring;
  if (r->Mask & 0x4) {
    r->UpdateRate = Setup.RateRow;
    // The seconds are parsed from the rate table's text. A row outside 0 to 5 has no text to
    // parse, so it reports 0 seconds.
    r->UpdateRateSec = Setup.RateRow >= 0 && Setup.RateRow < 6
                           ? QString::fromLatin1(qx110::kRates[Setup.RateRow]).toFloat()
                           : 0.0f;
  }
  if (r->Mask & 0x8) r->SyncSrc = Setup.SyncSource;
  if (r->Mask & 0x20) r->Arithmetic = Setup.Arithmetic;
  if (r->Mask & 0x40) r->CrestFactorOf = Setup.CrestFactorOf;
  if (r->Mask & 0x10) r->MathChoice = Setup.MathType;
  if (r->Mask & 0x80) r->AverageOf = Setup.AverageOf;
  if (r->Mask & 0x100) r->MaxHold = Setup.MaxHold;
  return 0;
}

int CEqQX110::SetSetup(SetupGroup* r) {
  return qx410::Guard(kClassName, "SetSetup", [&] {
    const int id = DeviceId;
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetSetup", Setup.Mode, r->MeasureMode, [&] { Setup.SetMode(*this, id); });
    if (r->Mask & 0x2) groups::ApplyField(kClassName, "SetSetup", Setup.Wiring, r->Wiring, [&] { Setup.SetWiring(*this, id); });
    if (r->Mask & 0x4)
      groups::ApplyField(kClassName, "SetSetup", Setup.RateRow, r->UpdateRate, [&] {
        // The row already holds the record's value when this runs. The seconds are written back
        // into the record only after the send has returned, so the caller gets the time that
        // belongs to the new row.
        Setup.SetRate(*this, id);
        r->UpdateRateSec = QString::fromLatin1(qx110::kRates[Setup.RateRow]).toFloat();
      });
    if (r->Mask & 0x8) groups::ApplyField(kClassName, "SetSetup", Setup.SyncSource, r->SyncSrc, [&] { Setup.SetSync(*this, id); });
    if (r->Mask & 0x10) groups::SkipRefused(kClassName, "SetSetup", [&] {
      // One index over the MATH panel's list: the crest-factor entries of
      // each element (voltage, current), the six arithmetic functions, the
      // averages of each element.
      const int n = GetElementLimit();
      const int choice = r->MathChoice;
      // The check comes before the first send, so a refused index leaves the MATH settings alone.
      // One element gives nine choices: 0 and 1 crest factor, 2 to 7 arithmetic, 8 average.
      if (choice < 0 || choice >= 2 * n + 6 + n)
        qx410::ThrowIndex(QStringLiteral("SetSetup"), "MathChoice", QString::number(choice));
      if (choice < 2 * n) {
        // The type goes out before the selection within it, in this branch and the two below.
        Setup.MathType = 1, Setup.SetMathType(*this, id);
        Setup.CrestFactorOf = choice, Setup.SetCrestFactorOf(*this, id);
      } else if (choice < 2 * n + 6) {
        Setup.MathType = 2, Setup.SetMathType(*this, id);
        // With one element, choice 5 becomes arithmetic function 3; with two elements the same
        // choice becomes function 1, so the index has meaning only together with the element
        // limit.
        Setup.Arithmetic = choice - 2 * n, Setup.SetArithmetic(*this, id);
      } else {
        Setup.MathType = 3, Setup.SetMathType(*this, id);
        // Skips the crest factor and arithmetic entries to reach a zero-based element: with two
        // elements, choice 11 gives 11 - 4 - 6 = 1, the second one.
        Setup.AverageOf = choice - 2 * n - 6, Setup.SetAverageOf(*this, id);
      }
    });
    if (r->Mask & 0x100) groups::ApplyField(kClassName, "SetSetup", Setup.MaxHold, r->MaxHold, [&] { Setup.SetMaxHold(*this, id); });
  });
}

// ---- Averaging, filter -----------------------------------------------------------------------

int CEqQX110::GetAveraging(AveragingGroup* r) {
  if (r->Mask & 0x1) r->AverageState = Averaging.State;
  if (r->Mask & 0x2) r->AverageType = Averaging.Type;
  if (r->Mask & 0x4) r->AverageCount = Averaging.Count;
  return 0;
}

int CEqQX110::SetAveraging(AveragingGroup* r) {
  return qx410::Guard(kClassName, "SetAveraging", [&] {
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetAveraging", Averaging.State, r->AverageState, [&] { Averaging.SetState(*this, DeviceId); });
    // Type and count travel in one command.
    if (r->Mask & 0x2) groups::ApplyField(kClassName, "SetAveraging", Averaging.Type, r->AverageType, [&] { Averaging.SetTypeCount(*this, DeviceId); });
    // When 0x2 is set as well, the type's command above is sent while the count is still the old
    // one; this second command then carries both new values.
    if (r->Mask & 0x4) groups::ApplyField(kClassName, "SetAveraging", Averaging.Count, r->AverageCount, [&] { Averaging.SetTypeCount(*this, DeviceId); });
  });
}

int CEqQX110::GetFilter(FilterGroup* r) {
  if (r->Mask & 0x1) r->LineFilter = Filter.Line;
  if (r->Mask & 0x2) r->FreqFilter = Filter.Frequency;
  return 0;
}

int CEqQX110::SetFilter(FilterGroup* r) {
  return qx410::Guard(kClassName, "SetFilter", [&] {
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetFilter", Filter.Line, r->LineFilter, [&] { Filter.SetLine(*this, DeviceId); });
    if (r->Mask & 0x2) groups::ApplyField(kClassName, "SetFilter", Filter.Frequency, r->FreqFilter, [&] { Filter.SetFrequency(*this, DeviceId); });
  });
}

// ---- Scaling ----------------------------------------------------------------------------------

namespace {
// The value bits: PT 0x10 << e, CT 0x100 << e, scaling factor 0x1000 << e,
// sensor scaling 0x10000 << e for elements e = 0 to 2.
constexpr int ScalingBit(int kind, int element) { return (0x10 << (4 * kind)) << element; }
}  // namespace

int CEqQX110::GetScaling(ScalingGroup* r) {
  if (r->Mask & 0x1) r->Scaling = Scaling.State;
  // The record has a single RatioValue, so the first selected bit fills it and ends the search.
  // Kinds are searched before elements: a mask of 0x120 finds 0x20 first and returns the PT value
  // of the second element, not the CT value of the first.
  for (int kind = 0; kind < 4; ++kind)
    for (int e = 0; e < 3; ++e)
      if (r->Mask & ScalingBit(kind, e)) {
        r->RatioValue = Scaling.Values[e][kind];
        return 0;
      }
  return 0;
}

int CEqQX110::SetScaling(ScalingGroup* r) {
  return qx410::Guard(kClassName, "SetScaling", [&] {
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetScaling", Scaling.State, r->Scaling, [&] { Scaling.SetState(*this, DeviceId); });
    // Unlike the read, this does not stop at the first match: each selected bit receives the same
    // RatioValue. A mask of 0x1010 writes it to both the PT ratio and the scaling factor of the
    // first element.
    for (int kind = 0; kind < 4; ++kind)
      for (int e = 0; e < 3; ++e)
        if (r->Mask & ScalingBit(kind, e)) {
          groups::ApplyField(kClassName, "SetScaling", Scaling.Values[e][kind], r->RatioValue,
                             [&] { Scaling.SetValue(*this, DeviceId, kind, e); });
        }
  });
}

// ---- Display --------------------------------------------------------------------------------------

int CEqQX110::GetDisplay(DisplayGroup* r, int) {
  if (r->Mask & 0x1) r->HarmonicMode = Display.HarmonicMode;
  // Function, element and order are kept separately per mode index, so the read covers only the
  // set belonging to the present mode.
  const int m = Display.ModeIndex();
  for (int area = 0; area < 3; ++area) {
    // Each area has three bits in a row: 0x2, 0x4, 0x8 for area 0, then 0x10, 0x20, 0x40 and 0x80,
    // 0x100, 0x200. The record has one field of each sort, so if several areas are selected the
    // last one stays in it.
    const int shift = 3 * area;
    if (r->Mask & (0x2 << shift)) r->Function = Display.Function[m][area];
    if (r->Mask & (0x4 << shift)) r->Element = Display.Element[m][area];
    if (r->Mask & (0x8 << shift)) r->Order = Display.Order[m][area];
  }
  // A fourth area does not exist here.
  if (r->Mask & 0x400) r->Function = -1;
  // These three bits are where the shift would put area 3 (0x2 << 9 is 0x400). They are handled
  // after the loop, so -1 replaces a value that a real area put in the same field.
  if (r->Mask & 0x800) r->Element = -1;
  if (r->Mask & 0x1000) r->Order = -1;
  if (r->Mask & 0x2000) r->DisplayMode = Display.DisplayMode;
  if (r->Mask & 0x4000) r->Resolution = Display.Resolution;
  return 0;
}

int CEqQX110::SetDisplay(DisplayGroup* r, int) {
  return qx410::Guard(kClassName, "SetDisplay", [&] {
    const int id = DeviceId;
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetDisplay", Display.HarmonicMode, r->HarmonicMode, [&] { Display.SetHarmonicMode(*this, id); });
    // Has to follow the harmonic mode's change: with 0x1 in the same mask, the area settings below
    // then go to the index in force after the switch and not to the one before it.
    const int m = Display.ModeIndex();
    // One record value serves all selected areas; a caller that wants different functions in two
    // areas needs two calls.
    for (int area = 0; area < 3; ++area) {
      const int shift = 3 * area;
      if (r->Mask & (0x2 << shift)) groups::ApplyField(kClassName, "SetDisplay", Display.Function[m][area], r->Function, [&] { Display.SetFunction(*this, id, area); });
      if (r->Mask & (0x4 << shift)) groups::ApplyField(kClassName, "SetDisplay", Display.Element[m][area], r->Element, [&] { Display.SetElement(*this, id, area); });
      if (r->Mask & (0x8 << shift)) groups::ApplyField(kClassName, "SetDisplay", Display.Order[m][area], r->Order, [&] { Display.SetOrder(*this, id, area); });
    }
    if (r->Mask & 0x2000) groups::ApplyField(kClassName, "SetDisplay", Display.DisplayMode, r->DisplayMode, [&] { Display.SetDisplayMode(*this, id); });
    if (r->Mask & 0x4000) groups::ApplyField(kClassName, "SetDisplay", Display.Resolution, r->Resolution, [&] { Display.SetResolution(*this, id); });
  });
}

// ---- Memory ------------------------------------------------------------------------------------------

int CEqQX110::GetMemory(MemoryGroup* r) {
  // Bits 0x2 and 0x4 select nothing here because in SetMemory they are actions, store and recall,
  // with no value to read.
  if (r->Mask & 0x1) r->Panel = Memory.Panel;
  if (r->Mask & 0x8) r->StoreState = Memory.StoreState;
  if (r->Mask & 0x10) r->IntervalHour = Memory.Hour;
  if (r->Mask & 0x20) r->IntervalMinute = Memory.Minute;
  if (r->Mask & 0x40) r->IntervalSecond = Memory.Second;
  return 0;
}

int CEqQX110::SetMemory(MemoryGroup* r) {
  // Kept apart from the Guard's result: a store or recall that reports failure sets this to 1 but
  // does not end the operation, so the remaining bits are still handled.
  int result = 0;
  const int failed = qx410::Guard(kClassName, "SetMemory", [&] {
    const int id = DeviceId;
    // Store runs before recall, so with both bits set the present settings are saved to the panel
    // first and then read back from it.
    for (const bool recall : {false, true}) {
      if ((r->Mask & (recall ? 0x4 : 0x2)) == 0) continue;
      // The record counts panels from 0 and the instrument from 1, hence the + 1 in the call
      // below. With four files, 0 to 3 are accepted and panel 3 addresses file 4.
      if (r->Panel < 0 || r->Panel >= GetFileNum())
        qx410::ThrowIndex(QStringLiteral("SetMemory"), "Panel", QString::number(r->Panel));
      Memory.Panel = r->Panel;
      // A successful recall replaces the instrument's settings, so the groups are loaded again to
      // match it; a store changes none of them and needs no load.
      if (!qx410::StoreRecallPanel(*this, id, Memory.Panel + 1, recall))
        result = 1;
      else if (recall)
        Load();
    }
    if (r->Mask & 0x8) groups::ApplyField(kClassName, "SetMemory", Memory.StoreState, r->StoreState, [&] { Memory.SetStoreState(*this, id); });
    // Any one of the three bits sends the whole interval, taken from the record. A caller that
    // changes only the minutes must still fill in the hour and the second.
    if (r->Mask & 0x70) {
      const std::array<int, 3> interval = {r->IntervalHour, r->IntervalMinute, r->IntervalSecond};
      // The three members are handled as one array so that they are applied as one value and not
      // field by field.
      std::array<int, 3> kept = {Memory.Hour, Memory.Minute, Memory.Second};
      groups::ApplyField(kClassName, "SetMemory", kept, interval, [&] {
        // SetInterval is given no values and takes them from the group, so the new ones must be in
        // the members before the call.
        Memory.Hour = kept[0], Memory.Minute = kept[1], Memory.Second = kept[2];
        Memory.SetInterval(*this, id);
      });
      // ApplyField works on the array and not on the members. This copy makes the group agree with
      // whatever the array holds once the call is over.
      Memory.Hour = kept[0], Memory.Minute = kept[1], Memory.Second = kept[2];
    }
  });
  // An exception caught by Guard outranks a failed store or recall; the latter is returned only if
  // nothing else failed.
  return failed != 0 ? failed : result;
}

// ---- Harmonics, D/A output, utility ---------------------------------------------------------------

int CEqQX110::GetHarmonics(HarmonicsGroup* r) {
  if (r->Mask & 0x1) r->Element = Harmonics.Element;
  if (r->Mask & 0x2) r->Order = Harmonics.Order;
  // Source and element together describe the PLL input, so one bit covers both fields.
  if (r->Mask & 0x4) r->PllSource = Harmonics.PllSource, r->PllElement = Harmonics.PllElement;
  if (r->Mask & 0x8) r->ThdFormula = Harmonics.Thd;
  return 0;
}

int CEqQX110::SetHarmonics(HarmonicsGroup* r) {
  return qx410::Guard(kClassName, "SetHarmonics", [&] {
    const int id = DeviceId;
    if (r->Mask & 0x1) groups::ApplyField(kClassName, "SetHarmonics", Harmonics.Element, r->Element, [&] { Harmonics.SetElement(*this, id); });
    if (r->Mask & 0x2) groups::ApplyField(kClassName, "SetHarmonics", Harmonics.Order, r->Order, [&] { Harmonics.SetOrder(*this, id); });
    if (r->Mask & 0x4) {
      // As with the memory interval, the pair is applied as one value: a single command carries
      // it, and the members are set from the array before the send and again after it.
      const std::array<int, 2> pll = {r->PllSource, r->PllElement};
      std::array<int, 2> kept = {Harmonics.PllSource, Harmonics.PllElement};
      groups::ApplyField(kClassName, "SetHarmonics", kept, pll, [&] {
        Harmonics.PllSource = kept[0], Harmonics.PllElement = kept[1];
        Harmonics.SetPll(*this, id);
      });
      Harmonics.PllSource = kept[0], Harmonics.PllElement = kept[1];
    }
    if (r->Mask & 0x8) groups::ApplyField(kClassName, "SetHarmonics", Harmonics.Thd, r->ThdFormula, [&] { Harmonics.SetThd(*this, id); });
  });
}

int CEqQX110::GetDAOutput(DAOutputGroup* r) {
  if (r->Mask & 0x4) r->RatedHour = DAOutput.Hour;
  if (r->Mask & 0x8) r->RatedMinute = DAOutput.Minute;
  if (r->Mask & 0x10) r->RatedSecond = DAOutput.Second;
  // Here the record's Channel is an input that picks the row to read. A channel outside the array
  // leaves Function and Element untouched and still returns 0.
  if ((r->Mask & 0xC0) && r->Channel >= 0 && r->Channel < static_cast<int>(DAOutput.Channels.size())) {
    const auto& row = DAOutput.Channels[r->Channel];
    if (r->Mask & 0x40) r->Function = row.function;
    if (r->Mask & 0x80) r->Element = row.element;
  }
  return 0;
}

int CEqQX110::SetDAOutput(DAOutputGroup* r) {
  return qx410::Guard(kClassName, "SetDAOutput", [&] {
    // Any of the three time bits sends hour, minute and second together, so the record must hold
    // all three.
    if (r->Mask & 0x1C) {
      const std::array<int, 3> rated = {r->RatedHour, r->RatedMinute, r->RatedSecond};
      std::array<int, 3> kept = {DAOutput.Hour, DAOutput.Minute, DAOutput.Second};
      groups::ApplyField(kClassName, "SetDAOutput", kept, rated, [&] {
        DAOutput.Hour = kept[0], DAOutput.Minute = kept[1], DAOutput.Second = kept[2];
        DAOutput.SetRatedTime(*this, DeviceId);
      });
      DAOutput.Hour = kept[0], DAOutput.Minute = kept[1], DAOutput.Second = kept[2];
    }
    // This bit writes function and element at once, while reading them back takes 0x40 and 0x80.
    // The limit is the fitted channel count: with 4 channels, 0 to 3 pass, and without the D/A
    // option every channel is refused.
    if (r->Mask & 0x20) groups::SkipRefused(kClassName, "SetDAOutput", [&] {
      // Only the channels this instrument has.
      if (r->Channel < 0 || r->Channel >= std::min(GetDAOutputNum(), 12))
        qx410::ThrowIndex(QStringLiteral("SetDAOutput"), "Channel", QString::number(r->Channel));
      auto& row = DAOutput.Channels[r->Channel];
      // SetChannel gets only the channel number and reads the row itself, so the row has to be
      // changed before the send. This copy allows it to be put back.
      const auto kept = row;
      row.channel = r->Channel, row.function = r->Function, row.element = r->Element;
      try {
        DAOutput.SetChannel(*this, DeviceId, r->Channel);
      } catch (const groups::ValueError&) {
        // A refused value restores the row, so the group does not show a setting the instrument
        // did not take. The rethrow hands the refusal on to SkipRefused; other exceptions are not
        // caught at this point.
        row = kept;
        throw;
      }
    });
  });
}

int CEqQX110::GetUtility(UtilityGroup* r) {
  if (r->Mask & 0x1) r->CrestFactor = Utility.CrestFactor;
  return 0;
}

int CEqQX110::SetUtility(UtilityGroup* r) {
  // Both bits only note that a load is due, so a crest factor change combined with a reset loads
  // the groups once, after both have been sent.
  int reload = 0;
  const int failed = qx410::Guard(kClassName, "SetUtility", [&] {
    if (r->Mask & 0x1) {
      Utility.CrestFactor = r->CrestFactor;
      Utility.SetCrestFactor(*this, DeviceId);
      reload = 1;
    }
    if (r->Mask & 0x2) {
      // SetInitialize reports failure through its return value; turning it into an exception lets
      // Guard end the operation, and the load below is then skipped.
      if (SetInitialize() != 0) throw CQxException(QStringLiteral("SetInitialize Error"));
      reload = 1;
    }
  });
  // The crest factor and a reset change the range tables and every group.
  if (failed == 0 && reload != 0) return Load();
  return failed;
}

// ---- Range ----------------------------------------------------------------------------------------------

int CEqQX110::GetRange(RangeGroup* r) {
  const auto& current = CurrentRangeTable();
  const auto& voltage = VoltageRangeTable();
  if (r->FieldMask & 0x10) r->CurrentAuto = Range.CurrentAuto;
  if (r->FieldMask & 0x8) r->CurrentSensor = Range.External;
  // The row is checked before it indexes the table. If it lies outside, range, label and unit all
  // keep what the record held, so the three never come from different rows.
  if ((r->FieldMask & 0x4) && Range.CurrentRow >= 0 && Range.CurrentRow < static_cast<int>(current.size())) {
    r->CurrentRange = Range.CurrentRow;
    r->CurrentRangeText = current[Range.CurrentRow].label;
    r->CurrentUnitCode = current[Range.CurrentRow].unitCode;
  }
  if (r->FieldMask & 0x2) r->VoltageAuto = Range.VoltageAuto;
  if ((r->FieldMask & 0x1) && Range.VoltageRow >= 0 && Range.VoltageRow < static_cast<int>(voltage.size())) {
    r->VoltageRange = Range.VoltageRow;
    r->VoltageRangeText = voltage[Range.VoltageRow].label;
    r->VoltageUnitCode = voltage[Range.VoltageRow].unitCode;
  }
  return 0;
}

int CEqQX110::SetRange(RangeGroup* r) {
  return qx410::Guard(kClassName, "SetRange", [&] {
    const int id = DeviceId;
    const int mask = r->FieldMask;
    const int crest = GetCrestFactor();
    // Limits are computed at each use and not once at the top, because bit 0x8 can change the
    // input on the way and the later steps must see the limits of the new one.
    const auto currentHigh = [&] { return CRange::CurrentHighest(crest, Range.External, OptionEX); };
    const auto currentLow = [&] { return CRange::CurrentLowest(crest, Range.External, OptionEX); };
    if (mask & 0x2) groups::ApplyField(kClassName, "SetRange", Range.VoltageAuto, r->VoltageAuto, [&] { Range.SetVoltageAuto(*this, id); });
    if (mask & 0x10) groups::ApplyField(kClassName, "SetRange", Range.CurrentAuto, r->CurrentAuto, [&] { Range.SetCurrentAuto(*this, id); });
    if (mask & 0x8) groups::SkipRefused(kClassName, "SetRange", [&] {
      // A new input starts at its highest range. The input is one of two
      // (0 direct, 1 the sensor): any other value names none.
      if ((r->CurrentSensor != 0 && r->CurrentSensor != 1) || (r->CurrentSensor != 0 && !IsOptionEX()))
        qx410::ThrowIndex(QStringLiteral("SetRange"), "CurrentSensor", QString::number(r->CurrentSensor));
      Range.External = r->CurrentSensor != 0 ? 1 : 0;
      // The input has to be stored first, since currentHigh reads Range.External; in the other
      // order the row would come from the previous input's ranges.
      Range.CurrentRow = currentHigh();
      Range.SetCurrentRange(*this, id);
    });
    if (mask & 0x1) groups::ApplyField(kClassName, "SetRange", Range.VoltageRow, r->VoltageRange, [&] { Range.SetVoltageRange(*this, id); });
    // Comes after the input change on purpose: with 0x8 and 0x4 together, the requested range
    // replaces the highest one that the new input started with.
    if (mask & 0x4) groups::ApplyField(kClassName, "SetRange", Range.CurrentRow, r->CurrentRange, [&] { Range.SetCurrentRange(*this, id); });
    if (mask & (0x100 | 0x800)) {
      // If both bits are set, highest wins over lowest.
      Range.VoltageRow = (mask & 0x100) ? CRange::VoltageHighest(crest) : CRange::VoltageLowest(crest);
      Range.SetVoltageRange(*this, id);
    }
    if (mask & (0x200 | 0x400)) {
      // One row up for 0x200, otherwise one down, counted from the row the earlier bits left. At
      // crest factor 3, row 3 (150 V) steps up to row 4 (300 V).
      const int next = Range.VoltageRow + ((mask & 0x200) ? 1 : -1);
      // A step beyond the lowest or highest row sends nothing and is not an error, so repeated
      // stepping simply stops at the end.
      if (next >= CRange::VoltageLowest(crest) && next <= CRange::VoltageHighest(crest))
        Range.VoltageRow = next, Range.SetVoltageRange(*this, id);
    }
    if (mask & (0x1000 | 0x8000)) {
      // The current side follows the same pattern as the voltage, but its limits also depend on
      // the input and the sensor option.
      Range.CurrentRow = (mask & 0x1000) ? currentHigh() : currentLow();
      Range.SetCurrentRange(*this, id);
    }
    if (mask & (0x2000 | 0x4000)) {
      const int next = Range.CurrentRow + ((mask & 0x2000) ? 1 : -1);
      if (next >= currentLow() && next <= currentHigh()) Range.CurrentRow = next, Range.SetCurrentRange(*this, id);
    }
  });
}

// The instrument offers the range panel, so the panel's record is the Range
// group's: without these the panel named the first rows of the lists and
// its changes reached nothing.
int CEqQX110::GetRangeParam(RangeParam* r, int, int, int) {
  namespace f = panel::range;
  RangeGroup g;
  // Asks for all five range fields in a local record; the field tests below then decide which of
  // them reach the caller, so the panel's own mask needs no translation.
  g.FieldMask = 0x1F;
  GetRange(&g);
  const auto selected = [r](int field) { return (r->Mask & FieldBit(field)) != 0; };
  if (selected(f::CurrentAuto)) r->CurrentAuto = g.CurrentAuto;
  // The panel's Terminal and the group's CurrentSensor are the same number: 0 direct, 1 the sensor
  // input.
  if (selected(f::Terminal)) r->Terminal = g.CurrentSensor;
  if (selected(f::CurrentRange)) {
    r->CurrentRange = g.CurrentRange;
    r->CurrentRangeLabel = g.CurrentRangeText;
    r->CurrentRangeUnit = g.CurrentUnitCode;
  }
  if (selected(f::VoltageAuto)) r->VoltageAuto = g.VoltageAuto;
  if (selected(f::VoltageRange)) {
    r->VoltageRange = g.VoltageRange;
    r->VoltageRangeLabel = g.VoltageRangeText;
    r->VoltageRangeUnit = g.VoltageUnitCode;
  }
  // No sensor ratio or preset here: a record that held another
  // instrument's shows none.
  if (selected(f::CurrentSensorRatio)) r->CurrentSensorRatio.Reset();
  if (selected(f::Preset)) r->SensorPreset.Reset(), r->ProbePreset.Reset();
  return 0;
}

// A fixed range is not sent by the record that switches its auto ranging
// on; nothing selected sends nothing (-1).
int CEqQX110::SetRangeParam(RangeParam* r, int, int, int) {
  namespace f = panel::range;
  const auto selected = [r](int field) { return (r->Mask & FieldBit(field)) != 0; };
  RangeGroup g;
  // Each selected panel field becomes one bit and one value of a RangeGroup, so the panel's
  // changes pass through the same checks and the same order of sends as a direct SetRange.
  if (selected(f::CurrentAuto)) g.FieldMask |= 0x10, g.CurrentAuto = r->CurrentAuto;
  if (selected(f::VoltageAuto)) g.FieldMask |= 0x2, g.VoltageAuto = r->VoltageAuto;
  if (selected(f::Terminal)) g.FieldMask |= 0x8, g.CurrentSensor = r->Terminal;
  // Only an auto setting of 1 in this same record holds the range back. With both fields selected,
  // CurrentAuto 1 gives the mask 0x10, while CurrentAuto 0 gives 0x14 and the range goes out after
  // auto ranging is switched off.
  if (selected(f::CurrentRange) && !(selected(f::CurrentAuto) && r->CurrentAuto == 1))
    g.FieldMask |= 0x4, g.CurrentRange = r->CurrentRange;
  if (selected(f::VoltageRange) && !(selected(f::VoltageAuto) && r->VoltageAuto == 1))
    g.FieldMask |= 0x1, g.VoltageRange = r->VoltageRange;
  if (g.FieldMask == 0) return -1;
  return SetRange(&g);
}
