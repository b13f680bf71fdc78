#pragma once

// The rock walls between dug and undug cells come as a wall picture and its
// highlight or shadow for each open side of each tile. Drawn tile by tile the
// pictures alternate, and every change of picture ends the device's batch;
// drawn picture by picture they batch, and where two pictures overlap the
// one drawn later must stay later.

#include "foundation/Color.h"

#include <cstddef>
#include <vector>

namespace Gliv {

class Graphics;
class Image;

struct DigWallDraw {
    // Draws of a lower layer go first where the order may change.
    int mLayer = 0;
    Image* mImage = nullptr;
    int mX = 0;
    int mY = 0;
    Color mColor;
    bool mColorize = false;
};

// The order to draw them in: by layer, keeping the given order within a
// layer, when no two overlapping pictures change places; else as given.
std::vector<std::size_t> DigWallDrawOrder(const std::vector<DigWallDraw>& draws);

// Draws them in that order, each with its colour.
void DrawDigWalls(Graphics* g, const std::vector<DigWallDraw>& draws);

} // namespace Gliv
