/*
 * Translates between the instrument's item texts and the numbers the program keeps for function,
 * element and order. ParseItemToken joins a split number, looks the function up with
 * FindFunctionIndex and then reads the element and order fields; FormatItemToken goes the other
 * way through GetFunctionToken. What a function number means depends on the item kind: a
 * function-table row for normal and event items, a position among the allowed rows for D/A items,
 * and a position in a short fixed list for the others. Both directions must therefore get the same
 * kind and options, or a number comes back as another function.
 */
#include "models/qx9600/ItemTokens.h"

#include <QStringList>

#include <iterator>
#include <span>
#include <vector>

#include "models/common/ItemCodec.h"
#include "models/qx9600/FunctionTable.h"

namespace qx9600 {

namespace {

using models::ModelFunctionRow;

struct ListRow {
  const char* token;
  // True when the item text carries no element field; FormatItemToken then returns the bare token.
  bool noElement;
};

// High-speed data items (kind 1).
constexpr ListRow kHspeedRows[] = {{"U", false},    {"I", false},    {"P", false},    {"SPE", true},
                                   {"TORQ", true},  {"PM", true},    {"AUX1", true},  {"AUX2", true}};
// Numeric-list items (kind 3), all with an element field.
constexpr const char* kListTokens[] = {"U",  "I",  "P",  "S",  "Q",  "LAMB", "PHI",  "PHIU", "PHII",
                                       "Z",  "RS", "XS", "RP", "XP", "UHDF", "IHDF", "PHDF"};
// Bar display items (kind 2).
constexpr const char* kBarNames[] = {"U", "I", "P", "S", "Q", "PF", "Phi", "PhiU", "PhiI", "Z", "Rs", "Xs", "Rp", "Xp"};

// The D/A list (kind 4): function-table rows in the instrument's D/A order.
constexpr const char* kDaTokens[] = {
    "URMS",  "UMN",   "UDC",   "URMN",      "UAC",    "UFND",  "UPP",   "UMP",   "CFU",   "IRMS",  "IMN",  "IDC",
    "IRMN",  "IAC",   "IFND",  "IPP",       "IMP",    "CFI",   "P",     "S",     "Q",     "LAMB",  "PHI",  "PFND",
    "SFND",  "QFND",  "LAMBDAFND", "PHIFND", "PC",    "PPP",   "PMP",   "FU",    "FI",    "F2U",   "F2I",  "FPLL",
    "FPLL2", "ITIM",  "WH",    "WHP",       "WHM",    "AH",    "AHP",   "AHM",   "WS",    "WQ",    "ETA1", "ETA2",
    "ETA3",  "ETA4",  "F1",    "F2",        "F3",     "F4",    "F5",    "F6",    "F7",    "F8",    "F9",   "F10",
    "F11",   "F12",   "F13",   "F14",       "F15",    "F16",   "F17",   "F18",   "F19",   "F20",   "EV1",  "EV2",
    "EV3",   "EV4",   "EV5",   "EV6",       "EV7",    "EV8",   "UK",    "IK",    "PK",    "SK",    "QK",   "LAMBDAK",
    "PHIK",  "PHIU",  "PHII",  "Z",         "RS",     "XS",    "RP",    "XP",    "UHDF",  "IHDF",  "PHDF", "UTHD",
    "ITHD",  "PTHD",  "UTHF",  "ITHF",      "UTIF",   "ITIF",  "HVF",   "HCF",   "KFAC",  "PHI_U1U2", "PHI_U1U3",
    "PHI_U1I1", "PHI_U2I2", "PHI_U3I3", "DU1", "DU2", "DU3",   "DUS",   "DI",    "DP1",   "DP2",   "DP3",  "DPS",
    "SPE1",  "TORQ1", "SYNC1", "SLIP1",     "PM1",    "SPE2",  "TORQ2", "SYNC2", "SLIP2", "PM2",   "SPE3", "TORQ3",
    "SYNC3", "SLIP3", "PM3",   "SPE4",      "TORQ4",  "SYNC4", "SLIP4", "PM4",   "EAM1U", "EAM1I", "EAM3U", "EAM3I",
    "AUX1",  "AUX2",  "AUX3",  "AUX4",      "AUX5",   "AUX6",  "AUX7",  "AUX8"};
// The table's 172 rows less the 18 RNG rows and the 3 TS rows. The assertion checks only the
// count; the spelling matters too, because DaRows looks these tokens up in the table.
static_assert(std::size(kDaTokens) == 151);

// The harmonic rows a "harmonics only" search matches.
constexpr std::uint32_t kHarmonicRowFlags = models::kFlagHarmonics | models::kFlagDualHarmonics;

// Basic functions of list 0 that an order turns into their harmonic rows.
struct HarmonicTwin {
  int basic;
  int harmonic;
};
// Row numbers of the function table: Urms at 0 pairs with U(k) at 76, and φ at 14 with Phi(k) at
// 82. They must follow any change in the table's row order.
constexpr HarmonicTwin kHarmonicTwins[] = {{0, 76}, {5, 77}, {10, 78}, {11, 79}, {12, 80}, {13, 81}, {14, 82}};

// The motor and aux functions whose number the instrument writes as a
// second field ("SPE,2" for SPE2).
constexpr const char* kNumberedPrefixes[] = {"SPE", "TORQ", "SYNC", "SLIP", "PM", "RNGSPD", "RNGTRQ", "RNGAUX"};

int RowOfToken(const char* token) {
  const std::span<const ModelFunctionRow> table = qx9600::FunctionTable();
  for (std::size_t k = 0; k < table.size(); ++k)
    if (QLatin1String(table[k].token) == QLatin1String(token)) return static_cast<int>(k);
  // Row does no range check, so a D/A token without a table row must not reach it: each entry of
  // kDaTokens has to exist in the function table with exactly the same spelling.
  return -1;
}

// The function-table rows of a list in its order.
const std::vector<int>& DaRows() {
  // Built once and shared, because it does not depend on the options; callers filter with
  // RowAllowed as they walk it.
  static const std::vector<int> rows = [] {
    std::vector<int> out;
    for (const char* token : kDaTokens) out.push_back(RowOfToken(token));
    return out;
  }();
  return rows;
}

// True for the rows an event item may refer to, which leaves out the user events themselves (EV),
// the ranges (RNG) and the time stamps (TS).
bool IsEventRow(const QString& token) {
  return !(token.startsWith(QLatin1String("EV")) || token.startsWith(QLatin1String("RNG")) ||
           token.startsWith(QLatin1String("TS")));
}

const std::vector<int>& EventRows() {
  // Holds table rows, not positions. The two agree up to 67; then EV1 to EV8 drop out and position
  // 68 holds row 76.
  static const std::vector<int> rows = [] {
    std::vector<int> out;
    const std::span<const ModelFunctionRow> table = qx9600::FunctionTable();
    for (std::size_t k = 0; k < table.size(); ++k)
      if (IsEventRow(QLatin1String(table[k].token))) out.push_back(static_cast<int>(k));
    return out;
  }();
  return rows;
}

// Does no range check: callers pass rows taken from the lists above or test the number first.
const ModelFunctionRow& Row(int row) { return qx9600::FunctionTable()[static_cast<std::size_t>(row)]; }

// The comparison is exact and case-sensitive. A row whose option is off does not match even when
// its token does.
bool Matches(const ModelFunctionRow& row, const QString& token, bool harmonicsOnly, const ItemOptions& options) {
  return token == QLatin1String(row.token) && RowAllowed(row.flags, options) &&
         (!harmonicsOnly || (row.flags & kHarmonicRowFlags) != 0);
}

// "SPE,2" -> "SPE2": the comma right after a numbered prefix goes.
QString MergeNumber(const QString& text) {
  for (const char* prefix : kNumberedPrefixes) {
    const QLatin1String p(prefix);
    // A text no longer than the prefix, such as the high-speed item "SPE", has no number to join
    // and is left alone.
    if (!text.startsWith(p) || text.size() <= p.size()) continue;
    // The first comma must follow the prefix directly. "PMP,1" also starts with "PM", but its
    // comma is at 3 rather than 2, so it stays as it is. No prefix in the list begins another, so
    // the search can stop here.
    if (text.indexOf(QLatin1Char(',')) != p.size()) return text;
    QString merged = text;
    merged.remove(p.size(), 1);
    return merged;
  }
  return text;
}

// "SPE2" -> "SPE,2".
QString SplitNumber(const QString& token) {
  for (const char* prefix : kNumberedPrefixes) {
    const QLatin1String p(prefix);
    if (!token.startsWith(p) || token.size() <= p.size()) continue;
    // The digit test keeps tokens that merely share the letters: "PM2" becomes "PM,2", while "PMP"
    // is returned whole.
    if (!token.at(p.size()).isDigit()) return token;
    return token.left(p.size()) + QLatin1Char(',') + token.mid(p.size());
  }
  return token;
}

}  // namespace

// A row needs the options of all its flags, so one with both a motor and a harmonics flag is
// refused if either option is off. Bits not listed here are ignored, and a row with none of the
// listed flags is allowed.
bool RowAllowed(std::uint32_t flags, const ItemOptions& o) {
  const struct {
    std::uint32_t flag;
    bool on;
  } needs[] = {{models::kFlagHarmonics, o.harmonics}, {models::kFlagDualHarmonics, o.dualHarmonics},
               {models::kFlagDelta, o.delta},         {models::kFlagMotor, o.motor},
               {models::kFlagMotor2, o.motor2},       {models::kFlagAux, o.aux},
               {models::kFlagAux2, o.aux2}};
  for (const auto& n : needs)
    if ((flags & n.flag) != 0 && !n.on) return false;
  return true;
}

// Returns the function number in the numbering of the given kind, or -1 if nothing matches. The
// high-speed and numeric lists ignore both harmonicsOnly and the options.
int FindFunctionIndex(const QString& token, int kind, bool harmonicsOnly, const ItemOptions& options) {
  switch (kind) {
    case kNormalItems: {
      const std::span<const ModelFunctionRow> table = qx9600::FunctionTable();
      for (std::size_t k = 0; k < table.size(); ++k)
        if (Matches(table[k], token, harmonicsOnly, options)) return static_cast<int>(k);
      return -1;
    }
    case kDaItems: {
      int position = 0;
      for (int row : DaRows()) {
        const ModelFunctionRow& r = Row(row);
        if (Matches(r, token, harmonicsOnly, options)) return position;
        // Only allowed rows are counted, so D/A numbers shift with the options: if FPLL and FPLL2
        // are the only earlier rows filtered out, ITIM moves from 37 to 35. A row rejected just by
        // harmonicsOnly still counts, which keeps the numbering equal to GetFunctionToken's.
        if (RowAllowed(r.flags, options)) ++position;
      }
      return -1;
    }
    case kEventItems:
      // The result is the table row itself, not the place in EventRows.
      for (int row : EventRows())
        if (Matches(Row(row), token, harmonicsOnly, options)) return row;
      return -1;
    case kHspeedItems:
      for (std::size_t k = 0; k < std::size(kHspeedRows); ++k)
        if (token == QLatin1String(kHspeedRows[k].token)) return static_cast<int>(k);
      return -1;
    case kListItems:
      for (std::size_t k = 0; k < std::size(kListTokens); ++k)
        if (token == QLatin1String(kListTokens[k])) return static_cast<int>(k);
      return -1;
    default:
      return -1;
  }
}

// The reverse of the search: an empty text means that the number names no function of this kind
// under these options. noElement may be null; otherwise it is written in every case, as false when
// nothing was found.
QString GetFunctionToken(int function, int kind, const ItemOptions& options, bool* noElement) {
  bool flag = false;
  QString token;
  const auto fromRow = [&](int row) {
    const ModelFunctionRow& r = Row(row);
    token = QLatin1String(r.token);
    flag = r.form == models::kFormNoElement;
  };
  switch (kind) {
    case kNormalItems:
      // The range test must come first, since Row indexes the table unchecked and the number may
      // come from a file.
      if (function >= 0 && function < static_cast<int>(qx9600::FunctionTable().size()) &&
          RowAllowed(Row(function).flags, options))
        fromRow(function);
      break;
    case kDaItems: {
      int position = 0;
      for (int row : DaRows()) {
        if (!RowAllowed(Row(row).flags, options)) continue;
        // Filtered rows are skipped before this count, as in FindFunctionIndex. A negative number
        // or one past the last allowed row never matches and leaves the token empty.
        if (position++ == function) {
          fromRow(row);
          break;
        }
      }
      break;
    }
    case kEventItems:
      // Searching the list instead of indexing the table bounds the number and also refuses
      // excluded rows: 68, which is EV1, gives no token.
      for (int row : EventRows()) {
        if (row == function && RowAllowed(Row(row).flags, options)) {
          fromRow(row);
          break;
        }
      }
      break;
    case kHspeedItems:
      if (function >= 0 && function < static_cast<int>(std::size(kHspeedRows))) {
        token = QLatin1String(kHspeedRows[function].token);
        flag = kHspeedRows[function].noElement;
      }
      break;
    case kBarItems:
      // These are display names, "PF" and "Phi" rather than LAMB and PHI, though positions 0 to 13
      // run in the same order as the numeric list.
      if (function >= 0 && function < static_cast<int>(std::size(kBarNames))) token = QLatin1String(kBarNames[function]);
      break;
    case kListItems:
      if (function >= 0 && function < static_cast<int>(std::size(kListTokens))) token = QLatin1String(kListTokens[function]);
      break;
    default:
      break;
  }
  if (noElement != nullptr) *noElement = flag;
  return token;
}

models::ItemCode ParseItemToken(QString text, int kind, bool harmonicsOnly, const ItemContext& context) {
  // An unknown function keeps 0 as its third value, whereas "NONE" sets it to -1; that is how a
  // caller can tell the two apart when both have function -1.
  models::ItemCode item{-1, -1, 0};
  if (text == QLatin1String("NONE")) return models::ItemCode{-1, -1, -1};
  // split returns at least one field even for an empty text, so fields[0] exists. Joining first
  // keeps the fields in place: in "SPE,2" the 2 belongs to the function and must not be read as an
  // element.
  const QStringList fields = MergeNumber(text).split(QLatin1Char(','));
  item.function = FindFunctionIndex(fields[0], kind, harmonicsOnly, context.options);
  if (fields.size() > 1) item.element = models::ParseElementField(fields[1], context.elementCount);
  if (fields.size() > 2) {
    bool harmonic = false;
    item.order = models::ParseOrderField(fields[2], &harmonic);
    if (harmonic && kind == kNormalItems) {
      // With a harmonic order, row 0 (Urms) becomes 76 (U(k)). Going on after a hit does no harm,
      // because no harmonic row in the list is also a basic one.
      for (const HarmonicTwin& t : kHarmonicTwins)
        if (item.function == t.basic) item.function = t.harmonic;
    }
  }
  return item;
}

QString FormatItemToken(int kind, int function, int element, int order, const ItemContext& context) {
  // -1 is no item. A function below it, beyond its list or behind an
  // option the instrument lacks (a number from a file), and an order beyond
  // the order list ("Total", "DC", "1" .. the highest harmonic order), name
  // no item this instrument has: no text, where "NONE" would clear the item
  // the instrument holds.
  if (function == -1) return QStringLiteral("NONE");
  if (function < 0) return QString();
  bool noElement = false;
  // An empty token passes through SplitNumber unchanged, so the next test still recognizes it.
  const QString token = SplitNumber(GetFunctionToken(function, kind, context.options, &noElement));
  if (token.isEmpty()) return QString();
  if (noElement) return token;
  const QString elementText = models::FormatElementField(element, context.elementCount);
  // A negative order means the item has no order field, so the text ends after the element.
  if (order < 0) return token + QLatin1Char(',') + elementText;
  // Orders are stored one higher than the harmonic they name, hence the + 1: with a maximum of
  // 500, 501 gives "500" and 502 gives no text.
  if (order > context.maxHarmonicOrder + 1) return QString();
  const QString orderText = order == 0 ? QStringLiteral("TOT") : order == 1 ? QStringLiteral("DC") : QString::number(order - 1);
  return token + QLatin1Char(',') + elementText + QLatin1Char(',') + orderText;
}

}  // namespace qx9600
