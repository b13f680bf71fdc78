#pragma once

// A game board as the application drives it: a mode factory builds it, the
// application resets, starts and shows it, and asks about its saved game.
// The board is a widget; deleting that widget deletes the board.

#include <map>
#include <string>

namespace Gliv {

class Widget;

class IAppBoard {
public:
    virtual ~IAppBoard() = default;

    virtual Widget* GetWidget() = 0;
    // Clears every per-game state.
    virtual void Reset() = 0;
    // Continues the player's saved game of this mode when there is one,
    // else deals a new game.
    virtual void NewGame() = 0;
    virtual void QueueTutorial(int n) = 0;
    // The song the music plays during the game.
    virtual std::string GetMusicName() = 0;
    virtual bool SavedGameExists() = 0;
    virtual bool DeleteSavedGame() = 0;
    // The named values of a quest-file entry, in place of the board's own.
    virtual void SetParams(const std::map<std::string, std::wstring>& params) = 0;
    // Only a board with the Zen options panel has a binaural-tones box to tick.
    virtual void CheckBinauralEnable() {}
    // A game dialog has finished closing.
    virtual void DialogClosed(int /*dialogId*/) {}
    // A game against the clock keeps running a little after the window
    // loses the focus.
    virtual bool IsTimedMode() { return false; }
};

} // namespace Gliv
