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

// A row's list that is a fixed table.
template <const QStringList& L, class C>
QStringList Fixed(const C&) {
  return L;
}

// A number chosen from number texts: filled at the stored number's text
// (the first when absent), taken back as the selected text's number within
// the row's [lower, upper].
template <class C>
void FillNumber(C& c, const panel::Row<C>& row) {
  const QStringList texts = row.list(c);
  const int at = static_cast<int>(texts.indexOf(QString::number(row.i(c, row.index))));
  panel::FillList(row.item(c, row.index), texts, at < 0 ? 0 : at);
}
template <class C>
panel::Change TakeNumber(C& c, const panel::Row<C>& row) {
  const ParamItem& item = row.item(c, row.index);
  bool ok = false;
  const int v = item.CurrentText().toInt(&ok);
  if (!ok || v < row.lower || v > row.upper) return panel::Change::Refused;
  int& stored = row.i(c, row.index);
  if (v == stored) return panel::Change::Same;
  stored = v;
  return panel::Change::Stored;
}

// A whole pair's Get (answers 0) and Set on the model's record; `arg` is
// the element or channel the pair was called for.
template <class Model, class R>
int Fill(Model& eq, R& r, const panel::Pair<panel::Context<Model, R>>& pair, int arg = 0) {
  panel::Context<Model, R> c{eq, r, arg};
  panel::Get(c, panel::Mask(r.Mask), pair.rows);
  return 0;
}
template <class Model, class R>
int Apply(Model& eq, R& r, const panel::Pair<panel::Context<Model, R>>& pair, int arg = 0, bool* sent = nullptr) {
  panel::Context<Model, R> c{eq, r, arg};
  return panel::Set(pair, c, panel::Mask(r.Mask), sent);
}

}  // namespace qx600::params
