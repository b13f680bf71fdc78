#pragma once

// Runs a board without a window: deals a seeded game, plays a script of moves
// on the ticks it names and writes what the board ended up with as stable text.

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class Board;
class QuestBoard;
class QuestGoal;

namespace BoardSim {

// One scripted move: on tick mTick the gem at (mRow, mCol) is swapped one
// cell towards (mRowStep, mColStep).
struct ScriptMove {
    int mTick = 0;
    int mRow = 0;
    int mCol = 0;
    int mRowStep = 0;
    int mColStep = 0;
};

struct Options {
    std::string mMode;
    unsigned mSeed = 1;
    int mTicks = 1000;
    std::vector<ScriptMove> mMoves;
    // Eight rows as FormatGrid writes them; when given, they replace the
    // dealt gems before the first tick.
    std::vector<std::string> mLayout;
    // The mode's parameters, taken from the first entry of a mode file
    // (--params FILE, e.g. data/properties/speed.cfg) before the board resets.
    std::map<std::string, std::wstring> mParams;
    // The badge table, read from a file given with --badges; empty, no badge
    // can be earned.
    std::vector<std::wstring> mBadgeNames;
    std::vector<std::vector<int>> mBadgeThresholds;
    // The quest mode plays quest mIndex of a quest file (--quest FILE
    // --index N), as a secret mode with --secret yes: its values are the
    // board's, its index the board's quest id.
    std::string mQuestFile;
    int mQuestIndex = 0;
    bool mSecret = false;
    // The quest mode plays on the board of the quest's challenge, or on the
    // quest board of this class (--board NAME): the boards no challenge name
    // makes.
    std::string mBoardClass;
    // Every 20 ticks, when the board is at rest and takes a move, plays one
    // that makes a run (--autoplay yes): a game that runs on by itself.
    bool mAutoplay = false;
    // The folder the run's application keeps saves and preferences in
    // (--save-dir DIR); empty, a temporary one. A game saved there is never
    // loaded in place of the seeded deal.
    std::string mSaveDir;
    // A goal played in place of the one the quest names; tests give theirs.
    std::function<QuestGoal*(QuestBoard*)> mMakeGoal;
    // A player of its own, asked before every tick's update (after the
    // script's moves); answering false ends the game there.
    std::function<bool(Board&, int tick)> mBeforeTick;
    // Shown the board once the ticks are played, before the report.
    std::function<void(Board&)> mAfterTicks;
    // The simulated player has turned the hints off: no tutorial deal or
    // hint stops the game.
    bool mHintsOff = false;
};

// A whole decimal number within [low, high]; false for any other text.
bool ParseInt(const std::string& text, long low, long high, long* value);

// Reads "tick row col direction" lines (direction up, down, left or right);
// blank lines and lines starting with '#' are skipped. False with a message
// naming the line when one does not parse.
bool ParseScript(std::istream& in, std::vector<ScriptMove>* moves, std::string* error);

// Reads a board laid out as FormatGrid writes it: eight lines of eight cells,
// a colour letter and a special mark each, one space between cells (a mark
// of a plain gem may be left off at the end of a line). False with a message
// naming the line when one does not parse.
bool ParseLayout(std::istream& in, std::vector<std::string>* rows, std::string* error);

// Reads the command line (mode first, then --seed, --script, --ticks,
// --layout, --badges, --params, --quest, --index, --secret, --board, --autoplay); false with a
// message on a bad argument, an unknown mode or an unreadable script.
bool ParseArguments(const std::vector<std::string>& args, Options* options, std::string* error);

// The names of the modes the simulator can build.
std::vector<std::string> ModeNames();
// The quest board classes --board names.
std::vector<std::string> BoardClassNames();

// Plays the options' game and writes its report.
void Run(const Options& options, std::ostream& out);

// The grid as eight lines of eight cells: a colour letter (r w g y p o b, '*'
// without colour, '.' empty) and a mark for the gem's special kind.
std::string FormatGrid(Board& board);

} // namespace BoardSim

} // namespace Gliv
