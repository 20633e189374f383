// Trades, equipment and crews, and what a crew costs per day at each wage rate.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace demo {

// Wage types, as the program numbers them.
enum Wage : int { kUnion = 0, kMetric = 1, kRepair = 2, kOpen = 3 };

struct Trade {
    std::string key, singular, plural;
    // Hourly rates by labour table: 0 union (also metric), 2 repair and remodelling, 3 open shop.
    double bare[4] = {}, op[4] = {};
};

struct Equipment {
    std::string key, desc, metricDesc;
    double daily = 0;
};

struct CrewMember {
    std::string quantityText;
    double quantity = 0;
    std::string key;  // trade key (maybe with an adjustment letter) or equipment key
};

struct Crew {
    std::string key;
    std::vector<CrewMember> members;
};

struct CrewDay {
    double laborBare = 0, laborOp = 0, equipBare = 0, equipOp = 0, laborHours = 0;
};

class Costing {
public:
    void Load(const std::string& path);

    const Trade* FindTrade(const std::string& key) const;
    const Equipment* FindEquipment(const std::string& key) const;
    const Crew* FindCrew(const std::string& key) const;
    const std::vector<Trade>& Trades() const { return m_trades; }
    const std::vector<Equipment>& Equipments() const { return m_equipment; }
    const std::vector<Crew>& Crews() const { return m_crews; }

    // Daily cost of a crew code as a unit line names it: a crew key, or a trade key with a
    // count. Throws GenError for an unknown code.
    CrewDay Day(const std::string& code, double count, Wage wage) const;
    // The member's description in the crew tables ("Carpenter Foreman (outside)").
    std::string MemberDescription(const CrewMember& member, bool metric) const;
    // Hourly bare and O&P rate of a member key after its adjustment letter.
    void MemberRates(const std::string& key, Wage wage, double* bare, double* op) const;

private:
    std::vector<Trade> m_trades;
    std::vector<Equipment> m_equipment;
    std::vector<Crew> m_crews;
    std::map<std::string, std::size_t> m_tradeIndex, m_equipIndex, m_crewIndex;
};

// The labour table index of a wage type (metric lines use the union rates).
inline int LaborTable(Wage wage)
{
    return wage == kMetric ? 0 : static_cast<int>(wage);
}

}  // namespace demo

namespace demo {

// The metric unit of an imperial unit and how many imperial units make one metric unit
// (L.F. -> m, 3.2808). Units without a metric form map to themselves with 1. Throws GenError for
// a unit the generator does not know.
std::string MetricUnit(const std::string& unit, double* imperialPerMetric);

}  // namespace demo
