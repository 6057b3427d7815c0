#pragma once

#include <QString>

namespace qx9600 {

// The option codes this model knows, in their fixed order ("G5", "G6",
// "DT", "FQ", "DA20", "MTR1", "MTR2"), each kept when the text contains it
// anywhere; comma-separated. Codes outside the list are dropped.
QString GetOptionText(const QString& options);

}  // namespace qx9600
