// location.tsk (Select Location), CCI.tsk (unit cost factors, 48 division codes per prefix) and
// AssmCCI.tsk (assembly factors, 12 groups per prefix).
#include <algorithm>
#include <cmath>

#include "Catalog.h"
#include "Context.h"

namespace demo {

namespace {

// Turns cities.txt into the city list and the two factor tables. BuildLocations reads the area and
// city records, sorts the cities by area and name, and writes one location row per zip-code
// prefix. It then lists the prefixes of the cities that carry factors in prefix order and runs
// FactorRecords twice for each, once per code table. The city list must be complete and sorted
// before that second list is made, because it holds pointers into the first.
struct Code {
    const char* code;
    double laborShare;  // how much of the division's cost is installation
};

// In the order the program fills its slots.
const Code kUnitCodes[] = {
    {"016", 0.0},  {"020", 0.45}, {"022", 0.40}, {"023", 0.50}, {"025", 0.35}, {"026", 0.45},
    {"028", 0.40}, {"029", 0.45}, {"030", 0.45}, {"031", 0.65}, {"032", 0.40}, {"033", 0.35},
    {"034", 0.30}, {"040", 0.55}, {"041", 0.50}, {"042", 0.58}, {"044", 0.50}, {"045", 0.70},
    {"050", 0.25}, {"051", 0.25}, {"052", 0.20}, {"055", 0.35}, {"060", 0.45}, {"061", 0.50},
    {"062", 0.45}, {"070", 0.45}, {"071", 0.50}, {"072", 0.45}, {"075", 0.50}, {"076", 0.45},
    {"080", 0.25}, {"081", 0.25}, {"088", 0.30}, {"090", 0.50}, {"092", 0.55}, {"093", 0.50},
    {"095", 0.45}, {"096", 0.30}, {"099", 0.70}, {"100", 0.30}, {"150", 0.42}, {"151", 0.45},
    {"154", 0.45}, {"155", 0.40}, {"156", 0.40}, {"160", 0.45}, {"998", -1},  {"999", -1},
};

// A labour share of -1 marks an average row. These rows stand last because they average the priced
// rows before them, and 998 and 999 therefore get the same figures.
const Code kAssmCodes[] = {
    {"020", 0.42}, {"030", 0.38}, {"040", 0.50}, {"050", 0.45}, {"060", 0.50}, {"070", 0.35},
    {"080", 0.42}, {"090", 0.45}, {"110", 0.25}, {"120", 0.40}, {"998", -1},  {"999", -1},
};

struct City {
    std::string area, state, name;
    std::vector<std::string> prefixes;
    double material = 1, installation = 1;
    // When false, the city still appears in the location table but gets no rows in either factor
    // table.
    bool factors = true;
};

std::string Factor(double f)
{
    return Format("%.3f", f);
}

// Writes one row per code for one prefix. Taking the array by reference lets the compiler deduce
// N, so both code tables can share this function.
template <std::size_t N>
void FactorRecords(TableOut& t, const City& city, const std::string& prefix, const Code (&codes)[N],
                   const std::string& salt)
{
    // The sums hold unrounded factors of the priced rows only. At least one such row must come
    // before an average row, or n would still be zero.
    double mSum = 0, iSum = 0, tSum = 0;
    int n = 0;
    for (const Code& c : codes) {
        // The key holds the city but not the prefix, so the prefixes of one city share their keys.
        // The salt keeps a code such as 020, found in both tables, from sharing a key.
        const std::string key = salt + city.name + c.code;
        double m, inst, total;
        if (c.laborShare < 0) {
            m = mSum / n;
            inst = iSum / n;
            total = tSum / n;
        } else if (c.laborShare == 0) {
            // Equipment rental: the installation factor prices the equipment.
            m = 1.0;
            // Only 8% of the city's deviation reaches the rental price: an installation level of
            // 1.5 gives 1.04 before the jitter. This row stays out of the averages.
            inst = 1.0 + 0.03 * Jitter(key) + (city.installation - 1.0) * 0.08;
            total = inst;
        } else {
            m = city.material * (1.0 + 0.025 * Jitter(key + "m"));
            inst = city.installation * (1.0 + 0.05 * Jitter(key + "i"));
            // Weighted by labour share: with 0.40, material 1.0 and installation 0.9 the total is
            // 0.6 + 0.36 = 0.96.
            total = (1 - c.laborShare) * m + c.laborShare * inst;
            mSum += m;
            iSum += inst;
            tSum += total;
            ++n;
        }
        t.Add()
            .Set("ZipCode", prefix)
            .Set("City", city.name)
            .Set("State", city.state)
            .Set("Division", c.code)
            .Set("MaterialFactor", Factor(m))
            .Set("InstallationFactor", Factor(inst))
            .Set("TotalFactor", Factor(total));
    }
}

}  // namespace

void BuildLocations(Context& ctx)
{
    std::vector<City> cities;
    std::string area, state;
    for (const CatalogLine& line : ReadCatalog(ctx.Data("cities.txt"))) {
        // An area record holds for the city records after it, until the next area record.
        if (line.Kind() == "A") {
            area = line.At(1);
            state = line.At(2);
        } else if (line.Kind() == "L") {
            if (area.empty())
                line.Fail("a city before its area");
            City c;
            c.area = area;
            c.state = state;
            c.name = line.At(1);
            c.prefixes = Split(line.At(2), ',');
            c.material = line.Number(3);
            c.installation = line.Number(4);
            c.factors = !line.Flag("nocci", 5);
            for (const std::string& p : c.prefixes)
                if (p.size() != 3)
                    line.Fail("a zip-code prefix has 3 characters");
            cities.push_back(c);
        } else {
            line.Fail("unknown record " + line.Kind());
        }
    }
    // Equal area and name keep their catalog order.
    std::stable_sort(cities.begin(), cities.end(), [](const City& a, const City& b) {
        return a.area != b.area ? a.area < b.area : a.name < b.name;
    });

    TableOut& loc = ctx.release.Table("location.tsk", {"NewArea", "Area", "City", "MultipleCodes", "ZipCodePrefix"});
    std::string lastArea;
    for (const City& c : cities)
        for (const std::string& p : c.prefixes) {
            // NewArea is set on the first row of an area only, which works because the sort puts
            // an area's cities together.
            loc.Add()
                .Set("NewArea", c.area != lastArea ? "Yes" : "")
                .Set("Area", c.area)
                .Set("City", c.name)
                .Set("MultipleCodes", c.prefixes.size() > 1 ? "Yes" : "")
                .Set("ZipCodePrefix", p);
            lastArea = c.area;
        }

    // The pointers stay valid only while cities is neither resized nor reordered.
    std::vector<std::pair<std::string, const City*>> byPrefix;
    for (const City& c : cities)
        if (c.factors)
            for (const std::string& p : c.prefixes)
                byPrefix.emplace_back(p, &c);
    std::sort(byPrefix.begin(), byPrefix.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::vector<std::string> fields = {"ZipCode", "City", "State", "Division", "MaterialFactor",
                                             "InstallationFactor", "TotalFactor"};
    TableOut& cci = ctx.release.Table("CCI.tsk", fields);
    TableOut& assm = ctx.release.Table("AssmCCI.tsk", fields);
    for (const auto& [prefix, city] : byPrefix) {
        FactorRecords(cci, *city, prefix, kUnitCodes, "u");
        FactorRecords(assm, *city, prefix, kAssmCodes, "a");
    }
}

}  // namespace demo
