/*
 * Reads the launcher's step list: ReadSteps collects the run and arg lines of the section named
 * after the machine, and ProgramPath turns a step's program into the path to start.
 */
#include "tools/setup/SetupSteps.h"

namespace setupsteps {

namespace {

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

}  // namespace

// Lines that fit no rule are skipped without an error, and a repeated section adds its steps to
// the earlier ones. *found can be true with no steps returned.
std::vector<Step> ReadSteps(std::istream& in, const std::string& machine, bool* found) {
  std::vector<Step> steps;
  bool inSection = false;
  if (found != nullptr) *found = false;
  std::string line;
  while (std::getline(in, line)) {
    const std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text.front() == '[' && text.back() == ']') {
      inSection = text.substr(1, text.size() - 2) == machine;
      if (inSection && found != nullptr) *found = true;
      continue;
    }
    if (!inSection) continue;
    // The first '=' splits the line, so "arg = --a=b" keeps "--a=b" as its value.
    const auto equal = text.find('=');
    if (equal == std::string::npos) continue;
    const std::string key = Trimmed(text.substr(0, equal));
    const std::string value = Trimmed(text.substr(equal + 1));
    if (key == "run") {
      steps.push_back({value, {}});
    } else if (key == "arg" && !steps.empty()) {
      steps.back().args.push_back(value);
    }
  }
  return steps;
}

std::string ProgramPath(const std::string& program, const std::string& folder) {
  if (!program.empty() && program.front() == '/') return program;
  return folder + "/" + program;
}

}  // namespace setupsteps
