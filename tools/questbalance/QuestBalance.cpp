/*
 * Plays quests many times over with two simulated players and sums the games up in a table.
 * PlayTable lists the games as jobs, plays them in this process or spreads them over forked
 * workers, and files each result under its quest's row and player. PlayQuest plays one game by
 * hooking into the board simulator's ticks and asking ChooseMove for swaps. The QuestRow methods
 * derive rates and targets from the stored results, and WriteTable prints them. Workers hand
 * results back through text files, so the fields written and the fields read must stay in the same
 * order.
 */
#include "tools/questbalance/QuestBalance.h"

#include "foundation/StringUtils.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Board.h"
#include "game/board/BoardTypes.h"
#include "game/quest/QuestBoard.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/questbalance/QuestPlayer.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace Gliv {
namespace QuestBalance {

namespace {

// One game to play.
struct Job {
    // Position in the table's rows, not the quest's index in the file: when only quests 5 and 9
    // are played, quest 9 has mRow 1 and mIndex 9.
    int mRow = 0;
    int mIndex = 0;
    bool mStrong = false;
    unsigned mSeed = 0;
};

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 3, 5, 8, 9 gives 8.
int Median(std::vector<int> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Rounds to the nearest whole percent: two wins in three give 66.67, plus 0.5 is 67.17, cut to
// 67%.
std::string Percent(double rate) {
    std::ostringstream text;
    text << static_cast<int>(rate * 100 + 0.5) << "%";
    return text.str();
}

void PlayJobs(const std::string& questFile, const std::vector<Job>& jobs, const PlayLimits& limits,
              std::vector<QuestRow>* rows) {
    for (const Job& job : jobs) {
        const GameResult result = PlayQuest(questFile, job.mIndex, job.mSeed, job.mStrong, limits);
        QuestRow& row = (*rows)[static_cast<size_t>(job.mRow)];
        (job.mStrong ? row.mStrong : row.mWeak).push_back(result);
    }
}

} // namespace

GameResult PlayQuest(const std::string& questFile, int index, unsigned seed, bool strong, const PlayLimits& limits) {
    BoardSim::Options options;
    std::string error;
    // The simulator's own tick cap lies one past mMaxTicks, leaving the limit to the hook below.
    // Arguments that don't parse yield a default result, which counts as a game given up after no
    // moves.
    if (!BoardSim::ParseArguments({"quest", "--quest", questFile, "--index", std::to_string(index), "--seed",
                                   std::to_string(seed), "--ticks", std::to_string(limits.mMaxTicks + 1)},
                                  &options, &error))
        return GameResult{};
    GameResult result;
    // The player's choices have a generator of their own, apart from the seed given to the board.
    // The last term gives the strong and the weak player different sequences for the same seed.
    std::mt19937 random(seed * 2654435761u + (strong ? 1u : 2u));
    const int think = strong ? limits.mStrongThinkTicks : limits.mWeakThinkTicks;
    // Tick at which the board was first seen still and playable, or -1 while it is not.
    int stillSince = -1;
    // Called with the board before a tick; returning false ends the game. Ticks and progress are
    // refreshed first, so they are current whichever way the game ends.
    options.mBeforeTick = [&](Board& board, int tick) {
        result.mTicks = tick;
        result.mProgress = board.GetLevelPoints();
        if (board.GetStat(kStatGameEnding) > 0) {
            result.mEnding = Ending::Won;
            return false;
        }
        if (board.GetStat(kStatGameOver) > 0) {
            result.mEnding = Ending::Lost;
            return false;
        }
        // The ending keeps its default, GivenUp. Won and lost are tested earlier, so a game
        // decided by its last permitted move still counts as decided.
        if (result.mMoves >= limits.mMaxMoves || tick >= limits.mMaxTicks)
            return false;
        auto* quest = dynamic_cast<QuestBoard*>(&board);
        if (quest == nullptr || !board.IsBoardStill() || !board.CanPlay()) {
            stillSince = -1;
            return true;
        }
        if (stillSince < 0)
            stillSince = tick;
        Move move;
        // With a think time of 40, a board still since tick 300 gets its move at tick 340 at the
        // earliest. When there is no move to choose, the game runs on until it ends or reaches a
        // limit.
        if (tick - stillSince < think || !ChooseMove(*quest, strong, random, &move))
            return true;
        Piece* piece = board.GetPieceAt(move.mRow, move.mCol);
        // Only a swap the board accepts counts as a move and restarts the wait. After a refusal
        // stillSince stands, so the next tick may choose again at once.
        if (piece != nullptr && board.QueueSwap(piece, move.mToRow, move.mToCol, false, true, false)) {
            ++result.mMoves;
            stillSince = -1;
        }
        return true;
    };
    std::ostringstream report;
    BoardSim::Run(options, report);
    return result;
}

int QuestRow::WonUnplayed() const {
    int count = 0;
    for (const auto* games : {&mStrong, &mWeak})
        for (const GameResult& game : *games)
            count += game.mEnding == Ending::Won && game.mMoves == 0 ? 1 : 0;
    return count;
}

double QuestRow::WinRate(bool strong) const {
    const std::vector<GameResult>& games = strong ? mStrong : mWeak;
    if (games.empty())
        return 0;
    const auto won = std::count_if(games.begin(), games.end(), [](const GameResult& game) {
        return game.mEnding == Ending::Won;
    });
    return static_cast<double>(won) / static_cast<double>(games.size());
}

int QuestRow::Losses(bool strong) const {
    const std::vector<GameResult>& games = strong ? mStrong : mWeak;
    return static_cast<int>(std::count_if(games.begin(), games.end(), [](const GameResult& game) {
        return game.mEnding == Ending::Lost;
    }));
}

bool QuestRow::Losable() const { return mChallenge != "NO LOSE"; }

// With 20 seeds the strong player needs 7 wins: 0.35 times 3 is 1.05, while 6 wins give only 0.9.
bool QuestRow::MeetsTargets() const {
    return WinRate(true) * 3 >= 1 && (!Losable() || Losses(false) > 0) && WonUnplayed() == 0;
}

std::vector<QuestRow> PlayTable(const std::string& questFile, const std::vector<int>& quests, int seeds, int jobs,
                                const PlayLimits& limits) {
    QuestDataParser parser;
    parser.LoadDescriptor(questFile);
    std::vector<QuestRow> rows;
    auto text = [](QuestData& quest, const char* key) { return WStringToUTF8(quest.mParams[key]); };
    // Rows follow the order of the file, whatever the order of the quests asked for; an index the
    // file lacks adds no row.
    for (size_t i = 0; i < parser.mQuestData.size(); ++i) {
        const int index = static_cast<int>(i);
        if (!quests.empty() && std::find(quests.begin(), quests.end(), index) == quests.end())
            continue;
        QuestRow row;
        row.mIndex = index;
        row.mTitle = WStringToUTF8(parser.mQuestData[i].mTitle);
        row.mChallenge = text(parser.mQuestData[i], "Challenge");
        row.mGoal = text(parser.mQuestData[i], "Goal");
        rows.push_back(row);
    }
    // Jobs are ordered by row, then strong before weak, then seed from 1. With 10 seeds, job 25 is
    // row 1, strong, seed 6.
    std::vector<Job> all;
    for (size_t r = 0; r < rows.size(); ++r)
        for (bool strong : {true, false})
            for (int seed = 1; seed <= seeds; ++seed)
                all.push_back(Job{static_cast<int>(r), rows[r].mIndex, strong, static_cast<unsigned>(seed)});
    jobs = std::max(jobs, 1);
    if (jobs == 1) {
        PlayJobs(questFile, all, limits, &rows);
        return rows;
    }
    // The board keeps process-wide state (the application, the random
    // generator), so games run side by side in processes of their own, each
    // writing its results to a file of its own.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("questbalance-" + std::to_string(getpid()));
    // The process id in the name keeps runs going on at the same time out of each other's files.
    std::filesystem::create_directories(folder);
    std::vector<pid_t> children;
    for (int worker = 0; worker < jobs; ++worker) {
        const pid_t child = fork();
        // The parent goes on to start the next worker. Only real process ids are kept, since
        // waitpid would take -1 to mean any child.
        if (child != 0) {
            if (child > 0)
                children.push_back(child);
            continue;
        }
        std::ofstream out(folder / std::to_string(worker));
        // Workers take jobs in turn: of four, worker 1 plays jobs 1, 5, 9 and so on, which spreads
        // a long quest's games among them.
        for (size_t j = static_cast<size_t>(worker); j < all.size(); j += static_cast<size_t>(jobs)) {
            const Job& job = all[j];
            const GameResult game = PlayQuest(questFile, job.mIndex, job.mSeed, job.mStrong, limits);
            out << j << " " << static_cast<int>(game.mEnding) << " " << game.mMoves << " " << game.mTicks << " "
                << game.mProgress << "\n";
        }
        // _Exit runs no destructors, so the file must be closed here for its last lines to be
        // written. Leaving this way also keeps the child from returning into the caller's code or
        // flushing output buffers inherited from the parent.
        out.close();
        std::_Exit(0);
    }
    // The files are complete only once their writers have exited.
    for (pid_t child : children)
        waitpid(child, nullptr, 0);
    std::vector<GameResult> results(all.size());
    // Tells a job with a result from one without, whose default entry would otherwise pass for a
    // game given up.
    std::vector<bool> played(all.size(), false);
    for (int worker = 0; worker < jobs; ++worker) {
        std::ifstream in(folder / std::to_string(worker));
        size_t j = 0;
        int ending = 0;
        GameResult game;
        while (in >> j >> ending >> game.mMoves >> game.mTicks >> game.mProgress)
            if (j < all.size()) {
                game.mEnding = static_cast<Ending>(ending);
                results[j] = game;
                played[j] = true;
            }
    }
    std::filesystem::remove_all(folder);
    // Results are filed in job order, not by worker, so rows list their games in the same order as
    // a run in one process.
    for (size_t j = 0; j < all.size(); ++j) {
        if (!played[j])
            continue;
        QuestRow& row = rows[static_cast<size_t>(all[j].mRow)];
        (all[j].mStrong ? row.mStrong : row.mWeak).push_back(results[j]);
    }
    return rows;
}

void WriteTable(const std::vector<QuestRow>& rows, int seeds, std::ostream& out) {
    out << "| # | Quest | Challenge | Goal | Strong wins | Weak wins | Weak losses | Strong moves | Strong s | "
           "Weak moves | Weak s | Strong count | Weak count | Won unplayed | Targets |\n";
    out << "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
    int met = 0;
    std::vector<std::string> missed;
    for (const QuestRow& row : rows) {
        // The median of one result field, picked by member pointer. Ticks are divided by 100 below
        // and cut to whole seconds: 4590 prints as 45.
        auto medians = [](const std::vector<GameResult>& games, int GameResult::*field) {
            std::vector<int> values;
            for (const GameResult& game : games)
                values.push_back(game.*field);
            return Median(values);
        };
        out << "| " << row.mIndex << " | " << row.mTitle << " | " << row.mChallenge << " | " << row.mGoal << " | "
            << Percent(row.WinRate(true)) << " | " << Percent(row.WinRate(false)) << " | "
            << (row.Losable() ? std::to_string(row.Losses(false)) : std::string("-")) << " | "
            << medians(row.mStrong, &GameResult::mMoves) << " | " << medians(row.mStrong, &GameResult::mTicks) / 100
            << " | " << medians(row.mWeak, &GameResult::mMoves) << " | " << medians(row.mWeak, &GameResult::mTicks) / 100
            << " | " << medians(row.mStrong, &GameResult::mProgress) << " | "
            << medians(row.mWeak, &GameResult::mProgress) << " | " << row.WonUnplayed()
            << " | " << (row.MeetsTargets() ? "met" : "MISSED") << " |\n";
        if (row.MeetsTargets())
            ++met;
        else
            missed.push_back(std::to_string(row.mIndex));
    }
    // The seed count is printed as given, not worked out from the rows, so it must be the one
    // PlayTable was called with.
    out << "\n" << met << " of " << rows.size() << " quests meet the targets with " << seeds
        << " seeds per player";
    if (!missed.empty()) {
        out << "; missed:";
        for (const std::string& index : missed)
            out << " " << index;
    }
    out << ".\n";
}

} // namespace QuestBalance
} // namespace Gliv
