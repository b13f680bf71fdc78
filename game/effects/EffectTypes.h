#pragma once

// The type codes of Effect and the behaviour each code brings: the set-up the
// constructor gives it, the rule the manager applies every tick after the
// common motion step, and how the manager draws it.

namespace Gliv {

class Effect;
class EffectsManager;
class Graphics;
class Image;

enum EffectType {
    TYPE_SPRITE = 0,
    TYPE_CUSTOM = 1,
    TYPE_POP = 2,
    TYPE_FIRE_SPARK_SOLID = 3,
    TYPE_FIRE_PUFF_SOLID = 4,
    TYPE_FIRE_SPARK = 5,
    TYPE_FIRE_PUFF = 6,
    TYPE_SMOKE = 7,
    TYPE_DRIP = 8,
    TYPE_STEAM_SOURCE = 9,
    TYPE_FRUIT_SPARK = 10,
    TYPE_GEM_SHARD = 11,
    TYPE_FLYING_SHARD = 12,
    TYPE_SPARKLE = 13,
    TYPE_STEAM = 14,
    TYPE_TWINKLE = 15,
    TYPE_CUSTOM_STILL = 16,
    TYPE_LIGHT = 17,
    TYPE_FALLING_CEL = 18,
    TYPE_FLASH_IMAGE = 19,
    TYPE_HYPERCUBE_FLARE = 20,
    TYPE_TIME_BONUS = 21,
    TYPE_PARTICLE = 22,
    TYPE_ANIM = 23,
    TYPE_COUNT = 24,
};

// The images the type rules draw.
enum EffectImage {
    EFFECT_IMAGE_FIREPARTICLE,
    EFFECT_IMAGE_SMOKE,
    EFFECT_IMAGE_DRIP,
    EFFECT_IMAGE_FX_STEAM,
    EFFECT_IMAGE_GEM_FRUIT_SPARK,
    EFFECT_IMAGE_SM_SHARDS,
    EFFECT_IMAGE_SM_SHARDS_OUTLINE,
    EFFECT_IMAGE_GEMSHARD,
    EFFECT_IMAGE_COUNTDOWNSHARDS,
    EFFECT_IMAGE_SPARKLE,
    EFFECT_IMAGE_HYPERFLARELINE,
    EFFECT_IMAGE_HYPERFLARERING,
    EFFECT_IMAGE_HEATWAVE,
    EFFECT_IMAGE_COUNT,
};

// Null while the image is not loaded.
Image* GetEffectImage(EffectImage which);

// The art height in pixels (1200 without an application), and that over 1200,
// which converts design units to pixels.
int GetEffectArtHeight();
float GetEffectArtScale();
bool IsEffect3D();

// The constructor's set-up of types 3 to 15; other codes are left alone.
void SetupEffectType(Effect& effect);

// The rule of codes 0 to 20, applied by the manager after the motion step.
void ApplyEffectTypeRule(EffectsManager& manager, Effect& effect);

// Draws an effect of codes 0 to 20 by its type; managerAlpha is the
// manager's opacity for this draw.
void DrawEffectByType(Effect& effect, Graphics* g, float managerAlpha, int updateCount);

} // namespace Gliv
