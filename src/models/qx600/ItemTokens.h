#pragma once

#include <QString>

#include "models/common/ItemCodec.h"

// The QX600's item texts: "NONE", a token alone, "token,element" or
// "token,element,order" ("URMS,1,TOT", "P,SIGMA", "ETA1").
namespace qx600 {

enum ItemList : int {
  kFunctionList = 0,  // the 68-row function table
  kBarList = 1,       // the nine bar names
  kHarmonicList = 2,  // the twelve numeric-list functions
};

struct ItemContext {
  int elementCount = 3;
  int maxHarmonicOrder = 50;
  bool harmonics = false;  // G5
  bool delta = false;      // DT
};

// Whether a function-table row's options are present.
bool RowAllowed(int row, const ItemContext& context);

models::ItemCode ParseItemToken(const QString& text, int list, bool harmonicOnly, const ItemContext& context);
QString FormatItemToken(int list, int function, int element, int order, const ItemContext& context);

}  // namespace qx600
