// The quest board's side panel and the quest help drawn through OpenGL at
// 600-line art, shrunk by averaging and held against committed golden PNGs
// (GLIV_UPDATE_GOLDEN=1 rewrites them): the title, the goal's frame, the
// description plaque with its "- more -" line plain and under the mouse, the
// quest buttons, and the help of a timed quest with its stopwatch.
// GLIV_QUEST_PANEL_PNG=<folder> also writes the whole frames there.

#include "foundation/CurvedVal.h"
#include "framework/ButtonWidget.h"
#include "game/GameGLScene.h"
#include "game/app/Utils.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestHelpDialog.h"
#include "graphics/Graphics.h"
#include "graphics/fonts/ImageFont.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 600;
// The side panel's strip at 600-line art.
constexpr int kPanelWidth = 240;

class TimedQuestBoard : public QuestBoard {
public:
    int GetTimeLimit() override { return mTimeLimit; }
    int mTimeLimit = 0;
};

// A goal that draws the top widget itself (here: nothing).
class OwnTopWidgetGoal : public QuestGoal {
public:
    using QuestGoal::QuestGoal;
    bool DrawScore(Graphics* /*g*/) override { return true; }
};

class QuestPanelGoldenGLTest : public Testing::GLSceneSuite<kWidth, kHeight> {
protected:
    void SetUp() override
    {
        SetUpScene(
            {.width = kWidth, .height = kHeight, .backBufferHeight = kHeight, .artRes = 600, .serveResources = true});
    }

    void PrepareApp() override { CurvedVal::SetUpdateCounter(&mCurveClock); }

    // The colours the application gives these fonts once it has loaded.
    void PrepareResources() override
    {
        for (const int fontId : {FONT_MULTIPLIER, FONT_DIALOG_BUTTONS, FONT_DIALOG_HEADER}) {
            if (auto* font = dynamic_cast<ImageFont*>(GetFontById(fontId))) {
                Utils::SetFontLayerColor(font, "Main", Color(255, 255, 255, 230));
                Utils::SetFontLayerColor(font, "Outline", Color(128, 0, 80, 255));
                Utils::SetFontLayerColor(font, "Glow", Color(255, 0, 160, 128));
            }
        }
    }

    void TearDown() override
    {
        mApp.KillDialog(QuestHelpDialog::kDialogId, true, true);
        mApp.ProcessSafeDeleteWidgets();
        mApp.mBoard = nullptr;
        mBoard.reset();
        TearDownScene();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // A quest whose help was seen, dealt from a fixed seed and come to rest,
    // with its buttons.
    void Deal(int timeLimit, bool secret = false)
    {
        const int questId = secret ? QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretButterflies : 3;
        mApp.mProfile->SetTutorialFlag(questId, true);
        mBoard.reset(NewQuestBoard<TimedQuestBoard>(questId, secret));
        mBoard->mTimeLimit = timeLimit;
        mBoard->SetParams({{"Title", L"Crowd of Rubies"},
                           {"Description", L"Clear 60 gems to open the way."},
                           {"HelpText", L"Match three or more gems in a row. Clear 60 of them before time runs out."}});
        mBoard->Resize(0, 0, kWidth, kHeight);
        mApp.mBoard = mBoard.get();
        mBoard->mRand.Seed(21);
        mBoard->Reset();
        mBoard->mDescription = mBoard->mParams["Description"];
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick) {
            ++mCurveClock;
            mBoard->DoUpdate();
        }
        ASSERT_TRUE(mBoard->IsBoardStill());
        mBoard->CreateButtons();
    }

    std::vector<std::uint32_t> RenderBoard()
    {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 30, 60, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mBoard->DrawAll(&flags, &g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }

    // The rectangle of the frame, every colour averaged over factor x factor.
    static std::vector<std::uint32_t> Crop(const std::vector<std::uint32_t>& frame, int x0, int y0, int width,
                                           int height, int factor)
    {
        std::vector<std::uint32_t> part(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                part[static_cast<size_t>(y * width + x)] = frame[static_cast<size_t>((y0 + y) * kWidth + x0 + x)];
        return Testing::ShrinkPicture(part, width, height, factor);
    }

    void Keep(const std::vector<std::uint32_t>& frame, const std::string& name)
    {
        if (const char* folder = std::getenv("GLIV_QUEST_PANEL_PNG"))
            Testing::WritePicturePng(frame, kWidth, kHeight, std::string(folder) + "/" + name);
    }

    int mCurveClock = 0;
    std::unique_ptr<TimedQuestBoard> mBoard;
};

TEST_F(QuestPanelGoldenGLTest, TheSidePanelWithTitleFramePlaqueAndButtons)
{
    Deal(0);
    if (HasFatalFailure())
        return;
    const std::vector<std::uint32_t> plain = RenderBoard();
    Keep(plain, "quest_panel.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(plain, 0, 0, kPanelWidth, kHeight, 2), kPanelWidth / 2,
                                              kHeight / 2, "quest/panel.png"));

    mBoard->mHelpButton->mIsOver = true;
    const std::vector<std::uint32_t> hovered = RenderBoard();
    Keep(hovered, "quest_panel_hovered.png");
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(hovered, 0, 0, kPanelWidth, kHeight, 2), kPanelWidth / 2,
                                              kHeight / 2, "quest/panel_more_hovered.png"));

    // Only the "- more -" line changes: every changed pixel lies on the
    // plaque, below the description's first line.
    const int plaqueLeft = 50, plaqueRight = 200, plaqueTop = 365, plaqueBottom = 450;
    int changed = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            if (plain[static_cast<size_t>(y * kWidth + x)] == hovered[static_cast<size_t>(y * kWidth + x)])
                continue;
            ++changed;
            EXPECT_TRUE(x >= plaqueLeft && x < plaqueRight && y >= plaqueTop + 20 && y < plaqueBottom)
                << "changed at " << x << "," << y;
            if (HasFailure())
                return;
        }
    EXPECT_GT(changed, 50);
}

TEST_F(QuestPanelGoldenGLTest, TheHelpOfATimedQuestWithItsStopwatch)
{
    Deal(150);
    if (HasFatalFailure())
        return;
    mBoard->OpenQuestHelp();
    auto* help = dynamic_cast<QuestHelpDialog*>(mApp.GetDialog(QuestHelpDialog::kDialogId));
    ASSERT_NE(help, nullptr);
    for (int i = 0; i < 100 && help->mZoomCurve.IsRunning(); ++i) {
        ++mCurveClock;
        help->Update();
    }
    ASSERT_EQ(help->mZoomCurve.GetOutValue(), 1.0);
    Graphics g(mTarget.get());
    g.SetColor(Color(20, 30, 60, 255));
    g.FillRect(0, 0, kWidth, kHeight);
    ModalFlags flags;
    flags.mBelowFlags = kFlagDraw;
    flags.mAboveFlags = kFlagDraw;
    g.PushState();
    g.Translate(help->mX, help->mY);
    help->DrawAll(&flags, &g);
    g.PopState();
    mDevice->Flush(2);
    ASSERT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
    const std::vector<std::uint32_t> frame(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    Keep(frame, "quest_help.png");
    ASSERT_GE(help->mX, 0);
    ASSERT_GE(help->mY, 0);
    const int width = help->mWidth & ~1;
    const int height = help->mHeight & ~1;
    EXPECT_TRUE(Testing::MatchesGoldenPicture(Crop(frame, help->mX, help->mY, width, height, 2), width / 2,
                                              height / 2, "quest/help_timed.png"));
}

// Pixels of the rectangle that are not the plain backdrop.
int Drawn(const std::vector<std::uint32_t>& frame, int x0, int y0, int x1, int y1)
{
    int drawn = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            drawn += (frame[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFFu) != 0x141E3Cu ? 1 : 0;
    return drawn;
}

TEST_F(QuestPanelGoldenGLTest, WhatAGoalOrASecretModeTakesOverIsLeftOut)
{
    // The title's strip, the top widget's frame and window, and the plaque's
    // text, at 600-line art.
    const int titleTop = 5, titleBottom = 50;
    const int widgetTop = 58, widgetBottom = 205;
    Deal(0);
    if (HasFatalFailure())
        return;
    const std::vector<std::uint32_t> quest = RenderBoard();
    EXPECT_GT(Drawn(quest, 0, titleTop, kPanelWidth, titleBottom), 500);
    EXPECT_GT(Drawn(quest, 20, widgetTop, 230, widgetBottom), 5000);

    // A goal that draws its own top widget gets neither the gem, the gauge
    // nor the frame.
    delete mBoard->mGoal;
    mBoard->mGoal = new OwnTopWidgetGoal(mBoard.get());
    EXPECT_EQ(Drawn(RenderBoard(), 20, widgetTop, 230, widgetBottom), 0);

    // Without a description the plaque is bare, and the mouse over it
    // changes nothing.
    delete mBoard->mGoal;
    mBoard->mGoal = nullptr;
    mBoard->mDescription.clear();
    const std::vector<std::uint32_t> bare = RenderBoard();
    mBoard->mHelpButton->mIsOver = true;
    EXPECT_EQ(RenderBoard(), bare);
    int textPixels = 0;
    for (int y = 365; y < 450; ++y)
        for (int x = 50; x < 200; ++x)
            textPixels += bare[static_cast<size_t>(y * kWidth + x)] != quest[static_cast<size_t>(y * kWidth + x)];
    EXPECT_GT(textPixels, 300);

    // A secret mode writes no title.
    Deal(0, true);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Drawn(RenderBoard(), 0, titleTop, kPanelWidth, titleBottom), 0);
}

} // namespace
} // namespace Gliv
