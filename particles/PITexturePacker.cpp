/*
 * Turns a particle texture into the single image that gets stored, and builds the name it is
 * stored under. A sheet or a lone cel is passed through without taking ownership. Several cels are
 * measured, given one shared cell size, laid out by ChooseCelGrid and copied row by row from the
 * top left into a new image that the result owns.
 */
#include "particles/PITexturePacker.h"

#include "particles/PIDefinition.h"

#include "foundation/StrFormat.h"
#include "graphics/MemoryImage.h"

#include <algorithm>
#include <cstdint>

namespace Gliv {

namespace {

// Alpha is the top byte, and a pixel with any alpha above 0 counts. An image without area touches
// nothing.
bool TouchesEdge(MemoryImage* cel)
{
    const int width = cel->GetWidth();
    const int height = cel->GetHeight();
    if (width <= 0 || height <= 0)
        return false;
    const std::uint32_t* bits = cel->GetBits();
    auto opaque = [&](int x, int y) {
        return (bits[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] >> 24) != 0;
    };
    for (int x = 0; x < width; ++x)
        if (opaque(x, 0) || opaque(x, height - 1))
            return true;
    for (int y = 0; y < height; ++y)
        if (opaque(0, y) || opaque(width - 1, y))
            return true;
    return false;
}

// Copies pixels unblended and clips at the right and bottom of the target; left and top must not
// be negative.
void CopyPixels(MemoryImage* from, MemoryImage* to, int left, int top)
{
    const int toWidth = to->GetWidth();
    const int toHeight = to->GetHeight();
    const int width = std::min(from->GetWidth(), toWidth - left);
    const int height = std::min(from->GetHeight(), toHeight - top);
    if (width <= 0 || height <= 0)
        return;
    const std::uint32_t* source = from->GetBits();
    std::uint32_t* target = to->GetBits();
    for (int y = 0; y < height; ++y)
        std::copy_n(source + static_cast<size_t>(y) * static_cast<size_t>(from->GetWidth()), width,
                    target + static_cast<size_t>(top + y) * static_cast<size_t>(toWidth) + static_cast<size_t>(left));
}

} // namespace

// Six square cels give a ratio of 6 for 6x1, 1.5 for 3x2 and 1.5 again for 2x3, so 3x2 stays: the
// 0.0001 margin keeps rounding from letting a tie replace the earlier grid. If no ratio beats the
// starting 100, the single row remains.
CelGrid ChooseCelGrid(int celCount, int cellWidth, int cellHeight)
{
    CelGrid grid{celCount, 1};
    float best = 100.0f;
    for (int rows = 1; rows <= celCount; ++rows) {
        if (celCount % rows != 0)
            continue;
        const int columns = celCount / rows;
        float ratio = static_cast<float>(columns) * static_cast<float>(cellWidth) /
                      (static_cast<float>(rows) * static_cast<float>(cellHeight));
        if (ratio < 1.0f)
            ratio = 1.0f / ratio;
        if (best > ratio + 0.0001f) {
            best = ratio;
            grid = {columns, rows};
        }
    }
    return grid;
}

TextureImageToWrite PrepareTextureImage(const PITexture& texture, bool padCels)
{
    TextureImageToWrite result;
    if (texture.mCelImages.empty()) {
        result.mImage = texture.mSheet.GetImage();
        result.mRows = result.mImage ? result.mImage->mNumRows : 1;
        result.mBordered = texture.mBordered;
        return result;
    }
    if (texture.mCelImages.size() == 1) {
        result.mImage = texture.mCelImages.front().GetImage();
        return result;
    }

    std::vector<MemoryImage*> cels;
    for (const SharedImageRef& cel : texture.mCelImages)
        if (MemoryImage* memory = cel.GetMemoryImage())
            cels.push_back(memory);
    if (cels.empty())
        return result;

    int border = 0;
    // One cel touching its edge gives every cell the border, because all cells share the size
    // taken from the first cel. Cels 30 wide then get cells 32 wide, and the pixels of the second
    // column begin at x = 33.
    if (padCels && std::any_of(cels.begin(), cels.end(), TouchesEdge))
        border = 1;
    const int cellWidth = cels.front()->GetWidth() + 2 * border;
    const int cellHeight = cels.front()->GetHeight() + 2 * border;
    const CelGrid grid = ChooseCelGrid(texture.mCelCount, cellWidth, cellHeight);

    result.mPacked = std::make_unique<MemoryImage>();
    MemoryImage* packed = result.mPacked.get();
    packed->Create(grid.mColumns * cellWidth, grid.mRows * cellHeight);
    packed->SetImageMode(true, true);
    for (size_t k = 0; k < cels.size(); ++k) {
        const int column = static_cast<int>(k) % grid.mColumns;
        const int row = static_cast<int>(k) / grid.mColumns;
        CopyPixels(cels[k], packed, border + column * cellWidth, row * cellHeight + border);
    }
    packed->BitsChanged();
    packed->mNumCols = grid.mColumns;
    packed->mNumRows = grid.mRows;
    // Points into mPacked, so it is valid only while that image is kept alive.
    result.mImage = packed;
    result.mRows = grid.mRows;
    result.mBordered = border == 1;
    return result;
}

std::string MakeImageWriteBase(const std::string& writePath, int index, const std::string& name)
{
    const size_t slash = writePath.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Searching from the file name keeps a dot in a folder name from cutting the path:
    // out.v2/fire.a.b with index 3 and name spark gives out.v2/fire_3_spark.
    const size_t dot = writePath.find('.', nameStart);
    const std::string base = dot == std::string::npos ? writePath : writePath.substr(0, dot);
    return base + StrFormat("_%d_", index) + name;
}

} // namespace Gliv
