// Small one-page PDF documents of our own: a title, a few text lines and a simple drawing.
#include <cmath>

#include "Context.h"
#include "Text.h"

namespace demo {

namespace {

std::string PdfString(const std::string& utf8)
{
    std::string out = "(";
    for (char c : ToCp1252(utf8)) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + ")";
}

// A minimal PDF 1.4 file: catalogue, page tree, one page, its content stream and a base font.
std::string MakePdf(const PdfDoc& doc, uint64_t seed)
{
    std::string content = "0.2 0.4 0.6 RG 2 w 54 54 504 684 re S\n";
    content += "BT /F1 18 Tf 72 700 Td " + PdfString(doc.title) + " Tj ET\n";
    double y = 670;
    for (const std::string& line : doc.lines) {
        content += Format("BT /F1 11 Tf 72 %.0f Td ", y) + PdfString(line) + " Tj ET\n";
        y -= 18;
    }
    // A drawing: a framed panel with a few lines whose slope depends on the document.
    content += "0 0 0 RG 1 w 72 200 468 300 re S\n";
    for (int i = 0; i < 6; ++i) {
        const double x = 90 + 72.0 * i;
        const double h = 40 + static_cast<double>((seed >> (i * 5)) % 220);
        content += Format("%.0f 220 m %.0f %.0f l S\n", x, x + 36, 220 + h);
    }
    content += "72 350 m 540 350 l S\n";

    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        Format("<< /Length %zu >>\nstream\n", content.size()) + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += Format("%zu 0 obj\n", i + 1) + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += Format("xref\n0 %zu\n", objects.size() + 1);
    pdf += "0000000000 65535 f \n";
    for (std::size_t off : offsets)
        pdf += Format("%010zu 00000 n \n", off);
    pdf += Format("trailer\n<< /Size %zu /Root 1 0 R >>\nstartxref\n%zu\n%%%%EOF\n", objects.size() + 1, xref);
    return pdf;
}

}  // namespace

void BuildPdfs(Context& ctx)
{
    for (const auto& [path, doc] : ctx.pdfs)
        ctx.release.File(path, MakePdf(doc, Hash(path)));
}

}  // namespace demo
