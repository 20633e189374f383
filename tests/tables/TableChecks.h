// Checks of a whole table against its model, shared by the table tests.
#pragma once

#include <string>
#include <vector>

#include "TeskFixture.h"
#include "tables/TeskTable.h"

// Texts of field f in the loaded record, in stream order.
std::vector<std::string> FieldTexts(CTeskTable& table, int f);
// The records of the record set.
std::vector<int> Selected(const CTeskTable& table);
// Every record, every key and every pool text of the model read back from the table.
void ExpectReadsModel(CTeskTable& table, const fixture::Model& model);
