/*
 * Small operations on windows passed as CWnd pointers; those that take a window end early, with a
 * neutral result, when HasWindow finds none. The placing helpers measure in screen coordinates and
 * convert to the parent's client coordinates before moving a child.
 */
#include "common/WindowHelpers.h"

#include "common/CostText.h"
#include "common/Helpers.h"
#include "framework/Controls.h"
#include "framework/Gdi.h"
#include "framework/Wnd.h"

namespace {

// Also false for a CWnd object whose window is not created yet or already destroyed.
bool HasWindow(const CWnd* w) { return w && w->GetSafeHwnd(); }

} // namespace

BOOL FocusEditText(CWnd* window)
{
    if (!HasWindow(window)) return FALSE;
    window->SetFocus();
    // The caret is scrolled into view before the selection is set, so that the whole text stays selected
    // whatever the scrolling does to the selection.
    window->SendMessage(EM_SCROLLCARET, 0, 0);
    // The range 0 to -1 means the whole text to an edit control.
    window->SendMessage(EM_SETSEL, 0, -1);
    return TRUE;
}

BOOL SelectEditText(CWnd* dialog, int controlId)
{
    if (!HasWindow(dialog)) return FALSE;
    // An id the dialog does not have is caught by the window test in FocusEditText.
    return FocusEditText(dialog->GetDlgItem(controlId));
}

void SetWindowTextEx(CWnd* window, LPCTSTR text, BOOL escape)
{
    if (!HasWindow(window)) return;
    if (escape)
        window->SetWindowText(EscapeAmpersands(text));
    else
        window->SetWindowText(text);
}

void ShowIfNotBlank(CWnd* window, LPCTSTR label, LPCTSTR value, BOOL ignored, BOOL enabled)
{
    // With enabled off the window keeps its present visibility; it is not hidden.
    if (!enabled || !HasWindow(window)) return;
    window->ShowWindow(IsBlank(value) ? SW_HIDE : SW_SHOW);
}

COLORREF TranslateOleColor(OLE_COLOR oleColor)
{
    // The top byte must be exactly 0x80: 0x8000000F asks for system colour 15, while 0x02123456
    // falls through and becomes 0x123456.
    if ((oleColor & 0xFF000000u) == 0x80000000u) return GetSysColor(static_cast<int>(oleColor & 0xFFu));
    return oleColor & 0x00FFFFFFu;
}

RECT GetChildRect(CWnd* parent, CWnd* child)
{
    RECT r{};
    if (!HasWindow(parent) || !HasWindow(child)) return r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

RECT MoveRightOf(const RECT& rect, CWnd* control)
{
    RECT r{};
    if (!HasWindow(control)) return r;
    CWnd* parent = control->GetParent();
    r = parent ? GetChildRect(parent, control) : RECT{};
    if (!parent) control->GetWindowRect(&r);
    const LONG width = r.right - r.left;
    // For a child, rect must be in the parent's client coordinates, as r is. With rect.right 120,
    // a control spanning 10 to 60 moves to 120 to 170.
    r.left = rect.right;
    r.right = r.left + width;
    control->MoveWindow(&r, TRUE);
    return r;
}

void AlignWindowTo(CWnd* reference, CWnd* window, UINT flags)
{
    if (!HasWindow(reference) || !HasWindow(window)) return;
    RECT ref{};
    RECT win{};
    reference->GetWindowRect(&ref);
    window->GetWindowRect(&win);
    RECT r = AlignRect(ref, win, flags);
    // MoveWindow takes parent client coordinates for a child but screen coordinates for a
    // top-level window, whose GetParent may still return an owner; hence the style test.
    if (CWnd* parent = window->GetParent(); parent && (window->GetStyle() & WS_CHILD)) parent->ScreenToClient(&r);
    window->MoveWindow(&r, TRUE);
}

int ListBoxItemFromPoint(CListBox* listBox, int x, int y, BOOL& outside)
{
    outside = TRUE;
    if (!HasWindow(listBox)) return 0;
    RECT client{};
    listBox->GetClientRect(&client);
    const int top = listBox->GetTopIndex();
    const int count = listBox->GetCount();
    int height = 0;
    for (int i = top; i < count && i < top + 100; ++i) {
        height += listBox->GetItemHeight(i);
        // A bottom edge belongs to the item above it: with heights of 20, y = 20 gives the top
        // item and y = 21 the next.
        if (height >= y) {
            // The index is returned even when x lies outside, so callers have to test outside
            // before using it.
            if (x >= 0 && x <= client.right) outside = FALSE;
            return i;
        }
    }
    return 0;
}
