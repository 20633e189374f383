/*
 * Puts a framework window around a grid control that keeps cells, address, options and print
 * settings itself. Create or CreateInWidget go through CreateControl, which builds the control and
 * attaches its widget as this window's widget. After that, members pass their arguments on,
 * converting BOOL, text and colour types on the way. Without a control, setters do nothing and
 * getters return a neutral value, so settings made before creation are lost. File members first
 * turn the given path into a full one, with a resource fallback for loading only.
 */
#include "viewer/SpreadSheet.h"

#include "framework/core/File.h"
#include "framework/core/Paths.h"
#include "grid/GridControl.h"
#include "grid/GridWidget.h"

#include <QWidget>

#include <algorithm>

// Lets the framework make the object by its runtime class through the default constructor. That
// gives an object without a control; Create must still follow.
IMPLEMENT_DYNCREATE(CSpreadSheet, CWnd)

namespace {

// Building a std::string from a null pointer is undefined, so a null text becomes an empty one
// here.
std::string Str(LPCTSTR s) { return s ? std::string(s) : std::string(); }

// A file to load: the resolved path, or the resource of the same name when the per-user program folder
// has none.
CString LoadPath(LPCTSTR path)
{
    CString resolved = ResolvePath(path);
    if (FileExistsOnDisk(resolved)) return resolved;
    // The resource fallback covers only files expected directly in the per-user program folder. A
    // missing file in another folder keeps its resolved path, so a resource of the same name never
    // stands in for it. Both folders go through ResolvePath so that they are compared in the same
    // form.
    CString folder = GetFolderPart(resolved);
    if (folder.IsEmpty() || ResolvePath(folder) == ResolvePath(GetUserProgramFolder()))
        return FindResourceFile(GetNamePart(resolved));
    return resolved;
}

}  // namespace

CSpreadSheet::CSpreadSheet() = default;

// Detaches before the control goes, so the window doesn't hold a widget that is being destroyed.
// The destroyed handler from CreateControl then finds a different handle and does nothing.
CSpreadSheet::~CSpreadSheet()
{
    Detach();
    m_pControl.reset();
}

// Shared first half of Create and CreateInWidget. It refuses when a control exists or the object
// already has a window, so one object never drives two grids. The style isn't applied here:
// placing and showing the widget is left to the two callers.
BOOL CSpreadSheet::CreateControl(QWidget* pParent, LPCTSTR lpszWindowName, DWORD dwStyle, UINT nID)
{
    if (m_pControl || GetSafeHwnd()) return FALSE;
    m_pControl = std::make_unique<grid::GridControl>(pParent);
    QWidget* w = m_pControl->GetHWnd();
    w->setObjectName(QString::fromUtf8(lpszWindowName ? lpszWindowName : ""));
    w->setProperty("id", static_cast<int>(nID));
    Attach(w);
    // A widget that goes with its parent leaves this object without a window.
    QObject::connect(w, &QObject::destroyed, [this, w] {
        // The handle is compared because this window may have been detached from w already. Only
        // the window link is cut; m_pControl stays set until DestroyWindow or the destructor, and
        // CreateControl refuses until then.
        if (GetSafeHwnd() == w) Detach();
    });
    return TRUE;
}

// The class name and the context are ignored. The rectangle's edges are turned into a size: left
// 10 and right 110 give a width of 100.
BOOL CSpreadSheet::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                          UINT nID, void*)
{
    if (!CreateControl(pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, lpszWindowName, dwStyle, nID)) return FALSE;
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    if (dwStyle & WS_VISIBLE) ShowWindow(SW_SHOW);
    return TRUE;
}

// Places the widget with Qt calls instead of the window's own MoveWindow and ShowWindow. A
// reversed rectangle gives size 0 instead of a negative one: left 40 and right 10 make -30, which
// becomes 0.
BOOL CSpreadSheet::CreateInWidget(QWidget* pParent, const RECT& rect, UINT nID, DWORD dwStyle)
{
    if (!CreateControl(pParent, "", dwStyle, nID)) return FALSE;
    GetSafeHwnd()->setGeometry(rect.left, rect.top, std::max(0, static_cast<int>(rect.right - rect.left)),
                               std::max(0, static_cast<int>(rect.bottom - rect.top)));
    if (dwStyle & WS_VISIBLE) GetSafeHwnd()->show();
    return TRUE;
}

// Returns FALSE when there is no control, so a second call changes nothing. Afterwards the object
// can be created again, but events, header painter and settings went with the old control and must
// be set anew.
BOOL CSpreadSheet::DestroyWindow()
{
    if (!m_pControl) return FALSE;
    Detach();
    m_pControl.reset();
    return TRUE;
}

// Replaces the whole set of handlers: one left empty in e clears the handler set before. Call it
// after creation, since without a control the handlers are dropped.
void CSpreadSheet::SetEvents(const CSpreadSheetEvents& e)
{
    if (!m_pControl) return;
    grid::GridEvents& g = m_pControl->Events();
    g.ColWidthChange = e.OnColWidthChange;
    g.Click = e.OnClick;
    g.DrawHeaderCell = e.OnDrawHeaderCell;
    g.LeaveCell = e.OnLeaveCell;
    g.QueryData = e.OnQueryData;
    g.TopLeftChange = e.OnTopLeftChange;
    g.KeyUp = e.OnKeyUp;
    g.MouseDown = e.OnMouseDown;
    g.MouseMove = e.OnMouseMove;
    g.MouseUp = e.OnMouseUp;
    g.EditCommit = e.OnEditCommit;
}

void CSpreadSheet::SetHeaderPainter(CSpreadSheetHeaderPainter painter)
{
    if (!m_pControl) return;
    // An empty painter is passed on as null instead of being wrapped. The wrapper would look like
    // a valid painter to the control, and calling the empty function inside it would throw.
    if (!painter) {
        m_pControl->SetHeaderPainter(nullptr);
        return;
    }
    m_pControl->SetHeaderPainter([painter](QPainter& p, const grid::HeaderCellPaint& cell) {
        // A RECT's right and bottom lie just past the area, so they are computed from the size.
        // Left 10 and width 50 give 60, where Qt's QRect::right() would give 59.
        RECT rc{cell.rect.left(), cell.rect.top(), cell.rect.left() + cell.rect.width(), cell.rect.top() + cell.rect.height()};
        return painter(&p, cell.col, cell.row, rc) != FALSE;
    });
}

QPainter* CSpreadSheet::GetActivePainter() const { return m_pControl ? m_pControl->ActivePainter() : nullptr; }

void CSpreadSheet::Copy()
{
    if (m_pControl) m_pControl->CopyToClipboard();
}

void CSpreadSheet::SetPrintDevice(LPCTSTR printerName)
{
    if (m_pControl) m_pControl->Print().printerName = Str(printerName);
}

void CSpreadSheet::SetPrintOutputFile(LPCTSTR pdfPath)
{
    // A null or empty path clears the file, so later jobs go to the printer again. The test comes
    // first so that an empty path isn't resolved into something that is not empty.
    if (m_pControl) m_pControl->Print().outputFile = pdfPath && *pdfPath ? ResolvePath(pdfPath).str() : std::string();
}

BOOL CSpreadSheet::GetLastPrintResult() const { return m_pControl && m_pControl->LastPrintSucceeded(); }
BOOL CSpreadSheet::GetLastPrintCancelled() const { return m_pControl && m_pControl->LastPrintCancelled(); }

CString CSpreadSheet::GetLastFileError() const
{
    return m_pControl ? CString(m_pControl->LastFileError()) : CString();
}

// Needs no control. It uses the same LoadPath as LoadFromFile, so both look at the same file, the
// resource fallback included.
BOOL CSpreadSheet::IsLoadableFile(LPCTSTR path)
{
    if (!path || !*path) return FALSE;
    return grid::GridControl::IsLoadableFile(LoadPath(path).str());
}

BOOL CSpreadSheet::PreTranslateMessage(MSG* pMsg)
{
    // FALSE lets the message go on its normal way. Only key presses during an open cell entry are
    // considered, so Escape and Enter keep their dialog meaning otherwise.
    if (!m_pControl || !pMsg || pMsg->message != WM_KEYDOWN) return FALSE;
    grid::GridWidget* widget = m_pControl->Widget();
    if (!widget || !widget->Editing()) return FALSE;
    const bool ctrl = (pMsg->fModifiers & FCONTROL) != 0;
    if (pMsg->wParam == VK_ESCAPE) return widget->EditorKey(Qt::Key_Escape, ctrl);
    if (pMsg->wParam == VK_RETURN) return widget->EditorKey(Qt::Key_Return, ctrl);
    return FALSE;
}

// ---- addressing ---------------------------------------------------------------------------------------------

#define GRID_SET(expr) \
    do {               \
        if (m_pControl) m_pControl->expr; \
    } while (0)
// Contains the return itself, so it forms the whole body of a getter. Getters for text are written
// out instead, because they wrap the control's string in a CString.
#define GRID_GET(expr, none) return m_pControl ? m_pControl->expr : (none)

void CSpreadSheet::SetCol(long col) { GRID_SET(SetCol(col)); }
void CSpreadSheet::SetCol2(long col) { GRID_SET(SetCol2(col)); }
void CSpreadSheet::SetRow(long row) { GRID_SET(SetRow(row)); }
void CSpreadSheet::SetRow2(long row) { GRID_SET(SetRow2(row)); }
// A BOOL is an int, so the comparison makes a plain bool of it: 2 becomes true just as 1 does.
void CSpreadSheet::SetBlockMode(BOOL block) { GRID_SET(SetBlockMode(block != FALSE)); }
long CSpreadSheet::GetActiveCol() const { GRID_GET(GetActiveCol(), 0); }
long CSpreadSheet::GetActiveRow() const { GRID_GET(GetActiveRow(), 0); }
long CSpreadSheet::GetTopRow() const { GRID_GET(GetTopRow(), 0); }
long CSpreadSheet::GetLeftCol() const { GRID_GET(GetLeftCol(), 0); }
long CSpreadSheet::GetVisibleColCount() const { GRID_GET(GetVisibleColCount(), 0); }
long CSpreadSheet::GetVisibleRowCount() const { GRID_GET(GetVisibleRowCount(), 0); }
long CSpreadSheet::GetSelBlockCol() const { GRID_GET(GetSelBlockCol(), 0); }
long CSpreadSheet::GetSelBlockCol2() const { GRID_GET(GetSelBlockCol2(), 0); }
long CSpreadSheet::GetSelBlockRow() const { GRID_GET(GetSelBlockRow(), 0); }
long CSpreadSheet::GetSelBlockRow2() const { GRID_GET(GetSelBlockRow2(), 0); }
BOOL CSpreadSheet::IsCellVisible(long col, long row, BOOL partial) const
{
    GRID_GET(IsCellVisible(col, row, partial != FALSE), FALSE);
}
// Without a control the result is FALSE and the four outputs are left untouched, so check the
// result before using them.
BOOL CSpreadSheet::GetCellRect(long col, long row, long* x, long* y, long* width, long* height) const
{
    GRID_GET(GetCellRect(col, row, x, y, width, height), FALSE);
}

// ---- size and content ---------------------------------------------------------------------------------------

long CSpreadSheet::GetMaxCols() const { GRID_GET(GetMaxCols(), 0); }
void CSpreadSheet::SetMaxCols(long n) { GRID_SET(SetMaxCols(n)); }
long CSpreadSheet::GetMaxRows() const { GRID_GET(GetMaxRows(), 0); }
void CSpreadSheet::SetMaxRows(long n) { GRID_SET(SetMaxRows(n)); }
CString CSpreadSheet::GetText() const { return m_pControl ? CString(m_pControl->GetText()) : CString(); }
void CSpreadSheet::SetText(LPCTSTR text) { GRID_SET(SetText(Str(text))); }
CString CSpreadSheet::GetValue() const { return m_pControl ? CString(m_pControl->GetValue()) : CString(); }
CString CSpreadSheet::GetFormula() const { return m_pControl ? CString(m_pControl->GetFormula()) : CString(); }
void CSpreadSheet::SetFormula(LPCTSTR formula) { GRID_SET(SetFormula(Str(formula))); }
short CSpreadSheet::GetCellType() const { GRID_GET(GetCellType(), 0); }
void CSpreadSheet::SetCellType(short type) { GRID_SET(SetCellType(type)); }
long CSpreadSheet::GetMaxTextLength() const { GRID_GET(GetMaxTextLength(), 0); }
void CSpreadSheet::SetMaxTextLength(long n) { GRID_SET(SetMaxTextLength(n)); }
void CSpreadSheet::SetDecimalPlaces(short n) { GRID_SET(SetDecimalPlaces(n)); }
void CSpreadSheet::SetMaxValue(double v) { GRID_SET(SetMaxValue(v)); }
void CSpreadSheet::SetMinValue(double v) { GRID_SET(SetMinValue(v)); }
// Options without a named property go through one numbered call, with the number from the member's
// name. The value is passed as it comes; BOOLs are not reduced to true or false here.
void CSpreadSheet::SetOption165(BOOL b) { GRID_SET(SetCellOption(165, b)); }
void CSpreadSheet::SetOption166(BOOL b) { GRID_SET(SetCellOption(166, b)); }
short CSpreadSheet::GetOption168() const { GRID_GET(GetCellOption(168), 0); }
void CSpreadSheet::SetOption168(short v) { GRID_SET(SetCellOption(168, v)); }
void CSpreadSheet::SetOption155(short v) { GRID_SET(SetCellOption(155, v)); }
void CSpreadSheet::SetOption156(short v) { GRID_SET(SetCellOption(156, v)); }
void CSpreadSheet::SetOption158(BOOL b) { GRID_SET(SetCellOption(158, b)); }
void CSpreadSheet::SetOption159(BOOL b) { GRID_SET(SetCellOption(159, b)); }
void CSpreadSheet::SetOption181(short v) { GRID_SET(SetCellOption(181, v)); }
void CSpreadSheet::SetOption185(BOOL b) { GRID_SET(SetCellOption(185, b)); }
double CSpreadSheet::GetNeededRowHeight() const { GRID_GET(GetNeededRowHeight(), 0.0); }

// ---- look and layout ----------------------------------------------------------------------------------------

long CSpreadSheet::GetBackColor() const { return m_pControl ? static_cast<long>(m_pControl->GetBackColor()) : 0; }
// Colours are only cast between long and grid::Color, in both directions, with no reordering of
// their parts.
void CSpreadSheet::SetBackColor(long color) { GRID_SET(SetBackColor(static_cast<grid::Color>(color))); }
long CSpreadSheet::GetForeColor() const { return m_pControl ? static_cast<long>(m_pControl->GetForeColor()) : 0; }
void CSpreadSheet::SetForeColor(long color) { GRID_SET(SetForeColor(static_cast<grid::Color>(color))); }
CString CSpreadSheet::GetFontName() const { return m_pControl ? CString(m_pControl->GetFontName()) : CString(); }
void CSpreadSheet::SetFontName(LPCTSTR name) { GRID_SET(SetFontName(Str(name))); }
float CSpreadSheet::GetFontSize() const { GRID_GET(GetFontSize(), 0.0f); }
void CSpreadSheet::SetFontSize(float points) { GRID_SET(SetFontSize(points)); }
void CSpreadSheet::SetBorderColor(long color) { GRID_SET(SetBorderColor(static_cast<grid::Color>(color))); }
void CSpreadSheet::SetBorderStyle(short style) { GRID_SET(SetBorderStyle(style)); }
void CSpreadSheet::SetBorderSides(short sides) { GRID_SET(SetBorderSides(sides)); }
void CSpreadSheet::SetOption207(BOOL bold) { GRID_SET(SetCellOption(207, bold)); }
void CSpreadSheet::SetOption173(long v) { GRID_SET(SetCellOption(173, v)); }
void CSpreadSheet::SetOption193(short v) { GRID_SET(SetCellOption(193, v)); }
double CSpreadSheet::GetColWidth(long col) const { GRID_GET(GetColWidth(col), 0.0); }
void CSpreadSheet::SetColWidth(long col, double width) { GRID_SET(SetColWidth(col, width)); }
double CSpreadSheet::GetRowHeight(long row) const { GRID_GET(GetRowHeight(row), 0.0); }
void CSpreadSheet::SetRowHeight(long row, double height) { GRID_SET(SetRowHeight(row, height)); }
double CSpreadSheet::GetOption218(long index) const { GRID_GET(GetOption218(index), 0.0); }
BOOL CSpreadSheet::GetColHidden() const { GRID_GET(GetColHidden(), FALSE); }
void CSpreadSheet::SetColHidden(BOOL hidden) { GRID_SET(SetColHidden(hidden != FALSE)); }
BOOL CSpreadSheet::GetRedraw() const { GRID_GET(GetRedraw(), FALSE); }
void CSpreadSheet::SetRedraw(BOOL redraw) { GRID_SET(SetRedraw(redraw != FALSE)); }
void CSpreadSheet::SetOptionSelector(short item) { GRID_SET(SetOptionSelector(item)); }
void CSpreadSheet::SetSelectedOptionValue(short value) { GRID_SET(SetSelectedOptionValue(value)); }
void CSpreadSheet::SetOption108(BOOL b) { GRID_SET(SetSheetOption(108, b)); }
void CSpreadSheet::SetOption109(BOOL b) { GRID_SET(SetSheetOption(109, b)); }
void CSpreadSheet::SetOption110(long v) { GRID_SET(SetSheetOption(110, v)); }
void CSpreadSheet::SetOption111(BOOL b) { GRID_SET(SetSheetOption(111, b)); }
void CSpreadSheet::SetOption27(long v) { GRID_SET(SetSheetOption(27, v)); }
void CSpreadSheet::SetOption44(BOOL b) { GRID_SET(SetSheetOption(44, b)); }
void CSpreadSheet::SetOption45(BOOL b) { GRID_SET(SetSheetOption(45, b)); }
void CSpreadSheet::SetOption104(long v) { GRID_SET(SetSheetOption(104, v)); }
// Passed as a cell option, unlike the sheet options around it.
void CSpreadSheet::SetOption64(BOOL b) { GRID_SET(SetCellOption(64, b)); }
void CSpreadSheet::SetOption76(long v) { GRID_SET(SetSheetOption(76, v)); }
void CSpreadSheet::SetOption107(long v) { GRID_SET(SetSheetOption(107, v)); }

// ---- virtual rows, row data, sorting, files -------------------------------------------------------------------

BOOL CSpreadSheet::GetVirtualMode() const { GRID_GET(GetVirtualMode(), FALSE); }
void CSpreadSheet::SetVirtualMode(BOOL on) { GRID_SET(SetVirtualMode(on != FALSE)); }
void CSpreadSheet::SetVirtualMaxRows(long n) { GRID_SET(SetVirtualMaxRows(n)); }
void CSpreadSheet::SetVirtualRowsAtOnce(long n) { GRID_SET(SetVirtualRowsAtOnce(n)); }
void CSpreadSheet::SetVirtualRowsInMemory(long n) { GRID_SET(SetVirtualRowsInMemory(n)); }
void CSpreadSheet::SetOption202(BOOL b) { GRID_SET(SetSheetOption(202, b)); }
// Without a control this returns 0, which can't be told from a stored 0.
long CSpreadSheet::GetRowData(long row) const { GRID_GET(GetRowData(row), 0); }
void CSpreadSheet::SetRowData(long row, long value) { GRID_SET(SetRowData(row, value)); }
void CSpreadSheet::SetSortBy(short by) { GRID_SET(SetSortBy(by)); }
// Sort settings take effect when SetAction(25) runs. They stay in the control, so a sort by fewer
// keys must clear the others, as SheetSortRows does with column 0.
void CSpreadSheet::SetSortKey(short key, long col) { GRID_SET(SetSortKey(key, col)); }
void CSpreadSheet::SetSortKeyOrder(short key, short order) { GRID_SET(SetSortKeyOrder(key, order)); }
void CSpreadSheet::SetGoToPosition(long position) { GRID_SET(SetGoToPosition(position)); }

BOOL CSpreadSheet::LoadFromFile(LPCTSTR path)
{
    if (!m_pControl || !path || !*path) return FALSE;
    return m_pControl->LoadFromFile(LoadPath(path).str());
}

// Resolves the path without the resource fallback. A layout loaded from the resource folder is
// therefore saved into the per-user folder when given by bare name, and the next LoadFromFile
// finds that copy first.
BOOL CSpreadSheet::SaveToFile(LPCTSTR path, BOOL flag)
{
    if (!m_pControl || !path || !*path) return FALSE;
    return m_pControl->SaveToFile(ResolvePath(path).str(), flag != FALSE);
}

BOOL CSpreadSheet::SaveTextFile(LPCTSTR path)
{
    // This early FALSE doesn't reach the control, so GetLastFileError still tells about an earlier
    // save.
    if (!m_pControl || !path || !*path) return FALSE;
    return m_pControl->SaveTextFile(ResolvePath(path).str());
}

// ---- printing -------------------------------------------------------------------------------------------------

void CSpreadSheet::SetPrintJobName(LPCTSTR name) { GRID_SET(Print().jobName = Str(name)); }
// Print settings are fields of one record in the control, shared with SetPrintDevice and
// SetPrintOutputFile. Set them before SetAction(32), which prints.
void CSpreadSheet::SetPrintHeader(LPCTSTR text) { GRID_SET(Print().header = Str(text)); }
void CSpreadSheet::SetPrintFooter(LPCTSTR text) { GRID_SET(Print().footer = Str(text)); }
void CSpreadSheet::SetPrintAbortMessage(LPCTSTR text) { GRID_SET(Print().abortMessage = Str(text)); }
short CSpreadSheet::GetPrintOrientation() const { return m_pControl ? m_pControl->Print().orientation : 0; }
void CSpreadSheet::SetPrintOrientation(short orientation) { GRID_SET(Print().orientation = orientation); }
void CSpreadSheet::SetPrintOption79(BOOL b) { GRID_SET(Print().options79to83[0] = b != FALSE); }
void CSpreadSheet::SetPrintOption80(BOOL b) { GRID_SET(Print().options79to83[1] = b != FALSE); }
void CSpreadSheet::SetPrintOption81(BOOL b) { GRID_SET(Print().options79to83[2] = b != FALSE); }
// The array has no slot for 82, so 83 sits at index 3 and not at 83 - 79 = 4.
void CSpreadSheet::SetPrintOption83(BOOL b) { GRID_SET(Print().options79to83[3] = b != FALSE); }
// Margins are in twips, 1440 to the inch, so 720 is half an inch. The numbers 86 to 89 run top,
// left, right, bottom.
void CSpreadSheet::SetPrintMargin86(long twips) { GRID_SET(Print().marginTop = twips); }
void CSpreadSheet::SetPrintMargin87(long twips) { GRID_SET(Print().marginLeft = twips); }
void CSpreadSheet::SetPrintMargin88(long twips) { GRID_SET(Print().marginRight = twips); }
void CSpreadSheet::SetPrintMargin89(long twips) { GRID_SET(Print().marginBottom = twips); }
void CSpreadSheet::SetPrintOption92(BOOL b) { GRID_SET(Print().option92 = b != FALSE); }
void CSpreadSheet::SetPrintOption93(BOOL b) { GRID_SET(Print().option93 = b != FALSE); }
void CSpreadSheet::SetPrintOption95(BOOL b) { GRID_SET(Print().option95 = b != FALSE); }
void CSpreadSheet::SetPrintOption94(short v) { GRID_SET(Print().option94 = v); }

// Works on the address and settings already in the control, so set those first. Without a control
// nothing happens and the caller isn't told.
void CSpreadSheet::SetAction(short action) { GRID_SET(SetAction(action)); }
