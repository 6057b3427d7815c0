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

// How a reference measured in the same run bounds the figure set against
// it: a floor is the least the figure's work can take (the same exchange
// with nothing else to do), a limit the most it can reach (the loopback's
// round trips a second). A figure beyond its bound says that the reference
// was measured while the machine gave it less than it gave the figure: the
// reference is invalid, and the figure is judged against nothing.
enum class Bound { Floor, Limit };

// A benchmark's verdict; several combine to the worst of them, a target
// missed before a reference found invalid.
enum class Verdict { Met, ReferenceInvalid, NotMet };

inline Verdict Worst(Verdict a, Verdict b) { return a > b ? a : b; }

// Prints the verdict after `what`: "target met", "target NOT MET" or
// "reference invalid"; the exit code for main: always 0.
inline int ReportVerdict(const char* what, Verdict verdict) {
  if (verdict == Verdict::ReferenceInvalid)
    std::printf("%s: reference invalid (a figure lies beyond the floor or limit measured for it)\n", what);
  else
    std::printf("%s: target %s\n", what, verdict == Verdict::Met ? "met" : "NOT MET");
  return 0;
}

// One figure beside the reference that bounds it, and its verdict: `toBound`
// is the figure over that bound where it goes furthest (above 1 beyond a
// limit, below 1 beyond a floor), when it is beyond it the reference is
// invalid whatever `met` says; else "target met" or "target NOT MET".
inline Verdict ReportBounded(const char* what, double figure, double reference, const char* target, bool met,
                             Bound bound, double toBound) {
  std::printf("%s: figure %.3g, reference %.3g, target %s\n", what, figure, reference, target);
  const bool beyond = bound == Bound::Floor ? toBound < 1 : toBound > 1;
  if (beyond) {
    std::printf("%s: reference invalid (the figure is %.3g times the %s measured beside it)\n", what, toBound,
                bound == Bound::Floor ? "floor" : "limit");
    return Verdict::ReferenceInvalid;
  }
  ReportTarget(what, met);
  return met ? Verdict::Met : Verdict::NotMet;
}

}  // namespace bench
