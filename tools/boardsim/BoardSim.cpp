/*
 * Plays one board without a window for a set number of ticks and writes a plain text report that
 * can be compared between runs. ParseArguments checks the command line and fills an Options, and
 * Run trusts those values: it looks modes, marks and rows up without testing again. Run builds the
 * app and the board, deals, lays out the given gems, then on each tick queues moves, updates the
 * board and notes what changed. Layouts and the printed grid share one format of three characters
 * per cell, so the letter and mark tables serve both reading and writing. Notes gather in one list
 * during the run and are printed after the totals.
 */
#include "tools/boardsim/BoardSim.h"

#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/app/TextTables.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/modes/ChallengeBoards.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/DigBoard.h"
#include "game/modes/InfernoBoard.h"
#include "game/modes/PokerBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/ButterflyBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/IgnitionBoard.h"
#include "game/quest/ObliterationBoard.h"
#include "game/quest/PuzzleBoard.h"
#include "game/quest/RainbowRunBoard.h"
#include "game/quest/RealTimeBombBoard.h"
#include "game/quest/RubyReaperBoard.h"
#include "tools/boardsim/DigSim.h"
#include "tools/boardsim/IceStormSim.h"
#include "tools/boardsim/PokerSim.h"
#include "tools/boardsim/SaveFolder.h"
#include "tools/boardsim/StopSignal.h"
#include "widgets/Widget.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

namespace Gliv {
namespace BoardSim {

namespace {

// The boards the simulator can build; a mode board joins with one line.
struct ModeEntry {
    const char* mName;
    // Makes a new board that the caller owns; Run puts it in a unique_ptr. A plain function
    // pointer is enough because the lambdas in the table capture nothing.
    Board* (*mMake)();
    // The board keeps its clock in its frame update: it is run a frame, of
    // one tick, at a time.
    bool mByFrames = false;
};

// A mode that plays a quest of a file must also be listed in PlaysQuest, or ParseArguments will
// refuse its --quest option.
const ModeEntry kModes[] = {
    {"base", []() -> Board* { return new Board(); }},
    {"classic", []() -> Board* { return new ClassicBoard(); }},
    {"lightning", []() -> Board* { return new SpeedBoard(); }, true},
    {"quest", []() -> Board* { return new QuestBoard(); }, true},
    // The Butterflies board, played from a quest of a file like the quest mode.
    {"butterflies", []() -> Board* { return new ButterflyBoard(); }, true},
    // The Poker board, played from a quest of a file like the quest mode.
    {"poker", []() -> Board* { return new PokerBoard(); }, true},
    // The Ice Storm board, played from a quest of a file like the quest mode.
    {"icestorm", []() -> Board* { return new InfernoBoard(); }, true},
    // The Diamond Mine board, played from a quest of a file like the quest mode.
    {"diamondmine", []() -> Board* { return new DigBoard(); }, true},
};

// Quest boards that no challenge name reaches, by class.
struct BoardClassEntry {
    const char* mName;
    Board* (*mMake)();
};

const BoardClassEntry kBoardClasses[] = {
    {"IgnitionBoard", []() -> Board* { return new IgnitionBoard(); }},
    {"ObliterationBoard", []() -> Board* { return new ObliterationBoard(); }},
    {"PuzzleBoard", []() -> Board* { return new PuzzleBoard(); }},
    {"RainbowRunBoard", []() -> Board* { return new RainbowRunBoard(); }},
    {"RealTimeBombBoard", []() -> Board* { return new RealTimeBombBoard(); }},
    {"RubyReaperBoard", []() -> Board* { return new RubyReaperBoard(); }},
};

// Modes that play a quest of a file given with --quest.
bool PlaysQuest(const std::string& mode) {
    // ParseArguments uses this answer both ways: these modes must have a quest file, and the other
    // modes must not.
    return mode == "quest" || mode == "butterflies" || mode == "poker" || mode == "icestorm" ||
           mode == "diamondmine";
}

// An empty name matches no entry and gives null, which Run relies on when no --board was given.
const BoardClassEntry* FindBoardClass(const std::string& name) {
    for (const BoardClassEntry& entry : kBoardClasses)
        if (name == entry.mName)
            return &entry;
    return nullptr;
}

// The result points into the static table, so it stays valid for the whole run and must not be
// deleted.
const ModeEntry* FindMode(const std::string& name) {
    for (const ModeEntry& mode : kModes)
        if (name == mode.mName)
            return &mode;
    return nullptr;
}

// The quest mode plays a quest on the board its challenge names, as the
// game's quest factory builds it; the other modes build their own board.
Board* MakeModeBoard(const Options& options) {
    // Three cases fall through to the mode's own board: no Challenge parameter, a challenge name
    // that is not found, and a challenge for which no board is made. The last line does not test
    // FindMode for null, so the mode must be one that ParseArguments accepted.
    ChallengeBoard challenge{};
    const auto named = options.mParams.find("Challenge");
    if (options.mMode == "quest" && named != options.mParams.end() && FindChallengeBoard(named->second, &challenge))
        if (Board* board = NewChallengeBoard(challenge, options.mQuestIndex, options.mSecret))
            return board;
    return FindMode(options.mMode)->mMake();
}

// Steps are added to a gem's cell to get the swap's target. Row 0 is the top line of a layout, so
// "up" is a row step of -1.
struct Direction {
    const char* mName;
    int mRowStep;
    int mColStep;
};

const Direction kDirections[] = {{"up", -1, 0}, {"down", 1, 0}, {"left", 0, -1}, {"right", 0, 1}};

// The position of a letter is the gem's colour number: r is 0, w is 1 and b is 6. LetterColor
// reads the table one way and FormatGrid the other, so a change of order changes the meaning of
// saved layouts.
const char kColorLetters[] = "rwgypob";

// The quest map a quest board returns to: it tells the report what the board
// handed it.
class SimQuestMap : public IQuestMenu {
public:
    // The list is borrowed, not owned, and must outlive the map; Run declares it first for that
    // reason.
    explicit SimQuestMap(std::vector<std::string>* notes) : mNotes(notes) {}

    Widget* GetWidget() override { return &mWidget; }
    void Show() override { Note("quest map shown"); }
    int GetCurrentRelic() override { return mRelic; }
    int GetCurrentQuest() override { return mQuest; }
    bool IsCurrentQuestDone() override { return false; }
    void SetAnnouncement(Announcement* announcement, bool) override {
        // The map takes ownership, and a new announcement deletes the one before. The pointer is
        // read right after, so it must not be null.
        mAnnouncement.reset(announcement);
        std::string text = WStringToUTF8(announcement->mText);
        // Line breaks become spaces so that each note stays on one line of the report.
        std::replace(text.begin(), text.end(), '\n', ' ');
        Note("quest map announces \"" + text + "\"");
    }
    void ShowBackground() override {}
    void BoardReturning() override { Note("board returns to the quest map"); }

    void Note(const std::string& text) { mNotes->push_back("tick " + std::to_string(mTick) + ": " + text); }

    Widget mWidget;
    std::vector<std::string>* mNotes;
    std::unique_ptr<Announcement> mAnnouncement;
    // Run sets this before each update, so that notes made from inside the board's own calls carry
    // the right tick.
    int mTick = 0;
    int mRelic = -1;
    int mQuest = -1;
};
// The dialogs a finished game opens, in the order the board opens them.
constexpr int kEarnedDialogIds[] = {kDialogRankUp, kDialogBadgeAward};

// The special kind of a gem as one mark; plain gems have none.
char SpecialMark(Piece& piece) {
    // Flame and star together must be tested before either alone, otherwise an N gem would be
    // written as F. The order matters in the same way below: a gem with several flags gets the
    // mark of the first test that matches.
    if (piece.IsFlagSet(PIECEFLAG_FLAME) && piece.IsFlagSet(PIECEFLAG_STAR))
        return 'N';
    if (piece.IsFlagSet(PIECEFLAG_FLAME))
        return 'F';
    if (piece.IsFlagSet(PIECEFLAG_STAR))
        return 'S';
    if (piece.IsFlagSet(PIECEFLAG_HYPERCUBE))
        return 'H';
    if (piece.IsFlagSet(PIECEFLAG_MULTIPLIER))
        return 'M';
    if (piece.IsFlagSet(PIECEFLAG_COIN))
        return 'C';
    // Both kinds of bomb are written as B, but kMarkFlags reads B back as a move bomb, so a
    // printed grid does not keep the difference.
    if (piece.IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece.IsFlagSet(PIECEFLAG_REALTIME_BOMB))
        return 'B';
    if (piece.IsFlagSet(PIECEFLAG_TIME_GEM))
        return 'T';
    // Flags without a mark of their own show as '?'. FindMark does not know that mark, so a grid
    // that contains it cannot be given back as a layout.
    if (piece.mFlags != 0)
        return '?';
    return ' ';
}

// The event log without its wall-clock stamps ("MM/DD/YY@HH:MM "), which
// would make two runs differ.
std::vector<std::string> StableEventLines(const std::string& log) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t stampEnd = line.find(' ');
        // The stamp has 14 characters, eight for the date, one '@' and five for the time, so its
        // first space is at index 14. That test comes first and also guarantees that indexes 2, 5
        // and 8 exist. Lines without a stamp are kept whole.
        if (stampEnd == 14 && line[2] == '/' && line[5] == '/' && line[8] == '@')
            line.erase(0, stampEnd + 1);
        lines.push_back(line);
    }
    return lines;
}

// The flags each special mark stands for, as SpecialMark writes them.
struct MarkFlags {
    char mMark;
    // A mask, while the PIECEFLAG names are bit numbers; hence the shifts in the table. N, for
    // example, sets two bits.
    int mFlags;
};
const MarkFlags kMarkFlags[] = {
    {' ', 0},
    {'N', 1 << PIECEFLAG_FLAME | 1 << PIECEFLAG_STAR},
    {'F', 1 << PIECEFLAG_FLAME},
    {'S', 1 << PIECEFLAG_STAR},
    {'H', 1 << PIECEFLAG_HYPERCUBE},
    {'M', 1 << PIECEFLAG_MULTIPLIER},
    {'C', 1 << PIECEFLAG_COIN},
    {'B', 1 << PIECEFLAG_MOVE_BOMB},
    {'T', 1 << PIECEFLAG_TIME_GEM},
};

// Null means the mark is unknown. ParseLayout turns that into an error, which lets LayOut use the
// result without a test.
const MarkFlags* FindMark(char mark) {
    for (const MarkFlags& entry : kMarkFlags)
        if (entry.mMark == mark)
            return &entry;
    return nullptr;
}

// The colour of a letter: 0..6, -1 for '*' (no colour), -2 for an empty cell
// ('.'), -3 for anything else.
int LetterColor(char letter) {
    // The order of the results is used by callers: at least -2 is a legal cell, at least -1 is a
    // cell with a gem, and 0 or more is a real colour.
    if (letter == '.')
        return -2;
    if (letter == '*')
        return -1;
    for (int color = 0; color < kGemColorCount; ++color)
        if (kColorLetters[color] == letter)
            return color;
    return -3;
}

// Cell col of a layout row: its letter and mark, a missing mark plain.
char CellChar(const std::string& row, int col, int offset) {
    // A cell takes three characters: letter, mark and a gap. Column 2 has its letter at 6, its
    // mark at 7 and its gap at 8. Reading past the end gives a space, so a row whose last mark was
    // trimmed still reads as plain.
    const size_t at = static_cast<size_t>(col * 3 + offset);
    return at < row.size() ? row[at] : ' ';
}

// The dealt gems give way to the layout's.
void LayOut(Board& board, const std::vector<std::string>& rows) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            // The old gem is deleted and the cell cleared first, so a '.' cell stays empty and no
            // cell keeps a pointer to a deleted gem.
            delete board.mBoard[row][col];
            board.mBoard[row][col] = nullptr;
            const int color = LetterColor(CellChar(rows[static_cast<size_t>(row)], col, 0));
            // Only '.' gets here with less than -1, since ParseLayout has refused unknown letters.
            // A '*' is -1 and still gets a gem, one without a colour.
            if (color < -1)
                continue;
            Piece* piece = board.CreatePiece(row, col);
            piece->mColor = color;
            piece->mFlags = FindMark(CellChar(rows[static_cast<size_t>(row)], col, 1))->mFlags;
        }
}

} // namespace

// Reads the same text that FormatGrid writes. On failure the error names the line, and rows may
// hold the lines read so far, so the caller should use them only when the result is true.
bool ParseLayout(std::istream& in, std::vector<std::string>* rows, std::string* error) {
    rows->clear();
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // With eight columns a line has 22 or 23 characters: the last letter is at index 21 and
        // its mark at 22, which may be left out when it is a space. A ninth line fails here too,
        // even a blank one.
        bool fits = static_cast<int>(rows->size()) < kBoardRows && line.size() <= kBoardCols * 3 - 1 &&
                    line.size() >= (kBoardCols - 1) * 3 + 1;
        for (int col = 0; fits && col < kBoardCols; ++col) {
            const char letter = CellChar(line, col, 0);
            const char mark = CellChar(line, col, 1);
            // An empty cell cannot carry a mark, and the gap after a cell must be a space. The
            // last column has no gap to check.
            fits = LetterColor(letter) >= -2 && FindMark(mark) != nullptr && (letter != '.' || mark == ' ') &&
                   (col + 1 == kBoardCols || CellChar(line, col, 2) == ' ');
        }
        if (!fits) {
            *error = "layout line " + std::to_string(lineNumber) +
                     ": expected eight cells of a colour letter (rwgypob, * or .) and a mark ( FSNHMCBT)";
            return false;
        }
        rows->push_back(line);
    }
    // Too many lines were refused in the loop, so this catches a layout that ends early.
    if (static_cast<int>(rows->size()) != kBoardRows) {
        *error = "a layout has " + std::to_string(kBoardRows) + " lines";
        return false;
    }
    return true;
}

// The whole text must be a decimal number within low and high, both included. On failure the value
// is left untouched, and callers can treat the option as not matched.
bool ParseInt(const std::string& text, long low, long high, long* value) {
    if (text.empty())
        return false;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number fail.
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The end pointer must have reached the closing zero, so "12x" is refused instead of being
    // read as 12.
    if (errno != 0 || *end != '\0' || parsed < low || parsed > high)
        return false;
    *value = parsed;
    return true;
}

// Adds to the moves already in the list; ParseArguments clears it first. The line "40 3 4 up"
// becomes a move at tick 40 from row 3, column 4 with steps -1 and 0. Moves need not be sorted by
// tick, since Run looks through the full list each tick.
bool ParseScript(std::istream& in, std::vector<ScriptMove>* moves, std::string* error) {
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream fields(line);
        std::string tick;
        std::string row;
        std::string col;
        std::string direction;
        std::string extra;
        // Blank lines and lines that begin with '#' are skipped, yet they still count in the line
        // numbers of error messages.
        if (!(fields >> tick) || tick[0] == '#')
            continue;
        long tickValue = 0;
        long rowValue = 0;
        long colValue = 0;
        const Direction* found = nullptr;
        // A fifth field makes the line wrong, so text after the direction is not silently dropped.
        // Any failed test leaves found null and leads to the one error below.
        if (fields >> row >> col >> direction && !(fields >> extra) && ParseInt(tick, 0, INT_MAX, &tickValue) &&
            ParseInt(row, 0, kBoardRows - 1, &rowValue) && ParseInt(col, 0, kBoardCols - 1, &colValue))
            for (const Direction& candidate : kDirections)
                if (direction == candidate.mName)
                    found = &candidate;
        // The target cell is not checked here: a swap off the edge of the board passes, and is
        // left to QueueSwap at run time.
        if (!found) {
            *error = "script line " + std::to_string(lineNumber) + ": expected \"tick row col up|down|left|right\"";
            return false;
        }
        moves->push_back(ScriptMove{static_cast<int>(tickValue), static_cast<int>(rowValue),
                                    static_cast<int>(colValue), found->mRowStep, found->mColStep});
    }
    return true;
}

// Takes the mode first, then pairs of name and value, and last checks how the options fit
// together. Those checks wait until the end so that the pairs may come in any order. On failure
// options may be partly filled.
bool ParseArguments(const std::vector<std::string>& givenArgs, Options* options, std::string* error) {
    // The mode may also be named as "--mode NAME".
    std::vector<std::string> args = givenArgs;
    // Dropping the flag moves the name to the front, so both spellings continue the same way.
    if (args.size() >= 2 && args[0] == "--mode")
        args.erase(args.begin());
    if (args.empty() || !FindMode(args[0])) {
        *error = args.empty() ? "no mode given" : "unknown mode \"" + args[0] + "\"";
        return false;
    }
    options->mMode = args[0];
    for (size_t i = 1; i < args.size(); i += 2) {
        const std::string& name = args[i];
        if (i + 1 >= args.size()) {
            *error = "missing value after " + name;
            return false;
        }
        const std::string& value = args[i + 1];
        long number = 0;
        // A number out of range makes this condition false, and no later branch matches the name,
        // so it ends in the "bad argument" error. The other numeric options work the same way.
        if (name == "--seed" && ParseInt(value, 0, UINT_MAX, &number)) {
            options->mSeed = static_cast<unsigned>(number);
        } else if (name == "--ticks" && ParseInt(value, 0, INT_MAX, &number)) {
            options->mTicks = static_cast<int>(number);
        } else if (name == "--layout") {
            std::ifstream in(value);
            if (!in) {
                *error = "cannot read layout " + value;
                return false;
            }
            if (!ParseLayout(in, &options->mLayout, error))
                return false;
        } else if (name == "--badges") {
            std::ifstream in(value);
            if (!in) {
                *error = "cannot read badges " + value;
                return false;
            }
            std::vector<std::wstring> lines;
            for (std::string line; std::getline(in, line);)
                if (!Trim(line).empty())
                    lines.push_back(Trim(UTF8ToWString(line)));
            // A repeated --badges replaces the earlier file instead of adding to it.
            options->mBadgeNames.clear();
            options->mBadgeThresholds.clear();
            ParseBadgeLines(lines, &options->mBadgeNames, &options->mBadgeThresholds);
        } else if (name == "--params") {
            QuestDataParser parser;
            if (!parser.LoadDescriptor(value) || parser.mQuestData.empty()) {
                *error = "cannot read the parameters of " + value;
                return false;
            }
            // Only the first quest of the file is used. In a quest mode these parameters are
            // replaced further down by those of the quest that is played.
            options->mParams = parser.mQuestData.front().mParams;
        } else if (name == "--save-dir") {
            options->mSaveDir = value;
        } else if (name == "--quest") {
            options->mQuestFile = value;
        } else if (name == "--index" && ParseInt(value, 0, INT_MAX, &number)) {
            options->mQuestIndex = static_cast<int>(number);
        } else if (name == "--board" && FindBoardClass(value) != nullptr) {
            options->mBoardClass = value;
        } else if (name == "--secret" && (value == "yes" || value == "no")) {
            options->mSecret = value == "yes";
        } else if (name == "--autoplay" && (value == "yes" || value == "no")) {
            options->mAutoplay = value == "yes";
        } else if (name == "--script") {
            std::ifstream in(value);
            if (!in) {
                *error = "cannot read script " + value;
                return false;
            }
            options->mMoves.clear();
            if (!ParseScript(in, &options->mMoves, error))
                return false;
        } else {
            *error = "bad argument " + name + " " + value;
            return false;
        }
    }
    if (!options->mBoardClass.empty() && options->mMode != "quest") {
        *error = "a board class is played as a quest: --board needs the quest mode";
        return false;
    }
    // Compares two truths that must agree: the mode plays a quest, and a file was given. Either
    // one without the other is an error.
    if (PlaysQuest(options->mMode) != !options->mQuestFile.empty()) {
        *error = "the quest modes, and only they, play a quest of a file given with --quest";
        return false;
    }
    if (PlaysQuest(options->mMode)) {
        QuestDataParser parser;
        parser.LoadDescriptor(options->mQuestFile);
        // The index counts from 0, so a file of five quests accepts 0 to 4, and an empty list
        // refuses even 0.
        if (options->mQuestIndex >= static_cast<int>(parser.mQuestData.size())) {
            *error = "no quest " + std::to_string(options->mQuestIndex) + " in " + options->mQuestFile;
            return false;
        }
        options->mParams = parser.mQuestData[static_cast<size_t>(options->mQuestIndex)].mParams;
    }
    return true;
}

std::vector<std::string> ModeNames() {
    std::vector<std::string> names;
    for (const ModeEntry& mode : kModes)
        names.emplace_back(mode.mName);
    return names;
}

std::vector<std::string> BoardClassNames() {
    std::vector<std::string> names;
    for (const BoardClassEntry& entry : kBoardClasses)
        names.emplace_back(entry.mName);
    return names;
}

// Writes one line per row in the form ParseLayout reads. A gem whose colour is outside the seven
// becomes '*'.
std::string FormatGrid(Board& board) {
    std::string text;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board.GetPieceAt(row, col);
            char letter = '.';
            char mark = ' ';
            if (piece) {
                letter = piece->mColor >= 0 && piece->mColor < kGemColorCount ? kColorLetters[piece->mColor] : '*';
                mark = SpecialMark(*piece);
            }
            text += letter;
            text += mark;
            if (col + 1 < kBoardCols)
                text += ' ';
        }
        // Each row has written its last letter by now, so the trimming stops there and cannot
        // reach into the row above. A plain gem in the last column leaves 22 characters, the
        // shortest line ParseLayout takes.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        text += '\n';
    }
    return text;
}

// Expects options that satisfy ParseArguments' checks. The order of the locals matters because
// they are destroyed in reverse: the app outlives the notes, the quest map and the board, and the
// notes outlive the map that writes to them.
void Run(const Options& options, std::ostream& out) {
    UseSaveFolder(options.mSaveDir);
    OrvoApp app;
    app.mProfile = new Profile();
    app.mBadgeNames = options.mBadgeNames;
    app.mBadgeThresholds = options.mBadgeThresholds;
    if (options.mHintsOff)
        app.mProfile->mFlags |= 1u << FLAG_HINTS_OFF;
    auto plainDialog = [](int id) {
        return [id](IAppBoard*) -> Dialog* { return new Dialog(nullptr, nullptr, id, true, L"", L"", L"", 0); };
    };
    app.mFactories.mCreateRankUpDialog = plainDialog(kEarnedDialogIds[0]);
    app.mFactories.mCreateBadgeAwardDialog = plainDialog(kEarnedDialogIds[1]);
    std::vector<std::string> notes;
    SimQuestMap questMap(&notes);
    // There are two sources of chance: the shared one, seeded before the board is built, and the
    // board's own, seeded once it exists and before it deals. Both need the seed for two runs to
    // match.
    SeedRandom(options.mSeed);
    const BoardClassEntry* boardClass = FindBoardClass(options.mBoardClass);
    std::unique_ptr<Board> board(boardClass != nullptr ? boardClass->mMake() : MakeModeBoard(options));
    // Null when the board is not a quest board; the quest steps from here to the report are
    // guarded by this pointer.
    auto* quest = dynamic_cast<QuestBoard*>(board.get());
    if (quest != nullptr) {
        // Started as the quest factory starts it, from the quest map.
        quest->mSecretMode = options.mSecret;
        quest->mQuestId = options.mQuestIndex + (options.mSecret ? QuestBoard::kSecretQuestIdBase : 0);
        app.mQuestMenu = &questMap;
        // The quest index runs on through all relics: the quotient is the relic and the remainder
        // the quest within it. If a relic held 8 quests, index 11 would be relic 1, quest 3.
        questMap.mRelic = options.mQuestIndex / kQuestsPerRelic;
        questMap.mQuest = options.mQuestIndex % kQuestsPerRelic;
        app.mFactories.mCreateSecretMenu = [&questMap] {
            questMap.Note("secret menu shown");
            return new Widget();
        };
        app.mFactories.mCreateEndLevelDialog = [](IAppBoard*, const std::wstring&) -> Dialog* {
            return new Dialog(nullptr, nullptr, kDialogEndLevel, true, L"", L"", L"", 0);
        };
        // The simulated player has read every help.
        std::fill(std::begin(app.mProfile->mQuestHelpShown), std::end(app.mProfile->mQuestHelpShown), 1);
        app.mProfile->mSecretHelpShown = ~0u;
    }
    board->mRand.Seed(options.mSeed);
    // The parameters go in before Reset and NewGame, so the deal can already follow them.
    if (!options.mParams.empty())
        board->SetParams(options.mParams);
    // A fresh game, as the mode's start-up deals one, whatever is saved.
    board->mSeededDeal = true;
    board->Reset();
    board->NewGame();
    // The replacement comes after NewGame, deletes the goal the board had, and then reads the
    // parameters itself, since it was not there when the game started.
    if (quest != nullptr && options.mMakeGoal) {
        delete quest->mGoal;
        quest->mGoal = options.mMakeGoal(quest);
        quest->mGoal->ReadQuestParams();
    }
    // Must follow NewGame, whose deal would otherwise take the place of the layout.
    if (!options.mLayout.empty())
        LayOut(*board, options.mLayout);

    // A stop signal ends the loop between ticks, and the report is still written for the board as
    // it then stands.
    for (int tick = 0; tick < options.mTicks && StopSignal() == 0; ++tick) {
        for (const ScriptMove& move : options.mMoves) {
            if (move.mTick != tick)
                continue;
            Piece* piece = board->GetPieceAt(move.mRow, move.mCol);
            // Moves are queued ahead of the tick's update, in script order. An empty cell and a
            // swap the board turns down are both noted as refused, and the run goes on.
            const bool queued = piece && board->QueueSwap(piece, move.mRow + move.mRowStep,
                                                          move.mCol + move.mColStep, false, true, false);
            if (!queued)
                notes.push_back("tick " + std::to_string(tick) + ": move " + std::to_string(move.mRow) + " " +
                                std::to_string(move.mCol) + " refused");
        }
        // Tries a move every 20 ticks at most. The dig move has first choice; then FindMove is
        // asked with tick % 3, which gives 0, 2, 1 for ticks 0, 20, 40, and with 0 if that finds
        // nothing. The first two numbers found are the gem's cell, the last two the target.
        if (options.mAutoplay && tick % 20 == 0 && board->FindSets() && board->CanPlay()) {
            int move[4];
            if (PickDigMove(*board, move) || board->FindMove(move, tick % 3, true, true, nullptr, false) ||
                board->FindMove(move, 0, true, true, nullptr, false))
                board->QueueSwap(board->GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
        }
        // The hook may change the board before the update; a false answer ends the run without
        // updating this tick.
        if (options.mBeforeTick && !options.mBeforeTick(*board, tick))
            break;
        // From here to the update the state is recorded, so that the checks afterwards can note a
        // change once, on the tick it happens. A new check needs its old value read here, not
        // after the update.
        auto* butterflies = dynamic_cast<ButterflyBoard*>(board.get());
        const bool caught = butterflies != nullptr && butterflies->mDeathSoundPlayed;
        IceStormSnapshot iceStorm;
        const bool playsIceStorm = TakeIceStormSnapshot(*board, &iceStorm);
        const int gameOverCount = board->GetStat(kStatGameOver);
        const int ending = board->GetStat(kStatGameEnding);
        const bool left = quest != nullptr && quest->mExitTaken;
        const int multiplier = board->mPointMultiplier;
        PokerSnapshot poker;
        const bool playsPoker = TakePokerSnapshot(*board, &poker);
        const bool digScrolling = IsDigScrolling(*board);
        questMap.mTick = tick;
        // The application's frame: its update counter, the clock of the
        // curves that run on their own time (a card's flip, a pulse), moves on
        // before the board's update, as it does for the board in the game's
        // widget tree.
        app.GlivAppBase::UpdateFrames();
        if (FindMode(options.mMode)->mByFrames)
            board->Update();
        else
            board->DoUpdate();
        NoteDigTick(*board, digScrolling, tick, &notes);
        if (playsIceStorm)
            NoteIceStormTick(*board, iceStorm, tick, &notes);
        if (butterflies != nullptr && butterflies->mDeathSoundPlayed && !caught)
            notes.push_back("tick " + std::to_string(tick) + ": the spider catches a butterfly");
        if (playsPoker)
            NotePokerTick(*board, poker, tick, &notes);
        if (auto* speed = dynamic_cast<SpeedBoard*>(board.get())) {
            // A changed multiplier marks a new round. Ticks are hundredths of a second and the
            // division drops the rest, so 5999 ticks are shown as 59 seconds.
            if (board->mPointMultiplier != multiplier)
                notes.push_back("tick " + std::to_string(tick) + ": round " + std::to_string(board->mPointMultiplier) +
                                " starts with " + std::to_string(speed->GetTicksLeft() / 100) + " seconds");
            if (speed->mTimeUp && speed->mTimeUpTicks == 1)
                notes.push_back("tick " + std::to_string(tick) + ": TIME UP");
        }
        if (quest != nullptr) {
            const int now = board->GetStat(kStatGameEnding);
            if (ending == 0 && now > 0)
                notes.push_back("tick " + std::to_string(tick) + ": completion countdown starts at " +
                                std::to_string(now));
            // Notes chosen points of the countdown. The comparison with the old value prevents a
            // repeat while the count stands still; a count that jumps over one of these numbers
            // leaves no note for it.
            if (now != ending && (now == 198 || now == 197 || now == 100 || now == 50 || now == 0))
                notes.push_back("tick " + std::to_string(tick) + ": completion countdown at " + std::to_string(now));
            // Tests for crossing 300 instead of equality, so a count that steps from 299 to 301 is
            // still noted.
            if (board->GetStat(kStatGameOver) >= 300 && gameOverCount < 300)
                notes.push_back("tick " + std::to_string(tick) + ": game-over count reaches 300");
            if (quest->mExitTaken && !left)
                notes.push_back("tick " + std::to_string(tick) + ": the game is left");
            if (Dialog* end = app.GetDialog(kDialogEndLevel)) {
                notes.push_back("tick " + std::to_string(tick) + ": end-of-game dialog");
                // Closed at once so the same dialog is not noted again on the next tick.
                app.KillDialog(end);
            }
        }
        // A tutorial hint holds the game until the player answers it; the
        // simulated player reads it and presses OK.
        if (Dialog* hint = app.GetDialog(kDialogHint)) {
            notes.push_back("tick " + std::to_string(tick) + ": hint \"" + WStringToUTF8(hint->mHeader) +
                            "\" answered");
            // The header is noted first, then the board hears of the button press, and only then
            // is the dialog closed.
            board->DialogButtonDepress(kDialogHint, Dialog::kFirstButtonId);
            app.KillDialog(kDialogHint);
        }
        // What the game earned is shown to the simulated player, who closes
        // it at once.
        for (int id : kEarnedDialogIds) {
            if (app.GetDialog(id) == nullptr)
                continue;
            // The count given is the one read before this tick's update, so it can be lower than
            // the board's present value.
            notes.push_back("tick " + std::to_string(tick) + ": dialog " + std::to_string(id) +
                            " opened at game-over count " + std::to_string(gameOverCount));
            app.KillDialog(id);
        }
    }

    // Runs ahead of the report, so whatever the hook changes on the board shows up in it.
    if (options.mAfterTicks)
        options.mAfterTicks(*board);
    // The ticks are those asked for; a run ended early by a signal or a hook prints the same
    // number.
    out << "mode " << options.mMode << " seed " << options.mSeed << " ticks " << options.mTicks << "\n";
    out << FormatGrid(*board);
    out << "score " << board->mPoints << "\n";
    // Levels count from 0 in the board and from 1 in the report.
    out << "level " << board->mLevel + 1 << " points " << board->mLevelPoints << " of "
        << board->GetLevelPointsTarget() << "\n";
    out << "multiplier " << board->mPointMultiplier << "\n";
    if (auto* speed = dynamic_cast<SpeedBoard*>(board.get())) {
        out << "rounds " << speed->mPointMultiplier << "\n";
        out << "bonus seconds " << speed->mTotalBonusSeconds << " stored " << speed->mBonusSeconds << "\n";
        out << "ticks left " << speed->GetTicksLeft() << "\n";
        out << "time up " << (speed->mTimeUp ? "yes" : "no") << " final score " << speed->mFinalPoints << "\n";
    }
    WritePokerReport(*board, out);
    WriteIceStormReport(*board, out);
    WriteDigReport(*board, out);
    out << "still " << (board->IsBoardStill() ? "yes" : "no") << "\n";
    if (quest != nullptr)
        out << "quest " << quest->mQuestId << " goal " << (quest->mGoal != nullptr ? "yes" : "none") << " left "
            << (quest->mExitTaken ? "yes" : "no") << "\n";
    // Stats at zero are left out, so a missing line means 0.
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        if (board->GetStat(stat) != 0)
            out << "stat " << stat << " " << kStatNames[stat] << " " << board->GetStat(stat) << "\n";
    if (!board->mNewBadges.empty()) {
        out << "badges";
        for (int badge : board->mNewBadges)
            out << " " << badge;
        out << (board->mShowBadges ? " pending" : "") << "\n";
    }
    for (const std::string& note : notes)
        out << note << "\n";
    for (const std::string& line : StableEventLines(app.GetEventLogText()))
        out << "event " << line << "\n";
    // The board goes first, while the app and the quest map still exist. The map is a local that
    // is destroyed before the app, so the app's pointer to it is cleared.
    board.reset();
    app.mQuestMenu = nullptr;
}

} // namespace BoardSim
} // namespace Gliv
