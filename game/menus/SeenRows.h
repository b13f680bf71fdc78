#pragma once

// Where a picture is seen, row by row: the runs of columns whose texels'
// alpha is above a level. One pass over the pixels answers every question
// the relics ask of their pictures: the parts to lay, the box of seen
// texels a ray's texture is cut to, and the region round a mask its rays are
// cut to.

#include "foundation/Rect.h"

#include <cstdint>
#include <vector>

namespace Gliv {

class Image;

// Columns mFirst up to (not including) mEnd.
struct SeenRun {
    int mFirst = 0;
    int mEnd = 0;
};

class SeenRows {
public:
    SeenRows() = default;
    // Nothing is seen when there are no bits or no size.
    SeenRows(const std::uint32_t* bits, int width, int height, int alphaAbove);
    // The image's pixels, as SeenRows of its bits; nothing seen and not
    // readable when it has none in memory.
    static SeenRows Of(Image* image, int alphaAbove);

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // The pixels could be read.
    bool IsReadable() const { return mReadable; }
    // Row y's runs, left to right; none outside the picture.
    const SeenRun* RowBegin(int y) const;
    const SeenRun* RowEnd(int y) const;
    // The box of every seen texel; empty (no width) when none is seen.
    TRect<int> GetBox() const { return mBox; }

private:
    int mWidth = 0;
    int mHeight = 0;
    bool mReadable = false;
    TRect<int> mBox;
    std::vector<SeenRun> mRuns;
    // Row y's runs are mRuns[mRowStart[y]] up to mRuns[mRowStart[y + 1]].
    std::vector<int> mRowStart;
};

} // namespace Gliv
