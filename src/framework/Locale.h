#pragma once

#include <QString>

namespace fw {

// Numbers never follow the user's locale: instrument commands and files
// always use '.' as the decimal point. Called once, right after the
// application object exists; nothing else in the program calls setlocale.
void InitNumericLocale();

// What the user's locale asks of number texts in files written for the
// user (CSV files): the decimal point, the list separator and whether the
// locale is Japanese. Read from the system locale on first use; the
// process locale is never switched to get them.
struct UserNumberFormat {
  QString decimalPoint = QStringLiteral(".");
  QString listSeparator = QStringLiteral(",");
  bool japanese = false;
};
UserNumberFormat GetUserNumberFormat();
// Replaces what GetUserNumberFormat answers (tests, a locale change); any
// thread.
void SetUserNumberFormat(const UserNumberFormat& format);
// Back to the system locale's answer.
void ResetUserNumberFormat();

// The toolkit's own texts (the standard buttons of message boxes and
// dialogs, the text field's menu) in the language of `sign` ("EN", "JA",
// a language's two letters): the toolkit's translation of that language
// as the system installed it. English, or a language without one, leaves
// the toolkit's English texts. UI thread. True when a translation is in use.
bool SetToolkitLanguage(const QString& sign);

}  // namespace fw
