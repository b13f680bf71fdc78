// The records screen: its tabs and tab buttons, the high-score page's mode
// buttons, bracket and rows, and the tables it finds or makes.

#include "RecordsTestSupport.h"

#include "foundation/Buffer.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/BadgeWidget.h"
#include "game/dialogs/BadgesTab.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/HighScoresTab.h"
#include "game/dialogs/RecordsScreen.h"
#include "game/dialogs/StatsTab.h"
#include "game/profile/HighScoreMgr.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/MemoryImage.h"
#include "graphics/Font.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

namespace Gliv {
namespace {

// Drives a RecordsScreen built on loaded game data by calling its buttons' mouse handlers
// directly, then reads back widget state, counts of requested sounds and, for the tab pictures,
// drawn pixels. The fixture loads the data first and adds the screen to the app's widget manager,
// and the tests reach the three pages through the screen's own pointers. A second fixture leaves
// the screen out, so a test can arrange the high-score tables before a HighScoresTab looks them
// up. Text helpers for scores and names are checked against exact strings and font widths.
class RecordsScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText();
        mScreen = std::make_unique<RecordsScreen>();
        mScreen->Resize(0, 0, Units(1600), Units(1200));
        mData.mApp.mWidgetManager->AddWidget(mScreen.get());
        mData.mApp.mWidgetManager->mAppHasFocus = true;
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when the assertion in SetUp fails, so mScreen may still be
        // null. The manager holds a raw pointer, so the screen has to leave it before mScreen
        // destroys the object.
        if (mScreen)
            mData.mApp.mWidgetManager->RemoveWidget(mScreen.get());
    }

    // The order here is the tab numbering that SetTab takes: 0 high scores, 1 badges, 2
    // statistics. The index is not checked, so callers must stay within 0 to 2.
    OrvoDialogButton* TabButton(int tab)
    {
        OrvoDialogButton* buttons[] = {mScreen->mHighScoresButton, mScreen->mBadgesButton, mScreen->mStatsButton};
        return buttons[tab];
    }
    // A click as the widget manager delivers it: down, then up over the button.
    static void Press(OrvoDialogButton* button) { button->MouseDown(1, 1, 1, 1); }
    // These calls bypass the widget manager, so the pointer's being over the button is set by
    // hand.
    static void Release(OrvoDialogButton* button)
    {
        button->mIsOver = true;
        button->MouseUp(1, 1, 1, 1);
    }
    // Counts every request for the sound since the fixture was built, so a test either expects a
    // running total or takes a reading first.
    int Sounds(int resourceId) const { return mData.SoundRequests(resourceId); }

    // Declared before mScreen so that it is destroyed after it: the screen goes while the
    // application and its resources still exist.
    Testing::RecordsDataApp mData{600};
    std::unique_ptr<RecordsScreen> mScreen;
};

TEST_F(RecordsScreenTest, ANewScreenShowsTheClassicHighScoresWithTheirButtonsPressedLooking)
{
    EXPECT_TRUE(mScreen->mHighScoresTab->mVisible);
    EXPECT_FALSE(mScreen->mBadgesTab->mVisible);
    EXPECT_FALSE(mScreen->mStatsTab->mVisible);
    EXPECT_FALSE(mScreen->mAcceptsMouse);
    EXPECT_TRUE(mScreen->mTranslucent);
    HighScoresTab* scores = mScreen->mHighScoresTab;
    EXPECT_EQ(scores->mMode, 0);
    for (int i = 0; i < HighScoresTab::kModeCount; ++i)
        EXPECT_EQ(scores->mModeButtons[i]->mDisabled, i == 0) << i;
    // The disabled button marks the current choice, so exactly the open tab's button may be
    // disabled.
    for (int tab = 0; tab < RecordsScreen::kTabCount; ++tab)
        EXPECT_EQ(TabButton(tab)->mDisabled, tab == 0) << tab;
    // A disabled button draws its pressed cel.
    for (OrvoDialogButton* button : {TabButton(0), scores->mModeButtons[0]}) {
        ASSERT_NE(button->mSkinImage, nullptr);
        const TRect<int> pressed = button->mSkinImage->GetCelRect(2);
        EXPECT_EQ(button->mInactiveRect.mY, pressed.mY);
        EXPECT_EQ(button->mInactiveRect.mHeight, pressed.mHeight);
    }
    EXPECT_EQ(mScreen->mChildren.back(), TabButton(0));
}

TEST_F(RecordsScreenTest, TabButtonsSwitchWhenTheyGoDownWithThePressSound)
{
    // The press alone must switch the page; the release comes only after these checks. Mode
    // buttons differ and wait for the release.
    Press(TabButton(2));
    EXPECT_TRUE(mScreen->mStatsTab->mVisible);
    EXPECT_FALSE(mScreen->mHighScoresTab->mVisible);
    EXPECT_TRUE(TabButton(2)->mDisabled);
    EXPECT_FALSE(TabButton(0)->mDisabled);
    EXPECT_EQ(mScreen->mChildren.back(), TabButton(2));
    EXPECT_EQ(Sounds(SOUND_BUTTON_PRESS), 1);
    // The button was disabled by its own press, yet letting go must still ask for the release
    // sound.
    Release(TabButton(2));
    EXPECT_EQ(Sounds(SOUND_BUTTON_RELEASE), 1);

    Press(TabButton(0));
    EXPECT_TRUE(mScreen->mHighScoresTab->mVisible);
    EXPECT_FALSE(mScreen->mStatsTab->mVisible);
}

// The open tab stands in front of the others, whichever it is: drawn as the
// screen draws it, its body reaches higher than any closed tab's and is
// lighter than the same tab closed, hovered or not.
TEST_F(RecordsScreenTest, TheOpenTabStandsInFrontOfTheClosedOnes)
{
    // A top of -1 means that no solid pixel was found. A smaller top is higher on the button.
    struct Look {
        int top = -1;
        double light = 0;
    };
    // The body alone: the label is left out, so only the tab's own picture
    // counts.
    auto look = [](OrvoDialogButton* button) {
        // This is the screen's live button, so its label is kept and put back after the drawing.
        const std::wstring label = button->mLabel;
        button->mLabel.clear();
        MemoryImage target;
        target.Create(button->mWidth, button->mHeight);
        std::uint32_t* pixels = target.GetBits();
        // Starting from fully transparent pixels keeps whatever the button leaves unpainted out of
        // the measurement.
        std::fill(pixels, pixels + button->mWidth * button->mHeight, 0u);
        target.BitsChanged();
        {
            Graphics g(&target);
            button->Draw(&g);
        }
        button->mLabel = label;
        // The pixels are fetched again once the Graphics is gone, rather than read through the
        // pointer taken before drawing.
        pixels = target.GetBits();
        Look result;
        double sum = 0;
        int count = 0;
        for (int y = 0; y < button->mHeight; ++y)
            for (int x = 0; x < button->mWidth; ++x) {
                const std::uint32_t p = pixels[y * button->mWidth + x];
                // Pixels with alpha under 200 of 255 are skipped, so faint edges neither set the
                // top nor pull the average down.
                if ((p >> 24) < 200)
                    continue;
                if (result.top < 0)
                    result.top = y;
                // Lightness is the plain mean of the three channels: 0xFFFF8000 gives (255 + 128 +
                // 0) / 3, about 127.7.
                sum += ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) / 3.0;
                ++count;
            }
        result.light = count > 0 ? sum / count : 0;
        return result;
    };
    // Each tab's look while it is open, then while another is.
    Look asOpen[RecordsScreen::kTabCount];
    // All the open looks are gathered first, because the second pass compares each closed tab with
    // its own open look, whatever the order.
    for (int open = 0; open < RecordsScreen::kTabCount; ++open) {
        mScreen->SetTab(open);
        asOpen[open] = look(TabButton(open));
        // Without this check a tab that drew nothing would keep its top of -1 and pass the height
        // comparison below.
        ASSERT_GE(asOpen[open].top, 0) << "tab " << open << " draws";
    }
    // Every ordered pair of open and closed tabs is tried. A closed tab whose lightness averages
    // 100 needs an open look above 115.
    for (int open = 0; open < RecordsScreen::kTabCount; ++open) {
        mScreen->SetTab(open);
        for (int closed = 0; closed < RecordsScreen::kTabCount; ++closed) {
            if (closed == open)
                continue;
            SCOPED_TRACE(testing::Message() << "tab " << open << " open, tab " << closed << " closed");
            // The two ends of the hover fade are set directly, with no updates needed to reach
            // them.
            for (const double hover : {0.0, 1.0}) {
                TabButton(closed)->mHoverAlpha = hover;
                const Look behind = look(TabButton(closed));
                EXPECT_LT(asOpen[open].top, behind.top) << "hover " << hover;
                // The tabs differ in hue: each is held to itself open.
                EXPECT_GT(asOpen[closed].light, behind.light * 1.15) << "hover " << hover;
            }
            TabButton(closed)->mHoverAlpha = 0;
        }
    }
}

TEST_F(RecordsScreenTest, HoverSoundsPlayOnceForTabAndModeButtons)
{
    for (OrvoDialogButton* button : {TabButton(1), mScreen->mHighScoresTab->mModeButtons[3]}) {
        // Both buttons add to the same counters, so the readings are taken anew for each one.
        const int over = Sounds(SOUND_BUTTON_MOUSEOVER);
        const int leave = Sounds(SOUND_BUTTON_MOUSELEAVE);
        button->MouseEnter();
        button->MouseLeave();
        EXPECT_EQ(Sounds(SOUND_BUTTON_MOUSEOVER), over + 1);
        EXPECT_EQ(Sounds(SOUND_BUTTON_MOUSELEAVE), leave + 1);
    }
}

TEST_F(RecordsScreenTest, ModeButtonsSwitchOnReleaseAndTheBracketFollows)
{
    HighScoresTab* scores = mScreen->mHighScoresTab;
    const TPoint<int> first = scores->GetBracketPos();
    Press(scores->mModeButtons[4]);
    // Pressing leaves the mode alone; it changes on the release below.
    EXPECT_EQ(scores->mMode, 0);
    EXPECT_EQ(Sounds(SOUND_BUTTON_PRESS), 1);
    Release(scores->mModeButtons[4]);
    EXPECT_EQ(scores->mMode, 4);
    EXPECT_EQ(Sounds(SOUND_BUTTON_RELEASE), 1);
    for (int i = 0; i < HighScoresTab::kModeCount; ++i)
        EXPECT_EQ(scores->mModeButtons[i]->mDisabled, i == 4) << i;
    EXPECT_EQ(scores->GetBracketPos().mX, first.mX);
    // The expected place is the bracket art's own offset plus four button steps, added in dialog
    // units and converted once.
    EXPECT_EQ(scores->GetBracketPos().mY,
              Units(GetImageOffsetYById(IMAGE_RECORDS_HIGH_SCORES_BRACKET) + 4 * HighScoresTab::kModeStepUnits));

    scores->SetMode(1);
    // Setting the mode from code is silent: the count stays at the one release made above.
    EXPECT_EQ(Sounds(SOUND_BUTTON_RELEASE), 1);
    EXPECT_EQ(scores->mModeButtons[1]->mY - scores->mModeButtons[0]->mY, Units(HighScoresTab::kModeStepUnits));
}

TEST_F(RecordsScreenTest, TheBadgeGridShowsTheNewPlayersLevelsWhenTheScreenIsShownAgain)
{
    BadgeWidget* grid = mScreen->mBadgesTab->mBadgeWidget;
    EXPECT_EQ(grid->mX, Units(430));
    EXPECT_EQ(grid->mY, Units(205));
    EXPECT_EQ(grid->mBoard, nullptr);
    Press(TabButton(1));
    EXPECT_TRUE(mScreen->mBadgesTab->mVisible);

    // Another player becomes current while the screen is hidden.
    mScreen->SetVisible(false);
    Profile& player = *mData.mApp.mProfile;
    // The levels are written straight into the profile with nothing told to the grid, so only
    // showing the screen again can bring them in.
    player.mBadgeLevels[0] = 3;
    player.mBadgeLevels[7] = 1;
    player.mBadgeLevels[19] = 5;
    mScreen->SetVisible(true);
    EXPECT_TRUE(grid->mVisible);
    for (int badge = 0; badge < kBadgeCount; ++badge)
        EXPECT_EQ(grid->mLevels[badge], player.mBadgeLevels[badge]) << badge;
}

TEST_F(RecordsScreenTest, ALongNameEndsInAnEllipsisShortOfTheScore)
{
    Font* font = GetFontById(FONT_GAMEOVER_DIALOG);
    ASSERT_NE(font, nullptr);
    const std::wstring name = L"Bartholomew Fitzgerald-Worthington the Third of Kessington";
    const struct {
        int score;
    } cases[] = {{900}, {5000000}, {1999999999}};
    // Wider than any name shown here, so the first case passes the comparison and sets the real
    // bound.
    int previousWidth = 1 << 30;
    for (const auto& c : cases) {
        // The score is measured with its spacers in, as they add to the width the name must leave
        // free.
        const std::wstring score = AddCharSpacers(FormatNumber(c.score));
        const std::wstring shown = HighScoresTab::FitName(font, name, score);
        // Guards the next line: with fewer than three characters the unsigned subtraction would
        // wrap and substr would throw.
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown.substr(shown.size() - 3), L"...") << c.score;
        EXPECT_LE(font->StringWidth(shown) + font->StringWidth(score), Units(580)) << c.score;
        // A longer score leaves less room for the name.
        EXPECT_LT(font->StringWidth(shown), previousWidth);
        previousWidth = font->StringWidth(shown);
    }
    // A name that already fits comes back unchanged, with no ellipsis.
    EXPECT_EQ(HighScoresTab::FitName(font, L"Ann", AddCharSpacers(L"1,000")), L"Ann");
}

TEST(RecordsScoreText, SpacersFollowEveryCharacter)
{
    EXPECT_EQ(AddCharSpacers(L""), L"");
    // Signs and commas get a spacer just as digits do, and the last character has one too.
    EXPECT_EQ(AddCharSpacers(L"-1"), L"-~1~");
    EXPECT_EQ(AddCharSpacers(L"12,345"), L"1~2~,~3~4~5~");
}

class RecordsTablesTest : public testing::Test {
protected:
    Testing::RecordsDataApp mData{600};
};

TEST_F(RecordsTablesTest, AMissingTableIsMadeEmptyAndTheTablesAreFlaggedChanged)
{
    ASSERT_TRUE(mData.mLoaded);
    HighScoreMgr& scores = *mData.mApp.mHighScoreMgr;
    // Asking for a table makes it if it is missing, so afterwards Poker is the one the tab still
    // has to make.
    for (const wchar_t* mode : {L"Classic", L"Lightning", L"Butterflies", L"Ice Storm", L"Diamond Mine"})
        scores.GetTable(mode);
    // Cleared after the set-up calls, so that the flag found below comes from building the tab.
    scores.mDirty = false;
    HighScoreTable& classic = scores.GetTable(L"Classic");

    HighScoresTab tab;
    EXPECT_TRUE(scores.mDirty);
    // Looked up in the map before GetTable is called for Poker, since that call would itself make
    // the table and hide a failure.
    ASSERT_EQ(scores.mTableMap.count(L"Poker"), 1u);
    EXPECT_EQ(tab.mTables[0], &classic);
    EXPECT_EQ(tab.mTables[2], &scores.GetTable(L"Poker"));
    for (const HighScoreEntry& entry : tab.mTables[2]->mEntries) {
        EXPECT_EQ(entry.mScore, -1);
        EXPECT_TRUE(entry.mName.empty());
    }
    // Rows are read at every draw: a score entered later shows.
    classic.Submit(L"Zed", 77000);
    // The tab holds pointers to the manager's tables, so the new score shows without building the
    // tab again.
    EXPECT_EQ(tab.mTables[0]->mEntries[0].mScore, 77000);
}

// A table a player's file holds only in part (a file cut short keeps the
// rows it holds whole) keeps its empty rows at start-up: the defaults fill
// only a table whose first row is empty. Those rows show a dash, not the -1
// they hold, on the records page and in a game's top scores alike.
TEST_F(RecordsTablesTest, RowsNoOneScoredInShowADash)
{
    ASSERT_TRUE(mData.mLoaded);
    HighScoreMgr saved;
    // Scores of 90000, 89999 and 89998 are already in descending order, so each row's place is
    // known.
    for (int row = 0; row < 3; ++row)
        saved.Submit(L"Classic", L"Ann", 90000 - row);
    Buffer full;
    saved.Write(full);
    // Cut inside the Classic table's fourth row.
    Buffer cut;
    cut.SetData(full.GetDataPtr(), full.GetDataLen() - 90);
    HighScoreMgr& scores = *mData.mApp.mHighScoreMgr;
    // Data that ends early still counts as a successful read.
    ASSERT_TRUE(scores.Read(cut));
    scores.FillDefaults(L"Classic", 35000, 5000, 10000, true);

    HighScoresTab tab;
    const HighScoreTable& classic = *tab.mTables[0];
    EXPECT_EQ(classic.mEntries[2].mScore, 89998);
    EXPECT_EQ(HighScoreText(classic.mEntries[2].mScore), L"8~9~,~9~9~8~");
    // Starts at the row that was cut; the three before it were saved whole.
    for (int row = 3; row < HighScoreTable::kRowCount; ++row) {
        ASSERT_EQ(classic.mEntries[row].mScore, -1) << row;
        EXPECT_EQ(HighScoreText(classic.mEntries[row].mScore), L"-~") << row;
    }
    // Zero is a real score and keeps its digit; the dash belongs to -1.
    EXPECT_EQ(HighScoreText(0), L"0~");
}

} // namespace
} // namespace Gliv
