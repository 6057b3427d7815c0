#pragma once

// The tests below the drivers run without the drivers' tables, yet their
// scripted and simulated instruments answer "*OPT?" with options of the
// program's families. Those tests register the words their instruments
// name as a family of their own, as a driver does with its tables.

#include "instrument/OptionWords.h"

namespace standin {

inline constexpr const char* kOptionWords[] = {"DA", "DT", "EX", "G5", "G6", "G7", "MTR"};
inline const bool kOptionWordsRegistered = (RegisterOptionWords("stand-in family", kOptionWords), true);

}  // namespace standin
