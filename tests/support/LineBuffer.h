#pragma once

#include <string>

namespace testlines {

// Takes the first line off the front of what a stand-in instrument has
// received: true and the line without its LF, or false while no whole line
// has arrived.
inline bool TakeLine(std::string& received, std::string& line) {
  const std::size_t lf = received.find('\n');
  if (lf == std::string::npos) return false;
  line = received.substr(0, lf);
  received.erase(0, lf + 1);
  return true;
}

}  // namespace testlines
