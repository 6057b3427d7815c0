#pragma once

#include <QString>

#include <vector>

#include "framework/WinTypes.h"

// Dialog templates: the static description of a dialog's controls, in
// dialog units, from which Dialog and FormView build their windows.
//
// Coordinates are dialog units converted with fixed base units (6 x 13
// pixels: x * 6 / 4, y * 13 / 8, rounded), so a layout is the same on every
// machine. Controls are placed absolutely; code that moves controls later
// does pixel arithmetic on the rectangles these give. The tab order is the
// template order.
namespace fw {

constexpr int kDialogBaseUnitX = 6;
constexpr int kDialogBaseUnitY = 13;
// Pixel height of the dialog font (the classic 8-point dialog font at 96
// DPI) and of the selection field of a closed drop-down combo box.
constexpr int kDialogFontPixelHeight = 11;
constexpr int kComboClosedHeight = 21;
// The fewest choices a dropped list shows when it has them.
constexpr int kMinVisibleItems = 30;

// a * b / c rounded half away from zero, 32-bit intermediate safe.
int MulDiv(int a, int b, int c);
int DluToPixelX(int dlu);
int DluToPixelY(int dlu);
// Converts a rectangle given in dialog units (left, top, right, bottom) to
// pixels in place, each edge converted on its own.
void MapDialogRect(RECT& rect);
// The pixel rectangle of a template item (x, y, cx, cy in dialog units).
RECT DialogItemRect(int x, int y, int cx, int cy);

// The control class of a template item. The item's style selects the
// variant (BS_*, ES_*, CBS_*, SS_* bits); when a class's type bits are 0 the
// usual variant is taken: auto check box, auto radio button, drop-down list.
enum class CtlKind {
  Static,  // SS_LEFT unless the style says otherwise
  GroupBox,
  PushButton,
  DefPushButton,  // the dialog's default button (Enter)
  CheckBox,
  RadioButton,  // WS_GROUP on the first button of each group
  Edit,
  ComboBox,
  Spin,  // up-down arrows beside a buddy edit
  Progress,
  Custom,  // created by a registered class name (className)
  List,       // report list (ListCtrl)
  Tab,        // tab control (TabCtrl)
  IpAddress,  // four-field IPv4 address (IPAddressCtrl)
};

struct DlgItem {
  int id = 0;
  CtlKind kind = CtlKind::Static;
  DWORD style = 0;             // WS_TABSTOP, WS_GROUP, WS_DISABLED, control bits...
  const char* text = nullptr;  // UTF-8, may be null
  int x = 0, y = 0, cx = 0, cy = 0;
  const char* className = nullptr;  // CtlKind::Custom only
};

struct DlgTemplate {
  int id = 0;
  // WS_CHILD for a child dialog (a panel inside a page or pane); otherwise a
  // top-level window. WS_VISIBLE is implied for children.
  DWORD style = 0;
  int cx = 0, cy = 0;  // client size in dialog units
  const char* caption = nullptr;
  std::vector<DlgItem> items;
};

// Process-wide table of templates by id, for code that creates a dialog
// from an id it was given (a registry row, a stored choice). The template
// must outlive the program (a static). Each library registers its templates
// from one function that start-up calls (RegisterPaneDialogTemplates...),
// not from static initialisers: a static library leaves out an object file
// that nothing names, and its initialisers with it.
void RegisterDialogTemplate(const DlgTemplate& tpl);
const DlgTemplate* FindDialogTemplate(int id);
// The ids of every registered template, ascending.
std::vector<int> RegisteredDialogTemplateIds();
// The ids registered again with another template, ascending: the later one
// took the id's place, so a window made from the id shows it, never the
// first. A test may stand in for a template this way; the program's own
// templates each have an id of their own.
std::vector<int> ReplacedDialogTemplateIds();

}  // namespace fw
