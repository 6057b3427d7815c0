#pragma once

#include <QString>

#include <functional>

#include "framework/UiConstants.h"

namespace fw {
class Wnd;
}

// The program's one message box: the text with the caption "PelmoraEfree",
// owned by `owner`, else by the main window; returns the button pressed
// (IDOK, IDYES...). Any thread. Every library asks through this function;
// the window layer's box is installed behind it at start-up
// (SetMessageBoxHandler), so no library beneath the windows shows or
// creates a widget. While no handler is installed nothing is shown and
// nothing waits: the box is logged and answered with the answer that
// changes nothing (Cancel, No, Abort or OK).
int ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* owner = nullptr);
// The same box with the application text `textId` (CAppInterface::AppText).
int ShowMessageBoxById(int textId, fw::UINT flags, fw::Wnd* owner = nullptr);

// What shows the box: text, caption, flags, owner; returns the answer.
using MessageBoxHandler = std::function<int(const QString& text, const QString& caption, fw::UINT flags, fw::Wnd* owner)>;
// Installs the handler (nullptr removes it).
void SetMessageBoxHandler(MessageBoxHandler handler);
