// AssmDesc.tsk (assembly lines), AssmHead.tsk (division, subgroup and section headings),
// AssmComp.tsk (the unit cost lines each assembly is priced from), AssmIndx.tsk, RefAssm.tsk and
// the assembly PDFs.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "Catalog.h"
#include "Context.h"

namespace demo {

namespace {

// Evaluates + - * / and parentheses over numbers and the parameters p1..p9.
class Expression {
public:
    Expression(const std::string& text, const std::vector<double>& params) : m_text(text), m_params(params) {}

    // Recursive descent by precedence: Sum handles + and -, Product handles * and /, and Factor
    // reads one operand, each leaving m_pos just after what it used. With p1 = 8, "(p1+4)/2" gives
    // 6. Nothing resets m_pos, so an object can be evaluated only once.
    double Value()
    {
        const double v = Sum();
        Skip();
        // A complete sum followed by more text, as in "2 3" or "4)", is an error and not silently
        // cut short.
        if (m_pos != m_text.size())
            throw GenError("bad expression " + m_text);
        return v;
    }

private:
    void Skip()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }
    // Folds from the left while reading, so 10-2-3 is 5 and not 11.
    double Sum()
    {
        double v = Product();
        for (;;) {
            Skip();
            if (m_pos < m_text.size() && (m_text[m_pos] == '+' || m_text[m_pos] == '-')) {
                const char op = m_text[m_pos++];
                const double r = Product();
                v = op == '+' ? v + r : v - r;
            } else {
                return v;
            }
        }
    }
    // Folds from the left as well: 12/2*3 is 18.
    double Product()
    {
        double v = Factor();
        for (;;) {
            Skip();
            if (m_pos < m_text.size() && (m_text[m_pos] == '*' || m_text[m_pos] == '/')) {
                const char op = m_text[m_pos++];
                const double r = Factor();
                // Dividing doubles by zero would give infinity without an error, and that would
                // pass the caller's test for positive quantities.
                if (op == '/' && r == 0)
                    throw GenError("division by zero in " + m_text);
                v = op == '*' ? v * r : v / r;
            } else {
                return v;
            }
        }
    }
    double Factor()
    {
        Skip();
        if (m_pos >= m_text.size())
            throw GenError("bad expression " + m_text);
        const char c = m_text[m_pos];
        // The minus takes only the next factor, so -2*3 is read as (-2)*3, and a second minus
        // cancels the first.
        if (c == '-') {
            ++m_pos;
            return -Factor();
        }
        if (c == '(') {
            ++m_pos;
            // The nested sum stops at the first character it cannot use, which has to be the
            // closing parenthesis.
            const double v = Sum();
            Skip();
            if (m_pos >= m_text.size() || m_text[m_pos] != ')')
                throw GenError("missing ) in " + m_text);
            ++m_pos;
            return v;
        }
        if (c == 'p') {
            ++m_pos;
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos])))
                ++m_pos;
            // A bare p leaves atoi an empty text and gives 0, which the range test refuses like
            // p0. Parameters count from 1, so p1 is m_params[0].
            const int n = std::atoi(m_text.substr(start, m_pos - start).c_str());
            if (n < 1 || n > static_cast<int>(m_params.size()))
                throw GenError("no parameter p" + std::to_string(n) + " for " + m_text);
            return m_params[static_cast<std::size_t>(n - 1)];
        }
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '.'))
            ++m_pos;
        if (start == m_pos)
            throw GenError("bad expression " + m_text);
        return std::atof(m_text.substr(start, m_pos - start).c_str());
    }

    // References, not copies: the text and the parameters must outlive the object.
    const std::string& m_text;
    const std::vector<double>& m_params;
    std::size_t m_pos = 0;
};

// A quantity as the component table stores it.
std::string QuantityText(double q)
{
    // Fewer decimals as the size grows: 123.456 becomes "123.5", 2.5 becomes "2.5" and 0.125 stays
    // "0.125". All three formats print a decimal point, which stops the trimming of zeros below,
    // so 100 goes from "100.0" to "100" and not to "1".
    std::string s = q >= 100 ? Format("%.1f", q) : q >= 1 ? Format("%.3f", q) : Format("%.5f", q);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// Assembly amounts: two decimals under 100, whole dollars above.
double AssmRound(double v)
{
    // Halves go up, through floor: 12.347 becomes 12.35 and 123.5 becomes 124.
    return v >= 100 ? std::floor(v + 0.5) : std::floor(v * 100 + 0.5) / 100;
}

// A zero or negative amount leaves the cell empty instead of showing a zero price.
std::string AssmMoney(double v)
{
    return v > 0 ? Money(AssmRound(v)) : std::string();
}

// All texts, as they go to AssmComp.tsk. The id is a key of ctx.units, not the printed line
// number.
struct Component {
    std::string id, quantity, factor;
};

// One line of AssmDesc.tsk before it is written. The format and the flags decide which columns are
// filled: priced rows get a unit and amounts, taken from pct, total or components. The id is the
// key in ctx.assemblies, apart from the book number.
struct Row {
    std::string number, format = "F1", desc, general, unit;
    bool bold = false, percent = false;
    int indent = 0;
    std::vector<std::string> refs;  // for C1 rows: the column-header texts
    std::string gfx, indexCode, indexDesc;
    double total = 0;
    std::string pct;
    std::vector<Component> components;  // evaluated: quantity texts
    std::string id;
    bool priced = false;
};

// Empty parts mark the level: a division has only part1, a subgroup adds part2 and a section has
// all three.
struct Heading {
    std::string part1, part2, part3, title;
};

// One letter for each division, picked by division number less one, so it covers divisions 1 to
// 12.
const char kUniformat[] = "AABBBCDDDZEG";

}  // namespace

// Works in two passes. The first reads the catalogue into rows and headings, carrying the current
// division, subgroup and section from record to record, and turns quantity expressions into texts.
// The second writes the tables and sums the prices. ctx.units must be filled before the call,
// because components are looked up there; ctx.assemblies and ctx.unitTexts are filled here.
// Without a title that has assemblies, nothing is read or written.
void BuildAssemblies(Context& ctx)
{
    std::vector<std::string> titles;
    for (const Title& t : ctx.titles)
        if (t.assemblies)
            titles.push_back(t.bookCode);
    if (titles.empty())
        return;

    std::vector<Row> rows;
    std::vector<Heading> heads;
    std::map<std::string, std::string> refDesc;
    std::string division, divisionTitle, sub, section, sectionTitle, sectionUnit, sectionGfx;
    std::vector<std::string> sectionRefs;
    struct ComponentSpec {
        std::string id, quantity, factor;  // id template, quantity expression, divisor text
    };
    std::vector<ComponentSpec> sectionComps;
    int line = 0, priced = 0;
    for (const CatalogLine& c : ReadCatalog(ctx.Data("assemblies.txt"))) {
        const std::string& k = c.Kind();
        if (k == "D") {
            division = c.At(1);
            divisionTitle = c.At(2);
            heads.push_back({division, "", "", divisionTitle});
            Row lead;
            // Row numbers have ten digits, so comparing them as text sorts them by value. This
            // one, such as 0300000010, comes before the sections of its division.
            lead.number = division + "00000010";
            lead.bold = true;
            lead.desc = lead.general = Upper(divisionTitle);
            rows.push_back(lead);
        } else if (k == "G") {
            sub = c.At(1);
            // Refusing a 0 as third digit also keeps section rows from taking the number of the
            // division's lead row.
            if (sub.size() != 3 || sub.substr(0, 2) != division || sub[2] == '0')
                c.Fail("a subgroup is the division and a digit 1 to 9");
            heads.push_back({division, sub.substr(2), "", c.At(2)});
        } else if (k == "S") {
            section = c.At(1);
            if (section.size() != 6 || section.substr(0, 3) != sub)
                c.Fail("a section has 6 digits and follows its subgroup");
            sectionTitle = c.At(2);
            sectionUnit = c.At(3);
            sectionRefs = c.Option("ref", 4).empty() ? std::vector<std::string>() : Split(c.Option("ref", 4), ';');
            sectionGfx = c.Option("gfx", 4);
            // emplace keeps the first entry, so a reference shared by several sections is
            // described by the title of the first one read.
            for (const std::string& r : sectionRefs)
                refDesc.emplace(r, sectionTitle);
            // Components and both counters belong to one section. Without this reset, lines would
            // be priced with the components of the section before.
            sectionComps.clear();
            line = 0;
            priced = 0;
            heads.push_back({division, sub.substr(2), section.substr(3), sectionTitle});
            const int d = std::stoi(division);
            // For division "03" and subgroup "031" this gives "B310": the letter, the division
            // without its leading zero, the subgroup digit and a 0.
            const std::string indexCode = Format("%c%d%s0", kUniformat[d - 1], d, sub.substr(2).c_str());
            Row h3;
            h3.number = section + "0000";
            h3.format = "H3";
            h3.desc = h3.general = sectionTitle;
            h3.indexCode = indexCode;
            h3.indexDesc = sectionTitle;
            rows.push_back(h3);
            Row h1 = h3;
            h1.number = section + "0010";
            h1.format = "H1";
            rows.push_back(h1);
            const std::string hdr = c.Option("hdr", 4);
            if (!hdr.empty()) {
                Row c1;
                c1.number = section + "0020";
                c1.format = "C1";
                // A column-header row reuses refs for its texts, which later go into the
                // circle_ref_num columns. There are five of those, hence the upper limit below.
                c1.refs = Split(hdr, ';');
                c1.indexCode = indexCode;
                c1.indexDesc = sectionTitle;
                if (c1.refs.size() < 2 || c1.refs.size() > 5)
                    c.Fail("a column-header row has 2 to 5 texts");
                rows.push_back(c1);
            }
        } else if (k == "C") {
            // A line is priced from the C records read before it in its section, so they have to
            // stand above the lines that use them.
            sectionComps.push_back({c.At(1), c.At(2), c.Get(3)});
        } else if (k == "L" || k == "B" || k == "T" || k == "P") {
            if (section.empty())
                c.Fail("a line outside a section");
            ++line;
            Row r;
            // Lines go up by 100 from 1000: the third ends in 1200. Bold rows count too. Four
            // digits last for 90 lines, the last being 9900.
            r.number = section + Format("%04d", 1000 + 100 * (line - 1));
            r.desc = c.At(1);
            r.general = ReplaceAll(r.desc, "^", ", ");
            r.unit = sectionUnit;
            r.indexCode = Format("%c%d%s0", kUniformat[std::stoi(division) - 1], std::stoi(division), sub.substr(2).c_str());
            r.indexDesc = sectionTitle;
            r.gfx = sectionGfx;
            r.refs = sectionRefs;
            if (k == "B") {
                r.bold = true;
                r.unit.clear();
                r.refs.clear();
                r.gfx.clear();
                rows.push_back(r);
                continue;
            }
            r.priced = true;
            // Counts priced lines only, from 0, so adding a bold row changes the book numbers
            // after it but not these ids. Percent and fixed-total lines use up a number as well.
            r.id = section + "." + std::to_string(priced++);
            if (k == "L") {
                if (!c.Option("ref", 3).empty())
                    r.refs = Split(c.Option("ref", 3), ';');
                std::vector<double> params;
                for (const std::string& p : Split(c.At(2), ';'))
                    params.push_back(ParseDouble(p));
                for (const ComponentSpec& spec : sectionComps) {
                    const std::string& expr = spec.quantity;
                    std::string id = spec.id;
                    // Lets one component follow the size of the line: with p1 = 8, an id ending in
                    // "{p1}" ends in "8". The value is cut to a whole number, so 8.5 gives "8"
                    // too.
                    for (std::size_t p = 0; p < params.size(); ++p)
                        id = ReplaceAll(id, "{p" + std::to_string(p + 1) + "}",
                                        std::to_string(static_cast<int>(params[p])));
                    double q = 0;
                    // Expression knows only its own text, so the error is raised again through
                    // Fail, which adds the catalogue file and line.
                    try {
                        q = Expression(expr, params).Value();
                    } catch (const GenError& e) {
                        c.Fail(e.what());
                    }
                    // A quantity of zero or less drops the component from this line alone: "p1-4"
                    // drops it when p1 is 4. The test comes before the unit lookup, so a dropped
                    // component may have an id with no unit cost line.
                    if (q <= 0)
                        continue;
                    if (!ctx.units.count(id))
                        c.Fail("no unit cost line " + id);
                    // The rounded text is kept, and the second pass prices from it, so the amounts
                    // match the quantities in AssmComp.tsk.
                    r.components.push_back({id, QuantityText(q), spec.factor});
                }
                if (r.components.empty())
                    c.Fail("a priced line without components");
                if (rows.back().bold && rows.back().number.compare(0, 6, section) == 0)
                    r.indent = 1;
            } else if (k == "T") {
                r.total = c.Number(2);
            } else {
                r.percent = true;
                r.pct = c.At(2);
                r.unit = "%";
            }
            // The loops that write refs index refFields without a check of their own and rely on
            // this limit.
            if (r.refs.size() > 5)
                c.Fail("at most 5 references");
            rows.push_back(r);
        } else {
            c.Fail("unknown record " + k);
        }
    }
    // Sections may stand in any order in the catalogue. The index below also relies on this order
    // to find the first line of each section.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.number < b.number; });

    TableOut& desc = ctx.release.Table(
        "AssmDesc.tsk",
        {"format_code", "format_type", "format_characters", "indent_code", "book_num", "num_part_1", "BookCode",
         "source", "version", "book_desc", "metric_book_desc", "general_desc", "metric_general_desc", "index_code",
         "index_desc", "unit", "metric_unit", "book_qty", "text_flag", "section_head", "line_skip", "percent_flag",
         "manhours", "metric_manhours", "mat_cost_op", "inst_cost_op", "total_op", "labor_cost_op", "equip_cost_op",
         "metric_mat_cost_op", "metric_inst_cost_op", "metric_total_op", "metric_labor_cost_op",
         "metric_equip_cost_op", "mat_cost_op_opn", "inst_cost_op_opn", "total_op_opn", "labor_cost_op_opn",
         "equip_cost_op_opn", "circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
         "circle_ref_num5", "graphic_ref_num"});
    TableOut& comp = ctx.release.Table("AssmComp.tsk", {"assembly_num", "csi_line_item_num", "math_quantity",
                                                        "metric_math_quantity", "math_factor", "metric_math_factor"});
    const char* refFields[5] = {"circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
                                "circle_ref_num5"};
    struct Keyword {
        std::string desc, number;
    };
    std::vector<Keyword> index;
    std::set<std::string> indexedSections;
    for (const Row& r : rows) {
        TableOut::Row& out = desc.Add();
        out.Set("format_code", r.format)
            .Set("format_type", r.bold ? "BOLD" : "")
            .Set("format_characters", "0")
            .Set("indent_code", std::to_string(r.indent))
            .Set("book_num", r.number)
            .Set("num_part_1", r.number.substr(0, 2));
        for (const std::string& t : titles)
            out.Set("BookCode", t);
        out.Set("source", "DEMO").Set("version", "1999.1");
        out.Set("index_code", r.indexCode).Set("index_desc", r.indexDesc);
        out.Set("book_qty", "1").Set("text_flag", "N").Set("line_skip", "0");
        out.Set("section_head", r.format == "H1" ? "Y" : "");
        // The header texts are all that such a row shows; it gets no description, unit or amounts.
        if (r.format == "C1") {
            for (std::size_t i = 0; i < r.refs.size(); ++i)
                out.Set(refFields[i], r.refs[i]);
            continue;
        }
        out.Set("book_desc", r.desc).Set("metric_book_desc", ToMetricText(r.desc));
        out.Set("general_desc", r.general).Set("metric_general_desc", ToMetricText(r.general));
        if (r.format == "F1" && !r.bold) {
            for (std::size_t i = 0; i < r.refs.size(); ++i)
                out.Set(refFields[i], r.refs[i]);
            out.Set("graphic_ref_num", r.gfx);
        }
        if (!r.priced)
            continue;
        // The factor turns a price per unit into a price per metric unit, as the fixed totals
        // below use it.
        double kA = 1;
        const std::string metricUnit = MetricUnit(r.unit, &kA);
        out.Set("unit", r.unit).Set("metric_unit", metricUnit);
        ctx.unitTexts.insert(r.unit);
        ctx.unitTexts.insert(metricUnit);
        // The percentage goes unchanged into the union, metric and open shop totals. Leaving here
        // also keeps these lines out of ctx.assemblies.
        if (r.percent) {
            out.Set("percent_flag", "Y");
            for (const char* f : {"total_op", "metric_total_op", "total_op_opn"})
                out.Set(f, r.pct);
            continue;
        }
        AssmRef& ref = ctx.assemblies[r.id];
        ref.bookNum = r.number;
        ref.unit = r.unit;
        ref.desc = r.general;
        // A fixed total has no components to sum, so open shop is taken as 85 percent of it: 200
        // gives 170.
        if (r.total > 0) {
            out.Set("total_op", Money(r.total))
                .Set("metric_total_op", Money(r.total * kA))
                .Set("total_op_opn", Money(AssmRound(r.total * 0.85)));
            ref.total = r.total;
            ref.totalOpn = AssmRound(r.total * 0.85);
            continue;
        }
        // Union, metric and open shop amounts summed from the components' O&P costs.
        double mat[4] = {}, lab[4] = {}, eq[4] = {}, mh[4] = {};
        for (const Component& cpt : r.components) {
            // The first pass refused ids that are not in ctx.units, so at() finds the line.
            const UnitRef& u = ctx.units.at(cpt.id);
            double kC = 1;
            MetricUnit(u.unit, &kC);
            // The factor divides the quantity; 0 or none counts as 1.
            const double factor = cpt.factor.empty() || ParseDouble(cpt.factor) == 0 ? 1.0 : ParseDouble(cpt.factor);
            const double q = ParseDouble(cpt.quantity);
            // From component units per assembly unit to metric units on both sides. With kA = 10
            // and kC = 2, a quantity of 3 becomes 3 * 10 / 2 = 15.
            const double qm = q * kA / kC;
            comp.Add()
                .Set("assembly_num", r.number)
                .Set("csi_line_item_num", u.line)
                .Set("math_quantity", cpt.quantity)
                .Set("metric_math_quantity", QuantityText(qm))
                .Set("math_factor", cpt.factor)
                .Set("metric_math_factor", cpt.factor);
            // Slots 0, 1 and 3 are union, metric and open shop, in the sums as in the cost arrays
            // of the unit line; slot 2 is not used here. A quantity of 12 with factor 4 at a cost
            // of 5 adds 15.
            for (int w : {0, 1, 3}) {
                const double qq = (w == 1 ? qm : q) / factor;
                mat[w] += qq * u.matOp[w];
                lab[w] += qq * u.laborOp[w];
                eq[w] += qq * u.equipOp[w];
                mh[w] += qq * u.manhours[w];
            }
        }
        const char* fields[3][5] = {
            {"mat_cost_op", "inst_cost_op", "total_op", "labor_cost_op", "equip_cost_op"},
            {"metric_mat_cost_op", "metric_inst_cost_op", "metric_total_op", "metric_labor_cost_op",
             "metric_equip_cost_op"},
            {"mat_cost_op_opn", "inst_cost_op_opn", "total_op_opn", "labor_cost_op_opn", "equip_cost_op_opn"}};
        const int wages[3] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            const int w = wages[i];
            // Material and installation are rounded first and the total is their sum, so the
            // printed columns add up: 60.254 and 45.128 give 60.25 + 45.13 = 105.38, which is not
            // rounded again to 105. Labor and equipment are rounded on their own and can differ
            // from installation by a cent.
            const double m = AssmRound(mat[w]), inst = AssmRound(lab[w] + eq[w]);
            out.Set(fields[i][0], AssmMoney(m))
                .Set(fields[i][1], AssmMoney(inst))
                .Set(fields[i][2], m + inst > 0 ? Money(m + inst) : std::string())
                .Set(fields[i][3], AssmMoney(lab[w]))
                .Set(fields[i][4], AssmMoney(eq[w]));
            if (w == 0) {
                ref.mat = m;
                ref.total = m + inst;
            } else if (w == 3) {
                ref.matOpn = m;
                ref.totalOpn = m + inst;
            }
        }
        out.Set("manhours", Fixed(mh[0], 3)).Set("metric_manhours", Fixed(mh[1], 3));
        // insert reports true only for a section not seen yet, so each section is indexed once, at
        // its lowest-numbered line priced from components. Percent and fixed-total lines have left
        // the loop before this point.
        if (indexedSections.insert(r.number.substr(0, 6)).second)
            index.push_back({ProperCase(r.indexDesc), r.number});
    }

    TableOut& head = ctx.release.Table("AssmHead.tsk", {"BookCode", "CsiPart1", "CsiPart2", "CsiPart3", "Title"});
    // An empty part sorts before any digit, which puts a division before its subgroups and a
    // subgroup before its sections.
    std::stable_sort(heads.begin(), heads.end(), [](const Heading& a, const Heading& b) {
        return std::tie(a.part1, a.part2, a.part3) < std::tie(b.part1, b.part2, b.part3);
    });
    for (const Heading& h : heads) {
        TableOut::Row& out = head.Add();
        for (const std::string& t : titles)
            out.Set("BookCode", t);
        out.Set("CsiPart1", h.part1).Set("CsiPart2", h.part2).Set("CsiPart3", h.part3).Set("Title", h.title);
    }

    // The number breaks ties between equal descriptions, so the order does not depend on the sort.
    std::sort(index.begin(), index.end(),
              [](const Keyword& a, const Keyword& b) { return std::tie(a.desc, a.number) < std::tie(b.desc, b.number); });
    TableOut& idx = ctx.release.Table("AssmIndx.tsk", {"Description", "CsiLineNum", "BookCode"});
    for (const Keyword& kw : index) {
        TableOut::Row& out = idx.Add();
        out.Set("Description", kw.desc).Set("CsiLineNum", kw.number);
        for (const std::string& t : titles)
            out.Set("BookCode", t);
    }

    TableOut& refs = ctx.release.Table("RefAssm.tsk", {"Level", "RefNum", "Description"});
    std::string lastDivision;
    for (const auto& [text, d] : refDesc) {
        // Characters 2 and 3 of a reference are its division: "R0310-100" gives "03". The map is
        // sorted by text, so references starting with the same letter come grouped by division,
        // and the level 1 row is written when the division changes.
        const std::string dd = text.substr(1, 2);
        if (dd != lastDivision) {
            lastDivision = dd;
            std::string title;
            for (const Heading& h : heads)
                if (h.part1 == dd && h.part2.empty())
                    title = h.title;
            const std::string key = "R" + dd;
            refs.Add().Set("Level", "1").Set("RefNum", key).Set("Description", std::to_string(std::stoi(dd)) + " " + title);
            ctx.Pdf("PDF/Assm/RefPDF/" + key + ".pdf", "Reference Notes, " + title);
        }
        // The same shortened key serves as RefNum and as the PDF's file name, so the two have to
        // change together.
        const std::string key = KeepAlnum(text, 8);
        refs.Add().Set("Level", "2").Set("RefNum", key).Set("Description", text + " " + d);
        ctx.Pdf("PDF/Assm/RefPDF/" + key + ".pdf", text + " " + d,
                {"Reference note", "The components and quantities of these systems are listed with each line."});
    }
    // The file name is the shortened form of the graphic number, while graphic_ref_num holds the
    // full text. Lines of a section share its graphic and so ask for the same path.
    for (const Row& r : rows)
        if (!r.gfx.empty())
            ctx.Pdf("PDF/Assm/GraphPDF/" + KeepAlnum(r.gfx, 8) + ".pdf", r.gfx + " " + r.indexDesc,
                    {"Graphic: system components"});
}

}  // namespace demo
