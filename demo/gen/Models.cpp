// The square foot models: SfcmDesc.tsk (building types and parameters), Sfcmmtrx.tsk (cost per
// square foot by wall and frame and floor area), SFcmMstr.tsk and SFcmbsmn.tsk (the assemblies a
// model expands into), Sfcmhead.tsk (report headings), SfCmadds.tsk (common additives),
// SFCMIndx.tsk, RefModel.tsk, the model pictures and reference PDFs.
#include <algorithm>
#include <cmath>

#include "Catalog.h"
#include "Context.h"
#include "Images.h"

namespace demo {

namespace {

// Reads the model catalog and writes the square foot tables, pictures and reference PDFs from it.
// ReadModels checks every record and hangs it on the model it follows. BuildModels then prices
// each wall and frame combination by passing its assembly lines through Quantity at nine floor
// areas, and writes the model's other rows as it goes. Keywords and reference notes gather during
// that loop and are written after it. The assemblies and unit lines in the context must be filled
// beforehand, and AssmHead.tsk must exist by then for its headings to be taken over.
struct Master {
    // Factor and window area stay text so that the master table repeats them as the catalog spells
    // them. They are parsed again at each calculation.
    std::string assembly, unit, factor, windowArea = "0";
};

// One wall and frame pairing. Its lines are added to the model's common lines to make up the full
// building.
struct Combo {
    std::string code, wall, frame;
    std::vector<Master> lines;
};

struct Additive {
    char kind = 'H';  // H heading, U unit line, A assembly
    // A heading uses only desc. For the other kinds, id is the key into the context's unit lines
    // or assemblies.
    std::string id, desc, unit;
};

// One building type with its parameters and everything the catalog lists under it. The numeric
// members feed the calculations, while the text array feeds the description table.
struct Model {
    std::string code, desc, type, picture;
    double stories = 1, height = 10, pd = 10, ph = 8, dd = 100, fees = 7, std = 10000, ratio = 2;
    std::string text[6];  // stories, height, pd, ph, dd, fees as written
    // Nine values in ascending order, checked on reading; the matrix loops index them as 0 to 8
    // without a further check.
    std::vector<double> areas;
    std::vector<std::string> refs;
    // Common lines count in every combination. Basement lines are only listed in their own table
    // and add nothing to the matrix costs.
    std::vector<Master> common, basement;
    std::vector<Combo> combos;
    std::vector<Additive> additives;
};

const double kGeneralConditions = 15;  // the models' general conditions fee, %

double Perimeter(const Model& m, double area)
{
    const double footprint = area / m.stories;
    const double width = std::sqrt(footprint / m.ratio);
    return std::floor(2 * (width + m.ratio * width) / 5 + 0.5) * 5;
}

// The quantity of a master line for a building of area A and perimeter P.
double Quantity(const Model& m, const std::string& code, double A, double P, double F, double WA)
{
    const double N = m.stories, H = m.height, PD = m.pd, PH = m.ph, DD = m.dd, AS = m.std;
    // A window area of zero means none was given; 1 keeps the WW division defined.
    if (WA == 0)
        WA = 1.0;
    // G is the area of one storey and EF that of the storeys above the first. With 30000 over 3
    // storeys and factor 1, G gives 10000 and EF 20000.
    if (code == "G") return A * F / N;
    // The area cancels out here, as it does in W, WW, EA and DW, so these quantities follow the
    // area only through the perimeter, if at all.
    if (code == "L") return P * A * F / A;
    if (code == "EF") return (N - 1) * A * F / N;
    if (code == "F") return A * F;
    // Wall surface: height 10, 2 storeys, perimeter 400 and factor 1 give 8000. WW divides that
    // surface by the window area to get a count.
    if (code == "W") return H * N * P * A * F / A;
    if (code == "WW") return (H * N * P * A * F) / (WA * A);
    if (code == "EA") return A * F / A;
    // Scales with the area so that the quantity equals the factor at the standard area. The cost
    // per square foot is then the same in every column.
    if (code == "E" || code == "DE") return A * F / AS;
    // Area over partition density gives a partition length, and the height makes it a surface:
    // 10000 / 10 * 8 = 8000. S doubles this to count both faces.
    if (code == "P") return PH * A * F / PD;
    if (code == "DI") return A * F / DD;
    // Written as 1.0 / 144 because the integer division 1 / 144 would be zero.
    if (code == "DW") return A * (1.0 / 144) * H * N * P * F / A;
    if (code == "S") return PH * A * F * 2.0 / PD;
    // Twelve times the X quantity. A perimeter of 300 and factor 1 give about 35.0 for X and 419.9
    // for V.
    if (code == "V") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F * 12.0;
    if (code == "X") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F;
    throw GenError("unknown calculation unit " + code);
}

std::string MatrixText(double v)
{
    return Format("%.2f", v);
}

// Each group has eleven columns, but a model has nine floor areas, so columns 10 and 11 are
// declared here and left unset by BuildModels.
std::vector<std::string> MatrixFields()
{
    std::vector<std::string> f = {"bldg_code", "row_seq_no", "format_code", "model_code", "desc1", "desc2"};
    for (int i = 1; i <= 11; ++i)
        f.push_back(Format("col%d_ap", i));
    for (int i = 1; i <= 11; ++i)
        f.push_back(Format("col%d_ap_opn", i));
    for (int i = 1; i <= 11; ++i)
        f.push_back(Format("mat%d_ap", i));
    for (int i = 1; i <= 11; ++i)
        f.push_back(Format("ins%d_ap", i));
    for (int i = 1; i <= 11; ++i)
        f.push_back(Format("ins%d_ap_opn", i));
    f.push_back("bldg_desc");
    return f;
}

// The catalog depends on its order: a T record sets the type for the models after it, an M record
// opens a model, and the other records belong to the latest model.
std::vector<Model> ReadModels(Context& ctx)
{
    std::vector<Model> models;
    std::string type;
    // Builds a checked line. The trial call to Quantity uses dummy sizes and throws on an unknown
    // unit, so a bad unit stops the run while reading and not during pricing. It uses
    // models.back(), so a model must already exist.
    auto master = [&](const CatalogLine& c, const std::string& id, const std::string& unit, const std::string& factor,
                      const std::string& window) {
        if (!ctx.assemblies.count(id))
            c.Fail("no assembly " + id);
        (void)Quantity(models.back(), Upper(Trim(unit)), 1000, 100, 1, 1);
        return Master{id, unit, factor, window.empty() ? "0" : window};
    };
    for (const CatalogLine& c : ReadCatalog(ctx.Data("models.txt"))) {
        const std::string& k = c.Kind();
        if (k == "T") {
            type = c.At(1);
            continue;
        }
        if (k == "M") {
            Model m;
            m.code = c.At(1);
            if (m.code.size() != 3 || !std::all_of(m.code.begin(), m.code.end(), ::isdigit))
                c.Fail("a model code has 3 digits");
            m.desc = c.At(2);
            m.type = type;
            // Both arrays follow the order of Model::text. BuildModels writes text[0] to text[5]
            // by position, so a change of order here must be made there too.
            const char* names[6] = {"stories", "height", "pd", "ph", "dd", "fees"};
            double* values[6] = {&m.stories, &m.height, &m.pd, &m.ph, &m.dd, &m.fees};
            for (int i = 0; i < 6; ++i) {
                m.text[i] = c.Option(names[i], 3);
                if (m.text[i].empty())
                    c.Fail(std::string("no ") + names[i]);
                *values[i] = ParseDouble(m.text[i]);
                // Stories, partition density and door density are divisors in Quantity, so zero
                // must not get through.
                if (*values[i] <= 0)
                    c.Fail(std::string(names[i]) + " must be positive");
            }
            m.std = ParseDouble(c.Option("std", 3));
            m.ratio = ParseDouble(c.Option("ratio", 3, "2"));
            for (const std::string& a : Split(c.Option("areas", 3), ','))
                m.areas.push_back(ParseDouble(a));
            if (m.areas.size() != 9 || !std::is_sorted(m.areas.begin(), m.areas.end()))
                c.Fail("nine ascending floor areas");
            m.refs = Split(c.Option("refs", 3), ';');
            m.picture = c.Option("picture", 3, "block");
            models.push_back(m);
            continue;
        }
        // Guards the models.back() below and the one inside the master helper.
        if (models.empty())
            c.Fail("a line before its model");
        Model& m = models.back();
        if (k == "A") {
            m.common.push_back(master(c, c.At(1), c.At(2), c.At(3), c.Get(4)));
        } else if (k == "W") {
            Combo combo{c.At(1), c.At(2), c.At(3), {}};
            for (const std::string& part : Split(c.At(4), ';')) {
                const std::vector<std::string> p = Split(part, '@');
                if (p.size() != 3)
                    c.Fail("a combination line is assembly@unit@factor");
                combo.lines.push_back(master(c, p[0], p[1], p[2], ""));
            }
            m.combos.push_back(combo);
        } else if (k == "B") {
            // The factor 1.0 only completes the record; the basement table takes just the assembly
            // and the unit.
            m.basement.push_back(master(c, c.At(1), c.At(2), "1.0", ""));
        } else if (k == "X") {
            Additive a;
            a.kind = c.At(1)[0];
            if (a.kind == 'H') {
                a.desc = c.At(2);
            } else {
                a.id = c.At(2);
                a.desc = c.At(3);
                a.unit = c.At(4);
                // Checking the key now lets BuildModels look it up with at() without meeting a
                // missing entry.
                if (a.kind == 'U' ? !ctx.units.count(a.id) : !ctx.assemblies.count(a.id))
                    c.Fail("no line " + a.id);
            }
            m.additives.push_back(a);
        } else {
            c.Fail("unknown record " + k);
        }
    }
    return models;
}

}  // namespace

// Writes all model output, or none at all: when no title has models it returns before it reads the
// catalog or creates a table.
void BuildModels(Context& ctx)
{
    std::vector<std::string> titles;
    for (const Title& t : ctx.titles)
        if (t.models)
            titles.push_back(t.bookCode);
    if (titles.empty())
        return;
    const std::vector<Model> models = ReadModels(ctx);

    TableOut& desc = ctx.release.Table(
        "SfcmDesc.tsk", {"bldg_type", "bldg_code", "bldg_desc", "bldg_stories", "bldg_stories_hgt",
                         "bldg_part_density", "bldg_part_hgt", "bldg_door_density", "bldg_arch_fees", "bldg_position",
                         "bldg_area_std", "bldg_perimeter_std", "CircleRefNum", "CircleRefNum2", "CircleRefNum3",
                         "CircleRefNum4", "CircleRefNum5", "CircleRefNum6", "CircleRefNum7", "CircleRefNum8"});
    TableOut& matrix = ctx.release.Table("Sfcmmtrx.tsk", MatrixFields());
    TableOut& mstr = ctx.release.Table("SFcmMstr.tsk", {"source", "version", "bldg_code", "model_code", "assembly_num",
                                                        "calculation_unit", "factor", "window_area",
                                                        "assembly_total_cost_op", "cost_per_sf"});
    TableOut& bsmt = ctx.release.Table("SFcmbsmn.tsk", {"bldg_code", "assembly_num", "calculation_unit"});
    TableOut& adds = ctx.release.Table(
        "SfCmadds.tsk", {"source", "version", "bldg_code", "seq_no", "format_code", "indent_code", "book_desc", "unit",
                         "csi_ass_ind", "csi_ass_num_single", "csi_ass_cost_single", "percent_flag",
                         "csi_ass_cost_single_opn", "mat_cost_op"});
    struct Keyword {
        std::string desc, code;
    };
    std::vector<Keyword> keywords;
    std::map<std::string, std::string> refDesc;
    // Set once a model uses a unit line, so that the heading for such additives is added only when
    // it is needed.
    bool unitAdditives = false;

    for (const Model& m : models) {
        // The starting cell is the floor-area column nearest the standard area, first combination.
        std::size_t column = 0;
        // The strict comparison keeps the earlier column on a tie: with areas 8000 and 12000 and a
        // standard of 10000, the 8000 column is chosen.
        for (std::size_t i = 1; i < m.areas.size(); ++i)
            if (std::fabs(m.areas[i] - m.std) < std::fabs(m.areas[column] - m.std))
                column = i;
        std::string position;
        // Makes the digit of the one-based column: column 0 gives character 49, which is '1', and
        // column 8 gives 57, which is '9'. The second character is 2 + 47 = 49, again '1', for the
        // first combination.
        position += static_cast<char>(7 + column + 42);
        position += static_cast<char>(2 + 47);
        TableOut::Row& d = desc.Add();
        d.Set("bldg_type", m.type)
            .Set("bldg_code", m.code)
            .Set("bldg_desc", m.desc)
            .Set("bldg_stories", m.text[0])
            .Set("bldg_stories_hgt", m.text[1])
            .Set("bldg_part_density", m.text[2])
            .Set("bldg_part_hgt", m.text[3])
            .Set("bldg_door_density", m.text[4])
            .Set("bldg_arch_fees", m.text[5])
            .Set("bldg_position", position)
            .Set("bldg_area_std", Format("%.0f", m.std))
            .Set("bldg_perimeter_std", Format("%.0f", Perimeter(m, m.std)));
        // The table has eight reference columns, the first without a number. A ninth reference
        // gets neither a column nor a note.
        for (std::size_t i = 0; i < m.refs.size() && i < 8; ++i) {
            d.Set(i == 0 ? "CircleRefNum" : "CircleRefNum" + std::to_string(i + 1), m.refs[i]);
            // emplace does not overwrite, so a reference shared by several models keeps the
            // description of the first.
            refDesc.emplace(m.refs[i], m.desc);
        }

        // Matrix: floor areas, perimeters, then one row per wall and frame combination.
        std::vector<double> perimeters;
        for (double a : m.areas)
            perimeters.push_back(Perimeter(m, a));
        for (int row = 0; row < 2; ++row) {
            TableOut::Row& r = matrix.Add();
            r.Set("bldg_code", m.code)
                .Set("row_seq_no", std::to_string(row + 1))
                .Set("format_code", "A1")
                .Set("desc1", row == 0 ? "S.F. Area" : "L.F. Perimeter");
            for (std::size_t i = 0; i < 9; ++i) {
                const std::string v = Format("%.3f", row == 0 ? m.areas[i] : perimeters[i]);
                r.Set(Format("col%zu_ap", i + 1), v).Set(Format("col%zu_ap_opn", i + 1), v);
            }
        }
        // The two fees compound: architect fees of 7 give 1.15 * 1.07 = 1.2305.
        const double fees = (1 + kGeneralConditions / 100) * (1 + m.fees / 100);
        for (std::size_t ci = 0; ci < m.combos.size(); ++ci) {
            const Combo& combo = m.combos[ci];
            std::vector<Master> lines = m.common;
            lines.insert(lines.end(), combo.lines.begin(), combo.lines.end());
            TableOut::Row& r = matrix.Add();
            // A3 says that the next row has the same wall, and A1 closes the group. Only
            // neighbours are compared, so combinations with one wall must stand together in the
            // catalog.
            const bool sameWallNext = ci + 1 < m.combos.size() && m.combos[ci + 1].wall == combo.wall;
            r.Set("bldg_code", m.code)
                .Set("row_seq_no", std::to_string(ci + 3))
                .Set("format_code", sameWallNext ? "A3" : "A1")
                .Set("model_code", combo.code)
                .Set("desc1", combo.wall)
                .Set("desc2", combo.frame)
                .Set("bldg_desc", combo.wall + " / " + combo.frame);
            for (std::size_t i = 0; i < 9; ++i) {
                const double A = m.areas[i], P = perimeters[i];
                double total = 0, mat = 0, totalOpn = 0;
                for (const Master& ml : lines) {
                    const AssmRef& a = ctx.assemblies.at(ml.assembly);
                    // Trimming and upper-casing match the check made on reading, so a unit
                    // accepted there is known here too.
                    const double q =
                        Quantity(m, Upper(Trim(ml.unit)), A, P, ParseDouble(ml.factor), ParseDouble(ml.windowArea));
                    total += q * a.total;
                    mat += q * a.mat;
                    totalOpn += q * a.totalOpn;
                }
                // Fees are applied per square foot, and then the figure is rounded to the cent.
                const double t = std::floor(total / A * fees * 100 + 0.5) / 100;
                const double mm = std::floor(mat / A * fees * 100 + 0.5) / 100;
                const double to = std::floor(totalOpn / A * fees * 100 + 0.5) / 100;
                // Installation is the difference of the rounded figures, so material and
                // installation add up to the printed total: 85.37 less 30.12 leaves 55.25. Both
                // totals share one material figure.
                r.Set(Format("col%zu_ap", i + 1), MatrixText(t))
                    .Set(Format("col%zu_ap_opn", i + 1), MatrixText(to))
                    .Set(Format("mat%zu_ap", i + 1), MatrixText(mm))
                    .Set(Format("ins%zu_ap", i + 1), MatrixText(t - mm))
                    .Set(Format("ins%zu_ap_opn", i + 1), MatrixText(to - mm));
            }
            // The master rows are worked out at the standard area alone, and their cost per square
            // foot leaves out the fees that the matrix includes.
            for (const Master& ml : lines) {
                const AssmRef& a = ctx.assemblies.at(ml.assembly);
                const double q = Quantity(m, Upper(Trim(ml.unit)), m.std, Perimeter(m, m.std), ParseDouble(ml.factor),
                                          ParseDouble(ml.windowArea));
                mstr.Add()
                    .Set("source", "DEMO")
                    .Set("version", "1999.1")
                    .Set("bldg_code", m.code)
                    .Set("model_code", combo.code)
                    .Set("assembly_num", a.bookNum)
                    .Set("calculation_unit", ml.unit)
                    .Set("factor", ml.factor)
                    .Set("window_area", ml.windowArea)
                    .Set("assembly_total_cost_op", Format("%.2f", a.total))
                    .Set("cost_per_sf", Format("%.2f", q * a.total / m.std));
            }
        }
        for (const Master& b : m.basement)
            bsmt.Add()
                .Set("bldg_code", m.code)
                .Set("assembly_num", ctx.assemblies.at(b.assembly).bookNum)
                .Set("calculation_unit", b.unit);

        // Numbering restarts for each model and counts headings as well.
        int seq = 0;
        for (const Additive& a : m.additives) {
            TableOut::Row& r = adds.Add();
            r.Set("source", "DEMO")
                .Set("version", "1999.1")
                .Set("bldg_code", m.code)
                .Set("seq_no", std::to_string(++seq))
                .Set("format_code", a.kind == 'H' ? "H1" : "F1")
                .Set("indent_code", a.kind == 'H' ? "0" : "1")
                .Set("book_desc", a.desc)
                .Set("unit", a.unit);
            if (a.kind == 'U') {
                const UnitRef& u = ctx.units.at(a.id);
                r.Set("csi_ass_ind", "U")
                    .Set("csi_ass_num_single", u.line)
                    .Set("csi_ass_cost_single", Format("%.2f", u.totalOp[kUnion]))
                    .Set("csi_ass_cost_single_opn", Format("%.2f", u.totalOp[kOpen]))
                    .Set("mat_cost_op", Format("%.2f", u.matOp[kUnion]));
                unitAdditives = true;
            } else if (a.kind == 'A') {
                const AssmRef& as = ctx.assemblies.at(a.id);
                r.Set("csi_ass_ind", "A")
                    .Set("csi_ass_num_single", as.bookNum)
                    .Set("csi_ass_cost_single", Format("%.2f", as.total))
                    .Set("csi_ass_cost_single_opn", Format("%.2f", as.totalOpn))
                    .Set("mat_cost_op", Format("%.2f", as.mat));
            }
        }

        keywords.push_back({ProperCase(m.desc), m.code});
        keywords.push_back({ProperCase(m.type), m.code});
        // Cuts at the first comma or space, so "Bank, 2 Story" is also found under "Bank". A
        // one-word description gives the same keyword twice, and the duplicate is removed below.
        keywords.push_back({ProperCase(m.desc.substr(0, m.desc.find_first_of(", "))), m.code});
        ctx.release.File("Images/Models/Small/" + m.code + ".bmp",
                         ModelPicture(m.picture, Hash(m.code)).Bmp8());
    }

    // Report headings: the assembly divisions and subgroups, and the subgroup of unit additives.
    struct Head {
        std::string part1, part2, title;
    };
    std::vector<Head> heads;
    // Rows without a third part are the division and subgroup headings. If the table does not
    // exist, only the unit additive heading can remain.
    if (TableOut* ah = ctx.release.Find("AssmHead.tsk"))
        for (const TableOut::Row& r : ah->Rows())
            if (r.Get("CsiPart3").empty())
                heads.push_back({r.Get("CsiPart1"), r.Get("CsiPart2"), r.Get("Title")});
    if (unitAdditives)
        heads.push_back({"11", "8", "Unit Cost Additives"});
    // The parts compare as text, so "11" comes before "2".
    std::stable_sort(heads.begin(), heads.end(),
                     [](const Head& a, const Head& b) { return std::tie(a.part1, a.part2) < std::tie(b.part1, b.part2); });
    TableOut& head = ctx.release.Table("Sfcmhead.tsk", {"CsiPart1", "CsiPart2", "CsiPart3", "Title"});
    for (const Head& h : heads)
        head.Add().Set("CsiPart1", h.part1).Set("CsiPart2", h.part2).Set("Title", h.title);

    std::sort(keywords.begin(), keywords.end(),
              [](const Keyword& a, const Keyword& b) { return std::tie(a.desc, a.code) < std::tie(b.desc, b.code); });
    // unique only drops equal neighbours, so it depends on the sort just above.
    keywords.erase(std::unique(keywords.begin(), keywords.end(),
                               [](const Keyword& a, const Keyword& b) { return a.desc == b.desc && a.code == b.code; }),
                   keywords.end());
    TableOut& idx = ctx.release.Table("SFCMIndx.tsk", {"Description", "CsiLineNum", "BookCode"});
    for (const Keyword& k : keywords) {
        TableOut::Row& r = idx.Add();
        r.Set("Description", k.desc).Set("CsiLineNum", k.code);
        for (const std::string& t : titles)
            r.Set("BookCode", t);
    }

    TableOut& refs = ctx.release.Table("RefModel.tsk", {"Level", "RefNum", "Description"});
    refs.Add().Set("Level", "1").Set("RefNum", "R1710").Set("Description", "R1710 Square Foot Models");
    ctx.Pdf("PDF/Models/RefPDF/R1710.pdf", "R1710 Square Foot Models",
            {"How the model costs are built from assemblies"});
    for (const auto& [text, d] : refDesc) {
        // The key serves as both the table's reference number and the PDF's file name, which ties
        // the row to its file.
        const std::string key = KeepAlnum(text, 8);
        refs.Add().Set("Level", "2").Set("RefNum", key).Set("Description", text + " " + d);
        ctx.Pdf("PDF/Models/RefPDF/" + key + ".pdf", text + " " + d,
                {"Reference note for the model", "Typical plan, specifications and cost distribution."});
    }
}

}  // namespace demo
