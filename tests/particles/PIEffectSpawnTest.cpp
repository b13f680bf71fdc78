/*
 * Checks how particles come into being: how many a step emits, which random numbers a birth takes
 * and in what order, where the new particle is placed and where it joins its chain. SpawnParticles
 * keeps the fraction of the rate between steps in the counters of a PIParticleDefInstance, gives
 * each attempt a serial, and GetSpawnPoint turns that serial or random draws into a point. Several
 * tests repeat the generator's arithmetic draw by draw, so an added, dropped or reordered draw in
 * the effect makes them fail. Sub-emitters go through the same path with their own counters and
 * chains.
 */
#include "ParticleTestSupport.h"

#include "particles/PIMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Gliv {
namespace {

using namespace Testing;

// Maps a raw draw to the range from -1 to 1, with steps of a ten-millionth: 15000000 gives 0.5,
// and 25000000 wraps to 5000000 and gives -0.5. The float arithmetic has to match the effect's
// own, since results are compared to float precision.
float CenteredDraw(std::uint32_t r)
{
    return static_cast<float>(r % 20000000u) / 1e7f - 1.0f;
}

// Seeds the effect's generator itself so tests can follow its draws.
void Seed(PIEffect& effect, unsigned seed)
{
    effect.mRandom.Seed(seed);
    // Without this the next update would pick a seed of its own and replace the one just set, so
    // Seed has to be called before the first update.
    effect.mReseedPending = false;
}

TEST(PIEffectSpawnTest, FractionalRatesEmitOnTheRightSteps)
{
    struct Case {
        float number;
        float emissionScale;
        int updates;
        int expected;
    };
    // Number / 100 per step at speed 1; the remainder carries over.
    const Case cases[] = {
        {25.0f, 1.0f, 3, 0}, {25.0f, 1.0f, 4, 1}, {25.0f, 1.0f, 8, 2}, {25.0f, 1.0f, 40, 10},
        {25.0f, 2.0f, 4, 2}, {25.0f, 0.0f, 40, 0}, {30.0f, 1.0f, 100, 30},
    };
    // 25 / 100 is 0.25 a step: three steps gather 0.75 and emit nothing, the fourth completes one
    // particle. 0.25 is exact in binary, so those counts must match exactly. 0.3 is not, so the
    // run of 100 steps may be off by one.
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mType->mValues[ParticleValue_Number] = Constant(c.number);
        scene.mType->mValues[ParticleValue_Life] = Constant(100.0f);
        scene.Finish();
        scene.Instance().mEmissionScale = c.emissionScale;
        RunUpdates(effect, c.updates);
        EXPECT_NEAR(scene.Instance().mParticleDefInstances[0].mNextSerial, c.expected, c.updates >= 100 ? 1 : 0)
            << c.number << " x" << c.emissionScale << " after " << c.updates;
        // With a life of 100 seconds nothing dies, so the particles alive must equal the serials
        // handed out.
        EXPECT_EQ(scene.Instance().mParticles.mCount, scene.Instance().mParticleDefInstances[0].mNextSerial);
    }
}

TEST(PIEffectSpawnTest, ShapesMultiplyTheRate)
{
    struct Case {
        int shape;
        int across;
        int down;
        float width;
        float height;
        float perStep;
    };
    const Case cases[] = {
        {EmitterShape_Area, 3, 2, 0, 0, 6.0f},
        {EmitterShape_Area, 0, 0, 60, 30, 60.0f * 30.0f / 900.0f * 0.25f + 1.0f},
        {EmitterShape_Circle, 5, 0, 0, 0, 5.0f},
        {EmitterShape_Circle, 0, 0, 35, 0, 6.28318f},
        {EmitterShape_Ellipse, 4, 0, 0, 0, 4.0f},
        {EmitterShape_Ellipse, 0, 0, 35, 35, 6.28318f},
    };
    // A Number of 100 is one particle a step, so the shape's factor is the whole rate. Fixed
    // points multiply by their count, 3 x 2 = 6. With no points the size counts: 60 x 30 gives 1.5
    // a step and 15 in ten steps, and a circle with radius 35 gives 62.
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mType->mValues[ParticleValue_Number] = Constant(100.0f);
        scene.mType->mValues[ParticleValue_Life] = Constant(100.0f);
        scene.mInstanceDef->mShape = c.shape;
        scene.mInstanceDef->mPointsAcross = c.across;
        scene.mInstanceDef->mPointsDown = c.down;
        scene.mInstanceDef->mValues[EmitterInstanceValue_XRadius] = Constant(c.width);
        scene.mInstanceDef->mValues[EmitterInstanceValue_YRadius] = Constant(c.height);
        scene.Finish();
        RunUpdates(effect, 10);
        // The small addition keeps a product that should be whole, such as 15, from being cut to
        // the number below by rounding.
        EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mNextSerial, static_cast<int>(10 * c.perStep + 1e-3f))
            << "shape " << c.shape << " across " << c.across;
    }
}

TEST(PIEffectSpawnTest, RateVariationIsDrawnEvery25Calls)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mType->mValues[ParticleValue_NumberVar] = Constant(0.4f);
    scene.Finish();
    Seed(effect, 77);
    const PIParticleDefInstance& counters = scene.Instance().mParticleDefInstances[0];
    for (int call = 0; call <= 50; ++call) {
        MersenneTwister before(0);
        // Copies the generator's state before the update, so the draw can be repeated here without
        // disturbing the effect's own sequence.
        before.SetState(effect.mRandom.GetState());
        const float previous = counters.mRateVar;
        effect.Update();
        // A new variation is drawn at calls 0, 25 and 50. The first is at most 0.5 x 0.4 x 0.5 =
        // 0.1 either way, later ones at most 0.15.
        if (call % 25 == 0) {
            // The variation is the first draw of the step.
            const float factor = call == 0 ? 0.5f : 0.75f;
            EXPECT_FLOAT_EQ(counters.mRateVar, CenteredDraw(before.Next()) * factor * 0.4f * 0.5f) << call;
        } else {
            // Between draws the stored value must stay exactly as it was.
            EXPECT_EQ(counters.mRateVar, previous) << call;
        }
    }
}

TEST(PIEffectSpawnTest, BirthDrawsComeInTheirOrder)
{
    PIEffect effect;
    SimpleScene scene(effect);
    PIParticleDef& type = *scene.mType;
    type.mValues[ParticleValue_Number] = Constant(100.0f);
    type.mValues[ParticleValue_Life] = Constant(3.0f);
    type.mValues[ParticleValue_LifeVar] = Constant(0.5f);
    type.mValues[ParticleValue_VelocityVar] = Constant(2.0f);
    type.mValues[ParticleValue_Velocity] = Constant(10.0f);
    type.mValues[ParticleValue_EmissionRange] = Constant(90.0f);
    type.mRandomStartRotation = true;
    type.mStartRotationCentre = 30;
    type.mStartRotationRange = 20;
    scene.mInstanceDef->mValues[EmitterInstanceValue_Velocity] = Constant(2.0f);
    scene.Finish();
    Seed(effect, 2024);
    effect.Update();

    // A second generator with the same seed replays the step. Each Next below stands for one draw
    // of the effect, so these lines must keep their order even where the value itself is not
    // checked.
    MersenneTwister r(2024);
    r.Next(); // the rate variation
    // The range is the full width of the spread: 90 means up to 45 degrees to either side.
    const float spread = 90.0f * CenteredDraw(r.Next()) * 0.5f;
    float draws[16];
    // Sixteen draws make eight pairs, and a variation is the product of its pair, which favours
    // small values. Life uses the first pair and velocity the fourth. The others are taken as
    // well, so skipping a pair would shift everything after it.
    for (float& draw : draws)
        draw = CenteredDraw(r.Next());
    const float lifeVar = draws[0] * draws[1] * 0.5f;
    const float velocityVar = draws[6] * draws[7] * 2.0f;
    // This draw runs from 0 to 1 and not from -1 to 1, hence the different divisor and no
    // subtraction.
    const float colorRand = static_cast<float>(r.Next() % 10000000u) / 1e7f;
    const float thickness = CenteredDraw(r.Next());
    // Centre 30 and range 20 give 20 to 40 degrees, negated and turned into radians.
    const float rotation = -(30.0f + CenteredDraw(r.Next()) * 20.0f * 0.5f) * kPIPi / 180.0f;

    const PIParticle* p = scene.Instance().mParticles.mHead;
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->mLifeVar, lifeVar);
    EXPECT_FLOAT_EQ(p->mLife, 3.0f + lifeVar);
    EXPECT_FLOAT_EQ(p->mVelocityVar, velocityVar);
    EXPECT_FLOAT_EQ(p->mColorRand, colorRand);
    EXPECT_FLOAT_EQ(p->mThicknessRand, thickness);
    EXPECT_FLOAT_EQ(p->mRotation, rotation);
    const float angle = -spread * kPIPi / 180.0f;
    // The instance's velocity multiplies the type's velocity after the variation has been added to
    // it.
    const float speed = 2.0f * (10.0f + velocityVar);
    EXPECT_NEAR(p->mVel.mX, speed * std::cos(angle), 1e-4);
    EXPECT_NEAR(p->mVel.mY, speed * std::sin(angle), 1e-4);
    // Nothing else drew in this step: the particle neither randomised its
    // motion (no whole frame passed) nor met a deflector.
    EXPECT_EQ(effect.mRandom.Next(), r.Next());
}

TEST(PIEffectSpawnTest, EmitterPositionAndSpawnPointGoThroughTheTransforms)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mInstanceDef->mPosition = Point(10, 20);
    scene.Finish();
    PIEmitterInstance& instance = scene.Instance();
    // The instance transform applies before the effect's: (10, 20) moves to (15, 20), and doubling
    // gives (30, 40). The other order would give x = 25.
    instance.mTransform.m[0][2] = 5.0f;
    effect.mEmitterTransform.m[0][0] = 2.0f;
    effect.mEmitterTransform.m[1][1] = 2.0f;
    instance.mPosOffset = TPoint<double>(1, 1);
    EXPECT_EQ(effect.GetEmitterPos(&instance, false), TPoint<double>(10, 20));
    // With the transforms applied the offset of (1, 1) is added last and is not doubled. Passing
    // false returns the bare position, without transforms or offset.
    EXPECT_EQ(effect.GetEmitterPos(&instance, true), TPoint<double>(31, 41));
    // The offset is added before the transforms for spawn points.
    PIParticle particle;
    // Here (10, 20) becomes (11, 21) first, then (16, 21), then (32, 42), so the offset is doubled
    // too.
    EXPECT_EQ(effect.GetSpawnPoint(&instance, &particle, nullptr, nullptr), TPoint<double>(32, 42));
}

TEST(PIEffectSpawnTest, EvenlySpacedPointsOnEachShape)
{
    PIEffect effect;
    SimpleScene scene(effect);
    PIEmitterInstanceDef& def = *scene.mInstanceDef;
    scene.Finish();
    PIEmitterInstance& instance = scene.Instance();
    // Places a fresh particle by its serial alone. The definition is changed between calls without
    // a new Finish, because GetSpawnPoint reads it each time. The angle is optional and may be
    // null.
    auto pointFor = [&](int serial, float* angle) {
        PIParticle particle;
        particle.mSerial = serial;
        return effect.GetSpawnPoint(&instance, &particle, angle, nullptr);
    };

    def.mShape = EmitterShape_Area;
    def.mPointsAcross = 3;
    def.mPointsDown = 2;
    def.mValues[EmitterInstanceValue_XRadius] = Constant(20.0f);
    def.mValues[EmitterInstanceValue_YRadius] = Constant(10.0f);
    // For an area the radius values are full width and height, so 20 x 10 spans -10 to 10 and -5
    // to 5. Serials fill a row before moving down, and serial 6 wraps to the first of the six
    // points.
    const TPoint<double> grid[] = {{-10, -5}, {0, -5}, {10, -5}, {-10, 5}, {0, 5}, {10, 5}, {-10, -5}};
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(pointFor(s, nullptr), grid[s]) << s;

    def.mShape = EmitterShape_Circle;
    // Four points lie a quarter turn apart, here at a true radius of 20. The emission angle is the
    // point's angle plus a quarter turn; flipping the side turns serial 0 from a quarter turn to
    // minus a quarter turn.
    def.mPointsAcross = 4;
    for (int s = 0; s < 4; ++s) {
        float angle = 0.0f;
        const TPoint<double> p = pointFor(s, &angle);
        const float m = static_cast<float>(s) * kPIPi * 2.0f / 4.0f;
        EXPECT_NEAR(p.mX, 20.0 * std::cos(m), 1e-4);
        EXPECT_NEAR(p.mY, 20.0 * std::sin(m), 1e-4);
        EXPECT_FLOAT_EQ(angle, m + kPIHalfPi);
    }
    def.mFlipEmitSide = true;
    float flipped = 0.0f;
    pointFor(0, &flipped);
    EXPECT_FLOAT_EQ(flipped, -kPIPi * 0.5f);

    def.mFlipEmitSide = false;
    def.mShape = EmitterShape_Path;
    def.mPointsAcross = 3;
    // Place 2.5 lies 1.5 into the second segment's share of 4, which is 0.375 of its length of 2:
    // 1 + 0.75 = 1.75.
    def.mPoints = {Point(0, 0), Point(1, 0), Point(3, 0)};
    // Squared lengths 1 and 4: places 0, 2.5 and 5 of 5.
    const double along[] = {0.0, 1.75, 3.0};
    for (int s = 0; s < 3; ++s)
        EXPECT_NEAR(pointFor(s, nullptr).mX, along[s], 1e-6) << s;
    float pathAngle = 0.0f;
    pointFor(0, &pathAngle);
    EXPECT_FLOAT_EQ(pathAngle, kPIPi * 0.5f + kPIHalfPi);

    // A repeated point makes an empty segment, which places nothing.
    def.mPointsAcross = 2;
    // The total is 0 + 4, so the two points fall on places 0 and 4, the two ends. The zero-length
    // segment must not lead to a division by its length.
    def.mPoints = {Point(0, 0), Point(0, 0), Point(2, 0)};
    EXPECT_EQ(pointFor(0, nullptr), TPoint<double>(0, 0));
    EXPECT_EQ(pointFor(1, nullptr), TPoint<double>(2, 0));
    // A single evenly spaced point sits at the start of the path.
    def.mPointsAcross = 1;
    EXPECT_EQ(pointFor(0, nullptr), TPoint<double>(0, 0));
}

TEST(PIEffectSpawnTest, RandomPathPlacementIsWeightedBySquaredLength)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mInstanceDef->mShape = EmitterShape_Path;
    scene.mInstanceDef->mPoints = {Point(0, 0), Point(1, 0), Point(3, 0)};
    scene.Finish();
    Seed(effect, 5);
    int onSecond = 0;
    const int total = 4000;
    for (int i = 0; i < total; ++i) {
        PIParticle particle;
        // x above 1 means the second segment, which holds 4 of the 5 squared units, hence 0.8.
        // Weighting by plain length would give 2 / 3, well outside the tolerance.
        if (effect.GetSpawnPoint(&scene.Instance(), &particle, nullptr, nullptr).mX > 1.0)
            ++onSecond;
    }
    EXPECT_NEAR(static_cast<double>(onSecond) / total, 0.8, 0.03);
}

TEST(PIEffectSpawnTest, RandomEllipsePlacementCrowdsTowardsTheLongAxis)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mInstanceDef->mShape = EmitterShape_Ellipse;
    scene.mInstanceDef->mValues[EmitterInstanceValue_XRadius] = Constant(20.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_YRadius] = Constant(10.0f);
    scene.Finish();
    Seed(effect, 6);
    int nearEnds = 0;
    const int total = 4000;
    for (int i = 0; i < total; ++i) {
        PIParticle particle;
        const TPoint<double> p = effect.GetSpawnPoint(&scene.Instance(), &particle, nullptr, nullptr);
        // Each point must lie on the outline itself, whatever angle was drawn.
        EXPECT_NEAR(p.mX * p.mX / 400.0 + p.mY * p.mY / 100.0, 1.0, 1e-4);
        // Within 45 degrees of the horizontal axis, in ellipse angle.
        if (std::fabs(p.mX / 20.0) > std::cos(3.14159 / 4))
            ++nearEnds;
    }
    // An even spread of angles would give one half.
    EXPECT_GT(static_cast<double>(nearEnds) / total, 0.55);
}

TEST(PIEffectSpawnTest, AreaMaskRefusesPointsAndTheRefusalsStillCount)
{
    for (bool inverted : {false, true}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mType->mValues[ParticleValue_Life] = Constant(100.0f);
        scene.mType->mValues[ParticleValue_Number] = Constant(100.0f);
        scene.mInstanceDef->mShape = EmitterShape_Area;
        scene.mInstanceDef->mMaskInverted = inverted;
        scene.mInstanceDef->mValues[EmitterInstanceValue_XRadius] = Constant(100.0f);
        scene.mInstanceDef->mValues[EmitterInstanceValue_YRadius] = Constant(100.0f);
        scene.Finish();
        SharedImageRef mask = OwnedImage(10, 1);
        // The pixels differ in alpha only: the left half is clear, the right half solid. Stretched
        // over the centred area, the mask lets through offsets with x of 0 and above, or those
        // below 0 when inverted.
        for (int x = 0; x < 10; ++x)
            mask.GetMemoryImage()->GetBits()[x] = x < 5 ? 0x00FFFFFFu : 0xFFFFFFFFu;
        scene.Instance().mMask = std::move(mask);
        RunUpdates(effect, 20);

        const PIEmitterInstance& instance = scene.Instance();
        int alive = 0;
        for (const PIParticle* p = instance.mParticles.mHead; p; p = p->mNext, ++alive)
            EXPECT_EQ(p->mOffset.mX >= 0.0, !inverted) << p->mOffset.mX;
        // 100 x (100 x 100 / 900 x 0.25 + 1) / 100 draws a step, about half refused.
        EXPECT_EQ(instance.mParticleDefInstances[0].mNextSerial, 75);
        EXPECT_GT(alive, 20);
        EXPECT_LT(alive, 55);
    }
}

TEST(PIEffectSpawnTest, FixedTypeKeepsOneParticlePerSlot)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mType->mFixedPerPoint = true;
    scene.mInstanceDef->mShape = EmitterShape_Circle;
    scene.mInstanceDef->mPointsAcross = 8;
    scene.mInstanceDef->mValues[EmitterInstanceValue_XRadius] = Constant(10.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_Active] = Keys({{0, 1}, {30, 0}});
    scene.Finish();
    RunUpdates(effect, 50);
    const PIEmitterInstance& instance = scene.Instance();
    // Fifty steps still leave just eight particles, one for each point of the circle. The serial
    // doubles as the slot number, so serial 2 sits at a quarter turn.
    ASSERT_EQ(instance.mParticles.mCount, 8);
    for (const PIParticle* p = instance.mParticles.mHead; p; p = p->mNext) {
        ASSERT_LT(p->mSerial, 8);
        const float m = static_cast<float>(p->mSerial) * kPIPi * 2.0f / 8.0f;
        EXPECT_NEAR(p->mOffset.mX, 10.0 * std::cos(m), 1e-4);
        EXPECT_NEAR(p->mOffset.mY, 10.0 * std::sin(m), 1e-4);
    }
    // Frame 30 switches the instance off: the fixed particles go with it.
    RunUpdates(effect, 60);
    EXPECT_EQ(instance.mParticles.mCount, 0);
}

TEST(PIEffectSpawnTest, NewestFirstPutsNewParticlesAtTheHead)
{
    for (bool newestFirst : {false, true}) {
        PIEffect effect;
        SimpleScene scene(effect);
        scene.mType->mValues[ParticleValue_Number] = Constant(100.0f);
        scene.mEmitter->mNewestFirst = newestFirst;
        scene.Finish();
        RunUpdates(effect, 5);
        const PIParticleChain& chain = scene.Instance().mParticles;
        ASSERT_EQ(chain.mCount, 5);
        // One particle a step gives serials 0 to 4 in order of birth. The option only chooses the
        // end of the chain at which a new one is linked.
        EXPECT_EQ((newestFirst ? chain.mHead : chain.mTail)->mSerial, 4);
        EXPECT_EQ((newestFirst ? chain.mTail : chain.mHead)->mSerial, 0);
    }
}

// One instance emitting sub-emitters of type 1, which emit particles.
struct SubEmitterScene {
    explicit SubEmitterScene(PIEffect& effect) : builder(effect)
    {
        builder.AddEmitterType();
        // This is type 1, the one the instance's sub-emitter list refers to. The pointer is kept
        // so that tests can compare it with what a live sub-emitter reports.
        carrier = &builder.AddEmitterType();
        builder.AddParticleType(*carrier);
        carrier->mValues[EmitterValue_SubEmitterVelocity] = Constant(1.0f);
        PILayerDef& layer = builder.AddLayer();
        PIEmitterInstanceDef& def = builder.AddInstance(layer, 0);
        def.mEmitsSubEmitters = true;
        def.mSubEmitterTypes = {1};
        def.mPosition = Point(50, 60);
        builder.Finish();
    }
    SceneBuilder builder;
    PIEmitter* carrier;
};

TEST(PIEffectSpawnTest, SubEmittersCarryTheirOwnParticles)
{
    PIEffect effect;
    SubEmitterScene scene(effect);
    RunUpdates(effect, 40);
    const PIEmitterInstance& instance = effect.mLayers[0].mEmitterInstances[0];
    ASSERT_GT(instance.mSubEmitters.mCount, 0);
    // The sub-emitter chain links its records as PIParticle, and each one is really a
    // PISubEmitter.
    const auto* first = static_cast<const PISubEmitter*>(instance.mSubEmitters.mHead);
    // A sub-emitter has no particle type of its own; it refers to its emitter type instead, and
    // its children refer to that emitter's particle types.
    EXPECT_EQ(first->mParticleDef, nullptr);
    EXPECT_EQ(first->mEmitter, scene.carrier);
    // (SubEmitterLife 1 + 0) x 5 x Life 1, at speed 160 x 1.
    EXPECT_FLOAT_EQ(first->mLife, 5.0f);
    EXPECT_NEAR(std::hypot(first->mVel.mX, first->mVel.mY), 160.0, 1e-3);
    EXPECT_EQ(first->mParticleDefInstances.size(), 1u);
    EXPECT_TRUE(first->mParticles.mInSubEmitter);
    ASSERT_GT(first->mParticles.mCount, 0);
    const PIParticle* child = first->mParticles.mHead;
    EXPECT_EQ(child->mParentEmitter, first);
    EXPECT_EQ(child->mParticleDef, &scene.carrier->mParticleDefs[0]);
    // The child's offset is measured from its parent, so a point-shaped source gives exactly zero
    // although the instance stands at (50, 60).
    EXPECT_EQ(child->mOffset, TPoint<double>());
}

TEST(PIEffectSpawnTest, ASubEmitterAtTheEndOfItsLifeEmitsNothingMore)
{
    PIEffect effect;
    SubEmitterScene scene(effect);
    RunUpdates(effect, 4);
    PIEmitterInstance& instance = effect.mLayers[0].mEmitterInstances[0];
    ASSERT_NE(instance.mSubEmitters.mHead, nullptr);
    auto* parent = static_cast<PISubEmitter*>(instance.mSubEmitters.mHead);
    for (float life : {1.0f, 0.5f}) {
        // Counters and chain are local and SpawnParticles is called directly, so only these ten
        // calls can add to them. The chain has to be marked as belonging to a sub-emitter by hand,
        // which the effect otherwise does.
        PIParticleDefInstance counters;
        PIParticleChain chain;
        chain.mInSubEmitter = true;
        // A life share of 1 means the parent has reached its end and must emit nothing, while at
        // half its life the same ten calls yield 3.
        parent->mLifePct = life;
        for (int i = 0; i < 10; ++i)
            effect.SpawnParticles(&effect.mLayers[0], scene.carrier, &instance, &scene.carrier->mParticleDefs[0],
                                  &counters, &chain, parent);
        // 30 a step from the type x Number 1 of the carrier, while the parent lives.
        EXPECT_EQ(chain.mCount, life < 1.0f ? 3 : 0) << life;
        // The records came from the effect's pool but hang on a local chain, so they must be
        // handed back before it goes out of scope. Each is unlinked first, while its links are
        // still valid, and that also moves the head on for the next turn.
        while (PIParticle* p = chain.mHead) {
            chain.Unlink(p);
            effect.mParticlePool.Release(p);
        }
    }
}

TEST(PIEffectSpawnTest, AbsurdRatesAreCappedPerStep)
{
    PIEffect effect;
    SimpleScene scene(effect);
    // An infinite rate cannot be turned into a count and would never be used up by a loop, so one
    // step stops at 65536 particles.
    scene.mType->mValues[ParticleValue_Number] = Constant(std::numeric_limits<float>::infinity());
    scene.Finish();
    effect.Update();
    EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mNextSerial, 65536);
}

} // namespace
} // namespace Gliv
