/*
 * Maps a message box type to its list of buttons, to the button its default bits pick and to the
 * answer that stands for cancelling.
 */
#include "framework/UiConstants.h"

namespace fw {

std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultMessageBoxAnswer(UINT type) {
  const std::vector<int> buttons = MessageBoxButtons(type);
  // The default bits, shifted down, are a zero-based position: 0x100 with MB_YESNO gives 1, so
  // IDNO. A position past the list falls back to the first button.
  const size_t index = ((type & MB_DEFMASK) >> 8);
  return buttons[index < buttons.size() ? index : 0];
}

int CancelMessageBoxAnswer(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDOK;
  }
}

}  // namespace fw
