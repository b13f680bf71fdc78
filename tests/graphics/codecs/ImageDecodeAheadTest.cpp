// Pictures decoded ahead on the pool's threads: each equals the picture the
// loader would have decoded itself, whether it is taken done, under way or
// still queued, and only a request with the same settings is answered.

#include "graphics/codecs/ImageDecodeAhead.h"

#include "tests/graphics/codecs/CodecTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using namespace CodecTest;
using ImageLib::DecodeAhead;
using ImageLib::DecodeSettings;
using ImageLib::Image;

DecodeSettings DiskSettings(int alphaOnlyColor = 0xFFFFFF) {
    DecodeSettings settings;
    settings.mLookupMode = 3;
    settings.mAlphaOnlyColor = alphaOnlyColor;
    return settings;
}

void ExpectSamePicture(const Image* actual, const Image* expected, const std::string& what) {
    ASSERT_EQ(actual == nullptr, expected == nullptr) << what;
    if (!expected)
        return;
    ASSERT_EQ(actual->mWidth, expected->mWidth) << what;
    ASSERT_EQ(actual->mHeight, expected->mHeight) << what;
    const size_t pixels = static_cast<size_t>(expected->mWidth) * expected->mHeight;
    EXPECT_TRUE(std::equal(actual->mBits, actual->mBits + pixels, expected->mBits)) << what;
}

class ImageDecodeAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        WritePngPixels("a.png", 40, 30, Pattern(40, 30, true));
        WritePngPixels("b.png", 7, 90, Pattern(7, 90, false));
        WritePngPixels("_b.png", 7, 90, Pattern(7, 90, true));
        // Only an alpha companion: the picture takes the settings' colour.
        WritePngPixels("_ghost.png", 5, 5, Pattern(5, 5, true));
        WriteFile("broken.png", Bytes{0x89, 'P', 'N', 'G', 0, 1, 2});
        WriteFile("c.tga", TgaBytes(3, 2, Pattern(3, 2, true)));
    }

    ScratchFolder mFolder;
};

TEST_F(ImageDecodeAheadTest, TakenPicturesEqualThoseDecodedDirectly) {
    struct Case {
        std::string mName;
        DecodeSettings mSettings;
    };
    DecodeSettings noCompanions = DiskSettings();
    noCompanions.mAlphaCompanions = false;
    const std::vector<Case> cases = {
        {"a.png", DiskSettings()},      {"b", DiskSettings()},         {"b.png", noCompanions},
        {"ghost", DiskSettings(0x102030)}, {"broken.png", DiskSettings()}, {"missing.png", DiskSettings()},
        {"c.tga", DiskSettings()},
    };
    // Taken in the order asked (the first ones likely done or under way) and
    // in reverse (the last ones likely still queued).
    for (int order = 0; order < 2; ++order) {
        DecodeAhead pool(3);
        for (const Case& c : cases)
            pool.Request(c.mName, c.mSettings);
        std::vector<size_t> indexes;
        for (size_t i = 0; i < cases.size(); ++i)
            indexes.push_back(order == 1 ? cases.size() - 1 - i : i);
        for (size_t i : indexes) {
            const Case& c = cases[i];
            const std::string what = c.mName + " order " + std::to_string(order);
            std::unique_ptr<Image> taken;
            ASSERT_TRUE(pool.Take(c.mName, c.mSettings, &taken)) << what;
            ExpectSamePicture(taken.get(), ImageLib::GetImage(c.mName, c.mSettings).get(), what);
        }
    }
}

TEST_F(ImageDecodeAheadTest, OnlyTheSameRequestIsAnsweredOnce) {
    DecodeAhead pool(2);
    pool.Request("a.png", DiskSettings());
    pool.Request("a.png", DiskSettings());
    pool.Request("_ghost.png", DiskSettings());
    std::unique_ptr<Image> image;
    EXPECT_FALSE(pool.Take("a.png", DiskSettings(0x000000), &image));
    DecodeSettings archive = DiskSettings();
    archive.mLookupMode = 2;
    EXPECT_FALSE(pool.Take("a.png", archive, &image));
    EXPECT_FALSE(pool.Take("A.png", DiskSettings(), &image));
    EXPECT_TRUE(pool.Take("a.png", DiskSettings(), &image));
    EXPECT_NE(image, nullptr);
    // The second request of the same file added nothing.
    EXPECT_FALSE(pool.Take("a.png", DiskSettings(), &image));

    pool.DropAll();
    EXPECT_FALSE(pool.Take("_ghost.png", DiskSettings(), &image));
    // Requests after a drop are answered again.
    pool.Request("_ghost.png", DiskSettings());
    EXPECT_TRUE(pool.Take("_ghost.png", DiskSettings(), &image));
    EXPECT_NE(image, nullptr);
}

TEST_F(ImageDecodeAheadTest, GoesAwayWithRequestsQueuedAndUnderWay) {
    for (int drop = 0; drop < 2; ++drop) {
        DecodeAhead pool(2);
        for (int i = 0; i < 50; ++i)
            pool.Request(i % 2 ? "a.png" : "b.png", DiskSettings(i));
        if (drop)
            pool.DropAll();
    }
}

} // namespace
} // namespace Gliv
