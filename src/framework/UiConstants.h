/*
 * Gives the Win32 names and numbers to code that handles windows, controls and dialogs, as
 * compile-time constants without state. A number has meaning only within its group and the field
 * that carries it, since many values recur from group to group. Some groups are single bits to be
 * combined with OR, others are plain enumerations that must be compared whole, and some styles mix
 * both, with a mask to cut out the enumerated part. The functions at the end take a message-box
 * type built from the MB_* values and answer with the ID* results.
 */
#pragma once

#include <vector>

#include "framework/Messages.h"
#include "framework/WinTypes.h"

// The standard numbers of the window layer: dialog results, message-box
// flags, standard window messages, control notification codes, window and
// control style bits, show commands, key and mouse codes. They keep their
// well-known values so that code and stored data written against them read
// the same. The program's private messages live in framework/Messages.h.
namespace fw {

// ---- Dialog results and standard command ids --------------------------------
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;
// Shared by controls that need no id of their own, so it cannot single out one control.
constexpr int IDC_STATIC = -1;

// ---- Message boxes ----------------------------------------------------------
constexpr UINT MB_OK = 0x0;
// The button sets are numbers, not bits: 0x5 is Retry/Cancel, not a mix of 0x4 and 0x1. Cut them
// out with MB_TYPEMASK and compare; a test for the MB_OKCANCEL bit would also hit 0x3 and 0x5.
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
// A type has one hex digit per part: 0x124 is MB_YESNO (0x4), MB_ICONQUESTION (0x20) and
// MB_DEFBUTTON2 (0x100).
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
// Several icon names share a value, so a switch can list only one name of each.
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONSTOP = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
// Holds the bits of both 0x10 and 0x20, so the icon too must be masked with MB_ICONMASK and
// compared whole.
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
// Shifted right by 8, the masked part is the zero-based place of the default button: 0x200 gives
// 2, the third.
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
// This and the flags below lie above the three masked digits and leave buttons, icon and default
// button unchanged.
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// ---- Standard window messages (WM_NULL, WM_CLOSE, WM_TIMER, WM_USER and
// WM_APP are in Messages.h) ----------------------------------------------------
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
// WM_ACTIVATE's wParam when a window loses the activation.
constexpr WPARAM WA_INACTIVE = 0;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Stands out of numeric order here; its number is between WM_SHOWWINDOW and WM_SETFONT.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// Each button's messages run down, up, double-click, and the next button starts three higher: left
// 0x0201, right 0x0204, middle 0x0207.
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
// The non-client messages, for the title bar and frame, are the client ones less 0x0160: 0x0201
// becomes 0x00A1 and 0x0204 becomes 0x00A4.
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;

// ---- Button notifications (WM_COMMAND) and states --------------------------
constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_DOUBLECLICKED = 5;
// A second name for the same code, so the two cannot both be cases of one switch.
constexpr UINT BN_DBLCLK = 5;
constexpr UINT BN_SETFOCUS = 6;
constexpr UINT BN_KILLFOCUS = 7;
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
// Not zero, yet not checked: compare a state with BST_CHECKED instead of treating it as a bool.
constexpr int BST_INDETERMINATE = 2;

// ---- Edit notifications -----------------------------------------------------
constexpr UINT EN_SETFOCUS = 0x0100;
// Notification codes are per kind of control: losing the focus is 0x0200 here, 7 for a button and
// 4 for a combo box. A handler must know the sender before it reads the code.
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
// In Win32 this one comes before EN_CHANGE, just ahead of the redraw, although its number is
// higher.
constexpr UINT EN_UPDATE = 0x0400;
// Ends in 1, unlike the even steps of 0x0100 before it.
constexpr UINT EN_MAXTEXT = 0x0501;

// ---- Combo box notifications and results ------------------------------------
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
// In Win32 this reports a choice accepted from the list and the next one a choice given up, so
// CBN_SELCHANGE alone does not settle it.
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;
// Item indexes start at 0, so -1 cannot be an item; check for it before using a result as an
// index.
constexpr int CB_ERR = -1;

// ---- Static notifications ----------------------------------------------------
constexpr UINT STN_CLICKED = 0;
// The same number as CBN_SELCHANGE, told apart only by the sending control.
constexpr UINT STN_DBLCLK = 1;

// ---- WM_NOTIFY codes (negative numbers carried in an unsigned field) ---------
constexpr UINT NM_FIRST = 0u;
// Unsigned subtraction wraps by definition: with a 32-bit UINT this is 0xFFFFFFFF, which reads as
// -1 when converted to int.
constexpr UINT NM_OUTOFMEMORY = NM_FIRST - 1u;
constexpr UINT NM_CLICK = NM_FIRST - 2u;
constexpr UINT NM_DBLCLK = NM_FIRST - 3u;
constexpr UINT NM_RETURN = NM_FIRST - 4u;
constexpr UINT NM_RCLICK = NM_FIRST - 5u;
constexpr UINT NM_RDBLCLK = NM_FIRST - 6u;
constexpr UINT NM_SETFOCUS = NM_FIRST - 7u;
constexpr UINT NM_KILLFOCUS = NM_FIRST - 8u;
constexpr UINT NM_CUSTOMDRAW = NM_FIRST - 12u;

// Each control family counts down from its own base, far enough apart that the codes named here do
// not collide. LVN_ITEMCHANGED is -101, or 0xFFFFFF9B in 32 bits.
constexpr UINT LVN_FIRST = 0u - 100u;
constexpr UINT LVN_ITEMCHANGING = LVN_FIRST - 0u;
constexpr UINT LVN_ITEMCHANGED = LVN_FIRST - 1u;
constexpr UINT LVN_COLUMNCLICK = LVN_FIRST - 8u;
constexpr UINT LVN_KEYDOWN = LVN_FIRST - 55u;
// The label-edit and display-info offsets are those of the wide-character forms in Win32; the
// narrow forms have other numbers.
constexpr UINT LVN_BEGINLABELEDIT = LVN_FIRST - 75u;
constexpr UINT LVN_ENDLABELEDIT = LVN_FIRST - 76u;
constexpr UINT LVN_GETDISPINFO = LVN_FIRST - 77u;

constexpr UINT HDN_FIRST = 0u - 300u;
constexpr UINT HDN_ITEMSTATEICONCLICK = HDN_FIRST - 16u;
// From here on the header codes are likewise the wide-character ones.
constexpr UINT HDN_ITEMCHANGED = HDN_FIRST - 21u;
constexpr UINT HDN_ITEMCLICK = HDN_FIRST - 22u;
constexpr UINT HDN_DIVIDERDBLCLICK = HDN_FIRST - 25u;

constexpr UINT TVN_FIRST = 0u - 400u;
// The tree codes also use the wide-character offsets; this one comes to -451.
constexpr UINT TVN_SELCHANGED = TVN_FIRST - 51u;
constexpr UINT TVN_ITEMEXPANDED = TVN_FIRST - 55u;
constexpr UINT TVN_BEGINLABELEDIT = TVN_FIRST - 59u;
constexpr UINT TVN_ENDLABELEDIT = TVN_FIRST - 60u;

constexpr UINT TCN_FIRST = 0u - 550u;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1u;
// In Win32 this is sent before the tab changes and TCN_SELCHANGE after it, the reverse of their
// numbering.
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2u;

constexpr UINT UDN_FIRST = 0u - 721u;
constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1u;

constexpr UINT DTN_FIRST = 0u - 740u;
// Comes to -759.
constexpr UINT DTN_DATETIMECHANGE = DTN_FIRST - 19u;

// ---- Window styles ----------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// The top bit of 32, so styles must stay in an unsigned type. WS_OVERLAPPED is 0 and cannot be
// tested with AND; it means that neither this nor WS_CHILD is set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
// Equals WS_BORDER | WS_DLGFRAME. Test with (style & WS_CAPTION) == WS_CAPTION, as a plain
// non-zero test also accepts a window with just a border.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The same bits as WS_GROUP and WS_TABSTOP: on a child control they steer keyboard movement, on a
// top-level window they add the title-bar boxes.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Adds up to 0x00CF0000.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

// Dialog template styles.
constexpr DWORD DS_MODALFRAME = 0x80;
// Dialog and control styles use the low 16 bits and leave the high ones to WS_*. They overlap each
// other: 0x80 is DS_MODALFRAME, SS_NOPREFIX, BS_BITMAP or ES_AUTOHSCROLL, depending on the window.
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;

// Static styles.
constexpr DWORD SS_LEFT = 0x0;
constexpr DWORD SS_CENTER = 0x1;
constexpr DWORD SS_RIGHT = 0x2;
constexpr DWORD SS_ICON = 0x3;
constexpr DWORD SS_BLACKRECT = 0x4;
constexpr DWORD SS_WHITERECT = 0x6;
constexpr DWORD SS_SIMPLE = 0xB;
constexpr DWORD SS_LEFTNOWORDWRAP = 0xC;
constexpr DWORD SS_OWNERDRAW = 0xD;
constexpr DWORD SS_BITMAP = 0xE;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// The low five bits are one number, the rest are flags: 0x20E is SS_BITMAP with SS_CENTERIMAGE.
// SS_ICON, 0x3, is not SS_CENTER plus SS_RIGHT.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_CENTERIMAGE = 0x200;
constexpr DWORD SS_SUNKEN = 0x1000;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0;
constexpr DWORD BS_DEFPUSHBUTTON = 0x1;
constexpr DWORD BS_CHECKBOX = 0x2;
constexpr DWORD BS_AUTOCHECKBOX = 0x3;
constexpr DWORD BS_RADIOBUTTON = 0x4;
constexpr DWORD BS_3STATE = 0x5;
constexpr DWORD BS_AUTO3STATE = 0x6;
constexpr DWORD BS_GROUPBOX = 0x7;
constexpr DWORD BS_AUTORADIOBUTTON = 0x9;
constexpr DWORD BS_OWNERDRAW = 0xB;
// Needed before comparing a button's kind: 0x1003 is BS_AUTOCHECKBOX with BS_PUSHLIKE. Testing the
// bit of BS_DEFPUSHBUTTON alone would match every odd kind.
constexpr DWORD BS_TYPEMASK = 0xF;
constexpr DWORD BS_LEFTTEXT = 0x20;
constexpr DWORD BS_ICON = 0x40;
constexpr DWORD BS_BITMAP = 0x80;
constexpr DWORD BS_PUSHLIKE = 0x1000;
constexpr DWORD BS_MULTILINE = 0x2000;
constexpr DWORD BS_NOTIFY = 0x4000;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0;
constexpr DWORD ES_CENTER = 0x1;
constexpr DWORD ES_RIGHT = 0x2;
// From here on the edit styles are independent bits; only the alignment in the lowest two is a
// choice of one.
constexpr DWORD ES_MULTILINE = 0x4;
constexpr DWORD ES_UPPERCASE = 0x8;
constexpr DWORD ES_LOWERCASE = 0x10;
constexpr DWORD ES_PASSWORD = 0x20;
constexpr DWORD ES_AUTOVSCROLL = 0x40;
constexpr DWORD ES_AUTOHSCROLL = 0x80;
constexpr DWORD ES_NOHIDESEL = 0x100;
constexpr DWORD ES_READONLY = 0x800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// Edit messages (SendMessage to an Edit).
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT EM_SCROLLCARET = 0x00B7;
constexpr UINT EM_REPLACESEL = 0x00C2;
constexpr UINT EM_LIMITTEXT = 0x00C5;
constexpr UINT EM_SETREADONLY = 0x00CF;

// Combo box styles.
constexpr DWORD CBS_SIMPLE = 0x1;
constexpr DWORD CBS_DROPDOWN = 0x2;
constexpr DWORD CBS_DROPDOWNLIST = 0x3;
// Equal to CBS_DROPDOWNLIST, which has the bits of both other kinds. Mask and compare, since a
// test for CBS_DROPDOWN alone also matches the list form.
constexpr DWORD CBS_TYPEMASK = 0x3;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x10;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x20;
constexpr DWORD CBS_AUTOHSCROLL = 0x40;
constexpr DWORD CBS_SORT = 0x100;
constexpr DWORD CBS_HASSTRINGS = 0x200;

// Up-down (spin) styles.
constexpr DWORD UDS_WRAP = 0x1;
constexpr DWORD UDS_SETBUDDYINT = 0x2;
constexpr DWORD UDS_ALIGNRIGHT = 0x4;
constexpr DWORD UDS_ALIGNLEFT = 0x8;
constexpr DWORD UDS_AUTOBUDDY = 0x10;
constexpr DWORD UDS_ARROWKEYS = 0x20;
constexpr DWORD UDS_HORZ = 0x40;
constexpr DWORD UDS_NOTHOUSANDS = 0x80;

// Progress bar styles and messages.
constexpr DWORD PBS_SMOOTH = 0x1;
constexpr DWORD PBS_VERTICAL = 0x4;
// Numbers from WM_USER up belong to the window class that receives them, so these mean progress
// only when sent to a progress bar.
constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// In Win32 PBM_SETRANGE packs both ends into 16-bit halves of one parameter, while this one takes
// each end whole.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;

// ---- ShowWindow commands ----------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// Show commands are an enumeration, with second names for 1 and 3; they are not to be combined.
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
// The NO flags switch parts off, so a value of 0 applies size, position and order together;
// SWP_NOSIZE | SWP_NOMOVE is 0x0003.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// RedrawWindow flags (the window is always redrawn whole).
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;

// WM_SIZE kinds.
constexpr UINT SIZE_RESTORED = 0;
// Not the show-command numbers: minimized is 1 here but 2 as SW_SHOWMINIMIZED, maximized 2 here
// but 3 there.
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// Scroll codes (WM_HSCROLL, WM_VSCROLL).
constexpr UINT SB_LINEUP = 0;
// The horizontal bar uses the same codes, with up meaning left and down meaning right.
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
constexpr UINT SB_THUMBPOSITION = 4;
// Sent in Win32 while the thumb is being dragged; SB_THUMBPOSITION comes when it is let go.
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// Mouse key flags (wParam of mouse messages).
constexpr UINT MK_LBUTTON = 0x1;
// Bits that add up: 0x9 is the left button with Control held.
constexpr UINT MK_RBUTTON = 0x2;
constexpr UINT MK_SHIFT = 0x4;
constexpr UINT MK_CONTROL = 0x8;
constexpr UINT MK_MBUTTON = 0x10;

// Virtual key codes.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
// The Alt key.
constexpr UINT VK_MENU = 0x12;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
// Page Up; VK_NEXT is Page Down.
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
// Key codes are not characters: 0x25 is '%' and VK_DELETE, 0x2E, is '.' in ASCII. Compare them
// with WM_KEYDOWN values, not with those of WM_CHAR.
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
constexpr UINT VK_F1 = 0x70;
constexpr UINT VK_F2 = 0x71;
// Function keys are consecutive, so Fn is VK_F1 + n - 1: 0x70 + 4.
constexpr UINT VK_F5 = 0x74;

// Owner drawing.
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODT_COMBOBOX = 3;
// A state bit, although it stands among the control kinds: it marks the drawing of the combo box's
// own field rather than a list item.
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODS_SELECTED = 0x1;
// States combine, so test each bit: 0x11 is selected with focus. ODS_SELECTED equals
// ODA_DRAWENTIRE in number but belongs to another field.
constexpr UINT ODS_DISABLED = 0x4;
constexpr UINT ODS_CHECKED = 0x8;
constexpr UINT ODS_FOCUS = 0x10;

// System colour indexes (GetSysColor).
constexpr int COLOR_SCROLLBAR = 0;
// These are indexes to look a colour up with, not colour values, and 0 is a valid one.
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_ACTIVECAPTION = 2;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_BTNFACE = 15;
// The 3D names repeat button colours under the same index, here 15, and below 16 and 20.
constexpr int COLOR_3DFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_3DSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
constexpr int COLOR_3DHILIGHT = 20;
constexpr int COLOR_3DDKSHADOW = 21;
constexpr int COLOR_3DLIGHT = 22;
constexpr int COLOR_INFOTEXT = 23;
constexpr int COLOR_INFOBK = 24;

// ---- Message-box answers -----------------------------------------------------
// The buttons of a box's MB_* type, left to right.
std::vector<int> MessageBoxButtons(UINT type);
// The button that Enter would press: the MB_DEFBUTTONn button of the set.
int DefaultMessageBoxAnswer(UINT type);
// The answer when the box is dismissed without a choice: IDCANCEL when the
// set has Cancel, IDNO for Yes/No, IDABORT for Abort/Retry/Ignore, else IDOK.
int CancelMessageBoxAnswer(UINT type);


}  // namespace fw
