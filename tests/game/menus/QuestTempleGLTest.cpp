// The quest map's temple drawn on the built data at art 600: the mesh through
// the map's camera at relic 0 and turned to relic 2 and raised, and the flat
// layers used without a 3D device, scrolled and lowered, their placements
// scaled to the art like their pictures. Each picture is
// held, four times smaller, against a golden picture under tests/data/menus.
// GLIV_UPDATE_GOLDEN writes the pictures instead.

#include "game/GameGLScene.h"
#include "game/MeshGraphicsDriver.h"
#include "game/app/OrvoP3DListener.h"
#include "game/app/QuestTempleMesh.h"
#include "game/effects/GoldenPicture.h"
#include "game/menus/QuestMenu.h"
#include "graphics/Mesh.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kShrink = 4;

class QuestTemplePictures : public Testing::GLSceneSuite<kWidth, kHeight> {
protected:
    QuestTemplePictures() : GLSceneSuite(std::make_unique<Testing::MeshGraphicsDriver>()) {}

    void SetUp() override {
        Testing::GameGLSceneOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.backBufferHeight = kHeight;
        options.artRes = 600;
        options.serveResources = true;
        SetUpScene(options);
        if (IsSkipped() || HasFatalFailure())
            return;
        mApp.LoadQuestConfigs();
        ASSERT_TRUE(LoadQuestTempleMesh(mApp));
        mMap = std::make_unique<QuestMenu>();
    }

    void TearDown() override {
        mMap.reset();
        mApp.ProcessSafeDeleteWidgets();
        if (mDevice)
            mApp.DeleteMeshes();
        TearDownScene();
    }

    void ExpectPicture(const std::string& name, bool device3D) {
        const Testing::ScenePicture picture =
            RenderScene([&](Graphics& g) { mMap->DrawTemple(&g); }, device3D);
        EXPECT_TRUE(Testing::MatchesGoldenPicture(
            Testing::ShrinkPicture(picture.mPixels, picture.mWidth, picture.mHeight, kShrink), kWidth / kShrink,
            kHeight / kShrink, "menus/" + name));
    }

    std::unique_ptr<QuestMenu> mMap;
};

TEST_F(QuestTemplePictures, MeshThroughTheCamera) {
    struct Case {
        double scroll;
        double shift;
        const char* picture;
    };
    for (const Case& c : {Case{0.0, 0.0, "quest_temple_relic0.png"}, Case{2.0, 0.0, "quest_temple_relic2.png"},
                          Case{0.0, 0.6, "quest_temple_raised.png"}}) {
        SCOPED_TRACE(c.picture);
        mMap->mScroll = c.scroll;
        mMap->mVerticalShift.SetConstant(c.shift);
        ExpectPicture(c.picture, true);
    }
}

TEST_F(QuestTemplePictures, FlatLayersWithout3D) {
    ASSERT_TRUE(mResources->LoadResources("2DOnly") && Bind2DOnlyResources(mResources.get()));
    struct Case {
        double scroll;
        double shift;
        const char* picture;
    };
    for (const Case& c : {Case{0.0, 0.0, "quest_temple_flat_relic0.png"},
                          Case{3.0, 0.0, "quest_temple_flat_relic3.png"},
                          Case{1.0, 0.2, "quest_temple_flat_lowered.png"}}) {
        SCOPED_TRACE(c.picture);
        mMap->mScroll = c.scroll;
        mMap->mVerticalShift.SetConstant(c.shift);
        ExpectPicture(c.picture, false);
    }
}

} // namespace
} // namespace Gliv
