// The quest map's progress pane (its title, percentage window, relic states
// and selector), while it rests, is drawn once into a kept picture and laid
// from it in one draw: through the OpenGL device on the built data, at two art
// heights, for a fresh profile's title and for the revealed relics' strip, the
// frames are those of the pane drawn live, over the map and over plain colours
// far from its own; a change to the pane shows in the very next frame, and the
// picture is made again once the pane rests; it is let go while the map is
// hidden.

#include "game/QuestMapScene.h"
#include "game/menus/QuestMenu.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <tuple>

namespace Gliv {
namespace {

constexpr int kIntroUpdates = 400;
constexpr int kUpdatesApart = 9;
constexpr int kRoundedPixels = 40;

// The art height, and whether every relic is revealed (else a fresh profile,
// whose map shows the title alone).
class QuestPanePicture : public Testing::GLSceneSuite<1600, 1200, Testing::QuestMapScene>,
                         public testing::WithParamInterface<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        const int art = std::get<0>(GetParam());
        SetUpQuestMap(art * 4 / 3, art, art);
    }

    bool Revealed() const { return std::get<1>(GetParam()); }

    // The map on relic 2 once its intro has run, its pane kept: with five
    // quests done of every relic when the case asks for revealed relics.
    QuestMenu* ShowMap() {
        if (Revealed())
            RevealEveryRelic();
        QuestMenu* map = ShowOnRelic2(kIntroUpdates);
        if (map == nullptr)
            return nullptr;
        // What the case means to show is on the map, at rest.
        EXPECT_EQ(map->mTitleSlide.GetOutValue(), 0.0);
        EXPECT_EQ(map->mTitleAlpha.GetOutValue(), Revealed() ? 0.0 : 1.0);
        EXPECT_EQ(map->mNavSlide.GetOutValue(), Revealed() ? 0.0 : 1.0);
        EXPECT_EQ(map->mPercentageWindow.GetOutValue(), Revealed() ? 1.0 : 0.0);
        EXPECT_NE(map->mKeptPane.GetImage(), nullptr);
        return map;
    }

    Testing::ScenePicture DrawFrame() {
        return RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
    }

    // The draw calls a frame passes.
    uint64_t FrameDraws() {
        uint64_t draws = 0;
        RenderScene([&](Graphics& g) {
            mDevice->Flush(1);
            StartGLCounting(false);
            gGLStats = GLStats();
            mApp.mWidgetManager->DrawWidgetsTo(&g);
            mDevice->Flush(2);
            draws = gGLStats.mDrawCalls;
            StopGLCounting();
        });
        return draws;
    }

    // The frame as it is drawn now, with the picture laid, against the same
    // moment with the pane drawn live: the picture is made again at the
    // update after.
    void ExpectFrameOfTheLivePane(QuestMenu* map, const std::string& when) {
        ASSERT_NE(map->mKeptPane.GetImage(), nullptr) << when;
        const Testing::ScenePicture kept = DrawFrame();
        const uint64_t keptDraws = FrameDraws();
        map->mKeptPane.Drop();
        const Testing::ScenePicture live = DrawFrame();
        const uint64_t liveDraws = FrameDraws();
        ExpectRounding(kept, live, when);
        // The pane and the title's three layers, or the pane, the strip's
        // window, its five states and its selector, in one draw.
        EXPECT_GE(liveDraws, keptDraws + (Revealed() ? 7u : 3u)) << when;
    }

    // The frame drawn now against the same moment with no picture kept:
    // the very same, as a change to the pane is drawn live.
    void ExpectLivePane(QuestMenu* map, const Testing::ScenePicture& shown, const std::string& when) {
        map->mKeptPane.Drop();
        EXPECT_EQ(DrawFrame().mPixels, shown.mPixels) << when;
    }

    // The picture against the pane drawn live. Where four layers stack (the
    // pane, the letters' glow, outline and face) each rounds to a level in
    // the live drawing and in each of the picture's two passes: a few pixels
    // of the letters' edges come out three levels apart over a bright
    // screen, none further.
    static void ExpectRounding(const Testing::ScenePicture& kept, const Testing::ScenePicture& live,
                               const std::string& when) {
        ASSERT_EQ(kept.mPixels.size(), live.mPixels.size());
        EXPECT_LE(Testing::LargestChannelDifference(kept.mPixels, live.mPixels), 3) << when;
        int apart = 0;
        for (size_t i = 0; i < kept.mPixels.size(); ++i) {
            int most = 0;
            for (const int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>(kept.mPixels[i] >> shift & 0xFF) -
                                               static_cast<int>(live.mPixels[i] >> shift & 0xFF)));
            apart += most > 2 ? 1 : 0;
        }
        EXPECT_LE(apart, kRoundedPixels) << when;
    }

    // Pixels that differ in any colour channel.
    static int Differing(const Testing::ScenePicture& a, const Testing::ScenePicture& b) {
        int differing = 0;
        for (size_t i = 0; i < a.mPixels.size() && i < b.mPixels.size(); ++i)
            differing += (a.mPixels[i] & 0xFFFFFF) != (b.mPixels[i] & 0xFFFFFF) ? 1 : 0;
        return differing;
    }
};

TEST_P(QuestPanePicture, AtRestThePaneIsLaidFromOnePictureWithTheFramesDrawnLive) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    DrawFrame();
    mApp.UpdateFrames();
    // Made once, and kept over the frames at rest while the sky and the
    // relic move on.
    for (int frame = 0; frame < 3; ++frame) {
        const int keeps = map->mPaneKeeps;
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        EXPECT_EQ(map->mPaneKeeps, keeps) << "frame " << frame;
        ExpectFrameOfTheLivePane(map, "frame " + std::to_string(frame));
        mApp.UpdateFrames();
        EXPECT_EQ(map->mPaneKeeps, keeps + 1) << "frame " << frame;
    }
}

// The pane laid from its picture over plain screens of colours far from its
// own and from one another: each the pane drawn live over the same colour, to
// a rounding.
TEST_P(QuestPanePicture, OverAnyColourThePictureLaysThePaneDrawnLive) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    for (const Color& under : {Color(255, 255, 255), Color(0, 0, 0), Color(255, 0, 255), Color(0, 255, 64),
                               Color(30, 90, 220), Color(128, 128, 128)}) {
        const auto drawOver = [&](const std::function<void(Graphics*)>& pane) {
            return RenderScene([&](Graphics& g) {
                g.SetColor(under);
                g.FillRect(0, 0, mSceneWidth, mSceneHeight);
                g.Translate(map->mX, map->mY);
                pane(&g);
            });
        };
        bool laid = false;
        const Testing::ScenePicture kept = drawOver([&](Graphics* g) { laid = map->LayKeptPane(g); });
        EXPECT_TRUE(laid);
        const Testing::ScenePicture live = drawOver([&](Graphics* g) { map->DrawProgressPane(g); });
        const std::string colour = std::to_string(under.mRed) + "," + std::to_string(under.mGreen) + "," +
                                   std::to_string(under.mBlue);
        ExpectRounding(kept, live, colour);
        // The pane stands out over the colour: its pixels are held, not the
        // screen's alone.
        const Testing::ScenePicture plain = drawOver([](Graphics*) {});
        EXPECT_GT(Differing(live, plain), mSceneWidth * mSceneHeight / 50) << colour;
    }
}

TEST_P(QuestPanePicture, AChangeToThePaneShowsInTheNextFrameAndIsKeptAgainAtRest) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    mApp.UpdateFrames();
    const Testing::ScenePicture before = DrawFrame();
    const int keeps = map->mPaneKeeps;

    // The title half faded, with no update between.
    map->mTitleAlpha.SetConstant(0.5);
    const Testing::ScenePicture faded = DrawFrame();
    EXPECT_GT(Differing(faded, before), 1000);
    ExpectLivePane(map, faded, "faded");
    // Made for the new look at the update that finds the pane resting so.
    for (int update = 0; update < 3 && map->mKeptPane.GetImage() == nullptr; ++update)
        mApp.UpdateFrames();
    EXPECT_EQ(map->mPaneKeeps, keeps + 1);
    for (int i = 0; i < kUpdatesApart; ++i)
        mApp.UpdateFrames();
    EXPECT_EQ(map->mPaneKeeps, keeps + 1);
    ExpectFrameOfTheLivePane(map, "faded and resting");

    // The title slid a quarter of its way up shows at once; resting so, its
    // first line's baseline above the screen, the pane is drawn live, as that
    // line is left out there.
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptPane.GetImage(), nullptr);
    const Testing::ScenePicture unslid = DrawFrame();
    map->mTitleSlide.SetConstant(0.25);
    const Testing::ScenePicture slid = DrawFrame();
    EXPECT_GT(Differing(slid, unslid), 1000);
    ExpectLivePane(map, slid, "slid");
    for (int i = 0; i < kUpdatesApart; ++i)
        mApp.UpdateFrames();
    EXPECT_EQ(map->mKeptPane.GetImage(), nullptr);
    map->mTitleSlide.SetConstant(0.0);
    mApp.UpdateFrames();
    mApp.UpdateFrames();
    if (!Revealed())
        return;

    // A quest won on relic 4 shows its percentage; a relic's state turned
    // to completed shows on the strip.
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptPane.GetImage(), nullptr);
    const Testing::ScenePicture resting = DrawFrame();
    ++map->mRelics[4]->mDoneCount;
    const Testing::ScenePicture won = DrawFrame();
    EXPECT_GT(Differing(won, resting), 50);
    ExpectLivePane(map, won, "percentage");
    --map->mRelics[4]->mDoneCount;
    mApp.UpdateFrames();
    ASSERT_NE(map->mKeptPane.GetImage(), nullptr);
    const Testing::ScenePicture later = DrawFrame();
    map->mRelicStates[0] = QuestMenu::kCompleted;
    const Testing::ScenePicture completed = DrawFrame();
    EXPECT_GT(Differing(completed, later), 50);
    ExpectLivePane(map, completed, "relic state");
}

TEST_P(QuestPanePicture, WhileTheMapIsHiddenThePictureIsLetGo) {
    QuestMenu* map = ShowMap();
    ASSERT_NE(map, nullptr);
    map->SetVisible(false);
    mApp.UpdateFrames();
    EXPECT_EQ(map->mKeptPane.GetImage(), nullptr);
    mApp.UpdateFrames();
    EXPECT_EQ(map->mKeptPane.GetImage(), nullptr);
    map->SetVisible(true);
    for (int update = 0; update < 3 && map->mKeptPane.GetImage() == nullptr; ++update)
        mApp.UpdateFrames();
    ExpectFrameOfTheLivePane(map, "shown again");
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestPanePicture, testing::Combine(testing::Values(768, 1200), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<int, bool>>& info) {
                             return std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "Revealed" : "Title");
                         });

} // namespace
} // namespace Gliv
