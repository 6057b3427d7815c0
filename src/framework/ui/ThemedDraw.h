#pragma once

#include "framework/ui/DC.h"
#include "framework/ui/UiTypes.h"

// Themed push buttons, check boxes and frame controls, drawn by the
// application's widget style (QStyle) onto a DC. The theme handle names a
// widget class ("BUTTON"); while no style is active OpenThemeData gives
// null and the owner falls back to DrawFrameControl, which draws the
// classic bevels itself.
namespace fw {

class Wnd;

using HTHEME = void*;

// Button parts and their states.
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;
constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_UNCHECKEDDISABLED = 4;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_CHECKEDDISABLED = 8;
constexpr int CBS_MIXEDNORMAL = 9;
constexpr int CBS_MIXEDDISABLED = 12;

// DrawFrameControl types and states.
constexpr UINT DFC_BUTTON = 4;
constexpr UINT DFCS_BUTTONCHECK = 0x0000;
constexpr UINT DFCS_BUTTONRADIO = 0x0004;
constexpr UINT DFCS_BUTTONPUSH = 0x0010;
constexpr UINT DFCS_INACTIVE = 0x0100;
constexpr UINT DFCS_PUSHED = 0x0200;
constexpr UINT DFCS_CHECKED = 0x0400;
constexpr UINT DFCS_HOT = 0x1000;
constexpr UINT DFCS_FLAT = 0x4000;

// Whether themed drawing is on (the tests can turn it off).
bool IsThemeActive();
void SetThemeActive(bool active);

// A theme for the class ("BUTTON"); null while themes are off or for a class
// the style does not draw. CloseThemeData releases it.
HTHEME OpenThemeData(Wnd* wnd, const QString& classList);
void CloseThemeData(HTHEME theme);

// Draws a part in a state over `rect`, clipped to `clip` when given.
bool DrawThemeBackground(HTHEME theme, DC* dc, int part, int state, const RECT& rect, const RECT* clip = nullptr);

// The classic button faces: a raised (or, with DFCS_PUSHED, sunken) push
// button, a check box or a radio button.
bool DrawFrameControl(DC* dc, RECT* rect, UINT type, UINT state);

}  // namespace fw
