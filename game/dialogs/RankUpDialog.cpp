/*
 * Presents a promotion in a framed dialog with a single OK button and a rank bar that credits the
 * board's game. As the bar counts up in its own Update, it calls StartFlash at a rank it crosses,
 * which restarts mFlashCurve. Draw asks GetTitleFlash for the scales and opacity that follow from
 * that curve and writes the title twice, once solid and once as a glow. Rank, title and remaining
 * points come from the bar, so the text follows the count-up and not the already credited profile.
 */
#include "game/dialogs/RankUpDialog.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoDialogButton.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/RankBarWidget.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"

namespace Gliv {

namespace {

const char* const kFlashCurve = "b30,1,0.028571,1,#         ~~";
// Driven by the flash: the title swells to 1.5 at 35 % and back; a copy of it
// grows to twice its size under a glow that peaks half way.
const char* const kPulseCurve = "b+1,1.5,0,1,####   P~###      P####";
const char* const kGlowScaleCurve = "b#1,2,0,1,#         ~~";
const char* const kGlowOpacityCurve = "b+0,1,0,1,####     $~###    }####";

constexpr int kTitleBaseline = 215;
constexpr int kButtonWidth = 200;

} // namespace

RankUpDialog::RankUpDialog(Board* board)
    : OrvoDialog(GetImageById(IMAGE_RANKUP), GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true, L"RANK UP", L"",
                 L"", ButtonMode_Footer)
{
    mBodyInsets.mTop = Units(17);
    Image* background = GetImageById(IMAGE_RANKUP);
    // Without the background image a size of 1200 by 640 units stands in, so the centring and the
    // child positions below still work.
    const int width = background != nullptr ? background->GetWidth() : Units(1200);
    const int height = background != nullptr ? background->GetHeight() : Units(640);
    Resize((Units(1600) - width) / 2, Units(180), width, height);

    // The OK button keeps its place from here on: no later layout of the
    // dialog moves it, and Escape, which presses the footer buttons, has none.
    mOkButton = static_cast<OrvoDialogButton*>(mFirstButton);
    if (mOkButton != nullptr) {
        mOkButton->mLabel = L"OK";
        mOkButton->Resize((mWidth - Units(kButtonWidth)) / 2, mOkButton->mY + Units(10), Units(kButtonWidth),
                          mOkButton->mHeight);
    }
    mFirstButton = nullptr;

    // Passing this dialog lets the bar call StartFlash. Its own text is off because Draw writes
    // the title and the points to go. Creating the bar credits the game, so it must happen once
    // per game.
    mRankBar = new RankBarWidget(kBarWidthUnits, board, this, false);
    mRankBar->Move((mWidth - Units(kBarWidthUnits)) / 2, Units(225));
    AddWidget(mRankBar);
}

RankUpDialog::~RankUpDialog() { RemoveAllWidgets(true, false); }

void RankUpDialog::StartFlash() { mFlashCurve.SetCurve(kFlashCurve); }

RankUpDialog::TitleFlash RankUpDialog::GetTitleFlash()
{
    // The three curves are rebuilt on each call and read their position from mFlashCurve, which is
    // the only animation state kept between frames.
    CurvedVal pulse;
    CurvedVal glowScale;
    CurvedVal glowOpacity;
    pulse.SetCurve(kPulseCurve, &mFlashCurve);
    glowScale.SetCurve(kGlowScaleCurve, &mFlashCurve);
    glowOpacity.SetCurve(kGlowOpacityCurve, &mFlashCurve);
    return {static_cast<float>(pulse.GetOutValue()), static_cast<float>(glowScale.GetOutValue()),
            static_cast<float>(glowOpacity.GetOutValue())};
}

void RankUpDialog::Update() { OrvoDialog::Update(); }

void RankUpDialog::ButtonDepress(int id)
{
    OrvoDialog::ButtonDepress(id);
    StartClose();
}

void RankUpDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    const int cx = mWidth / 2;
    const int rank = mRankBar->GetDispRank();

    g->SetFont(GetFontById(FONT_DIALOG_SMALL_TEXT));
    g->SetColor(Color(80, 40, 20));
    g->WriteString(L"You have been promoted to:", cx, Units(150), -1, 0, true, 0, -1, -1);
    g->WriteString(L"Your next rank will be earned in:", cx, Units(420), -1, 0, true, 0, -1, -1);

    const int thousands = mRankBar->GetThousandsToGo();
    // The count is 0 while the bar holds at a new rank, and the line is then left out. The number
    // is whole thousands rounded up, so 11,200 points to go read as "12,000 Points".
    if (thousands > 0) {
        auto* font = dynamic_cast<ImageFont*>(GetFontById(FONT_GAMEOVER_DIALOG));
        if (font != nullptr) {
            // RankBarWidget::Draw gives the same font other layer colours, so they are set again
            // before this text is written.
            Utils::SetFontLayerColor(font, "GLOW", Color(192, 96, 48, 80));
            Utils::SetFontLayerColor(font, "OUTLINE", Color(64, 32, 16));
        }
        g->SetFont(font);
        g->SetColor(Color(255, 255, 255));
        g->WriteString(FormatNumber(thousands) + L",000 Points", cx, Units(475), -1, 0, true, 0, -1, -1);
    }

    const TitleFlash flash = GetTitleFlash();
    const std::wstring title = mRankBar->GetRankTitle(rank);
    const int baseline = Units(kTitleBaseline);
    // Both copies scale around this point, 20 units above the baseline, so they stay centred on
    // each other as they grow.
    const auto originY = static_cast<float>(Units(kTitleBaseline) - Units(20));

    auto* nameFont = dynamic_cast<ImageFont*>(GetFontById(FONT_RANKUP_NAME));
    g->SetFont(nameFont);
    g->SetColor(Color(255, 255, 255));
    g->PushState();
    // The scale belongs to the solid title alone; the pushed state is popped before the glowing
    // copy sets its own.
    g->SetScale(flash.mPulse, flash.mPulse, static_cast<float>(cx), originY);
    if (nameFont != nullptr) {
        Utils::SetFontLayerColor(nameFont, "GLOW", Color(192, 96, 48));
        Utils::SetFontLayerColor(nameFont, "OUTLINE", Color(80, 40, 20));
    }
    g->WriteString(title, cx, baseline, -1, 0, true, 0, -1, -1);
    g->PopState();

    g->PushState();
    g->SetScale(flash.mGlowScale, flash.mGlowScale, static_cast<float>(cx), originY);
    g->SetDrawMode(DrawMode_Additive);
    // Opacity 0 to 1 becomes alpha 0 to 255: 0.5 gives 127, and at 0 the additive copy adds
    // nothing to the picture.
    g->SetColor(Color(255, 255, 255, static_cast<int>(flash.mGlowOpacity * 255)));
    g->WriteString(title, cx, baseline, -1, 0, true, 0, -1, -1);
    g->PopState();
}

} // namespace Gliv
