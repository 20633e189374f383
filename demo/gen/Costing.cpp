/*
 * Reads trades, equipment and crews from a catalogue file and prices a day's work of a crew. Load
 * fills three vectors and three maps from key to position; the finders go through the maps, and
 * the pricing and description methods go through the finders. Load has to run before any lookup.
 * In the catalogue a trade or equipment record must come before the crew that names it. MetricUnit
 * uses none of this state and works from its own fixed table.
 */
#include "Costing.h"

#include <cmath>

#include "Catalog.h"

namespace demo {

// The maps hold positions instead of pointers because the vectors may move their elements as they
// grow. If a key comes twice, lookups find the later record, while the earlier one stays in the
// vector and is still listed.
void Costing::Load(const std::string& path)
{
    for (const CatalogLine& line : ReadCatalog(path)) {
        if (line.Kind() == "T") {
            Trade t;
            t.key = line.At(1);
            // Members are matched to a trade by the first four characters of their key, so a trade
            // key of another length could not be found that way.
            if (t.key.size() != 4)
                line.Fail("a trade key has 4 characters");
            t.singular = line.At(2);
            t.plural = line.At(3);
            t.bare[0] = line.Number(4);
            t.op[0] = line.Number(5);
            t.bare[3] = line.Number(6);
            t.op[3] = line.Number(7);
            // Repair and remodelling: the union bare rate with a higher markup for small jobs.
            t.bare[2] = t.bare[0];
            // Rounds the marked-up rate to the nearest 0.05: 61.33 * 1.10 = 67.463, times 20 plus
            // a half is 1349.76, floor gives 1349, so 67.45.
            t.op[2] = std::floor(t.op[0] * 1.10 * 20 + 0.5) / 20;
            t.bare[1] = t.bare[0];
            t.op[1] = t.op[0];
            m_tradeIndex[t.key] = m_trades.size();
            m_trades.push_back(t);
        } else if (line.Kind() == "E") {
            Equipment e;
            e.key = line.At(1);
            e.desc = line.At(2);
            e.metricDesc = line.At(3);
            e.daily = line.Number(4);
            m_equipIndex[e.key] = m_equipment.size();
            m_equipment.push_back(e);
        } else if (line.Kind() == "C") {
            Crew c;
            c.key = line.At(1);
            if (Upper(c.key) != c.key)
                line.Fail("crew keys are upper case");
            for (std::size_t i = 2; i < line.Size(); ++i) {
                const std::vector<std::string> parts = Split(line.fields[i], ' ');
                if (parts.size() != 2)
                    line.Fail("a member is a quantity and a key");
                CrewMember m;
                m.quantityText = parts[0];
                m.quantity = ParseDouble(parts[0]);
                m.key = parts[1];
                // The fifth character of a trade member is its adjustment letter and is left out
                // of the lookup. Equipment is looked up by the whole key.
                const std::string base = m.key.substr(0, 4);
                if (!FindTrade(base) && !FindEquipment(m.key))
                    line.Fail("unknown member " + m.key);
                c.members.push_back(m);
            }
            m_crewIndex[c.key] = m_crews.size();
            m_crews.push_back(c);
        } else {
            line.Fail("unknown record " + line.Kind());
        }
    }
}

const Trade* Costing::FindTrade(const std::string& key) const
{
    const auto it = m_tradeIndex.find(key);
    return it == m_tradeIndex.end() ? nullptr : &m_trades[it->second];
}

const Equipment* Costing::FindEquipment(const std::string& key) const
{
    const auto it = m_equipIndex.find(key);
    return it == m_equipIndex.end() ? nullptr : &m_equipment[it->second];
}

const Crew* Costing::FindCrew(const std::string& key) const
{
    const auto it = m_crewIndex.find(key);
    return it == m_crewIndex.end() ? nullptr : &m_crews[it->second];
}

// The adjustment changes the bare rate, and the O&P rate follows in proportion. With a bare rate
// of 40 and O&P of 60, the letter O gives 42 and 42 * 1.5 = 63, and the letter A gives 32 and 48.
void Costing::MemberRates(const std::string& key, Wage wage, double* bare, double* op) const
{
    const Trade* t = FindTrade(key.substr(0, 4));
    if (!t)
        throw GenError("no trade " + key);
    const int table = LaborTable(wage);
    double b = t->bare[table];
    const double ratio = t->op[table] / t->bare[table];
    if (key.size() >= 5) {
        switch (key[4]) {
        case 'A': b = b * 0.8; break;
        case 'O': b = b + 2.00; break;
        case 'I': b = b + 0.50; break;
        default: break;
        }
    }
    *bare = b;
    *op = b * ratio;
}

// A crew key is tried before a trade key, and for a crew the count is ignored. A trade code must
// match the full four-character key; adjustment letters work only on crew members.
CrewDay Costing::Day(const std::string& code, double count, Wage wage) const
{
    CrewDay day;
    if (const Crew* crew = FindCrew(code)) {
        for (const CrewMember& m : crew->members) {
            if (const Equipment* e = FindEquipment(m.key)) {
                const double daily = e->daily * m.quantity;
                day.equipBare += daily;
                // The equipment markup is 10 percent, rounded to 0.05 for each member before
                // adding: 123.45 becomes 135.795 and then 135.80.
                day.equipOp += std::floor(daily * 1.1 / 0.05 + 0.5) * 0.05;
            } else {
                double b = 0, o = 0;
                MemberRates(m.key, wage, &b, &o);
                // Rates are hourly and a day has 8 hours, so two workers at 42.00 add 672.00 and
                // 16 labour hours.
                day.laborBare += b * 8 * m.quantity;
                day.laborOp += o * 8 * m.quantity;
                day.laborHours += 8 * m.quantity;
            }
        }
        return day;
    }
    if (FindTrade(code)) {
        double b = 0, o = 0;
        MemberRates(code, wage, &b, &o);
        // A count of zero or less stands for one worker.
        const double n = count > 0 ? count : 1;
        day.laborBare = b * 8 * n;
        day.laborOp = o * 8 * n;
        day.laborHours = 8 * n;
        return day;
    }
    throw GenError("unknown crew " + code);
}

std::string Costing::MemberDescription(const CrewMember& m, bool metric) const
{
    if (const Equipment* e = FindEquipment(m.key))
        return metric ? e->metricDesc : e->desc;
    const Trade* t = FindTrade(m.key.substr(0, 4));
    if (!t)
        return m.key;
    // An adjustment letter decides the text before the quantity is looked at, so two foremen still
    // get the singular form.
    if (m.key.size() >= 5) {
        switch (m.key[4]) {
        case 'O': return t->singular + " Foreman (outside)";
        case 'I': return t->singular + " Foreman (inside)";
        case 'A': return t->singular + " Apprentice";
        default: break;
        }
    }
    return m.quantity > 1 ? t->plural : t->singular;
}

}  // namespace demo

namespace demo {

std::string MetricUnit(const std::string& unit, double* k)
{
    struct Map {
        const char* unit;
        const char* metric;
        double k;
    };
    static const Map kMap[] = {
        {"L.F.", "m", 3.28084},     {"V.L.F.", "m", 3.28084},   {"S.F.", "m2", 10.7639},
        {"S.Y.", "m2", 1.19599},    {"C.S.F.", "m2", 0.107639}, {"M.S.F.", "m2", 0.0107639},
        {"Sq.", "m2", 0.107639},    {"C.Y.", "m3", 1.30795},    {"B.C.Y.", "m3", 1.30795},
        {"L.C.Y.", "m3", 1.30795},  {"E.C.Y.", "m3", 1.30795},  {"C.F.", "m3", 35.3147},
        {"Lb.", "kg", 2.20462},     {"Ton", "tonne", 1.10231},  {"Gal.", "L", 0.264172},
        {"M.B.F.", "m3", 0.423776}, {"Acre", "Hectare", 2.47105}, {"C.L.F.", "100 m", 3.28084},
        {"C", "C", 1},              {"Ea.", "Ea.", 1},          {"Pr.", "Pr.", 1},
        {"Opng.", "Opng.", 1},      {"Riser", "Riser", 1},      {"Seat", "Seat", 1},
        {"Floor", "Floor", 1},      {"Stop", "Stop", 1},        {"Day", "Day", 1},
        {"Week", "Week", 1},        {"Month", "Month", 1},      {"Job", "Job", 1},
        {"Hr.", "Hr.", 1},          {"Flight", "Flight", 1},    {"Set", "Set", 1},
        {"%", "%", 1},              {"Car", "Car", 1},          {"Bed", "Bed", 1},
        {"Apt.", "Apt.", 1},        {"Pupil", "Pupil", 1},      {"Total", "Total", 1},
    };
    // The match is exact, including case and full stops. The factor is written only on a match,
    // and it multiplies a price: 10.00 per S.F. is 107.639 per m2.
    for (const Map& m : kMap)
        if (unit == m.unit) {
            *k = m.k;
            return m.metric;
        }
    throw GenError("no metric form for the unit " + unit);
}

}  // namespace demo
