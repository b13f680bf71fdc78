// The game's generated animations load through the animation player with the
// images written beside them and answer every label they are played by: the
// Lightning board's states, the flame gem's birth and smears. The one-shot
// effects fade out and stop, so the effect playing them ends.

#include "AnimTestSupport.h"

#include "tools/media/MediaAnims.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using namespace Testing;

TEST(GameDataAnims, LoadWithTheirImagesAndPlayEveryStateLabel)
{
    const std::vector<Media::NamedAnim> anims = Media::AllAnims();
    ASSERT_FALSE(anims.empty());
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
        ASSERT_FALSE(named.mLabels.empty());
        for (const std::string& label : named.mLabels)
            EXPECT_TRUE(anim.Play(label, true)) << label;
        EXPECT_FALSE(anim.Play("no such state", true));
    }
    // The Lightning board's panel and gem answer each of its states.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(anims[i].mId);
        EXPECT_EQ(anims[i].mLabels, Media::AnimStateLabels());
        EXPECT_EQ(std::count(anims[i].mLabels.begin(), anims[i].mLabels.end(), "pulse3"), 1);
    }
    EXPECT_EQ(anims[2].mId, "QUILANIM_FLAMEGEMCREATION");
    EXPECT_EQ(anims[2].mLabels, (std::vector<std::string>{"Creation_Below Gem_Horizontal", "Creation_Above Gem",
                                                          "smear horizontal", "smear vertical"}));
    EXPECT_EQ(anims[3].mId, "QUILANIM_FLAMEGEMEXPLODE");
}

// Every segment of the flame gem's animations plays to a stop within a
// second (a hundred updates) and leaves nothing drawn, so the effect showing
// it is let go.
TEST(GameDataAnims, FlameGemSegmentsFadeOutAndStop)
{
    for (const Media::NamedAnim& named : Media::AllAnims()) {
        if (named.mId.find("FLAMEGEM") == std::string::npos)
            continue;
        SCOPED_TRACE(named.mId);
        TestAnimApp app;
        app.AddQam(named.mFileName, named.mFile);
        const std::filesystem::path folder = std::filesystem::path(named.mFileName).parent_path();
        for (const Media::Texture& image : named.mImages) {
            const std::string stem = std::filesystem::path(image.mFileName).stem().string();
            app.AddImage((folder / stem).string(), image.mWidth, image.mHeight, 0xFFFFFFFFu);
        }
        QuilAnim anim(0, nullptr);
        ASSERT_TRUE(anim.LoadFile(named.mFileName, false)) << anim.mErrorText;
        for (const std::string& label : named.mLabels) {
            SCOPED_TRACE(label);
            ASSERT_TRUE(anim.Play(label, true));
            EXPECT_TRUE(anim.IsActive());
            int frames = 0;
            while (anim.IsActive() && frames < 100) {
                anim.Update();
                ++frames;
            }
            EXPECT_FALSE(anim.IsActive());
            EXPECT_GT(frames, 5);
        }
        // Every segment's last frame is fully faded.
        const std::vector<QamFrame>& frames = named.mFile.mMainSprite.mFrames;
        for (const QamFrame& frame : frames) {
            if (!frame.mStop)
                continue;
            ASSERT_FALSE(frame.mMoves.empty());
            for (const QamMove& move : frame.mMoves)
                EXPECT_EQ(move.mColor.mAlpha, 0);
        }
    }
}

} // namespace
} // namespace Gliv
