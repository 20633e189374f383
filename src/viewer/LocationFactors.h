// Location factors: the city cost index factors of the chosen location, per division code, and the
// mapping of a line's key to the factor that prices it.
//   CUnitLocationFactors  unit costs and Division 17 ("CCI.tsk", 48 division codes)
//   CAssmLocationFactors  assemblies and models ("AssmCCI.tsk", 12 division groups)
#pragma once

#include "framework/core/CString.h"
#include "framework/core/Object.h"

// Factor kinds of GetFactor.
enum LocationFactorKind : int {
    FactorMaterial = 0,
    FactorInstallation = 1,
    FactorTotal = 2,
    FactorEquipment = 3,   // unit factors only: the installation factor of "016"
};

// What both factor tables hold: the location, and per slot its division code and three factors.
template <int N>
class CLocationFactorSet : public CObject {
public:
    static constexpr int kCodeCount = N;

    BOOL m_bLoaded = FALSE;
    CString m_strCity;
    CString m_strState;
    double m_materialFactors[N];
    double m_installationFactors[N];
    double m_totalFactors[N];
    char m_divisionCodes[N][4];

protected:
    // The factor of a slot: material, installation, any other kind total.
    double FactorOfSlot(int kind, int slot) const
    {
        switch (kind) {
        case FactorMaterial: return m_materialFactors[slot];
        case FactorInstallation: return m_installationFactors[slot];
        default: return m_totalFactors[slot];
        }
    }
};

class CUnitLocationFactors : public CLocationFactorSet<48> {
public:
    CUnitLocationFactors();
    ~CUnitLocationFactors() override;

    // National averages: every factor 1.0, not loaded.
    void Reset();
    // The factors of the zip code's three-digit prefix from the table at path. TRUE when loaded or
    // when no zip code is given (national averages); FALSE when the table cannot be opened or holds
    // no record for the prefix (national averages then).
    BOOL Load(LPCTSTR zipCode, LPCTSTR tablePath);
    // Factor of a kind (LocationFactorKind) for a line key (its line number); 1.0 when none applies.
    double GetFactor(int kind, LPCTSTR key) const;

    // Slot of a division code, -1 when it is not one of the codes.
    static int SlotOfCode(const char* code);
    static const char* CodeOfSlot(int slot);
};

class CAssmLocationFactors : public CLocationFactorSet<12> {
public:
    CAssmLocationFactors();
    ~CAssmLocationFactors() override;

    void Reset();
    BOOL Load(LPCTSTR zipCode, LPCTSTR tablePath);
    // Kinds 0 material, 1 installation, 2 total; 1.0 when none applies.
    double GetFactor(int kind, LPCTSTR key) const;

    static int SlotOfCode(const char* code);
    static const char* CodeOfSlot(int slot);
};
