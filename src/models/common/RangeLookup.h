#pragma once

#include <QString>
#include <span>

#include "instrument/RangeEntry.h"

// Walks over range tables that several model drivers share. Each model's own
// lookups choose the group flags; these walks only apply them.
namespace models {

// The group bits every range table uses.
constexpr int kRangeCrest3 = 0x01;
constexpr int kRangeCrest6 = 0x02;
constexpr int kRangeModule = 0x10;   // the second input module's direct ranges
constexpr int kRangeSensor = 0x20;   // external current sensor ranges
constexpr int kRangeAuto = 0x80;     // the group's AUTO row
constexpr int kRangeKindBits = 0xf0;

// Rows are answered by their index in the span.

// The last row of the first run of rows whose group flags equal `flags`,
// skipping rows whose enable mask has bit 0 clear; -1 when no row has them.
int LastRowOfFirstRun(std::span<const RangeEntry> rows, int flags);

// The first row whose enable mask has bit 0 set and whose group flags equal
// `flags`; -1 when none.
int FirstEnabledRow(std::span<const RangeEntry> rows, int flags);

// The first row whose group flags equal `flags` and whose value equals
// `value` exactly, in single precision; -1 when none.
int FirstRowWithValue(std::span<const RangeEntry> rows, int flags, float value);

// A reply names a row's command value when both read as the same finite
// number ("1.50E+00" and "1.5" name "1.5E+00"; "NAN" names none), or failing
// that when the texts are equal.
bool RangeTextMatches(const QString& text, const QString& command);

// Whether the instrument, at the crest factor it holds, takes the row of
// `table`: a row of that crest factor's ranges, a row of no crest factor's
// group, or one whose range the other crest factor's group of the same kind
// has as well (the range is sent by its value). Any other range of the other
// crest factor's group is no range there: the instrument refuses it. A crest
// factor other than 3 or 6 (none known) refuses nothing.
bool RangeFitsCrest(std::span<const RangeEntry> table, const RangeEntry& row, int crestFactor);

}  // namespace models
