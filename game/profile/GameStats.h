#pragma once

// The game statistics by number. A board counts them for the game in play,
// a move for itself and the profile over a player's lifetime; all three use
// these numbers, so a number never changes once a file holds it.

namespace Gliv {

enum GameStat : int {
    kStatSecondsPlayed = 0,
    kStatPoints = 1,          // the dig goal counts its treasure here
    kStatZenScore = 2,
    kStatCoinFlips = 3,
    kStatGemsDestroyed = 4,
    kStatFirstColorDestroyed = 5, // one per gem colour, 5 to 11
    kStatFlameDetonated = 12,
    kStatStarDetonated = 13,
    kStatHypercubeDetonated = 14,
    kStatSwaps = 15,
    kStatBlazingBlasts = 16,
    kStatFlameGemsMade = 17,
    kStatStarGemsMade = 18,
    kStatHypercubesMade = 19,
    kStatMatchingSwaps = 20,
    kStatBlastDetonated = 21,
    kStatUnused = 22,
    kStatBlazingSpeed = 23,
    kStatLargestSet = 24,
    kStatBestMove = 25,
    kStatSetsMatched = 26,
    kStatCascades = 27,
    kStatButterfliesFreed = 28,
    kStatBestButterflyMove = 29,
    kStatSupernovasMade = 30,
    kStatSupernovasDetonated = 31,
    kStatFlushes = 32,
    kStatMostGemsMove = 33,
    kStatTimeGems = 34,
    kStatColumnsCrushed = 35,
    kStatArtifacts = 36,
    kStatAnnihilations = 37,
    // Only a game in play has these two: 38 counts up once the game is over,
    // 39 counts down while it ends.
    kStatGameOver = 38,
    kStatGameEnding = 39,
};

// Statistics a profile keeps and a move counts (and a saved game holds).
constexpr int kStatCount = 38;
// Statistics of a game in play.
constexpr int kBoardStatCount = 40;

// Short names of the statistics, by number, for reports.
constexpr const char* kStatNames[kBoardStatCount] = {
    "seconds",        "points",           "zen_score",         "hands",           "gems_destroyed",
    "red",            "white",            "green",             "yellow",          "purple",
    "orange",         "blue",             "flames_detonated",  "stars_detonated", "cubes_detonated",
    "swaps",          "blazing_blasts",   "flames_made",       "stars_made",      "cubes_made",
    "matching_swaps", "blasts_detonated", "unused",            "blazing_speeds",  "largest_set",
    "best_move",      "sets_matched",     "cascades",          "butterflies",     "best_butterflies",
    "novas_made",     "novas_detonated",  "flushes",           "most_gems_move",  "time_gems",
    "ice_columns",    "artifacts",        "cubes_swapped",     "game_over",       "game_ending",
};

} // namespace Gliv
