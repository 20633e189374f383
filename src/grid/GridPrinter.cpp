// Printing (action 32): the grid's columns (hidden ones left out) and rows, the header row repeated on every
// page, the print header above and the footer below, scaled down to the page width when wider, on a Qt
// printer or into a PDF file, with a progress window whose Cancel button ends the job.
#include "grid/GridControl.h"
#include "grid/GridWidget.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace grid {

namespace {

// An OLE colour with the high bit set is a system colour index, not RGB. Index 5, the window
// background, becomes white and any other index black, so the paper does not follow the screen's
// colour scheme. Plain colours hold red in the lowest byte: 0x0000FF gives pure red.
QColor PrintColor(Color c)
{
    if (c & 0x80000000u) return (c & 0xFF) == 5 ? QColor(Qt::white) : QColor(Qt::black);
    return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// The size is set in pixels because the painter is already scaled from 96 dpi to the printer; a
// point size would be scaled a second time. A size of 0 or less counts as 10 points, which gives
// 13 pixels.
QFont PrintFont(const CellStyle& s)
{
    QFont f = GridWidget::FontFor(s);
    f.setPixelSize(std::max(1, PointsToPixels(s.fontSize > 0 ? s.fontSize : 10.0)));
    return f;
}

struct HeaderLine {
    QString left, centre;
};

// "/n" ends a line, "/c" centres the rest of the line, "/p" is the page number.
std::vector<HeaderLine> ParseHeader(const std::string& text, int page)
{
    std::vector<HeaderLine> lines;
    if (text.empty()) return lines;
    QString t = QString::fromStdString(text);
    for (const QString& raw : t.split("/n")) {
        QString line = raw;
        line.replace("/p", QString::number(page));
        HeaderLine h;
        // Only the first "/c" splits the line. On page 3, "List/cPage /p" gives "List" at the left
        // and "Page 3" centred.
        int c = line.indexOf("/c");
        if (c >= 0) {
            h.left = line.left(c);
            h.centre = line.mid(c + 2);
        } else {
            h.left = line;
        }
        lines.push_back(h);
    }
    while (!lines.empty() && lines.back().left.isEmpty() && lines.back().centre.isEmpty()) lines.pop_back();
    // Trailing blank lines are gone by now so that they reserve no height on the page; blank lines
    // between texts are kept.
    return lines;
}

}  // namespace

// An output file takes precedence over a printer name. An unknown printer, or no default one,
// returns false before a job is started.
bool GridControl::PrintWithSettings()
{
    QPrinter printer(QPrinter::HighResolution);
    if (!m_print.outputFile.empty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(m_print.outputFile));
    } else {
        QPrinterInfo info = m_print.printerName.empty()
                                ? QPrinterInfo::defaultPrinter()
                                : QPrinterInfo::printerInfo(QString::fromStdString(m_print.printerName));
        if (info.isNull()) return false;
        printer.setPrinterName(info.printerName());
    }
    return PrintTo(printer);
}

bool GridControl::PrintTo(QPrinter& printer)
{
    // Commit first, so that an entry still being typed is on the printout. The widget may already
    // have been destroyed by its Qt parent.
    if (m_widget) Widget()->CommitEditIfAny();
    const Sheet& s = m_sheet;
    printer.setDocName(QString::fromStdString(m_print.jobName));
    if (m_print.orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
    else if (m_print.orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
    // 20 twips make a point: the default 1440 becomes 72 points, one inch. Negative margins become
    // 0.
    auto pt = [](long twips) { return std::max(0.0, twips / 20.0); };
    printer.setPageMargins(QMarginsF(pt(m_print.marginLeft), pt(m_print.marginTop), pt(m_print.marginRight),
                                     pt(m_print.marginBottom)),
                           QPageLayout::Point);

    std::vector<long> cols;
    double totalWidth = 0;
    for (long c = 1; c <= s.MaxCols(); ++c) {
        // Columns that round to zero pixels are left out like hidden ones. Every row is drawn from
        // this one list, which keeps the columns aligned.
        int w = s.ColHidden(c) ? 0 : WidthToPixels(s.ColWidth(c));
        if (w <= 0) continue;
        cols.push_back(c);
        totalWidth += w;
    }

    QPainter painter;
    if (!painter.begin(&printer)) return false;
    QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    double toDevice = printer.resolution() / kLogicalDpi;
    double pageW = page.width() / toDevice, pageH = page.height() / toDevice;   // logical pixels
    // Shrinks only, never enlarges: columns totalling 1400 pixels on a 700-pixel page give 0.5.
    // Dividing the page size by the factor below keeps it in the painter's units, so a shrunk page
    // also holds more rows.
    double fit = totalWidth > pageW && totalWidth > 0 ? pageW / totalWidth : 1.0;
    painter.scale(toDevice * fit, toDevice * fit);
    pageW /= fit;
    pageH /= fit;

    QFont textFont("Arial");
    textFont.setPixelSize(PointsToPixels(10.0));
    int lineH = PointsToPixels(10.0) + 4;
    // Any page number will do for measuring, since it does not change the number of lines.
    auto headerHeight = [&](const std::string& t) { return static_cast<int>(ParseHeader(t, 1).size()) * lineH; };
    int top = headerHeight(m_print.header);
    int bottomReserve = headerHeight(m_print.footer);
    // Half a line separates the header from the grid, but only when there is a header.
    if (top) top += lineH / 2;
    if (bottomReserve) bottomReserve += lineH / 2;

    auto drawLines = [&](const std::string& t, int pageNo, double y) {
        painter.setFont(textFont);
        painter.setPen(Qt::black);
        for (const HeaderLine& l : ParseHeader(t, pageNo)) {
            QRectF r(0, y, pageW, lineH);
            if (!l.left.isEmpty()) painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, l.left);
            if (!l.centre.isEmpty()) painter.drawText(r, Qt::AlignHCenter | Qt::AlignVCenter, l.centre);
            y += lineH;
        }
    };
    // Draws one row at y and returns its height, by which the page loop advances.
    auto drawRow = [&](long r, double y) {
        int h = PointsToPixels(s.RowHeight(r));
        double x = 0;
        for (long c : cols) {
            int w = WidthToPixels(s.ColWidth(c));
            QRectF rc(x, y, w, h);
            const CellStyle& st = s.StyleAt(c, r);
            QColor back = PrintColor(st.backColor);
            if (back != Qt::white) painter.fillRect(rc, back);
            QString text = QString::fromStdString(s.DisplayText(c, r));
            if (!text.isEmpty()) {
                const Cell* cell = s.FindCell(c, r);
                bool numeric = cell && cell->value.kind == Value::Number;
                // Explicit right or centre alignment wins; then header cells are centred, numbers
                // go right and other texts left.
                int flags = st.align == 1 ? Qt::AlignRight
                                          : (st.align == 2 || st.type == kTypeHeaderButton || r == 0
                                                 ? Qt::AlignHCenter
                                                 : (numeric ? Qt::AlignRight : Qt::AlignLeft));
                flags |= st.Wraps() ? (Qt::AlignTop | Qt::TextWordWrap) : (Qt::AlignVCenter | Qt::TextSingleLine);
                painter.setFont(PrintFont(st));
                painter.setPen(PrintColor(st.foreColor));
                painter.drawText(rc.adjusted(GridWidget::kTextPadding, 1, -GridWidget::kTextPadding, -1), flags, text);
            }
            // Pen width 0 is cosmetic: the line stays one device pixel wide whatever the scale.
            painter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
            painter.drawRect(rc);
            if (st.borderSides) {
                painter.setPen(QPen(PrintColor(st.borderColor), 0));
                if (st.borderSides & kBorderLeft) painter.drawLine(rc.topLeft(), rc.bottomLeft());
                if (st.borderSides & kBorderRight) painter.drawLine(rc.topRight(), rc.bottomRight());
                if (st.borderSides & kBorderTop) painter.drawLine(rc.topLeft(), rc.topRight());
                if (st.borderSides & kBorderBottom) painter.drawLine(rc.bottomLeft(), rc.bottomRight());
                if (st.borderSides & kBorderRule)
                    painter.drawLine(QPointF(rc.left() + 2, rc.bottom() - 2), QPointF(rc.right() - 2, rc.bottom() - 2));
            }
            x += w;
        }
        return h;
    };

    std::unique_ptr<QProgressDialog> progress;
    // The dialog is a widget and needs a QApplication; without one the job runs with no progress
    // window and cannot be cancelled.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        progress = std::make_unique<QProgressDialog>(QString::fromStdString(m_print.abortMessage), QObject::tr("Cancel"),
                                                     0, std::max(1L, s.RowCount()));
        // Event processing during the job lets input through; modality keeps it away from the grid
        // while the window is shown.
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(500);
    }

    int pageNo = 1;
    long r = 1;
    bool ok = true;
    // Each pass prints one page. The end is tested after drawing, so an empty grid still prints
    // its header row and no blank page follows the last row.
    for (;;) {
        drawLines(m_print.header, pageNo, 0);
        double y = top;
        y += drawRow(0, y);
        double limit = pageH - bottomReserve;
        bool any = false;
        while (r <= s.RowCount()) {
            int h = PointsToPixels(s.RowHeight(r));
            // A row that does not fit moves whole to the next page. The first row of a page is
            // drawn regardless, otherwise one taller than the page would produce pages forever.
            if (any && y + h > limit) break;
            y += drawRow(r, y);
            any = true;
            ++r;
        }
        // Starts below the half-line gap: one 17-pixel footer line reserves 25, so its text begins
        // 17 above the page end.
        drawLines(m_print.footer, pageNo, pageH - bottomReserve + lineH / 2);
        if (progress) {
            progress->setValue(static_cast<int>(std::min(r, s.RowCount())));
            // Lets a click on Cancel arrive; it is noticed only between pages.
            QCoreApplication::processEvents();
            if (progress->wasCanceled()) {
                printer.abort();
                m_lastPrintCancelled = true;
                ok = false;
                break;
            }
        }
        if (r > s.RowCount()) break;
        if (!printer.newPage()) {
            ok = false;
            break;
        }
        ++pageNo;
    }
    // Ending the painter finishes the job, so a failure here also counts as a failed print.
    if (!painter.end()) ok = false;
    return ok;
}

}  // namespace grid
