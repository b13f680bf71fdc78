/*
 * Works out which pixels of each wall picture can show and uses that to sort a list of draws by
 * layer without changing the result on screen. DigWallCovers keeps one cover per picture, and a
 * draw may carry a pointer to it. BoxOf and RowOf move a cover to its place on screen, Overlap
 * compares two of them, and DigWallDrawOrder turns each overlap into a draw that must wait.
 * DigWallOrders reuses an order while the list has only shifted, and DrawDigWalls draws by it. The
 * two caches meet in mSerial: a cover found again gets a new number, which makes the orders built
 * on the old one stop matching.
 */
#include "game/quest/DigWallDraws.h"

#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Gliv {

namespace {

// alpha(i) gives pixel i's alpha.
template <typename AlphaOf>
DigWallCover FindCover(int width, int height, AlphaOf alpha) {
    DigWallCover cover;
    cover.mRows.resize(static_cast<std::size_t>(height), {0, 0});
    // The bounds start inside out, so a picture with no visible pixel ends with left not below
    // right and keeps the default box.
    int left = width, top = height, right = 0, bottom = 0;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int first = 0;
        while (first < width && alpha(row + static_cast<std::size_t>(first)) == 0)
            ++first;
        if (first == width)
            continue;
        // This scan needs no bound of its own: the pixel at first is known to be visible and stops
        // it.
        int last = width - 1;
        while (alpha(row + static_cast<std::size_t>(last)) == 0)
            --last;
        // Alphas 0, 0, 9, 0, 9, 0 give {2, 5}. The clear pixel at 3 counts as covered, which can
        // only make two draws keep their order needlessly, never swap them wrongly.
        cover.mRows[static_cast<std::size_t>(y)] = {first, last + 1};
        left = std::min(left, first);
        right = std::max(right, last + 1);
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
    }
    if (left < right)
        cover.mBox = TRect<int>(left, top, right - left, bottom - top);
    cover.mOpaque = width > 0 && height > 0;
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(std::max(height, 0));
    for (std::size_t i = 0; i < pixels && cover.mOpaque; ++i)
        cover.mOpaque = alpha(i) == 255;
    return cover;
}

// Reads alpha from the top byte of the pixels, or of the palette entry each index names. With
// neither in memory it claims the whole picture and leaves mOpaque false, since nothing was looked
// at.
DigWallCover FindCover(Image* image) {
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    MemoryImage* memory = image->AsMemoryImage();
    if (memory != nullptr && memory->mBits) {
        const std::uint32_t* bits = memory->mBits.get();
        return FindCover(width, height, [bits](std::size_t i) { return bits[i] >> 24; });
    }
    if (memory != nullptr && memory->mPalette && memory->mPaletteIndices) {
        const std::uint32_t* palette = memory->mPalette.get();
        const std::uint8_t* indices = memory->mPaletteIndices.get();
        return FindCover(width, height, [palette, indices](std::size_t i) { return palette[indices[i]] >> 24; });
    }
    DigWallCover whole;
    whole.mBox = TRect<int>(0, 0, width, height);
    whole.mRows.assign(static_cast<std::size_t>(std::max(height, 0)), {0, width});
    return whole;
}

// The box in screen pixels. A draw's mWidth and mHeight are not applied, so a draw of part of a
// picture is still ordered by the picture's whole cover.
TRect<int> BoxOf(const DigWallDraw& draw) {
    const TRect<int> box =
        draw.mCover != nullptr ? draw.mCover->mBox : TRect<int>(0, 0, draw.mImage->GetWidth(), draw.mImage->GetHeight());
    return TRect<int>(draw.mX + box.mX, draw.mY + box.mY, box.mWidth, box.mHeight);
}

// The covered pixels of screen row y, within the draw's box.
std::pair<int, int> RowOf(const DigWallDraw& draw, int y) {
    // A cover's rows are indexed without a check, so y must lie inside the box from BoxOf; Overlap
    // keeps to the rows both boxes share.
    const std::pair<int, int> row = draw.mCover != nullptr ? draw.mCover->mRows[static_cast<std::size_t>(y - draw.mY)]
                                                           : std::pair<int, int>(0, draw.mImage->GetWidth());
    return {draw.mX + row.first, draw.mX + row.second};
}

// The two draws, whose covers' boxes are given, share a pixel that both
// cover.
bool Overlap(const DigWallDraw& a, const TRect<int>& boxA, const DigWallDraw& b, const TRect<int>& boxB) {
    // The boxes settle most of the distant pairs cheaply before rows are compared. Ends are
    // exclusive: spans [10, 20) and [20, 30) give 20 < 20, so draws that merely touch are free to
    // change places.
    const int top = std::max(boxA.mY, boxB.mY);
    const int bottom = std::min(boxA.mY + boxA.mHeight, boxB.mY + boxB.mHeight);
    if (top >= bottom || boxA.mX >= boxB.mX + boxB.mWidth || boxB.mX >= boxA.mX + boxA.mWidth)
        return false;
    for (int y = top; y < bottom; ++y) {
        const std::pair<int, int> rowA = RowOf(a, y);
        const std::pair<int, int> rowB = RowOf(b, y);
        if (std::max(rowA.first, rowB.first) < std::min(rowA.second, rowB.second))
            return true;
    }
    return false;
}

} // namespace

// The pointer returned stays good while other pictures are added, since map nodes do not move.
// When a picture's version or size changes, the new cover is written over the old at the same
// address, so a holder must compare mSerial to notice.
const DigWallCover* DigWallCovers::Get(Image* image) {
    const MemoryImage* memory = image->AsMemoryImage();
    const int version = memory != nullptr ? memory->mBitsVersion : 0;
    auto found = mEntries.find(image);
    if (found == mEntries.end() || found->second.mVersion != version || found->second.mWidth != image->GetWidth() ||
        found->second.mHeight != image->GetHeight()) {
        // One counter serves every DigWallCovers, and the first number given is 1. That leaves 0
        // for draws without a cover in DigWallOrders.
        static unsigned long serial = 0;
        DigWallCover cover = FindCover(image);
        cover.mSerial = ++serial;
        found = mEntries.insert_or_assign(image, Entry{version, image->GetWidth(), image->GetHeight(), std::move(cover)})
                    .first;
    }
    return &found->second.mCover;
}

bool DigWallOrders::Shifted(const Entry& entry, const std::vector<DigWallDraw>& draws) {
    if (entry.mDraws.size() != draws.size())
        return false;
    if (draws.empty())
        return true;
    // The first draw sets the shift the rest must match: from (100, 200) to (100, 168) is dx 0, dy
    // -32. The empty list has returned by now, as front() needs an element.
    const int dx = draws.front().mX - entry.mDraws.front().mX;
    const int dy = draws.front().mY - entry.mDraws.front().mY;
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const DigWallDraw& was = entry.mDraws[i];
        const DigWallDraw& now = draws[i];
        // Colours are not compared because the order does not depend on them. The serial is
        // checked last, through a cover pointer the draw itself carries, against the number noted
        // when the order was made.
        if (now.mLayer != was.mLayer || now.mImage != was.mImage || now.mCover != was.mCover ||
            now.mWidth != was.mWidth || now.mHeight != was.mHeight || now.mX - was.mX != dx || now.mY - was.mY != dy ||
            (now.mCover != nullptr && now.mCover->mSerial != entry.mSerials[i]))
            return false;
    }
    return true;
}

// The reference holds only until the next call, which may move the entries about or drop one.
const std::vector<std::size_t>& DigWallOrders::Get(const std::vector<DigWallDraw>& draws) {
    constexpr std::size_t kKept = 4;
    auto found = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry& entry) { return Shifted(entry, draws); });
    if (found == mEntries.end()) {
        Entry entry;
        entry.mDraws = draws;
        entry.mOrder = DigWallDrawOrder(draws);
        entry.mSerials.reserve(draws.size());
        for (const DigWallDraw& draw : draws)
            entry.mSerials.push_back(draw.mCover != nullptr ? draw.mCover->mSerial : 0);
        // The back entry is the one unused for longest, since each hit is rotated to the front.
        if (mEntries.size() == kKept)
            mEntries.pop_back();
        mEntries.insert(mEntries.begin(), std::move(entry));
        return mEntries.front().mOrder;
    }
    // A shift is measured from the list as it was first ordered.
    std::rotate(mEntries.begin(), found, found + 1);
    return mEntries.front().mOrder;
}

// Compares every pair of draws, a cost that grows with the square of the list. Take draws 0, 1, 2
// in layers 1, 0, 0, where 2 overlaps 0: before is {0} and first is {0, 0, 0, 1}. The first sweep
// draws 1, holds 2 and draws 0, the second draws 2, and the order is 1, 0, 2.
std::vector<std::size_t> DigWallDrawOrder(const std::vector<DigWallDraw>& draws) {
    const std::size_t count = draws.size();
    std::vector<TRect<int>> boxes(count);
    for (std::size_t i = 0; i < count; ++i)
        boxes[i] = BoxOf(draws[i]);
    // Draw j waits for before[first[j]] to before[first[j + 1]]: the draws
    // given before it that share a covered pixel with it.
    std::vector<std::size_t> before;
    // The extra last element closes the final draw's range, so first[j + 1] can be read for every
    // j.
    std::vector<std::size_t> first(count + 1, 0);
    for (std::size_t j = 0; j < count; ++j) {
        first[j] = before.size();
        for (std::size_t i = 0; i < j; ++i)
            if (Overlap(draws[i], boxes[i], draws[j], boxes[j]))
                before.push_back(i);
    }
    first[count] = before.size();
    // Each layer's draws in their given order.
    std::map<int, std::vector<std::size_t>> layers;
    for (std::size_t i = 0; i < count; ++i)
        layers[draws[i].mLayer].push_back(i);
    std::map<int, std::size_t> next;
    std::vector<bool> drawn(count, false);
    std::vector<std::size_t> order;
    order.reserve(count);
    const auto ready = [&](std::size_t j) {
        for (std::size_t k = first[j]; k < first[j + 1]; ++k)
            if (!drawn[before[k]])
                return false;
        return true;
    };
    // Each sweep draws at least the first draw not yet drawn: everything
    // given before it is drawn, in its layer and elsewhere.
    while (order.size() < count)
        for (auto& [layer, indices] : layers) {
            // The position outlives the sweep, so a layer resumes at the draw that held it up.
            // Later draws of the layer do not pass that one, even if they are ready.
            std::size_t& at = next[layer];
            for (; at < indices.size() && ready(indices[at]); ++at) {
                drawn[indices[at]] = true;
                order.push_back(indices[at]);
            }
        }
    return order;
}

void DrawDigWall(Graphics* g, const DigWallDraw& draw) {
    TRect<int> part(0, 0, draw.mWidth > 0 ? draw.mWidth : draw.mImage->GetWidth(),
                    draw.mHeight > 0 ? draw.mHeight : draw.mImage->GetHeight());
    // Every blend the mine draws in leaves a pixel as it was under a fully
    // transparent one: unscaled, the picture's clear border need not be
    // filled. Scaled, the border's pixels blend into the cover's edge.
    if (draw.mCover != nullptr && g->mScaleX == 1.0f && g->mScaleY == 1.0f)
        part = part.Intersection(draw.mCover->mBox);
    // A wholly clear picture leaves an empty part and is skipped. Otherwise the part's corner is
    // added to the position: a box at (5, 3) in a draw at (100, 200) lands at (105, 203), where
    // the full picture would have put it.
    if (part.mWidth > 0 && part.mHeight > 0)
        g->DrawImage(draw.mImage, draw.mX + part.mX, draw.mY + part.mY, part);
}

void DrawDigWalls(Graphics* g, const std::vector<DigWallDraw>& draws, DigWallOrders* orders) {
    const Color color = g->GetColor();
    const bool colorize = g->GetColorizeImages();
    // Scaled, a picture's edge pixels blend into their neighbours and the
    // covers no longer bound what each draw touches.
    std::vector<std::size_t> given;
    // Points either at the local list or straight into the cache, which saves a copy; nothing in
    // the loop below asks orders again.
    const std::vector<std::size_t>* order = &given;
    if (g->mScaleX != 1.0f || g->mScaleY != 1.0f) {
        given.resize(draws.size());
        for (std::size_t i = 0; i < given.size(); ++i)
            given[i] = i;
    } else if (orders != nullptr) {
        order = &orders->Get(draws);
    } else {
        given = DigWallDrawOrder(draws);
    }
    for (std::size_t index : *order) {
        const DigWallDraw& draw = draws[index];
        g->SetColor(draw.mColor);
        g->SetColorizeImages(draw.mColorize);
        DrawDigWall(g, draw);
    }
    g->SetColor(color);
    g->SetColorizeImages(colorize);
}

} // namespace Gliv
