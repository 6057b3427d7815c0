#pragma once

#include "framework/WinTypes.h"

// Message numbers of the program.
//
// Standard messages keep their well-known numbers. The program's private
// messages are WM_USER-based and grouped by the thousand: 2024 onward for
// controls, panes and views, 3024 onward for bars, views and panels, 4024
// onward for measurement, 5024 for frames, 6024 onward for the rest and 7024
// from the simulator. Two names may share a number (a message is dispatched
// per window, so the receiver decides what it means):
//   1124  WM_WAIT_END and WM_RANGECONFIG_FOCUS (both WM_USER + 100)
//   2024  WM_LISTEDIT_COMMIT and WM_PIPE_MESSAGE
//   2027  WM_LISTEDIT_END_NEXT and WM_PIPE_CLOSED
//   510   WM_PANEL_RELOAD and WM_UPDATE_RATE_CHANGED
// 508 to 510 lie below WM_USER on purpose (their receivers have always used
// these numbers). WM_COPY_VIEW_SETTINGS and WM_SAVE_WAVE_CSV have no
// historical number; they take free numbers of the 6024 group. 6058 and 6059
// are unnamed messages that some views swallow.
namespace fw {

// Standard messages.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_TIMER = 0x0113;
// A power event (wParam) for the main window; the sleep lock's suspend and
// resume signal comes as one of these two.
constexpr UINT WM_POWERBROADCAST = 0x0218;
constexpr WPARAM PBT_APMSUSPEND = 4;
constexpr WPARAM PBT_APMRESUMEAUTOMATIC = 18;
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// Below WM_USER.
constexpr UINT WM_RELOAD_WAVE_PAGE = 508;
constexpr UINT WM_RELOAD_TREND_PAGE = 509;
constexpr UINT WM_PANEL_RELOAD = 510;
constexpr UINT WM_UPDATE_RATE_CHANGED = 510;

// WM_USER + n below 2024.
constexpr UINT WM_WAIT_END = WM_USER + 100;           // 1124
constexpr UINT WM_RANGECONFIG_FOCUS = WM_USER + 100;  // 1124
constexpr UINT WM_BATCH_RESULT = WM_USER + 256;       // 0x500

// Controls, panes and views.
constexpr UINT WM_LISTEDIT_COMMIT = 2024;
constexpr UINT WM_PIPE_MESSAGE = 2024;
constexpr UINT WM_LISTEDIT_COMMIT_NEXT = 2025;
constexpr UINT WM_LISTEDIT_END = 2026;
constexpr UINT WM_LISTEDIT_END_NEXT = 2027;
constexpr UINT WM_PIPE_CLOSED = 2027;
constexpr UINT WM_DATEEDIT_END = 2028;
constexpr UINT WM_DATEEDIT_END_NEXT = 2029;
constexpr UINT WM_TIMEEDIT_END = 2030;
constexpr UINT WM_TIMEEDIT_END_NEXT = 2031;
constexpr UINT WM_LIST_ITEMCLICK = 2032;
constexpr UINT WM_LIST_HEADERCLICK = 2033;
constexpr UINT WM_QUERY_LEAVE = 2034;
constexpr UINT WM_UPDATE_ASSISTANT = 2035;
constexpr UINT WM_QUERY_MEASURE_START = 2036;
constexpr UINT WM_MEASURE_STOPPED = 2037;
constexpr UINT WM_RANGE_UPDATED = 2038;
constexpr UINT WM_EQUIPMENT_CHANGED = 2039;
constexpr UINT WM_VIEW_SETUP_CHANGED = 2040;

// Bars, views and panels.
constexpr UINT WM_BAR_ACTIVATE = 3024;
constexpr UINT WM_BAR_DEACTIVATE = 3025;
constexpr UINT WM_SAVE_SCREEN = 3026;
constexpr UINT WM_OPEN_VIEW_SETUP = 3028;
constexpr UINT WM_ACTIVATE_VIEW_FRAME = 3029;
constexpr UINT WM_VIEW_UPDATE = 3030;
constexpr UINT WM_VIEW_STORE_LAYOUT = 3032;
constexpr UINT WM_VIEW_LOAD_LAYOUT = 3033;
constexpr UINT WM_PANEL_RELAYOUT = 3035;
constexpr UINT WM_RELAYOUT = 3036;
constexpr UINT WM_PANEL_SCROLL_TO = 3037;
constexpr UINT WM_PANEL_SCROLL_BACK = 3038;
constexpr UINT WM_MODE_SWITCHED = 3039;
constexpr UINT WM_RELOAD_SETTINGS = 3040;

// Measurement.
constexpr UINT WM_MEASURE_END = 4024;
constexpr UINT WM_MEASURE_ERROR = 4025;
constexpr UINT WM_MEASURE_FAIL = 4026;
constexpr UINT WM_EQUIPMENT_EXCEPTION = 4027;
constexpr UINT WM_COMM_RETRY = 4028;
constexpr UINT WM_MEASURE_NUMERIC = 4029;
constexpr UINT WM_MEASURE_WAVE = 4033;
constexpr UINT WM_MEASURE_WARNING = 4037;

// Frames.
constexpr UINT WM_QUERY_SPLITTER_FRAME = 5024;

// The rest.
constexpr UINT WM_LANGUAGE_CHANGED = 6024;
constexpr UINT WM_RESULTLIST_CHECKED = 6026;
constexpr UINT WM_RESULTLIST_QUERY = 6027;
constexpr UINT WM_RESULTLIST_SETCHECK = 6028;
constexpr UINT WM_TREE_ITEM_CHANGED = 6039;
constexpr UINT WM_UTILITY_DONE = 6040;
constexpr UINT WM_TREND_UPDATE = 6043;
constexpr UINT WM_INTEG_START = 6044;
constexpr UINT WM_INTEG_STOP = 6045;
constexpr UINT WM_INTEG_RESET = 6046;
constexpr UINT WM_NULL_COMMAND = 6048;
constexpr UINT WM_ANALYZE_RANGE = 6050;
constexpr UINT WM_VIEW_REFRESH = 6051;
constexpr UINT WM_MEASURE_ELAPSED = 6053;
constexpr UINT WM_PANEL_PAGEUP = 6055;
constexpr UINT WM_PANEL_PAGEDOWN = 6056;
constexpr UINT WM_LIST_SPACEKEY = 6057;
constexpr UINT WM_PRIVATE_6058 = 6058;  // unnamed; swallowed by some views
constexpr UINT WM_PRIVATE_6059 = 6059;  // unnamed; swallowed by some views
constexpr UINT WM_CLOSE_MEASURE_VIEW = 6060;
constexpr UINT WM_FILE_LOADED = 6061;
constexpr UINT WM_FILE_SAVED = 6062;
constexpr UINT WM_RECONNECT_EXCEPTION = 6063;
constexpr UINT WM_RECONNECT_PROGRESS_A = 6064;
constexpr UINT WM_RECONNECT_PROGRESS_B = 6065;
constexpr UINT WM_MEASURE_INTERVAL_CHANGED = 6066;
constexpr UINT WM_UDEF_EDIT_DONE = 6067;
constexpr UINT WM_COPY_VIEW_SETTINGS = 6068;  // no historical number
constexpr UINT WM_SAVE_WAVE_CSV = 6069;       // no historical number
constexpr UINT WM_CONNECT_DONE = 6070;        // no historical number

// From the simulator.
constexpr UINT WM_DEMO_STARTED = 7024;

}  // namespace fw
