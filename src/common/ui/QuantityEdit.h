// CQuantityEdit: the quantity edit of a viewer's CostCalc bar. It takes digits, the decimal point and
// backspace only (anything else beeps) and keeps its text a decimal number with three decimals ("1.000").
#pragma once

#include "framework/Controls.h"

class CQuantityEdit : public CEdit {
public:
    CQuantityEdit() = default;

    // The fallback without a window, else the text's number; zero (either sign) becomes 1.0.
    double GetQuantity(double fallback) const;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // The text after the edit processed a character, and the caret, made a number with three decimals.
    static CString Normalize(const CString& text, int& caret, BOOL bThreeDecimals);

    BOOL m_bThreeDecimals = TRUE;   // ".000" is appended to a text without a point
};
