// The quest map's buttons: their sounds, moving between relics, going back
// to the mode picker with a picture of the map for its Quest orb, asking to
// quit, and starting a quest with the board zooming out of its button.

#include "game/menus/QuestMenu.h"

#include "framework/ButtonWidget.h"
#include "game/app/CrystalBall.h"
#include "game/app/OrvoApp.h"
#include "game/app/QuestDataParser.h"
#include "game/app/ScreenCapture.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/SharedRenderTarget.h"
#include "widgets/WidgetManager.h"

#include <memory>
#include <utility>

namespace Gliv {

namespace {

constexpr double kFlyInPitch = 8.0;
constexpr int kMapLeft = 160;

int ArtHeight() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200; }

void Play(int soundResourceId, double volume, double pitch = 0.0) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(soundResourceId), 0, volume, pitch);
}

bool IsQuestButton(int id) {
    return (id >= QuestMenu::kQuestButtonId && id < QuestMenu::kQuestButtonId + QuestMenu::kQuestsPerRelic) ||
           (id >= QuestMenu::kDoneButtonId && id < QuestMenu::kDoneButtonId + QuestMenu::kQuestsPerRelic);
}

// The quest file may hold fewer quests than the map has buttons.
bool QuestExists(int quest) {
    return gOrvoApp != nullptr && gOrvoApp->mQuestParser != nullptr && quest >= 0 &&
           quest < static_cast<int>(gOrvoApp->mQuestParser->mQuestData.size());
}

} // namespace

void QuestMenu::ButtonPress(int id) {
    if (id >= kQuestButtonId)
        Play(SOUND_QUEST_MENU_BUTTON1, 0.7);
    else if (id == kPrevId || id == kNextId)
        Play(SOUND_BUTTON_PRESS, 1.0);
}

void QuestMenu::ButtonMouseEnter(int id) {
    if (id >= kQuestButtonId)
        Play(SOUND_QUEST_MENU_BUTTON_MOUSEOVER1, 0.5);
    else
        Play(SOUND_BUTTON_MOUSEOVER, 1.0);
}

void QuestMenu::ButtonDepress(int id) {
    Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    if (id == kPrevId || id == kNextId) {
        if (IsBusy())
            return;
        mShowNextGlow = false;
        if (profile != nullptr)
            profile->mNewRelicHint = false;
        // No wrapping: the first relic has no previous one, the last no next.
        const int step = id == kPrevId ? kRelicCount - 1 : 1;
        const int relic = (mCurrentRelic + step) % kRelicCount;
        if (relic != (id == kPrevId ? kRelicCount - 1 : 0)) {
            mCurrentRelic = relic;
            mScrollTarget = relic;
            if (profile != nullptr)
                profile->mQuestRelic = relic;
        }
        Play(SOUND_BUTTON_RELEASE, 1.0);
        return;
    }
    if (id == kBackId) {
        if (!IsBusy())
            ReturnToPlayMenu();
        return;
    }
    if (id == kQuitId) {
        if (gOrvoApp != nullptr)
            gOrvoApp->DoQuitDialog();
        return;
    }
    if (!IsQuestButton(id))
        return;
    if (IsBusy()) {
        // Honoured by the update once the map is idle again.
        mPendingPress = id;
        mPendingPressTick = mTickCount;
        return;
    }
    StartQuestSlot(id % kDoneButtonId % kQuestButtonId);
}

void QuestMenu::ReturnToPlayMenu() {
    OrvoApp* app = gOrvoApp;
    if (app == nullptr)
        return;

    // The map as it stands, for the Quest orb to shrink back with, drawn
    // into the orb's own target, which stays locked while the orb shows it.
    auto* mainMenu = dynamic_cast<MainMenu*>(app->mMainMenu);
    PlayMenu* picker = mainMenu != nullptr ? mainMenu->mPlayMenu : nullptr;
    CrystalBall* orb = picker != nullptr ? picker->mOrbs[PlayMenu::kQuest] : nullptr;
    DeviceImage* picture = orb != nullptr ? CaptureScreen(orb->mBackgroundTarget, "QuestMenu") : nullptr;

    app->ShowPlayMenu();
    if (orb != nullptr && picture != nullptr) {
        orb->mBackground = static_cast<MemoryImage*>(picture);
        orb->mBackgroundSrcX = 0;
        orb->mBackgroundSrcWidth = 0;
    }

    if (mBackground != nullptr) {
        // It may outlive the map until the safe delete.
        mBackground->mOccluder = nullptr;
        if (mBackground->mParent != nullptr)
            mBackground->mParent->RemoveWidget(mBackground);
        app->SafeDeleteWidget(mBackground);
        mBackground = nullptr;
    }
    if (mParent != nullptr)
        mParent->RemoveWidget(this);
    app->SafeDeleteWidget(this);
    if (app->mQuestMenu == this)
        app->mQuestMenu = nullptr;
    app->ResetUpdateTimers(false);

    if (mVictoryCounter <= 0)
        Play(SOUND_BUTTON_PRESS, 1.0);
    Play(SOUND_BACKTOMAIN, 1.0);
}

void QuestMenu::StartQuestSlot(int slot) {
    OrvoApp* app = gOrvoApp;
    const int quest = mCurrentRelic * kQuestsPerRelic + slot;
    if (app == nullptr || slot < 0 || slot >= kQuestsPerRelic || !QuestExists(quest))
        return;
    mShowNextGlow = false;
    if (app->mProfile != nullptr)
        app->mProfile->mNewRelicHint = false;
    mSocketsOnTop = false;
    mCurrentQuest = slot;

    // The map as it stands, for the board to grow over.
    auto mapPicture = std::make_unique<SharedRenderTarget>();
    if (CaptureScreen(*mapPicture, "QuestMapEntry") == nullptr)
        mapPicture.reset();
    IAppBoard* before = app->mBoard;
    app->StartQuest(quest);
    // A start the application refused leaves the map on screen.
    if (app->mBoard == nullptr || app->mBoard == before)
        return;
    if (mBackground != nullptr)
        mBackground->SetVisible(false);
    SetVisible(false);

    // The open button is laid out every update, also while the done one shows.
    const QuestMenuBtn* button = mQuestButtons[slot];
    const int centreX = button != nullptr ? button->mX + button->mWidth / 2 : 0;
    const int centreY = button != nullptr ? button->mY + button->mHeight / 2 : 0;
    const float toUnits = 1200.0f / static_cast<float>(ArtHeight());
    const int zoomX = static_cast<int>(static_cast<float>(centreX - kMapLeft * ArtHeight() / 1200) * toUnits);
    const int zoomY = static_cast<int>(static_cast<float>(centreY) * toUnits);
    if (auto* board = dynamic_cast<QuestBoard*>(app->mBoard))
        board->StartEntryZoom(zoomX, zoomY, std::move(mapPicture));
    mAnnouncementTargetX = zoomX;
    mAnnouncementTargetY = zoomY;
    Play(SOUND_CLICKFLYIN, 1.0, kFlyInPitch);
}

// Escape goes back to the mode picker as the Back button does.
void QuestMenu::KeyDown(KeyCode key) {
    if (key == KeyCode_Escape)
        ButtonDepress(kBackId);
    else
        Widget::KeyDown(key);
}

} // namespace Gliv
