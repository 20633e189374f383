// Crew, labour and equipment tables of each wage rate (the crew lookup reads them).
#include "Context.h"
#include "Text.h"

namespace demo {

namespace {

// Writes one row per member and repeats the crew key on each, so a crew without members leaves no
// row. The metric flag changes only the equipment descriptions, since trades have one text for
// both systems.
void CrewTable(Context& ctx, const std::string& file, bool metric)
{
    TableOut& t = ctx.release.Table(file, {"CrewKey", "LookupKey", "Quantity", "Description"});
    for (const Crew& crew : ctx.costing.Crews())
        for (const CrewMember& m : crew.members)
            t.Add()
                .Set("CrewKey", crew.key)
                .Set("LookupKey", m.key)
                .Set("Quantity", m.quantityText)
                .Set("Description", ctx.costing.MemberDescription(m, metric));
}

void LaborTableOut(Context& ctx, const std::string& file, Wage wage)
{
    TableOut& t = ctx.release.Table(file, {"TradeKey", "Description", "Barecost", "O&PCost"});
    // The rates are stored by labour table, so the wage type has to pass through LaborTable before
    // it can index them.
    const int k = LaborTable(wage);
    for (const Trade& trade : ctx.costing.Trades())
        t.Add()
            .Set("TradeKey", trade.key)
            .Set("Description", trade.plural)
            .Set("Barecost", Fixed(trade.bare[k], 2))
            .Set("O&PCost", Fixed(trade.op[k], 2));
}

// Only the bare daily cost is written; the equipment markup is worked out in Costing::Day.
void EquipTable(Context& ctx, const std::string& file, bool metric)
{
    TableOut& t = ctx.release.Table(file, {"EquipmentKey", "Description", "BareCost"});
    for (const Equipment& e : ctx.costing.Equipments())
        t.Add()
            .Set("EquipmentKey", e.key)
            .Set("Description", metric ? e.metricDesc : e.desc)
            .Set("BareCost", Money(e.daily));
}

}  // namespace

void BuildCrews(Context& ctx)
{
    // No CrewRR.tsk: repair and remodelling lines fall back to the union crews.
    CrewTable(ctx, "CrewSTD.tsk", false);
    CrewTable(ctx, "CrewMET.tsk", true);
    CrewTable(ctx, "CrewOPN.tsk", false);
    // There is no metric labour file: LaborTable gives metric lines the union rates, so its rows
    // would equal these.
    LaborTableOut(ctx, "LaborSTD.tsk", kUnion);
    LaborTableOut(ctx, "LaborRR.tsk", kRepair);
    LaborTableOut(ctx, "LaborOPN.tsk", kOpen);
    EquipTable(ctx, "EquipSTD.tsk", false);
    EquipTable(ctx, "EquipMET.tsk", true);
}

}  // namespace demo
