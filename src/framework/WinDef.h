// Window-level types and constants of the framework: handles, messages and notification codes, styles and
// the structures the window classes pass to their handlers.
#pragma once

#include "framework/core/Types.h"

// Supplies the Win32 vocabulary that window code speaks on top of Qt: handle types, message
// numbers, style bits and the records handed to handlers. An event becomes a message number with
// wParam and lParam, and commands and notifications are reduced to one int code for routing, with
// WM_NOTIFY codes packed by CnNotify. Many values share numbers across families, so a constant has
// meaning only in the field or parameter it belongs to. Some families are bit flags and others are
// small enumerations inside a mask, which decides whether to test with & or to compare after
// masking. The bitmap structures alone must match an external byte layout.
class QWidget;
class CDC;
struct FwBrush;
struct FwFont;
struct FwPen;
struct FwBitmap;
struct FwPalette;
struct FwIcon;
struct FwMenu;
struct FwAccel;
struct FwDC;

// ---- handles -----------------------------------------------------------------------------------------------
// A window handle is the Qt widget itself; the other handles point at framework-owned objects.
using HWND = QWidget*;
using HDC = FwDC*;
using HBRUSH = FwBrush*;
using HFONT = FwFont*;
using HPEN = FwPen*;
using HBITMAP = FwBitmap*;
using HPALETTE = FwPalette*;
using HICON = FwIcon*;
using HCURSOR = FwIcon*;
using HMENU = FwMenu*;
using HACCEL = FwAccel*;
using HGDIOBJ = void*;
using HINSTANCE = void*;
using HMODULE = void*;
using HRSRC = const void*;
using HGLOBAL = void*;

// ---- messages the program names (sent through CWnd::SendMessage / PostMessage) -----------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SETICON = 0x0080;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
// Under Win32 rules a key pressed while Alt is held arrives as WM_SYSKEYDOWN, not WM_KEYDOWN, so
// code that looks for Alt combinations has to accept both.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_INITMENU = 0x0116;
// This value is also the high word of the codes CnNotify builds, so changing it changes the
// routing codes as well.
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_KICKIDLE = 0x036A;
// Start of the range for private messages; the message numbers above in this list, WM_KICKIDLE
// included, lie below it. A private message should be numbered WM_USER + n so that it cannot match
// one of them.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;   // WM_CTLCOLORMSGBOX + CTLCOLOR_xxx
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
constexpr UINT WM_CTLCOLORBTN = 0x0135;
constexpr UINT WM_CTLCOLORDLG = 0x0136;
constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr UINT WM_CTLCOLORSTATIC = 0x0138;

// control messages that go through the control object's WindowProc (CButton::GetCheck sends BM_GETCHECK ...)
constexpr UINT BM_GETCHECK = 0x00F0;
// BM_SETCHECK takes one of BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE, while BM_GETSTATE can
// return these combined with the pushed and focus bits.
constexpr UINT BM_SETCHECK = 0x00F1;
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr UINT BM_SETSTYLE = 0x00F4;
constexpr UINT BM_CLICK = 0x00F5;
constexpr UINT LB_SETSEL = 0x0185;
constexpr UINT LB_SETCARETINDEX = 0x019E;
constexpr UINT LB_GETCARETINDEX = 0x019F;

// WM_SIZE types
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// WM_ACTIVATE states
constexpr UINT WA_INACTIVE = 0;
// Both active states are nonzero and WA_INACTIVE is zero, so a plain truth test tells activation
// from deactivation; compare with WA_CLICKACTIVE only when the mouse matters.
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;

// WM_SETICON
constexpr WPARAM ICON_SMALL = 0;
constexpr WPARAM ICON_BIG = 1;

// WM_SYSCOMMAND
constexpr UINT SC_SIZE = 0xF000;
// The SC_ values leave their low four bits zero because Win32 may use those bits internally. Mask
// before comparing: 0xF012 & 0xFFF0 gives 0xF010, which is SC_MOVE.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_RESTORE = 0xF120;

// ---- command and notification codes ------------------------------------------------------------------------
// Command routing codes (CCmdTarget::OnCmdMsg): a WM_COMMAND notification code as it is (0 for menus,
// accelerators and clicks), CN_UPDATE_COMMAND_UI for update handlers, MAKELONG(code, WM_NOTIFY) for WM_NOTIFY.
constexpr int CN_COMMAND = 0;
// As an int this has all bits set, so its high word is 0xFFFF. It can equal neither a plain
// notification code, which is zero or positive, nor a CnNotify code, whose high word is 0x004E.
constexpr int CN_UPDATE_COMMAND_UI = -1;
// Packs the low 16 bits of the code under WM_NOTIFY in the high word. NM_CLICK is -2, whose low
// word is 0xFFFE, so the result is 0x004EFFFE; UDN_DELTAPOS is -722 and gives 0x004EFD2E. The high
// word keeps these apart from WM_COMMAND codes, and the cast to WORD makes a signed code and its
// unsigned copy in NMHDR::code pack to the same value.
constexpr int CnNotify(int nmCode) { return static_cast<int>(MAKELONG(static_cast<WORD>(nmCode), WM_NOTIFY)); }

constexpr int BN_CLICKED = 0;
// Notification codes are unique only within one kind of control: 5 is BN_DOUBLECLICKED,
// LBN_KILLFOCUS and CBN_EDITCHANGE alike, and 4 is LBN_SETFOCUS but CBN_KILLFOCUS. A handler has
// to be chosen by control id together with the code.
constexpr int BN_DOUBLECLICKED = 5;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int EN_UPDATE = 0x0400;
constexpr int EN_MAXTEXT = 0x0501;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;

// WM_NOTIFY codes
constexpr int NM_FIRST = 0;
// WM_NOTIFY codes count downwards from their family's base, so they are negative as int and become
// large values in the unsigned NMHDR::code.
constexpr int NM_CLICK = NM_FIRST - 2;
constexpr int NM_DBLCLK = NM_FIRST - 3;
constexpr int UDN_FIRST = -721;
constexpr int UDN_DELTAPOS = UDN_FIRST - 1;

// Common head of the WM_NOTIFY records. The receiver gets a pointer to this part, reads code, and
// only then knows which larger structure it may cast to.
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};
using LPNMHDR = NMHDR*;

// hdr must stay the first member: a pointer to it is then also a pointer to the whole record,
// which is what makes the cast from LPNMHDR valid.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    // The proposed change, not the new position. With iPos 5 and iDelta -1 the control is about to
    // go to 4, and under Win32 rules a nonzero result from the UDN_DELTAPOS handler stops that.
    int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

// One step of up-down acceleration: once the button has been held for nSec seconds the position
// moves by nInc. Tables are ordered by rising nSec; with {0,1}, {2,5}, {5,20} a button held for
// three seconds steps by 5.
struct UDACCEL {
    UINT nSec = 0;
    UINT nInc = 0;
};

// ---- ids of the framework's own commands ------------------------------------------------------------------
constexpr UINT ID_FILE_NEW = 0xE100;
// The framework's ids sit at 0xE000 and above. A program id chosen in that range could match one
// of them and reach the wrong handler.
constexpr UINT ID_FILE_OPEN = 0xE101;
constexpr UINT ID_FILE_SAVE = 0xE103;
constexpr UINT ID_EDIT_COPY = 0xE122;
constexpr UINT ID_EDIT_CUT = 0xE123;
constexpr UINT ID_EDIT_PASTE = 0xE125;
constexpr UINT ID_EDIT_UNDO = 0xE12B;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr UINT AFX_IDS_IDLEMESSAGE = 0xE001;

// ---- window styles -----------------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, the union of WS_BORDER and WS_DLGFRAME. Test it with (style & WS_CAPTION) ==
// WS_CAPTION, since a window with only a border also gives a nonzero result for the plain &.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Same bit as WS_GROUP, just as WS_MAXIMIZEBOX shares its bit with WS_TABSTOP. The meaning depends
// on the window: on a child control the bits steer keyboard navigation, on a captioned frame they
// add the title buttons.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_OVERLAPPED contributes nothing because it is zero, so it cannot be
// tested for with &.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                      WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
// The low 16 bits of a style belong to the window's class, so this bit has the same value as
// CBRS_BOTTOM and must only be read on a frame's style.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;

// button styles (the low four bits are the button type)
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
// Button types are numbers, not flags: BS_AUTOCHECKBOX (0x3) contains the bit of BS_CHECKBOX
// (0x2). Compare (style & BS_TYPEMASK) with one type, and clear the mask before putting in
// another.
constexpr DWORD BS_TYPEMASK = 0xF;

constexpr int BST_UNCHECKED = 0x0;
constexpr int BST_CHECKED = 0x1;
constexpr int BST_INDETERMINATE = 0x2;
// From here on the values are independent bits laid over the check state in the low two bits. A
// state of 0x5 is checked and pushed, so mask with 0x3 before comparing with BST_CHECKED.
constexpr int BST_PUSHED = 0x4;
constexpr int BST_FOCUS = 0x8;

// edit styles
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;
constexpr DWORD ES_NUMBER = 0x2000;

// static styles
constexpr DWORD SS_LEFT = 0x00;
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_BITMAP = 0x0E;
constexpr DWORD SS_ETCHEDHORZ = 0x10;
constexpr DWORD SS_ETCHEDVERT = 0x11;
constexpr DWORD SS_ETCHEDFRAME = 0x12;
// The types under this mask are numbers as well: SS_ICON (0x03) equals SS_CENTER | SS_RIGHT. The
// styles after it lie outside the mask and can be combined with a type.
constexpr DWORD SS_TYPEMASK = 0x1F;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr DWORD SS_NOTIFY = 0x100;
constexpr DWORD SS_SUNKEN = 0x1000;

// list box styles
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;

// combo box styles
constexpr DWORD CBS_SIMPLE = 0x0001;
constexpr DWORD CBS_DROPDOWN = 0x0002;
// Equals CBS_SIMPLE | CBS_DROPDOWN, so testing for CBS_DROPDOWN with & also matches a drop-down
// list. Compare the low two bits as a whole.
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;

// up-down styles
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_HORZ = 0x0040;

// dialog-bar sides
constexpr DWORD CBRS_TOP = 0x2000;
constexpr DWORD CBRS_BOTTOM = 0x8000;
constexpr DWORD CBRS_LEFT = 0x1000;
constexpr DWORD CBRS_RIGHT = 0x4000;
// Union of the four side bits, used as a mask to extract or clear the side a bar is docked to.
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0400;

// list and combo results
constexpr int LB_ERR = -1;
// Zero is success here and also a valid first index, so results must be compared with LB_ERR and
// not tested for truth.
constexpr int LB_OKAY = 0;
constexpr int CB_ERR = -1;

// ---- ShowWindow, SetWindowPos, RedrawWindow -------------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// Another name for the value of SW_SHOWNORMAL, as SW_MAXIMIZE is for SW_SHOWMAXIMIZED; a switch
// cannot list both names of a pair as cases.
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// The SWP_NO flags switch parts off, so passing 0 moves, resizes and reorders the window. To only
// show it, combine SWP_NOSIZE, SWP_NOMOVE, SWP_NOZORDER and SWP_SHOWWINDOW, which is 0x0047.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
// Has an effect only together with RDW_INVALIDATE under Win32 rules. A full immediate repaint is
// RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW, or 0x0105.
constexpr UINT RDW_ERASE = 0x0004;
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;

// Special z-order positions for SetWindowPos.
extern const HWND HWND_TOP;
// These stand for positions and not for windows, although their type is QWidget*. Compare an
// insert-after handle with them before using it as a widget.
extern const HWND HWND_TOPMOST;
extern const HWND HWND_NOTOPMOST;

// ---- owner draw ----------------------------------------------------------------------------------------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x1;
constexpr UINT ODA_SELECT = 0x2;
constexpr UINT ODA_FOCUS = 0x4;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

// What an owner-draw handler gets for one item. CtlType holds a single ODT_ value, while
// itemAction and itemState are bit sets: a selected item with the focus has state 0x0011.
struct DRAWITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    // Check for this value before using itemID as an index, because an empty list may still ask
    // for its focus rectangle to be drawn.
    UINT itemID = 0;            // list item index; (UINT)-1 for an empty list
    UINT itemAction = 0;
    UINT itemState = 0;
    HWND hwndItem = nullptr;
    HDC hDC = nullptr;
    RECT rcItem;
    DWORD_PTR itemData = 0;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Here data flows back: the handler receives the ids and itemData and writes itemWidth and
// itemHeight, which start at 0.
struct MEASUREITEMSTRUCT {
    UINT CtlType = 0;
    UINT CtlID = 0;
    UINT itemID = 0;
    UINT itemWidth = 0;
    UINT itemHeight = 0;
    DWORD_PTR itemData = 0;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

// ---- control colours -----------------------------------------------------------------------------------------
constexpr UINT CTLCOLOR_MSGBOX = 0;
// The order must follow the WM_CTLCOLOR messages, since the message is found by addition:
// CTLCOLOR_STATIC is 6, and 0x0132 + 6 is WM_CTLCOLORSTATIC, 0x0138.
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// ---- text drawing --------------------------------------------------------------------------------------------
constexpr UINT DT_TOP = 0x0000;
// Zero like DT_TOP, so both are merely the absence of the other alignment bits and cannot be
// tested with &.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
// By the Win32 rules this and DT_BOTTOM work only together with DT_SINGLELINE.
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_NOCLIP = 0x0100;
// Measures instead of drawing: the rectangle is adjusted to the text and nothing is painted.
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD CBM_INIT = 0x04;
constexpr int COLORONCOLOR = 3;
constexpr int HALFTONE = 4;

// stock objects
constexpr int WHITE_BRUSH = 0;
// Brushes, pens and the font share one index range (0 to 5, 6 to 8, and 17), so the index alone
// decides what kind of object a stock handle refers to, and a caller must cast to that kind.
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int DEFAULT_GUI_FONT = 17;

constexpr int PS_SOLID = 0;
constexpr int PS_NULL = 5;

// GetDeviceCaps
constexpr int BITSPIXEL = 12;
// Colour depth is BITSPIXEL times PLANES, for example 32 * 1.
constexpr int PLANES = 14;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int NUMCOLORS = 24;

// GetSystemMetrics
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// GetSysColor
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_HIGHLIGHTTEXT = 14;
constexpr int COLOR_3DFACE = COLOR_BTNFACE;

// ---- fonts ---------------------------------------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

struct LOGFONT {
    LONG lfHeight = 0;          // negative: character height in pixels
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    // Holds 31 characters and the terminating zero; a longer name has to be cut when it is copied
    // in, with the terminator kept.
    char lfFaceName[LF_FACESIZE] = {};
};
using LPLOGFONT = LOGFONT*;

// By the Win32 definition tmHeight is tmAscent + tmDescent, for example 12 + 3 = 15. Internal
// leading is already inside that height; external leading is extra space to add between lines.
struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
};

// ---- bitmaps (the packed DIB layout of .bmp files and bitmap resources) ---------------------------------------
#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    // Without one-byte packing the compiler would put two padding bytes after this WORD and each
    // later field would be read from the wrong place. Packed, the header is 14 bytes.
    WORD bfType = 0;
    DWORD bfSize = 0;
    WORD bfReserved1 = 0;
    WORD bfReserved2 = 0;
    // Counted from the start of the file, not from the end of the headers. With a 40-byte info
    // header and 256 RGBQUAD colours it is 14 + 40 + 1024 = 1078.
    DWORD bfOffBits = 0;
};
struct BITMAPINFOHEADER {
    // The header's own size, and the way to tell the formats apart: 12 marks a BITMAPCOREHEADER,
    // 40 this structure. Read it before any other field.
    DWORD biSize = 0;
    LONG biWidth = 0;
    // Positive means the rows are stored bottom-up, negative top-down, so take the absolute value
    // for sizes. Each row is padded to four bytes: 5 pixels at 24 bits are 15 bytes, stored as 16.
    LONG biHeight = 0;
    WORD biPlanes = 0;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    // Zero does not mean an empty colour table: at 8 bits per pixel or less it stands for the full
    // 2^biBitCount entries.
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};
// The older header. Its width and height are 16-bit fields at other offsets, and its colour table
// is made of three-byte RGBTRIPLE entries.
struct BITMAPCOREHEADER {
    DWORD bcSize = 0;
    WORD bcWidth = 0;
    WORD bcHeight = 0;
    WORD bcPlanes = 0;
    WORD bcBitCount = 0;
};
// Blue comes first, the reverse of PALETTEENTRY, so copying between the two must go field by
// field.
struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};
struct RGBTRIPLE {
    BYTE rgbtBlue = 0;
    BYTE rgbtGreen = 0;
    BYTE rgbtRed = 0;
};
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // Placeholder for a table of variable length. sizeof(BITMAPINFO) counts one entry only; a
    // buffer for 256 colours needs 40 + 256 * 4 = 1064 bytes.
    RGBQUAD bmiColors[1];
};
#pragma pack(pop)
using LPBITMAPINFOHEADER = BITMAPINFOHEADER*;
using LPBITMAPINFO = BITMAPINFO*;
constexpr DWORD BI_RGB = 0;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    // Bytes from one row to the next, padding included. Step through bmBits with this and not with
    // a value worked out from bmWidth.
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    LPVOID bmBits = nullptr;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    // First of palNumEntries entries lying one after another. One is part of the structure, so 16
    // colours need room for 15 more: 4 + 16 * 4 = 68 bytes in all.
    PALETTEENTRY palPalEntry[1];
};
using LPLOGPALETTE = LOGPALETTE*;

// ---- menus -----------------------------------------------------------------------------------------------------
constexpr UINT MF_STRING = 0x0000;
// The zero-valued MF_ names are defaults that cannot be tested with &. An item is enabled when
// neither MF_GRAYED nor MF_DISABLED is set, and an id is meant unless MF_BYPOSITION is given.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_NONOTIFY = 0x0080;
// Makes the menu call return the chosen command id, with 0 for no choice, instead of only
// reporting success.
constexpr UINT TPM_RETURNCMD = 0x0100;

// accelerator flags
constexpr BYTE FVIRTKEY = 0x01;
// The three modifier bits are also the ones in MSG::fModifiers, so an accelerator's fVirt without
// FVIRTKEY can be compared directly with the keys held.
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

// One accelerator entry. Ctrl+S has fVirt FVIRTKEY | FCONTROL, which is 0x09, key 'S' and the
// command id in cmd.
struct ACCEL {
    BYTE fVirt = 0;
    WORD key = 0;          // virtual key ('A'..'Z', '0'..'9' or a VK_ code) with FVIRTKEY
    WORD cmd = 0;
};

// more virtual keys (Types.h holds the ones used with GetKeyState)
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
// Virtual key codes overlap with characters: 0x25 is also '%' and VK_DELETE is also '.'. Treat a
// value as a key code only where a key code is expected, not for WM_CHAR.
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_F1 = 0x70;
constexpr int VK_MBUTTON = 0x04;

// mouse key-state flags of the mouse handlers
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
// Same value as FALT, although the Shift and Control bits agree between MK_ and the accelerator
// flags. Mouse flags and fModifiers are therefore not interchangeable.
constexpr UINT MK_MBUTTON = 0x0010;

// ---- structures of the window handlers ---------------------------------------------------------------------------
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
    BYTE fModifiers = 0;   // port: FSHIFT | FCONTROL | FALT held with a key or mouse press
};
using LPMSG = MSG*;

// Height precedes width and y precedes x, so a positional initialiser must list cy, cx, y, x;
// naming the fields avoids swapping them.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = nullptr;
    HMENU hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    LONG style = 0;
    LPCSTR lpszName = nullptr;
    LPCSTR lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using LPCREATESTRUCT = CREATESTRUCT*;

// The smallest int, -2147483648. Check for it before doing arithmetic with a position or size,
// because it is a marker and not a coordinate.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// Edited in place by the WM_GETMINMAXINFO handler: it changes the limits it cares about and leaves
// the other points as they came.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// ---- resource types (FindResource) ---------------------------------------------------------------------------------
using LPCRESTYPE = const char*;
#define RT_BITMAP "BITMAP"
#define RT_ICON "ICON"
#define RT_DIALOG "DIALOG"
#define RT_STRING "STRING"
#define RT_MENU "MENU"
#define RT_ACCELERATOR "ACCELERATOR"
#define RT_WAVE "WAVE"
// Stores a number in a pointer type, so the result must never be dereferenced or passed to a
// string function. Ids must stay below 65536, otherwise IS_INTRESOURCE takes them for real
// strings.
#define MAKEINTRESOURCE(id) (reinterpret_cast<const char*>(static_cast<UINT_PTR>(id)))
// True when nothing is set above the low 16 bits: id 130 is 0x82, and 0x82 >> 16 is 0. A null
// pointer also answers true, as id 0, so callers that allow null must test for it separately.
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<UINT_PTR>(p) >> 16) == 0; }
