/*
 * Loads the crew costs first, then runs the build steps in a fixed order on one shared context.
 */
#include "Context.h"

namespace demo {

void BuildAll(Context& ctx)
{
    ctx.costing.Load(ctx.Data("crews.txt"));
    BuildIdentification(ctx);
    BuildLocations(ctx);
    BuildCrews(ctx);
    BuildUnits(ctx);
    BuildDiv17(ctx);
    BuildAssemblies(ctx);
    BuildModels(ctx);
    BuildWords(ctx);
    BuildPages(ctx);
    BuildPdfs(ctx);
}

}  // namespace demo
