#pragma once

// What the QX600's panel pairs share: the row context, fixed text lists,
// number lists taken back by their text, and the walks of a whole pair.

#include <QStringList>

#include <initializer_list>

#include "models/common/PanelRows.h"

class CEqQX600;

namespace qx600::params {

template <class R>
using Ctx = panel::Context<CEqQX600, R>;
template <class R>
using Row = panel::Row<Ctx<R>>;

inline QStringList Labels(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromLatin1(t);
  return out;
}

inline QStringList Numbers(int from, int to) {
  QStringList out;
  for (int k = from; k <= to; ++k) out << QString::number(k);
  return out;
}

inline const QStringList kOnOff = Labels({"OFF", "ON"});

// A row's list that is a fixed table, its words (models::ChoiceWords) in
// the language in use.
template <const QStringList& L, class C>
QStringList Fixed(const C&) {
  return models::ChoiceWords(L);
}

// Number lists taken back by their text, and the walks of a whole pair
// (models/common/PanelRows.h).
using panel::Apply;
using panel::Fill;
using panel::FillNumber;
using panel::TakeNumber;

}  // namespace qx600::params
