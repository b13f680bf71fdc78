/*
 * Draws one glint over a quest button from three curves: opacity, scale and turn. The constructor
 * rolls the starting angle, the turn and the peak size, so glints on one button differ. Update
 * advances the turn and marks the effect for deletion once the fade has ended or the button is
 * missing, hidden or fully transparent. Draw reads the button's position and alpha afresh, so the
 * glint follows a button that moves or fades.
 */
#include "game/menus/BtnSparkleEffect.h"

#include "foundation/Transform2D.h"
#include "game/app/OrvoButton.h"
#include "game/effects/EffectTypes.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <cstdlib>
#include <numbers>

namespace Gliv {

namespace {

constexpr const char* kSpinCurve = "b;0,0.8,0.01,2,####     CS,E#    ^~SYE";
constexpr const char* kScaleCurve = "b;0,0.5,0.01,2,#6JCjB6)8    )~###    X><uQV'<.a";
constexpr const char* kFadeCurve = "b;0,0.75,0.01,2,####    5~### t~###   v'###";

// The C library's generator, as a fraction of its range.
double RandUnit() { return static_cast<double>(std::rand()) / 2147483647.0; }

} // namespace

BtnSparkleEffect::BtnSparkleEffect() : Effect(TYPE_CUSTOM) {
    // The opacity comes from the fade curve alone.
    mDAlpha = 0;
    mSpinBase = RandUnit() * 2 * std::numbers::pi;
    // The sign picks the direction of the turn: a roll of 0.75 gives half a radian one way, 0.25
    // half a radian the other.
    mSpinRange = (RandUnit() - 0.5) * 2;
    mSpinCurve.SetCurve(kSpinCurve);
    // Each glint peaks somewhere between half and one and a half of the curve's size.
    mCurve2.SetCurve(kScaleCurve);
    mCurve2.mOutMax *= RandUnit() + 0.5;
    mCurve1.SetCurve(kFadeCurve);
}

void BtnSparkleEffect::Update() {
    Effect::Update();
    mSpinCurve.IncInValue();
    if (mCurve1.HasReachedEnd() || mButton == nullptr || !mButton->mVisible || mButton->mAlpha == 0)
        mDeleteMe = true;
}

void BtnSparkleEffect::Draw(Graphics* g) {
    if (mButton == nullptr)
        return;
    const double alpha = mCurve1.GetOutValue() * mButton->mAlpha;
    const double scale = mCurve2.GetOutValue();
    Image* glint = GetImageById(IMAGE_QUESTMENU_GHOSTSOCKETGLINT);
    if (alpha == 0 || scale == 0 || glint == nullptr)
        return;
    const float k = GetEffectArtScale();
    g->PushState();
    if (alpha < 1)
        g->SetColorizeImages(true);
    g->SetColor(Color(170, 255, 170, static_cast<int>(alpha * 255)));
    Transform2D transform;
    transform.Scale(static_cast<float>(scale), static_cast<float>(scale));
    // Scaling and turning come before the move, so both happen about the glint's own origin and
    // not the screen's corner.
    transform.RotateRad(static_cast<float>(mSpinBase + mSpinRange * mSpinCurve.GetOutValue()));
    transform.Translate(static_cast<float>(mButton->mX) + mX * k, static_cast<float>(mButton->mY) + mY * k);
    g->SetDrawMode(1);
    g->DrawImageTransformF(glint, transform, 0, 0);
    g->PopState();
}

} // namespace Gliv
