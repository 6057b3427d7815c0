#pragma once

#include <QString>
#include <QStringView>

#include "base/CQxException.h"
#include "framework/WinTypes.h"

#include <array>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>

// How the setting groups read the instrument's replies. The plain readers
// have their fallbacks; the checked ones refuse a reply that is no value
// the field can hold: a number beyond it (arithmetic on it would overflow
// or send a wrapped value back), or a reply that names no entry of a list.
// Such a reply is a reply error (ReplyRangeError), which the query walkers
// report as the query's own error text; the record keeps its value.
namespace groups {

class ReplyRangeError : public CQxException {
 public:
  ReplyRangeError();
};

// The whole reply (after blanks) as a decimal integer in [low, high]:
// nothing, a text, "NAN", "INF", "1.5", "3X" or a number beyond the limits
// throws ReplyRangeError. An empty reply is no 0: the record keeps its
// value.
int ReplyIntIn(QStringView reply, int low, int high);
// Checks a number already read against [low, high] (ReplyRangeError).
int InRange(long long value, int low, int high);
// The row a range look-up found for a reply: -1 (the reply names no range)
// throws ReplyRangeError, so the record keeps its range.
int ReplyRangeRow(int row);
// The leading real of the reply, which must be finite and lie in [low,
// high]; throws ReplyRangeError otherwise (nothing, "NAN", "INF", a number
// beyond the field's limits, a text that begins with no number).
double ReplyRealIn(QStringView reply, double low, double high);
// The leading real of the reply, which must be finite: the reader of every
// real a reply gives (ReplyRangeError otherwise). A garbled reply never
// becomes a value that is stored, written to a file or sent back.
double ReplyFinite(QStringView reply);
// A real of a setting whose range is [low, high], read in the instrument's
// own digits: it answers a real with five significant digits, so a value it
// holds at an edge may come back just beyond it (99999.9999 answered
// "1.0000E+05", -99999.9999 "-1.0000E+05"). A number beyond an edge by no
// more than half a unit of its last digit is that edge, which the record
// then holds, so a copy or a saved file sends back a value the instrument
// takes; a number further beyond, or none, throws ReplyRangeError.
double ReplyRealWithin(QStringView reply, double low, double high);
// The whole reply as an integer of any int: nothing, a text, "NAN",
// "INF", "1.5" or a number beyond an int throws ReplyRangeError.
int ReplyNumber(QStringView reply);

// A word of a reply that names no value of any setting: nothing (after
// blanks), or a number that is not finite ("NAN", "INF", "-INF" in any
// case). Readers that keep their own fallback for a word of no list refuse
// these: they are garbled, never read as the fallback.
bool NotFiniteWord(QStringView word);

// Runs the parse of a reply: a number no field can hold (ReplyRangeError)
// fails the query with its own error text `error`.
template <class Parse>
auto ParseReply(const QString& error, Parse&& parse) -> decltype(parse()) {
  try {
    return parse();
  } catch (const ReplyRangeError&) {
    throw CQxException(error);
  }
}

// One token of a command's token list and the text a panel shows for it
// (null: the token itself).
struct Token {
  const char* token;
  const char* text = nullptr;
};
using Tokens = std::span<const Token>;

// The leading decimal integer of the reply (after blanks, with its sign);
// 0 when there is none.
int ReplyInt(QStringView reply);
// "%d,%d,..." into the integers given, in order: the count read (reading
// stops at the first part that is not a number, or not an int; those fields
// keep their values).
int ReplyInts(QStringView reply, std::span<int* const> fields);
inline int ReplyInts(QStringView reply, std::initializer_list<int*> fields) {
  return ReplyInts(reply, std::span<int* const>(fields.begin(), fields.size()));
}
// The reply split at each ",": the k-th part read as a real into the k-th
// field; extra parts are ignored. A part that is no finite real (an empty
// one too) throws ReplyRangeError before any field changes. A reply short
// of parts stores nothing, as a list setting's (groups::Form): the fields
// are marked unread for `owner`, the instrument whose record holds them
// (unread::Mark), and the answer is false; a whole reply makes them read
// again and answers true.
bool ReplyRealList(QStringView reply, std::initializer_list<double*> fields, const void* owner);
// One part of an integer list: the field it is read into and the values
// the field can hold (any int unless given).
struct IntPart {
  IntPart(int* field) : field(field) {}  // NOLINT: a plain field converts
  IntPart(int* field, int low, int high) : field(field), low(low), high(high) {}
  int* field;
  int low = std::numeric_limits<int>::min();
  int high = std::numeric_limits<int>::max();
};
// What a reply short of parts is: a reply that names no value (a list whose
// every part is a setting); `Exact` refuses an extra part too (a point in
// time, a colour: a seventh number is no such value). No reader reads a
// part the reply lacks as 0: a list whose load goes on past a short reply
// stores nothing and marks its fields unread (ReplyRealList, groups::Form,
// ReplyIntListIfWhole).
enum class MissingPart { Refused, Exact };
// "%d,%d,...": the k-th part read into the k-th field, each a whole
// integer within its field's limits (IntIn). A part that is none (an empty
// one too) or a missing part throws ReplyRangeError before any field
// changes; extra parts are ignored unless `missing` is Exact.
void ReplyIntList(QStringView reply, std::initializer_list<IntPart> parts, MissingPart missing = MissingPart::Refused);
// "%d,%d,..." of a setting whose load goes on past a reply short of parts
// (the harmonic orders answered "1"): the k-th part read into the k-th
// field as ReplyIntList reads it, each within its field's limits. A reply
// with every part stores them all and answers true; a reply of fewer parts
// stores nothing and answers false, and its reader marks the setting
// unread (records::ReadMark): a part the reply lacks is no value, 0 least
// of all. A part that is none (nothing, a word, "NAN", a number beyond its
// field) throws ReplyRangeError before any field changes; extra parts are
// ignored.
bool ReplyIntListIfWhole(QStringView reply, std::initializer_list<IntPart> parts);
// The position of the first token equal to the whole reply without regard
// to case. A reply no token matches names a position only as a whole
// finite integer within the list; any other reply (nothing, "NAN", "INF",
// a word of no list, a number beyond the list) names no entry and throws
// ReplyRangeError: the query fails and the record keeps its value. A blank
// token (a cell the model lacks) is no entry: neither an empty reply nor
// its position names it.
int ReplyToken(QStringView reply, Tokens tokens);
// As ReplyToken, but tokens are compared as numbers ("100.0E-03" matches
// "0.1"), through CompareNumericText; a number the list lacks, nothing,
// "NAN" or "INF" throws ReplyRangeError.
int ReplyNumericToken(QStringView reply, Tokens tokens);
// ReplyToken, or ReplyNumericToken with `numeric`.
int ReplyTokenIn(QStringView reply, Tokens tokens, bool numeric = false);
// As ReplyToken, but the reply must equal a token with regard to case (the
// settings whose replies the instrument spells one way only).
int ReplyExactToken(QStringView reply, Tokens tokens);
// The position named by a reply that matched no entry of a list of `count`
// entries (a list a group builds itself): a whole finite number within the
// list; anything else names no entry and throws ReplyRangeError.
int UnmatchedPosition(QStringView reply, int count);
// A duration within a time's limits, 0:00:00 to 10000:00:00: hours 0 to
// 10000, minutes and seconds 0 to 59, and 10000 hours only with 0 minutes
// and 0 seconds. The one rule a time is sent with and read with.
bool TimeInLimits(long long hour, long long minute, long long second);
// "h,m,s": exactly three whole numbers making a time within a time's limits
// (TimeInLimits, as a time is sent); any other reply (10000,1,0 too) throws
// ReplyRangeError.
std::array<int, 3> ReplyTime(QStringView reply);
// "h,m,s" of a setting whose load goes on past a reply of fewer than three
// numbers (nothing, a word, "1,0"): no time for such a reply (nothing the
// record may keep, not even the numbers it holds); three numbers are read as
// ReplyTime reads them, so a time beyond a time's limits throws
// ReplyRangeError.
std::optional<std::array<int, 3>> ReplyTimeIfWhole(QStringView reply);
// A point in time the instruments hold: a day of the calendar from
// 2001-01-01 to 2099-12-31 (kFirstYear, kLastYear), hour 0 to 23, minute
// and second 0 to 59. The one rule a point in time is sent with and read
// with.
bool DateTimeInLimits(const fw::SYSTEMTIME& t);
// "y,mo,d,h,mi,s": exactly six whole numbers making a point in time within
// DateTimeInLimits (as one is sent); any other reply (2000-01-01, February
// 30th too) throws ReplyRangeError, so the query fails and the record keeps
// its time instead of a wrapped one.
fw::SYSTEMTIME ReplyDateTime(QStringView reply);
// "ON" or "1" give 1, "OFF" or "0" give 0 ("ON"/"OFF" case-blind); any
// other reply (a word, another number, "NAN", "INF", nothing) throws
// ReplyRangeError.
int ReplySwitch(QStringView reply);
// White space around a reply: part of what is compared, or dropped first.
enum class Around { Kept, Trimmed };
// "ON" or "1" exactly give 1, "OFF" or "0" exactly give 0; any other reply
// ("on", "On", "2", nothing) throws ReplyRangeError: the switches whose
// replies the instrument spells one way only. `around` says whether blanks
// around the reply are dropped first.
int ReplyExactOnOff(QStringView reply, Around around);
// A quoted reply ("name", "na""me"): the text between the quotes, a doubled
// quote read as one; a missing closing quote ends the text at the reply's
// end. A reply that opens with no quote (nothing, a bare word, "NAN",
// "INF") is garbled: ReplyRangeError, so the record keeps its text instead
// of one made of the garble.
QString UnquoteReply(QStringView reply);

// The number of tokens; the token at a position, or null outside the list.
const char* TokenAt(Tokens tokens, int position);

}  // namespace groups
