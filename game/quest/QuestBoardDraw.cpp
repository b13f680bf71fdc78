// What a quest adds to the board's picture and its buttons: the quest title
// over the side panel, the frame of the goal's progress, the description
// plaque whose "- more -" line reopens the quest help, and the quest style of
// the hint, menu and reset buttons.

#include "game/app/OrvoApp.h"
#include "game/app/OrvoButton.h"
#include "game/app/Utils.h"
#include "game/board/BoardButtonIds.h"
#include "game/board/BoardDrawSupport.h"
#include "game/effects/Background.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoal.h"
#include "game/quest/QuestHelpDialog.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/SharedRenderTarget.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/WidgetManager.h"

#include <climits>

namespace Gliv {

using BoardDraw::AlphaByte;
using BoardDraw::DrawTextCentered;
using BoardDraw::Px;
using BoardDraw::PxF;

namespace {

constexpr int kQuestStyle = 3;
// The placements in the resource table are relative to a side panel at 400.
constexpr int kPanelPlacementX = 400;
// The description is wrapped to the plaque's middle and centred on it.
constexpr int kTextHalfWidth = 112;
constexpr int kTextBelowPlaqueTop = 80;
constexpr int kTextHeight = 120;
constexpr int kTextLineSpacing = 26;
// The invisible help area over the plaque.
constexpr int kHelpHalfWidth = 125;
constexpr int kHelpTop = 755;
constexpr int kHelpHeight = 120;
// The middle of the plate under the top widget's window.
constexpr int kScorePlateY = 371;
const wchar_t kMoreHovered[] = L"\n^FFD0FF^- more -";
const wchar_t kMore[] = L"\n^FF80FF^- more -";

ImageFont* LayeredFont(int id) { return dynamic_cast<ImageFont*>(GetFontById(id)); }

// The image at its placement, moved with the side panel and, for the pieces
// under the board's buttons, as far up or down as the buttons go.
void DrawPlaced(Graphics* g, int imageId, int sidePanelX, int shiftY = 0)
{
    Image* image = GetImageById(imageId);
    if (image == nullptr)
        return;
    g->DrawImage(image, Px(sidePanelX + GetImageOffsetXById(imageId) - kPanelPlacementX),
                 Px(GetImageOffsetYById(imageId) + shiftY));
}

} // namespace

void QuestBoard::DrawAll(ModalFlags* flags, Graphics* g)
{
    if (!IsZooming()) {
        Board::DrawAll(flags, g);
        return;
    }
    DrawZoomed(flags, g);
}

// Between the map and the screen the board is drawn scaled about the quest
// button's centre and faded: arriving, live over the map's picture; leaving,
// from the picture of the screen it left, over the live map.
void QuestBoard::DrawZoomed(ModalFlags* flags, Graphics* g)
{
    // Captured pictures start at the virtual screen's left edge.
    const int pictureX = mManager != nullptr ? mManager->mVirtualArea.mX - mX : -mX;
    DeviceImage* mapPicture = mMapPicture != nullptr ? mMapPicture->GetImage() : nullptr;
    if (mEnteringFromMap && mapPicture != nullptr)
        g->DrawImage(mapPicture, pictureX, -mY);
    const double scale = GetZoomScale();
    const double alpha = GetZoomAlpha();
    if (scale <= 0 || alpha <= 0)
        return;
    const bool centred = mZoomCentreX != 0 || mZoomCentreY != 0;
    const float centreX = centred ? PxF(static_cast<float>(mZoomCentreX)) : static_cast<float>(mWidth) / 2.0f;
    const float centreY = centred ? PxF(static_cast<float>(mZoomCentreY)) : static_cast<float>(mHeight) / 2.0f;
    g->PushState();
    g->SetColor(Color(255, 255, 255, AlphaByte(static_cast<float>(alpha))));
    g->PushColorMult();
    g->SetColor(Color::White);
    Utils::PushScale(g, static_cast<float>(scale), static_cast<float>(scale), centreX, centreY);
    DeviceImage* leaving = mReturningToMap ? GetScreenPicture() : nullptr;
    if (leaving != nullptr) {
        g->DrawImage(leaving, pictureX, -mY);
    } else {
        if (mEnteringFromMap && mBackground != nullptr) {
            g->PushState();
            g->Translate(mBackground->mX - mX, mBackground->mY - mY);
            mBackground->DrawAll(flags, g);
            g->PopState();
        }
        Board::DrawAll(flags, g);
        // The board's overlays grow with it.
        if (mManager != nullptr)
            mManager->FlushDeferredOverlayWidgets(INT_MAX);
    }
    Utils::PopScale(g);
    g->PopColorMult();
    g->PopState();
}

void QuestBoard::Draw(Graphics* g)
{
    if (mGoal != nullptr)
        mGoal->DrawPre(g);
    Board::Draw(g);
    if (!mSecretMode) {
        Font* font = GetFontById(FONT_DIALOG_HEADER);
        ImageFont* layered = LayeredFont(FONT_DIALOG_HEADER);
        if (layered != nullptr) {
            layered->PushLayerColor("OUTLINE", Color::Black);
            layered->PushLayerColor("GLOW", Color(0, 0, 0, 128));
        }
        if (font != nullptr) {
            const std::wstring title = GetQuestTitle();
            g->SetFont(font);
            g->SetColor(Color::White);
            g->DrawString(title, Px(GetSidePanelX()) - font->StringWidth(title) / 2, Px(GetTitleY()));
        }
        if (layered != nullptr) {
            layered->PopLayerColor("OUTLINE");
            layered->PopLayerColor("GLOW");
        }
    }
    // A subclass's own game elements were drawn by Board::Draw through the
    // hook; the frame and the gems go over the title here.
    if (mDrawGameElements) {
        if (mGoal != nullptr)
            mGoal->DrawGameElementsPre(g);
        Board::DrawGameElements(g);
        if (mGoal != nullptr)
            mGoal->DrawGameElementsPost(g);
    }
}

void QuestBoard::DrawTopWidget(Graphics* g)
{
    if (mGoal != nullptr && mGoal->DrawScore(g))
        return;
    DrawTopWidgetIcon(g);
    DrawLevelBar(g);
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, AlphaByte(GetBoardAlpha())));
    if (WantLevelBar())
        DrawPlaced(g, IMAGE_INGAMEUI_TOP_WIDGET_QUEST_BKG, GetSidePanelX());
    DrawPlaced(g, IMAGE_INGAMEUI_TOP_WIDGET_QUEST, GetSidePanelX());
    g->PopState();
}

void QuestBoard::DrawScore(Graphics* g)
{
    if (mGoal != nullptr && mGoal->DrawLevelProgress(g))
        return;
    if (!mSecretMode) {
        Board::DrawScore(g);
        return;
    }
    // A secret mode keeps the middle of the side panel for its own art (the
    // Butterflies flower stands there), so the score goes on the plate under
    // the top widget's window, which is drawn whenever the goal leaves the
    // score to the board.
    // The header font's pink outline and glow fill the hole of a small
    // digit (a 0 read as an I on the smallest art): on the dark plate a dark
    // rim keeps the strokes apart.
    ImageFont* layered = LayeredFont(FONT_DIALOG_HEADER);
    if (layered != nullptr) {
        layered->PushLayerColor("OUTLINE", Color::Black);
        layered->PushLayerColor("GLOW", Color(0, 0, 0, 128));
    }
    DrawTextCentered(g, GetFontById(FONT_DIALOG_HEADER), GetScoreText(), PxF(static_cast<float>(GetSidePanelX())),
                     PxF(static_cast<float>(kScorePlateY)), 1.0f, Color(255, 255, 255, AlphaByte(GetHudAlpha())));
    if (layered != nullptr) {
        layered->PopLayerColor("OUTLINE");
        layered->PopLayerColor("GLOW");
    }
}

void QuestBoard::DrawBottomWidget(Graphics* g)
{
    if (mBoardStyle != kQuestStyle) {
        Board::DrawBottomWidget(g);
        return;
    }
    // The plaque sits above the buttons and moves with them.
    const int shiftY = GetBottomWidgetOffset();
    DrawPlaced(g, IMAGE_INGAMEUI_BOTTOM_WIDGET_QUEST, GetSidePanelX(), shiftY);
    if (mDescription.empty())
        return;
    Font* font = GetFontById(FONT_QUEST_TEXT);
    if (font == nullptr)
        return;
    ImageFont* layered = LayeredFont(FONT_QUEST_TEXT);
    if (layered != nullptr) {
        layered->PushLayerColor("MAIN", Color::White);
        layered->PushLayerColor("GLOW", Color::Black);
    }
    const bool hovered = mHelpButton != nullptr && mHelpButton->mIsOver;
    const std::wstring text = mDescription + (hovered ? kMoreHovered : kMore);
    g->SetFont(font);
    const int width = Px(2 * kTextHalfWidth);
    const int spacing = Px(kTextLineSpacing);
    const int height = g->GetWordWrappedHeight(width, text, spacing);
    g->SetColor(Color::White);
    const TRect<int> rect(Px(GetSidePanelX() - kTextHalfWidth),
                          Px(GetImageOffsetYById(IMAGE_INGAMEUI_BOTTOM_WIDGET_QUEST) + shiftY + kTextBelowPlaqueTop) - height / 2,
                          width, Px(kTextHeight));
    g->WriteWordWrapped(rect, text, spacing, 0);
    g->SetColor(Color::White);
    if (layered != nullptr) {
        layered->PopLayerColor("MAIN");
        layered->PopLayerColor("GLOW");
    }
}

void QuestBoard::CreateButtons()
{
    if (mBoardStyle != kQuestStyle) {
        Board::CreateButtons();
        return;
    }
    auto made = [this](ButtonWidget* button) {
        button->mSkipDraw = true;
        button->ShowHandCursor(true);
        button->mHoverFadeInStep = 0.2;
        button->mHoverFadeOutStep = 0.1;
        AddWidget(button);
    };
    if (mHintButton == nullptr)
        made(mHintButton = new OrvoButton(kBoardHintButtonId, this));
    if (mMenuButton == nullptr)
        made(mMenuButton = new OrvoButton(kBoardMenuButtonId, this));
    if (mHelpButton == nullptr)
        made(mHelpButton = new ButtonWidget(kHelpButtonId, this));
    if (mResetButton == nullptr)
        made(mResetButton = new OrvoButton(kBoardResetButtonId, this));
    mModeButton = nullptr;
    LayoutButtons();
}

void QuestBoard::DeleteButtons()
{
    Board::DeleteButtons();
    if (mHelpButton == nullptr)
        return;
    RemoveWidget(mHelpButton);
    if (gOrvoApp != nullptr)
        gOrvoApp->SafeDeleteWidget(mHelpButton);
    else
        delete mHelpButton;
    mHelpButton = nullptr;
}

void QuestBoard::LayoutButtons()
{
    if (mBoardStyle != kQuestStyle) {
        Board::LayoutButtons();
        return;
    }
    const struct {
        OrvoButton* button;
        int image;
    } placed[] = {{mHintButton, IMAGE_INGAMEUI_HINT_BUTTON_QUEST},
                  {mMenuButton, IMAGE_INGAMEUI_MENU_BUTTON_QUEST},
                  {mResetButton, IMAGE_INGAMEUI_RESET_BUTTON_QUEST}};
    for (const auto& entry : placed) {
        if (entry.button == nullptr)
            continue;
        Image* image = GetImageById(entry.image);
        entry.button->mFaceImage = image;
        if (image != nullptr) {
            entry.button->mFaceRect = image->GetCelRect(0, 0);
            entry.button->mHoverRect = entry.button->mPressedRect = image->GetCelRect(0, 1);
        }
        entry.button->Resize(Px(GetSidePanelX() - kPanelPlacementX + GetImageOffsetXById(entry.image)),
                             Px(GetImageOffsetYById(entry.image) + GetBottomWidgetOffset()),
                             image != nullptr ? image->GetCelWidth() : 0, image != nullptr ? image->GetCelHeight() : 0);
    }
    if (mHelpButton != nullptr)
        mHelpButton->Resize(Px(GetSidePanelX() - kHelpHalfWidth), Px(kHelpTop + GetBottomWidgetOffset()),
                            Px(2 * kHelpHalfWidth), Px(kHelpHeight));
}

void QuestBoard::DrawButtons(Graphics* g)
{
    if (mBoardStyle != kQuestStyle) {
        Board::DrawButtons(g);
        return;
    }
    if (!WantDrawButtons())
        return;
    const float alpha = GetHudAlpha();
    const int slide = Px(static_cast<int>(GetHudSlideOffset()));
    for (OrvoButton* button : {mHintButton, mMenuButton, mResetButton}) {
        if (button == nullptr || !button->mVisible || button->mFaceImage == nullptr)
            continue;
        const float shown = alpha * button->mAlpha * (button->mDisabled ? 0.5f : 1.0f);
        if (shown <= 0)
            continue;
        // The lit cel fades in over the plain one as the mouse comes, and
        // shows whole while the button is held.
        const bool pressed = !button->mDisabled && button->mIsDown && button->mIsOver;
        const float lit = pressed ? 1.0f : button->mDisabled ? 0.0f : static_cast<float>(button->mHoverAlpha);
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, AlphaByte(shown)));
        g->DrawImage(button->mFaceImage, button->mX, button->mY + slide, button->mFaceRect);
        if (lit > 0) {
            g->SetColor(Color(255, 255, 255, AlphaByte(shown * lit)));
            g->DrawImage(button->mFaceImage, button->mX, button->mY + slide, button->mHoverRect);
        }
        g->PopState();
    }
}

void QuestBoard::ButtonDepress(int id)
{
    if (!IsGameInProgress())
        return;
    if (id == kHelpButtonId) {
        if (gOrvoApp != nullptr && gOrvoApp->mProfile != nullptr)
            gOrvoApp->mProfile->SetTutorialFlag(mQuestId, true);
        OpenQuestHelp();
    }
    Board::ButtonDepress(id);
}

} // namespace Gliv
