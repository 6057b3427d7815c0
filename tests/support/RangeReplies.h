#pragma once

// Range queries answered as the QX9600, QX8500, QX600 and QX410 families
// spell their ranges, for scripted instruments whose other replies are a
// catch-all ("0"): a range reply must name a range of the element, else the
// query fails and the element keeps its range.
//
// 15 V and 1 A, which every one of these families has at either crest
// factor, on the direct input and (1 A read as 1 V) among the sensor ranges.

#include <optional>
#include <regex>
#include <string>

#include "support/ScriptedTransport.h"

inline constexpr const char* kVoltageRangeReply = "15.0E+00";
inline constexpr const char* kCurrentRangeReply = "1.0E+00";

// The range queries with or without an element, and the ranges an auto
// range has chosen.
inline constexpr const char* kVoltageRangeQuery = R"(:INP:VOLT:M?RANG(:ELEM\d)?\?)";
inline constexpr const char* kCurrentRangeQuery = R"(:INP:CURR:M?RANG(:ELEM\d)?\?)";

// As patterns: install before the catch-all.
inline void ReplyRanges(ScriptedTransport& inst) {
  inst.ReplyMatching(kVoltageRangeQuery, kVoltageRangeReply);
  inst.ReplyMatching(kCurrentRangeQuery, kCurrentRangeReply);
}

// For a script's handler: the reply to a range query, nothing for any other
// command.
inline std::optional<std::string> RangeReply(const std::string& cmd) {
  if (std::regex_match(cmd, std::regex(kVoltageRangeQuery))) return std::string(kVoltageRangeReply);
  if (std::regex_match(cmd, std::regex(kCurrentRangeQuery))) return std::string(kCurrentRangeReply);
  return std::nullopt;
}
