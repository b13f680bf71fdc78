// The player that never waits, in the modes a player leaves and comes back
// to: Zen, Classic, Lightning, Poker, Butterflies, Ice Storm and Diamond
// Mine, each dealt from a seed, clicked at random moments (on falling and
// swapping gems, twice at once), paused and the Zen panel opened and closed
// mid-cascade, its dialogs answered, and left and resumed through the saved
// game at random moments, storms and cascades running. Checked against rules
// of the game, not of its code: a board at rest is full, the board comes to
// rest a bounded time after the last click, the score never falls and the
// points statistic keeps up with it, Zen never ends, and a game resumed is
// the game left as its save keeps it.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Piece.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/modes/ZenBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/QuestBoard.h"
#include "game/BoardColours.h"
#include "game/BoardStanding.h"
#include "game/OnePlayer.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr wchar_t kPlayer[] = L"Sam";
// Played on after the last click: a cascade and its storms end long before
// the last kSettledTicks of it.
constexpr int kRestTicks = 3000;
constexpr int kSettledTicks = 500;

struct Kind {
    const char* mName;
    std::function<Board*()> mMake;
    // The mode's parameter file in the data folder, or none.
    const char* mParams;
    bool mEndless;
    // Every point is scored by a move, so the points statistic keeps up
    // with the score; bonuses paid to the score alone break this elsewhere.
    bool mMovesScore;
    // The secret mode's entry in its parameter file, or -1.
    int mSecret = -1;
};

const Kind kKinds[] = {
    {"zen", [] { return new ZenBoard(); }, nullptr, true, true},
    {"classic", [] { return new ClassicBoard(); }, nullptr, false, true},
    {"lightning", [] { return new SpeedBoard(); }, "speed.cfg", false, true},
    {"poker", [] { return new PokerBoard(); }, "secret.cfg", false, false, 0},
    {"butterflies", [] { return new ButterflyBoard(); }, "secret.cfg", false, false, 1},
    {"icestorm", [] { return new InfernoBoard(); }, "secret.cfg", false, false, 2},
    {"diamondmine", [] { return new DigBoard(); }, "secret.cfg", false, false, 3},
};

class LeaveResumeSoak : public testing::Test {
protected:
    LeaveResumeSoak() {
        Testing::GiveOnePlayer(mApp, kPlayer);
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
        auto plainDialog = [](int id) {
            return [id](IAppBoard*) -> Dialog* { return new Dialog(nullptr, nullptr, id, true, L"", L"", L"", 0); };
        };
        mApp.mFactories.mCreateRankUpDialog = plainDialog(9001);
        mApp.mFactories.mCreateBadgeAwardDialog = plainDialog(9002);
        mApp.mFactories.mCreateEndLevelDialog = [](IAppBoard*, const std::wstring&) -> Dialog* {
            return new Dialog(nullptr, nullptr, kDialogEndLevel, true, L"", L"", L"", 0);
        };
        // The application keeps the menu it is given.
        mApp.mFactories.mCreateSecretMenu = [] { return new Widget(); };
    }

    // A board of the mode, set up as the game sets it up before a deal.
    static std::unique_ptr<Board> Make(const Kind& kind) {
        std::unique_ptr<Board> board(kind.mMake());
        if (kind.mParams != nullptr) {
            QuestDataParser parser;
            const std::string path = std::string(GAME_DATA_DIR) + "/properties/" + kind.mParams;
            const size_t entry = static_cast<size_t>(std::max(kind.mSecret, 0));
            EXPECT_TRUE(parser.LoadDescriptor(path) && parser.mQuestData.size() > entry) << path;
            if (parser.mQuestData.size() > entry)
                board->SetParams(parser.mQuestData[entry].mParams);
        }
        if (auto* quest = dynamic_cast<QuestBoard*>(board.get()); quest != nullptr && kind.mSecret >= 0) {
            // Started as the secret menu starts it.
            quest->mSecretMode = true;
            quest->mQuestId = kind.mSecret + QuestBoard::kSecretQuestIdBase;
        }
        return board;
    }

    static std::unique_ptr<Board> Deal(const Kind& kind, unsigned seed, bool seeded) {
        std::unique_ptr<Board> board = Make(kind);
        board->mRand.Seed(seed);
        board->mSeededDeal = seeded;
        board->Reset();
        board->NewGame();
        return board;
    }

    // What a game played from one seed broke, or empty.
    std::string Play(const Kind& kind, unsigned seed) {
        std::mt19937 dice(seed * 2654435761u + 7u);
        auto roll = [&dice](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
        std::unique_ptr<Board> board = Deal(kind, seed, true);
        const int inputTicks = 1500 + roll(2500);
        const int moveChance = 2 + roll(20);
        int lastPoints = board->mPoints;
        int lastRestless = -1;
        int panelTicks = 0;
        for (int tick = 0; tick < inputTicks + kRestTicks; ++tick) {
            const bool input = tick < inputTicks;
            auto* zen = dynamic_cast<ZenBoard*>(board.get());
            // The Zen panel holds the board still while it is open, as long
            // as the player reads it; it is not opened after the last click.
            if (zen != nullptr) {
                if (panelTicks > 0 && --panelTicks == 0)
                    zen->mOptionsOpen = false;
                else if (panelTicks == 0 && input && roll(400) == 0) {
                    zen->mOptionsOpen = true;
                    ++mPanelsOpened;
                    panelTicks = 1 + roll(120);
                }
            }
            if (zen == nullptr && input && roll(500) == 0)
                board->KeyChar(L' ');
            if (!input && board->mPaused)
                board->KeyChar(L' ');
            // A dialog the game opens is read a while, then answered.
            if (!mApp.mDialogOrder.empty() && roll(60) == 0) {
                Answer(mApp.mDialogOrder.back(), roll(4) == 0);
                ++mAnswered;
            }
            // The board's mouse and keys take a move only while it can be
            // played.
            if (input && roll(moveChance) == 0 && board->CanPlay())
                Click(*board, roll);
            if (input && roll(700) == 0) {
                std::string failure = LeaveAndResume(kind, board);
                if (!failure.empty())
                    return "tick " + std::to_string(tick) + ": " + failure;
                ++mResumes;
                // Left while a storm ran, the game comes back as it stood
                // before its last move, score and all.
                lastPoints = board->mPoints;
                continue;
            }
            // The application's frame moves on before the board's update.
            mApp.GlivAppBase::UpdateFrames();
            board->Update();

            if (board->mPoints < lastPoints)
                return "tick " + std::to_string(tick) + ": the score fell from " + std::to_string(lastPoints) +
                       " to " + std::to_string(board->mPoints);
            lastPoints = board->mPoints;
            if (kind.mMovesScore && board->mPoints != board->GetStat(kStatPoints))
                return "tick " + std::to_string(tick) + ": score " + std::to_string(board->mPoints) +
                       " but the points statistic says " + std::to_string(board->GetStat(kStatPoints));
            if (kind.mEndless && !board->IsGameInProgress())
                return "tick " + std::to_string(tick) + ": the endless game ended";
            const bool atRest = board->IsBoardStill() && board->mMoveDataVector.empty() &&
                                board->mSwapDataVector.empty() && board->mLightningStorms.empty();
            const std::string gems = Testing::BoardColours(*board);
            if (atRest && board->IsGameInProgress() && gems.find('.') != std::string::npos)
                return "tick " + std::to_string(tick) + ": a board at rest has a hole: " + gems;
            if (!input && !atRest && board->IsGameInProgress())
                lastRestless = tick;
        }
        // The last ticks are a wait long enough for any cascade to end.
        if (lastRestless >= inputTicks + kRestTicks - kSettledTicks)
            return "the board is not at rest " + std::to_string(kRestTicks - kSettledTicks) +
                   " ticks after the last click: " + Testing::BoardColours(*board) + (board->mPaused ? " paused" : "") +
                   (board->IsBoardStill() ? " still" : "") + " moves " + std::to_string(board->mMoveDataVector.size()) +
                   " swaps " + std::to_string(board->mSwapDataVector.size()) + " storms " +
                   std::to_string(board->mLightningStorms.size()) + " dialogs " +
                   std::to_string(mApp.GetDialogCount());
        return std::string();
    }

    // A click on a gem and one of its neighbours, anywhere: falling,
    // swapping, special; now and then the move the board would hint, or a
    // double click.
    static void Click(Board& board, const std::function<int(int)>& roll) {
        int move[4] = {roll(kBoardRows), roll(kBoardCols), 0, 0};
        static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const auto& step = kSteps[roll(4)];
        move[2] = move[0] + step[0];
        move[3] = move[1] + step[1];
        if (roll(3) == 0)
            board.FindMove(move, roll(3), true, true, nullptr, false);
        Piece* piece = board.GetPieceAt(move[0], move[1]);
        if (piece == nullptr || move[2] < 0 || move[2] >= kBoardRows || move[3] < 0 || move[3] >= kBoardCols)
            return;
        board.QueueSwap(piece, move[2], move[3], false, true, false);
        if (roll(6) == 0)
            board.QueueSwap(piece, move[2], move[3], false, true, false);
    }

    // The player leaves the game where it stands and comes back to it: the
    // board goes as the screen goes (saving its game), and a new board of
    // the mode takes the saved game up. The game resumed is the game left
    // as the save keeps it (curve values at single precision): the same gems
    // in the same places, moves in flight, score, level and statistics;
    // saved again, it gives back what it was resumed from.
    std::string LeaveAndResume(const Kind& kind, std::unique_ptr<Board>& board) {
        if (!board->IsGameInProgress())
            return std::string();
        // The panel goes with the board; a paused game is left paused.
        if (auto* zen = dynamic_cast<ZenBoard*>(board.get()))
            zen->mOptionsOpen = false;
        // Left mid-storm the game goes back to before its last move: only a
        // game saved as it stands is compared with the game left.
        Buffer standing;
        const bool asItStands = board->SaveGameState(standing);
        const std::string left = Testing::Standing(*board);
        // A mode may decline to save a moment (Ice Storm while a column is
        // crushed): the player is then not let go.
        if (!board->SaveGame())
            return std::string();
        if (asItStands && !board->IsBoardStill())
            ++mResumedMidCascade;
        board = Deal(kind, 1, false);
        if (!board->mLoadedSavedGame)
            return "the saved game was not taken up";
        if (asItStands && Testing::Standing(*board) != left)
            return "the game resumed stands as\n" + Testing::Standing(*board) + "\nbut the game left as\n" + left;
        Buffer resumed;
        if (!board->SaveGameState(resumed) || !board->SaveGame())
            return "the game resumed cannot be saved";
        std::unique_ptr<Board> again = Deal(kind, 1, false);
        Buffer resaved;
        if (!again->mLoadedSavedGame || !again->SaveGameState(resaved) ||
            Testing::Bytes(resaved) != Testing::Bytes(resumed))
            return "the game resumed, left and resumed again, saves differently";
        return std::string();
    }

    // The first button of a dialog, or its second where it has one; a
    // dialog no one listens to is closed.
    void Answer(Dialog* dialog, bool second) {
        if (dialog->mDialogListener == nullptr) {
            mApp.KillDialog(dialog);
            return;
        }
        dialog->ButtonDepress(second && dialog->mSecondButton != nullptr ? Dialog::kSecondButtonId
                                                                         : Dialog::kFirstButtonId);
    }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
    int mResumes = 0;
    int mResumedMidCascade = 0;
    int mAnswered = 0;
    int mPanelsOpened = 0;
};

TEST_F(LeaveResumeSoak, GamesLeftAndResumedAtRandomMomentsStaySound) {
    constexpr unsigned kGamesEach = 4;
    std::ostringstream failures;
    for (const Kind& kind : kKinds)
        for (unsigned game = 0; game < kGamesEach; ++game) {
            const unsigned seed = 100 + game;
            const std::string failure = Play(kind, seed);
            if (!failure.empty())
                failures << kind.mName << " seed " << seed << ": " << failure << "\n";
        }
    EXPECT_EQ(failures.str(), "");
    // The games went where the soak means them to: left mid-cascade, their
    // dialogs answered, the Zen panel opened.
    EXPECT_GT(mResumedMidCascade, 0) << mResumes << " resumes";
    EXPECT_GT(mAnswered, 0);
    EXPECT_GT(mPanelsOpened, 0);
}

} // namespace
} // namespace Gliv
