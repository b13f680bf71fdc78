#include "game/menus/RelicOutlines.h"

#include "foundation/MathConstants.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace Gliv {

namespace {

struct Pt {
    double x = 0.0;
    double y = 0.0;
};

Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
Pt operator*(Pt a, double s) { return {a.x * s, a.y * s}; }
double Length(Pt a) { return std::hypot(a.x, a.y); }

// The right half of each silhouette, from the top of the vertical axis down
// to its bottom; the left half is its mirror image. The corners are rounded
// off afterwards, so a pointed feature needs its points close together.
const std::vector<Pt>& LanternHalf()
{
    // A tall lantern: finial, ribbed dome with wide eaves, a glazed body
    // between two pillars, a stepped base and a broad foot.
    static const std::vector<Pt> half = {
        {0, -406},  {20, -400},  {33, -382},  {31, -360},  {17, -344},  {15, -326},  {60, -306},
        {120, -276}, {170, -242}, {206, -210}, {210, -196}, {196, -186}, {160, -180}, {150, -170},
        {174, -152}, {180, -132}, {168, -112}, {166, 130},  {180, 148},  {180, 174},  {150, 192},
        {194, 214},  {220, 244},  {220, 288},  {192, 308},  {120, 320},  {150, 344},  {200, 368},
        {208, 390},  {184, 402},  {0, 402}};
    return half;
}

const std::vector<Pt>& ChaliceHalf()
{
    // A wide-lipped chalice: deep bowl, collar, a knot, a slim stem and a
    // stepped foot.
    static const std::vector<Pt> half = {
        {0, -282}, {150, -282}, {194, -280}, {206, -266}, {198, -248}, {190, -200}, {172, -140},
        {142, -86}, {102, -48},  {62, -28},   {44, -14},   {50, 0},     {70, 10},    {74, 30},
        {64, 50},  {42, 60},    {34, 80},    {32, 168},   {42, 188},   {84, 212},   {142, 238},
        {178, 260}, {182, 280}, {160, 292},  {0, 292}};
    return half;
}

const std::vector<Pt>& MirrorHalf()
{
    // A hand mirror: an oval frame, a waisted neck, a long handle and a
    // round pommel.
    static const std::vector<Pt> half = [] {
        std::vector<Pt> points;
        for (int deg = 0; deg <= 150; deg += 10) {
            const double t = deg * kPi / 180.0;
            points.push_back({226.0 * std::sin(t), -122.0 - 246.0 * std::cos(t)});
        }
        const std::vector<Pt> tail = {{74, 114}, {54, 130}, {52, 150}, {64, 164}, {62, 182}, {46, 196},
                                      {42, 296}, {60, 316}, {72, 344}, {56, 372}, {0, 380}};
        points.insert(points.end(), tail.begin(), tail.end());
        return points;
    }();
    return half;
}

const std::vector<Pt>& CrownHalf()
{
    // A crown of five flame-shaped spikes, each tipped with an ember, on a
    // flared band with a heavy rim.
    static const std::vector<Pt> half = {
        {0, -262},   {20, -256},  {28, -238},  {20, -220},  {40, -160},  {80, -100},  {100, -84},
        {122, -140}, {140, -196}, {144, -214}, {160, -222}, {178, -212}, {176, -194}, {196, -120},
        {214, -70},  {232, -100}, {256, -146}, {262, -162}, {280, -166}, {290, -150}, {280, -132},
        {272, -60},  {262, -30},  {256, 60},   {272, 96},   {276, 144},  {258, 176},  {200, 192},
        {0, 198}};
    return half;
}

const std::vector<Pt>& StarHalf()
{
    // An eight-pointed star, long points at the compass quarters and short
    // ones between, held up by a knotted stand on a round foot.
    static const std::vector<Pt> half = [] {
        std::vector<Pt> points;
        const double cy = -72.0;
        auto polar = [&](double deg, double r) {
            const double t = deg * kPi / 180.0;
            return Pt{r * std::sin(t), cy - r * std::cos(t)};
        };
        const double tips[4] = {282, 196, 270, 196};
        for (int k = 0; k < 4; ++k) {
            const double a = 45.0 * k;
            points.push_back(polar(a - 4.0, tips[k] - 14));
            points.push_back(polar(a, tips[k]));
            points.push_back(polar(a + 4.0, tips[k] - 14));
            points.push_back(polar(a + 22.5, 112));
        }
        points.erase(points.begin());
        const std::vector<Pt> stand = {{42, 56},   {36, 116}, {62, 146},  {60, 172},  {42, 188},
                                       {46, 228},  {120, 260}, {162, 286}, {162, 310}, {0, 318}};
        points.insert(points.end(), stand.begin(), stand.end());
        return points;
    }();
    return half;
}

// The closed control polygon: right half down, left half back up.
std::vector<Pt> MirroredLoop(const std::vector<Pt>& half)
{
    std::vector<Pt> loop = half;
    for (std::size_t i = half.size() - 1; i-- > 1;)
        loop.push_back({-half[i].x, half[i].y});
    return loop;
}

// A centripetal Catmull-Rom curve through the control points: the curve
// keeps every designed point and does not overshoot between close ones.
std::vector<Pt> Smooth(const std::vector<Pt>& loop, int samples)
{
    const std::size_t n = loop.size();
    std::vector<Pt> curve;
    curve.reserve(n * static_cast<std::size_t>(samples));
    auto knot = [](Pt a, Pt b) { return std::sqrt(std::max(Length(b - a), 1e-6)); };
    for (std::size_t i = 0; i < n; ++i) {
        const Pt p0 = loop[(i + n - 1) % n];
        const Pt p1 = loop[i];
        const Pt p2 = loop[(i + 1) % n];
        const Pt p3 = loop[(i + 2) % n];
        const double t1 = knot(p0, p1);
        const double t2 = t1 + knot(p1, p2);
        const double t3 = t2 + knot(p2, p3);
        for (int k = 0; k < samples; ++k) {
            const double t = t1 + (t2 - t1) * k / samples;
            const Pt a1 = p0 * ((t1 - t) / t1) + p1 * (t / t1);
            const Pt a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
            const Pt a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
            const Pt b1 = a1 * ((t2 - t) / t2) + a2 * (t / t2);
            const Pt b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
            curve.push_back(b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1)));
        }
    }
    return curve;
}

// count points evenly spaced along the closed curve, the first where it
// crosses x = 0 highest up, the rest in the curve's order.
std::vector<Pt> Resample(const std::vector<Pt>& curve, int count)
{
    const std::size_t n = curve.size();
    std::size_t startSeg = 0;
    double startT = 0.0;
    double bestY = 1e9;
    for (std::size_t i = 0; i < n; ++i) {
        const Pt a = curve[i];
        const Pt b = curve[(i + 1) % n];
        if ((a.x <= 0.0 && b.x > 0.0) || (a.x >= 0.0 && b.x < 0.0)) {
            const double t = a.x / (a.x - b.x);
            const double y = a.y + (b.y - a.y) * t;
            if (y < bestY) {
                bestY = y;
                startSeg = i;
                startT = t;
            }
        }
    }
    std::vector<Pt> walk;
    walk.reserve(n + 2);
    const Pt s0 = curve[startSeg];
    const Pt s1 = curve[(startSeg + 1) % n];
    walk.push_back(s0 + (s1 - s0) * startT);
    for (std::size_t k = 1; k <= n; ++k)
        walk.push_back(curve[(startSeg + k) % n]);
    walk.push_back(walk.front());

    double total = 0.0;
    for (std::size_t i = 0; i + 1 < walk.size(); ++i)
        total += Length(walk[i + 1] - walk[i]);
    const double step = total / count;
    std::vector<Pt> out;
    out.reserve(static_cast<std::size_t>(count));
    std::size_t seg = 0;
    double segStart = 0.0;
    for (int k = 0; k < count; ++k) {
        const double at = step * k;
        while (seg + 1 < walk.size() - 1 && segStart + Length(walk[seg + 1] - walk[seg]) < at) {
            segStart += Length(walk[seg + 1] - walk[seg]);
            ++seg;
        }
        const double len = Length(walk[seg + 1] - walk[seg]);
        const double t = len > 0.0 ? std::clamp((at - segStart) / len, 0.0, 1.0) : 0.0;
        out.push_back(walk[seg] + (walk[seg + 1] - walk[seg]) * t);
    }
    return out;
}

double SquaredDistanceToLoop(const std::vector<Pt>& loop, Pt p)
{
    double best = 1e18;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const Pt a = loop[i];
        const Pt ab = loop[(i + 1) % loop.size()] - a;
        const double len2 = ab.x * ab.x + ab.y * ab.y;
        double t = len2 > 0.0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        const Pt d = a + ab * t - p;
        best = std::min(best, d.x * d.x + d.y * d.y);
    }
    return best;
}

bool Inside(const std::vector<Pt>& loop, Pt p)
{
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Pt a = loop[i];
        const Pt b = loop[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The outline moved distance out (sign 1) or in (sign -1). The true offset
// curve of a polygon runs along each point's normal and round each corner,
// less the stretches that come closer than distance to some other part of
// the outline; walked in the outline's order its remaining pieces come in
// order too. Point i takes the piece of its own stretch nearest its normal;
// a point in a hollow narrower than twice the distance has none, and takes
// the place where the pieces on either side of the hollow meet.
std::vector<Pt> Offset(const std::vector<Pt>& loop, double distance, double sign)
{
    const std::size_t n = loop.size();
    auto clear = [&](Pt p) {
        return SquaredDistanceToLoop(loop, p) >= distance * distance * 0.998 && Inside(loop, p) == (sign < 0.0);
    };
    constexpr int kFan = 15;
    constexpr double kFanStep = 0.1;
    std::vector<Pt> out(n);
    std::vector<bool> found(n, false);
    // The first and last clear points of each point's fan, in the walk's order.
    std::vector<Pt> first(n);
    std::vector<Pt> last(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Pt t = loop[(i + 1) % n] - loop[(i + n - 1) % n];
        const double len = Length(t);
        const Pt normal = (len > 0.0 ? Pt{t.y / len, -t.x / len} : Pt{0.0, -1.0}) * sign;
        const double base = std::atan2(normal.y, normal.x);
        int best = kFan + 1;
        for (int k = -kFan; k <= kFan; ++k) {
            // Walking the outline clockwise (sign 1) the fan of an outer
            // corner turns clockwise too, that is towards larger angles.
            const double angle = base + sign * kFanStep * k;
            const Pt p = loop[i] + Pt{std::cos(angle), std::sin(angle)} * distance;
            if (!clear(p))
                continue;
            if (!found[i])
                first[i] = p;
            last[i] = p;
            found[i] = true;
            if (std::abs(k) < best) {
                best = std::abs(k);
                out[i] = p;
            }
        }
    }
    const auto anyFound = std::find(found.begin(), found.end(), true);
    if (anyFound == found.end())
        return loop;
    const auto start = static_cast<std::size_t>(anyFound - found.begin());
    for (std::size_t k = 1; k <= n; ++k) {
        const std::size_t i = (start + k) % n;
        if (found[i])
            continue;
        const std::size_t before = (i + n - 1) % n;
        std::size_t after = i;
        std::size_t run = 0;
        while (!found[after]) {
            after = (after + 1) % n;
            ++run;
        }
        const Pt from = last[before];
        const Pt to = first[after];
        for (std::size_t j = 0; j < run; ++j)
            out[(i + j) % n] = from + (to - from) * ((j + 1.0) / (run + 1.0));
        for (std::size_t j = 0; j < run; ++j)
            found[(i + j) % n] = true;
    }
    return out;
}

struct BuiltOutline {
    std::vector<float> outline;
    std::vector<float> inner;
    std::vector<float> pushed;
    RelicOutline view;
};

std::vector<float> Flatten(const std::vector<Pt>& points)
{
    std::vector<float> flat;
    flat.reserve(points.size() * 2);
    for (const Pt& p : points) {
        flat.push_back(static_cast<float>(p.x));
        flat.push_back(static_cast<float>(p.y));
    }
    return flat;
}

void Build(BuiltOutline& built, const std::vector<Pt>& half, int count)
{
    const std::vector<Pt> edge = Resample(Smooth(MirroredLoop(half), 12), count);
    built.outline = Flatten(edge);
    built.inner = Flatten(Offset(edge, kRelicRimInset, -1.0));
    built.pushed = Flatten(Offset(edge, kRelicOutlinePush, 1.0));
    built.view = {built.outline.data(), built.inner.data(), built.pushed.data(), count};
}

} // namespace

const RelicOutline& GetRelicOutline(int relic)
{
    static const std::array<BuiltOutline, kRelicCount> outlines = [] {
        std::array<BuiltOutline, kRelicCount> all;
        Build(all[0], LanternHalf(), 353);
        Build(all[1], ChaliceHalf(), 251);
        Build(all[2], MirrorHalf(), 349);
        Build(all[3], CrownHalf(), 353);
        Build(all[4], StarHalf(), 349);
        return all;
    }();
    static const RelicOutline empty;
    if (relic < 0 || relic >= kRelicCount)
        return empty;
    return outlines[static_cast<std::size_t>(relic)].view;
}

} // namespace Gliv
