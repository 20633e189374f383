// CWindowPosition: remembers where the user left a window. The last position (and, when asked, the size)
// is stored in the application profile section "Window Position " + name whenever the window moves or is
// resized, and applied again when the window is next created. Windows start centred, and are centred again
// when a stored rectangle lies off the screen: more than half of it beyond the right or bottom edge, or any
// of it beyond the left or top edge (where the title bar could not be reached).
#pragma once

#include "framework/Wnd.h"
#include "framework/core/Object.h"

class CWindowPosition : public CObject {
public:
    // A rectangle as the profile stores it.
    struct Rect {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    CWindowPosition() = default;
    ~CWindowPosition() override;

    // Binds the keeper to its window (not owned); section = "Window Position " + name.
    void Init(CWnd* pWnd, BOOL bSaveSize, BOOL bSavePosition, LPCTSTR name, BOOL bCentreFirst = TRUE);
    // The four keys of section name ("Window Position " put in front with bAddPrefix), each defaulting to
    // the member of defaults; the defaults without an application profile.
    static Rect ReadRect(const Rect& defaults, LPCTSTR name, BOOL bAddPrefix = FALSE);
    Rect GetSavedRect(const Rect& defaults) const;
    // Places the window at its stored rectangle and makes the keeper active; 0 without window or section.
    BOOL Restore();
    // Active without moving anything (a window that places itself with GetSavedRect).
    void Activate() { m_bActive = TRUE; }
    BOOL IsActive() const;
    // The owner's WM_SIZE and WM_MOVE handlers; 1 when something was written.
    BOOL SaveSize(UINT nSizeType, int cx, int cy);
    BOOL SavePosition(int x, int y);

    BOOL m_bActive = FALSE;
    CWnd* m_pWnd = nullptr;
    BOOL m_bCentreFirst = TRUE;
    BOOL m_bSaveSize = FALSE;
    BOOL m_bSavePosition = FALSE;
    CString m_strSection;

private:
    // The window rectangle, in the parent's client coordinates for a child window.
    Rect CurrentRect() const;
};

constexpr const char* kWindowPositionPrefix = "Window Position ";
