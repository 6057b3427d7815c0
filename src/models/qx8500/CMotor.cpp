/*
 * Moves the motor option's settings between three places: the instrument, the members of CMotor
 * and an ini file. Constant Setting rows pair a query and a set command with the members they
 * fill, some built here and some taken from rows shared with another family and then adjusted.
 * Load runs the queries, Save sends the rows its mask selects, and both file directions go through
 * one field list. The members are the only state in between, so a file gets what was last read or
 * set. The choices for the two sync settings depend on the element count, so their rows look it up
 * at each call.
 */
#include "models/qx8500/CMotor.h"

#include <algorithm>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/MotorRows.h"
#include "models/common/SettingLimits.h"
#include "models/qx8500/GroupFrame.h"

namespace qx8500 {

namespace {

using groups::Ctx;
using groups::Setting;
using groups::Token;

// LineFilter is a position in this table, and the ini file keeps that number, so reordering the
// entries would change what saved files mean. Position 1 goes out as "100.0E+00".
constexpr Token kMotorLineFilters[] = {{"OFF"}, {"100.0E+00", "100Hz"}, {"50.0E+03", "50kHz"}};
// Shared by the speed and the torque range; a change here affects both.
constexpr Token kRanges[] = {
    {"1.0E+00", "1V"}, {"2.0E+00", "2V"}, {"5.0E+00", "5V"}, {"10.0E+00", "10V"}, {"20.0E+00", "20V"}};
constexpr Token kTypes[] = {{"ANAL", "Analog"}, {"PULS", "Pulse"}};
// One row for each element count from 1 to 4. The blank tokens only pad the rows to one length and
// are not choices: with two elements position 3 is "I2" and position 4 is already blank.
constexpr Token kSyncSpeedRows[4][9] = {{{"U1"}, {"I1"}, {""}, {""}, {""}, {""}, {""}, {""}, {""}},
                                        {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {""}, {""}, {""}, {""}, {""}},
                                        {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {""}, {""}, {""}},
                                        {{"U1"}, {"I1"}, {"U2"}, {"I2"}, {"U3"}, {"I3"}, {"U4"}, {"I4"}, {""}}};

// The gate of the settings built here, and the test the file functions and Save make themselves.
bool HasMotor(const CEquipment& eq) { return eq.IsMotorEnable(); }
// Turns the element count into a row index. The clamp keeps the index inside the four-row tables
// whatever the count: 0 gives row 0, 6 gives row 3.
int Row(const CEquipment& eq) { return std::clamp(eq.GetElementNum(false), 1, 4) - 1; }

// The instrument's limits of the motor's numbers: the speed's pulse range
// 0 to 99999.9999, the torque's and a torque rating point +-10000, a rating
// frequency 1 to 100000000.
constexpr double kTorqueNumberLimit = 10000.0;
constexpr double kRatingFreqLow = 1.0, kRatingFreqHigh = 100000000.0;

// Gives one element of a two-number member the same accessor shape as a plain member. The element
// number is a template argument because the field takes a bare function pointer, which can't carry
// it at run time; the int argument is ignored.
template <std::array<double, 2> CMotor::*M, int K>
double& A(CMotor& r, int) {
  return (r.*M)[K];
}

// A position with no token in the element count's row is never sent.
template <int CMotor::*M, std::size_t N>
QString RowCommand(const Token (&row)[N], const char* name, const char* head, int value) {
  // Both tests are needed: a position may lie outside the row, or inside it on a padding entry.
  // With two elements, position 5 finds a blank and would otherwise send the head with no source
  // after it.
  const char* token = groups::TokenAt(row, value);
  if (token == nullptr || *token == '\0') groups::ThrowValue(name, QString::fromLatin1(name), QString::number(value));
  return QLatin1String(head) + QLatin1String(token);
}

// Looks the reply up in the same row that the set command uses, so the position read can be sent
// back unchanged. On a two-element instrument "I2" becomes 3.
int ParseSyncSpeed(const Ctx& c, CMotor& r, int, const QString& reply) {
  r.SyncSpeed = groups::ReplyToken(reply.trimmed(), Filled(kSyncSpeedRows[Row(c.eq)]));
  return 0;
}
// Uses the table of the sync source, not the one of the sync speed. The matching command must use
// this table too, or a position read here would go out as another token.
int ParseMotorSync(const Ctx& c, CMotor& r, int, const QString& reply) {
  r.Synchronize = groups::ReplyToken(reply.trimmed(), Filled(kSyncSourceRows[Row(c.eq)]));
  return 0;
}

// Builds a setting of one member behind the motor gate. The set format must fit the kind of field:
// %s for a token or text, %d for an integer, %.4f for a real number.
Setting<CMotor> Plain(const char* q, const char* s, const char* query, const char* set, groups::Field<CMotor> f,
                      const char* sendName = nullptr) {
  return {
      .queryName = q, .setName = s, .query = query, .set = set, .fields = {f}, .gate = HasMotor, .sendName = sendName};
}

const Setting<CMotor> kMotorLineFilter =
    Plain("QueryLineFilter", "SetLineFilter", ":MOT:FILT:LINE?", ":MOT:FILT:LINE %s",
          groups::ChoiceField<CMotor>(groups::Member<&CMotor::LineFilter>, kMotorLineFilters, "LineFilter"));
// Four decimals are sent, so 1.5 goes out as 1.5000 and finer digits are lost.
const Setting<CMotor> kPmScaling =
    Plain("QueryPmScaling", "SetPmScaling", ":MOT:PM:SCAL?", ":MOT:PM:SCAL %.4f",
          groups::Limited(groups::RealField<CMotor>(groups::Member<&CMotor::PmScaling>, "PmScaling"),
                              models::limits::kRatioLow, models::limits::kRatioHigh));
const Setting<CMotor> kPmUnit = Plain("QueryPmUnit", "SetPmUnit", ":MOT:PM:UNIT?", ":MOT:PM:UNIT %s",
                                      groups::TextField<CMotor>(groups::Member<&CMotor::PmUnit>, "PmUnit"));
const Setting<CMotor> kPole = Plain("QueryPole", "SetPole", ":MOT:POLE?", ":MOT:POLE %d",
                                    // The instrument takes and reports 1 to 99 poles.
                                    groups::Limited(groups::IntField<CMotor>(groups::Member<&CMotor::Pole>, "Pole"), 1, 99));
// A rating point's torque and frequency, read within the limits they are
// sent with.
groups::Field<CMotor> RatePoint(double& (*at)(CMotor&, int)) {
  // The same limits are checked again in kRate, which sends both points itself; change them
  // together.
  return groups::Limited(groups::RealField<CMotor>(at), -kTorqueNumberLimit, kTorqueNumberLimit);
}
// Kept in step with the frequency checks in kRate, through the same two constants.
groups::Field<CMotor> RateFrequency(double& (*at)(CMotor&, int)) {
  return groups::Limited(groups::RealField<CMotor>(at), kRatingFreqLow, kRatingFreqHigh);
}
// The motor rows the QX7300 family shares, with this family's own: a
// switch goes out as ON or OFF and reads as exactly those (or 1 and 0),
// the sources follow the element count, and the pulse ranges and rating
// points are held to their limits sent and read (an edge replied in the
// instrument's digits is that edge). The speed pulse range's errors read
// as the speed range's.
const models::MotorRows<CMotor> kMotorRows = [] {
  // Starts from a copy of the shared rows, so whatever is not replaced below keeps its shared form
  // and a change there reaches this family too.
  auto rows = models::SharedMotorRows<CMotor>();
  // The format and the field are replaced together, since %s needs the ON or OFF text that the
  // field supplies.
  rows.speedAuto.set = ":MOT:SPE:AUTO %s";
  rows.speedAuto.fields = {groups::OnOffField<CMotor>(groups::Member<&CMotor::SpeedAuto>)};
  rows.speedAuto.parse = groups::ParseExactOnOff<&CMotor::SpeedAuto, groups::Around::Trimmed>;
  rows.speedPulseRange.queryName = "QuerySpeedRange";
  // Two fields for one command, element 0 first. Unlike the torque's pulse range, this one takes
  // no negative numbers.
  rows.speedPulseRange.fields = {
      groups::Limited(groups::RealField<CMotor>(A<&CMotor::SpeedPulseRange, 0>, "SpeedPulseRange"), 0.0,
                      models::limits::kRatioHigh),
      groups::Limited(groups::RealField<CMotor>(A<&CMotor::SpeedPulseRange, 1>, "SpeedPulseRange"), 0.0,
                      models::limits::kRatioHigh)};
  rows.syncSpeed.parse = ParseSyncSpeed;
  // The command is built by a function because the row depends on the instrument at hand, which a
  // fixed format or token table couldn't follow. Parse and command are replaced as a pair so that
  // both use the same row.
  rows.syncSpeed.command = [](const Ctx& c, CMotor& r, int) {
    return RowCommand<&CMotor::SyncSpeed>(kSyncSpeedRows[Row(c.eq)], "SetSyncSpeed", ":MOT:SSP ", r.SyncSpeed);
  };
  rows.synchronize.parse = ParseMotorSync;
  rows.synchronize.command = [](const Ctx& c, CMotor& r, int) {
    return RowCommand<&CMotor::Synchronize>(kSyncSourceRows[Row(c.eq)], "SetSynchronize", ":MOT:SYNC ", r.Synchronize);
  };
  rows.torqueAuto.set = ":MOT:TORQ:AUTO %s";
  rows.torqueAuto.fields = {groups::OnOffField<CMotor>(groups::Member<&CMotor::TorqueAuto>)};
  rows.torqueAuto.parse = groups::ParseExactOnOff<&CMotor::TorqueAuto, groups::Around::Trimmed>;
  rows.torquePulseRange.fields = {
      groups::Limited(groups::RealField<CMotor>(A<&CMotor::TorquePulseRange, 0>, "TorquePulseRange"),
                      -kTorqueNumberLimit, kTorqueNumberLimit),
      groups::Limited(groups::RealField<CMotor>(A<&CMotor::TorquePulseRange, 1>, "TorquePulseRange"),
                      -kTorqueNumberLimit, kTorqueNumberLimit)};
  // The torque comes first and the frequency second, the order in which kRate sends them.
  rows.torqueRateUpper.fields = {RatePoint(groups::Member<&CMotor::TorqueRateUpper>),
                                 RateFrequency(groups::Member<&CMotor::TorqueRateFreqUpper>)};
  rows.torqueRateLower.fields = {RatePoint(groups::Member<&CMotor::TorqueRateLower>),
                                 RateFrequency(groups::Member<&CMotor::TorqueRateFreqLower>)};
  return rows;
}();

// References to the adjusted rows, not copies, so Load and Save can name them like the settings
// built here.
const Setting<CMotor>& kSpeedAuto = kMotorRows.speedAuto;
const Setting<CMotor>& kSpeedPulseRange = kMotorRows.speedPulseRange;
// The query carries the speed range's name, as the speed pulse range does.
const Setting<CMotor> kSpeedPulse = Plain("QuerySpeedRange", "SetSpeedPulse", ":MOT:SPE:PULS?", ":MOT:SPE:PULS %d",
                                          // The instrument takes and reports 1 to 9999 pulses per turn.
                                          groups::Limited(groups::IntField<CMotor>(groups::Member<&CMotor::SpeedPulse>, "SpeedPulse"), 1, 9999));
const Setting<CMotor> kSpeedRange =
    Plain("QuerySpeedRange", "SetSpeedRange", ":MOT:SPE:RANG?", ":MOT:SPE:RANG %s",
          groups::ChoiceField<CMotor>(groups::Member<&CMotor::SpeedRange>, kRanges, "SpeedRange", true));
const Setting<CMotor> kSpeedScaling =
    Plain("QuerySpeedScaling", "SetSpeedScaling", ":MOT:SPE:SCAL?", ":MOT:SPE:SCAL %.4f",
          groups::Limited(groups::RealField<CMotor>(groups::Member<&CMotor::SpeedScaling>, "SpeedScaling"),
                              models::limits::kRatioLow, models::limits::kRatioHigh));
const Setting<CMotor> kSpeedType =
    Plain("QuerySpeedRange", "SetSpeedType", ":MOT:SPE:TYPE?", ":MOT:SPE:TYPE %s",
          groups::ChoiceField<CMotor>(groups::Member<&CMotor::SpeedType>, kTypes, "SpeedType"));
const Setting<CMotor> kSpeedUnit = Plain("QuerySpeedUnit", "SetSpeedUnit", ":MOT:SPE:UNIT?", ":MOT:SPE:UNIT %s",
                                         groups::TextField<CMotor>(groups::Member<&CMotor::SpeedUnit>, "SpeedUnit"));
const Setting<CMotor>& kSyncSpeed = kMotorRows.syncSpeed;
const Setting<CMotor>& kMotorSynchronize = kMotorRows.synchronize;
const Setting<CMotor>& kTorqueAuto = kMotorRows.torqueAuto;
const Setting<CMotor>& kTorquePulseRange = kMotorRows.torquePulseRange;
const Setting<CMotor> kTorqueRange =
    Plain("QueryTorqueRange", "SetTorqueRange", ":MOT:TORQ:RANG?", ":MOT:TORQ:RANG %s",
          groups::ChoiceField<CMotor>(groups::Member<&CMotor::TorqueRange>, kRanges, "TorqueRange", true));
const Setting<CMotor>& kRateUpper = kMotorRows.torqueRateUpper;
const Setting<CMotor>& kRateLower = kMotorRows.torqueRateLower;
// Sends both rating points as one operation. It has no query of its own; reading goes through the
// upper and lower rows.
const Setting<CMotor> kRate{
    .queryName = "QueryTorqueRate",
    .setName = "SetTorqueRate",
    .gate = HasMotor,
    .commands =
        [](const Ctx&, CMotor& r, int) {
          // Both rating points are checked before either goes out; a point
          // a short reply left unread is not sent (the read-back asks again).
          const bool upper = !groups::AllUnread({&r.TorqueRateUpper, &r.TorqueRateFreqUpper});
          // A point is left out only when both of its numbers are unread; with just one unread it
          // still goes through the checks below.
          const bool lower = !groups::AllUnread({&r.TorqueRateLower, &r.TorqueRateFreqLower});
          if (upper) {
            groups::CheckReal("SetTorqueRate", "TorqueRateUpper", r.TorqueRateUpper, -kTorqueNumberLimit, kTorqueNumberLimit);
            groups::CheckReal("SetTorqueRate", "TorqueRateFreqUpper", r.TorqueRateFreqUpper, kRatingFreqLow, kRatingFreqHigh);
          }
          // These checks come before any command is built, so a lower torque of 12000 stops a good
          // upper point from going out as well.
          if (lower) {
            groups::CheckReal("SetTorqueRate", "TorqueRateLower", r.TorqueRateLower, -kTorqueNumberLimit, kTorqueNumberLimit);
            groups::CheckReal("SetTorqueRate", "TorqueRateFreqLower", r.TorqueRateFreqLower, kRatingFreqLow, kRatingFreqHigh);
          }
          std::vector<QString> commands;
          // An upper point of 50 at 60 goes out as ":MOT:TORQ:RATE:UPP 50.0000,60.0000". With both
          // points unread the list stays empty.
          if (upper)
            commands.push_back(groups::FormatCommand(":MOT:TORQ:RATE:UPP %.4f,%.4f", {r.TorqueRateUpper, r.TorqueRateFreqUpper}));
          if (lower)
            commands.push_back(groups::FormatCommand(":MOT:TORQ:RATE:LOW %.4f,%.4f", {r.TorqueRateLower, r.TorqueRateFreqLower}));
          return commands;
        },
    .readBack =
        [](const Ctx& c, CMotor& r, int) {
          // Both points are read again, including one that was not sent, so the members follow the
          // instrument.
          groups::Query(c, r, kRateUpper);
          groups::Query(c, r, kRateLower);
        }};
const Setting<CMotor> kTorqueScaling =
    Plain("QueryTorqueScaling", "SetTorqueScaling", ":MOT:TORQ:SCAL?", ":MOT:TORQ:SCAL %.4f",
          groups::Limited(groups::RealField<CMotor>(groups::Member<&CMotor::TorqueScaling>, "TorqueScaling"),
                              models::limits::kRatioLow, models::limits::kRatioHigh));
const Setting<CMotor> kTorqueType =
    Plain("QueryTorqueType", "SetTorqueType", ":MOT:TORQ:TYPE?", ":MOT:TORQ:TYPE %s",
          groups::ChoiceField<CMotor>(groups::Member<&CMotor::TorqueType>, kTypes, "TorqueType"));
const Setting<CMotor> kTorqueUnit = Plain("QueryTorqueUnit", "SetTorqueUnit", ":MOT:TORQ:UNIT?", ":MOT:TORQ:UNIT %s",
                                          groups::TextField<CMotor>(groups::Member<&CMotor::TorqueUnit>, "TorqueUnit"));

// One list serves reading and writing, which keeps the keys and defaults of the two directions the
// same. Renaming a key would cut off the value in files already saved.
template <class IO>
void MotorIniFields(IO& io, CMotor& r) {
  using inifields::Key;
  io.Int("LineFilter", r.LineFilter, 0);
  // %f writes six decimals, more than the four a command carries, so a value that goes through the
  // file is sent with the same digits.
  io.Real("PmScaling", r.PmScaling, "1.0", "%f");
  // Unit texts are kept with their double quotes doubled.
  const auto unit = [&io](const char* key, QString& value) {
    // Works on a copy, so writing a file leaves the member as it is. A unit a"b is stored as a""b.
    QString text = QString(value).replace(QLatin1String("\""), QLatin1String("\"\""));
    io.Text(key, text, QString());
    // Only a reader stores the text back, with the doubling undone; a writer has nothing to
    // return.
    if constexpr (IO::kReading) value = text.replace(QLatin1String("\"\""), QLatin1String("\""));
  };
  unit("PmUnit", r.PmUnit);
  io.Int("Pole", r.Pole, 1);
  io.Int("SpeedAuto", r.SpeedAuto, 0);
  io.Real(Key("SpeedPulseRange", 0), r.SpeedPulseRange[0], "0.0", "%f");
  io.Real(Key("SpeedPulseRange", 1), r.SpeedPulseRange[1], "0.0", "%f");
  io.Int("SpeedPulse", r.SpeedPulse, 0);
  io.Int("SpeedRange", r.SpeedRange, 0);
  io.Real("SpeedScaling", r.SpeedScaling, "1.0", "%f");
  io.Int("SpeedType", r.SpeedType, 0);
  unit("SpeedUnit", r.SpeedUnit);
  io.Int("SyncSpeed", r.SyncSpeed, 0);
  io.Int("Synchronize", r.Synchronize, 0);
  io.Int("TorqueAuto", r.TorqueAuto, 0);
  io.Real(Key("TorquePulseRange", 0), r.TorquePulseRange[0], "0.0", "%f");
  io.Real(Key("TorquePulseRange", 1), r.TorquePulseRange[1], "0.0", "%f");
  io.Int("TorqueRange", r.TorqueRange, 0);
  io.Real("TorqueRateUpper", r.TorqueRateUpper, "0.0", "%f");
  io.Real("TorqueRateLower", r.TorqueRateLower, "0.0", "%f");
  io.Real("TorqueRateFreqUpper", r.TorqueRateFreqUpper, "0.0", "%f");
  io.Real("TorqueRateFreqLower", r.TorqueRateFreqLower, "0.0", "%f");
  io.Real("TorqueScaling", r.TorqueScaling, "0.0", "%f");
  io.Int("TorqueType", r.TorqueType, 0);
  unit("TorqueUnit", r.TorqueUnit);
}

}  // namespace

// The settings are queried one after another under a single guard. If a query throws, those before
// it are already refreshed and those after it keep their old values. The rating points are read
// through their two separate rows, as kRate can't be queried.
int CMotor::Load(CEquipment& eq, int id) {
  return groups::Guard(kClassName, "Load", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    for (const Setting<CMotor>* s :
         {&kMotorLineFilter,  &kPmScaling,  &kPmUnit,           &kPole,        &kSpeedAuto, &kSpeedPulseRange,
          &kSpeedPulse,       &kSpeedRange, &kSpeedScaling,     &kSpeedType,   &kSpeedUnit, &kSyncSpeed,
          &kMotorSynchronize, &kTorqueAuto, &kTorquePulseRange, &kTorqueRange, &kRateUpper, &kRateLower,
          &kTorqueScaling,    &kTorqueType, &kTorqueUnit})
      groups::Query(c, *this, *s);
  });
}

// Sends the upper and the lower rating point together, then reads both back.
int CMotor::SetTorqueRate(CEquipment& eq, int id) { return groups::Set(Ctx(eq, id), *this, kRate); }
// Without the motor option this answers 0 and leaves SpeedRange alone.
int CMotor::QuerySpeedRange(CEquipment& eq, int id) {
  return HasMotor(eq) ? groups::Query(Ctx(eq, id), *this, kSpeedRange) : 0;
}
int CMotor::QueryTorqueRange(CEquipment& eq, int id) {
  return HasMotor(eq) ? groups::Query(Ctx(eq, id), *this, kTorqueRange) : 0;
}

// The auto-range re-reads.
int CMotor::QuerySpeedAuto(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kSpeedAuto); }
int CMotor::QueryTorqueAuto(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kTorqueAuto); }

// Sends the members whose mask bits are set, in the order listed, and answers 0 at once without
// the motor option. The third argument is ignored, so a single part can be chosen only through the
// mask.
int CMotor::Save(CEquipment& eq, int id, int, std::int64_t mask) {
  if (!HasMotor(eq)) return 0;
  return groups::Guard(kClassName, "Save", groups::Post::Yes, [&] {
    const Ctx c(eq, id);
    const auto low = static_cast<std::uint32_t>(mask);
    // Bits 32 to 63 of the mask become bits 0 to 31 here. A mask of 0x1000000000 gives high 0x10,
    // which selects the speed and the torque pulse range, since both test 0x30.
    const auto high = static_cast<std::uint32_t>(static_cast<std::uint64_t>(mask) >> 32);
    // The mask tests may cover several bits, and one of them is enough. The rating points have no
    // narrower form, so a bit for one number of one point still sends both points.
    const auto set = [&](bool selected, const Setting<CMotor>& s) {
      if (selected) groups::Set(c, *this, s, 0, kClassName);
    };
    set(low & 0x2000, kMotorLineFilter);
    set(low & 0x20, kPmScaling);
    set(low & 0x40, kPmUnit);
    set(low & 0x800000, kPole);
    set(high & 0x30, kSpeedPulseRange);
    set(low & 0x80000000u, kSpeedPulse);
    set(low & 0x200, kSpeedAuto);
    set(low & 0x800, kSpeedRange);
    set(low & 0x2, kSpeedScaling);
    set(low & 0x80, kSpeedType);
    set(low & 0x4, kSpeedUnit);
    set(low & 0x1000000, kSyncSpeed);
    set(low & 0x4000, kMotorSynchronize);
    set(high & 0x30, kTorquePulseRange);
    set(low & 0x400, kTorqueAuto);
    set(low & 0x1000, kTorqueRange);
    set(high & 0x5, kRate);
    set(high & 0xa, kRate);
    set(low & 0x8, kTorqueScaling);
    set(low & 0x100, kTorqueType);
    set(low & 0x10, kTorqueUnit);
  });
}

// Writes the members as they stand. The helper gets no equipment, only whether the motor is there,
// so nothing is queried; call Load first when the file must show the instrument's present state.
void CMotor::EquipmentToFile(CEquipment& eq, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CMotor", HasMotor(eq), "Not -MV", file, section, map,
                 [this](inifields::FieldWriter& io) { MotorIniFields(io, *this); });
}

// Fills the members only. The helper is given no equipment to send to, so the values reach the
// instrument through a later Save or set.
void CMotor::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CMotor", HasMotor(eq), "Not -MV", file, section,
                   [this](inifields::FieldReader& io) { MotorIniFields(io, *this); });
}

}  // namespace qx8500
