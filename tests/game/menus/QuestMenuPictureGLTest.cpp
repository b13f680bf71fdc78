// The quest map drawn through the OpenGL device at art 1200 on the built
// data, each moment held, eight times smaller, against a golden picture
// under tests/data/menus: a new player's map as the title fades in (the
// previous and next controls still out of the screen), a relic half way
// through its reveal, a quest orb in flight to its socket, the victory with
// the fanfare coming down, and the map stopped half a relic off centre,
// where both neighbours stand dimmed to grey 178; and, against the mask
// alone, that a relic's rays light only its outline; and that the relic's
// still layers, laid together once, look as they do drawn one by one and
// follow every change of what they are made from.
// GLIV_UPDATE_GOLDEN writes the pictures instead.

#include "foundation/GlivMatrix.h"
#include "foundation/StringUtils.h"
#include "framework/ButtonWidget.h"
#include "game/GameGLScene.h"
#include "game/app/QuestDataParser.h"
#include "game/app/Utils.h"
#include "game/board/Announcement.h"
#include "game/effects/GoldenPicture.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestObject.h"
#include "game/menus/StreamerEffect.h"
#include "game/resources/ResourceTable.h"
#include "game/QuestMapTeardown.h"
#include "graphics/Graphics3D.h"
#include "graphics/MemoryImage.h"
#include "graphics/RenderDevice.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kShrink = 8;
// The new player's title is held at 0 for 136 updates, then fades in.
constexpr int kTitleHeld = 136;
// The relics rise into place over 200 updates.
constexpr int kIntroUpdates = 200;
constexpr int kUpdateLimit = 4000;

class QuestMapPictures : public Testing::GLSceneSuite<kWidth, kHeight> {
protected:
    void SetUp() override {
        // Rand and rand drive the streamers and sparkles: the same every run.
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
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    }

    void TearDown() override {
        Testing::DiscardQuestMap(mApp);
        Testing::DeleteQuestObjectEffects(mApp);
        TearDownScene();
    }

    // Quests 0..count-1 of a relic done.
    void Done(int relic, int count) {
        for (int quest = 0; quest < count; ++quest)
            mApp.mProfile->mQuestDone[relic][quest] = 1;
    }

    QuestMenu* OpenMap(int relic) {
        mApp.mProfile->mQuestRelic = relic;
        mApp.ShowQuestMenu(false);
        mMap = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
        EXPECT_NE(mMap, nullptr);
        return mMap;
    }

    // The first relic's map, three of its quests done, opened and through
    // its intro: the map the relic picture tests draw.
    QuestMenu* OpenFirstMapAfterIntro() {
        Done(0, 3);
        QuestMenu* map = OpenMap(0);
        if (map != nullptr)
            Step(kIntroUpdates);
        return map;
    }

    void Step(int updates) {
        for (int i = 0; i < updates; ++i)
            mApp.UpdateFrames();
    }

    // Steps until the condition holds; false when it never did.
    bool StepUntil(const std::function<bool()>& condition) {
        for (int i = 0; i < kUpdateLimit; ++i) {
            if (condition())
                return true;
            mApp.UpdateFrames();
        }
        return condition();
    }

    void ExpectPicture(const std::string& name) {
        const Testing::ScenePicture picture =
            RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
        EXPECT_TRUE(Testing::MatchesGoldenPicture(
            Testing::ShrinkPicture(picture.mPixels, picture.mWidth, picture.mHeight, kShrink), kWidth / kShrink,
            kHeight / kShrink, "menus/" + name));
    }

    QuestMenu* mMap = nullptr;
};

TEST_F(QuestMapPictures, NewPlayerTitleFadesInWithTheControlsOut) {
    QuestMenu* map = OpenMap(0);
    ASSERT_NE(map, nullptr);
    Step(kTitleHeld);
    EXPECT_LT(map->mTitleAlpha.GetOutValue(), 0.01);
    Step(kIntroUpdates - kTitleHeld);
    EXPECT_GT(map->mTitleAlpha.GetOutValue(), 0.5);
    EXPECT_EQ(map->mNavSlide.GetOutValue(), 1.0);
    // Both controls wait beyond the screen's edges.
    EXPECT_LT(map->mPrevButton->mX + map->mPrevButton->mWidth + map->mX, 0);
    EXPECT_GT(map->mNextButton->mX + map->mX, kWidth);
    ExpectPicture("questmap_new.png");
}

TEST_F(QuestMapPictures, RelicHalfWayThroughItsReveal) {
    Done(0, 3);
    QuestMenu* map = OpenMap(0);
    ASSERT_NE(map, nullptr);
    Step(kIntroUpdates);
    map->CompleteQuest(3);
    QuestObject* relic = map->mRelics[0];
    ASSERT_TRUE(StepUntil([&] { return relic->mState == QuestObject::kRevealing; }));
    Step(QuestObject::kRevealUpdates / 2);
    ASSERT_EQ(relic->mState, QuestObject::kRevealing);
    ExpectPicture("questmap_reveal.png");
}

TEST_F(QuestMapPictures, OrbInFlightToItsSocket) {
    Done(0, 1);
    QuestMenu* map = OpenMap(0);
    ASSERT_NE(map, nullptr);
    Step(kIntroUpdates);
    // The orb leaves from where the returned banner stands.
    map->SetAnnouncement(new Announcement(nullptr, L"QUEST\nCOMPLETED"), false);
    map->mAnnouncement->mX = 1190;
    map->mAnnouncement->mY = 500;
    map->CompleteQuest(1);
    QuestObject* relic = map->mRelics[0];
    ASSERT_EQ(relic->mFloatyOrbs.size(), 1u);
    Step(50);
    ASSERT_EQ(relic->mFloatyOrbs.size(), 1u);
    const double travel = relic->mFloatyOrbs[0]->mTravelCurve.GetOutValue();
    EXPECT_GT(travel, 0.2);
    EXPECT_LT(travel, 0.8);
    ExpectPicture("questmap_orb.png");
}

TEST_F(QuestMapPictures, VictoryBringsTheFanfareDown) {
    for (int relic = 0; relic < QuestMenu::kRelicCount; ++relic)
        Done(relic, 8);
    mApp.mProfile->mQuestDone[4][7] = 0;
    // No unlock notice over the fanfare.
    for (bool& unlocked : mApp.mProfile->mModeUnlocked)
        unlocked = true;
    QuestMenu* map = OpenMap(4);
    ASSERT_NE(map, nullptr);
    Step(kIntroUpdates);
    map->CompleteQuest(7);
    ASSERT_TRUE(StepUntil([&] { return map->mVictory; }));
    Step(400);
    ASSERT_TRUE(map->mVictory);
    ExpectPicture("questmap_victory.png");
}

TEST_F(QuestMapPictures, HalfARelicOffCentreBothNeighboursDim) {
    Done(0, 4);
    // No unlock notice over the map.
    for (bool& unlocked : mApp.mProfile->mModeUnlocked)
        unlocked = true;
    QuestMenu* map = OpenMap(0);
    ASSERT_NE(map, nullptr);
    Step(kIntroUpdates);
    map->mScroll = 0.5;
    map->mScrollTarget = 0.5;
    Step(1);
    // The scroll eased back a hair: both relics still at 255 x 0.7 = 178.
    EXPECT_NEAR(map->mScroll, 0.5, 0.001);
    EXPECT_GT(map->mRelics[0]->mVisibility, 0.4f);
    EXPECT_GT(map->mRelics[1]->mVisibility, 0.4f);
    ExpectPicture("questmap_halfway.png");
}

// With the 3D device a relic's rays light only its own outline: every pixel
// the rays change lies under an opaque pixel of the relic's mask, and some
// pixels change.
TEST_F(QuestMapPictures, RelicStreamersShowOnlyInsideTheRelicsMask) {
    QuestMenu* map = OpenFirstMapAfterIntro();
    ASSERT_NE(map, nullptr);
    QuestObject* relic = map->mRelics[0];
    ASSERT_NE(relic->mInfo.mMaskImage, nullptr);
    ASSERT_FALSE(relic->mStreamers1.empty() && relic->mStreamers2.empty());
    MemoryImage* mask = relic->mInfo.mMaskImage->AsMemoryImage();
    ASSERT_NE(mask, nullptr);
    const std::uint32_t* maskBits = mask->GetBits();
    ASSERT_NE(maskBits, nullptr);

    const int originX = map->mWidth / 2;
    const int originY = kHeight / 2;
    const auto drawRelic = [&](Graphics& g) {
        g.Translate(map->mX, map->mY);
        relic->DrawBody(&g, originX, originY);
    };
    const Testing::ScenePicture lit = RenderScene(drawRelic);
    std::vector<StreamerEffect*> streamers1;
    std::vector<StreamerEffect*> streamers2;
    std::swap(streamers1, relic->mStreamers1);
    std::swap(streamers2, relic->mStreamers2);
    const Testing::ScenePicture unlit = RenderScene(drawRelic);
    std::swap(streamers1, relic->mStreamers1);
    std::swap(streamers2, relic->mStreamers2);

    // The mask's corner on the screen, within a pixel of rounding.
    const int left = map->mX + originX + relic->mInfo.mMaskOffset.mX - mask->mWidth / 2;
    const int top = map->mY + originY + relic->mInfo.mMaskOffset.mY - mask->mHeight / 2;
    const auto underMask = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int mx = x - left + dx;
                const int my = y - top + dy;
                if (mx >= 0 && my >= 0 && mx < mask->mWidth && my < mask->mHeight &&
                    (maskBits[my * mask->mWidth + mx] >> 24) != 0)
                    return true;
            }
        }
        return false;
    };
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (lit.At(x, y) == unlit.At(x, y))
                continue;
            ++changed;
            if (!underMask(x, y))
                ++outside;
        }
    }
    EXPECT_GT(changed, 1000);
    EXPECT_EQ(outside, 0) << "of " << changed << " pixels the rays changed";
}

// The shadow and the two tints under a relic's borders come from one
// picture made once; each frame must show them as drawn one by one, over a
// background they darken, and a new shadow or a lost device must show in the
// very next frame.
TEST_F(QuestMapPictures, RelicUnderlayLooksAsItsLayersAndFollowsTheirChanges) {
    Done(0, 2);
    QuestMenu* map = OpenMap(0);
    ASSERT_NE(map, nullptr);
    Step(kIntroUpdates);
    QuestObject* relic = map->mRelics[0];
    ASSERT_EQ(relic->mState, QuestObject::kGhost);
    Image* mask = relic->mInfo.mMaskImage;
    Image* image = GetImageById(relic->mInfo.mImageId);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(image, nullptr);
    // Only the still layers are left to draw.
    std::vector<StreamerEffect*> streamers1, streamers2;
    std::vector<BorderEffect*> borders1, borders2;
    std::swap(streamers1, relic->mStreamers1);
    std::swap(streamers2, relic->mStreamers2);
    std::swap(borders1, relic->mBorders1);
    std::swap(borders2, relic->mBorders2);
    relic->mShakeX = relic->mShakeY = 0;

    const int originX = map->mX + map->mWidth / 2;
    const int originY = map->mY + kHeight / 2;
    const auto background = [](Graphics& g) {
        g.SetColor(Color(200, 180, 120, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        g.SetColor(Color::White);
    };
    const auto cached = [&](Graphics& g) {
        background(g);
        relic->DrawBody(&g, originX, originY);
    };
    const auto oneByOne = [&](int shadow) {
        return [&, shadow](Graphics& g) {
            background(g);
            g.SetColorizeImages(true);
            g.SetColor(Color(0, 0, 0, shadow));
            Utils::DrawImageCentered(&g, mask, static_cast<float>(originX + relic->mInfo.mMaskOffset.mX),
                                     static_cast<float>(originY + relic->mInfo.mMaskOffset.mY));
            const float cx = static_cast<float>(originX + relic->mInfo.mOffsetA.mX);
            const float cy = static_cast<float>(originY + relic->mInfo.mOffsetA.mY);
            g.SetColor(Color(90, 0, 190, 25));
            Utils::DrawImageCentered(&g, image, cx, cy);
            g.SetColor(Color(0, 0, 0, 100));
            Utils::DrawImageCentered(&g, image, cx, cy);
            g.SetColorizeImages(false);
            g.SetColor(Color::White);
        };
    };
    // A step of two in a channel: the layers are rounded once instead of
    // three times, and the mask may stand half a pixel from its place.
    constexpr int kTolerance = 3;

    relic->mShadowCurve.SetConstant(0.3);
    const Testing::ScenePicture first = RenderScene(cached);
    EXPECT_LE(Testing::LargestChannelDifference(first.mPixels, RenderScene(oneByOne(76)).mPixels), kTolerance);
    const Testing::ScenePicture again = RenderScene(cached);
    EXPECT_EQ(Testing::LargestChannelDifference(first.mPixels, again.mPixels), 0);
    EXPECT_EQ(relic->mUnderlay.GetBuildCount(), 1);
    ASSERT_NE(relic->mUnderlay.GetPicture(), nullptr);

    relic->mShadowCurve.SetConstant(0.8);
    const Testing::ScenePicture darker = RenderScene(cached);
    EXPECT_LE(Testing::LargestChannelDifference(darker.mPixels, RenderScene(oneByOne(204)).mPixels), kTolerance);
    EXPECT_GT(Testing::LargestChannelDifference(first.mPixels, darker.mPixels), 40);

    // The device drops the picture's texture: the next frame has it back.
    mDevice->RemoveImageRenderData(const_cast<MemoryImage*>(relic->mUnderlay.GetPicture()));
    EXPECT_EQ(Testing::LargestChannelDifference(darker.mPixels, RenderScene(cached).mPixels), 0);

    std::swap(streamers1, relic->mStreamers1);
    std::swap(streamers2, relic->mStreamers2);
    std::swap(borders1, relic->mBorders1);
    std::swap(borders2, relic->mBorders2);
}

// At rest a relic's transform is the identity, and its pictures at whole
// pixels leave it out: they look as they do laid through it, through any
// transform under it too, and the stack is left as it was found.
TEST_F(QuestMapPictures, RelicAtRestLaysItsPicturesAsThroughItsIdentity) {
    QuestMenu* map = OpenFirstMapAfterIntro();
    ASSERT_NE(map, nullptr);
    QuestObject* relic = map->mRelics[0];
    ASSERT_NE(relic->mInfo.mMaskImage, nullptr);
    relic->mShakeX = relic->mShakeY = 0;
    const int originX = map->mX + map->mWidth / 2;
    const int originY = map->mY + kHeight / 2;

    GlivMatrix3 outer(true);
    outer.m[0][2] = 7.0f;
    outer.m[1][2] = -5.0f;
    struct Case {
        const char* mName;
        bool mUnderOuter;
    };
    for (const Case& each : {Case{"alone", false}, Case{"under another transform", true}}) {
        SCOPED_TRACE(each.mName);
        bool balanced = true;
        const auto draw = [&](bool ownIdentity) {
            return [&, ownIdentity](Graphics& g) {
                Graphics3D* g3d = g.Get3D();
                ASSERT_NE(g3d, nullptr);
                if (each.mUnderOuter)
                    g3d->PushTransform(outer, false);
                g3d->PushTransform(GlivMatrix3(true), true);
                relic->DrawBody(&g, originX, originY, true, ownIdentity);
                GlivMatrix3 top;
                g3d->PopTransform(top);
                GlivMatrix3 under;
                g3d->PopTransform(under);
                const GlivMatrix3 expected = each.mUnderOuter ? outer : GlivMatrix3(true);
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        balanced = balanced && top.m[r][c] == expected.m[r][c] && under.m[r][c] == expected.m[r][c];
            };
        };
        const Testing::ScenePicture filtered = RenderScene(draw(false));
        const Testing::ScenePicture plain = RenderScene(draw(true));
        EXPECT_TRUE(balanced);
        EXPECT_EQ(Testing::LargestChannelDifference(filtered.mPixels, plain.mPixels), 0);
    }
}

// A relic's rays go to the device a texture at a time, each ray's colour in
// its vertices: light adds up in any order, so the picture is the one the
// rays give drawn one by one, also while the relic fades in.
TEST_F(QuestMapPictures, RaysSentTogetherLightAsRaysSentOneByOne) {
    QuestMenu* map = OpenFirstMapAfterIntro();
    ASSERT_NE(map, nullptr);
    QuestObject* relic = map->mRelics[0];
    ASSERT_GT(relic->mStreamers2.size(), 100u);
    const float originX = static_cast<float>(map->mX + map->mWidth / 2 + relic->mInfo.mOffsetC.mX);
    const float originY = static_cast<float>(map->mY + kHeight / 2 + relic->mInfo.mOffsetC.mY);
    for (const float visibility : {1.0f, 0.4f}) {
        SCOPED_TRACE(visibility);
        const auto rays = [&](bool together) {
            return [&, together](Graphics& g) {
                g.TranslateF(originX, originY);
                g.SetColor(Color::WhiteWithAlpha(visibility));
                g.PushColorMult();
                if (together) {
                    StreamerEffect::DrawAll(&g, {&relic->mStreamers2, &relic->mStreamers1});
                } else {
                    for (StreamerEffect* streamer : relic->mStreamers2)
                        streamer->Draw(&g);
                    for (StreamerEffect* streamer : relic->mStreamers1)
                        streamer->Draw(&g);
                }
                g.PopColorMult();
            };
        };
        const Testing::ScenePicture together = RenderScene(rays(true));
        const Testing::ScenePicture oneByOne = RenderScene(rays(false));
        // Each ray's sum is rounded to a byte as it lands, in another order.
        EXPECT_LE(Testing::LargestChannelDifference(together.mPixels, oneByOne.mPixels), 2);
        int lit = 0;
        for (const std::uint32_t pixel : together.mPixels)
            lit += (pixel & 0xFFFFFFu) != 0 ? 1 : 0;
        EXPECT_GT(lit, 10000);
    }
}

} // namespace
} // namespace Gliv
