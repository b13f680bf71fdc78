/*
 * Checks how an animation is loaded, duplicated and searched by name, how name patterns match, and
 * that an animation with nothing loaded stays inert. TwoSpriteFile, served as a.qam by a
 * TestAnimApp, supplies the data for loading, copying and searching. Sprite and object lookups
 * ignore case, whereas a name pattern does so when it contains a star.
 */
#include "AnimTestSupport.h"

#include "graphics/Graphics.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using namespace Testing;

// The sprites "Arm" and "arm" differ in case alone, which forces a lookup to choose between them.
// The main sprite shows an object named "arm", so the path arm\hand leads to the object inside it.
QamFile TwoSpriteFile()
{
    QamFile file;
    QamSprite arm = StillSprite(0, 0);
    arm.mName = "Arm";
    arm.mFrames[0].mAdds[0].mHasName = true;
    arm.mFrames[0].mAdds[0].mName = "Hand";
    arm.mFrames[0].mCommands = {{"addparticleeffect", "mine"}};
    QamSprite twin = arm;
    twin.mName = "arm";
    file.mSprites = {arm, twin};
    file.mImages = {QamImageEntry()};
    QamSprite& main = file.mMainSprite;
    QamFrame frame;
    QamAdd add;
    add.mObject = 0;
    add.mIsSprite = true;
    add.mHasName = true;
    add.mName = "arm";
    frame.mAdds = {add};
    main.mFrames = {frame};
    return file;
}

TEST(QuilAnimTest, LoadFileChoosesTheReaderByExtension)
{
    struct Case {
        const char* mName;
        bool mLoaded;
        std::vector<std::string> mOpened;
        const char* mError;
    };
    // A name without extension is tried as .qam first and then as .txt, and the error names the
    // .qam file. The extension counts in either case, and an unknown one such as .png opens
    // nothing and leaves the error text empty.
    const Case cases[] = {
        {"a.qam", true, {"a.qam"}, ""},
        {"a", true, {"a.qam"}, ""},
        {"b", false, {"b.qam", "b.txt"}, "Unable to load file: b.qam"},
        {"B.TXT", false, {"B.TXT"}, "Mod file loading error"},
        {"a.png", false, {}, ""},
    };
    for (const Case& c : cases) {
        // A fresh app for each case keeps the requests of earlier cases out of mFileRequests.
        TestAnimApp app;
        app.AddQam("a.qam", TwoSpriteFile());
        QuilAnim anim(0, nullptr);
        EXPECT_EQ(anim.LoadFile(c.mName, false), c.mLoaded) << c.mName;
        EXPECT_EQ(app.mFileRequests, c.mOpened) << c.mName;
        EXPECT_EQ(anim.mErrorText, c.mError) << c.mName;
    }
}

TEST(QuilAnimTest, CopiesShareTheDefinitionButNotThePlayback)
{
    TestAnimApp app;
    app.AddQam("a.qam", TwoSpriteFile());
    RecordingListener listener;
    listener.mSuppliedEffects = {"mine"};
    auto original = std::make_unique<QuilAnim>(4, &listener);
    ASSERT_TRUE(original->LoadFile("a.qam", false));
    original->SetTint(Color(1, 2, 3, 4));
    ASSERT_TRUE(original->Play(0, true));
    ASSERT_TRUE(original->IsActive());
    EXPECT_TRUE(QuilAnim::InstanceHasEffects(original->mRootInstance));

    std::unique_ptr<QuilAnim> copy(original->Duplicate());
    EXPECT_EQ(app.mLiveAnims.size(), 2u);
    EXPECT_EQ(copy->mDefinition, original->mDefinition);
    // The count covers the owners beyond the first: 1 for two animations, and 0 once the original
    // is gone, when the copy still holds a usable definition.
    EXPECT_EQ(copy->mDefinition->mShareCount, 1);
    EXPECT_NE(copy->mRootInstance, original->mRootInstance);
    // Playback is not copied: the new root has no sprite and no effects, and the copy becomes
    // active after its own Play.
    EXPECT_EQ(copy->mRootInstance->mSprite, nullptr);
    EXPECT_EQ(copy->mAnimId, 4);
    EXPECT_EQ(copy->mListener, &listener);
    EXPECT_EQ(copy->mTint, Color(1, 2, 3, 4));
    EXPECT_EQ(copy->mImageEntries[0].mImages[0].GetImage(), original->mImageEntries[0].mImages[0].GetImage());

    original.reset();
    EXPECT_EQ(app.mLiveAnims.size(), 1u);
    EXPECT_EQ(copy->mDefinition->mShareCount, 0);
    EXPECT_FALSE(QuilAnim::InstanceHasEffects(copy->mRootInstance));
    ASSERT_TRUE(copy->Play(0, true));
    EXPECT_TRUE(copy->IsActive());
    copy->Clear();
    EXPECT_EQ(copy->mDefinition, nullptr);
    EXPECT_FALSE(copy->IsActive());
}

TEST(QuilAnimTest, FindsSpritesAndObjectsByName)
{
    TestAnimApp app;
    app.AddQam("a.qam", TwoSpriteFile());
    QuilAnim anim(0, nullptr);
    EXPECT_EQ(anim.FindSpriteDef("arm"), nullptr);
    ASSERT_TRUE(anim.LoadFile("a.qam", false));
    // Both sprites match "ARM"; the first in file order wins.
    EXPECT_EQ(anim.FindSpriteDef("ARM"), &anim.mDefinition->mSprites[0]);
    EXPECT_EQ(anim.FindSpriteDef("leg"), nullptr);
    QAObjectInst* hand = anim.FindObjectByPath("ARM\\hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_STREQ(hand->mName, "Hand");
    EXPECT_EQ(anim.FindObjectByPath("arm"), &anim.mRootInstance->mObjectInstances[0]);
    EXPECT_EQ(anim.FindObjectByPath("leg\\hand"), nullptr);
    // A path that goes on past the last object gives null, like one whose first step is missing.
    EXPECT_EQ(anim.FindObjectByPath("arm\\hand\\finger"), nullptr);
}

TEST(QuilAnimTest, MatchNamePatternRules)
{
    struct Case {
        const char* mText;
        const char* mPattern;
        bool mMatches;
    };
    // Without a star the text must equal the pattern, case included. A star at the end, the start
    // or both asks for a prefix, a suffix or a contained part and ignores case, so "**" accepts
    // even an empty text, while an empty pattern does not match "gem".
    const Case cases[] = {
        {"gem", "gem", true},   {"Gem", "gem", false},      {"GEMstone", "gem*", true},
        {"ge", "gem*", false},  {"redGEM", "*gem", true},   {"gemred", "*gem", false},
        {"aGeMb", "*gem*", true}, {"ab", "*gem*", false},   {"", "**", true},
        {"anything", "*", true}, {"gem", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchNamePattern(c.mText, c.mPattern), c.mMatches) << c.mText << " / " << c.mPattern;
}

TEST(QuilAnimTest, UnloadedAnimationDoesNothing)
{
    TestAnimApp app;
    QuilAnim anim(0, nullptr);
    anim.Update();
    EXPECT_FALSE(anim.Play(0, true));
    EXPECT_FALSE(anim.Play("x", true));
    EXPECT_FALSE(anim.BlendTo("x", 1, 1));
    EXPECT_FALSE(anim.IsActive());
    MemoryImage target(nullptr);
    target.Create(4, 4);
    Graphics g(&target);
    anim.Draw(&g);
    // The pixel is still zero after Draw, so nothing was painted on the new image.
    EXPECT_EQ(target.GetBits()[0], 0u);
}

} // namespace
} // namespace Gliv
