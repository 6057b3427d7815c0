#pragma once

#include <QString>

#include "framework/ui/UiConstants.h"

namespace fw {
class Wnd;
}

// The program's message box: the text with the caption "PelmoraEfree",
// owned by `parent`, else by the main window, else by nobody; returns the
// button pressed (IDOK, IDYES...). Any thread: from a worker the box runs on
// the user-interface thread and the worker waits for the answer. In the
// windowless batch mode and without a display nothing is shown and nothing
// waits: the box is logged and answered with its default button.
int ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* parent = nullptr);
