/*
 * Works out the figures of the model viewer from plain values, without touching a grid.
 * MakeModelAreas comes first, since the three area functions rely on the smallest and largest
 * areas it records. The quantity functions depend on their arguments alone. ComputeModelReport
 * passes once over the sorted lines, fetching titles through a heading cursor that moves forward,
 * and then goes over the finished rows again, because a group's percentage needs the final
 * sub-total.
 */
#include "viewers/ModelCosts.h"

#include "common/CostText.h"
#include "common/Helpers.h"

#include <cmath>
#include <cstdlib>

// ---- floor areas ---------------------------------------------------------------------------------------------

ModelAreas MakeModelAreas(const double (&areas)[kModelAreaCount])
{
    ModelAreas m;
    for (int i = 0; i < kModelAreaCount; ++i) {
        m.a[i] = areas[i];
        if (areas[i] > 0.0 && areas[i] < m.amin) {
            m.amin = areas[i];
            m.imin = i;
        }
        // amax starts at 0, so this test also drops areas of 0 or less without a sign check of its
        // own.
        if (areas[i] > m.amax) {
            m.amax = areas[i];
            m.imax = i;
        }
    }
    return m;
}

int ChooseAreaColumn(const ModelAreas& areas, double area)
{
    // Takes the first match in column order, not the nearest area, so it gives the next larger
    // size when the areas ascend. With 1000, 2000, 3000 and a typed 2500, index 2 matches and the
    // result is column 9.
    for (int i = 0; i < kModelAreaCount; ++i)
        if (areas.a[i] >= area) return kModelFirstAreaColumn + i;
    return kModelFirstAreaColumn + areas.imax;
}

bool IsAreaOutOfRange(const ModelAreas& areas, double area)
{
    // A model covering 1000 to 3000 accepts about 850 to 3450. Without a positive area amin is
    // still 1.0e7 and amax 0, so every typed area counts as out of range.
    return area < 0.85 * areas.amin || area > 1.15 * areas.amax;
}

bool FindAreaBracket(const ModelAreas& areas, double area, AreaBracket* bracket)
{
    // Written as a negation so that a NaN area is refused too. A model without positive areas also
    // stops here, as its amin lies above its amax.
    if (!(areas.amin < area && area < areas.amax)) return false;
    AreaBracket b;
    b.lo = areas.amin;
    b.ilo = areas.imin;
    b.hi = areas.amax;
    b.ihi = areas.imax;
    // Narrows the bracket from both ends in one pass, so the columns need not be in order. Empty
    // columns drop out because their 0 is below b.lo. With 1000, 2000, 4000 and an area of 2500
    // the bracket ends as 2000 to 4000 and the ratio is 500 / 2000 = 0.25.
    for (int i = 0; i < kModelAreaCount; ++i) {
        const double a = areas.a[i];
        if (a <= area && a >= b.lo) {
            b.lo = a;
            b.ilo = i;
        }
        if (a >= area && a <= b.hi) {
            b.hi = a;
            b.ihi = i;
        }
    }
    // An area equal to a column has pulled both ends onto that column; leaving here avoids
    // dividing by a zero width below.
    if (!(b.lo < area && area < b.hi)) return false;
    b.ratio = (area - b.lo) / (b.hi - b.lo);
    // A null bracket is accepted when the caller needs just the answer. On FALSE the caller's
    // bracket is left as it was.
    if (bracket) *bracket = b;
    return true;
}

// ---- assembly quantities -------------------------------------------------------------------------------------

double ModelQuantity(const char* calculationUnit, const ModelQuantityInputs& in)
{
    CString code = TrimSpaces(calculationUnit);
    code.MakeUpper();
    const double A = in.area, P = in.perimeter, N = in.stories, H = in.storyHeight;
    const double PD = in.partitionDensity, PH = in.partitionHeight, DD = in.doorDensity, AS = in.standardArea;
    const double F = in.factor, WA = in.windowArea;
    // Evaluated from left to right exactly as each formula is written.
    if (code == "G") return A * F / N;
    // The area cancels out on paper, but an area of 0 still makes this 0 / 0, not P * F. The same
    // holds for W, WW, EA and DW.
    if (code == "L") return P * A * F / A;
    // G spreads the area over the stories and EF takes what is left without one story: 10000 S.F.
    // on 4 stories gives 2500 for G and 7500 for EF.
    if (code == "EF") return (N - 1) * A * F / N;
    if (code == "F") return A * F;
    if (code == "W") return H * N * P * A * F / A;
    if (code == "WW") return (H * N * P * A * F) / (WA * A);
    if (code == "EA") return A * F / A;
    if (code == "E" || code == "DE") return A * F / AS;
    if (code == "P") return PH * A * F / PD;
    if (code == "DI") return A * F / DD;
    if (code == "DW") return A * (1.0 / 144.0) * H * N * P * F / A;
    if (code == "S") return PH * A * F * 2.0 / PD;
    if (code == "V") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F * 12.0;
    if (code == "X") return (P * P * 0.0002666 + P * 0.03333 + 1.0) * F;
    return 0.0;
}

CString ModelQuantityText(double quantity)
{
    CString text;
    text.Format("%f", std::isfinite(quantity) ? quantity : 0.0);
    return text;
}

// ---- preliminary cost report ---------------------------------------------------------------------------------

bool CModelHeadingCursor::SeekGroup(const CString& group)
{
    // Stays on the matching record, so a following FindSubgroup starts from the group's heading.
    // After a miss the position is past the end, and the callers must set it back to 0 or later
    // searches would find nothing.
    for (; m_position < m_headings.size(); ++m_position)
        if (m_headings[m_position].group == group) return true;
    return false;
}

CString CModelHeadingCursor::FindGroup(const CString& group)
{
    if (SeekGroup(group)) return m_headings[m_position].title;
    m_position = 0;
    return CString();
}

CString CModelHeadingCursor::FindSubgroup(const CString& group, const CString& subgroup)
{
    if (SeekGroup(group)) {
        for (; m_position < m_headings.size(); ++m_position)
            if (m_headings[m_position].subgroup == subgroup) return m_headings[m_position].title;
    }
    m_position = 0;
    return CString();
}

ModelReport ComputeModelReport(const std::vector<ModelReportLine>& lines, const std::vector<ModelHeading>& headings,
                               double area, const CString& gcPercent, const CString& afPercent, bool detail)
{
    ModelReport report;
    // The divisor for every cost per S.F.; 1 replaces an area of 0 or less so that the divisions
    // stay finite.
    const double A = area > 0.0 ? area : 1.0;
    report.area = A;
    CModelHeadingCursor cursor(headings);

    double X = 0.0, Q = 0.0, N = 0.0, P = 0.0, U = 0.0;
    CString group, subgroup;
    // Row indexes of the current group and subgroup. Pointers would not do, as push_back can move
    // the rows. Both are set before use: the first accepted line differs from the empty codes and
    // so opens both rows.
    long S = -1, V = -1;
    for (const ModelReportLine& line : lines) {
        // A shorter number has no subgroup character; its cost is left out of the sums as well. A
        // number starting with "031" gives group "03" and subgroup "1", labelled 3.0 and 3.1.
        if (line.number.GetLength() < 3) continue;
        const CString g = line.number.Left(2);
        const CString s = line.number.Mid(2, 1);
        if (g != group) {
            ModelReportRow row;
            row.kind = ModelReportRow::Group;
            row.label.Format("%d.0 %s", std::atoi(g), cursor.FindGroup(g).GetString());
            report.rows.push_back(row);
            S = static_cast<long>(report.rows.size()) - 1;
            U = 0.0;
            // Forces a new subgroup row even when the new group begins with the same subgroup
            // character as the last one.
            subgroup.Empty();
            group = g;
            N = P = 0.0;
        }
        if (s != subgroup) {
            ModelReportRow row;
            row.kind = ModelReportRow::Subgroup;
            row.label.Format("   %d.%d", std::atoi(g), std::atoi(s));
            row.text = cursor.FindSubgroup(g, s);
            report.rows.push_back(row);
            V = static_cast<long>(report.rows.size()) - 1;
            subgroup = s;
            // Starting from zero keeps the finished subgroup in X and Q; otherwise the subtraction
            // below would take it out again.
            N = P = 0.0;
        }
        const double T = line.total;
        // Each subgroup enters the sums only with its rounded total.
        X -= RoundCost(N, TRUE);
        Q -= P;
        N += T;
        P = RoundCost(N, TRUE) / A;
        X += RoundCost(N, TRUE);
        Q += P;
        report.rows[static_cast<size_t>(V)].perSquareFoot = P;
        report.rows[static_cast<size_t>(V)].total = RoundCost(N, TRUE);
        U += T / A;
        report.rows[static_cast<size_t>(S)].share.Format("%.2f", U);
        if (detail) {
            ModelReportRow row;
            row.kind = ModelReportRow::Detail;
            row.text = line.description;
            report.rows.push_back(row);
        }
    }

    // Each group's share of the sub-total, from its cost per S.F. as shown (two decimals).
    const double D = Q > 0.0 ? Q : 1.0;
    for (ModelReportRow& row : report.rows) {
        if (row.kind != ModelReportRow::Group) continue;
        // Reads back the two-decimal text, so a group costing less than half a cent per S.F. keeps
        // its "0.00". A group shown as 12.50 with Q = 50 becomes 25.0%.
        const double shown = ParseNumber(row.share);
        if (shown > 0.0) row.share.Format("%.1f%%", shown * 100.0 / D);
    }

    report.subTotalPerSf = Q;
    report.subTotal = X;
    const double G = RoundCost(ParseNumber(gcPercent) * 0.01 * X, TRUE);
    // Fees are charged on the sub-total plus general conditions. Before rounding, X = 100000 with
    // 25 and 8 percent gives G = 25000, F = 10000 and a total of 135000.
    const double F = RoundCost(ParseNumber(afPercent) * 0.01 * (X + G), TRUE);
    report.generalConditions = G;
    report.architecturalFees = F;
    report.totalPerSf = Q + G / A + F / A;
    report.total = X + G + F;
    return report;
}
