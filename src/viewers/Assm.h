// CAssm: the assemblies viewer. For now its construction defaults over the viewer base.
#pragma once

#include "tables/TeskTable.h"
#include "viewer/Viewer.h"

class CAssm : public CViewer {
    DECLARE_DYNAMIC(CAssm)
public:
    CAssm();
    ~CAssm() override;

    CTeskTable m_assmTable;    // "AssmDesc.tsk" of the data folder
    int m_bHeaderPresent = 0;
    double m_materialFactor = 1.0;
    double m_installationFactor = 1.0;
    double m_totalFactor = 1.0;
};
