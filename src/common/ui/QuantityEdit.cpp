/*
 * Lets the edit control apply a key first, then rewrites the whole text as a decimal number and
 * puts the caret back, so pasted-together or half-typed numbers are tidied after each key.
 */
#include "common/ui/QuantityEdit.h"

#include "common/CostText.h"

double CQuantityEdit::GetQuantity(double fallback) const
{
    if (!m_hWnd) return fallback;
    CString text;
    GetWindowText(text);
    const double value = ParseNumber(text);
    return value == 0.0 ? 1.0 : value;
}

CString CQuantityEdit::Normalize(const CString& input, int& caret, BOOL bThreeDecimals)
{
    CString text = input;
    int zeros = 0;
    while (zeros < text.GetLength() && text[zeros] == '0') ++zeros;
    text = text.Mid(zeros);
    const bool hasPoint = text.Find('.') >= 0;
    if (hasPoint) {
        // Padding first leaves enough digits for the cut below: "2.5" becomes "2.5000" and then
        // "2.500".
        text += "000";
        if (text[0] == '.') {
            text = "0" + text;
            if (caret == 0 || caret == 1) ++caret;
        }
    } else if (bThreeDecimals) {
        text += ".000";
    }
    if (bThreeDecimals || hasPoint) {
        // Drops everything from the last point on until one point is left: "1.2.3", padded to
        // "1.2.3000", becomes "1.2000" and is then cut to "1.200".
        for (int first = text.Find('.'); first >= 0 && text.Find('.', first + 1) >= 0;)
            text = text.Left(text.ReverseFind('.')) + "000";
        const int point = text.Find('.');
        if (point >= 0) text = text.Left(point + 4);
    }
    return text;
}

void CQuantityEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!((nChar >= '0' && nChar <= '9') || nChar == '.' || nChar == VK_BACK)) {
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    Default();
    int start = 0, end = 0;
    GetSel(start, end);
    CString text;
    GetWindowText(text);
    int caret = start;
    text = Normalize(text, caret, m_bThreeDecimals);
    SetWindowText(text);
    SetSel(caret, caret);
    ScrollCaret();
}
