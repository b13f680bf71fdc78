// The Lightning board's panel drawn through OpenGL on the built 600-line
// data at fixed updates of a dealt game, held against coarse golden
// pictures: a fresh round, a round with stored seconds in the tube, and a
// round running out with its warning glows. GLIV_SPEED_HUD_PNG=<folder>
// also writes each frame there to look at.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/app/Utils.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/GoldenPicture.h"
#include "game/effects/ParticleEffect.h"
#include "game/modes/SpeedBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIDefinition.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

class SpeedHudGolden : public Testing::GLSceneSuite<800, 800> {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 600});
    }

    // The panel's curves run on the update count, which the game loop would
    // advance.
    void PrepareApp() override { CurvedVal::SetUpdateCounter(&mCurveClock); }

    void PrepareResources() override {
        for (const int fontId : {FONT_DIALOG_BUTTONS, FONT_DIALOG_HEADER}) {
            if (auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId))) {
                Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
                Utils::SetFontLayerColor(font, "Outline", Color(128, 0, 80, 255));
                Utils::SetFontLayerColor(font, "Glow", Color(255, 0, 160, 128));
            }
        }
    }

    void TearDown() override {
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    // A Lightning game dealt from a fixed seed and come to rest, set up by
    // prepare and run for the given number of updates.
    void Play(unsigned seed, const std::function<void(SpeedBoard&)>& prepare, int updates) {
        mBoard = std::make_unique<SpeedBoard>();
        mBoard->Resize(0, 0, kWidth, kHeight);
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick)
            Step();
        ASSERT_TRUE(mBoard->IsBoardStill());
        mBoard->CreateButtons();
        prepare(*mBoard);
        for (int tick = 0; tick < updates; ++tick)
            Step();
    }

    // One frame update of the board: its tick, the clock and the panel's
    // animations and effects.
    void Step() {
        ++mCurveClock;
        mBoard->Update();
    }

    void Render() { mPixels = RenderWidget(*mBoard, true).mPixels; }

    // Live particles of a shared effect.
    static int ParticleCount(const char* id) {
        PIEffect* effect = GetPIEffectById(GetResourceIdByName(id));
        int count = 0;
        if (effect != nullptr)
            for (PILayer& layer : effect->mLayers)
                for (PIEmitterInstance& instance : layer.mEmitterInstances)
                    for (const PIParticle* p = instance.mParticles.mHead; p != nullptr; p = p->mNext)
                        ++count;
        return count;
    }

    int mCurveClock = 0;
    std::unique_ptr<SpeedBoard> mBoard;
    std::vector<std::uint32_t> mPixels;
};

TEST_F(SpeedHudGolden, ThePanelAtFixedUpdatesMatchesItsGoldenPictures) {
    struct Case {
        const char* golden;
        std::function<void(SpeedBoard&)> prepare;
        int updates;
    };
    const Case cases[] = {
        {"modes/speed_hud_fresh.png", [](SpeedBoard&) {}, 120},
        // Half a minute stored: the tube is half full and reads +0:30.
        {"modes/speed_hud_stored.png",
         [](SpeedBoard& b) {
             b.mBonusSeconds = 30;
             b.FillTube(30);
         },
         200},
        // Two and a half seconds left and nothing stored: the red warnings are on.
        {"modes/speed_hud_running_out.png", [](SpeedBoard& b) { b.mElapsedTicks = 6000; }, 60},
    };
    const char* folder = std::getenv("GLIV_SPEED_HUD_PNG");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        Play(11, c.prepare, c.updates);
        Render();
        if (folder != nullptr) {
            const std::string name = c.golden;
            Testing::WritePicturePng(mPixels, kWidth, kHeight, std::string(folder) + "/" + name.substr(6));
        }
        EXPECT_TRUE(Testing::MatchesGoldenPicture(Testing::ShrinkPicture(mPixels, kWidth, kHeight, 10), kWidth / 10,
                                                  kHeight / 10, c.golden));
    }
}

TEST_F(SpeedHudGolden, RunningOutLightsTheWarningGlowsOverTheBarAndUnderTheBoard) {
    // The same game drawn with a full clock and with moments left: the
    // warning pictures outline the tube and glow along the board's foot.
    auto redness = [this](int x, int y, int width, int height) {
        double sum = 0;
        for (int py = y; py < y + height; ++py)
            for (int px = x; px < x + width; ++px) {
                const std::uint32_t pixel = mPixels[static_cast<size_t>(py * kWidth + px)];
                sum += static_cast<double>(pixel >> 16 & 0xFF) - static_cast<double>(pixel & 0xFF);
            }
        return sum / (width * height);
    };
    Play(11, [](SpeedBoard&) {}, 60);
    Render();
    const double tubeCalm = redness(63, 160, 4, 120);
    const double footCalm = redness(260, 572, 500, 8);
    Play(11, [](SpeedBoard& b) { b.mElapsedTicks = 6000; }, 60);
    ASSERT_TRUE(mBoard->IsTimeRunningOut());
    Render();
    EXPECT_GT(redness(63, 160, 4, 120), tubeCalm + 10);
    EXPECT_GT(redness(260, 572, 500, 8), footCalm + 10);
}

TEST_F(SpeedHudGolden, ThePoweredLightningWakesWithTheStoredTime) {
    // An empty tube: the crackle in the tube and the arcs beside the score
    // stay dark however long the game runs.
    Play(11, [](SpeedBoard&) {}, 150);
    for (const char* id : {"PIEFFECT_LIGHTNING_POWERED_MEGASHARD", "PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT"}) {
        ASSERT_NE(GetPIEffectById(GetResourceIdByName(id)), nullptr) << id;
        EXPECT_EQ(ParticleCount(id), 0) << id;
    }
    // Half a minute stored: both come alive, the arcs at the strength the
    // energy gives them.
    Play(11,
         [](SpeedBoard& b) {
             b.mBonusSeconds = 30;
             b.FillTube(30);
         },
         200);
    const float e = static_cast<float>(mBoard->mEnergyCurve.GetOutValue());
    ASSERT_NEAR(e, 0.5f, 0.01f);
    for (const char* id : {"PIEFFECT_LIGHTNING_POWERED_MEGASHARD", "PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT"})
        EXPECT_GT(ParticleCount(id), 0) << id;
    PIEffect* sides = GetPIEffectById(GetResourceIdByName("PIEFFECT_LIGHTNING_POWERED_LEFTRIGHT"));
    const float p = std::pow(e, 0.7f);
    for (int i = 0; i < 2; ++i) {
        const PIEmitterInstanceDef* arcs = sides->GetLayer(0)->GetEmitter(i)->mDef;
        EXPECT_FLOAT_EQ(arcs->mValues[EmitterInstanceValue_Number].mKeys.front().mValue, p + 0.33f) << i;
        EXPECT_FLOAT_EQ(arcs->mValues[EmitterInstanceValue_Velocity].mKeys.front().mValue, 1.5f * p + 0.75f) << i;
    }
}

TEST_F(SpeedHudGolden, TheEmptyTubeLetsOffSteamWhenItTakesItsFirstSeconds) {
    // The first seconds into an empty tube blow a puff of steam over the
    // panel; seconds into a tube that already holds some do not.
    auto steamPuffs = [this] {
        int count = 0;
        for (const auto& [z, effect] : mBoard->mPostFXManager->mEffectMap)
            if (dynamic_cast<ParticleEffect*>(effect) != nullptr && effect->mOverlay)
                ++count;
        return count;
    };
    // The steam only puffs with 3D acceleration; the effects over the board
    // run with the widget tree, which these tests step by hand.
    auto run = [this](int updates) {
        for (int tick = 0; tick < updates; ++tick) {
            Step();
            mBoard->mPostFXManager->Update();
        }
    };
    Play(11, [](SpeedBoard& b) { b.mPostFXManager->mIs3D = true; }, 10);
    const int before = steamPuffs();
    mBoard->mBonusSeconds = 5;
    mBoard->FillTube(5);
    EXPECT_EQ(steamPuffs(), before + 1);
    run(100);
    mBoard->mBonusSeconds = 10;
    mBoard->FillTube(5);
    EXPECT_EQ(steamPuffs(), before + 1);
    // The puff dies out and its effect goes.
    run(400);
    EXPECT_EQ(steamPuffs(), before);
}

TEST(SpeedHudZoom, TheCountdownBarsClipZoomsAboutTheScreensCentre) {
    struct Case {
        TRect<int> rect;
        float zoom;
        TRect<int> zoomed;
    };
    const Case cases[] = {
        {TRect<int>(100, 40, 600, 30), 1.0f, TRect<int>(100, 40, 600, 30)},
        // Twice the size, moved away from the centre (480, 300).
        {TRect<int>(100, 40, 600, 30), 2.0f, TRect<int>(-280, -220, 1200, 60)},
        // Half the size, drawn in towards it.
        {TRect<int>(100, 40, 600, 30), 0.5f, TRect<int>(290, 170, 300, 15)},
        // A rect on the centre stays on it.
        {TRect<int>(480, 300, 40, 20), 0.25f, TRect<int>(480, 300, 10, 5)},
    };
    for (const Case& c : cases) {
        const TRect<int> zoomed = SpeedBoard::ZoomedRect(c.rect, 480.0f, 300.0f, c.zoom);
        EXPECT_EQ(zoomed.mX, c.zoomed.mX) << c.zoom;
        EXPECT_EQ(zoomed.mY, c.zoomed.mY) << c.zoom;
        EXPECT_EQ(zoomed.mWidth, c.zoomed.mWidth) << c.zoom;
        EXPECT_EQ(zoomed.mHeight, c.zoomed.mHeight) << c.zoom;
    }
}

} // namespace
} // namespace Gliv
