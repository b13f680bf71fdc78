/*
 * Prepares a light that starts at alpha 0 and belongs to the caller until it is added.
 */
#include "game/effects/GemLight.h"

#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"

namespace Gliv {

Effect* MakeGemLight(EffectsManager* manager, float x, float y, const Color& color) {
    Effect* light = manager->AllocEffect(TYPE_LIGHT);
    // At maximum alpha the fade reverses, and the manager deletes the light at 0.
    light->mFlags = EFFECT_FLAG_BOUNCE_ALPHA;
    light->mX = x;
    light->mY = y;
    light->mZ = 0.08f;
    light->mValue[0] = 30;
    light->mValue[1] = -0.1f;
    light->mAlpha = 0;
    light->mDAlpha = 0.1f;
    light->mScale = 140;
    light->mColor = color;
    return light;
}

} // namespace Gliv
