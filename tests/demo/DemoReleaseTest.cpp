// Field test of the bundled demo release: every table the program reads exists with the fields it
// reads, the links between tables hold, and sort orders and lead-in records follow the rules the
// viewers rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include <QImage>

#include "ReleaseTable.h"
#include "tskwriter/TeskWriter.h"

using demotest::ReleaseFolder;
using demotest::ReleaseTable;

namespace {

bool IsDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

TEST(DemoRelease, EveryTableFileIsCanonical)
{
    int tables = 0;
    for (const auto& entry : std::filesystem::directory_iterator(ReleaseFolder())) {
        if (entry.path().extension() != ".tsk")
            continue;
        const std::string name = entry.path().filename().string();
        // The word files carry the table extension but are plain text.
        if (name == "Dictnary.tsk" || name == "Abbrev.tsk" || name == "Measure.tsk")
            continue;
        const std::string bytes = demotest::ReadFile(entry.path().string());
        EXPECT_EQ(tsk::VerifyTesk(std::vector<uint8_t>(bytes.begin(), bytes.end())), "") << name;
        ++tables;
    }
    // Every table the program opens, spelled as it opens them.
    for (const char* name :
         {"BookCode.tsk", "location.tsk", "CCI.tsk", "AssmCCI.tsk", "Units.tsk", "UnitIndx.tsk", "RefUnit.tsk",
          "MF95XRef.tsk", "CrewSTD.tsk", "CrewMET.tsk", "CrewOPN.tsk", "LaborSTD.tsk", "LaborRR.tsk", "LaborOPN.tsk",
          "EquipSTD.tsk", "EquipMET.tsk", "Div17.tsk", "D17Index.tsk", "AssmDesc.tsk", "AssmHead.tsk", "AssmComp.tsk",
          "AssmIndx.tsk", "RefAssm.tsk", "SfcmDesc.tsk", "Sfcmmtrx.tsk", "SFcmMstr.tsk", "SFcmbsmn.tsk", "Sfcmhead.tsk",
          "SfCmadds.tsk", "SFCMIndx.tsk", "RefModel.tsk", "Dictnary.tsk", "Abbrev.tsk", "Measure.tsk"})
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + name)) << name;
    EXPECT_EQ(tables, 31);
}

TEST(DemoRelease, IdentificationFileMarksTheFolder)
{
    EXPECT_EQ(demotest::ReadFile(ReleaseFolder() + "CostData.ID"),
              "[CostData]\r\nTitle=Tarvex Demo 1999\r\nRelease=1\r\n");
}

TEST(DemoRelease, BookCodeHoldsTitlesInGroups)
{
    ReleaseTable t("BookCode.tsk");
    ASSERT_TRUE(t.IsOpen());
    EXPECT_EQ(t.MissingFields({"SecurityCode", "BookCode", "Title", "Group", "DataSource", "OtherDataSource",
                               "HasUnits", "HasAssemblies", "HasDiv17", "HasModels", "DataYear", "ProductTitle",
                               "LocationPrefix", "ReleaseNumber"}),
              "");
    std::set<std::string> groups, codes, security;
    std::string group;
    int titles = 0;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string code = t.Text(r, "BookCode");
        ASSERT_TRUE(IsDigits(code)) << r;
        EXPECT_FALSE(t.Text(r, "Title").empty()) << r;
        EXPECT_TRUE(security.insert(t.Text(r, "SecurityCode")).second) << r;
        // Identification is read from every record; the last one's values stay.
        EXPECT_EQ(t.Text(r, "DataYear"), "1999");
        EXPECT_EQ(t.Text(r, "ReleaseNumber"), "1");
        if (code == "00") {
            group = t.Text(r, "Group");
            EXPECT_TRUE(groups.insert(group).second) << "one heading per group";
            continue;
        }
        ++titles;
        EXPECT_EQ(t.Text(r, "Group"), group) << "a title follows its group heading";
        EXPECT_TRUE(codes.insert(code).second);
        const int source = std::stoi(t.Text(r, "DataSource"));
        const int mask = std::stoi(t.Text(r, "OtherDataSource"));
        EXPECT_TRUE(mask & (1 << source)) << "the default wage type is allowed";
        for (const char* f : {"HasUnits", "HasAssemblies", "HasDiv17", "HasModels"})
            EXPECT_TRUE(t.Text(r, f) == "Y" || t.Text(r, f) == "N") << f;
    }
    EXPECT_GE(titles, 3);
    EXPECT_GE(groups.size(), 2u);
    const int last = t.Count() - 1;
    EXPECT_FALSE(t.Text(last, "ProductTitle").empty());
    EXPECT_FALSE(t.Text(last, "LocationPrefix").empty());
}

TEST(DemoRelease, CrewMembersNameTradesAndEquipment)
{
    ReleaseTable labor("LaborSTD.tsk"), equip("EquipSTD.tsk");
    ASSERT_TRUE(labor.IsOpen());
    ASSERT_TRUE(equip.IsOpen());
    EXPECT_EQ(labor.MissingFields({"TradeKey", "Description", "Barecost", "O&PCost"}), "");
    EXPECT_EQ(equip.MissingFields({"EquipmentKey", "Description", "BareCost"}), "");
    for (const char* file : {"LaborRR.tsk", "LaborOPN.tsk"}) {
        ReleaseTable other(file);
        ASSERT_TRUE(other.IsOpen()) << file;
        EXPECT_EQ(other.Count(), labor.Count()) << file;
    }
    ASSERT_TRUE(ReleaseTable("EquipMET.tsk").IsOpen());
    // Repair and remodelling crews fall back to the union crews.
    EXPECT_FALSE(demotest::FileExists(ReleaseFolder() + "CrewRR.tsk"));
    for (const char* file : {"CrewSTD.tsk", "CrewMET.tsk", "CrewOPN.tsk"}) {
        ReleaseTable crews(file);
        ASSERT_TRUE(crews.IsOpen()) << file;
        EXPECT_EQ(crews.MissingFields({"CrewKey", "LookupKey", "Quantity", "Description"}), "");
        EXPECT_GT(crews.Count(), 50);
        for (int r = 0; r < crews.Count(); ++r) {
            const std::string key = crews.Text(r, "CrewKey");
            std::string upper = key;
            std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
            EXPECT_EQ(key, upper) << "the viewer upper-cases crew codes";
            const std::string member = crews.Text(r, "LookupKey");
            const bool trade = !labor.Select("TradeKey", member.substr(0, 4)).empty();
            const bool machine = !equip.Select("EquipmentKey", member).empty();
            EXPECT_TRUE(trade != machine) << file << " " << key << " " << member;
            if (trade && member.size() >= 5) {
                EXPECT_NE(std::string("AOI").find(member[4]), std::string::npos) << member;
            }
            EXPECT_GT(std::stod(crews.Text(r, "Quantity")), 0.0);
        }
    }
}

namespace {

const char* const kUnitCodes[] = {"016", "020", "022", "023", "025", "026", "028", "029", "030", "031", "032", "033",
                                  "034", "040", "041", "042", "044", "045", "050", "051", "052", "055", "060", "061",
                                  "062", "070", "071", "072", "075", "076", "080", "081", "088", "090", "092", "093",
                                  "095", "096", "099", "100", "150", "151", "154", "155", "156", "160", "998", "999"};
const char* const kAssmCodes[] = {"020", "030", "040", "050", "060", "070", "080", "090", "110", "120", "998", "999"};

// The factor records of each prefix, in record order.
std::map<std::string, std::vector<int>> RecordsByPrefix(ReleaseTable& t)
{
    std::map<std::string, std::vector<int>> by;
    for (int r = 0; r < t.Count(); ++r)
        by[t.Text(r, "ZipCode")].push_back(r);
    return by;
}

}  // namespace

TEST(DemoRelease, LocationsHaveFactorsInSlotOrder)
{
    ReleaseTable loc("location.tsk"), cci("CCI.tsk"), assm("AssmCCI.tsk");
    ASSERT_TRUE(loc.IsOpen());
    ASSERT_TRUE(cci.IsOpen());
    ASSERT_TRUE(assm.IsOpen());
    EXPECT_EQ(loc.MissingFields({"NewArea", "Area", "City", "MultipleCodes", "ZipCodePrefix"}), "");
    const std::vector<std::string> factorFields = {"ZipCode", "City", "State", "Division", "MaterialFactor",
                                                   "InstallationFactor", "TotalFactor"};
    EXPECT_EQ(cci.MissingFields(factorFields), "");
    EXPECT_EQ(assm.MissingFields(factorFields), "");

    std::set<std::string> areas, prefixes;
    std::string area;
    std::map<std::string, int> perCity;
    for (int r = 0; r < loc.Count(); ++r) {
        const std::string a = loc.Text(r, "Area");
        EXPECT_EQ(loc.Text(r, "NewArea") == "Yes", a != area) << "NewArea marks the first record of an area";
        if (a != area) {
            EXPECT_TRUE(areas.insert(a).second) << "an area's records are together";
        }
        area = a;
        const std::string prefix = loc.Text(r, "ZipCodePrefix");
        EXPECT_EQ(prefix.size(), 3u);
        EXPECT_TRUE(prefixes.insert(prefix).second) << prefix;
        ++perCity[a + "/" + loc.Text(r, "City")];
    }
    for (int r = 0; r < loc.Count(); ++r)
        EXPECT_EQ(!loc.Text(r, "MultipleCodes").empty(), perCity[loc.Text(r, "Area") + "/" + loc.Text(r, "City")] > 1);
    EXPECT_GE(areas.size(), 8u);
    EXPECT_GE(loc.Count(), 30);

    int withoutFactors = 0;
    auto unitPrefixes = RecordsByPrefix(cci);
    auto assmPrefixes = RecordsByPrefix(assm);
    for (const std::string& p : prefixes) {
        const bool inUnits = unitPrefixes.count(p) > 0;
        EXPECT_EQ(inUnits, assmPrefixes.count(p) > 0) << p;
        withoutFactors += inUnits ? 0 : 1;
    }
    EXPECT_GE(withoutFactors, 1) << "one listed prefix falls back to the national averages";
    EXPECT_LE(withoutFactors, 2);
    for (auto* table : {&cci, &assm}) {
        const bool units = table == &cci;
        for (const auto& [prefix, records] : units ? unitPrefixes : assmPrefixes) {
            EXPECT_TRUE(prefixes.count(prefix)) << prefix << " is a listed location";
            ASSERT_EQ(records.size(), units ? 48u : 12u) << prefix;
            for (std::size_t i = 0; i < records.size(); ++i) {
                EXPECT_EQ(table->Text(records[i], "Division"), units ? kUnitCodes[i] : kAssmCodes[i]);
                const double total = std::stod(table->Text(records[i], "TotalFactor"));
                EXPECT_GT(total, 0.7);
                EXPECT_LT(total, 1.4);
                EXPECT_GT(std::stod(table->Text(records[i], "MaterialFactor")), 0.5);
                EXPECT_GT(std::stod(table->Text(records[i], "InstallationFactor")), 0.5);
            }
        }
    }
}

namespace {

std::string Alnum(const std::string& s, std::size_t max)
{
    std::string out;
    for (char c : s)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += c;
    if (out.size() > max)
        out.resize(max);
    return out;
}

// The program's proper case with the every-word rule.
std::string ProperCase(const std::string& s)
{
    std::string out = s;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(out[i]);
        out[i] = static_cast<char>(i == 0 || out[i - 1] == ' ' ? std::toupper(c) : std::tolower(c));
    }
    return out;
}

double Num(const std::string& s)
{
    std::string digits;
    for (char c : s)
        if ((c >= '0' && c <= '9') || c == '.')
            digits += c;
    return digits.empty() ? 0.0 : std::atof(digits.c_str());
}

std::vector<std::string> UnitTitles()
{
    ReleaseTable book("BookCode.tsk");
    std::vector<std::string> titles;
    for (int r = 0; r < book.Count(); ++r)
        if (book.Text(r, "BookCode") != "00" && book.Text(r, "HasUnits") == "Y")
            titles.push_back(book.Text(r, "BookCode"));
    return titles;
}

// The unit viewer's selection of a division for a mix of open titles (union or metric).
std::vector<int> DivisionRecords(ReleaseTable& t, const std::vector<std::string>& titles, bool metric,
                                 const std::string& division)
{
    CTeskTable& raw = t.Raw();
    bool first = true;
    for (const std::string& code : titles) {
        raw.SelectByKey(first ? TeskSelectNew : TeskSelectOr, t.Field("BookCode"), raw.FindString(code.c_str(), 1));
        first = false;
    }
    raw.SelectByKey(TeskSelectAnd, t.Field(metric ? "MetricIndicator" : "ImperialIndicator"), raw.FindString("Y", 1));
    raw.SelectByKey(TeskSelectOr, t.Field("FormatCode"), raw.FindString("C1", 1));
    raw.SelectByKey(TeskSelectAnd, t.Field("CsiPart1"), raw.FindString(division.c_str(), 1));
    std::vector<int> records;
    for (int r = raw.m_recordSet.FindNext(-1); r >= 0; r = raw.m_recordSet.FindNext(r))
        records.push_back(r);
    return records;
}

const char* const kUnitCostFields[] = {
    "StdMaterialCost", "StdLaborCost", "StdEquipmentCost", "StdTotalCost", "StdMatCostOp", "StdLaborCostOp",
    "StdEquipmentCostOp", "StdTotalCostOp", "MetricMaterialCost", "MetricLaborCost", "MetricEquipmentCost",
    "MetricTotalCost", "MetricMatCostOp", "MetricLaborCostOp", "MetricEquipmentCostOp", "MetricTotalCostOp",
    "RrmaterialCost", "RrlaborCost", "RrequipmentCost", "RrtotalCost", "RrmatCostOp", "RrlaborCostOp",
    "RrequipmentCostOp", "RrtotalCostOp", "OpnmaterialCost", "OpnlaborCost", "OpnequipmentCost", "OpntotalCost",
    "OpnmatCostOp", "OpnlaborCostOp", "OpnequipmentCostOp", "OpntotalCostOp"};

}  // namespace

TEST(DemoRelease, UnitLinesHaveEveryFieldInOrder)
{
    ReleaseTable t("Units.tsk");
    ASSERT_TRUE(t.IsOpen());
    std::vector<std::string> fields = {"FormatCode", "FormatType", "FormatCharacters", "IndentCode",
                                       "ImperialIndicator", "MetricIndicator", "PercentFlag", "CircleRefNum",
                                       "GraphicRefNum", "CsiLineNum", "CsiPart1", "BookCode", "BookDesc",
                                       "MetricBookDesc", "GeneralDesc", "MetricGeneralDesc", "CrewCode", "Quantity",
                                       "DailyOutput", "MetricDailyOutput", "StdManhours", "MetricManhours",
                                       "RrManhours", "OpnManhours", "Unit", "MetricUnit"};
    for (int i = 2; i <= 8; ++i)
        fields.push_back("CircleRefNum" + std::to_string(i));
    fields.insert(fields.end(), std::begin(kUnitCostFields), std::end(kUnitCostFields));
    EXPECT_EQ(t.MissingFields(fields), "");
    // The outline build decodes records only up to BookDesc.
    EXPECT_LT(t.Field("FormatCode"), t.Field("BookDesc"));
    EXPECT_LT(t.Field("CsiLineNum"), t.Field("BookDesc"));
    EXPECT_GE(t.Count(), 1800);

    // Record order is display order: line numbers byte-wise ascending, ties by title.
    std::string last, lastTitle;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string n = t.Text(r, "CsiLineNum");
        const std::string title = t.Text(r, "BookCode");
        ASSERT_GE(n.size(), 10u) << r;
        ASSERT_TRUE(IsDigits(n)) << n;
        ASSERT_TRUE(last < n || (last == n && lastTitle < title)) << r << " " << n;
        EXPECT_EQ(t.Text(r, "CsiPart1"), n.substr(0, 2));
        last = n;
        lastTitle = title;
    }
    // Keys that the viewer selects by really occur.
    for (const auto& [field, key] : std::vector<std::pair<std::string, std::string>>{
             {"MetricIndicator", "Y"}, {"ImperialIndicator", "Y"}, {"FormatCode", "C1"}, {"FormatCode", "F1"},
             {"FormatCode", "F2"}, {"FormatCode", "H3"}, {"FormatCode", "H1"}, {"FormatCode", "H2"},
             {"FormatCode", "L1"}, {"FormatType", "BOLD"}, {"PercentFlag", "Y"}})
        EXPECT_FALSE(t.Select(field, key).empty()) << field << " " << key;
    for (int d = 1; d <= 16; ++d) {
        char dd[3];
        std::snprintf(dd, sizeof dd, "%02d", d);
        EXPECT_FALSE(t.Select("CsiPart1", dd).empty()) << dd;
    }
    for (const std::string& code : UnitTitles())
        EXPECT_GT(t.Select("BookCode", code).size(), 300u) << code;
    // Texts are Windows-1252 (a degree sign is one byte) and some carry an ampersand.
    bool cp1252 = false, ampersand = false;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string d = t.Text(r, "BookDesc");
        EXPECT_EQ(d.find("\xC2\xB0"), std::string::npos) << d;
        cp1252 = cp1252 || d.find('\xB0') != std::string::npos;
        ampersand = ampersand || d.find('&') != std::string::npos;
    }
    EXPECT_TRUE(cp1252);
    EXPECT_TRUE(ampersand);
}

TEST(DemoRelease, EveryUnitDivisionStartsWithThreeLeadInLines)
{
    ReleaseTable t("Units.tsk");
    ASSERT_TRUE(t.IsOpen());
    const std::vector<std::string> titles = UnitTitles();
    std::vector<std::vector<std::string>> mixes;
    for (const std::string& code : titles)
        mixes.push_back({code});
    mixes.push_back(titles);
    for (const auto& mix : mixes)
        for (bool metric : {false, true})
            for (int d = 1; d <= 16; ++d) {
                char dd[3];
                std::snprintf(dd, sizeof dd, "%02d", d);
                const std::vector<int> records = DivisionRecords(t, mix, metric, dd);
                const bool held = std::any_of(records.begin(), records.end(),
                                              [&](int r) { return t.Text(r, "FormatCode") != "C1"; });
                if (!held)
                    continue;  // a division the mix does not hold
                ASSERT_GT(records.size(), 4u) << dd;
                // The first two are never shown and the third sits under the parent-line row.
                EXPECT_EQ(t.Text(records[0], "FormatType"), "BOLD") << dd << " gives row 1 a parent line";
                for (int i = 0; i < 3; ++i) {
                    EXPECT_EQ(t.Text(records[i], "FormatCode"), "F1") << dd << " " << i;
                    EXPECT_TRUE(t.Text(records[i], "StdTotalCost").empty()) << dd << " " << i;
                }
                EXPECT_EQ(t.Text(records[3], "FormatCode"), "H1") << dd << " starts with its first section";
            }
}

TEST(DemoRelease, UnitHeadingsFrameEveryLine)
{
    ReleaseTable t("Units.tsk");
    ASSERT_TRUE(t.IsOpen());
    std::set<std::string> sections, subsections;
    int boldInSection = 0, maxBold = 0;
    std::string section;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string n = t.Text(r, "CsiLineNum");
        const std::string f = t.Text(r, "FormatCode");
        if (f == "H1" || f == "H2")
            sections.insert(n.substr(0, 3));
        if (f == "H3")
            subsections.insert(n.substr(0, 6));
        if (n.substr(3, 3) == "000" && n[2] == '0')
            continue;  // the division's lead-in lines
        EXPECT_TRUE(sections.count(n.substr(0, 3))) << n << " has a section heading above it";
        if (f != "H1" && f != "H2") {
            EXPECT_TRUE(subsections.count(n.substr(0, 6))) << n << " has a subsection heading above it";
        }
        if (n.substr(0, 3) != section) {
            section = n.substr(0, 3);
            boldInSection = 0;
        }
        if (t.Text(r, "FormatType") == "BOLD")
            maxBold = std::max(maxBold, ++boldInSection);
        if (f == "C1") {
            // Column-header rows are shown whatever titles are open: one row for all of them.
            EXPECT_EQ(t.Texts(r, "BookCode"), UnitTitles()) << n;
            EXPECT_EQ(t.Text(r, "CrewCode"), "CREW");
            EXPECT_FALSE(t.Text(r, "StdTotalCostOp").empty());
            EXPECT_FALSE(t.Text(r, "MetricTotalCostOp").empty());
        }
    }
    EXPECT_GT(maxBold, 12) << "a section popup long enough to break into columns";
    EXPECT_GE(sections.size(), 60u);
    EXPECT_GE(subsections.size(), 150u);
}

TEST(DemoRelease, UnitCostsAreConsistent)
{
    ReleaseTable t("Units.tsk"), crews("CrewSTD.tsk"), labor("LaborSTD.tsk");
    ASSERT_TRUE(t.IsOpen());
    int priced = 0, totalsOnly = 0, rental = 0, percent = 0, crewLines = 0, metricOnly = 0, imperialOnly = 0;
    std::set<std::string> prefixes, indents;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string n = t.Text(r, "CsiLineNum");
        indents.insert(t.Text(r, "IndentCode"));
        if (t.Text(r, "FormatCode") == "C1")
            continue;
        if (t.Text(r, "ImperialIndicator") == "N")
            ++metricOnly;
        if (t.Text(r, "MetricIndicator") == "N")
            ++imperialOnly;
        if (t.Text(r, "PercentFlag") == "Y") {
            ++percent;
            EXPECT_NE(t.Text(r, "StdTotalCost").find('.'), std::string::npos);
            continue;
        }
        const double total = Num(t.Text(r, "StdTotalCost"));
        if (total <= 0)
            continue;
        prefixes.insert(n.substr(0, 3));
        const double mat = Num(t.Text(r, "StdMaterialCost")), lab = Num(t.Text(r, "StdLaborCost")),
                     eq = Num(t.Text(r, "StdEquipmentCost"));
        if (n.compare(0, 3, "016") == 0) {
            ++rental;  // hourly, day, week, month: no sum
            EXPECT_GT(eq, lab) << n;
            continue;
        }
        if (mat == 0 && lab == 0 && eq == 0) {
            ++totalsOnly;
            EXPECT_GT(Num(t.Text(r, "StdTotalCostOp")), total) << n;
            continue;
        }
        ++priced;
        EXPECT_NEAR(mat + lab + eq, total, 0.011) << n << " bare parts add up";
        const double op = Num(t.Text(r, "StdTotalCostOp"));
        EXPECT_GT(op, total) << n << " O&P above bare";
        EXPECT_NEAR(Num(t.Text(r, "StdMatCostOp")) + Num(t.Text(r, "StdLaborCostOp")) +
                        Num(t.Text(r, "StdEquipmentCostOp")),
                    op, std::max(0.06, op * 0.006))
            << n;
        for (const char* wage : {"Metric", "Rr", "Opn"}) {
            const std::string total = std::string(wage) + (wage[0] == 'M' ? "TotalCost" : "totalCost");
            EXPECT_GT(Num(t.Text(r, total)), 0.0) << n << " " << total;
        }
        EXPECT_LT(Num(t.Text(r, "OpntotalCost")), total + 0.01) << n << " open shop is cheaper";
        const std::string crew = t.Text(r, "CrewCode");
        if (!crew.empty()) {
            ++crewLines;
            EXPECT_TRUE(!crews.Select("CrewKey", crew).empty() || !labor.Select("TradeKey", crew).empty()) << crew;
            const double out = Num(t.Text(r, "DailyOutput")), mh = Num(t.Text(r, "StdManhours"));
            EXPECT_GT(out, 0.0) << n;
            EXPECT_GT(mh, 0.0) << n;
            EXPECT_GT(Num(t.Text(r, "RrManhours")), mh) << n << " remodelling is slower";
        }
        // Metric lines are the imperial ones per metric unit.
        const std::string unit = t.Text(r, "Unit"), metricUnit = t.Text(r, "MetricUnit");
        const double mt = Num(t.Text(r, "MetricTotalCost"));
        if (unit == "L.F." && metricUnit == "m" && total > 5) {
            EXPECT_NEAR(mt / total, 3.2808, 0.15) << n;
        }
        if (unit == "S.F." && metricUnit == "m2" && total > 5) {
            EXPECT_NEAR(mt / total, 10.764, 0.5) << n;
        }
        if (unit == "Ea.") {
            EXPECT_EQ(metricUnit, "Ea.");
            EXPECT_NEAR(mt, total, 0.011) << n;
        }
    }
    EXPECT_GT(priced, 1200);
    EXPECT_GE(totalsOnly, 5);
    EXPECT_GE(rental, 10);
    EXPECT_GE(percent, 10);
    EXPECT_GT(crewLines, 1000);
    EXPECT_GE(metricOnly, 1);
    EXPECT_GE(imperialOnly, 1);
    for (const char* p : {"022", "027", "101", "113", "123", "131", "142", "151", "155"})
        EXPECT_TRUE(prefixes.count(p)) << "a priced line in section " << p;
    EXPECT_TRUE(indents.count("2"));
}

TEST(DemoRelease, UnitReferencesNamePdfsAndTheOutline)
{
    ReleaseTable t("Units.tsk"), refs("RefUnit.tsk");
    ASSERT_TRUE(t.IsOpen());
    ASSERT_TRUE(refs.IsOpen());
    EXPECT_EQ(refs.MissingFields({"Level", "RefNum", "Description"}), "");
    std::set<std::string> keys;
    for (int r = 0; r < refs.Count(); ++r) {
        const std::string key = refs.Text(r, "RefNum");
        EXPECT_TRUE(keys.insert(key).second) << key;
        EXPECT_LE(key.size(), 8u);
        EXPECT_TRUE(refs.Text(r, "Level") == "1" || refs.Text(r, "Level") == "2");
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Unit/RefPDF/" + key + ".pdf")) << key;
    }
    EXPECT_EQ(refs.Text(0, "Level"), "1");
    int several = 0, eight = 0;
    for (int r = 0; r < t.Count(); ++r) {
        for (int i = 1; i <= 8; ++i) {
            const std::string ref = t.Text(r, i == 1 ? "CircleRefNum" : "CircleRefNum" + std::to_string(i));
            if (!ref.empty()) {
                EXPECT_TRUE(keys.count(Alnum(ref, 8))) << ref;
            }
            if (i == 8 && !ref.empty())
                ++eight;
        }
        if (!t.Text(r, "CircleRefNum2").empty())
            ++several;
        const std::string gfx = t.Text(r, "GraphicRefNum");
        if (!gfx.empty()) {
            EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Unit/GraphPDF/" + Alnum(gfx, 8) + ".pdf")) << gfx;
        }
    }
    EXPECT_GT(several, 0);
    EXPECT_GT(eight, 0) << "a line with eight references";
    for (int d = 1; d <= 17; ++d)
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Unit/MISC/tips" + std::to_string(d) + ".pdf")) << d;
}

TEST(DemoRelease, UnitIndexAndCrossReferenceNameRealLines)
{
    ReleaseTable t("Units.tsk"), idx("UnitIndx.tsk"), mf("MF95XRef.tsk");
    ASSERT_TRUE(idx.IsOpen());
    ASSERT_TRUE(mf.IsOpen());
    EXPECT_EQ(idx.MissingFields({"Description", "CsiLineNum", "BookCode"}), "");
    EXPECT_EQ(mf.MissingFields({"CsiLineNum", "FormatCode", "BookDesc", "MFLineNum"}), "");
    std::string last;
    std::set<std::string> titles;
    for (int r = 0; r < idx.Count(); ++r) {
        const std::string d = idx.Text(r, "Description");
        EXPECT_LE(last, d) << "sorted by description";
        EXPECT_EQ(d, ProperCase(d)) << "the search proper-cases the typed text";
        last = d;
        const std::string title = idx.Text(r, "BookCode");
        titles.insert(title);
        bool found = false;
        for (int u : t.Select("CsiLineNum", idx.Text(r, "CsiLineNum")))
            found = found || t.Text(u, "BookCode") == title;
        EXPECT_TRUE(found) << d;
    }
    EXPECT_EQ(titles.size(), UnitTitles().size());
    EXPECT_GT(idx.Count(), 300);
    std::set<std::string> numbers;
    for (int r = 0; r < mf.Count(); ++r) {
        const std::string m = mf.Text(r, "MFLineNum"), line = mf.Text(r, "CsiLineNum");
        EXPECT_EQ(m.size(), 8u);
        EXPECT_TRUE(IsDigits(m));
        EXPECT_TRUE(numbers.insert(m).second) << m;
        // A subsection (what the product directory looks up) or a line (what the title command finds).
        if (line.size() == 6) {
            EXPECT_EQ(mf.Text(r, "FormatCode"), "H3");
            EXPECT_FALSE(t.Select("CsiLineNum", line + "0000").empty()) << line;
        } else {
            EXPECT_FALSE(t.Select("CsiLineNum", line).empty()) << line;
        }
    }
}

TEST(DemoRelease, Division17LinesFollowTheViewersRules)
{
    ReleaseTable t("Div17.tsk"), idx("D17Index.tsk"), book("BookCode.tsk");
    ASSERT_TRUE(t.IsOpen());
    ASSERT_TRUE(idx.IsOpen());
    EXPECT_EQ(t.MissingFields({"FormatCode", "FormatType", "FormatCharacters", "IndentCode", "ImperialIndicator",
                               "MetricIndicator", "PercentFlag", "GraphicRefNum", "CircleRefNum", "CsiLineNum",
                               "CsiPart1", "BookCode", "BookDesc", "MetricBookDesc", "Unit", "MetricUnit", "UnitQtr",
                               "MetricUnitQtr", "UnitMed", "MetricUnitMed", "Unit3Qtr", "MetricUnit3Qtr",
                               "GeneralDesc"}),
              "");
    for (const char* f : {"FormatCode", "CsiLineNum"}) {
        EXPECT_LT(t.Field(f), t.Field("BookDesc"));
        EXPECT_LT(t.Field(f), t.Field("MetricBookDesc"));
    }
    EXPECT_GE(t.Count(), 100);
    std::vector<std::string> titles;
    for (int r = 0; r < book.Count(); ++r)
        if (book.Text(r, "BookCode") != "00" && book.Text(r, "HasDiv17") == "Y")
            titles.push_back(book.Text(r, "BookCode"));
    ASSERT_FALSE(titles.empty());
    for (const std::string& code : titles) {
        const std::vector<int> records = t.Select("BookCode", code);
        ASSERT_GT(records.size(), 3u);
        EXPECT_EQ(t.Text(records[0], "FormatType"), "BOLD");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(t.Text(records[i], "FormatCode"), "F1") << "lead-in line " << i;
        EXPECT_EQ(t.Text(records[3], "FormatCode"), "H1");
    }
    std::string last;
    std::vector<std::string> bold;  // descriptions of the bold lines of section 171, in order
    int percent = 0, afterLastBold = 0;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string n = t.Text(r, "CsiLineNum");
        EXPECT_EQ(n.size(), 10u);
        EXPECT_EQ(n.compare(0, 2, "17"), 0);
        EXPECT_EQ(t.Text(r, "CsiPart1"), "17");
        EXPECT_LT(last, n);
        last = n;
        EXPECT_EQ(t.Texts(r, "BookCode"), titles);
        if (t.Text(r, "FormatType") == "BOLD") {
            afterLastBold = 0;
            if (n.compare(0, 3, "171") == 0)
                bold.push_back(t.Text(r, "BookDesc"));
        } else {
            ++afterLastBold;
        }
        if (t.Text(r, "PercentFlag") == "Y") {
            ++percent;
            EXPECT_EQ(t.Text(r, "Unit"), "%");
            EXPECT_NE(t.Text(r, "UnitMed").find('.'), std::string::npos);
        } else if (!t.Text(r, "UnitMed").empty()) {
            EXPECT_LT(Num(t.Text(r, "UnitQtr")), Num(t.Text(r, "UnitMed")));
            EXPECT_LT(Num(t.Text(r, "UnitMed")), Num(t.Text(r, "Unit3Qtr")));
            if (t.Text(r, "Unit") == "S.F.") {
                EXPECT_NEAR(Num(t.Text(r, "MetricUnitMed")) / Num(t.Text(r, "UnitMed")), 10.764, 0.2);
            }
        }
        for (const char* f : {"GraphicRefNum", "CircleRefNum"}) {
            const std::string ref = t.Text(r, f);
            if (!ref.empty()) {
                EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Div17/RefPDF/" + Alnum(ref, 8) + ".pdf")) << ref;
            }
        }
    }
    EXPECT_GE(bold.size(), 17u) << "a popup long enough to break after 16 entries";
    int run = 1, longest = 1;
    bool repeatedWithPoint = false;
    for (std::size_t i = 1; i < bold.size(); ++i) {
        run = bold[i] == bold[i - 1] ? run + 1 : 1;
        longest = std::max(longest, run);
        repeatedWithPoint = repeatedWithPoint || (run > 1 && bold[i].back() == '.');
    }
    EXPECT_GE(longest, 3) << "three parent lines with one description";
    EXPECT_TRUE(repeatedWithPoint) << "a repeated description that ends in a point";
    EXPECT_GT(percent, 10);
    EXPECT_GT(afterLastBold, 0) << "lines after the last parent line";

    std::string lastDesc;
    for (int r = 0; r < idx.Count(); ++r) {
        const std::string d = idx.Text(r, "Description");
        EXPECT_LE(lastDesc, d);
        EXPECT_EQ(d, ProperCase(d));
        lastDesc = d;
        EXPECT_FALSE(t.Select("CsiLineNum", idx.Text(r, "CsiLineNum")).empty()) << d;
        EXPECT_EQ(idx.Texts(r, "BookCode"), titles);
    }
    EXPECT_GT(idx.Count(), 20);
}

namespace {

std::vector<std::string> TitlesWith(const char* flag)
{
    ReleaseTable book("BookCode.tsk");
    std::vector<std::string> titles;
    for (int r = 0; r < book.Count(); ++r)
        if (book.Text(r, "BookCode") != "00" && book.Text(r, flag) == "Y")
            titles.push_back(book.Text(r, "BookCode"));
    return titles;
}

}  // namespace

TEST(DemoRelease, AssemblyLinesFollowTheViewersRules)
{
    ReleaseTable t("AssmDesc.tsk");
    ASSERT_TRUE(t.IsOpen());
    std::vector<std::string> fields = {"format_code", "format_type", "format_characters", "indent_code", "book_num",
                                       "book_desc", "metric_book_desc", "general_desc", "metric_general_desc",
                                       "index_code", "index_desc", "unit", "metric_unit", "book_qty", "text_flag",
                                       "section_head", "line_skip", "percent_flag", "manhours", "metric_manhours",
                                       "circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
                                       "circle_ref_num5", "graphic_ref_num", "BookCode", "num_part_1", "source",
                                       "version"};
    for (const char* c : {"mat_cost_op", "inst_cost_op", "total_op", "labor_cost_op", "equip_cost_op"}) {
        fields.push_back(c);
        fields.push_back(std::string("metric_") + c);
        fields.push_back(std::string(c) + "_opn");
    }
    EXPECT_EQ(t.MissingFields(fields), "");
    const std::vector<std::string> titles = TitlesWith("HasAssemblies");
    ASSERT_FALSE(titles.empty());

    std::string last;
    std::map<std::string, std::vector<int>> byDivision;  // records without H3 rows
    int priced = 0, totalOnly = 0, percent = 0, fiveRefs = 0;
    std::set<std::string> sectionsWithHeader, sections;
    for (int r = 0; r < t.Count(); ++r) {
        const std::string n = t.Text(r, "book_num");
        ASSERT_EQ(n.size(), 10u);
        EXPECT_LT(last, n);
        last = n;
        EXPECT_EQ(t.Text(r, "num_part_1"), n.substr(0, 2));
        EXPECT_EQ(t.Texts(r, "BookCode"), titles);
        const std::string f = t.Text(r, "format_code");
        if (f != "H3")
            byDivision[n.substr(0, 2)].push_back(r);
        if (f == "H1" || f == "H3")
            sections.insert(n.substr(0, 6));
        if (f == "C1") {
            EXPECT_FALSE(t.Text(r, "circle_ref_num2").empty()) << n << " a header needs two texts";
            sectionsWithHeader.insert(n.substr(0, 6));
            continue;
        }
        if (!t.Text(r, "circle_ref_num5").empty())
            ++fiveRefs;
        for (const char* rf : {"circle_ref_num", "circle_ref_num2", "circle_ref_num3", "circle_ref_num4",
                               "circle_ref_num5"}) {
            const std::string ref = t.Text(r, rf);
            if (!ref.empty()) {
                EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Assm/RefPDF/" + Alnum(ref, 8) + ".pdf")) << ref;
            }
        }
        const std::string gfx = t.Text(r, "graphic_ref_num");
        if (!gfx.empty()) {
            EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Assm/GraphPDF/" + Alnum(gfx, 8) + ".pdf")) << gfx;
        }
        if (t.Text(r, "percent_flag") == "Y") {
            ++percent;
            continue;
        }
        const double mat = Num(t.Text(r, "mat_cost_op")), inst = Num(t.Text(r, "inst_cost_op")),
                     total = Num(t.Text(r, "total_op"));
        if (total <= 0)
            continue;
        EXPECT_TRUE(sections.count(n.substr(0, 6))) << n << " has its section headings";
        if (mat == 0 && inst == 0) {
            ++totalOnly;
            continue;
        }
        ++priced;
        EXPECT_NEAR(mat + inst, total, 0.005) << n;
        EXPECT_NEAR(Num(t.Text(r, "labor_cost_op")) + Num(t.Text(r, "equip_cost_op")), inst, 1.0) << n;
        EXPECT_LT(Num(t.Text(r, "total_op_opn")), total) << n << " open shop is cheaper";
        EXPECT_GT(Num(t.Text(r, "metric_total_op")), 0.0) << n;
        EXPECT_GT(Num(t.Text(r, "manhours")), 0.0) << n;
    }
    EXPECT_GE(priced, 180);
    EXPECT_GE(totalOnly, 1);
    EXPECT_GE(percent, 1);
    EXPECT_GE(fiveRefs, 1);
    EXPECT_GE(sectionsWithHeader.size(), 10u);
    EXPECT_GT(sections.size(), sectionsWithHeader.size()) << "a section without a header row";
    for (const char* d : {"01", "03", "12"})
        EXPECT_TRUE(byDivision.count(d)) << d;
    for (const auto& [division, records] : byDivision) {
        // The first record left after the H3 rows are removed is never shown: a lead-in line.
        ASSERT_GE(records.size(), 3u) << division;
        EXPECT_EQ(t.Text(records[0], "format_code"), "F1") << division;
        EXPECT_TRUE(t.Text(records[0], "total_op").empty()) << division;
        EXPECT_EQ(t.Text(records[1], "format_code"), "H1") << division;
    }
}

TEST(DemoRelease, AssemblyHeadingsComponentsAndIndexLinkUp)
{
    ReleaseTable desc("AssmDesc.tsk"), head("AssmHead.tsk"), comp("AssmComp.tsk"), idx("AssmIndx.tsk"),
        refs("RefAssm.tsk"), units("Units.tsk");
    ASSERT_TRUE(head.IsOpen());
    ASSERT_TRUE(comp.IsOpen());
    ASSERT_TRUE(idx.IsOpen());
    ASSERT_TRUE(refs.IsOpen());
    EXPECT_EQ(head.MissingFields({"BookCode", "CsiPart1", "CsiPart2", "CsiPart3", "Title"}), "");
    for (const char* f : {"CsiPart1", "CsiPart2", "CsiPart3"})
        EXPECT_LT(head.Field(f), head.Field("Title")) << "the outline decodes up to Title";
    EXPECT_EQ(comp.MissingFields({"assembly_num", "csi_line_item_num", "math_quantity", "metric_math_quantity",
                                  "math_factor", "metric_math_factor"}),
              "");

    // Headings sorted like the lines; each section's heading record comes no later than the
    // section's first line in AssmDesc (the nearest-line search starts there).
    std::string last;
    std::map<std::string, int> firstLine;
    for (int r = 0; r < desc.Count(); ++r)
        if (desc.Text(r, "format_code") != "H3")  // the viewer removes H3 rows from its set
            firstLine.emplace(desc.Text(r, "book_num").substr(0, 6), r);
    std::set<std::string> keys;
    for (int r = 0; r < head.Count(); ++r) {
        const std::string p1 = head.Text(r, "CsiPart1"), p2 = head.Text(r, "CsiPart2"), p3 = head.Text(r, "CsiPart3");
        const std::string key = p1 + p2 + p3;
        EXPECT_LT(last, key);
        last = key;
        keys.insert(key);
        EXPECT_FALSE(head.Text(r, "Title").empty());
        EXPECT_EQ(p1.size(), 2u);
        if (!p3.empty()) {
            ASSERT_TRUE(firstLine.count(key)) << key;
            EXPECT_LE(r, firstLine[key]) << key;
            EXPECT_TRUE(keys.count(p1 + p2)) << key << " under its subgroup";
        }
        if (!p2.empty()) {
            EXPECT_TRUE(keys.count(p1)) << key << " under its division";
        }
    }
    for (const auto& [section, record] : firstLine)
        if (section.substr(2) != "0000") {
            EXPECT_TRUE(keys.count(section)) << section << " has a heading";
        }

    std::map<std::string, int> components;
    for (int r = 0; r < comp.Count(); ++r) {
        const std::string assembly = comp.Text(r, "assembly_num");
        ++components[assembly];
        const std::vector<int> lines = desc.Select("book_num", assembly);
        ASSERT_EQ(lines.size(), 1u) << assembly;
        EXPECT_FALSE(desc.Text(lines[0], "mat_cost_op").empty() && desc.Text(lines[0], "inst_cost_op").empty());
        EXPECT_FALSE(units.Select("CsiLineNum", comp.Text(r, "csi_line_item_num")).empty())
            << comp.Text(r, "csi_line_item_num");
        EXPECT_GT(Num(comp.Text(r, "math_quantity")), 0.0);
        EXPECT_GT(Num(comp.Text(r, "metric_math_quantity")), 0.0);
    }
    for (int r = 0; r < desc.Count(); ++r)
        if (Num(desc.Text(r, "mat_cost_op")) + Num(desc.Text(r, "inst_cost_op")) > 0) {
            EXPECT_GT(components[desc.Text(r, "book_num")], 0) << desc.Text(r, "book_num");
        }
    // The system components add up to the assembly's union costs (the factor divides the
    // quantity, 0 and none count as 1).
    std::set<std::string> factors;
    for (const char* sample : {"0111001300", "0112001000", "0211001000", "0621001200"}) {
        double material = 0, installation = 0;
        for (int r = 0; r < comp.Count(); ++r)
            if (comp.Text(r, "assembly_num") == sample) {
                const int u = units.Select("CsiLineNum", comp.Text(r, "csi_line_item_num"))[0];
                const std::string f = comp.Text(r, "math_factor");
                factors.insert(f);
                const double q = Num(comp.Text(r, "math_quantity")) / (Num(f) == 0 ? 1.0 : Num(f));
                material += q * Num(units.Text(u, "StdMatCostOp"));
                installation += q * (Num(units.Text(u, "StdLaborCostOp")) + Num(units.Text(u, "StdEquipmentCostOp")));
            }
        const int a = desc.Select("book_num", sample)[0];
        EXPECT_NEAR(material, Num(desc.Text(a, "mat_cost_op")), 0.5) << sample;
        EXPECT_NEAR(installation, Num(desc.Text(a, "inst_cost_op")), 0.5) << sample;
    }
    EXPECT_TRUE(factors.count("") && factors.count("0") && factors.count("4")) << "factors of none, 0 and 4";

    std::string lastDesc;
    for (int r = 0; r < idx.Count(); ++r) {
        const std::string d = idx.Text(r, "Description");
        EXPECT_LE(lastDesc, d);
        EXPECT_EQ(d, ProperCase(d));
        lastDesc = d;
        EXPECT_FALSE(desc.Select("book_num", idx.Text(r, "CsiLineNum")).empty()) << d;
    }
    EXPECT_GT(idx.Count(), 30);
    for (int r = 0; r < refs.Count(); ++r)
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Assm/RefPDF/" + refs.Text(r, "RefNum") + ".pdf"));
}

namespace {

// Quantity of a model line by its calculation unit, as the model CostList computes it.
double ModelQuantity(const std::string& code, double A, double P, double N, double H, double PD, double PH, double DD,
                     double AS, double F, double WA)
{
    if (WA == 0)
        WA = 1.0;
    if (code == "G") return A * F / N;
    if (code == "L") return P * A * F / A;
    if (code == "EF") return (N - 1) * A * F / N;
    if (code == "F") return A * F;
    if (code == "W") return H * N * P * A * F / A;
    if (code == "WW") return (H * N * P * A * F) / (WA * A);
    if (code == "EA") return A * F / A;
    if (code == "E" || code == "DE") return A * F / AS;
    if (code == "P") return PH * A * F / PD;
    if (code == "DI") return A * F / DD;
    if (code == "S") return PH * A * F * 2.0 / PD;
    if (code == "V") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F * 12.0;
    if (code == "X") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F;
    return -1;
}

}  // namespace

TEST(DemoRelease, ModelsDescriptionsAndMatrixRows)
{
    ReleaseTable d("SfcmDesc.tsk"), m("Sfcmmtrx.tsk"), refs("RefModel.tsk");
    ASSERT_TRUE(d.IsOpen());
    ASSERT_TRUE(m.IsOpen());
    ASSERT_TRUE(refs.IsOpen());
    EXPECT_EQ(d.MissingFields({"bldg_type", "bldg_code", "bldg_desc", "bldg_stories", "bldg_stories_hgt",
                               "bldg_part_density", "bldg_part_hgt", "bldg_door_density", "bldg_arch_fees",
                               "bldg_position", "bldg_area_std", "bldg_perimeter_std", "CircleRefNum", "CircleRefNum2",
                               "CircleRefNum3", "CircleRefNum4", "CircleRefNum5", "CircleRefNum6", "CircleRefNum7",
                               "CircleRefNum8"}),
              "");
    std::vector<std::string> fields = {"bldg_code", "row_seq_no", "format_code", "model_code", "desc1", "desc2",
                                       "bldg_desc"};
    for (int i = 1; i <= 11; ++i)
        for (const char* f : {"col%d_ap", "col%d_ap_opn", "mat%d_ap", "ins%d_ap", "ins%d_ap_opn"}) {
            char name[32];
            std::snprintf(name, sizeof name, f, i);
            fields.push_back(name);
        }
    EXPECT_EQ(m.MissingFields(fields), "");
    EXPECT_EQ(refs.MissingFields({"Level", "RefNum", "Description"}), "");

    std::set<std::string> types, codes, refKeys;
    for (int r = 0; r < refs.Count(); ++r) {
        refKeys.insert(refs.Text(r, "RefNum"));
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "PDF/Models/RefPDF/" + refs.Text(r, "RefNum") + ".pdf"));
    }
    std::string type;
    for (int r = 0; r < d.Count(); ++r) {
        if (d.Text(r, "bldg_type") != type) {
            type = d.Text(r, "bldg_type");
            EXPECT_TRUE(types.insert(type).second) << "models of a type are together";
        }
        const std::string code = d.Text(r, "bldg_code");
        EXPECT_EQ(code.size(), 3u);
        EXPECT_TRUE(IsDigits(code));
        EXPECT_TRUE(codes.insert(code).second);
        for (const char* f : {"bldg_stories", "bldg_stories_hgt", "bldg_part_density", "bldg_part_hgt",
                              "bldg_door_density", "bldg_arch_fees", "bldg_area_std", "bldg_perimeter_std"})
            EXPECT_GT(Num(d.Text(r, f)), 0.0) << code << " " << f;
        const std::string pos = d.Text(r, "bldg_position");
        ASSERT_EQ(pos.size(), 2u);
        EXPECT_GE(pos[0] - 42, 7);
        EXPECT_LE(pos[0] - 42, 15);
        EXPECT_GE(pos[1] - 47, 2);
        EXPECT_FALSE(d.Text(r, "CircleRefNum").empty());
        for (int i = 1; i <= 8; ++i) {
            const std::string ref = d.Text(r, i == 1 ? "CircleRefNum" : "CircleRefNum" + std::to_string(i));
            if (!ref.empty()) {
                EXPECT_TRUE(refKeys.count(Alnum(ref, 8))) << ref;
            }
        }
        EXPECT_TRUE(demotest::FileExists(ReleaseFolder() + "Images/Models/Small/" + code + ".bmp")) << code;

        // Matrix: floor areas, perimeters, then 3 to 5 wall and frame combinations.
        const std::vector<int> rows = m.Select("bldg_code", code);
        ASSERT_GE(rows.size(), 5u) << code;
        ASSERT_LE(rows.size(), 7u) << code;
        EXPECT_LE(pos[1] - 47, static_cast<int>(rows.size()) - 1) << "the starting row exists";
        for (int row = 0; row < 2; ++row) {
            EXPECT_TRUE(m.Text(rows[row], "model_code").empty());
            double previous = 0;
            for (int i = 1; i <= 9; ++i) {
                const std::string v = m.Text(rows[row], "col" + std::to_string(i) + "_ap");
                EXPECT_EQ(v.substr(v.size() - 4), ".000") << code;
                EXPECT_GT(Num(v), previous) << code << " ascending";
                previous = Num(v);
                EXPECT_EQ(m.Text(rows[row], "col" + std::to_string(i) + "_ap_opn"), v);
            }
            EXPECT_TRUE(m.Text(rows[row], "col10_ap").empty());
            EXPECT_TRUE(m.Text(rows[row], "col11_ap").empty());
        }
        std::set<std::string> combos;
        for (std::size_t k = 2; k < rows.size(); ++k) {
            const int r2 = rows[k];
            EXPECT_TRUE(combos.insert(m.Text(r2, "model_code")).second);
            EXPECT_EQ(m.Text(r2, "bldg_desc"), m.Text(r2, "desc1") + " / " + m.Text(r2, "desc2"));
            for (int i = 1; i <= 9; ++i) {
                const std::string n = std::to_string(i);
                const double total = Num(m.Text(r2, "col" + n + "_ap")), mat = Num(m.Text(r2, "mat" + n + "_ap"));
                EXPECT_GT(mat, 0.0);
                EXPECT_LT(mat, total);
                EXPECT_NEAR(Num(m.Text(r2, "ins" + n + "_ap")), total - mat, 0.011);
                EXPECT_LT(Num(m.Text(r2, "col" + n + "_ap_opn")), total);
            }
            EXPECT_GT(Num(m.Text(r2, "col1_ap")), Num(m.Text(r2, "col9_ap"))) << "larger buildings cost less per S.F.";
        }
    }
    EXPECT_GE(d.Count(), 6);
    EXPECT_GE(types.size(), 2u);
}

TEST(DemoRelease, ModelMastersBasementsAndAdditivesLinkUp)
{
    ReleaseTable d("SfcmDesc.tsk"), m("Sfcmmtrx.tsk"), mstr("SFcmMstr.tsk"), bsmt("SFcmbsmn.tsk"), adds("SfCmadds.tsk"),
        head("Sfcmhead.tsk"), idx("SFCMIndx.tsk"), assm("AssmDesc.tsk"), units("Units.tsk");
    for (auto* t : {&mstr, &bsmt, &adds, &head, &idx})
        ASSERT_TRUE(t->IsOpen()) << t->File();
    EXPECT_EQ(mstr.MissingFields({"source", "version", "bldg_code", "model_code", "assembly_num", "calculation_unit",
                                  "factor", "window_area", "assembly_total_cost_op", "cost_per_sf"}),
              "");
    EXPECT_EQ(bsmt.MissingFields({"bldg_code", "assembly_num", "calculation_unit"}), "");
    EXPECT_EQ(adds.MissingFields({"source", "version", "bldg_code", "seq_no", "format_code", "indent_code", "book_desc",
                                  "unit", "csi_ass_ind", "csi_ass_num_single", "csi_ass_cost_single", "percent_flag",
                                  "csi_ass_cost_single_opn", "mat_cost_op"}),
              "");
    EXPECT_EQ(head.MissingFields({"CsiPart1", "CsiPart2", "CsiPart3", "Title"}), "");

    // Report headings: sorted by group and subgroup, each group before its subgroups.
    std::set<std::string> headings;
    std::string last;
    for (int r = 0; r < head.Count(); ++r) {
        const std::string key = head.Text(r, "CsiPart1") + head.Text(r, "CsiPart2");
        EXPECT_LT(last, key);
        last = key;
        if (key.size() == 3) {
            EXPECT_TRUE(headings.count(key.substr(0, 2))) << key;
        }
        headings.insert(key);
    }

    int withBasement = 0, withoutBasement = 0;
    for (int r = 0; r < d.Count(); ++r) {
        const std::string code = d.Text(r, "bldg_code");
        const double A = Num(d.Text(r, "bldg_area_std")), N = Num(d.Text(r, "bldg_stories")),
                     H = Num(d.Text(r, "bldg_stories_hgt")), PD = Num(d.Text(r, "bldg_part_density")),
                     PH = Num(d.Text(r, "bldg_part_hgt")), DD = Num(d.Text(r, "bldg_door_density")),
                     fees = Num(d.Text(r, "bldg_arch_fees"));
        // The matrix's model codes are exactly the master's.
        std::set<std::string> matrixCodes, masterCodes;
        const std::vector<int> rows = m.Select("bldg_code", code);
        for (std::size_t k = 2; k < rows.size(); ++k)
            matrixCodes.insert(m.Text(rows[k], "model_code"));
        std::map<std::string, double> totals;  // per model code: the cost of the standard building
        const std::vector<int> masters = mstr.Select("bldg_code", code);
        bool early = false;  // assemblies of groups 01 and 02, replaced when a basement is included
        // The column of the standard area and its perimeter.
        int column = 0;
        for (int i = 1; i <= 9; ++i)
            if (Num(m.Text(rows[0], "col" + std::to_string(i) + "_ap")) == A)
                column = i;
        ASSERT_GT(column, 0) << code << " the standard area is a matrix column";
        const double P = Num(m.Text(rows[1], "col" + std::to_string(column) + "_ap"));
        EXPECT_EQ(P, Num(d.Text(r, "bldg_perimeter_std")));
        for (int k : masters) {
            const std::string mc = mstr.Text(k, "model_code"), num = mstr.Text(k, "assembly_num");
            masterCodes.insert(mc);
            const std::vector<int> lines = assm.Select("book_num", num);
            ASSERT_EQ(lines.size(), 1u) << num;
            const double total = Num(assm.Text(lines[0], "total_op"));
            EXPECT_GT(total, 0.0) << num;
            EXPECT_TRUE(headings.count(num.substr(0, 3))) << num << " has report headings";
            early = early || num.compare(0, 2, "01") == 0 || num.compare(0, 2, "02") == 0;
            const double q = ModelQuantity(mstr.Text(k, "calculation_unit"), A, P, N, H, PD, PH, DD, A,
                                           Num(mstr.Text(k, "factor")), Num(mstr.Text(k, "window_area")));
            ASSERT_GE(q, 0.0) << mstr.Text(k, "calculation_unit");
            totals[mc] += q * total;
        }
        EXPECT_EQ(matrixCodes, masterCodes) << code;
        // The matrix prices the standard building like its master list (with the contractor's
        // general conditions and the architectural fees).
        for (std::size_t k = 2; k < rows.size(); ++k) {
            const std::string mc = m.Text(rows[k], "model_code");
            const double expected = totals[mc] / A * 1.15 * (1 + fees / 100);
            EXPECT_NEAR(Num(m.Text(rows[k], "col" + std::to_string(column) + "_ap")), expected, expected * 0.005)
                << code << " " << mc;
        }
        const std::vector<int> basement = bsmt.Select("bldg_code", code);
        if (basement.empty()) {
            ++withoutBasement;
        } else {
            ++withBasement;
            EXPECT_TRUE(early) << code << " has lines that a basement replaces";
            for (int k : basement)
                EXPECT_EQ(assm.Select("book_num", bsmt.Text(k, "assembly_num")).size(), 1u);
        }
        // Additives: headings (no cost) before their items, items naming real lines.
        const std::vector<int> items = adds.Select("bldg_code", code);
        ASSERT_FALSE(items.empty()) << code;
        EXPECT_TRUE(Num(adds.Text(items[0], "csi_ass_cost_single")) <= 0) << "a heading first";
        int seq = 0;
        for (int k : items) {
            EXPECT_EQ(std::stoi(adds.Text(k, "seq_no")), ++seq);
            const std::string kind = adds.Text(k, "csi_ass_ind"), num = adds.Text(k, "csi_ass_num_single");
            if (Num(adds.Text(k, "csi_ass_cost_single")) <= 0) {
                EXPECT_TRUE(kind.empty());
                continue;
            }
            ASSERT_TRUE(kind == "U" || kind == "A") << kind;
            if (kind == "U") {
                const std::vector<int> u = units.Select("CsiLineNum", num);
                ASSERT_FALSE(u.empty()) << num;
                EXPECT_NEAR(Num(adds.Text(k, "csi_ass_cost_single")), Num(units.Text(u[0], "StdTotalCostOp")), 0.01);
                EXPECT_TRUE(headings.count("118")) << "unit additives are reported under 11.8";
            } else {
                EXPECT_EQ(assm.Select("book_num", num).size(), 1u) << num;
            }
            EXPECT_LT(Num(adds.Text(k, "mat_cost_op")), Num(adds.Text(k, "csi_ass_cost_single")) + 0.01);
        }
    }
    EXPECT_GT(withBasement, 0);
    EXPECT_GT(withoutBasement, 0);

    std::string lastDesc;
    for (int r = 0; r < idx.Count(); ++r) {
        const std::string desc = idx.Text(r, "Description");
        EXPECT_LE(lastDesc, desc);
        EXPECT_EQ(desc, ProperCase(desc));
        lastDesc = desc;
        EXPECT_FALSE(d.Select("bldg_code", idx.Text(r, "CsiLineNum")).empty());
        EXPECT_EQ(idx.Texts(r, "BookCode"), TitlesWith("HasModels"));
    }
}

namespace {

// Every picture a page names by the Open Titles rule: the text after each of the first two
// "images/" up to the first '.', as a .bmp file of HTML/images/.
std::vector<std::string> PagePictures(const std::string& page)
{
    std::vector<std::string> names;
    std::size_t at = page.find("images/");
    for (int i = 0; i < 2 && at != std::string::npos; ++i) {
        const std::size_t start = at + 7;
        names.push_back(page.substr(start, page.find('.', start) - start) + ".bmp");
        at = page.find("images/", start);
    }
    return names;
}

QImage LoadImage(const std::string& path)
{
    const std::string bytes = demotest::ReadFile(path);
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

}  // namespace

TEST(DemoRelease, PagesAndPicturesOfTheRelease)
{
    const std::string html = ReleaseFolder() + "HTML/";
    std::vector<std::string> pages = {"open.htm", "open16.htm", "Tarvex.htm", "CONTACT.HTM", "ISPS.HTM", "SHUTDOWN.HTM"};
    ReleaseTable book("BookCode.tsk");
    for (int r = 0; r < book.Count(); ++r)
        if (book.Text(r, "BookCode") != "00") {
            pages.push_back("Book" + book.Text(r, "BookCode") + ".htm");
            pages.push_back("Book16" + book.Text(r, "BookCode") + ".htm");
        }
    int pictures = 0;
    for (const std::string& name : pages) {
        const std::string page = demotest::ReadFile(html + name);
        ASSERT_FALSE(page.empty()) << name;
        EXPECT_NE(page.find("<BODY"), std::string::npos) << name << ": the text is taken from <BODY> on";
        for (const std::string& picture : PagePictures(page)) {
            const QImage image = LoadImage(html + "images/" + picture);
            EXPECT_FALSE(image.isNull()) << name << " " << picture;
            ++pictures;
        }
    }
    EXPECT_GE(pictures, 10);
    EXPECT_GE(PagePictures(demotest::ReadFile(html + "open.htm")).size(), 2u) << "the opening page shows two pictures";
    for (const char* start : {"Tarvex.htm", "CONTACT.HTM", "ISPS.HTM"})
        EXPECT_NE(demotest::ReadFile(html + start).find("/TARVEX/HOME/"), std::string::npos) << start;
    for (const char* gif : {"txlogo.gif", "CONTACT.GIF", "ISPS.GIF", "QUENCOM.GIF", "CYBER.GIF", "HOME.GIF"}) {
        const QImage image = LoadImage(html + gif);
        EXPECT_FALSE(image.isNull()) << gif;
    }
    ReleaseTable models("SfcmDesc.tsk");
    for (int r = 0; r < models.Count(); ++r) {
        const QImage image = LoadImage(ReleaseFolder() + "Images/Models/Small/" + models.Text(r, "bldg_code") + ".bmp");
        EXPECT_EQ(image.width(), 160);
        EXPECT_EQ(image.height(), 100);
    }
}

TEST(DemoRelease, PdfFilesAreWellFormed)
{
    int count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ReleaseFolder() + "PDF")) {
        if (entry.path().extension() != ".pdf")
            continue;
        ++count;
        const std::string pdf = demotest::ReadFile(entry.path().string());
        const std::string name = entry.path().filename().string();
        ASSERT_EQ(pdf.compare(0, 5, "%PDF-"), 0) << name;
        ASSERT_GE(pdf.size(), 6u);
        EXPECT_EQ(pdf.compare(pdf.size() - 6, 6, "%%EOF\n"), 0) << name;
        const std::size_t sx = pdf.rfind("startxref\n");
        ASSERT_NE(sx, std::string::npos) << name;
        const std::size_t xref = std::stoul(pdf.substr(sx + 10));
        ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0) << name;
        // "0 n": the first object number and the count; entries of 20 bytes each.
        std::size_t at = pdf.find('\n', xref + 5) + 1;
        const int objects = std::stoi(pdf.substr(xref + 7));
        EXPECT_GE(objects, 5) << name;
        for (int i = 0; i < objects; ++i, at += 20) {
            const std::string entryText = pdf.substr(at, 20);
            ASSERT_EQ(entryText.size(), 20u) << name;
            if (i == 0)
                continue;
            const std::size_t offset = std::stoul(entryText.substr(0, 10));
            EXPECT_EQ(pdf.compare(offset, std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0)
                << name << " object " << i;
        }
        EXPECT_NE(pdf.find("/Type /Page "), std::string::npos) << name;
    }
    EXPECT_GT(count, 100);
}

TEST(DemoRelease, WordFilesCoverEveryUnit)
{
    auto key = [](const std::string& w) {
        std::string k = Alnum(w, 1000);
        std::transform(k.begin(), k.end(), k.begin(), ::tolower);
        return k;
    };
    std::set<std::string> measures;
    for (const char* file : {"Dictnary.tsk", "Abbrev.tsk", "Measure.tsk"}) {
        const std::string text = demotest::ReadFile(ReleaseFolder() + file);
        ASSERT_FALSE(text.empty()) << file;
        EXPECT_EQ(text.find('\r'), std::string::npos) << file << " lines end in LF";
        EXPECT_EQ(text.back(), '\n');
        std::string last = "";
        bool first = true;
        std::size_t start = 0;
        int lines = 0;
        while (start < text.size()) {
            const std::size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            const std::size_t bar = line.find('|');
            ASSERT_NE(bar, std::string::npos) << file << ": " << line;
            ASSERT_GT(bar, 0u) << file << ": " << line;
            const std::string word = line.substr(0, bar);
            // Sorted and distinct in the order the search bisects in.
            if (!first) {
                EXPECT_LT(last, key(word)) << file << ": " << word;
            }
            first = false;
            last = key(word);
            if (std::string(file) == "Measure.tsk")
                measures.insert(word);
            ++lines;
        }
        EXPECT_GE(lines, 40) << file;
    }
    // The unit-of-measure lookup finds the unit text exactly, or it beeps.
    const std::vector<std::pair<std::string, std::vector<std::string>>> units = {
        {"Units.tsk", {"Unit", "MetricUnit"}}, {"Div17.tsk", {"Unit", "MetricUnit"}},
        {"AssmDesc.tsk", {"unit", "metric_unit"}}};
    for (const auto& [file, fields] : units) {
        ReleaseTable t(file);
        for (int r = 0; r < t.Count(); ++r) {
            if (t.Text(r, "FormatCode") == "C1")
                continue;
            for (const std::string& f : fields) {
                const std::string u = t.Text(r, f);
                if (!u.empty()) {
                    EXPECT_TRUE(measures.count(u)) << file << " " << f << " " << u;
                }
            }
        }
    }
}

TEST(DemoRelease, ResourceFilesBesideTheRelease)
{
    const std::string folder = demotest::ResourceFolder();
    const std::string tips = demotest::ReadFile(folder + "tips.txt");
    int tipLines = 0;
    std::size_t start = 0;
    while (start < tips.size()) {
        const std::size_t end = tips.find('\n', start);
        const std::string line = tips.substr(start, end - start);
        start = end == std::string::npos ? tips.size() : end + 1;
        if (!line.empty() && line[0] != ';' && line[0] != ' ' && line[0] != '\t') {
            ++tipLines;
            EXPECT_LT(line.size(), 999u);
        }
    }
    EXPECT_GE(tipLines, 10);
    EXPECT_EQ(tips[0], ';') << "the first lines are comments";

    const std::string convert = demotest::ReadFile(folder + "Convert.dat");
    EXPECT_NE(convert.find("[Factors]\r\n"), std::string::npos);
    EXPECT_NE(convert.find("L.F. to m=0.3048\r\n"), std::string::npos);
    EXPECT_EQ(convert.find("\n\n"), std::string::npos);

    // The product directory: its marker, start page and a page per section of the cross-reference.
    EXPECT_TRUE(demotest::FileExists(folder + "Vendrix/homes/index.html"));
    EXPECT_TRUE(demotest::FileExists(folder + "Vendrix/index.html"));
    ReleaseTable mf("MF95XRef.tsk");
    for (int r = 0; r < mf.Count(); ++r) {
        const std::string n = mf.Text(r, "MFLineNum");
        EXPECT_TRUE(demotest::FileExists(folder + "Vendrix/products/" + n.substr(0, 2) + "000/" + n.substr(0, 3) +
                                         "00/index.html"))
            << n;
    }
}
