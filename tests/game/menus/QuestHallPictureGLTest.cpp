// The quest map's hall, while the camera stands still, is drawn once into a
// kept picture and laid from it: through the OpenGL device on the built data,
// at each art height, for a fresh profile's ghost relic and for revealed
// relics, the frames are those of the hall drawn live; the picture is kept
// over the frames at rest, dropped while the map scrolls and made once when it
// rests again or its texture is lost; and laying it fills each of the hall's
// pixels once, where the live hall's pieces fill some twice.

#include "game/QuestMapScene.h"
#include "game/menus/QuestMenu.h"
#include "graphics/DeviceImage.h"
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace Gliv {
namespace {

constexpr int kIntroUpdates = 400;
constexpr int kUpdatesApart = 9;
constexpr int kEdgePixels = 8;

// The art height, and whether every relic is revealed (else a fresh
// profile's ghost).
class QuestHallPicture : public Testing::GLSceneSuite<1600, 1200, Testing::QuestMapScene>,
                         public testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        const int art = std::get<0>(GetParam());
        SetUpQuestMap(art * 4 / 3, art, art);
    }

    // The map on relic 2 once its intro has run: with five quests done of
    // every relic when the case asks for revealed relics.
    QuestMenu* ShowMap() {
        if (std::get<1>(GetParam()))
            RevealEveryRelic();
        return ShowOnRelic2(kIntroUpdates);
    }

    Testing::ScenePicture DrawFrame() {
        return RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
    }

    // The frame as it is drawn now, against the same moment with the hall
    // drawn live (no picture kept), to a rounding on a few of the hall's
    // edge pixels; the picture is made again at the next update.
    void ExpectFrameOfTheLiveHall(QuestMenu* map, const std::string& when) {
        ASSERT_NE(map->mKeptHall, nullptr) << when;
        const Testing::ScenePicture kept = DrawFrame();
        map->mKeptHall.reset();
        const Testing::ScenePicture live = DrawFrame();
        ASSERT_EQ(kept.mPixels.size(), live.mPixels.size());
        int differing = 0;
        for (size_t i = 0; i < kept.mPixels.size(); ++i)
            differing += kept.mPixels[i] != live.mPixels[i] ? 1 : 0;
        // A picture made before any frame was drawn rounds a pixel or two
        // on the columns' tops a step apart.
        EXPECT_LE(differing, kEdgePixels) << when;
        EXPECT_LE(Testing::LargestChannelDifference(kept.mPixels, live.mPixels), 2) << when;
    }
};

TEST_P(QuestHallPicture, AtRestTheHallIsLaidFromOnePictureWithTheFramesOfTheLiveHall) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->mRelics[2]->mState, std::get<1>(GetParam()) ? QuestObject::kRevealed : QuestObject::kGhost);
    DrawFrame();
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptHall, nullptr);
    // Made once, and kept over the frames at rest while the sky and the
    // relic move on.
    std::vector<uint32_t> previous;
    for (int frame = 0; frame < 3; ++frame) {
        const int keeps = map->mHallKeeps;
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        EXPECT_EQ(map->mHallKeeps, keeps) << "frame " << frame;
        const Testing::ScenePicture shown = DrawFrame();
        if (!previous.empty()) {
            EXPECT_NE(shown.mPixels, previous) << "frame " << frame;
        }
        previous = shown.mPixels;
        ExpectFrameOfTheLiveHall(map, "frame " + std::to_string(frame));
        mApp.UpdateFrames();
        EXPECT_EQ(map->mHallKeeps, keeps + 1) << "frame " << frame;
    }
}

TEST_P(QuestHallPicture, WhileTheMapScrollsTheHallIsDrawnLiveAndMadeOnceWhenItRests) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptHall, nullptr);
    const int keeps = map->mHallKeeps;

    // On to relic 3: every update moves the camera.
    map->mCurrentRelic = 3;
    for (int update = 0; update < 40; ++update) {
        const double before = map->mScroll;
        mApp.UpdateFrames();
        ASSERT_NE(map->mScroll, before) << "update " << update;
        if (update > 0) {
            EXPECT_EQ(map->mKeptHall, nullptr) << "update " << update;
        }
        if (update % 10 == 0)
            DrawFrame();
    }
    EXPECT_EQ(map->mHallKeeps, keeps);

    // At rest on it: made at the first update that finds the camera where
    // the last one left it, then kept.
    map->mScroll = map->mScrollTarget = 3.0;
    for (int update = 0; update < 3 && map->mKeptHall == nullptr; ++update)
        mApp.UpdateFrames();
    EXPECT_EQ(map->mHallKeeps, keeps + 1);
    for (int i = 0; i < kUpdatesApart; ++i)
        mApp.UpdateFrames();
    EXPECT_EQ(map->mHallKeeps, keeps + 1);
    ExpectFrameOfTheLiveHall(map, "at rest on relic 3");

    // A texture the device lost: the hall drawn live until the next update
    // makes the picture again.
    mApp.UpdateFrames();
    const int beforeLoss = map->mHallKeeps;
    mDevice->RemoveImageRenderData(map->mKeptHall.get());
    ASSERT_EQ(map->mKeptHall->mRenderData, nullptr);
    const Testing::ScenePicture lost = DrawFrame();
    std::unique_ptr<DeviceImage> held = std::move(map->mKeptHall);
    EXPECT_EQ(DrawFrame().mPixels, lost.mPixels);
    map->mKeptHall = std::move(held);
    mApp.UpdateFrames();
    EXPECT_EQ(map->mHallKeeps, beforeLoss + 1);
    ExpectFrameOfTheLiveHall(map, "after the texture was lost");

    // Not held while the map is hidden (a quest played over it).
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptHall, nullptr);
    map->SetVisible(false);
    mApp.UpdateFrames();
    EXPECT_EQ(map->mKeptHall, nullptr);
    map->SetVisible(true);
    for (int update = 0; update < 3 && map->mKeptHall == nullptr; ++update)
        mApp.UpdateFrames();
    ExpectFrameOfTheLiveHall(map, "shown again");
}

// The hall laid from its picture passes one sample for each of its pixels:
// the tiles it covers whole are copied, those it covers in part pass only its
// pixels, and the rest of the screen, where the sky is seen, is not filled.
// Its pieces drawn live pass more, where one stands before another.
TEST_P(QuestHallPicture, ThePictureFillsEachOfTheHallsPixelsOnce) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptHall, nullptr);
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(map->mKeptHall.get()));
    const size_t count = static_cast<size_t>(mSceneWidth) * static_cast<size_t>(mSceneHeight);
    uint64_t hallPixels = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t alpha = map->mKeptHall->mBits[i] >> 24;
        // The hall's pieces are opaque: its pixels are wholly so.
        EXPECT_TRUE(alpha == 0 || alpha == 255) << i;
        hallPixels += alpha != 0 ? 1 : 0;
    }
    map->mKeptHall->mBits.reset();
    EXPECT_GT(hallPixels, count / 4);
    EXPECT_LT(hallPixels, count);

    const auto drawHall = [&](uint64_t* samples, uint64_t* draws) {
        RenderScene([&](Graphics& g) {
            mDevice->Flush(1);
            StartGLCounting(false);
            gGLStats = GLStats();
            GLSampleCounter counter;
            counter.Begin();
            map->DrawTemple(&g);
            mDevice->Flush(2);
            *samples = counter.End();
            *draws = gGLStats.mDrawCalls;
            StopGLCounting();
        });
    };
    uint64_t keptSamples = 0;
    uint64_t keptDraws = 0;
    drawHall(&keptSamples, &keptDraws);
    EXPECT_EQ(keptSamples, hallPixels);
    // The copied tiles in one draw, the partly covered in another.
    EXPECT_LE(keptDraws, 2u);

    map->mKeptHall.reset();
    uint64_t liveSamples = 0;
    uint64_t liveDraws = 0;
    drawHall(&liveSamples, &liveDraws);
    EXPECT_GT(liveSamples, keptSamples);
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestHallPicture,
                         testing::Combine(testing::Values(600, 768, 1200), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Revealed" : "Ghost");
                         });

} // namespace
} // namespace Gliv
