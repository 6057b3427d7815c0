#pragma once

// What the panel pairs of the integration, function, display and motor
// panels share: filling list and value items, the element and signal name
// lists, and taking a record's choice by its text in this instrument's own
// list (a record may come from another instrument).

#include <QString>
#include <QStringList>

#include "instrument/ParamItem.h"

namespace qx7300::pairs {

// kind 2, the texts, and `current`.
void FillList(ParamItem& item, const QStringList& texts, int current);
// Three entries [value, lower, upper] of the given kind.
void FillReal(ParamItem& item, int kind, double value, double lower, double upper);
void FillInt(ParamItem& item, int kind, int value, int lower, int upper);

// "U1", "I1", "U2", "I2", ... for n elements (at most six).
QStringList SignalTexts(int elements);
// "Element1" .. "Elementn", then "SigmaA" (n >= 2), "SigmaB" (n >= 4),
// "SigmaC" (n = 6).
QStringList ElementSigmaTexts(int elements);

// The position in `own` of the text the record's item selects; -1 when the
// item's current lies outside its own list or `own` does not offer the text.
int ChoiceInOwnList(const ParamItem& item, const QStringList& own);
// The same for a field whose stored value is `stored`: a current outside
// the item's list that equals the stored value is the value its own get
// could not place (unchanged, answered as it is).
int ChoiceInOwnList(const ParamItem& item, const QStringList& own, int stored);

// Logs the refusal of a set ("<operation>::Parameter Error", the model's
// exception line) and answers 1.
int Refuse(const char* operation);

}  // namespace qx7300::pairs
