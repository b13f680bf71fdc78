// What the quest map's frame fills through the OpenGL device at art 1200 on
// the built data, in its temple: with every relic revealed and the map held
// half-way between two of them (the most the map draws), the pixels written,
// counted by the device's samples query, stay within the frame's budget of
// three screens (four with the frame's presentation); and the sky, laid only
// where the temple leaves it seen, gives the very picture of the sky drawn
// whole with the temple over it.

#include "game/GameGLScene.h"
#include "game/MeshGraphicsDriver.h"
#include "game/app/OrvoP3DListener.h"
#include "game/effects/Background.h"
#include "game/menus/QuestMenu.h"
#include "game/QuestMapTeardown.h"
#include "graphics/Mesh.h"
#include "particles/PIEffect.h"
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace Gliv {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kIntroUpdates = 200;
constexpr double kScreensBudget = 3.0;

class QuestMapFill : public Testing::GameGLScene {
protected:
    QuestMapFill() : GameGLScene(std::make_unique<Testing::MeshGraphicsDriver>()) {}

    static void SetUpTestSuite() { OpenContext("QuestMapFill", kWidth, kHeight); }
    static void TearDownTestSuite() { CloseContext(); }

    void SetUp() override {
        std::srand(1);
        SeedRandom(1);
        Testing::GameGLSceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.backBufferHeight = kHeight;
        options.artRes = 1200;
        options.serveResources = true;
        SetUpScene(options);
        if (IsSkipped() || HasFatalFailure())
            return;
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, kWidth, kHeight);
        mApp.LoadQuestConfigs();
        mApp.LoadQuestObjectEffects();
        mApp.mQuestTempleMesh = mDriver->LoadMesh("questtemple.p3d", mApp.mQuestTempleListener);
        ASSERT_NE(mApp.mQuestTempleMesh, nullptr);
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    }

    void TearDown() override {
        Testing::DiscardQuestMap(mApp);
        Testing::DeleteQuestObjectEffects(mApp);
        if (mDevice)
            mApp.DeleteMeshes();
        TearDownScene();
    }

    // The screen as the widget manager draws it, and the pixels it wrote.
    std::pair<Testing::ScenePicture, uint64_t> DrawFrame() {
        uint64_t written = 0;
        Testing::ScenePicture picture = RenderScene([&](Graphics& g) {
            // The black the scene starts from is drawn before the count.
            mDevice->Flush(1);
            GLSampleCounter samples;
            samples.Begin();
            mApp.mWidgetManager->DrawWidgetsTo(&g);
            mDevice->Flush(2);
            written = samples.End();
        });
        return {std::move(picture), written};
    }
};

TEST_F(QuestMapFill, BetweenTwoRevealedRelicsTheSkyIsLaidOnlyWhereTheTempleLeavesItSeen) {
    for (auto& relic : mApp.mProfile->mQuestDone)
        for (int quest = 0; quest < 5; ++quest)
            relic[quest] = 1;
    // No unlock notice over the map.
    for (bool& unlocked : mApp.mProfile->mModeUnlocked)
        unlocked = true;
    mApp.mProfile->mQuestRelic = 2;
    mApp.ShowQuestMenu(false);
    auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < kIntroUpdates; ++i)
        mApp.UpdateFrames();
    map->mScroll = map->mScrollTarget = 2.5;
    mApp.UpdateFrames();
    ASSERT_NE(map->mRelics[2]->mVisibility, 0.0f);
    ASSERT_NE(map->mRelics[3]->mVisibility, 0.0f);

    // The first frame makes what the map draws from.
    DrawFrame();
    const auto [shown, written] = DrawFrame();
    const double screens = static_cast<double>(written) / (kWidth * kHeight);
    EXPECT_GT(screens, 1.0);
    EXPECT_LE(screens, kScreensBudget);

    // The same moment with the sky drawn whole and the temple over it.
    Background* sky = map->mBackground;
    ASSERT_NE(sky, nullptr);
    ASSERT_TRUE(sky->mOccluder);
    const auto occluder = std::move(sky->mOccluder);
    sky->mOccluder = nullptr;
    const auto [whole, wholeWritten] = DrawFrame();
    sky->mOccluder = occluder;
    EXPECT_GT(wholeWritten, written);
    int differing = 0;
    for (size_t i = 0; i < shown.mPixels.size(); ++i)
        differing += shown.mPixels[i] != whole.mPixels[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace Gliv
