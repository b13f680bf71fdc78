#pragma once

// A picture read back from the device held against a committed PNG under
// tests/data. Software and hardware rasterisers round a little differently,
// so a few pixels may stray; the picture as a whole may not. Setting
// GLIV_UPDATE_GOLDEN writes the PNG from the picture instead of comparing.

#include "graphics/codecs/ImageLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

inline bool WritePicturePng(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& path)
{
    ImageLib::Image image;
    image.mWidth = width;
    image.mHeight = height;
    image.mBits = new std::uint32_t[pixels.size()];
    for (size_t i = 0; i < pixels.size(); ++i)
        image.mBits[i] = pixels[i] | 0xFF000000u;
    return ImageLib::WritePNGImage(path, &image, 72);
}

// The picture averaged over blocks of block x block pixels, a colour per
// block: a golden picture stays small, and a stray pixel of the rasteriser
// drowns in its block.
inline std::vector<std::uint32_t> ShrinkPicture(const std::vector<std::uint32_t>& pixels, int width, int height,
                                                int block)
{
    std::vector<std::uint32_t> blocks;
    for (int by = 0; by < height / block; ++by)
        for (int bx = 0; bx < width / block; ++bx) {
            unsigned sum[3] = {0, 0, 0};
            for (int y = 0; y < block; ++y)
                for (int x = 0; x < block; ++x)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += pixels[static_cast<size_t>((by * block + y) * width + bx * block + x)] >> (16 - 8 * c) &
                                  0xFFu;
            const unsigned area = static_cast<unsigned>(block * block);
            blocks.push_back((sum[0] / area) << 16 | (sum[1] / area) << 8 | sum[2] / area);
        }
    return blocks;
}

inline ::testing::AssertionResult MatchesGoldenPicture(const std::vector<std::uint32_t>& pixels, int width,
                                                       int height, const std::string& name)
{
    const std::string path = std::string(GLIV_TEST_DATA_DIR) + "/" + name;
    if (std::getenv("GLIV_UPDATE_GOLDEN")) {
        if (!WritePicturePng(pixels, width, height, path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "written " << path;
    }
    const std::unique_ptr<ImageLib::Image> golden = ImageLib::GetPNGImage(path, -1);
    if (!golden)
        return ::testing::AssertionFailure() << "no golden picture " << path;
    if (golden->mWidth != width || golden->mHeight != height)
        return ::testing::AssertionFailure() << path << " is " << golden->mWidth << "x" << golden->mHeight
                                             << ", the picture " << width << "x" << height;
    int stray = 0;
    double total = 0;
    for (size_t i = 0; i < pixels.size(); ++i) {
        int worst = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            const int diff = std::abs(static_cast<int>(golden->mBits[i] >> shift & 0xFF) -
                                      static_cast<int>(pixels[i] >> shift & 0xFF));
            worst = std::max(worst, diff);
            total += diff;
        }
        stray += worst > 24 ? 1 : 0;
    }
    const double mean = total / (3.0 * static_cast<double>(pixels.size()));
    if (stray > static_cast<int>(pixels.size() / 100) || mean >= 1.5)
        return ::testing::AssertionFailure() << name << ": " << stray << " pixels off by more than 24 in a channel, "
                                             << "mean channel error " << mean;
    return ::testing::AssertionSuccess();
}

} // namespace Gliv::Testing
