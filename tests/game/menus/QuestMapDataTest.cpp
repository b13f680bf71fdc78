// The quest map's data in the built data folder: every resource the map and
// its relics name is in the manifest under its kind and loads; the layers of
// each relic are placed where the art tool drew their sockets, gems, glass
// and glints; the buttons carry the looks the map asks for; and the files
// the map opens by path (temple mesh, sky) are there.

#include "foundation/StringUtils.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/RelicOutlines.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"

#include "resources/ResourceTestSupport.h"
#include "tools/art/QuestMapArt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::ResourceApp;

struct Named {
    ResMap* mMap;
    std::string mName;
};

class QuestMapData : public testing::Test {
protected:
    void SetUp() override
    {
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mAccelerated = true;
        mManager.mSourceArtRes = 1200;
        mManager.mArtRes = 1200;
        ASSERT_TRUE(mManager.ReadManifest("properties/resources.xml")) << mManager.GetErrorText();
    }

    std::string RelicImage(int relic, const std::string& layer, int index) const
    {
        return "IMAGE_QUESTOBJECT_" + std::string(Tools::QuestRelicName(relic)) + "_" + layer + "_" +
               std::to_string(index);
    }

    ImageRes* FindImage(const std::string& name)
    {
        auto found = mManager.mImageMap.find(name);
        return found == mManager.mImageMap.end() ? nullptr : static_cast<ImageRes*>(found->second);
    }

    // Loads an image resource; null when it is missing or fails.
    Image* LoadImage(const std::string& name)
    {
        ImageRes* res = FindImage(name);
        if (!res)
            return nullptr;
        bool fromProgram = false;
        if (!mManager.DoLoadResource(res, &fromProgram))
            return nullptr;
        return res->mImage.GetImage();
    }

    std::vector<Named> NamesTheMapAsksFor()
    {
        std::vector<Named> names;
        auto images = [&](std::initializer_list<std::string> list) {
            for (const std::string& name : list)
                names.push_back({&mManager.mImageMap, name});
        };
        for (int relic = 0; relic < kRelicCount; ++relic) {
            const std::string name = Tools::QuestRelicName(relic);
            images({"IMAGE_QUESTOBJECT_" + name + "_OBJECT", "IMAGE_QUESTOBJECT_MASK" + std::to_string(relic + 1),
                    RelicImage(relic, "GLINT", 1)});
            for (int i = 1; i <= 4; ++i)
                images({RelicImage(relic, "GHOST", i), RelicImage(relic, "FILLED", i), RelicImage(relic, "GREEN", i),
                        RelicImage(relic, "GREEN_GLASS", i)});
            for (int a = 0; a < 4; ++a)
                images({"IMAGE_QUESTMENU_PROGRESS_" + std::to_string(relic + 1) + "_" + std::to_string(a)});
        }
        images({"IMAGE_QUESTOBJECT_STREAK", "IMAGE_QUESTOBJECT_STREAK2", "IMAGE_QUESTOBJECT_STREAK3",
                "IMAGE_QUESTOBJ_GLOW", "IMAGE_QUESTOBJ_GLOW2", "IMAGE_QUESTOBJ_GLOW_FX",
                "IMAGE_QUESTOBJ_FINAL_GLOW_TRANS", "IMAGE_QUESTOBJ_FINAL_GLOW_TRANS2", "IMAGE_QUESTOBJ_GLOW_FINAL",
                "IMAGE_QUESTMENU_PREV", "IMAGE_QUESTMENU_NEXT", "IMAGE_QUESTMENU_NEXTGLOW",
                "IMAGE_QUESTMENU_PROGRESS_PANE", "IMAGE_QUESTMENU_PERCENTAGE_WINDOW", "IMAGE_QUESTMENU_PROGRESS_BOX",
                "IMAGE_QUESTMENU_NAVLEFT", "IMAGE_QUESTMENU_NAVRIGHT", "IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON",
                "IMAGE_QUESTMENU_GHOSTSOCKETGLINT", "IMAGE_OVERWORLD_BACK_BUTTON", "IMAGE_MAIN_MENU_QUIT_BUTTON",
                "IMAGE_2DONLY_QUESTMENU_FLOOR", "IMAGE_2DONLY_QUESTMENU_BACKPILLARS",
                "IMAGE_2DONLY_QUESTMENU_FRONTPILLARS"});
        for (const char* challenge : {"ALCHEMY", "AVALANCHE", "BALANCE", "BUTTERFLIES", "GOLD_RUSH", "ICE_STORM",
                                      "POKER", "SANDSTORM", "STRATAMAX", "TIME_BOMB", "WALL_BLAST",
                                      "BURIED_TREASURE"})
            images({std::string("IMAGE_QUESTMENU_") + challenge});
        for (const char* icon : {"ALCHEMY", "AVALANCHE", "BALANCE", "BUTTERFLY", "GOLD_RUSH", "ICE_STORM",
                                 "POKER_COPY", "SANDSTORM", "STRATAMAX", "TIME_BOMB", "WALL_BLAST", "BURIED_TREASURE"})
            images({std::string("IMAGE_QUESTMENU_ICON_") + icon});
        for (int i = 1; i <= 12; ++i)
            images({"IMAGE_QUESTMENU_BTN_SPARKLES" + std::to_string(i)});
        for (const char* sound :
             {"SOUND_QUEST_MENU_BUTTON1", "SOUND_QUEST_MENU_BUTTON_MOUSEOVER1", "SOUND_QUEST_NOTIFY", "SOUND_QUEST_ORB1",
              "SOUND_QUEST_ORB3", "SOUND_QUEST_AWARD_WREATH", "SOUND_QUESTMENU_RELICREVEALED_RUMBLE",
              "SOUND_QUESTMENU_RELICREVEALED_OBJECT", "SOUND_QUESTMENU_RELICCOMPLETE_RUMBLE",
              "SOUND_QUESTMENU_RELICCOMPLETE_OBJECT", "SOUND_BOMB_EXPLODE", "SOUND_BUTTON_PRESS",
              "SOUND_BUTTON_RELEASE", "SOUND_BUTTON_MOUSEOVER", "SOUND_BACKTOMAIN", "SOUND_CLICKFLYIN"})
            names.push_back({&mManager.mSoundMap, sound});
        for (const char* font : {"FONT_FLAREGOTHIC32", "FONT_QUEST_PERCENTAGE"})
            names.push_back({&mManager.mFontMap, font});
        for (const char* effect : {"PIEFFECT_QUESTOBJ_EMIT", "PIEFFECT_QUESTOBJ_EMIT_TOP",
                                   "PIEFFECT_QUESTOBJ_EMIT_COMPLETE", "PIEFFECT_QUESTOBJ_ORB",
                                   "PIEFFECT_QUESTOBJ_GEMGET"})
            names.push_back({&mManager.mPIEffectMap, effect});
        for (const char* anim :
             {"QUILANIM_ANIMS_QUESTFANFAREBG", "QUILANIM_ANIMS_QUESTFANFARE", "QUILANIM_ANIMS_100CREST"})
            names.push_back({&mManager.mQuilAnimMap, anim});
        return names;
    }

    Testing::ScopedHostFolders mFolders;
    ResourceApp mApp;
    CustomResourceManager mManager{&mApp};
};

TEST_F(QuestMapData, EveryNameTheMapAsksForIsDeclaredUnderItsKindAndLoads)
{
    for (const Named& named : NamesTheMapAsksFor()) {
        SCOPED_TRACE(named.mName);
        EXPECT_GE(GetResourceIdByName(named.mName), 0) << "not in the game's resource table";
        auto found = named.mMap->find(named.mName);
        ASSERT_NE(found, named.mMap->end()) << "not declared as the kind the map uses";
        bool fromProgram = false;
        EXPECT_TRUE(mManager.DoLoadResource(found->second, &fromProgram)) << mManager.GetErrorText();
        mManager.mError.clear();
        mManager.mHasFailed = false;
    }
}

// A layer's placement is its top-left corner relative to the relic image's,
// so its centre there, less half the relic image, is where the art put it.
TEST_F(QuestMapData, RelicLayersArePlacedWhereTheArtDrewThem)
{
    for (int relic = 0; relic < kRelicCount; ++relic) {
        SCOPED_TRACE(relic);
        const Tools::RelicLayout& layout = Tools::QuestRelicLayout(relic);
        ImageRes* object = FindImage("IMAGE_QUESTOBJECT_" + std::string(Tools::QuestRelicName(relic)) + "_OBJECT");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->mX, 0);
        EXPECT_EQ(object->mY, 0);
        auto expectCentre = [&](const std::string& name, double x, double y, double size) {
            ImageRes* res = FindImage(name);
            ASSERT_NE(res, nullptr) << name;
            EXPECT_NEAR(res->mX + size / 2 - layout.width / 2, x, 0.5) << name;
            EXPECT_NEAR(res->mY + size / 2 - layout.height / 2, y, 0.5) << name;
        };
        for (int i = 0; i < 4; ++i) {
            expectCentre(RelicImage(relic, "GHOST", i + 1), layout.orbs[i].x, layout.orbs[i].y, Tools::kRelicOrbSize);
            expectCentre(RelicImage(relic, "FILLED", i + 1), layout.orbs[i].x, layout.orbs[i].y,
                         Tools::kRelicOrbSize);
            expectCentre(RelicImage(relic, "GREEN", i + 1), layout.greens[i].x, layout.greens[i].y,
                         Tools::kRelicGreenSize);
            ImageRes* glass = FindImage(RelicImage(relic, "GREEN_GLASS", i + 1));
            ASSERT_NE(glass, nullptr);
            EXPECT_EQ(glass->mX, layout.glass[i].x + layout.width / 2);
            EXPECT_EQ(glass->mY, layout.glass[i].y + layout.height / 2);
        }
        for (std::size_t i = 0; i < layout.glints.size(); ++i)
            expectCentre(RelicImage(relic, "GLINT", static_cast<int>(i) + 1), layout.glints[i].x, layout.glints[i].y,
                         Tools::kRelicGlintSize);
        // The map draws glints until a name is missing: no stray one beyond.
        EXPECT_EQ(FindImage(RelicImage(relic, "GLINT", static_cast<int>(layout.glints.size()) + 1)), nullptr);
    }
}

TEST_F(QuestMapData, ButtonsCarryTheLooksTheMapUses)
{
    // Previous and next: normal, over, down and disabled.
    for (const char* name : {"IMAGE_QUESTMENU_PREV", "IMAGE_QUESTMENU_NEXT"}) {
        Image* image = LoadImage(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->mNumCols * image->mNumRows, 4) << name;
    }
    // Quest medallions: normal, over and down, all of one size, so a slot
    // lays out alike whatever its challenge.
    Image* reference = LoadImage("IMAGE_QUESTMENU_TIME_BOMB");
    ASSERT_NE(reference, nullptr);
    for (const char* name : {"IMAGE_QUESTMENU_ALCHEMY", "IMAGE_QUESTMENU_SANDSTORM", "IMAGE_QUESTMENU_POKER",
                             "IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON"}) {
        Image* image = LoadImage(name);
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->mNumCols * image->mNumRows, 3) << name;
        EXPECT_EQ(image->GetCelWidth(), reference->GetCelWidth()) << name;
        EXPECT_EQ(image->GetCelHeight(), reference->GetCelHeight()) << name;
    }
}

TEST_F(QuestMapData, FilesTheMapOpensByPathAreThere)
{
    const std::filesystem::path data(GAME_DATA_DIR);
    for (const char* path : {"questtemple.p3d", "images/1200/backgrounds/quest/quest.qam",
                             "images/1200/backgrounds/quest/flattenedqam.png",
                             "images/NonResize/2donly/questmenu/background.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(data / path)) << path;
}

// The width and height a PNG file's header gives, or zeros.
std::pair<int, int> PngSize(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return {0, 0};
    auto big = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
    return {big(16), big(20)};
}

// With 3D the map lays its sky from 822 units a relic left of the map's own
// left edge, 160 units left of the screen; the map itself spans 1920 units.
// At every relic the sky must reach that span's right edge, or the menu
// under the map shows through at the last relics.
TEST_F(QuestMapData, TheSkyReachesTheMapsRightEdgeAtEveryRelic)
{
    const std::filesystem::path data(GAME_DATA_DIR);
    for (int art : {600, 768, 1200}) {
        SCOPED_TRACE(art);
        const auto [width, height] =
            PngSize(data / "images" / std::to_string(art) / "backgrounds" / "quest" / "flattenedqam.png");
        ASSERT_EQ(height, art);
        // A part of a unit's pixel still covers that unit.
        const int widthUnits = (width * 1200 + art - 1) / art;
        for (int relic = 0; relic < kRelicCount; ++relic)
            EXPECT_GE(-822 * relic - 160 + widthUnits, 1920 - 160) << "relic " << relic;
    }
}

// The title is written word-wrapped in its box at the top of the map. With
// the title's own font at each art height the box must hold each of the
// title's lines whole, one under the other: a word the box cannot hold
// wraps alone onto a line of its own and the title reads in broken pieces.
TEST_F(QuestMapData, TheTitleReadsInItsOwnLinesInsideItsBoxAtEveryArtHeight)
{
    const std::wstring title = QuestMenu::kTitleText;
    std::vector<std::wstring> lines(1);
    for (wchar_t c : title) {
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    for (const std::wstring& line : lines)
        EXPECT_NE(line.find(L' '), std::wstring::npos) << "a line of one word";
    for (int art : {600, 768, 1200}) {
        SCOPED_TRACE(art);
        CustomResourceManager manager(&mApp);
        manager.mSourceArtRes = 1200;
        manager.mArtRes = art;
        ASSERT_TRUE(manager.ReadManifest("properties/resources.xml")) << manager.GetErrorText();
        auto found = manager.mFontMap.find("FONT_FLAREGOTHIC32");
        ASSERT_NE(found, manager.mFontMap.end());
        bool fromProgram = false;
        ASSERT_TRUE(manager.DoLoadResource(found->second, &fromProgram)) << manager.GetErrorText();
        Font* font = static_cast<FontRes*>(found->second)->mFont;
        ASSERT_NE(font, nullptr);

        const TRect<int> box = QuestMenu::TitleBox(art);
        Graphics measure(nullptr);
        measure.SetFont(font);
        for (const std::wstring& line : lines)
            EXPECT_LE(font->StringWidth(line), box.mWidth) << "too wide: " << WStringToString(line);
        int breaks = 0;
        const int height = measure.GetWordWrappedHeight(box.mWidth, title, -1, nullptr, &breaks);
        EXPECT_EQ(breaks, static_cast<int>(lines.size()) - 1) << "the box broke a line of its own";
        EXPECT_LE(height, box.mHeight);
    }
}

} // namespace
} // namespace Gliv
