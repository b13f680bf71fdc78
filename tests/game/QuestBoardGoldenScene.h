#pragma once

// A quest board of one kind drawn through OpenGL at 600-line art on a
// 960 x 600 screen, the application serving the loaded resources and the
// curves running on the test's own clock: the set-up shared by the golden
// pictures of the boards that stand as quests and as secret modes.

#include "foundation/CurvedVal.h"
#include "game/GameGLScene.h"
#include "game/effects/GoldenPicture.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

constexpr int kQuestSceneWidth = 960;
constexpr int kQuestSceneHeight = 600;

template <class BoardType>
class QuestBoardGoldenScene : public GLSceneSuite<kQuestSceneWidth, kQuestSceneHeight> {
protected:
    // pngVariable names the folder the whole frames are also written to.
    explicit QuestBoardGoldenScene(const char* pngVariable) : mPngVariable(pngVariable) {}

    void SetUp() override {
        SetUpScene({.width = kQuestSceneWidth,
                    .height = kQuestSceneHeight,
                    .backBufferHeight = kQuestSceneHeight,
                    .artRes = 600,
                    .serveResources = true});
    }

    void PrepareApp() override { CurvedVal::SetUpdateCounter(&mCurveClock); }

    void TearDown() override {
        mApp.mBoard = nullptr;
        mBoard.reset();
        TearDownScene();
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // The board of a quest or of the secret mode, its tutorial seen, sized
    // to the screen and reset from the seed.
    void Seat(int questId, bool secret, const std::map<std::string, std::wstring>& params, int seed) {
        mApp.mProfile->SetTutorialFlag(questId, true);
        mBoard.reset(NewQuestBoard<BoardType>(questId, secret));
        mBoard->SetParams(params);
        mBoard->Resize(0, 0, kQuestSceneWidth, kQuestSceneHeight);
        mApp.mBoard = mBoard.get();
        mBoard->mRand.Seed(seed);
        mBoard->Reset();
    }

    // The board filled and run until it comes to rest.
    void Settle() {
        mBoard->FillInBlanks(false);
        for (int tick = 0; tick < 3000 && !mBoard->IsBoardStill(); ++tick) {
            ++mCurveClock;
            mBoard->DoUpdate();
        }
        ASSERT_TRUE(mBoard->IsBoardStill());
    }

    // The rectangle of the frame, every colour averaged over factor x factor.
    static std::vector<std::uint32_t> Crop(const std::vector<std::uint32_t>& frame, int x0, int y0, int width,
                                           int height, int factor) {
        std::vector<std::uint32_t> part(static_cast<size_t>(width * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                part[static_cast<size_t>(y * width + x)] =
                    frame[static_cast<size_t>((y0 + y) * kQuestSceneWidth + x0 + x)];
        return ShrinkPicture(part, width, height, factor);
    }

    void Keep(const std::vector<std::uint32_t>& frame, const std::string& name) {
        if (const char* folder = std::getenv(mPngVariable))
            WritePicturePng(frame, kQuestSceneWidth, kQuestSceneHeight, std::string(folder) + "/" + name);
    }

    const char* mPngVariable;
    int mCurveClock = 0;
    std::unique_ptr<BoardType> mBoard;
};

} // namespace Gliv::Testing
