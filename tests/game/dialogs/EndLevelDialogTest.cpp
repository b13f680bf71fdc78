// The end-of-game dialog and the Classic and Lightning dialogs on the built
// 1200-line data: what they copy from the board, the top-score rows, the
// buttons and where they lead, and the Lightning chart's scale.

#include "RecordsTestSupport.h"

#include "foundation/CurvedVal.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoDialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/ClassicEndLevelDialog.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/dialogs/SpeedEndLevelDialog.h"
#include "game/modes/ClassicBoard.h"
#include "game/modes/SpeedBoard.h"
#include "game/quest/QuestTestSupport.h"
#include "graphics/Font.h"
#include "widgets/KeyCode.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// A board that notes what the dialog asks of it.
class NotingBoard : public Board {
public:
    // Records only its name and does not call the base class, so the fields set in SetUp keep
    // their values when a dialog presses for a reset.
    void Reset() override { mCalls.push_back("Reset"); }
    void NewGame() override { mCalls.push_back("NewGame"); }
    void ExitGame() override { mCalls.push_back("ExitGame"); }
    // Kept in call order, because the tests compare the whole list and so catch a missing, extra
    // or swapped call.
    std::vector<std::string> mCalls;
};

// Each test gets a new app, board and update counter. Members are destroyed in reverse order, so
// mBoard goes before the app inside mData, and TearDown has to detach the board and close the
// dialogs before that happens.
class EndLevelDialogTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        // The counter is shared by the curves and points into this fixture. Time stands still
        // until a test raises mUpdates by hand, which makes the animation checks exact.
        CurvedVal::SetUpdateCounter(&mUpdates);
        mBoard.mPoints = 123456;
        mBoard.mLevel = 4;
        mBoard.mPointMultiplier = 3;
        // Every slot gets a different value, so a stat copied from the wrong index shows up as a
        // wrong number. Slot 25, for example, holds 125.
        for (int i = 0; i < kBoardStatCount; ++i)
            mBoard.mGameStats[i] = 100 + i;
        mBoard.mLevelStats = {{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}};
    }
    // Several tests already kill their own dialog, so the calls here also run for ids that are no
    // longer open. The badge gallery and unlock dialog go before the end dialog they may be lying
    // over.
    void TearDown() override {
        mApp.mBoard = nullptr;
        for (int id : {EndLevelDialog::kBadgeGalleryId, EndLevelDialog::kUnlockDialogId, EndLevelDialog::kId})
            mApp.KillDialog(id);
        // Carries out pending widget deletions now, while mBoard and mUpdates still exist.
        mApp.ProcessSafeDeleteWidgets();
        // The quest map test leaves this pointing at a double that lives in the test body, so it
        // must not outlast the test.
        mApp.mQuestMenu = nullptr;
        // mUpdates dies with the fixture, and a pointer left behind would reach into freed memory
        // in the next user of CurvedVal.
        CurvedVal::SetUpdateCounter(nullptr);
    }

    // The table with five rows, the third of them just made.
    HighScoreTable& FillTable(const std::wstring& name) {
        // This is the manager's own table, not a copy. Callers keep the reference to see what
        // SetTopScores later changes in it.
        HighScoreTable& table = mApp.mHighScoreMgr->GetTable(name);
        for (int i = 0; i < HighScoreTable::kRowCount; ++i) {
            table.mEntries[i].mName = L"Row" + std::to_wstring(i);
            // Scores fall from 10000 to 9600 in steps of 100, in the order of a ranked table. Row
            // 2, the marked one, holds 9800.
            table.mEntries[i].mScore = 10000 - i * 100;
            table.mEntries[i].mIsNew = i == 2;
        }
        return table;
    }

    // Hands the dialog to the app under kId and returns the same pointer for the checks. The
    // pointer must not be used after KillDialog, and a test that shows several dialogs kills each
    // one before the next takes the id.
    EndLevelDialog* Show(EndLevelDialog* dialog) {
        mApp.AddDialog(EndLevelDialog::kId, dialog);
        return dialog;
    }

    // Raises the counter before each Update, so every call sees a new time. It drives only this
    // dialog's Update and not a frame of the widget manager, which the rank bar test uses instead.
    void RunUpdates(EndLevelDialog* dialog, int count) {
        for (int i = 0; i < count; ++i) {
            ++mUpdates;
            dialog->Update();
        }
    }

    int mUpdates = 0;
    Testing::RecordsDataApp mData{1200};
    // Refers into mData, so mData has to stay declared above it.
    OrvoApp& mApp = mData.mApp;
    NotingBoard mBoard;
};

TEST_F(EndLevelDialogTest, TheGameIsCopiedWhenTheDialogIsMade) {
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    // The board is wiped after the dialog exists. If the dialog read through its board pointer
    // instead of its own copies, the checks below would see 0 and an empty list.
    mBoard.mPoints = 0;
    mBoard.mLevelStats.clear();
    mBoard.mGameStats[kStatBestMove] = 0;
    EXPECT_EQ(dialog->mFinalScore, 123456);
    EXPECT_EQ(dialog->mLevel, 4);
    EXPECT_EQ(dialog->mMultiplier, 3);
    EXPECT_EQ(dialog->mStats[kStatSecondsPlayed], 100);
    // SetUp stored 100 plus the index, so 125 also fixes kStatBestMove at index 25.
    EXPECT_EQ(dialog->mStats[kStatBestMove], 125);
    // The last slot shows that the copy runs to the end of the dialog's array.
    EXPECT_EQ(dialog->mStats[kStatCount - 1], 100 + kStatCount - 1);
    EXPECT_EQ(dialog->mLevelStats, (std::vector<std::vector<int>>{{1, 2, 3, 0, 0}, {4, 5, 6, 0, 0}}));
    EXPECT_EQ(dialog->mWidth, Units(1600));
    EXPECT_EQ(dialog->mHeight, Units(1200));
    EXPECT_FALSE(dialog->mAllowDrag);
    EXPECT_EQ(dialog->mOverlayFlushPriority, 100);
    ASSERT_NE(dialog->mRankBar, nullptr);
    EXPECT_EQ(dialog->mRankBar->mX, Units(200));
    EXPECT_EQ(dialog->mRankBar->mY, Units(240));
}

// SetTopScores does two things in order: it copies the rows with their mIsNew marks, then clears
// the marks in the manager's table. Clearing first would lose the highlight on row 2.
TEST_F(EndLevelDialogTest, TopScoresAreCopiedWithTheirMarksWhichTheTableLoses) {
    HighScoreTable& table = FillTable(L"Classic");
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    dialog->SetTopScores(L"Classic");
    ASSERT_EQ(dialog->mTopScores.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dialog->mTopScores[i].mName, table.mEntries[i].mName);
        EXPECT_EQ(dialog->mTopScores[i].mScore, table.mEntries[i].mScore);
        EXPECT_EQ(dialog->mTopScores[i].mIsNew, i == 2);
    }
    for (const HighScoreEntry& entry : table.mEntries)
        EXPECT_FALSE(entry.mIsNew) << "a later display shows the row plain";

    // A table the manager does not hold yet is made empty.
    auto* fresh = new EndLevelDialog(&mBoard);
    // This dialog never goes to the app, so the test owns it and deletes it below. An unfilled row
    // has the score -1 and an empty name, which keeps it apart from a real score of 0.
    fresh->SetTopScores(L"A Quest Never Played");
    ASSERT_EQ(fresh->mTopScores.size(), 5u);
    EXPECT_EQ(fresh->mTopScores[0].mScore, -1);
    EXPECT_EQ(fresh->mTopScores[4].mName, L"");
    delete fresh;
}

TEST_F(EndLevelDialogTest, TheNewRowGlowsBetween175And255AndTheScoreCountsUpIn60Updates) {
    // The starting values sit at the opposite ends, so the first sample replaces both. The 400
    // updates have to cover both extremes of the glow, or the exact limits below would not be met.
    int low = 255, high = 0;
    for (int update = 0; update < 400; ++update) {
        low = std::min(low, EndLevelDialog::NewRowGlowAlpha(update));
        high = std::max(high, EndLevelDialog::NewRowGlowAlpha(update));
    }
    EXPECT_EQ(low, 176);
    EXPECT_EQ(high, 254);
    // The glow starts at the midpoint, (175 + 255) / 2 = 215, and the sampled whole numbers stay
    // just inside both ends.
    EXPECT_EQ(EndLevelDialog::NewRowGlowAlpha(0), 215);

    auto* dialog = Show(new EndLevelDialog(&mBoard));
    EXPECT_EQ(dialog->GetShownScore(), 0);
    int previous = 0;
    // Equal neighbours are allowed, since the count may move by less than one point in an update,
    // but it may not step back. After 59 updates the total is still not reached; the 60th lands on
    // it exactly and later updates leave it there.
    for (int i = 0; i < 59; ++i) {
        RunUpdates(dialog, 1);
        EXPECT_GE(dialog->GetShownScore(), previous);
        previous = dialog->GetShownScore();
    }
    EXPECT_LT(previous, 123456);
    RunUpdates(dialog, 1);
    EXPECT_EQ(dialog->GetShownScore(), 123456);
    RunUpdates(dialog, 30);
    EXPECT_EQ(dialog->GetShownScore(), 123456);
}

TEST_F(EndLevelDialogTest, TheButtonsDependOnTheQuestMap) {
    struct Case {
        bool questMenu;
        int sideId;
        const wchar_t* sideLabel;
    };
    const Case cases[] = {{false, EndLevelDialog::Button_Badges, L"BADGES"},
                          {true, EndLevelDialog::Button_NewQuest, L"NEW QUEST"}};
    Testing::QuestMenuDouble questMenu;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.questMenu);
        // Set before the dialog is made, because the choice of the side button is checked as soon
        // as it is shown.
        mApp.mQuestMenu = c.questMenu ? &questMenu : nullptr;
        auto* dialog = Show(new EndLevelDialog(&mBoard));
        // Three in both cases: NEW QUEST takes the place of BADGES and is not added beside it. The
        // lookups use at(), which throws for a missing id where operator[] would insert a null
        // button.
        ASSERT_EQ(dialog->mButtons.size(), 3u);
        OrvoDialogButton* menu = dialog->mButtons.at(EndLevelDialog::Button_MainMenu);
        OrvoDialogButton* side = dialog->mButtons.at(c.sideId);
        OrvoDialogButton* again = dialog->mButtons.at(EndLevelDialog::Button_PlayAgain);
        EXPECT_EQ(menu->mLabel, L"MAIN MENU");
        EXPECT_EQ(side->mLabel, c.sideLabel);
        EXPECT_EQ(again->mLabel, L"PLAY AGAIN");
        const int w = Units(280);
        // The side buttons mirror each other, their centres 325 units from the middle. With a
        // width of 1600 the left edges are at 800 + 325 - 140 = 985 and 800 - 325 - 140 = 335.
        EXPECT_EQ(menu->mX, dialog->mWidth / 2 + Units(325) - w / 2);
        EXPECT_EQ(side->mX, dialog->mWidth / 2 - w / 2 - Units(325));
        EXPECT_EQ(menu->mY, dialog->mHeight - Units(60) - menu->mHeight);
        // PLAY AGAIN is 80 units wider than its neighbours and sits lower: its bottom edge is 50
        // units above the dialog's, theirs 60.
        EXPECT_EQ(again->mWidth, Units(280) + Units(80));
        EXPECT_EQ(again->mY, dialog->mHeight + Units(10) - Units(60) - again->mHeight);
        mApp.KillDialog(EndLevelDialog::kId);
    }
}

TEST_F(EndLevelDialogTest, MainMenuAndEscapeCloseTheDialogAndLeaveTheGame) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape);
        // The board is shared by both passes, so the calls of the first would otherwise be counted
        // in the second.
        mBoard.mCalls.clear();
        mApp.mBoard = &mBoard;
        auto* dialog = Show(new EndLevelDialog(&mBoard));
        if (escape)
            dialog->KeyDown(KeyCode_Escape);
        else
            dialog->ButtonDepress(EndLevelDialog::Button_MainMenu);
        // The press only starts the closing. The dialog still exists here and can be read, and
        // KillDialog below removes it without waiting for the animation.
        EXPECT_TRUE(dialog->mClosing);
        EXPECT_EQ(mBoard.mCalls, std::vector<std::string>{"ExitGame"});
        mApp.KillDialog(EndLevelDialog::kId);
    }
}

TEST_F(EndLevelDialogTest, PlayAgainResetsAndStartsTheBoardAndGivesItTheFocus) {
    mApp.mBoard = &mBoard;
    // The board has to be in the widget manager for the focus check below to mean anything.
    mApp.mWidgetManager->AddWidget(&mBoard);
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    dialog->ButtonDepress(EndLevelDialog::Button_PlayAgain);
    EXPECT_TRUE(dialog->mClosing);
    // The order matters: the old game is cleared before the new one starts.
    EXPECT_EQ(mBoard.mCalls, (std::vector<std::string>{"Reset", "NewGame"}));
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, &mBoard);
    // The dialog keeps the finished game's numbers while it zooms out.
    EXPECT_EQ(dialog->mFinalScore, 123456);
    mApp.KillDialog(EndLevelDialog::kId);
    // mBoard belongs to the fixture, so the manager must let go of it before it is destroyed.
    mApp.mWidgetManager->RemoveWidget(&mBoard);
}

TEST_F(EndLevelDialogTest, WithoutABoardOnlyBadgesActs) {
    // The dialog is made from mBoard, but mApp.mBoard is still null. The buttons act on the app's
    // board, so the board given to the constructor gets no calls.
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    for (int id : {EndLevelDialog::Button_MainMenu, EndLevelDialog::Button_NewQuest, EndLevelDialog::Button_PlayAgain})
        dialog->ButtonDepress(id);
    EXPECT_FALSE(dialog->mClosing);
    EXPECT_TRUE(mBoard.mCalls.empty());
    // NEW QUEST on a board that is no quest board does nothing either.
    mApp.mBoard = &mBoard;
    dialog->ButtonDepress(EndLevelDialog::Button_NewQuest);
    EXPECT_FALSE(dialog->mClosing);

    mApp.mBoard = nullptr;
    dialog->ButtonDepress(EndLevelDialog::Button_Badges);
    Dialog* gallery = mApp.GetDialog(EndLevelDialog::kBadgeGalleryId);
    ASSERT_NE(gallery, nullptr);
    EXPECT_EQ(gallery->mHeader, L"BADGES");
    // The gallery is centred over the end dialog: 200 + 1200 + 200 = 1600 units.
    EXPECT_EQ(gallery->mX, Units(200));
    EXPECT_EQ(gallery->mWidth, Units(1200));
    EXPECT_EQ(mApp.GetDialog(EndLevelDialog::kId), dialog) << "the end dialog stays beneath";

    // CLOSE closes the gallery alone.
    DialogButton* close = nullptr;
    // Searched by label among the children, as the test has no name for the button's id.
    for (Widget* child : gallery->mChildren)
        if (auto* button = dynamic_cast<DialogButton*>(child); button != nullptr && button->mLabel == L"CLOSE")
            close = button;
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->mWidth, Units(300));
    EXPECT_EQ(close->mX, gallery->mWidth / 2 - Units(150));
    gallery->ButtonDepress(close->mId);
    // The limit of 200 keeps a gallery that never closes from hanging the test. The lookup comes
    // before each Update because the previous one may have removed the gallery, after which the
    // pointer is dead.
    for (int i = 0; i < 200 && mApp.GetDialog(EndLevelDialog::kBadgeGalleryId) != nullptr; ++i) {
        ++mUpdates;
        gallery->Update();
    }
    EXPECT_EQ(mApp.GetDialog(EndLevelDialog::kBadgeGalleryId), nullptr);
    EXPECT_EQ(mApp.GetDialog(EndLevelDialog::kId), dialog);
    EXPECT_FALSE(dialog->mClosing);
}

TEST_F(EndLevelDialogTest, NothingMovesWhileTheUnlockDialogIsUp) {
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    // A plain empty Dialog is enough, since what holds the end dialog back is a dialog being open
    // under this id.
    mApp.AddDialog(EndLevelDialog::kUnlockDialogId, new Dialog(nullptr, nullptr, EndLevelDialog::kUnlockDialogId,
                                                                true, L"", L"", L"", 0));
    const double zoom = dialog->mZoomCurve.GetOutValue();
    RunUpdates(dialog, 30);
    EXPECT_EQ(dialog->GetShownScore(), 0);
    EXPECT_EQ(dialog->mZoomCurve.GetOutValue(), zoom);
    mApp.KillDialog(EndLevelDialog::kUnlockDialogId);
    // The held updates leave the count at 0, and it still needs no more than its usual 60 updates
    // once the other dialog is gone.
    RunUpdates(dialog, 60);
    EXPECT_EQ(dialog->GetShownScore(), 123456);
}

TEST_F(EndLevelDialogTest, ALongNameIsCutBeforeTheScore) {
    Font* font = GetFontById(FONT_GAMEOVER_DIALOG);
    ASSERT_NE(font, nullptr);
    const std::wstring name = L"Bartholomew Fitzgerald-Worthington of Kessington";
    // Wider than any text, so the first comparison passes. After that each shown name must be
    // narrower than the one before.
    int previousWidth = 1 << 30;
    for (int score : {900, 5000000, 1999999999}) {
        SCOPED_TRACE(score);
        const std::wstring scoreText = AddCharSpacers(FormatNumber(score));
        const std::wstring shown = EndLevelDialog::FitTopScoreName(font, name, scoreText);
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), L"...");
        // The limit covers name and score together, so the name gets what the score leaves of 455
        // units. The score text is measured with its character spacers, as it is passed to
        // FitTopScoreName.
        EXPECT_LE(font->StringWidth(shown) + font->StringWidth(scoreText), Units(455));
        EXPECT_LT(font->StringWidth(shown), previousWidth) << "a longer score leaves less room";
        previousWidth = font->StringWidth(shown);
    }
    EXPECT_EQ(EndLevelDialog::FitTopScoreName(font, L"Ann", AddCharSpacers(L"1,000")), L"Ann");
}

TEST_F(EndLevelDialogTest, TheRankBarCountsTheGamesPointsUpAsTheWidgetsRun) {
    auto* dialog = Show(new EndLevelDialog(&mBoard));
    // Read after the dialog is made: the profile already holds the new total while the bar still
    // shows a smaller one.
    const int64_t credited = mApp.mProfile->mRankPoints;
    ASSERT_GT(credited, dialog->mRankBar->mDispRankPoints);
    // Stops as soon as the bar reaches the total, or after 600 frames if it never does. The
    // equality check below also catches a bar that runs past it.
    for (int i = 0; i < 600 && dialog->mRankBar->mDispRankPoints < credited; ++i) {
        ++mUpdates;
        mApp.mWidgetManager->UpdateFrame();
    }
    EXPECT_EQ(dialog->mRankBar->mDispRankPoints, credited);
}

TEST_F(EndLevelDialogTest, ALongStatLabelIsNarrowedToEndBeforeItsValue) {
    Font* font = GetFontById(FONT_GAMEOVER_DIALOG);
    ASSERT_NE(font, nullptr);
    const std::wstring label = L"Best Butterfly Combo";
    // Above any scale the loop accepts, so the first comparison passes.
    float previousScale = 2.0f;
    for (const wchar_t* value : {L"12", L"1,234", L"12,345,678"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
        const float scale = EndLevelDialog::GetStatLabelScale(font, label, 750, value);
        EXPECT_LT(scale, 1.0f);
        EXPECT_LT(scale, previousScale) << "a longer value leaves less room";
        previousScale = scale;
        // The label starts at 230 units and must end 16 units before the value, which is
        // right-aligned at 750. With a value 100 units wide, the label may reach 750 - 100 - 16 =
        // 634 and has 404 units; a label 505 wide would need a scale of 0.8. The half pixel allows
        // for float rounding.
        const float labelRight = static_cast<float>(Units(230)) + static_cast<float>(font->StringWidth(label)) * scale;
        EXPECT_LE(labelRight, static_cast<float>(Units(750) - font->StringWidth(value) - Units(16)) + 0.5f);
    }
    // A label with room beside its value keeps its width.
    EXPECT_EQ(EndLevelDialog::GetStatLabelScale(font, L"Best Move", 750, L"18,450"), 1.0f);
}

TEST_F(EndLevelDialogTest, TheFactoryPicksTheBoardsDialogAndFillsItsTopScores) {
    FillTable(L"Lightning");
    ClassicBoard classic;
    SpeedBoard speed;
    speed.mTotalBonusSeconds = 35;
    struct Case {
        IAppBoard* board;
        const char* kind;
    };
    const Case cases[] = {{&classic, "classic"}, {&speed, "speed"}, {&mBoard, "base"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The dialog is not added to the app, so the unique_ptr owns it and frees it at the end of
        // each pass.
        std::unique_ptr<Dialog> dialog(CreateEndLevelDialogFor(c.board, L"Lightning"));
        auto* end = dynamic_cast<EndLevelDialog*>(dialog.get());
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->mId, EndLevelDialog::kId);
        // A second fill that appended its rows would give 10.
        EXPECT_EQ(end->mTopScores.size(), 5u) << "filled once";
        // Both casts are checked for every board, so the plain board must give a dialog that is
        // neither of the derived kinds.
        EXPECT_EQ(dynamic_cast<ClassicEndLevelDialog*>(end) != nullptr, std::string(c.kind) == "classic");
        EXPECT_EQ(dynamic_cast<SpeedEndLevelDialog*>(end) != nullptr, std::string(c.kind) == "speed");
    }
    // Without a board there is nothing to copy, and the factory returns null instead of an empty
    // dialog.
    EXPECT_EQ(CreateEndLevelDialogFor(nullptr, L"Lightning"), nullptr);
}

TEST_F(EndLevelDialogTest, ClassicRowsAndPlacement) {
    // Levels are stored from 0 and shown from 1, so this one appears as "1". The board is filled
    // before the dialog is made because the dialog copies it then.
    mBoard.mLevel = 0;
    // 125 seconds is 2 * 60 + 5, shown as 2:05 with the seconds padded to two digits.
    mBoard.mGameStats[kStatSecondsPlayed] = 125;
    mBoard.mGameStats[kStatLargestSet] = 7;
    mBoard.mGameStats[kStatBestMove] = 12340;
    auto* dialog = new ClassicEndLevelDialog(&mBoard);
    Show(dialog);
    const std::wstring expected[][2] = {{L"Level Achieved", L"1"},
                                        {L"Best Move", L"12,340"},
                                        {L"Longest Cascade", L"7"},
                                        {L"Total Time", L"2:05"}};
    for (int row = 0; row < EndLevelDialog::kStatRows; ++row) {
        EXPECT_EQ(ClassicEndLevelDialog::GetStatLabel(row), expected[row][0]);
        EXPECT_EQ(dialog->GetStatValue(row), expected[row][1]);
    }
    // The boxed layout: buttons 40 units higher, rank bar 30 lower.
    OrvoDialogButton* menu = dialog->mButtons.at(EndLevelDialog::Button_MainMenu);
    EXPECT_EQ(menu->mY, dialog->mHeight - Units(60) - menu->mHeight - Units(40));
    EXPECT_EQ(dialog->mRankBar->mY, Units(240) + Units(30));
}

TEST_F(EndLevelDialogTest, LightningRowsShowTheClocksTime) {
    SpeedBoard board;
    board.mTotalBonusSeconds = 35;
    board.mPointMultiplier = 6;
    // A decoy: the Lightning row must not show these 400 seconds, which would read 6:40. Its total
    // is the bonus time plus 60 seconds, 35 + 60 = 95, or 1:35.
    board.mGameStats[kStatSecondsPlayed] = 400;
    board.mGameStats[kStatLargestSet] = 3;
    board.mGameStats[kStatBestMove] = 1234567;
    auto* dialog = new SpeedEndLevelDialog(&board);
    Show(dialog);
    const std::wstring expected[][2] = {{L"Highest Multiplier", L"x6"},
                                        {L"Best Move", L"1,234,567"},
                                        {L"Longest Cascade", L"3"},
                                        {L"Total Time", L"1:35"}};
    for (int row = 0; row < EndLevelDialog::kStatRows; ++row) {
        EXPECT_EQ(SpeedEndLevelDialog::GetStatLabel(row), expected[row][0]);
        EXPECT_EQ(dialog->GetStatValue(row), expected[row][1]);
    }
    EXPECT_EQ(dialog->GetTimeLegend(), L"TIME +0:35");
    // Lightning keeps the base's places.
    EXPECT_EQ(dialog->mRankBar->mY, Units(240));
    // The board is a local of this test and is gone before TearDown runs, so the dialog made from
    // it is closed here.
    mApp.KillDialog(EndLevelDialog::kId);
}

TEST(SpeedEndLevelChart, TheUnitFollowsTheLargestRound) {
    // The axis has five units, and the unit is the smallest step that lets five of them hold the
    // largest round. 5000 fits 5 * 1000 exactly, while 5001 needs 2000. For the huge last case the
    // unit is simply a fifth: 6000000000 / 5 = 1200000000.
    const struct {
        int64_t largest;
        int64_t unit;
    } cases[] = {{0, 1000},     {4000, 1000},   {5000, 1000},        {5001, 2000},
                 {10000, 2000}, {10001, 5000},  {25000, 5000},       {25001, 10000},
                 {6000000000, 1200000000}};
    for (const auto& c : cases)
        EXPECT_EQ(SpeedEndLevelDialog::GetChartUnit(c.largest), c.unit) << c.largest;
}

TEST(SpeedEndLevelChart, ColumnsShareTheChartsWidth) {
    EXPECT_EQ(SpeedEndLevelDialog::GetColumnWidth(1), 880);
    // 880 / 3 is rounded down, so three columns take 879 and never run past the chart.
    EXPECT_EQ(SpeedEndLevelDialog::GetColumnWidth(3), 293);
    // A damaged saved game can leave no round at all: no column, no division.
    EXPECT_EQ(SpeedEndLevelDialog::GetColumnWidth(0), 0);
}

TEST(SpeedEndLevelChart, BarsStackAsCumulativeSumsInSixtyFourBits) {
    const std::vector<std::vector<int>> rounds = {{4000, 0, 0, 0, 0}, {0, 0, 700, 0, 0}, {2000000000, 2000000000,
                                                                                         2000000000, 0, 0}};
    // Three entries of 2000000000 each fit an int, but their sum is beyond 2147483647, so the
    // adding itself has to be done in 64 bits.
    EXPECT_EQ(SpeedEndLevelDialog::GetLargestSum(rounds), 6000000000);
    // The unit is 1000 here. Five units span 225 in height, so one unit is 45 and a bar of 4000
    // points is 4 * 45 = 180.
    const int64_t unit = SpeedEndLevelDialog::GetChartUnit(4000);
    // Only match points: the three cumulative bars are one height, and the
    // pink one drawn last covers the others.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(SpeedEndLevelDialog::SumEntries(rounds[0], i), unit, 1.0), 180);
    // Only a speed bonus: only the yellow (whole) bar has height.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(SpeedEndLevelDialog::SumEntries(rounds[1], 0), unit, 1.0), 0);
    // SumEntries includes the entry at the given index. The 700 sits at index 2, so the sums up to
    // 0 and 1 are still zero.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(SpeedEndLevelDialog::SumEntries(rounds[1], 1), unit, 1.0), 0);
    // 700 * 45 / 1000 = 31.5, cut to 31.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(SpeedEndLevelDialog::SumEntries(rounds[1], 2), unit, 1.0), 31);
    // Huge rounds reach the top of the axis instead of wrapping.
    const int64_t big = SpeedEndLevelDialog::GetChartUnit(6000000000);
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(SpeedEndLevelDialog::SumEntries(rounds[2], 2), big, 1.0), 225);
    // Heights grow with the count-up; a small one is raised to 10, none stays none.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(4000, unit, 0.5), 90);
    // 100 points come to 4.5, which is raised to the minimum of 10.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(100, 1000, 1.0), 10);
    // 10 points come to 0.45, which is cut to 0 before the minimum is applied, so no bar appears.
    EXPECT_EQ(SpeedEndLevelDialog::GetBarHeight(10, 1000, 1.0), 0);
}

} // namespace
} // namespace Gliv
