#include "game/effects/Effect.h"

#include "game/effects/EffectTypes.h"
#include "graphics/Image.h"

namespace Gliv {

namespace {

unsigned NextSerial() {
    static unsigned next = 0;
    return ++next;
}

} // namespace

Effect::Effect(int type) : mType(type), mSerial(NextSerial()) { SetupEffectType(*this); }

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
