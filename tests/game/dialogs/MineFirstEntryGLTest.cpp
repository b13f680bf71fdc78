// A new player's first Diamond Mine, at each art height the game ships,
// driven through the application's real widget tree and drawn through
// OpenGL: the help page, the mine's rules and the hints that follow open one
// at a time, each wholly inside the window, and go on Escape; the bubbles
// that point at the board's tiles never lie on each other; and the clock
// waits while the tutorial bubble covers the board.
// GLIV_MINE_ENTRY_PNG=<folder> writes each dialog and bubble state as
// <state>-<height>.png there, to look at.

#include "framework/Dialog.h"
#include "game/HeightScene.h"
#include "game/ModeStarts.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/board/Board.h"
#include "game/board/BoardTypes.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/HintDialog.h"
#include "game/dialogs/TooltipManager.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "graphics/Graphics.h"
#include "support/HiddenGLContext.h"
#include "support/RequireGL.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr void (*kStartMine)(OrvoApp&) = [](OrvoApp& app) { app.StartSecretGame(3); };

// The tutorial hints a board raises on a gem.
constexpr int kFlameTutorial = 1;

// A rectangle in window pixels, right and bottom exclusive.
struct MineBox {
    int mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;

    bool Meets(const MineBox& b) const {
        return mLeft < b.mRight && b.mLeft < mRight && mTop < b.mBottom && b.mTop < mBottom;
    }
    bool Inside(int width, int height) const { return mLeft >= 0 && mTop >= 0 && mRight <= width && mBottom <= height; }
};

std::ostream& operator<<(std::ostream& out, const MineBox& b) {
    return out << "[" << b.mLeft << "," << b.mTop << " - " << b.mRight << "," << b.mBottom << "]";
}

MineBox BoxOf(const Widget& widget) {
    return {widget.mX, widget.mY, widget.mX + widget.mWidth, widget.mY + widget.mHeight};
}

MineBox BoxOf(const Tooltip& tip) {
    return {tip.mBoxX, tip.mBoxY, tip.mBoxX + tip.mBoxWidth, tip.mBoxY + tip.mBoxHeight};
}

// Where a tooltip's arrow is drawn: the 64-unit cel between the anchor and
// the box.
MineBox ArrowOf(const Tooltip& tip) {
    const int cel = Units(64);
    switch (tip.mArrowDirection) {
    case 0:
        return {tip.mAnchorX - cel / 2, tip.mAnchorY, tip.mAnchorX + cel / 2, tip.mBoxY};
    case 1:
        return {tip.mAnchorX - cel / 2, tip.mBoxY + tip.mBoxHeight, tip.mAnchorX + cel / 2, tip.mAnchorY};
    case 2:
        return {tip.mAnchorX, tip.mAnchorY - cel / 2, tip.mBoxX, tip.mAnchorY + cel / 2};
    case 3:
        return {tip.mBoxX + tip.mBoxWidth, tip.mAnchorY - cel / 2, tip.mAnchorX, tip.mAnchorY + cel / 2};
    default:
        return {};
    }
}

bool Lit(std::uint32_t pixel) { return (pixel >> 16 & 0xFF) + (pixel >> 8 & 0xFF) + (pixel & 0xFF) > 24; }

class MineFirstEntryGLTest : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { sGL = std::make_unique<Testing::HiddenGLContext>("mine first entry", 1600, 1600); }
    static void TearDownTestSuite() { sGL.reset(); }

    void SetUp() override {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        mScene = std::make_unique<Testing::HeightScene>(GetParam(), nullptr, Pad());
        ASSERT_TRUE(mScene->mLoaded);
        OrvoApp& app = mScene->App();
        // A player who has seen nothing yet.
        app.mProfile->SetFlag(FLAG_HINTS_OFF, false);
        app.mFactories.mCreateHelpDialog = [](int mode, bool inGame) { return new HelpDialog(mode, inGame); };
        app.mFactories.mCreateHintDialog = [](const std::wstring& header, const std::wstring& text, bool replay,
                                              bool box) { return new HintDialog(header, text, replay, box); };
        // As the game's start makes its tooltip layer.
        mTooltips = new TooltipManager();
        mTooltips->Resize(0, 0, app.mWidth, app.mHeight);
        mTooltips->mDrawPriority = 10;
        app.mTooltipManager = mTooltips;
        app.mWidgetManager->AddWidget(mTooltips);
        app.mFactories.mRequestTooltip = [](Widget* owner, const std::wstring& title, const std::wstring& body,
                                            const TPoint<int>& anchor, int width, int direction, int delay,
                                            int extraHeight, int color) {
            if (auto* tips = dynamic_cast<TooltipManager*>(gOrvoApp->mTooltipManager))
                tips->RequestTooltip(owner, title, body, anchor, width, direction, delay, nullptr, nullptr,
                                     extraHeight, color);
        };
        app.mFactories.mClearTooltips = [] {
            if (auto* tips = dynamic_cast<TooltipManager*>(gOrvoApp->mTooltipManager))
                tips->ClearTooltips();
        };
        app.mWidgetManager->mMouseInside = true;
    }

    void TearDown() override {
        if (mScene) {
            OrvoApp& app = mScene->App();
            app.DiscardBoard();
            mScene->CloseDialogs();
            if (mTooltips != nullptr) {
                app.mWidgetManager->RemoveWidget(mTooltips);
                app.mTooltipManager = nullptr;
                delete mTooltips;
            }
        }
        mScene.reset();
    }

    int Pad() const { return GetParam() / 8; }
    OrvoApp& App() { return mScene->App(); }
    QuestBoard* Mine() { return dynamic_cast<QuestBoard*>(App().mBoard); }

    Dialog* Top() { return App().mDialogOrder.empty() ? nullptr : App().mDialogOrder.back(); }

    static bool Settled(Dialog* dialog) {
        auto* orvo = dynamic_cast<OrvoDialog*>(dialog);
        return orvo == nullptr || (!orvo->mZoomCurve.IsRunning() && !orvo->mClosing);
    }

    // One update, and the rules that hold after every one: one dialog open
    // at a time, and it inside the window.
    void Step() {
        mScene->Step();
        const std::list<Dialog*>& open = App().mDialogOrder;
        EXPECT_LE(open.size(), 1u) << "dialogs open together: " << Names(open);
        for (Dialog* dialog : open)
            EXPECT_TRUE(BoxOf(*dialog).Inside(App().mWidth, App().mHeight))
                << "dialog " << dialog->mId << " at " << BoxOf(*dialog) << " leaves the window " << App().mWidth
                << "x" << App().mHeight;
    }

    static std::string Names(const std::list<Dialog*>& dialogs) {
        std::string names;
        for (Dialog* dialog : dialogs)
            names += std::to_string(dialog->mId) + " ";
        return names;
    }

    // The whole screen as the frame draws it: the window pad pixels in.
    Testing::HudPicture Screen() {
        return mScene->Draw([this](Graphics& g) { App().mWidgetManager->DrawWidgetsTo(&g); });
    }

    void Keep(const Testing::HudPicture& picture, const std::string& state) {
        if (const char* folder = std::getenv("GLIV_MINE_ENTRY_PNG"); folder != nullptr && !state.empty())
            Testing::WritePicturePng(picture.mPixels, picture.mWidth, picture.mHeight,
                                     std::string(folder) + "/" + state + "-" + std::to_string(GetParam()) + ".png");
    }

    // The dialog drawn alone: no pixel of it may fall past the window.
    void ExpectDrawnInside(Dialog& dialog) {
        const Testing::HudPicture alone = mScene->Draw(dialog);
        int outside = 0;
        for (int y = 0; y < alone.mHeight; ++y)
            for (int x = 0; x < alone.mWidth; ++x) {
                const bool inWindow = x >= Pad() && y >= Pad() && x < Pad() + App().mWidth && y < Pad() + App().mHeight;
                if (!inWindow && Lit(alone.mPixels[static_cast<size_t>(y * alone.mWidth + x)]))
                    ++outside;
            }
        EXPECT_EQ(outside, 0) << "dialog " << dialog.mId << " draws past the window";
    }

    // Runs until a dialog has opened and finished its zoom, or until done
    // holds; the dialog is looked at, kept and sent away by Escape.
    bool AnswerNext(const std::string& state, std::vector<int>& seen) {
        for (int i = 0; i < 3000 && (Top() == nullptr || !Settled(Top())); ++i)
            Step();
        Dialog* top = Top();
        if (top == nullptr)
            return false;
        seen.push_back(top->mId);
        // The first frame of a dialog loads what it draws.
        Screen();
        Keep(Screen(), state);
        ExpectDrawnInside(*top);
        if (mWatch)
            mWatch(*top);
        App().mWidgetManager->KeyDown(KeyCode_Escape);
        App().mWidgetManager->KeyUp(KeyCode_Escape);
        for (int i = 0; i < 500 && std::find(App().mDialogOrder.begin(), App().mDialogOrder.end(), top) !=
                                       App().mDialogOrder.end();
             ++i)
            Step();
        EXPECT_TRUE(std::find(App().mDialogOrder.begin(), App().mDialogOrder.end(), top) == App().mDialogOrder.end())
            << "Escape left dialog " << seen.back();
        return true;
    }

    // The live tooltips, each inside the window, none's box on another's box
    // or arrow.
    void ExpectBubblesApart(const std::string& where) {
        const std::vector<Tooltip>& tips = mTooltips->mTooltips;
        for (size_t a = 0; a < tips.size(); ++a) {
            EXPECT_TRUE(BoxOf(tips[a]).Inside(App().mWidth, App().mHeight))
                << where << ": the \"" << std::string(tips[a].mTitle.begin(), tips[a].mTitle.end()) << "\" bubble at "
                << BoxOf(tips[a]) << " leaves the window";
            for (size_t b = 0; b < tips.size(); ++b) {
                if (a == b || tips[a].mFadeLevel <= 0 || tips[b].mFadeLevel <= 0)
                    continue;
                const std::string names = std::string(tips[a].mTitle.begin(), tips[a].mTitle.end()) + "\" and \"" +
                                          std::string(tips[b].mTitle.begin(), tips[b].mTitle.end());
                EXPECT_FALSE(BoxOf(tips[a]).Meets(BoxOf(tips[b])))
                    << where << ": the bubbles \"" << names << "\" overlap: " << BoxOf(tips[a]) << " "
                    << BoxOf(tips[b]);
                EXPECT_FALSE(ArrowOf(tips[a]).Meets(BoxOf(tips[b])))
                    << where << ": the pointer of \"" << names << "\" lies on the other's words";
            }
        }
    }

    static inline std::unique_ptr<Testing::HiddenGLContext> sGL;
    std::unique_ptr<Testing::HeightScene> mScene;
    TooltipManager* mTooltips = nullptr;
    // More to hold the next dialog answered to.
    std::function<void(Dialog&)> mWatch;
};

TEST_P(MineFirstEntryGLTest, EscapeAtEachDialogShowsTheNextAloneAndInsideTheWindow) {
    SeedRandom(77);
    std::srand(77);
    kStartMine(App());
    ASSERT_NE(Mine(), nullptr);
    std::vector<int> seen;
    const char* states[] = {"first", "second", "third", "fourth", "fifth"};
    for (const char* state : states)
        if (!AnswerNext(std::string("mine-") + state, seen))
            break;
    // In the order they were asked for: the help page queued at the start,
    // the mine's rules asked for as the board first came to rest, then the
    // dark rock's hint.
    EXPECT_EQ(seen, (std::vector<int>{kDialogHelp, kDialogQuestHelp, kDialogHint}));

    // A flame gem made at each corner of the board: its hint stands beside it
    // and inside the window.
    Board& board = *Mine();
    for (const auto& [row, col] : {std::pair{0, kBoardCols - 1}, std::pair{kBoardRows - 1, kBoardCols - 1},
                                   std::pair{0, 0}, std::pair{kBoardRows - 1, 0}}) {
        SCOPED_TRACE(testing::Message() << "a flame gem at row " << row << ", column " << col);
        Piece* piece = board.GetPieceAt(row, col);
        ASSERT_NE(piece, nullptr);
        board.SetTutorialFlag(kFlameTutorial, false);
        board.DeferTutorial(kFlameTutorial, piece);
        // Placed by its gem: over the board, and not on the gem.
        const double scale = GetParam() / 1200.0;
        const MineBox gem{board.mX + static_cast<int>((board.GetBoardX() + col * kCellSize) * scale),
                          board.mY + static_cast<int>((board.GetBoardY() + row * kCellSize) * scale),
                          board.mX + static_cast<int>((board.GetBoardX() + (col + 1) * kCellSize) * scale),
                          board.mY + static_cast<int>((board.GetBoardY() + (row + 1) * kCellSize) * scale)};
        mWatch = [&](Dialog& hint) {
            const MineBox box = BoxOf(hint);
            EXPECT_FALSE(box.Meets(gem)) << "the hint " << box << " covers its gem " << gem;
            const int middle = (box.mLeft + box.mRight) / 2;
            EXPECT_TRUE(middle >= gem.mLeft - (col * kCellSize) * scale &&
                        middle <= gem.mRight + ((kBoardCols - 1 - col) * kCellSize) * scale)
                << "the hint " << box << " is not over the board";
        };
        ASSERT_TRUE(AnswerNext("mine-flame-" + std::to_string(row) + "-" + std::to_string(col), seen));
        mWatch = nullptr;
        EXPECT_EQ(seen.back(), kDialogHint);
    }
}

TEST_P(MineFirstEntryGLTest, TheBubblesOverTheTilesStayApartAndTheClockWaitsUnderThem) {
    // The walk over every cell costs most under the sanitizers: a CI run
    // (scripts/test.sh sets GLIV_CI_RUN) walks it at 768 lines only.
    if (GetParam() != 768 && std::getenv("GLIV_CI_RUN") != nullptr)
        GTEST_SKIP() << "768 lines only in CI";
    SeedRandom(77);
    std::srand(77);
    kStartMine(App());
    ASSERT_NE(Mine(), nullptr);
    std::vector<int> seen;
    while (AnswerNext("", seen) && seen.size() < 6) {
    }
    QuestBoard& board = *Mine();
    const auto tutorialShown = [this] {
        return std::any_of(mTooltips->mTooltips.begin(), mTooltips->mTooltips.end(),
                           [](const Tooltip& tip) { return tip.mTitle == L"DIAMOND MINE" && tip.mFadeLevel >= 1; });
    };
    for (int i = 0; i < 3000 && !tutorialShown(); ++i)
        Step();
    ASSERT_TRUE(tutorialShown()) << "the tutorial bubble never showed";

    // The mouse over each cell in turn, long enough for the tile's own bubble
    // to come; the clock stands all the while.
    const int ticksLeft = board.GetTicksLeft();
    const double scale = GetParam() / 1200.0;
    bool twoShown = false;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int x = board.mX + static_cast<int>((board.GetBoardX() + col * kCellSize + kCellSize / 2) * scale);
            const int y = board.mY + static_cast<int>((board.GetBoardY() + row * kCellSize + kCellSize / 2) * scale);
            App().mWidgetManager->MouseMove(x, y);
            for (int i = 0; i < 40; ++i)
                Step();
            const std::string where = "mouse on row " + std::to_string(row) + ", column " + std::to_string(col);
            ExpectBubblesApart(where);
            ASSERT_TRUE(tutorialShown()) << where << ": the tutorial bubble went";
            EXPECT_EQ(board.GetTicksLeft(), ticksLeft) << where << ": the clock ran under the tutorial bubble";
            if (!twoShown && mTooltips->mTooltips.size() >= 2) {
                twoShown = true;
                Screen();
                const Testing::HudPicture both = Screen();
                Keep(both, "mine-bubbles");
                // Drawn one at a time, the bubbles' pixels do not meet.
                std::vector<Tooltip> all = mTooltips->mTooltips;
                std::vector<Testing::HudPicture> alone;
                for (const Tooltip& tip : all) {
                    mTooltips->mTooltips = {tip};
                    alone.push_back(mScene->Draw(*mTooltips));
                }
                mTooltips->mTooltips = all;
                int shared = 0;
                for (size_t p = 0; p < alone[0].mPixels.size(); ++p)
                    shared += Lit(alone[0].mPixels[p]) && Lit(alone[1].mPixels[p]) ? 1 : 0;
                EXPECT_EQ(shared, 0) << where << ": the bubbles are drawn over each other";
            }
        }
    EXPECT_TRUE(twoShown) << "no tile's bubble came beside the tutorial bubble";
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, MineFirstEntryGLTest, testing::Values(600, 768, 1200),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param); });

} // namespace
} // namespace Gliv
