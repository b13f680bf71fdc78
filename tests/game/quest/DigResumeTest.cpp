// A Diamond Mine game left and resumed through its saved game, at each art
// height the game runs at: the treasure pile comes back pixel for pixel (its
// translucent edges too, where a round trip through premultiplied colour
// would shift the colour), and the game resumed saves the very bytes it was
// resumed from, so leaving and resuming again and again changes nothing.

#include "foundation/Buffer.h"
#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/modes/DigBoard.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/quest/DigGoal.h"
#include "game/OnePlayer.h"
#include "graphics/MemoryImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr wchar_t kPlayer[] = L"Sam";
// Diamond Mine's entry in the secret modes' parameter file.
constexpr int kMineEntry = 3;

std::string Bytes(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
}

// A pile picture no drawing makes by chance: every alpha from 0 to 255 under
// colours whose low bits a premultiplied round trip loses, and transparent
// pixels that still carry a colour.
std::vector<std::uint32_t> PilePattern(size_t pixels) {
    std::vector<std::uint32_t> pattern(pixels);
    for (size_t i = 0; i < pixels; ++i) {
        const std::uint32_t alpha = static_cast<std::uint32_t>(i * 7 % 256);
        const std::uint32_t red = 0x43 + static_cast<std::uint32_t>(i % 5);
        const std::uint32_t green = static_cast<std::uint32_t>(i * 13 % 256);
        const std::uint32_t blue = 0xFF - static_cast<std::uint32_t>(i % 29);
        pattern[i] = alpha << 24 | red << 16 | green << 8 | blue;
    }
    return pattern;
}

class DigResume : public testing::TestWithParam<int> {
protected:
    DigResume() {
        Testing::GiveOnePlayer(mApp, kPlayer);
        mApp.mArtRes = GetParam();
    }

    // A Diamond Mine board started as the secret menu starts it: dealt anew
    // from the seed, or taking up the saved game.
    static std::unique_ptr<DigBoard> Deal(bool fresh) {
        auto board = std::make_unique<DigBoard>();
        QuestDataParser parser;
        const std::string path = std::string(GAME_DATA_DIR) + "/properties/secret.cfg";
        EXPECT_TRUE(parser.LoadDescriptor(path) && parser.mQuestData.size() > kMineEntry) << path;
        if (parser.mQuestData.size() > kMineEntry) {
            auto params = parser.mQuestData[kMineEntry].mParams;
            // A list the save keeps as well as the quest's parameters.
            params["ArtifactMinRows"] = L"3,5,9";
            board->SetParams(params);
        }
        board->mSecretMode = true;
        board->mQuestId = kMineEntry + QuestBoard::kSecretQuestIdBase;
        board->mRand.Seed(7);
        board->mSeededDeal = fresh;
        board->Reset();
        board->NewGame();
        return board;
    }

    static MemoryImage* Pile(DigBoard& board) {
        auto* goal = dynamic_cast<DigGoal*>(board.mGoal);
        return goal != nullptr ? goal->mTreasurePile : nullptr;
    }

    static std::vector<std::uint32_t> Pixels(MemoryImage& pile) {
        const std::uint32_t* bits = pile.GetBits();
        return std::vector<std::uint32_t>(bits, bits + pile.GetPixelCount());
    }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

TEST_P(DigResume, AGameResumedSavesWhatItWasResumedFromAndKeepsItsPile) {
    std::unique_ptr<DigBoard> left = Deal(true);
    MemoryImage* pile = Pile(*left);
    ASSERT_NE(pile, nullptr);
    // The pile spans the chest at this art height.
    ASSERT_GT(pile->mWidth, 0);
    ASSERT_GT(pile->mHeight, 0);
    const std::vector<std::uint32_t> pattern = PilePattern(pile->GetPixelCount());
    std::copy(pattern.begin(), pattern.end(), pile->GetBits());
    pile->BitsChanged();
    pile->CommitBits();
    const int countdown = dynamic_cast<DigGoal*>(left->mGoal)->mTilesUntilArtifact;
    Buffer saved;
    ASSERT_TRUE(left->SaveGameState(saved));
    ASSERT_TRUE(left->SaveGame());
    left.reset();

    // Left and resumed three times over: each resume brings back the same
    // pile and saves the same bytes.
    for (int resume = 1; resume <= 3; ++resume) {
        std::unique_ptr<DigBoard> resumed = Deal(false);
        ASSERT_TRUE(resumed->mLoadedSavedGame) << "resume " << resume;
        MemoryImage* back = Pile(*resumed);
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(Pixels(*back) == pattern) << "resume " << resume << ": the pile came back changed";
        // The next artifact is as many tiles away as when the game was left.
        EXPECT_EQ(dynamic_cast<DigGoal*>(resumed->mGoal)->mTilesUntilArtifact, countdown) << "resume " << resume;
        Buffer again;
        ASSERT_TRUE(resumed->SaveGameState(again));
        EXPECT_TRUE(Bytes(again) == Bytes(saved)) << "resume " << resume << ": the game saves differently";
        ASSERT_TRUE(resumed->SaveGame());
    }
}

// Standard definition, its tall desktops, and full detail.
INSTANTIATE_TEST_SUITE_P(ArtHeights, DigResume, testing::Values(600, 768, 1200));

} // namespace
} // namespace Gliv
