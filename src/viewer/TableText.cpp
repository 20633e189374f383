/*
 * Finds the field's value position in the loaded record, then converts its text to UTF-8.
 */
#include "viewer/TableText.h"

#include "framework/core/Codepage.h"
#include "tables/TeskTable.h"

CString LoadedFieldText(CTeskTable& table, int field)
{
    const int pos = field < 0 ? -1 : table.GetValuePos(field);
    return pos < 0 ? CString() : Decode1252ToUtf8(table.GetText(table.GetValueAt(pos)));
}
