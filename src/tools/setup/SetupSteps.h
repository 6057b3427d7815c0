#pragma once

#include <istream>
#include <string>
#include <vector>

// The step list of the driver-package launcher: per machine name (as uname
// reports it) the programs to run, one after the other.
//
//   [x86_64]
//   run = /usr/bin/udevadm      a step: the program (absolute, or relative
//   arg = control               to the launcher's folder), then one line
//   arg = --reload-rules        per argument, passed as it stands
namespace setupsteps {

struct Step {
  std::string program;
  std::vector<std::string> args;
};

// The steps of the machine's section; *found tells whether the section exists.
std::vector<Step> ReadSteps(std::istream& in, const std::string& machine, bool* found);

// The program's path: an absolute path as it stands, a relative one inside
// `folder`. No search path is ever consulted.
std::string ProgramPath(const std::string& program, const std::string& folder);

}  // namespace setupsteps
