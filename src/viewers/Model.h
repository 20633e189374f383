// CModel: the square-foot building model viewer. For now its construction defaults over the viewer base,
// the controls of the model-selection bar it is handed and the two operations the content view calls.
#pragma once

#include "tables/TeskTable.h"
#include "viewer/Viewer.h"

class CComboBox;
class CDibButton;

class CModel : public CViewer {
    DECLARE_DYNAMIC(CModel)
public:
    CModel();
    ~CModel() override;

    // The picture of the current model on the model-selection bar.
    virtual void ShowModelImage();
    // A wall (0) or frame (1) choice in the combo boxes selects the matching grid row.
    virtual void SelectRowFromCombos(int changed);

    CTeskTable m_matrixTable;  // "Sfcmmtrx.tsk" of the data folder
    double m_materialFactor = 1.0;
    double m_installationFactor = 1.0;
    double m_totalFactor = 1.0;
    CString m_modelCode = "001";
    CSpreadSheet* m_additivesGrid = nullptr;
    int m_interpolated = 0;
    int m_outOfRange = 0;
    CDibButton* m_modelPicture = nullptr;
    CComboBox* m_wallCombo = nullptr;
    CComboBox* m_frameCombo = nullptr;
    CWnd* m_modelNote = nullptr;
};
