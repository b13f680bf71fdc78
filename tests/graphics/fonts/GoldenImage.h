#pragma once

// Golden images as text: a line "width height", one line "<char> AARRGGBB"
// per colour, then one line of characters per pixel row. Setting
// GLIV_UPDATE_GOLDEN writes the file from the image instead of comparing.

#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace Gliv::Testing {

inline std::string ImageToGoldenText(MemoryImage& image)
{
    // '.' is kept for clear pixels; other colours take the next symbol.
    const char symbols[] = "#+o*=%@x:-";
    std::map<std::uint32_t, char> palette{{0u, '.'}};
    std::string rows;
    const std::uint32_t* bits = image.GetBits();
    std::string order = ". 00000000\n";
    for (int y = 0; y < image.mHeight; ++y) {
        for (int x = 0; x < image.mWidth; ++x) {
            const std::uint32_t pixel = bits[y * image.mWidth + x];
            auto it = palette.find(pixel);
            if (it == palette.end()) {
                const size_t index = palette.size() - 1;
                const char symbol = index < sizeof(symbols) - 1 ? symbols[index] : static_cast<char>('A' + index);
                it = palette.emplace(pixel, symbol).first;
                char line[32];
                std::snprintf(line, sizeof(line), "%c %08X\n", symbol, pixel);
                order += line;
            }
            rows += it->second;
        }
        rows += '\n';
    }
    return std::to_string(image.mWidth) + " " + std::to_string(image.mHeight) + "\n" + order + rows;
}

// The golden file lives under tests/data/fonts/.
inline ::testing::AssertionResult MatchesGolden(MemoryImage& image, const std::string& name)
{
    const std::string path = std::string(GLIV_TEST_DATA_DIR) + "/fonts/" + name;
    const std::string actual = ImageToGoldenText(image);
    if (std::getenv("GLIV_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << actual;
        return ::testing::AssertionSuccess();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ::testing::AssertionFailure() << "no golden image " << path << "; the image drawn:\n" << actual;
    std::stringstream expected;
    expected << in.rdbuf();
    if (expected.str() == actual)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs from " << path << "; the image drawn:\n" << actual;
}

} // namespace Gliv::Testing
