/*
 * Writes the playback state of an animation into a Buffer and reads it back into another one.
 * StateFile builds the animation in memory, and StatePlayer pairs a player with an app that serves
 * it. After the plain round trip, the tests turn to records that must be refused: one from a
 * differently built animation, one with a damaged position and one whose path leaves the data
 * folder.
 */
#include "AnimTestSupport.h"

#include "foundation/Buffer.h"
#include "particles/PIEffect.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

// Main sprite of 20 frames showing a child sprite; frame 2 adds two effects
// (one to the main instance, one through the child's first frame).
QamFile StateFile()
{
    QamFile file;
    QamSprite child;
    child.mName = "child";
    child.mFrames.resize(4);
    // The two effects carry different options (x=3 and behind here, y=-1.5 and transform on the
    // main sprite), so a restore that mixed them up would fail the later checks.
    child.mFrames[0].mCommands = {{"addparticleeffect", "spark, x=3, behind"}};
    file.mSprites = {child};
    QamSprite& main = file.mMainSprite;
    main.mName = "main";
    main.mFrames.resize(20);
    QamAdd add;
    add.mObject = 1;
    add.mIsSprite = true;
    main.mFrames[2].mAdds = {add};
    main.mFrames[2].mCommands = {{"addparticleeffect", "spark, y=-1.5, transform, attachemitter"}};
    return file;
}

struct StatePlayer {
    StatePlayer() : mAnim(0, nullptr)
    {
        mApp.AddFile("anims/spark/spark.ip3", LiveEffectFile());
        mApp.AddQam("anims/state.qam", StateFile());
    }
    // Declared before mAnim, so the app is constructed first and destroyed last.
    TestAnimApp mApp;
    QuilAnim mAnim;
};

TEST(QuilAnimStateTest, UnloadedAnimationWritesShortRecord)
{
    QuilAnim anim(0, nullptr);
    Buffer buffer;
    // Three loose bits leave the buffer off a byte boundary, so the writer has to align before the
    // record.
    buffer.WriteNumBits(1, 3);
    ASSERT_TRUE(anim.WritePlaybackState(buffer));
    // One byte of bits, then the record at the next byte boundary.
    ASSERT_EQ(buffer.GetDataLen(), 1 + 7);
    const uchar* bytes = buffer.GetDataPtr() + 1;
    // Little-endian fields: a length of 3 that leaves out its own four bytes, a two-byte 1, then a
    // zero flag for an animation that is not loaded.
    EXPECT_EQ(std::vector<uchar>(bytes, bytes + 7), (std::vector<uchar>{3, 0, 0, 0, 1, 0, 0}));
    QuilAnim other(0, nullptr);
    Buffer read;
    read.SetData(bytes, 7);
    EXPECT_TRUE(other.ReadPlaybackState(read));
    EXPECT_FALSE(other.mIsLoaded);
}

TEST(QuilAnimStateTest, RestoredAnimationContinuesLikeTheOriginal)
{
    StatePlayer original;
    ASSERT_TRUE(original.mAnim.LoadFile("anims\\state.qam", false)) << original.mAnim.mErrorText;
    ASSERT_TRUE(original.mAnim.Play(0, true));
    RunUpdates(original.mAnim, 9);
    QASpriteInst& root = *original.mAnim.mRootInstance;
    ASSERT_EQ(root.mEffects.size(), 1u);
    ASSERT_EQ(root.mObjectInstances[1].mChildInstance->mEffects.size(), 1u);
    // Binary stores 12.75 exactly, so it must come back unchanged; the child's position is
    // whatever the updates gave and gets a tolerance of 1/65536.
    root.mFramePos = 12.75f;

    Buffer saved;
    // The markers 77 and 88 enclose the record; reading 88 straight after the restore shows that
    // the reader stopped exactly at its end.
    saved.WriteLong(77);
    ASSERT_TRUE(original.mAnim.WritePlaybackState(saved));
    saved.WriteLong(88);

    // Into an empty animation: the record names the file.
    StatePlayer restored;
    saved.SeekFront();
    EXPECT_EQ(saved.ReadLong(), 77);
    ASSERT_TRUE(restored.mAnim.ReadPlaybackState(saved));
    EXPECT_EQ(saved.ReadLong(), 88);
    QASpriteInst& copy = *restored.mAnim.mRootInstance;
    EXPECT_FLOAT_EQ(copy.mFramePos, 12.75f);
    EXPECT_TRUE(restored.mAnim.mPlaying);
    const QASpriteInst& child = *copy.mObjectInstances[1].mChildInstance;
    const QASpriteInst& originalChild = *root.mObjectInstances[1].mChildInstance;
    EXPECT_NEAR(child.mFramePos, originalChild.mFramePos, 1.0 / 65536);
    ASSERT_EQ(copy.mEffects.size(), 1u);
    EXPECT_TRUE(copy.mEffects[0].mFollowSprite);
    EXPECT_TRUE(copy.mEffects[0].mUseSpriteTransform);
    EXPECT_DOUBLE_EQ(copy.mEffects[0].mOffsetY, -1.5);
    ASSERT_EQ(child.mEffects.size(), 1u);
    EXPECT_TRUE(child.mEffects[0].mDrawBehind);
    EXPECT_DOUBLE_EQ(child.mEffects[0].mOffsetX, 3.0);
    EXPECT_EQ(child.mEffects[0].mEffect->mFrame, originalChild.mEffects[0].mEffect->mFrame);

    // Both go on the same way, and the next effect gets the same seed.
    RunUpdates(original.mAnim, 30);
    RunUpdates(restored.mAnim, 30);
    EXPECT_NEAR(copy.mFramePos, root.mFramePos, 1e-4);
    EXPECT_EQ(restored.mAnim.mEffectRandom.GetState(), original.mAnim.mEffectRandom.GetState());
    EXPECT_EQ(copy.mEffects.size(), root.mEffects.size());
}

TEST(QuilAnimStateTest, RecordOfAnotherStructureIsSkipped)
{
    StatePlayer original;
    ASSERT_TRUE(original.mAnim.LoadFile("anims\\state.qam", false));
    ASSERT_TRUE(original.mAnim.Play(5, true));
    Buffer saved;
    ASSERT_TRUE(original.mAnim.WritePlaybackState(saved));
    saved.WriteLong(99);

    StatePlayer other;
    QamFile changed = StateFile();
    // The child gets five frames instead of four, so the saved record does not fit this definition
    // although the sprite names are the same.
    changed.mSprites[0].mFrames.resize(5);
    other.mApp.AddQam("anims/other.qam", changed);
    ASSERT_TRUE(other.mAnim.LoadFile("anims\\other.qam", false));
    ASSERT_TRUE(other.mAnim.Play(3, true));
    saved.SeekFront();
    EXPECT_FALSE(other.mAnim.ReadPlaybackState(saved));
    // A refused record is still consumed in full, or the 99 behind it would be misread.
    EXPECT_EQ(saved.ReadLong(), 99);
    // The root stands at 0 after the refusal, neither at the 5 passed to Play for the saved
    // animation nor at the 3 passed here.
    EXPECT_FLOAT_EQ(other.mAnim.mRootInstance->mFramePos, 0.0f);
}

TEST(QuilAnimStateTest, DamagedOrEscapingRecordsAreRefused)
{
    StatePlayer original;
    ASSERT_TRUE(original.mAnim.LoadFile("anims\\state.qam", false));
    ASSERT_TRUE(original.mAnim.Play(0, true));
    Buffer saved;
    ASSERT_TRUE(original.mAnim.WritePlaybackState(saved));
    std::vector<uchar> bytes(saved.GetDataPtr(), saved.GetDataPtr() + saved.GetDataLen());

    // The root frame position lies after the path, the fingerprint, three
    // flags and the root sprite name.
    const size_t pathLength = std::string("anims\\state.qam").size();
    const size_t posAt = 4 + 2 + 1 + 2 + pathLength + 4 + 3 + 2 + 4;
    std::vector<uchar> farFrame = bytes;
    // With the 15-character path posAt is 37; three bytes on lies the highest byte of the
    // position, and 0x7f there puts it far past the 20 frames.
    farFrame[posAt + 3] = 0x7f;
    StatePlayer damaged;
    ASSERT_TRUE(damaged.mAnim.LoadFile("anims\\state.qam", false));
    Buffer read;
    read.SetData(farFrame);
    EXPECT_FALSE(damaged.mAnim.ReadPlaybackState(read));
    EXPECT_LT(damaged.mAnim.mRootInstance->mFramePos, 20.0f);

    // A record naming a file outside the data folder loads nothing.
    Buffer escaping;
    escaping.WriteLong(0);
    escaping.WriteShort(1);
    escaping.WriteBoolean(true);
    escaping.WriteString("..\\anims\\state.qam");
    for (int i = 0; i < 8; ++i)
        escaping.WriteLong(0);
    // Fills in the length written as 0 above. One byte is enough: 59 bytes in all, less the 4 of
    // the length itself, make 55.
    escaping.GetDataPtr()[0] = static_cast<uchar>(escaping.GetDataLen() - 4);
    StatePlayer empty;
    // The file does exist under that path, so the failed load comes from refusing the path and not
    // from a missing file.
    empty.mApp.AddQam("../anims/state.qam", StateFile());
    escaping.SeekFront();
    EXPECT_FALSE(empty.mAnim.ReadPlaybackState(escaping));
    EXPECT_FALSE(empty.mAnim.mIsLoaded);
}

} // namespace
} // namespace Gliv
