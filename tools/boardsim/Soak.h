#pragma once

// The player that never waits: plays many seeded games in every mode and
// quest, moving at random moments (mid-swap, mid-cascade, during storms, on
// falling and special gems, twice at once) with random pauses, and checks
// after each game that the board stayed sound.

#include <iosfwd>
#include <string>
#include <vector>

namespace Gliv {
class Board;
}

namespace Gliv::BoardSim {

struct SoakOptions {
    // Game g plays seed mFirstSeed + g.
    unsigned mFirstSeed = 1;
    int mGames = 100;
    // Plays only this kind of game ("classic", "lightning", "quest:N",
    // "poker", ...); empty, the kinds take turns.
    std::string mOnly;
    // Kinds left out of the turns.
    std::vector<std::string> mSkip;
    // Where the mode and quest files are read from (the game's data folder).
    std::string mDataDir = "data";
};

struct SoakResult {
    int mGames = 0;
    int mFailures = 0;
    long long mTicks = 0;
};

// Reads "--seed N --games N --only KIND --data DIR"; false with a message.
bool ParseSoakArguments(const std::vector<std::string>& args, SoakOptions* options, std::string* error);

// The kinds of game the soak takes turns with, for the data folder given.
std::vector<std::string> SoakKinds(const std::string& dataDir);

// Empty while every gem the board has made and not yet freed lies in its own
// cell, once, or has just scrolled off the top of a mine; else what is
// wrong. A gem anywhere else is held by nothing and would never be freed.
std::string GemsOffTheGrid(Board& board);

// Plays the games; each failure is written as one line naming what broke
// and the command that plays that game again.
SoakResult RunSoak(const SoakOptions& options, std::ostream& out);

} // namespace Gliv::BoardSim
