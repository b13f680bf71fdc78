#pragma once

#include "graphics/MemoryImage.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv::Testing {

using Pixels = std::vector<std::uint32_t>;

// An image whose class flags say it may hold transparent and translucent
// pixels, so blits onto it blend pixel by pixel; every pixel starts as fill.
inline std::unique_ptr<MemoryImage> MakeCanvas(int width, int height, std::uint32_t fill = 0)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->Create(width, height);
    std::uint32_t* bits = image->GetBits();
    std::fill(bits, bits + image->GetPixelCount(), fill);
    return image;
}

// An image holding exactly these pixels, its class flags computed from them.
inline std::unique_ptr<MemoryImage> MakeImage(int width, int height, const Pixels& pixels)
{
    auto image = std::make_unique<MemoryImage>(nullptr);
    image->SetSkipTriReps(true);
    image->SetBits(pixels.data(), width, height, true);
    return image;
}

inline Pixels PixelsOf(MemoryImage& image)
{
    const std::uint32_t* bits = image.GetBits();
    return Pixels(bits, bits + image.GetPixelCount());
}

inline std::uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<std::size_t>(y) * image.mWidth + x];
}

} // namespace Gliv::Testing
