// Each end-of-game dialog drawn whole through OpenGL on the built 1200-line
// data once its count-up has run, averaged over 8 x 8 blocks and held
// against a committed golden picture (GLIV_UPDATE_GOLDEN=1 rewrites them).
// GLIV_END_DIALOG_PNG=<prefix> also writes each full frame to look at.

#include "game/GameGLScene.h"
#include "UnderLayer.h"

#include "game/board/Board.h"
#include "game/dialogs/ButterflyEndLevelDialog.h"
#include "game/dialogs/ClassicEndLevelDialog.h"
#include "game/dialogs/DigGoalEndLevelDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/InfernoEndLevelDialog.h"
#include "game/dialogs/PokerEndLevelDialog.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/SpeedEndLevelDialog.h"
#include "game/effects/GoldenPicture.h"
#include "game/app/QuestDataParser.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/GLStats.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 1200;
constexpr int kBlock = 8;

class EndLevelDialogGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override {
        SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth, .artRes = 1200});
        if (IsSkipped() || HasFatalFailure())
            return;
        CurvedVal::SetUpdateCounter(&mUpdates);
        mApp.mHighScoreMgr = new HighScoreMgr();
        mApp.mProfile->mUserName = L"Wren";
        const struct {
            const wchar_t* name;
            int score;
        } rows[] = {{L"Maribel", 1250400},
                    {L"A player whose name is far too long for its row", 980050},
                    {L"Tomasz", 402000},
                    {L"Ines", 96500}};
        for (const wchar_t* name : {L"Classic", L"Lightning", L"Butterflies", L"Diamond Mine", L"Ice Storm", L"Poker",
                                    L"Quest"}) {
            HighScoreTable& table = mApp.mHighScoreMgr->GetTable(name);
            for (const auto& row : rows)
                table.Submit(row.name, row.score);
            // Earlier games' rows, shown before: only the game's own row is new.
            for (HighScoreEntry& entry : table.mEntries)
                entry.mIsNew = false;
        }
    }

    void TearDown() override {
        if (mDialog != nullptr)
            mApp.KillDialog(EndLevelDialog::kId);
        mApp.ProcessSafeDeleteWidgets();
        mBoards.clear();
        CurvedVal::SetUpdateCounter(nullptr);
        TearDownScene();
    }

    // The game's statistics the panels show.
    void PlayedGame(Board& board, int points) {
        board.mPoints = points;
        // The rank bar credits the game's points statistic.
        board.mGameStats[kStatPoints] = points;
        board.mLevel = 6;
        board.mPointMultiplier = 4;
        const int stats[][2] = {{0, 754}, {17, 12}, {18, 5}, {19, 2}, {24, 9}, {25, 18450}, {28, 87}, {29, 6}};
        for (const auto& stat : stats)
            board.mGameStats[stat[0]] = stat[1];
    }

    // Submits the score, makes the dialog through the factory and runs its
    // count-up to the end.
    void Finish(Board& board, const wchar_t* table) {
        mApp.mHighScoreMgr->GetTable(table).Submit(L"Wren", board.mPoints);
        mDialog = dynamic_cast<EndLevelDialog*>(CreateEndLevelDialogFor(&board, table));
        ASSERT_NE(mDialog, nullptr);
        mApp.AddDialog(EndLevelDialog::kId, mDialog);
        CountUp(board);
    }

    // Runs the open dialog's count-up, and the rank bar's after it, to the end.
    void CountUp(Board& board) {
        for (int update = 0; update < EndLevelDialog::kCountUpUpdates + 40; ++update) {
            ++mUpdates;
            mDialog->Update();
        }
        mDialog->mZoomCurve.SetConstant(1.0);
        ASSERT_EQ(mDialog->GetShownScore(), board.mPoints);
        // The rank bar counts the game's points in on its own, after the
        // score; the picture shows it done.
        const int64_t rankPoints = mApp.mProfile->mRankPoints;
        for (int update = 0; update < 5000 && (mDialog->mRankBar->mDispRankPoints < rankPoints ||
                                               mDialog->mRankBar->mHoldTicks > 0);
             ++update)
            mDialog->mRankBar->Update();
        ASSERT_EQ(mDialog->mRankBar->mDispRankPoints, rankPoints);
    }

    std::vector<std::uint32_t> Render() {
        Graphics g(mTarget.get());
        g.SetColor(Color(20, 24, 40, 255));
        g.FillRect(0, 0, kWidth, kHeight);
        ModalFlags flags;
        flags.mBelowFlags = kFlagDraw;
        flags.mAboveFlags = kFlagDraw;
        mDialog->DrawAll(&flags, &g);
        mDevice->Flush(2);
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        return std::vector<std::uint32_t>(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
    }

    ::testing::AssertionResult MatchesGolden(const std::string& name) {
        const std::vector<std::uint32_t> pixels = Render();
        if (const char* prefix = std::getenv("GLIV_END_DIALOG_PNG"))
            Testing::WritePicturePng(pixels, kWidth, kHeight, std::string(prefix) + name);
        return Testing::MatchesGoldenPicture(Testing::ShrinkPicture(pixels, kWidth, kHeight, kBlock),
                                             kWidth / kBlock, kHeight / kBlock, "dialogs/" + name);
    }

    template <class BoardClass>
    BoardClass* Keep(BoardClass* board) {
        mBoards.emplace_back(board);
        return board;
    }

    // The dialog's own drawing (its children left out) over an under-layer,
    // and how many pixels it wrote.
    struct Drawn {
        std::vector<std::uint32_t> mPixels;
        std::uint64_t mWritten = 0;
    };
    Drawn DrawOver(bool striped, const std::function<void(Graphics&)>& draw) {
        Graphics g(mTarget.get());
        Testing::FillUnderLayer(g, kWidth, kHeight, striped, 40);
        mDevice->Flush(1);
        GLSampleCounter samples;
        samples.Begin();
        g.PushState();
        draw(g);
        g.PopState();
        mDevice->Flush(2);
        Drawn drawn;
        drawn.mWritten = samples.End();
        EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
        drawn.mPixels.assign(mTarget->mBits.get(), mTarget->mBits.get() + kWidth * kHeight);
        return drawn;
    }

    int mUpdates = 0;
    std::vector<std::unique_ptr<Board>> mBoards;
    EndLevelDialog* mDialog = nullptr;
};

TEST_F(EndLevelDialogGLTest, AQuestShowsThePlainDialog) {
    Board& board = *Keep(NewQuestBoard<QuestBoard>(0, false));
    PlayedGame(board, 96400);
    Finish(board, L"Quest");
    EXPECT_TRUE(MatchesGolden("end_quest.png"));
}

TEST_F(EndLevelDialogGLTest, ClassicWithANewHighScore) {
    Board& board = *Keep(new ClassicBoard());
    PlayedGame(board, 512300);
    Finish(board, L"Classic");
    for (size_t row = 0; row < mDialog->mTopScores.size(); ++row)
        EXPECT_EQ(mDialog->mTopScores[row].mIsNew, row == 2) << row;
    EXPECT_TRUE(MatchesGolden("end_classic.png"));
}

TEST_F(EndLevelDialogGLTest, LightningWithItsChart) {
    auto& board = *Keep(new SpeedBoard());
    PlayedGame(board, 70250);
    board.mTotalBonusSeconds = 35;
    board.mLevelStats = {{9000, 2500, 1200, 0, 0}, {14000, 6000, 3000, 0, 0}, {21000, 4000, 800, 0, 0},
                         {4000, 0, 4750, 0, 0}};
    Finish(board, L"Lightning");
    EXPECT_TRUE(MatchesGolden("end_lightning.png"));
}

TEST_F(EndLevelDialogGLTest, Butterflies) {
    Board& board = *Keep(NewQuestBoard<ButterflyBoard>(1, true));
    PlayedGame(board, 230400);
    // A two-digit combo: its long label is narrowed to end before it.
    board.mGameStats[kStatBestButterflyMove] = 12;
    Finish(board, L"Butterflies");
    EXPECT_TRUE(MatchesGolden("end_butterflies.png"));
}

TEST_F(EndLevelDialogGLTest, DiamondMineWithArtifacts) {
    auto& board = *Keep(NewQuestBoard<QuestBoard>(3, true));
    delete board.mGoal;
    board.mGoal = nullptr;
    board.mGoal = CreateQuestGoal(L"DIG", &board);
    auto* goal = static_cast<DigGoal*>(board.mGoal);
    const int images[] = {IMAGE_GAMEOVER_ICON_STAR_LRG, IMAGE_GAMEOVER_ICON_FLAME_LRG,
                          IMAGE_GAMEOVER_ICON_HYPERCUBE_LRG};
    for (int i = 0; i < 3; ++i) {
        DigGoal::ArtifactData artifact;
        artifact.mDisplayName = L"Relic " + std::to_wstring(i);
        artifact.mValue = 2 + i;
        artifact.mImageId = images[i];
        goal->mArtifacts.push_back(artifact);
    }
    goal->mArtifactBaseValue = 1000;
    goal->mArtifactsFound = {0, 2, 1, 2};
    goal->mCollected[0] = 41000;
    goal->mCollected[1] = 23500;
    goal->mCollected[2] = 13000;
    goal->mDepth = 27;
    PlayedGame(board, 77500);
    Finish(board, L"Diamond Mine");
    EXPECT_TRUE(MatchesGolden("end_diamond_mine.png"));
}

// The treasure bars lie inside the panel under them: each begins clear of
// the panel's border and of its rounded corners (36 units, as its art rounds
// them), and shows its own rounded left end, not a cut one. A bar's pixels
// are where the dialog of a game that found treasure differs from the same
// dialog of one that found none.
TEST_F(EndLevelDialogGLTest, DiamondMineTreasureBarsLieInsideTheirPanel) {
    const auto mineDialog = [&](bool found) {
        auto& board = *Keep(NewQuestBoard<QuestBoard>(3, true));
        delete board.mGoal;
        board.mGoal = CreateQuestGoal(L"DIG", &board);
        auto* goal = static_cast<DigGoal*>(board.mGoal);
        if (found) {
            goal->mCollected[0] = 41000;
            goal->mCollected[1] = 23500;
            goal->mCollected[2] = 13000;
        }
        PlayedGame(board, 77500);
        Finish(board, L"Diamond Mine");
        std::vector<std::uint32_t> pixels = Render();
        if (const char* prefix = std::getenv("GLIV_END_DIALOG_PNG"); prefix != nullptr && found)
            Testing::WritePicturePng(pixels, kWidth, kHeight, std::string(prefix) + "end_diamond_mine_bars.png");
        mApp.KillDialog(EndLevelDialog::kId);
        mApp.ProcessSafeDeleteWidgets();
        mDialog = nullptr;
        return pixels;
    };
    const std::vector<std::uint32_t> bars = mineDialog(true);
    const std::vector<std::uint32_t> none = mineDialog(false);
    ASSERT_EQ(bars.size(), none.size());
    Image* box = GetImageById(IMAGE_GAMEOVER_DIG_BOX);
    ASSERT_NE(box, nullptr);
    // Art 1200: units are pixels.
    const TRect<int> panel(195, 720, box->GetWidth(), box->GetHeight());
    constexpr int kCorner = 36;
    const auto isBar = [&](int x, int y) {
        const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
        return Testing::LargestChannelDifference({bars[i]}, {none[i]}) > 24;
    };
    // The bar's rows in a column, from the left of the panel's middle on.
    const auto runAt = [&](int x, int top) {
        int run = 0;
        for (int y = top; y < top + 80; ++y)
            run += isBar(x, y) ? 1 : 0;
        return run;
    };
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        const int top = 780 + 92 * kind;
        int left = -1;
        for (int x = 0; x < panel.mX + panel.mWidth / 2 && left < 0; ++x)
            if (runAt(x, top) > 0)
                left = x;
        ASSERT_GE(left, 0) << "no bar drawn";
        EXPECT_GE(left, panel.mX + kCorner) << "the bar starts on the panel's border";
        const int middle = runAt(left + 40, top);
        EXPECT_GT(middle, 40);
        EXPECT_LT(runAt(left, top), middle / 2) << "the bar's left end is cut";
    }
}

TEST_F(EndLevelDialogGLTest, IceStormWithItsChart) {
    auto& board = *Keep(NewQuestBoard<InfernoBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretIceStorm, true));
    PlayedGame(board, 61800);
    board.mColComboHighest = 7;
    board.mGameStats[kStatColumnsCrushed] = 23;
    board.mLevelStats = {{5200, 1400, 600, 2100, 0}, {7400, 2600, 900, 3300, 1800}, {3000, 800, 0, 900, 4200},
                         {2400, 0, 0, 0, 0}};
    Finish(board, L"Ice Storm");
    ASSERT_NE(dynamic_cast<InfernoEndLevelDialog*>(mDialog), nullptr);
    EXPECT_TRUE(MatchesGolden("end_ice_storm.png"));
}

TEST_F(EndLevelDialogGLTest, PokerWithItsHandChart) {
    auto& board = *Keep(NewQuestBoard<PokerBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretPoker, true));
    PlayedGame(board, 148250);
    board.mBestHandValue = 12500;
    board.mHandsPlayed = 31;
    board.mSkullsBusted = 4;
    board.mGameStats[kStatCoinFlips] = 2;
    const int hands[PokerBoard::kHandTypeCount] = {11, 6, 5, 4, 2, 1, 0};
    std::copy(std::begin(hands), std::end(hands), board.mHandCounts);
    Finish(board, L"Poker");
    ASSERT_NE(dynamic_cast<PokerEndLevelDialog*>(mDialog), nullptr);
    EXPECT_TRUE(MatchesGolden("end_poker.png"));
}

// Once zoomed in and counted up, every mode's dialog is laid from its kept
// picture: the picture it draws plainly over any screen (bright stripes or
// black, so that both the colour it adds and the share of the screen it
// lets through are held), within a step of rounding, and in one layer: each
// pixel written at most once, but for the new top score's row, which goes on
// glowing over it; far fewer than its plain drawing writes.
TEST_F(EndLevelDialogGLTest, AStillDialogIsLaidFromItsKeptPicture) {
    const auto classic = [&] {
        Board& board = *Keep(new ClassicBoard());
        PlayedGame(board, 512300);
        Finish(board, L"Classic");
    };
    const auto lightning = [&] {
        auto& board = *Keep(new SpeedBoard());
        PlayedGame(board, 70250);
        board.mLevelStats = {{9000, 2500, 1200, 0, 0}, {14000, 6000, 3000, 0, 0}};
        Finish(board, L"Lightning");
    };
    const auto butterflies = [&] {
        Board& board = *Keep(NewQuestBoard<ButterflyBoard>(1, true));
        PlayedGame(board, 230400);
        Finish(board, L"Butterflies");
    };
    const auto mine = [&] {
        auto& board = *Keep(NewQuestBoard<QuestBoard>(3, true));
        delete board.mGoal;
        board.mGoal = CreateQuestGoal(L"DIG", &board);
        auto* goal = static_cast<DigGoal*>(board.mGoal);
        DigGoal::ArtifactData artifact;
        artifact.mDisplayName = L"Relic";
        artifact.mValue = 3;
        artifact.mImageId = IMAGE_GAMEOVER_ICON_STAR_LRG;
        goal->mArtifacts.push_back(artifact);
        goal->mArtifactBaseValue = 1000;
        goal->mArtifactsFound = {0, 0};
        goal->mCollected[0] = 41000;
        goal->mCollected[1] = 23500;
        goal->mCollected[2] = 13000;
        PlayedGame(board, 77500);
        Finish(board, L"Diamond Mine");
    };
    const auto iceStorm = [&] {
        auto& board =
            *Keep(NewQuestBoard<InfernoBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretIceStorm, true));
        PlayedGame(board, 61800);
        board.mLevelStats = {{5200, 1400, 600, 2100, 0}, {7400, 2600, 900, 3300, 1800}};
        Finish(board, L"Ice Storm");
    };
    const auto poker = [&] {
        auto& board = *Keep(NewQuestBoard<PokerBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretPoker, true));
        PlayedGame(board, 148250);
        const int hands[PokerBoard::kHandTypeCount] = {11, 6, 5, 4, 2, 1, 0};
        std::copy(std::begin(hands), std::end(hands), board.mHandCounts);
        Finish(board, L"Poker");
    };
    const struct {
        const char* name;
        std::function<void()> finish;
    } modes[] = {{"Classic", classic},        {"Lightning", lightning}, {"Butterflies", butterflies},
                 {"Diamond Mine", mine},      {"Ice Storm", iceStorm},  {"Poker", poker}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        mode.finish();
        ASSERT_FALSE(HasFatalFailure());
        // The picture is kept on the update after the dialog came to rest.
        ++mUpdates;
        mDialog->Update();
        ASSERT_NE(mDialog->mKeptPicture.GetImage(), nullptr);
        // Each game's score made its table's top five.
        const bool glows = std::any_of(mDialog->mTopScores.begin(), mDialog->mTopScores.end(),
                                       [](const HighScoreEntry& entry) { return entry.mIsNew; });
        ASSERT_TRUE(glows);
        for (const bool striped : {true, false}) {
            SCOPED_TRACE(striped ? "over stripes" : "over black");
            const Drawn kept = DrawOver(striped, [&](Graphics& g) { mDialog->Draw(&g); });
            const Drawn plain = DrawOver(striped, [&](Graphics& g) { mDialog->DrawPicture(&g); });
            if (const char* prefix = std::getenv("GLIV_END_DIALOG_PNG"))
                Testing::WritePicturePng(kept.mPixels, kWidth, kHeight,
                                         std::string(prefix) + "kept_" + mode.name + (striped ? "_striped.png" : ".png"));
            EXPECT_LE(Testing::LargestChannelDifference(kept.mPixels, plain.mPixels), 2);
            const std::uint64_t screen = static_cast<std::uint64_t>(kWidth) * kHeight;
            // One layer, and the glowing row's letters over it.
            EXPECT_LE(kept.mWritten, screen + screen / 20);
            EXPECT_GT(plain.mWritten, kept.mWritten + screen / 5);
        }
        {
            // The glow goes on over the kept picture: half its period apart, it
            // differs, and is still the glow the plain drawing shows.
            const Drawn before = DrawOver(false, [&](Graphics& g) { mDialog->Draw(&g); });
            for (int update = 0; update < 45; ++update) {
                ++mUpdates;
                mDialog->Update();
            }
            const Drawn after = DrawOver(false, [&](Graphics& g) { mDialog->Draw(&g); });
            const Drawn plain = DrawOver(false, [&](Graphics& g) { mDialog->DrawPicture(&g); });
            EXPECT_GT(Testing::LargestChannelDifference(before.mPixels, after.mPixels), 10);
            EXPECT_LE(Testing::LargestChannelDifference(after.mPixels, plain.mPixels), 2);
        }
        mApp.KillDialog(EndLevelDialog::kId);
        mApp.ProcessSafeDeleteWidgets();
        mDialog = nullptr;
    }
}

// The window resized between an update and the frame drawn after it: the
// picture kept at the old size is not laid, the dialog is drawn whole at its
// new size, and the next update keeps the picture again.
TEST_F(EndLevelDialogGLTest, ADialogResizedAfterItsUpdateIsDrawnWholeUntilItKeepsItsPictureAgain) {
    Board& board = *Keep(new ClassicBoard());
    PlayedGame(board, 512300);
    Finish(board, L"Classic");
    ASSERT_FALSE(HasFatalFailure());
    ++mUpdates;
    mDialog->Update();
    ASSERT_NE(mDialog->mKeptPicture.GetImage(), nullptr);
    const auto draw = [&](Graphics& g) { mDialog->Draw(&g); };
    const Drawn laid = DrawOver(false, draw);
    const std::uint64_t screen = static_cast<std::uint64_t>(kWidth) * kHeight;

    mDialog->Resize(mDialog->mX, mDialog->mY, mDialog->mWidth - 64, mDialog->mHeight);
    const Drawn resized = DrawOver(false, draw);
    const Drawn plain = DrawOver(false, [&](Graphics& g) { mDialog->DrawPicture(&g); });
    EXPECT_LE(Testing::LargestChannelDifference(resized.mPixels, plain.mPixels), 2);
    EXPECT_GT(resized.mWritten, laid.mWritten + screen / 5);

    ++mUpdates;
    mDialog->Update();
    ASSERT_NE(mDialog->mKeptPicture.GetImage(), nullptr);
    EXPECT_EQ(mDialog->mKeptPicture.GetImage()->mWidth, mDialog->mWidth);
    const Drawn laidAgain = DrawOver(false, draw);
    EXPECT_GT(plain.mWritten, laidAgain.mWritten + screen / 5);
}

// Where each top-score row's text lies down the picture (at 1200 lines): the
// rows shown plain are written in the rows' gold, so each is a band of gold
// lines across the scores' column.
std::vector<std::pair<int, int>> GoldRowBands(const std::vector<std::uint32_t>& pixels) {
    const auto gold = [](std::uint32_t p) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return r > 200 && g > 150 && g < 230 && b < 140;
    };
    std::vector<std::pair<int, int>> bands;
    bool inBand = false;
    for (int y = 300; y < 800; ++y) {
        int count = 0;
        for (int x = 1150; x < 1390; ++x)
            count += gold(pixels[static_cast<size_t>(y * kWidth + x)]) ? 1 : 0;
        if (count >= 8 && !inBand)
            bands.emplace_back(y, y);
        if (count >= 8)
            bands.back().second = y;
        inBand = count >= 8;
    }
    // The section's label above the rows is a gold bar taller than a line,
    // the box's edges are thinner than one.
    std::erase_if(bands, [](const std::pair<int, int>& band) {
        return band.second - band.first > 45 || band.second - band.first < 10;
    });
    return bands;
}

// The glow: pixels of the box that turn yellow when the row is drawn as new.
std::vector<int> GlowLines(const std::vector<std::uint32_t>& shown, const std::vector<std::uint32_t>& plain) {
    const auto yellow = [](std::uint32_t p) {
        const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
        return r > 120 && g > 120 && b * 2 < g && std::abs(r - g) < 70;
    };
    std::vector<int> lines;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 810; x < 1400; ++x) {
            const size_t i = static_cast<size_t>(y * kWidth + x);
            if (yellow(shown[i]) && !yellow(plain[i])) {
                lines.push_back(y);
            }
        }
    return lines;
}

// A game that ends with a score for the table: the dialog it opens glows
// the row that holds the score, and no other. The mine ends through its own
// board, as it does in play.
TEST_F(EndLevelDialogGLTest, TheNewTopScoreRowGlowsAndNoOther) {
    for (const bool mine : {false, true}) {
        SCOPED_TRACE(mine ? "Diamond Mine" : "Classic");
        const int score = 512300;
        const wchar_t* tableName = mine ? L"Diamond Mine" : L"Classic";
        Board* board = nullptr;
        if (mine) {
            QuestDataParser parser;
            ASSERT_TRUE(parser.LoadDescriptor(
                (std::filesystem::path(GLIV_TEST_DATA_DIR) / ".." / ".." / "data" / "properties" / "secret.cfg")
                    .string()));
            auto* dig = Keep(NewQuestBoard<DigBoard>(QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretDiamondMine,
                                                     true));
            dig->SetParams(parser.mQuestData.at(QuestBoard::kSecretDiamondMine).mParams);
            ASSERT_EQ(dig->GetQuestTitle(), tableName);
            dig->Reset();
            dig->NewGame();
            mApp.mFactories.mCreateEndLevelDialog = CreateEndLevelDialogFor;
            PlayedGame(*dig, 0);
            // The mine's treasure is its level's points.
            dig->mLevelPoints = score;
            dig->GameOver(true);
            dig->GameOverExit();
            mDialog = dynamic_cast<EndLevelDialog*>(dig->mEndLevelDialog);
            ASSERT_NE(mDialog, nullptr);
            board = dig;
        } else {
            board = Keep(new ClassicBoard());
            PlayedGame(*board, score);
            mApp.mHighScoreMgr->GetTable(tableName).Submit(L"Wren", score);
            mDialog = dynamic_cast<EndLevelDialog*>(CreateEndLevelDialogFor(board, tableName));
            ASSERT_NE(mDialog, nullptr);
            mApp.AddDialog(EndLevelDialog::kId, mDialog);
        }
        CountUp(*board);
        const HighScoreTable& table = mApp.mHighScoreMgr->GetTable(tableName);
        int held = -1;
        for (int row = 0; row < EndLevelDialog::kTopScoreCount; ++row)
            if (table.mEntries[row].mScore == score && table.mEntries[row].mName == L"Wren")
                held = row;
        ASSERT_GE(held, 0) << "the score is in the table's top rows";

        const std::vector<std::uint32_t> shown = Render();
        for (HighScoreEntry& entry : mDialog->mTopScores)
            entry.mIsNew = false;
        const std::vector<std::uint32_t> plain = Render();
        if (const char* prefix = std::getenv("GLIV_END_DIALOG_PNG"))
            Testing::WritePicturePng(shown, kWidth, kHeight, std::string(prefix) + (mine ? "glow_mine.png" : "glow_classic.png"));
        const std::vector<std::pair<int, int>> bands = GoldRowBands(plain);
        ASSERT_EQ(bands.size(), static_cast<size_t>(EndLevelDialog::kTopScoreCount));
        const std::vector<int> glow = GlowLines(shown, plain);
        ASSERT_GT(glow.size(), 400u) << "the new row glows";
        // The glow reaches a little past its row's letters, never into the
        // rows either side.
        const size_t row = static_cast<size_t>(held);
        const int above = row > 0 ? bands[row - 1].second : 0;
        const int below = row + 1 < bands.size() ? bands[row + 1].first : kHeight;
        for (int y : glow) {
            ASSERT_GT(y, above);
            ASSERT_LT(y, below);
        }
        mApp.KillDialog(EndLevelDialog::kId);
        mApp.ProcessSafeDeleteWidgets();
        mDialog = nullptr;
    }
}

} // namespace
} // namespace Gliv
