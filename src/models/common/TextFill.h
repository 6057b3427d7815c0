#pragma once

#include <QString>

namespace models {

// A text with "%s" placeholders (a language text) filled without using it as
// a format: the first "%s" becomes `value`, "%%" becomes "%", and anything
// else, further "%s" included, stays as written. A translated text with a
// wrong placeholder count therefore reads oddly but never reaches past the
// arguments given.
QString FillTextArgument(const QString& text, const QString& value);

}  // namespace models
