// The arithmetic of the model viewer, apart from grids and windows: the choice of a floor-area column and
// the interpolation between two of them, the assembly quantities of a building by calculation unit, and the
// sums of the preliminary cost report.
#pragma once

#include "framework/core/CString.h"

#include <vector>

// ---- floor areas ---------------------------------------------------------------------------------------------

constexpr int kModelAreaCount = 11;        // area columns 7 .. 17 of the models grid
constexpr int kModelFirstAreaColumn = 7;

// The floor areas of a model's columns and where the smallest and largest positive ones are. Areas of 0 or
// less (absent columns) take no part; of equal areas the first wins for both ends. Without any positive
// area both indexes stay 0.
struct ModelAreas {
    double a[kModelAreaCount] = {};
    double amin = 1.0e7;
    int imin = 0;
    double amax = 0.0;
    int imax = 0;
};
ModelAreas MakeModelAreas(const double (&areas)[kModelAreaCount]);

// Grid column (7 .. 17) for a typed area: the first column whose area is at least the typed one, else the
// largest area's column.
int ChooseAreaColumn(const ModelAreas& areas, double area);
// Well outside the model's range: below 0.85 x the smallest or above 1.15 x the largest area.
bool IsAreaOutOfRange(const ModelAreas& areas, double area);

// The two columns an area lies strictly between, and where between them (0 < ratio < 1). Of equal areas the
// later column wins at either end.
struct AreaBracket {
    int ilo = 0;
    int ihi = 0;
    double lo = 0.0;
    double hi = 0.0;
    double ratio = 0.0;
};
// FALSE when the area is not strictly inside the model's range or equals one of the bracketing areas.
bool FindAreaBracket(const ModelAreas& areas, double area, AreaBracket* bracket);

// ---- assembly quantities -------------------------------------------------------------------------------------

struct ModelQuantityInputs {
    double area = 0.0;               // A
    double perimeter = 0.0;          // P
    double stories = 0.0;            // N
    double storyHeight = 0.0;        // H
    double partitionDensity = 0.0;   // PD
    double partitionHeight = 0.0;    // PH
    double doorDensity = 0.0;        // DD
    double standardArea = 0.0;       // AS
    double factor = 1.0;             // F
    double windowArea = 1.0;         // WA
};
// The quantity of an assembly by its calculation unit (blanks and letter case ignored); 0 for an unknown
// unit. A division by a parameter of 0 gives a value that is not finite: see ModelQuantityText.
double ModelQuantity(const char* calculationUnit, const ModelQuantityInputs& in);
// The quantity as the CostList cell holds it: "%f", and "0.000000" for a value that is not finite.
CString ModelQuantityText(double quantity);

// ---- preliminary cost report ---------------------------------------------------------------------------------

// One heading record: the group code, the subgroup code and the title.
struct ModelHeading {
    CString group;
    CString subgroup;
    CString title;
};

// Finds headings forward from the record reached so far. A code without a heading gives an empty title,
// and the next search starts again at the first record.
class CModelHeadingCursor {
public:
    explicit CModelHeadingCursor(const std::vector<ModelHeading>& headings) : m_headings(headings) {}
    CString FindGroup(const CString& group);
    CString FindSubgroup(const CString& group, const CString& subgroup);

private:
    bool SeekGroup(const CString& group);
    const std::vector<ModelHeading>& m_headings;
    size_t m_position = 0;
};

// One line of a model CostList as the report reads it.
struct ModelReportLine {
    CString number;        // assembly number (column 2)
    CString description;   // column 3
    double total = 0.0;    // value of the total cost (column 7)
};

struct ModelReportRow {
    enum Kind { Group, Subgroup, Detail } kind = Group;
    CString label;          // column 1: "%d.0 %s" for a group, "   %d.%d" for a subgroup
    CString text;           // column 2: the subgroup's title or the line's description
    double perSquareFoot = 0.0;   // subgroup: P
    double total = 0.0;           // subgroup: the rounded total
    CString share;          // group: its cost per S.F. "%.2f", replaced by its "%.1f%%" share when positive
};

struct ModelReport {
    std::vector<ModelReportRow> rows;
    double area = 1.0;            // A (1.0 for an area of 0 or less)
    double subTotalPerSf = 0.0;   // Q
    double subTotal = 0.0;        // X
    double generalConditions = 0.0;   // G
    double architecturalFees = 0.0;   // F
    double totalPerSf = 0.0;      // Q + G / A + F / A
    double total = 0.0;           // X + G + F
};

// The report of lines already sorted by assembly number; gc and af are the two percentage texts.
ModelReport ComputeModelReport(const std::vector<ModelReportLine>& lines, const std::vector<ModelHeading>& headings,
                               double area, const CString& gcPercent, const CString& afPercent, bool detail);
