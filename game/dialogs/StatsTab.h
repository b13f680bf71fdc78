#pragma once

// The statistics page of the records screen: the player's rank bar and three
// panels of lifetime statistics read from the profile.

#include "game/dialogs/TabPage.h"

#include <string>

namespace Gliv {

class RankBarWidget;
struct PlayerData;

class StatsTab : public TabPage {
public:
    static constexpr int kBarWidthUnits = 1120;
    static constexpr int kPanelCount = 3;

    StatsTab();
    ~StatsTab() override;

    void Draw(Graphics* g) override;

    // The colour with the most gems matched, with its colour tag; an earlier
    // colour wins a tie, and "N/A" when none was matched.
    static std::wstring FavoriteColorText(const PlayerData& player);
    // Whole percent of the forty quests done.
    static int QuestCompletionPercent(const PlayerData& player);
    static std::wstring TimePlayedText(int seconds);
    // One line per item of a panel, 0 to 2.
    static std::wstring PanelLabels(int panel);
    static std::wstring PanelValues(int panel, const PlayerData& player);

    RankBarWidget* mRankBar = nullptr;
};

} // namespace Gliv
