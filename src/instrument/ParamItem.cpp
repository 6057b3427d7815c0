/*
 * Fills and reads a parameter's list of choices, whose entries each hold one of several types:
 * text, int, real, time or function row. The add methods append, and the typed accessors go
 * through EntryAt, which answers null for a bad index or an entry of another type, so that the
 * getters can fall back to a default. A range is three entries in the order value, minimum,
 * maximum, and the range getters read them by position from entry 0. The free functions at the end
 * carry a selection from one list to another, by text or by value.
 */
#include "instrument/ParamItem.h"

namespace {

// V is deduced as const or not, and Ptr follows it, so one template serves both sets of accessors.
// The choices[0] inside decltype is never evaluated, so an empty list is fine here.
template <typename T, typename V>
auto* EntryAt(V& choices, int index) {
  using Ptr = decltype(std::get_if<T>(&choices[0]));
  if (index < 0 || index >= static_cast<int>(choices.size())) return Ptr(nullptr);
  return std::get_if<T>(&choices[static_cast<std::size_t>(index)]);
}

}  // namespace

void ParamItem::Reset() {
  kind = 0;
  current = 0;
  choices.clear();
}

int ParamItem::AddText(const QString& text) {
  choices.emplace_back(std::in_place_type<TextChoice>, TextChoice{text, 0, QString()});
  return Count() - 1;
}

int ParamItem::AddInt(int value) {
  choices.emplace_back(IntChoice{value, 0, QString()});
  return Count() - 1;
}

// The row is copied into the entry. A null row still adds an entry, an empty one, so the indexes
// of later choices do not shift.
int ParamItem::AddPointer(const FunctionTableRow* row) {
  choices.emplace_back(FunctionChoice{row ? *row : FunctionTableRow{}, 0, QString()});
  return Count() - 1;
}

// The getters look for the value at entry 0, so the list has to be empty before this call: after
// two earlier entries the value would land at index 2.
void ParamItem::AddIntRange(int value, int min, int max) {
  for (int v : {value, min, max}) choices.emplace_back(IntChoice{v, 0, QString()});
}

void ParamItem::AddRealRange(double value, double min, double max) {
  for (double v : {value, min, max}) choices.emplace_back(RealChoice{v, 0, QString()});
}

void ParamItem::AddRangePair(const fw::SYSTEMTIME& value, const fw::SYSTEMTIME& min, const fw::SYSTEMTIME& max) {
  for (const fw::SYSTEMTIME* v : {&value, &min, &max}) choices.emplace_back(TimeChoice{*v, 0, QString()});
}

void ParamItem::SetText(const QString& label, int index) {
  if (index < 0 || index >= Count()) return;
  // Works for whichever type the entry holds, since every choice type has a label.
  std::visit([&](auto& entry) { entry.label = label; }, choices[static_cast<std::size_t>(index)]);
}

fw::SYSTEMTIME ParamItem::GetFirstRange() const {
  const TimeChoice* t = TimeAt(0);
  return t ? t->value : fw::SYSTEMTIME{};
}

// An entry 0 of another type, or an empty list, gives 0, just as a stored 0 does.
int ParamItem::GetFirstChoice() const {
  if (const IntChoice* i = IntAt(0)) return i->value;
  if (const TextChoice* t = TextAt(0)) return t->value;
  return 0;
}

void ParamItem::GetRealLimits(double* value, double* min, double* max) const {
  double* outputs[3] = {value, min, max};
  for (int i = 0; i < 3; ++i) {
    const RealChoice* r = RealAt(i);
    // An output whose entry is absent or not real keeps what the caller put there, and a null
    // output is skipped.
    if (r && outputs[i]) *outputs[i] = r->value;
  }
}

// Changes only an entry 0 that is already real, and does not compare the value with the limits at
// entries 1 and 2.
void ParamItem::SetRealValue(double value) {
  if (RealChoice* r = RealAt(0)) r->value = value;
}

double ParamItem::GetRealValue() const {
  const RealChoice* r = RealAt(0);
  return r ? r->value : 0.0;
}

QString ParamItem::GetChoiceText(int index) const {
  if (const TextChoice* t = TextAt(index)) return t->text;
  if (const FunctionChoice* f = FunctionAt(index)) return f->row.display;
  return QString();
}

QString ParamItem::GetChoiceLabel(int index) const {
  if (index < 0 || index >= Count()) return QString();
  return std::visit([](const auto& entry) { return entry.label; }, choices[static_cast<std::size_t>(index)]);
}

// Answers 0 for a text not found as well, so the result alone does not tell a miss from a match at
// entry 0.
int ParamItem::FindText(const QString& text) const {
  for (int i = 0; i < Count(); ++i) {
    if (GetChoiceText(i) == text) return i;
  }
  return 0;
}

const TextChoice* ParamItem::TextAt(int index) const { return EntryAt<TextChoice>(choices, index); }
const IntChoice* ParamItem::IntAt(int index) const { return EntryAt<IntChoice>(choices, index); }
const RealChoice* ParamItem::RealAt(int index) const { return EntryAt<RealChoice>(choices, index); }
const TimeChoice* ParamItem::TimeAt(int index) const { return EntryAt<TimeChoice>(choices, index); }
const FunctionChoice* ParamItem::FunctionAt(int index) const { return EntryAt<FunctionChoice>(choices, index); }
TextChoice* ParamItem::TextAt(int index) { return EntryAt<TextChoice>(choices, index); }
IntChoice* ParamItem::IntAt(int index) { return EntryAt<IntChoice>(choices, index); }
RealChoice* ParamItem::RealAt(int index) { return EntryAt<RealChoice>(choices, index); }
TimeChoice* ParamItem::TimeAt(int index) { return EntryAt<TimeChoice>(choices, index); }
FunctionChoice* ParamItem::FunctionAt(int index) { return EntryAt<FunctionChoice>(choices, index); }

// Selects in `to` the first entry with the text selected in `from`; when it answers false, the
// selection of `to` is unchanged.
bool FindSameChoice(const ParamItem& from, ParamItem& to) {
  if (from.choices.empty() || to.choices.empty()) return false;
  if (from.current < 0 || from.current >= from.Count()) return false;
  const QString text = from.GetChoiceText(from.current);
  for (int i = 0; i < to.Count(); ++i) {
    if (to.GetChoiceText(i) == text) {
      to.current = i;
      return true;
    }
  }
  return false;
}

// Goes from row to value to row: if source row 2 has the value 5 and the destination has 5 at row
// 7, the answer is 7. A source entry without a match does not end the search, as a later one may
// have the same row.
bool FindChoiceByValue(const std::vector<RangeEntry>& source, int sourceRow,
                       const std::vector<RangeEntry>& destination, int* destinationRow) {
  for (const RangeEntry& s : source) {
    if (s.row != sourceRow) continue;
    for (const RangeEntry& d : destination) {
      if (d.value == s.value) {
        if (destinationRow) *destinationRow = d.row;
        return true;
      }
    }
  }
  return false;
}
