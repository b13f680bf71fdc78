// The game's resource manager: image and font paths come from the records'
// "path" attributes in the art folder of the running art height; "!" gives an
// empty image of the record's own.

#include "game/resources/CustomResourceManager.h"

#include "graphics/DeviceImage.h"
#include "resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Gliv {
namespace {

using Testing::ResourceApp;
using Testing::ResourceFolderTest;

// Loads images and fonts from small manifests and finds out which file the manager chose. Load
// writes a manifest and builds a new manager for one art height, after which a test asks for
// resources by id. Image tests give each art folder its own colour, so one pixel names the folder;
// font tests read the path out of the error text. Each Load replaces the manager, so resources of
// the earlier one are not to be used afterwards.
class CustomResourceManagerTest : public ResourceFolderTest {
protected:
    // The body becomes the single group G. Both art heights are set before the manifest is read. A
    // failing ASSERT here leaves only this helper, and the calling test runs on.
    void Load(int artRes, const std::string& body) {
        WriteManifest("res.xml", "<Resources id=\"G\">\n" + body + "</Resources>\n");
        mManager = std::make_unique<CustomResourceManager>(&mApp);
        mManager->mSourceArtRes = 1200;
        mManager->mArtRes = artRes;
        ASSERT_TRUE(mManager->ReadManifest("res.xml")) << mManager->GetErrorText();
    }

    ResourceApp mApp;
    // Declared after mApp, so the manager is destroyed before the app it was given.
    std::unique_ptr<CustomResourceManager> mManager;
};

TEST_F(CustomResourceManagerTest, ImagesLoadFromTheArtFolderOfTheRunningHeight) {
    // Opaque red, green and blue stand for the folders 600, 768 and 1200, in the order of heights.
    const uint32_t colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    const int heights[] = {600, 768, 1200};
    for (int i = 0; i < 3; ++i)
        WriteSolidImage("images/" + std::to_string(heights[i]) + "/gems/red.tga", 2, 2, colors[i]);
    // The default path is not the art folder: the attribute alone names the file.
    const std::string body = "<SetDefaults path=\"art\"/>\n"
                             "<Image id=\"gem\" path=\"gems/red.tga\" nopal=\"\"/>\n"
                             "<Image id=\"big\" path=\"gems/red.tga\" variant=\"big\" 2dbig=\"\" nopal=\"\"/>\n"
                             "<Image id=\"alias\" path=\"!ref:gem\"/>\n";
    for (bool accelerated : {false, true}) {
        // Set before Load, so the new manager sees the mode from its start.
        mApp.mAccelerated = accelerated;
        for (int i = 0; i < 3; ++i) {
            Load(heights[i], body);
            const std::string where = std::to_string(heights[i]) + (accelerated ? " 3D" : " 2D");
            MemoryImage* gem = mManager->LoadImage("gem").GetMemoryImage();
            ASSERT_NE(gem, nullptr) << where << ": " << mManager->GetErrorText();
            EXPECT_EQ(gem->GetBits()[0], colors[i]) << where;
            // Big art keeps its 1200 folder without 3D, as the base loader decides.
            MemoryImage* big = mManager->LoadImage("big").GetMemoryImage();
            ASSERT_NE(big, nullptr) << where << ": " << mManager->GetErrorText();
            // At height 600 the big image is red (colors[0]) with acceleration and blue
            // (colors[2]) without it, while the plain image is red both times.
            EXPECT_EQ(big->GetBits()[0], accelerated ? colors[i] : colors[2]) << where;
            // A "!ref:" path gives the very image of the record it names, not a second copy.
            EXPECT_EQ(mManager->LoadImage("alias").GetMemoryImage(), gem) << where;
        }
    }
}

TEST_F(CustomResourceManagerTest, BangPathGivesEachRecordItsOwnEmptyImage) {
    // Written out in full, "images\!" needs no default path.
    Load(768, "<Image id=\"spelled\" path=\"images\\!\"/>\n"
              "<SetDefaults path=\"images/1200\"/>\n"
              "<Image id=\"canvas\" path=\"!\"/>\n"
              "<Image id=\"scratch\" path=\"!\"/>\n");
    Image* bound = nullptr;
    // Bound before the image is loaded: loading must fill the variable, and unloading must set it
    // back to null so that it does not keep a stale pointer.
    mManager->BindVariable("canvas", &bound);
    MemoryImage* canvas = mManager->LoadImage("canvas").GetMemoryImage();
    ASSERT_NE(canvas, nullptr) << mManager->GetErrorText();
    // Even an empty image has to be a DeviceImage, only with a width of 0.
    EXPECT_NE(dynamic_cast<DeviceImage*>(canvas), nullptr);
    EXPECT_EQ(canvas->GetWidth(), 0);
    EXPECT_EQ(bound, canvas);
    MemoryImage* scratch = mManager->LoadImage("scratch").GetMemoryImage();
    ASSERT_NE(scratch, nullptr);
    // Two records with the same "!" path must not share an image, or drawing into one would change
    // the other.
    EXPECT_NE(scratch, canvas);
    EXPECT_NE(mManager->LoadImage("spelled").GetMemoryImage(), nullptr) << mManager->GetErrorText();
    EXPECT_FALSE(mManager->HadError());

    mManager->UnloadImage("canvas");
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(mManager->GetImage("canvas").GetImage(), nullptr);
}

TEST_F(CustomResourceManagerTest, FontsLoadFromTheArtFolderOfTheRunningHeight) {
    // A missing descriptor names the path the loader tried.
    const std::string body = "<SetDefaults path=\"fonts/1200\"/>\n"
                             "<Font id=\"plain\" path=\"main.txt\"/>\n"
                             "<Font id=\"alt\" path=\"main.txt\" path768=\"fonts/alt768.txt\"/>\n";
    // No font file is written for these cases, so each load fails on purpose and the message shows
    // the path.
    struct Case {
        int artRes;
        const char* id;
        const char* error;
    };
    const Case cases[] = {
        {600, "plain", "Failed to load font: fonts\\600\\main.txt"},
        {768, "plain", "Failed to load font: fonts\\768\\main.txt"},
        {1200, "plain", "Failed to load font: fonts\\1200\\main.txt"},
        {768, "alt", "Failed to load font: fonts/alt768.txt"},
        {1200, "alt", "Failed to load font: fonts\\1200\\main.txt"},
    };
    // At 768 the "alt" record uses its path768 attribute exactly as written, forward slashes
    // included. At 1200 that attribute does not apply, and the ordinary path is moved into the art
    // folder, giving fonts\1200\main.txt.
    for (const Case& c : cases) {
        Load(c.artRes, body);
        EXPECT_EQ(mManager->LoadFont(c.id), nullptr);
        EXPECT_EQ(mManager->GetErrorText(), c.error) << c.artRes << " " << c.id;
    }
    // A "!sys:" path names a system font and must be left alone; moved into the art folder it
    // would look for a file that does not exist.
    Load(768, "<Font id=\"sys\" path=\"!sys:Sans\" size=\"12\"/>\n");
    EXPECT_NE(mManager->LoadFont("sys"), nullptr) << mManager->GetErrorText();
}

TEST_F(CustomResourceManagerTest, RewrittenPathsStayInsideTheDataFolder) {
    // The file exists, but only by climbing out of the art folder.
    WriteSolidImage("images/outside.tga", 2, 2, 0xFFFFFFFF);
    WriteText("fonts/outside.txt", "");
    Load(768, "<SetDefaults path=\"images/1200\"/>\n"
              "<Image id=\"up\" path=\"../outside.tga\"/>\n"
              "<SetDefaults path=\"fonts/1200\"/>\n"
              "<Font id=\"upfont\" path=\"../outside.txt\"/>\n");
    // images\768\../outside.tga leads to images/outside.tga, which was written above, so this
    // failure comes from the path being refused and not from an absent file.
    EXPECT_EQ(mManager->LoadImage("up").GetImage(), nullptr);
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load image: images\\768\\../outside.tga");
    // Starts a new load between the two failures, so the message checked next has to be the font's
    // own and not the one left by the image.
    mManager->StartLoadResources("Empty");
    EXPECT_EQ(mManager->LoadFont("upfont"), nullptr);
    EXPECT_EQ(mManager->GetErrorText(), "Failed to load font: fonts\\768\\../outside.txt");
}

} // namespace
} // namespace Gliv
