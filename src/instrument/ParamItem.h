#pragma once

#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

#include "framework/WinTypes.h"
#include "instrument/RangeEntry.h"

// One editable field of a setting-parameter record, as the setting panels
// and the model objects exchange it: how the field is edited (kind), the
// selected choice (current) and the list of choices, or a value with its
// lower and upper limit.
//
// Kinds: 0 the field does not exist on this model (empty list); 1 and 6
// integer with limits (three IntChoice: value, lower, upper); 2 selection
// list (TextChoice or IntChoice entries, current = selected index); 3 list
// whose value may also be typed (the record's next item holds the free value
// as kind 7); 4 list whose texts have two lines; 7 real with limits (three
// RealChoice); 8 date, 9 time, 10 duration (three TimeChoice); 11 real with
// limits shown in exponent form; 14 a list of levels of the detail filters.

// A choice shown as text; `label` is a second text such as a unit.
struct TextChoice {
  QString text;
  int value = 0;
  QString label;
};

// An integer choice, or an integer value and its limits.
struct IntChoice {
  int value = 0;
  int data = 0;
  QString label;
};

// A real value and its limits.
struct RealChoice {
  double value = 0.0;
  int data = 0;
  QString label;
};

// A date, a time of day or a duration (hours may exceed 23) and its limits.
struct TimeChoice {
  fw::SYSTEMTIME value;
  int data = 0;
  QString label;
};

// One row of a model's function table as the item lists of the display
// records carry it. Flags: byte 0 == 1 the function takes an element, byte 1
// == 1 it takes a harmonic order.
struct FunctionTableRow {
  QString display;
  QString token;
  QString unit;
  int flags = 0;
  int attribute = 0;
};

struct FunctionChoice {
  FunctionTableRow row;
  int data = 0;
  QString label;
};

using Choice = std::variant<TextChoice, IntChoice, RealChoice, TimeChoice, FunctionChoice>;

class ParamItem {
 public:
  int kind = 0;
  int current = 0;
  std::vector<Choice> choices;

  int Count() const { return static_cast<int>(choices.size()); }
  // Empties the list; kind and current stay.
  void Clear() { choices.clear(); }
  // kind 0, current 0, no choices: the state of a field the model did not fill.
  void Reset();

  // Append one entry and return its index.
  int AddText(const QString& text);
  int AddInt(int value);
  // Appends a copy of a function-table row (an empty row for null).
  int AddPointer(const FunctionTableRow* row);
  // Appends a copy of a function-table row (data 0, no label).
  int AddFunction(const FunctionTableRow& row) { return AddPointer(&row); }
  // Append three entries: value, lower limit, upper limit.
  void AddIntRange(int value, int min, int max);
  void AddRealRange(double value, double min, double max);
  void AddRangePair(const fw::SYSTEMTIME& value, const fw::SYSTEMTIME& min, const fw::SYSTEMTIME& max);

  // Replaces the label of entry `index`; an index outside the list does nothing.
  void SetText(const QString& label, int index);

  // The first entry's time value; all zero when there is none.
  fw::SYSTEMTIME GetFirstRange() const;
  // The first entry's integer value (IntChoice or TextChoice); 0 when empty.
  int GetFirstChoice() const;
  // Copies entries 0, 1 and 2 (real values); each output only when that
  // entry exists. Null outputs are skipped.
  void GetRealLimits(double* value, double* min, double* max) const;
  // Sets the first real value when there is one.
  void SetRealValue(double value);
  // The first real value; 0 when the list is empty.
  double GetRealValue() const;
  // The text of entry `index` (a function row's display text); empty when
  // the index is outside the list.
  QString GetChoiceText(int index) const;
  // The label of entry `index`; empty outside the list.
  QString GetChoiceLabel(int index) const;
  // The index of the first choice whose text equals `text`; 0 when none does.
  int FindText(const QString& text) const;
  // The text of the current choice; empty when current is outside the list.
  QString CurrentText() const { return GetChoiceText(current); }

  // Typed views of one entry; null when the entry is missing or of another type.
  const TextChoice* TextAt(int index) const;
  const IntChoice* IntAt(int index) const;
  const RealChoice* RealAt(int index) const;
  const TimeChoice* TimeAt(int index) const;
  const FunctionChoice* FunctionAt(int index) const;
  TextChoice* TextAt(int index);
  IntChoice* IntAt(int index);
  RealChoice* RealAt(int index);
  TimeChoice* TimeAt(int index);
  FunctionChoice* FunctionAt(int index);
};

// Makes current in `to` the first choice whose text equals the text of the
// current choice of `from`. False (and `to` unchanged) when either list is
// empty, `from`'s current index is outside its list, or no text matches.
bool FindSameChoice(const ParamItem& from, ParamItem& to);

// Finds in `destination` the first range row whose value equals the value of
// the `source` row whose row id is `sourceRow`, and writes that row's id to
// *destinationRow. False (output unchanged) when either row is missing.
bool FindChoiceByValue(const std::vector<RangeEntry>& source, int sourceRow,
                       const std::vector<RangeEntry>& destination, int* destinationRow);
