/*
 * Carries the D/A output settings between the record, the instrument and the settings file. Four
 * constant rows describe the instrument side: query and set command, option gate, and how a reply
 * maps onto the record. The query and set operations hand a row to the shared groups functions,
 * and Load and Save run several rows under one guard. The file side goes through one template for
 * both directions. The rated time's read mark links the two sides: a query sets it, and the file
 * code consults it before the time's keys are handled.
 */
#include "models/common/AoutputRecord.h"

#include <optional>

#include "core/IniFields.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"

namespace records {

namespace {

using groups::Ctx;
using groups::Setting;

constexpr int kDaItemList = AoutputRecord::kItemList;

// The position in this table is the number kept in Channel::Mode and in the settings file's Mode
// keys, so reordering the rows would change what stored numbers mean.
const groups::Token kModeTokens[] = {{"FIX", "Fixed"}, {"MAN", "Manual"}};

// The one test for the D/A option. The setting rows use it as their gate, and Load, Save and the
// file operations ask it themselves before they start.
bool HasDA(const CEquipment& eq) { return eq.IsDAOutputEnable(); }

const groups::Index<AoutputRecord> kChannels{.max = AoutputRecord::kChannelCount};

// "h,m,s" within a time's limits. A reply of fewer than three numbers is
// one the load goes on past: nothing of it is stored and the query answers
// 1 (the row's mark then says the time is unread). A time beyond a time's
// limits fails the query and the rated time stays whole.
int ParseIrTime(const Ctx&, AoutputRecord& r, int, const QString& reply) {
  // An empty optional means too few numbers in the reply. The three words are assigned only after
  // this test, so the record never holds a time mixed from an old and a new reply.
  const std::optional<std::array<int, 3>> hms = groups::ReplyTimeIfWhole(reply);
  if (!hms) return 1;
  r.IrTime.wHour = static_cast<fw::WORD>((*hms)[0]);
  r.IrTime.wMinute = static_cast<fw::WORD>((*hms)[1]);
  r.IrTime.wSecond = static_cast<fw::WORD>((*hms)[2]);
  return 0;
}

QString IrTimeCommand(const Ctx&, AoutputRecord& r, int) {
  // The time is checked before the command text is built. An hour of 1, a minute of 30 and a
  // second of 0 go out as ":AOUT:NORM:IRT 1,30,0".
  groups::CheckTime("SetIRTime", "IrTime", r.IrTime.wHour, r.IrTime.wMinute, r.IrTime.wSecond);
  return groups::FormatCommand(":AOUT:NORM:IRT %d,%d,%d",
                               {int{r.IrTime.wHour}, int{r.IrTime.wMinute}, int{r.IrTime.wSecond}});
}

// This row has its own parse and command functions in place of a field list, because the time sits
// in three words of a SYSTEMTIME and a short reply must not end the load. The mark tells the
// shared code where to note that the time is unread.
const Setting<AoutputRecord> kIrTime{.queryName = "QueryIRTime",
                                     .setName = "SetIRTime",
                                     .query = ":AOUT:NORM:IRT?",
                                     .set = ":AOUT:NORM:IRT %d,%d,%d",
                                     .gate = HasDA,
                                     .parse = ParseIrTime,
                                     .command = IrTimeCommand,
                                     .mark = [](AoutputRecord& r) -> ReadMark& { return r.IrTimeMark; }};

// Function, element and order form one item and travel in one command, so a single field binds all
// three. They cannot be sent separately.
const Setting<AoutputRecord> kChanel{
    .queryName = "QueryChanel",
    .setName = "SetChanel",
    .query = ":AOUT:NORM:CHAN%d?",
    .set = ":AOUT:NORM:CHAN%d %s",
    .fields = {groups::ItemField<AoutputRecord>(
        [](AoutputRecord& r, int k) {
          // k counts from 0 here, while the channel number in the command counts from 1: CHAN1
          // belongs to Channels[0].
          return groups::ItemRef{r.Channels[k].Function, r.Channels[k].Element, r.Channels[k].Order};
        },
        kDaItemList, "ChannelFunction")},
    .index = kChannels,
    .gate = HasDA,
    .setError = "::Error"};

const Setting<AoutputRecord> kMode{
    .queryName = "QueryMode",
    .setName = "SetMode",
    .query = ":AOUT:NORM:MODE%d?",
    .set = ":AOUT:NORM:MODE%d %s",
    .fields = {groups::ChoiceField<AoutputRecord>([](AoutputRecord& r, int k) -> int& { return r.Channels[k].Mode; },
                                                  kModeTokens, "Mode")},
    .index = kChannels,
    .gate = HasDA};

// Both ends of the range share one command, so changing one sends the other as well. The fields
// stand in the order of the command's values, upper end first; swapping them would exchange the
// two limits.
const Setting<AoutputRecord> kRate{.queryName = "QueryRate",
                                   .setName = "SetRate",
                                   .query = ":AOUT:NORM:RATE%d?",
                                   .set = ":AOUT:NORM:RATE%d %1.3e,%1.3e",
                                   // Held to the instrument's range when sent.
                                   .fields = {groups::LimitedSend(groups::RealField<AoutputRecord>(
                                                                      [](AoutputRecord& r, int k) -> double& {
                                                                        return r.Channels[k].RateMax;
                                                                      },
                                                                      "RateMax"),
                                                                  -models::limits::kDaRateBound,
                                                                  models::limits::kDaRateBound),
                                              groups::LimitedSend(groups::RealField<AoutputRecord>(
                                                                      [](AoutputRecord& r, int k) -> double& {
                                                                        return r.Channels[k].RateMin;
                                                                      },
                                                                      "RateMin"),
                                                                  -models::limits::kDaRateBound,
                                                                  models::limits::kDaRateBound)},
                                   .form = groups::Form::List,
                                   .index = kChannels,
                                   .gate = HasDA};

// The settings-file keys: the rated time, then channel after channel, keys
// numbered from 0.
template <class IO>
void AoutputIniFields(IO& io, AoutputRecord& r) {
  // What one command sends together is read whole or not at all (a file
  // cut between its keys). An unread time is no value of the instrument's:
  // its keys stay out of the file. A time the file gives is sent as given.
  int hms[3] = {r.IrTime.wHour, r.IrTime.wMinute, r.IrTime.wSecond};
  // MarkedInts stands before the test of kReading, so it runs in both directions; only a reading
  // pass then copies the numbers back into the record.
  const bool taken =
      groups::MarkedInts(io, {"IrTimeHour", "IrTimeMinute", "IrTimeSecond"}, hms, r.IrTimeMark) && IO::kReading;
  if (taken) {
    // The journal is told of the time before its words are overwritten, so this call has to stay
    // ahead of the three assignments.
    inifields::ReadJournal::Note(r.IrTime);
    r.IrTime.wHour = groups::TimeWord(hms[0]);
    r.IrTime.wMinute = groups::TimeWord(hms[1]);
    r.IrTime.wSecond = groups::TimeWord(hms[2]);
  }
  for (int k = 0; k < AoutputRecord::kChannelCount; ++k) {
    AoutputRecord::Channel& ch = r.Channels[static_cast<std::size_t>(k)];
    // The three keys are taken as a group, since a file that ends between them would otherwise
    // pair its own function with the element or order the record held before. The output channel 3
    // has the keys numbered 2.
    if (!io.CutShort({{"ChannelFunction", k}, {"ChannelElement", k}, {"ChannelOrder", k}})) {
      io.Int({"ChannelFunction", k}, ch.Function, 0);
      io.Int({"ChannelElement", k}, ch.Element, 0);
      io.Int({"ChannelOrder", k}, ch.Order, 0);
    }
    // The mode is a command of its own with one value, so it needs no such group test.
    io.Int({"Mode", k}, ch.Mode, 0);
    // The two limits go out together, so they are also taken together; half a pair could combine a
    // new upper end with an old lower one.
    if (!io.CutShort({{"RateMax", k}, {"RateMin", k}})) {
      io.Real({"RateMax", k}, ch.RateMax, "0.0", "%f");
      io.Real({"RateMin", k}, ch.RateMin, "0.0", "%f");
    }
  }
}

}  // namespace

namespace aoutput {

int QueryIRTime(CEquipment& eq, int id, AoutputRecord& r) { return groups::Query(Ctx(eq, id), r, kIrTime); }
int SetIRTime(CEquipment& eq, int id, AoutputRecord& r) { return groups::Set(Ctx(eq, id), r, kIrTime); }
// A channel going from function 0 to one that takes an element, with element -1, gets element 0.
// If the channel already had a function, or the new one takes no element, -1 is kept.
int ElementForFunction(int before, int function, bool takesElement, int element) {
  return before == 0 && function != 0 && takesElement && element < 0 ? 0 : element;
}

int QueryChanel(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Query(Ctx(eq, id), r, kChanel, channel);
}
int SetChanel(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Set(Ctx(eq, id), r, kChanel, channel);
}
int QueryMode(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Query(Ctx(eq, id), r, kMode, channel);
}
int SetMode(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Set(Ctx(eq, id), r, kMode, channel);
}
int QueryRate(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Query(Ctx(eq, id), r, kRate, channel);
}
int SetRate(CEquipment& eq, int id, AoutputRecord& r, int channel) {
  return groups::Set(Ctx(eq, id), r, kRate, channel);
}

// The option is tested before the guard is entered, so an instrument without it answers 0 and the
// record stays as it was.
int Load(CEquipment& eq, int id, AoutputRecord& r) {
  if (!HasDA(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(AoutputRecord::kClassName, "Load", groups::Post::Yes, [&] {
    // The answer is dropped on purpose: a short reply gives 1 and the channels are still read. A
    // thrown error, in contrast, leaves the lambda and ends the load in the guard.
    groups::Query(c, r, kIrTime);
    // Three queries for each of the 20 channels, with the rated time before them, make 61 in a
    // full load.
    for (int channel = 1; channel <= AoutputRecord::kChannelCount; ++channel) {
      groups::Query(c, r, kChanel, channel);
      groups::Query(c, r, kMode, channel);
      groups::Query(c, r, kRate, channel);
    }
  });
}

int Save(CEquipment& eq, int id, AoutputRecord& r, int channel, int mask) {
  if (!HasDA(eq)) return 0;
  const Ctx c(eq, id);
  return groups::Guard(AoutputRecord::kClassName, "Save", groups::Post::Yes, [&] {
    // The bits are grouped by command, not by value: 0x2, 0x4 and 0x8 all lead to the one item
    // command, and 0x20 and 0x40 to the one rate command. A mask of 0x12 therefore selects item
    // and mode.
    groups::SaveMasked<AoutputRecord>(
        c, r, {{0x800, &kIrTime}, {0x2 | 0x4 | 0x8, &kChanel}, {0x10, &kMode}, {0x20 | 0x40, &kRate}}, channel,
        static_cast<unsigned>(mask), AoutputRecord::kClassName);
  });
}

const groups::Setting<AoutputRecord>& IrTimeSetting() { return kIrTime; }
const groups::Setting<AoutputRecord>& ChanelSetting() { return kChanel; }
const groups::Setting<AoutputRecord>& ModeSetting() { return kMode; }
const groups::Setting<AoutputRecord>& RateSetting() { return kRate; }

// Writing and reading go through the same AoutputIniFields, so a key added or renamed there
// changes in both directions at once.
void EquipmentToFile(CEquipment& eq, AoutputRecord& r, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CAoutput", HasDA(eq), "Not /DA", file, section, map,
                 [&r](inifields::FieldWriter& io) { AoutputIniFields(io, r); });
}

void FileToEquipment(CEquipment& eq, AoutputRecord& r, const QString& file, const QString& section) {
  // The record keeps what the instrument reported: a key a cut file lacks,
  // or one whose text is no number, leaves that value as it is while a file
  // is applied, instead of a zero the instrument never held.
  groups::FromFile("CAoutput", HasDA(eq), "Not /DA", file, section,
                   [&r](inifields::FieldReader& io) { AoutputIniFields(io, r); });
}

}  // namespace aoutput

}  // namespace records
