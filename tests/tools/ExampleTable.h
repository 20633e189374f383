// The two-field example table of the table-writer tests.
#pragma once

#include "tskwriter/TeskWriter.h"

// Code/Desc, records (A1, Brick), (B2, Wall), (A1, Wall).
inline tsk::Table ExampleTable()
{
    tsk::Table t;
    t.AddField("Code");
    t.AddField("Desc");
    t.AddRecord().Add(0, "A1").Add(1, "Brick");
    t.AddRecord().Add(0, "B2").Add(1, "Wall");
    t.AddRecord().Add(0, "A1").Add(1, "Wall");
    return t;
}
