#include "foundation/BSpline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace Gliv {

namespace {

// The clamped-spline system: unknowns (a, b, c, d) per segment, four rows per
// segment after a first row for the start slope. A row's entries lie within
// four columns left and three right of its own index, so partial pivoting
// (which only looks four rows down) keeps every row inside an 8-wide window
// starting at the current column. Storing only that window keeps the solve
// linear in memory for long point lists.
class BandedSystem {
public:
    explicit BandedSystem(size_t size) : mRows(size)
    {
        for (size_t row = kBelow; row < size; ++row)
            mRows[row].mFirst = row - kBelow;
    }

    void Set(size_t row, size_t column, double value) { mRows[row].mValues[column - mRows[row].mFirst] = value; }
    void SetRight(size_t row, double value) { mRows[row].mRight = value; }

    // Gaussian elimination with partial pivoting, then back substitution.
    std::vector<double> Solve()
    {
        const size_t n = mRows.size();
        for (size_t i = 0; i < n; ++i) {
            const size_t last = std::min(n - 1, i + kBelow);
            size_t pivot = i;
            for (size_t r = i + 1; r <= last; ++r)
                if (std::fabs(At(r, i)) > std::fabs(At(pivot, i)))
                    pivot = r;
            std::swap(mRows[i], mRows[pivot]);
            Rebase(i, i);
            const double diagonal = At(i, i);
            for (size_t r = i + 1; r <= last; ++r) {
                const double entry = At(r, i);
                if (entry == 0.0)
                    continue;
                const double factor = entry / diagonal;
                Rebase(r, i);
                for (size_t c = 0; c < kWidth; ++c)
                    mRows[r].mValues[c] -= factor * mRows[i].mValues[c];
                mRows[r].mRight -= factor * mRows[i].mRight;
            }
        }
        std::vector<double> x(n);
        for (size_t i = n; i-- > 0;) {
            const Row& r = mRows[i];
            double sum = r.mRight;
            for (size_t c = 1; c < kWidth && i + c < n; ++c)
                sum -= r.mValues[c] * x[i + c];
            x[i] = sum / r.mValues[0];
        }
        return x;
    }

private:
    static constexpr size_t kBelow = 4;
    static constexpr size_t kWidth = 8;

    struct Row {
        size_t mFirst = 0;
        std::array<double, kWidth> mValues{};
        double mRight = 0.0;
    };

    double At(size_t row, size_t column) const
    {
        const Row& r = mRows[row];
        return column >= r.mFirst && column < r.mFirst + kWidth ? r.mValues[column - r.mFirst] : 0.0;
    }

    // Moves a row's window to start at `column`; everything left of it has
    // been eliminated.
    void Rebase(size_t row, size_t column)
    {
        Row& r = mRows[row];
        const size_t shift = column - r.mFirst;
        if (shift == 0)
            return;
        for (size_t c = 0; c < kWidth; ++c)
            r.mValues[c] = c + shift < kWidth ? r.mValues[c + shift] : 0.0;
        r.mFirst = column;
    }

    std::vector<Row> mRows;
};

void AppendClampedCubic(const std::vector<float>& p, std::vector<float>& out)
{
    const size_t segments = p.size() - 1;
    BandedSystem system(4 * segments);
    size_t row = 0;
    system.Set(row++, 2, 1.0);
    for (size_t k = 0; k < segments; ++k) {
        const size_t a = 4 * k, b = a + 1, c = a + 2, d = a + 3;
        system.Set(row, d, 1.0);
        system.SetRight(row++, p[k]);
        system.Set(row, a, 1.0);
        system.Set(row, b, 1.0);
        system.Set(row, c, 1.0);
        system.SetRight(row++, double(p[k + 1]) - double(p[k]));
        system.Set(row, a, 3.0);
        system.Set(row, b, 2.0);
        system.Set(row, c, 1.0);
        if (k + 1 < segments) {
            system.Set(row++, c + 4, -1.0);
            system.Set(row, a, 6.0);
            system.Set(row, b, 2.0);
            system.Set(row++, b + 4, -2.0);
        } else {
            ++row;
        }
    }
    for (double v : system.Solve())
        out.push_back(float(v));
}

void AppendLinear(const std::vector<float>& p, std::vector<float>& out)
{
    for (size_t k = 0; k + 1 < p.size(); ++k)
        out.insert(out.end(), {0.0f, 0.0f, p[k + 1] - p[k], p[k]});
}

} // namespace

BSpline::BSpline() = default;
BSpline::~BSpline() = default;

void BSpline::AddPoint(float x, float y)
{
    mXPoints.push_back(x);
    mYPoints.push_back(y);
}

void BSpline::Clear()
{
    mXPoints.clear();
    mYPoints.clear();
    mSegmentLengths.clear();
    mXCoefficients.clear();
    mYCoefficients.clear();
}

void BSpline::CalculateSegmentLengths()
{
    mSegmentLengths.clear();
    for (size_t k = 0; k + 1 < mXPoints.size(); ++k) {
        const float dx = mXPoints[k + 1] - mXPoints[k];
        const float dy = mYPoints[k + 1] - mYPoints[k];
        mSegmentLengths.push_back(std::sqrt(dx * dx + dy * dy));
    }
}

void BSpline::CalculateSpline(bool linear)
{
    CalculateSegmentLengths();
    mXCoefficients.clear();
    mYCoefficients.clear();
    if (mXPoints.size() < 2)
        return;
    const auto build = linear ? AppendLinear : AppendClampedCubic;
    build(mXPoints, mXCoefficients);
    build(mYPoints, mYCoefficients);
}

float BSpline::Evaluate(const std::vector<float>& coefficients, const std::vector<float>& points, float t) const
{
    // Segments come from the last CalculateSpline; before one, or with a
    // single point, there is only the first point to give.
    const size_t segments = coefficients.size() / 4;
    if (segments == 0)
        return points.empty() ? 0.0f : points.front();
    size_t s = 0;
    float f = 0.0f;
    if (t >= 0.0f && t < float(segments)) {
        s = size_t(std::floor(t));
        f = t - float(s);
    } else if (t >= float(segments)) {
        s = segments - 1;
        f = 1.0f;
    }
    const float* c = &coefficients[4 * s];
    return c[0] * f * f * f + c[1] * f * f + c[2] * f + c[3];
}

float BSpline::GetXPoint(float t) const
{
    return Evaluate(mXCoefficients, mXPoints, t);
}

float BSpline::GetYPoint(float t) const
{
    return Evaluate(mYCoefficients, mYPoints, t);
}

bool BSpline::GetNextPoint(float& x, float& y, float& t) const
{
    const size_t segments = std::min(mXCoefficients.size() / 4, mSegmentLengths.size());
    // Every t below 0 samples the first point, so the walk may as well start there.
    if (!(t >= 0.0f))
        t = 0.0f;
    if (t >= float(segments)) {
        x = GetXPoint(float(segments));
        y = GetYPoint(float(segments));
        return false;
    }
    // A zero-length segment makes the step infinite and ends the walk; a NaN
    // one (from NaN points) is sent the same way.
    float step = 1.0f / (100.0f * mSegmentLengths[size_t(std::floor(t))]);
    if (std::isnan(step))
        step = std::numeric_limits<float>::infinity();
    const float startX = GetXPoint(t);
    const float startY = GetYPoint(t);
    for (;;) {
        const float next = t + step;
        // A step lost to rounding must still move, or the walk never ends.
        t = next > t ? next : std::nextafter(t, float(segments) + 1.0f);
        x = GetXPoint(t);
        y = GetYPoint(t);
        if (t > float(segments))
            break;
        const float dx = x - startX;
        const float dy = y - startY;
        // A curve gone to NaN never moves a unit; stop rather than crawl on.
        if (!(std::sqrt(dx * dx + dy * dy) < 1.0f))
            break;
    }
    return true;
}

} // namespace Gliv
