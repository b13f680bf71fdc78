/*
 * Joins points with cubic curves, one per neighbouring pair, and answers position, derivative and
 * arc-length queries by time. Init must succeed first; until then mCount is 0 and the queries
 * return zero values. A query by time finds its segment, turns the time into a local parameter
 * from 0 to 1 and evaluates the cubic there. Lengths come from repeated splitting, and Init stores
 * those of whole segments so that GetLength measures only the partial ends.
 */
#include "foundation/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

using Point = TPoint<double>;

struct Cubic {
    Point mP0, mC0, mC1, mP1;
};

Point Lerp(const Point& a, const Point& b, double s)
{
    return a + (b - a) * s;
}

// de Casteljau split at s into the parts [0, s] and [s, 1].
void Split(const Cubic& c, double s, Cubic& left, Cubic& right)
{
    const Point a = Lerp(c.mP0, c.mC0, s);
    const Point b = Lerp(c.mC0, c.mC1, s);
    const Point e = Lerp(c.mC1, c.mP1, s);
    const Point ab = Lerp(a, b, s);
    const Point be = Lerp(b, e, s);
    const Point mid = Lerp(ab, be, s);
    left = {c.mP0, a, ab, mid};
    right = {mid, be, e, c.mP1};
}

float Distance(const Point& a, const Point& b)
{
    const double dx = b.mX - a.mX;
    const double dy = b.mY - a.mY;
    return float(std::sqrt(dx * dx + dy * dy));
}

// Halving stops here even when the flatness test never passes (huge or
// non-finite coordinates), which would otherwise recurse without end.
constexpr int kMaxSplitDepth = 16;

// The curve is at least as long as its chord and at most as long as its control polygon, so their
// mean is a close estimate once the two differ by less than about 0.03 units.
float AdaptiveLength(const Cubic& c, int depth)
{
    const float chord = Distance(c.mP0, c.mP1);
    const float polygon = Distance(c.mP0, c.mC0) + Distance(c.mC0, c.mC1) + Distance(c.mC1, c.mP1);
    const float gap = chord - polygon;
    // The negated comparison makes a NaN gap stop at once instead of halving down to the depth
    // limit.
    if (!(gap * gap >= 0.001f) || depth == kMaxSplitDepth)
        return (chord + polygon) / 2.0f;
    Cubic left, right;
    Split(c, 0.5, left, right);
    return AdaptiveLength(left, depth + 1) + AdaptiveLength(right, depth + 1);
}

} // namespace

BezierPath::BezierPath() = default;

bool BezierPath::CanInit(const TPoint<double>* points, const float* times, int count) const
{
    return mCount == 0 && count >= 2 && points != nullptr && times != nullptr;
}

void BezierPath::Adopt(const TPoint<double>* points, const float* times, int count)
{
    mPoints.assign(points, points + count);
    mTimes.assign(times, times + count);
    mCount = count;
}

bool BezierPath::Init(const TPoint<double>* points, const TPoint<double>* controlPoints, const float* times, int count)
{
    if (controlPoints == nullptr || !CanInit(points, times, count))
        return false;
    // Sets mCount before the loop below, because SegmentLength returns 0 for segments at or beyond
    // mCount - 1.
    Adopt(points, times, count);
    mControlPoints.assign(controlPoints, controlPoints + 2 * (count - 1));
    mSegmentLengths.clear();
    mTotalLength = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        mSegmentLengths.push_back(SegmentLength(i, 0.0f, 1.0f));
        mTotalLength += mSegmentLengths.back();
    }
    return true;
}

bool BezierPath::Init(const TPoint<double>* points, const float* times, int count)
{
    if (!CanInit(points, times, count))
        return false;
    const Point* p = points;
    std::vector<Point> controls(2 * (count - 1));
    if (count == 2) {
        controls[0] = Lerp(p[0], p[1], 1.0 / 3.0);
        controls[1] = Lerp(p[0], p[1], 2.0 / 3.0);
    } else {
        // The controls on either side of an inner point lie a third of the vector between its
        // neighbours away, in opposite directions, so the tangent carries through. For x values 0,
        // 3, 6 the middle point gets controls 1 and 5.
        for (int i = 0; i + 1 < count; ++i) {
            if (i > 0)
                controls[2 * i] = p[i] + (p[i + 1] - p[i - 1]) / 3.0;
            if (i < count - 2)
                controls[2 * i + 1] = p[i + 1] - (p[i + 2] - p[i]) / 3.0;
        }
        // The outermost controls build on the inner ones, so they must come after the loop; for 0,
        // 3, 6 they are 0 and 6.
        const int last = count - 2;
        controls[0] = controls[1] - (p[1] - p[0]) / 3.0;
        controls[2 * last + 1] = controls[2 * last] + (p[count - 1] - p[count - 2]) / 3.0;
    }
    return Init(points, controls.data(), times, count);
}

// Resetting mCount is what lets Init accept the path again.
void BezierPath::Clear()
{
    mTimes.clear();
    mSegmentLengths.clear();
    mControlPoints.clear();
    mPoints.clear();
    mCount = 0;
    mTotalLength = 0.0f;
}

// Needs mCount of at least 2. The last segment is the untested fallback, and a shared time belongs
// to the later segment: with times 0, 1, 3, t = 1 gives segment 1.
int BezierPath::FindSegment(float t) const
{
    for (int i = 0; i + 2 < mCount; ++i)
        if (mTimes[i + 1] > t)
            return i;
    return mCount - 2;
}

double BezierPath::LocalParameter(int segment, float t) const
{
    return (double(t) - mTimes[segment]) / (double(mTimes[segment + 1]) - mTimes[segment]);
}

// A segment in power form, p0 + 3a·u + 3b·u² + c·u³, at the local parameter of t.
struct BezierPath::PowerForm {
    Point p0;
    Point a;
    Point b;
    Point c;
    double u;
};

BezierPath::PowerForm BezierPath::GetPowerForm(float t) const
{
    const int i = FindSegment(t);
    const Point& p0 = mPoints[i];
    const Point& c0 = mControlPoints[2 * i];
    const Point& c1 = mControlPoints[2 * i + 1];
    const Point& p1 = mPoints[i + 1];
    return {p0, c0 - p0, p0 - c0 * 2.0 + c1, p1 - c1 * 3.0 + c0 * 3.0 - p0, LocalParameter(i, t)};
}

TPoint<double> BezierPath::GetPoint(float t) const
{
    if (mCount < 2)
        return {};
    if (t <= mTimes.front())
        return mPoints.front();
    if (t >= mTimes.back())
        return mPoints.back();
    const PowerForm k = GetPowerForm(t);
    return k.p0 + k.a * (3.0 * k.u) + k.b * (3.0 * k.u * k.u) + k.c * (k.u * k.u * k.u);
}

TPoint<double> BezierPath::GetVelocity(float t, bool clampToEnds) const
{
    if (mCount < 2)
        return {};
    if (t < mTimes.front())
        return clampToEnds ? mPoints.front() : Point();
    if (t > mTimes.back())
        return clampToEnds ? mPoints.back() : Point();
    const PowerForm k = GetPowerForm(t);
    return k.a * 3.0 + k.b * (6.0 * k.u) + k.c * (3.0 * k.u * k.u);
}

TPoint<double> BezierPath::GetAcceleration(float t) const
{
    if (mCount < 2)
        return {};
    if (t <= mTimes.front())
        return mPoints.front();
    if (t >= mTimes.back())
        return mPoints.back();
    const PowerForm k = GetPowerForm(t);
    return k.b * 6.0 + k.c * (6.0 * k.u);
}

float BezierPath::GetLength(float t0, float t1) const
{
    if (mCount < 2 || !(t0 < t1))
        return 0.0f;
    t0 = std::max(t0, mTimes.front());
    t1 = std::min(t1, mTimes.back());
    if (!(t0 < t1))
        return 0.0f;
    int i = 0;
    while (i < mCount - 2 && !(t0 < mTimes[i + 1]))
        ++i;
    // The end search uses <= where the start search uses <, so a range ending on a shared time
    // stays in the earlier segment: with times 0, 1, 3, the range 0 to 1 lies wholly in segment 0.
    int j = 0;
    while (j < mCount - 2 && !(t1 <= mTimes[j + 1]))
        ++j;
    const float u0 = float(LocalParameter(i, t0));
    const float u1 = float(LocalParameter(j, t1));
    if (i == j)
        return SegmentLength(i, u0, u1);
    float length = SegmentLength(i, u0, 1.0f);
    for (int k = i + 1; k < j; ++k)
        length += mSegmentLengths[k];
    return length + SegmentLength(j, 0.0f, u1);
}

float BezierPath::SegmentLength(int segment, float u0, float u1) const
{
    if (segment < 0 || segment >= mCount - 1)
        return 0.0f;
    u0 = std::max(u0, 0.0f);
    u1 = std::min(u1, 1.0f);
    if (!(u0 < u1))
        return 0.0f;
    const Cubic whole{mPoints[segment], mControlPoints[2 * segment], mControlPoints[2 * segment + 1],
                      mPoints[segment + 1]};
    Cubic head, tail, ignored;
    // The first split cuts at u1, so u0 must be rescaled to the shorter head: for 0.25 to 0.5 the
    // second split is at 0.5. The test above guarantees u1 > 0 for the division.
    Split(whole, u1, head, ignored);
    Split(head, double(u0) / double(u1), ignored, tail);
    return AdaptiveLength(tail, 0);
}

} // namespace Gliv
