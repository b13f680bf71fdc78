// The relics' masks on the quest map: each relic's rays show where its mask
// was written, whatever depth the hall left under it, with one depth clear a
// frame however many relics are drawn.

#include "game/GameGLScene.h"
#include "game/MeshGraphicsDriver.h"
#include "game/QuestMapTeardown.h"
#include "game/app/QuestTempleMesh.h"
#include "game/menus/QuestMenu.h"
#include "game/menus/QuestObject.h"
#include "graphics/opengl/GLCalls.h"
#include "widgets/WidgetManager.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

constexpr int kIntroUpdates = 200;

// What the watch does to the relics' drawing.
enum class MaskTamper {
    // Nothing: the frame as the game draws it.
    None,
    // The depth cleared to gUnderMask under each mask, as though the hall
    // had left it there.
    DepthUnder,
    // The masks' draws left out.
    NoMask,
    // The rays' draws (those that test the mask, greater or equal) left
    // out.
    NoRays,
};

GLCalls gPlainCalls;
MaskTamper gTamper = MaskTamper::None;
double gUnderMask = 1.0;
// Depth clears before the frame's first mask and from it on.
int gClearsBefore = 0;
int gClearsAfter = 0;
bool gMaskSeen = false;
bool gLastWasMask = false;

bool DrawWritesMaskOnly() {
    GLboolean colour[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, colour);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && depthWrites == GL_TRUE && !colour[0] && !colour[1] &&
           !colour[2] && !colour[3];
}

bool DrawTestsMask() {
    GLint func = GL_ALWAYS;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    return glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && depthWrites == GL_FALSE && func == GL_GEQUAL;
}

// False when the draw is to be left out.
bool BeforeDraw() {
    const bool mask = DrawWritesMaskOnly();
    const bool firstOfMask = mask && !gLastWasMask;
    gLastWasMask = mask;
    gMaskSeen = gMaskSeen || mask;
    switch (gTamper) {
    case MaskTamper::None:
        return true;
    case MaskTamper::DepthUnder:
        if (firstOfMask) {
            const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            glDisable(GL_SCISSOR_TEST);
            glClearDepth(gUnderMask);
            gPlainCalls.Clear(GL_DEPTH_BUFFER_BIT);
            glClearDepth(1.0);
            if (scissor == GL_TRUE)
                glEnable(GL_SCISSOR_TEST);
        }
        return true;
    case MaskTamper::NoMask:
        return !mask;
    case MaskTamper::NoRays:
        return !DrawTestsMask();
    }
    return true;
}

// Watches the device's draws and depth clears while it lives.
class MaskWatch {
public:
    explicit MaskWatch(MaskTamper tamper) {
        gTamper = tamper;
        gClearsBefore = gClearsAfter = 0;
        gMaskSeen = gLastWasMask = false;
        gPlainCalls = gGL;
        gGL.DrawArrays = [](unsigned mode, int first, int count) {
            if (BeforeDraw())
                gPlainCalls.DrawArrays(mode, first, count);
        };
        gGL.DrawElements = [](unsigned mode, int count, unsigned type, const void* indices) {
            if (BeforeDraw())
                gPlainCalls.DrawElements(mode, count, type, indices);
        };
        gGL.Clear = [](unsigned bits) {
            if ((bits & GL_DEPTH_BUFFER_BIT) != 0)
                ++(gMaskSeen ? gClearsAfter : gClearsBefore);
            gPlainCalls.Clear(bits);
        };
    }
    ~MaskWatch() {
        gGL = gPlainCalls;
        gTamper = MaskTamper::None;
    }
    MaskWatch(const MaskWatch&) = delete;
    MaskWatch& operator=(const MaskWatch&) = delete;
};

// The map at each art height, the screen a third wider.
class QuestRelicMask : public Testing::GameGLScene, public ::testing::WithParamInterface<int> {
protected:
    QuestRelicMask() : GameGLScene(std::make_unique<Testing::MeshGraphicsDriver>()) {}

    static void SetUpTestSuite() { OpenContext("QuestRelicMask", 1600, 1200); }
    static void TearDownTestSuite() { CloseContext(); }

    void SetUp() override {
        std::srand(1);
        SeedRandom(1);
        const int height = GetParam();
        Testing::GameGLSceneOptions options;
        options.width = height * 4 / 3;
        options.height = height;
        options.backBufferHeight = height;
        options.artRes = height;
        options.serveResources = true;
        SetUpScene(options);
        if (IsSkipped() || HasFatalFailure())
            return;
        mDevice->mHasVertexShader = true;
        mDevice->mHasFragmentShader = true;
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, options.width, height);
        mApp.LoadQuestConfigs();
        mApp.LoadQuestObjectEffects();
        ASSERT_TRUE(LoadQuestTempleMesh(mApp));
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    }

    void TearDown() override {
        Testing::DiscardQuestMap(mApp);
        Testing::DeleteQuestObjectEffects(mApp);
        if (mDevice)
            mApp.DeleteMeshes();
        TearDownScene();
    }

    // The map opened on relic 2 once its intro has run; with revealed, five
    // quests done of every relic (all five revealed), else a fresh profile
    // (relic 2 a ghost).
    QuestMenu* ShowOnRelic2(bool revealed) {
        if (revealed) {
            for (auto& relic : mApp.mProfile->mQuestDone)
                for (int quest = 0; quest < 5; ++quest)
                    relic[quest] = 1;
            for (bool& unlocked : mApp.mProfile->mModeUnlocked)
                unlocked = true;
        }
        mApp.mProfile->mQuestRelic = 2;
        mApp.ShowQuestMenu(false);
        auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
        if (map == nullptr)
            return nullptr;
        for (int i = 0; i < kIntroUpdates; ++i)
            mApp.UpdateFrames();
        return map;
    }

    Testing::ScenePicture DrawFrame(MaskTamper tamper, double underMask = 1.0) {
        gUnderMask = underMask;
        MaskWatch watch(tamper);
        Testing::ScenePicture picture = RenderScene([&](Graphics& g) { mApp.mWidgetManager->DrawWidgetsTo(&g); });
        mClearsBefore = gClearsBefore;
        mClearsAfter = gClearsAfter;
        return picture;
    }

    // Each frame as the game draws it against the frame drawn with the
    // depth cleared under every mask (to the cleared depth, as each relic
    // once cleared it itself, and to the hall's blit depth and just farther
    // than the rays are drawn), and the rays drawn with no mask against no
    // rays at all. The frame before sets the depth the frame starts from.
    void CheckFrames(bool rays, const char* what) {
        DrawFrame(MaskTamper::None);
        const Testing::ScenePicture game = DrawFrame(MaskTamper::None);
        // The hall's camera clears the depth as the frame starts; the masks
        // are cleared once, after the relics.
        EXPECT_EQ(mClearsBefore, 1) << what;
        EXPECT_EQ(mClearsAfter, 1) << what;
        // The device's 2D projection passes a blit's depth on as its z, which
        // the window's depth range halves into 0..1.
        const auto window = [](float blit) { return (static_cast<double>(blit) + 1.0) / 2.0; };
        for (const double under : {1.0, window(0.5f),
                                   window(QuestObject::MaskDepth(0) + QuestObject::kMaskDepthStep)}) {
            const Testing::ScenePicture over = DrawFrame(MaskTamper::DepthUnder, under);
            ASSERT_EQ(over.mPixels.size(), game.mPixels.size());
            EXPECT_TRUE(over.mPixels == game.mPixels)
                << what << ": under the masks " << under << ", largest difference "
                << Testing::LargestChannelDifference(over.mPixels, game.mPixels);
            EXPECT_EQ(mClearsAfter, 1) << what;
        }
        const Testing::ScenePicture noRays = DrawFrame(MaskTamper::NoRays);
        EXPECT_EQ(noRays.mPixels != game.mPixels, rays) << what << ": the rays show";
        const Testing::ScenePicture noMask = DrawFrame(MaskTamper::NoMask);
        EXPECT_TRUE(noMask.mPixels == noRays.mPixels)
            << what << ": rays without their mask, largest difference "
            << Testing::LargestChannelDifference(noMask.mPixels, noRays.mPixels);
    }

    int mClearsBefore = 0;
    int mClearsAfter = 0;
};

// A fresh profile's map at rest on its ghost relic, as its rays turn.
TEST_P(QuestRelicMask, TheGhostRelicsRaysShowOnItsMaskWhateverDepthLiesUnderIt) {
    QuestMenu* map = ShowOnRelic2(false);
    ASSERT_NE(map, nullptr);
    QuestObject* relic = map->mRelics[2];
    ASSERT_NE(relic, nullptr);
    ASSERT_EQ(relic->mState, QuestObject::kGhost);
    ASSERT_FALSE(relic->mStreamers2.empty());
    constexpr int kUpdatesApart = 9;
    for (int frame = 0; frame < 3; ++frame) {
        for (int i = 0; i < kUpdatesApart; ++i)
            mApp.UpdateFrames();
        CheckFrames(true, frame == 0 ? "frame 0" : frame == 1 ? "frame 1" : "frame 2");
    }
}

// Five relics revealed, held half-way between two: both write their masks
// in one frame, the later one's rays passing none of the earlier's mask.
TEST_P(QuestRelicMask, TwoRelicsMasksInOneFrameNeedOneClear) {
    QuestMenu* map = ShowOnRelic2(true);
    ASSERT_NE(map, nullptr);
    map->mScroll = map->mScrollTarget = 2.5;
    mApp.UpdateFrames();
    int drawn = 0;
    for (QuestObject* relic : map->mRelics)
        drawn += relic != nullptr && relic->mVisibility > 0.0f ? 1 : 0;
    ASSERT_EQ(drawn, 2);
    bool rays = false;
    for (QuestObject* relic : map->mRelics)
        rays = rays || (relic != nullptr && relic->mVisibility > 0.0f && !relic->mStreamers2.empty());
    CheckFrames(rays, "between relics 2 and 3");
}

INSTANTIATE_TEST_SUITE_P(ArtHeights, QuestRelicMask, ::testing::Values(600, 768, 1200));

} // namespace
} // namespace Gliv
