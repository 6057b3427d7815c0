/*
 * Sends a word vector through SendWordBlock by index and turns a double into text, testing NaN and
 * infinity before the number is formatted.
 */
#include "sim/ValueBlocks.h"

#include <cmath>
#include <cstdio>

namespace sim {

void SendWords(CommandContext& c, const std::vector<quint32>& words, bool lsbf) {
  SendWordBlock(c, words.size(), lsbf, [&words](std::size_t k) { return words[k]; });
}

QByteArray ValueText(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.5E", v);
  return buf;
}

}  // namespace sim
