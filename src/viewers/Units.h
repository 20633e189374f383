// CUnits: the unit cost viewer. For now its construction defaults over the viewer base.
#pragma once

#include "tables/TeskTable.h"
#include "viewer/Viewer.h"

class CUnits : public CViewer {
    DECLARE_DYNAMIC(CUnits)
public:
    CUnits();
    ~CUnits() override;

    CTeskTable m_unitTable;    // "Units.tsk" of the data folder
    int m_nEquipmentSection = 0;
};
