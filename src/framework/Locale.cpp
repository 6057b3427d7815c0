#include "framework/Locale.h"

#include <clocale>

namespace fw {

void InitNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace fw
