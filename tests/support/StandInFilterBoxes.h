#pragma once

// The search tests run below the drivers, without the boxes the drivers
// register for the search windows' model filter, yet their model masks tick
// the bits of the program's families. Those tests register a box of each of
// the manual search's two roads at the bits their masks name, as a driver
// does with its tables: the QX8500's editions, looked for by their numbers
// as well (bits 0 and 5), and the QX7300, which the library's own device
// searches find (bit 1). A program whose drivers registered their boxes
// keeps those.

#include "instrument/ModelFilterBoxes.h"
#include "instrument/ModelKinds.h"

namespace standin {

inline void RegisterFilterBoxes() {
  const ModelFilterBox boxes[] = {
      {.bit = 0,
       .controlId = 1504,
       .row = 0,
       .column = 0,
       .caption = "by number",
       .kinds = {modelkind::QX8500},
       .road = ManualSearchRoad::ByNumber},
      {.bit = 5,
       .controlId = 1527,
       .row = 1,
       .column = 0,
       .caption = "by number, E",
       .kinds = {modelkind::QX8500E},
       .road = ManualSearchRoad::ByNumber},
      {.bit = 1, .controlId = 1505, .row = 0, .column = 1, .caption = "by the library", .kinds = {modelkind::QX7300}},
  };
  for (const ModelFilterBox& box : boxes)
    if (ModelFilterBitOf(box.kinds.front()) < 0) RegisterModelFilterBox(box);
}

}  // namespace standin
