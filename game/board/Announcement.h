#pragma once

// A banner over the board ("LEVEL 2", "GAME OVER"): text centred on the board,
// shown through three display curves. The board owns it from construction.

#include "foundation/CurvedVal.h"

#include <string>

namespace Gliv {

class Board;
class Font;
class Graphics;

class Announcement {
public:
    // Appends itself to the board's announcements. Without a board the
    // banner belongs to whoever takes it (the quest map), places it and
    // deletes it.
    Announcement(Board* board, const std::wstring& text);
    virtual ~Announcement();
    Announcement(const Announcement&) = delete;
    Announcement& operator=(const Announcement&) = delete;

    // One board tick: steps the three curves. When the alpha curve has run
    // out, the banner leaves the board's list and deletes itself; returns
    // false then, and the caller must not touch it again. A banner without
    // a board only answers false; its owner deletes it.
    virtual bool Update();
    // The banner over its board, in the board's overlay pass: the board
    // dimmed under it when it asks, then the text centred on (mX, mY).
    virtual void Draw(Graphics* g);

    Board* mBoard;
    std::wstring mText;
    // The banner's font; null draws in the dialog header's.
    Font* mFont = nullptr;
    // Centre of the banner in design units.
    int mX = 0;
    int mY = 0;
    // In field order: alpha, scale, and the spread of the glow.
    CurvedVal mAlphaCurve;
    CurvedVal mScaleCurve;
    CurvedVal mGlowCurve;
    // The banner dims the board under it.
    bool mDarkenBoard = true;
    // While the banner shows, the player may not act.
    bool mBlocksPlay = true;
};

} // namespace Gliv
