/*
 * Draws small particle effects onto a fake render target through a device that logs its calls as
 * text, then checks the logged colour, alpha, blend mode, source rectangle and order. A test
 * usually builds a scene, calls Finish, updates the effect so that particles exist, overwrites
 * particle or definition fields and draws. Cases that change a definition before Finish build a
 * fresh effect inside their loop; the others redraw the fixture's mEffect, because a draw reads
 * the current values without another update. The log belongs to the fixture and keeps growing, so
 * it has to be cleared before a draw whose calls are counted.
 */
#include "ParticleTestSupport.h"
#include "support/GraphicsTestDoubles.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using namespace Testing;
using Calls = std::vector<std::string>;

// Draws onto a 640 x 480 render target through a recording device.
class PIEffectDrawTest : public testing::Test {
protected:
    // Links the app to the driver and the driver to the recording device. The target gets only a
    // size and the render-target flag; no pixels are needed, since the tests read the log.
    PIEffectDrawTest()
    {
        mDriver.mDevice3D = &mDevice;
        mApp.mDriver = &mDriver;
        mTarget.mWidth = 640;
        mTarget.mHeight = 480;
        mTarget.mFlags = ImageFlag_RenderTarget;
    }

    // A scene whose one particle type has a 4 x 4 cel, opaque white keys and
    // full alpha; the first update emits one particle.
    static void Prepare(SimpleScene& scene)
    {
        // The rate is 100 at the very start and has dropped to 0 by time 0.2, so emission is a
        // short spike. Tests that need a steady stream replace this curve after calling Prepare.
        scene.mType->mValues[ParticleValue_Number] = Keys({{0, 100}, {0.0001f, 100}, {0.2f, 0}});
        scene.mInstanceDef->mValues[EmitterInstanceValue_Number] = Constant(1.0f);
        scene.mType->mColorKeys = {{0xFFFFFFFFu, 0.0f}};
        scene.mType->mAlphaKeys = {{255u, 0.0f}};
        scene.mEffect.mDef->mTextures[0]->mCelImages.push_back(OwnedImage(4, 4));
    }

    // Draws and returns the particle draws as "r,g,b,a mode m".
    Calls DrawParticles()
    {
        // Dropping the old calls makes the result cover this draw alone. The log stays filled
        // afterwards, so callers can go on to read the lines, fills and triangles of the same draw
        // from mDevice.
        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        mEffect.Draw(&g);
        Calls draws;
        // Captures only the colour and the one-digit mode, leaving out the matrix and rectangles,
        // so callers can compare whole strings. A BltMatrix call without such a part would be
        // skipped, not reported.
        static const std::regex colourAndMode(R"((\d+,\d+,\d+,\d+ mode \d))");
        for (const std::string& call : mDevice.CallsStartingWith("BltMatrix")) {
            std::smatch match;
            if (std::regex_search(call, match, colourAndMode))
                draws.push_back(match[1]);
        }
        return draws;
    }

    // Throws through at() if the layer or instance does not exist, and gives null when the
    // particle chain is empty.
    PIParticle* FirstParticle() { return mEffect.mLayers.at(0).mEmitterInstances.at(0).mParticles.mHead; }

    // The order matters: mDriver points to mDevice and mApp points to mDriver. Members are
    // destroyed in reverse, so the effect goes first and neither pointer outlives what it points
    // to.
    RecordingRenderDevice mDevice;
    TestGraphicsDriver mDriver;
    RecordingGraphicsApp mApp;
    Image mTarget;
    PIEffect mEffect;
};

TEST_F(PIEffectDrawTest, DrawModeAndPassesFollowTheAdditiveAndDarkFlags)
{
    struct Case {
        bool additive;
        bool darkPass;
        Calls expected;
    };
    // The dark copy depends on both flags: with darkPass alone the particle is still drawn once,
    // in its own colour and normal blend, as the third case shows.
    const Case cases[] = {
        {false, false, {"255,255,255,255 mode 0"}},
        {true, false, {"255,255,255,255 mode 1"}},
        {false, true, {"255,255,255,255 mode 0"}},
        // The dark copy goes first, black with the particle's own alpha.
        {true, true, {"0,0,0,255 mode 0", "255,255,255,255 mode 1"}},
    };
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        Prepare(scene);
        scene.mType->mAdditive = c.additive;
        scene.mType->mDarkPass = c.darkPass;
        scene.Finish();
        effect.Update();
        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        effect.Draw(&g);
        const Calls blits = mDevice.CallsStartingWith("BltMatrix");
        ASSERT_EQ(blits.size(), c.expected.size()) << c.additive << c.darkPass;
        for (size_t i = 0; i < blits.size(); ++i)
            EXPECT_NE(blits[i].find(c.expected[i]), std::string::npos) << blits[i];
    }
}

TEST_F(PIEffectDrawTest, ParticlesGoThroughTheDrawTransformAndLeaveTheGraphicsStateAlone)
{
    SimpleScene scene(mEffect);
    Prepare(scene);
    scene.mInstanceDef->mPosition = Point(10.0, 20.0);
    scene.Finish();
    mEffect.Update();
    // These two elements are the translation of the 3 x 3 matrix, so the particle should land 100
    // further right and 50 further down with its own scale unchanged.
    mEffect.mDrawTransform.m[0][2] = 100.0f;
    mEffect.mDrawTransform.m[1][2] = 50.0f;

    Graphics g(&mTarget);
    // The colour and mode differ from what the particle is drawn with, white in mode 0, so a draw
    // that failed to restore them would be caught by the checks below.
    g.SetColor(Color(1, 2, 3, 4));
    g.SetDrawMode(1);
    mDevice.mCalls.clear();
    mEffect.Draw(&g);
    const Calls blits = mDevice.CallsStartingWith("BltMatrix");
    ASSERT_EQ(blits.size(), 1u);
    const GlivMatrix3& own = FirstParticle()->mTransform.GetMatrix();
    char moved[64];
    // The expected matrix is written row by row. The zeros beside the scales hold because the
    // particle is not rotated, and the spaces at both ends keep a number from matching part of a
    // longer one.
    std::snprintf(moved, sizeof moved, " %g 0 %g 0 %g %g 0 0 1 ", own.m[0][0], own.m[0][2] + 100.0f, own.m[1][1],
                  own.m[1][2] + 50.0f);
    EXPECT_NE(blits[0].find(moved), std::string::npos) << blits[0] << " vs" << moved;
    EXPECT_NE(blits[0].find(" 0 0 4 4 "), std::string::npos) << blits[0];
    EXPECT_EQ(g.GetColor(), Color(1, 2, 3, 4));
    EXPECT_EQ(g.GetDrawMode(), 1);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_TRUE(FirstParticle()->mDrawn);
}

TEST_F(PIEffectDrawTest, TheImageFrameChoosesACelOfTheSheetOrACelImage)
{
    struct Case {
        bool sheet;
        int frame;
        const char* source; // null: not drawn
        int area;
    };
    // Frame 5 on a sheet four cels wide is row 1, column 1, so the source starts at 4, 4. The
    // sheet's area is 16 * 8 = 128. Without a sheet the frame indexes the cel images; there is
    // just one, so frames 1 and -1 fall outside the list and must add neither a draw nor any area.
    const Case cases[] = {
        // A sheet of 4 x 2 cels of 4 x 4; the area counts the whole sheet.
        {true, 5, " 4 4 4 4 ", 128},
        {true, 0, " 0 0 4 4 ", 128},
        {false, 0, " 0 0 4 4 ", 16},
        {false, 1, nullptr, 0},
        {false, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        Prepare(scene);
        PITexture& texture = *effect.mDef->mTextures[0];
        if (c.sheet) {
            // The cel image from Prepare is removed so that the picture can come only from the
            // sheet.
            texture.mCelImages.clear();
            texture.mSheet = OwnedImage(16, 8);
            texture.mSheet.GetImage()->mNumCols = 4;
            texture.mSheet.GetImage()->mNumRows = 2;
        }
        scene.Finish();
        effect.Update();
        PIParticle* p = scene.Instance().mParticles.mHead;
        ASSERT_NE(p, nullptr);
        // The frame is set after the update, which replaces whatever the particle was given at
        // birth. An area factor of 1 makes the value returned by Draw the plain image size.
        p->mImageFrame = c.frame;
        p->mArea = 1.0f;
        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        EXPECT_EQ(effect.Draw(&g), c.area) << c.sheet << " " << c.frame;
        const Calls blits = mDevice.CallsStartingWith("BltMatrix");
        if (!c.source) {
            EXPECT_TRUE(blits.empty()) << c.frame;
            continue;
        }
        ASSERT_EQ(blits.size(), 1u);
        EXPECT_NE(blits[0].find(c.source), std::string::npos) << blits[0];
    }
}

TEST_F(PIEffectDrawTest, SwitchedOffOrHiddenPartsDrawNothing)
{
    // One particle is shown to be drawn first, so the empty results below are due to the switches.
    // Each instance switch is turned back on before the next is tried, which leaves one cause per
    // check.
    SimpleScene scene(mEffect);
    Prepare(scene);
    scene.Finish();
    mEffect.Update();
    ASSERT_EQ(DrawParticles().size(), 1u);

    PIEmitterInstance& instance = scene.Instance();
    instance.mWasActive = false;
    EXPECT_TRUE(DrawParticles().empty());
    instance.mWasActive = true;
    instance.mVisible = false;
    EXPECT_TRUE(DrawParticles().empty());
    instance.mVisible = true;
    mEffect.mLayers[0].mVisible = false;
    EXPECT_TRUE(DrawParticles().empty());
    // The area is counted afresh by each draw, so the visible draw at the start leaves nothing
    // behind in it.
    EXPECT_EQ(mEffect.mDrawnArea, 0);
}

TEST_F(PIEffectDrawTest, AlphaIsKeyTimesVisibilitiesCappedAndZeroIsNotDrawn)
{
    struct Case {
        unsigned alphaKey;
        float instanceVisibility;
        float typeVisibility;
        float emitterVisibility;
        int expectedAlpha; // 0: not drawn
    };
    // The alpha is the key times the three visibilities: 200 * 0.5 * 0.5 * 2 = 100, while 255 *
    // 1.5 = 382.5 is capped at 255. A negative product counts as zero, and zero skips the draw
    // altogether.
    const Case cases[] = {
        {255, 1.5f, 1.0f, 1.0f, 255},  {100, 0.5f, 1.0f, 1.0f, 50}, {200, 0.5f, 0.5f, 2.0f, 100},
        {255, -1.0f, 1.0f, 1.0f, 0},   {0, 1.0f, 1.0f, 1.0f, 0},    {255, 1.0f, 0.0f, 1.0f, 0},
    };
    SimpleScene scene(mEffect);
    Prepare(scene);
    scene.Finish();
    mEffect.Update();
    PIParticle* p = FirstParticle();
    ASSERT_NE(p, nullptr);
    // One particle serves every case. The keys and visibilities are changed on the definitions
    // after the update, and the draw picks them up directly.
    for (const Case& c : cases) {
        scene.mType->mAlphaKeys = {{c.alphaKey, 0.0f}};
        scene.mInstanceDef->mValues[EmitterInstanceValue_Visibility] = Constant(c.instanceVisibility);
        scene.mType->mValues[ParticleValue_Visibility] = Constant(c.typeVisibility);
        scene.mEmitter->mValues[EmitterValue_Visibility] = Constant(c.emitterVisibility);
        // Cleared by hand because a drawn case leaves it set; otherwise the check that a skipped
        // particle stays unmarked would see the earlier case's value.
        p->mDrawn = false;
        const Calls draws = DrawParticles();
        if (c.expectedAlpha == 0) {
            EXPECT_TRUE(draws.empty()) << c.alphaKey << " " << c.instanceVisibility;
            EXPECT_FALSE(p->mDrawn);
        } else {
            EXPECT_EQ(draws, Calls{"255,255,255," + std::to_string(c.expectedAlpha) + " mode 0"});
        }
    }
}

TEST_F(PIEffectDrawTest, ColourComesFromTheKeysAsTheTypeChooses)
{
    // Blue at the start, green half way, red at the end. At 0.25 the colour is midway between blue
    // and green, 127.5 in each channel, which is cut to 127.
    const std::vector<PIInterpolatorPoint> keys = {
        {0xFF0000FFu, 0.0f}, {0xFF00FF00u, 0.5f}, {0xFFFF0000u, 1.0f}};
    struct Case {
        const char* name;
        void (*setUp)(PIParticleDef&, PIParticle&);
        std::string expected;
    };
    const Case cases[] = {
        {"over life", [](PIParticleDef&, PIParticle& p) { p.mLifePct = 0.25f; }, "0,127,127"},
        {"repeated",
         [](PIParticleDef& t, PIParticle& p) {
             // One repeat means the keys run twice over the life: 0.75 * 2 = 1.5, whose fraction
             // 0.5 is green. A single run would give a mix of green and red.
             t.mColorRepeats = 1;
             p.mLifePct = 0.75f;
         },
         "0,255,0"},
        {"once per particle",
         [](PIParticleDef& t, PIParticle& p) {
             // The random value takes the place of the life position: 1.0 selects red although the
             // particle has only just been born.
             t.mColorOncePerParticle = true;
             p.mColorRand = 1.0f;
             p.mLifePct = 0.0f;
         },
         "255,0,0"},
        {"picked key",
         [](PIParticleDef& t, PIParticle& p) {
             t.mColorOncePerParticle = true;
             t.mColorPickKey = true;
             p.mColorRand = 0.5f;
         },
         "0,255,0"},
        {"picked key at the top",
         [](PIParticleDef& t, PIParticle& p) {
             // A random value of exactly 1 must still give the last of the three keys and not run
             // one past it.
             t.mColorOncePerParticle = true;
             t.mColorPickKey = true;
             p.mColorRand = 1.0f;
         },
         "255,0,0"},
        {"by serial",
         [](PIParticleDef& t, PIParticle& p) {
             // The serial is divided by the step and wrapped over the three keys: 11 / 2 = 5, and
             // 5 % 3 = 2, the red key.
             t.mColorBySerial = true;
             t.mColorSerialStep = 2;
             p.mSerial = 11;
         },
         "255,0,0"},
        {"by serial with step 0",
         [](PIParticleDef& t, PIParticle& p) {
             // A step of 0 acts as 1, which avoids a division by zero: 4 % 3 = 1, the green key.
             t.mColorBySerial = true;
             t.mColorSerialStep = 0;
             p.mSerial = 4;
         },
         "0,255,0"},
        {"sampled colour",
         [](PIParticleDef& t, PIParticle& p) {
             // The sampled colour replaces the keys: 0x20, 0x30 and 0x40 are 32, 48 and 64. Its
             // top byte, 0x10, is not used as alpha; the check below still expects 255 from the
             // alpha key.
             t.mImageRGBAtBirth = true;
             p.mSampledColor = 0x10203040u;
         },
         "32,48,64"},
    };
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        Prepare(scene);
        scene.mType->mColorKeys = keys;
        // Keep the instance's white tint out of the colour.
        scene.mInstanceDef->mValues[EmitterInstanceValue_TintStrength] = Constant(0.0f);
        scene.Finish();
        effect.Update();
        PIParticle* p = scene.Instance().mParticles.mHead;
        ASSERT_NE(p, nullptr);
        // Life 0 by itself gives the first key, blue, which no case expects, so a setting that had
        // no effect would show up as a failure.
        p->mLifePct = 0.0f;
        c.setUp(*scene.mType, *p);
        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        effect.Draw(&g);
        const Calls blits = mDevice.CallsStartingWith("BltMatrix");
        ASSERT_EQ(blits.size(), 1u) << c.name;
        EXPECT_NE(blits[0].find(" " + c.expected + ",255 mode 0"), std::string::npos) << c.name << ": " << blits[0];
    }
}

TEST_F(PIEffectDrawTest, TintsMixAndMultiplyTheColour)
{
    struct Case {
        Color layerTint;
        Color effectTint;
        float tintStrength;
        std::string expected;
    };
    // The key colour is 192, 128, 64. Layer and effect tints multiply it, so a red layer leaves
    // only 192 in red and an effect alpha of 128 turns 255 into 128. The instance tint is mixed in
    // by strength: at 0.5 with blue, 64 and 255 meet at 159.5, cut to 159. A strength of -2 acts
    // as 0.
    const Case cases[] = {
        {Color::White, Color::White, 0.0f, "192,128,64,255"},
        {Color(255, 0, 0, 255), Color::White, 0.0f, "192,0,0,255"},
        {Color(255, 255, 255, 255), Color(255, 255, 255, 128), 0.0f, "192,128,64,128"},
        // Half way to the instance's blue tint.
        {Color::White, Color::White, 0.5f, "96,64,159,255"},
        {Color::White, Color::White, -2.0f, "192,128,64,255"},
    };
    SimpleScene scene(mEffect);
    Prepare(scene);
    scene.mType->mColorKeys = {{0xFFC08040u, 0.0f}};
    scene.Finish();
    mEffect.Update();
    // The blue tint is in place for every case, so those with strength 0 also prove that it is
    // then ignored.
    scene.Instance().mTint = Color(0, 0, 255, 255);
    for (const Case& c : cases) {
        mEffect.mLayers[0].mTint = c.layerTint;
        mEffect.mTint = c.effectTint;
        scene.mInstanceDef->mValues[EmitterInstanceValue_TintStrength] = Constant(c.tintStrength);
        EXPECT_EQ(DrawParticles(), Calls{c.expected + " mode 0"}) << c.expected;
    }
}

TEST_F(PIEffectDrawTest, EachSubEmitterIsDrawnOncePerPass)
{
    // The first emitter type has no particles of its own and serves the instance. The two carriers
    // are added after it, so they are types 1 and 2, the numbers listed in mSubEmitterTypes below.
    SceneBuilder builder(mEffect);
    builder.AddEmitterType();
    for (int i = 0; i < 2; ++i) {
        PIEmitter& carrier = builder.AddEmitterType();
        PIParticleDef& type = builder.AddParticleType(carrier);
        type.mColorKeys = {{0xFFFFFFFFu, 0.0f}};
        type.mAlphaKeys = {{255u, 0.0f}};
        type.mAdditive = true;
        type.mDarkPass = true;
        type.mValues[ParticleValue_Life] = Constant(10.0f);
        carrier.mValues[EmitterValue_SubEmitterVelocity] = Constant(1.0f);
    }
    PILayerDef& layer = builder.AddLayer();
    PIEmitterInstanceDef& def = builder.AddInstance(layer, 0);
    def.mEmitsSubEmitters = true;
    def.mSubEmitterTypes = {1, 2};
    mEffect.mDef->mTextures[0]->mCelImages.push_back(OwnedImage(4, 4));
    builder.Finish();
    RunUpdates(mEffect, 20);

    int particles = 0;
    int subEmitters = 0;
    // Sub-emitters are chained as plain particles, and the cast relies on this chain holding
    // nothing else. Their particles are counted directly from the chains, independently of what is
    // drawn.
    for (PIParticle* s = mEffect.mLayers[0].mEmitterInstances[0].mSubEmitters.mHead; s; s = s->mNext, ++subEmitters)
        particles += static_cast<PISubEmitter*>(s)->mParticles.mCount;
    ASSERT_GE(subEmitters, 2);
    ASSERT_GT(particles, 0);
    const Calls draws = DrawParticles();
    // Additive with a dark pass means two draws per particle. Walking the sub-emitters again for
    // the second type would give more than that.
    ASSERT_EQ(draws.size(), static_cast<size_t>(2 * particles));
    // Every dark copy goes before every coloured one.
    for (int i = 0; i < particles; ++i) {
        EXPECT_EQ(draws[static_cast<size_t>(i)], "0,0,0,255 mode 0");
        EXPECT_EQ(draws[static_cast<size_t>(particles + i)], "255,255,255,255 mode 1");
    }
}

// Added light sums to the same result in any order, so a purely additive chain can be grouped by
// picture. A normal-blend particle covers what lies beneath it, so one such type in the chain
// means the order has to be kept.
TEST_F(PIEffectDrawTest, AnAllAddedChainIsDrawnAPictureAtATimeAndAMixedOneInItsOwnOrder)
{
    // Two types of one emitter, each with a picture of its own (4 x 4 and
    // 8 x 8), born together every update: the chain interleaves them.
    for (const bool secondAdded : {true, false}) {
        PIEffect effect;
        SimpleScene scene(effect);
        Prepare(scene);
        scene.mType->mAdditive = true;
        scene.mType->mValues[ParticleValue_Number] = Constant(60.0f);
        const PIParticleDef first = *scene.mType;
        // Adding a type may move the emitter's types: mType is not used after.
        PIParticleDef& second = scene.mBuilder.AddParticleType(*scene.mEmitter);
        // This overwrites the whole definition, so the blend flag and the texture index that make
        // the second type different must be set after it.
        second = first;
        second.mAdditive = secondAdded;
        auto texture = std::make_unique<PITexture>();
        texture->mCelCount = 1;
        texture->mCelImages.push_back(OwnedImage(8, 8));
        effect.mDef->mTextures.push_back(std::move(texture));
        second.mTextureIndex = 1;
        scene.Finish();
        RunUpdates(effect, 12);

        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        effect.Draw(&g);
        // One letter per draw, told apart by the source rectangle: B for the 8 x 8 picture, A for
        // the 4 x 4 one.
        std::string pictures;
        for (const std::string& call : mDevice.CallsStartingWith("BltMatrix"))
            pictures += call.find(" 0 0 8 8 ") != std::string::npos ? 'B' : 'A';
        const auto count = [&pictures](char c) { return std::count(pictures.begin(), pictures.end(), c); };
        ASSERT_GE(count('A'), 3) << pictures;
        ASSERT_GE(count('B'), 3) << pictures;
        // Counts the places where the picture changes: AAABBB has one, ABABAB has five. At least
        // three draws of each picture are required above, so that a grouped order and an
        // interleaved one clearly differ.
        int switches = 0;
        for (size_t i = 1; i < pictures.size(); ++i)
            switches += pictures[i] != pictures[i - 1] ? 1 : 0;
        if (secondAdded)
            EXPECT_EQ(switches, 1) << pictures;
        else
            EXPECT_GE(switches, 3) << "a normal-blend particle keeps its place: " << pictures;
    }
}

TEST_F(PIEffectDrawTest, DrawnAreaCountsImageSizeTimesAreaScaledByTheDrawTransform)
{
    SimpleScene scene(mEffect);
    Prepare(scene);
    scene.Finish();
    mEffect.Update();
    // The sign of the area factor is dropped: 4 * 4 * 2.5 = 40. Doubling both axes of the draw
    // transform then multiplies it by 4, giving 160.
    FirstParticle()->mArea = -2.5f;
    Graphics g(&mTarget);
    EXPECT_EQ(mEffect.Draw(&g), 40);
    mEffect.mDrawTransform.m[0][0] = 2.0f;
    mEffect.mDrawTransform.m[1][1] = 2.0f;
    EXPECT_EQ(mEffect.Draw(&g), 160);
    EXPECT_EQ(mEffect.mDrawnArea, 160);
}

// A square blocker of the scene's only layer, switched on.
PIBlocker& AddBlocker(PILayerDef& layer, int corners = 4)
{
    // Four corners give a square with sides of 20; other counts give the polygon, which lets a
    // test make a blocker of any length.
    PIBlocker blocker;
    blocker.mActive = Constant(1.0f);
    blocker.mPosition = Point(100.0, 100.0);
    if (corners == 4) {
        for (auto [x, y] : {std::pair{0, 0}, {20, 0}, {20, 20}, {0, 20}})
            blocker.mPoints.push_back(Point(x, y));
    } else {
        // A regular polygon of that many corners, radius 50.
        for (int i = 0; i < corners; ++i) {
            // The angles stop one step short of a full turn, so the first corner is not repeated
            // at the end and the point count equals corners.
            const double a = 6.283185307179586 * i / corners;
            blocker.mPoints.push_back(Point(50.0 * std::cos(a), 50.0 * std::sin(a)));
        }
    }
    layer.mBlockers.push_back(blocker);
    // The reference is to the copy stored in the layer, not to the local blocker. Use it before
    // another blocker is added, which may move the stored ones.
    return layer.mBlockers.back();
}

TEST_F(PIEffectDrawTest, BlockersCoverTheParticlesWithTheBackground)
{
    mDevice.mFillsPolygons = true;
    SimpleScene scene(mEffect);
    Prepare(scene);
    AddBlocker(*scene.mLayerDef);
    scene.Finish();
    mEffect.mBackgroundColor = Color(10, 20, 30, 255);
    mEffect.Update();

    DrawParticles();
    // Only the names of the calls are kept, in the order they were made: the particle has to come
    // first for the blocker to cover it. The square is filled in two pieces, hence two FillPoly
    // calls.
    Calls order;
    for (const std::string& call : mDevice.mCalls)
        if (call.rfind("BltMatrix", 0) == 0 || call.rfind("FillPoly", 0) == 0)
            order.push_back(call.substr(0, call.find(' ')));
    EXPECT_EQ(order, (Calls{"BltMatrix", "FillPoly", "FillPoly"}));
    for (const std::string& fill : mDevice.CallsStartingWith("FillPoly"))
        EXPECT_NE(fill.find("10,20,30,255 mode 0"), std::string::npos) << fill;

    // With a background image the blocker shows it instead, in white.
    MemoryImage background(nullptr);
    background.Create(200, 100);
    // Setting the image after the update is enough to switch the same blocker from flat fills to
    // two textured triangles. White leaves the image's own colours unchanged.
    mEffect.mLayers[0].mSampleImage = &background;
    mEffect.mLayers[0].mSampleOffsetX = 100;
    DrawParticles();
    EXPECT_TRUE(mDevice.CallsStartingWith("FillPoly").empty());
    const Calls triangles = mDevice.CallsStartingWith("BltTriangles");
    ASSERT_EQ(triangles.size(), 2u);
    for (const std::string& call : triangles)
        EXPECT_NE(call.find("255,255,255,255 mode 0"), std::string::npos) << call;
}

TEST_F(PIEffectDrawTest, LongBlockersAreNotFilledAndOutlineAtMost512Points)
{
    struct Case {
        int corners;
        bool active;
        bool debug;
        size_t fills;
        size_t lines;
        const char* lineColour;
    };
    // The outline is closed, so four corners give four lines, until the cap of 512 cuts the
    // 600-corner one short. It appears only while debugging, bright for an active blocker and dim
    // for an inactive one. An inactive blocker is never filled, and an active one of 150 corners
    // is already too long to be.
    const Case cases[] = {
        {4, true, false, 2, 0, ""},
        {4, false, false, 0, 0, ""},
        {4, false, true, 0, 4, "0,64,64,255"},
        {150, true, true, 0, 150, "0,255,255,255"},
        {600, true, true, 0, 512, "0,255,255,255"},
    };
    for (const Case& c : cases) {
        PIEffect effect;
        SimpleScene scene(effect);
        // The blocker is switched on or off through the returned reference before Finish. No cel
        // is added and no update is run, so the log holds only what the blocker itself causes.
        AddBlocker(*scene.mLayerDef, c.corners).mActive = Constant(c.active ? 1.0f : 0.0f);
        scene.Finish();
        effect.mDebugDraw = c.debug;
        mDevice.mFillsPolygons = true;
        mDevice.mCalls.clear();
        Graphics g(&mTarget);
        effect.Draw(&g);
        EXPECT_EQ(mDevice.CallsStartingWith("FillPoly").size(), c.fills) << c.corners;
        const Calls lines = mDevice.CallsStartingWith("DrawLine");
        EXPECT_EQ(lines.size(), c.lines) << c.corners;
        for (const std::string& line : lines)
            EXPECT_NE(line.find(c.lineColour), std::string::npos) << line;
    }
}

TEST_F(PIEffectDrawTest, DeflectorsAndForcesAreOutlinedWhenShownOrDebugging)
{
    SimpleScene scene(mEffect);
    PIDeflector deflector;
    deflector.mActive = Constant(1.0f);
    deflector.mPosition = Point(0.0, 0.0);
    deflector.mPoints = {Point(10, 10), Point(30, 10), Point(30, 40)};
    deflector.mShowOutline = true;
    scene.mLayerDef->mDeflectors.push_back(deflector);
    PIForce force;
    force.mPosition = Point(200.0, 100.0);
    force.mValues[ForceValue_Active] = Constant(1.0f);
    force.mValues[ForceValue_Width] = Constant(40.0f);
    force.mValues[ForceValue_Height] = Constant(20.0f);
    force.mValues[ForceValue_Direction] = Constant(90.0f);
    scene.mLayerDef->mForces.push_back(force);
    scene.Finish();
    mEffect.Update();

    DrawParticles();
    // Three points give two lines: unlike a blocker's outline, a deflector's path is not closed.
    // The exact list also shows that the active force stays hidden without debugging.
    EXPECT_EQ(mDevice.CallsStartingWith("DrawLine"),
              (Calls{"DrawLine 10 10 30 10 255,0,0,255 mode 0", "DrawLine 30 10 30 40 255,0,0,255 mode 0"}));

    // A thick deflector shows its band; the hidden force shows only while debugging.
    mEffect.mDef->mLayerDefs[0].mDeflectors[0].mThickness = 3.0f;
    mEffect.mDebugDraw = true;
    DrawParticles();
    const Calls lines = mDevice.CallsStartingWith("DrawLine");
    // Each of the deflector's two segments now has a four-sided band, 8 lines; then come 4 for the
    // force's box and 3 for its arrow. The indexes checked below depend on this order.
    ASSERT_EQ(lines.size(), 8u + 4u + 3u);
    EXPECT_EQ(lines[0], "DrawLine 10 13 30 13 255,0,0,255 mode 0");
    // The band's end across B, in either direction.
    EXPECT_THAT(lines[1], testing::AnyOf("DrawLine 30 13 30 7 255,0,0,255 mode 0",
                                         "DrawLine 30 7 30 13 255,0,0,255 mode 0"));
    // The box is centred on the force's position: 200 - 40 / 2 = 180 and 100 - 20 / 2 = 90 give
    // its top left corner.
    EXPECT_EQ(lines[8], "DrawLine 180 90 220 90 255,0,255,255 mode 0");
    // The arrow head points along the direction, 90 degrees: (5, 0) turns to
    // (0, -5) and (-5, -10) to (-10, 5), a hair short of it with the five-digit
    // pi, so truncation lands on 189, 104.
    EXPECT_EQ(lines[12], "DrawLine 200 95 189 104 255,0,255,255 mode 0");
    // The origin squares come last, black under white.
    EXPECT_EQ(mDevice.CallsStartingWith("FillRect"),
              (Calls{"FillRect 0 0 4 4 0,0,0,255 mode 0", "FillRect 0 0 3 3 255,255,255,255 mode 0"}));
}

} // namespace
} // namespace Gliv
