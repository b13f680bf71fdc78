#pragma once

// playsave: puts a save folder into a state a player reaches only after a
// long game, through the game's own profile and saved-game code.
//
//   playsave <subcommand> <save folder> [args...]
//
// The save folder is the data folder the game is given ($XDG_DATA_HOME); the
// game's preferences go where $XDG_CONFIG_HOME says, so the caller gives the
// tool the environment it gives the game.

#include "game/board/BoardTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class Board;
class OrvoApp;
class QuestBoard;
class Profile;

namespace PlaySave {

// The game's data in one save folder: an application object that nothing is
// shown from, and the player the game would start with (a new player named
// "Player" when there is none). The player's profile and the user list are
// written when the session ends.
class SaveSession {
public:
    explicit SaveSession(const std::string& saveFolder);
    ~SaveSession();
    SaveSession(const SaveSession&) = delete;
    SaveSession& operator=(const SaveSession&) = delete;

    OrvoApp& App() { return *mApp; }
    Profile& Player();

private:
    std::unique_ptr<OrvoApp> mApp;
};

// A subcommand writes its state into the session; false with a message in
// error when its arguments are wrong or the state could not be written.
using SubcommandRun = bool (*)(SaveSession& session, const std::vector<std::string>& args, std::string* error);

struct Subcommand {
    const char* mName;
    const char* mArguments;
    const char* mWhat;
    SubcommandRun mRun;
};

// Puts plain gems on every cell, at rest in their places: a row of
// kBoardCols colour letters (rwgypob: red, white, green, yellow, purple,
// orange, blue) for each board row. False when a letter is not a colour or
// the gems stand lined up.
bool LayOutBoard(Board& board, const char* const rows[kBoardRows]);
// The colour index of a letter of those rows, -1 for none.
int ColorOfLetter(char letter);
// Rows for LayOutBoard: a board at rest with moves to make.
extern const char* const kRestingBoard[kBoardRows];

// Sets a board up as the secret menu starts the given secret mode (its
// entry in the game's secret-mode file) and deals it a new game. False with
// a message when the file has no such entry.
bool StartSecretBoard(QuestBoard& board, int mode, std::string* error);

// One per source file of the same name.
bool UnlockSecrets(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool ClassicNoMoves(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool QuestProgress(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool HintsOff(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool StillBackground(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool ZenLevelEnd(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool PokerCoinDue(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool ButterfliesCaught(SaveSession& session, const std::vector<std::string>& args, std::string* error);
bool MineScrollDue(SaveSession& session, const std::vector<std::string>& args, std::string* error);

} // namespace PlaySave
} // namespace Gliv
