// Texts of a table's loaded record for display (release data is Windows-1252).
#pragma once

#include "framework/core/CString.h"

class CTeskTable;

// The first value of a field in the loaded record, decoded; empty for a missing field or value.
CString LoadedFieldText(CTeskTable& table, int field);
