#include "game/effects/Effect.h"

#include "game/effects/EffectTypes.h"
#include "graphics/Image.h"

namespace Gliv {

Effect::Effect(int type) : mType(type) { SetupEffectType(*this); }

Effect::~Effect() {
    if (mOwnsImage)
        delete mImage;
}

void Effect::Update() {
    mCurve1.IncInValue();
    mCurve2.IncInValue();
}

void Effect::Draw(Graphics*) {}

} // namespace Gliv
