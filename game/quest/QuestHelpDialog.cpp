/*
 * Builds, lays out and draws a quest's help window. The constructor reads the title, help text and
 * time limit from the current quest board, reserves room for a stopwatch on timed quests, then
 * sizes and places the window. Draw adds the stopwatch under the same time-limit test, so the
 * reserved room and the clock go together. Without a quest board the window still opens, with the
 * fallback text and no clock.
 */
#include "game/quest/QuestHelpDialog.h"

#include "framework/DialogButton.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/BoardDrawSupport.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/Widget.h"

#include <cstdio>

namespace Gliv {

using BoardDraw::Px;

namespace {

// Opens and closes over 40 updates, zooming from and to the description
// panel it was opened from.
const char kZoomCurve[] = "b+0,1,0.025,1,####         ~~###";
constexpr int kWidth = 1000;
// Room on the right of the text for the stopwatch.
constexpr int kClockInset = 180;
// The stopwatch's centre, left of the right edge.
constexpr int kClockFromRight = 170;
constexpr int kTimeBelowCentre = 30;
constexpr int kRaise = 100;
constexpr int kZoomCentreY = 820;
constexpr int kOkWidth = 200;
// Over the board's own overlays.
constexpr int kOverlayPriority = 100;

// A missing board or key gives an empty string, so an absent HelpText and an empty one both end in
// the fallback text.
std::wstring Param(QuestBoard* board, const char* key)
{
    if (board == nullptr)
        return {};
    const auto found = board->mParams.find(key);
    return found != board->mParams.end() ? found->second : std::wstring();
}

int TimeLimit(QuestBoard* board) { return board != nullptr ? board->GetTimeLimit() : 0; }

} // namespace

const wchar_t QuestHelpDialog::kMissingHelpText[] =
    L"This Quest needs help text. Insert a HelpText parameter in the appropriate quest .XML file";

QuestHelpDialog::QuestHelpDialog()
    : OrvoDialog(GetImageById(IMAGE_DIALOG_BACKGROUND), GetImageById(IMAGE_DIALOG_BUTTON), kDialogId, true, L"", L"",
                 L"", ButtonMode_Footer)
{
    mAllowEscape = true;
    if (gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr)
        mQuestBoard = dynamic_cast<QuestBoard*>(gOrvoApp->mBoard);
    // The quest's texts are shown as they stand.
    mHeader = Param(mQuestBoard, "Title");
    mLines = Param(mQuestBoard, "HelpText");
    if (mLines.empty())
        mLines = kMissingHelpText;
    if (mFirstButton != nullptr)
        mFirstButton->mLabel = L"OK";
    mBodyAlign = -1;
    mZoomCurve.SetCurve(kZoomCurve);
    if (gOrvoApp != nullptr)
        gOrvoApp->AddDialog(this);
    // The inset must be widened before GetPreferredHeight is asked, so the height can allow for
    // text wrapped in the narrower space.
    if (TimeLimit(mQuestBoard) > 0)
        mBodyInsets.mRight += Px(kClockInset);
    const int width = Px(kWidth);
    const int height = GetPreferredHeight(width);
    Resize(mX, mY, width, height);
    // The board's middle is in design units and goes through Px; mHeight is used as it stands. At
    // a scale of one, a middle of 900 puts the left edge at 900 - 500 = 400.
    if (mQuestBoard != nullptr)
        Move(Px(mQuestBoard->GetBoardMidX()) - width / 2, mQuestBoard->mHeight / 2 - height / 2 - Px(kRaise));
    mZoomCenterX = Px(mQuestBoard != nullptr ? mQuestBoard->GetSidePanelX() : 250);
    mZoomCenterY = Px(kZoomCentreY);
    mOverlayFlushPriority = kOverlayPriority;
}

QuestHelpDialog::~QuestHelpDialog() { RemoveAllWidgets(true, false); }

void QuestHelpDialog::Resize(int x, int y, int width, int height)
{
    Widget::Resize(x, y, width, height);
    if (mFirstButton == nullptr)
        return;
    Image* face = GetImageById(IMAGE_DIALOG_BUTTON);
    const int buttonHeight = face != nullptr ? face->GetCelHeight() : mFirstButton->mHeight;
    // The button is centred and sits on the bottom insets: at a scale of one, a width of 1000 puts
    // its left edge at 500 - 100 = 400.
    mFirstButton->Resize(width / 2 - Px(kOkWidth / 2), height - mBodyInsets.mBottom - mSkinInsets.mBottom - buttonHeight,
                         Px(kOkWidth), buttonHeight);
}

std::wstring QuestHelpDialog::FormatTimeLimit(int seconds)
{
    // Minutes are not split into hours: 90 gives 1:30 and 3600 gives 60:00.
    wchar_t text[32];
    std::swprintf(text, 32, L"%d:%02d", seconds / 60, seconds % 60);
    return text;
}

void QuestHelpDialog::Draw(Graphics* g)
{
    OrvoDialog::Draw(g);
    const int limit = TimeLimit(mQuestBoard);
    if (limit <= 0)
        return;
    const float cx = static_cast<float>(mWidth - Px(kClockFromRight));
    if (Image* clock = GetImageById(IMAGE_CLOCK_ICON))
        Utils::DrawImageCentered(g, clock, cx, static_cast<float>(mHeight / 2));
    Font* font = GetFontById(FONT_STOPWATCH);
    if (font == nullptr)
        return;
    auto* layered = dynamic_cast<ImageFont*>(font);
    // The colours are pushed on the font itself, not on g, so both must be popped after the text
    // is drawn; do not return in between.
    if (layered != nullptr) {
        layered->PushLayerColor("OUTLINE", Color::Black);
        layered->PushLayerColor("GLOW", Color::Black);
    }
    const std::wstring text = FormatTimeLimit(limit);
    g->SetFont(font);
    g->SetColor(Color::White);
    // Half the text's width is taken off to centre it on the clock.
    g->DrawString(text, static_cast<int>(cx) - font->StringWidth(text) / 2, mHeight / 2 + Px(kTimeBelowCentre));
    if (layered != nullptr) {
        layered->PopLayerColor("OUTLINE");
        layered->PopLayerColor("GLOW");
    }
}

} // namespace Gliv
