/*
 * Scans a picture once and keeps, for each row, the stretches of texels whose alpha exceeds a
 * level, and the box round them all. The runs of all rows share one flat list, and a table of row
 * starts with a closing entry lets RowBegin and RowEnd hand out a row as a pointer range.
 */
#include "game/menus/SeenRows.h"

#include "graphics/Image.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Gliv {

SeenRows::SeenRows(const std::uint32_t* bits, int width, int height, int alphaAbove) {
    if (bits == nullptr || width <= 0 || height <= 0)
        return;
    mReadable = true;
    mWidth = width;
    mHeight = height;
    mRowStart.reserve(static_cast<size_t>(height) + 1);
    // The box starts inside out, so the first seen row sets all four sides; if none comes, right
    // stays 0 and mBox stays empty.
    int left = width, right = 0, top = height, bottom = 0;
    const auto seen = [alphaAbove](std::uint32_t texel) { return static_cast<int>(texel >> 24) > alphaAbove; };
    for (int y = 0; y < height; ++y) {
        mRowStart.push_back(static_cast<int>(mRuns.size()));
        const std::uint32_t* row = bits + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int x = 0; x < width;) {
            if (!seen(row[x])) {
                ++x;
                continue;
            }
            SeenRun run;
            run.mFirst = x;
            // Alphas 0, 9, 9, 0, 5 at level 0 give the runs 1-3 and 4-5, ends excluded.
            while (x < width && seen(row[x]))
                ++x;
            run.mEnd = x;
            mRuns.push_back(run);
        }
        // An empty row must stop here: the last run in the list would belong to an earlier row.
        if (mRowStart.back() == static_cast<int>(mRuns.size()))
            continue;
        left = std::min(left, mRuns[static_cast<size_t>(mRowStart.back())].mFirst);
        right = std::max(right, mRuns.back().mEnd);
        top = std::min(top, y);
        bottom = y + 1;
    }
    mRowStart.push_back(static_cast<int>(mRuns.size()));
    if (right > left)
        mBox = TRect<int>(left, top, right - left, bottom - top);
}

SeenRows SeenRows::Of(Image* image, int alphaAbove) {
    MemoryImage* memory = image != nullptr ? image->AsMemoryImage() : nullptr;
    const std::uint32_t* bits = memory != nullptr ? memory->GetBits() : nullptr;
    return bits != nullptr ? SeenRows(bits, image->GetWidth(), image->GetHeight(), alphaAbove) : SeenRows();
}

const SeenRun* SeenRows::RowBegin(int y) const {
    // RowEnd gives null for the same rows, so a loop from one to the other runs zero times outside
    // the picture.
    return y >= 0 && y < mHeight ? mRuns.data() + mRowStart[static_cast<size_t>(y)] : nullptr;
}

const SeenRun* SeenRows::RowEnd(int y) const {
    return y >= 0 && y < mHeight ? mRuns.data() + mRowStart[static_cast<size_t>(y) + 1] : nullptr;
}

} // namespace Gliv
