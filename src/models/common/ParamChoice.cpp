/*
 * Matches a record's selected choice to the target by its text, turns list words into the language
 * in use and logs refusals. The searches answer a position, or a negative number when nothing
 * fits, and log nothing themselves. RefuseParameter is the separate step that writes the warning.
 */
#include "models/common/ParamChoice.h"

#include "base/AppLog.h"
#include "base/LangText.h"
#include "instrument/ParamItem.h"
#include "models/common/ItemCodec.h"

namespace models {

int FindChoiceByText(const ParamItem& item, const QString& text) {
  for (int i = 0; i < item.Count(); ++i)
    if (item.GetChoiceText(i) == text) return i;
  return -1;
}

int FindChoiceByText(const ParamItem& item, const QStringList& own) {
  // A position outside the record's list has no text to look up, so it ends here before
  // GetChoiceText is asked for it.
  if (item.current < 0 || item.current >= item.Count()) return -1;
  return static_cast<int>(own.indexOf(item.GetChoiceText(item.current)));
}

int FindChoiceByText(const ParamItem& item, const QStringList& own, int stored) {
  // Both conditions must hold: with three choices, current 7 and stored 7 answer 7, but current 7
  // and stored 2 fall through to -1. A position inside the list always goes by text, even when it
  // equals the stored value.
  if ((item.current < 0 || item.current >= item.Count()) && item.current == stored) return stored;
  return FindChoiceByText(item, own);
}

int ElementOfChoiceText(const QString& text) {
  const QLatin1String prefix("Element");
  if (!text.startsWith(prefix)) return -1;
  bool ok = false;
  // "Element3" gives 2; a bare "Element" leaves nothing to convert, so ok turns false and the
  // answer is -1.
  const int n = text.mid(prefix.size()).toInt(&ok);
  return ok && n >= 1 && n <= kMaxElementNumber ? n - 1 : -1;
}

int FirstElementOfChoice(const ParamItem& item, int count) {
  const QString text = item.CurrentText();
  if (text == QLatin1String("---")) return -1;
  // A malformed "Element" text does not fall back to the position: its -1 becomes kNoSuchElement
  // below. With count 4, "Element5" gives 4 and is refused too.
  const int element = text.startsWith(QLatin1String("Element")) ? ElementOfChoiceText(text) : item.current;
  return element >= 0 && element < count ? element : kNoSuchElement;
}

QString ShownChoice(const ParamItem& item) {
  const QString text = item.CurrentText();
  return text.isEmpty() ? QString::number(item.current) : text;
}

int RefuseParameter(const char* className, const char* operation, const char* field, const QString& value) {
  WriteAppLog(QString(), QString::fromLatin1(className), QString::fromLatin1(operation),
              QString::fromLatin1(operation) + QStringLiteral("::Parameter Error"),
              field ? QString::fromLatin1(field) + QLatin1Char('=') + value : QString(), LogWarning);
  return 1;
}

QStringList AveragingTypeTexts() {
  return {GetLangText(kLangGroupSetting, kAveragingExponentTextId), GetLangText(kLangGroupSetting, kAveragingLinearTextId)};
}

QString OtherSensorText() { return GetLangText(kLangGroupSetting, kOtherSensorTextId); }

namespace {
// In the order of their text ids (kChoiceWordFirstTextId onward).
constexpr const char* kChoiceWords[kChoiceWordCount] = {
    "All",    "Bar",     "Both",  "Constant", "Current", "Custom",  "Efficiency", "Matrix",
    "Normal", "Numeric", "Sigma", "Trend",    "Trigger", "Vector",  "Voltage",    "Wave"};
}  // namespace

QString ChoiceWord(const QString& english) {
  for (int k = 0; k < kChoiceWordCount; ++k)
    if (english == QLatin1String(kChoiceWords[k])) {
      const QString text = GetLangText(kLangGroupSetting, kChoiceWordFirstTextId + k);
      // A text id without a text keeps the English word, so the list shows no blank entry.
      return text.isEmpty() ? english : text;
    }
  return english;
}

QStringList ChoiceWords(const QStringList& english) {
  QStringList out;
  out.reserve(english.size());
  for (const QString& text : english) out << ChoiceWord(text);
  return out;
}

}  // namespace models
