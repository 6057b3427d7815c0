// The QX9600's motor group.
#include "models/qx9600/CMotor.h"

#include <QStringList>

#include <utility>

#include "core/IniFields.h"
#include "instrument/CEquipment.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/IniValues.h"
#include "models/common/SettingLimits.h"
#include "models/qx9600/CEqQX9600.h"
#include "models/qx9600/CSyncSource.h"

namespace qx9600 {

namespace {

using groups::Ctx;
using groups::Setting;

// These expand to lambdas without captures, which convert to the plain function pointers the field
// builders take. The index k counts from 0, unlike the motor numbers in the commands, which count
// from 1. The argument may carry a subscript, as in SpeedPulseRange[0].
#define MOTOR_INT(f) [](CMotor& r, int k) -> int& { return r.Motors[static_cast<std::size_t>(k)].f; }
#define MOTOR_REAL(f) [](CMotor& r, int k) -> double& { return r.Motors[static_cast<std::size_t>(k)].f; }
#define MOTOR_TEXT(f) [](CMotor& r, int k) -> QString& { return r.Motors[static_cast<std::size_t>(k)].f; }

// The record keeps the row number, so the order of the rows is part of the settings file format: 0
// is OFF and 2 is 500Hz.
const groups::Token kLineFilterTokens[] = {
    {"OFF", "OFF"}, {"100.0E+00", "100Hz"}, {"500.0E+00", "500Hz"}, {"1.0E+03", "1kHz"}};
// Used by the speed and the torque noise filter alike, so a change here affects both settings.
const groups::Token kNoiseFilterTokens[] = {
    {"OFF", "OFF"}, {"10.0E+03", "10kHz"}, {"100.0E+03", "100kHz"}, {"1.00E+06", "1MHz"}};
// Shared by the speed and torque ranges. The settings file default of 4 is the last row, 20V, so a
// row inserted before it would change that default.
const groups::Token kSenseRangeTokens[] = {
    {"1.0E+00", "1V"}, {"2.0E+00", "2V"}, {"5.0E+00", "5V"}, {"10.0E+00", "10V"}, {"20.0E+00", "20V"}};
// Save compares the stored type with 0 to recognise an analog input, so Analog must remain the
// first row.
const groups::Token kSenseTypeTokens[] = {{"ANAL", "Analog"}, {"PULS", "Pulse"}};
// Linear-scale point p, counted from 1, uses entry p - 1: point 1 is P1X and point 4 is P2Y.
const char* const kPointTokens[] = {"P1X", "P1Y", "P2X", "P2Y"};
// The harmonics trigger sets: both electrical angles on (2), only motor
// 3's (1), otherwise (0). The last row of set 2 has no token.
const groups::Token kTriggerSets[3][3] = {
    {{"Z1,Z1", "Hrm1:Z Phase1(ChD)\nHrm2:Z Phase1(ChD)"},
     {"Z1,NONE", "Hrm1:Z Phase1(ChD)\nHrm2:None"},
     {"NONE,Z1", "Hrm1:None\nHrm2:Z Phase1(ChD)"}},
    {{"Z3,Z3", "Hrm1:Z Phase3(ChH)\nHrm2:Z Phase3(ChH)"},
     {"Z3,NONE", "Hrm1:Z Phase3(ChH)\nHrm2:None"},
     {"NONE,Z3", "Hrm1:None\nHrm2:Z Phase3(ChH)"}},
    {{"Z1,Z3", "Hrm1:Z Phase1(ChD)\nHrm2:Z Phase3(ChH)"},
     {"Z3,Z1", "Hrm1:Z Phase3(ChH)\nHrm2:Z Phase1(ChD)"},
     {"", ""}},
};

// Allows motors 1 to kMotors and no number that stands for all motors. It knows nothing of how
// many motors the connected instrument has; the gates further down compare with that count.
const groups::Index<CMotor> kMotorIndex{.max = CMotor::kMotors, .all = false};

// Expects a motor number from 1 and does no check of its own. Motor 0 would turn into a huge
// unsigned index, so callers have to refuse it first.
CMotor::Settings& MotorAt(CMotor& r, int motor) { return r.Motors[static_cast<std::size_t>(motor - 1)]; }

// "U1", "I1", "U2", ... "Un", "In" of the element count: the synchronous
// speed sources and the electrical-angle targets. Empty beyond.
QString SignalToken(const CEquipment& eq, int slot) {
  const int n = std::min(eq.GetElementNum(false), CEqQX9600::kMaxElements);
  if (slot < 0 || slot >= 2 * n) return {};
  return QStringLiteral("%1%2").arg(slot % 2 == 0 ? QLatin1Char('U') : QLatin1Char('I')).arg(slot / 2 + 1);
}

// The reverse of SignalToken: tries the slots in turn, so "i2" is found at slot 3 when the
// instrument has at least two elements. The comparison ignores case.
int SignalPosition(const CEquipment& eq, const QString& reply) {
  for (int slot = 0; slot < 2 * CEqQX9600::kMaxElements; ++slot) {
    const QString token = SignalToken(eq, slot);
    // The empty check is needed because slots beyond the element count have an empty token, and an
    // empty reply would otherwise match the first of them.
    if (!token.isEmpty() && token.compare(reply, Qt::CaseInsensitive) == 0) return slot;
  }
  // Any other reply (nothing, a signal of an element the instrument lacks)
  // names a signal only as its whole position among the instrument's: the
  // query fails and the record keeps its signal.
  const int slot = groups::UnmatchedPosition(reply, 2 * CEqQX9600::kMaxElements);
  // SignalToken serves as the range check here: with three elements position 5 is accepted, while
  // 6 has no token and throws.
  if (SignalToken(eq, slot).isEmpty()) throw groups::ReplyRangeError();
  return slot;
}

// A stored signal row outside the element count's list has no token.
QString SignalArg(const Ctx& c, const char* name, const char* field, int motor, int slot) {
  // The error names the field together with its motor, for example "SyncSpeed2", and gives the
  // stored number, so the wrong entry can be found in a settings file.
  const QString token = SignalToken(c.eq, slot);
  if (token.isEmpty())
    groups::ThrowValue(name, QStringLiteral("%1%2").arg(QLatin1String(field)).arg(motor), QString::number(slot));
  return token;
}

// ---- Rows ---------------------------------------------------------------

// The instrument's limits of the motor settings that are reals: the
// scalings of speed, torque and Pm; the linear scale's A (B may take either
// sign); a torque rating point and its frequency.
constexpr double kLinearALow = 0.001, kLinearHigh = 1000000.0;
// Used for replies in QueryRate and for outgoing values in CheckRatingPoint, so both directions
// accept the same range.
constexpr double kRateTorqueLimit = 10000.0;
// The lower bound also rules out a frequency of zero, so a rating point with no frequency filled
// in cannot be sent.
constexpr double kRateFreqLow = 1.0, kRateFreqHigh = 100000000.0;

// A scaling: held to its range, sent and read; the instrument's own reply may
// round past the edge (99999.9999 answered "1.0000E+05").
groups::Field<CMotor> MotorScaling(double& (*at)(CMotor&, int), const char* name) {
  // Takes the accessor as a plain function pointer, so speed, torque and Pm share one range and
  // differ only in the member they reach.
  return groups::Limited(groups::RealField<CMotor>(at, name), models::limits::kRatioLow,
                             models::limits::kRatioHigh);
}

template <class F>
Setting<CMotor> MotorSetting(const char* queryName, const char* setName, const char* query, const char* set, F field) {
  // Builds a row with a single field that is addressed by motor. F is left open because a plain, a
  // limited and a choice field need not have the same type.
  return {
      .queryName = queryName, .setName = setName, .query = query, .set = set, .fields = {field}, .index = kMotorIndex};
}

// In the command texts %1d takes the motor number from 1 and the second placeholder the value. The
// scaling goes out with four decimals, so finer digits in the record are lost on the way.
const Setting<CMotor> kPmScaling =
    MotorSetting("QueryPmScaling", "SetPmScaling", ":MOT%1d:PM:SCAL?", ":MOT%1d:PM:SCAL %.4f",
                 MotorScaling(MOTOR_REAL(PmScaling), "PmScaling"));
const Setting<CMotor> kPmUnit = MotorSetting("QueryPmUnit", "SetPmUnit", ":MOT%1d:PM:UNIT?", ":MOT%1d:PM:UNIT %s",
                                             groups::TextField<CMotor>(MOTOR_TEXT(PmUnit), "PmUnit"));
const Setting<CMotor> kPole = MotorSetting("QueryPole", "SetPole", ":MOT%1d:POLE?", ":MOT%1d:POLE %d",
                                           // The instrument takes 1 to 99 poles.
                                           groups::Limited(groups::IntField<CMotor>(MOTOR_INT(Pole), "Pole"), 1, 99));
// The range travels as a token such as "5.0E+00" while the record holds its row, here 2.
const Setting<CMotor> kSpeedRange =
    MotorSetting("QuerySpeedRange", "SetSpeedRange", ":MOT%1d:SPE:RANG?", ":MOT%1d:SPE:RANG %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(SpeedRange), kSenseRangeTokens, "SpeedRange", true));
const Setting<CMotor> kTorqueRange =
    MotorSetting("QueryTorqueRange", "SetTorqueRange", ":MOT%1d:TORQ:RANG?", ":MOT%1d:TORQ:RANG %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(TorqueRange), kSenseRangeTokens, "TorqueRange", true));

// Auto range off: read the state and the range in use back, and keep the
// instrument on that range.
template <const Setting<CMotor>* Auto, const Setting<CMotor>* Range, int CMotor::Settings::*State>
void AutoBack(const Ctx& c, CMotor& r, int motor) {
  // The order matters: the range is read before it is sent, so what goes back is the range the
  // instrument is really using, not an older one from the record. With auto range on, the function
  // ends after the two queries.
  groups::Query(c, r, *Auto, motor);
  groups::Query(c, r, *Range, motor);
  if (MotorAt(r, motor).*State == 0) groups::Set(c, r, *Range, motor);
}

// The read-back of each row takes the row's own address as a template argument, so both names are
// introduced before the definitions.
extern const Setting<CMotor> kSpeedAuto;
extern const Setting<CMotor> kTorqueAuto;

// Switching auto range off costs more than one command: the state and the range are read back,
// then that range is sent. A plain query of this row does none of this.
const Setting<CMotor> kSpeedAuto{.queryName = "QuerySpeedAuto",
                                 .setName = "SetSpeedAuto",
                                 .query = ":MOT%1d:SPE:AUTO?",
                                 .set = ":MOT%1d:SPE:AUTO %d",
                                 .fields = {groups::SwitchField<CMotor>(MOTOR_INT(SpeedAuto), "SpeedAuto")},
                                 .index = kMotorIndex,
                                 .readBack = AutoBack<&kSpeedAuto, &kSpeedRange, &CMotor::Settings::SpeedAuto>};
// The torque counterpart, tied to the torque range and the torque state. The three template
// arguments must belong to the same quantity, or one input's state would decide about the other's
// range.
const Setting<CMotor> kTorqueAuto{.queryName = "QueryTorqueAuto",
                                  .setName = "SetTorqueAuto",
                                  .query = ":MOT%1d:TORQ:AUTO?",
                                  .set = ":MOT%1d:TORQ:AUTO %d",
                                  .fields = {groups::SwitchField<CMotor>(MOTOR_INT(TorqueAuto), "TorqueAuto")},
                                  .index = kMotorIndex,
                                  .readBack = AutoBack<&kTorqueAuto, &kTorqueRange, &CMotor::Settings::TorqueAuto>};

// Either end of the range lies within +-limit.
Setting<CMotor> PulseRange(const char* queryName, const char* setName, const char* query, const char* set,
                           double& (*upper)(CMotor&, int), double& (*lower)(CMotor&, int), double limit) {
  // Both ends travel in one command and one reply, upper end first. The field order here must
  // therefore match the order of the two values in the command text.
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::Limited(groups::RealField<CMotor>(upper, "PulseRangeUpper"), -limit, limit),
                     groups::Limited(groups::RealField<CMotor>(lower, "PulseRangeLower"), -limit, limit)},
          .form = groups::Form::List,
          .index = kMotorIndex};
}
// The accessors point at elements 0 and 1 of the array, upper and lower, which is also how the
// settings file stores them.
const Setting<CMotor> kSpeedPulseRange =
    PulseRange("QuerySpeedPulseRange", "SetSpeedPulseRange", ":MOT%1d:SPE:PRAN?", ":MOT%1d:SPE:PRAN %.4f,%.4f",
               MOTOR_REAL(SpeedPulseRange[0]), MOTOR_REAL(SpeedPulseRange[1]), 99999.9999);
// The same row shape as for speed, with a narrower limit of 10000 to either side.
const Setting<CMotor> kTorquePulseRange =
    PulseRange("QueryTorquePulseRange", "SetTorquePulseRange", ":MOT%1d:TORQ:PRAN?", ":MOT%1d:TORQ:PRAN %.4f,%.4f",
               MOTOR_REAL(TorquePulseRange[0]), MOTOR_REAL(TorquePulseRange[1]), 10000.0);

const Setting<CMotor> kSpeedPulse =
    MotorSetting("QuerySpeedPulse", "SetSpeedPulse", ":MOT%1d:SPE:PULS?", ":MOT%1d:SPE:PULS %d",
                 // The instrument takes 1 to 9999 pulses per turn.
                 groups::Limited(groups::IntField<CMotor>(MOTOR_INT(SpeedPulse), "SpeedPulse"), 1, 9999));
const Setting<CMotor> kSpeedScaling =
    MotorSetting("QuerySpeedScaling", "SetSpeedScaling", ":MOT%1d:SPE:SCAL?", ":MOT%1d:SPE:SCAL %.4f",
                 MotorScaling(MOTOR_REAL(SpeedScaling), "SpeedScaling"));
const Setting<CMotor> kTorqueScaling =
    MotorSetting("QueryTorqueScaling", "SetTorqueScaling", ":MOT%1d:TORQ:SCAL?", ":MOT%1d:TORQ:SCAL %.4f",
                 MotorScaling(MOTOR_REAL(TorqueScaling), "TorqueScaling"));
const Setting<CMotor> kSpeedType =
    MotorSetting("QuerySpeedType", "SetSpeedType", ":MOT%1d:SPE:TYPE?", ":MOT%1d:SPE:TYPE %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(SpeedType), kSenseTypeTokens, "SpeedType"));
const Setting<CMotor> kTorqueType =
    MotorSetting("QueryTorqueType", "SetTorqueType", ":MOT%1d:TORQ:TYPE?", ":MOT%1d:TORQ:TYPE %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(TorqueType), kSenseTypeTokens, "TorqueType"));
const Setting<CMotor> kSpeedUnit =
    MotorSetting("QuerySpeedUnit", "SetSpeedUnit", ":MOT%1d:SPE:UNIT?", ":MOT%1d:SPE:UNIT %s",
                 groups::TextField<CMotor>(MOTOR_TEXT(SpeedUnit), "SpeedUnit"));
const Setting<CMotor> kTorqueUnit =
    MotorSetting("QueryTorqueUnit", "SetTorqueUnit", ":MOT%1d:TORQ:UNIT?", ":MOT%1d:TORQ:UNIT %s",
                 groups::TextField<CMotor>(MOTOR_TEXT(TorqueUnit), "TorqueUnit"));
// A motor has one line filter for both of its inputs, which is why Save sends this row for a speed
// bit as well as for a torque bit.
const Setting<CMotor> kLineFilter =
    MotorSetting("QueryLineFilter", "SetLineFilter", ":MOT%1d:FILT:LINE?", ":MOT%1d:FILT:LINE %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(LineFilter), kLineFilterTokens, "LineFilter"));
const Setting<CMotor> kSpeedNoise =
    MotorSetting("QuerySpeedNoiseFilter", "SetSpeedNoiseFilter", ":MOT%1d:FILT:NOIS:SPE?", ":MOT%1d:FILT:NOIS:SPE %s",
                 groups::ChoiceField<CMotor>(MOTOR_INT(SpeedNoiseFilter), kNoiseFilterTokens, "SpeedNoiseFilter"));
const Setting<CMotor> kTorqueNoise = MotorSetting(
    "QueryTorqueNoiseFilter", "SetTorqueNoiseFilter", ":MOT%1d:FILT:NOIS:TORQ?", ":MOT%1d:FILT:NOIS:TORQ %s",
    groups::ChoiceField<CMotor>(MOTOR_INT(TorqueNoiseFilter), kNoiseFilterTokens, "TorqueNoiseFilter"));
// Slope and offset go out in exponent form, since the range from 0.001 to 1000000 would lose
// digits with a fixed number of decimals. The lower bound keeps A above zero.
const Setting<CMotor> kSpeedLscaleA =
    MotorSetting("QuerySpeedLscaleAvalue", "SetSpeedLscaleAvalue", ":MOT%1d:SPE:LSC:AVAL?", ":MOT%1d:SPE:LSC:AVAL %e",
                 groups::Limited(groups::RealField<CMotor>(MOTOR_REAL(SpeedLscaleAvalue), "SpeedLscaleAvalue"), kLinearALow, kLinearHigh));
// The offset may be zero or negative, so its range is symmetric, unlike that of A.
const Setting<CMotor> kSpeedLscaleB = MotorSetting(
    "QuerySpeedLscaleBvalue", "SetSpeedLscaleBvalue", ":MOT%1d:SPE:LSC:BVAL?", ":MOT%1d:SPE:LSC:BVAL %e",
    groups::Limited(groups::RealField<CMotor>(MOTOR_REAL(SpeedLscaleBvalue), "SpeedLscaleBvalue"), -kLinearHigh,
                    kLinearHigh));
const Setting<CMotor> kTorqueLscaleA = MotorSetting(
    "QueryTorqueLscaleAvalue", "SetTorqueLscaleAvalue", ":MOT%1d:TORQ:LSC:AVAL?", ":MOT%1d:TORQ:LSC:AVAL %e",
    groups::Limited(groups::RealField<CMotor>(MOTOR_REAL(TorqueLscaleAvalue), "TorqueLscaleAvalue"), kLinearALow, kLinearHigh));
const Setting<CMotor> kTorqueLscaleB = MotorSetting(
    "QueryTorqueLscaleBvalue", "SetTorqueLscaleBvalue", ":MOT%1d:TORQ:LSC:BVAL?", ":MOT%1d:TORQ:LSC:BVAL %e",
    groups::Limited(groups::RealField<CMotor>(MOTOR_REAL(TorqueLscaleBvalue), "TorqueLscaleBvalue"), -kLinearHigh,
                    kLinearHigh));

// Synchronous speed: a row of the element count's "U1" .. "In".
const Setting<CMotor> kSyncSpeed{
    .queryName = "QuerySyncSpeed",
    .setName = "SetSyncSpeed",
    .query = ":MOT%1d:SSP?",
    .index = kMotorIndex,
    .parse =
        [](const Ctx& c, CMotor& r, int k, const QString& reply) {
          // SignalPosition throws before the assignment takes place, so a reply that names no
          // signal leaves the stored one as it was.
          r.Motors[static_cast<std::size_t>(k)].SyncSpeed = SignalPosition(c.eq, reply);
          return 0;
        },
    .command =
        [](const Ctx& c, CMotor& r, int motor) {
          // The token is looked up for the instrument connected now. A row stored with a larger
          // element count may have none, and SignalArg then refuses it instead of sending an
          // incomplete command.
          return groups::FormatCommand(
              ":MOT%1d:SSP %s", {motor, SignalArg(c, "SetSyncSpeed", "SyncSpeed", motor, MotorAt(r, motor).SyncSpeed)});
        }};

// Synchronization source: a row of the instrument's synchronization sources.
const Setting<CMotor> kSynchronize{
    .queryName = "QuerySynchronize",
    .setName = "SetSynchronize",
    .query = ":MOT%1d:SYNC?",
    .index = kMotorIndex,
    .parse =
        [](const Ctx& c, CMotor& r, int k, const QString& reply) {
          // The stored number is a row of the instrument's current source list, so that list has
          // to be built before the reply is matched; Load does this first.
          r.Motors[static_cast<std::size_t>(k)].Synchronize = SyncSourcesOf(c.eq).Match(reply);
          return 0;
        },
    .command =
        [](const Ctx& c, CMotor& r, int motor) {
          // A row from a settings file may lie outside the present list, for example when it was
          // stored with other options. It has no token then, and the set is refused with the field
          // and row named.
          const int row = MotorAt(r, motor).Synchronize;
          const QString token = SyncSourcesOf(c.eq).Token(row);
          if (token.isEmpty())
            groups::ThrowValue("SetSynchronize", QStringLiteral("Synchronize%1").arg(motor), QString::number(row));
          return groups::FormatCommand(":MOT%1d:SYNC %s", {motor, token});
        }};

// Torque rating points: upper (torque, frequency), then lower. Each point
// is read within the limits it is sent with (a torque within +-10000, a
// frequency 1 to 100000000): a reply beyond them, or short of a part, fails
// the query and the point stays whole.
void QueryRate(const Ctx& c, CMotor& r, int motor) {
  // The two points are read by the same lambda, first the upper, then the lower. The lambda writes
  // through references into the motor's record.
  CMotor::Settings& s = MotorAt(r, motor);
  const auto point = [&](const char* query, double& torque, double& frequency) {
    const QString reply = groups::Ask(c.eq, c.id, groups::FormatCommand(query, {motor}),
                                      QStringLiteral("QueryTorqueRate::Error"));
    // Splitting gives at least one part even for an empty reply, so parts[0] can be read without a
    // check; the second part may be absent. A reply of "50.0,15000.0" gives torque 50 and
    // frequency 15000.
    const QStringList parts = reply.split(QLatin1Char(','));
    // Both numbers are parsed before either is stored. If the frequency is out of range, the
    // exception leaves the old torque in place too, and the point does not become a mix of old and
    // new.
    const auto read = groups::ParseReply(QStringLiteral("QueryTorqueRate::Error"), [&] {
      return std::pair{groups::ReplyRealWithin(parts[0], -kRateTorqueLimit, kRateTorqueLimit),
                       parts.size() < 2 ? 0.0 : groups::ReplyRealWithin(parts[1], kRateFreqLow, kRateFreqHigh)};
    });
    // A reply short of the frequency stores neither: the point is unread.
    if (parts.size() < 2) {
      // Marks both values together, because the set later asks whether both are unread before it
      // leaves a point out. The return leaves the lambda alone, so after a short upper reply the
      // lower point is still asked for.
      unread::Mark(&c.eq, torque), unread::Mark(&c.eq, frequency);
      return;
    }
    torque = read.first, frequency = read.second;
    // Withdraws an earlier unread mark, so a point that was once answered short can be sent again
    // after a complete reply.
    unread::Given(&torque), unread::Given(&frequency);
  };
  point(":MOT%1d:TORQ:RATE:UPP?", s.TorqueRateUpper, s.TorqueRateFreqUpper);
  point(":MOT%1d:TORQ:RATE:LOW?", s.TorqueRateLower, s.TorqueRateFreqLower);
}

// A torque rating point: the torque within +-10000, its frequency 1 to
// 100000000 (a ValueError names the field otherwise).
void CheckRatingPoint(double torque, double frequency, const char* point, int motor) {
  // The names match the settings file keys: "Upper" for motor 2 gives TorqueRateUpper2 and
  // TorqueRateFreqUpper2. They are kept in variables so that the character pointers stay valid
  // during the checks.
  const QByteArray torqueField = QByteArray("TorqueRate") + point + QByteArray::number(motor);
  const QByteArray freqField = QByteArray("TorqueRateFreq") + point + QByteArray::number(motor);
  groups::CheckReal("SetTorqueRate", torqueField.constData(), torque, -kRateTorqueLimit, kRateTorqueLimit);
  groups::CheckReal("SetTorqueRate", freqField.constData(), frequency, kRateFreqLow, kRateFreqHigh);
}

// This row builds a list of commands instead of one text, since the two points are set separately.
// It has no query text: reading is done by QueryRate, which also serves as the read-back.
const Setting<CMotor> kTorqueRate{.queryName = "QueryTorqueRate",
                                  .setName = "SetTorqueRate",
                                  .index = kMotorIndex,
                                  .commands =
                                      [](const Ctx&, CMotor& r, int motor) {
                                        const CMotor::Settings& s = MotorAt(r, motor);
                                        // Both points are checked before either goes out; a
                                        // point a short reply left unread is not sent.
                                        const bool upper =
                                            !groups::AllUnread({&s.TorqueRateUpper, &s.TorqueRateFreqUpper});
                                        const bool lower =
                                            !groups::AllUnread({&s.TorqueRateLower, &s.TorqueRateFreqLower});
                                        // An error in the lower point stops the set before the
                                        // upper point is sent, so the instrument is not left with
                                        // half of a new rating.
                                        if (upper)
                                          CheckRatingPoint(s.TorqueRateUpper, s.TorqueRateFreqUpper, "Upper", motor);
                                        if (lower)
                                          CheckRatingPoint(s.TorqueRateLower, s.TorqueRateFreqLower, "Lower", motor);
                                        // The list holds two commands, one, or none when both
                                        // points are unread. The upper point comes first, as in
                                        // QueryRate.
                                        std::vector<QString> commands;
                                        if (upper)
                                          commands.push_back(groups::FormatCommand(
                                              ":MOT%1d:TORQ:RATE:UPP %.4f,%.4f",
                                              {motor, s.TorqueRateUpper, s.TorqueRateFreqUpper}));
                                        if (lower)
                                          commands.push_back(groups::FormatCommand(
                                              ":MOT%1d:TORQ:RATE:LOW %.4f,%.4f",
                                              {motor, s.TorqueRateLower, s.TorqueRateFreqLower}));
                                        return commands;
                                      },
                                  .readBack = QueryRate};

// ---- Electrical angle (motors 1 and 3) -----------------------------------

bool AngleMotor(int motor) { return motor == 1 || motor == 3; }

// The valid trigger tokens depend on the angle states of motors 1 and 3 together, so a change to
// one motor can alter the meaning of both triggers. On an instrument with fewer than three motors
// the second call returns without asking.
void TriggersBack(const Ctx& c, CMotor& r) {
  r.QueryHarmTrigger(c.eq, c.id, 1);
  r.QueryHarmTrigger(c.eq, c.id, 3);
}

// Setting the state overwrites both stored triggers through the step that follows. A caller with a
// trigger still to send has to keep it aside, as Save does.
const Setting<CMotor> kEangleState{.queryName = "QueryEangleState",
                                   .setName = "SetEangleState",
                                   .query = ":MOT%1d:EANG:STAT?",
                                   .set = ":MOT%1d:EANG:STAT %d",
                                   .fields = {groups::SwitchField<CMotor>(MOTOR_INT(EangleState), "EangleState")},
                                   .index = kMotorIndex,
                                   .after = [](const Ctx& c, CMotor& r, int) { TriggersBack(c, r); }};

// The target uses the same numbering as the synchronous speed source: 0 is U1, 1 is I1, 2 is U2.
const Setting<CMotor> kEangleTarget{
    .queryName = "QueryEangleCorrAenterTarget",
    .setName = "SetEangleCorrAenterTarget",
    .query = ":MOT%1d:EANG:CORR:AENT:TARG?",
    .index = kMotorIndex,
    .setError = "::Error",
    .parse =
        [](const Ctx& c, CMotor& r, int k, const QString& reply) {
          r.Motors[static_cast<std::size_t>(k)].EangleCorrAentTarget = SignalPosition(c.eq, reply);
          return 0;
        },
    .command =
        [](const Ctx& c, CMotor& r, int motor) {
          return groups::FormatCommand(":MOT%1d:EANG:CORR:AENT:TARG %s",
                                       {motor, SignalArg(c, "SetEangleCorrAenterTarget", "EangleCorrAentTarget", motor,
                                                         MotorAt(r, motor).EangleCorrAentTarget)});
        }};

// The correction is an angle held within half a turn either way and sent with two decimals.
const Setting<CMotor> kEangleValue = MotorSetting(
    "QueryEangleCorrValue", "SetEangleCorrValue", ":MOT%1d:EANG:CORR:VAL?", ":MOT%1d:EANG:CORR:VAL %.2f",
    groups::Limited(groups::RealField<CMotor>(MOTOR_REAL(EangleCorrValue), "EangleCorrValue"), -180.0, 180.0));

#undef MOTOR_INT
#undef MOTOR_REAL
#undef MOTOR_TEXT

// Used where the instrument works out the correction itself, so that the record learns the result.
void ValueBack(const Ctx& c, CMotor& r, int motor) { groups::Query(c, r, kEangleValue, motor); }

// Sends a command without a value. The instrument changes the correction value in response, so the
// record would be out of date without the read-back.
const Setting<CMotor> kEangleExecute{.queryName = "QueryEangleCorrValue",
                                     .setName = "SetEangleCorrAenterExecute",
                                     .set = ":MOT%1d:EANG:CORR:AENT:EXEC",
                                     .index = kMotorIndex,
                                     .readBack = ValueBack};
// Clearing also changes the correction on the instrument's side, so the value is queried
// afterwards instead of being assumed to be zero.
const Setting<CMotor> kEangleClear{.queryName = "QueryEangleCorrValue",
                                   .setName = "SetEangleCorrClear",
                                   .set = ":MOT%1d:EANG:CORR:CLE",
                                   .index = kMotorIndex,
                                   .readBack = ValueBack};

const Setting<CMotor> kHarmTrigger{
    .queryName = "QueryHarmTrigger",
    .setName = "SetHarmTrigger",
    .query = ":MOT%1d:EANG:TRIG?",
    .index = kMotorIndex,
    .setError = "::Error",
    .parse =
        [](const Ctx&, CMotor& r, int k, const QString& reply) {
          // The token set is chosen from the stored angle states, so these must be up to date
          // before the reply is parsed. With both angles on "Z3,Z1" is row 1; with motor 1's
          // alone, row 1 is "Z1,NONE".
          r.Motors[static_cast<std::size_t>(k)].HarmonicsTrigger =
              groups::ReplyToken(reply, r.HarmonicsTriggerTokens());
          return 0;
        },
    // The row without a token names no trigger: nothing is sent for it.
    .command =
        [](const Ctx&, CMotor& r, int motor) {
          const int row = MotorAt(r, motor).HarmonicsTrigger;
          // Row 2 is a valid choice while one angle is on but has no token once both are. A
          // trigger stored under one state can thus become invalid under another and is refused
          // here.
          const char* token = groups::TokenAt(r.HarmonicsTriggerTokens(), row);
          if (token == nullptr || *token == '\0')
            groups::ThrowValue("SetHarmTrigger", QStringLiteral("HarmonicsTrigger%1").arg(motor), QString::number(row));
          return groups::FormatCommand(":MOT%1d:EANG:TRIG %s", {motor, token});
        }};

// ---- Linear-scale points --------------------------------------------------

int QueryPoints(CEquipment& eq, int id, CMotor& r, int motor, int point, bool torque) {
  const char* name = torque ? "QueryTorqueLscaleCalculate" : "QuerySpeedLscaleCalculate";
  // A motor the instrument lacks ends the call before the parameters are checked, so a wrong point
  // number for such a motor goes unreported. Motor 0 and points outside 0 to 4 throw.
  if (motor > eq.GetMotorNum()) return 0;
  if (motor < 1 || point < 0 || point > 4) groups::Throw(name, "::Parameter Error");
  auto& values = torque ? MotorAt(r, motor).TorqueLscaleCalculate : MotorAt(r, motor).SpeedLscaleCalculate;
  // Point 0 runs over all four points, while point 3 runs from 3 to 3.
  for (int p = point == 0 ? 1 : point; p <= (point == 0 ? 4 : point); ++p) {
    const QString reply =
        groups::Ask(eq, id,
                    groups::FormatCommand(torque ? ":MOT%1d:TORQ:LSC:CALC:%s?" : ":MOT%1d:SPE:LSC:CALC:%s?",
                                          {motor, kPointTokens[p - 1]}),
                    QString::fromLatin1(name) + QStringLiteral("::Error"));
    // Each point is stored as soon as its reply is parsed. If a later one fails, the earlier ones
    // already hold the new values.
    values[static_cast<std::size_t>(p - 1)] = groups::ReplyFinite(reply);
  }
  return 0;
}

int SetPoint(CEquipment& eq, int id, CMotor& r, int motor, int point, bool torque) {
  const char* name = torque ? "SetTorqueLscaleCalculate" : "SetSpeedLscaleCalculate";
  if (motor > eq.GetMotorNum()) return 0;
  // Unlike the query, a set has no form for all points, so 0 is refused as well.
  if (motor < 1 || point < 1 || point > 4) groups::Throw(name, "::Parameter Error");
  const auto& values = torque ? MotorAt(r, motor).TorqueLscaleCalculate : MotorAt(r, motor).SpeedLscaleCalculate;
  // A point beyond the instrument's range (from a file or a panel) is
  // refused before it is sent.
  groups::CheckReal(name, torque ? "TorqueLscaleCalculate" : "SpeedLscaleCalculate",
                    values[static_cast<std::size_t>(point - 1)], models::limits::kCalcPointLow,
                    models::limits::kCalcPointHigh);
  // The point is sent in exponent form under its own name: point 2 of a speed scale goes out as
  // P1Y.
  groups::Send(eq, id,
               groups::FormatCommand(torque ? ":MOT%1d:TORQ:LSC:CALC:%s %e" : ":MOT%1d:SPE:LSC:CALC:%s %e",
                                     {motor, kPointTokens[point - 1], values[static_cast<std::size_t>(point - 1)]}),
               QString::fromLatin1(name) + QStringLiteral("::Error"));
  // Reads the same point back, so the record ends up with the value as the instrument took it,
  // rounding included.
  return QueryPoints(eq, id, r, motor, point, torque);
}

// ---- Gates ----------------------------------------------------------------

// A motor above the instrument's count: nothing sent, nothing changed.
int Query(CEquipment& eq, int id, CMotor& r, const Setting<CMotor>& row, int motor) {
  // Returning 0 lets callers go through motor numbers without knowing the instrument's count. A
  // number below 1 passes this gate and is left to the index rule of the row.
  if (motor > eq.GetMotorNum()) return 0;
  return groups::Query(Ctx(eq, id), r, row, motor);
}
int Set(CEquipment& eq, int id, CMotor& r, const Setting<CMotor>& row, int motor) {
  // The record is left untouched as well, so settings for motors this instrument lacks survive and
  // can still be written to a file.
  if (motor > eq.GetMotorNum()) return 0;
  return groups::Set(Ctx(eq, id), r, row, motor);
}
// The electrical-angle settings exist for motors 1 and 3 only.
int AngleQuery(CEquipment& eq, int id, CMotor& r, const Setting<CMotor>& row, int motor) {
  // The count is checked before the motor number. On an instrument with two motors, motor 3
  // returns 0 quietly while motor 2 throws; with four motors, both 2 and 4 throw.
  if (motor > eq.GetMotorNum()) return 0;
  if (!AngleMotor(motor)) groups::Throw(row.queryName, "::Parameter Error");
  return groups::Query(Ctx(eq, id), r, row, motor);
}
int AngleSet(CEquipment& eq, int id, CMotor& r, const Setting<CMotor>& row, int motor) {
  if (motor > eq.GetMotorNum()) return 0;
  // The error carries the set's name, not the query's, so the message tells which operation was
  // refused.
  if (!AngleMotor(motor)) groups::Throw(row.setName, "::Parameter Error");
  return groups::Set(Ctx(eq, id), r, row, motor);
}

// ---- Settings file ----------------------------------------------------------

// Units are written with their double quotes doubled and read back undoubled.
struct DoubledQuotes {
  static void Read(const QString& text, QString& value) {
    value = text;
    // Pairs are taken from left to right without overlapping, so four quotes in a row become two.
    // This reverses the doubling done by Write.
    value.replace(QStringLiteral("\"\""), QStringLiteral("\""));
  }
  static QString Write(const QString& value) {
    QString text = value;
    // A unit of one quote character becomes two in the file. The doubling comes first, so the
    // quotes KeepEnclosingQuotes looks at are those of the finished text.
    text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return KeepEnclosingQuotes(text);
  }
};

template <class IO>
void MotorIniFields(IO& io, CMotor& r) {
  using inifields::Key;
  // One template serves the reader and the writer, so the two cannot disagree about keys, defaults
  // or formats. It covers all kMotors motors whatever the instrument has, which keeps the file
  // layout the same for every instrument.
  for (int m = 1; m <= CMotor::kMotors; ++m) {
    CMotor::Settings& s = MotorAt(r, m);
    io.Int({"LineFilter", m}, s.LineFilter, 0);
    io.Real({"PmScaling", m}, s.PmScaling, "1.0", "%f");
    // The word template is required because the type of io depends on the template parameter;
    // without it the angle bracket would be parsed as a comparison.
    io.template Value<DoubledQuotes>(Key("PmUnit", m), s.PmUnit, "W");
    io.Int({"Pole", m}, s.Pole, 2);
    io.Int({"SpeedAuto", m}, s.SpeedAuto, 0);
    // Array settings put the motor in the tens and the element in the units: motor 2 uses 20 for
    // the upper end and 21 for the lower.
    io.Real({"SpeedPulseRange", 10 * m}, s.SpeedPulseRange[0], "10000.0", "%f");
    io.Real({"SpeedPulseRange", 10 * m + 1}, s.SpeedPulseRange[1], "0.0", "%f");
    io.Int({"SpeedPulse", m}, s.SpeedPulse, 60);
    io.Int({"SpeedRange", m}, s.SpeedRange, 4);
    io.Real({"SpeedScaling", m}, s.SpeedScaling, "1.0", "%f");
    io.Int({"SpeedType", m}, s.SpeedType, 0);
    io.template Value<DoubledQuotes>(Key("SpeedUnit", m), s.SpeedUnit, "rpm");
    // The default of 1 is slot 1 in SignalToken's numbering, the current of element 1.
    io.Int({"SyncSpeed", m}, s.SyncSpeed, 1);
    io.Int({"Synchronize", m}, s.Synchronize, 13);
    io.Int({"TorqueAuto", m}, s.TorqueAuto, 0);
    io.Real({"TorquePulseRange", 10 * m}, s.TorquePulseRange[0], "50.0", "%f");
    io.Real({"TorquePulseRange", 10 * m + 1}, s.TorquePulseRange[1], "-50.0", "%f");
    io.Int({"TorqueRange", m}, s.TorqueRange, 4);
    // The defaults form two valid points, 50 at 15000 and -50 at 5000, both inside the limits that
    // CheckRatingPoint applies.
    io.Real({"TorqueRateUpper", m}, s.TorqueRateUpper, "50.0", "%f");
    io.Real({"TorqueRateLower", m}, s.TorqueRateLower, "-50.0", "%f");
    io.Real({"TorqueRateFreqUpper", m}, s.TorqueRateFreqUpper, "15000.0", "%f");
    io.Real({"TorqueRateFreqLower", m}, s.TorqueRateFreqLower, "5000.0", "%f");
    io.Real({"TorqueScaling", m}, s.TorqueScaling, "1.0", "%f");
    io.Int({"TorqueType", m}, s.TorqueType, 0);
    io.template Value<DoubledQuotes>(Key("TorqueUnit", m), s.TorqueUnit, "Nm");
    io.Int({"EangleCorrAentTarget", m}, s.EangleCorrAentTarget, 0);
    io.Real({"EangleCorrValue", m}, s.EangleCorrValue, "0.0", "%f");
    io.Int({"EangleState", m}, s.EangleState, 0);
    io.Int({"HarmonicsTrigger", m}, s.HarmonicsTrigger, 0);
    io.Real({"SpeedLscaleAvalue", m}, s.SpeedLscaleAvalue, "1.0", "%f");
    io.Real({"SpeedLscaleBvalue", m}, s.SpeedLscaleBvalue, "0.0", "%f");
    // The units digit runs from 1 here, in the order of kPointTokens: for motor 2, number 21 is
    // P1X and 24 is P2Y.
    for (int p = 1; p <= 4; ++p)
      io.Real({"SpeedLscaleCalculate", 10 * m + p}, s.SpeedLscaleCalculate[static_cast<std::size_t>(p - 1)], "1.0",
              "%f");
    io.Real({"TorqueLscaleAvalue", m}, s.TorqueLscaleAvalue, "1.0", "%f");
    io.Real({"TorqueLscaleBvalue", m}, s.TorqueLscaleBvalue, "0.0", "%f");
    for (int p = 1; p <= 4; ++p)
      io.Real({"TorqueLscaleCalculate", 10 * m + p}, s.TorqueLscaleCalculate[static_cast<std::size_t>(p - 1)], "1.0",
              "%f");
    io.Int({"SpeedNoiseFilter", m}, s.SpeedNoiseFilter, 0);
    io.Int({"TorqueNoiseFilter", m}, s.TorqueNoiseFilter, 0);
  }
}

// Given to the reader alone; writing needs no such sizes.
constexpr inifields::TextSizes kFileSizes{.text = 260, .real = 200};

}  // namespace

groups::Tokens CMotor::HarmonicsTriggerTokens() const {
  // Looks at the stored states, not at the instrument, so a stale state selects the wrong set.
  // With neither angle on the result is set 0, the same as with motor 1's alone; both on gives set
  // 2.
  const bool first = Motors[0].EangleState == 1;
  const bool third = Motors[2].EangleState == 1;
  return kTriggerSets[first && third ? 2 : third ? 1 : 0];
}

// The operations below name a row and leave the work to the gates, which return 0 for a motor
// above the instrument's count. The motor number counts from 1.
int CMotor::QueryPmScaling(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kPmScaling, m); }
int CMotor::QueryPmUnit(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kPmUnit, m); }
int CMotor::SetPmUnit(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kPmUnit, m); }
int CMotor::QueryPole(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kPole, m); }
int CMotor::QuerySpeedAuto(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedAuto, m); }
// With auto range switched off this also sends the range, through the row's read-back, and so
// overwrites the stored range with the one in use.
int CMotor::SetSpeedAuto(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kSpeedAuto, m); }
int CMotor::QuerySpeedRange(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedRange, m); }
int CMotor::SetSpeedRange(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kSpeedRange, m); }
int CMotor::QuerySpeedPulseRange(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedPulseRange, m); }
int CMotor::QuerySpeedPulse(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedPulse, m); }
int CMotor::QuerySpeedScaling(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedScaling, m); }
int CMotor::QuerySpeedType(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedType, m); }
int CMotor::QuerySpeedUnit(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedUnit, m); }
int CMotor::SetSpeedUnit(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kSpeedUnit, m); }
int CMotor::QuerySyncSpeed(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSyncSpeed, m); }
int CMotor::SetSyncSpeed(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kSyncSpeed, m); }
int CMotor::QuerySynchronize(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSynchronize, m); }
int CMotor::QueryTorqueAuto(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueAuto, m); }
int CMotor::SetTorqueAuto(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kTorqueAuto, m); }
int CMotor::QueryTorqueRange(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueRange, m); }
int CMotor::SetTorqueRange(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kTorqueRange, m); }
int CMotor::QueryTorquePulseRange(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorquePulseRange, m); }
int CMotor::QueryTorqueRate(CEquipment& eq, int id, int m) {
  // QueryRate indexes the record directly and has no row to check the motor for it, so both ends
  // of the range are tested here. Without the lower test, motor 0 would address memory before the
  // first motor.
  if (m > eq.GetMotorNum()) return 0;
  if (m < 1) groups::Throw("QueryTorqueRate", "::Parameter Error");
  QueryRate(Ctx(eq, id), *this, m);
  return 0;
}
int CMotor::SetTorqueRate(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kTorqueRate, m); }
int CMotor::QueryTorqueScaling(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueScaling, m); }
int CMotor::QueryTorqueType(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueType, m); }
int CMotor::QueryTorqueUnit(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueUnit, m); }
int CMotor::SetTorqueUnit(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kTorqueUnit, m); }
int CMotor::QueryLineFilter(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kLineFilter, m); }
int CMotor::SetLineFilter(CEquipment& eq, int id, int m) { return Set(eq, id, *this, kLineFilter, m); }
int CMotor::QuerySpeedNoiseFilter(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedNoise, m); }
int CMotor::QueryTorqueNoiseFilter(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueNoise, m); }
int CMotor::QuerySpeedLscaleAvalue(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedLscaleA, m); }
int CMotor::QuerySpeedLscaleBvalue(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kSpeedLscaleB, m); }
int CMotor::QueryTorqueLscaleAvalue(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueLscaleA, m); }
int CMotor::QueryTorqueLscaleBvalue(CEquipment& eq, int id, int m) { return Query(eq, id, *this, kTorqueLscaleB, m); }
// The last argument selects the quantity: false for speed, true for torque. Point 0 reads all four
// points.
int CMotor::QuerySpeedLscaleCalculate(CEquipment& eq, int id, int m, int p) {
  return QueryPoints(eq, id, *this, m, p, false);
}
int CMotor::SetSpeedLscaleCalculate(CEquipment& eq, int id, int m, int p) {
  return SetPoint(eq, id, *this, m, p, false);
}
int CMotor::QueryTorqueLscaleCalculate(CEquipment& eq, int id, int m, int p) {
  return QueryPoints(eq, id, *this, m, p, true);
}
int CMotor::SetTorqueLscaleCalculate(CEquipment& eq, int id, int m, int p) {
  return SetPoint(eq, id, *this, m, p, true);
}
int CMotor::QueryEangleState(CEquipment& eq, int id, int m) { return AngleQuery(eq, id, *this, kEangleState, m); }
// Also re-reads the triggers of motors 1 and 3, because the set of valid trigger tokens changes
// with the state.
int CMotor::SetEangleState(CEquipment& eq, int id, int m) { return AngleSet(eq, id, *this, kEangleState, m); }
int CMotor::QueryEangleCorrAenterTarget(CEquipment& eq, int id, int m) {
  return AngleQuery(eq, id, *this, kEangleTarget, m);
}
int CMotor::SetEangleCorrAenterTarget(CEquipment& eq, int id, int m) {
  return AngleSet(eq, id, *this, kEangleTarget, m);
}
// Starts the correction on the instrument and then stores the resulting value; the target should
// be set before this call.
int CMotor::SetEangleCorrAenterExecute(CEquipment& eq, int id, int m) {
  return AngleSet(eq, id, *this, kEangleExecute, m);
}
int CMotor::SetEangleCorrClear(CEquipment& eq, int id, int m) { return AngleSet(eq, id, *this, kEangleClear, m); }
int CMotor::QueryEangleCorrValue(CEquipment& eq, int id, int m) { return AngleQuery(eq, id, *this, kEangleValue, m); }
int CMotor::SetEangleCorrValue(CEquipment& eq, int id, int m) { return AngleSet(eq, id, *this, kEangleValue, m); }
int CMotor::QueryHarmTrigger(CEquipment& eq, int id, int m) { return AngleQuery(eq, id, *this, kHarmTrigger, m); }
// Without an electrical angle on there is no trigger to set.
int CMotor::SetHarmTrigger(CEquipment& eq, int id, int m) {
  if (m > eq.GetMotorNum()) return 0;
  if (!AngleMotor(m)) groups::Throw("SetHarmTrigger", "::Parameter Error");
  // One angle is enough, whichever motor it belongs to: with motor 3's alone on, motor 1 can still
  // take a trigger such as "Z3,NONE". The states tested are the stored ones, so they must have
  // been read or set before.
  if (Motors[0].EangleState != 1 && Motors[2].EangleState != 1) return 0;
  return groups::Set(Ctx(eq, id), *this, kHarmTrigger, m);
}

int CMotor::Load(CEquipment& eq, int id) {
  // The synchronization sources follow the element count and the motor
  // options: rebuilt first, also without the motor option and whatever the
  // reads below do.
  if (auto* model = dynamic_cast<CEqQX9600*>(&eq)) model->SyncSourceList.Rebuild(eq);
  return groups::Guard(CMotor::kClassName, "Load", groups::Post::Yes, [&] {
    for (int m = 1; m <= eq.GetMotorNum(); ++m) {
      if (AngleMotor(m)) {
        // The three angle settings are read for motors 1 and 3 alone, as AngleQuery throws for a
        // motor without them.
        QueryEangleCorrAenterTarget(eq, id, m);
        QueryEangleCorrValue(eq, id, m);
        QueryEangleState(eq, id, m);
      }
      // Queries alone, so the auto range row does not run its read-back here and loading sends no
      // range to the instrument.
      for (const Setting<CMotor>* row :
           {&kLineFilter, &kPmScaling, &kPmUnit, &kPole, &kSpeedAuto, &kSpeedLscaleA, &kSpeedLscaleB})
        Query(eq, id, *this, *row, m);
      QuerySpeedLscaleCalculate(eq, id, m, 0);
      for (const Setting<CMotor>* row :
           {&kSpeedPulseRange, &kSpeedPulse, &kSpeedRange, &kSpeedScaling, &kSpeedType, &kSpeedUnit, &kSyncSpeed,
            &kSynchronize, &kTorqueAuto, &kTorqueLscaleA, &kTorqueLscaleB})
        Query(eq, id, *this, *row, m);
      QueryTorqueLscaleCalculate(eq, id, m, 0);
      Query(eq, id, *this, kTorquePulseRange, m);
      Query(eq, id, *this, kTorqueRange, m);
      QueryTorqueRate(eq, id, m);
      for (const Setting<CMotor>* row : {&kTorqueScaling, &kTorqueType, &kTorqueUnit, &kSpeedNoise, &kTorqueNoise})
        Query(eq, id, *this, *row, m);
    }
    // The trigger's tokens depend on both electrical-angle states.
    QueryHarmTrigger(eq, id, 1);
    QueryHarmTrigger(eq, id, 3);
  });
}

int CMotor::Save(CEquipment& eq, int id, int motor, int, std::uint64_t eangleMask, std::uint64_t settingMask) {
  const Ctx c(eq, id);
  // The shift binds tighter than the bitwise and, so this tests bit b. Bit numbers go up to 51,
  // which is why the mask has 64 bits.
  const auto on = [settingMask](int b) { return (settingMask >> b & 1u) != 0; };
  // A value with no place on this instrument is skipped with a warning.
  const auto set = [&](const Setting<CMotor>& row, int m) {
    // Checks the count itself because it calls groups::Set directly instead of going through the
    // gate above.
    if (m <= eq.GetMotorNum()) groups::Set(c, *this, row, m, CMotor::kClassName);
  };
  return groups::Guard(CMotor::kClassName, "Save", groups::Post::Yes, [&] {
    // The states' read-back replaces the triggers the caller stored.
    const int trigger1 = Motors[0].HarmonicsTrigger;
    // Kept before any state is set. Setting either state re-reads both triggers, so both have to
    // be saved even when just one state changes.
    const int trigger3 = Motors[2].HarmonicsTrigger;
    // Both states are sent before the loop and regardless of the motor argument, since each
    // motor's trigger tokens depend on the two of them. Bit 3 stands for motor 1 and bit 6 for
    // motor 3.
    if ((eangleMask >> 3 & 1u) != 0) SetEangleState(eq, id, 1);
    if ((eangleMask >> 6 & 1u) != 0) SetEangleState(eq, id, 3);
    // Motor 0 stands for every motor the instrument has, while motor 2 gives a loop from 2 to 2. A
    // number above the count leaves the loop at once.
    const int first = motor == 0 ? 1 : motor;
    const int last = motor == 0 ? eq.GetMotorNum() : motor;
    for (int m = first; m <= last; ++m) {
      if (m > eq.GetMotorNum()) break;
      Settings& s = MotorAt(*this, m);
      if (AngleMotor(m)) {
        if (on(50)) set(kEangleTarget, m);
        if (on(47)) set(kEangleValue, m);
        if (on(51)) {
          // Puts back the trigger that the state's read-back may have replaced. With trigger 1
          // stored and the instrument answering 0 after the state change, 1 is restored here and
          // then sent.
          s.HarmonicsTrigger = m == 1 ? trigger1 : trigger3;
          // The same condition as in SetHarmTrigger: with both angles off no trigger is sent,
          // though the caller's number stays in the record.
          if (Motors[0].EangleState == 1 || Motors[2].EangleState == 1) set(kHarmTrigger, m);
        }
      }
      // The filter is sent for an analog input only. The type tested is the one in the record, so
      // it takes effect here although the type itself is sent further down.
      if (on(8) && s.SpeedType == 0) set(kLineFilter, m);
      // The same row as above, reached through the torque side. A motor with a digital speed input
      // can still need its filter for an analog torque input.
      if (on(26) && s.TorqueType == 0) set(kLineFilter, m);
      if (on(42)) set(kPmScaling, m);
      if (on(43)) set(kPmUnit, m);
      if (on(10)) set(kPole, m);
      if (on(12)) set(kSpeedLscaleA, m);
      if (on(13)) set(kSpeedLscaleB, m);
      // Points 1 to 4 use bits 14 to 17. They go through the public set, which checks the point's
      // range and reads it back.
      for (int p = 1; p <= 4; ++p)
        if (on(13 + p)) SetSpeedLscaleCalculate(eq, id, m, p);
      // One command carries both ends, so a change to either end sends the two together.
      if (on(18) || on(19)) set(kSpeedPulseRange, m);
      if (on(34)) set(kSpeedPulse, m);
      // The range goes out before the auto state, because the read-back of the auto state stores
      // the instrument's range in the record. The other way round, the caller's range would be
      // lost before it was sent.
      if (on(7)) set(kSpeedRange, m);
      if (on(6)) set(kSpeedAuto, m);
      if (on(3)) set(kSpeedScaling, m);
      if (on(5)) set(kSpeedType, m);
      if (on(4)) set(kSpeedUnit, m);
      if (on(11)) set(kSyncSpeed, m);
      if (on(44)) set(kSynchronize, m);
      if (on(28)) set(kTorqueLscaleA, m);
      if (on(29)) set(kTorqueLscaleB, m);
      // Torque points use bits 30 to 33, so point 3 is bit 32.
      for (int p = 1; p <= 4; ++p)
        if (on(29 + p)) SetTorqueLscaleCalculate(eq, id, m, p);
      if (on(39) || on(40)) set(kTorquePulseRange, m);
      // Range before auto state, for the same reason as with the speed input.
      if (on(25)) set(kTorqueRange, m);
      if (on(24)) set(kTorqueAuto, m);
      // The row covers both rating points, so any of these bits sends the complete rating, apart
      // from a point marked unread.
      if (on(35) || on(37)) set(kTorqueRate, m);
      if (on(36) || on(38)) set(kTorqueRate, m);
      if (on(21)) set(kTorqueScaling, m);
      if (on(23)) set(kTorqueType, m);
      if (on(22)) set(kTorqueUnit, m);
      if (on(9)) set(kSpeedNoise, m);
      if (on(27)) set(kTorqueNoise, m);
    }
  });
}

// Runs MotorIniFields with a writer, passing along whether the motor option is present.
void CMotor::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CMotor", eq.IsMotorEnable(), "Not -MV", file, section, map,
                 [this](inifields::FieldWriter& io) { MotorIniFields(io, *this); });
}

// Runs the same field list with a reader, so the record changes but nothing is sent here; Save is
// what carries the values to the instrument.
void CMotor::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile(
      "CMotor", eq.IsMotorEnable(), "Not -MV", file, section,
      [this](inifields::FieldReader& io) { MotorIniFields(io, *this); }, kFileSizes);
}

}  // namespace qx9600
