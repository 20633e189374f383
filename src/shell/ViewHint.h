// CViewHint: what the main frame tells the content view through the document's view update.
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"

enum ViewHintCode : int {
    HintCurrentRowChanged = 1,
    HintTopRowChanged = 2,
    HintModeChanged = 3,
    HintAdditivesCleared = 4,
    HintGoToUnitLine = 5,
    HintGoToMF95UnitLine = 6,
};

// Viewer modes of the frame and the view.
enum ViewerModeValue : int { ModeHome = 0, ModeUnits = 1, ModeAssemblies = 2, ModeDiv17 = 3, ModeModels = 4 };

class CViewHint : public CObject {
public:
    CViewHint(int code, int mode, const CString& text = CString()) : m_nCode(code), m_nMode(mode), m_strText(text) {}
    int m_nCode;
    int m_nMode;
    CString m_strText;
};
