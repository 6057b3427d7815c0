#pragma once

// What the QX8500's setting-panel pairs share (CEqQX8500Params*.cpp): the
// row context of a pair, the limits of the ratio fields and the lists more
// than one panel offers. The pairs are panel::Row tables walked by
// models/common/PanelRows.h.

#include <QString>
#include <QStringList>

#include "models/common/PanelRows.h"
#include "models/common/ParamsFill.h"
#include "models/common/SettingLimits.h"
#include "models/qx8500/CEqQX8500.h"

namespace qx8500::params {

// The rows log under the driver's class name.
constexpr const char* kClassName = CEqQX8500::kClassName;

template <class R>
using Ctx = panel::Context<CEqQX8500, R>;
template <class R>
using Row = panel::Row<Ctx<R>>;
template <class R>
using Pair = panel::Pair<Ctx<R>>;

// The limits of the ratio and scaling fields, the instrument's own.
constexpr double kRatioMin = models::limits::kRatioLow;
constexpr double kRatioMax = models::limits::kRatioHigh;

using records::params::ElementSources;
using records::params::FillTexts;
using records::params::Has;

inline const QStringList kOnOff = {QStringLiteral("OFF"), QStringLiteral("ON")};

// The synchronization sources of n elements: U1, I1 .. Un, In, "Ext Clk", "None".
inline QStringList SyncSourceTexts(int n) {
  return ElementSources(n) << QStringLiteral("Ext Clk") << QStringLiteral("None");
}

// "from" to "to" as texts.
inline QStringList Numbers(int from, int to) {
  QStringList texts;
  for (int k = from; k <= to; ++k) texts << QString::number(k);
  return texts;
}

// A row's list of fixed texts, its words (models::ChoiceWords) in the
// language in use.
template <const QStringList& L, class C>
QStringList Fixed(const C&) {
  return models::ChoiceWords(L);
}

}  // namespace qx8500::params
