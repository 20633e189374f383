// CSpreadSheet: the program's grid control, a thin layer over the grid component (src/grid). Every member
// reads or writes one property of the control or calls one of its methods; the control keeps all state.
//
// How a viewer drives it: address first (SetBlockMode, SetRow, SetCol, and SetRow2/SetCol2 for a block),
// then the property or SetAction. The address persists between calls. Events arrive through the
// handlers of CSpreadSheetEvents (SetEvents); their rules are written down in grid/GridControl.h.
//
// Before Create the control does not exist: members then do nothing and return 0, FALSE or an empty text.
// The control's widget is this window's widget (GetSafeHwnd); the object is found from it (FromHandle).
// Input reaches the control directly: the window's message handlers do not see the grid's mouse and keys,
// its events (SetEvents) carry them.
//
// Files: LoadFromFile and SaveToFile resolve their path as the framework does (a bare name or relative
// path means the per-user program folder, found case-insensitively); a file to load that is missing there
// is taken from the resource folder when one of that name exists (layouts and master CostLists).
#pragma once

#include "framework/Wnd.h"
#include "framework/core/CString.h"
#include "framework/core/Types.h"

#include <functional>
#include <memory>

class QPainter;
class QWidget;

namespace grid {
class GridControl;
}

// The control's events with their parameter lists (event numbers of the original control).
struct CSpreadSheetEvents {
    std::function<void(long firstCol, long lastCol)> OnColWidthChange;                            // 6
    std::function<void(long col, long row)> OnClick;                                              // 11
    std::function<void(long col, long row, long x, long y, long w, long h, long v7, long v8)> OnDrawHeaderCell;   // 13
    std::function<void(long col, long row, long newCol, long newRow, BOOL* cancel)> OnLeaveCell;  // 17
    std::function<void(long row, long rowsNeeded, long* rowsLoaded, short direction, BOOL* atTop, BOOL* atBottom)>
        OnQueryData;                                                                              // 21
    std::function<void(long oldLeft, long oldTop, long newLeft, long newTop)> OnTopLeftChange;   // 25
    std::function<void(short* keyCode, short shift)> OnKeyUp;                                     // -604
    std::function<void(short button, short shift, long x, long y)> OnMouseDown;                   // -605
    std::function<void(short button, short shift, long x, long y)> OnMouseMove;                   // -606
    std::function<void(short button, short shift, long x, long y)> OnMouseUp;                     // -607
    // Port extension: the user's entry has been stored into the cell (grid/GridControl.h, EditCommit).
    std::function<void(long col, long row)> OnEditCommit;
};

// Paints one type-11 header cell (client pixels); FALSE lets the control paint its default face.
using CSpreadSheetHeaderPainter = std::function<BOOL(QPainter* painter, long col, long row, const RECT& rect)>;

class CSpreadSheet : public CWnd {
    DECLARE_DYNCREATE(CSpreadSheet)
public:
    CSpreadSheet();
    ~CSpreadSheet() override;

    // Creates the control as a child window of pParentWnd (a top-level window without a parent) at rect,
    // with no persisted state: 0 rows and columns, default font and colours. WS_VISIBLE shows it.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                UINT nID, void* pContext = nullptr) override;
    // The same inside a plain Qt widget (rect in its pixels).
    BOOL CreateInWidget(QWidget* pParent, const RECT& rect, UINT nID, DWORD dwStyle = 0);
    BOOL DestroyWindow() override;

    // ---- port extensions ---------------------------------------------------------------------------------
    grid::GridControl* GetControl() const { return m_pControl.get(); }
    void SetEvents(const CSpreadSheetEvents& events);
    void SetHeaderPainter(CSpreadSheetHeaderPainter painter);
    // The painter of the paint pass while event 13 runs (null otherwise).
    QPainter* GetActivePainter() const;
    // WM_COPY: the selected block to the clipboard as tab-separated text.
    void Copy();
    // The printer action 32 uses (empty: the default printer), or a PDF file to print into instead.
    void SetPrintDevice(LPCTSTR printerName);
    void SetPrintOutputFile(LPCTSTR pdfPath);
    BOOL GetLastPrintResult() const;
    // The last print job was ended by the user (the Cancel button of its progress window).
    BOOL GetLastPrintCancelled() const;
    // Why the last SaveToFile or SaveTextFile failed; empty after one that succeeded.
    CString GetLastFileError() const;
    // Whether LoadFromFile would load the file (resolved as LoadFromFile resolves it); nothing is loaded.
    static BOOL IsLoadableFile(LPCTSTR path);
    // Keys that end an entry go to the open cell editor before the dialog sees them: Escape cancels the
    // entry (instead of closing the dialog), Enter stores it (instead of pressing the default button).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // ---- addressing, position and selection ----------------------------------------------------------------
    void SetCol(long col);
    void SetCol2(long col);
    void SetRow(long row);
    void SetRow2(long row);
    void SetBlockMode(BOOL block);
    long GetActiveCol() const;
    long GetActiveRow() const;
    long GetTopRow() const;
    long GetLeftCol() const;
    long GetVisibleColCount() const;
    long GetVisibleRowCount() const;
    long GetSelBlockCol() const;
    long GetSelBlockCol2() const;
    long GetSelBlockRow() const;
    long GetSelBlockRow2() const;
    BOOL IsCellVisible(long col, long row, BOOL partial) const;
    BOOL GetCellRect(long col, long row, long* x, long* y, long* width, long* height) const;
    HWND GetHWnd() const { return GetSafeHwnd(); }

    // ---- size, content and cell types -------------------------------------------------------------------------
    long GetMaxCols() const;
    void SetMaxCols(long n);
    long GetMaxRows() const;
    void SetMaxRows(long n);
    CString GetText() const;
    void SetText(LPCTSTR text);
    CString GetValue() const;
    CString GetFormula() const;
    void SetFormula(LPCTSTR formula);
    short GetCellType() const;
    void SetCellType(short type);
    long GetMaxTextLength() const;
    void SetMaxTextLength(long n);
    void SetDecimalPlaces(short n);
    void SetMaxValue(double v);
    void SetMinValue(double v);
    void SetOption165(BOOL b);
    void SetOption166(BOOL b);
    short GetOption168() const;
    void SetOption168(short v);
    void SetOption155(short v);
    void SetOption156(short v);
    void SetOption158(BOOL b);
    void SetOption159(BOOL b);
    void SetOption181(short v);
    void SetOption185(BOOL b);
    double GetNeededRowHeight() const;

    // ---- look and layout ------------------------------------------------------------------------------------
    long GetBackColor() const;
    void SetBackColor(long color);
    long GetForeColor() const;
    void SetForeColor(long color);
    CString GetFontName() const;
    void SetFontName(LPCTSTR name);
    float GetFontSize() const;
    void SetFontSize(float points);
    void SetBorderColor(long color);
    void SetBorderStyle(short style);
    void SetBorderSides(short sides);
    void SetOption207(BOOL bold);
    void SetOption173(long v);
    void SetOption193(short v);
    double GetColWidth(long col) const;
    void SetColWidth(long col, double width);
    double GetRowHeight(long row) const;
    void SetRowHeight(long row, double height);
    double GetOption218(long index) const;
    BOOL GetColHidden() const;
    void SetColHidden(BOOL hidden);
    BOOL GetRedraw() const;
    void SetRedraw(BOOL redraw);
    void SetOptionSelector(short item);
    void SetSelectedOptionValue(short value);
    void SetOption108(BOOL b);
    void SetOption109(BOOL b);
    void SetOption110(long v);
    void SetOption111(BOOL b);
    void SetOption27(long v);
    void SetOption44(BOOL b);
    void SetOption45(BOOL b);
    void SetOption104(long v);
    void SetOption64(BOOL b);
    void SetOption76(long v);
    void SetOption107(long v);

    // ---- virtual rows, row data, sorting, files --------------------------------------------------------------
    BOOL GetVirtualMode() const;
    void SetVirtualMode(BOOL on);
    void SetVirtualMaxRows(long n);
    void SetVirtualRowsAtOnce(long n);
    void SetVirtualRowsInMemory(long n);
    void SetOption202(BOOL b);
    long GetRowData(long row) const;
    void SetRowData(long row, long value);
    void SetSortBy(short by);
    void SetSortKey(short key, long col);
    void SetSortKeyOrder(short key, short order);
    void SetGoToPosition(long position);
    BOOL LoadFromFile(LPCTSTR path);
    BOOL SaveToFile(LPCTSTR path, BOOL flag);
    BOOL SaveTextFile(LPCTSTR path);

    // ---- printing -----------------------------------------------------------------------------------------------
    void SetPrintJobName(LPCTSTR name);
    void SetPrintHeader(LPCTSTR text);
    void SetPrintFooter(LPCTSTR text);
    void SetPrintAbortMessage(LPCTSTR text);
    short GetPrintOrientation() const;
    void SetPrintOrientation(short orientation);
    void SetPrintOption79(BOOL b);
    void SetPrintOption80(BOOL b);
    void SetPrintOption81(BOOL b);
    void SetPrintOption83(BOOL b);
    void SetPrintMargin86(long twips);
    void SetPrintMargin87(long twips);
    void SetPrintMargin88(long twips);
    void SetPrintMargin89(long twips);
    void SetPrintOption92(BOOL b);
    void SetPrintOption93(BOOL b);
    void SetPrintOption95(BOOL b);
    void SetPrintOption94(short v);

    // ---- actions --------------------------------------------------------------------------------------------------
    // 0 activate, 1 go to (SetGoToPosition: 3 top, 4 centre, 6 bottom, others nearest), 2 select block,
    // 5 delete rows, 7 insert rows, 16 border, 25 sort, 30 reset virtual rows, 32 print.
    void SetAction(short action);

private:
    BOOL CreateControl(QWidget* pParent, LPCTSTR lpszWindowName, DWORD dwStyle, UINT nID);

    std::unique_ptr<grid::GridControl> m_pControl;
};
