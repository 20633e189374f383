/*
 * Holds the installed window factory and calls it, giving null while none is set.
 */
#include "viewer/CostListWindow.h"

namespace {
CCostListWindow* (*g_costListFactory)() = nullptr;
}

void SetCostListWindowFactory(CCostListWindow* (*factory)()) { g_costListFactory = factory; }

CCostListWindow* NewCostListWindow() { return g_costListFactory != nullptr ? g_costListFactory() : nullptr; }
