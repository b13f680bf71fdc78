#include "game/quest/DigWallDraws.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include <algorithm>
#include <numeric>

namespace Gliv {

namespace {

bool Overlap(const DigWallDraw& a, const DigWallDraw& b) {
    return a.mX < b.mX + b.mImage->GetWidth() && b.mX < a.mX + a.mImage->GetWidth() &&
           a.mY < b.mY + b.mImage->GetHeight() && b.mY < a.mY + a.mImage->GetHeight();
}

} // namespace

std::vector<std::size_t> DigWallDrawOrder(const std::vector<DigWallDraw>& draws) {
    std::vector<std::size_t> order(draws.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // A pair changes places exactly when the earlier has the higher layer.
    for (std::size_t i = 0; i < draws.size(); ++i)
        for (std::size_t j = i + 1; j < draws.size(); ++j)
            if (draws[i].mLayer > draws[j].mLayer && Overlap(draws[i], draws[j]))
                return order;
    std::stable_sort(order.begin(), order.end(),
                     [&draws](std::size_t a, std::size_t b) { return draws[a].mLayer < draws[b].mLayer; });
    return order;
}

void DrawDigWalls(Graphics* g, const std::vector<DigWallDraw>& draws) {
    const Color color = g->GetColor();
    const bool colorize = g->GetColorizeImages();
    for (std::size_t index : DigWallDrawOrder(draws)) {
        const DigWallDraw& draw = draws[index];
        g->SetColor(draw.mColor);
        g->SetColorizeImages(draw.mColorize);
        g->DrawImage(draw.mImage, draw.mX, draw.mY);
    }
    g->SetColor(color);
    g->SetColorizeImages(colorize);
}

} // namespace Gliv
