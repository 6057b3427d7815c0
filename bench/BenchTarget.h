#pragma once
// A benchmark reports its figure against its target; it does not fail on
// it. A machine's load moves every ratio, so whether a target is met is
// printed for the reader, and the exit code stays 0. A benchmark exits 1
// only when it could not measure (the simulator did not start, a step it
// times went wrong), as a failed measurement gives no figure at all.
#include <cstdio>

namespace bench {

// Prints "target met" or "target NOT MET" after `what`; the exit code for
// main: always 0.
inline int ReportTarget(const char* what, bool met) {
  std::printf("%s: target %s\n", what, met ? "met" : "NOT MET");
  return 0;
}

// One figure beside the reference it was set against and its target, then
// "target met" or "target NOT MET": `what` names the figure (and its
// placement, where it has one), `target` says the target in words.
inline int ReportFigure(const char* what, double figure, double reference, const char* target, bool met) {
  std::printf("%s: figure %.3g, reference %.3g, target %s\n", what, figure, reference, target);
  return ReportTarget(what, met);
}

}  // namespace bench
