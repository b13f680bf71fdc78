#include "game/menus/StreamerEffect.h"

#include "foundation/Color.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/RenderDevice.h"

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

} // namespace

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

void StreamerEffect::Draw(Graphics* g) {
    g->SetColor(Color::White);
    // Without the 3D device the ray starts at its origin: the software
    // blitter has no room for the gap.
    const double nearRadius = g->Get3D() != nullptr ? mInnerRadius : 0.0;
    GlivVertex2D triangles[2][3];
    GetQuad(&triangles[0][0], nearRadius);
    g->SetColorizeImages(true);
    g->SetDrawMode(DrawMode_Additive);
    const Color mixed = Utils::LerpColor(Color(mColor), Color(mColor2), static_cast<float>(mColorMix));
    g->SetColor(Color(mixed.mRed, mixed.mGreen, mixed.mBlue, static_cast<int>(mAlphaCurve.GetOutValue() * 255.0)));
    g->DrawTrianglesTex(mImage, triangles, 2);
    g->SetColor(Color::White);
    g->SetDrawMode(DrawMode_Normal);
    g->SetColorizeImages(false);
}

} // namespace Gliv
