#pragma once

// Fonts under test: an application that records fatal-error reports instead
// of showing them, in a fresh current folder of the test's own, and helpers
// that write descriptors, width files and glyph images there.

#include "foundation/IFileDriver.h"
#include "foundation/StringUtils.h"
#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Gliv::Testing {

class ReportingApp : public GlivAppBase {
public:
    void ShowFatalError(const std::string& text) override { mReports.push_back(StringToWString(text)); }
    void ShowFatalError(const std::wstring& text) override { mReports.push_back(text); }

    std::vector<std::wstring> mReports;
};

class FontFolderTest : public ::testing::Test {
protected:
    FontFolderTest()
    {
        // The process-wide file driver keeps the save folder it found first.
        GetFileDriver()->InitSaveDataFolder();
    }

    static void WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path(name);
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
    }

    // A PNG of the given pixels (0xAARRGGBB, rows from the top).
    static void WriteImage(const std::string& name, int width, int height, const std::vector<std::uint32_t>& pixels)
    {
        const std::filesystem::path path(name);
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        ImageLib::Image image;
        image.mWidth = width;
        image.mHeight = height;
        image.mBits = new std::uint32_t[pixels.size()];
        std::copy(pixels.begin(), pixels.end(), image.mBits);
        ASSERT_TRUE(ImageLib::WritePNGImage(name, &image, 72)) << name;
    }

    static void WriteBlankImage(const std::string& name, int width, int height)
    {
        WriteImage(name, width, height, std::vector<std::uint32_t>(static_cast<size_t>(width) * height, 0));
    }

    ScopedHostFolders mFolders;
    ReportingApp mApp;
};

} // namespace Gliv::Testing
