// Starting the game modes through the application's factories on the built
// data's start-up group: the quest challenge table, refused starts, the
// continue-or-new question over a real saved Classic game, and the quit,
// unlock, resolution and binaural answers.

#include "foundation/IFileDriver.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "game/KeptQuestMap.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialog.h"
#include "game/app/QuestDataParser.h"
#include "game/board/Piece.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/menus/MainMenu.h"
#include "game/menus/Menu.h"
#include "game/modes/ClassicBoard.h"
#include "game/profile/Profile.h"
#include "widgets/KeyCode.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// Button ids as DialogButtonDepress takes them. The yes-or-no dialogs further down use the same
// 1000 for the first button and 1001 for the second.
constexpr int kContinue = 1000;
constexpr int kNew = 1001;
constexpr int kCancel = 1002;

// A board that writes down what the application asks of it.
class RecordingBoard : public Widget, public IAppBoard {
public:
    // Keeps what the factory was given, so that a test can tell which challenge, quest number and
    // secret flag the application chose.
    RecordingBoard(ChallengeBoard kind, int questId, bool secret) : mKind(kind), mQuestId(questId), mSecret(secret) {}

    Widget* GetWidget() override { return this; }
    void Reset() override { mCalls.push_back("Reset"); }
    // The entry also notes whether the board already had a parent, which lets one comparison of
    // mCalls prove both the order of the calls and that the board was shown before its game began.
    void NewGame() override { mCalls.push_back(mParent != nullptr ? "NewGame in tree" : "NewGame"); }
    void QueueTutorial(int n) override { mTutorials.push_back(n); }
    std::string GetMusicName() override { return "Quest"; }
    // False unless a test changes mHasSave, so starting this board goes straight through without
    // the continue-or-new question.
    bool SavedGameExists() override { return mHasSave; }
    bool DeleteSavedGame() override {
        mCalls.push_back("DeleteSavedGame");
        mHasSave = false;
        return true;
    }
    void SetParams(const std::map<std::string, std::wstring>& params) override { mParams = params; }
    void CheckBinauralEnable() override { ++mBinauralTicks; }

    ChallengeBoard mKind;
    int mQuestId;
    bool mSecret;
    bool mHasSave = false;
    int mBinauralTicks = 0;
    std::vector<std::string> mCalls;
    std::vector<int> mTutorials;
    std::map<std::string, std::wstring> mParams;
};

// Has two bases because the application reaches it in two ways: as a Dialog it can be registered
// under an id, and as IOptionsDialog it receives the resolution answer, which it only counts.
class OptionsDouble : public Dialog, public IOptionsDialog {
public:
    OptionsDouble() : Dialog(nullptr, nullptr, 21, false, L"OPTIONS", L"", L"", ButtonMode_None) {}
    void FlipPendingResolutionCheckbox() override { ++mFlips; }
    int mFlips = 0;
};

// Twelve kinds, against thirteen challenge names in the table test below, because two of the names
// lead to the Butterfly board.
const ChallengeBoard kAllBoards[] = {
    ChallengeBoard::TimeBomb, ChallengeBoard::TimeBombRealTime, ChallengeBoard::Inferno,
    ChallengeBoard::Balance,  ChallengeBoard::Butterfly,        ChallengeBoard::Filler,
    ChallengeBoard::MoveLimit, ChallengeBoard::TimeLimit,       ChallengeBoard::Dig,
    ChallengeBoard::NoLose,   ChallengeBoard::BadMoveLimit,     ChallengeBoard::Poker,
};

// Makes one quest for each challenge text, in the order given, so a position in the list is the
// number to pass to StartQuest or StartSecretGame. The title and gem count are there so that the
// comparison of whole parameter maps covers more than the challenge itself.
QuestDataParser* MakeQuests(const std::vector<std::wstring>& challenges) {
    auto* parser = new QuestDataParser();
    for (const std::wstring& challenge : challenges) {
        QuestData quest;
        quest.mTitle = L"Quest " + challenge;
        quest.mParams["Title"] = quest.mTitle;
        quest.mParams["Challenge"] = challenge;
        quest.mParams["Gems"] = L"40";
        parser->mQuestData.push_back(quest);
    }
    return parser;
}

class AppModeStart : public testing::Test, public Testing::GameDataApp {
protected:
    // Makes the save folder before anything is written: the tests below store Classic games and a
    // profile there. The profile's user name is also the one the unlocking test loads again from
    // disk.
    AppModeStart() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
    }

    // Checked here and not in the constructor, because a fatal assertion returns from its function
    // and cannot be used in a constructor. When it fails in SetUp, the test body doesn't run.
    void SetUp() override { ASSERT_TRUE(mLoaded) << mResources->GetErrorText(); }

    // Registers a recording board for every kind. Each lambda copies its kind, since the loop
    // variable is gone by the time the application calls the factory. Tests that need a missing
    // board erase its entry after this call.
    void FillChallengeFactories() {
        for (ChallengeBoard kind : kAllBoards)
            mApp.mFactories.mCreateChallengeBoard[kind] = [kind](int questId, bool secret) {
                return new RecordingBoard(kind, questId, secret);
            };
    }
    // Null both when no board is in play and when the one in play is of another class.
    RecordingBoard* Recorded() { return dynamic_cast<RecordingBoard*>(mApp.mBoard); }
    // A parent pointer stands for being in the widget tree, and a null board counts as outside it.
    // The tests ask about a replaced board before they next call ProcessSafeDeleteWidgets, because
    // the pointer is not to be read after that.
    bool InTree(IAppBoard* board) { return board != nullptr && board->GetWidget()->mParent != nullptr; }
    // The text of the refusal box, or an empty string when there is no message box or it has
    // another heading. An empty result therefore means that no start was refused.
    std::wstring RefusalText() {
        Dialog* box = mApp.GetDialog(kDialogMessageBox);
        return box != nullptr && box->mHeader == L"CANNOT START" ? box->mLines : std::wstring();
    }
    // Looks through the dialog's direct children only and gives null when none of them is a button
    // with this id.
    DialogButton* Button(Dialog* dialog, int id) {
        for (Widget* child : dialog->mChildren)
            if (auto* button = dynamic_cast<DialogButton*>(child); button != nullptr && button->mId == id)
                return button;
        return nullptr;
    }
    // A dismissed dialog closes over several updates, so frames are run until none is left, 200 at
    // the most. The call after the loop frees what is still queued, also when there was no dialog
    // to begin with and the loop never ran.
    void Settle() {
        for (int i = 0; i < 200 && mApp.GetDialogCount() > 0; ++i) {
            mApp.mWidgetManager->UpdateFrame();
            mApp.ProcessSafeDeleteWidgets();
        }
        mApp.ProcessSafeDeleteWidgets();
    }
    // A Classic game in the player's folder, with points to recognise it by.
    void SaveClassicGame(int points) {
        // A board of its own, separate from the application's, that lives just long enough to
        // write the file. The points are set after NewGame, since a new game starts from 0.
        ClassicBoard board;
        board.Reset();
        board.NewGame();
        board.mPoints = points;
        ASSERT_TRUE(board.SaveGame());
        ASSERT_TRUE(board.SavedGameExists());
    }
};

TEST_F(AppModeStart, EachChallengeStartsItsBoardInAnyLetterCase) {
    struct Row {
        const wchar_t* challenge;
        ChallengeBoard board;
    };
    // A row's position is its quest number. "Butterflies" and "BUTTERFLY" are two names of one
    // board, and the mixed capitals show that the comparison ignores case.
    const Row rows[] = {
        {L"TIME BOMB", ChallengeBoard::TimeBomb},
        {L"time bomb (real time)", ChallengeBoard::TimeBombRealTime},
        {L"Inferno", ChallengeBoard::Inferno},
        {L"BALANCE", ChallengeBoard::Balance},
        {L"Butterflies", ChallengeBoard::Butterfly},
        {L"BUTTERFLY", ChallengeBoard::Butterfly},
        {L"filler", ChallengeBoard::Filler},
        {L"Move Limit", ChallengeBoard::MoveLimit},
        {L"TIME LIMIT", ChallengeBoard::TimeLimit},
        {L"Dig", ChallengeBoard::Dig},
        {L"NO LOSE", ChallengeBoard::NoLose},
        {L"bad move limit", ChallengeBoard::BadMoveLimit},
        {L"POKER", ChallengeBoard::Poker},
    };
    std::vector<std::wstring> challenges;
    for (const Row& row : rows)
        challenges.push_back(row.challenge);
    mApp.mQuestParser = MakeQuests(challenges);
    FillChallengeFactories();

    // Null in the first round, which InTree answers with false, so the check on the old board
    // needs no special case.
    RecordingBoard* previous = nullptr;
    for (int n = 0; n < static_cast<int>(std::size(rows)); ++n) {
        SCOPED_TRACE(testing::Message() << "quest " << n);
        mApp.StartQuest(n);
        RecordingBoard* board = Recorded();
        ASSERT_NE(board, nullptr);
        ASSERT_NE(board, previous);
        EXPECT_FALSE(InTree(previous)) << "the old board is taken away";
        EXPECT_EQ(board->mKind, rows[n].board);
        EXPECT_EQ(board->mQuestId, n);
        EXPECT_FALSE(board->mSecret);
        // The board gets the quest's whole parameter map, not just the challenge that selected it.
        EXPECT_EQ(board->mParams, mApp.mQuestParser->mQuestData[static_cast<size_t>(n)].mParams);
        EXPECT_EQ(board->GetRect(), TRect<int>(0, 0, mApp.mWidth, mApp.mHeight));
        EXPECT_TRUE(InTree(board));
        EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, board);
        // A quest board is reset only once it is shown.
        EXPECT_EQ(board->mCalls, (std::vector<std::string>{"Reset", "NewGame in tree"}));
        EXPECT_EQ(mApp.mModeIndex, n);
        previous = board;
        // At this point the new board is in play, so only the one it replaced is freed. The
        // pointer kept in previous stays readable until the next round has made its checks.
        mApp.ProcessSafeDeleteWidgets();
    }
    EXPECT_TRUE(RefusalText().empty());
}

TEST_F(AppModeStart, SecretModesGetTheirQuestIdAndTutorial) {
    mApp.mSecretParser = MakeQuests({L"POKER", L"BUTTERFLIES", L"INFERNO", L"DIG", L"FILLER"});
    FillChallengeFactories();
    // One tutorial for each of the modes 0 to 3. Mode 4 has none, which is why its expected list
    // is empty and the index is guarded below.
    const int tutorials[] = {18, 17, 20, 22};
    for (int n = 0; n < 5; ++n) {
        SCOPED_TRACE(n);
        mApp.StartSecretGame(n);
        RecordingBoard* board = Recorded();
        ASSERT_NE(board, nullptr);
        // Secret modes carry ids from 1000 up, so mode 3 is 1003 and cannot be taken for quest 3.
        EXPECT_EQ(board->mQuestId, 1000 + n);
        EXPECT_TRUE(board->mSecret);
        // Queued after the whole start.
        EXPECT_EQ(board->mTutorials, n < 4 ? std::vector<int>{tutorials[n]} : std::vector<int>{});
        EXPECT_EQ(board->mCalls.back(), "NewGame in tree");
    }

    // A refused start leaves the board in play without another tutorial.
    RecordingBoard* playing = Recorded();
    // The board in play is that of mode 4, which has no tutorial. If the refused start of mode 3
    // still queued its 22, it would show up in this board's empty list.
    mApp.mFactories.mCreateChallengeBoard.erase(ChallengeBoard::Dig);
    mApp.StartSecretGame(3);
    EXPECT_FALSE(RefusalText().empty());
    EXPECT_EQ(Recorded(), playing);
    EXPECT_TRUE(playing->mTutorials.empty());
}

TEST_F(AppModeStart, AStartThatCannotBeMadeIsRefusedAndTheBoardStays) {
    // By position: 0 starts and stays in play, 1 is an unknown name, 2 an empty one, and 3 a known
    // name whose factory is erased below. The entry without parameters becomes 4.
    auto* quests = MakeQuests({L"FILLER", L"JUGGLE", L"", L"TIME BOMB"});
    // An entry without the parameter at all.
    quests->mQuestData.push_back(QuestData{});
    mApp.mQuestParser = quests;
    FillChallengeFactories();
    // A board of the table whose class does not exist yet.
    mApp.mFactories.mCreateChallengeBoard.erase(ChallengeBoard::TimeBomb);

    mApp.StartQuest(0);
    RecordingBoard* playing = Recorded();
    ASSERT_NE(playing, nullptr);

    struct Case {
        int quest;
        const wchar_t* reason;
    };
    // A missing challenge reads as an empty one, so quests 2 and 4 give the same message. With
    // five quests, numbered 0 to 4, the number 5 is the first past the end, and -1 tests the lower
    // bound.
    const Case cases[] = {
        {1, L"This quest has an unknown challenge: \"JUGGLE\""},
        {2, L"This quest has an unknown challenge: \"\""},
        {4, L"This quest has an unknown challenge: \"\""},
        {3, L"The challenge \"TIME BOMB\" is not available yet."},
        {5, L"There is no such quest."},
        {-1, L"There is no such quest."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quest);
        mApp.StartQuest(c.quest);
        EXPECT_EQ(RefusalText(), c.reason);
        EXPECT_EQ(mApp.mBoard, playing);
        EXPECT_TRUE(InTree(playing));
        // Still the number of the quest in play. No refused number is 0, so a start that stored
        // its number before checking it would be noticed here.
        EXPECT_EQ(mApp.mModeIndex, 0);
        // Without this the next round could read the box of this one.
        mApp.KillDialog(kDialogMessageBox);
    }

    // A refusal also goes to the event log, with the same text as the box.
    EXPECT_NE(mApp.GetEventLogText().find("StartRefused This quest has an unknown challenge: \"JUGGLE\""),
              std::string::npos);

    // Modes whose boards are not built yet.
    mApp.StartZenGame();
    // No Zen or Lightning factory is set in this test, and a mode without one is refused through
    // the same message box as a quest.
    EXPECT_EQ(RefusalText(), L"Zen is not available yet.");
    mApp.KillDialog(kDialogMessageBox);
    mApp.StartSpeedGame(0);
    EXPECT_EQ(RefusalText(), L"Lightning is not available yet.");
    EXPECT_EQ(mApp.mBoard, playing);
}

TEST_F(AppModeStart, ClassicWithoutASavedGameStartsAtOnce) {
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    mApp.StartClassicGame();
    auto* board = dynamic_cast<ClassicBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(mApp.GetDialog(kDialogContinue), nullptr);
    EXPECT_FALSE(mApp.mStartPending);
    EXPECT_TRUE(InTree(board));
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, board);
    EXPECT_EQ(board->GetRect(), TRect<int>(0, 0, mApp.mWidth, mApp.mHeight));
    // The board was started new, not loaded. The loop below then finds a gem in every cell without
    // a single update having run.
    EXPECT_FALSE(board->mLoadedSavedGame);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_NE(board->GetPieceAt(row, col), nullptr);

    // Starting again replaces the board.
    mApp.StartClassicGame();
    EXPECT_NE(mApp.mBoard, nullptr);
    EXPECT_FALSE(InTree(board));
}

TEST_F(AppModeStart, AClickOnTheTitleItselfStartsNothing) {
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    auto* title = new MainMenu();
    mApp.mMainMenu = title;
    title->Resize(0, 0, mApp.mWidth, mApp.mHeight);
    mApp.mWidgetManager->AddWidget(title);

    // Games start from the orbs, not from a click on the scene, loading or not.
    for (const bool ready : {false, true}) {
        title->mReady = ready;
        // The press and release go through the widget manager, which delivers them as it would a
        // player's. The point has to lie clear of the orbs for the test to mean anything.
        mApp.mWidgetManager->MouseDown(100, 100, 1);
        mApp.mWidgetManager->MouseUp(100, 100, 1);
        EXPECT_EQ(mApp.mBoard, nullptr);
    }
}

TEST_F(AppModeStart, AFinishedGameFadesBackToTheTitleWhichTheBoardHid) {
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    auto* title = new MainMenu();
    mApp.mMainMenu = title;
    title->Resize(0, 0, mApp.mWidth, mApp.mHeight);
    mApp.mWidgetManager->AddWidget(title);
    title->mReady = true;

    mApp.StartClassicGame();
    auto* board = dynamic_cast<ClassicBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    // The title is hidden and not removed, which is how it can come back once the game is over.
    EXPECT_FALSE(title->mVisible);

    board->ExitGame();
    // ExitGame only begins the departure; the application lets go of the board when the fade has
    // run. The limit of 400 updates turns a fade that never ends into a failed check instead of a
    // hang.
    for (int i = 0; i < 400 && mApp.mBoard != nullptr; ++i)
        mApp.mWidgetManager->UpdateFrame();
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_FALSE(InTree(board));
    EXPECT_EQ(mApp.mMenu, nullptr) << "a game from the title screen goes back to it, not to the button menu";
    EXPECT_TRUE(title->mVisible);
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, title);
    // Comes last because InTree still reads the old board above.
    mApp.ProcessSafeDeleteWidgets();
}

TEST_F(AppModeStart, TheButtonMenuReplacesTheScreensAndAGameStartedThereComesBackToIt) {
    // Fixes the area the menu is laid out in, so that the button rectangle expected below is a
    // constant whatever the window's size.
    mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    mApp.mFactories.mCreateMenu = [](const TRect<int>& screen) {
        auto* menu = new Menu();
        menu->Layout(screen);
        return menu;
    };
    // Counts the menus directly under the widget manager. Looking at mMenu alone would not reveal
    // a second one left behind in the tree.
    auto menusInTree = [this] {
        int count = 0;
        for (Widget* widget : mApp.mWidgetManager->mChildren)
            count += dynamic_cast<Menu*>(widget) != nullptr ? 1 : 0;
        return count;
    };

    // Whatever screen was up goes; a second call leaves one menu.
    auto* first = new RecordingBoard(ChallengeBoard::Dig, 0, false);
    // The screens are put in place by hand, each both in its application field and in the tree,
    // since DoMenu has to clear the two together.
    mApp.mBoard = first;
    mApp.mWidgetManager->AddWidget(first);
    mApp.mSecretMenu = new Widget();
    mApp.mWidgetManager->AddWidget(mApp.mSecretMenu);
    mApp.mLoaderScreen = new Widget();
    mApp.mWidgetManager->AddWidget(mApp.mLoaderScreen);
    mApp.DoMenu();
    mApp.DoMenu();
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_FALSE(InTree(first));
    EXPECT_EQ(mApp.mSecretMenu, nullptr);
    EXPECT_EQ(mApp.mLoaderScreen, nullptr);
    auto* menu = dynamic_cast<Menu*>(mApp.mMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menusInTree(), 1);
    EXPECT_EQ(menu->GetRect(), TRect<int>(0, 0, 1920, 1200));
    EXPECT_EQ(menu->mModeButtons[0]->GetRect(), TRect<int>(310, 40, 250, 100)) << "laid out as it is made";
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, menu);
    mApp.ProcessSafeDeleteWidgets();

    menu->ButtonDepress(Menu::kPlayClassicId);
    auto* board = dynamic_cast<ClassicBoard*>(mApp.mBoard);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(mApp.mMenu, nullptr) << "the game takes the menu away";
    // Set for a game started from the button menu. It is what makes the exit below take at most
    // two updates, where the game started from the title fades out.
    EXPECT_TRUE(board->mQuickExit);
    mApp.ProcessSafeDeleteWidgets();

    board->ExitGame();
    // Declared outside the loop because the number of updates is itself checked afterwards.
    int frames = 0;
    for (; frames < 400 && mApp.mBoard != nullptr; ++frames)
        mApp.mWidgetManager->UpdateFrame();
    EXPECT_EQ(mApp.mBoard, nullptr);
    EXPECT_LE(frames, 2) << "no closing fade";
    EXPECT_FALSE(InTree(board));
    ASSERT_NE(dynamic_cast<Menu*>(mApp.mMenu), nullptr);
    EXPECT_EQ(menusInTree(), 1);
    mApp.ProcessSafeDeleteWidgets();
}

// While the application keeps a quest map, leaving a game or the title's
// way back lead to the map through the map's own entry, which brings back its
// temple and buttons: no button menu is made, and the map, hidden under the
// game, shows again.
TEST_F(AppModeStart, WhileAQuestMapIsKeptTheMenusLeadBackToIt) {
    // The factory is present so that the null mMenu checked below shows that no menu was wanted,
    // not that none could be made.
    mApp.mFactories.mCreateMenu = [](const TRect<int>& screen) {
        auto* menu = new Menu();
        menu->Layout(screen);
        return menu;
    };
    Testing::KeptQuestMap map;
    mApp.mWidgetManager->AddWidget(&map.mWidget);
    mApp.mQuestMenu = &map;
    // Both ways out have to end at the map, so each is run from the same starting position.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"DoMenu", [this] { mApp.DoMenu(); }},
        {"ShowMainMenu", [this] { mApp.ShowMainMenu(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        auto* board = new RecordingBoard(ChallengeBoard::Dig, 0, false);
        mApp.mBoard = board;
        mApp.mWidgetManager->AddWidget(board);
        // Puts the map in the state a running game leaves it in, and clears the count so that each
        // way must call the map's own entry exactly once.
        map.mWidget.SetVisible(false);
        map.mShows = 0;
        leave();
        EXPECT_EQ(mApp.mBoard, nullptr);
        EXPECT_FALSE(InTree(board));
        EXPECT_EQ(mApp.mMenu, nullptr);
        EXPECT_EQ(map.mShows, 1);
        EXPECT_TRUE(map.mWidget.mVisible);
        mApp.ProcessSafeDeleteWidgets();
    }
    // The map is a local object and goes before the fixture's application does. It has to be out
    // of the tree and out of mQuestMenu first, or both would keep pointers to a destroyed object.
    mApp.mWidgetManager->RemoveWidget(&map.mWidget);
    mApp.mQuestMenu = nullptr;
}

TEST_F(AppModeStart, ContinueOrNewGameOverASavedClassicGame) {
    mApp.mFactories.mCreateClassicBoard = [] { return new ClassicBoard(); };
    struct Answer {
        const char* name;
        int button;
        bool escape;
        bool boardShown;
        bool continued;
    };
    // Escape shares the Cancel id, though it is sent as a key, so the last check of the round
    // expects the same of both: no board, and the saved game kept.
    const Answer answers[] = {
        {"Continue", kContinue, false, true, true},
        {"New", kNew, false, true, false},
        {"Cancel", kCancel, false, false, false},
        {"Escape", kCancel, true, false, false},
    };
    for (const Answer& answer : answers) {
        SCOPED_TRACE(answer.name);
        // The board of the last round saves its game as it leaves.
        mApp.DoMenu();
        mApp.ProcessSafeDeleteWidgets();
        // Has to follow DoMenu: a board leaving there writes its own save, which would otherwise
        // replace the 4321 points looked for below.
        SaveClassicGame(4321);
        mApp.StartClassicGame();
        // The board is made before the question is asked. The pointer is kept to show later that
        // an accepted answer puts this same board on screen and a cancelled one drops it.
        IAppBoard* board = mApp.mBoard;
        ASSERT_NE(board, nullptr);
        EXPECT_FALSE(InTree(board)) << "the board waits for the answer";
        EXPECT_TRUE(mApp.mStartPending);

        auto* question = dynamic_cast<OrvoDialog*>(mApp.GetDialog(kDialogContinue));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->mHeader, L"Continue Game?");
        // 850 units of the 1200-line design, scaled to the loaded art: at 768 lines that is 850 *
        // 768 / 1200 = 544.
        EXPECT_EQ(question->mWidth, 850 * mApp.mArtRes / 1200);
        DialogButton* yes = Button(question, kContinue);
        DialogButton* no = Button(question, kNew);
        DialogButton* cancel = Button(question, kCancel);
        ASSERT_TRUE(yes && no && cancel);
        EXPECT_EQ(yes->mLabel, L"Continue");
        EXPECT_EQ(no->mLabel, L"New");
        EXPECT_EQ(cancel->mLabel, L"Cancel");
        // Cancel spans both buttons, under them.
        EXPECT_EQ(cancel->mX, yes->mX);
        EXPECT_EQ(cancel->mX + cancel->mWidth, no->mX + no->mWidth);
        EXPECT_GT(cancel->mY, no->mY);

        if (answer.escape)
            question->KeyDown(KeyCode_Escape);
        else
            mApp.DialogButtonDepress(kDialogContinue, answer.button);
        // The dialog is only closing and still exists, so it can be read here; Settle lets it
        // finish at the end of the round.
        EXPECT_TRUE(question->mClosing);
        EXPECT_FALSE(mApp.mStartPending);

        auto* classic = dynamic_cast<ClassicBoard*>(mApp.mBoard);
        if (!answer.boardShown) {
            EXPECT_EQ(mApp.mBoard, nullptr);
            EXPECT_FALSE(InTree(board));
        } else {
            // Also checks that the class is right, since the cast gives null for any other board.
            ASSERT_EQ(classic, board);
            EXPECT_TRUE(InTree(classic));
            EXPECT_EQ(classic->mLoadedSavedGame, answer.continued);
            EXPECT_EQ(classic->mPoints, answer.continued ? 4321 : 0);
        }
        // New deletes the saved game; the others keep it for next time.
        ClassicBoard probe;
        // The probe never starts a game; it only looks for the file in the player's folder,
        // independently of what the application's board believes.
        EXPECT_EQ(probe.SavedGameExists(), answer.button != kNew);
        // The old question must be gone before the next round looks one up by the same id. The
        // save is then deleted so that each answer starts from the file it writes itself.
        Settle();
        probe.DeleteSavedGame();
    }
}

TEST_F(AppModeStart, QuitIsAskedAndConfirmingTwiceKeepsTheCountdown) {
    mApp.DoQuitDialog();
    Dialog* question = mApp.GetDialog(kDialogQuit);
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->mHeader, L"QUIT");
    EXPECT_EQ(question->mLines, L"Do you want to quit Orvolite 3?");
    // The dialog's top edge lies 250 design units above the middle of the screen, which is 160
    // pixels at 768-line art.
    EXPECT_EQ(question->mY, mApp.mHeight / 2 - 250 * mApp.mArtRes / 1200);

    // The second button declines, and the countdown stays at 0, meaning that no quit is under way.
    mApp.DialogButtonDepress(kDialogQuit, 1001);
    EXPECT_EQ(mApp.mQuitCountdown, 0);
    Settle();

    mApp.DoQuitDialog();
    mApp.DialogButtonDepress(kDialogQuit, 1000);
    EXPECT_EQ(mApp.mQuitCountdown, 125);
    // Stands for a countdown that has partly run. A second confirmation that started it afresh
    // would put it back to 125. Settle steps the widget manager alone, so the 60 isn't counted
    // down in between.
    mApp.mQuitCountdown = 60;
    Settle();
    mApp.DoQuitDialog();
    mApp.DialogButtonDepress(kDialogQuit, 1000);
    EXPECT_EQ(mApp.mQuitCountdown, 60);
}

TEST_F(AppModeStart, UnlockingAModeAnnouncesItOnce) {
    std::vector<std::wstring> announced;
    // The lambda holds this list by reference, so the mode may be unlocked only while the test
    // body runs.
    mApp.mFactories.mCreateUnlockDialog = [this, &announced](const std::wstring& name) {
        announced.push_back(name);
        return mApp.NewDialog(kDialogUnlock, true, L"UNLOCKED", name, L"OK", Dialog::ButtonMode_Footer);
    };
    mApp.UnlockMode(2);
    EXPECT_TRUE(mApp.mProfile->mModeUnlocked[2]);
    EXPECT_NE(mApp.GetDialog(kDialogUnlock), nullptr);
    // The first announcement is removed so that a dialog found after the second call could only be
    // a new one.
    mApp.KillDialog(kDialogUnlock);
    mApp.UnlockMode(2);
    EXPECT_EQ(mApp.GetDialog(kDialogUnlock), nullptr);
    EXPECT_EQ(announced, std::vector<std::wstring>{L"Ice Storm"});
    EXPECT_FALSE(mApp.mProfile->mModeUnlocked[3]);

    // The saved profile has it.
    Profile reloaded;
    // The test never saves the profile itself, so finding the mode here proves that UnlockMode
    // wrote it to disk.
    ASSERT_TRUE(reloaded.LoadProfile(L"Ada"));
    EXPECT_TRUE(reloaded.mModeUnlocked[2]);
}

TEST_F(AppModeStart, ResolutionAndBinauralAnswersReachTheirPanels) {
    auto* options = new OptionsDouble();
    mApp.AddDialog(kDialogOptions, options);
    auto* board = new RecordingBoard(ChallengeBoard::Dig, 0, false);
    // Set without being added to the tree, because the binaural answer goes to the board through
    // mBoard.
    mApp.mBoard = board;

    // Each question is answered once with either button. Both counters end at 1, so one of the two
    // answers is passed on and the other changes nothing.
    for (int button : {1001, 1000}) {
        mApp.DoDialog(kDialogResolutionQuestion, true, L"RESOLUTION", L"", L"", Dialog::ButtonMode_YesNo);
        mApp.DialogButtonDepress(kDialogResolutionQuestion, button);
        mApp.DoDialog(kDialogBinauralSafety, true, L"NOTICE", L"", L"", Dialog::ButtonMode_YesNo);
        mApp.DialogButtonDepress(kDialogBinauralSafety, button);
    }
    EXPECT_EQ(options->mFlips, 1);
    EXPECT_EQ(board->mBinauralTicks, 1);
}

} // namespace
} // namespace Gliv
