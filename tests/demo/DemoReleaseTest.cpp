// Field test of the bundled demo release: every table the program reads exists with the fields it
// reads, the links between tables hold, and sort orders and lead-in records follow the rules the
// viewers rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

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
    EXPECT_GE(tables, 9);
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
