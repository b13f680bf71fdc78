#pragma once

// The quest map the application keeps while a quest is played, reduced to
// its widget: there only to be shown again, through its entry, which counts
// the times it was asked.

#include "game/app/AppFactories.h"
#include "game/board/Announcement.h"
#include "widgets/Widget.h"

namespace Gliv::Testing {

class KeptQuestMap : public IQuestMenu {
public:
    Widget* GetWidget() override { return &mWidget; }
    void Show() override {
        ++mShows;
        mWidget.SetVisible(true);
    }
    int GetCurrentRelic() override { return 0; }
    int GetCurrentQuest() override { return 0; }
    bool IsCurrentQuestDone() override { return false; }
    void SetAnnouncement(Announcement* announcement, bool) override { delete announcement; }
    void ShowBackground() override {}
    void BoardReturning() override {}

    Widget mWidget;
    int mShows = 0;
};

} // namespace Gliv::Testing
