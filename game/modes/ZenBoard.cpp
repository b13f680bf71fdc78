/*
 * Runs the endless Zen mode on top of the common board: a stuck board gets a hypercube instead of
 * an ending, and badges and rank are weighed at each level-up. Around the game it keeps an ambient
 * loop, binaural tones, affirmations, a breath guide and a necklace that grows with the level,
 * mostly steered by the player's profile. Update advances their curves and counters, and the
 * drawing methods only read them. While the options panel is open the board's own step is skipped
 * and the HUD fades, yet the breath guide goes on.
 */
#include "game/board/BoardButtonIds.h"
#include "game/modes/ZenBoard.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/EncodingParser.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "game/app/BinauralManager.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Hyperspace.h"
#include "game/profile/GameStats.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/WidgetManager.h"
#include "game/modes/AffirmationReader.h"
#include "game/modes/ZenIntroDialog.h"
#include "game/modes/ZenOptionsDialog.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Gliv {

namespace {

constexpr int kZenOptionsButtonId = 5;
constexpr int kOptionsTutorial = 11;
constexpr int kButterfliesMode = 1;
constexpr int kBreathGroup = OrvoApp::kZenBreathGroup;
constexpr int kAmbientGroup = OrvoApp::kZenAmbientGroup;
// The largest signed 32-bit value; DrawScore shows words instead of the number when the score has
// reached it.
constexpr int kMaxDisplayedScore = 2147483647;
// The board ignores its buttons this long after a game ended.
constexpr int kButtonTicksAfterGame = 200;
constexpr int kMaxHintWait = 50;
constexpr int kTipDelayUpdates = 150;

// An affirmation waits in this window for the next successful swap.
constexpr float kHoldStart = 0.75f;
constexpr float kHoldEnd = 0.76f;
// Just past the window's end, so that UpdateAffirmation moves the progress on again instead of
// holding it.
constexpr float kReleasedProgress = 0.7601f;

const char* const kAmbientFadeIn = "b+0,1,0.003333,1,####  @####       a~###";
const char* const kAmbientFadeOut = "b+0,1,0.005,1,~###         ~####";
const char* const kAmbientFadeBack = "b+0,1,0.005,1,####         ~~###";
const char* const kExplosionSlowdown = "b+0.5,1,0.02,1,~iev         ~~###";
const char* const kHudFadeOut = "b+0,1,0.02,1,~###         ~####";
const char* const kBreathCycle = "b+0,1,0.000667,1,#6P- {p4`;t~P## ,~###   R####  R####";
const char* const kSubliminalPath = "b;0,1,0.025,1,~###         ~~###";
const char* const kSubliminalScale = "b+0,3,0,1,)0rG         ~~P##";
const char* const kSubliminalAlpha = "b+0,1,0,1,####     8fjdU    i#D2e";
const char* const kLevelTextOffset = "b+0,-50,0.003333,1,####   ^#1T6      C~[MZ";
const char* const kOldLevelTextAlpha = "b+0,1,0.003333,1,~###     U~}+`    K#;t/";
const char* const kNewLevelTextAlpha = "b+0,1,0.003333,1,####     1####  t~### z~###";
const char* const kOldJewelAlpha = "b+0,1,0.003333,1,~###       A~###  `####";
const char* const kNewJewelAlpha = "b+0,1,0.003333,1,####      r#### `~### M~###";
const char* const kNewJewelScale = "b+0,2,0.003333,1,####       4#### `o### 0P###";
const char* const kChangedJewelScale = "b+0,2,0.003333,1,P###       4P### Id### FP###";

// The necklace waits while a level transition is in its first updates.
constexpr int kNecklaceWaitUpdates = 750;

// The offset of a small jewel; DrawTopWidget mirrors mX to the left and right of the middle and
// uses mY for both.
struct JewelSlot {
    int mX;
    int mY;
};
// Slots 1.. of each string, in design units from the necklace origin; each
// jewel is drawn on both sides.
const std::vector<JewelSlot> kStringSlots[4] = {
    {{87, 63}, {102, 25}},
    {{90, 165}, {112, 117}, {126, 62}},
    {{92, 235}, {118, 196}, {138, 145}, {151, 90}},
    {{55, 360}, {100, 320}, {134, 264}, {157, 195}, {172, 128}},
};

const int kStringImages[4] = {IMAGE_ZENNECKLACE_STRING1, IMAGE_ZENNECKLACE_STRING2, IMAGE_ZENNECKLACE_STRING3,
                              IMAGE_ZENNECKLACE_STRING4};
const int kJewelImages[4] = {IMAGE_ZENNECKLACE_JEWEL1, IMAGE_ZENNECKLACE_JEWEL2, IMAGE_ZENNECKLACE_JEWEL3,
                             IMAGE_ZENNECKLACE_JEWEL4};

// Count-downs of growing length, 7 6 | 7 6 5 | ... | 7 .. 0, then 7 .. 0 for
// ever: a slot's jewel kind by how often the string before it went round.
std::array<int, ZenBoard::kJewelCelCount> BuildJewelCels() {
    // Index 0 stands for no jewel. Indices 1 and 2 hold 7 and 6, indices 3 to 5 hold 7, 6 and 5,
    // and so on. Both loops check the size, so the table may end in the middle of a count-down.
    std::array<int, ZenBoard::kJewelCelCount> cels{};
    cels[0] = -1;
    size_t at = 1;
    int lowest = 6;
    while (at < cels.size()) {
        for (int cel = 7; cel >= lowest && at < cels.size(); --cel)
            cels[at++] = cel;
        lowest = std::max(0, lowest - 1);
    }
    return cels;
}

OrvoApp* App() { return gOrvoApp; }

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

SoundManager* Sounds() { return gOrvoApp != nullptr ? gOrvoApp->mSoundManager : nullptr; }

// The layout scale: art height over the 1200-line design height.
double LayoutScale() { return BoardDraw::ArtHeight() / 1200.0; }

// The height a mantra line takes on screen, the rim around its letters
// included, over its letters' own height.
constexpr float kAffirmationRimReach = 1.0f;

// Where the level's number is centred down the side panel, and its size
// against the score's.
constexpr int kLevelNumberY = 298;
constexpr float kLevelNumberScale = 0.6f;

// The result is cut toward zero: 480 units on 768-line art are 307.2 and give 307. Adding two
// scaled values can therefore differ by a pixel from scaling their sum.
int Scaled(double designUnits) { return static_cast<int>(designUnits * BoardDraw::ArtHeight() / 1200.0); }

void PlaySound(int resourceId, double volume) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), 0, volume, 0);
}

// Names from the profile are used only when the data folder's list has them.
bool IsListed(const std::vector<std::wstring>& files, const std::string& name) {
    return !name.empty() && std::any_of(files.begin(), files.end(), [&](const std::wstring& file) {
               return NarrowString(file) == name;
           });
}

// The list must not be empty, as front() has no valid result then; the constructor checks this
// before each call.
std::string FirstName(const std::vector<std::wstring>& files) { return NarrowString(files.front()); }

// "ambient\" and the file's name without folder and extension; the sound
// manager tries its own extensions.
std::string AmbientSoundName(const std::string& file) {
    // Either kind of slash ends the folder part, and only the last dot starts the extension:
    // "sounds/rain.soft.ogg" becomes "ambient\rain.soft".
    const size_t slash = file.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos)
        stem.erase(dot);
    return "ambient\\" + stem;
}

ImageFont* AsImageFont(Font* font) { return dynamic_cast<ImageFont*>(font); }

void WriteCentered(Graphics* g, const std::wstring& text, int x, int y) {
    g->DrawString(text, x - g->StringWidth(text) / 2, y);
}

// The alpha factor of a breathe text over its window position w: fading in
// before 0, full over 0..1, fading out after 1 at the given rate.
float BreatheTextFactor(float w, float fadeOutRate) {
    // Below 0 the text fades in over a tenth of the window: -0.05 gives 0.5 and -0.1 gives 0.
    // Further out the result goes negative, on either side, and the caller skips such a text.
    if (w < 0)
        return std::min(1.0f, w / 0.1f + 1);
    if (w <= 1)
        return 1;
    return std::min(1.0f, 1 - fadeOutRate * (w - 1));
}

} // namespace

int ZenBoard::GetJewelCel(int index) {
    static const std::array<int, kJewelCelCount> cels = BuildJewelCels();
    // Above twelve thousand levels a generation runs past the table; the
    // last kind goes on.
    return cels[static_cast<size_t>(std::clamp(index, 0, kJewelCelCount - 1))];
}

// The chime tells which string gained or changed its first jewel. String two moves on every 3
// levels, string three every 12 levels from level 15, string four every 60 from level 75. Several
// can fall together, so the rarest is tested first: level 75 also fits the tests for 12 and 3. The
// numbers follow from the slot counts in DrawTopWidget and must change with them.
int ZenBoard::GetNecklaceChime(int level) {
    if (level == 75 || (level > 75 && (level - 75) % 60 == 0))
        return SOUND_ZEN_NECKLACE_4;
    if (level >= 15 && (level - 15) % 12 == 0)
        return SOUND_ZEN_NECKLACE_3;
    if (level % 3 == 0)
        return SOUND_ZEN_NECKLACE_2;
    return SOUND_ZEN_NECKLACE_1;
}

ZenBoard::ZenBoard() {
    mZenSpeedCurve.SetConstant(1);
    OrvoApp* app = App();
    Profile* profile = CurrentProfile();
    if (app != nullptr && profile != nullptr) {
        // A profile without a choice gets the first file of each list. The name is filled in even
        // when the feature is off, so it is there once the player turns it on.
        if (!app->mBinauralFiles.empty() && profile->BinauralFileName.empty())
            profile->BinauralFileName = FirstName(app->mBinauralFiles);
        if (!app->mAffirmationFiles.empty()) {
            if (profile->MantraFileName.empty())
                profile->MantraFileName = FirstName(app->mAffirmationFiles);
            if (profile->MantraOn)
                LoadAffirmations();
        }
    }
    mAffirmationProgress = 0;
    // This flag and the two ambient fields below must be set before StartAmbientSound, which
    // releases what they refer to and changes the music volume by them.
    mMusicVolumeSwitched = false;
    if (profile != nullptr && profile->BinauralOn)
        LoadBinauralPattern();
    mAmbientSound = nullptr;
    mAmbientSoundId = -1;
    if (app != nullptr && profile != nullptr && !app->mAmbientFiles.empty()) {
        if (profile->NoiseFileName.empty())
            profile->NoiseFileName = FirstName(app->mAmbientFiles);
        if (profile->NoiseOn)
            StartAmbientSound();
    }
    mBreathSound = nullptr;
    mParams["Title"] = kModeName;
    mAmbientVolumeCurve.SetCurve(kAmbientFadeIn);

    // The intro shows once per player.
    if (app != nullptr && app->mWidgetManager != nullptr && profile != nullptr &&
        !profile->HasFlag(FLAG_ZEN_INTRO_SHOWN)) {
        app->AddDialog(kDialogZenIntro, new ZenIntroDialog(this));
        profile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
    }
}

ZenBoard::~ZenBoard() {
    // The panel goes with the board's children; the widget manager must not
    // keep it as its modal widget.
    if (mOptionsDialog != nullptr && mManager != nullptr)
        mManager->RemoveBaseModal(mOptionsDialog);
    if (OrvoApp* app = App(); app != nullptr && app->mBinauralManager != nullptr)
        app->mBinauralManager->LoadSequence("");
    // The playing instance goes before the sound it was made from. The pointer must be null when
    // ApplyAmbientMusicVolume runs below, since that is how it knows to give the player the former
    // music volume back.
    if (mAmbientSound != nullptr)
        mAmbientSound->Release();
    mAmbientSound = nullptr;
    if (mAmbientSoundId != -1 && Sounds() != nullptr)
        Sounds()->ReleaseSound(static_cast<unsigned>(mAmbientSoundId));
    mAmbientSoundId = -1;
    ApplyAmbientMusicVolume();
}

// While this holds, Update and Draw return at once, so the board neither moves nor shows behind
// the intro.
bool ZenBoard::IsIntroShown() { return App() != nullptr && App()->GetDialog(kDialogZenIntro) != nullptr; }

// --- Board rules ---------------------------------------------------------------

std::string ZenBoard::GetSavedGameName() { return "zen.sav"; }
bool ZenBoard::AcceptFirstFill() { return false; }
bool ZenBoard::WantSpeedBonus() { return false; }
bool ZenBoard::WantSpecialGemCreation() { return true; }
bool ZenBoard::WantsLevelBasedBackground() { return true; }
bool ZenBoard::WantAnnihilatorReplacement() { return true; }
bool ZenBoard::WantsReplays() { return false; }
bool ZenBoard::WantGentleEffects() { return true; }
int ZenBoard::GetMinComplementLevel() { return 1; }
// The three speed factors share one curve. It is a constant 1 until the first explosion, so falls
// and swaps run at 0.9 and matches at 0.75; ExplodeAt restarts the curve and so changes all three
// together.
float ZenBoard::GetFallSpeedFactor() { return static_cast<float>(mZenSpeedCurve.GetOutValue()) * 0.9f; }
float ZenBoard::GetSwapSpeedFactor() { return static_cast<float>(mZenSpeedCurve.GetOutValue()) * 0.9f; }
float ZenBoard::GetMatchSpeedFactor() { return static_cast<float>(mZenSpeedCurve.GetOutValue()) * 0.75f; }
float ZenBoard::GetPointMultiplier() { return 1.0f; }
float ZenBoard::GetRankPointMultiplier() { return 0.4f; }
int ZenBoard::GetHyperspaceTransType() { return 1; }

// Level 0 asks for 2500 points, level 1 for 3250. The growing formula itself comes to 25000 at
// level 30, the same as the fixed target.
int ZenBoard::GetLevelPointsTarget() {
    return mLevel < kLastGrowingLevel ? mLevel * 750 + 2500 : 25000;
}

// Both factors must be exactly 1 for the affirmations to advance in Update.
float ZenBoard::GetHudAlpha() { return mHudFade * GetBoardAlpha(); }

void ZenBoard::KeyChar(wchar_t ch) { Board::KeyChar(ch); }

// Zen keeps nothing of its own in a saved game: breath, affirmations and the
// necklace start afresh.
bool ZenBoard::LoadModeState(Buffer& buffer) { return Board::LoadModeState(buffer); }

// Puts the necklace curves in their resting state: the old number and old jewels are invisible,
// the new ones full and unscaled. HyperspaceEvent replaces these constants when a level changes.
void ZenBoard::NewGame() {
    Board::NewGame();
    mLevelTextOffsetCurve.SetConstant(0);
    mOldLevelTextAlphaCurve.SetConstant(0);
    mNewLevelTextAlphaCurve.SetConstant(1);
    mOldJewelAlphaCurve.SetConstant(0);
    mNewJewelAlphaCurve.SetConstant(1);
    mNewJewelScaleCurve.SetConstant(1);
    mChangedJewelScaleCurve.SetConstant(1);
}

bool ZenBoard::GameOver(bool) {
    // No move is left: a random cell's gem becomes a hypercube, which can
    // always be swapped. An empty cell waits for the board's next check.
    const int col = static_cast<int>(mRand.Next() & 7u);
    // The mask keeps the low three bits, so row and column are 0 to 7, the range of an eight by
    // eight board; 13 gives 5.
    const int row = static_cast<int>(mRand.Next() & 7u);
    if (Piece* piece = mBoard[row][col])
        MakeHypercube(piece, true);
    return false;
}

void ZenBoard::HyperspaceEvent(int step) {
    Board::HyperspaceEvent(step);
    switch (step) {
    // The ambient loop fades out as the transition begins and is brought back in step 5, where a
    // new random loop may have replaced it.
    case 0:
        mAmbientVolumeCurve.SetCurve(kAmbientFadeOut);
        break;
    case 2:
        // The curves are only set here. UpdateNecklace advances them, and it holds them back until
        // the transition has reached kNecklaceWaitUpdates ticks.
        mLevelTextOffsetCurve.SetCurve(kLevelTextOffset);
        mOldLevelTextAlphaCurve.SetCurve(kOldLevelTextAlpha);
        mNewLevelTextAlphaCurve.SetCurve(kNewLevelTextAlpha);
        mOldJewelAlphaCurve.SetCurve(kOldJewelAlpha);
        mNewJewelAlphaCurve.SetCurve(kNewJewelAlpha);
        mNewJewelScaleCurve.SetCurve(kNewJewelScale);
        mChangedJewelScaleCurve.SetCurve(kChangedJewelScale);
        break;
    case 5: {
        Profile* profile = CurrentProfile();
        if (mLevel > 3 && profile != nullptr && !profile->mModeUnlocked[kButterfliesMode] && App() != nullptr)
            App()->UnlockMode(kButterfliesMode);
        // Zen never ends, so badges and rank are weighed at every level-up.
        mShowBadges = false;
        // The list is emptied before the check so that it holds no badges from an earlier
        // level-up.
        mNewBadges.clear();
        CheckBadges();
        if (mBadgeManager != nullptr)
            mBadgeManager->ReloadLevels();
        if (profile != nullptr) {
            // The rank the player would have with this game's points added: 4000 points divided by
            // 0.4 count as 10000. The sum is kept in 64 bits, as a profile's total can outgrow an
            // int. The profile itself is not changed here.
            const int64_t points =
                profile->mRankPoints + static_cast<int64_t>(static_cast<float>(GetStat(kStatPoints)) / GetRankPointMultiplier());
            if (static_cast<int>(Profile::GetRankAtPoints(points)) != profile->mRank)
                mShowRankUp = true;
            // A random choice draws another loop at each level. It starts before the fade-back
            // curve is set, so it takes its first volume from the fade-out curve.
            if (profile->NoiseFileName == "*")
                StartAmbientSound();
        }
        mAmbientVolumeCurve.SetCurve(kAmbientFadeBack);
        break;
    }
    default:
        break;
    }
}

// Finds the middle of the gems that belong to this move, which is where a subliminal affirmation
// starts its flight. If the swap has no first piece or no gem matches, the position of the earlier
// swap stays.
void ZenBoard::SwapSucceeded(SwapData& swap) {
    Board::SwapSucceeded(swap);
    if (swap.mPieceA != nullptr) {
        const int credit = swap.mPieceA->mMoveCreditId;
        int sumX = 0;
        int sumY = 0;
        int count = 0;
        for (auto& row : mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && piece->mMoveCreditId == credit) {
                    sumX += static_cast<int>(piece->GetScreenCenterX());
                    sumY += static_cast<int>(piece->GetScreenCenterY());
                    ++count;
                }
        // Averages in whole units: centres at 100, 200 and 301 give 200. The count is tested
        // because it is the divisor.
        if (count > 0) {
            mAffirmationX = sumX / count;
            mAffirmationY = sumY / count;
        }
    }
    // The position must be set before this call, since the text released here starts from it.
    // Outside the waiting window a swap leaves the affirmation alone.
    if (mAffirmationProgress >= kHoldStart && mAffirmationProgress < kHoldEnd)
        ShowNextAffirmation();
}

void ZenBoard::ExplodeAt(int x, int y, const Piece* source) {
    Board::ExplodeAt(x, y, source);
    mZenSpeedCurve.SetCurve(kExplosionSlowdown);
}

void ZenBoard::DoUpdate() {
    // The board's own step is left out, so the game stands still under the panel. mHudAlpha still
    // advances, or the fade that ButtonDepress starts would never move.
    if (mOptionsOpen) {
        mHudAlpha.IncInValue();
        return;
    }
    Board::DoUpdate();
}

// --- The frame -----------------------------------------------------------------

void ZenBoard::Update() {
    if (IsIntroShown())
        return;
    UpdateAmbientVolume();
    UpdateNecklace();
    // Opening the options takes the HUD away in about 34 updates, closing them brings it back in
    // about 20. The clamps end at exactly 0 and 1, which the test for 1.0 below relies on.
    mHudFade = mOptionsOpen ? std::max(0.0f, mHudFade - 0.03f) : std::min(1.0f, mHudFade + 0.05f);
    Board::Update();
    Profile* profile = CurrentProfile();
    if (profile != nullptr && profile->BreathOn)
        UpdateBreath();
    // The progress stands still while the HUD or the board is partly faded, so no affirmation runs
    // out unseen behind the options panel.
    if (GetHudAlpha() == 1.0f)
        UpdateAffirmation();
    mZenSpeedCurve.IncInValue();
    UpdateOptionsTip();
    // The options button takes the mouse only when the menu button does, and it vanishes once the
    // HUD curve falls below a half.
    if (mModeButton != nullptr) {
        if (mMenuButton != nullptr)
            mModeButton->mAcceptsMouse = mMenuButton->mAcceptsMouse;
        mModeButton->mVisible = mHudAlpha.GetOutValue() >= 0.5;
    }
    mHintTimer = std::min(mHintTimer, kMaxHintWait);
    // An endless game has no final score to record, so the profile's figure follows the points on
    // each update.
    if (profile != nullptr)
        profile->mStats[kStatZenScore] = mPoints;
}

void ZenBoard::UpdateOptionsTip() {
    // A selected gem or a running speed level shows that the player is busy, and the tip is marked
    // as seen even if it never appeared.
    if (GetSelectedPiece() != nullptr || mSpeedLevel > 0)
        SetTutorialFlag(kOptionsTutorial, true);
    // The tip waits until the board stands at full size and full alpha and 150 ticks have passed,
    // so that its anchor is not taken from a board still coming in.
    if (!WantTutorial(kOptionsTutorial) || mBoardZoomCurve.GetOutValue() != 1 || GetBoardAlpha() != 1 ||
        mTickCount < kTipDelayUpdates || App() == nullptr || !App()->mFactories.mRequestTooltip)
        return;
    // The hint and menu buttons stand over the Zen options button, and the
    // frame under the board below it: the tip stands beside it, over the
    // board's corner, its arrow on the button's top right corner so that the
    // box, as high as the tooltip frame at the least, stays clear of the
    // frame. A button not shown has no tip.
    if (mModeButton == nullptr || !mModeButton->mVisible)
        return;
    const TPoint<int> anchor(mModeButton->mX + mModeButton->mWidth - mModeButton->mHeight / 6, mModeButton->mY);
    App()->mFactories.mRequestTooltip(this, L"Zen Options", L"^FFAACC^Customize your Zen experience here!", anchor,
                                      Scaled(480), 2, 0, 0, -1);
}

// Any accepted button press also marks the options tip as seen. Every id but that of the options
// button goes on to the base class.
void ZenBoard::ButtonDepress(int id) {
    if (mGameStats[kStatGameOver] > kButtonTicksAfterGame)
        return;
    SetTutorialFlag(kOptionsTutorial, true);
    if (id != kZenOptionsButtonId) {
        Board::ButtonDepress(id);
        return;
    }
    PlaySound(SOUND_BUTTON_RELEASE, 1.0);
    mHudAlpha.SetCurve(kHudFadeOut);
    auto* dialog = new ZenOptionsDialog(this);
    dialog->Resize(0, 0, Scaled(1920), Scaled(1200));
    AddWidget(dialog);
    // The board owns the panel as a child widget, and this pointer is a second reference to it.
    // KeyDown, CheckBinauralEnable and the destructor test it for null before they use it.
    mOptionsDialog = dialog;
    if (App() != nullptr && App()->mWidgetManager != nullptr) {
        App()->mWidgetManager->AddBaseModal(dialog);
        // The panel takes the keys while it is open; its Back gives them back.
        App()->mWidgetManager->SetFocus(dialog);
    }
    // From here on DoUpdate holds the game, Update fades the HUD and DrawBreatheTexts shows its
    // texts.
    mOptionsOpen = true;
}

void ZenBoard::KeyDown(KeyCode key) {
    // The Zen panel is no registered dialog: Escape backs out of it here,
    // unless a dialog it opened is on top.
    if (key == KeyCode_Escape && mOptionsDialog != nullptr && (App() == nullptr || App()->GetDialogCount() == 0)) {
        mOptionsDialog->ButtonDepress(ZenOptionsDialog::Button_Back);
        return;
    }
    Board::KeyDown(key);
}

void ZenBoard::CheckBinauralEnable() {
    if (mOptionsDialog != nullptr)
        mOptionsDialog->CheckBinauralEnable();
}

void ZenBoard::CreateButtons() {
    // Zen has no reset: hint, menu and the Zen options, in the board's style.
    struct Wanted {
        OrvoButton** mButton;
        int mId;
        const wchar_t* mLabel;
    };
    const Wanted wanted[] = {{&mHintButton, kBoardHintButtonId, L"HINT"},
                             {&mMenuButton, kBoardMenuButtonId, L"MENU"},
                             {&mModeButton, kZenOptionsButtonId, L"ZEN OPTIONS"}};
    for (const Wanted& want : wanted) {
        // Each entry points at the member that holds its button, so a button already made is kept
        // and the method can be called again without adding a second one.
        if (*want.mButton != nullptr)
            continue;
        auto* button = new OrvoButton(want.mId, this);
        button->mLabel = want.mLabel;
        button->mSkipDraw = true;
        button->mHoverFadeInStep = 0.2;
        button->mHoverFadeOutStep = 0.1;
        *want.mButton = button;
        AddWidget(button);
    }
    LayoutButtons();
}

// --- Ambient loop --------------------------------------------------------------

void ZenBoard::StartAmbientSound() {
    // The old loop is given up completely before a new one is chosen, the instance first and then
    // its sound. If nothing suitable is found, the board is left with no loop and an id of -1.
    SoundManager* sounds = Sounds();
    if (mAmbientSound != nullptr)
        mAmbientSound->Release();
    mAmbientSound = nullptr;
    if (mAmbientSoundId != -1 && sounds != nullptr)
        sounds->ReleaseSound(static_cast<unsigned>(mAmbientSoundId));
    mAmbientSoundId = -1;

    OrvoApp* app = App();
    Profile* profile = CurrentProfile();
    if (app != nullptr && profile != nullptr && sounds != nullptr) {
        const std::vector<std::wstring>& files = app->mAmbientFiles;
        std::string file;
        if (profile->NoiseFileName == "*") {
            // A random file, never the last one twice; none without files.
            if (!files.empty()) {
                // With four files and 3 played last, a draw of 3 turns into 0. A single file wraps
                // round to itself and is played again.
                int index = static_cast<int>(mRand.Next() % files.size());
                if (index == mLastAmbientIdx)
                    index = (index + 1) % static_cast<int>(files.size());
                mLastAmbientIdx = index;
                file = NarrowString(files[static_cast<size_t>(index)]);
            }
        } else if (IsListed(files, profile->NoiseFileName)) {
            file = profile->NoiseFileName;
        }
        if (!file.empty())
            mAmbientSoundId = sounds->LoadSound(AmbientSoundName(file));
        if (mAmbientSoundId != -1)
            mAmbientSound = sounds->GetSoundInstance(static_cast<unsigned>(mAmbientSoundId));
        if (mAmbientSound != nullptr) {
            mAmbientSound->SetVolumeGroup(kAmbientGroup);
            // With the noise turned off the loop still starts, but at volume 0.
            mAmbientSound->SetVolume(profile->NoiseOn ? mAmbientVolumeCurve.GetOutValue() : 0.0);
            mAmbientSound->Play(true, false);
        }
    }
    ApplyAmbientMusicVolume();
}

void ZenBoard::ApplyAmbientMusicVolume() {
    OrvoApp* app = App();
    if (app == nullptr)
        return;
    Profile* profile = CurrentProfile();
    if (mAmbientSound != nullptr && profile != nullptr && profile->NoiseOn) {
        // Without this test a second call during the loop would save the lowered volume as the
        // player's own, and the former one would be lost.
        if (!mMusicVolumeSwitched) {
            mSavedMusicVolume = app->GetMusicVolume();
            app->SetMusicVolume(app->mZenAmbientMusicVolume);
            mMusicVolumeSwitched = true;
        }
    } else if (mMusicVolumeSwitched) {
        // What the player chose while the loop played applies next time.
        app->mZenAmbientMusicVolume = app->GetMusicVolume();
        app->SetMusicVolume(mSavedMusicVolume);
        mMusicVolumeSwitched = false;
    }
}

void ZenBoard::UpdateAmbientVolume() {
    if (!mAmbientVolumeCurve.IsRunning())
        return;
    // The curve advances even when the noise is off or no loop is loaded, so a loop turned on
    // later joins at the point the fade has reached.
    mAmbientVolumeCurve.IncInValue();
    Profile* profile = CurrentProfile();
    if (profile != nullptr && profile->NoiseOn && mAmbientSound != nullptr)
        mAmbientSound->SetVolume(mAmbientVolumeCurve.GetOutValue());
}

// --- Binaural tones ------------------------------------------------------------

void ZenBoard::LoadBinauralPattern() {
    OrvoApp* app = App();
    if (app == nullptr || app->mBinauralManager == nullptr)
        return;
    Profile* profile = CurrentProfile();
    // The path stays empty when the tones are off or the chosen file is not in the list, and it is
    // handed to the manager even then.
    std::string path;
    if (profile != nullptr && profile->BinauralOn && IsListed(app->mBinauralFiles, profile->BinauralFileName))
        path = "binaural\\" + profile->BinauralFileName;
    app->mBinauralManager->LoadSequence(path);
}

// --- Affirmations --------------------------------------------------------------

void ZenBoard::LoadAffirmations() {
    // Everything is cleared before the first test, so a missing or unreadable file leaves no
    // affirmations from the one before. An index of -1 makes the first step land on entry 0.
    mAffirmationIdx = -1;
    mAffirmations.clear();
    mSubliminalAffirmations.clear();
    OrvoApp* app = App();
    Profile* profile = CurrentProfile();
    if (app == nullptr || profile == nullptr || !IsListed(app->mAffirmationFiles, profile->MantraFileName))
        return;
    EncodingParser parser;
    if (!parser.OpenFile("affirmations\\" + profile->MantraFileName))
        return;
    AffirmationFile file;
    ReadAffirmations(parser, &file);
    // A file without a description leaves the earlier one in place, since LoadAffirmations does
    // not clear it.
    if (file.mHasDescription)
        mAffirmationDesc = file.mDescription;
    mAffirmations = std::move(file.mAffirmations);
    mSubliminalAffirmations = std::move(file.mSubliminalAffirmations);
}

// Drives the progress that times a whole affirmation: it climbs to 0.75, waits there for
// SwapSucceeded to release it, then runs past 1 and starts over with the next text.
void ZenBoard::UpdateAffirmation() {
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    const float scale = static_cast<float>(LayoutScale());
    // At scale 1 a MantraSpeed of 0.5 gives steps of 0.00055, about 1360 updates up to the wait; a
    // subliminal text takes about 750. The window is 0.01 wide, and a step has to stay smaller
    // than that or it would jump over the wait.
    if (mAffirmationProgress < kHoldStart || mAffirmationProgress >= kHoldEnd)
        mAffirmationProgress += profile->MantraSubliminal
                                    ? 0.001f * scale
                                    : 0.00005f * scale + 0.001f * scale * profile->MantraSpeed;
    // With an empty list the progress just grows beyond 1 and no text is picked; the list's size
    // is also the divisor of the wrap.
    if (mAffirmationProgress > 1 && !mAffirmations.empty()) {
        mAffirmationIdx = (mAffirmationIdx + 1) % static_cast<int>(mAffirmations.size());
        mAffirmationText = mAffirmations[static_cast<size_t>(mAffirmationIdx)];
        mAffirmationProgress = 0;
        if (!profile->MantraSubliminal && profile->MantraOn)
            PlaySound(SOUND_ZEN_MANTRA1, 0.3);
    }
}

// Ends the wait for both kinds of affirmation. A normal text is on the screen already and now
// begins to fade; a subliminal one takes its next text here and starts its flight from the swap.
void ZenBoard::ShowNextAffirmation() {
    mAffirmationProgress = kReleasedProgress;
    Profile* profile = CurrentProfile();
    if (profile == nullptr || !profile->MantraSubliminal)
        return;
    const std::vector<std::wstring>& list = !mSubliminalAffirmations.empty() ? mSubliminalAffirmations : mAffirmations;
    if (!list.empty())
        mAffirmationIdx = (mAffirmationIdx + 1) % static_cast<int>(list.size());
    mSubliminalPathCurve.SetCurve(kSubliminalPath);
    // A higher setting slows the flight: 0 runs it at 1.25 times the curve's own step, 1 at a
    // quarter of it. This has to follow SetCurve, which sets the step.
    mSubliminalPathCurve.mIncrement *= 1.25 - profile->MantraSubliminality;
    // Scale and alpha take the path curve as their source, so changing the step of the path alone
    // keeps all three together.
    mSubliminalScaleCurve.SetCurve(kSubliminalScale, &mSubliminalPathCurve);
    mSubliminalAlphaCurve.SetCurve(kSubliminalAlpha, &mSubliminalPathCurve);
    const double subliminality = profile->MantraSubliminality;
    // The two branches meet at one third, where both give 0.5. Below that the brightness stays at
    // 0.5, above it rises to 2.5 at a setting of 1.
    const double brightness = subliminality >= 1.0 / 3.0 ? 3 * subliminality - 0.5 : 0.5;
    mSubliminalAlphaCurve.mOutMax *= brightness;
}

void ZenBoard::DrawNormalAffirmation(Graphics* g) {
    const float p = mAffirmationProgress;
    // The text fades in until a progress of about 0.143 and is gone at 0.9. At the wait of 0.75
    // the second term is 1.05, so a waiting text stays at full alpha; at the released 0.7601 it is
    // 0.98 and the fade begins. A HUD slid out by -100 brings the last factor to 0.
    const float a = std::min(1.0f, std::min(p * 7, (0.9f - p) * 7)) * GetHudAlpha() *
                    std::max(0.0f, 1 + 0.01f * static_cast<float>(mHudSlide.GetOutValue()));
    if (a <= 0)
        return;
    Font* font = GetFontById(FONT_AFFIRMATION);
    if (font == nullptr)
        return;
    ImageFont* layered = AsImageFont(font);
    // The font's wide glow would take half the channel's height from the
    // letters, which are then too small to read on the smaller screens: the
    // line is drawn without it, its thin rim kept.
    if (layered != nullptr) {
        layered->PushLayerColor("MAIN", Color(255, 255, 255));
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 0));
    }
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, static_cast<int>(a * 255)));
    // The line sits in the channel of the frame under the board, which it
    // must not cross: centred on the channel and shrunk until its whole
    // height, descenders and rim included, and its width fit inside.
    const TRect<int> channel = GetLevelBarRect();
    const float channelTop = static_cast<float>(Scaled(channel.mY));
    const float channelHeight = static_cast<float>(Scaled(channel.mHeight));
    const float textWidth = static_cast<float>(std::max(1, font->StringWidth(mAffirmationText)));
    const float ascent = static_cast<float>(font->GetAscent());
    const float descent = static_cast<float>(font->GetDescent());
    const float lineHeight = std::max(1.0f, kAffirmationRimReach * (ascent + descent));
    const float fit = std::min({1.0f, channelHeight / lineHeight,
                                0.9f * static_cast<float>(Scaled(channel.mWidth)) / textWidth});
    const int x = Scaled(mHudSlide.GetOutValue()) + Scaled(channel.mX + channel.mWidth / 2.0);
    // For a channel from 100 to 140, an ascent of 24, a descent of 8 and a fit of 1 the baseline
    // is 128. The line then reaches from 104 to 136, with its middle at 120 like the channel's.
    const float baseline = channelTop + channelHeight / 2.0f + fit * (ascent - descent) / 2.0f;
    // Scaling is centred on the point where the text is written, so shrinking does not move the
    // baseline or the middle.
    Utils::PushScale(g, fit, fit, static_cast<float>(x), baseline);
    WriteCentered(g, mAffirmationText, x, static_cast<int>(baseline));
    Utils::PopScale(g);
    if (layered != nullptr) {
        // The layer colours belong to the shared font, so both are taken off again, the last one
        // pushed first.
        layered->PopLayerColor("GLOW");
        layered->PopLayerColor("MAIN");
    }
}

void ZenBoard::DrawSubliminalAffirmation(Graphics* g) {
    const double alpha = mSubliminalAlphaCurve.IsInitialized() ? mSubliminalAlphaCurve.GetOutValue() : 0.0;
    if (alpha == 0 || mAffirmationIdx <= -1)
        return;
    // The index also runs over the first list, which may be the longer one.
    const std::vector<std::wstring>& list = !mSubliminalAffirmations.empty() ? mSubliminalAffirmations : mAffirmations;
    const std::wstring text = list.empty() ? std::wstring() : list[static_cast<size_t>(mAffirmationIdx) % list.size()];
    Font* font = GetFontById(FONT_ZEN_SUBLIMINAL);
    if (font == nullptr)
        return;
    g->SetFont(font);
    // An alpha of 1 gives only 15 of 255, which keeps the text barely visible; the brightness set
    // in ShowNextAffirmation raises it to 37 at most for a curve value of 1.
    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 15 * GetBoardAlpha())));
    const double q = mSubliminalPathCurve.GetOutValue();
    const double s = LayoutScale();
    // A path value of 0 puts the text at the swap, 1 at the middle of the board and 590 units
    // down; at 0.5 it is halfway between them.
    const int x = static_cast<int>(mAffirmationX * s * (1 - q)) + static_cast<int>(GetBoardMidX() * s * q);
    const int y = static_cast<int>(mAffirmationY * s * (1 - q)) + static_cast<int>(590 * s * q);
    const int width = g->StringWidth(text);
    // The width is the divisor below, and an empty text has none.
    if (width <= 0)
        return;
    // Brings each text to the same width whatever its length: at scale 1 and a curve value of 1, a
    // text 150 wide is doubled to 300.
    const float k = static_cast<float>(mSubliminalScaleCurve.GetOutValue() * 300 * s / width);
    Utils::PushScale(g, k, k, static_cast<float>(x), static_cast<float>(y));
    WriteCentered(g, text, x, y + Scaled(25));
    Utils::PopScale(g);
}

// --- Breath guide ---------------------------------------------------------------

void ZenBoard::UpdateBreath() {
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return;
    // A finished curve is started again at once, so the breath goes round for as long as the guide
    // is on.
    if (!mBreathCurve.IsRunning())
        mBreathCurve.SetCurve(kBreathCycle);
    // Set on each update, and after SetCurve, so a change of speed in the options takes effect in
    // the middle of a breath. A BreathSpeed of 0.5 gives 0.00132, about 758 updates for one
    // breath.
    mBreathCurve.mIncrement = profile->BreathSpeed * 0.0015 + 0.00057;
    mBreathCurve.IncInValue();
    // Faster breathing raises the pitch: at scale 1 a speed of 0.5 gives 4, a speed of 0 gives -6.
    const double pitch = 20 * LayoutScale() * profile->BreathSpeed - 6;
    // Both crossings are tested after the curve has advanced, so each sound starts once per
    // breath, in the update that passes its point.
    if (mBreathCurve.CrossedInValue(0.01))
        StartBreathSound(SOUND_BREATH_IN, pitch);
    if (mBreathCurve.CrossedInValue(0.4))
        StartBreathSound(SOUND_BREATH_OUT, pitch);
}

void ZenBoard::StartBreathSound(int resourceId, double pitch) {
    SoundManager* sounds = Sounds();
    if (sounds == nullptr)
        return;
    // A sound that is not loaded gets no instance.
    SoundInstance* sound = sounds->GetSoundInstance(static_cast<unsigned>(GetSoundById(resourceId)));
    if (sound == nullptr)
        return;
    sound->SetVolumeGroup(kBreathGroup);
    sound->AdjustPitch(pitch);
    sound->Play(false, true);
    mBreathSound = sound;
}

void ZenBoard::DrawBreathBands(Graphics* g) {
    // At a curve value of 0.5 the alpha base is 44 and the band stands 512 units high, half the
    // board. Heights are taken off the lower edge, so the band rises from the bottom.
    const double v = mBreathCurve.IsInitialized() ? mBreathCurve.GetOutValue() : 0.0;
    const double w = v * 40 + 24;
    const double s = LayoutScale();
    const int boardHeight = static_cast<int>(v * 1024 * s);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetBoardAlpha() * GetHudAlpha() * w)));
    g->FillRect(Scaled(GetBoardX()) + Scaled(mHudSlide.GetOutValue()), Scaled(GetBoardY() + 1024) - boardHeight,
                Scaled(1024), boardHeight);
    const int screenHeight = static_cast<int>(v * 1200 * s);
    const TRect<int> screen = App() != nullptr && App()->mWidgetManager != nullptr
                                  ? App()->mWidgetManager->mVirtualArea
                                  : TRect<int>(0, 0, mWidth, mHeight);
    // Uses the opposite HUD alpha of the band above, so the band over the board gives way to one
    // across the whole screen as the options open.
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetBoardAlpha() * (1 - GetHudAlpha()) * w)));
    g->FillRect(screen.mX, Scaled(1200) - screenHeight, screen.mWidth, screenHeight);
}

void ZenBoard::DrawBreatheTexts(Graphics* g) {
    Profile* profile = CurrentProfile();
    if (profile == nullptr || !profile->BreathOn || !profile->BreathVisual)
        return;
    // This is set even when the texts are not shown because the options are closed.
    g->SetColorizeImages(true);
    if (!mOptionsOpen)
        return;
    const float p = mBreathCurve.IsInitialized() ? static_cast<float>(mBreathCurve.GetInValue()) : 0.0f;
    // The first half of the breath counts up from 0 and reaches 1 at 0.1, and with a rate of 1 the
    // text is gone at 0.2. The second half counts toward 0 from below, so the text already fades
    // in at the end of the breath before: at 0.995 the window is -0.05 and the factor 0.5.
    const float in = p <= 0.5f ? p / 0.1f : (1 - p) / -0.1f;
    // The window runs from 0.42 to 0.57 of the breath. The text begins to show at 0.405 and, with
    // its faster rate of 2, is gone at 0.645.
    const float out = (p - 0.42f) / 0.15f;
    const struct {
        int mImage;
        float mWindow;
        float mFadeOutRate;
    } texts[] = {{IMAGE_ZENUI_BREATHE_IN_TEXT, in, 1}, {IMAGE_ZENUI_BREATHE_OUT_TEXT, out, 2}};
    for (const auto& text : texts) {
        const float f = BreatheTextFactor(text.mWindow, text.mFadeOutRate);
        Image* image = GetImageById(text.mImage);
        if (f <= 0 || image == nullptr)
            continue;
        const bool full = text.mWindow >= 0 && text.mWindow <= 1;
        g->SetColor(Color(255, 255, 255, full ? 255 : static_cast<int>(f * 255)));
        g->DrawImage(image, Scaled(GetImageOffsetXById(text.mImage) - 160), Scaled(GetImageOffsetYById(text.mImage)));
    }
}

// --- Necklace -------------------------------------------------------------------

void ZenBoard::UpdateNecklace() {
    // Only the curves of a running transition are held back; without a transition they advance on
    // every update.
    if (mHyperspace != nullptr && mHyperspace->mTickCount < kNecklaceWaitUpdates)
        return;
    for (CurvedVal* curve : {&mLevelTextOffsetCurve, &mOldLevelTextAlphaCurve, &mNewLevelTextAlphaCurve,
                             &mOldJewelAlphaCurve, &mNewJewelAlphaCurve, &mNewJewelScaleCurve,
                             &mChangedJewelScaleCurve})
        curve->IncInValue();
    // One chime per level change, halfway through the curve that moves the number, which starts
    // over in HyperspaceEvent.
    if (mLevelTextOffsetCurve.CrossedInValue(0.5))
        PlaySound(GetNecklaceChime(mLevel), 1.0);
}

// Works out the whole necklace from mLevel alone, once as it is now and once as it was a level
// earlier. Where the two differ, the transition curves blend from the old jewel to the new.
void ZenBoard::DrawTopWidget(Graphics* g) {
    const float boardAlpha = GetBoardAlpha();
    auto setAlpha = [&](double factor) {
        g->SetColor(Color(255, 255, 255, static_cast<int>(factor * boardAlpha * 255)));
    };
    const int origin = GetSidePanelX() - 252;
    g->PushState();
    g->SetColorizeImages(true);
    if (Image* backdrop = GetImageById(IMAGE_ZENNECKLACE_SCORE)) {
        setAlpha(1);
        g->DrawImageCel(backdrop, Scaled(GetImageOffsetXById(IMAGE_ZENNECKLACE_SCORE) + origin),
                        Scaled(GetImageOffsetYById(IMAGE_ZENNECKLACE_SCORE)), 0);
    }
    Image* small = GetImageById(IMAGE_ZENNECKLACE_SCOREJEWEL);
    // shown counts the jewels set on the current string, before the number a level earlier. The
    // strings have 3, 4, 5 and 6 slots.
    int shown = mLevel + 1;
    int before = mLevel;
    int slots = 3;
    for (int string = 0; string < 4; ++string) {
        for (int i = 0; i < slots && i < shown; ++i) {
            // Each full round of the string replaces its jewels with the next kind. At level 3
            // shown is 4: slot 0 gets index 2, which is kind 6, while slot 1 still has index 1,
            // kind 7.
            const int newCel = GetJewelCel(1 + (shown - i - 1) / slots);
            // A slot that had no jewel a level earlier comes out as exactly -1 here and must be
            // caught, because dividing -1 by the slots would round to 0 and look like a first
            // jewel.
            const int oldCel = before - i - 1 == -1 ? -1 : GetJewelCel(1 + (before - i - 1) / slots);
            if (i == 0) {
                // The string itself and its big jewel.
                if (Image* line = GetImageById(kStringImages[string])) {
                    setAlpha(oldCel == -1 ? mNewJewelAlphaCurve.GetOutValue() : 1.0);
                    g->DrawImage(line, Scaled(GetImageOffsetXById(kStringImages[string])) + Scaled(origin),
                                 Scaled(GetImageOffsetYById(kStringImages[string])));
                }
                Image* jewel = GetImageById(kJewelImages[string]);
                if (jewel == nullptr)
                    continue;
                const int x = Scaled(GetImageOffsetXById(kJewelImages[string])) + Scaled(origin);
                const int y = Scaled(GetImageOffsetYById(kJewelImages[string]));
                if (oldCel == newCel) {
                    setAlpha(1);
                    g->DrawImageCel(jewel, x, y, newCel);
                    continue;
                }
                if (oldCel != -1) {
                    setAlpha(mOldJewelAlphaCurve.GetOutValue());
                    g->DrawImageCel(jewel, x, y, oldCel);
                }
                setAlpha(mNewJewelAlphaCurve.GetOutValue());
                g->DrawImageCel(jewel, x, y, newCel);
                continue;
            }
            // The list leaves out slot 0, the big jewel, so slot i is found at i - 1 and the last
            // valid i equals the list's size.
            if (small == nullptr || i > static_cast<int>(kStringSlots[string].size()))
                continue;
            const JewelSlot& slot = kStringSlots[string][static_cast<size_t>(i - 1)];
            Transform2D transform;
            // A new jewel and a replaced one each have their own scale curve; an unchanged jewel
            // stays at its natural size.
            const double scale = oldCel == -1       ? mNewJewelScaleCurve.GetOutValue()
                                 : oldCel != newCel ? mChangedJewelScaleCurve.GetOutValue()
                                                    : 1.0;
            if (scale != 1.0)
                transform.Scale(static_cast<float>(scale), static_cast<float>(scale));
            const int w = small->GetCelWidth();
            const int h = small->GetCelHeight();
            for (const int side : {-1, 1}) {
                const float x = static_cast<float>(Scaled(234) + Scaled(origin) + w / 2 + side * Scaled(slot.mX));
                const float y = static_cast<float>(Scaled(145) + h / 2 + Scaled(slot.mY));
                if (oldCel != newCel) {
                    // For a replaced jewel the old kind is drawn first and fades out under the new
                    // one; a slot that was empty has nothing to fade.
                    if (oldCel != -1) {
                        setAlpha(mOldJewelAlphaCurve.GetOutValue());
                        g->DrawImageTransform(small, transform, small->GetCelRect(oldCel), x, y);
                    }
                    setAlpha(mNewJewelAlphaCurve.GetOutValue());
                } else {
                    setAlpha(1);
                }
                g->DrawImageTransform(small, transform, small->GetCelRect(newCel), x, y);
            }
        }
        // Each full round below puts one jewel on the next string, so both counts are divided. At
        // level 3 shown goes from 4 to 1 and before from 3 to 0: the second string gets its first
        // jewel. The division must use the old slots, so slots changes last.
        before = (before - 1) / slots;
        shown = (shown - 1) / slots;
        slots = string + 4;
    }
    g->PopState();

    Font* font = GetFontById(FONT_SCORE);
    if (font == nullptr)
        return;
    ImageFont* layered = AsImageFont(font);
    if (layered != nullptr)
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 255));
    // The level's number hangs under the first string's jewel, above where
    // the second string's meets it, smaller than the score to fit between.
    const float x = static_cast<float>(Scaled(GetSidePanelX()));
    const auto levelText = [&](int level, double offset, double alpha) {
        BoardDraw::DrawTextCentered(g, font, FormatNumber(level), x,
                                    static_cast<float>(Scaled(kLevelNumberY) + Scaled(offset)), kLevelNumberScale,
                                    Color(255, 255, 255, static_cast<int>(boardAlpha * 255 * alpha)));
    };
    // Players see the level counted from 1, so level 0 reads as 1. The number before it moves by
    // the offset curve and fades, while the new one fades in at its place.
    levelText(mLevel, mLevelTextOffsetCurve.GetOutValue(), mOldLevelTextAlphaCurve.GetOutValue());
    levelText(mLevel + 1, 0, mNewLevelTextAlphaCurve.GetOutValue());
    if (layered != nullptr)
        layered->PopLayerColor("GLOW");
}

void ZenBoard::DrawScore(Graphics* g) {
    Font* font = GetFontById(FONT_SCORE);
    if (font == nullptr)
        return;
    ImageFont* layered = AsImageFont(font);
    if (layered != nullptr)
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 0x9F));
    g->SetFont(font);
    g->SetColor(Color(255, 255, 255, static_cast<int>(GetBoardAlpha() * 255)));
    // mDispPoints is compared rather than mPoints, so the words appear only when the displayed
    // figure itself has reached the limit.
    const std::wstring text = mDispPoints == kMaxDisplayedScore ? L"MAX SCORE" : FormatNumber(mDispPoints);
    WriteCentered(g, text, Scaled(GetSidePanelX()), Scaled(125));
    if (layered != nullptr)
        layered->PopLayerColor("GLOW");
}

// The board's bottom panel holds the clock, which an endless game does not
// keep: an empty box would be left where it stood.
void ZenBoard::DrawBottomWidget(Graphics*) {}

// An endless game keeps no clock, and the necklace stands for the level bar.
bool ZenBoard::WantDrawTimer() { return false; }
bool ZenBoard::WantLevelBar() { return false; }

// The breath bands rise and fall, the mantra fades in and out, and the breath
// texts show under the options, on every update while they are on.
bool ZenBoard::DrawsMotion() {
    Profile* profile = CurrentProfile();
    if (mOptionsOpen || (profile != nullptr && (profile->MantraOn || (profile->BreathOn && profile->BreathVisual))))
        return true;
    return Board::DrawsMotion();
}

// Adds the values that this class's own drawing depends on after those of the base class, in a
// fixed order. A curve that has not been set up counts as 0, so the list keeps its length.
void ZenBoard::ListShown(std::vector<double>& shown) {
    Board::ListShown(shown);
    shown.push_back(mHudFade);
    shown.push_back(static_cast<double>(IsIntroShown()));
    for (CurvedVal* curve : {&mLevelTextOffsetCurve, &mOldLevelTextAlphaCurve, &mNewLevelTextAlphaCurve,
                             &mOldJewelAlphaCurve, &mNewJewelAlphaCurve, &mNewJewelScaleCurve,
                             &mChangedJewelScaleCurve})
        shown.push_back(curve->IsInitialized() ? curve->GetOutValue() : 0.0);
}

// --- Drawing ----------------------------------------------------------------------

void ZenBoard::Draw(Graphics* g) {
    if (IsIntroShown())
        return;
    // The band and the subliminal text lie under the frame and the gems,
    // the normal text over them.
    Profile* profile = CurrentProfile();
    if (profile != nullptr && profile->BreathOn && profile->BreathVisual)
        DrawBreathBands(g);
    if (profile != nullptr && profile->MantraOn && profile->MantraSubliminal)
        DrawSubliminalAffirmation(g);
    Board::Draw(g);
    if (profile != nullptr && profile->MantraOn && !profile->MantraSubliminal)
        DrawNormalAffirmation(g);
}

void ZenBoard::DrawOverlay(Graphics* g, int priority) {
    // Nothing is drawn while the board is hidden under the backdrop. Otherwise the breathe texts
    // come after the base overlay and so lie on top of it.
    if (IsHiddenUnderBackdrop())
        return;
    Board::DrawOverlay(g, priority);
    DrawBreatheTexts(g);
}

} // namespace Gliv
