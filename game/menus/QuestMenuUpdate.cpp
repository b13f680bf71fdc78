// The quest map's per-update work and its sequences: scrolling towards the
// current relic, the quest buttons and their tooltips, the banner a quest
// board hands back with its countdown, recording a won quest and the orb
// that flies into the relic, availability and the new-relic chime, the
// Diamond Mine unlock, button sparkles, the final victory and the deferred
// sounds; and picking a relic by its progress pane.

#include "game/menus/QuestMenu.h"

#include "animation/QuilAnim.h"
#include "audio/CustomBassMusicInterface.h"
#include "foundation/StrFormat.h"
#include "foundation/MathConstants.h"
#include "foundation/StringUtils.h"
#include "framework/ButtonWidget.h"
#include "game/app/DialogIds.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/QuestDataParser.h"
#include "game/app/Utils.h"
#include "game/board/Announcement.h"
#include "game/effects/Background.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/menus/BorderEffect.h"
#include "game/menus/BtnSparkleEffect.h"
#include "game/menus/QuestMenuBtn.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Image.h"
#include "particles/PIEffect.h"
#include "resources/ResourceManager.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Used both as the index into the profile's mModeUnlocked and as the argument to UnlockMode, so
// the check and the unlock in UpdateIdleProgress must go on sharing this one number.
constexpr int kDiamondMineMode = 3;
// A press kept while the map was busy is honoured this many updates later at most.
constexpr int kPendingPressUpdates = 200;
// Compared with mNotifyCount, which UpdateNewRelicChime raises by one for each chime played, so
// the sixth and later chimes stay silent.
constexpr int kMaxChimes = 5;
// Both victory marks count updates in mVictoryCounter from the start of the victory. The banner
// has to come first: it gets 2250 - 1800 = 450 updates before the map closes.
constexpr int kVictoryBannerUpdate = 1800;
constexpr int kVictoryLeaveUpdate = 2250;
constexpr int kBurstShards = 300;
constexpr int kBurstSparkles = 20;

constexpr const char* kFlightCurve = "b+0,1,0.003571,1,~###    $~###    eWs)y ;#=]M";
constexpr const char* kOrbLifeCurve = "b;0,1,0.01,1.5,#### T~###      P~### z####";
constexpr const char* kOrbTravelCurve = "b+0,1,0.01,1,#### X####        H~####~###";
constexpr const char* kOrbSwingCurve = "b;-250,250,0.01,1,Pmri 59o)w  ]####   G51se ^V### .P###";
constexpr const char* kNavSlideInCurve = "b+0,1,0.007692,1,~### I~###        W####";
constexpr const char* kTitleFadeOutCurve = "b;0,1,0.01,1,~###         ~####";
constexpr const char* kAvailabilityFadeCurve = "b;0,1,0.01,2,####         ~~###";
constexpr const char* kPercentageInCurve = "b;0,1,0.01,1,####         ~~###";
constexpr const char* kVictoryPercentageCurve = "b;0,1,0.000667,1,~###H####         X####";
constexpr const char* kVictoryShiftCurve = "b+0,1.2,0.000667,1,####]#### z~###       H~###";
constexpr const char* kVictorySlideCurve = "b+0,1,0.000667,1,####]#### z~###       H~###";
constexpr const char* kVictoryTitleCurve = "b+0,1,0.000667,1,####O####h~###        h~###";
constexpr const char* kVictoryNavCurve = "b+0,1,0.000667,1,#### @~###        a~###";
constexpr const char* kVictoryBannerAlphaCurve = "b+0,1,0.000667,1,####q~###       A~###x####s####";
constexpr const char* kVictoryBannerScaleCurve = "b+0,2,0.000667,1,####TX###bL###UQ###SP###      =P### %####D####";

// The pictures whose placements fix where quest slots 0 to 7 lie.
constexpr int kSlotImages[QuestMenu::kQuestsPerRelic] = {
    IMAGE_QUESTMENU_TIME_BOMB, IMAGE_QUESTMENU_GOLD_RUSH, IMAGE_QUESTMENU_ALCHEMY,
    IMAGE_QUESTMENU_BURIED_TREASURE, IMAGE_QUESTMENU_BUTTERFLIES, IMAGE_QUESTMENU_SANDSTORM,
    IMAGE_QUESTMENU_ICE_STORM, IMAGE_QUESTMENU_WALL_BLAST,
};

// The pixel height that 1200 design units stand for. Picture offsets and layout constants are in
// design units, while picture widths and heights are already in pixels and must not go through Px.
int ArtHeight() { return GetEffectArtHeight(); }

// Design units to pixels, truncated.
int Px(int units) { return units * ArtHeight() / 1200; }
// Keeps the fraction of scrolled or faded positions until the final cut. The cut is towards zero,
// so at an art height of 768 Px(133) turns 85.12 into 85 and Px(-6) turns -3.84 into -3.
int Px(double units) { return static_cast<int>(units * ArtHeight() / 1200); }

// Null before the app exists or while it has no profile. The helpers below then report nothing
// played and no quest done, so callers that write to the profile must test for null themselves.
Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

// The log's play time is whole minutes.
int PlayMinutes() {
    // Integer division drops the started minute: 119 seconds log as 1.
    Profile* profile = CurrentProfile();
    return profile != nullptr ? profile->mStats[kStatSecondsPlayed] / 60 : 0;
}

void PlaySound(int resourceId, double volume, double pitch) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), 0, volume, pitch);
}

// Quest q of relic r; null when the quest file is shorter.
QuestData* FindQuest(int relic, int slot) {
    QuestDataParser* parser = gOrvoApp != nullptr ? gOrvoApp->mQuestParser : nullptr;
    // Quests lie in one flat list, eight to a relic: relic 2, slot 3 is entry 2 * 8 + 3 = 19.
    const int index = relic * QuestMenu::kQuestsPerRelic + slot;
    // The slot is checked on its own because a slot of 8 would still give a valid index, but that
    // of the next relic's first quest.
    if (parser == nullptr || relic < 0 || slot < 0 || slot >= QuestMenu::kQuestsPerRelic || index < 0 ||
        index >= static_cast<int>(parser->mQuestData.size()))
        return nullptr;
    // Points into the parser's vector, so use it at once and do not keep it across anything that
    // may reload or resize the quest data.
    return &parser->mQuestData[static_cast<size_t>(index)];
}

std::wstring QuestParam(const QuestData& quest, const char* name) {
    // A parameter the quest lacks comes back as an empty string, so callers cannot tell a missing
    // value from an empty one.
    const auto found = quest.mParams.find(name);
    return found != quest.mParams.end() ? found->second : std::wstring();
}

// Answers false for anything out of range, which reads the same as an open quest. Code that goes
// on to write, such as CompleteQuest, therefore checks the ranges itself.
bool QuestDone(int relic, int slot) {
    Profile* profile = CurrentProfile();
    return profile != nullptr && relic >= 0 && relic < kRelicCount && slot >= 0 && slot < kQuestsPerRelic &&
           profile->mQuestDone[relic][slot] != 0;
}

// Counts from the profile rather than from the relic object's mDoneCount, so it also works for a
// relic that has not been built.
int ProfileDoneCount(int relic) {
    int count = 0;
    for (int slot = 0; slot < kQuestsPerRelic; ++slot)
        count += QuestDone(relic, slot) ? 1 : 0;
    return count;
}

void RequestTooltip(Widget* owner, const std::wstring& title, const std::wstring& body, int x, int y, int width,
                    int direction, int delay, int extraHeight, int color) {
    if (gOrvoApp != nullptr && gOrvoApp->mFactories.mRequestTooltip)
        gOrvoApp->mFactories.mRequestTooltip(owner, title, body, TPoint<int>(x, y), width, direction, delay,
                                             extraHeight, color);
}

bool MouseIn(Widget& widget, int x, int y, int width, int height) {
    WidgetManager* manager = widget.mManager;
    if (manager == nullptr)
        return false;
    const int mx = manager->mLastMouseX;
    const int my = manager->mLastMouseY;
    // The right and bottom edges lie outside: x = 100 with width 50 covers 100 to 149, so two
    // areas that touch never both claim the pointer.
    return mx >= x && mx < x + width && my >= y && my < y + height;
}

// The five progress panes are the click areas of the relics.
void UpdateProgressPanes(QuestMenu& menu) {
    const int art = ArtHeight();
    for (int r = 0; r < QuestMenu::kRelicCount; ++r) {
        // Resource names count relics from 1, so relic 0 looks for IMAGE_QUESTMENU_PROGRESS_1_1.
        const int id = GetResourceIdByName(StrFormat("IMAGE_QUESTMENU_PROGRESS_%d_1", r + 1));
        Image* image = id >= 0 ? GetImageById(id) : nullptr;
        // A picture that cannot be found leaves the pane's previous rectangle in place.
        if (image == nullptr)
            continue;
        // The panes are kept in design units: the offsets already are, and the pixel size is
        // converted back. At an art height of 768 a picture 128 pixels wide gives 128 * 1200 / 768
        // = 200. MouseDown converts the pointer to the same units before comparing.
        menu.mRelicHotspots[r] = TRect<int>(GetImageOffsetXById(id), GetImageOffsetYById(id),
                                            image->GetWidth() * 1200 / art, image->GetHeight() * 1200 / art);
    }
}

// The grey copies are made a little each update, the relic on display first.
void ShareGreyingBudget(QuestMenu& menu) {
    // MakeGreyImages returns what is left of the budget, which is handed to the next relic that
    // still wants copies. Once it is used up the loop ends and the rest waits for a later update.
    float budget = 0.05f;
    for (int i = 0; i < QuestMenu::kRelicCount && budget > 0; ++i) {
        // The remainder wraps the walk around: with relic 3 on display the order is 3, 4, 0, 1, 2.
        QuestObject* relic = menu.mRelics[(menu.mCurrentRelic + i) % QuestMenu::kRelicCount];
        if (relic != nullptr && relic->WantsGreyImages())
            budget = relic->MakeGreyImages(budget);
    }
}

void PlaceBackground(QuestMenu& menu) {
    if (menu.mBackground == nullptr)
        return;
    // The victory slide pushes the background down; at a value of 1 it has moved by its whole
    // height.
    const int y = static_cast<int>(Px(1200) * menu.mVictorySlide.GetOutValue());
    // With 3D effects the background is five relics of 822 units wide and moves a full 822 per
    // relic; without them it is 960 wide and drifts only 200 per relic. At scroll 2 its left edge
    // is at -1804 units in the first case and -560 in the second.
    if (IsEffect3D())
        menu.mBackground->Resize(Px(-822 * menu.mScroll - 160), y, 5 * Px(822), Px(1200));
    else
        menu.mBackground->Resize(Px(-200 * menu.mScroll - 160), y, Px(960), Px(1200));
}

// Points a button at its picture's cels: normal, over and down.
void SetButtonLooks(QuestMenuBtn* button, Image* image, const TRect<int>& normal) {
    // One sheet serves all three looks, told apart only by rectangle. The normal rectangle comes
    // from the caller because done buttons draw their cel 0 as an underlay instead. Without a
    // picture the over and down rectangles are empty.
    button->mFaceImage = image;
    button->mHoverImage = image;
    button->mPressedImage = image;
    button->mFaceRect = normal;
    button->mHoverRect = image != nullptr ? image->GetCelRect(1) : TRect<int>();
    button->mPressedRect = image != nullptr ? image->GetCelRect(2) : TRect<int>();
}

// Null while the current relic is out of range or not built.
QuestObject* CurrentRelicObject(QuestMenu& m) {
    return m.mCurrentRelic >= 0 && m.mCurrentRelic < QuestMenu::kRelicCount ? m.mRelics[m.mCurrentRelic] : nullptr;
}

void UpdateNewRelicChime(QuestMenu& m) {
    if (!m.CanShowNewRelicHint())
        return;
    const int t = m.mTickCount;
    // True on the one update where the sine wave climbs past 0.75. A full wave takes 2 * pi /
    // 0.075, about 84 updates, which is the spacing of the chimes.
    const bool risingEdge = std::sin((t - 1) * 0.075) + 1 < 0.75 && std::sin(t * 0.075) + 1 >= 0.75;
    // A slide value of 0 means the navigation buttons are at rest on screen, so neither the chime
    // nor the tooltip below draws attention to a next button that is still out of view.
    if (risingEdge && m.mNavSlide.GetOutValue() == 0 && m.mNotifyCount < kMaxChimes) {
        ++m.mNotifyCount;
        PlaySound(SOUND_QUEST_NOTIFY, 1.0, 0.0);
    }
    QuestObject* first = m.mRelics[0];
    // Exactly four: the hint belongs to the first relic just after its reveal and stops with the
    // fifth quest.
    if (m.mNavSlide.GetOutValue() == 0 && m.mCurrentRelic == 0 && first != nullptr && !first->IsBusy() &&
        first->mDoneCount == 4 && m.mNextButton != nullptr)
        RequestTooltip(&m, L"New Relic Unlocked!", L"", m.mNextButton->mX - Px(230), m.mNextButton->mY + Px(133),
                       Px(270), 4, 50, Px(-6), 0xFFFFFF);
}

void RequestQuestTooltip(QuestMenu& m, QuestMenuBtn* button, int slot) {
    // Hovering is ignored while the banner can be seen, and below also while orbs are in flight or
    // the relic plays its reveal or completion, so tooltips do not cover those sequences.
    if (m.mAnnouncement != nullptr && m.mAnnouncement->mAlphaCurve.GetOutValue() != 0)
        return;
    QuestObject* relic = CurrentRelicObject(m);
    if (relic == nullptr || !relic->mFloatyOrbs.empty() || relic->mState == QuestObject::kRevealing ||
        relic->mState == QuestObject::kCompleting)
        return;
    QuestData* quest = FindQuest(m.mCurrentRelic, slot);
    if (quest == nullptr)
        return;
    // Slots 0 to 3 form the left column and 4 to 7 the right; the tooltip's offset and direction
    // are mirrored to match.
    const bool left = slot < 4;
    const int x = button->mX + button->mWidth / 2 - Px(left ? 100 : 220);
    const int y = button->mY + button->mHeight / 2;
    RequestTooltip(&m, quest->mTitle, L"^FFAACC^" + QuestParam(*quest, "Description"), x, y, Px(320), left ? 2 : 3,
                   0, 0, -1);
}

// The sixteen quest buttons of the relic nearest the view: the open one or
// the done one of each slot, fading with the scroll and the relic sequences.
void LayOutQuestButtons(QuestMenu& m) {
    // Adding a half and truncating rounds to the nearest relic, which works because the scroll is
    // not negative: 1.6 gives 2.
    const int nearest = static_cast<int>(m.mScroll + 0.5);
    double opacity = 0.0;
    // Only the relic the map is heading for shows buttons, so a trip from relic 0 to 3 does not
    // flash those of 1 and 2. Opacity falls quickly with distance: 0.1 of a relic away gives 1.01
    // * 0.2 = 0.202, and from 0.125 on it is 0. The factor 1.01 lets the buttons reach full
    // strength slightly before the scroll has landed.
    if (std::fabs(m.mScroll - m.mCurrentRelic) < 0.5)
        opacity = std::clamp(1.01 * (1 - 8 * std::fabs(m.mScroll - nearest)), 0.0, 1.0);
    const double fade = m.mButtonFade.GetOutValue();
    const double shift = m.mVerticalShift.GetOutValue();
    Image* doneImage = GetImageById(IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON);
    // Icon offsets are absolute places in the art. Subtracting the butterflies picture's place, or
    // the completed button's for done quests, turns them into offsets inside a button that hold
    // for every slot.
    const int openRefX = GetImageOffsetXById(IMAGE_QUESTMENU_BUTTERFLIES);
    const int openRefY = GetImageOffsetYById(IMAGE_QUESTMENU_BUTTERFLIES);
    const int doneRefX = GetImageOffsetXById(IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON);
    const int doneRefY = GetImageOffsetYById(IMAGE_QUESTMENU_QUEST_COMPLETE_BUTTON);

    for (int s = 0; s < QuestMenu::kQuestsPerRelic; ++s) {
        QuestMenuBtn* open = m.mQuestButtons[s];
        QuestMenuBtn* done = m.mDoneButtons[s];
        if (open == nullptr || done == nullptr)
            continue;
        QuestData* quest = FindQuest(nearest, s);
        if (quest == nullptr) {
            // A quest file shorter than the map offers no button for the slot.
            open->SetVisible(false);
            done->SetVisible(false);
            continue;
        }
        // The quest's Challenge name is tried first and its Goal second, both in upper case, so
        // the keys of mBtnData must be upper case too.
        const auto known = m.mBtnData.find(Upper(QuestParam(*quest, "Challenge")));
        const QuestMenu::BtnData looks =
            known != m.mBtnData.end() ? known->second : m.mBtnData[Upper(QuestParam(*quest, "Goal"))];
        // A quest the button data does not know has no picture (id 0).
        Image* openImage = looks.mButtonImageId > 0 ? GetImageById(looks.mButtonImageId) : nullptr;
        Image* icon = looks.mIconImageId > 0 ? GetImageById(looks.mIconImageId) : nullptr;
        const int iconX = GetImageOffsetXById(looks.mIconImageId);
        const int iconY = GetImageOffsetYById(looks.mIconImageId);
        const bool isDone = QuestDone(nearest, s);
        // The fade also spreads the two columns outwards, by 50 units at a fade of 1.
        const double slotX = GetImageOffsetXById(kSlotImages[s]) + (s < 4 ? -50 : 50) * fade;
        const int slotY = Px(GetImageOffsetYById(kSlotImages[s])) + static_cast<int>(Px(1100) * shift);

        // Both buttons of a slot are laid out on every update, but exactly one is visible, chosen
        // by the profile. Recording a quest thus swaps them at the next layout without further
        // work.
        open->SetVisible(!isDone);
        SetButtonLooks(open, openImage, openImage != nullptr ? openImage->GetCelRect(0) : TRect<int>());
        open->mUnderRect = TRect<int>();
        open->mOverlayImage = icon;
        open->mOverlayX = iconX - openRefX;
        open->mOverlayY = iconY - openRefY;
        open->mHitInsets = Insets(Px(80), Px(80), Px(80), Px(80));
        open->Resize(Px(slotX), slotY, openImage != nullptr ? openImage->GetCelWidth() : 0,
                     openImage != nullptr ? openImage->GetCelHeight() : 0);

        done->SetVisible(isDone);
        // The frame (cel 0) lies under every look, so the normal look adds
        // only a pixel of the sheet's corner.
        SetButtonLooks(done, doneImage, TRect<int>(0, 0, 1, 1));
        done->mUnderRect = doneImage != nullptr ? doneImage->GetCelRect(0) : TRect<int>();
        done->mOverlayImage = icon;
        done->mOverlayX = iconX - doneRefX;
        done->mOverlayY = iconY - doneRefY;
        done->mHitInsets = Insets();
        // The completed sheet keeps the same displacement from the slot's place that its own art
        // has from the butterflies picture. Without it the done frame would not sit where the open
        // button was.
        done->Resize(Px(doneRefX - openRefX) + Px(slotX), Px(doneRefY - openRefY) + slotY,
                     doneImage != nullptr ? doneImage->GetCelWidth() : 0,
                     doneImage != nullptr ? doneImage->GetCelHeight() : 0);

        for (QuestMenuBtn* button : {open, done}) {
            // Any vertical shift means the victory is sinking the map, and moving buttons must not
            // take clicks.
            button->mAcceptsMouse = shift == 0;
            // The scroll opacity and the sequence fade multiply, so either one alone can hide the
            // button; the victory sets the fade to 1 for this.
            button->mAlpha = static_cast<float>(opacity * (1 - fade));
            button->mHoverFadeInStep = 0.1;
            button->mHoverFadeOutStep = 0.1;
            if (button->mVisible && button->mIsOver)
                RequestQuestTooltip(m, button, s);
        }
    }
}

// At most one glint per update on a random open button; the fewer quests
// are left, the rarer they are.
void AddButtonSparkle(QuestMenu& m, int doneCount) {
    const int open = QuestMenu::kQuestsPerRelic - doneCount;
    // With all eight quests open the chance is 1 in 100 / 8 = 12, with one left 1 in 100. The test
    // for open <= 0 must stay first, since it guards the division.
    if (open <= 0 || m.mSparkleEffects == nullptr || Rand() % (100 / open) != 0)
        return;
    const int r1 = Rand();
    const int r2 = Rand();
    // A position from 1 to open among the visible buttons. The loop raises seen only for visible
    // ones, because the tests before it skip the others; if fewer are visible than expected, no
    // glint appears.
    const int wanted = r2 % open + 1;
    int seen = 0;
    for (QuestMenuBtn* button : m.mQuestButtons) {
        if (button == nullptr || !button->mVisible || ++seen != wanted)
            continue;
        const int id = GetResourceIdByName(StrFormat("IMAGE_QUESTMENU_BTN_SPARKLES%d", r1 % 12 + 1));
        Image* image = id >= 0 ? GetImageById(id) : nullptr;
        if (image == nullptr)
            return;
        const int art = ArtHeight();
        auto* sparkle = new BtnSparkleEffect();
        sparkle->mButton = button;
        // The centre of the sparkle picture in design units, relative to the time bomb picture of
        // slot 0. Being an offset within a button, it suits whichever button was picked.
        sparkle->mX = static_cast<float>(GetImageOffsetXById(id) + image->GetWidth() * 1200 / art / 2 -
                                         GetImageOffsetXById(IMAGE_QUESTMENU_TIME_BOMB));
        sparkle->mY = static_cast<float>(GetImageOffsetYById(id) + image->GetHeight() * 1200 / art / 2 -
                                         GetImageOffsetYById(IMAGE_QUESTMENU_TIME_BOMB));
        sparkle->mOverlay = true;
        m.mSparkleEffects->AddEffect(sparkle);
        return;
    }
}

// The idle map's bookkeeping: the next button, the relic availability the
// progress strip shows, Diamond Mine's unlock, sparkles and the percentage.
void UpdateIdleProgress(QuestMenu& m) {
    Profile* profile = CurrentProfile();
    const int doneCount = ProfileDoneCount(m.mCurrentRelic);

    // The next relic opens once this one is revealed; the navigation slides
    // in the first time that happens.
    const bool disableNext = !(doneCount > 3 && m.mCurrentRelic != QuestMenu::kRelicCount - 1);
    if (m.mNextButton != nullptr) {
        if (m.mNextButton->mDisabled && !disableNext && m.mCurrentRelic == m.mLastRelic) {
            // Only a slide still resting at 1, fully out, is started, so unlocking a later relic
            // does not replay it. The title's fade is guarded the same way.
            if (m.mNavSlide.GetOutValue() == 1)
                m.mNavSlide.SetCurve(kNavSlideInCurve);
            if (m.mTitleAlpha.GetOutValue() == 1)
                m.mTitleAlpha.SetCurve(kTitleFadeOutCurve);
        }
        m.mNextButton->SetDisabled(disableNext);
    }

    const bool mineUnlocked = profile != nullptr && profile->mModeUnlocked[kDiamondMineMode];
    // While the navigation is out or moving, or once Diamond Mine is open, the strip's states are
    // kept current. The unlock is left for the remaining case, when the buttons have come to rest
    // and the mode is still locked.
    if (m.mNavSlide.GetOutValue() != 0 || mineUnlocked) {
        int computed[QuestMenu::kRelicCount] = {};
        m.GetRelicStates(computed);
        // A change in the current relic's state starts a fade while mRelicStates still holds the
        // old values. When the fade reaches 1 all computed states are adopted together and it
        // returns to 0, ready for the next change.
        if (m.mRelicStatesFade.GetOutValue() < 1 && m.mRelicStates[m.mCurrentRelic] != computed[m.mCurrentRelic] &&
            !m.mRelicStatesFade.IsRunning())
            m.mRelicStatesFade.SetCurve(kAvailabilityFadeCurve);
        if (m.mRelicStatesFade.GetOutValue() >= 1) {
            m.mRelicStatesFade.SetConstant(0);
            std::copy(std::begin(computed), std::end(computed), std::begin(m.mRelicStates));
        }
    } else if (doneCount > 3 && gOrvoApp != nullptr) {
        gOrvoApp->UnlockMode(kDiamondMineMode);
    }

    QuestObject* relic = CurrentRelicObject(m);
    // Without a relic object the full quest count is passed, which leaves no open quest and so no
    // sparkle.
    AddButtonSparkle(m, relic != nullptr ? relic->mDoneCount : QuestMenu::kQuestsPerRelic);

    // The percentage appears only when every relic exists and has at least four quests done.
    // Testing for a value of 0 and a curve at rest keeps the fade from being restarted on each
    // update.
    bool allRevealed = true;
    for (QuestObject* each : m.mRelics)
        allRevealed = allRevealed && each != nullptr && each->mDoneCount >= 4;
    if (m.mPercentageWindow.GetOutValue() == 0 && allRevealed && !m.mPercentageWindow.IsRunning())
        m.mPercentageWindow.SetCurve(kPercentageInCurve);
}

void PlaceNavigationButtons(QuestMenu& m) {
    // The virtual area's left edge is added for one button and subtracted for the other, so the
    // two move by equal amounts in opposite directions.
    const int screenX = m.mManager != nullptr ? m.mManager->mVirtualArea.mX : 0;
    // At a slide value of 1 the buttons stand 600 units outside their places, previous to the left
    // and next to the right; at 0 they are home.
    const int out = static_cast<int>(Px(600) * m.mNavSlide.GetOutValue());
    if (m.mPrevButton != nullptr) {
        Image* image = GetImageById(IMAGE_QUESTMENU_PREV);
        m.mPrevButton->Resize(Px(GetImageOffsetXById(IMAGE_QUESTMENU_PREV)) + screenX - out,
                              Px(GetImageOffsetYById(IMAGE_QUESTMENU_PREV)),
                              image != nullptr ? image->GetCelWidth() : 0, image != nullptr ? image->GetCelHeight() : 0);
    }
    if (m.mNextButton != nullptr) {
        Image* image = GetImageById(IMAGE_QUESTMENU_NEXT);
        m.mNextButton->Resize(Px(GetImageOffsetXById(IMAGE_QUESTMENU_NEXT)) - screenX + out,
                              Px(GetImageOffsetYById(IMAGE_QUESTMENU_NEXT)),
                              image != nullptr ? image->GetCelWidth() : 0, image != nullptr ? image->GetCelHeight() : 0);
    }
}

// The burst where the banner stands when a won quest is recorded: green
// shards thrown out in a ring and a few white sparkles.
void AddQuestBurst(QuestMenu& m, float x, float y) {
    if (m.mBurstEffects == nullptr)
        return;
    using Utils::RandFloat;
    using Utils::RandFloatSigned;
    for (int i = 0; i < kBurstShards; ++i) {
        Effect* shard = m.mBurstEffects->AllocEffect(TYPE_GEM_SHARD);
        const int r = Rand();
        const float a = RandFloatSigned();
        const float b = RandFloat();
        // The angle serves twice: it places the shard up to 80 units from the centre and, further
        // down, gives it a push of 8 in the same direction, so shards fly outwards. The random
        // part of up to 4 per axis keeps the ring uneven.
        const float theta = kPiF * a;
        shard->mColor = Color(0, 255, 0, 255);
        shard->mX = x + std::cos(theta) * 80 * b;
        shard->mY = y + std::sin(theta) * 80 * b;
        shard->mAngle = 0.503f * static_cast<float>(i) + static_cast<float>(r % 100) / 800.0f;
        shard->mDAngle = 0.05f * RandFloatSigned();
        shard->mScale = 1.2f;
        shard->mAlpha = 1.0f;
        // As an alpha ceiling under the start alpha this would end every
        // shard at its first step; as the drag of its flight it slows the
        // burst to a drift.
        shard->mFriction = 0.8f + 0.15f * RandFloatSigned();
        shard->mDX = 4 * RandFloatSigned() + 8 * std::cos(theta);
        shard->mDY = 4 * RandFloatSigned() + 8 * std::sin(theta);
        shard->mGravity = 0.05f;
        const float phi = 2 * kPiF * RandFloatSigned();
        // The first two values are a quarter turn apart, the third is 0 or 1 by an even toss, and
        // the fourth lies between 0.045 and 0.18.
        shard->mValue[0] = phi;
        shard->mValue[1] = phi + kPiF / 2;
        shard->mValue[2] = RandFloatSigned() > 0 ? 0.0f : 1.0f;
        shard->mValue[3] = (3 * std::fabs(RandFloatSigned()) + 1) * 0.045f;
        // Between -0.01 and -0.03 per step, so from an alpha of 1 shards take roughly 34 to 100
        // steps to vanish and the burst thins out gradually.
        shard->mDAlpha = (4 * std::fabs(RandFloatSigned()) + 2) * -0.005f;
        shard->mOverlay = true;
        m.mBurstEffects->AddEffect(shard);
    }
    for (int i = 0; i < kBurstSparkles; ++i) {
        Effect* sparkle = m.mBurstEffects->AllocEffect(TYPE_SPARKLE);
        const float theta = kPiF * RandFloatSigned();
        const float speed = 2 * std::fabs(RandFloatSigned()) + 1.5f;
        sparkle->mDX = std::cos(theta) * speed;
        sparkle->mDY = std::sin(theta) * speed;
        // Each axis gets its own random factor, which changes the direction as well as the speed
        // chosen above.
        sparkle->mDX *= 2.5f * std::fabs(RandFloatSigned());
        sparkle->mDY *= 2.5f * std::fabs(RandFloatSigned());
        RandFloatSigned();
        // The starting place uses a fresh angle, unrelated to the flight, so sparkles may cross
        // the centre as well as leave it.
        const float around = kPiF * RandFloatSigned();
        const float distance = RandFloat() * 60;
        sparkle->mX = x + std::cos(around) * distance;
        sparkle->mY = y + std::sin(around) * distance;
        sparkle->mColor = Color(255, 255, 255, 255);
        sparkle->mDScale = 0.015f;
        sparkle->mScale = std::fabs(RandFloatSigned()) + 0.1f;
        sparkle->mOverlay = true;
        m.mBurstEffects->AddEffect(sparkle);
    }
}

// The banner flies from the centre to the launched quest's button while the
// countdown runs; at its end the quest is recorded.
void UpdateAnnouncement(QuestMenu& m) {
    if (m.mAnnouncement != nullptr) {
        m.mAnnouncementFlight.IncInValue();
        m.mAnnouncement->Update();
        // The flight value counts down: 1 puts the banner at the centre, (1190, 500), and 0 at its
        // target. The target's x is stored without the 160 added here, so a target of 800 shows at
        // 960.
        const double f = m.mAnnouncementFlight.GetOutValue();
        m.mAnnouncement->mX = static_cast<int>((m.mAnnouncementTargetX - 1030) * (1 - f) + 1030 + 160);
        m.mAnnouncement->mY = static_cast<int>((1 - f) * (m.mAnnouncementTargetY - 500) + 500);
    }
    // Zero means no countdown. The decrement is reached only above zero, so the code below runs
    // once, on the step from 1 to 0.
    if (m.mAnnouncementTicks <= 0 || --m.mAnnouncementTicks > 0)
        return;
    PlaySound(SOUND_BOMB_EXPLODE, 1.0, 2.0);
    PlaySound(SOUND_QUEST_ORB1, 1.0, 2.0);
    // mCurrentQuest must still be the quest that was launched when the countdown ends;
    // CompleteQuest ignores one that is out of range or already recorded.
    m.CompleteQuest(m.mCurrentQuest);
    const bool banner = m.mAnnouncement != nullptr;
    AddQuestBurst(m, static_cast<float>(banner ? m.mAnnouncement->mX : m.mAnnouncementTargetX),
                  static_cast<float>(banner ? m.mAnnouncement->mY : m.mAnnouncementTargetY));
}

void StartVictory(QuestMenu& m) {
    if (gOrvoApp != nullptr) {
        gOrvoApp->LogEvent(L"QuestVictory Seconds=%d", PlayMinutes());
        if (gOrvoApp->mMusicInterface != nullptr)
            gOrvoApp->mMusicInterface->QueueEvent(L"Play", L"QuestMenu_fanfare", false);
    }
    if (QuilAnim* crest = GetQuilAnimById(QUILANIM_ANIMS_100CREST))
        crest->Play("award", true);
    m.mVictory = true;
    // Usually finds the animations already loaded, since Update asks for them at 38 and 39 quests,
    // and then does nothing.
    m.StartFanfare();
    m.mButtonFade.SetConstant(1);
    // The relics, buttons and temple sink while the fanfare comes down.
    m.mPercentageText.SetCurve(kVictoryPercentageCurve);
    m.mVerticalShift.SetCurve(kVictoryShiftCurve);
    m.mVictorySlide.SetCurve(kVictorySlideCurve);
    m.mTitleSlide.SetCurve(kVictoryTitleCurve);
    m.mNavSlide.SetCurve(kVictoryNavCurve);
    if (gOrvoApp != nullptr)
        gOrvoApp->ResetUpdateTimers(false);
}

// False once the victory has handed the map back to the play menu.
bool UpdateVictory(QuestMenu& m) {
    // This file advances the fanfare animations only here, so loading them ahead of time does not
    // use up their opening.
    for (ResourceRef& ref : m.mFanfare)
        if (QuilAnim* anim = ref.GetQuilAnim())
            anim->Update();
    ++m.mVictoryCounter;
    if (m.mVictoryCounter == kVictoryBannerUpdate) {
        // The map owns its banner, so the last quest's one is freed before the closing one takes
        // its place.
        delete m.mAnnouncement;
        m.mAnnouncement = new Announcement(nullptr, L"QUEST MODE\nCOMPLETE");
        // A flight value of 0 means "at the target", so this banner does not fly; its curves only
        // fade and scale it.
        m.mAnnouncementFlight.SetConstant(0);
        m.mAnnouncement->mAlphaCurve.SetCurve(kVictoryBannerAlphaCurve);
        m.mAnnouncement->mScaleCurve.SetCurve(kVictoryBannerScaleCurve);
        // The banner settles at (960, 650).
        m.mAnnouncementTargetX = 800;
        m.mAnnouncementTargetY = 650;
    }
    if (m.mVictoryCounter == kVictoryLeaveUpdate) {
        PlaySound(SOUND_QUEST_AWARD_WREATH, 1.0, 0.0);
        // Leaves by the same path as the back button. The caller must then stop at once, which is
        // what the false result is for.
        m.ButtonDepress(QuestMenu::kBackId);
        return false;
    }
    return true;
}

void UpdateQuestsRemainingTooltip(QuestMenu& m) {
    const int total = m.GetTotalQuestsDone();
    Image* window = GetImageById(IMAGE_QUESTMENU_PERCENTAGE_WINDOW);
    if (m.mPercentageWindow.GetOutValue() <= 0 || m.IsBusy() || window == nullptr || total == QuestMenu::kQuestCount)
        return;
    // The 160 units come off the art offset before scaling, while the window's width and height
    // are used as they are because they are already pixels.
    const int x = Px(GetImageOffsetXById(IMAGE_QUESTMENU_PERCENTAGE_WINDOW) - 160);
    const int y = Px(GetImageOffsetYById(IMAGE_QUESTMENU_PERCENTAGE_WINDOW));
    const int width = window->GetWidth();
    const int height = window->GetHeight();
    if (!MouseIn(m, x, y, width, height))
        return;
    const int left = QuestMenu::kQuestCount - total;
    // With 39 of the 40 quests done one is left, which takes the singular sentence.
    const std::wstring body = left == 1 ? WStrFormat(L"There is still %d quest to complete!", left)
                                        : WStrFormat(L"There are still %d quests to complete!", left);
    RequestTooltip(&m, L"QUESTS REMAINING", body, x + width / 2, y + Px(70), Px(500), 0, 35, 0, -1);
}

} // namespace

void QuestMenu::SetAnnouncement(Announcement* announcement, bool questDone) {
    // The map takes over the banner and frees the one before it. Handing in the same pointer again
    // must not free it, as it stays in use.
    if (announcement != mAnnouncement)
        delete mAnnouncement;
    mAnnouncement = announcement;
    // A quest started elsewhere (the button menu) is not this map's to record.
    const bool launchedHere = mCurrentQuest >= 0 && mCurrentQuest < kQuestsPerRelic;
    // Recording waits for the countdown, which starts only for a win that is not in the profile
    // yet. Replaying a finished quest still shows the banner's flight but brings no orb.
    if (questDone && launchedHere && !QuestDone(mCurrentRelic, mCurrentQuest))
        mAnnouncementTicks = kAnnouncementUpdates;
    mAnnouncementFlight.SetCurve(kFlightCurve);
}

void QuestMenu::CompleteQuest(int slot) {
    Profile* profile = CurrentProfile();
    // Refusing a quest already recorded keeps the relic's count and its orbs from growing twice
    // for one slot.
    if (profile == nullptr || slot < 0 || slot >= kQuestsPerRelic || mCurrentRelic < 0 ||
        mCurrentRelic >= kRelicCount || QuestDone(mCurrentRelic, slot))
        return;
    profile->mQuestDone[mCurrentRelic][slot] = 1;
    // Saved before the orb starts, so leaving the game during the flight does not lose the quest.
    profile->SaveProfile();

    QuestObject* relic = mRelics[mCurrentRelic];
    if (relic != nullptr) {
        auto* orb = new FloatyOrb();
        orb->mLifeCurve.SetCurve(kOrbLifeCurve);
        orb->mTravelCurve.SetCurve(kOrbTravelCurve);
        orb->mSwingCurve.SetCurve(kOrbSwingCurve);
        // Each orb gets its own copy, so orbs in flight together do not share one effect's
        // progress.
        if (PIEffect* arrival = GetPIEffectById(PIEFFECT_QUESTOBJ_GEMGET))
            orb->mEffect = arrival->Duplicate();
        // The orb leaves from where the banner is; without one, from where
        // the banner was headed.
        orb->mStartX = mAnnouncement != nullptr ? mAnnouncement->mX : mAnnouncementTargetX;
        orb->mStartY = mAnnouncement != nullptr ? mAnnouncement->mY : mAnnouncementTargetY;
        // Sockets count from 0, so the count before the increment is the next free one: with two
        // quests done the orb heads for socket 2 and the count becomes 3. Raising the count first
        // would skip a socket.
        orb->mTargetSocket = relic->mDoneCount;
        relic->mFloatyOrbs.push_back(orb);
        ++relic->mDoneCount;
    }
    mSocketsOnTop = true;
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"QuestComplete Count=%d  Seconds=%d", GetTotalQuestsDone(), PlayMinutes());
}

void QuestMenu::StartFanfare() {
    // The first slot stands for both. Once it is filled further calls return here, so the
    // animations are not restarted; if no resource manager was available, a later call tries
    // again.
    if (mFanfare[0].GetQuilAnim() != nullptr)
        return;
    ResourceManager* resources = gOrvoApp != nullptr ? gOrvoApp->mResourceManager : nullptr;
    if (resources == nullptr)
        return;
    mFanfare[0] = resources->GetQuilAnimRef("QUILANIM_ANIMS_QUESTFANFAREBG");
    mFanfare[1] = resources->GetQuilAnimRef("QUILANIM_ANIMS_QUESTFANFARE");
    for (ResourceRef& ref : mFanfare) {
        if (QuilAnim* anim = ref.GetQuilAnim()) {
            anim->Play("fanfare", true);
            anim->mListener = gOrvoApp;
        }
    }
}

void QuestMenu::AddDeferredSound(int soundId, int delay, double volume) {
    DeferredSound sound;
    sound.mSoundId = soundId;
    // Stored as an absolute tick: at tick 500 a delay of 30 is due at 530.
    sound.mPlayTick = mTickCount + delay;
    sound.mVolume = volume;
    mDeferredSounds.push_back(sound);
}

void QuestMenu::UpdateDeferredSounds() {
    for (size_t i = 0; i < mDeferredSounds.size();) {
        // A copy, so nothing still refers into the list when the entry is erased below.
        const DeferredSound sound = mDeferredSounds[i];
        // Entries already overdue are played as well, which matters because Update can return
        // before reaching this step.
        if (sound.mPlayTick > mTickCount) {
            ++i;
            continue;
        }
        PlaySound(sound.mSoundId, sound.mVolume, 0.0);
        // The index stays put after an erase, since the next entry has moved into this place.
        mDeferredSounds.erase(mDeferredSounds.begin() + static_cast<long>(i));
    }
}

bool QuestMenu::IsBusy() {
    QuestObject* relic = CurrentRelicObject(*this);
    // The banner's countdown counts as busy, so from a won quest until it is recorded the quest
    // buttons are disabled and no other relic can be picked.
    return (relic != nullptr && relic->IsBusy()) || mAnnouncementTicks > 0;
}

bool QuestMenu::CanShowNewRelicHint() { return CanShowNextGlow(); }

void QuestMenu::MouseDown(int x, int y, int) {
    const int art = ArtHeight();
    // Pointer pixels become design units to match the panes: at an art height of 768, x = 384
    // becomes 600.
    const int ux = x * 1200 / art;
    const int uy = y * 1200 / art;
    for (int i = 0; i < kRelicCount; ++i) {
        const TRect<int>& pane = mRelicHotspots[i];
        const bool inside = ux >= pane.mX && ux < pane.mX + pane.mWidth && uy >= pane.mY && uy < pane.mY + pane.mHeight;
        // mRelicStates holds what the strip has finished fading to, so a newly opened relic can be
        // picked only once its fade has ended.
        if (mRelicStates[i] == kLocked || !inside || IsBusy())
            continue;
        PlaySound(SOUND_BUTTON_PRESS, 1.0, 0.0);
        // Only the goal changes here; Update eases the scroll towards it over the following
        // updates.
        mCurrentRelic = i;
        mShowNextGlow = false;
        if (Profile* profile = CurrentProfile()) {
            profile->mQuestRelic = i;
            profile->mNewRelicHint = false;
        }
    }
}

void QuestMenu::Update() {
    // The camera and the pane as the frame just drawn saw them, before this
    // update moves them.
    KeepHall();
    KeepPane();
    Widget::Update();
    // This and the greying run even while the map is hidden, so the work is under way before it is
    // shown.
    UpdateProgressPanes(*this);
    ShareGreyingBudget(*this);
    if (!mVisible)
        return;

    if (mPrevButton != nullptr)
        mPrevButton->SetDisabled(mCurrentRelic == 0);
    PlaceBackground(*this);
    UpdateNewRelicChime(*this);
    LayOutQuestButtons(*this);
    if (mOrbHover)
        RequestTooltip(this, L"Quest Orb", L"Fill in all four Quest Orbs to reveal the Relic.", mOrbHoverX,
                       mOrbHoverY, Px(320), 2, 30, 0, -1);
    const int total = GetTotalQuestsDone();
    // The victory's animations load ahead of the last quests.
    if (mVerticalShift.GetOutValue() == 0 && !IsBusy() && (total == 38 || total == 39))
        StartFanfare();
    mLastRelic = mCurrentRelic;

    // Easing in two stages: the target closes 5% of its gap to the relic and the scroll 3.5% of
    // its gap to the target. Going from 0 to 1, the first update gives 0.05 and 0.00175, the
    // second 0.0975 and about 0.0051, so the movement starts gently.
    mScrollTarget += (mCurrentRelic - mScrollTarget) * static_cast<double>(0.05f);
    mScroll += (mScrollTarget - mScroll) * static_cast<double>(0.035f);
    // The easing only nears the relic. Within a ten-thousandth of a relic,
    // under a pixel of the view's turn at any art size, it lands there, so
    // the map comes to rest seconds sooner and its still hall can be kept.
    constexpr double kLandsWithin = 1e-4;
    if (std::fabs(mCurrentRelic - mScrollTarget) < kLandsWithin && std::fabs(mCurrentRelic - mScroll) < kLandsWithin)
        mScroll = mScrollTarget = mCurrentRelic;

    bool relicChanged = false;
    bool relicCompleted = false;
    for (int j = 0; j < kRelicCount; ++j) {
        QuestObject* relic = mRelics[j];
        if (relic == nullptr)
            continue;
        relic->Update();
        // 1 for a relic in the middle of the view, 0 at 0.85 of a relic away and negative beyond:
        // half a relic away gives about 0.41. A relic's state advances only while this is
        // positive, so its sequences wait until it can be seen.
        const double v = (0.85 - std::fabs(j - mScroll)) / 0.85;
        if (v > 0) {
            if (relic->UpdateState()) {
                relicChanged = true;
                relicCompleted = relicCompleted || relic->mState == QuestObject::kCompleted;
            }
            const bool animating = relic->mState == QuestObject::kRevealing || relic->mState == QuestObject::kCompleting;
            // The last relic has no successor to announce, so it never sets the hint.
            if (animating && j != kRelicCount - 1) {
                mShowNextGlow = true;
                if (Profile* profile = CurrentProfile())
                    profile->mNewRelicHint = true;
            }
            // Still the value of the previous update, as the new one is stored after this block. A
            // relic coming into view gets its emitter points one update later.
            if (relic->mVisibility > 0)
                for (BorderEffect* border : relic->mBorders2)
                    border->SetEmitterPoints();
        }
        relic->mVisibility = static_cast<float>(v);
    }
    // Needs a relic to reach its completed state in this very update, so the victory waits for the
    // last relic's own sequence and does not start again on later updates.
    if (relicChanged && relicCompleted && GetTotalQuestsDone() == kQuestCount)
        StartVictory(*this);

    if (!IsBusy())
        UpdateIdleProgress(*this);

    // Without the current relic's picture the update ends here, so the navigation, the countdown
    // and the deferred sounds all stand still.
    if (GetResourceIdByName(StrFormat("IMAGE_QUESTOBJECT_%s_OBJECT", GetQuestObjectName(mCurrentRelic))) < 0)
        return;

    PlaceCamera(nullptr);
    // The slides advance before the buttons are placed, so the buttons use this update's value.
    mNavSlide.IncInValue();
    mTitleSlide.IncInValue();
    PlaceNavigationButtons(*this);

    // While the badge dialog is open the banner and its countdown pause, so the quest is recorded,
    // with its burst and sounds, after the dialog has closed.
    if (!GameDialogOpen(kDialogBadgeAward))
        UpdateAnnouncement(*this);

    if (mSparkleEffects != nullptr)
        mSparkleEffects->Update();
    if (mBurstEffects != nullptr)
        mBurstEffects->Update();
    mVerticalShift.IncInValue();
    mVictorySlide.IncInValue();
    UpdateDeferredSounds();

    // The last victory step hands the map back to the play menu, which
    // frees it after this update.
    if (mVictory && !UpdateVictory(*this))
        return;

    // Asked afresh because the countdown may have ended above and a new orb may have started since
    // the earlier check.
    const bool busy = IsBusy();
    for (int s = 0; s < kQuestsPerRelic; ++s)
        for (QuestMenuBtn* button : {mQuestButtons[s], mDoneButtons[s]})
            if (button != nullptr)
                button->SetDisabled(busy);

    UpdateQuestsRemainingTooltip(*this);

    if (mPendingPress >= 0 && !IsBusy()) {
        const int id = mPendingPress;
        // A press from tick 1000 is still honoured at 1200 and dropped at 1201, so a long sequence
        // does not end in a click the player has forgotten.
        const bool fresh = mTickCount - mPendingPressTick <= kPendingPressUpdates;
        // Cleared before the call, so a press that ButtonDepress may store again is not wiped.
        mPendingPress = -1;
        if (fresh)
            ButtonDepress(id);
    }
    MarkDirty();
}

} // namespace Gliv
