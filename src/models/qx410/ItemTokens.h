#pragma once

#include <QString>

#include <cstdint>
#include <span>

// The item lists of the QX410 family beyond the function table (harmonic,
// D/A and display items) and the codec between measurement items and the
// instrument's item texts (function token, element and order joined by
// commas).
namespace qx410 {

struct ItemRow {
  const char* name;
  const char* token;
  const char* unit;
  std::uint32_t flags;  // list flags; display items: the area bits
};

// Kinds of the codec: the D/A item list; the flag bits that select the
// harmonic item list.
constexpr int kKindDAOutput = 3;
constexpr std::uint32_t kHarmonicItems = 0x40;
constexpr std::uint32_t kHarmonicDistortion = 0x40000;
constexpr int kAreaSingle = 16;  // the single-display items

std::span<const ItemRow> HarmonicItems();      // 10 rows
std::span<const ItemRow> PllItems();           // 3 rows: FreqPLL, Uthd, Ithd
std::span<const ItemRow> DAOutputItems();      // 18 rows; flags 1: the item carries an element
std::span<const ItemRow> NormalDisplayItems(); // 25 rows
std::span<const ItemRow> HarmonicDisplayItems();  // 14 rows
std::span<const ItemRow> SingleDisplayItems();    // 19 rows

// The order tokens of the item commands: "TOT" (the whole), then "1" to
// the highest order; the empty text beyond it.
QString OrderText(int order, int maxOrder);

// The command token of a function of a list; *noElement when the item text
// is the token alone. The empty text for a function outside the list.
QString ItemFunctionToken(int function, int kind, bool* noElement);

// The item text of (function, element, order): "NONE" for a function
// without token; the token alone for a function without element; token and
// element for a negative order, for "LAMB" and "PHI" and for a function-table
// row that measures no harmonic order; else token, element and order. Element 3 or above is "SIGMA". An order beyond the
// order list gives the empty text (no item names a harmonic the instrument
// does not have).
QString FormatItemToken(int kind, int function, int element, int order, int maxOrder = 50);

struct ParsedItem {
  int function = -1;
  int element = -1;
  int order = 0;
};
// The element field of a reply through the shared item codec: "SIGMA" (or
// "SIGM") is element 3, the family's sum group; a text that is no whole
// number or a number outside 0 to 99 throws groups::ReplyRangeError.
int ParseElement(QStringView text);

// An item reply: "NONE" gives {-1, -1, 0}; the function is the row among
// the rows of the list whose flags share a bit with kind (every row for
// kind 0); "SIGMA"/"SIGM" is element 3; "TOT" order 0. A token of no row
// (logged), an element or order that is no whole number, an element number
// outside 0 to 99 or an order outside 0 to 9999 throws
// groups::ReplyRangeError.
ParsedItem ParseItemToken(const QString& text, int kind);

// The display items of the display group: the position of a token among
// the rows whose area bits share a bit with the mask (every row for mask 0;
// mask 16: the single-display rows by row), 0 when none; and back.
int DisplayItemIndex(const QString& token, bool harmonic, int areaMask);
QString DisplayItemToken(int index, bool harmonic, int areaMask);

}  // namespace qx410
