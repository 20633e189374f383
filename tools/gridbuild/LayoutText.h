// The readable text form of grid layouts and master CostLists, built into the grid file format.
//
// One command per line; a word beginning with '#' starts a comment; texts are in double quotes with \" \\ \n.
//   sheet cols=N rows=N [frozen-rows=N] [frozen-cols=N]
//   style RANGE key=value ...        cell type and look of the cells (keys below, applied in order)
//   text RANGE "text"                 texts (header cells are row 0, row headers column 0)
//   formula RANGE "formula"
//   width COLS W                      column width in width units
//   hidden COLS                       hidden columns
//   height ROWS H                     row height in points
//   option ID VALUE                   sheet option
//   item ID VALUE                     option item (selector 29 / value 28)
// RANGE is COLS,ROWS; COLS and ROWS are a number, FIRST-LAST or '*' (all, rows added later included).
// Style keys: type decimals maxlen min max fore back (#RRGGBB or a number) font size bold border
// border-style border-color lock align wrap multiline o155 o156 o159 o165 o166 o173 o181 o193.
#pragma once

#include "grid/Sheet.h"

#include <string>

namespace gridtext {

// Builds the sheet from the text; false with a message "line N: ..." in error.
bool Build(const std::string& text, grid::Sheet& sheet, std::string& error);

}  // namespace gridtext
