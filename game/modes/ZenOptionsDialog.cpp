/*
 * Builds the Zen options panel, a centred stack of four category panes with a BACK button and a
 * music slider, and carries changes made there into the profile, the app's volumes and the board.
 * The controls report by id to CheckboxChecked, SliderVal, ListClicked and ButtonDepress, and
 * ApplySoundOptions then brings the board's sounds in line with the profile. Update recomputes the
 * stack from the panes' expand curves. BACK only marks the panel closed on the board; Update
 * removes and deletes it once the board's HUD has fully returned.
 */
#include "game/modes/ZenOptionsDialog.h"

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "framework/Checkbox.h"
#include "framework/Dialog.h"
#include "framework/DialogButton.h"
#include "framework/HyperlinkWidget.h"
#include "framework/ListWidget.h"
#include "framework/ScrollbarWidget.h"
#include "framework/Slider.h"
#include "game/app/BinauralManager.h"
#include "game/app/DropListWidget.h"
#include "game/app/OrvoApp.h"
#include "game/app/OrvoDialogButton.h"
#include "game/modes/ZenBoard.h"
#include "game/modes/ZenCategoryContainer.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

#include <climits>

namespace Gliv {

namespace {

const char kExpandCurve[] = "b;0,1,0.033333,1,####         ~~###";
const char kCollapseCurve[] = "b;0,1,0.033333,1,~###         ~####";
const char kHudReturnCurve[] = "b+0,1,0.02,1,####         ~~###";

constexpr int kDropListRows = 6;
// Where the affirmation progress goes when mantras change: 0.751 lies in the
// hold window, so the next successful swap shows a subliminal line at once;
// 0.9 hides the current line until the next one starts.
constexpr float kSubliminalProgress = 0.751f;
constexpr float kNormalProgress = 0.9f;

const wchar_t kSafetyText[] =
    L"Certain people may experience mood changes, dizziness, muscle twitches, hallucinations, drowsiness, "
    L"inattention and other health effects when listening to binaural beats with headphones.\n\nIf you experience "
    L"any of these symptoms while playing this mode, IMMEDIATELY remove the headphones, discontinue use and consult "
    L"your doctor.";

int U(int designUnits) { return ZenOptionsDialog::Units(designUnits); }

Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

void PlaySound(int resourceId)
{
    if (gOrvoApp != nullptr)
        gOrvoApp->PlaySample(GetSoundById(resourceId), 0, 1.0, 0.0);
}

// Callers name the list by member pointer. The result is a reference, so the empty fallback is
// static: a local vector would be gone by the time the caller read it.
const std::vector<std::wstring>& Files(std::vector<std::wstring> OrvoApp::*list)
{
    static const std::vector<std::wstring> kNone;
    return gOrvoApp != nullptr ? gOrvoApp->*list : kNone;
}

void SetGroupVolume(int group, double value)
{
    if (gOrvoApp != nullptr && gOrvoApp->mSoundManager != nullptr)
        gOrvoApp->mSoundManager->SetVolume(group, value);
}

// Volumes go through float before they are kept, as the sliders report them.
double Rounded(double value) { return static_cast<float>(value); }

std::wstring QuotedName(const std::string& name) { return L"\"" + StringToWString(name) + L"\""; }

} // namespace

// Scales a length on a 1200-unit design grid to the art resolution, dropping the fraction. At 768,
// U(45) is 28.8 cut to 28, so U(45) + U(45) is 56 while U(90) is 57; regrouping sums can therefore
// shift a control by a pixel.
int ZenOptionsDialog::Units(int designUnits)
{
    const int artRes = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    return designUnits * artRes / 1200;
}

// Creates the four panes with their "Enable" boxes first, then fills each pane from the profile
// and the app's volumes. Setting a box can call back into CheckboxChecked while later controls do
// not exist yet, which is why that method tests the visual box and the music slider for null.
ZenOptionsDialog::ZenOptionsDialog(ZenBoard* board) : mBoard(board)
{
    // Drawn at the game's dialog priority, so that the board's banners and
    // veils, which wait for the overlay pass, are flushed under the panel.
    mDrawPriority = 3;
    Profile* profile = CurrentProfile();
    Image* checked = GetImageById(IMAGE_DIALOG_CHECKBOX_CHECKED);
    Image* blank = GetImageById(IMAGE_DIALOG_CHECKBOX_BLANK);
    const int checkWidth = checked != nullptr ? checked->GetCelWidth() : 0;
    const int checkHeight = checked != nullptr ? checked->GetCelHeight() : 0;
    auto makeCheckbox = [&](ZenCategoryContainer* pane, int id, int x, int y) {
        auto* box = new Checkbox(blank, checked, id, this);
        box->Resize(x, y, checkWidth, checkHeight);
        pane->AddWidget(box);
        return box;
    };
    Image* dropList = GetImageById(IMAGE_ZENUI_DROP_LIST);
    const int dropHeight = dropList != nullptr ? dropList->GetCelHeight() : 0;

    // The panes are added from the bottom of the stack to the top, while mCategories keeps them in
    // top-to-bottom order for the layout.
    for (int index = kCategoryCount - 1; index >= 0; --index) {
        auto* pane = new ZenCategoryContainer();
        pane->mCategory = index;
        pane->mExpandHeight = U(150);
        if (index == ZenCategoryContainer::Category_Binaural) {
            for (const std::wstring& file : Files(&OrvoApp::mBinauralFiles)) {
                // A fresh reader for each file keeps one pattern's description from carrying over
                // to the next. Exactly one entry is pushed per file, whatever the load does, so
                // that the descriptions stay in step with the list's lines.
                BinauralManager reader(nullptr, -1);
                reader.LoadSequence("binaural/" + WStringToString(file));
                pane->mPatternDescriptions.push_back(reader.mDescription);
            }
        }
        AddWidget(pane);
        mCategories[index] = pane;
        pane->mDialog = this;
        // The category index doubles as the box's id, so the first four Check_ ids have to keep
        // the same values as the categories.
        pane->mEnableCheckbox = makeCheckbox(pane, index, U(60), U(80));
    }

    ZenCategoryContainer* breath = mCategories[ZenCategoryContainer::Category_Breath];
    breath->mEnableCheckbox->SetChecked(profile != nullptr && profile->BreathOn, true);
    breath->mVisualCheckbox = makeCheckbox(breath, Check_BreathVisual, U(60), U(80) + U(50));
    breath->mVisualCheckbox->SetChecked(profile != nullptr && profile->BreathVisual, true);
    breath->mSlider = MakeSlider(Slider_BreathSpeed, true, TRect<int>(U(60) + U(160), U(80) + U(100), U(312), 0),
                                 profile != nullptr ? profile->BreathSpeed : 0.0);
    breath->AddWidget(breath->mSlider);
    breath->AddWidget(MakeSlider(Slider_BreathVolume, true, TRect<int>(U(60) + U(160), U(80) + U(150), U(312), 0),
                                 gOrvoApp != nullptr ? gOrvoApp->mZenBreathVolume : 0.0));

    ZenCategoryContainer* ambient = mCategories[ZenCategoryContainer::Category_Ambient];
    ambient->mEnableCheckbox->SetChecked(profile != nullptr && profile->NoiseOn, true);
    const std::string noiseName = profile != nullptr ? profile->NoiseFileName : std::string();
    ambient->mDropList = MakeDropList(List_Ambient, kDropListRows, Files(&OrvoApp::mAmbientFiles),
                                      StringToWString(noiseName));
    // "Random" is added after the files, so its line number equals the number of files;
    // ListClicked relies on this. MakeDropList could not select it from the stored "*", since the
    // line did not exist yet, so it is selected here.
    const int randomLine = ambient->mDropList->AddLine(L"Random", false);
    if (noiseName == "*")
        ambient->mDropList->SetSelectedIndex(randomLine);
    ambient->mDropList->Resize(U(60) + U(160), U(80) + U(60), U(312), dropHeight);
    ambient->AddWidget(ambient->mDropList);
    ambient->mSlider = MakeSlider(Slider_AmbientVolume, true, TRect<int>(U(60) + U(160), U(80) + U(120), U(312), 0),
                                  gOrvoApp != nullptr ? gOrvoApp->mZenAmbientVolume : 0.0);
    ambient->AddWidget(ambient->mSlider);

    ZenCategoryContainer* mantras = mCategories[ZenCategoryContainer::Category_Mantras];
    mantras->mEnableCheckbox->SetChecked(profile != nullptr && profile->MantraOn, true);
    makeCheckbox(mantras, Check_Subliminal, U(60), U(80) + U(50))
        ->SetChecked(profile != nullptr && profile->MantraSubliminal, true);
    mantras->mDropList =
        MakeDropList(List_Mantra, kDropListRows, Files(&OrvoApp::mAffirmationFiles),
                     StringToWString(profile != nullptr ? profile->MantraFileName : std::string()));
    // Level with its "Mantra" label: the ambient list's row would cover the
    // "Subliminal" box and its label.
    mantras->mDropList->Resize(U(60) + U(160), U(80) + U(100), U(312), dropHeight);
    mantras->AddWidget(mantras->mDropList);
    // One slider serves two settings: subliminality while "Subliminal" is ticked, speed otherwise.
    // The subliminal form starts 40 units further right but ends at the same edge: 60 + 200 + 272
    // and 60 + 160 + 312 are both 532.
    if (profile != nullptr && profile->MantraSubliminal)
        mantras->mSlider = MakeSlider(Slider_Mantra, true, TRect<int>(U(60) + U(200), U(80) + U(150), U(272), 0),
                                      profile->MantraSubliminality);
    else
        mantras->mSlider = MakeSlider(Slider_Mantra, true, TRect<int>(U(60) + U(160), U(80) + U(150), U(312), 0),
                                      profile != nullptr ? profile->MantraSpeed : 0.0);
    mantras->AddWidget(mantras->mSlider);

    ZenCategoryContainer* binaural = mCategories[ZenCategoryContainer::Category_Binaural];
    binaural->mEnableCheckbox->SetChecked(profile != nullptr && profile->BinauralOn, true);
    binaural->mDropList =
        MakeDropList(List_Binaural, kDropListRows, Files(&OrvoApp::mBinauralFiles),
                     StringToWString(profile != nullptr ? profile->BinauralFileName : std::string()));
    binaural->mDropList->Resize(U(60) + U(160), U(80) + U(60), U(312), dropHeight);
    binaural->AddWidget(binaural->mDropList);
    binaural->mSlider = MakeSlider(Slider_BinauralVolume, true,
                                   TRect<int>(U(60) + U(160), U(80) + U(120), U(312), 0),
                                   gOrvoApp != nullptr ? gOrvoApp->mZenBinauralVolume : 0.0);
    binaural->AddWidget(binaural->mSlider);
    auto* link = new HyperlinkWidget(Button_SafetyLink, static_cast<OrvoButtonListener*>(this));
    Font* linkFont = GetFontById(FONT_FLAREGOTHIC16);
    link->SetFont(linkFont);
    link->mLabel = L"Click here";
    link->mLinkColor = Color(128, 80, 64);
    // The width is that of the label in the link's own font, so the clickable area ends with the
    // words; the font therefore has to be chosen first.
    link->Resize(U(60) + U(255), U(80) - U(12), linkFont != nullptr ? linkFont->StringWidth(link->mLabel) : 0,
                 (linkFont != nullptr ? linkFont->GetHeight() : 0) + U(6));
    binaural->AddWidget(link);
    binaural->mSafetyLink = link;

    Image* buttonImage = GetImageById(IMAGE_DIALOG_BUTTON);
    mBackButton = new OrvoDialogButton(buttonImage, Button_Back, static_cast<OrvoButtonListener*>(this));
    mBackButton->SetFont(GetFontById(FONT_DIALOG_BUTTONS));
    mBackButton->Resize(U(700), U(1000), U(200), buttonImage != nullptr ? buttonImage->GetCelHeight() : 0);
    mBackButton->mSeeThrough = true;
    mBackButton->ShowHandCursor(true);
    mBackButton->mHoverFadeOutStep = 0.1;
    mBackButton->mHoverFadeInStep = 0.2;
    mBackButton->mLabel = L"BACK";
    AddWidget(mBackButton);

    const TRect<int> bar = GetMusicBarRect();
    // The slider holds the music volume upside down: a volume of 0.8 is position 0.2. SliderVal
    // applies the same 1 - value on the way back, so the two must change together.
    mMusicSlider = MakeSlider(Slider_Music, false,
                              TRect<int>(bar.mX + U(8), bar.mY + U(45) + U(25), bar.mWidth - U(8) - U(8),
                                         bar.mHeight - U(45) - U(45)),
                              gAppBase != nullptr ? 1.0 - gAppBase->GetMusicVolume() : 0.0);
    AddWidget(mMusicSlider);

    // Cleared last, once the stored binaural setting is in its box. From here on a tick by the
    // player leads to the safety notice instead of switching the beats on directly.
    mQuietBinauralCheck = false;
}

ZenOptionsDialog::~ZenOptionsDialog() { RemoveAllWidgets(true, false); }

// Returns a slider that has no parent yet; the caller adds it to a pane or to the panel. A
// horizontal slider takes its height from the handle image, which is why callers pass a height of
// 0; a vertical one uses the height of the rectangle.
Slider* ZenOptionsDialog::MakeSlider(int id, bool horizontal, const TRect<int>& rect, double value)
{
    Image* handle = GetImageById(IMAGE_DIALOG_SLIDERHANDLE);
    auto* slider = new Slider(GetImageById(horizontal ? IMAGE_DIALOG_SLIDERBAR : IMAGE_DIALOG_SLIDERBAR_VERTICAL),
                              handle, id, this);
    slider->mHorizontal = horizontal;
    const int height = horizontal ? (handle != nullptr ? handle->GetHeight() : 0) : rect.mHeight;
    slider->Resize(rect.mX, rect.mY, rect.mWidth, height);
    slider->SetValue(value);
    return slider;
}

// Shared by the constructor, which fits the slider inside the bar, and Draw, which paints the bar,
// so that the two stay aligned. Only the offsets are scaled: at art resolution 768 an x offset of
// 460 becomes (460 - 160) * 768 / 1200 = 192. The size comes from the loaded image and is used as
// it is.
TRect<int> ZenOptionsDialog::GetMusicBarRect()
{
    Image* bar = GetImageById(IMAGE_ZENUI_MUSIC_BAR);
    const int artRes = gOrvoApp != nullptr ? gOrvoApp->mArtRes : 1200;
    const int x = (GetImageOffsetXById(IMAGE_ZENUI_MUSIC_BAR) - 160) * artRes / 1200;
    const int y = GetImageOffsetYById(IMAGE_ZENUI_MUSIC_BAR) * artRes / 1200;
    return TRect<int>(x, y, bar != nullptr ? bar->GetCelWidth() : 0, bar != nullptr ? bar->GetCelHeight() : 0);
}

// Returns a list without a parent or a position; the caller sets both. Line i always stands for
// files[i], because ListClicked turns a line number straight back into a file and the pattern
// descriptions use the same order. Sorting or skipping entries here would break both.
DropListWidget* ZenOptionsDialog::MakeDropList(int id, int rows, const std::vector<std::wstring>& files,
                                               const std::wstring& storedName)
{
    Image* scrollButton = GetImageById(IMAGE_ZENUI_SCROLL_BUTTON);
    auto* list = new DropListWidget(id, GetFontById(FONT_FLAREGOTHIC16),
                                    scrollButton != nullptr ? scrollButton->GetCelWidth() : 0, rows, this);
    Image* image = GetImageById(IMAGE_ZENUI_DROP_LIST);
    // One image supplies all three looks of the closed list, with cel 0, 1 or 2 chosen by state.
    for (int state = 0; state < 3; ++state) {
        list->mImages[state] = image;
        if (image != nullptr)
            list->mImageRects[state] = image->GetCelRect(state);
    }
    list->SetColor(DropListWidget::ColorRole_Text, Color(255, 255, 255));
    static const int kListColors[6][3] = {{255, 224, 224}, {0, 0, 0}, {0, 0, 0},
                                          {0, 0, 0},       {255, 128, 192}, {0, 0, 0}};
    list->SetListColors(kListColors, 6);
    // "_DOWN" is the pressed look of the scroll buttons.
    list->SetScrollbarButtonImages(scrollButton, scrollButton, GetImageById(IMAGE_ZENUI_SCROLL_BUTTON_DOWN));
    list->mList->mScrollbar->SetTrackImages(GetImageById(IMAGE_ZENUI_SCROLLBAR),
                                            GetImageById(IMAGE_ZENUI_SCROLLBAR_PAGING));
    list->SetScrollbarThumbImage(GetImageById(IMAGE_ZENUI_SCROLL_THUMB));
    list->mTextRightInset = U(40);
    list->mTextLeftInset = U(12);
    list->mList->mTextInsetX = U(8);

    for (const std::wstring& file : files) {
        // The file name is the key for the shown text, and the name from GetFileName is passed
        // along as the default.
        const std::wstring shown = gAppBase != nullptr
                                       ? gAppBase->GetString(WStringToString(file), GetFileName(file, true))
                                       : GetFileName(file, true);
        list->AddLine(shown, false);
    }
    list->SelectByText(GetFileName(storedName, true));
    // The open list covers the panes below it.
    list->mZOrder = 1;
    // Reached when no line matches the stored name, for instance because the file is no longer
    // there or the name is the "*" of a random choice. The first line is selected so that the
    // closed list has something to show.
    if (list->mSelectedIndex < 0)
        list->SetSelectedIndex(0);
    return list;
}

// Can be called after any change, because it loads affirmations only if there are none and starts
// the ambient sound only if there is none. For the same reason it does not notice a newly chosen
// file; ListClicked reloads or restarts those itself.
void ZenOptionsDialog::ApplySoundOptions()
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr || mBoard == nullptr)
        return;
    if (profile->MantraOn && mBoard->mAffirmations.empty())
        mBoard->LoadAffirmations();
    if (profile->NoiseOn && mBoard->mAmbientSound == nullptr)
        mBoard->StartAmbientSound();
    // Switching the noise off mutes the running sound instead of dropping it, so switching it on
    // again finds it in place and only raises the volume. This volume is just 0 or 1; the player's
    // level is set on the whole sound group in SliderVal.
    if (mBoard->mAmbientSound != nullptr)
        mBoard->mAmbientSound->SetVolume(profile->NoiseOn ? 1.0 : 0.0);
    mBoard->ApplyAmbientMusicVolume();
}

// Runs for changes made by code as well as by the player, since SetChecked can report back here.
// Some cases therefore re-enter this method through another box, and each stores its own setting
// in the profile. Without a profile or a board nothing is stored.
void ZenOptionsDialog::CheckboxChecked(int id, bool checked)
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr || mBoard == nullptr)
        return;
    switch (id) {
    case Check_BreathOn:
        // A report that changes nothing, such as the stored value being put into the box, must not
        // tick the visual box or reset the breath.
        if (profile->BreathOn == checked)
            break;
        profile->BreathOn = checked;
        // Switching breathing on also ticks the visual box, whose own report then stores
        // BreathVisual. The visual box is still null while the constructor sets the "Enable" box.
        if (checked) {
            ZenCategoryContainer* breath = mCategories[ZenCategoryContainer::Category_Breath];
            if (breath != nullptr && breath->mVisualCheckbox != nullptr)
                breath->mVisualCheckbox->SetChecked(true, true);
        }
        // Drops the breath in progress, on switching off as well as on.
        mBoard->mBreathCurve.SetConstant(0.0);
        break;
    case Check_NoiseOn:
        profile->NoiseOn = checked;
        // The slider is null until the end of construction. The options are applied here, ahead of
        // the common call below, because they can move the music volume and the slider has to read
        // it afterwards.
        if (mMusicSlider != nullptr) {
            ApplySoundOptions();
            mMusicSlider->SetValue(gAppBase != nullptr ? 1.0 - gAppBase->GetMusicVolume() : 0.0);
        }
        break;
    case Check_MantraOn:
        profile->MantraOn = checked;
        mBoard->mAffirmationProgress = profile->MantraSubliminal ? kSubliminalProgress : kNormalProgress;
        ApplySoundOptions();
        break;
    case Check_BinauralOn:
        // Unticking the box reports back here with checked false and takes the other branch, so
        // the profile stays off while the notice is up and after it is cancelled.
        // CheckBinauralEnable sets mQuietBinauralCheck first, so its tick takes the other branch
        // as well and really switches the beats on.
        if (checked && !mQuietBinauralCheck) {
            // Binaural beats go on only through the safety notice's ENABLE.
            mCategories[ZenCategoryContainer::Category_Binaural]->mEnableCheckbox->SetChecked(false, true);
            ShowSafetyInfo(true);
        } else {
            profile->BinauralOn = checked;
            mBoard->LoadBinauralPattern();
        }
        break;
    case Check_Subliminal: {
        // The flag is stored before the slider is moved because SliderVal chooses between speed
        // and subliminality by it. In the opposite order a value reported by the slider could
        // overwrite the wrong setting.
        profile->MantraSubliminal = checked;
        if (checked)
            mBoard->mAffirmationProgress = kSubliminalProgress;
        ZenCategoryContainer* mantras = mCategories[ZenCategoryContainer::Category_Mantras];
        if (mantras != nullptr && mantras->mSlider != nullptr)
            mantras->mSlider->SetValue(checked ? profile->MantraSubliminality : profile->MantraSpeed);
        break;
    }
    case Check_BreathVisual:
        profile->BreathVisual = checked;
        break;
    default:
        break;
    }
    ApplySoundOptions();
}

// Speeds go into the profile, while volumes are kept on the app and also set on their sound group
// so that they are heard at once. No board is needed for this; ApplySoundOptions at the end does
// its own checks.
void ZenOptionsDialog::SliderVal(int id, double value)
{
    Profile* profile = CurrentProfile();
    switch (id) {
    case Slider_BreathSpeed:
        if (profile != nullptr)
            profile->BreathSpeed = static_cast<float>(value);
        break;
    case Slider_AmbientVolume:
        if (gOrvoApp != nullptr)
            gOrvoApp->mZenAmbientVolume = Rounded(value);
        SetGroupVolume(OrvoApp::kZenAmbientGroup, Rounded(value));
        break;
    case Slider_Mantra:
        if (profile != nullptr) {
            if (profile->MantraSubliminal)
                profile->MantraSubliminality = static_cast<float>(value);
            else
                profile->MantraSpeed = static_cast<float>(value);
        }
        break;
    case Slider_BinauralVolume:
        if (gOrvoApp != nullptr)
            gOrvoApp->mZenBinauralVolume = Rounded(value);
        SetGroupVolume(OrvoApp::kZenBinauralGroup, Rounded(value));
        break;
    case Slider_Music:
        if (gAppBase != nullptr)
            gAppBase->SetMusicVolume(1.0 - value);
        break;
    case Slider_BreathVolume:
        if (gOrvoApp != nullptr)
            gOrvoApp->mZenBreathVolume = Rounded(value);
        SetGroupVolume(OrvoApp::kZenBreathGroup, Rounded(value));
        break;
    default:
        break;
    }
    ApplySoundOptions();
}

// The line number is used directly as an index into the same file list that filled the drop list.
// A negative index, meaning no line, is ignored.
void ZenOptionsDialog::ListClicked(int id, int index, int)
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr || mBoard == nullptr || index < 0)
        return;
    // Does no upper range check: each case has to compare the index with the size of the list
    // before calling it.
    auto fileAt = [index](const std::vector<std::wstring>& files) {
        return WStringToString(files[static_cast<size_t>(index)]);
    };
    switch (id) {
    case List_Ambient: {
        // With 5 files, indexes 0 to 4 name a file and 5 stores "*", which the constructor turns
        // back into the "Random" line.
        const auto& files = Files(&OrvoApp::mAmbientFiles);
        // The line after the files is "Random".
        profile->NoiseFileName = index < static_cast<int>(files.size()) ? fileAt(files) : "*";
        mBoard->StartAmbientSound();
        break;
    }
    case List_Mantra: {
        const auto& files = Files(&OrvoApp::mAffirmationFiles);
        if (index >= static_cast<int>(files.size()))
            return;
        profile->MantraFileName = fileAt(files);
        mBoard->LoadAffirmations();
        mBoard->mAffirmationProgress = kNormalProgress;
        break;
    }
    case List_Binaural: {
        const auto& files = Files(&OrvoApp::mBinauralFiles);
        if (index >= static_cast<int>(files.size()))
            return;
        profile->BinauralFileName = fileAt(files);
        mBoard->LoadBinauralPattern();
        break;
    }
    default:
        return;
    }
    // The open list covered the pane below: it must not expand under the
    // mouse right after the choice.
    if ((id == List_Ambient || id == List_Mantra) && mManager != nullptr) {
        // List ids match the category indexes, so id + 1 is the pane below; the binaural pane is
        // the last and has none, hence the test on id. With the mouse at 700, the pane at 640 and
        // art resolution 1200, the offset is 700 + 10 - 640 = 70, so the top 70 pixels ignore the
        // mouse until SelectCategory clears the offset.
        ZenCategoryContainer* below = mCategories[id + 1];
        below->mHoverOffset = mManager->mLastMouseY + U(10) - below->mY;
    }
    if (mMusicSlider != nullptr && gAppBase != nullptr)
        mMusicSlider->SetValue(1.0 - gAppBase->GetMusicVolume());
}

void ZenOptionsDialog::ButtonDepress(int id)
{
    PlaySound(SOUND_BUTTON_RELEASE);
    // Closing is only begun here. The board forgets the panel at once and gets the focus back, but
    // the panel stays among its parent's children so that DrawAll can fade it out as the HUD
    // returns. Update takes it away when the fade is complete.
    if (id == Button_Back) {
        if (mManager != nullptr && mBoard != nullptr)
            mManager->SetFocus(mBoard);
        if (mBoard != nullptr) {
            mBoard->mHudAlpha.SetCurve(kHudReturnCurve);
            mBoard->mOptionsOpen = false;
            mBoard->mOptionsDialog = nullptr;
        }
        if (mManager != nullptr)
            mManager->RemoveBaseModal(this);
        // The settings go in as an argument and not as the format, so a percent sign in a file
        // name is logged as it is.
        if (gOrvoApp != nullptr)
            gOrvoApp->LogEvent(L"%s", GetSettingsLogLine().c_str());
    } else if (id == Button_SafetyLink) {
        ShowSafetyInfo(false);
    }
}

void ZenOptionsDialog::KeyDown(KeyCode key)
{
    if (key == KeyCode_Escape)
        ButtonDepress(Button_Back);
    else
        Widget::KeyDown(key);
}

std::wstring ZenOptionsDialog::GetSettingsLogLine()
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr)
        return L"ZenOptions";
    wchar_t numbers[3][32];
    // The order here has to match the numbers[0], numbers[1] and numbers[2] used in the line
    // below. Two decimals are kept, so 0.256 is logged as 0.26.
    const float speeds[3] = {profile->BreathSpeed, profile->MantraSpeed, profile->MantraSubliminality};
    for (int i = 0; i < 3; ++i)
        swprintf(numbers[i], 32, L"%.2f", static_cast<double>(speeds[i]));
    auto flag = [](bool on) { return std::wstring(on ? L"1" : L"0"); };
    return L"ZenOptions BreathOn=" + flag(profile->BreathOn) + L" BreathVisual=" + flag(profile->BreathVisual) +
           L" BreathSpeed=" + numbers[0] + L" NoiseOn=" + flag(profile->NoiseOn) +
           L" NoiseFileName=" + QuotedName(profile->NoiseFileName) + L" BinauralOn=" + flag(profile->BinauralOn) +
           L" BinauralFileName=" + QuotedName(profile->BinauralFileName) + L" MantraOn=" + flag(profile->MantraOn) +
           L" MantraFileName=" + QuotedName(profile->MantraFileName) +
           L" MantraSubliminal=" + flag(profile->MantraSubliminal) + L" MantraSpeed=" + numbers[1] +
           L" MantraSubliminality=" + numbers[2];
}

// Shows the same text in two forms. With withEnable the dialog asks for a decision and has two
// buttons, the first labelled ENABLE; without it there is a single centred OK. The ids differ so
// that the two can be told apart. This method never ticks the binaural box itself; that is left to
// CheckBinauralEnable.
void ZenOptionsDialog::ShowSafetyInfo(bool withEnable)
{
    if (gAppBase == nullptr)
        return;
    Dialog* dialog = gAppBase->DoDialog(withEnable ? kBinauralSafetyDialogId : kSafetyInfoDialogId, true,
                                        L"SAFETY INFORMATION", kSafetyText, withEnable ? L"" : L"OK",
                                        withEnable ? Dialog::ButtonMode_OkCancel : Dialog::ButtonMode_Footer);
    if (dialog == nullptr)
        return;
    dialog->Resize(U(300), U(250), U(1000), U(600));
    dialog->mBodyAlign = -1;
    DialogButton* button = dialog->mFirstButton;
    if (button == nullptr)
        return;
    if (withEnable) {
        button->mLabel = L"ENABLE";
    } else {
        // With a dialog 1000 wide at art resolution 1200, x is 500 - 100 = 400, which centres the
        // 200-wide button.
        button->Resize(dialog->mWidth / 2 - U(100), button->mY, U(200), button->mHeight);
        // Out of the dialog's button layout, which places only a first
        // button: later layouts leave it centred. As the second button it is
        // still the one Escape presses.
        dialog->mFirstButton = nullptr;
        dialog->mSecondButton = button;
    }
}

// Ticks the binaural box with consent already given. The flag must be set around SetChecked, whose
// report reaches CheckboxChecked before the call returns; without it the report would untick the
// box and open the notice again.
void ZenOptionsDialog::CheckBinauralEnable()
{
    mQuietBinauralCheck = true;
    mCategories[ZenCategoryContainer::Category_Binaural]->mEnableCheckbox->SetChecked(true, true);
    mQuietBinauralCheck = false;
}

// Makes one pane the open one; a negative index closes the open pane and leaves none selected.
// Hover offsets are cleared before the early returns, so even a call that changes nothing ends the
// hover block set by ListClicked.
void ZenOptionsDialog::SelectCategory(int index)
{
    for (ZenCategoryContainer* pane : mCategories)
        pane->mHoverOffset = 0;
    if (index == mSelectedCategory)
        return;
    if (mSelectedCategory >= 0) {
        // The breath pane has no drop list, hence the null tests. Returning here leaves
        // mSelectedCategory as it was, so a later call with the same index tries again.
        ZenCategoryContainer* open = mCategories[mSelectedCategory];
        // A pane whose list is open stays until the list closes.
        if (open->mDropList != nullptr && open->mDropList->IsOpen())
            return;
        open->mExpandCurve.SetCurveScaled(kCollapseCurve);
        PlaySound(SOUND_ZEN_MENUSHRINK);
        if (open->mDropList != nullptr)
            open->mDropList->SetOpen(false);
    }
    mSelectedCategory = index;
    if (index >= 0) {
        mCategories[index]->mExpandCurve.SetCurve(kExpandCurve);
        PlaySound(SOUND_ZEN_MENUEXPAND);
    }
}

void ZenOptionsDialog::Update()
{
    Widget::Update();
    int heights[kCategoryCount];
    int total = 0;
    for (int i = 0; i < kCategoryCount; ++i) {
        ZenCategoryContainer* pane = mCategories[i];
        // A pane is 170 units high when collapsed and 320 when expanded. All heights are worked
        // out before any pane is placed, because the top of the stack depends on their sum.
        heights[i] = static_cast<int>(U(170) + pane->mExpandHeight * pane->mExpandCurve.GetOutValue());
        total += heights[i];
    }
    // Centres the stack on 600. At art resolution 1200 four collapsed panes total 680 and span 260
    // to 940, with BACK at 980; one expanded pane makes that 830, from 185 to 1015, with BACK at
    // 1055.
    int y = U(600) - total / 2;
    for (int i = 0; i < kCategoryCount; ++i) {
        mCategories[i]->Resize(U(500), y, U(1000), heights[i]);
        y += heights[i];
    }
    mBackButton->Resize(mBackButton->mX, y + U(40), mBackButton->mWidth, mBackButton->mHeight);

    // While mOptionsOpen is set, a HUD that has not yet faded cannot remove the panel as it opens.
    // The panel is still inside its own Update here, so it is detached and handed to
    // SafeDeleteWidget rather than deleted on the spot. Keep this last, so that nothing uses the
    // panel afterwards.
    if (mBoard != nullptr && mBoard->mHudFade == 1.0f && !mBoard->mOptionsOpen && mParent != nullptr) {
        mParent->RemoveWidget(this);
        if (gAppBase != nullptr)
            gAppBase->SafeDeleteWidget(this);
    }
}

void ZenOptionsDialog::Draw(Graphics* g)
{
    const int top = mCategories[0]->mY;
    if (Image* header = GetImageById(IMAGE_ZENUI_HEADER))
        g->DrawImage(header, U(800) - header->GetWidth() / 2, top - U(145));
    if (Image* footer = GetImageById(IMAGE_ZENUI_FOOTER)) {
        ZenCategoryContainer* last = mCategories[kCategoryCount - 1];
        // The footer follows the bottom of the last pane as it grows. It starts at 160 units where
        // the collapsed pane ends at 170, so it overlaps the pane by 10 units at any stage of
        // expansion.
        g->DrawImage(footer, U(800) - footer->GetWidth() / 2,
                     static_cast<int>(U(160) + last->mY + last->mExpandHeight * last->mExpandCurve.GetOutValue()));
    }
    if (Image* bar = GetImageById(IMAGE_ZENUI_MUSIC_BAR)) {
        const TRect<int> rect = GetMusicBarRect();
        g->DrawImage(bar, rect.mX, rect.mY, bar->GetCelRect(0));
    }
}

void ZenOptionsDialog::DrawAll(ModalFlags* flags, Graphics* g)
{
    // The board's gems, glows and effects wait as overlays; they belong under
    // the panels, not through them.
    if (mManager != nullptr)
        mManager->FlushDeferredOverlayWidgets(INT_MAX);
    // The panel's opacity is the reverse of the HUD's, so one fades in as the other fades out: a
    // HUD fade of 0.25 gives alpha 191. Without a board the panel is opaque. The multiplier is
    // pushed only after the overlays are flushed, which keeps the panel's fade off the board's
    // effects.
    const float hudFade = mBoard != nullptr ? mBoard->mHudFade : 0.0f;
    g->SetColor(Color(255, 255, 255, static_cast<int>((1 - hudFade) * 255)));
    g->PushColorMult();
    WidgetContainer::DrawAll(flags, g);
    g->PopColorMult();
}

} // namespace Gliv
