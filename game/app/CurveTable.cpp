#include "game/app/CurveTable.h"

#include "foundation/CurvedVal.h"

#include <algorithm>

namespace Gliv {

CurveTable::CurveTable(int n) : mSize(std::max(n, 0))
{
    mTable.resize(static_cast<size_t>(mSize));
    for (int i = 0; i < mSize; ++i)
        mTable[static_cast<size_t>(i)] = static_cast<float>(i) / static_cast<float>(mSize);
}

CurveTable::CurveTable(CurvedVal& curve, int n) : CurveTable(n)
{
    Build(curve);
}

void CurveTable::Build(CurvedVal& curve)
{
    const int n = mSize;
    std::vector<double> weights(static_cast<size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        weights[static_cast<size_t>(i)] =
            curve.GetOutValue(static_cast<double>(static_cast<float>(i) / static_cast<float>(n)));
        sum += weights[static_cast<size_t>(i)];
    }
    std::fill(mTable.begin(), mTable.end(), 1.0f);
    // A single entry has no range to spread over; it stays at the top.
    if (n < 2)
        return;

    const double m = n - 1;
    double accumulated = 0.0;
    int k = 0;
    for (int j = 0; j < n; ++j) {
        accumulated += weights[static_cast<size_t>(j)] / sum * m;
        // A sum of zero makes every share not a number, and the comparison
        // then never holds: the entries stay at 1.
        while (k < n && accumulated >= k) {
            mTable[static_cast<size_t>(k)] = static_cast<float>(j / m);
            ++k;
        }
    }
}

float CurveTable::GetValue(float t) const
{
    if (mSize == 0)
        return 0.0f;
    const float last = static_cast<float>(mSize - 1);
    const float p = last * t;
    // Written so that a t that is not a number also gives the first entry.
    if (!(p >= 0.0f))
        return mTable[0];
    return mTable[static_cast<size_t>(std::min(last, p))];
}

} // namespace Gliv
