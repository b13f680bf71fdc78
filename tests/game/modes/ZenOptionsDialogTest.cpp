// The Zen options panel driven as the player drives it: the mouse rests on a
// pane to open it and clicks its boxes, lists and link; the profile, the
// application's Zen volumes and the board follow at once.

#include "foundation/CurvedVal.h"
#include "framework/Checkbox.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "framework/HyperlinkWidget.h"
#include "framework/ListWidget.h"
#include "framework/Slider.h"
#include "game/app/BinauralManager.h"
#include "game/app/DropListWidget.h"
#include "game/app/OrvoDialogButton.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenCategoryContainer.h"
#include "game/modes/ZenOptionsDialog.h"
#include "game/profile/Profile.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Pane = ZenCategoryContainer;

// Each test sets options in the profile, calls Open() to put a board with the panel on the screen,
// then drives the panel with the mouse helpers or by calling its handlers directly, and compares
// the profile, the application and the board. Time passes only through Step(), so hover and
// expansion need updates after a mouse move. TearDown() closes whatever the test left open.
class ZenOptionsTest : public Testing::GameDataTest {
protected:
    // A fatal failure in here makes the test framework skip the test body but still run
    // TearDown(), which copes because Close() returns at once when there is no board.
    void SetUp() override
    {
        GameDataTest::SetUp();
        // The panel's art, fonts and sounds.
        ASSERT_TRUE(mData.mResources->LoadResources("LoadingThread") &&
                    BindLoadingThreadResources(mData.mResources.get()))
            << mData.mResources->GetErrorText();
        // The curves read this fixture's own counter through the pointer, so TearDown() must take
        // it away again before the fixture is destroyed.
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
        // Buttons report releases only while the application has the focus.
        mApp.mWidgetManager->mAppHasFocus = true;
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
        // Without this flag, constructing a ZenBoard for a fresh profile would also open the
        // introduction dialog over the panel under test.
        mApp.mProfile->SetFlag(FLAG_ZEN_INTRO_SHOWN, true);
        // The order matters: tests pick files by row, so ambient row 1 is rain.wav and binaural
        // row 2 is sleep.sbg. With three files in a list, row 3 is "Random".
        mApp.mAmbientFiles = {L"ocean.wav", L"rain.wav", L"wind.wav"};
        mApp.mAffirmationFiles = {L"calm.txt", L"confidence.txt", L"gratitude.txt"};
        mApp.mBinauralFiles = {L"focus.sbg", L"relax.sbg", L"sleep.sbg"};
    }
    void TearDown() override
    {
        // The board and panel go first, while the curve counter and the profile they work with
        // still exist.
        Close();
        CurvedVal::SetUpdateCounter(nullptr);
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
    }

    Profile& Options() { return *mApp.mProfile; }

    // The board on the screen with the panel open over it, as its Zen
    // options button opens it.
    ZenOptionsDialog* Open(std::unique_ptr<ZenBoard> board = std::make_unique<ZenBoard>())
    {
        // The fixture takes ownership here. A test that opens the panel again must call Close()
        // first, or this assignment destroys the old board while the widget manager still lists
        // it.
        mBoard = std::move(board);
        mBoard->Resize(0, 0, 1920, 1200);
        mApp.mWidgetManager->AddWidget(mBoard.get());
        mDialog = new ZenOptionsDialog(mBoard.get());
        mDialog->Resize(0, 0, 1920, 1200);
        mBoard->AddWidget(mDialog);
        // The board's own record of the open panel is filled in by hand because no button was
        // pressed. The Back test checks that both fields are reset.
        mBoard->mOptionsDialog = mDialog;
        mBoard->mOptionsOpen = true;
        Step(1);
        return mDialog;
    }
    // Safe to call twice: a test that closes the panel itself leaves mBoard null, and the call
    // from TearDown() then does nothing.
    void Close()
    {
        if (!mBoard)
            return;
        mApp.KillDialog(ZenOptionsDialog::kBinauralSafetyDialogId);
        mApp.KillDialog(ZenOptionsDialog::kSafetyInfoDialogId);
        // Killed notices are only queued for deletion, so the queue is emptied while the board
        // still exists. The board then leaves the widget manager before it is destroyed, so the
        // manager keeps no pointer to it.
        mApp.ProcessSafeDeleteWidgets();
        mApp.mWidgetManager->RemoveWidget(mBoard.get());
        mBoard.reset();
        mDialog = nullptr;
    }

    // Updates of the panel and everything in it.
    void Step(int updates)
    {
        // Both clocks advance before the widgets update, one tick each per turn. Only the panel's
        // tree is updated, not the board, so a test that needs a board value such as mHudFade to
        // change must set it itself.
        for (int i = 0; i < updates; ++i) {
            ++mApp.mWidgetManager->mTickCount;
            ++mCurveClock;
            ModalFlags flags;
            flags.mAboveFlags = kFlagUpdate;
            flags.mBelowFlags = kFlagUpdate;
            mDialog->UpdateAll(&flags);
        }
    }

    void MoveTo(int x, int y) { mApp.mWidgetManager->MouseMove(x, y); }
    void Click(int x, int y)
    {
        // The move comes first so that the widget under the point has the hover before the button
        // goes down.
        MoveTo(x, y);
        mApp.mWidgetManager->MouseDown(x, y, 1);
        mApp.mWidgetManager->MouseUp(x, y, 1);
    }
    void Click(Widget* widget)
    {
        // The position is read at the moment of the click, since panes and their children shift as
        // the stack grows and shrinks.
        const TPoint<int> at = widget->GetAbsPos();
        Click(at.mX + widget->mWidth / 2, at.mY + widget->mHeight / 2);
    }
    // Rests the mouse on the pane's free right-hand side until it is open.
    void Expand(int category)
    {
        // The target point is taken from the pane's place before it opens: 560 across and 30 down,
        // clear of the "Enable" box. Forty updates are enough for the expand curve to reach 1.0.
        Pane* pane = mDialog->mCategories[category];
        MoveTo(pane->mX + 560, pane->mY + 30);
        Step(40);
    }
    Pane* PaneOf(int category) { return mDialog->mCategories[category]; }
    Checkbox* FindCheckbox(int id)
    {
        // Only direct children of the panes are searched. The result is null when no box has the
        // id, so callers must check it before clicking.
        for (Pane* pane : mDialog->mCategories)
            for (Widget* child : pane->mChildren)
                if (auto* box = dynamic_cast<Checkbox*>(child); box != nullptr && box->mId == id)
                    return box;
        return nullptr;
    }

    // The clock the panes' expand curves run on.
    int mCurveClock = 0;
    std::unique_ptr<ZenBoard> mBoard;
    // Borrowed, and valid only between Open() and Close(), or until the panel removes itself after
    // Back. Step() uses it without a check.
    ZenOptionsDialog* mDialog = nullptr;
};

// Records when the board's late drawing (banners, veils) is done.
class OverlayLoggingBoard : public ZenBoard {
public:
    explicit OverlayLoggingBoard(std::vector<std::string>* log) : mLog(log) {}
    void DrawOverlay(Graphics* g, int priority) override
    {
        // The entry is written before the base class draws, so its place in the log marks the
        // start of the late pass. The log belongs to the test.
        mLog->push_back("board overlay " + std::to_string(priority));
        ZenBoard::DrawOverlay(g, priority);
    }

private:
    std::vector<std::string>* mLog;
};

// Records when the panel's own contents are drawn.
class DrawLoggingWidget : public Widget {
public:
    // The log is borrowed from the test, so the widget must be gone before the log is.
    explicit DrawLoggingWidget(std::vector<std::string>* log) : mLog(log) {}
    void Draw(Graphics*) override { mLog->push_back("panel"); }

private:
    std::vector<std::string>* mLog;
};

// The board's banners ("GO!") wait for a late pass; the panel must have that
// pass drawn before its panes, or a banner lands on top of the options.
TEST_F(ZenOptionsTest, TheBoardsLateDrawingGoesUnderThePanel)
{
    std::vector<std::string> log;
    ZenOptionsDialog* dialog = Open(std::make_unique<OverlayLoggingBoard>(&log));
    // Added as a child of the panel, the probe is drawn with the panel's contents, so its entry
    // shows when those are reached.
    auto* probe = new DrawLoggingWidget(&log);
    probe->Resize(0, 0, 10, 10);
    dialog->AddWidget(probe);

    MemoryImage canvas;
    canvas.Create(1920, 1200);
    Graphics g(&canvas);
    mApp.mWidgetManager->DrawWidgetsTo(&g);

    // Searching backwards from position 0 only is a "starts with" test, so an entry matches
    // whatever priority number follows the prefix.
    const auto overlay = std::find_if(log.begin(), log.end(),
                                      [](const std::string& entry) { return entry.rfind("board overlay", 0) == 0; });
    const auto panel = std::find(log.begin(), log.end(), "panel");
    // Both entries must exist before they are compared: a missing panel entry would be the end
    // iterator, and any overlay entry would then count as earlier.
    ASSERT_NE(overlay, log.end());
    ASSERT_NE(panel, log.end());
    EXPECT_LT(overlay, panel) << "the board's late drawing came after the panel";
    // The probe is taken out of the panel before it is deleted, so the panel is not left holding a
    // dead child when it closes.
    dialog->RemoveWidget(probe);
    delete probe;
}

TEST_F(ZenOptionsTest, ClicksToggleEveryOptionAndTheProfileFollows)
{
    struct Case {
        int pane;
        int checkboxId;
        // Returns a reference to the profile's own field. The lambdas spell out bool& because a
        // deduced return type would be a plain bool copy, not the field.
        std::function<bool&(Profile&)> option;
    };
    const Case cases[] = {
        {Pane::Category_Breath, ZenOptionsDialog::Check_BreathOn, [](Profile& p) -> bool& { return p.BreathOn; }},
        {Pane::Category_Breath, ZenOptionsDialog::Check_BreathVisual,
         [](Profile& p) -> bool& { return p.BreathVisual; }},
        {Pane::Category_Ambient, ZenOptionsDialog::Check_NoiseOn, [](Profile& p) -> bool& { return p.NoiseOn; }},
        {Pane::Category_Mantras, ZenOptionsDialog::Check_MantraOn, [](Profile& p) -> bool& { return p.MantraOn; }},
        {Pane::Category_Mantras, ZenOptionsDialog::Check_Subliminal,
         [](Profile& p) -> bool& { return p.MantraSubliminal; }},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkboxId);
        Expand(c.pane);
        ASSERT_EQ(mDialog->mSelectedCategory, c.pane);
        Checkbox* box = FindCheckbox(c.checkboxId);
        ASSERT_NE(box, nullptr);
        // The pane's other controls wait for its "Enable".
        if (!PaneOf(c.pane)->mEnableCheckbox->IsChecked())
            Click(PaneOf(c.pane)->mEnableCheckbox);
        // The other controls become usable on the update after "Enable" changes, not within the
        // click itself.
        Step(1);
        // The check is relative, so it holds whatever the option's starting value. The second
        // click restores that value, which leaves a pane switched on for one row still on for the
        // next row of the same pane.
        const bool before = c.option(Options());
        Click(box);
        EXPECT_NE(c.option(Options()), before);
        EXPECT_EQ(box->IsChecked(), c.option(Options()));
        Click(box);
        EXPECT_EQ(c.option(Options()), before);
    }
}

TEST_F(ZenOptionsTest, BinauralBeatsGoOnOnlyThroughTheSafetyNotice)
{
    Open();
    Checkbox* enable = PaneOf(Pane::Category_Binaural)->mEnableCheckbox;
    // Cancel has to come first. After the confirmed pass the feature is on, and the next click on
    // "Enable" would switch it off rather than ask again.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        Click(enable);
        Dialog* notice = mApp.GetDialog(ZenOptionsDialog::kBinauralSafetyDialogId);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->mHeader, L"SAFETY INFORMATION");
        ASSERT_NE(notice->mFirstButton, nullptr);
        EXPECT_EQ(notice->mFirstButton->mLabel, L"ENABLE");
        // The click alone must change neither the box nor the profile. Both wait for the board's
        // CheckBinauralEnable().
        EXPECT_FALSE(enable->IsChecked());
        EXPECT_FALSE(Options().BinauralOn);
        // The application's answer to the notice: ENABLE reaches the panel
        // through the board, cancel only closes it.
        if (confirm)
            mBoard->CheckBinauralEnable();
        mApp.KillDialog(ZenOptionsDialog::kBinauralSafetyDialogId);
        EXPECT_EQ(enable->IsChecked(), confirm);
        EXPECT_EQ(Options().BinauralOn, confirm);
    }
    // Turning it off needs no notice.
    Click(enable);
    EXPECT_FALSE(Options().BinauralOn);
    EXPECT_EQ(mApp.GetDialog(ZenOptionsDialog::kBinauralSafetyDialogId), nullptr);
}

TEST_F(ZenOptionsTest, OpeningReappliesTheStoredOptionsWithoutTheSafetyNotice)
{
    struct Case {
        bool subliminal;
        float progress;
    };
    // The stored options are set before Open(), since opening is what applies them. The expected
    // progress depends on the mantra mode: 0.9 for normal display, 0.751 for subliminal.
    for (const Case c : {Case{false, 0.9f}, Case{true, 0.751f}}) {
        SCOPED_TRACE(c.subliminal);
        Options().MantraOn = true;
        Options().MantraSubliminal = c.subliminal;
        Options().BinauralOn = true;
        Options().BreathOn = true;
        Options().NoiseOn = true;
        Open();
        EXPECT_EQ(mBoard->mAffirmationProgress, c.progress);
        EXPECT_FALSE(mBoard->mAffirmations.empty());
        // A player who already had the beats on is not asked again: the feature stays enabled and
        // no notice appears.
        EXPECT_EQ(mApp.GetDialog(ZenOptionsDialog::kBinauralSafetyDialogId), nullptr);
        for (Pane* pane : mDialog->mCategories)
            EXPECT_TRUE(pane->mEnableCheckbox->IsChecked()) << pane->mCategory;
        EXPECT_TRUE(Options().BinauralOn);
        Close();
    }
}

TEST_F(ZenOptionsTest, BreathEnableTurnsTheVisualIndicatorOnButNotOff)
{
    Options().BreathVisual = false;
    Open();
    Checkbox* visual = PaneOf(Pane::Category_Breath)->mVisualCheckbox;
    // Starting with the indicator off, the first pass must turn it on and the second, which
    // disables breathing, must leave it on.
    for (bool on : {true, false}) {
        // The curve is set to 0.5 again on each pass, so reading 0.0 afterwards shows that this
        // call reset it, whether it was switching on or off.
        mBoard->mBreathCurve.SetConstant(0.5);
        mDialog->CheckboxChecked(ZenOptionsDialog::Check_BreathOn, on);
        EXPECT_EQ(Options().BreathOn, on);
        EXPECT_TRUE(Options().BreathVisual);
        EXPECT_TRUE(visual->IsChecked());
        EXPECT_EQ(mBoard->mBreathCurve.GetOutValue(), 0.0);
    }
}

TEST_F(ZenOptionsTest, TheMantraSliderShowsSpeedOrVisibilityInThePlaceChosenAtOpening)
{
    Options().MantraSpeed = 0.25f;
    Options().MantraSubliminality = 0.75f;
    for (bool subliminal : {false, true}) {
        SCOPED_TRACE(subliminal);
        Options().MantraSubliminal = subliminal;
        Open();
        Slider* slider = PaneOf(Pane::Category_Mantras)->mSlider;
        const TRect<int> place = slider->GetRect();
        // Both places share a right edge: 260 + 272 and 220 + 312 are each 532. Only the left end
        // moves with the mode.
        EXPECT_EQ(place.mX, subliminal ? 260 : 220);
        EXPECT_EQ(place.mWidth, subliminal ? 272 : 312);
        EXPECT_EQ(slider->mValue, subliminal ? 0.75 : 0.25);
        mDialog->CheckboxChecked(ZenOptionsDialog::Check_Subliminal, !subliminal);
        // Switching the mode swaps the value shown but not the slider's rectangle, which stays as
        // chosen at opening. Opened as speed, it goes from 0.25 to 0.75 in the same place.
        EXPECT_EQ(slider->mValue, subliminal ? 0.25 : 0.75);
        EXPECT_EQ(slider->GetRect(), place);
        // The slider now sets the other value.
        mDialog->SliderVal(ZenOptionsDialog::Slider_Mantra, 0.5);
        // The mode is now the opposite of the one at opening, so a panel opened in subliminal mode
        // stores the 0.5 as speed and the other as visibility.
        EXPECT_EQ(subliminal ? Options().MantraSpeed : Options().MantraSubliminality, 0.5f);
        Options().MantraSpeed = 0.25f;
        Options().MantraSubliminality = 0.75f;
        Close();
    }
}

TEST_F(ZenOptionsTest, SlidersStoreTheVolumesAndSpeeds)
{
    Open();
    // Starting from half volume makes sure the 0.3 read back for music comes from the slider and
    // not from an earlier setting.
    mApp.SetMusicVolume(0.5);
    struct Case {
        int id;
        std::function<double()> stored;
    };
    const Case cases[] = {
        {ZenOptionsDialog::Slider_BreathSpeed, [this] { return Options().BreathSpeed; }},
        {ZenOptionsDialog::Slider_AmbientVolume, [this] { return mApp.mZenAmbientVolume; }},
        {ZenOptionsDialog::Slider_BinauralVolume, [this] { return mApp.mZenBinauralVolume; }},
        {ZenOptionsDialog::Slider_BreathVolume, [this] { return mApp.mZenBreathVolume; }},
        // The music slider's top end is full volume.
        {ZenOptionsDialog::Slider_Music, [this] { return 1.0 - mApp.GetMusicVolume(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        mDialog->SliderVal(c.id, 0.3);
        // The music case stores 0.7 and reads back 1.0 - 0.7, and 0.3 has no exact binary form, so
        // the comparison allows a small error.
        EXPECT_NEAR(c.stored(), 0.3, 1e-6);
    }
}

TEST_F(ZenOptionsTest, ListChoicesStoreFileNamesAndRandom)
{
    Options().NoiseOn = true;
    Open();
    DropListWidget* ambient = PaneOf(Pane::Category_Ambient)->mDropList;
    // The files in order, then "Random".
    ASSERT_EQ(ambient->mList->mLines.size(), 4u);
    EXPECT_EQ(ambient->mList->mLines[3], L"Random");
    struct Case {
        int list;
        int line;
        std::function<std::string()> stored;
        const char* expected;
    };
    const Case cases[] = {
        {ZenOptionsDialog::List_Ambient, 1, [this] { return Options().NoiseFileName; }, "rain.wav"},
        {ZenOptionsDialog::List_Ambient, 3, [this] { return Options().NoiseFileName; }, "*"},
        {ZenOptionsDialog::List_Mantra, 2, [this] { return Options().MantraFileName; }, "gratitude.txt"},
        {ZenOptionsDialog::List_Binaural, 1, [this] { return Options().BinauralFileName; }, "relax.sbg"},
    };
    for (const Case& c : cases) {
        // The rows are chosen through the panel's handler, so no list has to be open. Row 3 of the
        // ambient list lies past the three files and is stored as "*".
        mDialog->ListClicked(c.list, c.line, 1);
        EXPECT_EQ(c.stored(), c.expected);
    }
    // The last ambient choice was "*", which the summary shows as Random without quotes. File
    // names appear in quotes and without their extension.
    EXPECT_EQ(PaneOf(Pane::Category_Ambient)->GetSummary(), L"Random");
    Options().MantraOn = true;
    // A feature that is off has an empty summary, so mantras are switched on in both the profile
    // and the box before the text is checked.
    PaneOf(Pane::Category_Mantras)->mEnableCheckbox->SetChecked(true, false);
    Options().MantraSubliminal = true;
    EXPECT_EQ(PaneOf(Pane::Category_Mantras)->GetSummary(), L"\"gratitude\" (Subliminal)");
}

TEST_F(ZenOptionsTest, AChoiceKeepsThePaneBelowFromOpeningUnderTheMouse)
{
    Open();
    Expand(Pane::Category_Ambient);
    Pane* below = PaneOf(Pane::Category_Mantras);
    const int choiceY = below->mY + 40;
    // No update may run between this move and the choice, because one update with the mouse here
    // would already open the lower pane.
    MoveTo(below->mX + 560, choiceY);
    mDialog->ListClicked(ZenOptionsDialog::List_Ambient, 0, 1);
    // The offset reaches 10 pixels below the mouse. With the mouse 40 into the pane it is 50, so
    // resting at 40 does not open the pane, while 60, tried below, does.
    EXPECT_EQ(below->mHoverOffset, choiceY + 10 - below->mY);
    Step(5);
    EXPECT_EQ(mDialog->mSelectedCategory, Pane::Category_Ambient);
    // Lower down the pane takes the hover, which clears the offset.
    MoveTo(below->mX + 560, choiceY + 20);
    Step(1);
    EXPECT_EQ(mDialog->mSelectedCategory, Pane::Category_Mantras);
    EXPECT_EQ(below->mHoverOffset, 0);
}

TEST_F(ZenOptionsTest, AnOpenListKeepsItsPaneExpanded)
{
    Open();
    Expand(Pane::Category_Ambient);
    // The mouse leaves the panes so that hovering cannot select one and only the SelectCategory()
    // calls count.
    MoveTo(0, 0);
    DropListWidget* list = PaneOf(Pane::Category_Ambient)->mDropList;
    list->SetOpen(true);
    // Counted after the list opens, so any sound of its opening is left out. The refused selection
    // must add none.
    const size_t sounds = mSounds.mRequests.size();
    mDialog->SelectCategory(Pane::Category_Breath);
    EXPECT_EQ(mDialog->mSelectedCategory, Pane::Category_Ambient);
    EXPECT_TRUE(list->IsOpen());
    EXPECT_EQ(mSounds.mRequests.size(), sounds);
    list->SetOpen(false);
    mDialog->SelectCategory(Pane::Category_Breath);
    EXPECT_EQ(mDialog->mSelectedCategory, Pane::Category_Breath);
    // One pane shrinks and one grows, each with its sound.
    EXPECT_EQ(mSounds.mRequests.size(), sounds + 2);
    Step(40);
    EXPECT_EQ(PaneOf(Pane::Category_Ambient)->mExpandCurve.GetOutValue(), 0.0);
    EXPECT_EQ(PaneOf(Pane::Category_Breath)->mExpandCurve.GetOutValue(), 1.0);
}

TEST_F(ZenOptionsTest, HoveringEnableDoesNotExpandButTheFreeAreaDoes)
{
    Open();
    Pane* pane = PaneOf(Pane::Category_Mantras);
    Checkbox* enable = pane->mEnableCheckbox;
    const TPoint<int> at = enable->GetAbsPos();
    MoveTo(at.mX + 2, at.mY + 2);
    Step(5);
    // -1 means that no pane is selected.
    EXPECT_EQ(mDialog->mSelectedCategory, -1);
    MoveTo(pane->mX + 560, pane->mY + 30);
    Step(40);
    EXPECT_EQ(mDialog->mSelectedCategory, Pane::Category_Mantras);
    EXPECT_EQ(pane->mExpandCurve.GetOutValue(), 1.0);
    // The stack stays centred on y 600 as the pane grows by its expand height.
    const Pane* first = PaneOf(0);
    const Pane* last = PaneOf(3);
    // Half the distance from the first pane's top to the last pane's bottom, added to that top,
    // gives the middle of the stack. 600 is half the 1200 screen height.
    EXPECT_EQ(first->mY + (last->mY + last->mHeight - first->mY) / 2, 600);
    // A closed pane is 170 high and opening adds 150, so the full height is 320.
    EXPECT_EQ(pane->mHeight, 170 + 150);
}

TEST_F(ZenOptionsTest, ASwitchedOffFeatureHasFaintUnusableControlsAndNoSummary)
{
    Options().NoiseOn = false;
    Options().NoiseFileName = "rain.wav";
    Open();
    Expand(Pane::Category_Ambient);
    Pane* pane = PaneOf(Pane::Category_Ambient);
    EXPECT_EQ(pane->GetSummary(), L"");
    for (Widget* child : pane->mChildren) {
        EXPECT_TRUE(child->mVisible);
        // "Enable" is the one control left usable, since it is the only way to switch the feature
        // back on from the pane.
        EXPECT_EQ(child->mDisabled, child != pane->mEnableCheckbox);
    }
    Click(pane->mEnableCheckbox);
    Step(1);
    // The file name was kept while the feature was off, so enabling it brings the old choice back.
    EXPECT_EQ(pane->GetSummary(), L"\"rain\"");
    for (Widget* child : pane->mChildren)
        EXPECT_FALSE(child->mDisabled);
}

TEST_F(ZenOptionsTest, TheBinauralInfoDescribesThePatternUnderTheMouseOrTheSelectedOne)
{
    Open();
    Pane* pane = PaneOf(Pane::Category_Binaural);
    // The expected text is read from the pattern file itself, so the test follows the data. The
    // lambda returns a copy, which outlives the local reader.
    auto description = [](const char* file) {
        BinauralManager reader(nullptr, -1);
        reader.LoadSequence(std::string("binaural/") + file);
        return reader.mDescription;
    };
    ASSERT_FALSE(description("relax.sbg").empty());
    const std::wstring base = Pane::GetDescription(Pane::Category_Binaural);
    pane->mDropList->SetSelectedIndex(1);
    EXPECT_EQ(pane->GetInfoText(), base + L"\n\n" + description("relax.sbg"));
    // The row under the mouse wins over the selected one: row 1 stays selected, yet the text is
    // that of row 2.
    pane->mDropList->mList->mHoverIndex = 2;
    EXPECT_EQ(pane->GetInfoText(), base + L"\n\n" + description("sleep.sbg"));
    // A pattern without a description adds nothing.
    pane->mPatternDescriptions[2].clear();
    // The mouse still counts as being over row 2, and the text does not fall back to the
    // description of the selected row 1.
    EXPECT_EQ(pane->GetInfoText(), base);
}

TEST_F(ZenOptionsTest, ClickHereShowsTheNoticeWithOneCentredOkAndChangesNothing)
{
    Open();
    Expand(Pane::Category_Binaural);
    Click(PaneOf(Pane::Category_Binaural)->mEnableCheckbox);
    mBoard->CheckBinauralEnable();
    mApp.KillDialog(ZenOptionsDialog::kBinauralSafetyDialogId);
    // Taken after the feature is on, so the later comparison shows only what the link itself
    // changed.
    const std::wstring options = mDialog->GetSettingsLogLine();
    // The link, like every control but "Enable", waits for the feature.
    Step(1);
    Click(PaneOf(Pane::Category_Binaural)->mSafetyLink);
    Dialog* notice = mApp.GetDialog(ZenOptionsDialog::kSafetyInfoDialogId);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->mHeader, L"SAFETY INFORMATION");
    DialogButton* ok = nullptr;
    int buttons = 0;
    for (Widget* child : notice->mChildren)
        if (auto* button = dynamic_cast<DialogButton*>(child)) {
            ok = button;
            ++buttons;
        }
    // With exactly one button found, ok cannot be null and is the only button there is, so the
    // checks below may use it.
    ASSERT_EQ(buttons, 1);
    EXPECT_EQ(ok->mLabel, L"OK");
    EXPECT_EQ(ok->mWidth, 200);
    // The button's position is relative to the notice, so its middle, mX + 100, must equal half
    // the notice's width.
    EXPECT_EQ(ok->mX + ok->mWidth / 2, notice->mWidth / 2);
    EXPECT_EQ(mDialog->GetSettingsLogLine(), options);
    EXPECT_TRUE(Options().BinauralOn);
}

TEST_F(ZenOptionsTest, BackRestoresTheBoardAndThePanelGoesOnceTheHudIsBack)
{
    Options().BreathOn = true;
    Options().BreathSpeed = 0.5f;
    Options().NoiseFileName = "rain.wav";
    Open();
    mBoard->mHudFade = 0.0f;
    Click(mDialog->mBackButton);
    EXPECT_FALSE(mBoard->mOptionsOpen);
    // The board lets go of the panel at once, although the panel remains its child until the fade
    // is over.
    EXPECT_EQ(mBoard->mOptionsDialog, nullptr);
    EXPECT_EQ(mApp.mWidgetManager->mFocusWidget, mBoard.get());
    const std::string log = mApp.GetEventLogText();
    EXPECT_NE(log.find("ZenOptions BreathOn=1 BreathVisual=1 BreathSpeed=0.50 NoiseOn=0 NoiseFileName=\"rain.wav\" "
                       "BinauralOn=0"),
              std::string::npos)
        << log;
    // The panel fades out with the HUD's return and then goes.
    int updates = 0;
    // Each turn adds 0.05, so the HUD is fully back on turn 20 and the panel must go in that same
    // update. The limit of 100 ends the loop if the panel never leaves.
    while (mBoard->HasWidget(mDialog) && updates < 100) {
        mBoard->mHudFade = std::min(1.0f, mBoard->mHudFade + 0.05f);
        Step(1);
        ++updates;
    }
    EXPECT_EQ(updates, 20);
    EXPECT_FALSE(mBoard->HasWidget(mDialog));
    // The panel has removed itself, so the pointer must not be used again. Close() needs only the
    // board.
    mDialog = nullptr;
}

} // namespace
} // namespace Gliv
