#pragma once

// The QX7300's range queries answered as the instrument spells its ranges,
// for scripted instruments whose other replies are a catch-all ("0"): a
// range reply must name a range of the crest factor the instrument holds,
// else the query fails and the element keeps its range.
//
// 15 V, and 1 A, which the direct ranges of either input module and the
// external-sensor ranges (1 V) all have, at either crest factor (3 or 6:
// the instrument's crest factor comes from the script's own reply).

#include <optional>
#include <string>

#include "support/ScriptedTransport.h"

inline constexpr const char* kQx7300VoltageRangeReply = "15.0E+00";
inline constexpr const char* kQx7300CurrentRangeReply = "1.0E+00";

// As patterns: install before the catch-all.
inline void ReplyQx7300Ranges(ScriptedTransport& inst) {
  inst.ReplyMatching(":INP:VOLT:RANG:ELEM\\d\\?", kQx7300VoltageRangeReply);
  inst.ReplyMatching(":INP:CURR:RANG:ELEM\\d\\?", kQx7300CurrentRangeReply);
}

// For a script's handler: the reply to a range query, nothing for any other
// command.
inline std::optional<std::string> Qx7300RangeReply(const std::string& cmd) {
  if (cmd.size() != 21 || cmd.back() != '?') return std::nullopt;
  if (cmd.rfind(":INP:VOLT:RANG:ELEM", 0) == 0) return std::string(kQx7300VoltageRangeReply);
  if (cmd.rfind(":INP:CURR:RANG:ELEM", 0) == 0) return std::string(kQx7300CurrentRangeReply);
  return std::nullopt;
}
