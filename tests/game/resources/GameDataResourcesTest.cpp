// The built data folder against the manifest it carries: every resource the
// manifest names loads through the game's manager at every art height, and
// every group binds to the game's resource table.

#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"

#include "resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace Gliv {
namespace {

using Testing::ResourceApp;

// The sound loader tries these after the path, in this order.
bool SoundFileExists(const std::string& path) {
    std::string file = path;
    std::replace(file.begin(), file.end(), '\\', '/');
    for (const char* extension : {".wav", ".ogg", ".au", ".caf"}) {
        if (std::filesystem::is_regular_file(std::filesystem::path(GAME_DATA_DIR) / (file + extension)))
            return true;
    }
    return false;
}

TEST(GameDataResources, EveryResourceLoadsAtEveryArtHeightAndEveryGroupBinds) {
    for (int artRes : {600, 768, 1200}) {
        SCOPED_TRACE("art height " + std::to_string(artRes));
        Testing::ScopedHostFolders folders;
        folders.EnterFolder(GAME_DATA_DIR);
        ResourceApp app;
        // Big art then loads from the art height's own folder as well.
        app.mAccelerated = true;
        CustomResourceManager manager(&app);
        manager.mSourceArtRes = 1200;
        manager.mArtRes = artRes;
        ASSERT_TRUE(manager.ReadManifest("properties/resources.xml")) << manager.GetErrorText();

        int records = 0;
        for (ResMap* map : {&manager.mImageMap, &manager.mSoundMap, &manager.mFontMap, &manager.mQuilAnimMap,
                            &manager.mPIEffectMap, &manager.mRenderEffectMap}) {
            for (const auto& [id, res] : *map) {
                ++records;
                EXPECT_GE(GetResourceIdByName(id), 0) << id << " is not in the game's table";
                if (res->mProgramSupplied)
                    continue;
                bool fromProgram = false;
                if (!manager.DoLoadResource(res, &fromProgram)) {
                    ADD_FAILURE() << id << ": " << manager.GetErrorText();
                }
                manager.mError.clear();
                manager.mHasFailed = false;
                if (res->mType == ResType_Sound && res->mPath.rfind("!ref:", 0) != 0) {
                    EXPECT_TRUE(SoundFileExists(res->mPath)) << id << ": no sound file for " << res->mPath;
                }
            }
        }
        EXPECT_EQ(records, RESOURCE_ID_COUNT) << "the built manifest differs from the one the table was made of";

        EXPECT_TRUE(BindInitResources(&manager)) << manager.GetErrorText();
        EXPECT_TRUE(BindLoaderResources(&manager)) << manager.GetErrorText();
        EXPECT_TRUE(BindLoadingThreadResources(&manager)) << manager.GetErrorText();
        EXPECT_TRUE(Bind2DOnlyResources(&manager)) << manager.GetErrorText();
        EXPECT_NE(GetImageById(IMAGE_CURSOR_POINTER), nullptr);
        EXPECT_TRUE(app.mFatalErrors.empty()) << WStringToString(app.mFatalErrors.front());
    }
}

} // namespace
} // namespace Gliv
