// Div17.tsk (square foot and cubic foot project costs) and D17Index.tsk, and their PDFs.
#include <algorithm>
#include <cmath>

#include "Catalog.h"
#include "Context.h"

namespace demo {

namespace {

// One output row while it is still being collected. Costs are kept as numbers in q because the
// metric columns need them converted; percentages are kept as finished text in pct and go
// unchanged into both systems. The number is both the sort key and the printed line number.
struct Line {
    std::string number, format = "F1", desc, general, unit, refNum, gfx;
    bool bold = false, percent = false;
    int indent = 0;
    double q[3] = {};
    std::string pct[3];
};

std::vector<std::string> Fields()
{
    return {"FormatCode", "FormatType", "FormatCharacters", "IndentCode", "ImperialIndicator", "MetricIndicator",
            "PercentFlag", "CsiLineNum", "CsiPart1", "BookCode", "BookDesc", "MetricBookDesc", "GraphicRefNum",
            "CircleRefNum", "Unit", "MetricUnit", "UnitQtr", "MetricUnitQtr", "UnitMed", "MetricUnitMed", "Unit3Qtr",
            "MetricUnit3Qtr", "GeneralDesc"};
}

}  // namespace

// Collects all lines first, sorts them by number and only then writes the tables and PDFs. The
// titles must already be in the context; if none of them has Division 17, nothing is written at
// all.
void BuildDiv17(Context& ctx)
{
    std::vector<std::string> titles;
    for (const Title& t : ctx.titles)
        if (t.div17)
            titles.push_back(t.bookCode);
    if (titles.empty())
        return;

    std::vector<Line> lines;
    // Lead-in: the first two lines of the division are never shown, the third sits under the
    // parent-line row.
    const std::string lead[3] = {
        "DIVISION 17 SQUARE FOOT, CUBIC FOOT AND % OF TOTAL COSTS",
        std::string("Costs are totals of projects completed, including the contractor's fees; ") +
            "architectural fees are not included.",
        "The median is typical; three projects in four cost less than the 3/4 column."};
    for (int i = 0; i < 3; ++i) {
        Line l;
        // Gives 1700000010, 1700000020 and 1700000030, ten digits like the numbers built from a
        // subsection below.
        l.number = Format("1700000%03d", (i + 1) * 10);
        l.desc = l.general = lead[i];
        l.bold = i == 0;
        lines.push_back(l);
    }
    struct Keyword {
        std::string desc, line;
    };
    std::vector<Keyword> index;
    std::string sub;
    // Counts the types within the current subsection and is part of their line numbers.
    int k = 0;
    for (const CatalogLine& c : ReadCatalog(ctx.Data("div17.txt"))) {
        const std::string& kind = c.Kind();
        if (kind == "S") {
            Line h;
            h.format = "H1";
            // Seven zeros bring a three-digit section code to ten digits.
            h.number = c.At(1) + "0000000";
            h.desc = h.general = c.At(2);
            lines.push_back(h);
        } else if (kind == "U") {
            sub = c.At(1);
            // Six digits here plus the four added later keep the line numbers equally long, which
            // the sort by text relies on.
            if (sub.size() != 6 || sub.substr(0, 2) != "17")
                c.Fail("a subsection of division 17 has 6 digits");
            k = 0;
            Line h;
            h.format = "H3";
            // Ends in 0000 and so sorts ahead of the first type, whose lines start at 0300.
            h.number = sub + "0000";
            h.desc = h.general = c.At(2);
            lines.push_back(h);
        } else if (kind == "B") {
            ++k;
            // Type 30 starts at 9000, which leaves its lines within four digits.
            if (k > 30)
                c.Fail("more than 30 building types in a subsection");
            const std::string type = c.At(1);
            const double sf = c.Number(2), cf = c.Number(3);
            const std::vector<std::string> units = Split(c.Option("units", 6, "S.F."), ',');
            const std::string per = c.Option("per", 6);
            int step = 0;
            auto number = [&]() { return sub + Format("%04d", k * 300 + 50 * step++); };
            // The spread depends on the line number, so the number must be set before this is
            // called. A median of 100 with a jitter of 0 gives 78, 100 and 130.
            auto quartiles = [&](Line& l, double median) {
                const double j = Jitter(l.number);
                l.q[0] = median * (0.78 + 0.03 * j);
                l.q[1] = median;
                l.q[2] = median * (1.30 + 0.05 * j);
            };
            bool cubicDone = false;
            for (const std::string& u : units) {
                Line b;
                b.number = number();
                b.bold = true;
                b.desc = type;
                b.unit = u;
                b.general = type + ", total project costs per " + u;
                // Any unit other than S.F. and C.F. takes its median from the "per" option, which
                // is parsed only in that case.
                quartiles(b, u == "S.F." ? sf : u == "C.F." ? cf : ParseDouble(per));
                // Only the first unit's line carries the references and the keyword, so a type
                // appears once in the index however many units it has.
                if (u == units.front()) {
                    b.refNum = c.Option("ref", 6);
                    b.gfx = c.Option("gfx", 6);
                    index.push_back({ProperCase(type), b.number});
                }
                cubicDone = cubicDone || u == "C.F.";
                lines.push_back(b);
            }
            // A cost per cubic foot is always given: if C.F. is not among the listed units, it
            // follows here as an indented line.
            if (!cubicDone) {
                Line l;
                l.number = number();
                l.indent = 1;
                l.desc = "Total project costs per cubic foot";
                l.general = type + ", total project costs per C.F.";
                l.unit = "C.F.";
                quartiles(l, cf);
                lines.push_back(l);
            }
            const char* parts[2] = {"Mechanical, % of total", "Electrical, % of total"};
            for (int i = 0; i < 2; ++i) {
                Line l;
                l.number = number();
                l.indent = 1;
                l.percent = true;
                l.unit = "%";
                l.desc = parts[i];
                l.general = type + ", " + Lower(parts[i]);
                // Fields 4 and 5 of the record hold the mechanical and electrical medians.
                const double median = c.Number(4 + static_cast<std::size_t>(i));
                const double j = Jitter(l.number);
                // Rounds to one decimal before printing: 12.34 becomes 123.4, plus a half 123.9,
                // floor 123, so 12.3.
                auto tenth = [](double v) { return Fixed(std::floor(v * 10 + 0.5) / 10, 3); };
                l.pct[0] = tenth(median * (0.82 + 0.02 * j));
                l.pct[1] = tenth(median);
                l.pct[2] = tenth(median * (1.21 + 0.03 * j));
                lines.push_back(l);
            }
        } else if (kind == "P") {
            // Percent groups share the counter with the building types, so both kinds can stand in
            // one subsection without taking the same numbers.
            ++k;
            int step = 0;
            Line b;
            // The heading of the group has no unit, so its cost columns stay unset.
            b.number = sub + Format("%04d", k * 300 + 50 * step++);
            b.bold = true;
            b.desc = b.general = c.At(1);
            lines.push_back(b);
            index.push_back({ProperCase(c.At(1)), b.number});
            for (const std::string& row : Split(c.At(2), ';')) {
                const std::vector<std::string> p = Split(row, '@');
                if (p.size() != 4)
                    c.Fail("a percent line is text@quarter@median@three-quarter");
                Line l;
                l.number = sub + Format("%04d", k * 300 + 50 * step++);
                l.indent = 1;
                l.percent = true;
                l.unit = "%";
                l.desc = p[0];
                // Only the first letter is lowered, so capitals later in the text survive.
                l.general = c.At(1) + ", " + Lower(p[0].substr(0, 1)) + p[0].substr(1);
                for (int i = 0; i < 3; ++i)
                    l.pct[i] = p[static_cast<std::size_t>(i) + 1];
                lines.push_back(l);
            }
        } else {
            c.Fail("unknown record " + kind);
        }
    }
    // Comparing as text gives numeric order because the numbers are equally long. Lines with the
    // same number keep their catalogue order.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.number < b.number; });

    TableOut& t = ctx.release.Table("Div17.tsk", Fields());
    for (const Line& l : lines) {
        TableOut::Row& row = t.Add();
        row.Set("FormatCode", l.format)
            .Set("FormatType", l.bold ? "BOLD" : "")
            .Set("FormatCharacters", "0")
            .Set("IndentCode", std::to_string(l.indent))
            .Set("ImperialIndicator", "Y")
            .Set("MetricIndicator", "Y")
            .Set("PercentFlag", l.percent ? "Y" : "")
            .Set("CsiLineNum", l.number)
            .Set("CsiPart1", "17");
        // The lines belong to every title with Division 17, so the book code is set once per title
        // on the same row.
        for (const std::string& code : titles)
            row.Set("BookCode", code);
        row.Set("BookDesc", l.desc).Set("MetricBookDesc", ToMetricText(l.desc));
        row.Set("GraphicRefNum", l.refNum).Set("CircleRefNum", l.gfx).Set("GeneralDesc", l.general);
        // Headings and lead-in lines have no unit. They must skip this block, as MetricUnit throws
        // for an empty unit.
        if (!l.unit.empty()) {
            double k = 1;
            const std::string mu = MetricUnit(l.unit, &k);
            row.Set("Unit", l.unit).Set("MetricUnit", mu);
            ctx.unitTexts.insert(l.unit);
            ctx.unitTexts.insert(mu);
            const char* imperial[3] = {"UnitQtr", "UnitMed", "Unit3Qtr"};
            const char* metric[3] = {"MetricUnitQtr", "MetricUnitMed", "MetricUnit3Qtr"};
            for (int i = 0; i < 3; ++i) {
                if (l.percent) {
                    row.Set(imperial[i], l.pct[i]).Set(metric[i], l.pct[i]);
                } else {
                    row.Set(imperial[i], Money(RoundPrinted(l.q[i])));
                    // The metric cost comes from the unrounded figure, so the rounding of the
                    // imperial column is not carried over: 100 per S.F. goes in as 1076.39 per m2.
                    row.Set(metric[i], Money(RoundPrinted(l.q[i] * k)));
                }
            }
        }
        // In this viewer the graphic-reference field names the references PDF and the circle
        // reference the graphic; both live in the Division 17 reference folder.
        if (!l.refNum.empty())
            ctx.Pdf("PDF/Div17/RefPDF/" + KeepAlnum(l.refNum, 8) + ".pdf", l.refNum + " " + l.desc,
                    {"Reference note for Division 17", "Project costs of this building type by size and quality."});
        if (!l.gfx.empty())
            ctx.Pdf("PDF/Div17/RefPDF/" + KeepAlnum(l.gfx, 8) + ".pdf", l.gfx + " " + l.desc,
                    {"Graphic: typical building of this type"});
    }

    // The line number breaks ties between equal descriptions, which keeps the order of the index
    // the same from run to run.
    std::sort(index.begin(), index.end(),
              [](const Keyword& a, const Keyword& b) { return std::tie(a.desc, a.line) < std::tie(b.desc, b.line); });
    TableOut& idx = ctx.release.Table("D17Index.tsk", {"Description", "CsiLineNum", "BookCode"});
    for (const Keyword& kw : index) {
        TableOut::Row& row = idx.Add();
        row.Set("Description", kw.desc).Set("CsiLineNum", kw.line);
        for (const std::string& code : titles)
            row.Set("BookCode", code);
    }
}

}  // namespace demo
