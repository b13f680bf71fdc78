// Reading the resource manifest: document structure, groups, defaults, the
// attributes of every kind, unique ids and the failure texts.

#include "graphics/MemoryImage.h"
#include "resources/ResourceManager.h"
#include "resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Feeds small manifests, written out as res.xml, to a ResourceManager and checks three things: the
// returned success flag, the exact error text, and the records, groups and lookup maps left
// behind. Tests that need one manager use mManager through Read and the typed lookups below.
// Table-driven tests build a new manager for each case, because a failure stays with its manager
// and would make the following cases fail too. Many checks look up records after a failed read,
// since what was registered before the failure stays.
class ResourceManifest : public ResourceFolderTest {
protected:
    // Reads a manifest whose root holds body; body starts on line 3.
    bool Read(const std::string& body) {
        WriteManifest("res.xml", body);
        return mManager.ReadManifest("res.xml");
    }

    // The downcast is unchecked and relies on FindResource returning a record of the requested
    // kind. A null result stays null, so tests can compare it directly, but must check it before
    // dereferencing when the record may be absent.
    ImageRes* Image(const std::string& id) { return static_cast<ImageRes*>(mManager.FindResource(ResType_Image, id)); }
    SoundRes* Sound(const std::string& id) { return static_cast<SoundRes*>(mManager.FindResource(ResType_Sound, id)); }
    FontRes* FontRecord(const std::string& id) {
        return static_cast<FontRes*>(mManager.FindResource(ResType_Font, id));
    }

    // Returns the ids in the order the group holds its records, so comparing the result checks
    // both membership and reading order across kinds.
    std::vector<std::string> GroupIds(const std::string& group) {
        std::vector<std::string> ids;
        for (BaseRes* res : mManager.mResGroupMap[group])
            ids.push_back(res->mId);
        return ids;
    }

    // No application is attached, so options that depend on 3D acceleration stay off for every
    // test using this member.
    ResourceManager mManager{nullptr};
};

// The file could not be opened, so there is no position to report: the text carries the path but
// not the usual line and file suffix. The parser pointer must also be null after the failed read.
TEST_F(ResourceManifest, MissingFileReportsItsPathWithoutLineOrFile) {
    EXPECT_FALSE(mManager.ReadManifest("properties/none.xml"));
    EXPECT_EQ(mManager.GetErrorText(), "Resource file not found: properties/none.xml");
    EXPECT_EQ(mManager.mXMLParser, nullptr);
}

TEST_F(ResourceManifest, InputWithoutRootElementExpectsTheRoot) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "Expecting ResourceManifest tag on Line 1 in File 'res.xml'"},
        {"<?xml version=\"1.0\"?>\n<!-- nothing here -->\n\n",
         "Expecting ResourceManifest tag on Line 4 in File 'res.xml'"},
    };
    for (const Case& c : cases) {
        // A new manager per case keeps the error of the first case from being reported again for
        // the second.
        ResourceManager manager(nullptr);
        WriteText("res.xml", c.text);
        EXPECT_FALSE(manager.ReadManifest("res.xml")) << c.text;
        EXPECT_EQ(manager.GetErrorText(), c.error) << c.text;
    }
}

// A wrong root is recorded as an error without stopping the read, unlike the failures inside a
// group further down. The image has no id attribute, so its id "a" comes from its file name.
TEST_F(ResourceManifest, WrongRootFailsButItsGroupsAreRead) {
    WriteText("res.xml", "<Manifest>\n<Resources id=\"Init\">\n<Image path=\"a.png\"/>\n</Resources>\n</Manifest>\n");
    EXPECT_FALSE(mManager.ReadManifest("res.xml"));
    EXPECT_EQ(mManager.GetErrorText(), "Expecting ResourceManifest tag on Line 1 in File 'res.xml'");
    EXPECT_NE(Image("a"), nullptr);
    EXPECT_EQ(GroupIds("Init"), std::vector<std::string>{"a"});
}

TEST_F(ResourceManifest, GroupsAreReadInOrderAlsoAfterTheRootEnds) {
    WriteText("res.xml", "<ResourceManifest>\n"
                         "<Resources id=\"Init\"><Image path=\"b.png\"/><Sound path=\"s.wav\"/></Resources>\n"
                         "<Resources id=\"INIT\"><Font path=\"f.txt\"/></Resources>\n"
                         "</ResourceManifest>\n"
                         "<Resources id=\"Late\"><Image path=\"late.png\"/></Resources>\n");
    EXPECT_TRUE(mManager.ReadManifest("res.xml")) << mManager.GetErrorText();
    // Group names match without regard to case: "Init" and "INIT" fill one list, in document
    // order. The records themselves keep the spelling of the element they were read from, as the
    // mResGroup checks show.
    EXPECT_EQ(GroupIds("init"), (std::vector<std::string>{"b", "s", "f"}));
    EXPECT_EQ(GroupIds("Late"), std::vector<std::string>{"late"});
    EXPECT_EQ(Image("b")->mResGroup, "Init");
    EXPECT_EQ(FontRecord("f")->mResGroup, "INIT");
}

TEST_F(ResourceManifest, InputEndingInsideAnOpenGroupKeepsWhatWasRead) {
    WriteText("res.xml", "<ResourceManifest>\n<Resources id=\"Init\">\n<Image path=\"a.png\"/>\n"
                         "<Image path=\"b.png\"/>\n");
    // End of input between elements counts as success even though the group and the root are still
    // open. Input that ends inside a tag is different and fails, see
    // MalformedXmlReportsTheParserMessage.
    EXPECT_TRUE(mManager.ReadManifest("res.xml")) << mManager.GetErrorText();
    EXPECT_EQ(GroupIds("Init"), (std::vector<std::string>{"a", "b"}));
}

TEST_F(ResourceManifest, StructureFailuresNameTheLineAndFile) {
    // A null error marks a body that must be read successfully. recordKept tells whether image "x"
    // must be registered afterwards, which shows how far reading got.
    struct Case {
        const char* body;
        const char* error;
        bool recordKept;
    };
    const Case cases[] = {
        {"<Resources id=\"G\">\n<Image path=\"x.png\"></Image>\n</Resources>\n", nullptr, true},
        {"<Resources id=\"G\">\n<Image path=\"x.png\">text</Image>\n</Resources>\n",
         "Unexpected element found. on Line 4 in File 'res.xml'", true},
        {"<Resources id=\"G\">\n<Music path=\"x.png\"/>\n</Resources>\n",
         "Invalid Section 'Music' on Line 4 in File 'res.xml'", false},
        {"<Resources id=\"G\">\n<image path=\"x.png\"/>\n</Resources>\n",
         "Invalid Section 'image' on Line 4 in File 'res.xml'", false},
        {"<Groups>\n</Groups>\n", "Invalid Section 'Groups' on Line 3 in File 'res.xml'", false},
        {"stray words\n", "Element Not Expected 'stray words' on Line 4 in File 'res.xml'", false},
        {"<Resources id=\"G\">\nloose\n<Image path=\"x.png\"/>\n</Resources>\n",
         "Element Not Expected 'loose' on Line 5 in File 'res.xml'", false},
        {"<Resources>\n<Image path=\"x.png\"/>\n</Resources>\n", "No id specified. on Line 3 in File 'res.xml'",
         false},
        {"<Resources id=\"G\">\n<Image id=\"x\"/>\n</Resources>\n", "No path specified. on Line 4 in File 'res.xml'",
         false},
        {"<Resources id=\"G\">\n<Image id=\"x\" path=\"\"/>\n</Resources>\n",
         "No path specified. on Line 4 in File 'res.xml'", false},
    };
    for (const Case& c : cases) {
        ResourceManager manager(nullptr);
        WriteManifest("res.xml", c.body);
        EXPECT_EQ(manager.ReadManifest("res.xml"), c.error == nullptr) << c.body;
        EXPECT_EQ(manager.GetErrorText(), c.error ? c.error : "") << c.body;
        EXPECT_EQ(manager.FindResource(ResType_Image, "x") != nullptr, c.recordKept) << c.body;
    }
}

// The second Image tag is never closed. The wording and line belong to the XML parser, so the test
// pins just the file suffix and a non-empty text. Image "a" was complete before the broken tag and
// must remain.
TEST_F(ResourceManifest, MalformedXmlReportsTheParserMessage) {
    EXPECT_FALSE(Read("<Resources id=\"G\">\n<Image path=\"a.png\"/>\n<Image path=\"b.png\"\n"));
    EXPECT_FALSE(mManager.GetErrorText().empty());
    EXPECT_NE(mManager.GetErrorText().find(" in File 'res.xml'"), std::string::npos) << mManager.GetErrorText();
    EXPECT_NE(Image("a"), nullptr);
}

TEST_F(ResourceManifest, DefaultsPrefixPathsAndIds) {
    ASSERT_TRUE(Read("<Resources id=\"A\">\n"
                     "<SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\n"
                     "<Image path=\"ui/Title.Screen.png\"/>\n"
                     "<Image id=\"logo\" path=\"logo.png\"/>\n"
                     "<Image path=\"!program\"/>\n"
                     "</Resources>\n"
                     "<Resources id=\"B\"><Sound path=\"click.wav\"/></Resources>\n"))
        << mManager.GetErrorText();

    // An id made from a path loses the folder and just the last extension, so
    // "ui/Title.Screen.png" gives "Title.Screen", and then takes the prefix. Explicit ids such as
    // "logo" are prefixed as well.
    ImageRes* title = Image("IMAGE_Title.Screen");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->mPath, "images/ui/Title.Screen.png");
    EXPECT_EQ(Image("IMAGE_logo")->mPath, "images/logo.png");
    // A path starting with "!" skips the default folder, but its id still gets the prefix. It is
    // also left out of mPathMap, as the count of 0 below checks.
    ImageRes* program = Image("IMAGE_!program");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->mPath, "!program");
    EXPECT_TRUE(program->mProgramSupplied);
    // Defaults set in group A still apply in group B, because they are not reset at the end of a
    // group.
    EXPECT_EQ(Sound("IMAGE_click")->mPath, "images/click.wav");

    // mPathMap is keyed by the full path in upper case. Lookups by path therefore ignore case,
    // while the id they return keeps its original spelling.
    EXPECT_EQ(mManager.mPathMap.count("IMAGES/UI/TITLE.SCREEN.PNG"), 1u);
    EXPECT_EQ(mManager.mPathMap.count("!PROGRAM"), 0u);
    EXPECT_EQ(mManager.GetResourceRefByPath("Images/UI/title.screen.png").GetId(), "IMAGE_Title.Screen");
    EXPECT_EQ(mManager.GetIdByPath("images/logo.png"), "IMAGE_logo");
}

TEST_F(ResourceManifest, DefaultPathKeepsOneSeparator) {
    struct Case {
        const char* defaults;
        const char* path;
    };
    // A separator is added when the default does not already end in one, and existing ones are not
    // collapsed, so "images//" keeps both. An empty default still gets its separator and gives
    // "/a.png", whereas leaving the path attribute out gives plain "a.png".
    const Case cases[] = {
        {"path=\"\"", "/a.png"},
        {"path=\"images//\"", "images//a.png"},
        {"path=\"images\\\"", "images/a.png"},
        {"path=\"images\"", "images/a.png"},
        {"idprefix=\"P_\"", "a.png"},
    };
    for (const Case& c : cases) {
        ResourceManager manager(nullptr);
        WriteManifest("res.xml", std::string("<Resources id=\"G\"><SetDefaults ") + c.defaults +
                                     "/><Image id=\"a\" path=\"a.png\"/></Resources>\n");
        ASSERT_TRUE(manager.ReadManifest("res.xml")) << manager.GetErrorText();
        BaseRes* res = manager.FindResource(ResType_Image, "a");
        // The idprefix case registers the image as "P_a", so the plain id finds nothing there.
        if (!res)
            res = manager.FindResource(ResType_Image, "P_a");
        ASSERT_NE(res, nullptr) << c.defaults;
        EXPECT_EQ(res->mPath, c.path) << c.defaults;
    }
}

TEST_F(ResourceManifest, IdsAreUniqueWithinAKindOnly) {
    ASSERT_TRUE(Read("<Resources id=\"A\"><Image id=\"same\" path=\"a.png\"/><Sound id=\"same\" path=\"a.wav\"/>"
                     "<Font id=\"same\" path=\"a.txt\"/></Resources>\n"))
        << mManager.GetErrorText();
    EXPECT_NE(Image("same"), nullptr);
    EXPECT_NE(Sound("same"), nullptr);

    EXPECT_FALSE(Read("<Resources id=\"B\">\n<Image id=\"other\" path=\"b.png\"/>\n</Resources>\n"
                      "<Resources id=\"C\">\n<Image id=\"other\" path=\"c.png\"/>\n</Resources>\n"));
    EXPECT_EQ(mManager.GetErrorText(), "Resource already defined. on Line 7 in File 'res.xml'");
    // The first definition wins, and the rejected record must not show up in its group either.
    EXPECT_EQ(Image("other")->mPath, "b.png");
    EXPECT_EQ(GroupIds("C"), std::vector<std::string>{});
}

TEST_F(ResourceManifest, LookupByKindAndIdReachesThatKindsRecord) {
    ASSERT_TRUE(Read("<Resources id=\"A\"><Image id=\"same\" path=\"a.png\"/><Sound id=\"same\" path=\"a.wav\"/>"
                     "<Font id=\"same\" path=\"a.txt\"/><QuilAnim id=\"same\" path=\"a.qam\"/>"
                     "<PIEffect id=\"same\" path=\"a.ppf\"/><RenderEffect id=\"same\" path=\"a.quilfx\"/>"
                     "<Sound id=\"soundonly\" path=\"b.wav\"/></Resources>\n"))
        << mManager.GetErrorText();
    // Pairs each kind with the map that must hold its records. The shared id "same" would expose a
    // lookup that goes to the wrong map, and "soundonly" one that falls through to the sounds.
    const std::pair<ResType, const ResMap*> kinds[] = {
        {ResType_Image, &mManager.mImageMap},       {ResType_Sound, &mManager.mSoundMap},
        {ResType_Font, &mManager.mFontMap},         {ResType_QuilAnim, &mManager.mQuilAnimMap},
        {ResType_PIEffect, &mManager.mPIEffectMap}, {ResType_RenderEffect, &mManager.mRenderEffectMap},
    };
    for (const auto& [type, map] : kinds) {
        BaseRes* res = mManager.FindResource(type, "same");
        ASSERT_NE(res, nullptr) << type;
        EXPECT_EQ(res->mType, type);
        EXPECT_EQ(res, map->find("same")->second) << type;
        EXPECT_EQ(mManager.FindResource(type, "soundonly") != nullptr, type == ResType_Sound) << type;
    }
    // A kind out of range reads the images.
    EXPECT_EQ(mManager.FindResource(static_cast<ResType>(6), "same"), Image("same"));
    EXPECT_EQ(mManager.FindResource(static_cast<ResType>(-1), "same"), Image("same"));
}

TEST_F(ResourceManifest, ImageOptionsReadTheirForms) {
    ASSERT_TRUE(Read("<Resources id=\"G\">"
                     "<Image id=\"all\" path=\"a.png\" noalpha=\"\" nopal=\"false\" a4r4g4b4=\"1\" a8r8g8b8=\"1\" "
                     "ddsurface=\"1\" dither16=\"1\" minsubdivide=\"1\" noquadrep=\"1\" 2dbig=\"1\" nobits=\"1\" "
                     "alphaimage=\"a_alpha.png\" alphagrid=\"grid.png\" alphacolor=\"0xFF8000\" x=\"12abc\" "
                     "y=\" -7\" variant=\"blue\" rows=\"2\" cols=\"3\" custom=\"kept\"/>"
                     "<Image id=\"none\" path=\"b.png\" alphacolor=\"zz\" x=\"abc\"/>"
                     "</Resources>\n"))
        << mManager.GetErrorText();
    const ImageRes* all = Image("all");
    // Switches count by presence, not by value: an empty noalpha and even nopal="false" take
    // effect.
    EXPECT_FALSE(all->mUseAlpha);
    EXPECT_FALSE(all->mUsePalette);
    EXPECT_TRUE(all->mA4R4G4B4 && all->mA8R8G8B8 && all->mDDSurface && all->mDither16);
    EXPECT_TRUE(all->mMinimizeSubdivisions && all->mNoTriRep && all->m2DBig);
    EXPECT_FALSE(all->mPurgeBits) << "without 3D acceleration nothing is purged";
    EXPECT_EQ(all->mAlphaImage, "a_alpha.png");
    EXPECT_EQ(all->mAlphaGridImage, "grid.png");
    // The color is parsed as hexadecimal with its 0x prefix. The unparsable "zz" of the second
    // image leaves the default 0xFFFFFF instead.
    EXPECT_EQ(all->mAlphaColor, 0xFF8000u);
    // Offsets are read leniently: "12abc" gives its leading number 12, and the blank before -7 is
    // skipped. Text without a leading number, such as "abc", gives 0.
    EXPECT_EQ(mManager.GetImageOffset("all"), std::make_pair(12, -7));
    EXPECT_EQ(all->mVariant, "blue");
    EXPECT_EQ(all->mRows, 2);
    EXPECT_EQ(all->mCols, 3);
    // Attributes the reader has no field for are still available here, as wide strings. An unknown
    // image id gives an empty map rather than a failure.
    EXPECT_EQ(mManager.GetImageAttributes("all").at(L"custom"), L"kept");
    // Seven of the switches checked above are on but four bits are expected, so not every option
    // has a flag of its own.
    EXPECT_EQ(all->GetImageFlags(), 0x80u | 0x04u | 0x08u | 0x01u);

    const ImageRes* none = Image("none");
    EXPECT_TRUE(none->mUseAlpha && none->mUsePalette);
    EXPECT_EQ(none->mAlphaColor, 0xFFFFFFu);
    EXPECT_EQ(none->mX, 0);
    EXPECT_EQ(none->mRows, 1);
    EXPECT_EQ(none->GetImageFlags(), 0u);
    EXPECT_TRUE(mManager.GetImageAttributes("unknown").empty());
    EXPECT_EQ(mManager.GetImageOffset("unknown"), std::make_pair(0, 0));
}

TEST_F(ResourceManifest, PurgeOptionNeedsThreeDAcceleration) {
    // Declared before the manager so that it is destroyed after it, since the manager is given its
    // address.
    ResourceApp app;
    app.mAccelerated = true;
    ResourceManager manager(&app);
    WriteManifest("res.xml", "<Resources id=\"G\"><Image id=\"a\" path=\"a.png\" nobits3d=\"\"/>"
                             "<Image id=\"b\" path=\"b.png\"/></Resources>\n");
    ASSERT_TRUE(manager.ReadManifest("res.xml"));
    // With acceleration on, an empty nobits3d is enough to set the option. Image "b" shows that
    // acceleration alone does not set it.
    EXPECT_TRUE(static_cast<ImageRes*>(manager.FindResource(ResType_Image, "a"))->mPurgeBits);
    EXPECT_FALSE(static_cast<ImageRes*>(manager.FindResource(ResType_Image, "b"))->mPurgeBits);
}

TEST_F(ResourceManifest, CubeAndVolumeMapsCheckTheirCelCount) {
    struct Case {
        const char* attributes;
        const char* error;
        unsigned flags;
    };
    // The cel count is rows times cols, with 1 for a missing value. When both attributes are
    // present the cube map wins: six rows pass as a cube, though 6 is no power of two. A count of
    // 0 must be rejected too. The last case multiplies to 4295032832, which would wrap to 65536 in
    // 32 bits and wrongly pass as a power of two.
    const Case cases[] = {
        {"cubemap=\"\" rows=\"2\" cols=\"3\"", nullptr, 0x20},
        {"cubemap=\"\" volumemap=\"\" rows=\"6\"", nullptr, 0x20},
        {"cubemap=\"\" rows=\"3\" cols=\"3\"",
         "Invalid CubeMap definition; must have 6 cells (check rows & cols values).", 0},
        {"volumemap=\"\" rows=\"2\" cols=\"2\"", nullptr, 0x40},
        {"volumemap=\"\" rows=\"1\" cols=\"3\"",
         "Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).", 0},
        {"volumemap=\"\" rows=\"0\"",
         "Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).", 0},
        {"volumemap=\"\" rows=\"65536\" cols=\"65537\"",
         "Invalid VolumeMap definition; must have a pow2 cell count (check rows & cols values).", 0},
    };
    for (const Case& c : cases) {
        ResourceManager manager(nullptr);
        WriteManifest("res.xml", std::string("<Resources id=\"G\">\n<Image id=\"a\" path=\"a.png\" ") +
                                     c.attributes + "/>\n</Resources>\n");
        const bool ok = manager.ReadManifest("res.xml");
        EXPECT_EQ(ok, c.error == nullptr) << c.attributes;
        // The record is registered before its cel count is checked, so it must exist in failing
        // cases as well. The flags column is compared for successful cases only.
        auto* res = static_cast<ImageRes*>(manager.FindResource(ResType_Image, "a"));
        ASSERT_NE(res, nullptr) << c.attributes;
        if (c.error)
            EXPECT_EQ(manager.GetErrorText(), std::string(c.error) + " on Line 4 in File 'res.xml'");
        else
            EXPECT_EQ(res->GetImageFlags(), c.flags) << c.attributes;
    }
}

TEST_F(ResourceManifest, AnimationAttributesCompleteTheCelAnimation) {
    ASSERT_TRUE(Read("<Resources id=\"G\">"
                     "<Image id=\"loop\" path=\"a.png\" anim=\"LOOP\" cols=\"3\" framedelay=\"4\" "
                     "perframedelay=\"50,,30\"/>"
                     "<Image id=\"trail\" path=\"b.png\" anim=\"once\" cols=\"2\" perframedelay=\"50,\"/>"
                     "<Image id=\"ping\" path=\"c.png\" anim=\"pingpong\" cols=\"4\" framemap=\"3,3\"/>"
                     "<Image id=\"ends\" path=\"d.png\" anim=\"once\" rows=\"3\" framedelay=\"5\" begindelay=\"20\" "
                     "enddelay=\"40\"/>"
                     "<Image id=\"still\" path=\"e.png\" anim=\"none\" framedelay=\"9\"/>"
                     "</Resources>\n"))
        << mManager.GetErrorText();

    const AnimInfo& loop = Image("loop")->mAnimInfo;
    EXPECT_EQ(loop.mAnimType, AnimType_Loop);
    // The empty middle entry takes the frame delay of 4, so the total is 50 + 4 + 30 = 84.
    EXPECT_EQ(loop.mPerFrameDelay, (std::vector<int>{50, 4, 30}));
    EXPECT_EQ(loop.mTotalAnimTime, 84);

    // No frame delay is given here, so the cel without a value gets the default of 1.
    EXPECT_EQ(Image("trail")->mAnimInfo.mPerFrameDelay, (std::vector<int>{50, 1}));

    const AnimInfo& ping = Image("ping")->mAnimInfo;
    // Ping-pong builds its own map and replaces the given "3,3". Four cels run forward and then
    // back without repeating either end, which makes 2 * 4 - 2 = 6 entries.
    EXPECT_EQ(ping.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(ping.mNumCels, 6);

    const AnimInfo& ends = Image("ends")->mAnimInfo;
    // The begin and end delays replace those of the first and last cel, leaving 5 in the middle:
    // 20 + 5 + 40 = 65.
    EXPECT_EQ(ends.mPerFrameDelay, (std::vector<int>{20, 5, 40}));
    EXPECT_EQ(ends.mTotalAnimTime, 65);

    const AnimInfo& still = Image("still")->mAnimInfo;
    EXPECT_EQ(still.mAnimType, AnimType_None);
    EXPECT_EQ(still.mFrameDelay, 1) << "animation attributes are not read without an animation";
}

TEST_F(ResourceManifest, UnknownAnimationTypeFails) {
    // An empty value is an error and does not mean "none". The image is registered before its
    // animation type is checked, so it stays.
    for (const char* value : {"", "bounce"}) {
        ResourceManager manager(nullptr);
        WriteManifest("res.xml", std::string("<Resources id=\"G\">\n<Image id=\"a\" path=\"a.png\" anim=\"") + value +
                                     "\"/>\n</Resources>\n");
        EXPECT_FALSE(manager.ReadManifest("res.xml"));
        EXPECT_EQ(manager.GetErrorText(), "Invalid animation type. on Line 4 in File 'res.xml'") << value;
        EXPECT_NE(manager.FindResource(ResType_Image, "a"), nullptr);
    }
}

TEST_F(ResourceManifest, SoundOptionsKeepDefaultsForNonNumbers) {
    ASSERT_TRUE(Read("<Resources id=\"G\">"
                     "<Sound id=\"a\" path=\"a.wav\" volume=\"0.25\" pan=\"-300\"/>"
                     "<Sound id=\"b\" path=\"b.wav\" volume=\"loud\" pan=\"left\"/>"
                     "</Resources>\n"))
        << mManager.GetErrorText();
    EXPECT_DOUBLE_EQ(Sound("a")->mVolume, 0.25);
    EXPECT_EQ(Sound("a")->mPan, -300);
    // A value that is no number leaves the field at its default, -1.0 for the volume and 0 for the
    // pan. Reading the manifest also leaves mSoundId at -1.
    EXPECT_DOUBLE_EQ(Sound("b")->mVolume, -1.0);
    EXPECT_EQ(Sound("b")->mPan, 0);
    EXPECT_EQ(Sound("a")->mSoundId, -1);
}

TEST_F(ResourceManifest, FontOptionsAndSystemFonts) {
    ASSERT_TRUE(Read("<Resources id=\"G\"><SetDefaults path=\"fonts\"/>"
                     "<Font id=\"sys\" path=\"!sys:Sans\" size=\"14\" bold=\"\" underline=\"no\"/>"
                     "<Font id=\"file\" path=\"main.txt\" size=\"0\" image=\"strip.png\" tags=\"A, B\"/>"
                     "</Resources>\n"))
        << mManager.GetErrorText();
    const FontRes* sys = FontRecord("sys");
    EXPECT_TRUE(sys->mSysFont);
    // The "!sys:" marker is stripped and the default folder is not applied, because the rest is a
    // font name and not a file.
    EXPECT_EQ(sys->mPath, "Sans");
    EXPECT_EQ(sys->mSize, 14);
    // underline="no" still turns underlining on, as presence alone decides.
    EXPECT_TRUE(sys->mBold && sys->mUnderline);
    EXPECT_FALSE(sys->mItalic || sys->mShadow);
    const FontRes* file = FontRecord("file");
    EXPECT_FALSE(file->mSysFont);
    EXPECT_EQ(file->mPath, "fonts/main.txt");
    EXPECT_EQ(file->mImagePath, "strip.png") << "a strip image gets no default path";
    EXPECT_EQ(file->mTags, "A, B");
    // A size of 0 is accepted for a font read from a file; the loop below shows that a system font
    // rejects it.
    EXPECT_EQ(file->mSize, 0);

    // Zero and a missing size must fail alike. The bold attribute is there to show where reading
    // stops.
    for (const char* size : {" size=\"0\"", ""}) {
        ResourceManager manager(nullptr);
        WriteManifest("res.xml", std::string("<Resources id=\"G\">\n<Font id=\"f\" path=\"!sys:Sans\"") + size +
                                     " bold=\"\"/>\n</Resources>\n");
        EXPECT_FALSE(manager.ReadManifest("res.xml"));
        EXPECT_EQ(manager.GetErrorText(), "SysFont needs point size on Line 4 in File 'res.xml'");
        auto* font = static_cast<FontRes*>(manager.FindResource(ResType_Font, "f"));
        ASSERT_NE(font, nullptr);
        EXPECT_FALSE(font->mBold) << "styles after the size are not read";
    }
}

TEST_F(ResourceManifest, EffectsAndAnimationsTakeTheCommonAttributes) {
    ASSERT_TRUE(Read("<Resources id=\"G\"><SetDefaults path=\"fx\"/>"
                     "<RenderEffect id=\"glow\" path=\"glow.quilfx\" srcpath=\"glow.src\"/>"
                     "<RenderEffect id=\"plain\" path=\"plain.quilfx\" srcpath=\"\"/>"
                     "<QuilAnim path=\"anims/spin.qam\"/><PIEffect path=\"sparks.ppf\"/>"
                     "</Resources>\n"))
        << mManager.GetErrorText();
    auto* glow = static_cast<RenderEffectRes*>(mManager.FindResource(ResType_RenderEffect, "glow"));
    // The source path gets the default folder like the main path does, but an empty one stays
    // empty instead of becoming "fx/".
    EXPECT_EQ(glow->mSrcFilePath, "fx/glow.src");
    EXPECT_EQ(static_cast<RenderEffectRes*>(mManager.FindResource(ResType_RenderEffect, "plain"))->mSrcFilePath, "");
    EXPECT_EQ(mManager.FindResource(ResType_QuilAnim, "spin")->mPath, "fx/anims/spin.qam");
    EXPECT_EQ(mManager.FindResource(ResType_PIEffect, "sparks")->mType, ResType_PIEffect);
    // An empty group name counts the resources of all groups. Here one group holds everything, so
    // both counts are 4: two render effects, one animation and one particle file.
    EXPECT_EQ(mManager.GetNumResources(""), 4);
    EXPECT_EQ(mManager.GetNumResources("G"), 4);
}

TEST_F(ResourceManifest, ReadingTwiceFailsWhereRereadingUpdates) {
    const std::string first = "<Resources id=\"G\">\n"
                              "<Image id=\"a\" path=\"a.png\" variant=\"red\" x=\"5\" rows=\"2\" a4r4g4b4=\"\"/>\n"
                              "<Image id=\"gone\" path=\"gone.png\"/>\n"
                              "</Resources>\n";
    ASSERT_TRUE(Read(first));
    EXPECT_FALSE(mManager.ReadManifest("res.xml"));
    EXPECT_EQ(mManager.GetErrorText(), "Resource already defined. on Line 4 in File 'res.xml'");

    // mManager now carries an error, so the reread part needs a manager without one.
    ResourceManager manager(nullptr);
    ASSERT_TRUE(manager.ReadManifest("res.xml"));
    auto* gone = static_cast<ImageRes*>(manager.FindResource(ResType_Image, "gone"));
    auto* pixels = new MemoryImage();
    // Gives "gone" image data, so that the last checks can tell dropping the data from dropping
    // the record.
    ASSERT_TRUE(manager.ReplaceImage("gone", pixels));
    ImageRes* kept = static_cast<ImageRes*>(manager.FindResource(ResType_Image, "a"));

    WriteManifest("res.xml", "<Resources id=\"G\">\n<Image id=\"a\" path=\"b.png\"/>\n</Resources>\n");
    EXPECT_TRUE(manager.RereadManifest("res.xml")) << manager.GetErrorText();
    // The record is updated in place, so pointers taken before the reread remain usable.
    EXPECT_EQ(manager.FindResource(ResType_Image, "a"), kept);
    EXPECT_EQ(kept->mPath, "b.png");
    // The variant survives although the new element lacks it, while the offset, the rows and the
    // a4r4g4b4 switch fall back to their defaults.
    EXPECT_EQ(kept->mVariant, "red");
    EXPECT_EQ(kept->mX, 0);
    EXPECT_EQ(kept->mRows, 1);
    EXPECT_FALSE(kept->mA4R4G4B4);
    EXPECT_EQ(kept->mDefinedGeneration, 1);
    EXPECT_EQ(manager.FindResource(ResType_Image, "gone"), gone) << "the record stays registered";
    EXPECT_EQ(gone->mImage.GetImage(), nullptr) << "its data goes with its element";
    // The path map has to follow the changed path and lead to the same record.
    EXPECT_EQ(manager.mPathMap.at("B.PNG"), kept);
}

TEST_F(ResourceManifest, AnEarlierFailureIsKept) {
    // With an error already set, the read still registers its records but returns false, and the
    // first text is not overwritten. This is why the loops above use a new manager for each case.
    mManager.Fail("first");
    EXPECT_FALSE(Read("<Resources id=\"G\"><Image path=\"a.png\"/></Resources>\n"));
    EXPECT_EQ(mManager.GetErrorText(), "first");
    EXPECT_NE(Image("a"), nullptr);
}

} // namespace
} // namespace Gliv
