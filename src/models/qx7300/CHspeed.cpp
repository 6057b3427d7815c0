/*
 * Drives the instrument's high-speed capture settings: queries and sets them with :HSP commands,
 * and moves the same values to and from the setup block and a settings file. Most operations are a
 * Setting entry (command texts, field, option gate) handed to groups::Query or SendHsSetting;
 * entries whose values do not fit a plain field bring their own parse or command function. Some
 * sets are dropped while Status holds OFF, so the result of a set depends on when Status was last
 * read. The trigger is shared with the Display group of the model, and its mode is held twice: the
 * mode in effect and the user's saved mode, which can differ under the AUTO update rate.
 */
#include "models/qx7300/CHspeed.h"

#include <cmath>
#include <limits>
#include <vector>

#include "core/IniFields.h"
#include "core/IniReadPolicy.h"
#include "models/common/CommandIO.h"
#include "models/common/GroupOps.h"
#include "models/common/SettingLimits.h"
#include "models/common/SetupBlock.h"
#include "models/common/SpecialValues.h"
#include "models/qx7300/BlockLimits.h"
#include "models/qx7300/CDisplay.h"
#include "models/qx7300/CEqQX7300.h"
#include "models/qx7300/CHarmonics.h"

namespace qx7300 {

namespace {

using groups::Ctx;
using groups::Setting;

// The fields hold a position in these tables, not the token itself, so ColumnNumber 1 means "6".
// Settings files and the setup block store those positions too; reordering a table would change
// the meaning of values already stored.
const groups::Token kColumnNumberTokens[] = {{"4"}, {"6"}};
// The setup block holds these positions less one: SIGMA is 7 here and 6 in the block. SaveSetup
// tests the position against the count 10, which has to follow the size of this table.
const groups::Token kColumnItemTokens[] = {{"NONE"}, {"1"}, {"2"},     {"3"},     {"4"},
                                           {"5"},    {"6"}, {"SIGMA"}, {"SIGMB"}, {"SIGMC"}};
// Voltage and current share these four modes. The size is repeated as the count 4 in SaveSetup, so
// a new mode needs both changed.
const groups::Token kMeasureTokens[] = {{"RMS"}, {"MEAN"}, {"DC"}, {"RMEAN"}};
const groups::Token kAutoNamingTokens[] = {{"OFF"}, {"NUMB"}, {"DATE"}};
const groups::Token kFileStatusTokens[] = {{"READ"}, {"REC"}, {"STOP"}, {"CONV"}, {"OFF"}};
// SendHsSetting and SendMeasure compare Status with CHspeed::kStatusOff, so that constant and the
// position of "OFF" here have to move together.
const groups::Token kStatusTokens[] = {{"INIT"}, {"READ"}, {"STAR"}, {"OFF"}};
const groups::Token kTriggerModeTokens[] = {{"AUTO"}, {"NORM"}, {"OFF"}};
const groups::Token kSlopeTokens[] = {{"RISE", "Rise"}, {"FALL", "Fall"}, {"BOTH", "Both"}};
// Record items 1-6 are the elements, 7-9 the sum groups A-C.
const groups::Token kItemNames[] = {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"A"}, {"B"}, {"C"}};
const groups::Token kMotorNames[] = {{"SPE"}, {"TORQ"}, {"PM"}};
// The position of "OFF" in kTriggerModeTokens, used where the AUTO rate forces the mode and there
// is no reply to look up: on reading the setup block and the settings file.
constexpr int kTriggerOff = 2;

bool HasHs(const CEquipment& eq) { return eq.IsHighSpeedEnable(); }
bool HasHsAux(const CEquipment& eq) { return eq.IsHighSpeedEnable() && eq.IsAuxEnable(); }
bool HasHsMotor(const CEquipment& eq) { return eq.IsHighSpeedEnable() && eq.IsMotorEnable(); }

// This count bounds the element loops, the record items and the trigger source list. A source
// position has meaning only together with it: EXT is position 4 on two elements and 12 on six.
int HsElementCount(const CEquipment& eq) { return eq.GetElementNum(false); }
// Only a cast, with no range check: a negative k becomes a huge index, so the caller has to bring
// k already within the array.
std::size_t At(int k) { return static_cast<std::size_t>(k); }

// The record items an instrument of n elements has: its elements (items 1
// to n) and its sum groups (items 7 on, "A" to "C"). Items 1 to n + n / 2
// would name elements beyond n on two to five elements.
std::vector<int> RecordItems(int n) {
  std::vector<int> items;
  for (int e = 1; e <= n; ++e) items.push_back(e);
  // One sum group per full pair of elements, by integer division. Three elements give 1, 2, 3, 7;
  // one element gives just 1; six give 1 to 9.
  for (int g = 0; g < n / 2; ++g) items.push_back(7 + g);
  return items;
}

// ---- Replies of their own ----------------------------------------------

// The capture count: 1 to 99999999, 0 for no end ("INF"); the filter's
// cut-off: 0 (off) up to 1 MHz.
constexpr blockfield::Limits kCountLimits{0, 99999999};
constexpr blockfield::Limits kHsFilterLimits{0.0, 1e6};

// "INF" (sent for 0) or a count the instrument takes; nothing, another
// word or a number beyond them fails the query and the count stays.
int ParseCount(const Ctx&, CHspeed& r, int, const QString& reply) {
  // The word is tested before the number is read, and only in exactly this spelling. Count 0
  // stands for it, and CountCommand turns 0 back into "INF".
  if (reply == QLatin1String("INF")) {
    r.Count = 0;
    return 0;
  }
  if (reply.trimmed().isEmpty()) throw groups::ReplyRangeError();
  // The lower bound is 1 and not kCountLimits.low: a reply of "0" must not pass, since 0 in Count
  // already means no end.
  r.Count = groups::ReplyIntIn(reply, 1, models::TruncInt(kCountLimits.high));
  return 0;
}

// A line filter that is off reads as 0.
int ParseLineFilterHs(const Ctx&, CHspeed& r, int k, const QString& reply) {
  // k is the array index here, whereas HsLineFilterCommand gets the element number and subtracts 1
  // itself. The range up to 1 MHz is not tested on reading; the set and SaveSetup test it.
  r.LineFilter[At(k)] = reply == QLatin1String("OFF") ? 0.0 : groups::ReplyFinite(reply);
  return 0;
}

// The counterpart of FilterHsCommand: "OFF" becomes exactly 0.0 here, which is the value that
// function compares with to send "OFF" again. Both have to keep the same convention.
int ParseFilterHs(const Ctx&, CHspeed& r, int, const QString& reply) {
  r.HsFilter = reply == QLatin1String("OFF") ? 0.0 : groups::ReplyFinite(reply);
  return 0;
}

// The path is a quoted text as the name is: a reply that opens with no
// quote is garbled (the shared text reader refuses it) and the path stays.
int ParseFilePath(const Ctx&, CHspeed& r, int, const QString& reply) {
  r.RecordFilePath = groups::UnquoteReply(reply);
  return 0;
}

// Under the AUTO rate the instrument runs without trigger: the reply is
// taken as "OFF" and the user's mode stays in the saved copies. The
// waveform display shows the same trigger.
int ParseTriggerMode(const Ctx& c, CHspeed& r, int, const QString& reply) {
  // The flag has to be current when the reply is parsed. With it set, even a reply of "NORM" gives
  // position 2 ("OFF"), and neither saved copy changes; without it, "NORM" gives 1 in all four
  // copies.
  const bool autoRate = IsRateAuto(c.eq);
  // A mode of no list names no entry: the query fails and every copy keeps
  // its mode.
  const int position = groups::ReplyToken(autoRate ? QStringLiteral("OFF") : reply, kTriggerModeTokens);
  r.TriggerMode = position;
  // The cast gives null for an equipment of another class; then this group takes the mode and no
  // display is updated.
  auto* model = dynamic_cast<CEqQX7300*>(&c.eq);
  if (!autoRate) {
    r.SavedTriggerMode = position;
    if (model != nullptr) model->Display.SavedWaveTriggerMode = position;
  }
  // The display's mode in effect follows under either rate, while its saved mode above changes
  // only without AUTO.
  if (model != nullptr) model->Display.WaveTriggerMode = r.TriggerMode;
  return 0;
}

// The source list depends on the number of elements, so the lookup goes through SourcePosition and
// not through a fixed token table.
int ParseTriggerSource(const Ctx& c, CHspeed& r, int, const QString& reply) {
  // A source of no list names no entry: the query fails and the source
  // stays.
  const int elements = HsElementCount(c.eq);
  // With three elements the list has 2 * 3 + 1 = 7 entries: "I2" gives 3 and "EXT" gives 6. A
  // reply that matches none gives -1 and goes on to the shared handling of unmatched replies,
  // which is told that count.
  int position = SourcePosition(elements, reply);
  if (position < 0) position = groups::UnmatchedPosition(reply, 2 * elements + 1);
  r.TriggerSource = position;
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->Display.WaveTriggerSource = r.TriggerSource;
  return 0;
}

// The level and the slope the waveform display shows are the same trigger's:
// the display group takes each reply too, so that the two never tell (or
// write into a file) two triggers.
int ParseTriggerLevel(const Ctx& c, CHspeed& r, int, const QString& reply) {
  // The value is taken only within the percentage limits that the set and SaveSetup also use, and
  // the display gets the number stored here rather than a second reading of the reply.
  r.TriggerLevel = groups::ReplyRealIn(reply, models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh);
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->Display.WaveTriggerLevel = r.TriggerLevel;
  return 0;
}

int ParseTriggerSlope(const Ctx& c, CHspeed& r, int, const QString& reply) {
  r.TriggerSlope = groups::ReplyTokenIn(reply, kSlopeTokens);
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->Display.WaveTriggerSlope = r.TriggerSlope;
  return 0;
}

// ---- Commands of their own ---------------------------------------------

QString CountCommand(const Ctx&, CHspeed& r, int) {
  // The check comes first, so a count out of range throws before a command text exists. 0 passes
  // it and goes out as "INF"; 500 goes out as ":HSP:COUN 500".
  groups::CheckInt("SetCount", "Count", r.Count, static_cast<long long>(kCountLimits.low),
                   static_cast<long long>(kCountLimits.high));
  return r.Count == 0 ? QStringLiteral(":HSP:COUN INF") : groups::FormatCommand(":HSP:COUN %d", {r.Count});
}

QString FilterHsCommand(const Ctx&, CHspeed& r, int) {
  // 0 lies within the limits and means off, so it passes the check and is then sent as the word.
  // The comparison with 0.0 can be exact because ParseFilterHs stores that literal for "OFF".
  groups::CheckReal("SetFilterHs", "HsFilter", r.HsFilter, kHsFilterLimits.low, kHsFilterLimits.high);
  return r.HsFilter == 0.0 ? QStringLiteral(":HSP:FILT:HS OFF")
                           : groups::FormatCommand(":HSP:FILT:HS %e", {r.HsFilter});
}

// SourceToken answers with an empty text outside 0 to 2n, so the test for empty is the range
// check. With three elements position 6 is sent as "EXT", while 7 throws and nothing is formed.
QString TriggerSourceCommand(const Ctx& c, CHspeed& r, int) {
  const QString token = SourceToken(HsElementCount(c.eq), r.TriggerSource);
  if (token.isEmpty())
    groups::ThrowValue("SetTriggerSource", QStringLiteral("TriggerSource"), QString::number(r.TriggerSource));
  return groups::FormatCommand(":HSP:TRIG:SOUR %s", {token});
}

// The sampling clock follows the line filter: the computation group reads
// it back.
void AfterHsLineFilter(const Ctx& c, CHspeed&, int) {
  // Uses the equipment and id of the set in progress. An equipment of another class has no
  // MeasureCalc here, so the null cast skips the query.
  if (auto* model = dynamic_cast<CEqQX7300*>(&c.eq)) model->MeasureCalc.QuerySampling(c.eq, c.id);
}

// ---- The settings ------------------------------------------------------

template <class T>
using Member = T& (*)(CHspeed&, int);

// Builds the entry for a value with one field and no index. Query-only values pass null for
// setName and set. The entry is returned by value, so a caller can still replace parts of it, as
// kTriggerLevel and kTriggerSlope do with parse.
Setting<CHspeed> Plain(const char* queryName, const char* setName, const char* query, const char* set,
                       groups::Field<CHspeed> field) {
  // C++20 designated initializers have to follow the declaration order of Setting's members, so a
  // new part cannot be put in at an arbitrary place in these entries.
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {field},
          .gate = HasHs,
          .setError = "::Error"};
}

// Query only. The capture state has no place in the setup block either, so LoadSetup asks the
// instrument for it.
const Setting<CHspeed> kCaptured = Plain("QueryCaptured", nullptr, ":HSP:CAPT?", nullptr,
                                         groups::IntField<CHspeed>(groups::Member<&CHspeed::Captured>));

// There is no field and no set text: "INF" is not a number, so ParseCount and CountCommand do the
// whole conversion between the reply, the field and the command.
const Setting<CHspeed> kCount{.queryName = "QueryCount",
                              .setName = "SetCount",
                              .query = ":HSP:COUN?",
                              .gate = HasHs,
                              .setError = "::Error",
                              .parse = ParseCount,
                              .command = CountCommand};

const Setting<CHspeed> kColumnNumber =
    Plain("QueryDisplayColumnNumber", "SetDisplayColumnNumber", ":HSP:DISP:COL:NUM?", ":HSP:DISP:COL:NUM %s",
          groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::ColumnNumber>, kColumnNumberTokens, "ColumnNumber"));

// The column number fills %1d and the token fills %s: SIGMA for column 2 goes out as
// ":HSP:DISP:COL:ITEM2 SIGMA". Columns run from 1 to 6 in the command and from 0 to 5 in the
// array.
const Setting<CHspeed> kColumnItem{
    .queryName = "QueryDisplayItem",
    .setName = "SetDisplayItem",
    .query = ":HSP:DISP:COL:ITEM%1d?",
    .set = ":HSP:DISP:COL:ITEM%1d %s",
    .fields = {groups::ChoiceField<CHspeed>([](CHspeed& r, int k) -> int& { return r.ColumnItem[At(k)]; },
                                            kColumnItemTokens, "ColumnItem")},
    .index = {.max = 6, .all = false},
    .gate = HasHs,
    .setError = "::Error"};

// The display page: the instrument's setup block holds it in a 16-bit
// word, so a set sends no page beyond one; no page the instrument reports
// fails a read.
constexpr blockfield::Limits kPageLimits{-32768, 32767};
const Setting<CHspeed> kPage =
    Plain("QueryDisplayPage", "SetDisplayPage", ":HSP:DISP:PAGE?", ":HSP:DISP:PAGE %d",
          groups::LimitedSend(groups::IntField<CHspeed>(groups::Member<&CHspeed::Page>, "Page"), kPageLimits.low,
                              kPageLimits.high));

const Setting<CHspeed> kExtSync = Plain("QueryExtSync", "SetExtSync", ":HSP:EXTS?", ":HSP:EXTS %d",
                                        groups::SwitchField<CHspeed>(groups::Member<&CHspeed::ExtSync>, "ExtSync"));

const Setting<CHspeed> kFilterHs{.queryName = "QueryFilterHs",
                                 .setName = "SetFilterHs",
                                 .query = ":HSP:FILT:HS?",
                                 .gate = HasHs,
                                 .setError = "::Error",
                                 .parse = ParseFilterHs,
                                 .command = FilterHsCommand};

// The high-speed line filter's cut-offs the instrument takes, in Hz (0 is
// off): up to 1 MHz.
constexpr double kHsLineFilterHigh = 1e6;

// A cut-off of 0 is the filter off, which the instrument names "OFF" (a
// number 0 would be held as a cut-off of its own).
QString HsLineFilterCommand(const Ctx&, CHspeed& r, int element) {
  // element is the number used in the command, 1 to 6, so the array index is one less: element 3
  // takes LineFilter[2].
  const double value = r.LineFilter[At(element - 1)];
  // Checked before the choice between "OFF" and a number, so a negative cut-off throws and is not
  // mistaken for off.
  groups::CheckReal("SetLineFilter", "LineFilter", value, 0.0, kHsLineFilterHigh);
  return value == 0.0 ? groups::FormatCommand(":HSP:FILT:LINE:ELEM%1d OFF", {element})
                      : groups::FormatCommand(":HSP:FILT:LINE:ELEM%1d %e", {element, value});
}

// Ties together three functions: ParseLineFilterHs reads "OFF" as 0, HsLineFilterCommand writes 0
// as "OFF", and AfterHsLineFilter refreshes the sampling clock that depends on the filter.
const Setting<CHspeed> kHsLineFilter{
    .queryName = "QueryLineFilter",
    .setName = "SetLineFilter",
    .query = ":HSP:FILT:LINE:ELEM%1d?",
    .set = ":HSP:FILT:LINE:ELEM%1d %e",
    .fields = {groups::Limited(
        groups::RealField<CHspeed>([](CHspeed& r, int k) -> double& { return r.LineFilter[At(k)]; }, "LineFilter"),
        0.0, kHsLineFilterHigh)},
    .index = {.max = 6, .all = false, .element = true},
    .gate = HasHs,
    .parse = ParseLineFilterHs,
    .command = HsLineFilterCommand,
    .after = AfterHsLineFilter};

const Setting<CHspeed> kMaxCount = Plain("QueryMaxCount", nullptr, ":HSP:MAXC?", nullptr,
                                         groups::IntField<CHspeed>(groups::Member<&CHspeed::MaxCount>));

// The measurement mode is two commands (voltage, current) under one name.
Setting<CHspeed> Measure(const char* query, const char* set, Member<int> at, const char* name) {
  // Both entries carry the same operation names, so an error names QueryMeasure or SetMeasure for
  // either; the field name tells voltage from current. SendMeasure reads the mode through the
  // first field, so that field has to stay in front.
  return {.queryName = "QueryMeasure",
          .setName = "SetMeasure",
          .query = query,
          .set = set,
          .fields = {groups::ChoiceField<CHspeed>(at, kMeasureTokens, name)},
          .index = {.max = 6, .all = false, .element = true},
          .gate = HasHs,
          .setError = "::Error"};
}
const Setting<CHspeed> kMeasureU = Measure(
    ":HSP:MEAS:U%d?", ":HSP:MEAS:U%d %s", [](CHspeed& r, int k) -> int& { return r.MeasureU[At(k)]; }, "MeasureU");
const Setting<CHspeed> kMeasureI = Measure(
    ":HSP:MEAS:I%d?", ":HSP:MEAS:I%d %s", [](CHspeed& r, int k) -> int& { return r.MeasureI[At(k)]; }, "MeasureI");

const Setting<CHspeed> kHsPeakOver = Plain("QueryPeakOver", nullptr, ":HSP:POV?", nullptr,
                                           groups::IntField<CHspeed>(groups::Member<&CHspeed::PeakOver>));

const Setting<CHspeed> kAutoNaming = Plain(
    "QueryRecordAutoNaming", "SetRecordAutoNaming", ":HSP:REC:FILE:ANAM?", ":HSP:REC:FILE:ANAM %s",
    groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::RecordAutoNaming>, kAutoNamingTokens, "RecordAutoNaming"));

const Setting<CHspeed> kConvertAuto =
    Plain("QueryRecordConvertAuto", "SetRecordConvertAuto", ":HSP:REC:FILE:CONV:AUTO?", ":HSP:REC:FILE:CONV:AUTO %d",
          groups::SwitchField<CHspeed>(groups::Member<&CHspeed::RecordConvertAuto>, "RecordConvertAuto"));

const Setting<CHspeed> kFileFree = Plain("QueryRecordFileFree", nullptr, ":HSP:REC:FILE:FREE?", nullptr,
                                         groups::IntField<CHspeed>(groups::Member<&CHspeed::RecordFileFree>));

// The name goes out quoted (inner quotes doubled); a control character is
// refused before anything is sent.
const Setting<CHspeed> kFileName{
    .queryName = "QueryRecordFileName",
    .setName = "SetRecordFileName",
    .query = ":HSP:REC:FILE:NAME?",
    .set = ":HSP:REC:FILE:NAME %s",
    .fields = {groups::TextField<CHspeed>(groups::Member<&CHspeed::RecordFileName>, "RecordFileName")},
    .gate = HasHs,
    .setError = "::Error"};

// Query only, and without a field: ParseFilePath alone stores the reply. The block has no place
// for the path, so LoadSetup queries it.
const Setting<CHspeed> kFilePath{
    .queryName = "QueryRecordFilePath", .query = ":HSP:REC:FILE:PATH?", .gate = HasHs, .parse = ParseFilePath};

const Setting<CHspeed> kFileStatus =
    Plain("QueryRecordFileStatus", nullptr, ":HSP:REC:FILE:STAT?", nullptr,
          groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::RecordFileStatus>, kFileStatusTokens));

// Needs the auxiliary option as well as the high-speed one; without either of them SendHsSetting
// returns 0 and sends nothing.
const Setting<CHspeed> kItemAux{
    .queryName = "QueryRecordItemAux",
    .setName = "SetRecordItemAux",
    .query = ":HSP:REC:ITEM:AUX%d?",
    .set = ":HSP:REC:ITEM:AUX%d %d",
    .fields = {groups::SwitchField<CHspeed>([](CHspeed& r, int k) -> int& { return r.RecordItemAux[At(k)]; })},
    .index = {.max = 2, .all = false},
    .gate = HasHsAux,
    .setError = "::Error"};

// The index counts from 1 into names, and the name found there fills the first %s: item 7 of
// kItemNames is "A", so a voltage item switched on goes out as ":HSP:REC:ITEM:UA 1". The table's
// size is also the highest index.
Setting<CHspeed> RecordItemSetting(const char* queryName, const char* setName, const char* query, const char* set,
                                   Member<int> at, groups::Tokens names, bool (*gate)(const CEquipment&)) {
  return {.queryName = queryName,
          .setName = setName,
          .query = query,
          .set = set,
          .fields = {groups::SwitchField<CHspeed>(at, "RecordItem")},
          .index = {.max = static_cast<int>(names.size()), .all = false, .names = names},
          .gate = gate,
          .setError = "::Error"};
}
// The index limit is 9 on an instrument of any size. Which items really exist is decided by
// RecordItems, which Load and Save loop over.
const Setting<CHspeed> kItemVoltage = RecordItemSetting(
    "QueryRecordItemVoltage", "SetRecordItemVoltage", ":HSP:REC:ITEM:U%s?", ":HSP:REC:ITEM:U%s %d",
    [](CHspeed& r, int k) -> int& { return r.RecordItemVoltage[At(k)]; }, kItemNames, HasHs);
const Setting<CHspeed> kItemCurrent = RecordItemSetting(
    "QueryRecordItemCurrent", "SetRecordItemCurrent", ":HSP:REC:ITEM:I%s?", ":HSP:REC:ITEM:I%s %d",
    [](CHspeed& r, int k) -> int& { return r.RecordItemCurrent[At(k)]; }, kItemNames, HasHs);
const Setting<CHspeed> kItemPower = RecordItemSetting(
    "QueryRecordItemPower", "SetRecordItemPower", ":HSP:REC:ITEM:P%s?", ":HSP:REC:ITEM:P%s %d",
    [](CHspeed& r, int k) -> int& { return r.RecordItemPower[At(k)]; }, kItemNames, HasHs);
// Here the name stands for the whole item and not for a suffix: item 2 gives ":HSP:REC:ITEM:TORQ".
// The motor option is needed too.
const Setting<CHspeed> kItemMotor = RecordItemSetting(
    "QueryRecordItemMotor", "SetRecordItemMotor", ":HSP:REC:ITEM:%s?", ":HSP:REC:ITEM:%s %d",
    [](CHspeed& r, int k) -> int& { return r.RecordItemMotor[At(k)]; }, kMotorNames, HasHsMotor);

const Setting<CHspeed> kRecordStatus =
    Plain("QueryRecordStatus", "SetRecordStatus", ":HSP:REC:STAT?", ":HSP:REC:STAT %d",
          groups::SwitchField<CHspeed>(groups::Member<&CHspeed::RecordStatus>, "RecordStatus"));

// This entry fills the field that holds back the Gate::Status sets. The sets do not query it
// themselves, so they go by the value from the last query, Load, LoadSetup or settings file.
const Setting<CHspeed> kStatus = Plain("QueryStatus", nullptr, ":HSP:STAT?", nullptr,
                                       groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::Status>, kStatusTokens));

// Built as a plain entry and then given its own parse, so that a reply also reaches the display
// group. The level is sent with one decimal, the same resolution as the tenths in the setup block.
const Setting<CHspeed> kTriggerLevel = [] {
  Setting<CHspeed> s =
      Plain("QueryTriggerLevel", "SetTriggerLevel", ":HSP:TRIG:LEV?", ":HSP:TRIG:LEV %.1f",
            groups::Limited(groups::RealField<CHspeed>(groups::Member<&CHspeed::TriggerLevel>, "TriggerLevel"),
                            models::limits::kLevelPercentLow, models::limits::kLevelPercentHigh));
  s.parse = ParseTriggerLevel;
  return s;
}();

// A set sends TriggerMode, the mode in effect, and not SavedTriggerMode. The saved copy changes on
// this path only when ParseTriggerMode takes a reply without the AUTO rate.
const Setting<CHspeed> kTriggerMode{
    .queryName = "QueryTriggerMode",
    .setName = "SetTriggerMode",
    .query = ":HSP:TRIG:MODE?",
    .set = ":HSP:TRIG:MODE %s",
    .fields = {groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::TriggerMode>, kTriggerModeTokens, "TriggerMode")},
    .gate = HasHs,
    .setError = "::Error",
    .parse = ParseTriggerMode};

const Setting<CHspeed> kTriggerSlope = [] {
  Setting<CHspeed> s =
      Plain("QueryTriggerSlope", "SetTriggerSlope", ":HSP:TRIG:SLOP?", ":HSP:TRIG:SLOP %s",
            groups::ChoiceField<CHspeed>(groups::Member<&CHspeed::TriggerSlope>, kSlopeTokens, "TriggerSlope"));
  s.parse = ParseTriggerSlope;
  return s;
}();

// Has no field, as the list of sources varies with the number of elements; ParseTriggerSource and
// TriggerSourceCommand convert the position instead.
const Setting<CHspeed> kTriggerSource{.queryName = "QueryTriggerSource",
                                      .setName = "SetTriggerSource",
                                      .query = ":HSP:TRIG:SOUR?",
                                      .set = ":HSP:TRIG:SOUR %s",
                                      .gate = HasHs,
                                      .setError = "::Error",
                                      .parse = ParseTriggerSource,
                                      .command = TriggerSourceCommand};

// A set the instrument refuses while the capture is off sends nothing then.
enum class Gate { None, Status };

// The common path of the sets except SetMeasure. A missing option or, with Gate::Status, a capture
// that is off gives 0 without sending, so 0 does not prove that a command went out. The single set
// operations leave skipFor null, while Save passes its class name so that a bad value can be
// logged and skipped.
int SendHsSetting(const Ctx& c, CHspeed& r, const Setting<CHspeed>& s, int index, Gate gate,
                  const char* skipFor = nullptr) {
  if (!s.gate(c.eq)) return 0;
  // Looks at the Status last held, not at the instrument.
  if (gate == Gate::Status && r.Status == CHspeed::kStatusOff) return 0;
  return groups::Set(c, r, s, index, skipFor);
}

// One call covers both halves, as SendMeasure sets both. The value returned is that of the
// current's query.
int QueryMeasureOf(const Ctx& c, CHspeed& r, int element) {
  groups::Query(c, r, kMeasureU, element);
  return groups::Query(c, r, kMeasureI, element);
}

// Both commands are formed before either is sent, so a mode without a
// token sends neither; then both are read back.
int SendMeasure(const Ctx& c, CHspeed& r, int element, const char* skipFor = nullptr) {
  // The same two conditions as in SendHsSetting with Gate::Status, repeated because two commands
  // under one name cannot go through that function.
  if (!HasHs(c.eq) || r.Status == CHspeed::kStatusOff) return 0;
  // One unsigned comparison covers both ends: 1 to 6 give 0 to 5, while 0 wraps round to the
  // largest unsigned value and fails. It also protects the array index element - 1 used below.
  if (static_cast<unsigned>(element) - 1u >= 6u) groups::Throw("SetMeasure", "::Element Num Error");
  std::vector<QString> commands;
  try {
    for (const Setting<CHspeed>* s : {&kMeasureU, &kMeasureI}) {
      // Reads MeasureU on the first pass and MeasureI on the second. For element 2, MeasureU[1] =
      // 1 becomes ":HSP:MEAS:U2 MEAN".
      const int mode = s->fields.front().i(r, element - 1);
      const char* token = groups::TokenAt(kMeasureTokens, mode);
      if (token == nullptr)
        groups::ThrowValue("SetMeasure", QString::fromLatin1(s->fields.front().name), QString::number(mode));
      commands.push_back(groups::FormatCommand(s->set, {element, token}));
    }
  } catch (const groups::ValueError& e) {
    // A single SetMeasure passes no skipFor and hands the error to its caller; Save passes one, so
    // a bad mode costs only this element and the run goes on.
    if (skipFor == nullptr) throw;
    groups::LogSkipped(skipFor, "Save", e);
    // The voltage command may already be in the list when the current's mode fails; without the
    // clear it would be sent alone.
    commands.clear();
  }
  for (const QString& command : commands) {
    groups::Send(c.eq, c.id, command, QStringLiteral("SetMeasure::Error"));
  }
  // Also runs after a skipped pair, so the two fields then take the modes the instrument really
  // has in place of the refused ones.
  return QueryMeasureOf(c, r, element);
}

// ---- Settings file -----------------------------------------------------

template <class IO>
void HsIniFields(IO& io, CHspeed& r) {
  // One list serves FieldReader and FieldWriter, so reading and writing cannot drift apart in
  // their keys. The key texts are the file format: renaming one would lose its value in files
  // already written.
  io.Int("Captured", r.Captured, 0);
  io.Int("Count", r.Count, 0);
  io.Int("ColumnNumber", r.ColumnNumber, 0);
  for (int k = 0; k < 6; ++k) io.Int({"ColumnItem", k}, r.ColumnItem[At(k)], 0);
  io.Int("Page", r.Page, 0);
  io.Int("ExtSync", r.ExtSync, 0);
  io.Real("HsFilter", r.HsFilter, "0.0", "%f");
  for (int k = 0; k < 6; ++k) io.Real({"LineFilter", k}, r.LineFilter[At(k)], "0.0", "%f");
  io.Int("MaxCount", r.MaxCount, 0);
  // Key part 0 is voltage and 1 is current. All six elements are handled whatever the instrument
  // has, so the set of keys does not vary with its size.
  for (int k = 0; k < 6; ++k) {
    io.Int({"Measure0", k}, r.MeasureU[At(k)], 0);
    io.Int({"Measure1", k}, r.MeasureI[At(k)], 0);
  }
  io.Int("PeakOver", r.PeakOver, 0);
  io.Int("RecordAutoNaming", r.RecordAutoNaming, 0);
  io.Int("RecordConvertAuto", r.RecordConvertAuto, 0);
  io.Int("RecordFileFree", r.RecordFileFree, 0);
  io.Text("RecordFileName", r.RecordFileName, QString());
  io.Text("RecordFilePath", r.RecordFilePath, QString());
  io.Int("RecordFileStatus", r.RecordFileStatus, 0);
  for (int k = 0; k < 2; ++k) io.Int({"RecordItemAux", k}, r.RecordItemAux[At(k)], 0);
  for (int k = 0; k < 9; ++k) io.Int({"RecordItemVoltage", k}, r.RecordItemVoltage[At(k)], 0);
  for (int k = 0; k < 9; ++k) io.Int({"RecordItemCurrent", k}, r.RecordItemCurrent[At(k)], 0);
  for (int k = 0; k < 9; ++k) io.Int({"RecordItemPower", k}, r.RecordItemPower[At(k)], 0);
  for (int k = 0; k < 3; ++k) io.Int({"RecordItemMotor", k}, r.RecordItemMotor[At(k)], 0);
  io.Int("RecordStatus", r.RecordStatus, 0);
  io.Int("Status", r.Status, 0);
  // The trigger keys are class constants because FollowDisplayTrigger looks up the same four keys
  // again; a text changed in one place only would break its comparison.
  io.Real(CHspeed::kTriggerLevelKey, r.TriggerLevel, "0.0", "%f");
  // The saved mode goes into the file, not the one in effect, so a file written under the AUTO
  // rate still carries the user's choice. FileToEquipment works out TriggerMode from it.
  io.Int(CHspeed::kTriggerModeKey, r.SavedTriggerMode, 0);
  io.Int(CHspeed::kTriggerSlopeKey, r.TriggerSlope, 0);
  io.Int(CHspeed::kTriggerSourceKey, r.TriggerSource, 0);
}

// The trigger parts that a section of a file gives as values their fields
// can hold; the others (a key the section lacks, a text that is no number)
// stay unset. Read without a word: the group's own reading of the section
// has logged what it could not take.
struct FileTrigger {
  // 0 is a valid mode, slope and source, so it cannot mark a missing value; the lowest int does.
  // The level uses NaN for the same purpose, which is why it is tested with std::isfinite.
  static constexpr int kUnset = std::numeric_limits<int>::min();
  double level = std::numeric_limits<double>::quiet_NaN();
  int mode = kUnset;
  int slope = kUnset;
  int source = kUnset;
};

// Starts from a record with all parts unset and lets the reader fill those it can take. The keys
// are parameters because this group and the display group name the same trigger parts by keys of
// their own.
FileTrigger ReadTrigger(const QString& file, const QString& section, const char* level, const char* mode,
                        const char* slope, const char* source) {
  FileTrigger t;
  // The empty handler swallows the reader's messages. The object has a name so that it lives until
  // the function returns and covers the reads below; a temporary would end on this line.
  const inifields::ReadPolicyScope quiet(true, [](const QString&, const QString&) {});
  inifields::FieldReader io(file);
  io.Section(section);
  io.Real(level, t.level, "0.0", "%f");
  io.Int(mode, t.mode, 0);
  io.Int(slope, t.slope, 0);
  io.Int(source, t.source, 0);
  return t;
}

// ---- Setup block -------------------------------------------------------

constexpr std::size_t kAutoWord = 0x0E54;
// Byte offsets into the setup block, shared by LoadSetup and SaveSetup, so a change here moves the
// reading and the writing together. The mode, source and slope are 16-bit words, the level a
// 32-bit one.
constexpr std::size_t kTriggerModeAt = 0x6388;
constexpr std::size_t kTriggerSourceAt = 0x638A;
constexpr std::size_t kTriggerSlopeAt = 0x638E;
constexpr std::size_t kTriggerLevelAt = 0x6390;  // level x 10
constexpr std::size_t kAutoNamingAt = 0x7736;
constexpr std::size_t kFileNameAt = 0x773A;
constexpr std::size_t kFileNameSize = 258;  // with its zero
constexpr std::size_t kCountAt = 0xB604;
constexpr std::size_t kMaxCountAt = 0xB60C;
// Voltage comes first and current two bytes later: element 2 has its voltage mode at 0xB618 and
// its current mode at 0xB61A.
constexpr std::size_t kMeasureAt = 0xB614;  // voltage, current: 4 bytes per element
constexpr std::size_t kHsFilterOnAt = 0xB634;
constexpr std::size_t kHsFilterValueAt = 0xB638;  // x 1000
constexpr std::size_t kExtSyncAt = 0xB640;
constexpr std::size_t kRecordStatusAt = 0xB642;
// An item's word lies at 2 * (item - 1) from the start, so the sum group "A" (item 7) is at 0xB668
// for voltage.
constexpr std::size_t kItemVoltageAt = 0xB65C;
constexpr std::size_t kItemCurrentAt = 0xB674;
constexpr std::size_t kItemPowerAt = 0xB68C;
// The motor items, like the auxiliary ones, lie 0x18 bytes apart and not in consecutive words,
// hence a table of offsets instead of a step of 2.
constexpr std::size_t kItemMotorAt[3] = {0xB6A4, 0xB6BC, 0xB6D4};
constexpr std::size_t kItemAuxAt[2] = {0xB6EC, 0xB704};
constexpr std::size_t kConvertAutoAt = 0xB944;
constexpr std::size_t kPageAt = 0xB948;
constexpr std::size_t kColumnNumberAt = 0xB94A;
constexpr std::size_t kPeakOverAt = 0xB94E;
constexpr std::size_t kColumnItemAt = 0xB952;  // choice - 1
// A 32-bit value per element in whole Hz, without the factor of 1000 used for kHsFilterValueAt:
// element 3 is at 0xB978.
constexpr std::size_t kLineFilterAt = 0xB970;

// A choice the block has no code for stays out of the block.
bool Fits(const char* field, int value, int count) {
  // count is the number of codes, so the highest that fits is count - 1: with 2, values 0 and 1
  // pass. A refused value is logged and the caller skips its write, which leaves the block's own
  // bytes while the rest is still written.
  if (value >= 0 && value < count) return true;
  groups::LogSkipped(CHspeed::kClassName, "SaveSetup",
                     groups::ValueError(QStringLiteral("SaveSetup::Parameter Error"), QString::fromLatin1(field),
                                        QString::number(value)));
  return false;
}

// The display group shows the same trigger, the user's mode (the one the
// block and files keep) included.
void CopyTrigger(const CHspeed& r, CDisplay& display) {
  // Goes one way, from this group to the display. For settings files the direction is the
  // opposite: there FollowDisplayTrigger lets the display's values win.
  display.WaveTriggerMode = r.TriggerMode;
  display.SavedWaveTriggerMode = r.SavedTriggerMode;
  display.WaveTriggerSource = r.TriggerSource;
  display.WaveTriggerSlope = r.TriggerSlope;
  display.WaveTriggerLevel = r.TriggerLevel;
}

}  // namespace

// ---- Query and set operations ------------------------------------------

int CHspeed::QueryCaptured(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kCaptured); }
int CHspeed::QueryCount(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kCount); }
// Gate::Status: while the held Status is OFF this sends nothing and returns 0. The display, file
// naming and trigger sets use Gate::None and go out in that state too.
int CHspeed::SetCount(CEquipment& eq, int id) { return SendHsSetting(Ctx(eq, id), *this, kCount, 0, Gate::Status); }
int CHspeed::QueryDisplayColumnNumber(CEquipment& eq, int id) {
  return groups::Query(Ctx(eq, id), *this, kColumnNumber);
}
int CHspeed::SetDisplayColumnNumber(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kColumnNumber, 0, Gate::None);
}
int CHspeed::QueryDisplayItem(CEquipment& eq, int id, int column) {
  return groups::Query(Ctx(eq, id), *this, kColumnItem, column);
}
int CHspeed::SetDisplayItem(CEquipment& eq, int id, int column) {
  return SendHsSetting(Ctx(eq, id), *this, kColumnItem, column, Gate::None);
}
int CHspeed::QueryDisplayPage(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kPage); }
int CHspeed::SetDisplayPage(CEquipment& eq, int id) { return SendHsSetting(Ctx(eq, id), *this, kPage, 0, Gate::None); }
int CHspeed::QueryExtSync(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kExtSync); }
int CHspeed::SetExtSync(CEquipment& eq, int id) { return SendHsSetting(Ctx(eq, id), *this, kExtSync, 0, Gate::Status); }
int CHspeed::QueryFilterHs(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFilterHs); }
int CHspeed::SetFilterHs(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kFilterHs, 0, Gate::Status);
}
int CHspeed::QueryLineFilter(CEquipment& eq, int id, int element) {
  return groups::Query(Ctx(eq, id), *this, kHsLineFilter, element);
}
int CHspeed::SetLineFilter(CEquipment& eq, int id, int element) {
  return SendHsSetting(Ctx(eq, id), *this, kHsLineFilter, element, Gate::Status);
}
int CHspeed::QueryMaxCount(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kMaxCount); }
int CHspeed::QueryMeasure(CEquipment& eq, int id, int element) { return QueryMeasureOf(Ctx(eq, id), *this, element); }
// Passes no skipFor, so a mode outside the token table is thrown to the caller, unlike in Save.
int CHspeed::SetMeasure(CEquipment& eq, int id, int element) { return SendMeasure(Ctx(eq, id), *this, element); }
int CHspeed::QueryPeakOver(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kHsPeakOver); }
int CHspeed::QueryRecordAutoNaming(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kAutoNaming); }
int CHspeed::SetRecordAutoNaming(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kAutoNaming, 0, Gate::None);
}
int CHspeed::QueryRecordConvertAuto(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kConvertAuto); }
int CHspeed::SetRecordConvertAuto(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kConvertAuto, 0, Gate::None);
}
int CHspeed::QueryRecordFileFree(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFileFree); }
int CHspeed::QueryRecordFileName(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFileName); }
int CHspeed::SetRecordFileName(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kFileName, 0, Gate::None);
}
int CHspeed::QueryRecordFilePath(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFilePath); }
int CHspeed::QueryRecordFileStatus(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kFileStatus); }
int CHspeed::QueryRecordItemAux(CEquipment& eq, int id, int item) {
  return groups::Query(Ctx(eq, id), *this, kItemAux, item);
}
int CHspeed::SetRecordItemAux(CEquipment& eq, int id, int item) {
  return SendHsSetting(Ctx(eq, id), *this, kItemAux, item, Gate::Status);
}
int CHspeed::QueryRecordItemVoltage(CEquipment& eq, int id, int item) {
  return groups::Query(Ctx(eq, id), *this, kItemVoltage, item);
}
// item is the place in kItemNames counted from 1, whatever the instrument's size: on two elements
// the sum group "A" is still item 7, not 3.
int CHspeed::SetRecordItemVoltage(CEquipment& eq, int id, int item) {
  return SendHsSetting(Ctx(eq, id), *this, kItemVoltage, item, Gate::Status);
}
int CHspeed::QueryRecordItemCurrent(CEquipment& eq, int id, int item) {
  return groups::Query(Ctx(eq, id), *this, kItemCurrent, item);
}
int CHspeed::SetRecordItemCurrent(CEquipment& eq, int id, int item) {
  return SendHsSetting(Ctx(eq, id), *this, kItemCurrent, item, Gate::Status);
}
int CHspeed::QueryRecordItemPower(CEquipment& eq, int id, int item) {
  return groups::Query(Ctx(eq, id), *this, kItemPower, item);
}
int CHspeed::SetRecordItemPower(CEquipment& eq, int id, int item) {
  return SendHsSetting(Ctx(eq, id), *this, kItemPower, item, Gate::Status);
}
int CHspeed::QueryRecordItemMotor(CEquipment& eq, int id, int item) {
  return groups::Query(Ctx(eq, id), *this, kItemMotor, item);
}
int CHspeed::SetRecordItemMotor(CEquipment& eq, int id, int item) {
  return SendHsSetting(Ctx(eq, id), *this, kItemMotor, item, Gate::Status);
}
int CHspeed::QueryRecordStatus(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kRecordStatus); }
int CHspeed::SetRecordStatus(CEquipment& eq, int id) {
  return SendHsSetting(Ctx(eq, id), *this, kRecordStatus, 0, Gate::Status);
}
int CHspeed::QueryStatus(CEquipment& eq, int id) { return groups::Query(Ctx(eq, id), *this, kStatus); }
// The unnamed last parameter has no effect, here and in the other trigger operations: there is one
// trigger, so no index is passed on for it.
int CHspeed::QueryTriggerLevel(CEquipment& eq, int id, int) { return groups::Query(Ctx(eq, id), *this, kTriggerLevel); }
int CHspeed::SetTriggerLevel(CEquipment& eq, int id, int) {
  return SendHsSetting(Ctx(eq, id), *this, kTriggerLevel, 0, Gate::None);
}
int CHspeed::QueryTriggerMode(CEquipment& eq, int id, int) { return groups::Query(Ctx(eq, id), *this, kTriggerMode); }
int CHspeed::SetTriggerMode(CEquipment& eq, int id, int) {
  return SendHsSetting(Ctx(eq, id), *this, kTriggerMode, 0, Gate::None);
}
int CHspeed::QueryTriggerSlope(CEquipment& eq, int id, int) { return groups::Query(Ctx(eq, id), *this, kTriggerSlope); }
int CHspeed::SetTriggerSlope(CEquipment& eq, int id, int) {
  return SendHsSetting(Ctx(eq, id), *this, kTriggerSlope, 0, Gate::None);
}
int CHspeed::QueryTriggerSource(CEquipment& eq, int id, int) {
  return groups::Query(Ctx(eq, id), *this, kTriggerSource);
}
int CHspeed::SetTriggerSource(CEquipment& eq, int id, int) {
  return SendHsSetting(Ctx(eq, id), *this, kTriggerSource, 0, Gate::None);
}

// ---- Load and Save -----------------------------------------------------

int CHspeed::Load(CEquipment& eq, int id, int, int) {
  const Ctx c(eq, id);
  // An exception from a query ends the body at that point, so the fields read later in this order
  // keep their former values.
  return groups::Guard(CHspeed::kClassName, "Load", groups::Post::Yes, [&] {
    const int n = HsElementCount(eq);
    for (const Setting<CHspeed>* s : {&kCaptured, &kCount, &kColumnNumber}) groups::Query(c, *this, *s);
    // Columns are counted 1 to 6 on their own and are not tied to the number of elements.
    for (int column = 1; column <= 6; ++column) groups::Query(c, *this, kColumnItem, column);
    for (const Setting<CHspeed>* s : {&kPage, &kExtSync, &kFilterHs}) groups::Query(c, *this, *s);
    for (int e = 1; e <= n; ++e) {
      groups::Query(c, *this, kHsLineFilter, e);
      QueryMeasureOf(c, *this, e);
    }
    for (const Setting<CHspeed>* s :
         {&kMaxCount, &kHsPeakOver, &kAutoNaming, &kConvertAuto, &kFileFree, &kFileName, &kFilePath, &kFileStatus})
      groups::Query(c, *this, *s);
    for (int item = 1; item <= 2; ++item) groups::Query(c, *this, kItemAux, item);
    // The sum-group items too, as Save sends them.
    for (const int item : RecordItems(n)) {
      groups::Query(c, *this, kItemVoltage, item);
      groups::Query(c, *this, kItemCurrent, item);
      groups::Query(c, *this, kItemPower, item);
    }
    for (int item = 1; item <= 3; ++item) groups::Query(c, *this, kItemMotor, item);
    // Status is refreshed here, so a Save that follows gates its sets by the present state.
    // ParseTriggerMode looks at the AUTO flag, so the update rate has to be read before Load for
    // the mode to be right.
    for (const Setting<CHspeed>* s :
         {&kRecordStatus, &kStatus, &kTriggerLevel, &kTriggerMode, &kTriggerSlope, &kTriggerSource})
      groups::Query(c, *this, *s);
  });
}

int CHspeed::Save(CEquipment& eq, int id, CDisplay&, int) {
  const Ctx c(eq, id);
  return groups::Guard(CHspeed::kClassName, "Save", groups::Post::Yes, [&] {
    const int n = HsElementCount(eq);
    // Wraps SendHsSetting with the class name as skipFor, which the single set operations leave
    // out. Save does not query Status, so the Gate::Status sets below go by the value held when it
    // starts.
    auto send = [&](const Setting<CHspeed>& s, Gate gate, int index = 0) {
      SendHsSetting(c, *this, s, index, gate, CHspeed::kClassName);
    };
    send(kCount, Gate::Status);
    send(kColumnNumber, Gate::None);
    for (int column = 1; column <= n; ++column) send(kColumnItem, Gate::None, column);
    send(kPage, Gate::None);
    send(kExtSync, Gate::Status);
    send(kFilterHs, Gate::Status);
    for (int e = 1; e <= n; ++e) {
      send(kHsLineFilter, Gate::Status, e);
      // Called directly, as the mode is two commands and not one entry. A mode without a token is
      // logged and skipped for this element, and the loop goes on.
      SendMeasure(c, *this, e, CHspeed::kClassName);
    }
    send(kAutoNaming, Gate::None);
    send(kConvertAuto, Gate::None);
    send(kFileName, Gate::None);
    for (int item = 1; item <= 2; ++item) send(kItemAux, Gate::Status, item);
    for (const int item : RecordItems(n)) {
      send(kItemVoltage, Gate::Status, item);
      send(kItemCurrent, Gate::Status, item);
      send(kItemPower, Gate::Status, item);
    }
    for (int item = 1; item <= 3; ++item) send(kItemMotor, Gate::Status, item);
    send(kRecordStatus, Gate::Status);
    send(kTriggerLevel, Gate::None);
    // Sends the mode in effect, so under the AUTO rate "OFF" goes out, while the user's mode stays
    // in SavedTriggerMode.
    send(kTriggerMode, Gate::None);
    send(kTriggerSlope, Gate::None);
    send(kTriggerSource, Gate::None);
  });
}

// ---- Setup block -------------------------------------------------------

int CHspeed::LoadSetup(CEquipment& eq, int id, CDisplay& display, std::span<const std::uint8_t> block) {
  // Without the high-speed option the function leaves before it touches a field or the display,
  // whatever the block holds.
  if (!HasHs(eq)) return 0;
  const Ctx c(eq, id);
  const groups::BlockReader io(block);
  const int n = HsElementCount(eq);
  // Asked from the instrument even though a block is being loaded. There is no Guard around this
  // function, so an exception from one of its queries reaches the caller with the fields partly
  // loaded.
  groups::Query(c, *this, kCaptured);
  io.I32(kCountAt, Count);
  io.I16(kColumnNumberAt, ColumnNumber);
  // The block counts from one less than the token table: a stored 6 becomes 7, SIGMA.
  for (std::size_t k = 0; k < 6; ++k) ColumnItem[k] = io.Word16(kColumnItemAt + 2 * k) + 1;
  io.I16(kPageAt, Page);
  io.I16(kExtSyncAt, ExtSync);
  // The on word decides: with 0 there the filter reads as 0.0 whatever value is stored beside it.
  // Otherwise the value is in thousandths of a Hz, so 50000000 gives 50000 Hz.
  HsFilter = io.Word16(kHsFilterOnAt) != 0 ? static_cast<std::int32_t>(io.Word32(kHsFilterValueAt)) / 1000.0 : 0.0;
  for (std::size_t k = 0; k < 6; ++k) {
    // Whole Hz, taken without scaling: a stored 500 gives 500.0. The cast to a signed type keeps a
    // negative value negative.
    LineFilter[k] = static_cast<std::int32_t>(io.Word32(kLineFilterAt + 4 * k));
    io.I16(kMeasureAt + 4 * k, MeasureU[k]);
    io.I16(kMeasureAt + 4 * k + 2, MeasureI[k]);
  }
  io.I32(kMaxCountAt, MaxCount);
  io.I16(kPeakOverAt, PeakOver);
  io.U16(kAutoNamingAt, RecordAutoNaming);
  io.I16(kConvertAutoAt, RecordConvertAuto);
  io.Text(kFileNameAt, kFileNameSize, RecordFileName);
  // These three have no place in the block, so they are read from the instrument.
  for (const Setting<CHspeed>* s : {&kFileFree, &kFilePath, &kFileStatus}) groups::Query(c, *this, *s);
  for (std::size_t k = 0; k < 2; ++k) io.I16(kItemAuxAt[k], RecordItemAux[k]);
  for (std::size_t k = 0; k < 9; ++k) {
    io.I16(kItemVoltageAt + 2 * k, RecordItemVoltage[k]);
    io.I16(kItemCurrentAt + 2 * k, RecordItemCurrent[k]);
    io.I16(kItemPowerAt + 2 * k, RecordItemPower[k]);
  }
  for (std::size_t k = 0; k < 3; ++k) io.I16(kItemMotorAt[k], RecordItemMotor[k]);
  io.I16(kRecordStatusAt, RecordStatus);
  // Also not part of the block. Reading it here lets later Gate::Status sets go by the state after
  // the load.
  groups::Query(c, *this, kStatus);
  // The block's own AUTO word stands for the update rate here.
  io.I16(kTriggerModeAt, SavedTriggerMode);
  // With the AUTO word set and a stored mode of 1, TriggerMode becomes 2 (OFF) while
  // SavedTriggerMode stays 1, and SaveSetup then writes the 1 back. The saved mode has to be read
  // first.
  TriggerMode = io.Word16(kAutoWord) != 0 ? kTriggerOff : SavedTriggerMode;
  // The block numbers the sources as for six elements, so the code is converted to this
  // instrument's list: on three elements code 12 (EXT) becomes position 6.
  TriggerSource = SourceFromBlockCode(n, io.Word16(kTriggerSourceAt));
  io.I16(kTriggerSlopeAt, TriggerSlope);
  // Stored in tenths, so 255 gives 25.5. The value has to become signed before the division:
  // 0xFFFFFF9C is -100 and gives -10.0, not a huge level.
  TriggerLevel = static_cast<std::int32_t>(io.Word32(kTriggerLevelAt)) / 10.0;
  // Comes last because it copies all five trigger fields at once; called earlier, it would hand
  // over old values.
  CopyTrigger(*this, display);
  return 0;
}

int CHspeed::SaveSetup(CEquipment& eq, int, CDisplay& display, std::span<std::uint8_t> block) {
  return groups::Guard(CHspeed::kClassName, "Save", groups::Post::Yes, [&] {
    groups::BlockWriter io(block);
    const int n = HsElementCount(eq);
    // With the option, a count outside 0 to 99999999 is not written and the block keeps its own.
    // Without it the test is passed over and the held count is written as it is.
    if (!HasHs(eq) || blockfield::Takes(kClassName, "Count", Count, kCountLimits)) io.I32(kCountAt, Count);
    if (Fits("ColumnNumber", ColumnNumber, 2)) io.I16(kColumnNumberAt, ColumnNumber);
    for (std::size_t k = 0; k < At(n); ++k) {
      // Tested as a table position, 0 to 9, and only then reduced by one: SIGMC goes from 9 to 8,
      // and NONE is written as -1.
      if (Fits("ColumnItem", ColumnItem[k], 10)) io.I16(kColumnItemAt + 2 * k, ColumnItem[k] - 1);
    }
    // (Without the high-speed option the page is no setting of the
    // instrument: it goes back as it came; so does the instrument's own.)
    if (!HasHs(eq) || Page == groups::BlockReader(block).Word16(kPageAt) ||
        blockfield::Takes(kClassName, "Page", Page, kPageLimits))
      io.I16(kPageAt, Page);
    if (Fits("ExtSync", ExtSync, 2)) io.I16(kExtSyncAt, ExtSync);
    if (!HasHs(eq) || blockfield::Takes(kClassName, "HsFilter", HsFilter, kHsFilterLimits))
      io.I16(kHsFilterOnAt, HsFilter != 0.0 ? 1 : 0);
    // Stops at the instrument's element count, so the block's entries for elements it does not
    // have stay as they were.
    for (std::size_t k = 0; k < At(n); ++k) {
      // A real the instrument does not take leaves the block's own.
      if (groups::BlockTakes(kClassName, "LineFilter", LineFilter[k], 0.0, kHsLineFilterHigh))
        io.I32(kLineFilterAt + 4 * k, models::TruncInt(LineFilter[k]));
      if (Fits("MeasureU", MeasureU[k], 4)) io.I16(kMeasureAt + 4 * k, MeasureU[k]);
      if (Fits("MeasureI", MeasureI[k], 4)) io.I16(kMeasureAt + 4 * k + 2, MeasureI[k]);
    }
    if (Fits("RecordAutoNaming", RecordAutoNaming, 3)) io.U16(kAutoNamingAt, RecordAutoNaming);
    if (Fits("RecordConvertAuto", RecordConvertAuto, 2)) io.I16(kConvertAutoAt, RecordConvertAuto);
    io.Text(kFileNameAt, kFileNameSize, RecordFileName);
    // The recorded items are on/off switches.
    for (std::size_t k = 0; k < 2; ++k)
      if (Fits("RecordItemAux", RecordItemAux[k], 2)) io.I16(kItemAuxAt[k], RecordItemAux[k]);
    for (std::size_t k = 0; k < At(n + n / 2); ++k) {
      if (Fits("RecordItemVoltage", RecordItemVoltage[k], 2)) io.I16(kItemVoltageAt + 2 * k, RecordItemVoltage[k]);
      if (Fits("RecordItemCurrent", RecordItemCurrent[k], 2)) io.I16(kItemCurrentAt + 2 * k, RecordItemCurrent[k]);
      if (Fits("RecordItemPower", RecordItemPower[k], 2)) io.I16(kItemPowerAt + 2 * k, RecordItemPower[k]);
    }
    for (std::size_t k = 0; k < 3; ++k)
      if (Fits("RecordItemMotor", RecordItemMotor[k], 2)) io.I16(kItemMotorAt[k], RecordItemMotor[k]);
    if (Fits("RecordStatus", RecordStatus, 2)) io.I16(kRecordStatusAt, RecordStatus);
    // The user's mode, not the one the AUTO rate imposes.
    if (Fits("TriggerMode", SavedTriggerMode, 3)) io.I16(kTriggerModeAt, SavedTriggerMode);
    // There are 2n + 1 sources, so on three elements 0 to 6 pass and EXT, 6, is written as block
    // code 12. After this test SourceToBlockCode has a position it can convert and does not answer
    // -1.
    if (Fits("TriggerSource", TriggerSource, 2 * n + 1)) io.I16(kTriggerSourceAt, SourceToBlockCode(n, TriggerSource));
    if (Fits("TriggerSlope", TriggerSlope, 3)) io.I16(kTriggerSlopeAt, TriggerSlope);
    // Written in whole tenths with the rest cut off, not rounded: 12.39 becomes 123 and would be
    // read back as 12.3. A level outside the limits leaves the block's own.
    if (groups::BlockTakes(kClassName, "TriggerLevel", TriggerLevel, models::limits::kLevelPercentLow,
                           models::limits::kLevelPercentHigh))
      io.I32(kTriggerLevelAt, models::TruncInt(TriggerLevel * 10.0));
    // Copies the fields as they are held, including one that was refused above and so did not
    // reach the block.
    CopyTrigger(*this, display);
  });
}

// ---- Settings file -----------------------------------------------------

void CHspeed::EquipmentToFile(CEquipment&, const QString& file, const QString& section, CIniFileMap* map) {
  groups::ToFile("CHspeed", true, "", file, section, map,
                 [this](inifields::FieldWriter& io) { HsIniFields(io, *this); });
}

void CHspeed::FileToEquipment(CEquipment& eq, const QString& file, const QString& section) {
  groups::FromFile("CHspeed", true, "", file, section, [&](inifields::FieldReader& io) {
    HsIniFields(io, *this);
    // The file has no key for the mode in effect, so it is worked out after the field list has
    // filled SavedTriggerMode. It goes by the AUTO flag as it stands now, so the update rate has
    // to be settled before this call.
    TriggerMode = IsRateAuto(eq) ? kTriggerOff : SavedTriggerMode;
  });
}

// Reads the trigger of both sections of one file again and lets the display's values win, part by
// part; a part the display section lacks keeps what this group has. It has to run after
// FileToEquipment, which would otherwise overwrite the outcome.
void CHspeed::FollowDisplayTrigger(CEquipment& eq, const QString& file, const QString& section,
                                   const QString& displaySection) {
  // Used only to compare and to report; the values of this section are already in the fields.
  const FileTrigger own =
      ReadTrigger(file, section, kTriggerLevelKey, kTriggerModeKey, kTriggerSlopeKey, kTriggerSourceKey);
  const FileTrigger display = ReadTrigger(file, displaySection, CDisplay::kTriggerLevelKey, CDisplay::kTriggerModeKey,
                                          CDisplay::kTriggerSlopeKey, CDisplay::kTriggerSourceKey);
  // The display's part, when the display section gives it; a differing key
  // of this section is reported as a value not sent.
  const auto follow = [&](auto& field, auto ownValue, auto displayValue, bool ownGiven, const char* ownKey,
                          const char* displayKey) {
    // A report is made only when this section really gave a value and it differs. If the key is
    // missing or both agree, the display's value is taken without a message.
    if (ownGiven && ownValue != displayValue) {
      groups::LogSkipped(kClassName, "FileToEquipment",
                         groups::ValueError(QStringLiteral("FileToEquipment::Trigger Error (one trigger: the "
                                                           "display's %1=%2 was taken)")
                                                .arg(QLatin1String(displayKey))
                                                .arg(displayValue),
                                            QString::fromLatin1(ownKey), QString::number(ownValue)));
    }
    // Called while the field still holds its old value; keep it ahead of the assignment.
    inifields::ReadJournal::Note(field);
    field = displayValue;
  };
  // NaN means that the display section gave no usable level, and then the group's own level stays.
  if (std::isfinite(display.level))
    follow(TriggerLevel, own.level, display.level, std::isfinite(own.level), kTriggerLevelKey,
           CDisplay::kTriggerLevelKey);
  // The file's mode is the user's mode, so it goes into the saved copy, and the mode in effect is
  // derived again: a display mode of 1 under the AUTO rate gives SavedTriggerMode 1 and
  // TriggerMode 2.
  if (display.mode != FileTrigger::kUnset) {
    follow(SavedTriggerMode, own.mode, display.mode, own.mode != FileTrigger::kUnset, kTriggerModeKey,
           CDisplay::kTriggerModeKey);
    // TriggerMode is changed outside the lambda, so it needs its own note, again before the new
    // value is assigned.
    inifields::ReadJournal::Note(TriggerMode);
    TriggerMode = IsRateAuto(eq) ? kTriggerOff : SavedTriggerMode;
  }
  if (display.slope != FileTrigger::kUnset)
    follow(TriggerSlope, own.slope, display.slope, own.slope != FileTrigger::kUnset, kTriggerSlopeKey,
           CDisplay::kTriggerSlopeKey);
  if (display.source != FileTrigger::kUnset)
    follow(TriggerSource, own.source, display.source, own.source != FileTrigger::kUnset, kTriggerSourceKey,
           CDisplay::kTriggerSourceKey);
}

}  // namespace qx7300
