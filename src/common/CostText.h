// Cost texts and number helpers: every cost shown passes through these. Formatting and parsing use the
// C locale whatever the user's locale is.
#pragma once

#include "framework/core/CString.h"

// The text reduced to its digits and decimal points, with a minus sign kept when it comes before the
// first digit, converted like atof ("1,234.50" with a dollar sign is 1234.5, "-5" is -5); 0 without digits.
double ParseNumber(LPCTSTR text);

// value / step rounded half up to a whole number (by the first decimal of the quotient), times step.
// A negative value is truncated toward zero to a multiple of step.
double RoundToStep(double value, double step);

// The rounding step for a cost: 0.01 up to 5, 0.05 up to 20, 0.5 up to 100, 1 up to 300, 5 up to 1000,
// 25 up to 10000, 100 up to 50000, 500 above.
double CostRoundingStep(double value);
// value rounded to its step; unchanged when enable is 0 or value is below 0.01.
double RoundCost(double value, BOOL enable);

// The text as a number times factor (rounded by RoundCost when rounding and twoDecimals are set), printed
// with thousands commas: three decimals, or two with twoDecimals; ".00" (".000") cut from whole amounts,
// which get five trailing blanks instead; no leading zero before the point. An empty text, a text of one
// blank and a text with '%' come back unchanged.
CString FormatCostText(LPCTSTR text, double factor, BOOL twoDecimals, BOOL rounding);
// value printed "%f", then FormatCostText.
CString FormatCostValue(double value, double factor, BOOL twoDecimals, BOOL rounding);
// A percentage text with leading zeros removed and '%' appended (see the rules in the source).
CString FormatPercentText(LPCTSTR text);

// Every '&' doubled, so that menus and static controls show it; and back ("&&" to '&', left to right).
CString EscapeAmpersands(LPCTSTR text);
CString UnescapeAmpersands(LPCTSTR text);

// TRUE for a null text, an empty text or a text of blanks only.
BOOL IsBlank(LPCTSTR text);

// Converts a rectangle in place from twips to screen pixels (integer arithmetic, truncating).
void TwipsToPixels(RECT& rect);
