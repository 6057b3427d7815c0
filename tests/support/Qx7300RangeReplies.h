#pragma once

// The QX7300's range queries answered as the instrument spells its ranges,
// for scripted instruments whose other replies are a catch-all ("0"): a
// range reply must name a range of the crest factor the instrument holds,
// else the query fails and the element keeps its range. Install before the
// catch-all.

#include "support/ScriptedTransport.h"

// Crest factor 3; 15 V, and 1 A, which the direct ranges of either input
// module and the external-sensor ranges (1 V) all have.
inline void ReplyQx7300Ranges(ScriptedTransport& inst) {
  inst.Reply(":INP:CFAC?", "3");
  inst.ReplyMatching(":INP:VOLT:RANG:ELEM\\d\\?", "15.0E+00");
  inst.ReplyMatching(":INP:CURR:RANG:ELEM\\d\\?", "1.0E+00");
}
