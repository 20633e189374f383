/*
 * Writes small city cost tables to a temporary folder, loads them through the unit and assembly
 * factor classes, and checks which slot each code, key and factor kind ends up in. The slot number
 * is part of each generated factor, so a wrong value tells which slot and kind it came from. The
 * fixture writes both tables before each test, and each test then loads them into objects of its
 * own. Failed loads are made on objects that already hold factors, to show that the old ones do
 * not survive.
 */
#include "viewer/LocationFactors.h"

#include "TestFolder.h"
#include "tskwriter/TeskWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Factor texts of a slot: material 1.ss, installation 2.ss, total 3.ss with ss the slot number.
std::string FactorText(int kind, int slot)
{
    // Two digits keep the slots apart: kind 0, slot 3 gives "1.03" and kind 2, slot 21 gives
    // "3.21".
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", kind + 1, slot);
    return text;
}
// Parses the same text that goes into the table, so the expected number comes from the same digits
// as the loaded one and not from arithmetic such as 1 + 0.03.
double FactorValue(int kind, int slot) { return std::stod(FactorText(kind, slot)); }

struct Row {
    std::string zip, city, state, division, material, installation, total;
};

tsk::Table CityCostTable(const std::vector<Row>& rows)
{
    tsk::Table table;
    // Values are added by field number below, so this order must match the order of the texts
    // array.
    for (const char* f : {"ZipCode", "City", "State", "Division", "MaterialFactor", "InstallationFactor", "TotalFactor"})
        table.AddField(f);
    for (const Row& r : rows) {
        tsk::Record& rec = table.AddRecord();
        const std::string* texts[] = {&r.zip, &r.city, &r.state, &r.division, &r.material, &r.installation, &r.total};
        for (int f = 0; f < 7; ++f) {
            // An empty text adds no value for its field.
            if (!texts[f]->empty()) rec.Add(f, *texts[f]);
        }
    }
    return table;
}

// One record per code for prefix "627", in reverse code order, with an unknown code among them, one
// factor without digits, and a second location before and after.
template <class Factors>
std::vector<Row> Rows()
{
    std::vector<Row> rows;
    // This row carries a listed code under another prefix, so a load that ignored the prefix would
    // bring 9.9 into slot 0.
    rows.push_back({"100", "Other", "NY", Factors::CodeOfSlot(0), "9.9", "9.9", "9.9"});
    // The code 777 stands for no slot, so 5.5 must turn up nowhere.
    rows.push_back({"627", "Springfield", "IL", "777", "5.5", "5.5", "5.5"});
    // Reverse order means that a loader which filled slots by record position would put the
    // factors at the wrong end.
    for (int slot = Factors::kCodeCount - 1; slot >= 0; --slot) {
        Row r{"627", "Springfield", "IL", Factors::CodeOfSlot(slot), FactorText(0, slot), FactorText(1, slot),
              FactorText(2, slot)};
        // Slot 3 has no usable material factor, and the tests expect 1.0 there while its other two
        // factors load normally.
        if (slot == 3) r.material = "n/a";
        rows.push_back(r);
    }
    rows.push_back({"628", "Decatur", "IL", Factors::CodeOfSlot(1), "8.8", "8.8", "8.8"});
    return rows;
}

class LocationFactorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test loads from a table
        // that was not written.
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("CCI.tsk"), CityCostTable(Rows<CUnitLocationFactors>())));
        ASSERT_TRUE(tsk::WriteTeskFile(folder.Path("AssmCCI.tsk"), CityCostTable(Rows<CAssmLocationFactors>())));
    }
    std::string Unit() const { return folder.Path("CCI.tsk"); }
    std::string Assm() const { return folder.Path("AssmCCI.tsk"); }
    TestFolder folder;
};

}  // namespace

TEST_F(LocationFactorsTest, LoadSelectsThePrefixAndFillsEachCodesSlot)
{
    CUnitLocationFactors unit;
    EXPECT_EQ(unit.m_strCity, "National Average Costs");
    EXPECT_DOUBLE_EQ(unit.GetFactor(0, "0221234567"), 1.0);   // not loaded yet

    // The table holds three-digit prefixes, so the five-digit "62704" has to find the rows of
    // "627".
    ASSERT_TRUE(unit.Load("62704", Unit().c_str()));
    EXPECT_TRUE(unit.m_bLoaded);
    EXPECT_EQ(unit.m_strCity, "Springfield");
    EXPECT_EQ(unit.m_strState, "IL");
    for (int slot = 0; slot < CUnitLocationFactors::kCodeCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_STREQ(unit.m_divisionCodes[slot], CUnitLocationFactors::CodeOfSlot(slot));
        EXPECT_DOUBLE_EQ(unit.m_materialFactors[slot], slot == 3 ? 1.0 : FactorValue(0, slot));
        EXPECT_DOUBLE_EQ(unit.m_installationFactors[slot], FactorValue(1, slot));
        EXPECT_DOUBLE_EQ(unit.m_totalFactors[slot], FactorValue(2, slot));
    }

    CAssmLocationFactors assm;
    // Blanks around the zip are ignored, and the bare prefix works as well as a full zip.
    ASSERT_TRUE(assm.Load("  627  ", Assm().c_str()));
    EXPECT_EQ(assm.m_strCity, "Springfield");
    for (int slot = 0; slot < CAssmLocationFactors::kCodeCount; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_DOUBLE_EQ(assm.m_materialFactors[slot], slot == 3 ? 1.0 : FactorValue(0, slot));
        EXPECT_DOUBLE_EQ(assm.m_totalFactors[slot], FactorValue(2, slot));
    }
}

TEST_F(LocationFactorsTest, LoadFailuresLeaveNationalAverages)
{
    // An empty or null zip counts as success with national averages. An unknown prefix, one
    // shorter than three digits or a table that does not exist is a failure, but it leaves the
    // same averages behind.
    struct Case {
        const char* zip;
        bool table;
        BOOL result;
    } cases[] = {
        {"", true, TRUE}, {nullptr, true, TRUE}, {"99999", true, FALSE}, {"62", true, FALSE},
        {"62704", false, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zip ? c.zip : "(null)");
        CUnitLocationFactors unit;
        // Loading good factors first makes the check meaningful: without it, the averages could
        // simply be those of a new object.
        ASSERT_TRUE(unit.Load("627", Unit().c_str()));
        const std::string path = c.table ? Unit() : folder.Path("missing.tsk");
        EXPECT_EQ(unit.Load(c.zip, path.c_str()), c.result);
        EXPECT_FALSE(unit.m_bLoaded);
        EXPECT_EQ(unit.m_strCity, "National Average Costs");
        EXPECT_EQ(unit.m_strState, "");
        EXPECT_DOUBLE_EQ(unit.GetFactor(2, "0221234567"), 1.0);
        EXPECT_DOUBLE_EQ(unit.m_totalFactors[2], 1.0);

        CAssmLocationFactors assm;
        ASSERT_TRUE(assm.Load("627", Assm().c_str()));
        EXPECT_EQ(assm.Load(c.zip, c.table ? Assm().c_str() : path.c_str()), c.result);
        EXPECT_DOUBLE_EQ(assm.GetFactor(0, "3.1-114"), 1.0);
    }
}

TEST_F(LocationFactorsTest, UnitKeysMapToSlots)
{
    CUnitLocationFactors f;
    ASSERT_TRUE(f.Load("627", Unit().c_str()));
    // The kind asked for and the kind read can differ. Key "0161234567" with kind 0 expects slot 0
    // of the installation factors, 2.00, while "0551234567" with kind 2 expects the total of slot
    // 21, 3.21.
    struct Case {
        int kind;
        const char* key;
        int expectKind;      // kind of the factor read
        int slot;            // -1: 1.0
    } cases[] = {
        {0, "0221234567", 0, 2},     // "022"
        {1, "0271234567", 1, 1},     // not listed: its division "020"
        {2, "0551234567", 2, 21},
        {0, "0991234567", 0, 38},
        {0, "0161234567", 1, 0},     // "016": installation factor of "016" for every kind
        {2, "0161234567", 1, 0},
        {0, "0151234567", 0, 46},    // "01" and not "016": "998"
        {1, "0101234567", 1, 46},
        {0, "1701234567", 2, 46},    // "17": total of "998" for every kind
        {3, "1701234567", 2, 46},
        {0, "1001234567", 0, 39},
        {1, "1401234567", 1, 39},
        {2, "1521234567", 2, 40},    // "15" unless 151, 154, 155, 156
        {0, "1511234567", 0, 41},
        {1, "1541234567", 1, 42},
        {2, "1551234567", 2, 43},
        {0, "1561234567", 0, 44},
        {0, "1601234567", 0, 45},
        {0, "1801234567", 0, -1},
        {1, "0001234567", 1, -1},
        {3, "0331234567", 1, 0},     // equipment: installation factor of "016"
        {3, "1801234567", 1, 0},
        {0, "3.1-114", 0, 8},        // atoi stops at the '.': division 3
        {4, "0221234567", 0, -1},
        {-1, "0221234567", 0, -1},
        {0, "02", 0, -1},            // shorter than 3 characters
        {0, nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + " kind " + std::to_string(c.kind));
        // The expected value is read from the loaded arrays, which checks the key mapping by
        // itself; a slot of -1 stands for the neutral 1.0.
        const double expected = c.slot < 0 ? 1.0
                                : c.expectKind == 0 ? f.m_materialFactors[c.slot]
                                : c.expectKind == 1 ? f.m_installationFactors[c.slot]
                                                    : f.m_totalFactors[c.slot];
        EXPECT_DOUBLE_EQ(f.GetFactor(c.kind, c.key), expected);
        // The array value is also compared with the text written to the table. Slot 3 is excluded
        // because its material text has no digits.
        if (c.slot >= 0 && c.slot != 3) {
            EXPECT_DOUBLE_EQ(expected, FactorValue(c.expectKind, c.slot));
        }
    }
}

TEST_F(LocationFactorsTest, AssemblyKeysMapToSlots)
{
    CAssmLocationFactors f;
    ASSERT_TRUE(f.Load("627", Assm().c_str()));
    // The number at the start of the key picks the slot, and the kind read is the kind asked for.
    // Divisions 1 and 2 share slot 0, while 5 and 13 have none. Unlike the unit class, kind 3
    // gives 1.0 here.
    struct Case {
        int kind;
        const char* key;
        int slot;
    } cases[] = {
        {0, "1.1-100", 0}, {1, "2 ", 0}, {2, "3.1-114", 1}, {0, "9.2", 7}, {0, "08", 6},
        {1, "10", 10}, {2, "100", 10},   // the model viewer's key: the weighted average "998"
        {0, "11.1", 8}, {1, "12.5", 9}, {0, "13", -1}, {0, "00", -1},
        {3, "3.1-114", -1}, {-1, "3.1", -1}, {0, "5", -1}, {0, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "(null)") + " kind " + std::to_string(c.kind));
        // No case uses slot 3, so the written text serves directly: kind 1 with "12.5" expects
        // slot 9, which is 2.09.
        const double expected = c.slot < 0 ? 1.0 : FactorValue(c.kind, c.slot);
        EXPECT_DOUBLE_EQ(f.GetFactor(c.kind, c.key), expected);
    }
}
