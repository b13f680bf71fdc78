/*
 * Draws rays of light as textured quads, cut down before drawing to the area where they can add
 * light. For each ray GetQuad builds two triangles from the angle, the curves and the widths, and
 * GetTriangles cuts them by texture coordinate and by the caller's region; Draw then lays one ray,
 * while DrawAll gathers many into one call per image. A half-plane keeps the points where mNx * x
 * + mNy * y is at most mLimit, and both the cutting and the region builders rest on that form.
 * Spin advances the angle; drawing only reads it.
 */
#include "game/menus/StreamerEffect.h"

#include "foundation/Color.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace Gliv {

namespace {

// Falls back to 1200 lines, the design height, so that the scale is 1 when there is no app or no
// art height yet.
int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

GlivVertex2D RayVertex(double x, double y, float u, float v) {
    GlivVertex2D vertex;
    vertex.mX = static_cast<float>(x);
    vertex.mY = static_cast<float>(y);
    vertex.mU = u;
    vertex.mV = v;
    return vertex;
}

// The part of a convex polygon of corners corners (at most kMostCorners)
// inside the half-planes, as a convex polygon of up to corners + planeCount
// corners; with texels, the half-planes face the texture coordinates instead
// of the place. Every attribute is affine over a triangle, so each follows
// the cut edges linearly.
constexpr int kMostCorners = 3 + kTexelPlanes + kMostClipPlanes;

int ClipPolygon(const GlivVertex2D* polygon, int corners, const StreamerHalfPlane* planes, int planeCount,
                bool texels, GlivVertex2D* out) {
    GlivVertex2D a[kMostCorners];
    GlivVertex2D b[kMostCorners];
    float reach[kMostCorners];
    // Most planes leave a ray whole: it is read where it lies until one cuts
    // it, and only a cut polygon is written anew.
    const GlivVertex2D* in = polygon;
    GlivVertex2D* result = a;
    // A polygon with no corners is allowed: every plane then finds allIn still true and the result
    // is 0 corners. ClipStreamerRay counts on this when its first cut leaves nothing.
    int count = corners;
    for (int k = 0; k < planeCount; ++k) {
        const StreamerHalfPlane& plane = planes[k];
        bool allIn = true;
        bool anyIn = false;
        for (int i = 0; i < count; ++i) {
            const GlivVertex2D& v = in[i];
            reach[i] = texels ? plane.mNx * v.mU + plane.mNy * v.mV : plane.mNx * v.mX + plane.mNy * v.mY;
            // A corner exactly on the limit is inside, so a plane that merely touches the polygon
            // cuts nothing.
            const bool inside = reach[i] <= plane.mLimit;
            allIn = allIn && inside;
            anyIn = anyIn || inside;
        }
        if (allIn)
            continue;
        if (!anyIn)
            return 0;
        int n = 0;
        // Walks the edges p to q in order, keeping each inside p and adding a corner where an edge
        // crosses the plane. On a convex polygon at most two edges cross and at least one corner
        // is lost, so a plane adds one corner at most, which is what kMostCorners leaves room for.
        for (int i = 0; i < count; ++i) {
            const int j = i + 1 == count ? 0 : i + 1;
            const GlivVertex2D& p = in[i];
            const GlivVertex2D& q = in[j];
            const float rp = reach[i];
            const float rq = reach[j];
            const bool pIn = rp <= plane.mLimit;
            if (pIn)
                result[n++] = p;
            // Only an edge with one end inside gets here, so rp and rq differ and the division is
            // sound. With rp 2, rq 6 and limit 3, t is 0.25. Fields other than place and texture
            // coordinates are taken from p.
            if (pIn != (rq <= plane.mLimit)) {
                const float t = (plane.mLimit - rp) / (rq - rp);
                GlivVertex2D v = p;
                v.mX = p.mX + (q.mX - p.mX) * t;
                v.mY = p.mY + (q.mY - p.mY) * t;
                v.mU = p.mU + (q.mU - p.mU) * t;
                v.mV = p.mV + (q.mV - p.mV) * t;
                result[n++] = v;
            }
        }
        count = n;
        in = result;
        // The next cut has to write to the array it is not reading: the first goes from the input
        // to a, the second from a to b, the third back to a.
        result = result == a ? b : a;
    }
    std::copy(in, in + count, out);
    return count;
}

// A lower bound is written as a negated upper one: x >= 0.25 becomes -x <= -0.25.
std::array<StreamerHalfPlane, kTexelPlanes> BoxPlanes(const TRect<float>& box) {
    return {{{-1.0f, 0.0f, -box.mX},
             {1.0f, 0.0f, box.mX + box.mWidth},
             {0.0f, -1.0f, -box.mY},
             {0.0f, 1.0f, box.mY + box.mHeight}}};
}

// The polygon as a fan of triangles appended at out[made]; their number.
int Fan(const GlivVertex2D* polygon, int corners, GlivVertex2D (*out)[3], int made) {
    // Works because the polygon is convex. Five corners give (0,1,2), (0,2,3) and (0,3,4); fewer
    // than three give nothing.
    for (int k = 1; k + 1 < corners; ++k) {
        out[made][0] = polygon[0];
        out[made][1] = polygon[k];
        out[made][2] = polygon[k + 1];
        ++made;
    }
    return made;
}

} // namespace

TRect<float> SeenTexelCoords(Image* image) {
    const SeenRows rows = SeenRows::Of(image, 0);
    const TRect<int> box = rows.GetBox();
    // Unreadable or wholly clear images get the full texture, which means no cut.
    if (box.mWidth <= 0)
        return TRect<float>(0.0f, 0.0f, 1.0f, 1.0f);
    const int width = rows.GetWidth();
    const int height = rows.GetHeight();
    const int left = box.mX;
    // right and bottom are the last seen texels themselves, not one past them as in the box.
    const int right = box.mX + box.mWidth - 1;
    const int top = box.mY;
    const int bottom = box.mY + box.mHeight - 1;
    // A sample at u reads the two texels round u * width - 0.5: it reads a
    // seen one only from half a texel before the first to half a texel
    // after the last. A texel further out rounds safely past that. A
    // repeating texture's samples within half a texel of one edge read the
    // texels of the other as well: a seen texel on one edge keeps the
    // other edge whole.
    const float u0 = right == width - 1 ? 0.0f : std::max(0.0f, static_cast<float>(left - 1) / static_cast<float>(width));
    // For a width of 64 and seen columns 10 to 50 the samples that matter run from 9.5 to 51.5
    // texels; the cut is set at 9/64 and 52/64, half a texel further out on each side.
    const float u1 = left == 0 ? 1.0f : std::min(1.0f, static_cast<float>(right + 2) / static_cast<float>(width));
    const float v0 =
        bottom == height - 1 ? 0.0f : std::max(0.0f, static_cast<float>(top - 1) / static_cast<float>(height));
    const float v1 = top == 0 ? 1.0f : std::min(1.0f, static_cast<float>(bottom + 2) / static_cast<float>(height));
    return TRect<float>(u0, v0, u1 - u0, v1 - v0);
}

int ClipStreamerRay(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& texels,
                    const StreamerHalfPlane* planes, int planeCount, GlivVertex2D (*out)[3]) {
    // Planes beyond the limit are ignored to fit the fixed buffers. That only leaves more of the
    // ray standing. The caller's out needs room for planeCount + 5 triangles per input triangle: 3
    // corners, 4 from the texture box and one per plane, less 2 for the fan.
    planeCount = std::min(planeCount, kMostClipPlanes);
    const std::array<StreamerHalfPlane, kTexelPlanes> texelPlanes = BoxPlanes(texels);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        GlivVertex2D seen[kMostCorners];
        GlivVertex2D polygon[kMostCorners];
        const int seenCorners =
            ClipPolygon(triangles[i], 3, texelPlanes.data(), static_cast<int>(texelPlanes.size()), true, seen);
        // The first cut interpolated the places along with the texture coordinates, so this one
        // can go by place on its result. With planeCount 0 the planes are not read and may be
        // null.
        const int corners = ClipPolygon(seen, seenCorners, planes, planeCount, false, polygon);
        made = Fan(polygon, corners, out, made);
    }
    return made;
}

std::vector<StreamerHalfPlane> BoxHalfPlanes(const TRect<float>& box) {
    const std::array<StreamerHalfPlane, kTexelPlanes> planes = BoxPlanes(box);
    return std::vector<StreamerHalfPlane>(planes.begin(), planes.end());
}

int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const StreamerHalfPlane* planes,
                          int planeCount, GlivVertex2D (*out)[3]) {
    // With no texture cut, out needs room for planeCount + 1 triangles per input triangle, so 5
    // when cutting to a box.
    planeCount = std::min(planeCount, kMostClipPlanes);
    int made = 0;
    for (int i = 0; i < count; ++i) {
        GlivVertex2D polygon[kMostCorners];
        made = Fan(polygon, ClipPolygon(triangles[i], 3, planes, planeCount, false, polygon), out, made);
    }
    return made;
}

int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& box,
                          GlivVertex2D (*out)[3]) {
    const std::vector<StreamerHalfPlane> planes = BoxHalfPlanes(box);
    return ClipStreamerTriangles(triangles, count, planes.data(), static_cast<int>(planes.size()), out);
}

std::vector<StreamerHalfPlane> SeenTexelRegion(Image* image, float margin) {
    return SeenTexelRegion(SeenRows::Of(image, 0), margin);
}

std::vector<StreamerHalfPlane> SeenTexelRegion(const SeenRows& rows, float margin) {
    // An empty list cuts nothing when passed on as a region, so a picture without seen texels
    // leaves the rays whole.
    if (rows.GetBox().mWidth <= 0)
        return {};
    // The region is a sixteen-sided convex outline, with a side facing every 22.5 degrees. Hollows
    // in the picture are filled in, so it can be larger than the seen shape but never cuts into
    // it.
    constexpr int kDirections = 16;
    std::vector<StreamerHalfPlane> planes(kDirections);
    for (int i = 0; i < kDirections; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kDirections;
        planes[i].mNx = static_cast<float>(std::cos(angle));
        planes[i].mNy = static_cast<float>(std::sin(angle));
    }
    // Each row's first and last seen texel hold every extreme corner.
    std::vector<double> farthest(kDirections, -std::numeric_limits<double>::infinity());
    // Texels count as squares, not points: a single one at (3, 2) has corners at x 3 and 4 and y 2
    // and 3, so the side facing right gets 4 and the one facing down gets 3.
    for (int y = 0; y < rows.GetHeight(); ++y) {
        if (rows.RowBegin(y) == rows.RowEnd(y))
            continue;
        const int first = rows.RowBegin(y)->mFirst;
        const int end = (rows.RowEnd(y) - 1)->mEnd;
        for (const double cx : {static_cast<double>(first), static_cast<double>(end)})
            for (const double cy : {static_cast<double>(y), static_cast<double>(y + 1)})
                for (int i = 0; i < kDirections; ++i)
                    farthest[i] = std::max(farthest[i], planes[i].mNx * cx + planes[i].mNy * cy);
    }
    // The normals have length one, so margin is a true distance in texels: with margin 5 those two
    // limits become 9 and 8.
    for (int i = 0; i < kDirections; ++i)
        planes[i].mLimit = static_cast<float>(farthest[i] + margin);
    return planes;
}

// Shifting a region leaves its normals alone. A right side with limit 9 moved by dx 20 ends at 29,
// and its left side, whose normal is -1, drops by 20.
void MoveHalfPlanes(std::vector<StreamerHalfPlane>& planes, float dx, float dy) {
    for (StreamerHalfPlane& plane : planes)
        plane.mLimit += plane.mNx * dx + plane.mNy * dy;
}

StreamerEffect::StreamerEffect()
    : mAngle(RandFloat(static_cast<float>(2.0 * std::numbers::pi))), mImage(GetImageById(IMAGE_QUESTOBJECT_STREAK)) {
    // Until other curves are set the ray stands still, 1000 design units long before mLengthScale,
    // at full alpha.
    mSpinCurve.SetConstant(0.0);
    mLengthCurve.SetConstant(1000.0);
    mAlphaCurve.SetConstant(1.0);
    mAngleOffsetCurve.SetConstant(0.0);
}

void StreamerEffect::Spin() {
    // The step is in radians per call, so the speed depends on how often Spin is called. The angle
    // is not wrapped; sine and cosine take it as it grows.
    const double step = mSpinCurve.GetOutValue();
    mAngle += mReversed ? -step : step;
}

void StreamerEffect::GetQuad(GlivVertex2D* vertices, double nearRadius) {
    const double angle = mAngle + mAngleOffsetCurve.GetOutValue();
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    // (ex, ey) is the ray's direction turned a quarter, the way its width is measured: at angle 0
    // the ray runs along (1, 0) and its width along (0, -1).
    const double ex = std::cos(angle - std::numbers::pi / 2.0);
    const double ey = std::sin(angle - std::numbers::pi / 2.0);
    // The length counts from the near end, so a larger gap moves the ray outward without
    // shortening it: a gap of 100 and a length of 1000 end at 1100.
    const double farRadius = nearRadius + mLengthScale * mLengthCurve.GetOutValue();
    const double nearX = mX + nearRadius * dx;
    const double nearY = mY + nearRadius * dy;
    const double farX = mX + farRadius * dx;
    const double farY = mY + farRadius * dy;
    const double nearHalf = mInnerWidth / 2.0;
    const double farHalf = mOuterWidth / 2.0;
    // Everything up to here, the origin included, is in design units; at an art height of 600 all
    // of it is halved.
    const double k = ArtHeight() / 1200.0;
    const double o1x = (farX - farHalf * ex) * k, o1y = (farY - farHalf * ey) * k;
    const double o2x = (farX + farHalf * ex) * k, o2y = (farY + farHalf * ey) * k;
    const double i1x = (nearX + nearHalf * ex) * k, i1y = (nearY + nearHalf * ey) * k;
    const double i2x = (nearX - nearHalf * ex) * k, i2y = (nearY - nearHalf * ey) * k;
    // The far end has v 0 and the near end v 1, while u runs from 0 to 1 across the width. Both
    // triangles use the diagonal from o1 to i1 with equal coordinates, so the texture meets there
    // without a seam.
    vertices[0] = RayVertex(o1x, o1y, 0.0f, 0.0f);
    vertices[1] = RayVertex(i1x, i1y, 1.0f, 1.0f);
    vertices[2] = RayVertex(i2x, i2y, 0.0f, 1.0f);
    vertices[3] = RayVertex(i1x, i1y, 1.0f, 1.0f);
    vertices[4] = RayVertex(o1x, o1y, 0.0f, 0.0f);
    vertices[5] = RayVertex(o2x, o2y, 1.0f, 0.0f);
}

int StreamerEffect::GetTriangles(Graphics* g, const std::vector<StreamerHalfPlane>* within,
                                 GlivVertex2D (*out)[3]) {
    // Without the 3D device the ray starts at its origin: the software
    // blitter has no room for the gap.
    const double nearRadius = g->Get3D() != nullptr ? mInnerRadius : 0.0;
    GlivVertex2D triangles[2][3];
    GetQuad(&triangles[0][0], nearRadius);
    // Finding the seen coordinates scans the whole image, so the result is kept until mImage
    // points to another one. New pixels in the same image are not noticed.
    if (mSeenOf != mImage) {
        mSeenCoords = SeenTexelCoords(mImage);
        mSeenOf = mImage;
    }
    // The ray's clear edges add no light yet cost their fill: with the 3D
    // device, whose filtering the cut allows for, the ray is cut to where its
    // texture is seen.
    const bool cut = g->Get3D() != nullptr &&
                     (mSeenCoords.mX > 0.0f || mSeenCoords.mY > 0.0f || mSeenCoords.mX + mSeenCoords.mWidth < 1.0f ||
                      mSeenCoords.mY + mSeenCoords.mHeight < 1.0f);
    // When only a region is given, the full 0 to 1 box stands in for the texture cut. The ray's
    // corners lie exactly on its limits, so it removes nothing.
    if (cut || within != nullptr)
        return ClipStreamerRay(triangles, 2, cut ? mSeenCoords : TRect<float>(0.0f, 0.0f, 1.0f, 1.0f),
                               within != nullptr ? within->data() : nullptr,
                               within != nullptr ? static_cast<int>(within->size()) : 0, out);
    std::copy(&triangles[0][0], &triangles[0][0] + 6, &out[0][0]);
    return 2;
}

Color StreamerEffect::GetColor() {
    // Only red, green and blue come from the mix; the alpha of both colours is ignored in favour
    // of the curve. A curve value of 0.5 gives 127, since the cast truncates.
    const Color mixed = Utils::LerpColor(Color(mColor), Color(mColor2), static_cast<float>(mColorMix));
    return Color(mixed.mRed, mixed.mGreen, mixed.mBlue, static_cast<int>(mAlphaCurve.GetOutValue() * 255.0));
}

void StreamerEffect::Draw(Graphics* g, const std::vector<StreamerHalfPlane>* within) {
    g->SetColor(Color::White);
    GlivVertex2D triangles[kMostClippedTriangles][3];
    const int count = GetTriangles(g, within, triangles);
    // Nothing is left when the region misses the ray; leaving here comes before the draw mode and
    // colourising are touched.
    if (count == 0)
        return;
    g->SetColorizeImages(true);
    g->SetDrawMode(DrawMode_Additive);
    g->SetColor(GetColor());
    g->DrawTrianglesTex(mImage, triangles, count);
    g->SetColor(Color::White);
    g->SetDrawMode(DrawMode_Normal);
    g->SetColorizeImages(false);
}

void StreamerEffect::DrawAll(Graphics* g, const std::vector<const std::vector<StreamerEffect*>*>& lists,
                             const std::vector<StreamerHalfPlane>* within) {
    // Without the device each ray is drawn alone by its own call. With it, rays that share an
    // image can be joined in one list whatever their order, because added light sums to the same
    // result.
    if (g->Get3D() == nullptr) {
        for (const std::vector<StreamerEffect*>* list : lists)
            for (StreamerEffect* streamer : *list)
                streamer->Draw(g, within);
        return;
    }
    struct Group {
        Image* mImage;
        std::vector<GlivVertex2D> mVertices;
    };
    std::vector<Group> groups;
    g->SetColorizeImages(true);
    for (const std::vector<StreamerEffect*>* list : lists) {
        for (StreamerEffect* streamer : *list) {
            GlivVertex2D triangles[kMostClippedTriangles][3];
            const int count = streamer->GetTriangles(g, within, triangles);
            // A vertex colour of 0 would stand for the call's colour; a ray
            // with no alpha adds nothing anyway.
            g->SetColor(streamer->GetColor());
            const Color color = g->GetImageColor();
            if (count == 0 || streamer->mImage == nullptr || color.mAlpha <= 0)
                continue;
            // Each ray has its own tint, which a shared call could not carry, so it is packed into
            // the vertices: alpha 127 with pure red becomes 0x7FFF0000.
            const std::uint32_t diffuse = static_cast<std::uint32_t>(color.mAlpha) << 24 |
                                          static_cast<std::uint32_t>(color.mRed) << 16 |
                                          static_cast<std::uint32_t>(color.mGreen) << 8 |
                                          static_cast<std::uint32_t>(color.mBlue);
            // Groups stand in order of first use and are searched one by one, which suits a
            // handful of different images.
            auto group = std::find_if(groups.begin(), groups.end(),
                                      [&](const Group& each) { return each.mImage == streamer->mImage; });
            if (group == groups.end())
                group = groups.insert(groups.end(), Group{streamer->mImage, {}});
            for (int i = 0; i < count; ++i)
                for (GlivVertex2D vertex : triangles[i]) {
                    vertex.mDiffuse = diffuse;
                    group->mVertices.push_back(vertex);
                }
        }
    }
    g->SetColor(Color::White);
    g->SetDrawMode(DrawMode_Additive);
    // Vertices were added three at a time, so each list divides evenly into triangles, and the
    // vector's unbroken storage is what lets it be read as an array of triples.
    for (const Group& group : groups)
        g->DrawTrianglesTex(group.mImage, reinterpret_cast<const GlivVertex2D(*)[3]>(group.mVertices.data()),
                            static_cast<int>(group.mVertices.size() / 3));
    g->SetDrawMode(DrawMode_Normal);
    g->SetColorizeImages(false);
}

} // namespace Gliv
