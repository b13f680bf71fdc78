#include "game/menus/StreamerEffect.h"

#include "foundation/Color.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/RenderDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Gliv {

namespace {

int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }

GlivVertex2D RayVertex(double x, double y, float u, float v) {
    GlivVertex2D vertex;
    vertex.mX = static_cast<float>(x);
    vertex.mY = static_cast<float>(y);
    vertex.mU = u;
    vertex.mV = v;
    return vertex;
}

// The part of a triangle inside a box, as a convex polygon of up to seven
// corners; texture coordinates are affine over a triangle, so they follow the
// cut edges linearly.
int ClipTriangle(const GlivVertex2D* triangle, const TRect<float>& box, GlivVertex2D* out) {
    GlivVertex2D a[7];
    GlivVertex2D b[7];
    int count = 3;
    std::copy(triangle, triangle + 3, a);
    const auto pass = [&](GlivVertex2D* in, GlivVertex2D* result, auto inside, auto cut) {
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const GlivVertex2D& p = in[i];
            const GlivVertex2D& q = in[(i + 1) % count];
            const bool pIn = inside(p);
            if (pIn)
                result[n++] = p;
            if (pIn != inside(q)) {
                const float t = cut(p, q);
                GlivVertex2D v = p;
                v.mX = p.mX + (q.mX - p.mX) * t;
                v.mY = p.mY + (q.mY - p.mY) * t;
                v.mU = p.mU + (q.mU - p.mU) * t;
                v.mV = p.mV + (q.mV - p.mV) * t;
                result[n++] = v;
            }
        }
        count = n;
    };
    const float left = box.mX;
    const float top = box.mY;
    const float right = box.mX + box.mWidth;
    const float bottom = box.mY + box.mHeight;
    pass(a, b, [&](const GlivVertex2D& v) { return v.mX >= left; },
         [&](const GlivVertex2D& p, const GlivVertex2D& q) { return (left - p.mX) / (q.mX - p.mX); });
    pass(b, a, [&](const GlivVertex2D& v) { return v.mX <= right; },
         [&](const GlivVertex2D& p, const GlivVertex2D& q) { return (right - p.mX) / (q.mX - p.mX); });
    pass(a, b, [&](const GlivVertex2D& v) { return v.mY >= top; },
         [&](const GlivVertex2D& p, const GlivVertex2D& q) { return (top - p.mY) / (q.mY - p.mY); });
    pass(b, a, [&](const GlivVertex2D& v) { return v.mY <= bottom; },
         [&](const GlivVertex2D& p, const GlivVertex2D& q) { return (bottom - p.mY) / (q.mY - p.mY); });
    std::copy(a, a + count, out);
    return count;
}

} // namespace

int ClipStreamerTriangles(const GlivVertex2D (*triangles)[3], int count, const TRect<float>& box,
                          GlivVertex2D (*out)[3]) {
    int made = 0;
    for (int i = 0; i < count; ++i) {
        GlivVertex2D polygon[7];
        const int corners = ClipTriangle(triangles[i], box, polygon);
        for (int k = 1; k + 1 < corners; ++k) {
            out[made][0] = polygon[0];
            out[made][1] = polygon[k];
            out[made][2] = polygon[k + 1];
            ++made;
        }
    }
    return made;
}

StreamerEffect::StreamerEffect()
    : mAngle(RandFloat(static_cast<float>(2.0 * std::numbers::pi))), mImage(GetImageById(IMAGE_QUESTOBJECT_STREAK)) {
    mSpinCurve.SetConstant(0.0);
    mLengthCurve.SetConstant(1000.0);
    mAlphaCurve.SetConstant(1.0);
    mAngleOffsetCurve.SetConstant(0.0);
}

void StreamerEffect::Spin() {
    const double step = mSpinCurve.GetOutValue();
    mAngle += mReversed ? -step : step;
}

void StreamerEffect::GetQuad(GlivVertex2D* vertices, double nearRadius) {
    const double angle = mAngle + mAngleOffsetCurve.GetOutValue();
    const double dx = std::cos(angle);
    const double dy = std::sin(angle);
    const double ex = std::cos(angle - std::numbers::pi / 2.0);
    const double ey = std::sin(angle - std::numbers::pi / 2.0);
    const double farRadius = nearRadius + mLengthScale * mLengthCurve.GetOutValue();
    const double nearX = mX + nearRadius * dx;
    const double nearY = mY + nearRadius * dy;
    const double farX = mX + farRadius * dx;
    const double farY = mY + farRadius * dy;
    const double nearHalf = mInnerWidth / 2.0;
    const double farHalf = mOuterWidth / 2.0;
    const double k = ArtHeight() / 1200.0;
    const double o1x = (farX - farHalf * ex) * k, o1y = (farY - farHalf * ey) * k;
    const double o2x = (farX + farHalf * ex) * k, o2y = (farY + farHalf * ey) * k;
    const double i1x = (nearX + nearHalf * ex) * k, i1y = (nearY + nearHalf * ey) * k;
    const double i2x = (nearX - nearHalf * ex) * k, i2y = (nearY - nearHalf * ey) * k;
    vertices[0] = RayVertex(o1x, o1y, 0.0f, 0.0f);
    vertices[1] = RayVertex(i1x, i1y, 1.0f, 1.0f);
    vertices[2] = RayVertex(i2x, i2y, 0.0f, 1.0f);
    vertices[3] = RayVertex(i1x, i1y, 1.0f, 1.0f);
    vertices[4] = RayVertex(o1x, o1y, 0.0f, 0.0f);
    vertices[5] = RayVertex(o2x, o2y, 1.0f, 0.0f);
}

int StreamerEffect::GetTriangles(Graphics* g, const TRect<float>* within, GlivVertex2D (*out)[3]) {
    // Without the 3D device the ray starts at its origin: the software
    // blitter has no room for the gap.
    const double nearRadius = g->Get3D() != nullptr ? mInnerRadius : 0.0;
    GlivVertex2D triangles[2][3];
    GetQuad(&triangles[0][0], nearRadius);
    if (within != nullptr)
        return ClipStreamerTriangles(triangles, 2, *within, out);
    std::copy(&triangles[0][0], &triangles[0][0] + 6, &out[0][0]);
    return 2;
}

Color StreamerEffect::GetColor() {
    const Color mixed = Utils::LerpColor(Color(mColor), Color(mColor2), static_cast<float>(mColorMix));
    return Color(mixed.mRed, mixed.mGreen, mixed.mBlue, static_cast<int>(mAlphaCurve.GetOutValue() * 255.0));
}

void StreamerEffect::Draw(Graphics* g, const TRect<float>* within) {
    g->SetColor(Color::White);
    GlivVertex2D triangles[kMostClippedTriangles][3];
    const int count = GetTriangles(g, within, triangles);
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
                             const TRect<float>* within) {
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
            const std::uint32_t diffuse = static_cast<std::uint32_t>(color.mAlpha) << 24 |
                                          static_cast<std::uint32_t>(color.mRed) << 16 |
                                          static_cast<std::uint32_t>(color.mGreen) << 8 |
                                          static_cast<std::uint32_t>(color.mBlue);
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
    for (const Group& group : groups)
        g->DrawTrianglesTex(group.mImage, reinterpret_cast<const GlivVertex2D(*)[3]>(group.mVertices.data()),
                            static_cast<int>(group.mVertices.size() / 3));
    g->SetDrawMode(DrawMode_Normal);
    g->SetColorizeImages(false);
}

} // namespace Gliv
