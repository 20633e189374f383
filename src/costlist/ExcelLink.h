// CExcelLink: the Excel link, built into the program. It keeps one workbook in memory, which starts as a
// template (a grid file: cell styles are the workbook's formats), takes values, formulas, row inserts and
// copies in A1 notation, and is written once, whole, as an Office Open XML workbook (.xlsx) through
// libxlsxwriter. Nothing reaches the disk before SaveWorkbook.
//
// Every operation returns FALSE when it cannot do what it is asked (no workbook, a malformed cell name,
// a formula that does not parse, a failed write).
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"

#include <memory>
#include <string>

namespace grid {
class Sheet;
}

// The longest text a workbook cell holds, in characters.
constexpr long kExcelMaxTextLength = 32767;

class CExcelLink : public CObject {
public:
    CExcelLink();
    ~CExcelLink() override;

    // 1: once SaveWorkbook has written the workbook, it is opened with the desktop's default program
    // (whether that works is no concern of the export); 0: it is not.
    BOOL ShowExcel(int visible);
    // The template becomes the current workbook, to be saved under path. FALSE when the template cannot be
    // read as a grid file.
    BOOL OpenWorkbook(LPCTSTR templatePath, LPCTSTR path);
    // Writes the current workbook under its path: a temporary file in the same folder renamed over it, so
    // that on failure the file at path stays as it was.
    BOOL SaveWorkbook();
    // Every cell of first..last gets the value. kind 0: an empty value clears value and formula (the format
    // stays); a plain decimal becomes a number; anything else a text (valid UTF-8, cut to
    // kExcelMaxTextLength). kind 1: a formula; its text without '=' and blanks, its result computed.
    BOOL SetValue(LPCTSTR first, LPCTSTR last, LPCTSTR value, int kind);
    // Inserts whole rows (the rows of first..last); rows below move down, references below follow and a
    // range that spans the insert point grows.
    BOOL Insert(LPCTSTR first, LPCTSTR last, int shift);
    // Copies the cells of the source range (values, formulas as they are, formats, row heights) to the
    // range starting at targetFirst.
    BOOL Copy(LPCTSTR sourceFirst, LPCTSTR sourceLast, LPCTSTR targetFirst, LPCTSTR targetLast);

    // The current workbook with its formulas computed (null before OpenWorkbook).
    const grid::Sheet* GetSheet();

    // "B12" -> column 2, row 12 (1-based; letters in any case); FALSE for anything else or beyond the
    // workbook's 16384 columns and 1048576 rows.
    static BOOL ParseCellName(LPCTSTR name, long& col, long& row);
    // A value the workbook keeps as a number: -?(0|[1-9][0-9]*)(\.[0-9]+)? with at most 15 significant
    // digits (a double holds those exactly).
    static BOOL IsPlainDecimal(LPCTSTR text);
    // The text as a workbook cell holds it: each byte that is not UTF-8 becomes U+FFFD, CR LF and CR become
    // LF (the line break of a cell), and the text is cut to kExcelMaxTextLength characters.
    static std::string CleanText(const std::string& text);

private:
    BOOL ParseRange(LPCTSTR first, LPCTSTR last, long& c1, long& r1, long& c2, long& r2) const;
    void EnsureSize(long col, long row);

    std::unique_ptr<grid::Sheet> m_pSheet;
    CString m_strPath;
    BOOL m_bVisible = FALSE;
};

// Writes the sheet as a workbook of one worksheet (grid row r, column c = worksheet row r, column c; the
// grid's header row and column are not written), printed landscape and one page wide. FALSE with the
// reason in *error when it cannot.
BOOL WriteWorkbookFile(const grid::Sheet& sheet, LPCTSTR path, CString* error = nullptr);
