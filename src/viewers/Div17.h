// CDiv17: the Division 17 viewer. For now its construction defaults over the viewer base.
#pragma once

#include "tables/TeskTable.h"
#include "viewer/Viewer.h"

class CDiv17 : public CViewer {
    DECLARE_DYNAMIC(CDiv17)
public:
    CDiv17();
    ~CDiv17() override;

    // The CostList's default widths of its columns 2 to 10.
    BOOL GetCostListColumnWidths(CWordArray& widths) override;

    CTeskTable m_div17Table;   // "Div17.tsk" of the data folder
    double m_totalFactor = 1.0;
};
