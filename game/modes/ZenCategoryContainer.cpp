/*
 * Drives one expandable pane of the Zen options dialog, showing a feature's controls, a short
 * summary and an explanatory text. Update asks the dialog to select the pane when the mouse hovers
 * over it, and keeps the child controls in step with the "Enable" box. DrawAll paints the box and
 * labels through Draw, then the title, the children, the summary and the info text. The value of
 * mExpandCurve, 0 for collapsed and 1 for expanded, ties these steps together by setting sizes,
 * visibility and fades. The summary and some labels are read from the current profile on every
 * draw, so a changed setting shows without any notification.
 */
#include "game/modes/ZenCategoryContainer.h"

#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "framework/Checkbox.h"
#include "framework/HyperlinkWidget.h"
#include "framework/ListWidget.h"
#include "framework/Slider.h"
#include "game/app/DropListWidget.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/modes/ZenOptionsDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/WidgetManager.h"

namespace Gliv {

namespace {

const Color kLabelColor(128, 80, 64);
// Labels of a switched-off feature, and its controls, are faint.
constexpr int kDisabledAlpha = 80;

// Layout numbers in this code are design units and pass through here to become pixels; a bare
// number would not follow the art resolution.
int U(int designUnits) { return ZenOptionsDialog::Units(designUnits); }

std::wstring Quoted(const std::string& fileName)
{
    return L"\"" + StringToWString(GetFileName(fileName, true)) + L"\"";
}

// Null when there is no application object or no profile, so callers check the result before
// reading settings.
Profile* CurrentProfile() { return gOrvoApp != nullptr ? gOrvoApp->mProfile : nullptr; }

void WriteLabel(Graphics* g, const wchar_t* text, int x, int y) { g->WriteString(text, x, y); }

} // namespace

const wchar_t* ZenCategoryContainer::GetTitle(int category)
{
    // The entries stand in the numeric order of the Category_ values, because DrawAll passes
    // mCategory straight in as the index. An index outside 0 to 3 gives an empty title.
    static const wchar_t* const kTitles[] = {L"Breath Modulation", L"Ambient Sounds", L"Mantras", L"Binaural Beats"};
    return category >= 0 && category < 4 ? kTitles[category] : L"";
}

const wchar_t* ZenCategoryContainer::GetDescription(int category)
{
    static const wchar_t* const kDescriptions[] = {
        L"Audio and visual feedback helps you modulate your breathing rate and assists in creating a sense of calm "
        L"and relaxation.",
        L"Replace the game music with white noise or other environmental audio tracks for greater relaxation and "
        L"focus.",
        L"Various positive textual affirmations are displayed onscreen as you play, helping to focus your thoughts on "
        L"beneficial areas for meditation.",
        L"Headphones required!\nSlightly different frequencies played in each ear can help your brain enter "
        L"different states.",
    };
    return category >= 0 && category < 4 ? kDescriptions[category] : L"";
}

// The pane starts collapsed: at a constant 0 the children are hidden and the summary is fully
// opaque until the curve is changed.
ZenCategoryContainer::ZenCategoryContainer() { mExpandCurve.SetConstant(0.0); }

ZenCategoryContainer::~ZenCategoryContainer() { RemoveAllWidgets(true, false); }

void ZenCategoryContainer::Update()
{
    Widget::Update();

    // The hit area is as wide as the category art, or mWidth when the image is missing, and leaves
    // out the top mHoverOffset pixels. With mY 100, mHoverOffset 20 and mHeight 300, rows 120 to
    // 399 count. The selection is requested again on each update while the mouse stays there.
    if (mManager != nullptr && mDialog != nullptr) {
        Image* category = GetImageById(IMAGE_ZENUI_CATEGORY);
        const int width = category != nullptr ? category->GetWidth() : mWidth;
        const int mx = mManager->mLastMouseX;
        const int my = mManager->mLastMouseY;
        // Over one of the pane's own controls the pane is not the widget
        // under the mouse, so hovering the "Enable" box does not expand it.
        if (mx >= mX && mx < mX + width && my >= mY + mHoverOffset && my < mY + mHeight && mIsOver)
            mDialog->SelectCategory(mCategory);
    }

    const double c = mExpandCurve.GetOutValue();
    const bool enabled = mEnableCheckbox != nullptr && mEnableCheckbox->IsChecked();
    // The "Enable" box is skipped so that it stays usable while the feature is off or the pane is
    // collapsed; otherwise nothing could switch the feature back on. The other children show as
    // soon as the curve leaves 0, so they are visible during the whole slide.
    for (Widget* child : mChildren) {
        if (child == mEnableCheckbox)
            continue;
        child->SetDisabled(!enabled);
        child->SetVisible(c > 0.0);
    }
    // The link colour carries its own fade, in step with the pane: a curve value of 0.5 gives
    // alpha 127.
    if (mSafetyLink != nullptr)
        mSafetyLink->mLinkColor = Color(128, 80, 64, static_cast<int>(c * 255));
}

void ZenCategoryContainer::Draw(Graphics* g)
{
    const double c = mExpandCurve.GetOutValue();
    if (Image* box = GetImageById(IMAGE_ZENUI_CATEGORY)) {
        const TRect<int> clip = g->mClipRect;
        g->SetClipRect(0, 0, mWidth, mHeight);
        // The box is U(160) high when collapsed and grows by mExpandHeight times the curve. With
        // mExpandHeight 200 and a curve value of 0.5 it is 100 pixels taller. The clip set above
        // cuts off whatever reaches past the widget's bounds.
        g->DrawImageBox(TRect<int>(0, 0, box->GetWidth(), static_cast<int>(mExpandHeight * c + U(160))), box);
        g->mClipRect = clip;
    }

    const bool enabled = mEnableCheckbox != nullptr && mEnableCheckbox->IsChecked();
    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    // "Enable" is written before the colour depends on the checkbox, so it keeps full strength
    // when the feature is off.
    g->SetColor(kLabelColor);
    WriteLabel(g, L"Enable", U(60) + U(50), U(112));

    g->SetColor(enabled ? kLabelColor : Color(128, 80, 64, kDisabledAlpha));
    Profile* profile = CurrentProfile();
    switch (mCategory) {
    case Category_Breath:
        WriteLabel(g, L"Visual Indicator", U(60) + U(50), U(112) + U(50));
        WriteLabel(g, L"Speed", U(60), U(112) + U(100));
        WriteLabel(g, L"Volume", U(60), U(112) + U(150));
        break;
    case Category_Ambient:
        WriteLabel(g, L"Sound", U(60), U(112) + U(60));
        WriteLabel(g, L"Volume", U(60), U(112) + U(120));
        break;
    case Category_Mantras:
        WriteLabel(g, L"Subliminal", U(60) + U(50), U(112) + U(50));
        WriteLabel(g, L"Mantra", U(60), U(112) + U(100));
        // One slider row serves both mantra modes, so its label follows the profile's subliminal
        // setting; without a profile it reads "Speed".
        WriteLabel(g, profile != nullptr && profile->MantraSubliminal ? L"Visibility" : L"Speed", U(60),
                   U(112) + U(150));
        break;
    case Category_Binaural: {
        WriteLabel(g, L"Pattern", U(60), U(112) + U(60));
        WriteLabel(g, L"Volume", U(60), U(112) + U(120));
        g->SetFont(GetFontById(FONT_FLAREGOTHIC16));
        WriteLabel(g, L"Low volume recommended", U(60) + U(195), U(112) + U(160));
        // Two fades multiply here, expansion and the enabled state: at a curve value of 0.5 the
        // alpha is 127 when enabled and 40 when not.
        g->SetColor(Color(128, 80, 64, static_cast<int>(c * (enabled ? 255 : kDisabledAlpha))));
        // The scaled rule leaves "for" too close to the link at the smallest art.
        const bool smallestArt = gOrvoApp != nullptr && gOrvoApp->mArtRes == 600;
        if (smallestArt)
            WriteLabel(g, L"for", U(60) + 180, U(112) - 9);
        else
            WriteLabel(g, L"for", U(60) + U(350), U(112) - U(18));
        WriteLabel(g, L"important safety information", U(60) + U(185), U(112) + U(10));
        break;
    }
    default:
        break;
    }
    g->SetColor(Color(255, 255, 255));
}

// Returns an empty string when the feature is off or there is no profile, so DrawAll can write the
// result without a check. A noise file name of "*" stands for a random choice and is not shown as
// a file.
std::wstring ZenCategoryContainer::GetSummary()
{
    Profile* profile = CurrentProfile();
    if (profile == nullptr || mEnableCheckbox == nullptr || !mEnableCheckbox->IsChecked())
        return std::wstring();
    switch (mCategory) {
    case Category_Breath:
        return profile->BreathVisual ? L"Visual Indicator: ON" : L"";
    case Category_Ambient:
        return profile->NoiseFileName == "*" ? L"Random" : Quoted(profile->NoiseFileName);
    case Category_Mantras:
        return Quoted(profile->MantraFileName) + (profile->MantraSubliminal ? L" (Subliminal)" : L"");
    case Category_Binaural:
        return Quoted(profile->BinauralFileName);
    default:
        return std::wstring();
    }
}

std::wstring ZenCategoryContainer::GetInfoText()
{
    std::wstring text = GetDescription(mCategory);
    if (mCategory != Category_Binaural || mDropList == nullptr)
        return text;
    // The line under the mouse in the open list wins over the selected one, so the player can read
    // about a pattern before choosing it. An index without a description leaves just the general
    // text.
    int line = mDropList->mList != nullptr ? mDropList->mList->mHoverIndex : -1;
    if (line < 0)
        line = mDropList->mSelectedIndex;
    if (line >= 0 && line < static_cast<int>(mPatternDescriptions.size()) &&
        !mPatternDescriptions[static_cast<size_t>(line)].empty())
        text += L"\n\n" + mPatternDescriptions[static_cast<size_t>(line)];
    return text;
}

// Replaces a plain draw of the pane and its children so that the title, summary and info text can
// be layered around them. The flags belong to the caller, so both masks are saved here and put
// back at the end.
void ZenCategoryContainer::DrawAll(ModalFlags* flags, Graphics* g)
{
    if (mManager != nullptr && mDrawPriority > mManager->mMinDeferredPriority)
        mManager->FlushDeferredOverlayWidgets(mDrawPriority);
    const int savedAbove = flags->mAboveFlags;
    const int savedBelow = flags->mBelowFlags;
    flags->mAboveFlags = mFlagMask.Apply(flags->mAboveFlags);
    flags->mBelowFlags = mFlagMask.Apply(flags->mBelowFlags);

    const double c = mExpandCurve.GetOutValue();
    const TRect<int> clip = g->mClipRect;
    // Children slide in and out under the pane's lower edge.
    if (c < 1.0)
        g->SetClipRect(0, 0, mWidth, mHeight - U(40));

    g->PushState();
    Draw(g);
    g->PopState();

    Image* category = GetImageById(IMAGE_ZENUI_CATEGORY);
    const int boxWidth = category != nullptr ? category->GetWidth() : mWidth;
    g->SetFont(GetFontById(FONT_FLAREGOTHIC28));
    // The title brightens as the pane opens, from (255, 192, 128) at curve value 0 to (255, 255,
    // 224) at 1.
    g->SetColor(Color(255, static_cast<int>(192 + 63 * c), static_cast<int>(128 + 96 * c)));
    g->WriteString(GetTitle(mCategory), boxWidth / 2, U(63), -1, 0, true, 0, -1, -1);
    g->SetColor(Color(255, 255, 255));

    Widget* modal = mManager != nullptr ? mManager->mModalWidget : nullptr;
    for (Widget* child : mChildren) {
        if (!child->mVisible)
            continue;
        // Set before the modal child draws and left set, so the flag also holds for the children
        // after it.
        if (child == modal)
            flags->mPastModal = true;
        g->PushState();
        g->Translate(child->mX, child->mY);
        // Kept in a local so that the colour push and pop stay paired even if the child's disabled
        // state changes while it draws.
        const bool faint = child->mDisabled;
        if (faint) {
            g->SetColor(Color(255, 255, 255, kDisabledAlpha));
            g->PushColorMult();
        }
        child->DrawAll(flags, g);
        if (faint)
            g->PopColorMult();
        child->mDirty = false;
        g->PopState();
    }
    // The caller's clip returns before the summary and info box are drawn, so the sliding lower
    // edge cuts the children but not these.
    g->mClipRect = clip;

    // The summary fades opposite to the controls: alpha is 255 when collapsed, 191 at a curve
    // value of 0.25 and 0 when fully open.
    g->SetColor(Color(128, 80, 64, static_cast<int>(255 * (1 - c))));
    const std::wstring summary = GetSummary();
    if (mEnableCheckbox != nullptr && mEnableCheckbox->IsChecked())
        g->SetColorizeImages(true);
    Font* summaryFont = GetFontById(FONT_FLAREGOTHIC16);
    // Layer colours apply to image fonts alone; the cast gives null for another font type or a
    // missing font, and the step is skipped.
    if (auto* imageFont = dynamic_cast<ImageFont*>(summaryFont)) {
        Utils::SetFontLayerColor(imageFont, "Main", Color(255, 255, 255));
        Utils::SetFontLayerColor(imageFont, "Bevel", Color(0, 0, 0));
    }
    g->SetFont(summaryFont);
    g->WriteString(summary, U(400), U(105), -1, 0, true, 0, -1, -1);

    // The info box and its text appear only while the pane is at least partly open. The black
    // backing stops at alpha 128, half strength, while the text reaches 255; at a curve value of
    // 0.5 they are 64 and 127.
    if (c > 0.0) {
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, static_cast<int>(128 * c)));
        if (Image* infoBox = GetImageById(IMAGE_ZENUI_INFOBOX))
            g->DrawImageBox(TRect<int>(U(630), U(15), U(420), U(280)), infoBox);
        g->SetColorizeImages(false);
        Font* linkFont = GetFontById(FONT_LINK);
        if (auto* imageFont = dynamic_cast<ImageFont*>(linkFont)) {
            Utils::SetFontLayerColor(imageFont, "Main", Color(255, 255, 255));
            Utils::SetFontLayerColor(imageFont, "OUTLINE", Color(0, 0, 0));
            Utils::SetFontLayerColor(imageFont, "OUTLINE_DROP", Color(0, 0, 0));
        }
        g->SetFont(linkFont);
        g->SetColor(Color(255, 255, 255, static_cast<int>(255 * c)));
        // The text column is inset U(10) from each side of the box, which spans U(630) to U(1050).
        // Its height of U(1000) exceeds the box, so the width governs the wrapping and a long text
        // can run below the backing.
        g->WriteWordWrapped(TRect<int>(U(640), U(20), U(400), U(1000)), GetInfoText(), U(27), -1);
    }

    flags->mAboveFlags = savedAbove;
    flags->mBelowFlags = savedBelow;
}

} // namespace Gliv
