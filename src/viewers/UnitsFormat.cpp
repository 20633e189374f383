// CUnits: the look of each row and the priced text of each cell. FormatRow sets the row's kind, flags and
// factors; SetCellText runs once per registered column in registration order, so the bare and O&P parts are
// priced before their totals are recomputed from them.
#include "viewers/Units.h"

#include "common/AppSettings.h"
#include "common/CostText.h"
#include "common/Helpers.h"
#include "viewer/CellFormat.h"
#include "viewer/SpreadSheet.h"
#include "viewers/LineViewer.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr const char* kEndOfDivision = "This is the last line of this division.";
constexpr double kLineRowHeight = 12.75;    // points
constexpr double kHeadingRowHeight = 16.5;

bool IsEquipmentLine(const CString& number) { return number.GetLength() > 3 && number.Left(3) == "016"; }

CString Printed(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return CString(buffer);
}

}  // namespace

void CUnits::FormatRow(long record, long row, CCellFormat* format)
{
    m_bBoldRow = ColumnText(kFormatType) == "BOLD";
    m_bReferenceRow = !ColumnText(kCircleRef).IsEmpty();
    m_bSecondReferenceRow = !ColumnText(kCircleRef2).IsEmpty();
    m_bGraphicRow = !ColumnText(kGraphicRef).IsEmpty();
    if (record == -1) {
        m_columnTexts.ElementAt(m_columnIndex[kBookDesc]) = kEndOfDivision;
        m_bBoldRow = TRUE;
    }
    m_bPercentRow = ColumnText(kPercentFlag) == "Y";
    // Kept apart: the cells of the row rewrite their texts as they go.
    m_strRowLine = ColumnText(kLineNumber);
    const CString& number = m_strRowLine;
    m_dMaterialFactor = m_locationFactors.GetFactor(0, number);
    m_dInstallationFactor = m_locationFactors.GetFactor(1, number);
    m_dTotalFactor = m_locationFactors.GetFactor(2, number);
    m_dEquipmentFactor = m_locationFactors.GetFactor(3, number);
    m_nRowKind = RowKindOf(ColumnText(kFormatCode));
    // A row shows the same record only while the division lasts: its height follows its kind (headings fit
    // their 12-point text; note rows grow to their wrapped texts afterwards).
    if (HasGrid() && row > 0) {
        const double height = m_nRowKind == kHeadingRow ? kHeadingRowHeight : kLineRowHeight;
        if (m_pGrid->GetRowHeight(row) != height) m_pGrid->SetRowHeight(row, height);
    }

    switch (m_nRowKind) {
    case kLineRow:
        format->SetBorder(3);
        break;
    case kHeadingRow:
        FormatHeadingRow(format);
        break;
    case kSectionHeadingRow:
        FormatSectionHeadingRow(format);
        break;
    case kNoteRow:
        format->SetBorder(15);
        format->m_bBold = TRUE;
        break;
    default:
        break;
    }
    CViewer::FormatRow(record, row, format);
}

BOOL CUnits::SetCellText(int columnIndex, long fieldId, CString* text, int gridColumn, long row, CCellFormat* format)
{
    if (!text) return FALSE;
    const CString& number = m_strRowLine;
    CString& value = *text;

    switch (m_nRowKind) {
    case kHeadingRow:
        SetHeadingCell(gridColumn, "      ", number, ColumnText(kBookDesc), value, format);
        return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);

    case kSectionHeadingRow:
        SetSectionHeadingCell(gridColumn, number, value, format);
        return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);

    case kNoteRow:
        // Note rows write their columns 4 to 13, word-wrapped and as read; nothing else of the row.
        if (gridColumn < 4 || gridColumn > 13) return FALSE;
        format->m_bWrap = TRUE;
        return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);

    default:
        break;
    }

    // Ordinary lines and the end row, first pass.
    switch (gridColumn) {
    case 1:
    case 16:
        if (m_bBoldRow) {
            format->m_bBold = TRUE;
            format->SetBorder(6);
            value = number.Mid(3, 3);
        } else {
            format->SetBorder(2);
            value = "  ";
        }
        format->SetColors(theSettings.m_crNumberBandText, theSettings.m_crNumberBand);
        break;
    case 2:
        if (m_bReferenceRow || m_bGraphicRow) {
            format->m_bColors = TRUE;
            if (m_bReferenceRow) format->m_crText = theSettings.m_crHighlight;
            if (m_bGraphicRow) format->m_crBack = theSettings.m_crGraphicMark;
        }
        value = number.Right(4);
        break;
    case 3: {
        if (m_bBoldRow) format->m_bBold = TRUE;
        value = lineviewer::Indent(ColumnText(kIndentCode)) + value;
        break;
    }
    case 4:
        format->SetOption168(2);
        if (value.GetLength() > 1 && !(value[1] >= '0' && value[1] <= '9')) {
            MakeProperCase(value, FALSE);
            // The crew count is the whole integer part of the quantity.
            const double quantity = ParseNumber(ColumnText(kQuantity));
            if (quantity >= 1) {
                CString count;
                count.Format("%.0f ", std::floor(quantity));
                value = count + value;
            }
        }
        break;
    case 5:
        format->SetOption168(2);
        value = FormatCostText(value, 1.0, TRUE, TRUE);
        break;
    case 6:
        format->SetOption168(2);
        value = FormatCostText(value, 1.0, FALSE, TRUE);
        break;
    case 7:
        format->SetOption168(2);
        break;
    case 8: case 9: case 10: case 11: case 12: case 19: case 20: case 21: {
        format->SetOption168(1);
        if (m_bPercentRow) {
            value = FormatPercentText(value);
        } else {
            double factor = m_dTotalFactor;
            if (gridColumn == 8 || gridColumn == 19) factor = m_dMaterialFactor;
            else if (gridColumn == 9 || gridColumn == 20) factor = m_dInstallationFactor;
            else if (gridColumn == 10 || gridColumn == 21) factor = m_dEquipmentFactor;
            value = FormatCostText(value, factor, TRUE, TRUE);
        }
        break;
    }
    default:
        break;
    }
    if (value.IsEmpty()) value = " ";

    // Second pass: the adjusted parts, and the totals recomputed from them (not for percent lines).
    if (!m_bPercentRow) {
        auto nonZero = [](double v) { return v != 0.0; };
        switch (gridColumn) {
        case 8: case 9: case 10:
            m_adjusted[gridColumn - 8] = ParseNumber(value);
            break;
        case 19: case 20: case 21:
            m_adjusted[4 + gridColumn - 19] = ParseNumber(value);
            break;
        case 11: {
            double total = ParseNumber(value);
            if (nonZero(m_adjusted[0]) || nonZero(m_adjusted[1]) || nonZero(m_adjusted[2]))
                total = m_adjusted[1] + m_adjusted[2] + m_adjusted[0];
            // Equipment rental: the parts do not add up to the stored total.
            if (IsEquipmentLine(number)) total = ParseNumber(value);
            m_adjusted[3] = total;
            value = total > 0 ? FormatCostText(Printed(total), 1.0, TRUE, FALSE) : CString();
            break;
        }
        case 12: {
            double total = ParseNumber(value);
            if (nonZero(m_adjusted[4]) || nonZero(m_adjusted[5]) || nonZero(m_adjusted[6]))
                total = m_adjusted[5] + m_adjusted[6] + m_adjusted[4];
            m_adjusted[7] = total;
            value = total > 0 ? FormatCostText(Printed(total), 1.0, TRUE, TRUE) : CString();
            break;
        }
        case 14:
            if (m_bSecondReferenceRow) value = s_strSeveral;
            break;
        default:
            break;
        }
    } else if (gridColumn == 14 && m_bSecondReferenceRow) {
        value = s_strSeveral;
    }
    return CViewer::SetCellText(columnIndex, fieldId, text, gridColumn, row, format);
}
