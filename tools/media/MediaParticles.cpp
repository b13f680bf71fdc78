#include "tools/media/MediaParticles.h"

#include "graphics/MemoryImage.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace Gliv::Media {

namespace {

constexpr double kPi = 3.14159265358979;

PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

PIValue Keys(std::vector<PIValuePoint> keys)
{
    PIValue result;
    result.mKeys = std::move(keys);
    return result;
}

PIValue2D Point(double x, double y)
{
    PIValue2D result;
    result.mKeys = {{0.0f, TPoint<double>(x, y)}};
    return result;
}

// A cel painted from a function of the offset from its centre (-1..1),
// giving intensity 0..1; white with that intensity as alpha.
SharedImageRef PaintCel(int width, int height, const std::function<double(double, double)>& intensity)
{
    SharedImageRef result;
    result = new MemoryImage(nullptr);
    result.mOwnsUnshared = true;
    MemoryImage* image = result.GetMemoryImage();
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width * 2.0 - 1.0;
            const double v = (y + 0.5) / height * 2.0 - 1.0;
            const double a = std::clamp(intensity(u, v), 0.0, 1.0);
            bits[y * width + x] = static_cast<std::uint32_t>(std::lround(a * 255.0)) << 24 | 0x00FFFFFFu;
        }
    }
    image->BitsChanged();
    return result;
}

double SoftDot(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    return std::exp(-d * d * 4.0) * (d < 1.0 ? 1.0 : 0.0);
}

// A four-pointed twinkle: a bright core with thin cross beams.
double Twinkle(double u, double v)
{
    const double d = std::sqrt(u * u + v * v);
    const double core = std::exp(-d * d * 30.0);
    const double beams = std::exp(-std::abs(u) * 28.0) * (1.0 - std::abs(v)) + std::exp(-std::abs(v) * 28.0) * (1.0 - std::abs(u));
    return core + 0.8 * beams * (d < 1.0 ? 1.0 : 0.0);
}

// A long soft ray, brightest near its left end (the centre it turns about).
double Ray(double u, double v)
{
    const double along = (u + 1.0) * 0.5;
    const double across = std::exp(-v * v * 10.0);
    return across * (1.0 - along) * std::min(1.0, along * 12.0);
}

class EffectBuilder {
public:
    explicit EffectBuilder(PIEffect& effect) : mEffect(effect), mDef(*effect.mDef) {}

    int AddTexture(const std::string& name, SharedImageRef cel)
    {
        auto texture = std::make_unique<PITexture>();
        texture->mName = name;
        texture->mCelCount = 1;
        texture->mCelImages.push_back(std::move(cel));
        mDef.mTextures.push_back(std::move(texture));
        return static_cast<int>(mDef.mTextures.size()) - 1;
    }

    // An emitter type with every factor 1 and no sub-emitters.
    PIEmitter& AddEmitterType(const std::string& name)
    {
        auto emitter = std::make_unique<PIEmitter>();
        emitter->mName = name;
        for (PIValue& value : emitter->mValues)
            value = Constant(1.0f);
        for (EmitterValue zero :
             {EmitterValue_EmissionAngle, EmitterValue_EmissionRange, EmitterValue_SubEmitterLifeVar,
              EmitterValue_SubEmitterSizeVar, EmitterValue_SubEmitterVelocityVar, EmitterValue_SubEmitterWeightVar,
              EmitterValue_SubEmitterSpinVar, EmitterValue_SubEmitterMotionRandVar, EmitterValue_SubEmitterBounceVar,
              EmitterValue_SubEmitterZoomVar, EmitterValue_SubEmitterVelocity, EmitterValue_SubEmitterNumber})
            emitter->mValues[zero] = Constant(0.0f);
        mDef.mEmitters.push_back(std::move(emitter));
        return *mDef.mEmitters.back();
    }

    // A particle type: additive, uniform size, fading in and out, coloured
    // by the keys over its life.
    PIParticleDef& AddParticleType(PIEmitter& emitter, const std::string& name, int texture)
    {
        PIParticleDef type;
        type.mName = name;
        type.mTextureIndex = texture;
        for (PIValue& value : type.mValues)
            value = Constant(0.0f);
        for (ParticleValue one : {ParticleValue_SizeX, ParticleValue_SizeY, ParticleValue_Weight,
                                  ParticleValue_Spin, ParticleValue_Bounce, ParticleValue_SizeXOverLife,
                                  ParticleValue_VelocityOverLife, ParticleValue_WeightOverLife,
                                  ParticleValue_SpinOverLife, ParticleValue_MotionRandOverLife,
                                  ParticleValue_BounceOverLife, ParticleValue_Visibility, ParticleValue_SizeYOverLife})
            type.mValues[one] = Constant(1.0f);
        type.mValues[ParticleValue_Weight] = Constant(0.0f);
        type.mValues[ParticleValue_Spin] = Constant(0.0f);
        type.mImageAnchor = TPoint<double>(0.5, 0.5);
        type.mUniformSize = true;
        type.mAdditive = true;
        type.mAlphaKeys = {{0u, 0.0f}, {255u, 0.2f}, {255u, 0.6f}, {0u, 1.0f}};
        type.mColorKeys = {{0xFFFFFFFFu, 0.0f}};
        emitter.mParticleDefs.push_back(type);
        return emitter.mParticleDefs.back();
    }

    PILayerDef& AddLayer(const std::string& name)
    {
        PILayerDef layer;
        layer.mName = name;
        layer.mOffset = Point(0.0, 0.0);
        layer.mAngle = Constant(0.0f);
        mDef.mLayerDefs.push_back(layer);
        return mDef.mLayerDefs.back();
    }

    // Placed at (x, y), switched on from the start, every factor 1.
    PIEmitterInstanceDef& AddInstance(PILayerDef& layer, const std::string& name, int emitterType, double x, double y)
    {
        PIEmitterInstanceDef instance;
        instance.mName = name;
        instance.mEmitterTypeIdx = emitterType;
        for (PIValue& value : instance.mValues)
            value = Constant(1.0f);
        for (EmitterInstanceValue zero :
             {EmitterInstanceValue_EmissionAngle, EmitterInstanceValue_EmissionRange, EmitterInstanceValue_Angle,
              EmitterInstanceValue_XRadius, EmitterInstanceValue_YRadius, EmitterInstanceValue_MotionRand})
            instance.mValues[zero] = Constant(0.0f);
        instance.mPosition = Point(x, y);
        layer.mEmitterInstanceDefs.push_back(instance);
        return layer.mEmitterInstanceDefs.back();
    }

    // Frames of one loop of the effect at 30 a second.
    void Finish(int width, int height, int frames)
    {
        mEffect.mFrameRate = 30;
        mEffect.mEndFrame = frames;
        mEffect.mWidth = width;
        mEffect.mHeight = height;
        mEffect.BuildLayers(nullptr);
    }

private:
    PIEffect& mEffect;
    PIDefinition& mDef;
};

// Sparkles twinkling over the face of the crystal ball, centred on (0, 0).
void CrystalBall(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    const int dot = b.AddTexture("dot", PaintCel(32, 32, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("sparkles");
    PIParticleDef& sparkle = b.AddParticleType(emitter, "twinkle", twinkle);
    sparkle.mValues[ParticleValue_Life] = Constant(1.2f);
    sparkle.mValues[ParticleValue_LifeVar] = Constant(0.6f);
    sparkle.mValues[ParticleValue_Number] = Constant(6.0f);
    sparkle.mValues[ParticleValue_SizeX] = Constant(0.5f);
    sparkle.mValues[ParticleValue_SizeY] = Constant(0.5f);
    sparkle.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    sparkle.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 0.3f}, {0.5f, 1.0f}, {1.0f, 0.2f}});
    sparkle.mValues[ParticleValue_SizeYOverLife] = sparkle.mValues[ParticleValue_SizeXOverLife];
    sparkle.mValues[ParticleValue_Velocity] = Constant(4.0f);
    sparkle.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    sparkle.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFC8E0FFu, 0.5f}, {0xFFE8C8FFu, 1.0f}};
    PIParticleDef& mist = b.AddParticleType(emitter, "mist", dot);
    mist.mValues[ParticleValue_Life] = Constant(2.0f);
    mist.mValues[ParticleValue_Number] = Constant(3.0f);
    mist.mValues[ParticleValue_SizeX] = Constant(1.2f);
    mist.mValues[ParticleValue_SizeY] = Constant(1.2f);
    mist.mValues[ParticleValue_Velocity] = Constant(3.0f);
    mist.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    mist.mAlphaKeys = {{0u, 0.0f}, {70u, 0.4f}, {0u, 1.0f}};
    mist.mColorKeys = {{0xFF8090FFu, 0.0f}, {0xFFC080FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("ball");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "face", 0, 0.0, 0.0);
    instance.mShape = EmitterShape_Area;
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(26.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(26.0f);
    instance.mWarmUpFrames = 30;
    b.Finish(64, 64, 90);
}

// Slow rays turning behind the ball.
void CrystalRays(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int ray = b.AddTexture("ray", PaintCel(96, 16, Ray));
    PIEmitter& emitter = b.AddEmitterType("rays");
    PIParticleDef& type = b.AddParticleType(emitter, "ray", ray);
    type.mImageAnchor = TPoint<double>(0.0, 0.5);
    type.mValues[ParticleValue_Life] = Constant(3.0f);
    type.mValues[ParticleValue_LifeVar] = Constant(1.0f);
    type.mValues[ParticleValue_Number] = Constant(4.0f);
    type.mValues[ParticleValue_SizeX] = Constant(0.6f);
    type.mValues[ParticleValue_SizeY] = Constant(0.6f);
    type.mValues[ParticleValue_SizeXVar] = Constant(0.2f);
    type.mValues[ParticleValue_Spin] = Constant(12.0f);
    type.mValues[ParticleValue_SpinVar] = Constant(10.0f);
    type.mRandomStartRotation = true;
    type.mStartRotationRange = 360;
    type.mAlphaKeys = {{0u, 0.0f}, {110u, 0.35f}, {110u, 0.65f}, {0u, 1.0f}};
    type.mColorKeys = {{0xFFFFF0C8u, 0.0f}, {0xFFD0B0FFu, 1.0f}};
    PILayerDef& layer = b.AddLayer("rays");
    PIEmitterInstanceDef& instance = b.AddInstance(layer, "centre", 0, 0.0, 0.0);
    instance.mWarmUpFrames = 60;
    b.Finish(128, 128, 120);
}

// Motes drifting up from a point that travels along a relic's outline; the
// top layer is brighter, and the completion is one bright burst.
void QuestObjectEmit(PIEffect& effect, bool top)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("mote", PaintCel(24, 24, SoftDot));
    PIEmitter& emitter = b.AddEmitterType("motes");
    PIParticleDef& type = b.AddParticleType(emitter, "mote", dot);
    type.mValues[ParticleValue_Life] = Constant(top ? 0.8f : 1.4f);
    type.mValues[ParticleValue_LifeVar] = Constant(0.4f);
    type.mValues[ParticleValue_Number] = Constant(top ? 18.0f : 12.0f);
    type.mValues[ParticleValue_SizeX] = Constant(top ? 0.5f : 0.7f);
    type.mValues[ParticleValue_SizeY] = Constant(top ? 0.5f : 0.7f);
    type.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    type.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.3f}});
    type.mValues[ParticleValue_SizeYOverLife] = type.mValues[ParticleValue_SizeXOverLife];
    type.mValues[ParticleValue_Velocity] = Constant(30.0f);
    type.mValues[ParticleValue_VelocityVar] = Constant(15.0f);
    // Upwards, in a fan.
    type.mValues[ParticleValue_EmissionAngle] = Constant(90.0f);
    type.mValues[ParticleValue_EmissionRange] = Constant(70.0f);
    type.mColorKeys = top ? std::vector<PIInterpolatorPoint>{{0xFFFFFFFFu, 0.0f}, {0xFFFFE090u, 1.0f}}
                          : std::vector<PIInterpolatorPoint>{{0xFFFFE8A0u, 0.0f}, {0xFFFF9040u, 1.0f}};
    PILayerDef& layer = b.AddLayer("motes");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(64, 64, 60);
}

void QuestObjectComplete(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& emitter = b.AddEmitterType("burst");
    PIParticleDef& type = b.AddParticleType(emitter, "spark", twinkle);
    type.mValues[ParticleValue_Life] = Constant(1.0f);
    type.mValues[ParticleValue_LifeVar] = Constant(0.4f);
    // A burst in the first tenth of a second (three frames), then nothing.
    type.mValues[ParticleValue_Number] = Keys({{0.0f, 600.0f}, {3.0f, 600.0f}, {3.5f, 0.0f}});
    type.mValues[ParticleValue_SizeX] = Constant(0.8f);
    type.mValues[ParticleValue_SizeY] = Constant(0.8f);
    type.mValues[ParticleValue_SizeXVar] = Constant(0.4f);
    type.mValues[ParticleValue_Velocity] = Constant(120.0f);
    type.mValues[ParticleValue_VelocityVar] = Constant(60.0f);
    type.mValues[ParticleValue_VelocityOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    type.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    type.mColorKeys = {{0xFFFFFFFFu, 0.0f}, {0xFFFFD070u, 0.5f}, {0xFFFF8030u, 1.0f}};
    PILayerDef& layer = b.AddLayer("burst");
    b.AddInstance(layer, "point", 0, 0.0, 0.0);
    b.Finish(64, 64, 45);
}

// The glittering dust a freed butterfly trails: emitters 0 and 1 of the one
// layer (dust and twinkles) take the gem colour as their tint.
void ButterflyTrail(PIEffect& effect)
{
    EffectBuilder b(effect);
    const int dot = b.AddTexture("dust", PaintCel(24, 24, SoftDot));
    const int twinkle = b.AddTexture("twinkle", PaintCel(32, 32, Twinkle));
    PIEmitter& dustEmitter = b.AddEmitterType("dust");
    PIParticleDef& dust = b.AddParticleType(dustEmitter, "dust", dot);
    dust.mValues[ParticleValue_Life] = Constant(0.9f);
    dust.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    dust.mValues[ParticleValue_Number] = Constant(40.0f);
    dust.mValues[ParticleValue_SizeX] = Constant(0.5f);
    dust.mValues[ParticleValue_SizeY] = Constant(0.5f);
    dust.mValues[ParticleValue_SizeXVar] = Constant(0.25f);
    dust.mValues[ParticleValue_SizeXOverLife] = Keys({{0.0f, 1.0f}, {1.0f, 0.2f}});
    dust.mValues[ParticleValue_SizeYOverLife] = dust.mValues[ParticleValue_SizeXOverLife];
    // Sinking slowly, spread in every direction.
    dust.mValues[ParticleValue_Velocity] = Constant(12.0f);
    dust.mValues[ParticleValue_VelocityVar] = Constant(8.0f);
    dust.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    dust.mValues[ParticleValue_Weight] = Constant(20.0f);
    PIEmitter& glitterEmitter = b.AddEmitterType("glitter");
    PIParticleDef& glitter = b.AddParticleType(glitterEmitter, "glitter", twinkle);
    glitter.mValues[ParticleValue_Life] = Constant(0.6f);
    glitter.mValues[ParticleValue_LifeVar] = Constant(0.3f);
    glitter.mValues[ParticleValue_Number] = Constant(10.0f);
    glitter.mValues[ParticleValue_SizeX] = Constant(0.6f);
    glitter.mValues[ParticleValue_SizeY] = Constant(0.6f);
    glitter.mValues[ParticleValue_SizeXVar] = Constant(0.3f);
    glitter.mValues[ParticleValue_Velocity] = Constant(6.0f);
    glitter.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    PILayerDef& layer = b.AddLayer("trail");
    for (const char* name : {"dust", "glitter"}) {
        PIEmitterInstanceDef& instance =
            b.AddInstance(layer, name, static_cast<int>(layer.mEmitterInstanceDefs.size()), 0.0, 0.0);
        instance.mShape = EmitterShape_Area;
        instance.mValues[EmitterInstanceValue_XRadius] = Constant(20.0f);
        instance.mValues[EmitterInstanceValue_YRadius] = Constant(12.0f);
    }
    b.Finish(64, 64, 60);
}

} // namespace

std::vector<NamedEffect> AllEffects()
{
    return {
        {"PIEFFECT_CRYSTALBALL", "particles/crystalball.pie"},
        {"PIEFFECT_CRYSTALRAYS", "particles/crystalrays.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT", "particles/questobj_emit.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT_TOP", "particles/questobj_emit_top.pie"},
        {"PIEFFECT_QUESTOBJ_EMIT_COMPLETE", "particles/questobj_emit_complete.pie"},
        {"PIEFFECT_BUTTERFLY", "particles/butterfly.pie"},
    };
}

bool BuildEffect(const std::string& id, PIEffect& effect)
{
    if (id == "PIEFFECT_CRYSTALBALL")
        CrystalBall(effect);
    else if (id == "PIEFFECT_CRYSTALRAYS")
        CrystalRays(effect);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT")
        QuestObjectEmit(effect, false);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT_TOP")
        QuestObjectEmit(effect, true);
    else if (id == "PIEFFECT_QUESTOBJ_EMIT_COMPLETE")
        QuestObjectComplete(effect);
    else if (id == "PIEFFECT_BUTTERFLY")
        ButterflyTrail(effect);
    else
        return false;
    return true;
}

} // namespace Gliv::Media
