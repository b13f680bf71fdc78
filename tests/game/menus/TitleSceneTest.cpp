// The title screen's scene: the camera and the projected orb positions, and
// the star sky that is the same at every start.

#include "MenuTestSupport.h"

#include "foundation/MersenneTwister.h"
#include "game/app/CrystalBall.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Gliv {
namespace {

TEST(TitleSceneCamera, AnchorsProjectAsTheSceneTurns) {
    // On the 1600 x 1200 game area at art 1200 with the intro over; the
    // expected points were worked out apart from the game's code.
    struct Row {
        double side;
        const char* anchor;
        GlivVector3 point;
        double x, y, depth;
    };
    const Row rows[] = {
        {-1, "play", MainMenu::kPlayAnchor, 2248.60, 539.56, 0.001776},
        {-1, "options", MainMenu::kOptionsAnchor, 1531.54, 671.47, 0.002267},
        {-1, "records", MainMenu::kRecordsAnchor, 3583.32, 418.44, 0.001163},
        {0, "play", MainMenu::kPlayAnchor, 960.00, 637.19, 0.002341},
        {0, "options", MainMenu::kOptionsAnchor, 376.23, 670.74, 0.002261},
        {0, "records", MainMenu::kRecordsAnchor, 1543.77, 670.74, 0.002261},
        {1, "play", MainMenu::kPlayAnchor, -328.60, 539.56, 0.001776},
        {1, "options", MainMenu::kOptionsAnchor, -1663.32, 418.44, 0.001163},
        {1, "records", MainMenu::kRecordsAnchor, 388.46, 671.47, 0.002267},
    };
    const TRect<int> screen(0, 0, 1600, 1200);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.anchor << " at side " << row.side);
        Graphics3D::PerspectiveCamera camera;
        AimTitleCamera(&camera, screen, 0.0, row.side);
        const GlivVector3 at = ProjectTitlePoint(camera, screen, 1200, row.point);
        EXPECT_NEAR(at.x, row.x, 0.05);
        EXPECT_NEAR(at.y, row.y, 0.05);
        EXPECT_NEAR(at.z, row.depth, 2e-6);
    }
}

TEST(TitleSceneCamera, TheIntroLooksUpAboveTheOrbsAndTheArtHeightScalesThePoints) {
    const TRect<int> screen(0, 0, 1600, 1200);
    Graphics3D::PerspectiveCamera camera;
    AimTitleCamera(&camera, screen, 1.0, 0.0);
    // Before the flight the eye stands high and the orbs lie below the screen.
    EXPECT_NEAR(camera.mOrigin.z, 2.25f, 1e-6);
    EXPECT_GT(ProjectTitlePoint(camera, screen, 1200, MainMenu::kPlayAnchor).y, 1200.0f);

    const TRect<int> small(0, 0, 800, 600);
    AimTitleCamera(&camera, small, 0.0, 0.0);
    const GlivVector3 half = ProjectTitlePoint(camera, small, 600, MainMenu::kPlayAnchor);
    EXPECT_NEAR(half.x, 480.0, 0.05);
    EXPECT_NEAR(half.y, 637.19 / 2, 0.05);
}

class TitleSceneTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }

    Testing::TitleTestData mData;
};

TEST_F(TitleSceneTest, TheSkyIsTheSameAtEveryStart) {
    auto first = std::make_unique<MainMenu>();
    auto second = std::make_unique<MainMenu>();
    ASSERT_EQ(first->mStars.size(), 220u);
    ASSERT_EQ(second->mStars.size(), 220u);
    // Each star draws its row, then its column, then its kind.
    MersenneTwister random(1017);
    for (size_t i = 0; i < first->mStars.size(); ++i) {
        const MainMenuStar& star = first->mStars[i];
        EXPECT_EQ(star.mY, static_cast<int>(random.Next() % 2000u)) << i;
        EXPECT_EQ(star.mX, static_cast<int>(random.Next() % 1920u)) << i;
        EXPECT_EQ(star.mKind, static_cast<int>(random.Next() % 10u)) << i;
        EXPECT_EQ(star.mX, second->mStars[i].mX);
        EXPECT_EQ(star.mY, second->mStars[i].mY);
        EXPECT_EQ(star.mBrightness, 0.0f);
    }
}

TEST_F(TitleSceneTest, OrbsSitOnTheirProjectedPoints) {
    auto menu = std::make_unique<MainMenu>();
    menu->SetBounds(TRect<int>(-160, 0, 1920, 1200));
    mData.mApp.mWidgetManager->AddWidget(menu.get());
    mData.mApp.GlivAppBase::UpdateFrames();
    // During loading the camera looks at the sky; the orbs are placed all the same.
    Graphics3D::PerspectiveCamera camera;
    const TRect<int> screen(0, 0, 1600, 1200);
    AimTitleCamera(&camera, screen, 1.0, 0.0);
    const GlivVector3 play = ProjectTitlePoint(camera, screen, 1200, MainMenu::kPlayAnchor);
    CrystalBall* orb = menu->mPlayOrb;
    EXPECT_EQ(orb->mWidth, 180);
    EXPECT_EQ(orb->mX + 90, static_cast<int>(play.x));
    EXPECT_EQ(orb->mY + 90, static_cast<int>(play.y));
    EXPECT_NEAR(orb->mOffsetX, play.x - std::floor(play.x), 1e-5);
    EXPECT_FLOAT_EQ(orb->mSizeRef, play.z);
    EXPECT_EQ(menu->mOptionsOrb->mWidth, 120);
    mData.mApp.mWidgetManager->RemoveWidget(menu.get());
}

TEST_F(TitleSceneTest, TheSceneBackgroundFollowsTheDevice) {
    // With 3D the panorama waits for the loading before it joins the screen;
    // without, the flat scene joins at once, drawn from its left edge.
    for (const bool accelerated : {true, false}) {
        SCOPED_TRACE(accelerated);
        mData.mApp.m3D = accelerated;
        auto menu = std::make_unique<MainMenu>();
        Background* scene = menu->mMainBackground;
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->mParent != nullptr, !accelerated);
        EXPECT_EQ(scene->mCentered, accelerated);
        EXPECT_EQ(scene->mDrawScale, accelerated ? 2.0 : 1.0);
        EXPECT_EQ(scene->mZOrder, -1);
        EXPECT_EQ(scene->mX, -1120);
        EXPECT_EQ(scene->mWidth, 3840);
        menu.reset();
        mData.mApp.ProcessSafeDeleteWidgets();
    }
}

} // namespace
} // namespace Gliv
