/*
 * Builds the quest map, fills it from the player's profile and keeps it correctly layered with its
 * background and the board. The constructor makes the buttons, counts finished quests into five
 * relic objects, and from those counts decides which relic is open, whether the navigation slides
 * in and whether the title fades in. Later totals and relic states are read back from the relic
 * objects, so these must exist before anything derives a state. The background is a separate
 * top-level widget: loading, showing and discarding it are handled here by hand, apart from the
 * map's own children.
 */
#include "game/app/DiscardWidget.h"
#include "game/menus/QuestMenu.h"

#include "animation/QADefinition.h"
#include "animation/QuilAnim.h"
#include "audio/CustomBassMusicInterface.h"
#include "foundation/StringUtils.h"
#include "framework/ButtonWidget.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Announcement.h"
#include "game/effects/Background.h"
#include "game/effects/EffectsManager.h"
#include "game/menus/PlayMenu.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

constexpr const char* kNavSlideInCurve = "b+0,1,0.005,1,~###      A~jhN   `#P##";
constexpr const char* kIntroShiftCurve = "b+0,1,0.005,1,~####~###    -~l3[     t#P##";
constexpr const char* kTitleFadeInCurve = "b;0,1,0.01,2,####      j####   7~###";
constexpr const char* kTitleSlideCurve = "b;0,1,0.01,2,~###      j~###   7####";
constexpr const char* kBackgroundFadeCurve = "b;0.01,1,0.02,1,####         ~~###";
constexpr const char* kMusicDipReleaseCurve = "b+0,1,0.01,0.5,~###         ~####";

// The temple animation runs at four times its file's rate.
constexpr float kTempleAnimSpeedUp = 4.0f;
// Quest buttons take the mouse this far outside their pictures.
constexpr int kQuestButtonInset = 30;

// Converts design units, laid out for an art height of 1200, to pixels. It multiplies before
// dividing to keep precision, and integer division drops the fraction towards zero: at an art
// height of 768, 30 units give 19 pixels and -160 give -102.
int Scaled(int units) { return units * gOrvoApp->mArtRes / 1200; }

// Normal, over, down and disabled looks from the image's first four cels.
void DressNavButton(ButtonWidget* button, int imageId) {
    Image* image = GetImageById(imageId);
    // Without the image the button keeps the faces it had, since the cel rectangles below can only
    // be asked of a loaded picture.
    if (image == nullptr)
        return;
    button->mFaceImage = image;
    button->mHoverImage = image;
    button->mPressedImage = image;
    button->mInactiveImage = image;
    button->mFaceRect = image->GetCelRect(0);
    button->mHoverRect = image->GetCelRect(1);
    button->mPressedRect = image->GetCelRect(2);
    button->mInactiveRect = image->GetCelRect(3);
}

} // namespace

// The order matters: the relics need the profile's counts, the relic states need the relics, and
// the slides and title need the first relic's count.
QuestMenu::QuestMenu(Widget* hidden) : mHiddenWidget(hidden) {
    if (mHiddenWidget != nullptr)
        mHiddenWidget->SetVisible(false);
    mSeeThrough = true;
    mClip = false;

    mCurrentRelic = 0;
    mLastRelic = 0;
    mSocketsOnTop = true;
    mTitleSlide.SetConstant(1.0);
    mNavSlide.SetConstant(1.0);
    mScroll = 0.0;
    mScrollTarget = 0.0;
    mCurrentQuest = -1;
    mAnnouncementTicks = 0;
    mAnnouncementFlight.SetConstant(0.0);
    mPercentageWindow.SetConstant(0.0);
    mVictorySlide.SetConstant(0.0);

    mSparkleEffects = new EffectsManager();
    mBurstEffects = new EffectsManager();

    mPrevButton = new ButtonWidget(kPrevId, this);
    mNextButton = new ButtonWidget(kNextId, this);
    DressNavButton(mPrevButton, IMAGE_QUESTMENU_PREV);
    DressNavButton(mNextButton, IMAGE_QUESTMENU_NEXT);
    for (ButtonWidget* button : {mPrevButton, mNextButton}) {
        button->mHandCursor = true;
        button->mVisible = true;
        AddWidget(button);
    }

    mButtonFade.SetConstant(0.0);

    const int inset = Scaled(kQuestButtonInset);
    for (int i = 0; i < kQuestsPerRelic; ++i) {
        // The id carries the slot: quest buttons are 1000 to 1007 and done buttons 2000 to 2007,
        // so the ranges cannot meet and subtracting the base gives the slot back.
        mQuestButtons[i] = new QuestMenuBtn(kQuestButtonId + i, this);
        mDoneButtons[i] = new QuestMenuBtn(kDoneButtonId + i, this);
        for (QuestMenuBtn* button : {mQuestButtons[i], mDoneButtons[i]}) {
            button->mSeeThrough = true;
            button->mHandCursor = true;
            button->mHitInsets = Insets(inset, inset, inset, inset);
            AddWidget(button);
        }
    }

    mBackButton = new OrvoButton(kBackId, this);
    mQuitButton = new OrvoButton(kQuitId, this);
    PlayMenu::DressCornerButton(mBackButton, IMAGE_OVERWORLD_BACK_BUTTON);
    PlayMenu::DressCornerButton(mQuitButton, IMAGE_MAIN_MENU_QUIT_BUTTON);
    for (OrvoButton* button : {mBackButton, mQuitButton}) {
        button->mHoverFadeOutStep = 0.1;
        button->mHoverFadeInStep = 0.2;
        button->mSkipFrame = true;
        button->mHandCursor = true;
        AddWidget(button);
    }

    const Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    for (int r = 0; r < kRelicCount; ++r) {
        int done = 0;
        // With no profile the loop body never runs, so each relic starts with no quests done. Any
        // non-zero mark counts as one finished quest.
        for (int q = 0; q < kQuestsPerRelic && profile != nullptr; ++q)
            done += profile->mQuestDone[r][q] != 0 ? 1 : 0;
        mRelics[r] = new QuestObject(this, r, done);
    }

    // A damaged profile may remember a relic that does not exist.
    int remembered = profile != nullptr ? profile->mQuestRelic : 0;
    if (remembered < 0 || remembered >= kRelicCount)
        remembered = 0;
    // The current relic, the shown position and its target start equal, so the map opens at rest
    // on the remembered relic instead of scrolling there from the first.
    mCurrentRelic = remembered;
    mScroll = remembered;
    mScrollTarget = remembered;

    // Takes the states straight from the new relics with the cross-fade at 0, so the progress
    // strip starts on the present availability with no change pending.
    GetRelicStates(mRelicStates);
    mRelicStatesFade.SetConstant(0.0);

    // Four finished quests reveal a relic, the same limit RelicStatesFromCounts applies as more
    // than 3; the two must change together. Until the first relic is revealed the navigation stays
    // at 1, out of the screen.
    const bool firstRevealed = mRelics[0]->mDoneCount >= 4;
    if (firstRevealed)
        mNavSlide.SetCurve(kNavSlideInCurve);
    // True only if every relic has reached its reveal: counts of 8, 8, 8, 8 and 4 pass, while a
    // single relic at 3 keeps the percentage window closed.
    bool allRevealed = true;
    for (const QuestObject* relic : mRelics)
        allRevealed = allRevealed && relic->mDoneCount >= 4;
    if (allRevealed)
        mPercentageWindow.SetConstant(1.0);

    FillButtonData();
    mShowNextGlow = profile != nullptr && profile->mNewRelicHint;
    mVerticalShift.SetCurve(kIntroShiftCurve);
    LoadBackground();

    // The title is for players who have not yet revealed a relic; for others it stays fully
    // transparent, although its slide runs in both cases.
    if (firstRevealed)
        mTitleAlpha.SetConstant(0.0);
    else
        mTitleAlpha.SetCurve(kTitleFadeInCurve);
    mTitleSlide.SetCurve(kTitleSlideCurve);

    mPercentageText.SetConstant(1.0);
    mVictoryCounter = 0;
    mVictory = false;
    mOrbHover = false;
    mPendingPress = -1;
    mPendingPressTick = 0;
}

QuestMenu::~QuestMenu() {
    delete mAnnouncement;
    mAnnouncement = nullptr;
    delete mSparkleEffects;
    mSparkleEffects = nullptr;
    delete mBurstEffects;
    mBurstEffects = nullptr;
    for (QuestObject*& relic : mRelics) {
        delete relic;
        relic = nullptr;
    }

    // Leaving the map mid-reveal must not leave the music dipped.
    if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr) {
        // The music interface outlives the map, so a dip begun by a reveal would otherwise stay
        // after the map is gone. A curve already at 0 is left alone.
        CurvedVal& dip = gOrvoApp->mMusicInterface->mDuckCurve;
        if (dip.GetOutValue() != 0.0)
            dip.SetCurveMatched(kMusicDipReleaseCurve);
    }

    // The background belongs to the widget manager, so removing the map's children below does not
    // reach it. Its occluder captures this map, and must be cleared first or a later draw would
    // call into a destroyed object.
    if (mBackground != nullptr) {
        // It may outlive the map until the safe delete.
        mBackground->mOccluder = nullptr;
        DiscardGameWidget(mBackground);
        mBackground = nullptr;
    }

    RemoveAllWidgets(true);
    mDeferredSounds.clear();
    for (ResourceRef& fanfare : mFanfare)
        fanfare.Release();
    mBtnData.clear();
}

void QuestMenu::LoadBackground() {
    // With a 3D device the sky is an animated panorama; without one it is a still picture that
    // fades in. Only the 3D sky gets an occluder, as the 2D temple is not drawn ahead of it.
    if (gOrvoApp->Is3DAccelerated()) {
        mBackground = new Background(L"images\\1200\\backgrounds\\quest\\quest.qam", true, true);
    } else {
        mBackground = new Background(L"images\\NonResize\\2donly\\questmenu\\background", true, true);
        mBackground->mClip = false;
        mBackground->mImageAlpha.SetCurve(kBackgroundFadeCurve);
    }
    // Either sky is drawn from its own left edge, not centred in the
    // 1920-unit span: the panorama's still must lie where its animation
    // does, or until the animation takes over the map opened on a later
    // relic shows the menu under it.
    if (gOrvoApp->Is3DAccelerated())
        mBackground->mOccluder = [this](Graphics* g) { return DrawTempleBeforeSky(g); };
    // The rectangle matches the one Show gives the map, so both cover the same span: at an art
    // height of 1200, from x = -160 to 1760.
    mBackground->mCentered = false;
    mBackground->Resize(Scaled(-160), 0, Scaled(1920), Scaled(1200));
    if (QuilAnim* anim = mBackground->GetAnimation(true)) {
        // The rate is multiplied in place, so this must run once per loaded animation: 30 frames a
        // second become 120, and a second pass would make it 480.
        if (anim->mRootInstance != nullptr && anim->mRootInstance->mSprite != nullptr)
            anim->mRootInstance->mSprite->mFps *= kTempleAnimSpeedUp;
        mBackground->mClip = false;
        anim->mClip = false;
    }
    // Under the map at the top level, not one of its children.
    gOrvoApp->mWidgetManager->AddWidget(mBackground);
}

// Fills the lookup from challenge name to picture ids. Assignment through the map's index lets a
// later row overwrite an earlier one with the same key, so row order matters and the 25 rows leave
// 24 entries. Keys are stored in upper case and a lookup is case-sensitive: "HIDDEN OBJECTS" is
// found, "Hidden Objects" is not.
void QuestMenu::FillButtonData() {
    struct Row {
        const wchar_t* mKey;
        int mButton;
        int mIcon;
    };
    // "Hidden Objects" is entered twice: the Sandstorm pair replaces the
    // buried treasure one. The rows after "Wall Blast" give our quest file's
    // other goals and its bomb challenges the picture of their nearest kind.
    const Row rows[] = {
        {L"Gold Lines", IMAGE_QUESTMENU_ALCHEMY, IMAGE_QUESTMENU_ICON_ALCHEMY},
        {L"Gold Lines Flip", IMAGE_QUESTMENU_ALCHEMY, IMAGE_QUESTMENU_ICON_ALCHEMY},
        {L"Filler", IMAGE_QUESTMENU_AVALANCHE, IMAGE_QUESTMENU_ICON_AVALANCHE},
        {L"Balance", IMAGE_QUESTMENU_BALANCE, IMAGE_QUESTMENU_ICON_BALANCE},
        {L"Butterflies", IMAGE_QUESTMENU_BUTTERFLIES, IMAGE_QUESTMENU_ICON_BUTTERFLY},
        {L"Dig", IMAGE_QUESTMENU_GOLD_RUSH, IMAGE_QUESTMENU_ICON_GOLD_RUSH},
        {L"Inferno", IMAGE_QUESTMENU_ICE_STORM, IMAGE_QUESTMENU_ICON_ICE_STORM},
        {L"Poker", IMAGE_QUESTMENU_POKER, IMAGE_QUESTMENU_ICON_POKER_COPY},
        {L"Hidden Objects", IMAGE_QUESTMENU_BURIED_TREASURE, IMAGE_QUESTMENU_ICON_BURIED_TREASURE},
        {L"Hidden Objects", IMAGE_QUESTMENU_SANDSTORM, IMAGE_QUESTMENU_ICON_SANDSTORM},
        {L"Clear Gems", IMAGE_QUESTMENU_STRATAMAX, IMAGE_QUESTMENU_ICON_STRATAMAX},
        {L"Clear Bombs", IMAGE_QUESTMENU_TIME_BOMB, IMAGE_QUESTMENU_ICON_TIME_BOMB},
        {L"Wall Blast", IMAGE_QUESTMENU_WALL_BLAST, IMAGE_QUESTMENU_ICON_WALL_BLAST},
        {L"Time Bomb", IMAGE_QUESTMENU_TIME_BOMB, IMAGE_QUESTMENU_ICON_TIME_BOMB},
        {L"Time Bomb (Real Time)", IMAGE_QUESTMENU_TIME_BOMB, IMAGE_QUESTMENU_ICON_TIME_BOMB},
        {L"Catch Butterflies", IMAGE_QUESTMENU_BUTTERFLIES, IMAGE_QUESTMENU_ICON_BUTTERFLY},
        {L"Score", IMAGE_QUESTMENU_STRATAMAX, IMAGE_QUESTMENU_ICON_STRATAMAX},
        {L"Preserver", IMAGE_QUESTMENU_STRATAMAX, IMAGE_QUESTMENU_ICON_STRATAMAX},
        {L"Firestorm", IMAGE_QUESTMENU_WALL_BLAST, IMAGE_QUESTMENU_ICON_WALL_BLAST},
        {L"Arsenal", IMAGE_QUESTMENU_WALL_BLAST, IMAGE_QUESTMENU_ICON_WALL_BLAST},
        {L"Detonator", IMAGE_QUESTMENU_WALL_BLAST, IMAGE_QUESTMENU_ICON_WALL_BLAST},
        {L"Gold", IMAGE_QUESTMENU_ALCHEMY, IMAGE_QUESTMENU_ICON_ALCHEMY},
        {L"Gold Yellow", IMAGE_QUESTMENU_ALCHEMY, IMAGE_QUESTMENU_ICON_ALCHEMY},
        {L"Hidden Gems", IMAGE_QUESTMENU_SANDSTORM, IMAGE_QUESTMENU_ICON_SANDSTORM},
        {L"Hidden Grid", IMAGE_QUESTMENU_SANDSTORM, IMAGE_QUESTMENU_ICON_SANDSTORM},
    };
    // The quest file's names are matched in upper case, as the boards and
    // goals match them.
    for (const Row& row : rows)
        mBtnData[Upper(std::wstring(row.mKey))] = BtnData{row.mButton, row.mIcon};
}

void QuestMenu::Resize(int x, int y, int width, int height) { Widget::Resize(x, y, width, height); }

// Typed characters are ignored here instead of going to the base class.
void QuestMenu::KeyChar(wchar_t) {}

Widget* QuestMenu::GetWidget() { return this; }

void QuestMenu::Show() {
    WidgetManager* manager = gOrvoApp->mWidgetManager;
    // Sizing and adding happen only while the map has no parent; later calls just make it visible
    // again and restore its place in the stack.
    if (mParent == nullptr) {
        Resize(Scaled(-160), 0, Scaled(1920), Scaled(1200));
        manager->AddWidget(this);
    }
    SetVisible(true);
    if (mBackground != nullptr)
        mBackground->SetVisible(true);
    // A board returning to the map zooms out over it.
    if (gOrvoApp->mBoard != nullptr) {
        // The order from front to back is board, map, background. The board counts only if it sits
        // directly under the same manager, because the map can be ordered only among its siblings.
        Widget* board = gOrvoApp->mBoard->GetWidget();
        if (board->mParent == manager)
            manager->PutBehind(this, board);
    }
    // This comes after the map has been placed, since the background's place is set relative to
    // it; done earlier, moving the map behind the board could leave the background in front of it.
    if (mBackground != nullptr && mBackground->mParent == manager)
        manager->PutBehind(mBackground, this);
    manager->SetFocus(this);
}

bool QuestMenu::IsCurrentQuestDone() {
    // Only a quest this map launched is looked up: a quest started from
    // another menu leaves the launched quest at -1.
    const Profile* profile = gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr;
    // The slot indexes the profile's table directly, so anything outside 0 to 7 must be turned
    // away first. The row is the relic now current, so the answer fits the launched quest only
    // while that relic is unchanged.
    if (profile == nullptr || mCurrentQuest < 0 || mCurrentQuest >= kQuestsPerRelic)
        return false;
    return profile->mQuestDone[mCurrentRelic][mCurrentQuest] != 0;
}

void QuestMenu::ShowBackground() {
    if (mBackground != nullptr)
        mBackground->SetVisible(true);
}

// The constructor turns this flag on; clearing it takes the sockets out of the overlay when a
// board comes back to the map.
void QuestMenu::BoardReturning() { mSocketsOnTop = false; }

// Adds the relics' own counts, not the profile's marks; a missing relic adds nothing. Counts of 8,
// 5, 2, 0 and 0 give 15.
int QuestMenu::GetTotalQuestsDone() {
    int total = 0;
    for (const QuestObject* relic : mRelics)
        total += relic != nullptr ? relic->mDoneCount : 0;
    return total;
}

// Writes into the caller's array and leaves the displayed states alone unless that array is
// passed, so new availability can be compared with what the strip shows.
void QuestMenu::GetRelicStates(int states[kRelicCount]) {
    int counts[kRelicCount];
    for (int r = 0; r < kRelicCount; ++r)
        counts[r] = mRelics[r] != nullptr ? mRelics[r]->mDoneCount : 0;
    RelicStatesFromCounts(counts, states);
}

// Relics open strictly in order. Counts of 8, 5, 2, 6 and 0 give 3, 2, 1, 0 and 0: the walk stops
// at the relic with 2, so the later 6 is still locked.
void QuestMenu::RelicStatesFromCounts(const int doneCounts[kRelicCount], int states[kRelicCount]) {
    int r = 0;
    for (; r < kRelicCount && doneCounts[r] > 3; ++r)
        states[r] = doneCounts[r] >= kQuestsPerRelic ? kCompleted : kRevealed;
    // When all five relics are revealed the walk ends past the last one; this check then prevents
    // a write beyond the array, and no relic is marked available.
    if (r < kRelicCount)
        states[r++] = kAvailable;
    for (; r < kRelicCount; ++r)
        states[r] = kLocked;
}

} // namespace Gliv
