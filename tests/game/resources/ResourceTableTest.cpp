// The resource table the generator writes, checked through the table of the
// fixture manifest (ResourceTableFixture.xml): ids, kinds, placements, name
// lookup, binding by group; and the manifests the generator refuses.

#include "tools/restable/FixtureResourceTable.h"

#include "animation/QuilAnim.h"
#include "game/resources/CustomResourceManager.h"
#include "resources/ResourceTestSupport.h"
#include "tools/animation/QamWriter.h"
#include "tools/restable/ResourceTableWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace Gliv {
namespace {

using namespace FixtureTable;
using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Compares the generated table with what the reader makes of the same manifest, then binds it to
// loaded groups, then feeds the generator manifests it must refuse. Binding needs an order: the
// manager loads a group, the group's Bind function fills the ids, and deleting the group empties
// them. The lookups take only an id and no manager, so what is bound is state shared by the whole
// program.
TEST(ResourceTable, IdsFollowTheManifestAndAnswerOnlyForTheirKind) {
    // Every record the game's reader makes has the id of its name, and each
    // image its placement read the reader's way.
    ResourceApp app;
    // Only the manifest is read and nothing is loaded, so ids and placements must be known from
    // the table alone.
    ResourceManager manager(&app);
    ASSERT_TRUE(manager.ReadManifest(RESTABLE_FIXTURE_MANIFEST)) << manager.GetErrorText();
    int records = 0;
    for (ResMap* map : {&manager.mImageMap, &manager.mSoundMap, &manager.mFontMap, &manager.mQuilAnimMap,
                        &manager.mPIEffectMap, &manager.mRenderEffectMap}) {
        for (const auto& [name, res] : *map) {
            ++records;
            const int id = GetResourceIdByName(name);
            ASSERT_GE(id, 0) << name;
            EXPECT_EQ(GetResourceIdByName(std::string(name)), id);
            if (res->mType == ResType_Image) {
                EXPECT_EQ(GetImageOffsetXById(id), static_cast<ImageRes*>(res)->mX) << name;
                EXPECT_EQ(GetImageOffsetYById(id), static_cast<ImageRes*>(res)->mY) << name;
            }
        }
    }
    // Each record found an id above; equal totals also show when the table has an entry too many.
    EXPECT_EQ(records, RESOURCE_ID_COUNT);

    // Derived ids and the reader's decimal form: " 30px" is 30, "+40" is 40.
    EXPECT_EQ(GetResourceIdByName("IMAGE_badge_strip"), IMAGE_badge_strip);
    EXPECT_EQ(GetImageOffsetXById(IMAGE_CURSOR), 12);
    EXPECT_EQ(GetImageOffsetYById(IMAGE_CURSOR), -7);
    EXPECT_EQ(GetImageOffsetXById(IMAGE_badge_strip), 30);
    EXPECT_EQ(GetImageOffsetYById(IMAGE_BAR), 40);

    // Near misses: cut short, one letter too long, wrong case and a trailing space. A lookup that
    // compared only a prefix or ignored case would accept one of them.
    const char* unknown[] = {"", "IMAGE_CURS", "IMAGE_CURSORS", "image_cursor", "IMAGE_CURSOR "};
    for (const char* name : unknown)
        EXPECT_EQ(GetResourceIdByName(name), -1) << "'" << name << "'";
    EXPECT_EQ(GetResourceIdByName(static_cast<const char*>(nullptr)), -1);
    // The 14 characters are the 12 of IMAGE_CURSOR, a zero byte and an x. A lookup that stopped at
    // the zero byte would wrongly find the cursor.
    EXPECT_EQ(GetResourceIdByName(std::string("IMAGE_CURSOR\0x", 14)), -1);

    // One id below the range, one just past its end and one that is valid but belongs to a sound.
    // All three must give the neutral answer without reading another kind's entry.
    for (int id : {-1, static_cast<int>(RESOURCE_ID_COUNT), static_cast<int>(SOUND_CLICK)}) {
        EXPECT_EQ(GetImageById(id), nullptr) << id;
        EXPECT_EQ(GetImageOffsetXById(id), 0) << id;
        EXPECT_EQ(GetImageOffsetYById(id), 0) << id;
    }
    // Sounds answer -1 instead of 0 when there is nothing, because 0 is a valid loaded sound id.
    EXPECT_EQ(GetSoundById(IMAGE_CURSOR), -1);
    EXPECT_EQ(GetSoundById(-1), -1);
    EXPECT_EQ(GetSoundById(SOUND_CLICK), -1) << "not loaded";
    EXPECT_EQ(GetFontById(SOUND_CLICK), nullptr);
    EXPECT_EQ(GetQuilAnimById(PIEFFECT_SPARKLE), nullptr);
    EXPECT_EQ(GetPIEffectById(EFFECT_GRAYSCALE), nullptr);
    EXPECT_EQ(GetRenderEffectById(QUILANIM_SPIN), nullptr);
}

class ResourceTableBinding : public ResourceFolderTest {
protected:
    // Puts the manifest and the files it names in place before the manager reads it. No floor.tga
    // is written, and the "2DOnly" group relies on that to fail later.
    void SetUp() override {
        std::filesystem::create_directories(mFolders.WorkDir() / "properties");
        std::filesystem::copy_file(RESTABLE_FIXTURE_MANIFEST, mFolders.WorkDir() / "properties/resources.xml");
        WriteSolidImage("images/768/cursor.tga", 2, 2, 0xFF102030);
        // The strip is 8 pixels wide and its cels are checked to be 2 wide, so it is cut into four
        // columns.
        WriteSolidImage("images/768/ui/badge_strip.tga", 8, 2, 0xFFFFFFFF);
        WriteSolidImage("images/768/bar.tga", 4, 1, 0xFF00FF00);
        WriteSpinAnimation();
        mManager = std::make_unique<CustomResourceManager>(&mApp);
        mManager->mSourceArtRes = 1200;
        mManager->mArtRes = 768;
        ASSERT_TRUE(mManager->ReadManifest("properties/resources.xml")) << mManager->GetErrorText();
    }

    // One image placed at frame 0 of a sprite.
    void WriteSpinAnimation() {
        // The animation is built in memory and written as a real file, so the ordinary loader
        // reads it.
        QamFile file;
        file.mBounds = TRect<int>(0, 0, 4, 4);
        file.mImages = {QamImageEntry()};
        file.mImages[0].mName = "dot";
        QamFrame frame;
        frame.mAdds = {QamAdd()};
        frame.mMoves = {QamMove()};
        file.mMainSprite.mName = "main";
        file.mMainSprite.mFrames = {frame};
        const std::vector<unsigned char> bytes = WriteQam(file);
        // Building the string from iterators keeps zero bytes, which a C string would end at.
        WriteText("anims/spin.qam", std::string(bytes.begin(), bytes.end()));
        // The animation names its image "dot", and the file of that name lies beside spin.qam.
        WriteSolidImage("anims/dot.tga", 2, 2, 0xFFFFFFFF);
    }

    ResourceApp mApp;
    std::unique_ptr<CustomResourceManager> mManager;
};

TEST_F(ResourceTableBinding, BindingALoadedGroupFillsItsIdsAndUnloadingClearsThem) {
    // Loading has to come before binding: the Bind function looks for resources the manager
    // already holds.
    ASSERT_TRUE(mManager->LoadResources("Init")) << mManager->GetErrorText();
    ASSERT_TRUE(BindInitResources(mManager.get())) << mManager->GetErrorText();

    Image* cursor = GetImageById(IMAGE_CURSOR);
    ASSERT_NE(cursor, nullptr);
    // The table hands out the manager's own pointer, not a copy, which is why deleting the group
    // has to clear the ids.
    EXPECT_EQ(cursor, mManager->GetImage("IMAGE_CURSOR").GetImage());
    EXPECT_EQ(cursor->GetWidth(), 2);
    EXPECT_EQ(GetImageById(IMAGE_badge_strip)->GetCelWidth(), 2);
    EXPECT_NE(GetImageById(IMAGE_CANVAS), nullptr);
    EXPECT_NE(GetFontById(FONT_LABEL), nullptr);
    // The "init" section joins the group "Init".
    EXPECT_GE(GetSoundById(SOUND_CLICK), 0);
    EXPECT_EQ(GetSoundById(SOUND_CLICK), mManager->GetLoadedSoundId("SOUND_CLICK"));
    EXPECT_EQ(GetSoundById(SOUND_CHIME), mManager->GetLoadedSoundId("SOUND_CHIME"));
    EXPECT_NE(GetSoundById(SOUND_CLICK), GetSoundById(SOUND_CHIME));
    EXPECT_EQ(GetImageById(IMAGE_BAR), nullptr) << "another group";

    // After the group is deleted its ids must answer null, or -1 for a sound, so that callers
    // cannot reach freed resources.
    mManager->DeleteResources("Init");
    EXPECT_EQ(GetImageById(IMAGE_CURSOR), nullptr);
    EXPECT_EQ(GetImageById(IMAGE_badge_strip), nullptr);
    EXPECT_EQ(GetImageById(IMAGE_CANVAS), nullptr);
    EXPECT_EQ(GetFontById(FONT_LABEL), nullptr);
    EXPECT_EQ(GetSoundById(SOUND_CLICK), -1);
}

TEST_F(ResourceTableBinding, BindingAGroupThatDidNotLoadFailsWithTheManagersError) {
    // Nothing has been loaded yet, so binding stops with an error naming the resource it could not
    // find. A null manager below must give false too and not be dereferenced.
    EXPECT_FALSE(BindLoaderResources(mManager.get()));
    EXPECT_EQ(mManager->GetErrorText(), "Image resource not found: IMAGE_BAR");
    EXPECT_FALSE(BindLoaderResources(nullptr));

    // The same manager binds the group once it is loaded, so the earlier failure does not stick.
    ASSERT_TRUE(mManager->LoadResources("Loader")) << mManager->GetErrorText();
    ASSERT_TRUE(BindLoaderResources(mManager.get())) << mManager->GetErrorText();
    EXPECT_NE(GetImageById(IMAGE_BAR), nullptr);
    QuilAnim* spin = GetQuilAnimById(QUILANIM_SPIN);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin, mManager->GetQuilAnim("QUILANIM_SPIN"));

    // A record whose file is missing fails the binding with the loader's message.
    EXPECT_FALSE(mManager->LoadResources("2DOnly"));
    // The failed load does not count as loaded: binding fails as well, and the id stays null
    // instead of pointing at a half-made image.
    EXPECT_FALSE(Bind2DOnlyResources(mManager.get()));
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load image: images\\1200\\floor.tga");
    EXPECT_EQ(GetImageById(IMAGE_FLOOR), nullptr);
}

class ResourceTableReader : public ResourceFolderTest {};

TEST_F(ResourceTableReader, RefusesWhatStartUpWouldRefuseAndIdsThatAreNoNames) {
    struct Case {
        const char* body;
        const char* error;
    };
    const Case cases[] = {
        {"<Resources id=\"A\">\n<Image id=\"X\" path=\"x\"/>\n</Resources>\n"
         "<Resources id=\"B\">\n<Image id=\"X\" path=\"y\"/>\n</Resources>\n",
         "Resource already defined. on Line 7"},
        {"<Resources id=\"A\">\n<Image id=\"X\" path=\"x\"/>\n<Sound id=\"X\" path=\"x\"/>\n</Resources>\n",
         "Resource id 'X' is used by a Image and a Sound; the table needs one name per id. on Line 5"},
        {"<Resources id=\"A\">\n<Image id=\"2X\" path=\"x\"/>\n</Resources>\n",
         "Resource id '2X' is not a usable C++ name. on Line 4"},
        {"<Resources id=\"A\">\n<Image path=\"ui/title.screen.png\"/>\n</Resources>\n",
         "Resource id 'title.screen' is not a usable C++ name. on Line 4"},
        {"<Resources id=\"A\">\n<Image id=\"RESOURCE_ID_COUNT\" path=\"x\"/>\n</Resources>\n",
         "Resource id 'RESOURCE_ID_COUNT' is not a usable C++ name. on Line 4"},
        {"<Resources id=\"A\">\n<Image id=\"X\"/>\n</Resources>\n", "No path specified. on Line 4"},
        {"<Resources id=\"A\">\n<Music id=\"X\" path=\"x\"/>\n</Resources>\n", "Invalid Section 'Music' on Line 4"},
        {"<Resources id=\"A\">\n<Image id=\"X\" path=\"x\" anim=\"spin\"/>\n</Resources>\n",
         "Invalid animation type. on Line 4"},
        {"<Resources id=\"A\">\n<Image id=\"X\" path=\"x\"/>\n</Resources\n", ""},
        {"<Resources id=\"A-B\">\n<Image id=\"X\" path=\"x\"/>\n</Resources>\n",
         "Group 'A-B' cannot name a Bind function (letters, digits and '_' only)."},
        {"<Resources id=\"A\">\n</Resources>\n", "The manifest bad.xml declares no resources."},
    };
    for (const Case& c : cases) {
        WriteManifest("bad.xml", c.body);
        // A new table and error text for each case, so nothing is carried over from the previous
        // refusal.
        ResTable::ResourceTable table;
        std::string error;
        EXPECT_FALSE(ResTable::ReadResourceTable("bad.xml", &table, &error)) << c.body;
        EXPECT_FALSE(error.empty()) << c.body;
        // Only as many characters as the case gives are compared, so a case may state just the
        // start of a message.
        EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.body;
    }
    ResTable::ResourceTable table;
    std::string error;
    // A file that does not exist is tried on its own, since the loop above writes a manifest for
    // each case.
    EXPECT_FALSE(ResTable::ReadResourceTable("missing.xml", &table, &error));
    EXPECT_EQ(error, "Resource file not found: missing.xml");
}

} // namespace
} // namespace Gliv
