/*
 * Keeps the cost factors of one location by division and finds the factor that applies to a key.
 * Both classes share the templates here: ResetFactors sets the factors to 1.0, then LoadFactors
 * overwrites the slots whose codes occur in the table for the zip code's first three characters.
 * Load resets first, so nothing of an earlier location survives a failed or partial load.
 * GetFactor turns the leading digits of a key into a slot and gives 1.0 until a load has
 * succeeded. Slots are positions in the code arrays, so the arrays and the slot numbers in
 * GetFactor must change together.
 */
#include "viewer/LocationFactors.h"

#include "common/CostText.h"
#include "common/Helpers.h"
#include "tables/TeskTable.h"

#include <cstdlib>
#include <cstring>

namespace {

// GetFactor has these positions written out as numbers: "016" is 0, "020" is 1, "100" is 39 and
// "998" is 46. Inserting or moving a code would make it pick another division's factor.
const char* const kUnitCodes[CUnitLocationFactors::kCodeCount] = {
    "016", "020", "022", "023", "025", "026", "028", "029", "030", "031", "032", "033", "034",
    "040", "041", "042", "044", "045", "050", "051", "052", "055", "060", "061", "062",
    "070", "071", "072", "075", "076", "080", "081", "088", "090", "092", "093", "095", "096", "099",
    "100", "150", "151", "154", "155", "156", "160", "998", "999",
};

// There is no "100" between "090" (slot 7) and "110" (slot 8), so the slot is the division number
// less 2 only up to division 9.
const char* const kAssmCodes[CAssmLocationFactors::kCodeCount] = {
    "020", "030", "040", "050", "060", "070", "080", "090", "110", "120", "998", "999",
};

const char* const kNationalAverage = "National Average Costs";

// Compares whole codes, so "16" does not find "016". A null or unknown code gives -1.
int FindCode(const char* const* codes, int count, const char* code)
{
    if (!code) return -1;
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(codes[i], code) == 0) return i;
    }
    return -1;
}

// atoi of the first n characters of key (stops at the first non-digit, as atoi does).
int LeadingNumber(const char* key, int n)
{
    // Room for three characters and the terminating zero, so n must not exceed 3. For "0341", n =
    // 2 gives 3 and n = 3 gives 34.
    char buffer[4] = {};
    std::strncpy(buffer, key, static_cast<size_t>(n));
    return std::atoi(buffer);
}

CString FieldText(CTeskTable& table, int field)
{
    return CString(table.GetText(table.GetValueAt(table.GetValuePos(field)), 1));
}

bool HasDigit(const CString& text)
{
    for (int i = 0; i < text.GetLength(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') return true;
    }
    return false;
}

// A factor text priced as a number; a text without any digit is no factor and keeps the default.
double FactorFromText(const CString& text, double fallback)
{
    return HasDigit(text) ? ParseNumber(text) : fallback;
}

// Every factor 1.0 and the table's own division codes, not loaded: the national averages.
template <int N>
void ResetFactors(CLocationFactorSet<N>& f, const char* const (&codes)[N])
{
    // Taking codes as a reference to an array of exactly N entries makes a list of the wrong
    // length fail to compile.
    f.m_strCity = kNationalAverage;
    f.m_strState.Empty();
    for (int i = 0; i < N; ++i) {
        f.m_materialFactors[i] = f.m_installationFactors[i] = f.m_totalFactors[i] = 1.0;
        // Three characters and the terminating zero.
        std::memcpy(f.m_divisionCodes[i], codes[i], 4);
    }
    f.m_bLoaded = FALSE;
}

// Shared body of both Load operations; the object is reset by the caller.
template <int N>
BOOL LoadFactors(LPCTSTR zipCode, LPCTSTR tablePath, const char* const (&codes)[N], CLocationFactorSet<N>& f)
{
    // Having no zip code is no error: the national averages stay and m_bLoaded remains FALSE.
    if (!zipCode || !*zipCode) return TRUE;

    CTeskTable table;
    if (!tablePath || !table.Open(tablePath)) return FALSE;

    CString prefix = TrimSpaces(zipCode);
    // The lookup uses three characters, so "02134" is searched as "021".
    if (prefix.GetLength() > 3) prefix = prefix.Left(3);

    const int zipField = table.GetFieldIndex("ZipCode");
    table.SelectByKey(TeskSelectNew, zipField, table.FindString(prefix, 1, false));
    // A prefix without records is reported as a failure, and the object keeps its reset values.
    if (table.m_recordSet.GetCount(0) == 0) {
        table.Close();
        return FALSE;
    }

    const int cityField = table.GetFieldIndex("City");
    const int stateField = table.GetFieldIndex("State");
    const int divisionField = table.GetFieldIndex("Division");
    const int materialField = table.GetFieldIndex("MaterialFactor");
    const int installationField = table.GetFieldIndex("InstallationFactor");
    const int totalField = table.GetFieldIndex("TotalFactor");

    // City and state come from the first selected record. The loop below starts at that same
    // record and loads it again for its factors.
    int record = table.m_recordSet.FindNext(-1, true);
    table.LoadRecord(record);
    f.m_strCity = FieldText(table, cityField);
    f.m_strState = FieldText(table, stateField);

    // Each record fills the slot of its own division code; other codes are ignored.
    for (; record >= 0; record = table.m_recordSet.FindNext(record, true)) {
        if (!table.LoadRecord(record)) continue;
        const int slot = FindCode(codes, N, FieldText(table, divisionField));
        if (slot < 0) continue;
        // The slot's present value is the fallback: 1.0 after the reset, or the number from an
        // earlier record of the same code. If a code occurs twice, the later number wins.
        f.m_materialFactors[slot] = FactorFromText(FieldText(table, materialField), f.m_materialFactors[slot]);
        f.m_installationFactors[slot] =
            FactorFromText(FieldText(table, installationField), f.m_installationFactors[slot]);
        f.m_totalFactors[slot] = FactorFromText(FieldText(table, totalField), f.m_totalFactors[slot]);
    }

    // Set only here, after the records are read; divisions that had no record keep 1.0.
    f.m_bLoaded = TRUE;
    table.Close();
    return TRUE;
}

}  // namespace

// ---- CUnitLocationFactors ----------------------------------------------------------------------------------

CUnitLocationFactors::CUnitLocationFactors() { Reset(); }

CUnitLocationFactors::~CUnitLocationFactors() = default;

int CUnitLocationFactors::SlotOfCode(const char* code) { return FindCode(kUnitCodes, kCodeCount, code); }

// A slot out of range gives an empty string, not null.
const char* CUnitLocationFactors::CodeOfSlot(int slot)
{
    return slot >= 0 && slot < kCodeCount ? kUnitCodes[slot] : "";
}

void CUnitLocationFactors::Reset() { ResetFactors(*this, kUnitCodes); }

BOOL CUnitLocationFactors::Load(LPCTSTR zipCode, LPCTSTR tablePath)
{
    Reset();
    return LoadFactors(zipCode, tablePath, kUnitCodes, *this);
}

double CUnitLocationFactors::GetFactor(int kind, LPCTSTR key) const
{
    if (!key || !m_bLoaded || kind < 0 || kind > 3 || std::strlen(key) < 3) return 1.0;

    // Two digits choose the main division, then three may replace it with a subdivision. "0345"
    // gives 3 and slot 8 ("030"), then 34 and slot 12 ("034"); "037" has no case of its own below
    // and stays on slot 8.
    const int d2 = LeadingNumber(key, 2);
    const int d3 = LeadingNumber(key, 3);

    int slot = -1;
    switch (d2) {
    // Division 1 uses the weighted average "998"; "016" is turned into equipment by the second
    // switch.
    case 1: slot = 46; break;
    case 2: slot = 1; break;
    case 3: slot = 8; break;
    case 4: slot = 13; break;
    case 5: slot = 18; break;
    case 6: slot = 22; break;
    case 7: slot = 25; break;
    case 8: slot = 30; break;
    case 9: slot = 33; break;
    case 10: case 11: case 12: case 13: case 14: slot = 39; break;
    case 15: slot = 40; break;
    case 16: slot = 45; break;
    // Replaces the caller's kind before the equipment test below, so even a request for equipment
    // gets the total factor of "998" here.
    case 17: slot = 46; kind = FactorTotal; break;
    default: break;
    }

    switch (d3) {
    case 16: kind = FactorEquipment; break;
    case 22: slot = 2; break;
    case 23: slot = 3; break;
    case 25: slot = 4; break;
    case 26: slot = 5; break;
    case 28: slot = 6; break;
    case 29: slot = 7; break;
    case 31: slot = 9; break;
    case 32: slot = 10; break;
    case 33: slot = 11; break;
    case 34: slot = 12; break;
    case 41: slot = 14; break;
    case 42: slot = 15; break;
    case 44: slot = 16; break;
    case 45: slot = 17; break;
    case 51: slot = 19; break;
    case 52: slot = 20; break;
    case 55: slot = 21; break;
    case 61: slot = 23; break;
    case 62: slot = 24; break;
    case 71: slot = 26; break;
    case 72: slot = 27; break;
    case 75: slot = 28; break;
    case 76: slot = 29; break;
    case 81: slot = 31; break;
    case 88: slot = 32; break;
    case 92: slot = 34; break;
    case 93: slot = 35; break;
    case 95: slot = 36; break;
    case 96: slot = 37; break;
    case 99: slot = 38; break;
    case 151: slot = 41; break;
    case 154: slot = 42; break;
    case 155: slot = 43; break;
    case 156: slot = 44; break;
    default: break;
    }

    // Equipment is priced with the installation factor of "016", whatever the line's division.
    if (kind == FactorEquipment) return m_installationFactors[0];
    // No slot was found for divisions such as 0 or 18, which leaves the price unchanged.
    return slot < 0 ? 1.0 : FactorOfSlot(kind, slot);
}

// ---- CAssmLocationFactors ----------------------------------------------------------------------------------

CAssmLocationFactors::CAssmLocationFactors() { Reset(); }

CAssmLocationFactors::~CAssmLocationFactors() = default;

int CAssmLocationFactors::SlotOfCode(const char* code) { return FindCode(kAssmCodes, kCodeCount, code); }

const char* CAssmLocationFactors::CodeOfSlot(int slot)
{
    return slot >= 0 && slot < kCodeCount ? kAssmCodes[slot] : "";
}

void CAssmLocationFactors::Reset() { ResetFactors(*this, kAssmCodes); }

BOOL CAssmLocationFactors::Load(LPCTSTR zipCode, LPCTSTR tablePath)
{
    Reset();
    return LoadFactors(zipCode, tablePath, kAssmCodes, *this);
}

// Two characters are enough here because there are no subdivisions. Kind 3, which the unit factors
// accept, gives 1.0.
double CAssmLocationFactors::GetFactor(int kind, LPCTSTR key) const
{
    if (!key || !m_bLoaded || kind < 0 || kind > 2 || std::strlen(key) < 2) return 1.0;

    const int d2 = LeadingNumber(key, 2);
    int slot;
    // Divisions 1 and 2 share "020", 3 to 9 map to slots 1 to 7, and 10, which has no code of its
    // own, takes the weighted average "998" in slot 10.
    if (d2 == 1 || d2 == 2) slot = 0;
    else if (d2 >= 3 && d2 <= 9) slot = d2 - 2;
    else if (d2 == 10) slot = 10;
    else if (d2 == 11) slot = 8;
    else if (d2 == 12) slot = 9;
    else return 1.0;
    return FactorOfSlot(kind, slot);
}
