/*
 * Runs the mode picker: orbs that fly in around the centre, a text for the orb under the mouse,
 * and the zoom into a chosen game and back. Two curves steer nearly everything: mShow says how far
 * the picker is in, mLaunchZoom how far the view has gone into a game. ButtonDepress starts the
 * game through the application and notes it in mPendingLaunch; LaunchPendingMode then starts the
 * zoom, at once or when called later. StartReturnTransition plays the zoom back on the orb kept in
 * mCurrentMode. Update derives visibility, mouse input and orb places from these values, and does
 * so only once the owner is ready.
 */
#include "game/menus/PlayMenu.h"

#include "animation/QuilAnim.h"
#include "foundation/Color.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "game/app/CrystalBall.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/effects/Background.h"
#include "game/menus/MainMenu.h"
#include "game/menus/QuestMenu.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

struct ModeRow {
    const wchar_t* mLabel;
    const wchar_t* mDescription;
    int mHoverSound;
    double mHoverPitch;
    // Centre in design units of the picker's 1920 x 1200; a negative x
    // counts from the right edge.
    int mX;
    int mY;
    // How far beyond the edges the orb starts as the picker shows.
    double mFlyX;
    double mFlyY;
};

// By mode number, which is also the orb's index and button id.
const ModeRow kModes[PlayMenu::kModeCount] = {
    {L"CLASSIC", L"Play the original untimed game", SOUND_SECRETMOUSEOVER1, -4, 460, 250, 1, 1},
    {L"ZEN", L"Relax body and mind in this endless game", SOUND_SECRETMOUSEOVER2, -4, -460, 250, 1, 1},
    {L"LIGHTNING", L"Collect Time Gems to charge up bonus rounds", SOUND_SECRETMOUSEOVER3, -4, 460, 900, 1, 1},
    {L"QUEST", L"Solve 40 different puzzling minigames", SOUND_SECRETMOUSEOVER4, -4, -460, 900, 1, 1},
    {L"POKER", L"Match gems and make your best hand", SOUND_SECRETMOUSEOVER1, 0, 711, 420, 3, 3},
    {L"BUTTERFLIES", L"Collect colorful jeweled butterflies", SOUND_SECRETMOUSEOVER2, 0, -707, 420, 3, 3},
    {L"ICE STORM", L"Hold back the rising ice columns", SOUND_SECRETMOUSEOVER3, 0, 711, 715, 3, 4},
    {L"DIAMOND MINE", L"Dig deep to unearth buried treasure", SOUND_SECRETMOUSEOVER4, 0, -707, 715, 3, 4},
};

constexpr int kDesignWidth = 1920;
constexpr int kDesignHeight = 1200;
constexpr int kOrbSize = 180;
// Resting values of the orbs' mSize. DrawOverlay divides by the main one to measure growth, so a
// main orb at rest counts as 1 and a secret one as 0.5. The widget rectangle is kOrbSize for both
// kinds.
constexpr double kMainOrbSize = 0.2;
constexpr double kSecretOrbSize = 0.1;
// The colour tag that marks the key mode's name in an unlock text.
constexpr wchar_t kUnlockColor[] = L"ff93c0";
// This score and the level below only word the unlock texts. Whether a mode is locked comes from
// the profile's flags, so a change here must be matched where those flags are set.
constexpr int kUnlockScore = 100000;
constexpr int kUnlockLevel = 5;

constexpr char kFadeIn25[] = "b;0,1,0.01,0.25,####         ~~###";
constexpr char kFadeOut25[] = "b;0,1,0.01,0.25,~###  v~###       +#G8)";
constexpr char kBlurbFadeOut55[] = "b;0,1,0.01,0.55,~###  v~###       +#G8*";
constexpr char kButtonsAlphaCurve[] = "b+0,1,0,1,####       8####  i~###";
constexpr char kHideCurve[] = "b?0,1,0.006667,1,~###     }#F2O    $####";
constexpr char kPlayOrbZoomBack[] = "b;0,1,0.006667,1,~###         ~####";
constexpr char kPlayOrbSizeBack[] = "b;0.17,0.93,0.006667,1,~###         ~#Q(j";
constexpr char kBoardFadeIn[] = "b;0,1,0.01,1,####  Z####       F~###";
constexpr char kBoardEntryScale[] = "b;1,5,0.01,1,~pF[         ~####";
constexpr char kLaunchSizeMain[] = "b;0.2,1,0.01,1,####         ~~Q(j";
constexpr char kLaunchSizeSecret[] = "b;0.1,1,0.01,1,####         ~~Q(j";
constexpr char kLaunchZoom[] = "b;0,1,0.01,1,####         ~~###";
constexpr char kReturnZoom[] = "b;0,1,0.006667,1,~###         ~####";
constexpr char kReturnSizeMain[] = "b;0.2,1,0.006667,1,~###         ~#Q(j";
constexpr char kReturnSizeSecret[] = "b;0.1,1,0.006667,1,~###         ~#Q(j";
// The quest map's scene moves this far per relic; the orb shows a slice of
// it this wide, design units.
constexpr double kMapScrollStep = 205.5;
constexpr int kMapPictureWidth = 480;
constexpr char kHintFadeOut[] = "b;0,1,0.05,1,~###         ~####";
constexpr char kHintFadeIn[] = "b;0,1,0.01,1,####         ~~###";

bool IsMainMode(int mode) {
    return mode < PlayMenu::kMainModeCount;
}

double ArtScale() {
    return gOrvoApp->mArtRes / 1200.0;
}

int Scaled(int units) {
    return units * gOrvoApp->mArtRes / 1200;
}

void PlayModeSample(int soundResource, double volume, double pitch) {
    gOrvoApp->PlaySample(GetSoundById(soundResource), 0, volume, pitch);
}

// Idle: not running, whatever its value.
bool IsIdle(CurvedVal& curve) {
    return !curve.IsRunning();
}

std::wstring LocalString(const std::wstring& english) {
    return gOrvoApp->GetString(WStringToUTF8(english), english);
}

// Null when the font is missing or is not an ImageFont. The layer colours need that type, so
// callers skip the text in that case.
ImageFont* HoverFont(int id) {
    return dynamic_cast<ImageFont*>(GetFontById(id));
}

} // namespace

PlayMenu::PlayMenu(MainMenu* owner) : mOwner(owner) {
    for (int k = kModeCount - 1; k >= 0; --k) {
        auto* orb = new CrystalBall(kModes[k].mLabel, k, this);
        orb->mSize.SetConstant(IsMainMode(k) ? kMainOrbSize : kSecretOrbSize);
        mOrbs[k] = orb;
        AddWidget(orb);
    }
    // Kept before Draw starts to overwrite the label colours. Draw blends from this value each
    // time; blending from the orb's current colour would add the tint up frame after frame.
    mBaseGlowColor = mOrbs[kClassic]->mLabelColor.ToInt();
    // The picker's overlay (the crest) goes right after the QUEST orb.
    mOrbs[kQuest]->mOverlayFlushPriority = 0;

    // The picker starts hidden, and Update shows it once mShow rises above 0.
    SetVisible(false);
    mClip = false;

    mBackButton = MakeCornerButton(kBackId, IMAGE_OVERWORLD_BACK_BUTTON);
    mQuitButton = MakeCornerButton(kQuitId, IMAGE_MAIN_MENU_QUIT_BUTTON);

    mShow.SetConstant(0);
    for (CurvedVal& highlight : mHighlights)
        highlight.SetConstant(0);
    mNewPlayerHint.SetConstant(0);
    mBlurbAlpha.SetConstant(0);
    mLaunchZoom.SetConstant(0);
    // Takes mShow as its input, so the corner buttons fade with the picker and need no curve of
    // their own in ButtonDepress.
    mButtonsAlpha.SetCurve(kButtonsAlphaCurve, &mShow);
}

PlayMenu::~PlayMenu() {
    RemoveAllWidgets(true);
}

OrvoButton* PlayMenu::MakeCornerButton(int id, int imageId) {
    auto* button = new OrvoButton(id, this);
    DressCornerButton(button, imageId);
    button->mHoverFadeInStep = 0.2;
    button->mHoverFadeOutStep = 0.1;
    button->mSkipFrame = true;
    button->mHandCursor = true;
    AddWidget(button);
    BringToFront(button);
    return button;
}

// If the image is not there yet, the button keeps a null mFaceImage, which Update looks for to try
// again. Cel 1 is the normal face and cel 0 serves both hover and pressed. The position is scaled
// from the resource's offsets, while the size is the cel's own.
void PlayMenu::DressCornerButton(OrvoButton* button, int imageId) {
    Image* image = GetImageById(imageId);
    if (image == nullptr)
        return;
    button->mFaceImage = image;
    button->mHoverImage = image;
    button->mPressedImage = image;
    button->mFaceRect = image->GetCelRect(1);
    button->mHoverRect = image->GetCelRect(0);
    button->mPressedRect = image->GetCelRect(0);
    button->Resize(Scaled(GetImageOffsetXById(imageId)), Scaled(GetImageOffsetYById(imageId)), image->GetCelWidth(),
                   image->GetCelHeight());
}

// Main modes and numbers past the table count as unlocked. Without a profile every secret mode is
// locked. The profile's flags start at the first secret mode, hence the subtraction.
bool PlayMenu::IsModeLocked(int mode) {
    if (IsMainMode(mode) || mode >= kModeCount)
        return false;
    const Profile* profile = gOrvoApp->mProfile;
    return profile == nullptr || !profile->mModeUnlocked[mode - kMainModeCount];
}

// Returns the text for the centre of the picker and sets lockKey, which must not be null, to the
// main orb that should light up with it, or to -1 when there is none. A locked POKER, for example,
// names Classic Mode and gives the index of CLASSIC.
std::wstring PlayMenu::GetModeText(int mode, int* lockKey) {
    *lockKey = -1;
    if (mode < 0 || mode >= kModeCount)
        return L"";
    if (!IsModeLocked(mode))
        return kModes[mode].mDescription;
    // The secret mode's key is the main mode in the same place of its row.
    *lockKey = mode - kMainModeCount;
    switch (mode) {
    case kPoker: return WStrFormat(L"Reach level %d of ^%s^Classic Mode^oldclr^ to unlock", kUnlockLevel, kUnlockColor);
    case kButterflies: return WStrFormat(L"Reach level %d of ^%s^Zen Mode^oldclr^ to unlock", kUnlockLevel, kUnlockColor);
    case kIceStorm:
        return WStrFormat(L"Score %s points in ^%s^Lightning Mode^oldclr^ to unlock",
                          WStrFormat(L"%,d", kUnlockScore).c_str(), kUnlockColor);
    default: return WStrFormat(L"Reveal the first Relic in ^%s^Quest Mode^oldclr^ to unlock", kUnlockColor);
    }
}

bool PlayMenu::IsShowing() {
    return mShow.GetOutValue() != 0;
}

bool PlayMenu::IsHidden() {
    return mShow.GetOutValue(mShow.GetInValue()) == 0;
}

// Tells whether Draw lays the overworld picture over the whole screen. The test of the play orb is
// the same as in Draw, since a visible play orb keeps the picture from being drawn; the other
// conditions make sure that there is a started, untinted picture to draw.
bool PlayMenu::CoversScreen() {
    const Background* overworld = mOwner != nullptr ? mOwner->mOverworldBackground : nullptr;
    const CrystalBall* playOrb = mOwner != nullptr ? mOwner->mPlayOrb : nullptr;
    if (overworld == nullptr || (playOrb != nullptr && playOrb->mVisible))
        return false;
    // A tint would draw the picture through a colour multiplier, maybe
    // see-through.
    return mShow.GetOutValue() != 0 && overworld->mAnim != nullptr && overworld->mAnim->mIsLoaded &&
           overworld->mAnimStarted && overworld->mColor == Color::White;
}

void PlayMenu::ButtonPress(int) {}

void PlayMenu::ButtonMouseEnter(int id) {
    std::wstring text;
    int lockKey = -1;
    if (id >= 0 && id < kModeCount) {
        PlayModeSample(kModes[id].mHoverSound, 0.5, kModes[id].mHoverPitch);
        text = GetModeText(id, &lockKey);
    } else if (id == kBackId || id == kQuitId) {
        PlayModeSample(SOUND_BUTTON_MOUSEOVER, 1.0, 0.0);
    }

    // Corner buttons have no text, so entering one fades the highlights out, just as leaving an
    // orb does.
    if (mShow.GetOutValue() != 0 && !text.empty()) {
        mBlurb = text;
        mBlurbIsLock = lockKey >= 0;
        // From 0 the text fades in. At 1 it is pinned, which stops a fade-out that has started but
        // still stands at 1. In between, the running curve is left alone.
        const double blurb = mBlurbAlpha.GetOutValue();
        if (blurb == 0)
            mBlurbAlpha.SetCurve(kFadeIn25);
        else if (blurb == 1)
            mBlurbAlpha.SetConstant(1);
        // Lights the main orb that unlocks the hovered mode and fades the others. For an unlocked
        // mode lockKey is -1, so no index matches and all lit highlights fade.
        for (int i = 0; i < kMainModeCount; ++i) {
            const double value = mHighlights[i].GetOutValue();
            if (i == lockKey) {
                if (value != 1)
                    mHighlights[i].SetCurveMatched(kFadeIn25, nullptr, 0.01);
            } else if (value != 0) {
                mHighlights[i].SetCurveMatched(kFadeOut25, nullptr, 0.01);
            }
        }
    } else {
        ResetHighlights();
    }
    // Stops the hint at its present value. A hint halfway in is then idle and not 0, which is what
    // UpdateNewPlayerHint needs to start its fade-out as soon as the text has begun to show.
    mNewPlayerHint.SetConstant(mNewPlayerHint.GetOutValue());
}

void PlayMenu::ButtonMouseLeave(int) {
    ResetHighlights();
}

void PlayMenu::ResetHighlights() {
    for (CurvedVal& highlight : mHighlights)
        if (highlight.GetOutValue() != 0)
            highlight.SetCurve(kFadeOut25);
    // A text still fading in is left to finish.
    if (mBlurbAlpha.GetOutValue() == 1)
        mBlurbAlpha.SetCurve(kBlurbFadeOut55);
}

void PlayMenu::ButtonDepress(int id) {
    if (mShow.GetOutValue() == 0)
        return;
    OrvoApp* app = gOrvoApp;
    if (id == kBackId) {
        PlayModeSample(SOUND_BUTTON_PRESS, 1.0, 0.0);
        PlayModeSample(SOUND_BACKTOMAIN, 1.0, 0.0);
        CrystalBall* playOrb = mOwner->mPlayOrb;
        // The play orb takes over the overworld picture before the picker hides, so that it can
        // shrink back with that picture inside. The animation speed is then set to 0.
        if (Background* overworld = mOwner->mOverworldBackground) {
            if (playOrb)
                playOrb->mBackground = overworld->GetBackgroundImage(true, true);
            overworld->mAnimSpeed.SetConstant(0);
        }
        mShow.SetCurve(kHideCurve);
        if (playOrb) {
            playOrb->mExpand.SetCurve(kPlayOrbZoomBack);
            playOrb->mSize.SetCurve(kPlayOrbSizeBack);
        }
        return;
    }
    if (id == kQuitId) {
        app->DoQuitDialog();
        return;
    }
    if (id < 0 || id >= kModeCount)
        return;

    // Forgets the last launched mode before the lock test, so a refused press leaves CLASSIC as
    // the current one. That moves nothing while mLaunchZoom is 0, as PlaceOrbs weighs the pull to
    // the centre by it.
    mCurrentMode = 0;
    // A locked mode ends here with a message; no game is started and mPendingLaunch stays as it
    // was.
    if (id >= kPoker && IsModeLocked(id)) {
        PlayModeSample(SOUND_BADMOVE, 1.0, 0.0);
        app->DoDialog(kDialogMessageBox, true, LocalString(L"Locked"), LocalString(L"You must unlock this mode before playing."),
                      LocalString(L"OK"), Dialog::ButtonMode_Footer);
        return;
    }
    switch (id) {
    case kClassic: app->StartClassicGame(); break;
    case kZen: app->StartZenGame(); break;
    case kLightning: app->StartSpeedGame(0); break;
    case kQuest: app->ShowQuestMenu(true); break;
    // Secret games are counted from 0 on their own: POKER is 0, BUTTERFLIES 1.
    default: app->StartSecretGame(id - kMainModeCount); break;
    }
    // The chosen orb grows over its neighbours, so it has to lie above them.
    BringToFront(mOrbs[id]);
    mCurrentMode = id;
    // The quests zoom into their map, which has no board to wait for.
    if (id == kQuest && app->mQuestMenu != nullptr) {
        mPendingLaunch = id;
        LaunchPendingMode();
    }
    // Without a board there is nothing to zoom into yet: a refused start, or
    // a "Continue Game?" question still open (the application finishes the
    // launch once it is answered).
    if (app->mBoard) {
        mPendingLaunch = id;
        // A board may exist before its widget has joined the widget tree. The mode then waits in
        // mPendingLaunch until LaunchPendingMode is called from outside.
        if (app->mBoard->GetWidget()->mParent)
            LaunchPendingMode();
    }
}

// Starts the zoom into the pending mode and does nothing if there is none, so a second call cannot
// restart it. A board goes before the quest map when both exist.
PlayMenu* PlayMenu::LaunchPendingMode() {
    if (mPendingLaunch == -1)
        return this;
    OrvoApp* app = gOrvoApp;
    PlayModeSample(SOUND_CLICKFLYIN, 1.0, 0.0);
    CrystalBall* orb = mOrbs[mPendingLaunch];
    if (app->mBoard) {
        if (auto* board = dynamic_cast<Board*>(app->mBoard->GetWidget())) {
            board->mBoardFadeCurve.SetCurve(kBoardFadeIn);
            board->mBoardZoomCurve.SetCurve(kBoardEntryScale);
            // The orb carries the board's picture during the zoom while the real background stays
            // hidden. Update shows that background again when mLaunchZoom reaches 1.
            if (board->mBackground) {
                board->mBackground->SetVisible(false);
                orb->mBackground = board->mBackground->GetBackgroundImage(true, false);
            }
        }
        // A board's picture is not cut, so a slice set earlier for the quest map is cleared.
        orb->mBackgroundSrcX = 0;
        orb->mBackgroundSrcWidth = 0;
    } else if (auto* map = dynamic_cast<QuestMenu*>(app->mQuestMenu)) {
        // The map scrolls sideways: the orb shows the part of its scene the
        // map opens on.
        if (map->mBackground != nullptr) {
            map->mBackground->SetVisible(false);
            orb->mBackground = map->mBackground->GetBackgroundImage(true, false);
        }
        // At an art height of 1200, a scroll of 2 relics starts the slice at 2 * 205.5 = 411
        // pixels.
        orb->mBackgroundSrcX = static_cast<int>(map->mScroll * kMapScrollStep * ArtScale());
        orb->mBackgroundSrcWidth = Scaled(kMapPictureWidth);
    }
    mCurrentMode = mPendingLaunch;
    // The orb's size, its expansion and the picker's zoom start together, so the orb grows while
    // PlaceOrbs moves it to the centre. mPendingLaunch is cleared last because the choice of curve
    // and the current mode still read it.
    orb->mSize.SetCurve(IsMainMode(mPendingLaunch) ? kLaunchSizeMain : kLaunchSizeSecret);
    BringToFront(orb);
    orb->mExpand.SetCurve(kLaunchZoom);
    mLaunchZoom.SetCurve(kLaunchZoom);
    mPendingLaunch = -1;
    return this;
}

void PlayMenu::StartReturnTransition() {
    ResetHighlights();
    // The clamp keeps the index inside the array whatever mCurrentMode holds. It agrees with the
    // size curve chosen below: a negative mode gives the first orb and a main size, one past the
    // end the last orb and a secret size.
    CrystalBall* orb = mOrbs[std::clamp(mCurrentMode, 0, kModeCount - 1)];
    orb->mExpand.SetCurve(kReturnZoom);
    orb->mSize.SetCurve(IsMainMode(mCurrentMode) ? kReturnSizeMain : kReturnSizeSecret);
    mLaunchZoom.SetCurve(kReturnZoom);
}

void PlayMenu::Update() {
    Widget::Update();
    if (!mOwner->mReady)
        return;
    ++mUpdateCount;
    // The title screen makes the picker before the loading thread has brought
    // the buttons' images.
    if (mBackButton->mFaceImage == nullptr)
        DressCornerButton(mBackButton, IMAGE_OVERWORLD_BACK_BUTTON);
    if (mQuitButton->mFaceImage == nullptr)
        DressCornerButton(mQuitButton, IMAGE_MAIN_MENU_QUIT_BUTTON);

    // Hidden when fully out and also when fully zoomed into a game. Update has to go on running
    // while the widget is hidden, since this is where the class turns visibility on again.
    const bool visible = mShow.GetOutValue() > 0 && mLaunchZoom.GetOutValue() != 1;
    SetVisible(visible);

    // While one orb is changing size, none of the orbs or corner buttons takes the mouse, so a
    // second choice cannot cut into a running zoom.
    bool sizing = false;
    for (CrystalBall* orb : mOrbs)
        sizing = sizing || orb->mSize.IsRunning();
    for (CrystalBall* orb : mOrbs)
        orb->mAcceptsMouse = !sizing;
    mBackButton->mAcceptsMouse = !sizing;
    mQuitButton->mAcceptsMouse = !sizing;

    if (visible) {
        // The crest is advanced here, once per update, and DrawOverlay only draws it, so its speed
        // does not depend on the number of frames drawn.
        if (QuilAnim* crest = GetQuilAnimById(QUILANIM_ANIMS_100CREST)) {
            if (!crest->mPlaying)
                crest->Play("idle", true);
            crest->Update();
        }
    }
    // Once the zoom back has ended the finished game's picture has no use:
    // the board that rendered it is gone and its target may be lent out.
    if (!visible || (IsIdle(mLaunchZoom) && mLaunchZoom.GetOutValue() == 0))
        for (CrystalBall* orb : mOrbs)
            orb->ReleaseBackground();

    if (mShow.GetOutValue() == 0) {
        ResetHighlights();
        return;
    }
    // Only once the flight in has finished does the picker move above its siblings.
    if (mShow.GetOutValue() == 1 && mShow.HasReachedEnd() && mParent)
        mParent->BringToFront(this);

    OrvoApp* app = gOrvoApp;
    // The zoom has arrived, so the real background hidden by LaunchPendingMode takes over from the
    // picture in the orb.
    if (mLaunchZoom.GetOutValue() == 1 && app->mBoard) {
        if (auto* board = dynamic_cast<Board*>(app->mBoard->GetWidget()))
            if (board->mBackground && !board->mBackground->mVisible)
                board->mBackground->SetVisible(true);
    } else if (mLaunchZoom.GetOutValue() == 1 && app->mQuestMenu != nullptr) {
        app->mQuestMenu->ShowBackground();
    }

    PlaceOrbs();
    mBackButton->mAlpha = static_cast<float>(mButtonsAlpha.GetOutValue());
    mQuitButton->mAlpha = static_cast<float>(mButtonsAlpha.GetOutValue());
    UpdateNewPlayerHint(visible);
    MarkDirty();
}

void PlayMenu::PlaceOrbs() {
    const double show = mShow.GetOutValue();
    const double zoom = mLaunchZoom.GetOutValue();
    const double centreX = kDesignWidth / 2.0;
    const double centreY = kDesignHeight / 2.0;
    const double scale = ArtScale();
    const int size = Scaled(kOrbSize);
    for (int k = 0; k < kModeCount; ++k) {
        const ModeRow& row = kModes[k];
        CrystalBall* orb = mOrbs[k];
        // A negative x counts from the right edge: -460 becomes 1920 - 460 = 1460, the mirror of
        // 460.
        const double baseX = row.mX < 0 ? kDesignWidth + row.mX : row.mX;
        const double baseY = row.mY;
        // Pushes the orb away from the centre along its own direction as mShow falls. CLASSIC at
        // mShow 0 has x = 460 + (460 - 960) * 1.25 = -165 and y = 250 + (250 - 600) * 1.25 =
        // -187.5, beyond the top left corner; at mShow 1 the added part is 0.
        double x = baseX + (1 - show) * row.mFlyX * (baseX - centreX) * 1.25;
        double y = baseY + (1 - show) * row.mFlyY * (baseY - centreY) * 1.25;
        // Only the secret orbs get their label colour here; Draw sets that of the main ones,
        // because it changes with the highlights.
        if (!IsMainMode(k)) {
            const bool locked = IsModeLocked(k);
            orb->mTint = Color(170, 170, 170);
            orb->mLabelColor = Color(34, 34, 34, 160);
            orb->mFlat = locked;
            orb->mShowQueryIcon = locked;
        }
        // Draws the launched orb to the centre: CLASSIC at zoom 0.5 stands at x = 230 + 480 = 710.
        // The other orbs stay in place.
        if (k == mCurrentMode) {
            x = x * (1 - zoom) + centreX * zoom;
            y = y * (1 - zoom) + centreY * zoom;
        }
        const double px = x * scale;
        const double py = y * scale;
        // The widget sits on whole pixels and the orb gets the rest as an offset, so slow motion
        // does not jump. At a scale of 0.64, x 460 gives 294.4: position 294, offset 0.4.
        const int ix = static_cast<int>(px);
        const int iy = static_cast<int>(py);
        orb->Resize(ix - size / 2, iy - size / 2, size, size);
        orb->mOffsetX = px - ix;
        orb->mOffsetY = py - iy;
    }
}

// Shows the hint only with the picker fully in, no hover text up and a profile that has 0 seconds
// played. The idle tests keep a running fade from being started anew on each update.
void PlayMenu::UpdateNewPlayerHint(bool visible) {
    if (mShow.GetOutValue() != 1 || !visible) {
        mNewPlayerHint.SetConstant(0);
        return;
    }
    if (mBlurbAlpha.GetOutValue() != 0) {
        if (IsIdle(mNewPlayerHint) && mNewPlayerHint.GetOutValue() != 0)
            mNewPlayerHint.SetCurveScaled(kHintFadeOut);
        return;
    }
    const Profile* profile = gOrvoApp->mProfile;
    const bool newPlayer = profile != nullptr && profile->mStats[kStatSecondsPlayed] == 0;
    if (newPlayer && IsIdle(mNewPlayerHint) && mNewPlayerHint.GetOutValue() == 0)
        mNewPlayerHint.SetCurve(kHintFadeIn);
}

void PlayMenu::DrawAll(ModalFlags* flags, Graphics* g) {
    Widget::DrawAll(flags, g);
}

void PlayMenu::Draw(Graphics* g) {
    if (mShow.GetOutValue() == 0)
        return;
    // Asks for DrawOverlay with priority 0, the same value the constructor gives the QUEST orb,
    // which puts the crest right after that orb.
    DeferOverlay(0);
    CrystalBall* playOrb = mOwner->mPlayOrb;
    if (mOwner->mOverworldBackground && (playOrb == nullptr || !playOrb->mVisible))
        mOwner->mOverworldBackground->Draw(g);

    const double hint = mNewPlayerHint.GetOutValue();
    const Color base = Color::FromARGB(static_cast<std::uint32_t>(mBaseGlowColor));
    for (int i = 0; i < kMainModeCount; ++i) {
        const double h = mHighlights[i].GetOutValue();
        Color glow = Utils::LerpColor(base, Color(255, 0, 85, base.mAlpha), static_cast<float>(h));
        glow.mAlpha = base.mAlpha;
        if (i == kClassic && hint != 0) {
            // A pulse between 0 and 1, weighed by the hint's strength. One beat takes 2 * pi /
            // 0.075, about 84 updates.
            const double v = (std::cos(0.075 * mUpdateCount) * 0.5 + 0.5) * hint;
            glow = Utils::LerpColor(glow, Color(255, 96, 144, glow.mAlpha), static_cast<float>(v));
        }
        mOrbs[i]->mLabelColor = glow;
        mOrbs[i]->mLabelGrow = static_cast<float>(h);
    }

    if (mBlurbAlpha.GetOutValue() > 0 || hint != 0)
        DrawCentreText(g);
}

// The hover text and the new player hint share one line. They do not compete for long, since
// UpdateNewPlayerHint fades the hint as soon as the hover text shows.
void PlayMenu::DrawCentreText(Graphics* g) {
    const int alpha = std::clamp(static_cast<int>(mBlurbAlpha.GetOutValue() * 255), 0, 255);
    const int centreY = mHeight / 2;
    int textY = centreY + Scaled(10);
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, alpha));
    if (mBlurbIsLock) {
        if (ImageFont* font = HoverFont(FONT_OVERWORLD_HOVER_LOCKED)) {
            // The layer colours stay on the font until popped, so each push needs its pop, in
            // reverse order, before the font is used elsewhere.
            font->PushLayerColor("MAIN", Color(255, 102, 102));
            font->PushLayerColor("GLOW", Color::Black);
            font->PushLayerColor("OUTLINE", Color::Black);
            g->SetFont(font);
            g->WriteString(L"SECRET GAME", 0, centreY - Scaled(40), mWidth, 0, true, 0, -1, -1);
            font->PopLayerColor("OUTLINE");
            font->PopLayerColor("GLOW");
            font->PopLayerColor("MAIN");
        }
        // The heading above takes room, so the text moves down from 10 to 22 units below the
        // centre.
        textY = centreY + Scaled(22);
    }
    if (ImageFont* font = HoverFont(FONT_OVERWORLD_HOVER)) {
        font->PushLayerColor("GLOW", Color::Black);
        font->PushLayerColor("OUTLINE", Color::Black);
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255, alpha));
        g->WriteString(mBlurb, 0, textY, mWidth, 0, true, 0, -1, Color(255, 255, 255, alpha).ToInt());
        const double hint = mNewPlayerHint.GetOutValue();
        if (hint != 0) {
            const Color hintColor(255, 255, 255, std::clamp(static_cast<int>(hint * 255), 0, 255));
            g->SetColor(hintColor);
            g->WriteString(L"New to Orvolite? Try Classic mode", 0, textY, mWidth, 0, true, 0, -1,
                           hintColor.ToInt());
        }
        font->PopLayerColor("OUTLINE");
        font->PopLayerColor("GLOW");
    }
    g->PopState();
}

// Draws the crest over the QUEST orb once every quest in the profile is done; a single 0 among the
// flags, or no profile, leaves it out.
void PlayMenu::DrawOverlay(Graphics* g) {
    const Profile* profile = gOrvoApp->mProfile;
    if (profile == nullptr)
        return;
    for (const auto& relic : profile->mQuestDone)
        for (unsigned char done : relic)
            if (done == 0)
                return;
    QuilAnim* crest = GetQuilAnimById(QUILANIM_ANIMS_100CREST);
    if (crest == nullptr)
        return;

    // The largest orb decides how far the crest has faded, so it also goes when a mode other than
    // QUEST is launched. With all orbs at rest and mShow 1, alpha is 1. An orb grown to 0.6 counts
    // as 3 and gives 1 - 0.5 * 2 = 0; mShow at 0.8 alone gives 1 - 0.6 = 0.4.
    double grown = 0;
    for (CrystalBall* orb : mOrbs)
        grown = std::max(grown, orb->mSize.GetOutValue() / kMainOrbSize);
    CrystalBall* quest = mOrbs[kQuest];
    const double questScale = quest->mSize.GetOutValue() / kMainOrbSize;
    const double alpha =
        std::max(0.0, 1.0 - 0.5 * (grown - 1) - 3.0 * (1.0 - mShow.GetOutValue()));

    g->PushState();
    // The manager places overlays by the widget's own position; the picker
    // lies inside the title screen, so its parent's offset is added here.
    const TPoint<int> abs = GetAbsPos();
    g->Translate(abs.mX - mX, abs.mY - mY);
    // Scales the crest with the QUEST orb, about a point 160 units left of the orb's centre, so
    // that both grow together during a launch. PopScale has to come before PopState to undo them
    // in order.
    Utils::PushScale(g, static_cast<float>(questScale), static_cast<float>(questScale),
                     static_cast<float>(quest->mX + quest->mWidth / 2 - Scaled(160)),
                     static_cast<float>(quest->mY + quest->mHeight / 2));
    g->Translate(quest->mX - Scaled(275), quest->mY - Scaled(50));
    crest->SetTint(Color(255, 255, 255, std::clamp(static_cast<int>(alpha * 255), 0, 255)));
    crest->Draw(g);
    Utils::PopScale(g);
    g->PopState();
}

void PlayMenu::KeyChar(wchar_t) {}

// Escape works as the back button while the picker shows and is passed on to the title screen
// otherwise. Other keys get the default handling.
void PlayMenu::KeyDown(KeyCode key) {
    if (key != KeyCode_Escape)
        Widget::KeyDown(key);
    else if (IsShowing())
        ButtonDepress(kBackId);
    else if (mOwner != nullptr)
        mOwner->KeyDown(key);
}

} // namespace Gliv
