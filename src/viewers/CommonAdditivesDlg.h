// CCommonAdditivesDlg: the modeless Common Additives window of the model viewer, owned by the main frame.
// For now an empty top-level tool window: it is created hidden and shown in the models mode.
#pragma once

#include "framework/Afx.h"

class CModel;
class CSpreadSheet;

class CCommonAdditivesDlg : public CWnd {
public:
    CCommonAdditivesDlg() = default;
    ~CCommonAdditivesDlg() override;

    // Creates the window, hidden, as a tool window owned by pOwner; TRUE when it exists afterwards.
    BOOL CreateHidden(CWnd* pOwner);
    // Lays the window over the grid it belongs to (right edge of that grid).
    void ApplyLayout();
    // The grid of the additive quantities (null while the window has none).
    CSpreadSheet* GetGrid() const { return m_pGrid; }

    CModel* m_pViewer = nullptr;
    CSpreadSheet* m_pLayoutGrid = nullptr;   // the models grid it lays itself over
    CSpreadSheet* m_pGrid = nullptr;
};
