#pragma once

// The records page of the title screen: three pages (high scores, badges,
// statistics), one shown at a time, chosen with three tab buttons. The title
// screen owns, places, shows and hides it.

#include "game/app/OrvoButtonListener.h"
#include "widgets/Widget.h"

namespace Gliv {

class BadgesTab;
class HighScoresTab;
class OrvoDialogButton;
class StatsTab;

class RecordsScreen : public Widget, public OrvoButtonListener {
public:
    static constexpr int kTabCount = 3;

    RecordsScreen();
    ~RecordsScreen() override;

    // Shows page 0, 1 or 2; its tab button looks pressed and cannot be pressed.
    void SetTab(int tab);

    void SetVisible(bool visible) override;
    void Draw(Graphics* g) override;
    using Widget::Resize;
    void Resize(int x, int y, int width, int height) override;
    using OrvoButtonListener::ButtonPress;
    // A tab button switches as soon as it goes down.
    void ButtonPress(int id) override;
    // The buttons play their own hover sounds.
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    HighScoresTab* mHighScoresTab = nullptr;
    BadgesTab* mBadgesTab = nullptr;
    StatsTab* mStatsTab = nullptr;
    OrvoDialogButton* mHighScoresButton = nullptr;
    OrvoDialogButton* mBadgesButton = nullptr;
    OrvoDialogButton* mStatsButton = nullptr;

private:
    Widget* GetTabPage(int tab);
    OrvoDialogButton* GetTabButton(int tab);
};

} // namespace Gliv
