#pragma once

namespace fw {

// Numbers never follow the user's locale: instrument commands and files
// always use '.' as the decimal point. Called once, right after the
// application object exists; nothing else in the program calls setlocale.
void InitNumericLocale();

}  // namespace fw
