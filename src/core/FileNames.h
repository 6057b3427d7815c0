#pragma once

#include <QString>

// Checks of file names the user types (settings files, CSV recordings).

// True when the file-name part of name (without folder and extension) is a
// reserved device name (AUX, CON, NUL, PRN, CLOCK$, COM0-9, LPT0-9), in any
// letter case.
bool IsReservedDeviceName(const QString& name);
// True when name holds one of \ / : * ? " < > | or is a reserved device
// name.
bool IsInvalidFileName(const QString& name);
