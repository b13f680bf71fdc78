// The frame of a game: dealing a new one, the board's side of a level change,
// the end of a game, the dialogs the board opens itself (tutorial hints, the
// reset question, the options) and the badges and tutorials around them.

#include "audio/CustomBassMusicInterface.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/app/DialogIds.h"
#include "game/app/DiscardWidget.h"
#include "game/app/OpenDialogs.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialog.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/BoardButtonIds.h"
#include "game/board/BoardDrawSupport.h"
#include "game/board/BoardPowerGemsSupport.h"
#include "game/board/Piece.h"
#include "game/effects/Background.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/Hyperspace.h"
#include "game/effects/HyperspaceFallback.h"
#include "game/effects/HyperspaceUltra.h"
#include "game/effects/ParticleEffect.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace Gliv {

namespace {

using BoardDraw::Px;

// The board's buttons.

constexpr int kTicksForThirtySecondVoice = 3000;

// The piece id of a queued help page, which is about no gem.
constexpr int kHelpPagePiece = -2;

// A deferred tutorial holds the board this long before its dialog opens at
// the tick step that shows it; the rest of the hold passes after it closes.
constexpr int kTutorialHoldTicks = 50;
constexpr int kTutorialShowStep = 10;

constexpr const char* kLevelHudSlideCurve = "b+0,-234,0.00625,1,####    G####     Y~Ws|";
constexpr const char* kMusicDipCurve = "b+0,1,0.01,2.5,####        Z#### F~###";
constexpr const char* kMusicDipBackCurve = "b+0,1,0.01,1,~###         ~####";
constexpr const char* kLevelReturnZoomCurve = "b+0.26,1,0.008333,1,#&Mg      /~a[J   r~P##";
constexpr const char* kLevelHudBackCurve = "b+0,-234,0.009091,1,~},XB~P## ;olsb        F#O%V";
constexpr const char* kReplayOfferCurve = "b;0,1,0.02,1,####         ~~###";
constexpr const char* kLevelBannerCurves[3] = {"b+0,1,0.004,1,#### F####  (~###    +~###  M####",
                                                 "b+0,2,0.004,1,#### D####  ,P}}}    +P###  K####",
                                                 "b+1,10,0.004,1,~### D~i%C  ,####      S####"};
constexpr const char* kTransitionHudSlideCurve = "b+0,-234,0.0025,1,####  7~###   T~########    8#P##";
constexpr const char* kTransitionBoardFadeCurve = "b+0,1,0.0025,1,~###    *~### Y#### ]####  b~Qf9";
constexpr const char* kTransitionBoardZoomCurve = "b+0,2,0.0025,1,P###    -P### faU7*#0###    1P###";
constexpr const char* kBoardExitFadeCurve = "b+0,1,0.01,1,~###         ~####";

struct TutorialText {
    int mId;
    const wchar_t* mHeader;
    const wchar_t* mText;
};

// Our own words for every tutorial a board raises, each saying what just
// happened on the board; any other id gets the general hint.
const TutorialText kTutorialTexts[] = {
    {0, L"WELCOME", L"Swap two neighbouring gems to line up three or more of one colour."},
    {1, L"FLAME GEM", L"Four in a row made a Flame Gem. Match it to blast the gems around it."},
    {2, L"STAR GEM", L"Crossing runs made a Star Gem. Match it to clear its row and column."},
    {3, L"HYPERCUBE", L"Five in a row made a Hypercube. Swap it with a gem to clear that colour."},
    {4, L"MULTIPLIER", L"A Multiplier Gem dropped in. Match it to raise the points of every match after."},
    {6, L"SUPERNOVA", L"Six in a row made a Supernova Gem. Match it to clear three rows and columns."},
    {9, L"TIME GEM", L"A Time Gem dropped in. Match it before the clock runs out to win the seconds it shows."},
    {10, L"LIGHTNING", L"Play fast: the clock is running. Time Gems you match add their seconds to the next round."},
    {13, L"ICE SMASHED", L"That vertical match hit a rising ice column and pushed it back down. Keep the ice low."},
    {16, L"DARK ROCK", L"This dark rock shrugs off plain matches. Only a special gem's blast can crack it."},
    {17, L"BUTTERFLIES", L"Butterflies climb a step with every move. Match each with its colour before the spider gets it."},
    {18, L"POKER", L"Each match deals a card of its colour. Five cards make a hand; the better the hand, the more points."},
    {20, L"ICE STORM", L"Ice columns rise from the bottom. Match gems above them to push them back down."},
    {21, L"CLASSIC", L"Line up gems until no move is left. Filling the bar below the board takes you up a level."},
    {22, L"DIAMOND MINE", L"Match gems beside the ground to dig down. Clear it to the line to go deeper."},
};

const TutorialText& FindTutorialText(int id) {
    static const TutorialText general{-1, L"HINT", L"Look for gems you can line up."};
    for (const TutorialText& text : kTutorialTexts)
        if (text.mId == id)
            return text;
    return general;
}

// "3,7,12" as its integers; pieces that are not numbers read as 0.
std::vector<int> SplitNumbers(const std::wstring& text) {
    std::vector<int> numbers;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L',', start);
        if (end == std::wstring::npos)
            end = text.size();
        numbers.push_back(static_cast<int>(std::wcstol(text.substr(start, end - start).c_str(), nullptr, 10)));
        start = end + 1;
    }
    return numbers;
}

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

void PlayVoice(int resourceId) {
    if (gOrvoApp != nullptr)
        gOrvoApp->PlayVoice(GetSoundById(resourceId), 0, 1.0, -1);
}

// A sound our data may not carry: looked up by name and skipped when absent.
void PlayNamedSound(const char* name) {
    const int id = GetResourceIdByName(name);
    if (id >= 0)
        PlaySpecialSound(id, 0, 1.0);
}

void QueueMusic(const wchar_t* event, const std::wstring& song, bool restart) {
    if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr)
        gOrvoApp->mMusicInterface->QueueEvent(event, song, restart);
}

bool SaveProfile() {
    Profile* profile = CurrentProfile();
    return profile != nullptr && profile->SaveProfile();
}

// Closes a dialog the board opened: a game dialog zooms out first.
void CloseDialog(int id) {
    if (gOrvoApp == nullptr)
        return;
    Dialog* dialog = gOrvoApp->GetDialog(id);
    if (auto* game = dynamic_cast<OrvoDialog*>(dialog); game != nullptr && game->mManager != nullptr)
        game->StartClose();
    else if (dialog != nullptr)
        gOrvoApp->KillDialog(id);
}

// A game dialog answered by the board; false when there is no application
// to show it.
OrvoDialog* OpenBoardDialog(Board* board, int id, const std::wstring& header, const std::wstring& lines,
                            const std::wstring& footer, int buttonMode) {
    if (gOrvoApp == nullptr || gOrvoApp->mWidgetManager == nullptr)
        return nullptr;
    auto* dialog = new OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), id, true,
                                  header, lines, footer, buttonMode);
    dialog->mDialogListener = board;
    // Escape is No.
    dialog->mAllowEscape = true;
    const int width = std::max(1, gOrvoApp->mWidth / 2);
    const int height = std::max(1, gOrvoApp->mHeight / 3);
    dialog->Resize((gOrvoApp->mWidth - width) / 2, gOrvoApp->mHeight / 5, width, height);
    gOrvoApp->AddDialog(id, dialog);
    return dialog;
}

} // namespace

void Board::NewGame() {
    // Every game is played with the hint, options and reset buttons at hand.
    CreateButtons();
    mPaused = false;
    mPauseTextAlpha = 0;
    if (const int seed = GetTutorialSeed(); seed != 0) {
        mRand.Seed(static_cast<unsigned>(seed));
        DebugTraceF("Tutorial Seed Override: %d\r\n", seed);
    }
    std::fill(mGameStats, mGameStats + kStatCount, 0);

    if (auto found = mParams.find("BackgroundIdx"); found != mParams.end())
        mBackgroundIdx = static_cast<int>(std::wcstol(found->second.c_str(), nullptr, 10));
    if (auto found = mParams.find("BackgroundIdxSet"); found != mParams.end())
        mBackgroundIdxSet = SplitNumbers(found->second);
    if (WantsLevelBasedBackground()) {
        mBackgroundIdx = -1;
        SetupBackground(true);
    } else {
        SetupBackground(false);
    }
    UpdateBarEffectPositions();

    mHasSettled = false;
    mLoadedSavedGame = false;

    if (WantAutoload() && !mSeededDeal && LoadGame()) {
        mLoadedSavedGame = true;
        if (IsTimedMode()) {
            mGetReadyTicks = 120;
            mGoTicks = 120;
        } else {
            mGoTicks = 25;
        }
        mSettleCountdown = 0;
        return;
    }

    NewColorSequence();
    FillInBlanks(false);
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"GameStart Title=\"%s\"", GetTitle().c_str());
    mGetReadyTicks = 0;
    mGoTicks = 25;
    mSettleCountdown = 0;
}

void Board::NewColorSequence() {
    // Only the modes that play the sequence draw it, so the others' seeded
    // games do not depend on it.
    if (!WantColorSequence())
        return;
    mColorSequenceLen = static_cast<int>(std::size(mColorSequence));
    for (int& color : mColorSequence)
        color = static_cast<int>(mRand.Next(kGemColorCount));
    mColorSequenceIdx = 0;
    mColorSequenceBackIdx = 0;
}

void Board::HyperspaceEvent(int step) {
    switch (step) {
    case 0:
        mHudSlide.SetCurve(kLevelHudSlideCurve);
        if (mHyperspace != nullptr && mBackground != nullptr)
            mHyperspace->SetBGImage(mBackground->GetBackgroundImage(true, true));
        if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr)
            gOrvoApp->mMusicInterface->mDuckCurve.SetCurve(kMusicDipCurve);
        SetupBackground(true);
        if (mBackground != nullptr)
            mBackground->SetVisible(false);
        break;
    case 1:
        mHudAlpha.SetConstant(1);
        if (mPreFXManager != nullptr) {
            for (auto& row : mBoard)
                for (Piece* piece : row) {
                    if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_FLAME))
                        continue;
                    auto* effect = new ParticleEffect(GetSpecialParticles("PIEFFECT_FIREGEM_HYPERSPACE"));
                    effect->SetEmitting(true);
                    effect->mFlags |= EFFECT_FLAG_UNBIND;
                    piece->BindEffect(effect);
                    mPreFXManager->AddEffect(effect);
                }
        }
        ScrambleForNextLevel(false);
        break;
    case 2:
        ++mLevel;
        mLevelPoints = 0;
        mSpeedLevel = 0;
        break;
    case 3:
        if (mBackground != nullptr)
            mBackground->SetVisible(true);
        mHudSlide.SetConstant(-234);
        mBoardZoomCurve.SetCurve(kLevelReturnZoomCurve);
        break;
    case 4:
        mHudSlide.SetCurve(kLevelHudBackCurve);
        mBoardZoomCurve.SetConstant(1);
        for (auto& row : mBoard)
            for (Piece* piece : row)
                if (piece != nullptr && piece->IsFlagSet(PIECEFLAG_FLAME))
                    piece->PruneBoundEffects();
        break;
    case 5: {
        if (mReplayOffered) {
            mReplayOfferCurve.SetCurve(kReplayOfferCurve);
            PlayNamedSound("SOUND_REPLAY_POPUP");
        }
        if (mBackground != nullptr)
            mBackground->SetVisible(true);
        DiscardGameWidget(mHyperspace);
        mHyperspace = nullptr;
        if (gOrvoApp != nullptr && gOrvoApp->mMusicInterface != nullptr &&
            gOrvoApp->mMusicInterface->mDuckCurve.GetOutValue() != 0)
            gOrvoApp->mMusicInterface->mDuckCurve.SetCurve(kMusicDipBackCurve);
        SaveProfile();
        SaveGame();
        Announcement* banner = new Announcement(this, WStrFormat(L"LEVEL %d", mLevel + 1));
        banner->mAlphaCurve.SetCurve(kLevelBannerCurves[0]);
        banner->mScaleCurve.SetCurve(kLevelBannerCurves[1]);
        banner->mGlowCurve.SetCurve(kLevelBannerCurves[2]);
        banner->mDarkenBoard = false;
        banner->mBlocksPlay = false;
        break;
    }
    default:
        break;
    }
}

void Board::StartLevelTransition() {
    DiscardGameWidget(mHyperspace);
    mHyperspace = nullptr;
    // A board outside the widget tree (the simulator, tests) has no frames
    // to run a transition widget: it takes the steps at once, in order.
    if (mManager == nullptr) {
        for (int step = 0; step <= 5; ++step)
            HyperspaceEvent(step);
        return;
    }
    const int art = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    if (HyperspaceUltra::CanRun(this)) {
        // The 3D flight flies in front of the board and takes the old
        // picture itself; it makes the next background on its first step.
        mHyperspace = new HyperspaceUltra(this);
        if (mBackground != nullptr)
            mHyperspace->SetBGImage(mBackground->GetBackgroundImage(true, true));
        mHyperspace->Resize(-160 * art / 1200, 0, 1920 * art / 1200, art);
        mManager->AddWidget(mHyperspace);
        mManager->PutInFront(mHyperspace, this);
        return;
    }
    // The 2D transition takes the picture of the level being left when it
    // is made, so it comes before the next level's background.
    mHyperspace = new HyperspaceFallback(this);
    mHudSlide.SetCurve(kTransitionHudSlideCurve);
    mBoardFadeCurve.SetCurve(kTransitionBoardFadeCurve);
    mBoardZoomCurve.SetCurve(kTransitionBoardZoomCurve);
    SetupBackground(true);
    if (mBackground != nullptr)
        mBackground->SetVisible(false);
    mHyperspace->Resize(-160 * art / 1200, 0, 1920 * art / 1200, art);
    mManager->AddWidget(mHyperspace);
    mManager->PutBehind(mHyperspace, this);
}

bool Board::GameOver(bool announce) {
    mKeyCursorCol = -1;
    mKeyCursorRow = -1;
    // A replay's end is not the game's: the live game comes back after it.
    if (mGameOverCalled || mGameStats[kStatGameOver] >= 1 || mGameStats[kStatGameEnding] > 0 || IsLevelUpPending() ||
        mHyperspace != nullptr || mInReplay)
        return false;
    LogGameOver(L"");
    mGameOverCalled = true;
    DeleteSavedGame();
    if (announce)
        DoGameOverAnnouncement();
    HideReplayButton();
    mReplayOffered = false;
    mGameStats[kStatGameOver] = 1;
    QueueMusic(L"Break", L"", false);
    QueueMusic(L"Play", StringToWide(GetMusicName()) + L"_lose", false);
    CheckBadges();
    return SaveProfile();
}

void Board::DoGameOverAnnouncement() {
    new Announcement(this, mTimeUpPending ? L"TIME UP" : L"GAME OVER");
    PlayVoice(mTimeUpPending ? SOUND_VOICE_TIMEUP : SOUND_VOICE_GAMEOVER);
}

void Board::LogGameOver(const std::wstring& extra) {
    if (gOrvoApp != nullptr)
        gOrvoApp->LogEvent(L"GameOver %sLevel=%d Points=%d", extra.c_str(), mLevel + 1, mPoints);
}

void Board::GameOverExit() { ExitGame(); }

void Board::ExitGame() {
    if (mExiting)
        return;
    mExiting = true;
    if (mQuickExit)
        mBoardFadeCurve.SetConstant(0);
    else
        mBoardFadeCurve.SetCurveMatched(kBoardExitFadeCurve);
}

void Board::UpdateCountdown() {
    if (mWantThirtySecondVoice && GetTicksLeft() == kTicksForThirtySecondVoice)
        PlayVoice(SOUND_VOICE_THIRTYSECONDS);
}

void Board::SetTutorialFlag(int n, bool seen) {
    if (n < 0 || n >= 32)
        return;
    if (seen)
        mTutorialFlags |= 1 << n;
    else
        mTutorialFlags &= ~(1 << n);
    if (Profile* profile = CurrentProfile())
        profile->SetFlag(n, seen);
}

void Board::QueueTutorial(int n) {
    mQueuedTutorial = n;
    if (!WantTutorial(n))
        return;
    for (const DeferredTutorial& waiting : mDeferredTutorials)
        if (waiting.mTutorialId == n)
            return;
    DeferredTutorial tutorial;
    tutorial.mTutorialId = n;
    tutorial.mPieceId = kHelpPagePiece;
    mDeferredTutorials.push_back(tutorial);
}

bool Board::ShowDeferredTutorial() {
    if (mDeferredTutorials.empty())
        return false;
    if ((mTutorialFlags & (1 << FLAG_HINTS_OFF)) != 0) {
        mDeferredTutorials.clear();
        return false;
    }
    if (mTutorialStep == 0) {
        // The board holds still before the hint opens.
        mTutorialStep = kTutorialHoldTicks;
        DisableButtons(true);
        return false;
    }
    if (mTutorialStep != kTutorialShowStep)
        return false;
    // One dialog at a time: a tutorial waits its turn behind any dialog
    // still open (the mode's rules, a page still zooming out), and opens
    // once that one has gone.
    if (AnyGameDialogOpen())
        return true;
    const DeferredTutorial& front = mDeferredTutorials.front();
    if (gOrvoApp != nullptr && front.mPieceId == kHelpPagePiece && gOrvoApp->mFactories.mCreateHelpDialog) {
        // The page reads the queue for its button, so it is made before its
        // entry goes; it marks itself seen when it closes.
        Dialog* help = gOrvoApp->mFactories.mCreateHelpDialog(front.mTutorialId, true);
        gOrvoApp->AddDialog(kDialogHelp, help);
        mDeferredTutorials.erase(mDeferredTutorials.begin());
        return true;
    }
    SetTutorialFlag(front.mTutorialId, true);
    const TutorialText& text = FindTutorialText(front.mTutorialId);
    if (gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr && gOrvoApp->mFactories.mCreateHintDialog) {
        const bool withReplay = WantsTutorialReplays() && !front.mReplay.mQueuedMoves.empty();
        IHintDialog* hint = gOrvoApp->mFactories.mCreateHintDialog(text.mHeader, text.mText, withReplay, true);
        Dialog* dialog = hint->GetDialog();
        dialog->mDialogListener = this;
        gOrvoApp->AddDialog(kDialogHint, dialog);
        if (auto* game = dynamic_cast<OrvoDialog*>(dialog))
            game->mOverlayFlushPriority = 1;
        // Beside its gem, on whichever side has room, centred on the board
        // (its middle, not the centre some modes give their bar's marker);
        // then moved as little as it takes to lie wholly in the window.
        int y = dialog->mY;
        if (Piece* piece = GetPieceById(front.mPieceId)) {
            const int pieceY = GetBoardY() + static_cast<int>(piece->mY);
            y = mY + (piece->mRow < kBoardRows / 2 ? Px(pieceY + kCellSize + 20) : Px(pieceY - 20) - dialog->mHeight);
        }
        const int x = mX + Px(GetBoardMidX()) - dialog->mWidth / 2;
        const int width = std::min(dialog->mWidth, gOrvoApp->mWidth);
        const int height = std::min(dialog->mHeight, gOrvoApp->mHeight);
        dialog->Resize(std::clamp(x, 0, gOrvoApp->mWidth - width), std::clamp(y, 0, gOrvoApp->mHeight - height),
                       width, height);
        return true;
    }
    if (OrvoDialog* dialog =
            OpenBoardDialog(this, kDialogHint, text.mHeader, text.mText, L"", Dialog::ButtonMode_YesNo)) {
        // The second button stands for the hint dialog's "no more hints" box.
        if (dialog->mFirstButton != nullptr)
            dialog->mFirstButton->mLabel = L"OK";
        if (dialog->mSecondButton != nullptr)
            dialog->mSecondButton->mLabel = L"NO HINTS";
        // Escape must not turn the hints off.
        dialog->mAllowEscape = false;
        return true;
    }
    // Nobody to show it to: it counts as seen and makes way for the next.
    mDeferredTutorials.erase(mDeferredTutorials.begin());
    return false;
}

void Board::ButtonDepress(int id) {
    switch (id) {
    case kBoardHintButtonId:
        if (mHintTimer == 0 && CanPlay())
            ShowHint(true);
        break;
    case kBoardMenuButtonId:
        if (gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr && gOrvoApp->mFactories.mCreateOptionsDialog) {
            Dialog* options = gOrvoApp->mFactories.mCreateOptionsDialog(true);
            gOrvoApp->AddDialog(kDialogOptions, options);
            options->Move(Px(GetBoardX() + 512) - options->mWidth / 2, Px(200));
        } else {
            OpenBoardDialog(this, kDialogOptions, L"OPTIONS", L"Leave this game for the main menu?", L"",
                            Dialog::ButtonMode_YesNo);
        }
        break;
    case kBoardResetButtonId:
        OpenBoardDialog(this, kDialogReset, L"RESET GAME?", L"Start this game over from the first level?", L"",
                        Dialog::ButtonMode_YesNo);
        break;
    case kBoardReplayButtonId:
        if (mReplayOffered)
            StartReplay(mLastMoveReplay, true);
        break;
    default:
        break;
    }
}

void Board::DialogButtonDepress(int dialogId, int buttonId) {
    switch (dialogId) {
    case kDialogHint:
        if (!mDeferredTutorials.empty() && gOrvoApp != nullptr && gOrvoApp->mFactories.mCreateHintDialog) {
            // REPLAY plays the move the tutorial is about; the tutorial stays
            // and its dialog comes back once the live game is back.
            if (buttonId != Dialog::kFirstButtonId) {
                const ReplayData replay = mDeferredTutorials.front().mReplay;
                StartReplay(replay, false);
                mReplayOfferCount = 0;
            } else {
                mDeferredTutorials.erase(mDeferredTutorials.begin());
                auto* hint = dynamic_cast<IHintDialog*>(gOrvoApp->GetDialog(kDialogHint));
                if (hint != nullptr && hint->IsDisableHintsChecked()) {
                    SetTutorialFlag(FLAG_HINTS_OFF, true);
                    if (Profile* profile = CurrentProfile())
                        mTutorialFlags = static_cast<int>(profile->mFlags);
                    mDeferredTutorials.clear();
                }
            }
        } else if (!mDeferredTutorials.empty()) {
            mDeferredTutorials.erase(mDeferredTutorials.begin());
            if (buttonId == Dialog::kSecondButtonId) {
                SetTutorialFlag(FLAG_HINTS_OFF, true);
                if (Profile* profile = CurrentProfile())
                    mTutorialFlags = static_cast<int>(profile->mFlags);
                mDeferredTutorials.clear();
            }
        }
        mTutorialCurve.SetConstant(0);
        CloseDialog(kDialogHint);
        break;
    case kDialogOptions:
        CloseDialog(kDialogOptions);
        if (buttonId == Dialog::kFirstButtonId)
            ExitGame();
        break;
    case kDialogReset:
        if (buttonId == Dialog::kFirstButtonId) {
            QueueMusic(L"FadeOut", L"", false);
            QueueMusic(L"Play", StringToWide(GetMusicName()), true);
            CloseDialog(kDialogReset);
            DeleteSavedGame();
            Reset();
            NewGame();
        } else {
            CloseDialog(kDialogReset);
        }
        break;
    default:
        break;
    }
}

} // namespace Gliv
