#pragma once

// What the QX9600's panel pairs share: the choice texts that follow the
// instrument's element count and options, and the answer of a Set for an
// element this instrument lacks.

#include <QString>
#include <QStringList>

#include <array>
#include <mutex>
#include <optional>

#include "models/common/ParamsFill.h"

class CEqQX9600;

namespace qx9600::params {

using records::params::ElementSigmaTexts;
using records::params::ElementSources;
using records::params::FillTexts;
using records::params::FirstReal;
using records::params::Has;

constexpr const char* kClassName = "CEqQX9600";

// The synchronization sources the instrument offers now ("U1" .. "In",
// "Ext Clk", the Z phases of the motor units present, "None"); the list is
// built first when no load has built it yet.
QStringList SyncSourceTexts(CEqQX9600& eq);

// The element a per-element Set works on: 1 to the element count, else 0
// (a record of a larger instrument names elements this one lacks: only the
// model-wide fields apply).
int PanelElement(const CEqQX9600& eq, int element);

// The wave time/div choices the update rate allows ("0.01ms" up to a
// tenth of the rate, or up to 5 ms while the update is automatic).
QStringList WaveTdivTexts(const CEqQX9600& eq);

// The texts "from" to "to" in steps of one, made once per range.
const QStringList& NumberTexts(int from, int to);

// A list that depends only on the options (seven switches): made once per
// set of options and kept.
int OptionsKey(const CEqQX9600& eq);
template <class T, class Build>
const T& PerOptions(const CEqQX9600& eq, Build build) {
  static std::mutex mutex;
  static std::array<std::optional<T>, 128> cache;
  const int key = OptionsKey(eq);
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = cache[static_cast<std::size_t>(key)];
  if (!slot) slot = build();
  return *slot;
}

// The number at the start of a choice text ("1.5" of "1.5", "10" of "10").
double LeadingNumber(const QString& text);

}  // namespace qx9600::params
