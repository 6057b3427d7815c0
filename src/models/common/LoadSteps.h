#pragma once

// The whole-instrument load of every model: its groups read one after the
// other, each after its progress text. A group that fails has logged (and,
// where it reports, reported) its failure; the load ends there and answers
// it, so a connect never passes over a group it could not read.

#include <QString>

#include <exception>
#include <span>

#include "base/CQxException.h"

namespace groups {

// Steps the connect's progress, when one is shown, with a step of the
// instrument's load: `text` is the step's English name (what the log
// keeps); the bar shows it in the language in use. Every driver's load and
// item steps go through here.
void LoadProgress(const char* text);
// The "Group Failed" error of the step that ended a load, under `className`.
void LogLoadStopped(const char* className, const char* text, const QString& details);

// One group of a model's load: its progress text and its load (0 read).
template <class E>
struct LoadStep {
  const char* text;
  int (*load)(E& eq, int id);
};

// Where a model's load leaves the plain order of its steps.
struct LoadOrder {
  // The position of a step read before all the others, without its
  // progress text (the others read what it reads); its text still shows at
  // its place in the order. -1: none.
  int first = -1;
};

// Runs the steps in order; the first that answers non-zero or throws ends
// the load with its result (1 for an exception).
template <class E>
int RunLoadSteps(const char* className, E& eq, int id, std::span<const LoadStep<E>> steps, LoadOrder order = {}) {
  const auto run = [&](const LoadStep<E>& step) {
    int result = 1;
    QString details;
    try {
      result = step.load(eq, id);
    } catch (const CQxException& e) {
      details = e.message;
    } catch (const std::exception&) {
    }
    if (result != 0) LogLoadStopped(className, step.text, details);
    return result;
  };
  const bool first = order.first >= 0 && order.first < static_cast<int>(steps.size());
  if (first) {
    if (const int result = run(steps[static_cast<std::size_t>(order.first)])) return result;
  }
  for (std::size_t k = 0; k < steps.size(); ++k) {
    LoadProgress(steps[k].text);
    if (first && k == static_cast<std::size_t>(order.first)) continue;
    if (const int result = run(steps[k])) return result;
  }
  return 0;
}

}  // namespace groups
