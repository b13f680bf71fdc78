/*
 * Builds the settings panel, shows the application's current values in it and writes changes back
 * to gOrvoApp. Slider moves go straight through SliderVal. A box click lands in CheckboxChecked,
 * which refuses it, asks first, or hands on to ApplySettings, and that compares the boxes with the
 * application and acts on the differences. A resolution change takes two steps: AskResolution
 * keeps the box in mPendingResCheckbox, and FlipPendingResolutionCheckbox later replays the click
 * with mFlippingPending set. Update polls the application so that changes made elsewhere reach the
 * boxes. Drawing is split too, with the panels in Draw and the text in DrawAll, after the
 * children.
 */
#include "game/dialogs/OptionsDialog.h"

#include "audio/SoundManager.h"
#include "framework/Checkbox.h"
#include "framework/GlivAppBase.h"
#include "framework/Request3D.h"
#include "framework/Slider.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/HelpDialog.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "platform/macos/ICfgMachine.h"
#include "widgets/WidgetManager.h"

#include <algorithm>

namespace Gliv {

namespace {

// Art heights in lines, compared directly with mArtRes. They pair with the labels in DrawAll:
// 800x600, 1024x768 and 1920x1200.
constexpr int kNormalRes = 600;
constexpr int kHighRes = 768;
constexpr int kUltraRes = 1200;
constexpr int kBottomInset = 45;
constexpr int kLeftInset = 90;
const Color kLabelColor(236, 226, 244);

// Null without an application, without a board, or when mBoard is not a Board, so callers test the
// result before using it.
Board* CurrentBoard() { return gOrvoApp != nullptr ? dynamic_cast<Board*>(gOrvoApp->mBoard) : nullptr; }

// Without an application the Ultra box is the one shown as running.
int RunningArtRes() { return gOrvoApp != nullptr ? gOrvoApp->mArtRes : kUltraRes; }

bool Is3D() { return gAppBase != nullptr && gAppBase->Is3DAccelerated(); }

const char* const kVideoCardNotSupported =
    "This resolution cannot be enabled on this computer, your video card does not meet the requirements.";

// Only an installed configuration program can refuse a higher resolution; without
// one, or when its function does not run, the resolution is offered.
bool HigherResolutionSupported(bool ultra)
{
    if (gAppBase == nullptr || gAppBase->mCfgMachine == nullptr)
        return true;
    CfgMachineValue supported(CfgValueNone);
    if (!gAppBase->mCfgMachine->MachineExecuteFunction(ultra ? "IsUltraResSupported" : "IsHighResSupported",
                                                       &supported))
        return true;
    return supported.ToBool();
}

// x in pixels, y in units.
Checkbox* MakeBoxAt(OptionsDialog* dialog, int id, int x, int y)
{
    // The checked picture gives the box its size, so a missing picture leaves a box of no size
    // that cannot be clicked.
    Image* checked = GetImageById(IMAGE_DIALOG_CHECKBOX_CHECKED);
    auto* box = new Checkbox(GetImageById(IMAGE_DIALOG_CHECKBOX_BLANK), checked, id, dialog);
    box->Resize(x, Units(y), checked != nullptr ? checked->GetWidth() : 0,
                checked != nullptr ? checked->GetHeight() : 0);
    dialog->AddWidget(box);
    return box;
}

// Converts x alone, since MakeBoxAt converts y itself. A position already in pixels, such as one
// derived from LeftLabelX, must go to MakeBoxAt or it would be scaled twice.
Checkbox* MakeBox(OptionsDialog* dialog, int id, int x, int y) { return MakeBoxAt(dialog, id, Units(x), y); }

// The order is shared with the left boxes in the constructor and with labelY in DrawAll. A fourth
// label needs a box, a labelY entry and a longer loop there; LeftLabelX measures whatever is
// listed.
const wchar_t* const kLeftLabels[] = {L"Fullscreen", L"Custom Cursors", L"Animate Background"};

// The left panel's labels start where the widest of them ends this many
// units short of the panel's right edge. The fonts do not keep one scale at
// every art height (768 lines rounds their sizes down), so a start fixed in
// units left the widest label against the panel's border at 600 and 1200.
// The gap is twice the panel's rim, so the label keeps as far from the rim's
// inner side as from its box.
constexpr int kLeftLabelGap = 25;
// From a box's left edge to its label: the box is 48 units wide, and its
// rim's light would touch a label starting nearer.
constexpr int kBoxToLabel = 60;
// The right panel, as wide as the left, and its rows inside it.
constexpr int kRightPanelX = 505;
// In units, the boxes stand at 505 + 35 = 540 and their labels at 540 + 60 = 600. The panel ends
// at 505 + 455 = 960, which leaves a label 360 units.
constexpr int kResolutionBoxX = kRightPanelX + 35;
constexpr int kResolutionLabelX = kResolutionBoxX + kBoxToLabel;

// Measures the labels in the font DrawAll writes them with and counts back from the panel's right
// edge. That edge is at 40 + 455 = 495 units, so a widest label of 300 units starts at 495 - 25 -
// 300 = 170, and its box, 60 further left, at 110. The result is in pixels. A different font in
// DrawAll would make the measurement wrong.
int LeftLabelX()
{
    Font* font = GetFontById(FONT_DIALOG_SMALL_TEXT);
    if (font == nullptr)
        return Units(150);
    int widest = 0;
    for (const wchar_t* label : kLeftLabels)
        widest = std::max(widest, font->StringWidth(label));
    const TRect<int> panel = OptionsDialog::LeftPanel();
    return panel.mX + panel.mWidth - Units(kLeftLabelGap) - widest;
}

// Position and width are in units, but the height is the thumb picture's own in pixels, and zero
// when that picture is missing.
Slider* MakeSlider(OptionsDialog* dialog, int id, int y)
{
    Image* thumb = GetImageById(IMAGE_DIALOG_SLIDERHANDLE);
    auto* slider = new Slider(GetImageById(IMAGE_DIALOG_SLIDERBAR), thumb, id, dialog);
    slider->Resize(Units(200), Units(y), Units(700), thumb != nullptr ? thumb->GetHeight() : 0);
    dialog->AddWidget(slider);
    return slider;
}

// Takes units for x and y. The left panel's labels do not go through here because mLeftLabelX is
// already in pixels.
void WriteLeft(Graphics* g, const wchar_t* text, int x, int y)
{
    g->WriteString(text, Units(x), Units(y), -1, -1, true, 0, -1, -1);
}

} // namespace

OptionsDialog::OptionsDialog(bool inGame)
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), nullptr, kDialogId, inGame, L"OPTIONS", L"", L"",
                 ButtonMode_None)
{
    // The size must be set before anything else, since the buttons below are placed from mWidth
    // and mHeight. In a game the panel is 70 units taller to make room for the button row.
    Dialog::Resize(Units(350), Units(250), Units(1000), Units(inGame ? 710 : 640));

    if (inGame) {
        Board* board = CurrentBoard();
        // Reads mHeight at the moment of the call, not when the lambda is made. HOW TO PLAY is
        // therefore placed against the 710 unit height, and once the height has grown by 80, BACK
        // and the menu button land 80 units lower, in a row of their own.
        auto bottomRow = [this](OrvoDialogButton* button) {
            return mHeight - Units(kBottomInset) - button->mHeight;
        };
        if (board != nullptr && board->mQueuedTutorial != -1) {
            mHowToPlayButton = MakeDialogButton(kHowToPlayButton, Units(340), this, nullptr);
            mHowToPlayButton->mLabel = L"HOW TO PLAY";
            mHowToPlayButton->Move(mWidth / 2 - Units(170), bottomRow(mHowToPlayButton));
            // Only the height grows: the row above stays where it was laid out.
            mHeight += Units(80);
        }
        // The two buttons are 300 units wide and start 10 right and 310 left of the middle, which
        // leaves a gap of 20 between them.
        OrvoDialogButton* back = MakeDialogButton(kBackButton, Units(300), this, nullptr);
        back->mLabel = L"BACK";
        back->Move(mWidth / 2 + Units(10), bottomRow(back));
        OrvoDialogButton* menu = MakeDialogButton(kMenuButton, Units(300), this, nullptr);
        // A game played from the quest map leads back to the map.
        menu->mLabel = gOrvoApp != nullptr && gOrvoApp->mQuestMenu != nullptr ? L"QUEST MENU" : L"MAIN MENU";
        menu->Move(mWidth / 2 - Units(310), back->mY);
    }

    mMusicSlider = MakeSlider(this, kMusicSlider, 130);
    mSoundSlider = MakeSlider(this, kSoundSlider, 190);
    mVoicesSlider = MakeSlider(this, kVoicesSlider, 250);

    // The state is written into mChecked directly, without a call to the listener. A notification
    // here would run CheckboxChecked and ApplySettings while the fullscreen and cursor boxes are
    // still null.
    const int artRes = RunningArtRes();
    mNormalResCheckbox = MakeBox(this, kNormalResBox, kResolutionBoxX, 390);
    mNormalResCheckbox->mChecked = artRes == kNormalRes;
    mHighResCheckbox = MakeBox(this, kHighResBox, kResolutionBoxX, 440);
    mHighResCheckbox->mChecked = artRes == kHighRes;
    mUltraResCheckbox = MakeBox(this, kUltraResBox, kResolutionBoxX, 490);
    mUltraResCheckbox->mChecked = artRes == kUltraRes;

    // The wanted 3D state: always on, never shown.
    m3DCheckbox = new Checkbox(GetImageById(IMAGE_DIALOG_CHECKBOX_BLANK),
                               GetImageById(IMAGE_DIALOG_CHECKBOX_CHECKED), k3DBox, this);
    m3DCheckbox->mChecked = true;

    // The boxes are placed from the labels, not the other way round, so the label start must be
    // known first.
    mLeftLabelX = LeftLabelX();
    const int leftBoxX = mLeftLabelX - Units(kBoxToLabel);
    mFullscreenCheckbox = MakeBoxAt(this, kFullscreenBox, leftBoxX, 360);
    mCustomCursorsCheckbox = MakeBoxAt(this, kCustomCursorsBox, leftBoxX, 420);
    mAnimateBackgroundCheckbox = MakeBoxAt(this, kAnimateBackgroundBox, leftBoxX, 480);

    // Needs the sliders and the three left boxes to exist, so it comes after they are all made.
    SyncFromSettings();

    mOverlayFlushPriority = 100;
    mAllowDrag = false;
}

// The other boxes were handed over with AddWidget; this one was not, so it is deleted here.
OptionsDialog::~OptionsDialog() { delete m3DCheckbox; }

// The two panels fill the dialog's width but for 40 units each side and 10
// between: the longest labels need all of it.
TRect<int> OptionsDialog::LeftPanel() { return TRect<int>(Units(40), Units(310), Units(455), Units(250)); }

void OptionsDialog::SyncFromSettings()
{
    if (gOrvoApp != nullptr) {
        mMusicSlider->SetValue(gOrvoApp->mMusicVolume);
        mSoundSlider->SetValue(gOrvoApp->mSfxVolume);
        mVoicesSlider->SetValue(gOrvoApp->mVoiceVolume);
        mFullscreenCheckbox->mChecked = !gOrvoApp->mWantWindowed;
        mCustomCursorsCheckbox->mChecked = gOrvoApp->mCustomCursorsOn;
        // Without 3D the box keeps its state, matching ApplySettings, which does not store the
        // animation setting then either.
        if (Is3D())
            mAnimateBackgroundCheckbox->mChecked = gOrvoApp->mAnimateBackground;
    }
    MarkDirty();
}

// Replays the click the player was asked about. The flag lets CheckboxChecked tell this change
// from a fresh click and go straight to applying it. It is raised only around SetChecked, because
// left up it would let the next click on a resolution box through without a question. The flip
// turns the box on because ShowRunningResolution cleared it when the question was put.
void OptionsDialog::FlipPendingResolutionCheckbox()
{
    if (mPendingResCheckbox == nullptr)
        return;
    mFlippingPending = true;
    mPendingResCheckbox->SetChecked(!mPendingResCheckbox->IsChecked(), true);
    mFlippingPending = false;
}

void OptionsDialog::ButtonDepress(int id)
{
    OrvoDialog::ButtonDepress(id);
    Board* board = CurrentBoard();
    switch (id) {
    case kBackButton:
        StartClose();
        break;
    case kMenuButton:
        // Without a board there is no game to leave, and the panel stays open.
        if (board != nullptr) {
            board->ExitGame();
            StartClose();
        }
        break;
    case kHowToPlayButton:
        if (board != nullptr && gOrvoApp != nullptr)
            gOrvoApp->AddDialog(new HelpDialog(board->mQueuedTutorial, true));
        break;
    default:
        break;
    }
}

void OptionsDialog::KeyDown(KeyCode key)
{
    if (key != KeyCode_Escape)
        return;
    // A modal panel takes the same path as a click on BACK, including the base class's handling of
    // the button.
    if (IsModal()) {
        ButtonDepress(kBackButton);
        return;
    }
    // The title screen's panel is not a registered dialog and must not zoom
    // itself away: the title screen answers Escape by turning back to its
    // centre, as its OPTIONS orb does.
    if (auto* parent = dynamic_cast<Widget*>(mParent))
        parent->KeyDown(key);
}

void OptionsDialog::SliderVal(int id, double value)
{
    if (gOrvoApp == nullptr)
        return;
    switch (id) {
    case kMusicSlider:
        gOrvoApp->SetMusicVolume(value);
        break;
    case kSoundSlider:
        gOrvoApp->SetSfxVolume(value);
        break;
    case kVoicesSlider:
        // The voice volume is stored and passed to the sound manager in two separate steps. Both
        // are needed: SyncFromSettings reads the stored value back, while the sound manager is
        // what changes the loudness.
        gOrvoApp->mVoiceVolume = value;
        if (gOrvoApp->mSoundManager != nullptr)
            gOrvoApp->mSoundManager->SetVolume(1, value);
        break;
    default:
        break;
    }
}

// Plays one example at the new level when the handle is let go, instead of one for each SliderVal
// during a drag. The music slider has none.
void OptionsDialog::SliderReleased(int id, double)
{
    if (gOrvoApp == nullptr)
        return;
    if (id == kSoundSlider)
        gOrvoApp->PlaySample(GetSoundById(SOUND_COMBO_2), 0, 1.0, 0.0);
    else if (id == kVoicesSlider)
        gOrvoApp->PlayVoice(GetSoundById(SOUND_VOICE_GO), 0, 1.0, -2);
}

// Sets the three marks directly, so the listener is not called and CheckboxChecked cannot enter
// itself through here. Nothing is applied; the caller follows with ApplySettings when it should
// be.
void OptionsDialog::CheckOnlyResolution(Checkbox* box)
{
    mNormalResCheckbox->mChecked = box == mNormalResCheckbox;
    mHighResCheckbox->mChecked = box == mHighResCheckbox;
    mUltraResCheckbox->mChecked = box == mUltraResCheckbox;
    MarkDirty();
}

void OptionsDialog::ShowRunningResolution()
{
    const int artRes = RunningArtRes();
    mNormalResCheckbox->mChecked = artRes == kNormalRes;
    mHighResCheckbox->mChecked = artRes == kHighRes;
    mUltraResCheckbox->mChecked = artRes == kUltraRes;
    MarkDirty();
}

// The English text is both the key for GetString and, widened, its fallback, so rewording a
// message here also changes the key it is looked up by. Widening goes character by character,
// which suits plain ASCII only.
void OptionsDialog::ShowMessage(int id, const char* title, const char* text, int buttonMode)
{
    if (gAppBase == nullptr)
        return;
    auto wide = [](const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); };
    const std::wstring footer = buttonMode == ButtonMode_Footer ? gAppBase->GetString("OK", L"OK") : L"";
    gAppBase->DoDialog(id, true, gAppBase->GetString(title, wide(title)), gAppBase->GetString(text, wide(text)),
                       footer, buttonMode);
}

// Only remembers the box and puts the question; no setting changes yet. An answer other than YES
// needs no undoing, since the boxes show the running resolution meanwhile and the next question
// overwrites the remembered box.
void OptionsDialog::AskResolution(Checkbox* box, bool higher)
{
    mPendingResCheckbox = box;
    if (higher)
        ShowMessage(kResolutionQuestionId, "Higher Resolution?",
                    "Switching to a higher resolution mode will reduce the performance of the game.\n\n"
                    "Enable it anyway?\nThis will cause a game restart.",
                    ButtonMode_YesNo);
    else
        ShowMessage(kResolutionQuestionId, "Lower Resolution?",
                    "Switching to a lower resolution mode will reduce the graphics quality of the game.\n\n"
                    "Enable it anyway?\nThis will cause a game restart.",
                    ButtonMode_YesNo);
}

// By the time this runs the clicked box has already turned over, so each refusal has to turn it
// back itself. The tests run from the most special case to the general one, and a click on a
// higher or lower resolution is what remains at the end.
void OptionsDialog::CheckboxChecked(int id, bool checked)
{
    Checkbox* resolutionBoxes[] = {mNormalResCheckbox, mHighResCheckbox, mUltraResCheckbox};
    // The index is id - kNormalResBox, so ids 8, 9 and 10 give entries 0, 1 and 2. The ids must
    // stay consecutive and in the order of the array.
    Checkbox* resolutionBox = id >= kNormalResBox && id <= kUltraResBox ? resolutionBoxes[id - kNormalResBox] : nullptr;

    // Must come before the other tests: a confirmed change would otherwise reach AskResolution
    // again and the question would never end.
    if (mFlippingPending) {
        if (resolutionBox != nullptr)
            CheckOnlyResolution(resolutionBox);
        ApplySettings();
        return;
    }
    if (id == kFullscreenBox && !checked && gOrvoApp != nullptr && gOrvoApp->mWindowedModeUnavailable) {
        ShowMessage(0, "No Windowed Mode",
                    "Windowed mode is only available if your desktop is running in either 16 bit or 32 bit color "
                    "mode at greater than 800x600 resolution, which it is not.",
                    ButtonMode_Footer);
        // Passing false keeps the listener out of it; a notification would come back here and
        // apply the settings although nothing has changed.
        mFullscreenCheckbox->SetChecked(true, false);
        return;
    }
    if (id == kAnimateBackgroundBox && checked && !Is3D()) {
        mAnimateBackgroundCheckbox->SetChecked(false, false);
        ShowMessage(0, "Not Supported", "3D acceleration must be on to enable animated backgrounds.",
                    ButtonMode_Footer);
        return;
    }
    if (resolutionBox == nullptr) {
        ApplySettings();
        return;
    }
    if (!checked) {
        // The checked one clicked again: it stays the choice.
        CheckOnlyResolution(resolutionBox);
        ApplySettings();
        return;
    }

    const int artRes = RunningArtRes();
    const int wanted = id == kNormalResBox ? kNormalRes : id == kHighResBox ? kHighRes : kUltraRes;
    // A click that asks for the running height needs no question. Heights beyond the ends count as
    // the nearest choice, so Normal covers 600 and below, and Ultra 1200 and above.
    if (wanted == artRes || (id == kNormalResBox && artRes <= kNormalRes) ||
        (id == kUltraResBox && artRes >= kUltraRes)) {
        CheckOnlyResolution(resolutionBox);
        ApplySettings();
        return;
    }
    // Only a step up is tested against the machine. Going from 1200 to 768 skips this and moves on
    // to the question.
    if (wanted > artRes && !HigherResolutionSupported(id == kUltraResBox)) {
        ShowMessage(0, "Not Supported", kVideoCardNotSupported, ButtonMode_Footer);
        ShowRunningResolution();
        return;
    }
    AskResolution(resolutionBox, wanted > artRes);
    // The click has already marked the wanted box, so the group is set back while the question
    // stands. Running at 768 with Ultra clicked, High shows as checked until YES flips Ultra on.
    // FlipPendingResolutionCheckbox relies on the box being off.
    ShowRunningResolution();
}

// Applies differences only, so it can be called after any box change, even when nothing is left to
// do. A new screen mode is switched in place, while a new resolution or a missing 3D mode sets
// mReInit and calls Shutdown to restart.
void OptionsDialog::ApplySettings()
{
    if (gOrvoApp == nullptr)
        return;
    OrvoApp* app = gOrvoApp;
    const bool fullscreen = mFullscreenCheckbox->IsChecked();
    const bool want3D = m3DCheckbox->IsChecked();
    const bool cursors = mCustomCursorsCheckbox->IsChecked();

    if (want3D == Is3D()) {
        // The box says fullscreen and the application stores windowed, hence the negation. When
        // Update has just copied the application's state into the box, the two agree and no switch
        // happens.
        if (!fullscreen != app->mWantWindowed) {
            app->SwitchScreenMode(!fullscreen, want3D, false);
            // The old window's pointer state means nothing in the new one.
            if (WidgetManager* manager = app->mWidgetManager) {
                manager->MousePosition(-1, -1);
                manager->mHeldButtons = 0;
                manager->mButtonsDown = 0;
                manager->mPressedWidget = nullptr;
                manager->mHoverWidget = nullptr;
            }
            // The box holds pressed and hover marks of its own, apart from the manager's, and a
            // click on it may be what caused the switch.
            mFullscreenCheckbox->mIsDown = false;
            mFullscreenCheckbox->mIsOver = false;
            app->mActive = true;
        }
    } else {
        if (want3D) {
            app->RegistryWriteBoolean("Is3D", true);
            app->mFullscreenDepth = 32;
            app->RegistryWriteInteger("FullscreenBits", 32);
            if (!app->Is3DAccelerated()) {
                gRequest3D = true;
                app->mWriteArtRes = true;
            }
        } else {
            app->RegistryWriteBoolean("Is3D", false);
        }
        app->mReInit = true;
        app->Shutdown();
    }

    app->EnableCustomCursors(cursors);
    if (Is3D())
        app->mAnimateBackground = mAnimateBackgroundCheckbox->IsChecked();

    // With neither Normal nor High checked, the choice reads as Ultra.
    const int newRes = mNormalResCheckbox->IsChecked() ? kNormalRes
                       : mHighResCheckbox->IsChecked() ? kHighRes
                                                       : kUltraRes;
    const int oldRes = app->mArtRes;
    if (newRes != oldRes) {
        app->LogEvent(L"ResChange NewRes=%d OldRes=%d", newRes, oldRes);
        // The new height is stored and marked for writing before Shutdown, so the restart finds it
        // in place.
        app->mArtRes = newRes;
        app->mWriteArtRes = true;
        app->mReInit = true;
        app->Shutdown();
    }
}

void OptionsDialog::Update()
{
    OrvoDialog::Update();
    if (gOrvoApp == nullptr)
        return;
    // A change made elsewhere (a key, the window's own control) turns the box
    // over, and applying it then finds nothing left to switch.
    if (mFullscreenCheckbox->IsChecked() != !gOrvoApp->mWantWindowed)
        mFullscreenCheckbox->SetChecked(!gOrvoApp->mWantWindowed, true);
    // Passing true notifies CheckboxChecked, which applies the value the application already has.
    if (mCustomCursorsCheckbox->IsChecked() != gOrvoApp->mCustomCursorsOn)
        mCustomCursorsCheckbox->SetChecked(gOrvoApp->mCustomCursorsOn, true);
    if (Is3D() && mAnimateBackgroundCheckbox->IsChecked() != gOrvoApp->mAnimateBackground)
        mAnimateBackgroundCheckbox->SetChecked(gOrvoApp->mAnimateBackground, true);
}

void OptionsDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    // The records screen's boxes come with the main loading; before it the
    // panel has none.
    if (Image* box = GetImageById(IMAGE_RECORDS_LIGHT_BOX)) {
        g->DrawImageBox(LeftPanel(), box);
        g->DrawImageBox(TRect<int>(Units(kRightPanelX), Units(310), Units(455), Units(250)), box);
    }
    // The ornaments flank the HOW TO PLAY button, which spans 330 to 670 units; the mirrored one
    // starts at 690. Without the button that row does not exist.
    if (mHowToPlayButton != nullptr) {
        if (Image* decor = GetImageById(IMAGE_DIALOG_OPTIONS_DECOR)) {
            g->DrawImage(decor, Units(70), Units(580));
            g->DrawImageMirror(decor, Units(690), Units(580), true);
        }
    }
}

// The labels are written before EndZoom so that they grow and shrink with the panel, and after the
// children so that they are not covered.
void OptionsDialog::DrawAll(ModalFlags* flags, Graphics* g)
{
    BeginZoom(g);
    WidgetContainer::DrawAll(flags, g);

    // The labels lie over the children, pale as the dialog's lines.
    g->PushState();
    g->SetColor(kLabelColor);
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    WriteLeft(g, L"Music", kLeftInset, 165);
    WriteLeft(g, L"Sound", kLeftInset, 225);
    WriteLeft(g, L"Voices", kLeftInset, 285);

    g->PushState();
    g->SetColor(Color(255, 255, 255));
    Font* heading = GetFontById(FONT_GAMEOVER_DIALOG);
    // Loaded with the main loading, like the boxes.
    if (heading == nullptr)
        heading = GetFontById(FONT_DIALOG_HEADER);
    auto* imageFont = dynamic_cast<ImageFont*>(heading);
    // Layer colours belong to the font object and not to the graphics state, so PopState does not
    // undo them. Each push needs its pop below, or later text in the same font would keep these
    // colours.
    if (imageFont != nullptr) {
        imageFont->PushLayerColor("Main", Color(0xFF, 0xEE, 0xCC));
        imageFont->PushLayerColor("Outline", Color(0, 0, 0));
        imageFont->PushLayerColor("Glow", Color(0xBB, 0x77, 0x55));
    }
    g->SetFont(heading);
    // Centred on the right panel: 455 / 2 is 227 in integers, so the middle is at 505 + 227 = 732
    // units.
    g->WriteString(L"Resolution", Units(kRightPanelX + 455 / 2), Units(366), -1, 0, true, 0, -1, -1);
    if (imageFont != nullptr) {
        imageFont->PopLayerColor("Main");
        imageFont->PopLayerColor("Outline");
        imageFont->PopLayerColor("Glow");
    }
    // Brings back the label colour for the lines that follow.
    g->PopState();

    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    WriteLeft(g, L"Normal (800x600)", kResolutionLabelX, 421);
    WriteLeft(g, L"High (1024x768)", kResolutionLabelX, 471);
    WriteLeft(g, L"Ultra (1920x1200)", kResolutionLabelX, 521);
    // Each label sits 30 units below the top of its box, which the constructor places at 360, 420
    // and 480. The two lists must move together.
    const int labelY[] = {390, 450, 510};
    for (int i = 0; i < 3; ++i)
        g->WriteString(kLeftLabels[i], mLeftLabelX, Units(labelY[i]), -1, -1, true, 0, -1, -1);
    g->PopState();
    EndZoom(g);
}

} // namespace Gliv
