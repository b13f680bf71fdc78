// The game's generated animations load through the animation player with the
// images written beside them, and answer every state label the Lightning
// board asks for.

#include "AnimTestSupport.h"

#include "tools/media/MediaAnims.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Gliv {
namespace {

using namespace Testing;

TEST(GameDataAnims, LoadWithTheirImagesAndPlayEveryStateLabel)
{
    const std::vector<Media::NamedAnim> anims = Media::AllAnims();
    ASSERT_EQ(anims.size(), 2u);
    for (const Media::NamedAnim& named : anims) {
        SCOPED_TRACE(named.mId);
        TestAnimApp app;
        app.AddQam(named.mFileName, named.mFile);
        // Only the images the generator writes beside the animation exist.
        const std::filesystem::path folder = std::filesystem::path(named.mFileName).parent_path();
        for (const Media::Texture& image : named.mImages) {
            const std::string stem = std::filesystem::path(image.mFileName).stem().string();
            app.AddImage((folder / stem).string(), image.mWidth, image.mHeight, 0xFFFFFFFFu);
        }
        QuilAnim anim(0, nullptr);
        ASSERT_TRUE(anim.LoadFile(named.mFileName, false)) << anim.mErrorText;
        EXPECT_TRUE(anim.mErrorText.empty()) << anim.mErrorText;
        for (const std::string& label : Media::AnimStateLabels())
            EXPECT_TRUE(anim.Play(label, true)) << label;
        for (int label = 1; label <= 5; ++label)
            EXPECT_TRUE(anim.Play("pulse" + std::to_string(label), true)) << label;
        EXPECT_FALSE(anim.Play("no such state", true));
    }
}

} // namespace
} // namespace Gliv
