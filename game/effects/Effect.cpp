#include "game/effects/Effect.h"

#include "graphics/Image.h"

namespace Gliv {

Effect::Effect(int type) : mType(type) {}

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
