// Window helpers shared by the viewers and dialogs: edit focus and selection, window texts with '&',
// showing by content, child rectangles and placing windows next to each other, list-box hit tests, and
// the grid control's colour values.
#pragma once

#include "framework/core/Types.h"

class CListBox;
class CWnd;

using OLE_COLOR = DWORD;

// Focus to the edit, all its text selected and the caret scrolled into view; FALSE for a missing window.
BOOL FocusEditText(CWnd* window);
BOOL SelectEditText(CWnd* dialog, int controlId);
// Sets the window text, with every '&' doubled first when escape is set; nothing without a window.
void SetWindowTextEx(CWnd* window, LPCTSTR text, BOOL escape);
// With enabled set and an existing window: shown when value is not blank, hidden otherwise.
void ShowIfNotBlank(CWnd* window, LPCTSTR label, LPCTSTR value, BOOL ignored, BOOL enabled);
// An OLE colour as a colour reference: 0x80000000 | index is the system colour of that index, other
// values are taken as RGB (there is no palette).
COLORREF TranslateOleColor(OLE_COLOR oleColor);

// The child's window rectangle in the parent's client coordinates; all zero when a window is missing.
RECT GetChildRect(CWnd* parent, CWnd* child);
// Moves control (repainting) so that its left edge is rect.right, keeping its top and size; the new
// rectangle in its parent's coordinates, all zero without a control.
RECT MoveRightOf(const RECT& rect, CWnd* control);
// Moves window relative to reference by the flags of AlignRect (Helpers.h), both taken in screen
// coordinates; nothing when a window is missing.
void AlignWindowTo(CWnd* reference, CWnd* window, UINT flags);
// The item at (x, y) of the list box's client area: walks at most 100 items from the top index adding
// their heights; the first whose bottom reaches y, with outside cleared when 0 <= x <= the client width.
// 0 (and outside TRUE) when none is reached.
int ListBoxItemFromPoint(CListBox* listBox, int x, int y, BOOL& outside);
