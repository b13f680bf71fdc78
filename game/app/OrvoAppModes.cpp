#include "game/app/OrvoApp.h"

#include "animation/QuilAnim.h"
#include "audio/CustomBassMusicInterface.h"
#include "foundation/StringUtils.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/app/BinauralManager.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/app/OrvoDialogButton.h"
#include "game/app/QuestDataParser.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <iterator>

namespace Gliv {

namespace {

// The keys go to the dialog on top of a new board, or to the board. A dialog
// up as the board is shown hands the keys, when it closes, to the board
// rather than to whoever had them when it opened: no one, for a dialog the
// board opened before it was shown (Zen's intro), or the screen the board
// now hides, for the question that continued a saved game.
void FocusBoard(WidgetManager& manager, const std::list<Dialog*>& dialogs, Widget* board) {
    auto isDialog = [&](Widget* widget) { return std::find(dialogs.begin(), dialogs.end(), widget) != dialogs.end(); };
    for (ModalLayer& layer : manager.mModalLayers)
        if (isDialog(layer.mModalWidget) && !isDialog(layer.mPrevFocusWidget))
            layer.mPrevFocusWidget = board;
    manager.SetFocus(dialogs.empty() ? board : dialogs.back());
}

// A board or a menu comes after the tooltip layer; the tips it asks for (a
// gem's, the Zen options', a quest's on the map) must show over it, not
// under its pictures and buttons.
void KeepTooltipsInFront(WidgetManager& manager, Widget* tooltips) {
    if (tooltips != nullptr && tooltips->mParent != nullptr)
        manager.BringToFront(tooltips);
}

constexpr int kQuitCountdownUpdates = 125;

constexpr int kClassicTutorial = 21;
constexpr int kFirstTutorial = 0;
constexpr int kSpeedTutorial = 10;
constexpr int kSecretQuestIdBase = 1000;

struct SecretMode {
    const wchar_t* mName;
    int mTutorial;
};

// Entry n of the secret-mode file; the profile's unlock flags use the same index.
constexpr SecretMode kSecretModes[kSecretModeCount] = {
    {L"Poker", 18},
    {L"Butterflies", 17},
    {L"Ice Storm", 20},
    {L"Diamond Mine", 22},
};

struct ChallengeRow {
    const wchar_t* mName;
    ChallengeBoard mBoard;
};

// Searched in this order; the names are upper case.
constexpr ChallengeRow kChallenges[] = {
    {L"TIME BOMB", ChallengeBoard::TimeBomb},
    {L"TIME BOMB (REAL TIME)", ChallengeBoard::TimeBombRealTime},
    {L"INFERNO", ChallengeBoard::Inferno},
    {L"BALANCE", ChallengeBoard::Balance},
    {L"BUTTERFLIES", ChallengeBoard::Butterfly},
    {L"BUTTERFLY", ChallengeBoard::Butterfly},
    {L"FILLER", ChallengeBoard::Filler},
    {L"MOVE LIMIT", ChallengeBoard::MoveLimit},
    {L"TIME LIMIT", ChallengeBoard::TimeLimit},
    {L"DIG", ChallengeBoard::Dig},
    {L"NO LOSE", ChallengeBoard::NoLose},
    {L"BAD MOVE LIMIT", ChallengeBoard::BadMoveLimit},
    {L"POKER", ChallengeBoard::Poker},
};

// Design units of a 1200-line screen at the art resolution.
int Scaled(int units) {
    return units * gOrvoApp->mArtRes / 1200;
}

} // namespace

bool FindChallengeBoard(const std::wstring& challenge, ChallengeBoard* board) {
    const std::wstring upper = StringToUpper(challenge);
    for (const ChallengeRow& row : kChallenges) {
        if (upper == row.mName) {
            *board = row.mBoard;
            return true;
        }
    }
    return false;
}

void OrvoApp::DiscardWidget(Widget* widget) {
    if (!widget)
        return;
    if (widget->mParent)
        widget->mParent->RemoveWidget(widget);
    SafeDeleteWidget(widget);
}

void OrvoApp::DiscardBoard() {
    if (!mBoard)
        return;
    DiscardWidget(mBoard->GetWidget());
    mBoard = nullptr;
}

void OrvoApp::SwitchMusic(const std::wstring& song, bool restart) {
    if (!mMusicInterface)
        return;
    mMusicInterface->QueueEvent(L"FadeOut", L"", false);
    mMusicInterface->QueueEvent(L"Play", song, restart);
}

void OrvoApp::RefuseStart(const std::wstring& reason) {
    LogEvent(L"StartRefused %s", reason.c_str());
    DoDialog(kDialogMessageBox, true, L"CANNOT START", reason, L"OK", Dialog::ButtonMode_Footer);
}

void OrvoApp::ShowBoard() {
    // Until the mode picker exists the board goes straight over the title
    // screen, which must not show through it.
    if (mMainMenu)
        mMainMenu->GetWidget()->SetVisible(false);
    Widget* widget = mBoard->GetWidget();
    mWidgetManager->AddWidget(widget);
    KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
    FocusBoard(*mWidgetManager, mDialogOrder, widget);
}

void OrvoApp::DoMenu() {
    DiscardBoard();
    DiscardWidget(mLoaderScreen);
    mLoaderScreen = nullptr;
    DiscardWidget(mSecretMenu);
    mSecretMenu = nullptr;
    // A game played from the quest map goes back to the map, through the
    // map's own entry: made visible alone it would show neither its temple
    // nor its buttons.
    if (mQuestMenu != nullptr) {
        ShowQuestMenu(false);
        return;
    }
    // A second call must not leave the first menu behind in the tree.
    DiscardWidget(mMenu);
    mMenu = nullptr;
    if (mFactories.mCreateMenu) {
        mMenu = mFactories.mCreateMenu(mWidgetManager->mVirtualArea);
        mWidgetManager->AddWidget(mMenu);
        KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
        mWidgetManager->SetFocus(mMenu);
    }
    SwitchMusic(L"MainMenu");
}

void OrvoApp::ShowPlayMenu() {
    if (mMainMenu) {
        mMainMenu->GetWidget()->SetVisible(true);
        mWidgetManager->SetFocus(mMainMenu->GetWidget());
        mMainMenu->StartReturnTransition(mBoard);
    }
    SwitchMusic(L"MainMenu");
    DiscardWidget(mMenu);
    mMenu = nullptr;
}

void OrvoApp::ShowMainMenu() {
    DiscardBoard();
    DiscardWidget(mLoaderScreen);
    mLoaderScreen = nullptr;
    if (mQuestMenu != nullptr) {
        ShowQuestMenu(false);
        return;
    }
    SwitchMusic(L"MainMenu");
    if (mMainMenu) {
        mMainMenu->GetWidget()->SetVisible(true);
        mWidgetManager->SetFocus(mMainMenu->GetWidget());
        mWidgetManager->BringToFront(mMainMenu->GetWidget());
        KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
        return;
    }
    if (mFactories.mCreateMainMenu) {
        mMainMenu = mFactories.mCreateMainMenu();
        mMainMenu->SetBounds(TRect<int>(Scaled(-160), 0, Scaled(1920), Scaled(1200)));
        mWidgetManager->AddWidget(mMainMenu->GetWidget());
        KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
    }
}

void OrvoApp::ShowSecretMenu() {
    if (!mFactories.mCreateSecretMenu) {
        RefuseStart(L"The secret modes are not available yet.");
        return;
    }
    DiscardWidget(mMenu);
    mMenu = nullptr;
    mSecretMenu = mFactories.mCreateSecretMenu();
    mSecretMenu->Resize(mWidgetManager->mVirtualArea);
    mWidgetManager->AddWidget(mSecretMenu);
    KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
    mWidgetManager->SetFocus(mSecretMenu);
    SwitchMusic(L"SecretMenu");
}

void OrvoApp::ShowQuestMenu(bool discardBoard) {
    const bool made = mQuestMenu == nullptr && mFactories.mCreateQuestMenu;
    if (made)
        mQuestMenu = mFactories.mCreateQuestMenu();
    if (mQuestMenu == nullptr) {
        // Without the map the quests are played from the button menu, and a
        // quest board leaving for the map goes back there.
        if (discardBoard && mBoard != nullptr)
            DoMenu();
        else if (mBoard == nullptr)
            RefuseStart(L"The quests are not available yet.");
        return;
    }
    mQuestMenu->Show();
    KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
    if (discardBoard)
        DiscardBoard();
    // A jingle (a song with "_" in its name) hands over to the map's song
    // without a fade.
    if (made) {
        SwitchMusic(L"QuestMenu");
    } else if (mMusicInterface != nullptr && mMusicInterface->mCurrentSong != L"QuestMenu") {
        if (mMusicInterface->mCurrentSong.find(L'_') != std::wstring::npos)
            mMusicInterface->QueueEvent(L"Play", L"QuestMenu", false);
        else
            SwitchMusic(L"QuestMenu");
    }
    // Building the map took time the updates must not catch up.
    if (made)
        ResetUpdateTimers(false);
}

void OrvoApp::FinishLoaderScreen() {
    for (const int id : {QUILANIM_ANIMS_LIGHTNINGUI, QUILANIM_ANIMS_GEM_MEGA})
        if (QuilAnim* anim = GetQuilAnimById(id))
            anim->mListener = this;
    if (mTestBackground.empty())
        return;
    DiscardWidget(mLoaderScreen);
    mLoaderScreen = nullptr;
    StartClassicGame();
}

void OrvoApp::StartClassicGame() {
    if (!mFactories.mCreateClassicBoard) {
        RefuseStart(L"Classic is not available.");
        return;
    }
    DiscardWidget(mMenu);
    mMenu = nullptr;
    DiscardBoard();
    mBoard = mFactories.mCreateClassicBoard();
    mBoard->GetWidget()->Resize(0, 0, mWidth, mHeight);
    mBoard->Reset();
    mBoard->QueueTutorial(kClassicTutorial);
    ContinueOrBeginGame();
}

void OrvoApp::StartSpeedGame(int n) {
    if (!mFactories.mCreateSpeedBoard) {
        RefuseStart(L"Lightning is not available yet.");
        return;
    }
    if (!mSpeedParser || n < 0 || n >= static_cast<int>(mSpeedParser->mQuestData.size())) {
        RefuseStart(L"There is no such Lightning game.");
        return;
    }
    mModeIndex = n;
    DiscardWidget(mMenu);
    mMenu = nullptr;
    DiscardBoard();
    mBoard = mFactories.mCreateSpeedBoard();
    mBoard->GetWidget()->Resize(0, 0, mWidth, mHeight);
    mBoard->SetParams(mSpeedParser->mQuestData[static_cast<size_t>(n)].mParams);
    mBoard->Reset();
    mBoard->QueueTutorial(kFirstTutorial);
    mBoard->QueueTutorial(kSpeedTutorial);
    ContinueOrBeginGame();
}

void OrvoApp::StartZenGame() {
    if (!mFactories.mCreateZenBoard) {
        RefuseStart(L"Zen is not available yet.");
        return;
    }
    mModeIndex = -1;
    DiscardWidget(mMenu);
    mMenu = nullptr;
    DiscardBoard();
    SwitchMusic(L"Zen");
    if (mBinauralManager == nullptr)
        mBinauralManager = new BinauralManager();
    mBoard = mFactories.mCreateZenBoard();
    mBoard->GetWidget()->Resize(0, 0, mWidth, mHeight);
    mWidgetManager->AddWidget(mBoard->GetWidget());
    // The intro the board opened as it was made stays over it.
    for (Dialog* dialog : mDialogOrder)
        mWidgetManager->BringToFront(dialog);
    KeepTooltipsInFront(*mWidgetManager, mTooltipManager);
    // Zen asks nothing: the board picks up its own saved game.
    mBoard->Reset();
    mBoard->QueueTutorial(kFirstTutorial);
    mBoard->NewGame();
    FocusBoard(*mWidgetManager, mDialogOrder, mBoard->GetWidget());
}

void OrvoApp::StartQuest(int n) {
    StartQuestGame(n, mQuestParser, false);
}

void OrvoApp::StartSecretGame(int n) {
    // Queued whether or not the continue question was asked.
    if (StartQuestGame(n, mSecretParser, true) && n >= 0 && n < static_cast<int>(std::size(kSecretModes)))
        mBoard->QueueTutorial(kSecretModes[n].mTutorial);
}

bool OrvoApp::StartQuestGame(int n, QuestDataParser* parser, bool secret) {
    // Everything is checked before anything is taken down, so that a start
    // that cannot be made leaves the screen the player is on.
    if (!parser || n < 0 || n >= static_cast<int>(parser->mQuestData.size())) {
        RefuseStart(L"There is no such quest.");
        return false;
    }
    QuestData& entry = parser->mQuestData[static_cast<size_t>(n)];
    const std::wstring challenge = entry.mParams["Challenge"];
    ChallengeBoard kind{};
    if (!FindChallengeBoard(challenge, &kind)) {
        RefuseStart(L"This quest has an unknown challenge: \"" + challenge + L"\"");
        return false;
    }
    const auto factory = mFactories.mCreateChallengeBoard.find(kind);
    if (factory == mFactories.mCreateChallengeBoard.end() || !factory->second) {
        RefuseStart(L"The challenge \"" + challenge + L"\" is not available yet.");
        return false;
    }

    mModeIndex = n;
    DiscardWidget(mMenu);
    mMenu = nullptr;
    DiscardWidget(mSecretMenu);
    mSecretMenu = nullptr;
    DiscardBoard();
    mBoard = factory->second(secret ? n + kSecretQuestIdBase : n, secret);
    mBoard->SetParams(entry.mParams);
    mBoard->GetWidget()->Resize(0, 0, mWidth, mHeight);
    if (AskContinueSavedGame()) {
        mStartPending = true;
        return true;
    }
    ShowBoard();
    mBoard->Reset();
    mBoard->NewGame();
    // Quests restart their song where Classic and Lightning let it run on.
    SwitchMusic(StringToWide(mBoard->GetMusicName()), true);
    return true;
}

void OrvoApp::ContinueOrBeginGame() {
    if (AskContinueSavedGame()) {
        mStartPending = true;
        return;
    }
    ShowBoard();
    mBoard->NewGame();
    SwitchMusic(StringToWide(mBoard->GetMusicName()));
}

bool OrvoApp::AskContinueSavedGame() {
    if (!mBoard->SavedGameExists())
        return false;
    PlaySample(GetSoundById(SOUND_BUTTON_PRESS), 0, 1.0, 0.0);
    Dialog* dialog = DoDialog(kDialogContinue, true, L"Continue Game?",
                              L"Continue saved game or start a new one?\n\n\n", L"", Dialog::ButtonMode_OkCancel);
    const int width = Scaled(850);
    dialog->Resize((mWidth - width) / 2, mHeight / 5, width, dialog->GetPreferredHeight(width));

    DialogButton* first = dialog->mFirstButton;
    DialogButton* second = dialog->mSecondButton;
    auto* game = dynamic_cast<OrvoDialog*>(dialog);
    if (first && second) {
        first->mLabel = L"Continue";
        second->mLabel = L"New";
        first->Resize(first->mX, first->mY - Scaled(100), first->mWidth, first->mHeight);
        second->Resize(second->mX, second->mY - Scaled(100), second->mWidth, second->mHeight);
        if (game) {
            DialogButton* cancel = game->MakeDialogButton(OrvoDialog::kThirdButtonId, 0, game, first->mSkinImage);
            cancel->Resize(first->mX, second->mY + Scaled(85), second->mX + second->mWidth - first->mX,
                           cancel->mHeight);
            cancel->mLabel = L"Cancel";
            // Escape presses the second button when the dialog has no first:
            // the dialog keeps all three as children, Escape reaches Cancel.
            game->mAllowEscape = true;
            game->mFirstButton = nullptr;
            game->mSecondButton = cancel;
        }
    }
    mWidgetManager->SetFocus(dialog);
    return true;
}

void OrvoApp::DoQuitDialog() {
    PlaySample(GetSoundById(SOUND_BUTTON_PRESS), 0, 1.0, 0.0);
    Dialog* dialog = NewDialog(kDialogQuit, true, L"QUIT", L"Do you want to quit Orvolite 3?", L"",
                               Dialog::ButtonMode_YesNo);
    AddDialog(dialog);
    dialog->Resize(dialog->mX, mHeight / 2 - Scaled(250), dialog->mWidth, dialog->mHeight);
}

void OrvoApp::BeginQuit() {
    if (mQuitCountdown != 0)
        return;
    mQuitCountdown = kQuitCountdownUpdates;
    PlayVoice(GetSoundById(SOUND_VOICE_GOODBYE), 0, 1.0, -2);
    if (mMusicInterface)
        mMusicInterface->QueueEvent(L"Fadeout", L"", false);
}

void OrvoApp::UnlockMode(int n) {
    if (!mProfile || n < 0 || n >= static_cast<int>(std::size(kSecretModes)) || mProfile->mModeUnlocked[n])
        return;
    mProfile->mModeUnlocked[n] = true;
    const std::wstring name = kSecretModes[n].mName;
    if (mFactories.mCreateUnlockDialog)
        AddDialog(kDialogUnlock, mFactories.mCreateUnlockDialog(name));
    else
        DoDialog(kDialogUnlock, true, L"SECRET MODE UNLOCKED", name, L"OK", Dialog::ButtonMode_Footer);
    PlaySample(GetSoundById(SOUND_SECRETUNLOCKED), 0, 1.0, 0.0);
    mProfile->SaveProfile();
}

} // namespace Gliv
