#pragma once

// The QX7300's panel pairs: the shared fill and refusal helpers, refusals
// named by this model.

#include <QStringList>

#include "models/common/ParamsFill.h"

namespace qx7300::params {

// Refuses a record value of this model's Set `operation` (logged; 1).
inline int Refuse(const char* operation) { return records::params::Refuse("CEqQX7300", operation); }

// A record's mask word: bit n selects field n.
constexpr int Bit(int n) { return 1 << n; }
inline bool Selected(int mask, int field) { return (mask & Bit(field)) != 0; }

// Whether a choice position lies within a list of `count` choices.
inline bool InRange(int current, qsizetype count) { return current >= 0 && current < count; }

// The choices of a switch.
inline const QStringList kOnOff = {"OFF", "ON"};

}  // namespace qx7300::params
