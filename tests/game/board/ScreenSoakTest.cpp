// The player that never waits, on screen: every mode, quest and secret mode
// started as the menus start it and played frame by frame through the
// application's widget tree, so that a level change runs its transition,
// Lightning changes rounds, a quest counts down its completion and a secret
// mode ends as they do for a player. The player's hands are the board's own
// mouse and key handlers (clicks, drags, arrow keys, the hint button, the
// pause key) at random moments, transitions, countdowns, banners and dialogs
// included; the game is left and continued through its saved game at random
// moments, and often while it ends, and at every update of a mine's scrolls
// (the opening one and those the digging brings), each scroll left at one
// update of its own or at every one in turn.
//
// Most games are dealt specials as they start and at random moments while
// the board rests, placed through the board's own piece API: stars,
// flames and supernovas inside the run of a move the player has, that
// move's other gem turned into a hypercube, and more specials beside the
// run, where its storms will pass; the player often takes the move at once.
// While storms run, specials are placed beside them too, and in the busiest
// games on still gems anywhere while the board moves, with runs made round
// still specials as cascades make them. All of it only while the game
// takes moves, as a player's own moves make specials: never paused, under a
// dialog, while it ends, changes level or counts down its completion, so
// that what breaks is the game's and not a state the soak alone reaches.
// The player is new, has seen every tutorial, or has seen some of the
// board's tutorials, whose holds then stop some runs and not others.
//
// The watcher reads the grid itself: every gem knows its own cell, no gem
// is in two cells or none, a destroyed gem leaves the board (within so many
// updates played, counted on through the game left and continued), the
// board comes to rest a bounded time after the last input, the score never
// falls, a clock at 0 ends the game, a game that is over or changing level
// takes no move, a level reached completes, an ending reaches its end, a
// game continued stands as it was left, and a mine continued from inside a
// scroll comes to rest for a move.
//
// The normal run plays a few games. GLIV_SCREEN_SOAK_GAMES=N plays N games,
// every kind taking its turn, from seed GLIV_SCREEN_SOAK_SEED (1);
// GLIV_SCREEN_SOAK_ONLY=kind plays one kind ("classic", "zen", "lightning",
// "quest:N", "secret:N"); GLIV_SCREEN_SOAK_SECONDS=S stops starting games
// after S seconds.

#include "ScreenPlaySupport.h"

#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/OrvoButton.h"
#include "game/app/QuestDataParser.h"
#include "game/board/LightningStorm.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <list>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Frames a destroyed gem may stay in the grid while the game is not left.
constexpr int kDestroyedFrames = 1500;
// Updates the board plays (not paused, no dialog over it) that a destroyed
// gem may stay in the grid, counted on through the game left and continued:
// a gem saved destroyed and loaded destroyed has not left.
constexpr int kDestroyedUpdates = 2500;
// The updates a mine's scroll or its opening rise runs (their curves step
// 0.01 an update); a scroll left at one update picks it below this.
constexpr int kScrollUpdates = 100;
// Leaves a scroll may take, so that a load that starts the scroll over
// cannot hold the game in it for good.
constexpr int kScrollLeaves = 2 * kScrollUpdates;
// Frames the board has to come to rest once the player stops, counted from
// the last storm started within the grace after the input.
constexpr int kRestFrames = 1500;
constexpr int kStormGraceFrames = 3000;
// Frames a level reached, a clock at 0 or an ending under way may take to
// reach its end.
constexpr int kEndFrames = 3000;
// Frames a game continued from before its last move is played before it is
// left again.
constexpr int kRewoundFrames = 1000;
// The longest a timed game is played for before its clock must have run out.
constexpr int kMaxTimedInputFrames = 40000;
// The board's tutorials, a bit each of the player's flags below the one
// that turns them all off.
constexpr uint32_t kBoardTutorials = (1u << FLAG_HINTS_OFF) - 1;
// The arrow keys as the platform layers deliver them.
constexpr int kArrowKeys[] = {37, 38, 39, 40};

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::atoi(value) : fallback;
}

struct Totals {
    long long mGames = 0;
    long long mUpdates = 0;
    long long mSaves = 0;
    long long mSavesInEndings = 0;
    long long mSavesInScrolls = 0;
    long long mScrolls = 0;
    long long mSpecialsPlaced = 0;
    long long mStarsInRuns = 0;
    long long mRunsTaken = 0;
    long long mLinedUp = 0;
    long long mInputs = 0;
    long long mLevelChanges = 0;
    long long mEndsReached = 0;
    long long mViolations = 0;
};

class ScreenSoak : public testing::Test, public Testing::ScreenPlayApp {
protected:
    void SetUp() override {
        ASSERT_TRUE(mLoaded) << mResources->GetErrorText();
        mApp.mProfile->AddUser(mApp.mProfile->mUserName);
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
        mFreshPlayer = *mApp.mProfile;
        // A player back for another game has seen every tutorial and help.
        for (int quest = 0; quest < kQuestCount; ++quest)
            mApp.mProfile->SetTutorialFlag(quest, true);
        mApp.mProfile->mSecretHelpShown = ~0u;
        mApp.mProfile->mFlags |= kBoardTutorials;
        mSeasonedPlayer = *mApp.mProfile;
    }

    void TearDown() override { mApp.DiscardBoard(); }

    std::vector<std::string> Kinds() {
        std::vector<std::string> kinds = {"classic", "zen", "lightning"};
        for (int i = 0; mApp.mSecretParser != nullptr && i < static_cast<int>(mApp.mSecretParser->mQuestData.size());
             ++i)
            kinds.push_back("secret:" + std::to_string(i));
        for (int i = 0; mApp.mQuestParser != nullptr && i < static_cast<int>(mApp.mQuestParser->mQuestData.size());
             ++i)
            kinds.push_back("quest:" + std::to_string(i));
        return kinds;
    }

    int Roll(int n) { return static_cast<int>(mDice() % static_cast<unsigned>(n)); }

    // Whether the game on screen has reached its end: its end dialog is up,
    // or it has taken its way out.
    bool EndReached(Board* board) {
        if (board == nullptr || board != mBoard)
            return true;
        for (Dialog* dialog : mApp.mDialogOrder)
            if (dynamic_cast<EndLevelDialog*>(dialog) != nullptr)
                return true;
        auto* quest = dynamic_cast<QuestBoard*>(board);
        return board->mExiting || (quest != nullptr && quest->mExitTaken);
    }

    // A game that ends, or changes level: its end and its transition are
    // the moments a save is most often made in.
    static bool InEnding(Board& board) {
        auto* speed = dynamic_cast<SpeedBoard*>(&board);
        return !board.IsGameInProgress() || board.mLevelUpPending || board.mHyperspace != nullptr ||
               board.mTimeUpPending || (speed != nullptr && speed->mTimeUp);
    }

    // Whether reaching the level's points ends the level: Ice Storm's
    // levels end on its ice, and a quest's goal may judge its end by more
    // than its count (the level's points are only watched in Classic and
    // Zen).
    static bool LevelEndsOnPoints(Board& board) {
        auto* quest = dynamic_cast<QuestBoard*>(&board);
        return quest == nullptr || quest->mAllowLevelUp;
    }

    // The digging goal of a mine or a digging quest; null for other boards.
    static DigGoal* DigGoalOf(Board& board) {
        auto* quest = dynamic_cast<QuestBoard*>(&board);
        return quest != nullptr ? dynamic_cast<DigGoal*>(quest->mGoal) : nullptr;
    }

    // Whether the mine moves its rows: the tiles rising into place as the
    // game opens, or the board scrolling down as the digging goes deeper.
    static bool Scrolling(Board& board) {
        DigGoal* dig = DigGoalOf(board);
        return dig != nullptr && (dig->IsScrolling() || dig->mTileRiseCurve.IsRunning());
    }

    // The board rests where a player may move: every gem still in its cell,
    // nothing in flight, the game neither ending nor changing level.
    static bool AtRest(Board& board) {
        return board.CanPlay() && board.mHasSettled && board.mLightningStorms.empty() &&
               board.mSwapDataVector.empty() && board.mMoveDataVector.empty() && board.mQueuedMoves.empty() &&
               !InEnding(board) && !Scrolling(board) && Testing::GridAtRest(board);
    }

    // Whether the board is where a player's moves can make specials: the
    // game taking moves, not paused, under no dialog, neither ending,
    // changing level nor counting down its completion (the clock at 0 and
    // the Last Hurrah it sets off take no move either). The soak's specials
    // and the runs it makes round them keep to such boards, whether the
    // grid rests or cascades.
    bool MayDeal(Board& board) {
        return board.CanPlay() && !board.mPaused && mApp.mDialogOrder.empty() && !InEnding(board) &&
               board.GetStat(kStatGameEnding) <= 0;
    }

    // A gem with no flag of its own, which a special may be made of.
    static Piece* PlainGem(Board& board, int row, int col) {
        if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols)
            return nullptr;
        Piece* gem = board.GetPieceAt(row, col);
        return gem != nullptr && gem->mFlags == 0 && gem->mColor >= 0 && !gem->mDestroyed ? gem : nullptr;
    }

    // A supernova is a star made a flame too.
    enum Special { kStar, kFlame, kSupernova, kHypercube, kSpecialCount };

    // Makes a special of a gem through the board's own piece API, which
    // refuses the kinds a mode does not allow; whether it took.
    bool MakeSpecial(Board& board, Piece& gem, int special) {
        if (special == kStar || special == kSupernova)
            board.MakeStarGem(&gem, false);
        if (special == kFlame || special == kSupernova)
            board.MakeFlameGem(&gem, false);
        if (special == kHypercube)
            board.MakeHypercube(&gem, false);
        const bool star = gem.IsFlagSet(PIECEFLAG_STAR);
        const bool flame = gem.IsFlagSet(PIECEFLAG_FLAME);
        const bool took = special == kStar        ? star
                          : special == kFlame     ? flame
                          : special == kSupernova ? star && flame
                                                  : gem.IsFlagSet(PIECEFLAG_HYPERCUBE);
        if (took)
            ++mTotals.mSpecialsPlaced;
        return took;
    }

    // The cells of the run the gem moving from one cell to its neighbour
    // makes there, its own cell first; empty when it makes none.
    static std::vector<std::pair<int, int>> RunOf(Board& board, int fromRow, int fromCol, int toRow, int toCol) {
        std::vector<std::pair<int, int>> run;
        const Piece* moving = board.GetPieceAt(fromRow, fromCol);
        if (moving == nullptr || moving->mColor < 0)
            return run;
        const auto same = [&](int row, int col) {
            if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols || (row == fromRow && col == fromCol))
                return false;
            const Piece* gem = board.GetPieceAt(row, col);
            return gem != nullptr && gem->mColor == moving->mColor;
        };
        for (const auto& [rowStep, colStep] : {std::pair{0, 1}, std::pair{1, 0}}) {
            std::vector<std::pair<int, int>> line;
            for (int sign : {-1, 1})
                for (int step = 1; same(toRow + sign * step * rowStep, toCol + sign * step * colStep); ++step)
                    line.emplace_back(toRow + sign * step * rowStep, toCol + sign * step * colStep);
            if (line.size() >= 2)
                run.insert(run.end(), line.begin(), line.end());
        }
        if (!run.empty())
            run.insert(run.begin(), {fromRow, fromCol});
        return run;
    }

    // Specials dealt to a board at rest: stars and flames inside the run of
    // a move the player has (a star in every such run), the move's other
    // gem now and then a hypercube, so that the swap sets off a colour's
    // storm with the run, and specials of every kind beside the run, where
    // its storms pass; at the game's start more scattered over the board.
    // The player often takes the move at once.
    void PlaceSpecials(Board& board, bool atStart) {
        if (atStart)
            ScatterSpecials(board);
        int move[4];
        if (!board.FindMove(move, Roll(3), kBoardRows, kBoardCols, nullptr, false))
            return;
        int from = 0;
        std::vector<std::pair<int, int>> run = RunOf(board, move[0], move[1], move[2], move[3]);
        if (run.empty()) {
            from = 2;
            run = RunOf(board, move[2], move[3], move[0], move[1]);
        }
        const int to = 2 - from;
        int stars = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            Piece* gem = PlainGem(board, run[i].first, run[i].second);
            // The last gem of the run is a star if none before it is; a
            // hypercube would take the run's colour away.
            const int roll = i + 1 == run.size() && stars == 0 ? kStar : Roll(kHypercube + 1);
            if (gem != nullptr && roll != kHypercube && MakeSpecial(board, *gem, roll) && roll != kFlame)
                ++stars;
        }
        if (Roll(3) == 0)
            if (Piece* other = PlainGem(board, move[to], move[to + 1]))
                MakeSpecial(board, *other, kHypercube);
        for (int count = Roll(6); count > 0; --count) {
            const int row = move[to] + Roll(5) - 2;
            const int col = move[to + 1] + Roll(5) - 2;
            const bool inRun = std::find(run.begin(), run.end(), std::pair{row, col}) != run.end();
            if (Piece* gem = inRun ? nullptr : PlainGem(board, row, col))
                MakeSpecial(board, *gem, Roll(kSpecialCount));
        }
        if (Roll(4) == 0)
            return;
        ++mTotals.mInputs;
        Testing::ClickCell(board, move[0], move[1]);
        Testing::ClickCell(board, move[2], move[3]);
        if (!run.empty()) {
            ++mTotals.mRunsTaken;
            mTotals.mStarsInRuns += stars;
        }
    }

    // A special of any kind on the plain gem of a cell, if it stands still
    // there while the board moves.
    void PlaceOnStillGem(Board& board, int row, int col) {
        if (Piece* gem = PlainGem(board, row, col); gem != nullptr && Testing::GemAtRest(board, *gem, row, col))
            MakeSpecial(board, *gem, Roll(kSpecialCount));
    }

    // A special placed beside a storm under way, within two cells of its
    // centre, where its ring may strike it.
    void PlaceBesideStorm(Board& board) {
        const LightningStorm* storm =
            board.mLightningStorms[static_cast<size_t>(Roll(static_cast<int>(board.mLightningStorms.size())))];
        const int row = storm->mCenterY / kCellSize + Roll(5) - 2;
        PlaceOnStillGem(board, row, storm->mCenterX / kCellSize + Roll(5) - 2);
    }

    // Specials placed anywhere on the board, whatever else moves.
    void ScatterSpecials(Board& board) {
        for (int count = 1 + Roll(3); count > 0; --count) {
            const int row = Roll(kBoardRows);
            PlaceOnStillGem(board, row, Roll(kBoardCols));
        }
    }

    // A run made round a still special while the board moves, as a cascade
    // makes one: the two gems after it in a line, still and plain, take its
    // colour.
    void LineUpSpecial(Board& board) {
        const int row = Roll(kBoardRows);
        const int col = Roll(kBoardCols);
        const Piece* special = board.GetPieceAt(row, col);
        if (special == nullptr || special->mFlags == 0 || special->mColor < 0 ||
            !Testing::GemAtRest(board, *special, row, col))
            return;
        static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        const auto& step = kSteps[Roll(4)];
        Piece* gems[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int r = row + step[0] * (k + 1);
            const int c = col + step[1] * (k + 1);
            gems[k] = PlainGem(board, r, c);
            if (gems[k] == nullptr || !Testing::GemAtRest(board, *gems[k], r, c))
                return;
        }
        for (Piece* gem : gems)
            gem->mColor = special->mColor;
        ++mTotals.mLinedUp;
    }

    // One input of the player's, through the board's own handlers.
    void Input(Board& board) {
        ++mTotals.mInputs;
        switch (Roll(10)) {
        case 0:
        case 1:
        case 2:
            Testing::ClickPoint(board, Roll(kBoardSize), Roll(kBoardSize));
            break;
        case 3:
        case 4: {
            int move[4];
            if (board.FindMove(move, Roll(3), kBoardRows, kBoardCols, nullptr, false)) {
                Testing::ClickCell(board, move[0], move[1]);
                Testing::ClickCell(board, move[2], move[3]);
            }
            break;
        }
        case 5:
        case 6: {
            static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            const auto& step = kSteps[Roll(4)];
            Testing::DragCell(board, Roll(kBoardRows), Roll(kBoardCols), step[0], step[1]);
            break;
        }
        case 7:
            board.KeyDown(Roll(4) == 0 ? KeyCode_Return : static_cast<KeyCode>(kArrowKeys[Roll(4)]));
            break;
        case 8:
            if (board.mHintButton != nullptr && board.mHintButton->mVisible && !board.mHintButton->mDisabled)
                board.ButtonDepress(board.mHintButton->mId);
            break;
        default:
            board.KeyChar(L' ');
            break;
        }
    }

    // The player leaves the game where it stands and continues it: the board
    // goes as the screen goes, writing its saved game, and the mode started
    // again continues it. The game saved as it stands (not busy with a storm
    // or a level change, which keep the state before the last move) must
    // stand as it was left. With intoNewDeal the saved state is given to the
    // same game dealt again, as a quest's always is, rather than continued
    // from the game's own file. Empty, or what broke.
    std::string LeaveAndResume(const std::string& kind, Board*& board, bool intoNewDeal) {
        // A game over keeps no saved game to continue; a mode may decline
        // to save a moment, and the player is then not let go.
        Buffer kept;
        if (board->GetStat(kStatGameOver) > 0 || !board->GetSaveState(kept))
            return std::string();
        Buffer standing;
        const bool asItStands = board->SaveGameState(standing);
        const std::string left = Testing::Standing(*board);
        const int aim = board->GetLevelPointsTarget();
        ++mTotals.mSaves;
        if (InEnding(*board))
            ++mTotals.mSavesInEndings;
        if (Scrolling(*board))
            ++mTotals.mSavesInScrolls;
        // Quests keep no saved game of their own and a player cannot continue
        // one: their state is given to the same quest dealt again. What a
        // quest's goal keeps outside the saved state (the walls a Wall Blast
        // quest rolls, which its saved-game format leaves out) is then the
        // same deal's, not another roll's.
        const std::string savedName = board->GetSavedGameName();
        const bool ownFile = !savedName.empty() && !intoNewDeal;
        mApp.DiscardBoard();
        Frame();
        const bool written = ownFile && mApp.FileExists(mApp.mProfile->GetUserDir() + "/" + savedName);
        if (!ownFile)
            SeedRandom(mGameSeed);
        board = Start(kind, ownFile);
        mBoard = board;
        const bool taken = board != nullptr && (ownFile ? board->mLoadedSavedGame : board->LoadGameState(kept, true));
        if (!taken)
            return std::string("the game left is not continued") +
                   (ownFile && !written ? ": it wrote no saved game" : ": its saved game does not load");
        // A game left busy with a level change keeps the level before it.
        if (asItStands && board->GetLevelPointsTarget() != aim)
            return "the game continued aims at " + std::to_string(board->GetLevelPointsTarget()) +
                   " but was left aiming at " + std::to_string(aim);
        if (asItStands && Testing::Standing(*board) != left)
            return "the game continued stands as\n" + Testing::Standing(*board) + "\nbut was left as\n" + left;
        return std::string();
    }

    // Whether a special on the board waits to go off.
    static bool DetonationWaits(Board& board) {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (const Piece* gem = board.GetPieceAt(row, col); gem != nullptr && gem->mExplodeDelay > 0)
                    return true;
        return false;
    }

    // What may be holding the board, for a report.
    std::string Holds(Board& board) {
        auto* quest = dynamic_cast<QuestBoard*>(&board);
        return "over " + std::to_string(board.GetStat(kStatGameOver)) + ", ending " +
               std::to_string(board.GetStat(kStatGameEnding)) + ", exit " +
               std::to_string(quest != nullptr && quest->mExitTaken) + ", can play " + std::to_string(board.CanPlay()) +
               ", settled " + std::to_string(board.mHasSettled) +
               ", go " + std::to_string(board.mGoTicks) + ", ticks left " + std::to_string(board.GetTicksLeft()) +
               ", paused " + std::to_string(board.mPaused) + ", dialogs " + std::to_string(mApp.GetDialogCount()) +
               ", banners " + std::to_string(board.mAnnouncements.size()) + ", level change " +
               std::to_string(board.mLevelUpPending || board.mHyperspace != nullptr) + ", storms " +
               std::to_string(board.mLightningStorms.size()) + ", tutorials " +
               std::to_string(board.mDeferredTutorials.size()) + ", tutorial step " +
               std::to_string(board.mTutorialStep) + ", play speed " + std::to_string(board.mPlaySpeed) +
               ", tick " + std::to_string(board.mTickCount) + ", bomb " +
               std::to_string(board.mExplodingBomb != nullptr) + ", fade " +
               std::to_string(board.mBoardFadeCurve.GetOutValue()) + ", pause fade " +
               std::to_string(board.mPauseFade);
    }

    // Plays one game; empty, or what broke.
    std::string Play(const std::string& kind, unsigned seed) {
        mDice.seed(seed * 2654435761u + 977u);
        mApp.DiscardBoard();
        Frame();
        // Each game starts from one of three players (no quest done; no help
        // seen, every tutorial and help seen, or the board's tutorials part
        // seen, so that one holds a run its specials are in while others
        // let theirs go) and a frame count of its seed's, so that a game
        // played again alone with its seed plays as it did within the run.
        static_cast<PlayerData&>(*mApp.mProfile) = seed % 3 == 1 ? mSeasonedPlayer : mFreshPlayer;
        if (seed % 3 == 2)
            mApp.mProfile->mFlags |= static_cast<uint32_t>(mDice()) & kBoardTutorials;
        mApp.mTickCount = static_cast<int>(seed % 1000u) * 7;
        while (!mApp.mDialogOrder.empty())
            mApp.KillDialog(mApp.mDialogOrder.back());
        mGameSeed = seed;
        SeedRandom(seed);
        Board* board = Start(kind, false);
        mBoard = board;
        if (board == nullptr)
            return "the game does not start";
        const bool timed = board->GetTimeLimit() > 0;
        // A quest's score may be a count of what stands on the board, and
        // Poker's is money the skull coin can take: the others only grow.
        const bool scoreGrows = kind.rfind("quest:", 0) != 0 && kind != "secret:0";
        const bool toTheEnd = timed && Roll(3) == 0;
        const int inputFrames = toTheEnd ? kMaxTimedInputFrames : 300 + Roll(3000);
        const int moveChance = 2 + Roll(30);
        // Most games are dealt specials, now and then or at nearly every
        // rest, and beside the storms they set off; the busiest also have
        // specials scattered while the board moves, and runs made round
        // them.
        const int specialsLevel = Roll(4);
        const bool specials = specialsLevel != 0;
        const int specialsChance = specialsLevel == 3 ? 8 : 100;
        bool specialsDealt = false;
        int lastPoints = board->mPoints;
        int inputEnd = -1;
        int lastStorm = -1;
        int lastResume = -1;
        int lastRewind = -1;
        // Lightning's end (and a timed quest's) sets its specials off one by
        // one once the clock stops: the time to rest counts from there too.
        int lastClockZero = -1;
        // The Last Hurrah sets the specials off 25 updates apart after a
        // first wait of 175, and sets off again those its cascades make: a
        // board of many specials stays busy for as long as one still waits
        // to go off, so once the clock has stopped the time to rest counts
        // from the last of them.
        int lastDetonation = -1;
        int endSince = -1;
        int zeroSince = -1;
        int reachedSince = -1;
        int pauseFrames = 0;
        bool wasChanging = false;
        // The first level, and one later level in two, is played from a bar
        // nearly full, so that level changes, completion countdowns and the
        // ends they lead to come within the game.
        int nearlyFullLevel = -1;
        std::map<int, int> destroyedSince;
        // Each destroyed gem's updates played, kept through the game left.
        std::map<int, int> destroyedUpdates;
        // The mine's scroll under way: its updates so far, the one it is left
        // at (-1 every one), the last it was left at, and whether its saved
        // state is given to the mine dealt again.
        bool wasScrolling = false;
        int scrollUpdate = 0;
        int scrollLeaveAt = -1;
        int scrollLeftAt = -1;
        int scrollLeaves = 0;
        bool scrollIntoNewDeal = false;
        // The frame a mine was last continued from inside a scroll; -1 once
        // it has stood at rest for a move since, or has ended. It is not
        // left again at random before then, so that a later load cannot mend
        // what the scroll's load left.
        int settleFrom = -1;
        for (int frame = 0;; ++frame) {
            if (EndReached(board)) {
                ++mTotals.mEndsReached;
                return std::string();
            }
            const bool input = frame < inputFrames && !(timed && !toTheEnd && board->GetTicksLeft() == 0);
            if (!input && inputEnd < 0)
                inputEnd = frame;
            // A game continued from before its last move (left mid-storm or
            // mid level change) moves again from there.
            const int restFrom =
                inputEnd < 0 ? -1
                             : std::max({lastClockZero, lastDetonation, std::clamp(std::max(lastStorm, lastResume), inputEnd,
                                                                  inputEnd + kStormGraceFrames)});
            if (inputEnd >= 0 && endSince < 0 && frame > restFrom + kRestFrames + kEndFrames)
                return std::string();
            if (frame > kMaxTimedInputFrames + kStormGraceFrames + kRestFrames + 2 * kEndFrames)
                return "the game never ends or rests";

            // Dialogs are read a while and answered; the end dialog is the
            // game's end and is left to the watcher.
            if (!mApp.mDialogOrder.empty() && Roll(40) == 0) {
                Dialog* dialog = mApp.mDialogOrder.back();
                if (dialog->mDialogListener == nullptr)
                    mApp.KillDialog(dialog);
                else
                    dialog->ButtonDepress(Roll(4) == 0 && dialog->mSecondButton != nullptr ? Dialog::kSecondButtonId
                                                                                          : Dialog::kFirstButtonId);
                continue;
            }
            if (board->mPaused && (pauseFrames-- <= 0 || !input))
                board->KeyChar(L' ');

            if (board->CanPlay() && board->mLevel != nearlyFullLevel && LevelEndsOnPoints(*board)) {
                nearlyFullLevel = board->mLevel;
                const int target = board->GetLevelPointsTarget();
                if (target > 0 && (nearlyFullLevel == 0 || Roll(2) == 0))
                    board->mLevelPoints = std::max(board->mLevelPoints, target - 1 - Roll(target / 20 + 1));
            }
            const bool over = !board->IsGameInProgress();
            const bool changing = board->mLevelUpPending || board->mHyperspace != nullptr;
            const size_t queued = board->mQueuedMoves.size();
            const int moves = board->mMoveCounter;
            if (input && Roll(moveChance) == 0) {
                Input(*board);
                if (board->mPaused)
                    pauseFrames = Roll(200);
            }
            const bool deal = specials && input && MayDeal(*board);
            if (deal && AtRest(*board) && (!specialsDealt || Roll(specialsChance) == 0)) {
                PlaceSpecials(*board, !specialsDealt);
                specialsDealt = true;
            } else if (deal && !board->mLightningStorms.empty() && Roll(specialsChance / 2) == 0) {
                PlaceBesideStorm(*board);
            } else if (deal && specialsLevel == 3 && Roll(40) == 0) {
                ScatterSpecials(*board);
            } else if (deal && specialsLevel == 3 && Roll(40) == 0) {
                LineUpSpecial(*board);
            }
            if ((over || changing) && (board->mQueuedMoves.size() > queued || board->mMoveCounter > moves))
                return std::string("a move was taken while the game ") + (over ? "is over" : "changes level");

            // Left and continued at random moments, and often while it ends;
            // after the input only for a while, so that it can come to rest.
            // A game left busy with a storm or a level change continues from
            // before its last move and plays that stretch again: it is let
            // through it before it is left again, as a player leaving every
            // few updates would otherwise hold it there for good. A mine's
            // scroll is left at one update of it, or at every update in turn,
            // each played once before it is left again.
            const bool scrolling = Scrolling(*board);
            if (scrolling && !wasScrolling) {
                ++mTotals.mScrolls;
                scrollUpdate = 0;
                scrollLeftAt = -1;
                scrollLeaves = 0;
                scrollLeaveAt = Roll(2) == 0 ? -1 : Roll(kScrollUpdates);
                scrollIntoNewDeal = Roll(3) == 0;
            }
            wasScrolling = scrolling;
            const bool inputWindow = inputEnd < 0 || frame < inputEnd + kRestFrames / 2;
            const bool scrollLeave = scrolling && inputWindow && scrollLeaves < kScrollLeaves &&
                                     scrollUpdate != scrollLeftAt &&
                                     (scrollLeaveAt < 0 || scrollUpdate == scrollLeaveAt);
            const bool rewound = lastRewind >= 0 && frame - lastRewind < kRewoundFrames;
            const bool mayLeave = inputWindow && !rewound && settleFrom < 0;
            if (scrollLeave || (mayLeave && Roll(InEnding(*board) ? 12 : 900) == 0)) {
                if (scrollLeave) {
                    ++scrollLeaves;
                    scrollLeftAt = scrollUpdate;
                }
                const bool busy = !board->mLightningStorms.empty() || board->IsLevelUpPending() ||
                                  board->mHyperspace != nullptr;
                const std::string broke = LeaveAndResume(kind, board, scrollLeave && scrollIntoNewDeal);
                if (!broke.empty())
                    return "frame " + std::to_string(frame) + ": " + broke;
                if (busy)
                    lastRewind = frame;
                if (scrollLeave)
                    settleFrom = frame;
                lastPoints = board->mPoints;
                lastResume = frame;
                reachedSince = -1;
                destroyedSince.clear();
                continue;
            }

            Frame();
            ++mTotals.mUpdates;
            board = CurrentBoard();
            if (EndReached(board))
                continue;

            const std::string at = "frame " + std::to_string(frame) + ": ";
            const bool inProgress = board->IsGameInProgress();
            const bool scrolled = Scrolling(*board);
            if (scrolled)
                ++scrollUpdate;
            const bool restsForMove = board->CanPlay() && Testing::GridAtRest(*board);
            if (settleFrom >= 0 && (!inProgress || InEnding(*board) || restsForMove))
                settleFrom = -1;
            if (settleFrom >= 0 && !scrolled && frame - settleFrom > kRestFrames + kEndFrames)
                return at + "the mine continued from inside its scroll never comes to rest for a move:\n" +
                       Testing::Standing(*board) + "\n" + Holds(*board);
            if (const std::string lost = BoardSim::GemsOffTheGrid(*board); !lost.empty())
                return at + lost;
            std::map<int, int> destroyed;
            for (int row = 0; row < kBoardRows; ++row)
                for (int col = 0; col < kBoardCols; ++col) {
                    const Piece* gem = board->GetPieceAt(row, col);
                    if (gem == nullptr || !gem->mDestroyed)
                        continue;
                    const auto seen = destroyedSince.find(gem->mId);
                    destroyed[gem->mId] = seen != destroyedSince.end() ? seen->second : frame;
                    if (frame - destroyed[gem->mId] > kDestroyedFrames)
                        return at + "a destroyed gem stays in cell " + std::to_string(row) + "," + std::to_string(col);
                }
            destroyedSince.swap(destroyed);
            const bool played = !board->mPaused && mApp.mDialogOrder.empty();
            std::map<int, int> updates;
            for (const auto& [id, since] : destroyedSince) {
                const auto seen = destroyedUpdates.find(id);
                updates[id] = (seen != destroyedUpdates.end() ? seen->second : 0) + (played ? 1 : 0);
                if (const Piece* gem = board->GetPieceById(id); gem != nullptr && updates[id] > kDestroyedUpdates)
                    return at + "a destroyed gem stays " + std::to_string(updates[id]) + " updates, in cell " +
                           std::to_string(gem->mRow) + "," + std::to_string(gem->mCol);
            }
            destroyedUpdates.swap(updates);
            if (scoreGrows && board->mPoints < lastPoints)
                return at + "the score fell from " + std::to_string(lastPoints) + " to " +
                       std::to_string(board->mPoints);
            lastPoints = board->mPoints;
            for (const LightningStorm* storm : board->mLightningStorms)
                if (storm->mUpdateCnt <= 1)
                    lastStorm = frame;
            const bool nowChanging = board->mLevelUpPending || board->mHyperspace != nullptr;
            if (nowChanging && !wasChanging)
                ++mTotals.mLevelChanges;
            wasChanging = nowChanging;

            endSince = inProgress ? -1 : (endSince < 0 ? frame : endSince);
            if (endSince >= 0 && frame - endSince > kEndFrames)
                return at + "the game is over but never reaches its end: " + Holds(*board);
            const bool zero = timed && board->GetTicksLeft() == 0 && inProgress;
            if (zero && zeroSince < 0)
                lastClockZero = frame;
            if (lastClockZero >= 0 && DetonationWaits(*board))
                lastDetonation = frame;
            zeroSince = zero ? (zeroSince < 0 ? frame : zeroSince) : -1;
            if (zeroSince >= 0 && frame - zeroSince > kEndFrames)
                return at + "the clock stands at 0 but the game goes on: " + Holds(*board);
            const int target = board->GetLevelPointsTarget();
            const bool reached =
                !timed && target > 0 && board->mLevelPoints >= target && inProgress && LevelEndsOnPoints(*board) &&
                dynamic_cast<QuestBoard*>(board) == nullptr;
            reachedSince = reached ? (reachedSince < 0 ? frame : reachedSince) : -1;
            if (reached && inputEnd >= 0 && frame - std::max(reachedSince, restFrom) > kEndFrames)
                return at + "the level's points are reached but the level never completes";
            if (inputEnd >= 0 && inProgress && frame - restFrom > kRestFrames &&
                (!Testing::GridAtRest(*board) || !board->mSwapDataVector.empty()))
                return at + "the grid is not at rest " + std::to_string(frame - restFrom) +
                       " frames after the last input:\n" + Testing::Standing(*board) + "\n" + Holds(*board);
        }
    }

    void Report(std::chrono::steady_clock::duration elapsed) {
        const double seconds = std::chrono::duration<double>(elapsed).count();
        std::cout << "screen soak: " << mTotals.mGames << " games, " << mTotals.mUpdates << " updates, "
                  << mTotals.mSaves << " saves and loads (" << mTotals.mSavesInEndings << " in endings, "
                  << mTotals.mSavesInScrolls << " in " << mTotals.mScrolls << " mine scrolls), "
                  << mTotals.mSpecialsPlaced << " specials placed, " << mTotals.mStarsInRuns << " stars in "
                  << mTotals.mRunsTaken << " runs taken, " << mTotals.mLinedUp << " runs made round specials, "
                  << mTotals.mInputs << " inputs, " << mTotals.mLevelChanges
                  << " level changes, "
                  << mTotals.mEndsReached << " ends reached, " << mTotals.mViolations << " violations, " << seconds
                  << " s" << std::endl;
    }

    std::mt19937 mDice;
    // The seed the game being played was dealt from.
    unsigned mGameSeed = 0;
    PlayerData mFreshPlayer;
    PlayerData mSeasonedPlayer;
    // The board of the game being played.
    Board* mBoard = nullptr;
    Totals mTotals;
};

TEST_F(ScreenSoak, EveryKindOfGamePlayedOnScreenStaysSound) {
    std::vector<std::string> kinds = Kinds();
    // Classic, Zen, Lightning, the four secret modes and every quest.
    ASSERT_GE(kinds.size(), 7u + 40u);
    // The normal run plays a game of each kind of ending: a level change,
    // Lightning's rounds, a secret mode, a timed and an untimed quest.
    const int games = EnvInt("GLIV_SCREEN_SOAK_GAMES", 0);
    if (games == 0)
        kinds = {"classic", "lightning", "secret:0", "secret:3", "quest:3", "quest:0"};
    if (const char* only = std::getenv("GLIV_SCREEN_SOAK_ONLY"); only != nullptr && *only != 0)
        kinds = {only};
    const unsigned first = static_cast<unsigned>(EnvInt("GLIV_SCREEN_SOAK_SEED", 1));
    const auto start = std::chrono::steady_clock::now();
    std::string failures;
    const int played = games > 0 ? games : static_cast<int>(kinds.size());
    const int seconds = EnvInt("GLIV_SCREEN_SOAK_SECONDS", 0);
    for (int game = 0; game < played; ++game) {
        if (seconds > 0 && std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds))
            break;
        if (game > 0 && game % 200 == 0)
            Report(std::chrono::steady_clock::now() - start);
        const unsigned seed = first + static_cast<unsigned>(game);
        const std::string& kind = kinds[static_cast<size_t>(game) % kinds.size()];
        const std::string broke = Play(kind, seed);
        ++mTotals.mGames;
        if (broke.empty())
            continue;
        ++mTotals.mViolations;
        std::cout << "FAIL " << kind << " seed " << seed << ": " << broke << std::endl;
        failures += kind + " seed " + std::to_string(seed) + ": " + broke + "\n  again: GLIV_SCREEN_SOAK_ONLY=" +
                    kind + " GLIV_SCREEN_SOAK_SEED=" + std::to_string(seed) + " GLIV_SCREEN_SOAK_GAMES=1\n";
    }
    Report(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(failures, "");
    // The games went where the soak means them to.
    if (played >= static_cast<int>(kinds.size()) && kinds.size() > 1) {
        EXPECT_GT(mTotals.mSavesInEndings, 0);
        EXPECT_GT(mTotals.mEndsReached, 0);
        EXPECT_GT(mTotals.mLevelChanges, 0);
        EXPECT_GT(mTotals.mSavesInScrolls, 0);
        EXPECT_GT(mTotals.mStarsInRuns, 0);
    }
}

} // namespace
} // namespace Gliv
