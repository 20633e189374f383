// Text helpers of the table tools: Windows-1252 <-> UTF-8 and tables written as TSV.
#pragma once

#include <string>
#include <string_view>

#include "tskwriter/TeskWriter.h"

namespace tsk {

// UTF-8 to Windows-1252. Returns false for invalid UTF-8 or a character that Windows-1252
// lacks; *error (when given) names the character and its byte position.
bool Utf8ToCp1252(std::string_view utf8, std::string* out, std::string* error = nullptr);

// Windows-1252 to UTF-8. The five bytes without a character (81, 8D, 8F, 90, 9D) become
// the control characters of the same number.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Reads a table from UTF-8 TSV text:
// - the first row holds the field names (taken literally: non-empty, distinct), every further row is one record, rows end with LF
//   (a CR before it is dropped), a UTF-8 byte-order mark at the start is skipped;
// - every row has as many tab-separated cells as there are field names;
// - an empty cell is no value; '|' separates several values of one field;
// - in a cell, \t is a tab, \n a line feed, \r a carriage return, \\ a backslash and \| a
//   literal '|'; any other backslash sequence is an error;
// - texts are stored in Windows-1252 and may be 1 to 256 bytes long there.
// Returns false with one line in *error naming the line (1-based), the record and the field.
bool ParseTsv(std::string_view text, Table* out, std::string* error);

}  // namespace tsk
