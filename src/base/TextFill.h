#pragma once

#include <QString>
#include <QStringList>

// Texts with "%s" placeholders (language texts) filled without using them
// as formats: the n-th "%s" becomes values[n], "%%" becomes "%", and
// anything else, a "%s" beyond the values included, stays as written. A
// translated text with a wrong placeholder count therefore reads oddly but
// never reaches past the values given, and a value is never filled again.
QString FillTextArguments(const QString& text, const QStringList& values);

// The same with one value.
QString FillTextArgument(const QString& text, const QString& value);
