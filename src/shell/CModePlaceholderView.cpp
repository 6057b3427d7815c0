/*
 * Paints the name of a mode, centred on a light grey area, and answers the few messages that a
 * mode's view must react to; the name is looked up afresh at each draw, so nothing but the mode
 * number is stored.
 */
#include "shell/CModePlaceholderView.h"

#include "base/LangText.h"
#include "core/ViewManager.h"
#include "framework/Messages.h"
#include "framework/ui/DC.h"

namespace {

// The assistant's name of each mode (group 1).
QString ModeName(int mode) {
  switch (mode) {
    case AppModeConnect: return GetLangText(1, 21);
    case AppModeSetting: return GetLangText(1, 22);
    case AppModeMeasure: return GetLangText(1, 23);
    case AppModeAnalyze: return GetLangText(1, 24);
    case AppModeFile: return GetLangText(1, 25);
    case AppModeExit: return GetLangText(1, 27);
    // An unlisted mode gives an empty name, so the view shows the plain background.
    default: return QString();
  }
}

}  // namespace

void CModePlaceholderView::OnDraw(fw::DC* dc) {
  fw::RECT r;
  GetClientRect(&r);
  dc->FillSolidRect(r, fw::RGB(240, 240, 240));
  dc->SetBkMode(fw::TRANSPARENT);
  dc->SetTextColor(fw::RGB(90, 90, 90));
  dc->DrawText(ModeName(mode_), &r, fw::DT_CENTER | fw::DT_VCENTER | fw::DT_SINGLELINE);
}

fw::LRESULT CModePlaceholderView::WindowProc(fw::UINT message, fw::WPARAM wParam, fw::LPARAM lParam) {
  if (message == fw::WM_LANGUAGE_CHANGED) {
    // A repaint is enough, since OnDraw reads the name in the new language.
    Invalidate();
    return 1;
  }
  // Nothing runs in a placeholder: a run may start and the mode may be left.
  if (message == fw::WM_QUERY_MEASURE_START || message == fw::WM_QUERY_LEAVE) return 1;
  return fw::View::WindowProc(message, wParam, lParam);
}
