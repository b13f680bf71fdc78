// Animations find their particle effects among the application's resources,
// by path or by id, and keep them loaded while they hold them.

#include "framework/AppTestSupport.h"
#include "framework/GlivAppBase.h"
#include "particles/PIEffect.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Gliv {
namespace {

using Testing::ScopedHostFolders;

class EffectApp : public GlivAppBase {
public:
    // Switches off the single-copy check, so another running copy can't stop this test.
    EffectApp() { mSingleInstance = false; }
};

TEST(AppEffectResources, EffectsAreFoundByPathAndIdAndHeldWhileInUse)
{
    // Declared before the app so that the folders are destroyed after it.
    ScopedHostFolders folders;
    std::filesystem::create_directories(folders.WorkDir() / "properties");
    std::filesystem::create_directories(folders.WorkDir() / "effects");
    PIEffect written;
    // A default effect is enough, because the test needs only a file that loads.
    ASSERT_TRUE(written.SaveCompact((folders.WorkDir() / "effects/spark.ppf").string(), false)) << written.mError;
    // The stream is a temporary that closes at the end of this statement, so the manifest is fully
    // written before ReadManifest opens it.
    std::ofstream(folders.WorkDir() / "properties/resources.xml")
        << "<ResourceManifest><Resources id=\"Game\">\n"
           "<PIEffect id=\"PIEFFECT_SPARK\" path=\"effects/spark.ppf\"/>\n"
           "</Resources></ResourceManifest>\n";

    EffectApp app;
    ASSERT_TRUE(app.mResourceManager->ReadManifest("properties/resources.xml"))
        << app.mResourceManager->GetErrorText();

    {
        // Path and id must lead to one shared effect, not two loaded copies. Both holds end with
        // this block, and only then may the manager unload it.
        AnimEffectResource byPath = app.GetEffectResourceByPath("effects/spark.ppf");
        ASSERT_NE(byPath.mEffect, nullptr) << app.mResourceManager->GetErrorText();
        EXPECT_TRUE(byPath.mEffect->mLoaded);
        AnimEffectResource byId = app.GetEffectResource("PIEFFECT_SPARK");
        EXPECT_EQ(byId.mEffect, byPath.mEffect);
        EXPECT_EQ(app.mResourceManager->GetPIEffect("PIEFFECT_SPARK"), byPath.mEffect);
    }
    // The last hold let go: the effect is unloaded.
    EXPECT_EQ(app.mResourceManager->GetPIEffect("PIEFFECT_SPARK"), nullptr);

    for (AnimEffectResource missing :
         {app.GetEffectResourceByPath("effects/none.ppf"), app.GetEffectResource("PIEFFECT_NONE")}) {
        // An unknown path or id gives an empty resource with neither effect nor hold, so callers
        // have to test mEffect before using it.
        EXPECT_EQ(missing.mEffect, nullptr);
        EXPECT_EQ(missing.mHold, nullptr);
    }
}

} // namespace
} // namespace Gliv
