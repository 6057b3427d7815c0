/*
 * Translates between the instrument's item texts and the numbers the program keeps for function,
 * element and order. ParseItemToken splits a text and looks its token up with FindFunctionByToken;
 * FormatItemToken goes the other way through GetFunctionToken. What a function number means
 * depends on the list: a table row for numeric items, a position among the allowed rows for D/A
 * items, and a plain array index for the others. A number must therefore be read back with the
 * same list, and for D/A items with the same options too.
 */
#include "models/qx8500/ItemTokens.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <span>

#include "models/qx8500/FunctionTable.h"

namespace qx8500 {

namespace {

// One row serves a function with and without an order, unlike the function table, which has two
// rows for "U". Row order decides the D/A positions, and rows behind a missing option take no
// position: FreqU is position 9 with harmonics, but 7 without, since φU and φI drop out.
constexpr DaRow kDaRows[] = {
    {"U", "U", 257, 0x20},
    {"I", "I", 257, 0x20},
    {"P", "P", 257, 0x20},
    {"S", "S", 257, 0x20},
    {"Q", "Q", 257, 0x20},
    {"λ", "LAMB", 257, 0x20},
    {"φ", "PHI", 257, 0x20},
    {"φU", "PHIU", 257, 0x1040},
    {"φI", "PHII", 257, 0x1040},
    {"FreqU", "FU", 1, 0x20},
    {"FreqI", "FI", 1, 0x20},
    {"Z", "Z", 257, 0x1040},
    {"Rs", "RS", 257, 0x1040},
    {"Xs", "XS", 257, 0x1040},
    {"Rp", "RP", 257, 0x1040},
    {"Xp", "XP", 257, 0x1040},
    {"Uhdf", "UHDF", 257, 0x1040},
    {"Ihdf", "IHDF", 257, 0x1040},
    {"Phdf", "PHDF", 257, 0x1040},
    {"Uthd", "UTHD", 1, 0x1040},
    {"Ithd", "ITHD", 1, 0x1040},
    {"Pthd", "PTHD", 1, 0x1040},
    {"Uthf", "UTHF", 1, 0x1040},
    {"Ithf", "ITHF", 1, 0x1040},
    {"Utif", "UTIF", 1, 0x1040},
    {"Itif", "ITIF", 1, 0x1040},
    {"hvf", "HVF", 1, 0x1040},
    {"hcf", "HCF", 1, 0x1040},
    {"U+peak", "UPP", 1, 0x20},
    {"U-peak", "UMP", 1, 0x20},
    {"I+peak", "IPP", 1, 0x20},
    {"I-peak", "IMP", 1, 0x20},
    {"CfU", "CFU", 1, 0x20},
    {"CfI", "CFI", 1, 0x20},
    {"Pc", "PC", 1, 0x20},
    {"Time", "TIME", 1, 0x20},
    {"WP", "WH", 1, 0x20},
    {"WP+", "WHP", 1, 0x20},
    {"WP-", "WHM", 1, 0x20},
    {"q", "AH", 1, 0x20},
    {"q+", "AHP", 1, 0x20},
    {"q-", "AHM", 1, 0x20},
    {"WS", "WS", 1, 0x20},
    {"WQ", "WQ", 1, 0x20},
    {"η1", "ETA1", 0, 0x20},
    {"η2", "ETA2", 0, 0x20},
    {"η3", "ETA3", 0, 0x20},
    {"η4", "ETA4", 0, 0x20},
    {"⊿F1", "DELTA1", 0, 0x80},
    {"⊿F2", "DELTA2", 0, 0x80},
    {"⊿F3", "DELTA3", 0, 0x80},
    {"⊿F4", "DELTA4", 0, 0x80},
    {"φUi-Uj", "PHI_U1U2", 1, 0x1040},
    {"φUi-Uk", "PHI_U1U3", 1, 0x1040},
    {"φUi-Ii", "PHI_U1I1", 1, 0x1040},
    {"φUi-Ij", "PHI_U1I2", 1, 0x1040},
    {"φUi-Ik", "PHI_U1I3", 1, 0x1040},
    {"Speed", "SPE", 0, 0x2000000},
    {"Torque", "TORQ", 0, 0x2000000},
    {"SyncSp", "SYNC", 0, 0x2000000},
    {"Slip", "SLIP", 0, 0x2000000},
    {"Pm", "PM", 0, 0x2000000},
    {"F01", "F1", 0, 0x20},
    {"F02", "F2", 0, 0x20},
    {"F03", "F3", 0, 0x20},
    {"F04", "F4", 0, 0x20},
    {"F05", "F5", 0, 0x20},
    {"F06", "F6", 0, 0x20},
    {"F07", "F7", 0, 0x20},
    {"F08", "F8", 0, 0x20},
    {"F09", "F9", 0, 0x20},
    {"F10", "F10", 0, 0x20},
    {"F11", "F11", 0, 0x20},
    {"F12", "F12", 0, 0x20},
    {"F13", "F13", 0, 0x20},
    {"F14", "F14", 0, 0x20},
    {"F15", "F15", 0, 0x20},
    {"F16", "F16", 0, 0x20},
    {"F17", "F17", 0, 0x20},
    {"F18", "F18", 0, 0x20},
    {"F19", "F19", 0, 0x20},
    {"F20", "F20", 0, 0x20},};
static_assert(std::size(kDaRows) == 82);

// Cycle-by-cycle items.
constexpr const char* kCycleTokens[] = {"FREQ", "U", "I", "P", "S", "Q", "LAMB", "SPE", "TORQ", "PM"};
// Bar items: the names are their own tokens.
constexpr const char* kBarNames[] = {"U", "I", "P", "S", "Q", "PF", "Phi", "PhiU", "PhiI", "Z", "Rs", "Xs", "Rp", "Xp"};
// Numeric-list items.
constexpr const char* kListTokens[] = {"U",  "I",  "P",  "S",  "Q",  "LAMB", "PHI",  "PHIU", "PHII",
                                       "Z",  "RS", "XS", "RP", "XP", "UHDF", "IHDF", "PHDF"};

// RowAllowed tests for both bits together, so a row with one of them alone does not depend on the
// harmonics option.
constexpr std::uint32_t kHarmonicBits = models::kFlagHarmonics | qx8500::kFlagOrder;

// The basic functions U .. φ of list 0 and their per-order rows.
constexpr int kLastBasic = 6;
// Distance from a basic function to its per-order row in the function table, which works because
// the basic rows start at 0: φ at 6 leads to Phi(k) at 55.
constexpr int kFirstPerOrder = 49;

// Taking the array by reference lets the compiler supply its length, so the search follows a table
// that grows. The comparison is exact and case-sensitive.
template <std::size_t N>
int FindIn(const char* const (&tokens)[N], const QString& token) {
  for (std::size_t k = 0; k < N; ++k)
    if (token == QLatin1String(tokens[k])) return static_cast<int>(k);
  return -1;
}

}  // namespace

// Both lookups use this one test, so a token that can be found can also be turned back into text
// under the same options.
bool RowAllowed(std::uint32_t flags, const ItemOptions& o) {
  if ((flags & kHarmonicBits) == kHarmonicBits && !o.harmonics) return false;
  if ((flags & models::kFlagDelta) != 0 && !o.delta) return false;
  if ((flags & models::kFlagMotor) != 0 && !o.motor) return false;
  return true;
}

int DaRowCount() { return static_cast<int>(std::size(kDaRows)); }
// Clamps instead of failing: -1 gives row 0 and 100 gives row 81. The argument counts all rows, so
// it is not interchangeable with a D/A position, which leaves out disallowed rows.
const DaRow& DaRowAt(int row) { return kDaRows[std::size_t(std::clamp(row, 0, DaRowCount() - 1))]; }

int FindFunctionByToken(const QString& token, int list, bool harmonicOnly, const ItemOptions& options) {
  switch (list) {
    case kNumericItems: {
      const auto table = qx8500::FunctionTable();
      for (std::size_t k = 0; k < table.size(); ++k) {
        // Skipped rows still count in k, so numeric function numbers stay the same whatever
        // options are present.
        if (!RowAllowed(table[k].flags, options)) continue;
        // This picks between rows that share a token: "U" gives 0 normally, but 49 when harmonic
        // rows alone may match.
        if (harmonicOnly && (table[k].flags & models::kFlagHarmonics) == 0) continue;
        if (token == QLatin1String(table[k].token)) return static_cast<int>(k);
      }
      return -1;
    }
    case kDaItems: {
      int position = 0;
      for (const DaRow& row : kDaRows) {
        if (!RowAllowed(row.flags, options)) continue;
        // The harmonic filter limits the match, not the counting. An allowed row that fails it
        // still advances the position, so the result agrees with GetFunctionToken, which has no
        // such filter.
        if ((!harmonicOnly || (row.flags & models::kFlagHarmonics) != 0) && token == QLatin1String(row.token))
          return position;
        ++position;
      }
      return -1;
    }
    case kCycleItems: return FindIn(kCycleTokens, token);
    case kBarItems: return FindIn(kBarNames, token);
    case kListItems: return FindIn(kListTokens, token);
    default: return -1;
  }
}

// An unknown list, a number out of range or a disallowed row leaves the token empty and the flag
// false, so callers should test the token before relying on the flag.
QString GetFunctionToken(int function, int list, const ItemOptions& options, bool* noElement) {
  bool none = false;
  QString token;
  switch (list) {
    case kNumericItems: {
      const auto table = qx8500::FunctionTable();
      if (function >= 0 && function < int(table.size()) && RowAllowed(table[std::size_t(function)].flags, options)) {
        token = QLatin1String(table[std::size_t(function)].token);
        none = table[std::size_t(function)].form == models::kFormNoElement;
      }
      break;
    }
    case kCycleItems:
      if (function >= 0 && function < int(std::size(kCycleTokens))) token = QLatin1String(kCycleTokens[function]);
      // Frequency and the motor items are measured once, not per element.
      none = token == QLatin1String("FREQ") || function >= 7;
      break;
    case kBarItems:
      if (function >= 0 && function < int(std::size(kBarNames))) token = QLatin1String(kBarNames[function]);
      break;
    case kListItems:
      if (function >= 0 && function < int(std::size(kListTokens))) token = QLatin1String(kListTokens[function]);
      break;
    case kDaItems: {
      int position = 0;
      for (const DaRow& row : kDaRows) {
        if (!RowAllowed(row.flags, options)) continue;
        // Position is compared before it advances, and disallowed rows were skipped above, which
        // mirrors the count in FindFunctionByToken.
        if (position++ == function) {
          token = QLatin1String(row.token);
          none = row.form == models::kFormNoElement;
          break;
        }
      }
      break;
    }
    default: break;
  }
  if (noElement != nullptr) *noElement = none;
  return token;
}

models::ItemCode ParseItemToken(const QString& text, int list, bool harmonicOnly, const ItemContext& context) {
  // These defaults stay for absent fields: "ETA1" keeps element -1 and order 0.
  models::ItemCode code{-1, -1, 0};
  // This must come before the lookup, since Urange and Irange carry "NONE" as their token and
  // could match in the numeric list.
  if (text == QLatin1String("NONE")) return {-1, -1, -1};
  const QStringList parts = text.split(QLatin1Char(','));
  code.function = FindFunctionByToken(parts.value(0), list, harmonicOnly, context.options);
  // An unknown token is logged but does not end the parse; the function stays -1 while element and
  // order are still read.
  if (code.function < 0) models::LogUnknownItem("CEqQX8500", text);
  if (parts.size() > 1) code.element = models::ParseElementField(parts[1], context.elementCount);
  if (parts.size() > 2) {
    bool harmonic = false;
    code.order = models::ParseOrderField(parts[2], &harmonic);
    // The search finds the plain row first, so a harmonic order moves the function to its
    // per-order row, for example P from 2 to 51. If harmonicOnly was set, the function is already
    // 49 or more and is not shifted again.
    if (harmonic && list == kNumericItems && code.function >= 0 && code.function <= kLastBasic)
      code.function += kFirstPerOrder;
  }
  return code;
}

QString FormatItemToken(int list, int function, int element, int order, const ItemContext& context) {
  const QString none = QStringLiteral("NONE");
  // -1 is no item. A function below it, beyond its list or behind an
  // option the instrument lacks (a number from a file), and an order beyond
  // the order list, name no item this instrument has: no text, where
  // "NONE" would clear the item the instrument holds.
  if (function == -1) return none;
  if (function < 0) return QString();
  bool noElement = false;
  const QString token = GetFunctionToken(function, list, context.options, &noElement);
  if (token.isEmpty()) return QString();
  // Urange and Irange carry "NONE" as their token: they are never an item.
  if (token == none) return none;
  if (noElement) return token;
  // With four elements, indexes 0 to 3 become "1" to "4", 4 becomes SIGMA and 5 becomes SIGMB.
  const QString elementText = element == context.elementCount ? QStringLiteral("SIGMA")
                              : element > context.elementCount ? QStringLiteral("SIGMB")
                                                               : QString::number(element + 1);
  // A negative order leaves the order field out, so function 0 of the numeric list on element 0
  // gives "U,1". Cycle items go without an order whatever the caller passes.
  if (order < 0 || list == kCycleItems) return token + QLatin1Char(',') + elementText;
  const QString orderText = models::FormatOrderField(order, context.maxHarmonicOrder);
  if (orderText.isEmpty()) return QString();
  return token + QLatin1Char(',') + elementText + QLatin1Char(',') + orderText;
}

}  // namespace qx8500
