/*
 * Steps small hand-built scenes through PIEffect::Update and checks what an update does to
 * particles once they are born: ageing and death, weight, motion randomness, deflectors, forces,
 * colour sampling, cel choice and the drawing matrix. Each test builds an effect, lets a scene
 * fill in its definition, adjusts values, calls Finish and only then updates. Runtime state, such
 * as the draw transform or a layer's sample image, is set after Finish. One update is a hundredth
 * of a second, or 0.3 frames at 30 frames a second, but the very first moves the timeline by just
 * 0.0001 frame.
 */
#include "ParticleTestSupport.h"

#include "particles/PIMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Gliv {
namespace {

using namespace Testing;

// Reads the place from the drawing matrix, by mapping the cel's own origin through it, so a check
// covers what would be drawn and not only the stored motion state. The matrix has to be filled in
// by an update first.
TPoint<double> DrawnAt(const PIParticle& p)
{
    return TransformPoint(p.mTransform.GetMatrix(), TPoint<double>());
}

// A scene that emits exactly one particle, in the first update.
struct OneParticleScene : SimpleScene {
    explicit OneParticleScene(PIEffect& effect) : SimpleScene(effect)
    {
        // A rate of 100 is 100 / 100 = 1 particle a step, so the first step, at frame 0.0001,
        // emits one. The second step is at frame 0.3001, past the last key, and reads 0, as does
        // every later one.
        mType->mValues[ParticleValue_Number] = Keys({{0, 100}, {0.0001f, 100}, {0.2f, 0}});
        mInstanceDef->mValues[EmitterInstanceValue_Number] = Constant(1.0f);
    }
    const PIParticle* Particle() { return Instance().mParticles.mHead; }
};

TEST(PIEffectMotionTest, AParticleOfOneSecondDiesInItsHundredAndFirstStep)
{
    PIEffect effect;
    OneParticleScene scene(effect);
    scene.Finish();
    RunUpdates(effect, 100);
    ASSERT_NE(scene.Particle(), nullptr);
    EXPECT_LT(scene.Particle()->mAge, 0.9999999f);
    effect.Update();
    EXPECT_EQ(scene.Particle(), nullptr);
    // A free count equal to one block's records shows two things: the dead particle went back to
    // the pool, and the pool never grew past its first block.
    EXPECT_EQ(effect.mParticlePool.mFreeCount, effect.mParticlePool.GetRecordsPerBlock());
}

TEST(PIEffectMotionTest, AParticleWithoutLifeDiesInItsFirstStep)
{
    PIEffect effect;
    OneParticleScene scene(effect);
    scene.mType->mValues[ParticleValue_Life] = Constant(0.0f);
    scene.Finish();
    effect.Update();
    // The serial proves that a particle was really born in this update, so the empty chain below
    // means it died in the same step and not that nothing was emitted.
    EXPECT_EQ(scene.Instance().mParticleDefInstances[0].mNextSerial, 1);
    EXPECT_EQ(scene.Particle(), nullptr);
}

TEST(PIEffectMotionTest, SwitchingAnInstanceOffRemovesItsParticlesAtOnce)
{
    PIEffect effect;
    SimpleScene scene(effect);
    scene.mType->mValues[ParticleValue_Number] = Constant(100.0f);
    scene.mType->mValues[ParticleValue_Life] = Constant(50.0f);
    // Frames 0.0001, 0.3001, ...: off from the sixth update on.
    scene.mInstanceDef->mValues[EmitterInstanceValue_Active] = Keys({{0, 1}, {1.5f, 0}});
    scene.Finish();
    RunUpdates(effect, 5);
    // One particle a step, none old enough to die, gives 5. It also shows that the active value
    // holds at 1 up to the key at 1.5: a straight ramp would read about 0.8 at frame 0.3001, which
    // is under the 0.99 an instance needs to be on.
    EXPECT_EQ(scene.Instance().mParticles.mCount, 5);
    effect.Update();
    EXPECT_FALSE(scene.Instance().mWasActive);
    EXPECT_EQ(scene.Instance().mParticles.mCount, 0);
}

TEST(PIEffectMotionTest, WeightActsThroughItsOverLifeCurveLessOne)
{
    struct Case {
        PIValue overLife;
        double expectedVelocityY;
    };
    // w = (overLife - 1) x 1 x 1 x 100; each step adds ((30 - 100) x 0.0005 + 1) x w / 100.
    const Case cases[] = {
        {Constant(1.0f), 0.0},
        {PIValue(), -0.965 * 3},
        {Constant(3.0f), 2 * 0.965 * 3},
    };
    // A curve of 1 cancels the weight. An empty value reads as 0, so w is -100 and each step adds
    // 0.965 x -1, which is -2.895 after three steps. A curve of 3 gives w = 200 and 5.79. The
    // sideways speed must stay exactly 0, because weight acts on y alone.
    for (const Case& c : cases) {
        PIEffect effect;
        OneParticleScene scene(effect);
        scene.mType->mValues[ParticleValue_WeightOverLife] = c.overLife;
        scene.Finish();
        RunUpdates(effect, 3);
        EXPECT_NEAR(scene.Particle()->mVel.mY, c.expectedVelocityY, 1e-5);
        EXPECT_EQ(scene.Particle()->mVel.mX, 0.0);
    }
}

TEST(PIEffectMotionTest, MotionRandomnessActsOnlyWhenTheWholeFrameChanges)
{
    PIEffect effect;
    OneParticleScene scene(effect);
    scene.mType->mValues[ParticleValue_MotionRand] = Constant(1.0f);
    scene.mInstanceDef->mValues[EmitterInstanceValue_MotionRand] = Constant(1.0f);
    scene.mType->mValues[ParticleValue_Life] = Constant(10.0f);
    scene.Finish();
    effect.Update();
    int changedSteps = 0;
    // Ten steps of 0.3 take the timeline from 0.0001 to about 3.0001. It enters frames 1, 2 and 3
    // on the fourth, seventh and tenth step, so the velocity should change three times; the upper
    // bound leaves room for rounding.
    for (int i = 0; i < 10; ++i) {
        const TPoint<double> before = scene.Particle()->mVel;
        const int frameBefore = static_cast<int>(effect.mFrame);
        effect.Update();
        const bool changed = !(scene.Particle()->mVel == before);
        EXPECT_EQ(changed, static_cast<int>(effect.mFrame) != frameBefore) << effect.mFrame;
        changedSteps += changed ? 1 : 0;
    }
    EXPECT_GE(changedSteps, 3);
    EXPECT_LE(changedSteps, 4);
}

// A particle falling at 300 units a second onto a horizontal line at y = 5.
struct DeflectorScene : OneParticleScene {
    explicit DeflectorScene(PIEffect& effect) : OneParticleScene(effect)
    {
        mType->mValues[ParticleValue_Velocity] = Constant(300.0f);
        // Emission angles are negated before they become a direction, so -90 points along positive
        // y. At 300 units a second the particle moves 3 units a step.
        mType->mValues[ParticleValue_EmissionAngle] = Constant(-90.0f);
        mType->mValues[ParticleValue_Life] = Constant(10.0f);
        PIDeflector deflector;
        deflector.mActive = Constant(1.0f);
        deflector.mBounce = 1.0f;
        deflector.mHitChance = 1.0f;
        deflector.mPoints = {Point(-100, 5), Point(100, 5)};
        mLayerDef->mDeflectors.push_back(deflector);
    }
    // The constructor pushes a copy into the layer definition, so tests have to change and read
    // the deflector there. The world points are also filled in on that stored one.
    PIDeflector& Deflector() { return mEffect.mDef->mLayerDefs[0].mDeflectors[0]; }
};

TEST(PIEffectMotionTest, DeflectorsBounceByTheirHitChance)
{
    struct Case {
        float hitChance;
        bool bounces;
    };
    // Chances of 1 and 0 leave nothing to luck, so no seed is needed. Without a bounce six steps
    // of 3 units end at y = 18; with one the particle turns back at the line and keeps moving away
    // from it.
    for (const Case& c : {Case{1.0f, true}, Case{0.0f, false}}) {
        PIEffect effect;
        DeflectorScene scene(effect);
        scene.Deflector().mHitChance = c.hitChance;
        scene.Finish();
        RunUpdates(effect, 6);
        const PIParticle* p = scene.Particle();
        EXPECT_EQ(DrawnAt(*p).mY < 5.0, c.bounces) << DrawnAt(*p).mY;
        EXPECT_EQ(p->mVel.mY < 0.0, c.bounces);
        ASSERT_EQ(scene.Deflector().mWorldPoints.size(), 2u);
        EXPECT_EQ(scene.Deflector().mWorldPoints[1], TPoint<double>(100, 5));
    }
}

TEST(PIEffectMotionTest, AWeakBounceKeepsTheStepsMove)
{
    struct Case {
        float bounce;
        bool restored;
    };
    // A bounce of 1 puts the particle back before the line. With 0.0005 the velocity still turns
    // round, to -300 x 0.0224 = -6.7, but the move that crossed the line stands, so the particle
    // is drawn beyond it. With -1 the vertical speed becomes 0.
    for (const Case& c : {Case{1.0f, true}, Case{0.0005f, false}, Case{-1.0f, false}}) {
        PIEffect effect;
        DeflectorScene scene(effect);
        scene.Deflector().mBounce = c.bounce;
        scene.Finish();
        // Born at 0 and moved to 3 in the first step; the second crosses 5.
        effect.Update();
        ASSERT_LT(DrawnAt(*scene.Particle()).mY, 5.0);
        effect.Update();
        const PIParticle* p = scene.Particle();
        EXPECT_EQ(DrawnAt(*p).mY < 5.0, c.restored) << c.bounce;
        // sqrt of the strength, none for a negative one.
        EXPECT_NEAR(p->mVel.mY, -300.0 * std::sqrt(std::max(0.0f, c.bounce)), 1e-3) << c.bounce;
        // The square root of a negative strength would be NaN and would spread through the
        // velocity, so the component that is not compared above is checked as well.
        EXPECT_TRUE(std::isfinite(p->mVel.mX));
    }
}

TEST(PIEffectMotionTest, ForcesPushParticlesInsideTheirDrawnQuad)
{
    struct Case {
        double forceX;
        float drawShiftX;
        bool pushed;
    };
    // The particle stays at the origin and the quad is 100 wide, so a shift of 500 takes the quad
    // off it. The draw transform moves the quad but not the tested point: the third case misses
    // for that reason, and in the last one -500 + 500 brings the quad back over the particle.
    const Case cases[] = {{0.0, 0.0f, true}, {500.0, 0.0f, false}, {0.0, 500.0f, false}, {-500.0, 500.0f, true}};
    for (const Case& c : cases) {
        PIEffect effect;
        OneParticleScene scene(effect);
        PIForce force;
        force.mPosition = Point(c.forceX, 0);
        force.mValues[ForceValue_Active] = Constant(1.0f);
        force.mValues[ForceValue_Strength] = Constant(1.0f);
        force.mValues[ForceValue_Width] = Constant(100.0f);
        force.mValues[ForceValue_Height] = Constant(40.0f);
        scene.mLayerDef->mForces.push_back(force);
        scene.Finish();
        effect.mDrawTransform.m[0][2] = c.drawShiftX;
        // One update only, so the velocity holds a single push: 0.72 x 0.0255 x 100 = 1.836.
        effect.Update();
        // ((30 - 100) x 0.004 + 1) x (0.085 x 30 / 100) x 100 a step, along the direction 0.
        EXPECT_NEAR(scene.Particle()->mVel.mX, c.pushed ? 1.836 : 0.0, 1e-4) << c.forceX << " " << c.drawShiftX;
        const PIForce& updated = effect.mDef->mLayerDefs[0].mForces[0];
        const double left = c.forceX + c.drawShiftX - 50.0;
        // Corners 0 and 2 are opposite ends of the quad and entry 4 is its centre, all with the
        // draw shift already applied.
        EXPECT_EQ(updated.mCorners[0], TPoint<double>(left, -20));
        EXPECT_EQ(updated.mCorners[2], TPoint<double>(left + 100.0, 20));
        EXPECT_EQ(updated.mCorners[4], TPoint<double>(left + 50.0, 0));
    }
}

TEST(PIEffectMotionTest, ColourIsSampledFromTheLayerImageUntilFirstDrawn)
{
    PIEffect effect;
    OneParticleScene scene(effect);
    scene.mType->mImageRGBAtBirth = true;
    scene.mType->mImageAlphaAlways = true;
    scene.mType->mValues[ParticleValue_Life] = Constant(10.0f);
    scene.Finish();
    MemoryImage sample(nullptr);
    sample.Create(4, 4);
    // The particle sits at the origin, so the layer's sample offset of (1, 2) picks this pixel:
    // column 1 of row 2 in an image 4 wide.
    sample.GetBits()[1 + 2 * 4] = 0x80123456u;
    PILayer& layer = effect.mLayers[0];
    layer.mSampleImage = &sample;
    layer.mSampleOffsetX = 1;
    layer.mSampleOffsetY = 2;

    effect.Update();
    EXPECT_EQ(scene.Particle()->mSampledColor, 0x80123456u);
    // Nothing is drawn in this test, so the flag is set by hand. From here on the colour part
    // stays as it was, while the alpha is still read in every step: 0x40 from the new pixel joins
    // the old 123456.
    const_cast<PIParticle*>(scene.Particle())->mDrawn = true;
    sample.GetBits()[1 + 2 * 4] = 0x40ABCDEFu;
    effect.Update();
    EXPECT_EQ(scene.Particle()->mSampledColor, 0x40123456u);
    // Outside the image the sample is 0.
    layer.mSampleOffsetX = 4;
    effect.Update();
    EXPECT_EQ(scene.Particle()->mSampledColor, 0x00123456u);
}

TEST(PIEffectMotionTest, ImageFramesAdvanceWithAge)
{
    struct Case {
        int framesPerImage;
        bool randomStart;
        int celCount;
    };
    for (const Case& c : {Case{1, false, 4}, Case{1, true, 4}, Case{-1, true, 4}, Case{1, true, 0}}) {
        PIEffect effect;
        OneParticleScene scene(effect);
        scene.mType->mFramesPerImage = c.framesPerImage;
        scene.mType->mRandomStartFrame = c.randomStart;
        scene.mType->mValues[ParticleValue_Life] = Constant(10.0f);
        effect.mDef->mTextures[0]->mCelCount = c.celCount;
        scene.Finish();
        // The runs add up to 10, 30 and 50 updates on one particle. From start frame 0 the ages of
        // about 0.1, 0.3 and 0.5 give 15 x age cut to 1, 4 and 7, so cels 1, 0 and 3 of 4.
        for (int updates : {10, 20, 20}) {
            RunUpdates(effect, updates);
            const PIParticle* p = scene.Particle();
            const int start = p->mImageStartFrame;
            int expected = 0;
            // With no cels the frame must be 0, since a remainder by zero is undefined. A
            // framesPerImage of -1 holds the start frame whatever the age.
            if (c.celCount > 0)
                expected = c.framesPerImage == -1 ? start % 4 : (static_cast<int>(15.0f * p->mAge) + start) % 4;
            EXPECT_EQ(p->mImageFrame, expected) << p->mAge;
            // Fails only for a start frame other than 0 on a type without random start. A random
            // start may still happen to be 0, so that is accepted.
            EXPECT_EQ(start != 0, c.randomStart && start != 0);
        }
    }
}

TEST(PIEffectMotionTest, TransformScalesTheCelAboutItsAnchor)
{
    TestParticleApp app;
    PIEffect effect;
    OneParticleScene scene(effect);
    scene.mType->mImageAnchor = TPoint<double>(0.5, 0.5);
    scene.mType->mValues[ParticleValue_SizeX] = Constant(10.0f);
    scene.mType->mValues[ParticleValue_SizeY] = Constant(5.0f);
    scene.mInstanceDef->mPosition = Point(100, 50);
    scene.mInstanceDef->mValues[EmitterInstanceValue_Zoom] = Constant(2.0f);
    effect.mDef->mTextures[0]->mCelImages.clear();
    effect.mDef->mTextures[0]->mCelImages.push_back(OwnedImage(20, 10));
    scene.Finish();
    effect.Update();
    const PIParticle& p = *scene.Particle();
    // The cel is fitted into a 20 x 20 square scaled by size / 20 x 2.
    EXPECT_FLOAT_EQ(p.mZoom, 2.0f);
    // The zoom counts once in each axis and again in each size factor: x is 2 x 1 = 2, y is 2 x
    // 0.5 = 1, so the area is 2.
    EXPECT_FLOAT_EQ(p.mArea, 2.0f * 2.0f * (10.0f / 20.0f * 2.0f) * (5.0f / 20.0f * 2.0f));
    const GlivMatrix3& m = p.mTransform.GetMatrix();
    // (10, 10) is the middle of the fitted square, not of the 20 x 10 cel. An anchor of (0.5, 0.5)
    // must put that point on the emitter, at (100, 50).
    const TPoint<double> centre = TransformPoint(m, TPoint<double>(10, 10));
    EXPECT_NEAR(centre.mX, 100.0, 1e-4);
    EXPECT_NEAR(centre.mY, 50.0, 1e-4);
    const TPoint<double> corner = TransformPoint(m, TPoint<double>(20, 20));
    EXPECT_NEAR(corner.mX - centre.mX, 10.0 * 2.0, 1e-4);
    EXPECT_NEAR(corner.mY - centre.mY, 5.0 * 2.0, 1e-4);
    EXPECT_EQ(p.mAnchor, TPoint<double>(100, 50));
}

} // namespace
} // namespace Gliv
