// Units.tsk (unit cost lines of every title), UnitIndx.tsk (keyword index), RefUnit.tsk (all
// references), MF95XRef.tsk (MasterFormat-1995 cross-reference) and the unit PDFs they name.
#include <algorithm>
#include <cmath>
#include <set>

#include "Catalog.h"
#include "Context.h"

namespace demo {

namespace {

// Priced, TotalOnly, Percent and Rental lines are written once per title, and the first of them in
// a group is the target of the keyword index. The other kinds are written once and list all their
// titles.
enum class Kind { Lead, Heading, Header, Bold, Priced, TotalOnly, Percent, Rental, Note, Other };

// One line of the catalogue after numbering, before it is written for its titles.
struct Line {
    // The defaults describe an ordinary priced line, so Parse sets only what differs.
    Kind kind = Kind::Priced;
    // Ten digits for each kind of line, which lets Write sort the numbers as plain text.
    std::string number;  // CsiLineNum
    std::string format = "F1";
    bool bold = false;
    int indent = 0;
    // Length of the item's own text when a note follows it in desc, otherwise "0".
    std::string formatChars = "0";
    std::string desc, general;
    std::vector<std::string> titles;
    bool imperial = true, metric = true;
    std::vector<std::string> refs;
    std::string gfx;
    std::string crew;   // crew key or trade key, empty for material only
    double count = 0;   // trade count; 0 for a crew key
    std::string unit;
    double output = 0, material = 0;
    double total = 0;                 // total-only lines
    // Kept as text and written unparsed: the first goes to the bare total and the second to the
    // total with O&P.
    std::string pct[2];               // percent lines
    // Hourly operating cost, then rent per day, week and month.
    double rental[4] = {};            // equipment rental lines
    // Lines without an id are written to the table but not recorded in m_ctx.units.
    std::string id;                   // catalogue id of a priced line ("item.variant")
    // An index rather than a pointer, because m_items grows while lines are collected. It stays -1
    // for headings and lead-in lines, which belong to no item.
    int item = -1;                    // index of the item (for the index and cross-reference)
};

struct Item {
    std::string bold;
    std::string subsection;
    std::vector<std::string> titles;
    // The digit CloseGroup will give this item's group, 1 to 9.
    int group = 0;
    // Stays empty when the group has no line with a price; such an item is left out of the keyword
    // index and the cross-reference.
    std::string firstPriced;  // number of its first priced line
    std::vector<std::string> refs;
    std::string gfx;
};

struct Subsection {
    std::string key, title;
    std::vector<std::string> titles;
    std::string firstPriced;
};

// The titles are the union over the division's subsections and decide who receives its lead-in
// lines.
struct Division {
    std::string dd, name;
    std::set<std::string> titles;
};

// A number as the books print a daily output: whole above 10, else two or three decimals.
std::string OutputText(double v)
{
    // Set drops an empty text, so a line without output has no value in this column.
    if (v <= 0)
        return {};
    // Cutting the last three characters removes the cents but keeps the thousands comma: 1234.6
    // becomes "1,235.00" and then "1,235".
    if (v >= 10)
        return Money(std::floor(v + 0.5)).substr(0, Money(std::floor(v + 0.5)).size() - 3);
    if (v >= 1)
        return Fixed(std::floor(v * 100 + 0.5) / 100, 2);
    // Below 1 a third decimal is kept: 0.0456 prints as 0.046, while 3.456 above prints as 3.46.
    return Fixed(std::floor(v * 1000 + 0.5) / 1000, 3);
}


// Rows are wage sets in the order Price casts its loop index to Wage; the second row is the metric
// one. Columns 0 to 3 are bare material, labor, equipment and total, and 4 to 7 the same with O&P.
// Price addresses the totals as 3 and 7, so the order must not change.
const char* const kWagePrefix[4][8] = {
    {"StdMaterialCost", "StdLaborCost", "StdEquipmentCost", "StdTotalCost", "StdMatCostOp", "StdLaborCostOp",
     "StdEquipmentCostOp", "StdTotalCostOp"},
    {"MetricMaterialCost", "MetricLaborCost", "MetricEquipmentCost", "MetricTotalCost", "MetricMatCostOp",
     "MetricLaborCostOp", "MetricEquipmentCostOp", "MetricTotalCostOp"},
    {"RrmaterialCost", "RrlaborCost", "RrequipmentCost", "RrtotalCost", "RrmatCostOp", "RrlaborCostOp",
     "RrequipmentCostOp", "RrtotalCostOp"},
    {"OpnmaterialCost", "OpnlaborCost", "OpnequipmentCost", "OpntotalCost", "OpnmatCostOp", "OpnlaborCostOp",
     "OpnequipmentCostOp", "OpntotalCostOp"},
};
// Same wage order as kWagePrefix.
const char* const kManhours[4] = {"StdManhours", "MetricManhours", "RrManhours", "OpnManhours"};

// Builds the field list from the same arrays that Price writes through, so a cost field cannot be
// written without being declared. A name added twice would make the TableOut constructor throw.
std::vector<std::string> UnitFields()
{
    std::vector<std::string> f = {"FormatCode", "FormatType", "FormatCharacters", "IndentCode", "ImperialIndicator",
                                  "MetricIndicator", "PercentFlag", "CsiLineNum", "CsiPart1", "BookCode", "BookDesc",
                                  "MetricBookDesc", "GeneralDesc", "MetricGeneralDesc", "CircleRefNum"};
    // The first reference field has no number; with 2 to 8 there is room for eight, the limit
    // Parse checks.
    for (int i = 2; i <= 8; ++i)
        f.push_back("CircleRefNum" + std::to_string(i));
    for (const char* s : {"GraphicRefNum", "CrewCode", "Quantity", "DailyOutput", "MetricDailyOutput"})
        f.push_back(s);
    for (const char* m : kManhours)
        f.push_back(m);
    f.push_back("Unit");
    f.push_back("MetricUnit");
    for (const auto& wage : kWagePrefix)
        for (const char* c : wage)
            f.push_back(c);
    return f;
}

// Parse turns the catalogue into numbered lines, items and subsections; Write then expands the
// lines per title and fills the tables. Parse must run first and to its end, because title lists
// and first priced numbers are complete only then.
class UnitBuilder {
public:
    explicit UnitBuilder(Context& ctx) : m_ctx(ctx) {}
    void Parse();
    void Write();

private:
    void NewGroup(const CatalogLine& c);
    void AddToGroup(Line line);
    void CloseGroup();
    void Price(const Line& l, const std::string& title, TableOut::Row& row, UnitRef* ref) const;
    void CommonFields(const Line& l, TableOut::Row& row) const;
    std::vector<std::string> Titles(const std::string& list, const CatalogLine& c) const;
    void Register(const std::string& ref, const std::string& description);

    Context& m_ctx;
    // Write keeps pointers into this vector, so it must not change once Write has started.
    std::vector<Line> m_lines;
    std::vector<Item> m_items;
    std::vector<Subsection> m_subs;
    std::vector<Division> m_divisions;
    // Sorted by reference text, which keeps the references of a division together when Write lists
    // them.
    std::map<std::string, std::string> m_refDesc;  // reference text -> description
    // The group being collected.
    std::vector<Line> m_group;
    // Counts the groups already closed in the current subsection; a U record sets it back to 0.
    int m_groupNumber = 0;
    std::string m_subKey;
    // These are the defaults of the current subsection: items without a title list of their own
    // take the titles, and its first item takes the references and the graphic.
    std::vector<std::string> m_subTitles;
    std::vector<std::string> m_subRefs;
    std::string m_subGfx;
    std::string m_section;
};

// Splits a comma-separated list and refuses a code that is unknown or belongs to a title without
// unit costs.
std::vector<std::string> UnitBuilder::Titles(const std::string& list, const CatalogLine& c) const
{
    std::vector<std::string> titles = Split(list, ',');
    for (const std::string& t : titles) {
        const Title* title = m_ctx.FindTitle(t);
        if (!title || !title->units)
            c.Fail("title " + t + " has no unit costs");
    }
    return titles;
}

void UnitBuilder::Register(const std::string& ref, const std::string& description)
{
    // Write cuts the key and PDF name to eight characters, so two longer references could end up
    // with the same one.
    if (KeepAlnum(ref).size() > 8)
        throw GenError("reference " + ref + " is longer than 8 letters and digits");
    // emplace keeps the first description when a reference is registered again.
    m_refDesc.emplace(ref, description);
}

// Gives the collected lines their final numbers and moves them to m_lines. It must run before
// m_subKey or m_subs changes, since both are used for the numbering; an empty group is left alone,
// so extra calls do no harm.
void UnitBuilder::CloseGroup()
{
    if (m_group.empty())
        return;
    ++m_groupNumber;
    // The group number is a single digit of the line number, so a tenth group would not fit.
    if (m_groupNumber > 9)
        throw GenError("subsection " + m_subKey + " has more than 9 groups");
    const int n = static_cast<int>(m_group.size());
    // Lines are 50 apart while they fit and closer in long groups: 3 lines of group 2 end in 2000,
    // 2050 and 2100, while 40 lines get a step of 999 / 40 = 24 and end at offset 936.
    const int step = std::max(1, std::min(50, 999 / std::max(1, n)));
    for (int i = 0; i < n; ++i) {
        Line& l = m_group[static_cast<std::size_t>(i)];
        l.number = m_subKey + Format("%04d", m_groupNumber * 1000 + step * i);
        if (l.kind == Kind::Priced || l.kind == Kind::TotalOnly || l.kind == Kind::Rental || l.kind == Kind::Percent) {
            Item& item = m_items[static_cast<std::size_t>(l.item)];
            // Only the first line with a price is remembered, for the item and for its subsection,
            // as the place the index points to.
            if (item.firstPriced.empty())
                item.firstPriced = l.number;
            if (m_subs.back().firstPriced.empty())
                m_subs.back().firstPriced = l.number;
        }
        m_lines.push_back(l);
    }
    m_group.clear();
}

void UnitBuilder::AddToGroup(Line line)
{
    if (m_group.empty())
        throw GenError("a line of " + m_subKey + " outside a group");
    line.item = static_cast<int>(m_items.size()) - 1;
    line.titles = m_items.back().titles;
    // A line's own references and graphic win; otherwise it takes those of the latest item.
    if (line.refs.empty())
        line.refs = m_items.back().refs;
    if (line.gfx.empty())
        line.gfx = m_items.back().gfx;
    m_group.push_back(std::move(line));
}

void UnitBuilder::Parse()
{
    // A scale below 1 counts as 1, so each variant is produced at least once.
    const int scale = std::max(1, m_ctx.options.unitScale);
    for (const CatalogLine& c : ReadCatalog(m_ctx.Data("units.txt"))) {
        const std::string& k = c.Kind();
        // The open group still belongs to the old subsection and has to be numbered before the
        // context changes.
        if (k == "D" || k == "S" || k == "U")
            CloseGroup();
        if (k == "D") {
            if (c.At(1).size() != 2)
                c.Fail("a division has 2 digits");
            m_divisions.push_back({c.At(1), c.At(2), {}});
        } else if (k == "S") {
            if (c.At(1).size() != 3 || m_divisions.empty() || c.At(1).substr(0, 2) != m_divisions.back().dd)
                c.Fail("a section has 3 digits and follows its division");
            // Lead-in lines have numbers such as 0300000010, with 0 as third digit; a section with
            // that digit would fall among them.
            if (c.At(1)[2] == '0')
                c.Fail("section digit 0 is kept for the division's lead-in lines");
            m_section = c.At(1);
            Line h;
            h.kind = Kind::Heading;
            h.format = c.Get(3) == "H2" ? "H2" : "H1";
            // The section's titles are left empty here and filled after the loop from the
            // subsections below it.
            h.number = m_section + "0000000";
            h.desc = c.At(2);
            m_lines.push_back(h);
        } else if (k == "U") {
            const std::string key = c.At(1);
            // The last digit must be 0 because the cross-reference keeps only the first five
            // digits of the key.
            if (key.size() != 6 || key.substr(0, 3) != m_section || key[5] != '0')
                c.Fail("a subsection has 6 digits ending in 0 and follows its section");
            m_subKey = key;
            m_groupNumber = 0;
            m_subTitles = Titles(c.Option("t", 3, "01"), c);
            // Split would return one empty reference for an empty option, so that case is handled
            // apart.
            m_subRefs = c.Option("ref", 3).empty() ? std::vector<std::string>() : Split(c.Option("ref", 3), ';');
            m_subGfx = c.Option("gfx", 3);
            for (const std::string& r : m_subRefs)
                Register(r, c.At(2));
            // The set merges titles that several subsections share, so each appears once on the
            // division's lead-in lines.
            for (const std::string& t : m_subTitles)
                m_divisions.back().titles.insert(t);
            m_subs.push_back({key, c.At(2), m_subTitles, {}});
            Line h;
            h.kind = Kind::Heading;
            h.format = "H3";
            h.number = key + "0000";
            h.desc = c.At(2);
            h.titles = m_subTitles;
            m_lines.push_back(h);
            if (c.Flag("c1", 3)) {
                // The viewer shows column-header rows of every title, so only subsections that
                // every unit title holds may have one.
                for (const Title& t : m_ctx.titles)
                    if (t.units && std::find(m_subTitles.begin(), m_subTitles.end(), t.bookCode) == m_subTitles.end())
                        c.Fail("a column-header row in a subsection that title " + t.bookCode + " lacks");
                Line hdr;
                hdr.kind = Kind::Header;
                hdr.format = "C1";
                // Sorts after the heading at 0000 and before the first group, which starts at
                // 1000.
                hdr.number = key + "0005";
                hdr.titles = m_subTitles;
                m_lines.push_back(hdr);
            }
        } else if (k == "I" || k == "G") {
            CloseGroup();
            if (m_subKey.empty())
                c.Fail("an item outside a subsection");
            Item item;
            item.bold = c.At(2);
            item.subsection = m_subKey;
            const std::string own = k == "I" ? c.Option("t", 8) : std::string();
            item.titles = own.empty() ? m_subTitles : Titles(own, c);
            // CloseGroup raises the counter when this group ends, so the number it will get is one
            // higher than now.
            item.group = m_groupNumber + 1;
            m_items.push_back(item);
            const std::string id = c.At(1);
            // The subsection's reference and graphic go to its first item; an item may name its own.
            const bool firstInSub = m_items.size() == 1 || m_items[m_items.size() - 2].subsection != m_subKey;
            // The new item is already in m_items, so the previous one sits two from the end; a
            // different subsection there makes this item the first of its own.
            std::vector<std::string> refs = firstInSub ? m_subRefs : std::vector<std::string>();
            std::string gfx = firstInSub ? m_subGfx : std::string();
            if (k == "I" && !c.Option("ref", 8).empty())
                refs = Split(c.Option("ref", 8), ';');
            if (k == "I" && !c.Option("gfx", 8).empty())
                gfx = c.Option("gfx", 8);
            // Stored on the item so that AddToGroup can hand them to lines that come from later
            // records.
            m_items.back().refs = refs;
            m_items.back().gfx = gfx;
            if (refs.size() > 8)
                c.Fail("at most 8 references");

            Line bold;
            bold.kind = Kind::Bold;
            bold.bold = true;
            bold.desc = item.bold;
            bold.general = item.bold;
            bold.refs = refs;
            bold.gfx = gfx;
            const std::string note = k == "I" ? c.Option("note", 8) : std::string();
            if (!note.empty()) {
                bold.desc = item.bold + " " + note;
                // Records where the item text ends: item "Forms" with note "plywood" gives "Forms
                // plywood" and 5.
                bold.formatChars = std::to_string(item.bold.size());
            }
            // A G item has no price of its own; its priced lines come from the records after it.
            if (k == "G") {
                m_group.push_back(bold);
                m_group.back().item = static_cast<int>(m_items.size()) - 1;
                m_group.back().titles = item.titles;
                continue;
            }
            Line priced;
            const std::string crew = c.At(3);
            // "-" means material only. Two words such as "2 Carp" are a count and a trade key,
            // while a single word is a crew key with count 0.
            if (crew != "-") {
                const std::vector<std::string> parts = Split(crew, ' ');
                if (parts.size() == 2) {
                    priced.count = ParseDouble(parts[0]);
                    priced.crew = parts[1];
                } else {
                    priced.crew = crew;
                }
                (void)m_ctx.costing.Day(priced.crew, priced.count, kUnion);
            }
            priced.unit = c.At(4);
            priced.output = c.Get(5).empty() ? 0 : c.Number(5);
            priced.material = c.Number(6);
            // Price divides the crew's daily cost by the output, so a crew line cannot have an
            // output of 0.
            if (!priced.crew.empty() && priced.output <= 0)
                c.Fail("a crew line needs a daily output");
            // The mo flag takes the line out of the imperial set and io out of the metric set; the
            // bold line above the variants follows the same flags.
            priced.imperial = !c.Flag("mo", 8);
            priced.metric = !c.Flag("io", 8);
            bold.imperial = priced.imperial;
            bold.metric = priced.metric;
            // Factors applied once more for each further variant, output usually falling and
            // material rising. With the defaults, output 100 and material 4 become 81 and 6.25 at
            // the third variant, before jitter.
            const double go = ParseDouble(c.Option("go", 8, "0.9"));
            const double gm = ParseDouble(c.Option("gm", 8, "1.25"));
            const std::vector<std::string> variants =
                c.Get(7).empty() ? std::vector<std::string>() : Split(c.Get(7), ';');
            // Without variants a single line serves as both the bold item line and the priced one,
            // and its id ends in ".0".
            if (variants.empty()) {
                Line only = priced;
                only.kind = Kind::Priced;
                only.bold = true;
                only.desc = bold.desc;
                only.formatChars = bold.formatChars;
                only.general = item.bold;
                only.refs = refs;
                only.gfx = gfx;
                only.id = id + ".0";
                m_group.push_back(only);
                m_group.back().item = static_cast<int>(m_items.size()) - 1;
                m_group.back().titles = item.titles;
                continue;
            }
            // The bold line goes in first: it opens the group that AddToGroup requires and gets
            // the group's lowest number.
            m_group.push_back(bold);
            m_group.back().item = static_cast<int>(m_items.size()) - 1;
            m_group.back().titles = item.titles;
            for (std::size_t j = 0; j < variants.size(); ++j) {
                const std::vector<std::string> parts = Split(variants[j], '@');
                // Above scale 1, each variant is repeated as ", series 2" and so on, to enlarge
                // the release.
                for (int r = 0; r < scale; ++r) {
                    Line v = priced;
                    v.kind = Kind::Priced;
                    v.indent = 1;
                    v.desc = parts[0] + (r == 0 ? std::string() : Format(", series %d", r + 1));
                    v.general = item.bold + ", " + v.desc;
                    // At most 3 percent either way. The key is made of the item id and variant
                    // number, so the figures are the same on each run and for each repeat of a
                    // variant.
                    const double jitter = 1.0 + 0.03 * Jitter(id + std::to_string(j));
                    // A variant written as text@output@material brings its own figures, which are
                    // used without factors or jitter.
                    if (parts.size() == 3) {
                        v.output = ParseDouble(parts[1]);
                        v.material = ParseDouble(parts[2]);
                    } else {
                        v.output = priced.output * std::pow(go, static_cast<double>(j)) * jitter;
                        v.material = priced.material * std::pow(gm, static_cast<double>(j)) * jitter;
                    }
                    // Repeats drift slightly so that their prices differ: the second has 0.998 of
                    // the output and 1.003 of the material.
                    v.output *= 1.0 - 0.002 * r;
                    v.material *= 1.0 + 0.003 * r;
                    v.refs = refs;
                    v.gfx = gfx;
                    // Only the first series carries an id. Repeats under the same id would make
                    // Write throw.
                    if (r == 0)
                        v.id = id + "." + std::to_string(j);
                    AddToGroup(v);
                }
            }
        } else if (k == "A") {
            Line a;
            a.kind = Kind::Priced;
            a.format = "F2";
            a.indent = std::stoi(c.Option("ind", 6, "2"));
            a.desc = c.At(1);
            const Item& item = m_items.back();
            // The item name gives the line its context and the first letter is lowered to join
            // them: "Footings" and "Add for pumping" give "Footings, add for pumping".
            a.general = item.bold + ", " + Lower(a.desc.substr(0, 1)) + a.desc.substr(1);
            const std::string crew = c.At(2);
            if (crew != "-") {
                const std::vector<std::string> parts = Split(crew, ' ');
                a.count = parts.size() == 2 ? ParseDouble(parts[0]) : 0;
                a.crew = parts.size() == 2 ? parts[1] : crew;
                (void)m_ctx.costing.Day(a.crew, a.count, kUnion);
            }
            a.unit = c.At(3);
            a.output = c.Get(4).empty() ? 0 : c.Number(4);
            a.material = c.Number(5);
            AddToGroup(a);
        } else if (k == "T") {
            Line t;
            t.kind = Kind::TotalOnly;
            t.indent = 1;
            t.desc = c.At(2);
            t.general = m_items.empty() ? t.desc : m_items.back().bold + ", " + Lower(t.desc.substr(0, 1)) + t.desc.substr(1);
            t.unit = c.At(3);
            t.total = c.Number(4);
            t.id = c.At(1) + ".0";
            AddToGroup(t);
        } else if (k == "P") {
            Line p;
            p.kind = Kind::Percent;
            p.indent = 1;
            p.desc = c.At(1);
            p.general = m_items.back().bold + ", " + Lower(p.desc.substr(0, 1)) + p.desc.substr(1);
            p.pct[0] = c.At(2);
            p.pct[1] = c.At(3);
            AddToGroup(p);
        } else if (k == "R") {
            Line r;
            r.kind = Kind::Rental;
            r.indent = 1;
            r.desc = c.At(1);
            r.general = c.At(1) + ", rental";
            r.unit = c.At(2);
            // The four rental figures are fields 3 to 6 of the record.
            for (int i = 0; i < 4; ++i)
                r.rental[i] = c.Number(3 + static_cast<std::size_t>(i));
            AddToGroup(r);
        } else if (k == "N" || k == "L") {
            Line n;
            n.kind = k == "N" ? Kind::Note : Kind::Other;
            n.format = k == "N" ? "F1" : "L1";
            n.indent = 1;
            n.desc = c.At(1);
            n.general = c.At(1);
            AddToGroup(n);
        } else {
            c.Fail("unknown record " + k);
        }
    }
    // No record follows the last group, so it has to be closed here.
    CloseGroup();

    // Division lead-in lines: the viewer never shows the first two lines of a division and keeps
    // the third under its parent-line row.
    for (const Division& d : m_divisions) {
        // The conversion drops the leading zero, so division "03" prints as 3 and its PDF is
        // tips3.pdf.
        const int n = std::stoi(d.dd);
        const std::string texts[3] = {
            "", std::string("Costs of this division are national averages; the O&P columns include the ") +
                    "installing contractor's overhead and profit.",
            "See the estimating tips of this division and the reference notes of its lines."};
        for (int i = 0; i < 3; ++i) {
            Line l;
            l.kind = Kind::Lead;
            // Division 03 gets 0300000010, 0300000020 and 0300000030, all ahead of its first
            // section at 0310000000 or later.
            l.number = d.dd + Format("00000%03d", (i + 1) * 10);
            l.bold = i == 0;
            l.desc = i == 0 ? Upper("Division " + std::to_string(n) + " " + d.name) : texts[i];
            l.general = l.desc;
            l.titles.assign(d.titles.begin(), d.titles.end());
            m_lines.push_back(l);
        }
        m_ctx.Pdf(Format("PDF/Unit/MISC/tips%d.pdf", n), Format("Division %d Estimating Tips", n),
                  {d.name, "Check the scope of each line against the drawings before pricing.",
                   "Costs include materials, labor and equipment as listed in each line's crew."});
    }
    // Pdf keeps the first document of a path, so a division 17 in the catalogue would keep the
    // tips page queued in the loop above.
    m_ctx.Pdf("PDF/Unit/MISC/tips17.pdf", "Division 17 Estimating Tips",
              {"Square foot and cubic foot costs", "Use the median for a typical project; the quartiles "
                                                   "bracket most projects of the type."});
    // Headings of sections and subsections carry every title that has lines below them.
    std::map<std::string, std::set<std::string>> sectionTitles;
    // The first three digits of a subsection key are its section, so this gathers the titles of
    // all subsections under each section.
    for (const Subsection& s : m_subs)
        sectionTitles[s.key.substr(0, 3)].insert(s.titles.begin(), s.titles.end());
    // H3 headings already have their titles from their U record; only section headings are
    // completed here.
    for (Line& l : m_lines)
        if (l.kind == Kind::Heading && l.format != "H3") {
            const auto& t = sectionTitles[l.number.substr(0, 3)];
            l.titles.assign(t.begin(), t.end());
        }
}

// Writes the fields that do not depend on price or title. Empty texts leave no value, so
// FormatType and PercentFlag exist only on lines they apply to.
void UnitBuilder::CommonFields(const Line& l, TableOut::Row& row) const
{
    row.Set("FormatCode", l.format)
        .Set("FormatType", l.bold ? "BOLD" : "")
        .Set("FormatCharacters", l.formatChars)
        .Set("IndentCode", std::to_string(l.indent))
        .Set("ImperialIndicator", l.imperial ? "Y" : "N")
        .Set("MetricIndicator", l.metric ? "Y" : "N")
        .Set("PercentFlag", l.kind == Kind::Percent ? "Y" : "")
        .Set("CsiLineNum", l.number)
        .Set("CsiPart1", l.number.substr(0, 2));
}

// Fills the unit, crew and cost fields of one row for one title, in a separate branch per kind of
// line. When ref is not null, total-only and priced lines also leave their O&P figures there.
void UnitBuilder::Price(const Line& l, const std::string& title, TableOut::Row& row, UnitRef* ref) const
{
    // Stays 1 without a unit. Costs are multiplied by k and outputs divided by it: with k = 10, an
    // output of 200 a day becomes 20 and a material cost of 3 becomes 30.
    double k = 1;
    const std::string metricUnit = l.unit.empty() ? std::string() : MetricUnit(l.unit, &k);
    row.Set("Unit", l.unit).Set("MetricUnit", metricUnit);
    if (l.kind == Kind::TotalOnly) {
        // One factor per wage set, in the order of kWagePrefix; the second converts to the metric
        // unit.
        const double factor[4] = {1.0, k, 1.10, 0.85};
        for (int w = 0; w < 4; ++w) {
            const double t = RoundPrinted(l.total * factor[w]);
            // The O&P total is taken from the rounded bare total, so it agrees with the printed
            // figure: 250 gives 275.
            row.Set(kWagePrefix[w][3], Money(t)).Set(kWagePrefix[w][7], Money(RoundPrinted(t * 1.10)));
            if (ref)
                ref->totalOp[w] = RoundPrinted(t * 1.10);
        }
        return;
    }
    if (l.kind == Kind::Percent) {
        // Percentages do not depend on wage or unit, so the four sets receive the same two texts.
        for (int w = 0; w < 4; ++w)
            row.Set(kWagePrefix[w][3], l.pct[0]).Set(kWagePrefix[w][7], l.pct[1]);
        return;
    }
    if (l.kind == Kind::Rental) {
        // Hourly operating cost, rent per day, week and month, and the crew equipment cost
        // (eight operating hours and a fifth of the weekly rent); the parts are no sum.
        const double crewCost = l.rental[0] * 8 + l.rental[2] / 5;
        // An hourly cost of 10 and a weekly rent of 500 give a crew cost of 80 + 100 = 180. It
        // goes to the last column, and the other three O&P columns stay empty.
        for (int w = 0; w < 4; ++w) {
            for (int i = 0; i < 4; ++i)
                row.Set(kWagePrefix[w][i], Money(l.rental[i]));
            row.Set(kWagePrefix[w][7], Money(crewCost));
        }
        return;
    }
    // Headings, notes and the other lines without figures end here with at most their units
    // written.
    if (l.kind != Kind::Priced)
        return;
    if (!l.crew.empty()) {
        row.Set("CrewCode", l.crew);
        if (l.count > 0)
            row.Set("Quantity", Format("%g", l.count));
    }
    // The title of the remodelling book prices smaller jobs: lower output, dearer material.
    const bool remodel = title == "02";
    const double out0 = l.output * (remodel ? 0.85 : 1.0);
    const double mat0 = l.material * (remodel ? 1.08 : 1.0);
    // The third wage set works at 0.80 of the output, which raises its labor and equipment cost
    // per unit, and pays 1.05 for material. The second only converts units.
    const double outFactor[4] = {1.0, 1.0 / k, 0.80, 1.0};
    const double matFactor[4] = {1.0, k, 1.05, 1.0};
    row.Set("DailyOutput", OutputText(out0)).Set("MetricDailyOutput", OutputText(out0 / k));
    for (int w = 0; w < 4; ++w) {
        const double out = out0 * outFactor[w];
        double laborBare = 0, laborOp = 0, equipBare = 0, equipOp = 0, mh = 0;
        // A material-only line skips the divisions, so its output may be 0; labor, equipment and
        // hours then stay 0.
        if (!l.crew.empty()) {
            const CrewDay day = m_ctx.costing.Day(l.crew, l.count, static_cast<Wage>(w));
            // Daily cost over daily output is the cost per unit: 800 a day at 200 units is 4.00,
            // and 16 hours are 0.080.
            laborBare = day.laborBare / out;
            laborOp = day.laborOp / out;
            equipBare = day.equipBare / out;
            equipOp = day.equipOp / out;
            mh = day.laborHours / out;
            // The floor keeps a very small value from printing as 0.000; the figure kept in ref is
            // not raised.
            row.Set(kManhours[w], Fixed(std::max(mh, 0.001), 3));
        }
        // Parts are rounded before they are added, so the printed bare total is the sum of the
        // printed parts.
        const double mat = RoundPrinted(mat0 * matFactor[w]);
        const double lab = RoundPrinted(laborBare), eq = RoundPrinted(equipBare);
        const double matOp = RoundPrinted(mat * 1.10), labOp = RoundPrinted(laborOp), eqOp = RoundPrinted(equipOp);
        // The O&P total is rounded once more and can differ from the sum of its parts: 60.50 +
        // 45.25 = 105.75 becomes 106.
        const double totalOp = RoundPrinted(matOp + labOp + eqOp);
        const double values[8] = {mat, lab, eq, mat + lab + eq, matOp, labOp, eqOp, totalOp};
        // A cost of 0 is left without a value instead of being printed as 0.00.
        for (int i = 0; i < 8; ++i)
            row.Set(kWagePrefix[w][i], values[i] > 0 ? Money(values[i]) : std::string());
        if (ref) {
            ref->matOp[w] = matOp;
            ref->laborOp[w] = labOp;
            ref->equipOp[w] = eqOp;
            ref->totalOp[w] = totalOp;
            ref->manhours[w] = mh;
        }
    }
}

// Writes the unit table first, then the keyword index, the references and the cross-reference.
// While writing rows it also fills m_ctx.units and m_ctx.unitTexts and queues the PDFs that the
// lines name.
void UnitBuilder::Write()
{
    struct Out {
        const Line* line;
        std::string title;  // empty for lines shared by their titles
    };
    std::vector<Out> out;
    for (const Line& l : m_lines) {
        const bool perTitle = l.kind == Kind::Priced || l.kind == Kind::TotalOnly || l.kind == Kind::Percent ||
                              l.kind == Kind::Rental;
        // Prices can differ by title, so a line with prices becomes one row per title; another
        // line stays one row.
        if (perTitle)
            for (const std::string& t : l.titles)
                out.push_back({&l, t});
        else
            out.push_back({&l, {}});
    }
    // Sorting as text is enough because the numbers have equal length; rows of one line follow in
    // title order.
    std::stable_sort(out.begin(), out.end(), [](const Out& a, const Out& b) {
        return a.line->number != b.line->number ? a.line->number < b.line->number : a.title < b.title;
    });
    // After sorting, equal pairs of number and title are neighbours, so comparing each row with
    // the one before it finds them.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (out[i].line->number == out[i - 1].line->number && out[i].title == out[i - 1].title)
            throw GenError("line number " + out[i].line->number + " twice");

    TableOut& units = m_ctx.release.Table("Units.tsk", UnitFields());
    for (const Out& o : out) {
        const Line& l = *o.line;
        TableOut::Row& row = units.Add();
        CommonFields(l, row);
        // A shared row holds one BookCode value per title in the same field.
        if (o.title.empty())
            for (const std::string& t : l.titles)
                row.Set("BookCode", t);
        else
            row.Set("BookCode", o.title);
        if (l.kind == Kind::Header) {
            // Column headings of the subsection, in the columns they head.
            for (int w = 0; w < 4; ++w) {
                row.Set(kManhours[w], "LABOR-HOURS");
                const char* heads[8] = {"MAT.", "LABOR", "EQUIP.", "TOTAL", "MAT. O&P", "LABOR O&P", "EQUIP. O&P",
                                        "TOTAL INCL O&P"};
                for (int i = 0; i < 8; ++i)
                    row.Set(kWagePrefix[w][i], heads[i]);
            }
            row.Set("CrewCode", "CREW").Set("DailyOutput", "DAILY OUTPUT").Set("MetricDailyOutput", "DAILY OUTPUT");
            row.Set("Unit", "UNIT").Set("MetricUnit", "UNIT");
            continue;
        }
        row.Set("BookDesc", l.desc).Set("MetricBookDesc", ToMetricText(l.desc));
        row.Set("GeneralDesc", l.general).Set("MetricGeneralDesc", ToMetricText(l.general));
        for (std::size_t r = 0; r < l.refs.size(); ++r)
            row.Set(r == 0 ? "CircleRefNum" : "CircleRefNum" + std::to_string(r + 1), l.refs[r]);
        row.Set("GraphicRefNum", l.gfx);
        UnitRef* ref = nullptr;
        const std::string firstTitle = l.titles.empty() ? std::string() : l.titles.front();
        // The line's row for its first title is the one recorded under its id, so the stored
        // figures are those of that title.
        if (!l.id.empty() && o.title == firstTitle) {
            UnitRef& r = m_ctx.units[l.id];
            // operator[] creates an empty entry, so a line number already present means the id was
            // used before.
            if (!r.line.empty())
                throw GenError("unit id " + l.id + " twice");
            r.line = l.number;
            r.unit = l.unit;
            r.desc = l.general;
            ref = &r;
        }
        Price(l, o.title, row, ref);
        // Price writes the metric unit only into the row, so it is read back from there.
        if (ref)
            ref->metricUnit = row.Get("MetricUnit");
        m_ctx.unitTexts.insert(row.Get("Unit"));
        m_ctx.unitTexts.insert(row.Get("MetricUnit"));
    }
    // Get returns an empty text for rows without a unit, which would otherwise count as a unit.
    m_ctx.unitTexts.erase("");
    m_ctx.unitTexts.erase("UNIT");

    // Keyword index: each item and each subsection, per title, pointing to its first priced line.
    struct Entry {
        std::string desc, line, title;
    };
    std::vector<Entry> index;
    // An item without a priced line has nothing to point to and is skipped.
    for (const Item& item : m_items)
        if (!item.firstPriced.empty())
            for (const std::string& t : item.titles)
                index.push_back({ProperCase(item.bold), item.firstPriced, t});
    for (const Subsection& s : m_subs)
        if (!s.firstPriced.empty())
            for (const std::string& t : s.titles)
                index.push_back({ProperCase(s.title), s.firstPriced, t});
    // A large release indexes every priced line too, so that its index grows with its lines.
    if (m_ctx.options.unitScale > 1)
        for (const Line& l : m_lines)
            if (l.kind == Kind::Priced && l.item >= 0)
                for (const std::string& t : m_items[static_cast<std::size_t>(l.item)].titles)
                    index.push_back({ProperCase(l.general), l.number, t});
    // Orders entries by description, then line and title, which also brings equal entries together
    // for the unique call below.
    std::sort(index.begin(), index.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.desc, a.line, a.title) < std::tie(b.desc, b.line, b.title);
    });
    // A subsection named like its first item yields the same text, line and title twice; one of
    // them is dropped.
    index.erase(std::unique(index.begin(), index.end(),
                            [](const Entry& a, const Entry& b) {
                                return a.desc == b.desc && a.line == b.line && a.title == b.title;
                            }),
                index.end());
    TableOut& idx = m_ctx.release.Table("UnitIndx.tsk", {"Description", "CsiLineNum", "BookCode"});
    for (const Entry& e : index)
        idx.Add().Set("Description", e.desc).Set("CsiLineNum", e.line).Set("BookCode", e.title);

    // All references: one heading per division, then its references in number order.
    TableOut& refs = m_ctx.release.Table("RefUnit.tsk", {"Level", "RefNum", "Description"});
    std::string division;
    for (const auto& [text, desc] : m_refDesc) {
        // Skips the leading letter: reference "R0331" belongs to division 03.
        const std::string dd = text.substr(1, 2);
        // The map is sorted by text, so for references that share their leading letter a change of
        // these digits starts a new division.
        if (dd != division) {
            division = dd;
            std::string name;
            for (const Division& d : m_divisions)
                if (d.dd == dd)
                    name = d.name;
            const std::string key = "R" + dd;
            const std::string title = Format("Division %d %s", std::stoi(dd), name.c_str());
            refs.Add().Set("Level", "1").Set("RefNum", key).Set("Description", title);
            m_ctx.Pdf("PDF/Unit/RefPDF/" + key + ".pdf", "Reference Notes, " + title);
        }
        const std::string key = KeepAlnum(text, 8);
        refs.Add().Set("Level", "2").Set("RefNum", key).Set("Description", text + " " + desc);
        // The same key names the PDF and fills RefNum, which keeps the row and its document
        // together.
        m_ctx.Pdf("PDF/Unit/RefPDF/" + key + ".pdf", text + " " + desc,
                  {"Reference note", "The costs of these lines assume the methods and productivity described here."});
    }
    // Lines that share a graphic ask for the same path, and the first of them in m_lines gives the
    // document its title.
    for (const Line& l : m_lines)
        if (!l.gfx.empty())
            m_ctx.Pdf("PDF/Unit/GraphPDF/" + KeepAlnum(l.gfx, 8) + ".pdf", l.gfx + " " + l.general,
                      {"Graphic reference"});

    // MasterFormat-1995 cross-reference: each subsection and each item's first line.
    struct Xref {
        std::string mf, line, format, desc;
    };
    std::vector<Xref> xref;
    for (const Subsection& s : m_subs) {
        const std::string mf = s.key.substr(0, 5);
        // The subsection takes the number ending in 000, and its items take 100 to 900 by group
        // number, so the two cannot meet within one subsection.
        xref.push_back({mf + "000", s.key, "H3", s.title});
    }
    for (const Item& item : m_items)
        if (!item.firstPriced.empty())
            xref.push_back({item.subsection.substr(0, 5) + Format("%03d", item.group * 100), item.firstPriced, "F1",
                            item.bold});
    std::sort(xref.begin(), xref.end(), [](const Xref& a, const Xref& b) { return a.mf < b.mf; });
    // Numbers must be unique; the sort above makes equal ones neighbours.
    for (std::size_t i = 1; i < xref.size(); ++i)
        if (xref[i].mf == xref[i - 1].mf)
            throw GenError("MasterFormat number " + xref[i].mf + " twice");
    TableOut& mf = m_ctx.release.Table("MF95XRef.tsk", {"CsiLineNum", "FormatCode", "BookDesc", "MFLineNum"});
    for (const Xref& x : xref)
        mf.Add().Set("CsiLineNum", x.line).Set("FormatCode", x.format).Set("BookDesc", x.desc).Set("MFLineNum", x.mf);
}

}  // namespace

// Needs ctx.titles filled beforehand, because parsing checks each title code. The PDFs are only
// queued in ctx.pdfs here, so BuildPdfs has to run later to include them.
void BuildUnits(Context& ctx)
{
    UnitBuilder b(ctx);
    b.Parse();
    b.Write();
}

}  // namespace demo
