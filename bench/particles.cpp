// Updating and drawing an effect that holds 10,000 live particles. No peer
// library does the same work (these curves, draws and rules), so there is no
// ratio: the figure is particles advanced or drawn per microsecond (millions
// per second).

#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"

#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/swraster/SoftwareTriangle.h"

#include <benchmark/benchmark.h>

#include <algorithm>

#include <cstdint>
#include <memory>

using namespace Gliv;

namespace {

// Sets the ellipse's point count, the live count the benchmarks insist on and the multiplier in
// their rate counters, so the three stay in step.
constexpr int kParticles = 10000;

// A value with one key at time 0 and no curve, for settings that do not change over time.
PIValue Constant(float value)
{
    PIValue result;
    result.mKeys = {{0.0f, value}};
    return result;
}

// Smooth over-life curves, as authored effects have them.
PIValue OverLife(float from, float to)
{
    PIValue result;
    // The middle key is 0.6 of the sum, not the mean, so the curve bends: OverLife(0.2, 1.0)
    // passes 0.72 at half life, and OverLife(1.0, 1.0) still rises to 1.2.
    result.mKeys = {{0.0f, from}, {0.5f, (from + to) * 0.6f}, {1.0f, to}};
    // The same three points as the keys, in the types the curve takes; a change to one list must
    // be made in the other.
    TPoint<double> points[3] = {{0.0, from}, {0.5, (from + to) * 0.6}, {1.0, to}};
    float times[3] = {0.0f, 0.5f, 1.0f};
    result.mCurve.Init(points, times, 3);
    return result;
}

// One emitter type with one particle type: 10,000 particles around an
// ellipse in the first step, none afterwards, living far longer than the benchmark runs, moving,
// spinning, falling and jittering.
std::unique_ptr<PIEffect> MakeEffect(bool deflectorAndForce, float size = 8.0f)
{
    auto effect = std::make_unique<PIEffect>();
    PIDefinition& def = *effect->mDef;
    auto texture = std::make_unique<PITexture>();
    texture->mCelCount = 1;
    def.mTextures.push_back(std::move(texture));

    auto emitter = std::make_unique<PIEmitter>();
    for (PIValue& value : emitter->mValues)
        value = Constant(1.0f);
    PIParticleDef type;
    // Zeroing every value first leaves whatever is not named below at nothing, whereas the
    // emitter's and the instance's values start from 1.
    for (PIValue& value : type.mValues)
        value = Constant(0.0f);
    type.mValues[ParticleValue_Life] = Constant(100000.0f);
    type.mValues[ParticleValue_Number] = PIValue();
    // Emission is a short burst: 100 at the start, down to 0 by 0.2. Both benchmarks check the
    // resulting particle count before they time anything.
    type.mValues[ParticleValue_Number].mKeys = {{0.0f, 100.0f}, {0.0001f, 100.0f}, {0.2f, 0.0f}};
    type.mValues[ParticleValue_SizeX] = Constant(size);
    type.mValues[ParticleValue_SizeY] = Constant(size);
    type.mValues[ParticleValue_Velocity] = Constant(40.0f);
    type.mValues[ParticleValue_VelocityVar] = Constant(20.0f);
    type.mValues[ParticleValue_EmissionRange] = Constant(360.0f);
    type.mValues[ParticleValue_Weight] = Constant(0.2f);
    type.mValues[ParticleValue_Spin] = Constant(30.0f);
    type.mValues[ParticleValue_MotionRand] = Constant(2.0f);
    type.mValues[ParticleValue_Bounce] = Constant(1.0f);
    type.mValues[ParticleValue_SizeXOverLife] = OverLife(0.2f, 1.0f);
    type.mValues[ParticleValue_SizeYOverLife] = OverLife(0.2f, 1.0f);
    type.mValues[ParticleValue_VelocityOverLife] = OverLife(1.0f, 0.5f);
    type.mValues[ParticleValue_WeightOverLife] = OverLife(1.0f, 2.0f);
    type.mValues[ParticleValue_SpinOverLife] = OverLife(2.0f, 1.0f);
    type.mValues[ParticleValue_MotionRandOverLife] = OverLife(1.0f, 1.0f);
    type.mValues[ParticleValue_BounceOverLife] = Constant(1.0f);
    type.mImageAnchor = TPoint<double>(0.5, 0.5);
    // The type is copied in here, so later changes have to go through the stored definition, as
    // DrawLiveParticles does.
    emitter->mParticleDefs.push_back(type);
    def.mEmitters.push_back(std::move(emitter));

    PILayerDef layer;
    PIEmitterInstanceDef instance;
    for (PIValue& value : instance.mValues)
        value = Constant(1.0f);
    // Angles and range go back to 0 after the fill with 1 above.
    instance.mValues[EmitterInstanceValue_Angle] = Constant(0.0f);
    instance.mValues[EmitterInstanceValue_EmissionAngle] = Constant(0.0f);
    instance.mValues[EmitterInstanceValue_EmissionRange] = Constant(0.0f);
    // With radii 200 and 100 about (320, 240), the ellipse spans x 120 to 520 and y 140 to 340,
    // inside the 640 x 480 picture the draw benchmark uses.
    instance.mValues[EmitterInstanceValue_XRadius] = Constant(200.0f);
    instance.mValues[EmitterInstanceValue_YRadius] = Constant(100.0f);
    instance.mShape = EmitterShape_Ellipse;
    instance.mPointsAcross = kParticles;
    instance.mPosition.mKeys = {{0.0f, TPoint<double>(320.0, 240.0)}};
    layer.mEmitterInstanceDefs.push_back(instance);
    if (deflectorAndForce) {
        PIDeflector deflector;
        deflector.mActive = Constant(1.0f);
        deflector.mBounce = 0.5f;
        deflector.mHitChance = 1.0f;
        deflector.mPoints.resize(2);
        // A level line at y 400 across the whole width, 60 below the ellipse's lowest point, so
        // particles start clear of it and fall towards it.
        deflector.mPoints[0].mKeys = {{0.0f, TPoint<double>(0.0, 400.0)}};
        deflector.mPoints[1].mKeys = {{0.0f, TPoint<double>(640.0, 400.0)}};
        layer.mDeflectors.push_back(deflector);
        PIForce force;
        force.mPosition.mKeys = {{0.0f, TPoint<double>(320.0, 240.0)}};
        force.mValues[ForceValue_Active] = Constant(1.0f);
        force.mValues[ForceValue_Strength] = Constant(0.5f);
        force.mValues[ForceValue_Width] = Constant(200.0f);
        force.mValues[ForceValue_Height] = Constant(200.0f);
        layer.mForces.push_back(force);
    }
    // The layer is copied too, so its instance, deflector and force must all be in place by now.
    def.mLayerDefs.push_back(layer);

    effect->mFrameRate = 30;
    // At 30 frames a second this is about 33,333 seconds of effect time, which keeps the end of
    // the effect out of the measured loop.
    effect->mEndFrame = 1000000;
    effect->BuildLayers(nullptr);
    // This first step emits the particles, so callers receive a populated effect and the emission
    // stays outside their timing.
    effect->Update();
    return effect;
}

void UpdateLiveParticles(benchmark::State& state, bool deflectorAndForce)
{
    std::unique_ptr<PIEffect> effect = MakeEffect(deflectorAndForce);
    if (effect->mParticleCount != kParticles) {
        state.SkipWithError("the effect did not reach 10,000 particles");
        return;
    }
    for (auto _ : state)
        effect->Update();
    // The counter assumes 10,000 particles in every iteration, so a count that changed on the way
    // would make the rate wrong.
    if (effect->mParticleCount != kParticles)
        state.SkipWithError("particles died during the run");
    // Shown per second: 1M/s is one particle per microsecond.
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}

void BM_UpdateParticles(benchmark::State& state)
{
    UpdateLiveParticles(state, false);
}
BENCHMARK(BM_UpdateParticles)->Unit(benchmark::kMicrosecond);

void BM_UpdateParticlesWithDeflectorAndForce(benchmark::State& state)
{
    UpdateLiveParticles(state, true);
}
BENCHMARK(BM_UpdateParticlesWithDeflectorAndForce)->Unit(benchmark::kMicrosecond);

// The same 10,000 particles drawn each frame into a 640 x 480 memory image
// in software: an 8 x 8 soft dot at about its own size, turned by the spin,
// coloured over life and faded.
void DrawLiveParticles(benchmark::State& state, bool additive)
{
    std::unique_ptr<PIEffect> effect = MakeEffect(false, 1.0f);
    if (effect->mParticleCount != kParticles) {
        state.SkipWithError("the effect did not reach 10,000 particles");
        return;
    }
    // A reference into the effect's own definition; changing a copy would leave the drawn
    // particles as they were.
    PIParticleDef& type = effect->mDef->mEmitters[0]->mParticleDefs[0];
    type.mAdditive = additive;
    type.mColorKeys = {{0xFFFFE080u, 0.0f}, {0xFFFF4000u, 1.0f}};
    type.mAlphaKeys = {{255u, 0.0f}, {64u, 1.0f}};
    type.mValues[ParticleValue_Visibility] = Constant(1.0f);
    // The instance's fill with 1 also set the tint strength, which is put back to 0 here.
    effect->mDef->mLayerDefs[0].mEmitterInstanceDefs[0].mValues[EmitterInstanceValue_TintStrength] = Constant(0.0f);
    SharedImageRef dot;
    dot = new MemoryImage(nullptr);
    // The picture comes straight from new, and this flag marks the reference as its owner.
    dot.mOwnsUnshared = true;
    MemoryImage* image = dot.GetMemoryImage();
    image->Create(8, 8);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squared distance from the dot's centre in half pixels, which keeps the centre at 3.5
            // in whole numbers. Pixel (3, 3) gives 2 and alpha 247, (0, 3) gives 50 and alpha 55,
            // and a corner gives 98 and alpha 0. The cut at 64 matters: 255 - 64 * 4 is -1, which
            // would wrap to a huge unsigned value.
            const int d = (2 * x - 7) * (2 * x - 7) + (2 * y - 7) * (2 * y - 7);
            const auto alpha = static_cast<std::uint32_t>(d >= 64 ? 0 : 255 - d * 4);
            // Colour is white throughout, even where alpha is 0; only alpha shapes the dot.
            bits[y * 8 + x] = alpha << 24 | 0xFFFFFFu;
        }
    // The pixels were written directly through GetBits, so the image has to be told that they
    // changed.
    image->BitsChanged();
    effect->mDef->mTextures[0]->mCelImages.push_back(std::move(dot));

    // The program fills the software rasteriser's table once at start-up.
    InitSoftwareTriangleTable();
    MemoryImage target(nullptr);
    target.Create(640, 480);
    Graphics g(&target);
    // The effect is drawn but not stepped, so each iteration draws the same particles in the same
    // places.
    for (auto _ : state)
        benchmark::DoNotOptimize(effect->Draw(&g));
    const std::uint32_t* pixels = target.GetBits();
    // The target is not cleared between frames, so this looks at what the whole run left behind; a
    // single nonzero pixel is enough to pass.
    if (std::none_of(pixels, pixels + 640 * 480, [](std::uint32_t pixel) { return pixel != 0; }))
        state.SkipWithError("no pixel was drawn");
    // Each Draw counts as 10,000 particles, wherever they land: 100 draws in 0.01 seconds would
    // show as 100M/s.
    state.counters["particles"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kParticles, benchmark::Counter::kIsRate);
}

void BM_DrawParticles(benchmark::State& state)
{
    DrawLiveParticles(state, false);
}
BENCHMARK(BM_DrawParticles)->Unit(benchmark::kMicrosecond);

void BM_DrawParticlesAdditive(benchmark::State& state)
{
    DrawLiveParticles(state, true);
}
BENCHMARK(BM_DrawParticlesAdditive)->Unit(benchmark::kMicrosecond);

} // namespace
