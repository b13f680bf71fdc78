#pragma once

// The pieces the generated particle effects are built from: value tracks,
// painted cels and a builder that adds textures, emitters, particle types,
// layers and emitter instances with plain defaults.

#include "graphics/Image.h"
#include "graphics/SharedImage.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Gliv::Media {

PIValue Constant(float value);
PIValue Keys(std::vector<PIValuePoint> keys);
// A number of particles a second for the effect's first frames, then none:
// everything born at once.
PIValue Burst(float perSecond, float frames);
PIValue2D Point(double x, double y);

// A cel painted from a function of the offset from its centre (-1..1),
// giving intensity 0..1; white with that intensity as alpha.
SharedImageRef PaintCel(int width, int height, const std::function<double(double, double)>& intensity);

// A soft round dot.
double SoftDot(double u, double v);
// A four-pointed twinkle: a bright core with thin cross beams.
double Twinkle(double u, double v);

// One value of a particle type as an effect gives it: a constant or keys
// over the particle's life; left empty, the type keeps what it had.
struct ParticleTrack {
    ParticleTrack() = default;
    ParticleTrack(float value) : mValue(Constant(value)) {}
    ParticleTrack(PIValue value) : mValue(std::move(value)) {}

    std::optional<PIValue> mValue;
};

// The values an effect gives a particle type over AddParticleType's
// defaults. The types are drawn at a uniform size, so one size, its spread
// and its change over life stand for the width and the height alike.
struct ParticleValues {
    ParticleTrack number = {};
    ParticleTrack life = {};
    ParticleTrack lifeVar = {};
    ParticleTrack size = {};
    ParticleTrack sizeVar = {};
    ParticleTrack sizeOverLife = {};
    ParticleTrack velocity = {};
    ParticleTrack velocityVar = {};
    ParticleTrack velocityOverLife = {};
    ParticleTrack weight = {};
    ParticleTrack spin = {};
    ParticleTrack spinVar = {};
    ParticleTrack motionRand = {};
    ParticleTrack emissionAngle = {};
    ParticleTrack emissionRange = {};
};

void SetValues(PIParticleDef& type, const ParticleValues& values);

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

    // Placed at (x, y), switched on from the start, every factor 1. Its
    // particles keep their own colours: a tint strength of 1 would replace
    // them with the instance's tint, which only effects the game colours
    // ask for.
    PIEmitterInstanceDef& AddInstance(PILayerDef& layer, const std::string& name, int emitterType, double x, double y)
    {
        PIEmitterInstanceDef instance;
        instance.mName = name;
        instance.mEmitterTypeIdx = emitterType;
        for (PIValue& value : instance.mValues)
            value = Constant(1.0f);
        for (EmitterInstanceValue zero :
             {EmitterInstanceValue_EmissionAngle, EmitterInstanceValue_EmissionRange, EmitterInstanceValue_Angle,
              EmitterInstanceValue_XRadius, EmitterInstanceValue_YRadius, EmitterInstanceValue_MotionRand,
              EmitterInstanceValue_TintStrength})
            instance.mValues[zero] = Constant(0.0f);
        instance.mPosition = Point(x, y);
        layer.mEmitterInstanceDefs.push_back(instance);
        return layer.mEmitterInstanceDefs.back();
    }

    // Frames of one loop of the effect at 30 a second. The effects give a
    // particle's size as a factor of its cel, 1 drawing the cel as painted;
    // the loader reads sizes as half-widths in pixels, so they are turned
    // into those here.
    void Finish(int width, int height, int frames)
    {
        for (const auto& emitter : mDef.mEmitters) {
            for (PIParticleDef& type : emitter->mParticleDefs) {
                const PITexture& texture = *mDef.mTextures[static_cast<size_t>(type.mTextureIndex)];
                const Image* cel = texture.mCelImages.front().GetImage();
                const float half = static_cast<float>(std::max(cel->GetWidth(), cel->GetHeight())) * 0.5f;
                for (ParticleValue size : {ParticleValue_SizeX, ParticleValue_SizeY, ParticleValue_SizeXVar,
                                           ParticleValue_SizeYVar})
                    for (PIValuePoint& key : type.mValues[size].mKeys)
                        key.mValue *= half;
            }
        }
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

} // namespace Gliv::Media
