#pragma once

#include <QString>

#include <span>

// The option words a family's instruments name in their "*OPT?" reply
// (a word may carry a suffix: "DA12", "EX2", "MTR1"). Each driver keeps its
// family's words beside the options it reads and registers them with its
// tables, so that the connect check knows a new family's options from the
// family's own folder.
using OptionWordList = std::span<const char* const>;

// Registers the words of a family (at start-up, with the driver's tables);
// a later registration under the same family name replaces the earlier.
void RegisterOptionWords(const char* family, OptionWordList words);

// Whether `word` (upper case) begins with an option word of `own` or of
// any registered family.
bool IsOptionWord(const QString& word, OptionWordList own);
