#pragma once

#include <QString>

#include <cstdint>

#include "models/common/ItemCodec.h"

// The QX9600's item-token codec: the instrument names a measured quantity
// with up to three comma-separated fields, function, element and order
// ("URMS,1", "UK,SIGMA,DC", "SPE,2"); the program keeps the triple
// {function, element, order} of integers.
namespace qx9600 {

// The item lists a caller chooses (ItemTableKind).
enum ItemKind : int {
  kNormalItems = 0,  // numeric, numeric-list display and trend items: the function table
  kHspeedItems = 1,  // high-speed data items
  kBarItems = 2,     // bar display items (format only)
  kListItems = 3,    // numeric-list items
  kDaItems = 4,      // D/A output items: positions among the rows the options allow
  kEventItems = 5,   // event expression items: function-table row numbers
};

// The options that decide which rows a list offers.
struct ItemOptions {
  bool harmonics = false;      // IsHarmonicsEnable
  bool dualHarmonics = false;  // IsDualHarmonicsEnable
  bool delta = false;          // IsDeltaEnable
  bool motor = false;          // IsMotorEnable (MTR1)
  bool motor2 = false;         // IsMotorEnable2 (MTR2)
  bool aux = false;            // IsAuxEnable
  bool aux2 = false;           // IsAuxEnable2
};

// What the codec reads of the model object.
struct ItemContext {
  int elementCount = 7;  // the first sum group "SIGMA" is this index
  int maxHarmonicOrder = 500;
  ItemOptions options;
};

// A row is offered when every option flag it carries has its option.
bool RowAllowed(std::uint32_t flags, const ItemOptions& options);

// The function number of a command token (exact comparison) in list
// `kind`, -1 when none: kind 0 the row number (a row the options lack does
// not match, but counts); kind 4 the position among the allowed D/A rows;
// kind 5 the function-table row; kinds 1 and 3 the row of their tables;
// kind 2 and other kinds -1. `harmonicsOnly` matches only the harmonic
// rows (kinds 0 and 4).
int FindFunctionIndex(const QString& token, int kind, bool harmonicsOnly, const ItemOptions& options);

// The command token of a function number of list `kind` ("" when the
// number leads to no allowed row); `noElement` (may be null) is set when
// the row's item has no element field.
QString GetFunctionToken(int function, int kind, const ItemOptions& options, bool* noElement = nullptr);

// An item text into {function, element, order}: "NONE" gives -1, -1, -1;
// a missing element is -1 and a missing order 0 ("TOT"); a DC or numbered
// order turns a basic function of list 0 into its harmonic row.
models::ItemCode ParseItemToken(QString text, int kind, bool harmonicsOnly, const ItemContext& context);

// The item text of a triple: "NONE" for function -1; no text for a
// function below it, one no allowed row carries, or an order beyond the
// order list (a harmonic the instrument does not have); the token alone
// for a function without an element; token and element for an order below 0; else token, element
// and order ("TOT", "DC", "1" ...).
QString FormatItemToken(int kind, int function, int element, int order, const ItemContext& context);

}  // namespace qx9600
