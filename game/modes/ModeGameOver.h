#pragma once

// The end of a finished game in the modes with a high-score table of their
// own and an end-of-game dialog.

namespace Gliv {

class Board;
class Dialog;

// Enters the board's points in the table of modeName (made with its default
// entries when missing) and opens the end-of-game dialog; without a dialog to
// show the board leaves the game at once. Returns the dialog opened, or null.
Dialog* EndModeGame(Board& board, const wchar_t* modeName);

} // namespace Gliv
