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
