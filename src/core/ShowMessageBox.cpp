/*
 * Forwards its arguments unchanged to the framework's message box, adding a fixed caption.
 */
#include "core/ShowMessageBox.h"

#include "framework/ui/MessageBox.h"

int ShowMessageBox(const QString& text, fw::UINT flags, fw::Wnd* parent) {
  return fw::MessageBox(text, QStringLiteral("PelmoraEfree"), flags, parent);
}
