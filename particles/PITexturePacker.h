#pragma once

// How the compact effect writer stores textures: the cels of a texture are
// packed into one image laid out as a cel grid close to square, with a
// one-pixel border around each cel when a cel reaches its own edge, and each
// image is stored beside the effect file under a name made from it.

#include <memory>
#include <string>

namespace Gliv {

class Image;
class MemoryImage;
struct PITexture;

struct CelGrid {
    int mColumns = 1;
    int mRows = 1;
};

// Among the divisors of celCount, the grid whose packed image is closest to
// square; on a tie the grid with fewer rows.
CelGrid ChooseCelGrid(int celCount, int cellWidth, int cellHeight);

// The image to store for a texture: its sheet, its single cel, or its cels
// packed into mPacked (owned here, dropped once written).
struct TextureImageToWrite {
    Image* mImage = nullptr;
    int mRows = 1;
    bool mBordered = false;
    std::unique_ptr<MemoryImage> mPacked;
};
TextureImageToWrite PrepareTextureImage(const PITexture& texture, bool padCels);

// writePath up to the first '.' of its file name, then "_<index>_<name>".
std::string MakeImageWriteBase(const std::string& writePath, int index, const std::string& name);

} // namespace Gliv
