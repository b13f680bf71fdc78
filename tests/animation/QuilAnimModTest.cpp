/*
 * Loads animations through mod scripts, small texts that name a Qam file and then rename its
 * images, recolour them or change command parameters. ModPlayer registers the target file and its
 * images, Load stores a script beside them and runs it through the ordinary LoadFile, and the
 * tests read the loaded definition, the pixels or the error reports. A fresh ModPlayer for each
 * script keeps the results of different cases apart.
 */
#include "AnimTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace Gliv {
namespace {

using namespace Testing;

// Images gem_red and GemBlue and plain "gem"; the main sprite and a second
// sprite each carry playsample commands.
QamFile ModTarget()
{
    QamFile file;
    for (const char* name : {"gem_old.png", "GemBlue.png", "gem"}) {
        QamImageEntry entry;
        entry.mName = name;
        file.mImages.push_back(entry);
    }
    QamSprite other;
    other.mName = "other";
    other.mFrames.resize(1);
    other.mFrames[0].mCommands = {{"playsample", "c"}};
    file.mSprites = {other};
    file.mMainSprite = StillSprite(0, 0);
    file.mMainSprite.mFrames.resize(2);
    file.mMainSprite.mFrames[0].mCommands = {{"playsample", "a"}, {"delay", "1"}};
    // Written in another case on purpose: patterns spelled "playsample" still have to find it.
    file.mMainSprite.mFrames[1].mCommands = {{"PlaySample", "b"}};
    return file;
}

struct ModPlayer {
    ModPlayer() : mAnim(0, nullptr)
    {
        // No picture is registered for gem_old.png, so the scripts that are meant to load rename
        // that entry to gem_new.png.
        mApp.AddImage("anims/images/gem_new.png", 2, 2, 0xFF808080u);
        mApp.AddImage("anims/images/GemBlue.png", 2, 2, 0xFF808080u);
        mApp.AddImage("anims/images/gem", 2, 2, 0xFF808080u);
        mApp.AddQam("anims/target.qam", ModTarget());
    }
    bool Load(const std::string& script)
    {
        // The script is stored with a forward slash and opened with a backslash; both have to
        // reach the same entry.
        mApp.AddFile("anims/mod.txt", std::vector<unsigned char>(script.begin(), script.end()));
        return mAnim.LoadFile("anims\\mod.txt", false);
    }
    std::vector<std::string> Params()
    {
        std::vector<std::string> params;
        // The main sprite comes first, giving the untouched order a, 1, b, c that the expected
        // lists follow.
        for (const QASpriteDef* sprite : {mAnim.mDefinition->mRootSprite.get(), &mAnim.mDefinition->mSprites[0]})
            for (const QAFrame& frame : sprite->mFrames)
                for (const QACommand& command : frame.mCommands)
                    params.push_back(command.mParam);
        return params;
    }
    // Channels compared within one level: colouring rounds.
    static bool Near(uint32_t a, uint32_t b)
    {
        // Alpha is compared too, since a Colorize with four values changes it.
        for (int shift : {0, 8, 16, 24})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 1)
                return false;
        return true;
    }
    uint32_t PixelOf(int entry) { return mAnim.mImageEntries[static_cast<size_t>(entry)].mImages[0].GetMemoryImage()->GetBits()[0]; }

    TestAnimApp mApp;
    QuilAnim mAnim;
};

TEST(QuilAnimModTest, ScriptNamesTheFileAndRemapsItsNames)
{
    ModPlayer p;
    ASSERT_TRUE(p.Load("SetQamFile \"target.qam\"\nSetQamFile \"ignored.qam\"\nRemap \"*_old.png\" \"*_new.png\"\n"
                       "Remap \"x*\" \"y*\"\n"))
        << p.mAnim.mErrorText;
    // The first SetQamFile wins. The name stays as the script wrote it, while the path is taken
    // from the script's own folder.
    EXPECT_EQ(p.mAnim.mName, "target.qam");
    EXPECT_EQ(p.mAnim.mSourcePath, "anims/target.qam");
    // A rule is kept even if it fits nothing: "x*" matches no image here and raises no error.
    ASSERT_EQ(p.mAnim.mRenameRules.size(), 2u);
    EXPECT_EQ(p.mAnim.mImageEntries[0].mName, "gem_new.png");
    EXPECT_TRUE(p.mApp.mErrors.empty());
}

TEST(QuilAnimModTest, ColorizeAndHueShiftTouchMatchingImages)
{
    struct Case {
        const char* mCommand;
        uint32_t mFirst;
        uint32_t mSecond;
        uint32_t mThird;
    };
    // Colouring multiplies: grey 0x80 times 255 / 255 stays 0x80, times 0 gives 0, and a fourth
    // value of 128 turns alpha 0xFF into 0x80. Patterns ignore case and must cover the whole name,
    // so a plain "gem" leaves gem_new.png alone.
    const Case cases[] = {
        {"Colorize \"gem*\" (255, 0, 0)", 0xFF800000u, 0xFF800000u, 0xFF800000u},
        {"Colorize \"gem\" (255, 0, 0, 128)", 0xFF808080u, 0xFF808080u, 0x80800000u},
        {"Colorize \"*blue.png\" (0, 255, 0)", 0xFF808080u, 0xFF008000u, 0xFF808080u},
    };
    for (const Case& c : cases) {
        ModPlayer p;
        ASSERT_TRUE(p.Load(std::string("SetQamFile target.qam\nRemap *_old.png *_new.png\n") + c.mCommand + "\n"))
            << c.mCommand;
        EXPECT_TRUE(ModPlayer::Near(p.PixelOf(0), c.mFirst)) << c.mCommand << std::hex << " " << p.PixelOf(0);
        EXPECT_TRUE(ModPlayer::Near(p.PixelOf(1), c.mSecond)) << c.mCommand << std::hex << " " << p.PixelOf(1);
        EXPECT_TRUE(ModPlayer::Near(p.PixelOf(2), c.mThird)) << c.mCommand << std::hex << " " << p.PixelOf(2);
    }
    ModPlayer shifted;
    // Red replaces the grey before loading because grey has no hue to shift.
    shifted.mApp.AddImage("anims/images/GemBlue.png", 2, 2, 0xFFFF0000u);
    ASSERT_TRUE(shifted.Load("SetQamFile target.qam\nRemap *_old.png *_new.png\nHueShift GemBlue.png 85\n"));
    EXPECT_NE(shifted.PixelOf(1), 0xFFFF0000u);
    EXPECT_EQ(shifted.PixelOf(0), 0xFF808080u);
}

TEST(QuilAnimModTest, SetParamChangesTheChosenMatches)
{
    struct Case {
        const char* mName;
        std::vector<std::string> mParams;
    };
    // Without a star the first match in each sprite changes, a in the main sprite and c in the
    // other. A star reaches all matches, and a number in brackets picks one, counted from 1 across
    // both sprites, so [2] is b and [3] is c. 0 picks none and -1 picks them all.
    const Case cases[] = {
        {"playsample", {"x", "1", "b", "x"}},
        {"playsample*", {"x", "1", "x", "x"}},
        {"playsample*[2]", {"a", "1", "x", "c"}},
        {"playsample*[3]", {"a", "1", "b", "x"}},
        {"playsample*[0]", {"a", "1", "b", "c"}},
        {"playsample*[-1]", {"x", "1", "x", "x"}},
        {"nothing", {"a", "1", "b", "c"}},
    };
    for (const Case& c : cases) {
        ModPlayer p;
        ASSERT_TRUE(p.Load(std::string("SetQamFile target.qam\nRemap *_old.png *_new.png\nSetParam \"") + c.mName +
                           "\" x\n"))
            << c.mName;
        EXPECT_EQ(p.Params(), c.mParams) << c.mName;
    }
}

TEST(QuilAnimModTest, ErrorsNameTheScriptAndLine)
{
    const std::string prefix = "QuilAnim Mod File Error in anims\\mod.txt\r\n";
    const std::string head = "SetQamFile target.qam\nRemap *_old.png *_new.png\n";
    struct Case {
        std::string mScript;
        std::string mShown;
        std::string mErrorText;
    };
    const Case cases[] = {
        {"SetQamFile target.qam\nBogus 1\n", prefix + "Unknown Command on Line 2:\r\n\r\nBogus 1\n", ""},
        {"SetQamFile a b\n", prefix + "Invalid Number of Parameters on Line 1:\r\n\r\nSetQamFile a b\n", ""},
        {"SetQamFile target.qam\nRemap a\n", prefix + "Invalid Number of Parameters on Line 2:\r\n\r\nRemap a\n", ""},
        {head + "Colorize \"zz*\" (1,2,3)\n",
         prefix + "Unable to locate specified element on Line 3:\r\n\r\nColorize \"zz*\" (1,2,3)\n", ""},
        {head + "SetParam a\n", prefix + "Invalid Number of Parameters on Line 3:\r\n\r\nSetParam a\n", ""},
        {"SetQamFile missing.qam\n",
         prefix + "Failed to load Qam: missing.qam\r\n\r\nUnable to load file: anims/missing.qam", ""},
        {"Remap a b\n", "", "No Qam file specified"},
        {head + "HueShift \"gem\" soon\n", "", ""},
    };
    for (const Case& c : cases) {
        ModPlayer p;
        EXPECT_FALSE(p.Load(c.mScript)) << c.mScript;
        if (c.mShown.empty()) {
            EXPECT_TRUE(p.mApp.mErrors.empty()) << c.mScript;
        } else {
            ASSERT_FALSE(p.mApp.mErrors.empty()) << c.mScript;
            // Later reports, if there are any, are not compared.
            EXPECT_EQ(p.mApp.mErrors.front(), c.mShown);
        }
        if (!c.mErrorText.empty()) {
            EXPECT_EQ(p.mAnim.mErrorText, c.mErrorText);
        }
    }
    // A failed script that left no text reports the generic one.
    ModPlayer p;
    // The image "gem" exists, so it is the word "soon" in place of a number that makes the script
    // fail.
    EXPECT_FALSE(p.Load("SetQamFile target.qam\nRemap *_old.png *_new.png\nHueShift \"gem\" soon\n"));
    EXPECT_EQ(p.mAnim.mErrorText, "Mod file loading error");
}

TEST(QuilAnimModTest, ColorizeWithAWrongListReportsAndGoesOn)
{
    ModPlayer p;
    // Five values are one too many, yet the load succeeds: the mistake is reported once and the
    // first four values still apply, turning the grey into 0x80800000.
    ASSERT_TRUE(p.Load("SetQamFile target.qam\nRemap *_old.png *_new.png\nColorize gem (255,0,0,128,7)\n"));
    ASSERT_EQ(p.mApp.mErrors.size(), 1u);
    EXPECT_NE(p.mApp.mErrors[0].find("Invalid Paramater Type"), std::string::npos);
    EXPECT_TRUE(ModPlayer::Near(p.PixelOf(2), 0x80800000u)) << std::hex << p.PixelOf(2);
}

} // namespace
} // namespace Gliv
