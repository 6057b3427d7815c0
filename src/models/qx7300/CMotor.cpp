#include "models/qx7300/CMotor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/MotorRows.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CEqQX7300.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Tokens;

constexpr int kMaxElements = 6;

// The values the instrument takes for each numeric setting: one limit per
// field, held by its set command and by its setup-block word alike.
using blockfield::Limits;
constexpr Limits kPoleLimits{1, 99};
constexpr Limits kPulseLimits{1, 9999};
constexpr Limits kEangleLimits{-180.0, 180.0};
constexpr Limits kLscaleALimits{models::limits::kLinearALow, models::limits::kLinearHigh};
constexpr Limits kLscaleBLimits{-models::limits::kLinearHigh, models::limits::kLinearHigh};
constexpr Limits kCalcPointLimits{-1.0e12, 1.0e12};
constexpr Limits kSpeedPulseRangeLimits{0.0, 99999.9999};
constexpr Limits kTorquePulseRangeLimits{-10000.0, 10000.0};
constexpr Limits kRateTorqueLimits{-10000.0, 10000.0};
constexpr Limits kRateFrequencyLimits{1.0, 100000000.0};
constexpr Limits kScalingLimits{models::limits::kRatioLow, models::limits::kRatioHigh};

const groups::Token kLineFilterTokens[] = {{"OFF", "OFF"}, {"100.0E+00", "100Hz"}, {"1.0E+03", "1kHz"}};
const groups::Token kRangeTokens[] = {
    {"1.0E+00", "1V"}, {"2.0E+00", "2V"}, {"5.0E+00", "5V"}, {"10.0E+00", "10V"}, {"20.0E+00", "20V"}};
const groups::Token kTypeTokens[] = {{"ANAL", "Analog"}, {"PULS", "Pulse"}};

// The inputs of the elements, voltage before current; an element count's
// list is the first 2n of them.
const groups::Token kInputTokens[] = {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"},
                                      {"U4"}, {"I4"}, {"U5"}, {"I5"}, {"U6"}, {"I6"}};

int MotorElementCount(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 0, kMaxElements); }

Tokens InputTokens(const CEquipment& eq) {
  return Tokens(kInputTokens).first(2 * static_cast<std::size_t>(MotorElementCount(eq)));
}

// The synchronization sources of each element count: its inputs, then
// "EXT" and "NONE".
Tokens SyncTokens(const CEquipment& eq) {
  static const auto lists = [] {
    std::array<std::vector<groups::Token>, kMaxElements + 1> all;
    for (std::size_t n = 0; n < all.size(); ++n) {
      all[n].assign(std::begin(kInputTokens), std::begin(kInputTokens) + static_cast<std::ptrdiff_t>(2 * n));
      all[n].push_back({"EXT", "Ext Clk"});
      all[n].push_back({"NONE", "None"});
    }
    return all;
  }();
  return lists[static_cast<std::size_t>(MotorElementCount(eq))];
}

bool HasMotor(const CEquipment& eq) { return eq.IsMotorEnable(); }
bool HasMotorHarmonics(const CEquipment& eq) { return eq.IsMotorEnable() && eq.IsHarmonicsEnable(); }

// A choice field whose list follows the element count: read from and sent
// with the present count's list; a position beyond it throws `setName`'s
// "::Parameter Error".
int ParseListed(int& field, Tokens list, const QString& reply) {
  field = groups::ReplyToken(reply, list);
  return 0;
}
QString ListedCommand(const char* tmpl, const char* setName, const char* name, int position, Tokens list) {
  const char* token = groups::TokenAt(list, position);
  if (token == nullptr) groups::ThrowValue(setName, QLatin1String(name), QString::number(position));
  return groups::FormatCommand(tmpl, {token});
}

// Field accessors.
template <std::size_t N, std::array<double, N> CMotor::*F, std::size_t K>
double& EntryAt(CMotor& r, int) {
  return (r.*F)[K];
}

template <int CMotor::*F>
groups::Field<CMotor> Int(const char* name) {
  return groups::IntField<CMotor>(&groups::Member<F>, name);
}
template <double CMotor::*F>
groups::Field<CMotor> Real(const char* name) {
  return groups::RealField<CMotor>(&groups::Member<F>, name);
}
template <QString CMotor::*F>
groups::Field<CMotor> Text(const char* name) {
  return groups::TextField<CMotor>(&groups::Member<F>, name);
}
template <int CMotor::*F>
groups::Field<CMotor> LimitedInt(const char* name, Limits l) {
  // A whole number beyond the limits is no setting the instrument holds:
  // a reply of one fails the query, as a set of one is refused.
  return groups::Limited(Int<F>(name), l.low, l.high);
}
template <double CMotor::*F>
groups::Field<CMotor> LimitedReal(const char* name, Limits l) {
  // The same for a real: a reply beyond the limits fails the query and the
  // record keeps its value (an edge the reply's digits round just past is
  // that edge), so it never reaches a file or a later send.
  return groups::Limited(Real<F>(name), l.low, l.high);
}
template <int CMotor::*F>
groups::Field<CMotor> Choice(Tokens tokens, const char* name, bool numeric = false) {
  return groups::ChoiceField<CMotor>(&groups::Member<F>, tokens, name, numeric);
}

// A switch's reply: ON, OFF, 1 or 0; anything else fails the query and the
// record keeps its state (the set still sends the state as "%d").
template <int CMotor::*F>
int ParseSwitch(const Ctx&, CMotor& r, int, const QString& reply) {
  r.*F = groups::ReplySwitch(reply);
  return 0;
}

void RereadSampling(const Ctx& c, CMotor&, int) {
  auto& model = dynamic_cast<CEqQX7300&>(c.eq);
  if (model.Rereads.sampling) model.Rereads.sampling(model, c.id, 0);
}

// ---- The commands -------------------------------------------------------

const Setting<CMotor> kEangleTarget{
    .queryName = "QueryEangleCorrAenterTarget",
    .setName = "SetEangleCorrAenterTarget",
    .query = ":MOT:EANG:CORR:AENT:TARG?",
    .set = ":MOT:EANG:CORR:AENT:TARG %s",
    .gate = HasMotorHarmonics,
    .setError = "::Error",
    .parse = [](const Ctx& c, CMotor& r, int,
                const QString& reply) { return ParseListed(r.EangleCorrAentTarget, InputTokens(c.eq), reply); },
    .command =
        [](const Ctx& c, CMotor& r, int) {
          return ListedCommand(":MOT:EANG:CORR:AENT:TARG %s", "SetEangleCorrAenterTarget", "EangleCorrAentTarget",
                               r.EangleCorrAentTarget, InputTokens(c.eq));
        }};
const Setting<CMotor> kEangleValue{.queryName = "QueryEangleCorrValue",
                                   .setName = "SetEangleCorrValue",
                                   .query = ":MOT:EANG:CORR:VAL?",
                                   .set = ":MOT:EANG:CORR:VAL %.2f",
                                   .fields = {LimitedReal<&CMotor::EangleCorrValue>("EangleCorrValue", kEangleLimits)},
                                   .gate = HasMotorHarmonics};
const Setting<CMotor> kEangleState{.queryName = "QueryEangleState",
                                   .setName = "SetEangleState",
                                   .query = ":MOT:EANG:STAT?",
                                   .set = ":MOT:EANG:STAT %d",
                                   .fields = {LimitedInt<&CMotor::EangleState>("EangleState", blockfield::kSwitch)},
                                   .gate = HasMotorHarmonics,
                                   .parse = ParseSwitch<&CMotor::EangleState>};
const Setting<CMotor> kMotorLineFilter{.queryName = "QueryLineFilter",
                                       .setName = "SetLineFilter",
                                       .query = ":MOT:FILT:LINE?",
                                       .set = ":MOT:FILT:LINE %s",
                                       .fields = {Choice<&CMotor::LineFilter>(kLineFilterTokens, "LineFilter")},
                                       .gate = HasMotor,
                                       .after = RereadSampling};
const Setting<CMotor> kPmScaling{
    .queryName = "QueryPmScaling",
    .setName = "SetPmScaling",
    .query = ":MOT:PM:SCAL?",
    .set = ":MOT:PM:SCAL %.4lf",
    .fields = {groups::Limited(Real<&CMotor::PmScaling>("PmScaling"), models::limits::kRatioLow,
                                   models::limits::kRatioHigh)},
    .gate = HasMotor};
const Setting<CMotor> kPmUnit{.queryName = "QueryPmUnit",
                              .setName = "SetPmUnit",
                              .query = ":MOT:PM:UNIT?",
                              .set = ":MOT:PM:UNIT %s",
                              .fields = {Text<&CMotor::PmUnit>("PmUnit")},
                              .gate = HasMotor};
const Setting<CMotor> kPole{.queryName = "QueryPole",
                            .setName = "SetPole",
                            .query = ":MOT:POLE?",
                            .set = ":MOT:POLE %d",
                            .fields = {LimitedInt<&CMotor::Pole>("Pole", kPoleLimits)},
                            .gate = HasMotor};

// The motor rows the QX8500 family shares, with this family's own: a
// switch goes out as 1 or 0 and reads as ON, OFF, 1 or 0, the sources
// follow the element count, and the pulse ranges are held to their limits
// when sent.
const models::MotorRows<CMotor> kMotorRows = [] {
  auto rows = models::SharedMotorRows<CMotor>();
  rows.speedAuto.set = ":MOT:SPE:AUTO %d";
  rows.speedAuto.fields = {LimitedInt<&CMotor::SpeedAuto>("SpeedAuto", blockfield::kSwitch)};
  rows.speedAuto.parse = ParseSwitch<&CMotor::SpeedAuto>;
  rows.speedPulseRange.fields = {
      groups::Limited(groups::RealField<CMotor>(&EntryAt<2, &CMotor::SpeedPulseRange, 0>, "SpeedPulseRange"),
                          kSpeedPulseRangeLimits.low, kSpeedPulseRangeLimits.high),
      groups::Limited(groups::RealField<CMotor>(&EntryAt<2, &CMotor::SpeedPulseRange, 1>, "SpeedPulseRange"),
                          kSpeedPulseRangeLimits.low, kSpeedPulseRangeLimits.high)};
  rows.syncSpeed.parse = [](const Ctx& c, CMotor& r, int, const QString& reply) {
    return ParseListed(r.SyncSpeed, InputTokens(c.eq), reply);
  };
  rows.syncSpeed.command = [](const Ctx& c, CMotor& r, int) {
    return ListedCommand(":MOT:SSP %s", "SetSyncSpeed", "SyncSpeed", r.SyncSpeed, InputTokens(c.eq));
  };
  rows.synchronize.parse = [](const Ctx& c, CMotor& r, int, const QString& reply) {
    return ParseListed(r.Synchronize, SyncTokens(c.eq), reply);
  };
  rows.synchronize.command = [](const Ctx& c, CMotor& r, int) {
    return ListedCommand(":MOT:SYNC %s", "SetSynchronize", "Synchronize", r.Synchronize, SyncTokens(c.eq));
  };
  rows.torqueAuto.set = ":MOT:TORQ:AUTO %d";
  rows.torqueAuto.fields = {LimitedInt<&CMotor::TorqueAuto>("TorqueAuto", blockfield::kSwitch)};
  rows.torqueAuto.parse = ParseSwitch<&CMotor::TorqueAuto>;
  rows.torquePulseRange.fields = {
      groups::Limited(groups::RealField<CMotor>(&EntryAt<2, &CMotor::TorquePulseRange, 0>, "TorquePulseRange"),
                          kTorquePulseRangeLimits.low, kTorquePulseRangeLimits.high),
      groups::Limited(groups::RealField<CMotor>(&EntryAt<2, &CMotor::TorquePulseRange, 1>, "TorquePulseRange"),
                          kTorquePulseRangeLimits.low, kTorquePulseRangeLimits.high)};
  rows.torqueRateUpper.fields = {LimitedReal<&CMotor::TorqueRateUpper>("TorqueRateUpper", kRateTorqueLimits),
                                 LimitedReal<&CMotor::TorqueRateFreqUpper>("TorqueRateFreqUpper", kRateFrequencyLimits)};
  rows.torqueRateLower.fields = {LimitedReal<&CMotor::TorqueRateLower>("TorqueRateLower", kRateTorqueLimits),
                                 LimitedReal<&CMotor::TorqueRateFreqLower>("TorqueRateFreqLower", kRateFrequencyLimits)};
  return rows;
}();

const Setting<CMotor>& kSpeedAuto = kMotorRows.speedAuto;
const Setting<CMotor> kSpeedLscaleA{.queryName = "QuerySpeedLscaleAvalue",
                                    .setName = "SetSpeedLscaleAvalue",
                                    .query = ":MOT:SPE:LSC:AVAL?",
                                    .set = ":MOT:SPE:LSC:AVAL %e",
                                    .fields = {LimitedReal<&CMotor::SpeedLscaleAvalue>("SpeedLscaleAvalue", kLscaleALimits)},
                                    .gate = HasMotor};
const Setting<CMotor> kSpeedLscaleB{.queryName = "QuerySpeedLscaleBvalue",
                                    .setName = "SetSpeedLscaleBvalue",
                                    .query = ":MOT:SPE:LSC:BVAL?",
                                    .set = ":MOT:SPE:LSC:BVAL %e",
                                    .fields = {LimitedReal<&CMotor::SpeedLscaleBvalue>("SpeedLscaleBvalue", kLscaleBLimits)},
                                    .gate = HasMotor};

// The calibration points P1X, P1Y, P2X, P2Y of the linear scalings.
template <std::array<double, 4> CMotor::*F, std::size_t K>
Setting<CMotor> CalcPoint(const char* queryName, const char* setName, const char* query, const char* set) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::Limited(groups::RealField<CMotor>(&EntryAt<4, F, K>, "LscaleCalculate"), kCalcPointLimits.low,
                                     kCalcPointLimits.high)},
          .gate = HasMotor,
          .setError = "::Error"};
}
const Setting<CMotor> kSpeedCalc[4] = {
    CalcPoint<&CMotor::SpeedLscaleCalculate, 0>("QuerySpeedLscaleCalculate", "SetSpeedLscaleCalculate",
                                                ":MOT:SPE:LSC:CALC:P1X?", ":MOT:SPE:LSC:CALC:P1X %e"),
    CalcPoint<&CMotor::SpeedLscaleCalculate, 1>("QuerySpeedLscaleCalculate", "SetSpeedLscaleCalculate",
                                                ":MOT:SPE:LSC:CALC:P1Y?", ":MOT:SPE:LSC:CALC:P1Y %e"),
    CalcPoint<&CMotor::SpeedLscaleCalculate, 2>("QuerySpeedLscaleCalculate", "SetSpeedLscaleCalculate",
                                                ":MOT:SPE:LSC:CALC:P2X?", ":MOT:SPE:LSC:CALC:P2X %e"),
    CalcPoint<&CMotor::SpeedLscaleCalculate, 3>("QuerySpeedLscaleCalculate", "SetSpeedLscaleCalculate",
                                                ":MOT:SPE:LSC:CALC:P2Y?", ":MOT:SPE:LSC:CALC:P2Y %e")};
const Setting<CMotor> kTorqueCalc[4] = {
    CalcPoint<&CMotor::TorqueLscaleCalculate, 0>("QueryTorqueLscaleCalculate", "SetTorqueLscaleCalculate",
                                                 ":MOT:TORQ:LSC:CALC:P1X?", ":MOT:TORQ:LSC:CALC:P1X %e"),
    CalcPoint<&CMotor::TorqueLscaleCalculate, 1>("QueryTorqueLscaleCalculate", "SetTorqueLscaleCalculate",
                                                 ":MOT:TORQ:LSC:CALC:P1Y?", ":MOT:TORQ:LSC:CALC:P1Y %e"),
    CalcPoint<&CMotor::TorqueLscaleCalculate, 2>("QueryTorqueLscaleCalculate", "SetTorqueLscaleCalculate",
                                                 ":MOT:TORQ:LSC:CALC:P2X?", ":MOT:TORQ:LSC:CALC:P2X %e"),
    CalcPoint<&CMotor::TorqueLscaleCalculate, 3>("QueryTorqueLscaleCalculate", "SetTorqueLscaleCalculate",
                                                 ":MOT:TORQ:LSC:CALC:P2Y?", ":MOT:TORQ:LSC:CALC:P2Y %e")};

const Setting<CMotor>& kSpeedPulseRange = kMotorRows.speedPulseRange;
const Setting<CMotor> kSpeedPulse{.queryName = "QuerySpeedPulse",
                                  .setName = "SetSpeedPulse",
                                  .query = ":MOT:SPE:PULS?",
                                  .set = ":MOT:SPE:PULS %d",
                                  .fields = {LimitedInt<&CMotor::SpeedPulse>("SpeedPulse", kPulseLimits)},
                                  .gate = HasMotor};
const Setting<CMotor> kSpeedRange{.queryName = "QuerySpeedRange",
                                  .setName = "SetSpeedRange",
                                  .query = ":MOT:SPE:RANG?",
                                  .set = ":MOT:SPE:RANG %s",
                                  .fields = {Choice<&CMotor::SpeedRange>(kRangeTokens, "SpeedRange", true)},
                                  .gate = HasMotor};
const Setting<CMotor> kSpeedScaling{
    .queryName = "QuerySpeedScaling",
    .setName = "SetSpeedScaling",
    .query = ":MOT:SPE:SCAL?",
    .set = ":MOT:SPE:SCAL %.4f",
    .fields = {groups::Limited(Real<&CMotor::SpeedScaling>("SpeedScaling"), models::limits::kRatioLow,
                                   models::limits::kRatioHigh)},
    .gate = HasMotor};
const Setting<CMotor> kSpeedType{.queryName = "QuerySpeedType",
                                 .setName = "SetSpeedType",
                                 .query = ":MOT:SPE:TYPE?",
                                 .set = ":MOT:SPE:TYPE %s",
                                 .fields = {Choice<&CMotor::SpeedType>(kTypeTokens, "SpeedType")},
                                 .gate = HasMotor};
const Setting<CMotor> kSpeedUnit{.queryName = "QuerySpeedUnit",
                                 .setName = "SetSpeedUnit",
                                 .query = ":MOT:SPE:UNIT?",
                                 .set = ":MOT:SPE:UNIT %s",
                                 .fields = {Text<&CMotor::SpeedUnit>("SpeedUnit")},
                                 .gate = HasMotor};
const Setting<CMotor>& kSyncSpeed = kMotorRows.syncSpeed;
const Setting<CMotor>& kMotorSynchronize = kMotorRows.synchronize;

const Setting<CMotor>& kTorqueAuto = kMotorRows.torqueAuto;
// A failed send of the torque A value reports the speed A value's text.
const Setting<CMotor> kTorqueLscaleA{.queryName = "QueryTorqueLscaleAvalue",
                                     .setName = "SetSpeedLscaleAvalue",
                                     .query = ":MOT:TORQ:LSC:AVAL?",
                                     .set = ":MOT:TORQ:LSC:AVAL %e",
                                     .fields = {LimitedReal<&CMotor::TorqueLscaleAvalue>("TorqueLscaleAvalue", kLscaleALimits)},
                                     .gate = HasMotor};
const Setting<CMotor> kTorqueLscaleB{.queryName = "QueryTorqueLscaleBvalue",
                                     .setName = "SetTorqueLscaleBvalue",
                                     .query = ":MOT:TORQ:LSC:BVAL?",
                                     .set = ":MOT:TORQ:LSC:BVAL %e",
                                     .fields = {LimitedReal<&CMotor::TorqueLscaleBvalue>("TorqueLscaleBvalue", kLscaleBLimits)},
                                     .gate = HasMotor};
const Setting<CMotor>& kTorquePulseRange = kMotorRows.torquePulseRange;
const Setting<CMotor> kTorqueRange{.queryName = "QueryTorqueRange",
                                   .setName = "SetTorqueRange",
                                   .query = ":MOT:TORQ:RANG?",
                                   .set = ":MOT:TORQ:RANG %s",
                                   .fields = {Choice<&CMotor::TorqueRange>(kRangeTokens, "TorqueRange", true)},
                                   .gate = HasMotor};
// The torque-rate limits: two commands each way, one operation. The sends
// are read back together after both.
const Setting<CMotor>& kRateUpper = kMotorRows.torqueRateUpper;
const Setting<CMotor>& kRateLower = kMotorRows.torqueRateLower;
const Setting<CMotor> kRateUpperSend{.setName = "SetTorqueRate",
                                     .set = ":MOT:TORQ:RATE:UPP %.4lf,%.4lf",
                                     .fields = {LimitedReal<&CMotor::TorqueRateUpper>("TorqueRateUpper", kRateTorqueLimits),
                                                LimitedReal<&CMotor::TorqueRateFreqUpper>("TorqueRateFreqUpper",
                                                                                     kRateFrequencyLimits)},
                                     .gate = HasMotor};
const Setting<CMotor> kRateLowerSend{.setName = "SetTorqueRate",
                                     .set = ":MOT:TORQ:RATE:LOW %.4lf,%.4lf",
                                     .fields = {LimitedReal<&CMotor::TorqueRateLower>("TorqueRateLower", kRateTorqueLimits),
                                                LimitedReal<&CMotor::TorqueRateFreqLower>("TorqueRateFreqLower",
                                                                                     kRateFrequencyLimits)},
                                     .gate = HasMotor};
const Setting<CMotor> kTorqueScaling{
    .queryName = "QueryTorqueScaling",
    .setName = "SetTorqueScaling",
    .query = ":MOT:TORQ:SCAL?",
    .set = ":MOT:TORQ:SCAL %.4lf",
    .fields = {groups::Limited(Real<&CMotor::TorqueScaling>("TorqueScaling"), models::limits::kRatioLow,
                                   models::limits::kRatioHigh)},
    .gate = HasMotor};
const Setting<CMotor> kTorqueType{.queryName = "QueryTorqueType",
                                  .setName = "SetTorqueType",
                                  .query = ":MOT:TORQ:TYPE?",
                                  .set = ":MOT:TORQ:TYPE %s",
                                  .fields = {Choice<&CMotor::TorqueType>(kTypeTokens, "TorqueType")},
                                  .gate = HasMotor};
const Setting<CMotor> kTorqueUnit{.queryName = "QueryTorqueUnit",
                                  .setName = "SetTorqueUnit",
                                  .query = ":MOT:TORQ:UNIT?",
                                  .set = ":MOT:TORQ:UNIT %s",
                                  .fields = {Text<&CMotor::TorqueUnit>("TorqueUnit")},
                                  .gate = HasMotor};

// A calibration point: 1 to 4, and for the query 0 for all four in turn.
int QueryPoint(const Ctx& c, CMotor& r, const Setting<CMotor> (&points)[4], int point) {
  if (!HasMotor(c.eq)) return 0;
  if (point < 0 || point > 4) groups::Throw(points[0].queryName, "::Parameter Error");
  if (point != 0) return groups::Query(c, r, points[point - 1]);
  for (const Setting<CMotor>& s : points) groups::Query(c, r, s);
  return 0;
}
int SetPoint(const Ctx& c, CMotor& r, const Setting<CMotor> (&points)[4], int point) {
  if (!HasMotor(c.eq)) return 0;
  if (point < 1 || point > 4) groups::Throw(points[0].setName, "::Parameter Error");
  return groups::Set(c, r, points[point - 1]);
}

// ---- Save ---------------------------------------------------------------

constexpr std::uint64_t Bit(int n) { return std::uint64_t{1} << n; }

// Which input a step belongs to where both inputs share its bit.
enum class Input { Any, Speed, Torque };

struct Step {
  std::uint64_t bits;
  Input input;
  const Setting<CMotor>* setting;  // null: the torque-rate pair
};

const Step kSaveSteps[] = {
    {Bit(22), Input::Any, &kEangleTarget},
    {Bit(19), Input::Any, &kEangleValue},
    {Bit(18), Input::Any, &kEangleState},
    {Bit(13), Input::Any, &kMotorLineFilter},
    {Bit(5), Input::Any, &kPmScaling},
    {Bit(6), Input::Any, &kPmUnit},
    {Bit(23), Input::Any, &kPole},
    {Bit(25), Input::Speed, &kSpeedLscaleA},
    {Bit(26), Input::Speed, &kSpeedLscaleB},
    {Bit(27), Input::Speed, &kSpeedCalc[0]},
    {Bit(28), Input::Speed, &kSpeedCalc[1]},
    {Bit(29), Input::Speed, &kSpeedCalc[2]},
    {Bit(30), Input::Speed, &kSpeedCalc[3]},
    {Bit(36) | Bit(37), Input::Any, &kSpeedPulseRange},
    {Bit(31), Input::Any, &kSpeedPulse},
    {Bit(9), Input::Any, &kSpeedAuto},
    {Bit(11), Input::Any, &kSpeedRange},
    {Bit(1), Input::Any, &kSpeedScaling},
    {Bit(7), Input::Any, &kSpeedType},
    {Bit(2), Input::Any, &kSpeedUnit},
    {Bit(24), Input::Any, &kSyncSpeed},
    {Bit(14), Input::Any, &kMotorSynchronize},
    {Bit(25), Input::Torque, &kTorqueLscaleA},
    {Bit(26), Input::Torque, &kTorqueLscaleB},
    {Bit(27), Input::Torque, &kTorqueCalc[0]},
    {Bit(28), Input::Torque, &kTorqueCalc[1]},
    {Bit(29), Input::Torque, &kTorqueCalc[2]},
    {Bit(30), Input::Torque, &kTorqueCalc[3]},
    {Bit(36) | Bit(37), Input::Any, &kTorquePulseRange},
    {Bit(10), Input::Any, &kTorqueAuto},
    {Bit(12), Input::Any, &kTorqueRange},
    {Bit(32) | Bit(34), Input::Any, nullptr},
    {Bit(33) | Bit(35), Input::Any, nullptr},
    {Bit(3), Input::Any, &kTorqueScaling},
    {Bit(8), Input::Any, &kTorqueType},
    {Bit(4), Input::Any, &kTorqueUnit},
};

bool InputSelected(Input input, int channel, std::uint64_t mask) {
  const bool both = channel == CMotor::kBoth && mask == CMotor::kAllFields;
  switch (input) {
    case Input::Any: return true;
    case Input::Speed: return channel == CMotor::kSpeed || both;
    case Input::Torque: return channel == CMotor::kTorque || both;
  }
  return false;
}

// ---- Setup block ----------------------------------------------------------

constexpr std::size_t kSpeedRangeOffset = 2756;
constexpr std::size_t kTorqueRangeOffset = 2758;
constexpr std::size_t kSynchronizeOffset = 2932;
constexpr int kImageExt = 12;
constexpr int kImageNone = 13;

// A value scaled into an image integer, cut toward zero (and to the int
// range). A product a rounding error away from a whole number is that
// number: 0.3 x 10000 is 3000, not 2999, so values survive the round trip.
int Scaled(double value, double factor) {
  double v = value * factor;
  const double whole = std::round(v);
  if (std::abs(v - whole) <= 1e-9 * std::max(1.0, std::abs(v))) v = whole;
  return models::TruncInt(v);
}

// The fields that go into the image as they are (ranges, scaled values and
// the synchronization source are converted by hand), each held to its
// command's limits on the way in.
template <class IO>
void PlainBlockFields(IO& io, CMotor& r, int elements) {
  const char* cls = CMotor::kClassName;
  const Limits inputs = blockfield::Positions(2 * static_cast<std::size_t>(std::clamp(elements, 0, kMaxElements)));
  blockfield::I16(io, cls, 2752, r.SpeedAuto, "SpeedAuto", blockfield::kSwitch);
  blockfield::I16(io, cls, 2754, r.TorqueAuto, "TorqueAuto", blockfield::kSwitch);
  blockfield::I16(io, cls, 2760, r.LineFilter, "LineFilter", blockfield::Positions(std::size(kLineFilterTokens)));
  blockfield::I16(io, cls, 2768, r.SpeedType, "SpeedType", blockfield::Positions(std::size(kTypeTokens)));
  blockfield::I16(io, cls, 2770, r.TorqueType, "TorqueType", blockfield::Positions(std::size(kTypeTokens)));
  blockfield::F64(io, cls, 2776, r.SpeedLscaleAvalue, "SpeedLscaleAvalue", kLscaleALimits);
  blockfield::F64(io, cls, 2784, r.SpeedLscaleBvalue, "SpeedLscaleBvalue", kLscaleBLimits);
  for (std::size_t k = 0; k < 4; ++k)
    blockfield::F64(io, cls, 2792 + 8 * k, r.SpeedLscaleCalculate[k], "SpeedLscaleCalculate", kCalcPointLimits);
  blockfield::F64(io, cls, 2824, r.TorqueLscaleAvalue, "TorqueLscaleAvalue", kLscaleALimits);
  blockfield::F64(io, cls, 2832, r.TorqueLscaleBvalue, "TorqueLscaleBvalue", kLscaleBLimits);
  for (std::size_t k = 0; k < 4; ++k)
    blockfield::F64(io, cls, 2840 + 8 * k, r.TorqueLscaleCalculate[k], "TorqueLscaleCalculate", kCalcPointLimits);
  io.Text(2900, 10, r.SpeedUnit);
  io.Text(2910, 10, r.TorqueUnit);
  io.Text(2920, 10, r.PmUnit);
  blockfield::I16(io, cls, 2930, r.SyncSpeed, "SyncSpeed", inputs);
  blockfield::I32(io, cls, 2936, r.SpeedPulse, "SpeedPulse", kPulseLimits);
  blockfield::I32(io, cls, 2940, r.Pole, "Pole", kPoleLimits);
  blockfield::I16(io, cls, 2980, r.EangleState, "EangleState", blockfield::kSwitch);
  blockfield::I16(io, cls, 2982, r.EangleCorrAentTarget, "EangleCorrAentTarget", inputs);
}

// Image integers and their record values: value = integer / divisor.
struct ScaledField {
  std::size_t offset;
  double CMotor::*real;
  std::size_t entry;  // of the pulse ranges; the others use `real`
  std::array<double, 2> CMotor::*pair;
  double divisor;
  const char* name;
  Limits limits;  // the command's
};

const ScaledField kScaledFields[] = {
    {2872, nullptr, 1, &CMotor::SpeedPulseRange, 10000.0, "SpeedPulseRange", kSpeedPulseRangeLimits},
    {2876, nullptr, 0, &CMotor::SpeedPulseRange, 10000.0, "SpeedPulseRange", kSpeedPulseRangeLimits},
    {2880, nullptr, 1, &CMotor::TorquePulseRange, 10000.0, "TorquePulseRange", kTorquePulseRangeLimits},
    {2884, nullptr, 0, &CMotor::TorquePulseRange, 10000.0, "TorquePulseRange", kTorquePulseRangeLimits},
    {2888, &CMotor::SpeedScaling, 0, nullptr, 10000.0, "SpeedScaling", kScalingLimits},
    {2892, &CMotor::TorqueScaling, 0, nullptr, 10000.0, "TorqueScaling", kScalingLimits},
    {2896, &CMotor::PmScaling, 0, nullptr, 10000.0, "PmScaling", kScalingLimits},
    {2948, &CMotor::TorqueRateUpper, 0, nullptr, 10000.0, "TorqueRateUpper", kRateTorqueLimits},
    {2952, &CMotor::TorqueRateLower, 0, nullptr, 10000.0, "TorqueRateLower", kRateTorqueLimits},
    {2956, &CMotor::TorqueRateFreqUpper, 0, nullptr, 1.0, "TorqueRateFreqUpper", kRateFrequencyLimits},
    {2960, &CMotor::TorqueRateFreqLower, 0, nullptr, 1.0, "TorqueRateFreqLower", kRateFrequencyLimits},
    {2976, &CMotor::EangleCorrValue, 0, nullptr, 100.0, "EangleCorrValue", kEangleLimits},
};

double& ScaledValue(CMotor& r, const ScaledField& f) { return f.real ? r.*f.real : (r.*f.pair)[f.entry]; }

// Settings-file units: inner double quotes doubled.
struct UnitForm {
  static constexpr bool kAnyLength = true;
  static void Read(const QString& text, QString& value) {
    value = text;
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    QString text = value;
    return KeepEnclosingQuotes(text.replace(QLatin1Char('"'), QStringLiteral("\"\"")));
  }
};

template <class IO>
void MotorIniFields(IO& io, CMotor& r) {
  io.Int("LineFilter", r.LineFilter, 0);
  io.Real("PmScaling", r.PmScaling, "1.0", "%f");
  io.template Value<UnitForm>("PmUnit", r.PmUnit, "");
  io.Int("Pole", r.Pole, 1);
  io.Int("SpeedAuto", r.SpeedAuto, 0);
  for (int k = 0; k < 2; ++k)
    io.Real({"SpeedPulseRange", k}, r.SpeedPulseRange[static_cast<std::size_t>(k)], "0.0", "%f");
  io.Int("SpeedPulse", r.SpeedPulse, 0);
  io.Int("SpeedRange", r.SpeedRange, 0);
  io.Real("SpeedScaling", r.SpeedScaling, "1.0", "%f");
  io.Int("SpeedType", r.SpeedType, 0);
  io.template Value<UnitForm>("SpeedUnit", r.SpeedUnit, "");
  io.Int("SyncSpeed", r.SyncSpeed, 0);
  io.Int("Synchronize", r.Synchronize, 0);
  io.Int("TorqueAuto", r.TorqueAuto, 0);
  for (int k = 0; k < 2; ++k)
    io.Real({"TorquePulseRange", k}, r.TorquePulseRange[static_cast<std::size_t>(k)], "0.0", "%f");
  io.Int("TorqueRange", r.TorqueRange, 0);
  io.Real("TorqueRateUpper", r.TorqueRateUpper, "0.0", "%f");
  io.Real("TorqueRateLower", r.TorqueRateLower, "0.0", "%f");
  io.Real("TorqueRateFreqUpper", r.TorqueRateFreqUpper, "0.0", "%f");
  io.Real("TorqueRateFreqLower", r.TorqueRateFreqLower, "0.0", "%f");
  io.Real("TorqueScaling", r.TorqueScaling, "0.0", "%f");
  io.Int("TorqueType", r.TorqueType, 0);
  io.template Value<UnitForm>("TorqueUnit", r.TorqueUnit, "");
  io.Int("EangleCorrAentTarget", r.EangleCorrAentTarget, 0);
  io.Real("EangleCorrValue", r.EangleCorrValue, "0.0", "%f");
  io.Int("EangleState", r.EangleState, 0);
  io.Real("SpeedLscaleAvalue", r.SpeedLscaleAvalue, "0.0", "%f");
  io.Real("SpeedLscaleBvalue", r.SpeedLscaleBvalue, "0.0", "%f");
  for (int k = 1; k <= 4; ++k)
    io.Real({"SpeedLscaleCalculate", k}, r.SpeedLscaleCalculate[static_cast<std::size_t>(k - 1)], "0.0", "%f");
  io.Real("TorqueLscaleAvalue", r.TorqueLscaleAvalue, "0.0", "%f");
  io.Real("TorqueLscaleBvalue", r.TorqueLscaleBvalue, "0.0", "%f");
  for (int k = 1; k <= 4; ++k)
    io.Real({"TorqueLscaleCalculate", k}, r.TorqueLscaleCalculate[static_cast<std::size_t>(k - 1)], "0.0", "%f");
}

}  // namespace

// ---- Operations -------------------------------------------------------------

#define PE_MOTOR_QUERY(Name, row) \
  int CMotor::Name(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, row); }
#define PE_MOTOR_SET(Name, row) \
  int CMotor::Name(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, row); }

PE_MOTOR_QUERY(QueryEangleCorrAenterTarget, kEangleTarget)
PE_MOTOR_SET(SetEangleCorrAenterTarget, kEangleTarget)
PE_MOTOR_QUERY(QueryEangleCorrValue, kEangleValue)
PE_MOTOR_SET(SetEangleCorrValue, kEangleValue)
PE_MOTOR_QUERY(QueryEangleState, kEangleState)
PE_MOTOR_SET(SetEangleState, kEangleState)
PE_MOTOR_QUERY(QueryLineFilter, kMotorLineFilter)
PE_MOTOR_QUERY(QueryPmScaling, kPmScaling)
PE_MOTOR_QUERY(QueryPmUnit, kPmUnit)
PE_MOTOR_SET(SetPmUnit, kPmUnit)
PE_MOTOR_QUERY(QueryPole, kPole)
PE_MOTOR_QUERY(QuerySpeedAuto, kSpeedAuto)
PE_MOTOR_QUERY(QuerySpeedLscaleAvalue, kSpeedLscaleA)
PE_MOTOR_QUERY(QuerySpeedLscaleBvalue, kSpeedLscaleB)
PE_MOTOR_QUERY(QuerySpeedPulseRange, kSpeedPulseRange)
PE_MOTOR_QUERY(QuerySpeedPulse, kSpeedPulse)
PE_MOTOR_QUERY(QuerySpeedRange, kSpeedRange)
PE_MOTOR_SET(SetSpeedRange, kSpeedRange)
PE_MOTOR_QUERY(QuerySpeedScaling, kSpeedScaling)
PE_MOTOR_QUERY(QuerySpeedType, kSpeedType)
PE_MOTOR_QUERY(QuerySpeedUnit, kSpeedUnit)
PE_MOTOR_SET(SetSpeedUnit, kSpeedUnit)
PE_MOTOR_QUERY(QuerySyncSpeed, kSyncSpeed)
PE_MOTOR_QUERY(QuerySynchronize, kMotorSynchronize)
PE_MOTOR_QUERY(QueryTorqueAuto, kTorqueAuto)
PE_MOTOR_QUERY(QueryTorqueLscaleAvalue, kTorqueLscaleA)
PE_MOTOR_QUERY(QueryTorqueLscaleBvalue, kTorqueLscaleB)
PE_MOTOR_QUERY(QueryTorquePulseRange, kTorquePulseRange)
PE_MOTOR_QUERY(QueryTorqueRange, kTorqueRange)
PE_MOTOR_SET(SetTorqueRange, kTorqueRange)
PE_MOTOR_QUERY(QueryTorqueScaling, kTorqueScaling)
PE_MOTOR_QUERY(QueryTorqueType, kTorqueType)
PE_MOTOR_QUERY(QueryTorqueUnit, kTorqueUnit)
PE_MOTOR_SET(SetTorqueUnit, kTorqueUnit)

#undef PE_MOTOR_QUERY
#undef PE_MOTOR_SET

int CMotor::QuerySpeedLscaleCalculate(CEquipment& eq, int id, int point) {
  return QueryPoint(Ctx(eq, id), *this, kSpeedCalc, point);
}
int CMotor::SetSpeedLscaleCalculate(CEquipment& eq, int id, int point) {
  return SetPoint(Ctx(eq, id), *this, kSpeedCalc, point);
}
int CMotor::QueryTorqueLscaleCalculate(CEquipment& eq, int id, int point) {
  return QueryPoint(Ctx(eq, id), *this, kTorqueCalc, point);
}
int CMotor::SetTorqueLscaleCalculate(CEquipment& eq, int id, int point) {
  return SetPoint(Ctx(eq, id), *this, kTorqueCalc, point);
}

int CMotor::QueryTorqueRate(CEquipment& eq, int id) {
  const Ctx c(eq, id);
  groups::Query(c, *this, kRateUpper);
  return groups::Query(c, *this, kRateLower);
}

int CMotor::SetTorqueRate(CEquipment& eq, int id) {
  if (!HasMotor(eq)) return 0;
  const Ctx c(eq, id);
  // While a file or a copy is applied, a point the instrument does not take
  // is skipped and the other still goes out.
  groups::SkipRefused(CMotor::kClassName, "SetTorqueRate", [&] { groups::Set(c, *this, kRateUpperSend); });
  groups::SkipRefused(CMotor::kClassName, "SetTorqueRate", [&] { groups::Set(c, *this, kRateLowerSend); });
  return QueryTorqueRate(eq, id);
}

int CMotor::Load(CEquipment& eq, int id) {
  if (!HasMotor(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(CMotor::kClassName, "Load", groups::Post::Yes, [&] {
    for (const Setting<CMotor>* s : {&kEangleTarget, &kEangleValue, &kEangleState, &kMotorLineFilter, &kPmScaling,
                                     &kPmUnit, &kPole, &kSpeedAuto, &kSpeedLscaleA, &kSpeedLscaleB})
      groups::Query(c, *this, *s);
    QueryPoint(c, *this, kSpeedCalc, 0);
    for (const Setting<CMotor>* s :
         {&kSpeedPulseRange, &kSpeedPulse, &kSpeedRange, &kSpeedScaling, &kSpeedType, &kSpeedUnit, &kSyncSpeed,
          &kMotorSynchronize, &kTorqueAuto, &kTorqueLscaleA, &kTorqueLscaleB})
      groups::Query(c, *this, *s);
    QueryPoint(c, *this, kTorqueCalc, 0);
    groups::Query(c, *this, kTorquePulseRange);
    groups::Query(c, *this, kTorqueRange);
    QueryTorqueRate(eq, id);
    for (const Setting<CMotor>* s : {&kTorqueScaling, &kTorqueType, &kTorqueUnit}) groups::Query(c, *this, *s);
  });
}

int CMotor::Save(CEquipment& eq, int id, int channel, std::uint64_t mask) {
  if (!HasMotor(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(CMotor::kClassName, "Save", groups::Post::Yes, [&] {
    for (const Step& step : kSaveSteps) {
      if ((mask & step.bits) == 0 || !InputSelected(step.input, channel, mask)) continue;
      if (step.setting != nullptr)
        groups::Set(c, *this, *step.setting, 0, CMotor::kClassName);
      else
        SetTorqueRate(eq, id);
    }
  });
}

int CMotor::SaveSetup(CEquipment& eq, int, std::span<std::uint8_t> block) {
  return groups::Guard(CMotor::kClassName, "Save", groups::Post::No, [&] {
    groups::BlockWriter io(block);
    PlainBlockFields(io, *this, eq.GetElementNum(false));
    // A value the instrument does not take is skipped with its warning: the
    // image keeps the instrument's own.
    for (const ScaledField& f : kScaledFields) {
      if (blockfield::Takes(CMotor::kClassName, f.name, ScaledValue(*this, f), f.limits))
        io.I32(f.offset, Scaled(ScaledValue(*this, f), f.divisor));
    }
    // The image counts ranges down from 5; a position outside the list has
    // no code, and the image keeps what it held.
    for (auto [offset, position, name] : {std::tuple{kSpeedRangeOffset, SpeedRange, "SpeedRange"},
                                          std::tuple{kTorqueRangeOffset, TorqueRange, "TorqueRange"}}) {
      if (groups::TokenAt(kRangeTokens, position) != nullptr)
        io.I16(offset, 5 - position);
      else
        groups::LogSkipped(CMotor::kClassName, "SaveSetup",
                           groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QLatin1String(name),
                                              QString::number(position)));
    }
    // "EXT" and "NONE" have fixed codes whatever the element count.
    const int n = eq.GetElementNum(false);
    if (blockfield::Takes(CMotor::kClassName, "Synchronize", Synchronize, blockfield::Positions(SyncTokens(eq).size())))
      io.I16(kSynchronizeOffset,
             Synchronize == 2 * n ? kImageExt : Synchronize == 2 * n + 1 ? kImageNone : Synchronize);
  });
}

int CMotor::LoadSetup(CEquipment& eq, int, std::span<const std::uint8_t> block) {
  const groups::BlockReader io(block);
  PlainBlockFields(io, *this, eq.GetElementNum(false));
  for (const ScaledField& f : kScaledFields)
    blockfield::Read(CMotor::kClassName, f.name,
                     static_cast<double>(static_cast<std::int32_t>(io.Word32(f.offset))) / f.divisor,
                     ScaledValue(*this, f), f.limits);
  // A range code or synchronization source no list holds is none: the
  // record keeps its own.
  const Limits ranges = blockfield::Positions(std::size(kRangeTokens));
  blockfield::Read(CMotor::kClassName, "SpeedRange", 5 - io.Word16(kSpeedRangeOffset), SpeedRange, ranges);
  blockfield::Read(CMotor::kClassName, "TorqueRange", 5 - io.Word16(kTorqueRangeOffset), TorqueRange, ranges);
  const int n = eq.GetElementNum(false);
  const int sync = io.Word16(kSynchronizeOffset);
  blockfield::Read(CMotor::kClassName, "Synchronize", sync == kImageExt ? 2 * n : sync == kImageNone ? 2 * n + 1 : sync,
                   Synchronize, blockfield::Positions(SyncTokens(eq).size()));
  return 0;
}

void CMotor::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CMotor", HasMotor(eq), "Not -MV", file, section, map,
                 [this](inifields::FieldWriter& io) { MotorIniFields(io, *this); });
}

void CMotor::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CMotor", HasMotor(eq), "Not -MV", file, section,
                   [this](inifields::FieldReader& io) { MotorIniFields(io, *this); });
}

}  // namespace qx7300
