#include "tools/boardsim/Soak.h"

#include "foundation/Buffer.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/modes/SpeedBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestBoard.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/boardsim/StopSignal.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <sstream>

namespace Gliv::BoardSim {

namespace {

// Bounds the board must keep whatever the player does. Move records (and
// the queued moves kept as long as they) live while the board keeps moving,
// so a player who never stops runs them up; once the board rests they go.
constexpr size_t kMaxSwapRecords = 32;
constexpr size_t kMaxMoveRecords = 2048;
// Ticks a gem may stay on the board once destroyed.
constexpr int kDestroyedGemTicks = 1500;
// Ticks the board has to come to rest once the player stops.
constexpr int kRestTicks = 1500;
// Ticks an untimed level may sit with its points reached, or a timed game
// with its clock at 0, before it counts as stuck.
constexpr int kEndTicks = 2000;
// Ticks played after input stops at most: time to rest, then to finish a
// level.
constexpr int kAfterInputTicks = kRestTicks + kEndTicks + 200;
// Specials the last moves left behind go on setting each other off after
// the player stops (Lightning's end sets them off one by one): the time to
// rest counts from the last storm started, up to this long after the input.
constexpr int kStormGraceTicks = 3000;
// The longest a timed game is played for before its clock must have run out.
constexpr int kMaxTimedInputTicks = 40000;

const char* const kSecretKinds[] = {"poker", "butterflies", "icestorm", "diamondmine"};

int CountQuests(const std::string& path) {
    QuestDataParser parser;
    parser.LoadDescriptor(path);
    return static_cast<int>(parser.mQuestData.size());
}

// The boardsim command line that deals a kind of game.
std::vector<std::string> KindArguments(const std::string& kind, const std::string& dataDir) {
    const std::string properties = dataDir + "/properties/";
    if (kind == "lightning")
        return {"lightning", "--params", properties + "speed.cfg"};
    if (kind.rfind("quest:", 0) == 0)
        return {"quest", "--quest", properties + "quest.cfg", "--index", kind.substr(6)};
    for (size_t i = 0; i < std::size(kSecretKinds); ++i)
        if (kind == kSecretKinds[i])
            return {kind, "--quest", properties + "secret.cfg", "--index", std::to_string(i), "--secret", "yes"};
    return {kind};
}

// What two runs of one game must agree on at their end.
std::string Fingerprint(Board& board) {
    std::ostringstream out;
    out << FormatGrid(board) << board.mPoints << " " << board.mLevel << " " << board.mLevelPoints;
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        out << " " << board.GetStat(stat);
    return out.str();
}

bool InBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// One game's player and watcher. The player's dice are its own, so a game
// replays exactly from its seed.
class SoakPlayer {
public:
    SoakPlayer(unsigned seed, int reloadTick) : mRand(seed * 2654435761u + 12345u), mReloadTick(reloadTick) {
        mMoveChance = 2 + static_cast<int>(mRand() % 30);
    }

    bool Tick(Board& board, int tick) {
        mTicks = tick + 1;
        if (tick == 0) {
            mTimed = board.GetTimeLimit() > 0;
            // One timed game in four is played until its clock runs out;
            // the rest stop early like the untimed ones.
            mToTheEnd = mTimed && Roll(4) == 0;
            mInputTicks = mToTheEnd ? kMaxTimedInputTicks : 300 + Roll(1500);
        }
        Check(board, tick);
        if (!mFailure.empty())
            return false;
        const bool inputOver = tick >= mInputTicks || (mTimed && board.GetTicksLeft() == 0) || Left(board);
        if (inputOver && mInputEnd < 0)
            mInputEnd = tick;
        if (mInputEnd >= 0)
            return tick < RestFrom() + kAfterInputTicks && !Settled(board);
        if (mReloadTick >= 0 && tick >= mReloadTick && !mReloaded && AtRest(board))
            Reload(board);
        Play(board);
        return true;
    }

    void Finish(Board& board) {
        if (mFailure.empty() && mInputEnd < 0)
            mFailure = "the game never stopped taking input";
        mFingerprint = Fingerprint(board);
    }

    std::string mFailure;
    std::string mFingerprint;
    std::string mSaveState;
    int mTicks = 0;
    bool mReloaded = false;

private:
    int Roll(int n) { return static_cast<int>(mRand() % static_cast<unsigned>(n)); }

    static bool Left(Board& board) {
        auto* quest = dynamic_cast<QuestBoard*>(&board);
        return quest != nullptr && quest->mExitTaken;
    }

    // Nothing left to watch: the game is left, or it rests with every move
    // retired and no level or clock waiting to end.
    bool Settled(Board& board) const {
        if (Left(board))
            return true;
        return board.IsBoardStill() && board.mMoveDataVector.empty() && board.mQueuedMoves.empty() &&
               board.mSwapDataVector.empty() && mReachedSince < 0 && mClockZeroTick < 0 &&
               !(mToTheEnd && board.GetTicksLeft() == 0 && board.IsGameInProgress());
    }

    // Loading drops what only a running game holds (storms, banners, a
    // tutorial waiting to be shown), so the save is made where none is.
    static bool AtRest(Board& board) {
        return board.IsGameInProgress() && board.IsBoardStill() && board.mAnnouncements.empty() &&
               board.mDeferredTutorials.empty() &&
               board.mQueuedMoves.empty() && board.mMoveDataVector.empty() && !board.mLevelUpPending &&
               board.mHasSettled && board.CanPlay();
    }

    // Saved and loaded back where it stands: the game must play on as if
    // nothing had happened. Either run of the pair keeps the state it saved.
    void Reload(Board& board) {
        Buffer state;
        // The board refuses a save while a storm, a level change or the
        // flight runs; the pair waits for a later rest.
        if (!board.SaveGameState(state))
            return;
        mSaveState.assign(reinterpret_cast<const char*>(state.GetDataPtr()), static_cast<size_t>(state.GetDataLen()));
        mReloaded = true;
        if (mReloadIt && !board.LoadGameState(state, false))
            mFailure = "a save made at rest does not load";
    }

    void Play(Board& board) {
        // Bursts of moves and pauses take turns.
        if (--mPhaseTicks <= 0) {
            mPausing = !mPausing && Roll(3) == 0;
            mPhaseTicks = mPausing ? 50 + Roll(400) : 20 + Roll(300);
        }
        // The player's clicks reach the board only while it takes moves.
        if (mPausing || Roll(mMoveChance) != 0 || !board.CanPlay())
            return;
        Piece* piece = nullptr;
        bool aimed = false;
        int toRow = 0;
        int toCol = 0;
        switch (Roll(8)) {
        case 0:
        case 1: {
            int move[4];
            if (board.FindMove(move, Roll(3), true, true, nullptr, false)) {
                piece = board.GetPieceAt(move[0], move[1]);
                toRow = move[2];
                toCol = move[3];
                aimed = true;
            }
            break;
        }
        case 2:
            piece = PickWhere(board, [](Board&, Piece* gem) { return gem->mFlags != 0; });
            break;
        case 3:
            piece = PickWhere(board, [](Board&, Piece* gem) { return gem->mFallVelocity != 0; });
            break;
        case 4:
            // A storm's star, or any gem while storms run.
            if (!board.mLightningStorms.empty()) {
                piece = board.GetPieceById(board.mLightningStorms[static_cast<size_t>(
                                               Roll(static_cast<int>(board.mLightningStorms.size())))]->mSourceId);
                if (piece == nullptr)
                    piece = PickWhere(board, [](Board&, Piece*) { return true; });
            }
            break;
        case 5:
            piece = PickWhere(board, [](Board& b, Piece* gem) { return b.IsPieceSwapping(gem); });
            break;
        default:
            piece = PickWhere(board, [](Board&, Piece*) { return true; });
            break;
        }
        if (piece == nullptr)
            return;
        if (!aimed) {
            static const int kSteps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
            const auto& step = kSteps[Roll(4)];
            toRow = piece->mRow + step[0];
            toCol = piece->mCol + step[1];
        }
        if (!InBoard(toRow, toCol))
            return;
        const int fromRow = piece->mRow;
        const int fromCol = piece->mCol;
        board.QueueSwap(piece, toRow, toCol, false, true, false);
        // A double click: the same move again, or straight back.
        if (Roll(6) == 0)
            board.QueueSwap(piece, toRow, toCol, false, true, false);
        else if (Roll(10) == 0)
            if (Piece* other = board.GetPieceAt(toRow, toCol))
                board.QueueSwap(other, fromRow, fromCol, false, true, false);
    }

    template <class Test>
    Piece* PickWhere(Board& board, Test test) {
        std::vector<Piece*> found;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* gem = board.GetPieceAt(row, col); gem != nullptr && test(board, gem))
                    found.push_back(gem);
        return found.empty() ? nullptr : found[static_cast<size_t>(Roll(static_cast<int>(found.size())))];
    }

    // Where the board's time to rest starts: the input's end, or a storm
    // started since, within the grace.
    int RestFrom() const { return std::clamp(mLastStormTick, mInputEnd, mInputEnd + kStormGraceTicks); }

    void Check(Board& board, int tick) {
        if (Left(board))
            return;
        if (board.mQueuedMoves.size() > kMaxMoveRecords)
            mFailure = "queued moves pile up (" + std::to_string(board.mQueuedMoves.size()) + ")";
        else if (board.mSwapDataVector.size() > kMaxSwapRecords)
            mFailure = "swap records pile up (" + std::to_string(board.mSwapDataVector.size()) + ")";
        else if (board.mMoveDataVector.size() > kMaxMoveRecords)
            mFailure = "move records pile up (" + std::to_string(board.mMoveDataVector.size()) + ")";
        if (!mFailure.empty())
            return;

        if (const std::string lost = GemsOffTheGrid(board); !lost.empty()) {
            mFailure = lost;
            return;
        }

        std::map<int, int> destroyed;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* gem = board.GetPieceAt(row, col);
                if (gem == nullptr || !gem->mDestroyed)
                    continue;
                const auto seen = mDestroyedSince.find(gem->mId);
                const int since = seen != mDestroyedSince.end() ? seen->second : tick;
                destroyed[gem->mId] = since;
                if (tick - since > kDestroyedGemTicks)
                    mFailure = "a destroyed gem stays on the board at " + std::to_string(row) + "," +
                               std::to_string(col) + " since tick " + std::to_string(since);
            }
        mDestroyedSince.swap(destroyed);

        if (std::any_of(board.mLightningStorms.begin(), board.mLightningStorms.end(),
                        [](const LightningStorm* storm) { return storm->mUpdateCnt <= 1; }))
            mLastStormTick = tick;
        if (mInputEnd >= 0 && tick - RestFrom() > kRestTicks && board.IsGameInProgress() &&
            (!board.IsBoardStill() || !board.mMoveDataVector.empty() || !board.mSwapDataVector.empty()))
            mFailure = "the board is not at rest " + std::to_string(kRestTicks) + " ticks after the last move (" +
                       std::to_string(board.mMoveDataVector.size()) + " moves, " +
                       std::to_string(board.mSwapDataVector.size()) + " swaps in play)";

        // An untimed level whose points are reached must complete. It ends
        // only after a settled move with nothing pending, so a player who
        // keeps moving holds it back for as long as the input lasts: the
        // wait counts from where the board's time to rest starts.
        const int target = board.GetLevelPointsTarget();
        const bool reached = !mTimed && target > 0 && board.mLevelPoints >= target && board.IsGameInProgress();
        mReachedSince = reached ? (mReachedSince < 0 ? tick : mReachedSince) : -1;
        if (mReachedSince >= 0 && mInputEnd >= 0 && tick - std::max(mReachedSince, RestFrom()) > kEndTicks)
            mFailure = "level points " + std::to_string(board.mLevelPoints) + " of " + std::to_string(target) +
                       " reached at tick " + std::to_string(mReachedSince) + " but the level never completes";

        // A timed game ends once its clock has run out.
        auto* speed = dynamic_cast<SpeedBoard*>(&board);
        const bool zero = mTimed && board.GetTicksLeft() == 0 && board.IsGameInProgress() &&
                          (speed == nullptr || !speed->mTimeUp);
        mClockZeroTick = zero ? (mClockZeroTick < 0 ? tick : mClockZeroTick) : -1;
        if (zero && tick - mClockZeroTick > kEndTicks)
            mFailure = "the clock reached 0 at tick " + std::to_string(mClockZeroTick) + " but the game goes on";

        if (mPointsChecked && board.mPoints != board.GetStat(kStatPoints))
            mFailure = "score " + std::to_string(board.mPoints) + " but the points statistic says " +
                       std::to_string(board.GetStat(kStatPoints));
    }

public:
    bool mPointsChecked = false;
    bool mReloadIt = false;

private:
    std::mt19937 mRand;
    int mReloadTick;
    int mMoveChance = 8;
    int mPhaseTicks = 0;
    bool mPausing = false;
    bool mTimed = false;
    bool mToTheEnd = false;
    int mInputTicks = 0;
    int mInputEnd = -1;
    int mLastStormTick = -1;
    int mReachedSince = -1;
    int mClockZeroTick = -1;
    std::map<int, int> mDestroyedSince;
};

// Plays one game; empty when it stayed sound, else what broke.
std::string PlayGame(const std::string& kind, unsigned seed, const std::string& dataDir, long long* ticks) {
    std::vector<std::string> args = KindArguments(kind, dataDir);
    args.insert(args.end(), {"--seed", std::to_string(seed), "--ticks", std::to_string(INT_MAX)});
    Options options;
    std::string error;
    if (!ParseArguments(args, &options, &error))
        return "cannot deal the game: " + error;

    // One game in eight is played twice, the second time saved and loaded
    // back at a tick where it rests.
    std::mt19937 dice(seed);
    const int reloadTick = dice() % 8 == 0 ? 200 + static_cast<int>(dice() % 1000) : -1;
    const bool plainScore = kind == "classic" || kind == "lightning";
    auto play = [&](bool reload, SoakPlayer& player) {
        player.mPointsChecked = plainScore;
        player.mReloadIt = reload;
        options.mBeforeTick = [&player](Board& board, int tick) { return player.Tick(board, tick); };
        options.mAfterTicks = [&player](Board& board) { player.Finish(board); };
        std::ostringstream report;
        Run(options, report);
        *ticks += player.mTicks;
    };
    SoakPlayer first(seed, reloadTick);
    play(false, first);
    if (!first.mFailure.empty() || reloadTick < 0 || !first.mReloaded)
        return first.mFailure;
    SoakPlayer second(seed, reloadTick);
    play(true, second);
    if (!second.mFailure.empty())
        return "after a save and load: " + second.mFailure;
    if (second.mSaveState != first.mSaveState)
        return "two runs of one seed save different states";
    if (second.mFingerprint != first.mFingerprint)
        return "a game saved and loaded at rest plays on differently";
    return std::string();
}

} // namespace

std::string GemsOffTheGrid(Board& board) {
    std::set<const Piece*> held;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Piece* gem = board.GetPieceAt(row, col)) {
                if (!held.insert(gem).second || gem->mRow != row || gem->mCol != col)
                    return "gem " + std::to_string(gem->mId) + " in cell " + std::to_string(row) + "," +
                           std::to_string(col) + " takes itself for " + std::to_string(gem->mRow) + "," +
                           std::to_string(gem->mCol);
            }
    if (auto* quest = dynamic_cast<QuestBoard*>(&board))
        if (auto* dig = dynamic_cast<DigGoal*>(quest->mGoal))
            held.insert(dig->mScrolledOffPieces.begin(), dig->mScrolledOffPieces.end());
    for (const auto& [id, gem] : board.mPieceMap)
        if (held.count(gem) == 0)
            return "gem " + std::to_string(id) + " is in no cell (it takes itself for " + std::to_string(gem->mRow) +
                   "," + std::to_string(gem->mCol) + ")";
    return std::string();
}

bool ParseSoakArguments(const std::vector<std::string>& args, SoakOptions* options, std::string* error) {
    for (size_t i = 0; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            *error = "missing value after " + name;
            return false;
        }
        const std::string& value = args[i + 1];
        long number = 0;
        if (name == "--seed" && ParseInt(value, 0, UINT_MAX, &number)) {
            options->mFirstSeed = static_cast<unsigned>(number);
        } else if (name == "--games" && ParseInt(value, 1, INT_MAX, &number)) {
            options->mGames = static_cast<int>(number);
        } else if (name == "--only") {
            options->mOnly = value;
        } else if (name == "--data") {
            options->mDataDir = value;
        } else {
            *error = "bad argument " + name + " " + value;
            return false;
        }
    }
    const std::vector<std::string> kinds = SoakKinds(options->mDataDir);
    if (!options->mOnly.empty() && std::find(kinds.begin(), kinds.end(), options->mOnly) == kinds.end()) {
        *error = "no game kind \"" + options->mOnly + "\" with the data of " + options->mDataDir;
        return false;
    }
    return true;
}

std::vector<std::string> SoakKinds(const std::string& dataDir) {
    std::vector<std::string> kinds = {"classic", "lightning"};
    const int secret = CountQuests(dataDir + "/properties/secret.cfg");
    for (int i = 0; i < secret && i < static_cast<int>(std::size(kSecretKinds)); ++i)
        kinds.emplace_back(kSecretKinds[i]);
    const int quests = CountQuests(dataDir + "/properties/quest.cfg");
    for (int i = 0; i < quests; ++i)
        kinds.push_back("quest:" + std::to_string(i));
    return kinds;
}

SoakResult RunSoak(const SoakOptions& options, std::ostream& out) {
    std::vector<std::string> kinds =
        options.mOnly.empty() ? SoakKinds(options.mDataDir) : std::vector<std::string>{options.mOnly};
    std::erase_if(kinds, [&options](const std::string& kind) {
        return std::find(options.mSkip.begin(), options.mSkip.end(), kind) != options.mSkip.end();
    });
    if (kinds.empty())
        return {};
    SoakResult result;
    for (int game = 0; game < options.mGames; ++game) {
        const unsigned seed = options.mFirstSeed + static_cast<unsigned>(game);
        const std::string& kind = kinds[static_cast<size_t>(game) % kinds.size()];
        const std::string failure = PlayGame(kind, seed, options.mDataDir, &result.mTicks);
        // A game cut short by a stop was not played out: it neither passes
        // nor fails.
        if (StopSignal() != 0)
            break;
        ++result.mGames;
        if (failure.empty())
            continue;
        ++result.mFailures;
        out << "FAIL " << kind << " seed " << seed << ": " << failure << "; replay: boardsim soak --seed " << seed
            << " --games 1 --only " << kind << " --data " << options.mDataDir << "\n";
    }
    return result;
}

} // namespace Gliv::BoardSim
