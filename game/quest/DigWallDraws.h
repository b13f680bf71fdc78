#pragma once

// The rock walls between dug and undug cells come as a wall picture and its
// highlight or shadow for each open side of each tile. Drawn tile by tile the
// pictures alternate, and every change of picture ends the device's batch;
// drawn picture by picture they batch. Two draws may change places only where
// they share no pixel that both cover: there the later one's pixels would
// land under the earlier's.

#include "foundation/Color.h"
#include "foundation/Rect.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace Gliv {

class Graphics;
class Image;

// The pixels of a picture that are not fully transparent: a draw leaves
// every other pixel as it was. Row by row, from the first such pixel of the
// row to the last.
struct DigWallCover {
    // Their box, in the picture's own pixels.
    TRect<int> mBox;
    // Per row of the picture, [first, last + 1); first == last for none.
    std::vector<std::pair<int, int>> mRows;
    // Every pixel of the picture is fully opaque: laid in a plain colour it
    // hides whatever lay under it.
    bool mOpaque = false;
    // Another number each time a cover is found, so that a cover found again
    // in the same place after its picture changed is known for another.
    unsigned long mSerial = 0;
};

struct DigWallDraw {
    // Draws of a lower layer go first where the order may change.
    int mLayer = 0;
    Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
    Color mColor;
    bool mColorize = false;
    // Null: the whole picture.
    const DigWallCover* mCover = nullptr;
    // How much of the picture is drawn, from its top left corner; 0 for all
    // of its width or height.
    int mWidth = 0;
    int mHeight = 0;
};

// Each picture's cover, found once per picture and again after its pixels
// change. A picture whose pixels the device alone holds is taken to cover
// all of itself.
class DigWallCovers {
public:
    const DigWallCover* Get(Image* image);

private:
    struct Entry {
        int mVersion = 0;
        int mWidth = 0;
        int mHeight = 0;
        DigWallCover mCover;
    };
    std::map<Image*, Entry> mEntries;
};

// The order to draw them in: layer by layer, each layer's draws in their
// given order, a draw held back while a draw given before it that shares a
// covered pixel with it is still to come. Every two draws sharing a covered
// pixel keep their given order, so the picture is the given order's.
std::vector<std::size_t> DigWallDrawOrder(const std::vector<DigWallDraw>& draws);

// The orders of the last few lists of draws, kept: a list that differs from
// one of them only by every draw shifted alike, as a scroll moves the board,
// shares its order, since two draws share a covered pixel wherever both are.
class DigWallOrders {
public:
    const std::vector<std::size_t>& Get(const std::vector<DigWallDraw>& draws);

private:
    struct Entry {
        std::vector<DigWallDraw> mDraws;
        std::vector<unsigned long> mSerials;
        std::vector<std::size_t> mOrder;
    };
    static bool Shifted(const Entry& entry, const std::vector<DigWallDraw>& draws);
    // The most recently used first.
    std::vector<Entry> mEntries;
};

// Draws one, in the graphics' colour; unscaled, only its cover's box.
void DrawDigWall(Graphics* g, const DigWallDraw& draw);

// Draws them in that order, each with its colour; the order taken from
// orders where given.
void DrawDigWalls(Graphics* g, const std::vector<DigWallDraw>& draws, DigWallOrders* orders = nullptr);

} // namespace Gliv
