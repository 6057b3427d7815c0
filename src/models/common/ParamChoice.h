#pragma once

// What the model objects' Set operations of the setting panels share when a
// record may come from another instrument (the batch copy hands one model's
// Get record to another model's Set): a list that depends on the element
// count, the options or the edition is matched by the selected choice's
// text in the target's own list, and a value the target does not offer is
// refused before anything is sent.

#include <QString>
#include <QStringList>

class ParamItem;

namespace models {

// The position of `text` among the choice texts of `item` (exact text);
// -1 when no choice carries it.
int FindChoiceByText(const ParamItem& item, const QString& text);

// The position in `own` of the text of the record's selected choice; -1
// when the record's `current` lies outside its own list or `own` does not
// hold that text.
int FindChoiceByText(const ParamItem& item, const QStringList& own);
// The same for a field whose stored value is `stored`: a `current` outside
// the record's list that equals the stored value is a value the Get could
// not place in its list; it stays as it is (answered unchanged).
int FindChoiceByText(const ParamItem& item, const QStringList& own, int stored);

// The element a choice text "Element<n>" names (n - 1, n from 1 to 99); -1
// for any other text.
int ElementOfChoiceText(const QString& text);

// The first element a wiring record's sum-group field names, for an
// instrument of `count` elements: -1 for "---" (no first element chosen),
// else the element of an "Element<n>" text or, for other texts, the
// record's position. kNoSuchElement when that lies outside 0 to count - 1
// (a record of a larger instrument, or a position no list holds), which
// the Set refuses before composing a wiring from it.
constexpr int kNoSuchElement = -2;
int FirstElementOfChoice(const ParamItem& item, int count);
// A record's selected choice as a refusal names it: its text, or its
// position where no choice is selected.
QString ShownChoice(const ParamItem& item);

// The words of the setting lists that are words rather than the
// instrument's own names, in the language in use: the averaging types
// (exponent, linear) and the preset that stands for any other sensor. A
// list is built when it is asked for, so that a change of language shows in
// the next fill; its positions never change.
QStringList AveragingTypeTexts();
QString OtherSensorText();
// The same for the words the lists share with the program's own texts (the
// display pages, the update, trigger and integration modes, the trigger
// slopes, the synchronization sources, the sum element): each text of
// `english` that is one of them becomes its text in the language in use;
// any other text (the instrument's own names: VAL4, RMS, OFF) stays.
QString ChoiceWord(const QString& english);
QStringList ChoiceWords(const QStringList& english);

// Logs the refusal of a record value as `operation` + "::Parameter Error"
// (a warning of class `className` naming the field and the value, when
// given) and answers 1, the result the Set operation ends with.
int RefuseParameter(const char* className, const char* operation, const char* field = nullptr,
                    const QString& value = QString());

}  // namespace models
