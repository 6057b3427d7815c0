#pragma once

#include <QString>

#include "models/common/ItemCodec.h"
#include "models/qx7300/FunctionLists.h"

namespace qx7300 {

// What the item codec reads of the model object.
struct Capabilities {
  int elementCount = 6;        // 1 to 6
  int maxHarmonicOrder = 500;
  Options options;
};

// Parses an item reply ("NONE", "URMS,1", "URMS,SIGMB,TOT", "UK,1,5") of a
// list kind into function, element and order. The function is looked up by
// its command token among the list's available rows (harmonic rows only with
// `harmonicOnly`); a DC or numbered order turns a basic function into its
// harmonic one. A token that no available row carries gives function -1
// with the element and order still parsed. "NONE" gives -1, -1, -1; no order
// field gives order 0.
models::ItemCode ParseItemToken(QString reply, int kind, bool harmonicOnly,
                                const Capabilities& caps);

// The list kind of the events' condition items.
inline constexpr int kEventItemKind = 5;

// The item text of a set command: "NONE" for function -1 (and an event's
// function 0); no text for a function below -1, beyond its list or behind
// an option the instrument lacks; the token alone for a function without an element;
// token and element for an order below 0; else token, element and order
// ("TOT", "DC" or the harmonic order). An order beyond the order list (above
// the highest harmonic order + 1) is not an item the instrument can take:
// the text is empty.
QString FormatItemToken(int kind, int function, int element, int order, const Capabilities& caps);

}  // namespace qx7300
