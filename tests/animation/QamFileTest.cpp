/*
 * Checks how a player turns the bytes of an animation file into image entries, sprites, frames,
 * labels and commands. Most tests describe a file as a QamFile, write it to bytes, place it in a
 * TestAnimApp and load it with a fresh QuilAnim, whose fields are then compared. The app has to
 * exist before the load, since it serves both the bytes and the pictures. RichFile gives the
 * version tests one file with many features at once; the later tests start from a small file and
 * vary or damage one thing at a time.
 */
#include "AnimTestSupport.h"

#include "foundation/Buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace Gliv {
namespace {

using namespace Testing;

// Two images, one named sprite of three frames used by the main sprite.
QamFile RichFile(int version)
{
    QamFile file;
    file.mVersion = version;
    file.mFrameRate = 25;
    file.mBounds = TRect<int>(-10, 5, 200, 100);
    QamImageEntry red;
    red.mName = "red.png";
    red.mAuthoredWidth = 4;
    red.mAuthoredHeight = 4;
    // Angle and matrix are both filled in because versions differ in what they carry: the load
    // test gets the rotation by 0.5 back from version 1 and the matrix from the others.
    red.mAngle = 0.5f;
    red.mMatrix[0][0] = 2.0f;
    red.mMatrix[1][1] = 0.5f;
    red.mX = 1.5f;
    red.mY = -2.0f;
    QamImageEntry blue;
    blue.mName = "blue.png";
    file.mImages = {red, blue};

    QamSprite child;
    child.mName = "Wing";
    child.mFps = 12.5f;
    // Only the first frame adds the object. The other two are empty but still count, so the sprite
    // has three frames.
    for (int i = 0; i < 3; ++i)
        child.mFrames.push_back(i == 0 ? AddImageFrame(0, 1, 0, 0) : QamFrame());
    file.mSprites = {child};

    QamSprite& main = file.mMainSprite;
    main.mName = "main";
    // Not 0, so that a version that carries the loop start can be told from one that does not:
    // only version 5 gives the 1 back.
    main.mLoopStart = 1;
    QamFrame first = AddImageFrame(3, 0, 10.0f, 20.0f);
    QamAdd sprite;
    sprite.mObject = 5;
    sprite.mSource = 0;
    sprite.mIsSprite = true;
    sprite.mAdditive = true;
    sprite.mHasName = true;
    // The object's own name, spelled differently from the sprite's name "Wing", so that a mix-up
    // of the two would show.
    sprite.mName = "wing";
    sprite.mWarmUpSteps = 2;
    sprite.mTimeStretch = 2.0f;
    first.mAdds.push_back(sprite);
    first.mHasLabel = true;
    first.mLabel = "intro";
    first.mCommands = {{"playsample", "boom"}};
    QamFrame second;
    // This frame moves object 3 only. Object 5 is not mentioned and has to be carried over from
    // the first frame.
    QamMove move;
    move.mObject = 3;
    move.mX = -3.25f;
    move.mY = 1000.0f;
    move.mHasColor = true;
    move.mColor = Color(1, 2, 3, 4);
    move.mHasSourceRect = true;
    move.mSourceRect = TRect<int>(1, 1, 2, 3);
    move.mHasMatrix = true;
    move.mMatrix[0][1] = 0.25f;
    second.mMoves = {move};
    second.mHasLabel = true;
    second.mLabel = "Loop";
    QamFrame third;
    // Takes away the image only, so object 5 is all that the last frame holds.
    third.mRemoves = {3};
    third.mStop = true;
    main.mFrames = {first, second, third};
    return file;
}

// The names in RichFile carry no folder, so the pictures go into the images folder beside the
// animation, where the loader looks. Red is 4 by 4, the same as its authored size, which keeps the
// size correction of version 4 at zero.
void AddRichImages(TestAnimApp& app)
{
    app.AddImage("anims/images/red.png", 4, 4, 0xFFFF0000u);
    app.AddImage("anims/images/blue.png", 2, 2, 0xFF0000FFu);
}

// Runs the same description through versions 0 to 5. What a version does not carry has to come
// back as a default, so some expectations depend on the version while the rest hold for all six.
TEST(QamFileTest, WrittenFilesOfEveryVersionLoadBack)
{
    for (int version : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(version);
        TestAnimApp app;
        AddRichImages(app);
        app.AddQam("anims/rich.qam", RichFile(version));
        QuilAnim anim(7, nullptr);
        // The file was added with a forward slash. The app normalises paths before it compares
        // them, so the backslash form finds it.
        ASSERT_TRUE(anim.LoadFile("anims\\rich.qam", false)) << anim.mErrorText;
        EXPECT_EQ(anim.mFileVersion, version);
        EXPECT_EQ(anim.mFileFrameRate, 25);
        EXPECT_EQ(anim.mBounds, TRect<int>(-10, 5, 200, 100));

        ASSERT_EQ(anim.mImageEntries.size(), 2u);
        const QAImage& red = anim.mImageEntries[0];
        ASSERT_EQ(red.mImages.size(), 1u);
        const auto& m = red.mTransform.m;
        // Here the matrix is the rotation by 0.5: about 0.878 at [0][0], -0.479 at [0][1] and
        // 0.479 at [1][0]. The 2.0 and 0.5 that RichFile put in the matrix must not show up.
        if (version == 1) {
            EXPECT_NEAR(m[0][0], std::cos(0.5f), 1e-5);
            EXPECT_NEAR(m[0][1], -std::sin(0.5f), 1e-5);
            EXPECT_NEAR(m[1][0], std::sin(0.5f), 1e-5);
        } else {
            // Version 0 carries the matrix as version 3 does.
            EXPECT_FLOAT_EQ(m[0][0], 2.0f);
            EXPECT_FLOAT_EQ(m[1][1], 0.5f);
        }
        // Version 4 corrects the placement for the loaded size, which here equals the authored size.
        EXPECT_EQ(red.mAuthoredWidth, version >= 4 ? 4 : -1);
        EXPECT_FLOAT_EQ(m[0][2], 1.5f);
        EXPECT_FLOAT_EQ(m[1][2], -2.0f);

        const QADefinition& def = *anim.mDefinition;
        ASSERT_EQ(def.mSprites.size(), 1u);
        const QASpriteDef& wing = def.mSprites[0];
        EXPECT_EQ(wing.mFrames.size(), 3u);
        // Sprite names and rates are there from version 4 on. Before that the name is null and the
        // rate falls back to the file's 25.
        if (version >= 4) {
            ASSERT_NE(wing.mName, nullptr);
            EXPECT_STREQ(wing.mName, "Wing");
            EXPECT_FLOAT_EQ(wing.mFps, 12.5f);
        } else {
            EXPECT_EQ(wing.mName, nullptr);
            EXPECT_FLOAT_EQ(wing.mFps, 25.0f);
        }

        ASSERT_TRUE(def.mRootSprite);
        const QASpriteDef& main = *def.mRootSprite;
        // Three frames have 2 as their last index. A loop start of 1 leaves a span of 2 - 1 = 1;
        // without one the start is 0 and the span 2.
        EXPECT_EQ(main.mLoopStart, version == 5 ? 1 : 0);
        EXPECT_EQ(main.mLoopSpan, version == 5 ? 1 : 2);
        // Labels are stored in capitals, so "intro" and "Loop" are found as "INTRO" and "LOOP".
        EXPECT_EQ(main.mLabels.at("INTRO"), 0);
        EXPECT_EQ(main.mLabels.at("LOOP"), 1);
        EXPECT_TRUE(main.mFrames[2].mStop);
        ASSERT_EQ(main.mFrames[0].mCommands.size(), 1u);
        EXPECT_EQ(main.mFrames[0].mCommands[0].mParam, "boom");

        // Objects 3 (image) and 5 (sprite); the others are empty entries.
        ASSERT_EQ(main.mObjects.size(), 6u);
        // The list is indexed by object number: the highest number, 5, makes it six entries long,
        // and the unused number 4 has neither sprite nor name.
        EXPECT_EQ(main.mObjects[4].mSprite, nullptr);
        EXPECT_EQ(main.mObjects[4].mName, nullptr);
        EXPECT_EQ(main.mObjects[5].mSprite, &def.mSprites[0]);
        EXPECT_STREQ(main.mObjects[5].mName, "wing");

        const auto& f0 = main.mFrames[0].mPlacements;
        ASSERT_EQ(f0.size(), 2u);
        // Placements are packed, so their index is not the object number: index 0 is object 3 and
        // index 1 is object 5.
        EXPECT_EQ(f0[0].mObjectIndex, 3);
        EXPECT_FLOAT_EQ(f0[0].mTransform.m[0][2], 10.0f);
        EXPECT_EQ(f0[1].mObjectIndex, 5);
        EXPECT_TRUE(f0[1].mIsSprite);
        EXPECT_TRUE(f0[1].mAdditive);
        EXPECT_EQ(f0[1].mWarmUpSteps, 2);
        EXPECT_FLOAT_EQ(f0[1].mTimeStretch, 2.0f);

        // Frame 1 is a full snapshot: the sprite stays, its warm-up is spent,
        // and the image moved with a long coordinate.
        const auto& f1 = main.mFrames[1].mPlacements;
        ASSERT_EQ(f1.size(), 2u);
        EXPECT_EQ(f1[1].mWarmUpSteps, 0);
        EXPECT_FLOAT_EQ(f1[0].mTransform.m[0][2], -3.25f);
        EXPECT_FLOAT_EQ(f1[0].mTransform.m[1][2], 1000.0f);
        EXPECT_FLOAT_EQ(f1[0].mTransform.m[0][1], 0.25f);
        EXPECT_EQ(f1[0].mColor, Color(1, 2, 3, 4));
        EXPECT_TRUE(f1[0].mUseSourceRect);
        EXPECT_EQ(f1[0].mSourceRect, TRect<int>(1, 1, 2, 3));
        // With object 3 removed, the sprite moves up to index 0.
        ASSERT_EQ(main.mFrames[2].mPlacements.size(), 1u);
        EXPECT_EQ(main.mFrames[2].mPlacements[0].mObjectIndex, 5);
    }
}

// The same angle turns opposite ways in versions 2 and 3. The sine of 0.25 is about 0.247, so
// [0][1] is 0.247 in version 2 and -0.247 in version 3, and [1][0] has the other sign each time.
TEST(QamFileTest, MoveAngleSignDependsOnVersion)
{
    for (int version : {2, 3}) {
        TestAnimApp app;
        AddRichImages(app);
        QamFile file = RichFile(version);
        QamMove turn;
        turn.mObject = 3;
        turn.mHasAngle = true;
        turn.mAngle = 0.25f;
        // Replaces the move that RichFile put in this frame, whose matrix has 0.25 at [0][1] and
        // would blur the result. Object 3 is still the first placement, which is read below.
        file.mMainSprite.mFrames[1].mMoves = {turn};
        app.AddQam("anims/a.qam", file);
        QuilAnim anim(0, nullptr);
        ASSERT_TRUE(anim.LoadQam("anims\\a.qam")) << anim.mErrorText;
        const auto& m = anim.mDefinition->mRootSprite->mFrames[1].mPlacements[0].mTransform.m;
        const float expected = version == 2 ? std::sin(0.25f) : -std::sin(0.25f);
        EXPECT_NEAR(m[0][1], expected, 1e-5) << version;
        EXPECT_NEAR(m[1][0], -expected, 1e-5) << version;
    }
}

TEST(QamFileTest, AuthoredSizeCorrectsPlacementForLoadedImageSize)
{
    TestAnimApp app;
    app.AddImage("images/big.png", 12, 8, 0xFFFFFFFFu);
    QamFile file;
    file.mVersion = 4;
    QamImageEntry entry;
    // Two columns and three rows. The divisors in the correction are one more than these: 3 across
    // and 4 down.
    entry.mName = "big.png[2,3]";
    entry.mAuthoredWidth = 6;
    entry.mAuthoredHeight = 4;
    file.mImages = {entry};
    file.mMainSprite = StillSprite(0, 0);
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    // Has to be set before the load, because the placement is worked out while the file is loaded.
    anim.mArtScale = 2.0f;
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    // (12 - 6 x 2) / 3 and (8 - 4 x 2) / 4 with art scale 2: no change; at
    // art scale 1 the image is larger than authored.
    EXPECT_FLOAT_EQ(anim.mImageEntries[0].mTransform.m[0][2], 0.0f);
    QuilAnim plain(0, nullptr);
    ASSERT_TRUE(plain.LoadQam("a.qam"));
    // The 12 by 8 image exceeds the authored 6 by 4 by 6 and 4 pixels, so it is moved back by 6 /
    // 3 = 2 across and 4 / 4 = 1 down.
    EXPECT_FLOAT_EQ(plain.mImageEntries[0].mTransform.m[0][2], -6.0f / 3.0f);
    EXPECT_FLOAT_EQ(plain.mImageEntries[0].mTransform.m[1][2], -4.0f / 4.0f);
    EXPECT_EQ(plain.mImageEntries[0].mImages[0].GetImage()->mNumCols, 2);
    EXPECT_EQ(plain.mImageEntries[0].mImages[0].GetImage()->mNumRows, 3);
}

TEST(QamFileTest, ImageNameSyntaxSelectsFilesBlendAndCels)
{
    struct Case {
        const char* mEntry;
        std::vector<std::string> mFiles;
        int mBlend;
        int mColumns;
        int mRows;
        const char* mName;
    };
    // A prefix in parentheses or ending in "$" is taken off the name. It gives blend mode 1 when
    // it contains "add", so "(ladder)" counts as well, while "(mul)" is dropped and leaves mode 0.
    // A grid needs both numbers: "[4,2]" gives 4 columns and 2 rows, but "[4]" is cut off and
    // leaves 1 by 1. Commas separate files; a single trailing comma adds no file, though it stays
    // in the stored name.
    const Case cases[] = {
        {"(add)glow.png", {"glow.png"}, 1, 1, 1, "glow.png"},
        {"add$ glow.png", {"glow.png"}, 1, 1, 1, "glow.png"},
        {"(ladder)glow.png", {"glow.png"}, 1, 1, 1, "glow.png"},
        {"(mul)glow.png", {"glow.png"}, 0, 1, 1, "glow.png"},
        {"sparkle.png[4,2]", {"sparkle.png"}, 0, 4, 2, "sparkle.png"},
        {"sparkle.png[4]", {"sparkle.png"}, 0, 1, 1, "sparkle.png"},
        {"glow.png,sparkle.png", {"glow.png", "sparkle.png"}, 0, 1, 1, "glow.png,sparkle.png"},
        {"glow.png,", {"glow.png"}, 0, 1, 1, "glow.png,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mEntry);
        // A new app for each case, so that no shared image is left over from the one before.
        TestAnimApp app;
        app.AddImage("images/glow.png", 8, 8, 0xFFFFFFFFu);
        app.AddImage("images/sparkle.png", 8, 8, 0xFF00FF00u);
        QamFile file;
        QamImageEntry entry;
        entry.mName = c.mEntry;
        file.mImages = {entry};
        file.mMainSprite = StillSprite(0, 0);
        app.AddQam("a.qam", file);
        QuilAnim anim(0, nullptr);
        ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
        const QAImage& image = anim.mImageEntries[0];
        EXPECT_EQ(image.mName, c.mName);
        EXPECT_EQ(image.mBlendMode, c.mBlend);
        EXPECT_EQ(image.mCelColumns, c.mColumns);
        EXPECT_EQ(image.mCelRows, c.mRows);
        ASSERT_EQ(image.mImages.size(), c.mFiles.size());
        // Compares image objects and not pixels: the entry must hold the very image the app
        // shares, so a loader that made its own copy would fail here. The app's key is the path
        // followed by "|".
        for (size_t i = 0; i < c.mFiles.size(); ++i)
            EXPECT_EQ(image.mImages[i].GetImage(), app.mShared.at("images/" + c.mFiles[i] + "|"));
    }
}

TEST(QamFileTest, EmptyEntryNameGivesSharedWhitePixel)
{
    TestAnimApp app;
    QamFile file;
    // Two nameless entries are needed to check the sharing. No picture is added to the app, so the
    // white pixel cannot come from one.
    file.mImages = {QamImageEntry(), QamImageEntry()};
    file.mMainSprite = StillSprite(0, 0);
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    ASSERT_EQ(anim.mImageEntries[0].mImages.size(), 1u);
    MemoryImage* white = anim.mImageEntries[0].mImages[0].GetMemoryImage();
    EXPECT_EQ(white->mWidth, 1);
    EXPECT_EQ(white->GetBits()[0], 0xFFFFFFFFu);
    // Both entries hold the same image object, so a change to its pixels through one would show in
    // the other.
    EXPECT_EQ(anim.mImageEntries[1].mImages[0].GetImage(), anim.mImageEntries[0].mImages[0].GetImage());
}

// The image files listed for an animation are the ones its load asks the
// application for, in the same order: all of them when the load gets through
// or stops at a faulty entry, the first ones when it stops at an image it
// cannot load.
TEST(QamFileTest, ListedImageFilesAreThoseTheLoadAsksFor)
{
    struct Case {
        const char* mWhat;
        std::vector<std::string> mEntries;
        bool mWhole;
    };
    // Covers the forms a name can take: plain, two files in one entry, both prefix styles, a cel
    // grid, an empty name and a trailing comma. The file names all differ, so a wrong order would
    // show.
    const std::vector<std::string> syntax = {"red.png", "a.png,b.png", "add$ c.png", "(add)d.png[2,3]", "", "e.png,"};
    // mWhole tells whether the load asks for every listed file. In the last two cases it stops at
    // the second entry and never gets to a.png.
    const Case cases[] = {
        {"names", syntax, true},
        {"faulty cel grid", {"red.png", "e.png[0,2]", "a.png"}, true},
        {"outside the data folder", {"red.png", "..\\up.png", "a.png"}, false},
        {"missing", {"red.png", "missing.png", "a.png"}, false},
    };
    for (const Case& c : cases) {
        for (const int version : {1, 3, 4, 5}) {
            SCOPED_TRACE(std::string(c.mWhat) + ", version " + std::to_string(version));
            TestAnimApp app;
            // Beside the animation, which its second search folder finds:
            // the load asks the first for each image in vain.
            for (const char* name : {"red", "a", "b", "c", "d", "e", "up"})
                app.AddImage(std::string("anims/") + name + ".png", 4, 4, 0xFFFFFFFFu);
            QamFile file;
            file.mVersion = version;
            for (const std::string& name : c.mEntries) {
                QamImageEntry entry;
                entry.mName = name;
                file.mImages.push_back(entry);
            }
            file.mMainSprite = StillSprite(0, 0);
            app.AddQam("anims/a.qam", file);

            QuilAnim lister(0, nullptr);
            const std::vector<std::string> listed = lister.ListImageFiles("anims\\a.qam");
            // The same player lists twice, which is allowed, whereas it can load only once. That
            // is why the load below uses a player of its own.
            EXPECT_EQ(lister.ListImageFiles("anims\\a"), listed) << "no extension: the .qam file";
            QuilAnim anim(0, nullptr);
            // Only the list of valid names loads. The faulty cel grid has mWhole set too, since
            // its files are all asked for, but its load still fails.
            EXPECT_EQ(anim.LoadFile("anims\\a.qam", false), c.mWhole && c.mEntries == syntax);
            std::vector<std::string> asked;
            // Requests that start with "!" are left out of the comparison. The log runs from the
            // creation of the app, so an exact match below also shows that listing itself asks for
            // no image files.
            for (const std::string& name : app.mImageRequests) {
                if (name[0] != '!')
                    asked.push_back(name);
            }
            ASSERT_FALSE(asked.empty());
            // Index 0 is the vain try in the first folder, and index 1 is the hit beside the
            // animation.
            EXPECT_EQ(TestAnimApp::NormalisePath(asked[1]), "anims/red.png");
            if (c.mWhole) {
                EXPECT_EQ(listed, asked);
            } else {
                // The listing goes on past the entry that stops the load, so what was asked for
                // must be the beginning of a longer list.
                ASSERT_GT(listed.size(), asked.size());
                EXPECT_EQ(std::vector<std::string>(listed.begin(), listed.begin() + asked.size()), asked);
            }
        }
    }
    TestAnimApp app;
    app.AddFile("anims/mod.txt", {'x'});
    QuilAnim anim(0, nullptr);
    EXPECT_TRUE(anim.ListImageFiles("anims\\mod.txt").empty()) << "a modification script names no files";
}

TEST(QamFileTest, LoadFailuresSetTheirTexts)
{
    struct Case {
        const char* mWhat;
        std::vector<unsigned char> mBytes;
        const char* mPath;
        std::string mError;
    };
    QamFile good;
    // This picture is never added to the app, so the file is well formed and fails only at its
    // image. The damaged files below are derived from it.
    good.mImages = {QamImageEntry()};
    good.mImages[0].mName = "missing.png";
    good.mMainSprite = StillSprite(0, 0);
    std::vector<unsigned char> badMagic = WriteQam(good);
    // One flipped bit in the first byte is enough to spoil the header.
    badMagic[0] ^= 1;
    std::vector<unsigned char> badVersion = WriteQam(good);
    // Versions 0 to 5 load, so 6 is the first number past the range.
    badVersion[4] = 6;
    QamFile emptyPart = good;
    // The part between the two commas is empty and fails the load, whereas a single trailing
    // comma, as in "glow.png,", is accepted.
    emptyPart.mImages[0].mName = "a.png,,";
    QamFile outside = good;
    outside.mImages[0].mName = "..\\secret.png";
    const Case cases[] = {
        {"absent", {}, "nothere.qam", "Unable to load file: nothere.qam"},
        {"magic", badMagic, "x.qam", "Invalid header"},
        {"version", badVersion, "x.qam", "Invalid version"},
        {"image", WriteQam(good), "x.qam", "Unable to load image: missing.png (missing.png)"},
        {"empty part", WriteQam(emptyPart), "x.qam", "No image file name specified"},
        {"outside", WriteQam(outside), "x.qam", "Unable to load image: ..\\secret.png (..\\secret.png)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        TestAnimApp app;
        app.AddImage("images/a.png", 1, 1, 0xFFFFFFFFu);
        // This picture exists where "..\secret.png" leads from the images folder, so that case
        // fails because of its path and not for lack of a picture.
        app.AddImage("secret.png", 1, 1, 0xFFFFFFFFu);
        // The absent case has no bytes, so no file is placed for it.
        if (!c.mBytes.empty())
            app.AddFile(c.mPath, c.mBytes);
        QuilAnim anim(0, nullptr);
        EXPECT_FALSE(anim.LoadQam(c.mPath));
        EXPECT_EQ(anim.mErrorText, c.mError);
        EXPECT_FALSE(anim.mIsLoaded);
        // A player loads at most one file, also after a failure.
        EXPECT_FALSE(anim.LoadQam(c.mPath));
        // Clear has to leave no definition behind after a failed load as well.
        anim.Clear();
        EXPECT_EQ(anim.mDefinition, nullptr);
    }
}

TEST(QamFileTest, IndicesOutsideTheirTablesFailTheLoad)
{
    struct Case {
        const char* mWhat;
        std::function<void(QamFile&)> mDamage;
        const char* mError;
    };
    // The undamaged file has one image of 3 by 2 cels and one frame with one object, and each case
    // breaks one limit of it. Image index 1 is the first past the only entry, 0, and a loop start
    // of 5 lies beyond the single frame.
    const Case cases[] = {
        {"image index", [](QamFile& f) { f.mMainSprite.mFrames[0].mAdds[0].mSource = 1; }, "Invalid image index"},
        {"sprite index",
         [](QamFile& f) {
             // This flag turns mSource from an image index into a sprite index, so the number is
             // checked against another table.
             f.mMainSprite.mFrames[0].mAdds[0].mIsSprite = true;
             f.mMainSprite.mFrames[0].mAdds[0].mSource = 2;
         },
         "Invalid sprite index"},
        {"object number", [](QamFile& f) { f.mMainSprite.mFrames[0].mAdds[0].mObject = 1 << 30; },
         "Invalid object number"},
        {"cel index",
         [](QamFile& f) {
             f.mMainSprite.mFrames[0].mMoves[0].mHasCel = true;
             // Six cels are numbered 0 to 5, so 6 is the first one out of range.
             f.mMainSprite.mFrames[0].mMoves[0].mCel = 6;
         },
         "Invalid cel index"},
        {"negative cel",
         [](QamFile& f) {
             f.mMainSprite.mFrames[0].mMoves[0].mHasCel = true;
             // A negative number fails with the same text as one past the end.
             f.mMainSprite.mFrames[0].mMoves[0].mCel = -1;
         },
         "Invalid cel index"},
        {"self",
         [](QamFile& f) {
             // The loop takes two steps: sprite 0 contains sprite 1, which contains sprite 0. The
             // main sprite uses neither, so the check has to cover sprites that are not reached
             // from it.
             QamSprite loop;
             QamFrame frame;
             QamAdd add;
             add.mIsSprite = true;
             add.mSource = 1;
             frame.mAdds = {add};
             loop.mFrames = {frame};
             QamSprite other = loop;
             other.mFrames[0].mAdds[0].mSource = 0;
             f.mSprites = {loop, other};
         },
         "Sprite contains itself"},
        {"loop start", [](QamFile& f) { f.mMainSprite.mLoopStart = 5; }, "Invalid loop range"},
        {"grid", [](QamFile& f) { f.mImages[0].mName = "a.png[0,2]"; }, "Invalid cel grid: a.png"},
        {"frame count",
         [](QamFile& f) {
             // Nearly all of these frames are empty and take few bytes, so cutting the end off the
             // file leaves the count of 300 larger than the bytes that follow.
             f.mMainSprite.mFrames.resize(300);
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        TestAnimApp app;
        app.AddImage("images/a.png", 4, 4, 0xFFFFFFFFu);
        QamFile file;
        file.mImages = {QamImageEntry()};
        file.mImages[0].mName = "a.png[3,2]";
        file.mMainSprite = StillSprite(0, 0);
        // The damage goes in before the file is written, so the loader meets an otherwise complete
        // file with a bad value in it.
        c.mDamage(file);
        std::vector<unsigned char> bytes = WriteQam(file);
        // A null mError marks the one case whose bytes are cut as well; its expected text is given
        // at the end of the loop.
        if (!c.mError) {
            // A frame count claiming more frames than bytes are left.
            bytes.resize(bytes.size() - 200);
        }
        app.AddFile("a.qam", bytes);
        QuilAnim anim(0, nullptr);
        EXPECT_FALSE(anim.LoadQam("a.qam"));
        EXPECT_EQ(anim.mErrorText, c.mError ? c.mError : "Invalid frame count");
    }
}

TEST(QamFileTest, RemapRulesRenameNamesReadFromTheFile)
{
    struct Case {
        const char* mPattern;
        const char* mReplacement;
        const char* mName;
        const char* mResult;
    };
    // Matching ignores case, and a star in the replacement puts back the text the pattern's star
    // stood for: "*_old" takes "button" from "button_old" and "*_new" gives "button_new". A
    // pattern without a star hands over the whole name as read, so "Title" becomes "Title_v2".
    // With "*mid*" on "amidb" the sides are "a" and "b": "*X*" keeps both, "*X" only the first,
    // "X*" only the last, and a lone "*" keeps both and drops the middle. An empty pattern matches
    // nothing, and unmatched names stay as they are.
    const Case cases[] = {
        {"*_old", "*_new", "button_old", "button_new"},
        {"hud*", "menu*", "hudframe", "menuframe"},
        {"title", "*_v2", "Title", "Title_v2"},
        {"title", "v2_*", "Title", "v2_Title"},
        {"title", "other", "TITLE", "other"},
        {"title", "", "title", ""},
        {"*mid*", "*X*", "amidb", "aXb"},
        {"*MID*", "*", "amidb", "ab"},
        {"*mid*", "*X", "amidb", "aX"},
        {"*mid*", "X*", "amidb", "Xb"},
        {"*mid*", "X", "amidb", "X"},
        {"**", "pre*", "name", "prename"},
        {"*", "fixed", "anything", "fixed"},
        {"", "x", "name", "name"},
        {"zzz*", "x", "name", "name"},
    };
    for (const Case& c : cases) {
        // No app exists at this point: rules can be added and tried on a player without one.
        QuilAnim anim(0, nullptr);
        anim.AddRemap(c.mPattern, c.mReplacement);
        EXPECT_EQ(anim.Remap(c.mName), c.mResult) << c.mPattern << " -> " << c.mReplacement;
    }

    // The first matching rule wins; names of images, labels and commands are remapped.
    TestAnimApp app;
    // Only the new name has a picture, so the load gets through only if the name is changed before
    // the image is looked up.
    app.AddImage("images/new.png", 2, 2, 0xFFFFFFFFu);
    QamFile file;
    file.mImages = {QamImageEntry()};
    file.mImages[0].mName = "old.png";
    file.mMainSprite = StillSprite(0, 0);
    file.mMainSprite.mFrames[0].mHasLabel = true;
    file.mMainSprite.mFrames[0].mLabel = "old_start";
    file.mMainSprite.mFrames[0].mCommands = {{"old_cmd", "old.wav"}};
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    anim.AddRemap("old*", "new*");
    // Matches the same names as the rule above, so "never" in a result would mean that the wrong
    // rule won. Both are added before the load, which applies them to the names it reads.
    anim.AddRemap("old*", "never*");
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    EXPECT_EQ(anim.mImageEntries[0].mName, "new.png");
    EXPECT_EQ(anim.FindLabelFrame("new_start"), 0);
    EXPECT_EQ(anim.mDefinition->mRootSprite->mFrames[0].mCommands[0].mCommand, "new_cmd");
    EXPECT_EQ(anim.mDefinition->mRootSprite->mFrames[0].mCommands[0].mParam, "new.wav");
}

TEST(QamFileTest, SpritesWithoutFramesAndWithoutMainSprite)
{
    TestAnimApp app;
    QamFile file;
    file.mVersion = 4;
    QamSprite empty;
    empty.mName = "empty";
    file.mSprites = {empty};
    // A file may do without a main sprite: the load succeeds and the root sprite stays null.
    file.mHasMainSprite = false;
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    EXPECT_FALSE(anim.mDefinition->mRootSprite);
    const QASpriteDef& sprite = anim.mDefinition->mSprites[0];
    // A sprite written with no frames gets one empty frame that does not stop, so it still has a
    // frame 0.
    ASSERT_EQ(sprite.mFrames.size(), 1u);
    EXPECT_TRUE(sprite.mFrames[0].mPlacements.empty());
    EXPECT_FALSE(sprite.mFrames[0].mStop);
    // The fingerprint holds the name and the frame count 0.
    Buffer expected;
    // The order matters to the checksum: first the name, then the count as a short. The 0 is the
    // count in the file, not that of the sprite after the load, which is 1.
    expected.WriteString("empty");
    expected.WriteShort(0);
    EXPECT_EQ(anim.mFingerprint.GetCRC32(0), expected.GetCRC32(0));
}

TEST(QamFileTest, RemovesAndMovesOfAbsentObjectsChangeNothing)
{
    TestAnimApp app;
    app.AddImage("images/a.png", 2, 2, 0xFFFFFFFFu);
    QamFile file;
    file.mImages = {QamImageEntry()};
    file.mImages[0].mName = "a.png";
    file.mMainSprite = StillSprite(4, 4);
    QamFrame next;
    // Object 9 is never added, so this remove and the move below have no target. Neither may fail
    // the load.
    next.mRemoves = {9};
    QamMove stray;
    stray.mObject = 9;
    stray.mX = 50;
    next.mMoves = {stray};
    file.mMainSprite.mFrames.push_back(next);
    app.AddQam("a.qam", file);
    QuilAnim anim(0, nullptr);
    ASSERT_TRUE(anim.LoadQam("a.qam")) << anim.mErrorText;
    const auto& placements = anim.mDefinition->mRootSprite->mFrames[1].mPlacements;
    // The one placement is carried over from frame 0. The stray move creates none for object 9,
    // and its x of 50 does not reach object 0, which stays at 4.
    ASSERT_EQ(placements.size(), 1u);
    EXPECT_FLOAT_EQ(placements[0].mTransform.m[0][2], 4.0f);
}

} // namespace
} // namespace Gliv
