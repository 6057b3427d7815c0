// The option panels' pairs: motor evaluation, auxiliary inputs and D/A
// outputs.
#include <QStringList>

#include <cstdint>

#include "base/CQxException.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/FunctionLists.h"
#include "models/qx7300/ParamsFill.h"

using namespace qx7300::params;
using models::FindChoiceByText;

namespace {

constexpr std::uint64_t Bit64(int n) { return std::uint64_t{1} << n; }
constexpr int Bit(int n) { return 1 << n; }
bool InRange(int current, qsizetype count) { return current >= 0 && current < count; }

const QStringList kSenseTypes = {"Analog", "Pulse"};
const QStringList kOnOff = {"OFF", "ON"};
const QStringList kMotorRanges = {"1V", "2V", "5V", "10V", "20V"};
const QStringList kAuxRanges = {"50mV", "100mV", "200mV", "500mV", "1V", "2V", "5V", "10V", "20V"};
const QStringList kLineFilters = {"OFF", "100Hz", "1kHz"};
const QStringList kRateModes = {"Fixed", "Manual"};
constexpr double kScaleLow = 0.0001, kScaleHigh = 99999.9999;
constexpr double kRateBound = 9999000000000.0;

QStringList MotorSyncSources(int elements) { return ElementSources(elements) << QStringLiteral("Ext Clk") << QStringLiteral("None"); }

QStringList Poles() {
  QStringList out;
  for (int k = 1; k <= 99; ++k) out << QString::number(k);
  return out;
}

// The linear-scaling items of one block (fields 25 to 30) and their limits.
struct Linear {
  ParamItem MotorPulseItems::*item;
  double low, high;
};
const Linear kLinear[] = {{&MotorPulseItems::LinearScaleA, 0.001, 1000000.0},
                          {&MotorPulseItems::LinearScaleB, -1000000.0, 1000000.0},
                          {&MotorPulseItems::LinearScaleP1X, -1.0e12, 1.0e12},
                          {&MotorPulseItems::LinearScaleP1Y, -1.0e12, 1.0e12},
                          {&MotorPulseItems::LinearScaleP2X, -1.0e12, 1.0e12},
                          {&MotorPulseItems::LinearScaleP2Y, -1.0e12, 1.0e12}};

std::array<double*, 6> LinearMembers(qx7300::CMotor& m, bool speed) {
  if (speed)
    return {&m.SpeedLscaleAvalue, &m.SpeedLscaleBvalue, &m.SpeedLscaleCalculate[0], &m.SpeedLscaleCalculate[1],
            &m.SpeedLscaleCalculate[2], &m.SpeedLscaleCalculate[3]};
  return {&m.TorqueLscaleAvalue, &m.TorqueLscaleBvalue, &m.TorqueLscaleCalculate[0], &m.TorqueLscaleCalculate[1],
          &m.TorqueLscaleCalculate[2], &m.TorqueLscaleCalculate[3]};
}

}  // namespace

// ---- Motor ---------------------------------------------------------------------------

int CEqQX7300::GetMotorParam(MotorParam* r, int, int, int) {
  const std::uint64_t mask = r->Mask;
  auto selected = [mask](int field) { return (mask & Bit64(field)) != 0; };
  const CMotor& m = Motor;
  const bool motor = IsMotorEnable();
  const int n = GetElementNum(false);
  r->MotorEnable = r->LinearScaleEnable = motor ? 1 : 0;
  r->EAngleEnable = IsMotorHarmonicsEnable() ? 1 : 0;

  if (selected(1)) FillReal(r->SpeedScaling, 7, m.SpeedScaling, kScaleLow, kScaleHigh);
  if (selected(2)) r->SpeedUnit = m.SpeedUnit;
  if (selected(3)) FillReal(r->TorqueScaling, 7, m.TorqueScaling, kScaleLow, kScaleHigh);
  if (selected(4)) r->TorqueUnit = m.TorqueUnit;
  if (selected(5)) FillReal(r->PMScaling, 7, m.PmScaling, kScaleLow, kScaleHigh);
  if (selected(6)) r->PMUnit = m.PmUnit;
  if (selected(7)) FillTexts(r->SenseTypeSpeed, kSenseTypes, m.SpeedType);
  if (selected(8)) FillTexts(r->SenseTypeTorque, kSenseTypes, m.TorqueType);
  if (selected(9)) FillTexts(r->AnalogAutoRangeSpeed, kOnOff, m.SpeedAuto);
  if (selected(10)) FillTexts(r->AnalogAutoRangeTorque, kOnOff, m.TorqueAuto);
  // Without the motor option the inputs are the AUX inputs.
  if (selected(11))
    FillTexts(r->AnalogRangeSpeed, motor ? kMotorRanges : kAuxRanges, motor ? m.SpeedRange : Aux.Entries[0].Range);
  if (selected(12))
    FillTexts(r->AnalogRangeTorque, motor ? kMotorRanges : kAuxRanges, motor ? m.TorqueRange : Aux.Entries[1].Range);
  if (selected(13)) FillTexts(r->LineFilter, kLineFilters, motor ? m.LineFilter : Aux.Entries[0].FilterLine);
  if (selected(14)) FillTexts(r->SyncSource, MotorSyncSources(n), m.Synchronize);

  for (int block = 0; block < 2; ++block) {
    MotorPulseItems& p = r->PulseItems[static_cast<std::size_t>(block)];
    const bool speed = block == 0;
    const auto values = LinearMembers(Motor, speed);
    for (int j = 0; j < 6; ++j)
      if (selected(25 + j)) FillReal(p.*kLinear[j].item, 11, *values[static_cast<std::size_t>(j)], kLinear[j].low, kLinear[j].high);
    if (speed) {
      if (selected(23)) FillTexts(p.Pole, Poles(), m.Pole - 1);
      if (selected(24)) FillTexts(p.SyncSpeedSource, ElementSources(n), m.SyncSpeed);
      if (selected(31)) FillInt(p.PulseNumber, 6, m.SpeedPulse, 1, 9999);
    } else {
      if (selected(32)) FillReal(p.RatedUpper, 7, m.TorqueRateUpper, -10000.0, 10000.0);
      if (selected(33)) FillInt(p.RatedFreqUpper, 6, static_cast<int>(m.TorqueRateFreqUpper), 1, 100000000);
      if (selected(34)) FillReal(p.RatedLower, 7, m.TorqueRateLower, -10000.0, 10000.0);
      if (selected(35)) FillInt(p.RatedFreqLower, 6, static_cast<int>(m.TorqueRateFreqLower), 1, 100000000);
    }
    const auto& range = speed ? m.SpeedPulseRange : m.TorquePulseRange;
    const double low = speed ? 0.0 : -10000.0, high = speed ? kScaleHigh : 10000.0;
    if (selected(36)) FillReal(p.RangeUpper, 7, range[0], low, high);
    if (selected(37)) FillReal(p.RangeLower, 7, range[1], low, high);
  }

  if (selected(18)) FillInt(r->EAngleState, 1, m.EangleState, 0, 1);
  if (selected(22)) FillTexts(r->EAngleAutoEnterTarget, ElementSources(n), m.EangleCorrAentTarget);
  if (selected(19)) FillReal(r->EAngleCorrectionValue, 7, m.EangleCorrValue, -180.0, 180.0);
  return 0;
}

int CEqQX7300::SetMotorParam(MotorParam* r, int block, int, int) {
  constexpr const char* kOp = "SetMotorParam";
  const std::uint64_t mask = r->Mask;
  auto selected = [mask](int field) { return (mask & Bit64(field)) != 0; };
  CMotor& m = Motor;
  const bool motor = IsMotorEnable();
  const int n = GetElementNum(false);
  const int id = DeviceId;
  auto save = [&](int channel, std::uint64_t bits) { return m.Save(*this, id, channel, bits); };

  // Compares one value with its member, stores and sends it: 0 (equal or
  // sent), the failure, or 1 when the choice is refused.
  auto real = [&](int field, const ParamItem& item, double& stored, int channel) -> int {
    if (!selected(field)) return 0;
    const double v = item.GetRealValue();
    if (v == stored) return 0;
    stored = v;
    return save(channel, Bit64(field));
  };
  auto text = [&](int field, const QString& value, QString& stored) -> int {
    if (!selected(field) || value == stored) return 0;
    stored = value;
    return save(block, Bit64(field));
  };
  auto fixed = [&](int field, const ParamItem& item, const QStringList& list, int& stored, int channel) -> int {
    if (!selected(field) || item.current == stored) return 0;
    if (!InRange(item.current, list.size())) return Refuse(kOp);
    stored = item.current;
    return save(channel, Bit64(field));
  };
  auto byText = [&](int field, const ParamItem& item, const QStringList& own, int& stored, int channel) -> int {
    if (!selected(field)) return 0;
    const int v = FindChoiceByText(item, own, stored);
    if (v == stored) return 0;
    if (v < 0) return Refuse(kOp);
    stored = v;
    return save(channel, Bit64(field));
  };

  // An auto-range change is remembered before its send (the read-back
  // gives the instrument's answer).
  const bool autoSent = (selected(9) && r->AnalogAutoRangeSpeed.current != m.SpeedAuto) ||
                        (selected(10) && r->AnalogAutoRangeTorque.current != m.TorqueAuto);
  int failed = 0;
  if ((failed = real(1, r->SpeedScaling, m.SpeedScaling, block))) return failed;
  if ((failed = text(2, r->SpeedUnit, m.SpeedUnit))) return failed;
  if ((failed = real(3, r->TorqueScaling, m.TorqueScaling, block))) return failed;
  if ((failed = text(4, r->TorqueUnit, m.TorqueUnit))) return failed;
  if ((failed = real(5, r->PMScaling, m.PmScaling, block))) return failed;
  if ((failed = text(6, r->PMUnit, m.PmUnit))) return failed;
  if ((failed = fixed(7, r->SenseTypeSpeed, kSenseTypes, m.SpeedType, block))) return failed;
  if ((failed = fixed(8, r->SenseTypeTorque, kSenseTypes, m.TorqueType, block))) return failed;
  if ((failed = fixed(9, r->AnalogAutoRangeSpeed, kOnOff, m.SpeedAuto, block))) return failed;
  if ((failed = fixed(10, r->AnalogAutoRangeTorque, kOnOff, m.TorqueAuto, block))) return failed;
  // The motor ranges are taken by their text; without the option the
  // member is only stored (nothing is sent).
  if (motor) {
    if ((failed = byText(11, r->AnalogRangeSpeed, kMotorRanges, m.SpeedRange, block))) return failed;
    if ((failed = byText(12, r->AnalogRangeTorque, kMotorRanges, m.TorqueRange, block))) return failed;
  } else {
    if ((failed = fixed(11, r->AnalogRangeSpeed, kAuxRanges, m.SpeedRange, block))) return failed;
    if ((failed = fixed(12, r->AnalogRangeTorque, kAuxRanges, m.TorqueRange, block))) return failed;
  }
  if ((failed = fixed(13, r->LineFilter, kLineFilters, m.LineFilter, block))) return failed;
  if ((failed = byText(14, r->SyncSource, MotorSyncSources(n), m.Synchronize, block))) return failed;

  // Speed block.
  const MotorPulseItems& sp = r->PulseItems[0];
  if (block == CMotor::kSpeed) {
    const auto members = LinearMembers(m, true);
    for (int j = 0; j < 6; ++j)
      if ((failed = real(25 + j, sp.*kLinear[j].item, *members[static_cast<std::size_t>(j)], block))) return failed;
  }
  if (selected(23) && sp.Pole.current + 1 != m.Pole) {
    if (!InRange(sp.Pole.current, 99)) return Refuse(kOp);
    m.Pole = sp.Pole.current + 1;
    if ((failed = save(block, Bit64(23)))) return failed;
  }
  if ((failed = byText(24, sp.SyncSpeedSource, ElementSources(n), m.SyncSpeed, block))) return failed;
  if (selected(31) && sp.PulseNumber.GetFirstChoice() != m.SpeedPulse) {
    m.SpeedPulse = sp.PulseNumber.GetFirstChoice();
    if ((failed = save(block, Bit64(31)))) return failed;
  }
  // The pulse range: both values together, which sends both inputs' ranges.
  auto pulseRange = [&](const MotorPulseItems& p, std::array<double, 2>& stored) -> int {
    if (!selected(36) && !selected(37)) return 0;
    const std::array<double, 2> v = {p.RangeUpper.GetRealValue(), p.RangeLower.GetRealValue()};
    if (v == stored) return 0;
    stored = v;
    return save(block, Bit64(36) | Bit64(37));
  };
  if ((failed = pulseRange(sp, m.SpeedPulseRange))) return failed;

  // Torque block.
  const MotorPulseItems& tq = r->PulseItems[1];
  if (block == CMotor::kTorque) {
    const auto members = LinearMembers(m, false);
    for (int j = 0; j < 6; ++j)
      if ((failed = real(25 + j, tq.*kLinear[j].item, *members[static_cast<std::size_t>(j)], block))) return failed;
  }
  if ((failed = real(32, tq.RatedUpper, m.TorqueRateUpper, block))) return failed;
  if (selected(33) && static_cast<double>(tq.RatedFreqUpper.GetFirstChoice()) != m.TorqueRateFreqUpper) {
    m.TorqueRateFreqUpper = tq.RatedFreqUpper.GetFirstChoice();
    if ((failed = save(block, Bit64(33)))) return failed;
  }
  if ((failed = real(34, tq.RatedLower, m.TorqueRateLower, block))) return failed;
  if (selected(35) && static_cast<double>(tq.RatedFreqLower.GetFirstChoice()) != m.TorqueRateFreqLower) {
    m.TorqueRateFreqLower = tq.RatedFreqLower.GetFirstChoice();
    if ((failed = save(block, Bit64(35)))) return failed;
  }
  if ((failed = pulseRange(tq, m.TorquePulseRange))) return failed;

  // Electrical angle.
  if (selected(18) && r->EAngleState.GetFirstChoice() != m.EangleState) {
    m.EangleState = r->EAngleState.GetFirstChoice();
    if ((failed = save(0, Bit64(18)))) return failed;
  }
  if ((failed = byText(22, r->EAngleAutoEnterTarget, ElementSources(n), m.EangleCorrAentTarget, 0))) return failed;
  if ((failed = real(19, r->EAngleCorrectionValue, m.EangleCorrValue, 0))) return failed;

  // The correction actions (the electrical angle is measured with the
  // harmonics, as its settings are); the new correction is read back.
  if (IsMotorHarmonicsEnable()) {
    if (selected(20)) {
      if (Set(id, QStringLiteral(":MOT:EANG:CORR:CLE")) != 0)
        throw CQxException(QStringLiteral("SetEangleCorrClear::SendData Error"));
      m.QueryEangleCorrValue(*this, id);
    }
    if (selected(21)) {
      if (Set(id, QStringLiteral(":MOT:EANG:CORR:AENT:EXEC")) != 0)
        throw CQxException(QStringLiteral("SetEangleCorrAenterExecute::SendData Error"));
      m.QueryEangleCorrValue(*this, id);
    }
  }
  // An auto-range change moves the instrument's ranges.
  if (autoSent && motor) {
    m.QuerySpeedRange(*this, id);
    m.QueryTorqueRange(*this, id);
  }
  return 0;
}

// ---- Auxiliary inputs ------------------------------------------------------------------

int CEqQX7300::GetAuxParam(AuxParam* r, int, int, int) {
  const int mask = r->Mask;
  auto selected = [mask](int field) { return (mask & Bit(field)) != 0; };
  for (std::size_t k = 0; k < 2; ++k) {
    const qx7300::AuxRecord::Entry& e = Aux.Entries[k];
    const int i = static_cast<int>(k);
    if (selected(1 + i)) r->Name[k] = e.Name;
    if (selected(3 + i)) FillReal(r->Scaling[k], 7, e.Scaling, kScaleLow, kScaleHigh);
    if (selected(5 + i)) r->Unit[k] = e.Unit;
    if (selected(7 + i)) FillTexts(r->AutoRange[k], kOnOff, e.Auto);
    if (selected(9 + i)) FillTexts(r->Range[k], kAuxRanges, e.Range);
    AuxChannelParam& c = r->Channel[k];
    ParamItem* items[6] = {&c.A, &c.B, &c.P1X, &c.P1Y, &c.P2X, &c.P2Y};
    const double values[6] = {e.Avalue, e.Bvalue, e.Calculate[0], e.Calculate[1], e.Calculate[2], e.Calculate[3]};
    for (int j = 0; j < 6; ++j)
      if (selected(14 + j)) FillReal(*items[j], 11, values[j], kLinear[j].low, kLinear[j].high);
  }
  if (selected(11)) FillTexts(r->LineFilter, kLineFilters, Aux.Entries[0].FilterLine);
  return 0;
}

int CEqQX7300::SetAuxParam(AuxParam* r, int aux, int, int) {
  constexpr const char* kOp = "SetAuxParam";
  const int mask = r->Mask;
  auto selected = [mask](int field) { return (mask & Bit(field)) != 0; };
  const int id = DeviceId;
  auto save = [&](int field) { return Aux.Save(*this, id, aux, Bit(field)); };
  auto& e1 = Aux.Entries[0];
  auto& e2 = Aux.Entries[1];
  const bool autoSent = (selected(7) && r->AutoRange[0].current != e1.Auto) ||
                        (selected(8) && r->AutoRange[1].current != e2.Auto);
  int failed = 0;
  auto text = [&](int field, const QString& value, QString& stored) -> int {
    if (!selected(field) || value == stored) return 0;
    stored = value;
    return save(field);
  };
  auto real = [&](int field, const ParamItem& item, double& stored) -> int {
    if (!selected(field)) return 0;
    const double v = item.GetRealValue();
    if (v == stored) return 0;
    stored = v;
    return save(field);
  };
  auto fixed = [&](int field, const ParamItem& item, const QStringList& list, int& stored) -> int {
    if (!selected(field) || item.current == stored) return 0;
    if (!InRange(item.current, list.size())) return Refuse(kOp);
    stored = item.current;
    return save(field);
  };
  if ((failed = text(1, r->Name[0], e1.Name))) return failed;
  if ((failed = text(2, r->Name[1], e2.Name))) return failed;
  if ((failed = real(3, r->Scaling[0], e1.Scaling))) return failed;
  if ((failed = real(4, r->Scaling[1], e2.Scaling))) return failed;
  if ((failed = text(5, r->Unit[0], e1.Unit))) return failed;
  if ((failed = text(6, r->Unit[1], e2.Unit))) return failed;
  if ((failed = fixed(7, r->AutoRange[0], kOnOff, e1.Auto))) return failed;
  if ((failed = fixed(8, r->AutoRange[1], kOnOff, e2.Auto))) return failed;
  if ((failed = fixed(9, r->Range[0], kAuxRanges, e1.Range))) return failed;
  if ((failed = fixed(10, r->Range[1], kAuxRanges, e2.Range))) return failed;
  if ((failed = fixed(11, r->LineFilter, kLineFilters, e1.FilterLine))) return failed;
  if (aux == 1 || aux == 2) {
    auto& e = Aux.Entries[static_cast<std::size_t>(aux - 1)];
    const AuxChannelParam& c = r->Channel[static_cast<std::size_t>(aux - 1)];
    const ParamItem* items[6] = {&c.A, &c.B, &c.P1X, &c.P1Y, &c.P2X, &c.P2Y};
    double* stored[6] = {&e.Avalue, &e.Bvalue, &e.Calculate[0], &e.Calculate[1], &e.Calculate[2], &e.Calculate[3]};
    for (int j = 0; j < 6; ++j)
      if ((failed = real(14 + j, *items[j], *stored[j]))) return failed;
  }
  // An auto-range change moves the instrument's ranges.
  if (autoSent) {
    qx7300::aux::QueryRange(*this, id, Aux, 1);
    qx7300::aux::QueryRange(*this, id, Aux, 2);
  }
  return 0;
}

// ---- D/A outputs --------------------------------------------------------------------------

int CEqQX7300::GetDAOutputParam(DAOutputParam* r, int, int, int) {
  const int mask = r->Mask;
  auto selected = [mask](int field) { return (mask & Bit(field)) != 0; };
  r->Available = -1;
  r->ChannelCount = 20;
  if (selected(1)) {
    r->FunctionList.clear();
    r->FunctionList.push_back(DAFunctionEntry{QStringLiteral("None"), false, false});
    const qx7300::Options options = FunctionOptions();
    for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
      if (qx7300::IsAvailable(row.options, options))
        r->FunctionList.push_back(DAFunctionEntry{row.name, (row.flags & 0xFF) != 0, (row.flags & 0xFF00) != 0});
  }
  const QStringList elements = ElementSigmaTexts(GetElementNum(false));
  QStringList orders = {"Total", "DC"};
  for (int k = 1; k <= GetMaxHarmonicOrder(); ++k) orders << QString::number(k);
  for (std::size_t c = 0; c < r->Channel.size(); ++c) {
    const qx7300::AoutputRecord::Channel& ch = Aoutput.Channels[c];
    DAChannelParam& out = r->Channel[c];
    if (selected(1)) FillTexts(out.Function, {}, ch.Function);
    if (selected(2)) FillTexts(out.Element, elements, ch.Element);
    if (selected(3)) FillTexts(out.Order, c == 0 ? orders : QStringList{}, ch.Order);
    if (selected(4)) FillTexts(out.RangeMode, c == 0 ? kRateModes : QStringList{}, ch.Mode);
    if (selected(5)) FillReal(out.Max, 11, ch.RateMax, -kRateBound, kRateBound);
    if (selected(6)) FillReal(out.Min, 11, ch.RateMin, -kRateBound, kRateBound);
  }
  return 0;
}

int CEqQX7300::SetDAOutputParam(DAOutputParam* r, int channel, int, int) {
  constexpr const char* kOp = "SetDAOutputParam";
  if (channel < 0 || channel > 20) return Refuse(kOp);
  const int first = channel == 0 ? 1 : channel;
  const int last = channel == 0 ? 20 : channel;
  const int mask = r->Mask;
  // The function and element lists follow the options and the element
  // count: their choices are taken by text.
  QStringList functions = {QStringLiteral("None")};
  const qx7300::Options options = FunctionOptions();
  for (const qx7300::FunctionRow& row : qx7300::FunctionList(4))
    if (qx7300::IsAvailable(row.options, options)) functions << row.name;
  const QStringList elements = ElementSigmaTexts(GetElementNum(false));
  const int orders = GetMaxHarmonicOrder() + 2;

  // The new choice of list field 1 to 4 of channel c (1-based); -1 when
  // refused. The fixed lists' unchanged positions are not checked.
  auto choice = [&](int field, int c, int stored) -> int {
    const DAChannelParam& in = r->Channel[static_cast<std::size_t>(c - 1)];
    switch (field) {
      case 1: {
        const int f = in.Function.current;
        if (f < 0 || f >= static_cast<int>(r->FunctionList.size())) return -1;
        return static_cast<int>(functions.indexOf(r->FunctionList[static_cast<std::size_t>(f)].Name));
      }
      case 2: return FindChoiceByText(in.Element, elements, stored);
      case 3: return in.Order.current == stored || InRange(in.Order.current, orders) ? in.Order.current : -1;
      default:
        return in.RangeMode.current == stored || InRange(in.RangeMode.current, kRateModes.size()) ? in.RangeMode.current
                                                                                                 : -1;
    }
  };
  for (int field = 1; field <= 6; ++field) {
    if ((mask & Bit(field)) == 0) continue;
    bool differed = false;
    for (int c = first; c <= last; ++c) {
      qx7300::AoutputRecord::Channel& ch = Aoutput.Channels[static_cast<std::size_t>(c - 1)];
      if (field <= 4) {
        int* stored[4] = {&ch.Function, &ch.Element, &ch.Order, &ch.Mode};
        int& s = *stored[field - 1];
        const int v = choice(field, c, s);
        if (v == s) continue;
        if (v < 0) return Refuse(kOp);
        s = v;
      } else {
        const DAChannelParam& in = r->Channel[static_cast<std::size_t>(c - 1)];
        const double v = (field == 5 ? in.Max : in.Min).GetRealValue();
        double& s = field == 5 ? ch.RateMax : ch.RateMin;
        if (v == s) continue;
        s = v;
      }
      differed = true;
    }
    if (differed)
      if (const int failed = Aoutput.Save(*this, DeviceId, channel, Bit(field))) return failed;
  }
  return 0;
}
