#pragma once

// A scene for the quest map on the built data, through the OpenGL device with
// the temple's model: the screen, the art's height, the shaders the driver
// finds on this renderer, the quests' settings and the relics' effects, and
// the map made by the app's own factory; and all of it given back before the
// scene goes.

#include "game/GameGLScene.h"
#include "game/MeshGraphicsDriver.h"
#include "game/QuestMapTeardown.h"
#include "game/app/QuestTempleMesh.h"
#include "game/menus/QuestMenu.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace Gliv::Testing {

class QuestMapScene : public GameGLScene {
protected:
    QuestMapScene() : GameGLScene(std::make_unique<MeshGraphicsDriver>()) {}

    void SetUpQuestMap(int width, int height, int artRes) {
        std::srand(1);
        SeedRandom(1);
        GameGLSceneOptions options;
        options.width = width;
        options.height = height;
        options.backBufferHeight = height;
        options.artRes = artRes;
        options.serveResources = true;
        SetUpScene(options);
        if (IsSkipped() || HasFatalFailure())
            return;
        mDevice->mHasVertexShader = true;
        mDevice->mHasFragmentShader = true;
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, width, height);
        mApp.LoadQuestConfigs();
        mApp.LoadQuestObjectEffects();
        ASSERT_TRUE(LoadQuestTempleMesh(mApp));
        mApp.mFactories.mCreateQuestMenu = [] { return new QuestMenu(); };
    }

    // Five quests done of every relic, so that all five are revealed; every
    // mode unlocked, so that no unlock notice comes over the map.
    void RevealEveryRelic() {
        for (auto& relic : mApp.mProfile->mQuestDone)
            for (int quest = 0; quest < 5; ++quest)
                relic[quest] = 1;
        for (bool& unlocked : mApp.mProfile->mModeUnlocked)
            unlocked = true;
    }

    // The map opened on relic 2 and run for updates updates; null when it
    // does not show.
    QuestMenu* ShowOnRelic2(int updates) {
        mApp.mProfile->mQuestRelic = 2;
        mApp.ShowQuestMenu(false);
        auto* map = dynamic_cast<QuestMenu*>(mApp.mQuestMenu);
        if (map == nullptr)
            return nullptr;
        for (int i = 0; i < updates; ++i)
            mApp.UpdateFrames();
        return map;
    }

    void TearDown() override {
        DiscardQuestMap(mApp);
        DeleteQuestObjectEffects(mApp);
        if (mDevice)
            mApp.DeleteMeshes();
        TearDownScene();
    }
};

} // namespace Gliv::Testing
