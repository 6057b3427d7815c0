/*
 * Translates between the instrument's item texts, such as "UK,1,3", and the function, element and
 * order numbers the program stores. FormatItemToken builds a text with the help of
 * ItemFunctionToken, TakesNoOrder and OrderText, and ParseItemToken takes one apart again.
 * DisplayItemIndex and DisplayItemToken do the same for the display areas, where an index counts
 * just the rows whose flags share a bit with the area mask. Since stored indices are positions in
 * these tables, the order of the rows is part of the data format.
 */
#include "models/qx410/ItemTokens.h"

#include <QStringList>

#include "models/common/GroupReply.h"
#include "models/common/ItemCodec.h"
#include "models/qx410/FunctionTable.h"

namespace qx410 {

std::span<const ItemRow> HarmonicItems() {
  static constexpr ItemRow rows[] = {
      {"U", "U", "V", 0x40},          {"I", "I", "A", 0x40},           {"P", "P", "W", 0x40},
      {"PF", "LAMB", "", 0x40},       {"Phi", "PHI", "deg", 0x40},     {"PhiU", "PHIU", "deg", 0x40},
      {"PhiI", "PHII", "deg", 0x40},  {"Uhdf", "UHDF", "%", 0x40000},  {"Ihdf", "IHDF", "%", 0x40000},
      {"Phdf", "PHDF", "%", 0x40000},
  };
  return rows;
}

std::span<const ItemRow> PllItems() {
  static constexpr ItemRow rows[] = {
      {"FreqPLL", "FPLL", "Hz", 0x80040}, {"Uthd", "UTHD", "%", 0x40}, {"Ithd", "ITHD", "%", 0x40}};
  return rows;
}

// The last column has its own meaning in this table: 1 for a function with an element, 0 for MATH,
// which has none. ItemFunctionToken tests it as such and not with the kFlag bits.
std::span<const ItemRow> DAOutputItems() {
  static constexpr ItemRow rows[] = {
      {"U", "U", "V", 1},          {"I", "I", "A", 1},       {"P", "P", "W", 1},        {"S", "S", "VA", 1},
      {"Q", "Q", "var", 1},        {"\xce\xbb", "LAMB", "", 1}, {"\xcf\x86", "PHI", "deg", 1},
      {"FreqU", "FU", "Hz", 1},    {"FreqI", "FI", "Hz", 1}, {"WP", "WH", "Wh", 1},     {"WP+", "WHP", "Wh", 1},
      {"WP-", "WHM", "Wh", 1},     {"q", "AH", "Ah", 1},     {"q+", "AHP", "Ah", 1},    {"q-", "AHM", "Ah", 1},
      {"MATH", "MATH", "", 0},     {"Upeak", "UP", "V", 1},  {"Ipeak", "IP", "A", 1},
  };
  return rows;
}

// The low bits of the last column say which display areas offer the row. With mask 0x1 the rows
// that match are U, I, P, S, Q and TIME, so TIME has index 5 there although it stands far lower in
// the table.
std::span<const ItemRow> NormalDisplayItems() {
  static constexpr ItemRow rows[] = {
      {"U", "U", "V", 0x2f},          {"I", "I", "A", 0x2f},          {"P", "P", "W", 0x2f},
      {"S", "S", "VA", 0x21},         {"Q", "Q", "var", 0x21},        {"PF", "LAMB", "", 0x2a},
      {"Phi", "PHI", "deg", 0x22},    {"FreqU", "FU", "Hz", 0x28},    {"FreqI", "FI", "Hz", 0x28},
      {"Uppeak", "UPP", "V", 0x24},   {"Umpeak", "UMP", "V", 0x24},   {"Ippeak", "IPP", "A", 0x24},
      {"Impeak", "IMP", "A", 0x24},   {"Pppeak", "PPP", "W", 0x24},   {"Pmpeak", "PMP", "W", 0x24},
      {"WP", "WH", "Wh", 0x24},       {"WPp", "WHP", "Wh", 0x24},     {"WPm", "WHM", "Wh", 0x24},
      {"q", "AH", "Ah", 0x24},        {"qp", "AHP", "Ah", 0x24},      {"qm", "AHM", "Ah", 0x24},
      {"TIME", "TIME", "", 0x21},     {"MATH", "MATH", "", 0x24},     {"Uthd", "UTHD", "%", 0x28},
      {"Ithd", "ITHD", "%", 0x28},
  };
  return rows;
}

std::span<const ItemRow> HarmonicDisplayItems() {
  static constexpr ItemRow rows[] = {
      {"U", "U", "V", 0x2f},         {"I", "I", "A", 0x2f},         {"P", "P", "W", 0x2f},
      {"PF", "LAMB", "", 0x28},      {"Uhdf", "UHDF", "%", 0x22},   {"Ihdf", "IHDF", "%", 0x22},
      {"Phdf", "PHDF", "%", 0x22},   {"PhiU", "PHIU", "deg", 0x22}, {"PhiI", "PHII", "deg", 0x22},
      {"FreqU", "FU", "Hz", 0x28},   {"FreqI", "FI", "Hz", 0x28},   {"Uthd", "UTHD", "%", 0x28},
      {"Ithd", "ITHD", "%", 0x28},   {"Order", "ORD", "", 0x1},
  };
  return rows;
}

// Looked up by plain position, without a mask. The last row, "OFF" with the token "NONE", has
// index 18.
std::span<const ItemRow> SingleDisplayItems() {
  static constexpr ItemRow rows[] = {
      {"U", "U", "V", 0x10},       {"I", "I", "A", 0x10},       {"P", "P", "W", 0x10},
      {"S", "S", "VA", 0x10},      {"Q", "Q", "var", 0x10},     {"PF", "LAMB", "", 0x10},
      {"Phi", "PHI", "deg", 0x10}, {"FreqU", "FU", "Hz", 0x10}, {"FreqI", "FI", "Hz", 0x10},
      {"WP", "WH", "Wh", 0x10},    {"WPp", "WHP", "Wh", 0x10},  {"WPm", "WHM", "Wh", 0x10},
      {"q", "AH", "Ah", 0x10},     {"qp", "AHP", "Ah", 0x10},   {"qm", "AHM", "Ah", 0x10},
      {"MATH", "MATH", "", 0x10},  {"Upeak", "UP", "V", 0x10},  {"Ipeak", "IP", "A", 0x10},
      {"OFF", "NONE", "", 0x10},
  };
  return rows;
}

QString OrderText(int order, int maxOrder) {
  // The whole (order 0) goes out as the instrument's own token, the one it
  // answers an item with.
  if (order == 0) return QStringLiteral("TOT");
  // An order outside the range gives an empty text, which FormatItemToken passes on as a refusal.
  if (order < 0 || order > maxOrder) return {};
  return QString::number(order);
}

QString ItemFunctionToken(int function, int kind, bool* noElement) {
  // Set before the first return, so the caller gets a defined value even when the function is not
  // found.
  if (noElement != nullptr) *noElement = false;
  if (function < 0) return {};
  const auto at = static_cast<std::size_t>(function);
  // Compared as a whole value, while the harmonic kinds below are tested by bits; this case is
  // settled first.
  if (kind == kKindDAOutput) {
    const auto rows = DAOutputItems();
    if (at >= rows.size()) return {};
    if (noElement != nullptr) *noElement = rows[at].flags != 1;
    return QString::fromLatin1(rows[at].token);
  }
  if ((static_cast<std::uint32_t>(kind) & (kHarmonicItems | kHarmonicDistortion)) != 0) {
    const auto rows = HarmonicItems();
    if (at >= rows.size()) return {};
    if (noElement != nullptr) *noElement = (rows[at].flags & qx410::kFlagNoElement) != 0;
    return QString::fromLatin1(rows[at].token);
  }
  const auto rows = qx410::FunctionTable();
  if (at >= rows.size()) return {};
  if (noElement != nullptr) *noElement = (rows[at].flags & qx410::kFlagNoElement) != 0;
  return QString::fromLatin1(rows[at].token);
}

// A function-table row without the harmonic-order flag measures no order:
// its item carries none, so an item read as "P,1" (order 0) goes back as
// "P,1" and not with an order the function does not have.
bool TakesNoOrder(int function, int kind) {
  // These kinds use other tables, so their function numbers must not be looked up in
  // FunctionTable.
  if (kind == kKindDAOutput || (static_cast<std::uint32_t>(kind) & (kHarmonicItems | kHarmonicDistortion)) != 0)
    return false;
  const auto rows = qx410::FunctionTable();
  return function >= 0 && static_cast<std::size_t>(function) < rows.size() &&
         (rows[static_cast<std::size_t>(function)].flags & qx410::kFlagWithOrder) == 0;
}

QString FormatItemToken(int kind, int function, int element, int order, int maxOrder) {
  bool noElement = false;
  const QString token = ItemFunctionToken(function, kind, &noElement);
  // -1 is "no item", which the instrument names NONE; a function beyond
  // the list names nothing, and sent as NONE it would wipe the item the
  // instrument holds: no text, which a set refuses before sending.
  if (token.isEmpty()) return function == -1 ? QStringLiteral("NONE") : QString();
  // MATH and TIME go out as the bare token, without element or order.
  if (noElement) return token;
  // Elements are stored from 0 and sent from 1: 0 to 2 become "1" to "3", and 3 or more becomes
  // "SIGMA".
  const QString elementText = element >= 3 ? QStringLiteral("SIGMA") : QString::number(element + 1);
  // LAMB and PHI are named here because the harmonic tables list them too, and TakesNoOrder
  // answers false for those kinds.
  if (order < 0 || token == QLatin1String("LAMB") || token == QLatin1String("PHI") || TakesNoOrder(function, kind))
    return token + QLatin1Char(',') + elementText;
  // With a highest order of 50, function 35 on element 0 gives "UK,1,3" for order 3 and "UK,1,TOT"
  // for order 0. Order 60 gives no text at all, so the item is not sent with its order silently
  // dropped.
  const QString orderText = OrderText(order, maxOrder);
  if (orderText.isEmpty()) return {};
  return token + QLatin1Char(',') + elementText + QLatin1Char(',') + orderText;
}

namespace {

// The function of a token: the count of the list's rows sharing a bit with
// kind before the equal row; 0 when none is equal (`found` false).
template <class Rows>
int CountedRow(const Rows& rows, const QString& token, std::uint32_t kind, bool* found = nullptr) {
  int count = 0;
  for (const auto& row : rows) {
    // Skipped rows are not counted, so the result is a position among the matching rows. For "U"
    // with kind 0x10000 the first 47 rows are passed over and the answer is 0. A kind of 0 turns
    // the filter off.
    if (kind != 0 && (row.flags & kind) == 0) continue;
    if (token == QLatin1String(row.token)) {
      if (found != nullptr) *found = true;
      return count;
    }
    ++count;
  }
  // The same number as a match in the first row; a caller that must tell the two apart has to look
  // at `found`.
  return 0;
}

}  // namespace

int ParseElement(QStringView text) { return models::ParseElementField(text, 3); }

ParsedItem ParseItemToken(const QString& text, int kind) {
  ParsedItem out;
  // An empty item is a valid answer, so it returns the default ParsedItem before the search below
  // could reject it.
  if (text == QLatin1String("NONE")) return out;
  const QStringList parts = text.split(QLatin1Char(','));
  // Splitting yields at least one part even for an empty text, so this access is within bounds.
  const QString& token = parts[0];
  bool found = false;
  if (kind == kKindDAOutput) {
    out.function = 0;
    const auto rows = DAOutputItems();
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (token == QLatin1String(rows[k].token)) {
        out.function = static_cast<int>(k);
        found = true;
        break;
      }
  } else if ((static_cast<std::uint32_t>(kind) & kHarmonicItems) != 0) {
    out.function = CountedRow(HarmonicItems(), token, static_cast<std::uint32_t>(kind), &found);
  } else {
    out.function = CountedRow(qx410::FunctionTable(), token, static_cast<std::uint32_t>(kind), &found);
  }
  // A token of no row is garbled: the query fails and the item stays, never
  // read as the first row (which the instrument would be sent back).
  if (!found) {
    // Logged with the full text before the throw, because the exception is created without it.
    models::LogUnknownItem("CEqQX410", text);
    throw groups::ReplyRangeError();
  }
  // Element and order are optional in the reply; a field that is absent leaves the default of
  // ParsedItem.
  if (parts.size() > 1) {
    const QString& e = parts[1];
    out.element = ParseElement(e);
  }
  if (parts.size() > 2)
    out.order = parts[2] == QLatin1String("TOT") ? 0 : groups::ReplyIntIn(parts[2], 0, models::kMaxOrderNumber);
  // These quantities belong to no element or order, so both are set to 0 whatever the reply
  // carried. The comma keeps both assignments under the one condition.
  for (const char* whole : {"MATH", "TIME", "URAN", "IRAN"})
    if (token == QLatin1String(whole)) out.element = 0, out.order = 0;
  return out;
}

int DisplayItemIndex(const QString& token, bool harmonic, int areaMask) {
  if (areaMask == kAreaSingle) {
    const auto rows = SingleDisplayItems();
    for (std::size_t k = 0; k < rows.size(); ++k)
      if (token == QLatin1String(rows[k].token)) return static_cast<int>(k);
    // An unknown token falls back to the first row here, where ParseItemToken throws.
    return 0;
  }
  return CountedRow(harmonic ? HarmonicDisplayItems() : NormalDisplayItems(), token,
                    static_cast<std::uint32_t>(areaMask));
}

// The reverse of DisplayItemIndex. It has to filter by the same rule as CountedRow, or an index
// read from the instrument would go back as a different item.
QString DisplayItemToken(int index, bool harmonic, int areaMask) {
  if (index < 0) return {};
  if (areaMask == kAreaSingle) {
    const auto rows = SingleDisplayItems();
    return static_cast<std::size_t>(index) < rows.size() ? QString::fromLatin1(rows[std::size_t(index)].token)
                                                           : QString();
  }
  int count = 0;
  for (const ItemRow& row : harmonic ? HarmonicDisplayItems() : NormalDisplayItems()) {
    if (areaMask != 0 && (row.flags & static_cast<std::uint32_t>(areaMask)) == 0) continue;
    // Compares before counting up, so index 0 is the first matching row. In the normal list with
    // mask 0x2 the matches are U, I, P, LAMB and PHI, and index 4 gives "PHI".
    if (count++ == index) return QString::fromLatin1(row.token);
  }
  // The index lies beyond the rows this area offers; the empty text says so.
  return {};
}

}  // namespace qx410
