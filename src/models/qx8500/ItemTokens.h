#pragma once

#include <QString>

#include <cstdint>

#include "models/common/ItemCodec.h"

// The QX8500's item-token codec: an item text is "NONE", a function token
// alone, or token and element, or token, element and order ("U,1,TOT",
// "LAMB,SIGMA,DC", "ETA1"); the program keeps {function, element, order}.
namespace qx8500 {

// The function lists a caller chooses.
enum ItemList : int {
  kNumericItems = 0,  // numeric, numeric-view and trend items: the function table
  kCycleItems = 1,    // cycle-by-cycle items (10 rows)
  kBarItems = 2,      // bar items (14 names)
  kListItems = 3,     // numeric-list items (17 rows)
  kDaItems = 4,       // D/A output channels: positions among the rows the options allow
};

struct ItemOptions {
  bool harmonics = false;  // G5 or G6
  bool delta = false;
  bool motor = false;
};

struct ItemContext {
  int elementCount = 4;  // "SIGMA" is this index, "SIGMB" the next
  int maxHarmonicOrder = 100;
  ItemOptions options;
};

// A row of lists 0 and 4: harmonic rows (0x40 with 0x1000) need the
// harmonics option, delta rows (0x80) the delta option, motor rows
// (0x2000000) the motor option.
bool RowAllowed(std::uint32_t flags, const ItemOptions& options);

// The D/A output list: 82 rows {display, token, unit, form, flags}.
struct DaRow {
  const char* name;
  const char* token;
  int form;  // 0 no element, 1 element, 257 element and order
  std::uint32_t flags;
};
int DaRowCount();
const DaRow& DaRowAt(int row);

// The function number of a token in a list (exact comparison), -1 when
// none; `harmonicOnly` matches only harmonic rows of lists 0 and 4.
int FindFunctionByToken(const QString& token, int list, bool harmonicOnly, const ItemOptions& options);

// The token of a function number ("" when it names no allowed row);
// *noElement is set when its item text carries no element.
QString GetFunctionToken(int function, int list, const ItemOptions& options, bool* noElement = nullptr);

// An item text through the shared item codec's element and order fields: a
// number no item field holds throws groups::ReplyRangeError.
models::ItemCode ParseItemToken(const QString& text, int list, bool harmonicOnly, const ItemContext& context);
QString FormatItemToken(int list, int function, int element, int order, const ItemContext& context);

}  // namespace qx8500
