#pragma once

// Turns a curve, read as a density over [0, 1], into its inverse cumulative
// table, so that uniform fractions fed to GetValue come out distributed like
// the curve.

#include <cstddef>
#include <vector>

namespace Gliv {

class CurvedVal;

class CurveTable {
public:
    // The identity: entry i is i / n.
    explicit CurveTable(int n);
    CurveTable(CurvedVal& curve, int n);

    // Replaces the entries by the curve's inverse cumulative table; the size
    // stays. A curve that is zero everywhere leaves every entry at 1.
    void Build(CurvedVal& curve);
    // t <= 0 (or not a number) gives the first entry, t >= 1 the last; an
    // empty table gives 0.
    float GetValue(float t) const;
    int GetSize() const { return mSize; }
    float GetEntry(int index) const { return mTable[static_cast<size_t>(index)]; }

private:
    std::vector<float> mTable;
    int mSize;
};

} // namespace Gliv
