#pragma once

// A word of the instrument's setup block, held to the values its setting
// takes, both ways (a ranged number or a list position alike).
//
// Into the block: the value goes in only when the setting's own command
// would take it (groups::BlockTakes); otherwise the block keeps the
// instrument's word and the skip is logged and counted like a refused set.
//
// Out of the block: a word beyond the same limits (a list position past
// its list, a number past its range) is no value of the setting, just as a
// reply beyond them is none. The record keeps its own value and the field
// is logged as skipped, so it never reaches a saved file or a later send.
// Where the setting carries a read mark (records::ReadMark), the mark tells
// whether the record's value is the instrument's: a word taken marks it
// read, a word refused marks it unread, and an unread value stays out of
// the block written back (the instrument's own word stays), out of files
// and out of sends.

#include <QString>

#include <cmath>
#include <cstddef>

#include "models/common/GroupOps.h"
#include "models/common/ReadMark.h"
#include "models/common/SetupBlock.h"

namespace blockwords {

// The values a field takes, both ends included.
struct Limits {
  double low;
  double high;
};

// A list position: 0 to count - 1.
inline constexpr Limits Positions(std::size_t count) { return {0.0, static_cast<double>(count) - 1.0}; }
// An on/off switch.
inline constexpr Limits kSwitch{0.0, 1.0};

// A value read from the instrument's block goes into `value` when it lies
// within `l`; otherwise `value` keeps its own and the field is logged as
// skipped. `mark`, when given, follows (read or unread). True when it went
// in.
template <class T>
bool Take(const char* className, const char* field, T read, T& value, Limits l,
          records::ReadMark* mark = nullptr) {
  const double v = static_cast<double>(read);
  if (std::isfinite(v) && v >= l.low && v <= l.high) {
    value = read;
    if (mark != nullptr) mark->MarkRead();
    return true;
  }
  if (mark != nullptr) mark->MarkUnread();
  groups::LogSkipped(className, "LoadSetup",
                     groups::ValueError(QStringLiteral("LoadSetup::Parameter Error"), QString::fromLatin1(field),
                                        QString::number(v, 'g', 17)));
  return false;
}

// True when `value` may go into the block: a value the record holds as the
// instrument's (no mark, or a read one) that the setting's command takes.
inline bool Gives(const char* className, const char* field, double value, Limits l,
                  const records::ReadMark* mark = nullptr) {
  if (mark != nullptr && mark->Unread()) return false;
  return groups::BlockTakes(className, field, value, l.low, l.high);
}

// A 16-bit word, both ways.
template <class IO>
void I16(IO& io, const char* className, std::size_t offset, int& value, const char* field, Limits l,
         records::ReadMark* mark = nullptr) {
  if constexpr (IO::kReading) {
    int read = 0;
    io.I16(offset, read);
    Take(className, field, read, value, l, mark);
  } else if (Gives(className, field, value, l, mark)) {
    io.I16(offset, value);
  }
}

}  // namespace blockwords
