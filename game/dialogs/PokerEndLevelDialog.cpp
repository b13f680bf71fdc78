/*
 * Shows the results of a poker game: four statistics and a bar chart of how often each kind of
 * hand was made. The constructor copies the numbers from the board, and drawing works from those
 * copies. The statistics are drawn in two passes, labels and values, that share GetStatValues.
 * DrawChart asks GetChartScale for a round axis, draws its ticks, then sizes each bar with
 * GetBarLength, which grows with mScoreCurve.
 */
#include "game/dialogs/PokerEndLevelDialog.h"

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDrawing.h"
#include "game/modes/PokerBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Chart positions in units. The axis width is the bar width plus the stub, 910 + 10 = 920, so a
// full bar ends exactly at the last tick.
constexpr int kValueRight = 760;
constexpr int kAxisLeft = 430;
constexpr int kAxisWidth = 920;
constexpr int kBarWidth = 910;
constexpr int kBarStub = 10;
constexpr int kFirstRowY = 760;
constexpr int kRowStep = 45;

struct HandRow {
    const wchar_t* mName;
    Color mColor;
};

// Indexed together with mHandTypeCounts, so the rows must keep the order in which the board counts
// its hands.
const HandRow kRows[PokerEndLevelDialog::kHandTypeCount] = {
    {L"Pair", Color(255, 128, 128)},        {L"Spectrum", Color(255, 192, 128)},
    {L"Two Pair", Color(255, 255, 128)},    {L"3 of a Kind", Color(128, 255, 128)},
    {L"Full House", Color(128, 192, 255)},  {L"4 of a Kind", Color(255, 128, 255)},
    {L"Flush", Color(255, 255, 255)},
};

int NamedId(const char* name) { return GetResourceIdByName(name); }

// Acts on the font currently set in g, so SetFont must come first. A font that is not an ImageFont
// is left alone.
void SetOutline(Graphics* g) {
    if (auto* font = dynamic_cast<ImageFont*>(g->GetFont()))
        Utils::SetFontLayerColor(font, "OUTLINE", Color(85, 34, 17));
}

} // namespace

PokerEndLevelDialog::PokerEndLevelDialog(PokerBoard* board)
    : EndLevelDialog(board), mBestHandScore(board->mBestHandValue), mHandCount(board->mHandsPlayed),
      mSkullsBusted(board->mSkullsBusted), mSkullCoinFlips(board->GetStat(kStatCoinFlips)) {
    std::copy(std::begin(board->mHandCounts), std::end(board->mHandCounts), mHandTypeCounts);
    // Takes the keyboard focus as soon as the dialog exists.
    if (gOrvoApp != nullptr && gOrvoApp->mWidgetManager != nullptr)
        gOrvoApp->mWidgetManager->SetFocus(this);
}

PokerEndLevelDialog::~PokerEndLevelDialog() = default;

void PokerEndLevelDialog::Update() { EndLevelDialog::Update(); }

void PokerEndLevelDialog::DrawContent(Graphics* g) { EndLevelDialog::DrawContent(g); }

// Picks an axis that ends on a whole step at or above the largest count. Up to 10 the axis ends at
// that count itself, and with no hands at all the default scale is returned.
PokerEndLevelDialog::ChartScale PokerEndLevelDialog::GetChartScale(const int counts[kHandTypeCount]) {
    int top = 0;
    for (int i = 0; i < kHandTypeCount; ++i)
        top = std::max(top, counts[i]);
    ChartScale scale;
    if (top == 0)
        return scale;
    if (top <= 10) {
        scale.mMax = top;
        return scale;
    }
    // t is the largest count divided by ten, rounded up. A step of 2 serves t = 2, and beyond that
    // the step is the next multiple of 5 above t. A count of 17 gives t = 2, step 2 and top 18; 34
    // gives t = 4, step 5 and top 35; 73 gives t = 8, step 10 and top 80. The step is never below
    // t, so there are at most ten steps.
    const int t = (top - 1) / 10 + 1;
    scale.mStep = t == 2 ? 2 : (t / 5) * 5 + 5;
    scale.mMax = ((top - 1) / scale.mStep + 1) * scale.mStep;
    return scale;
}

// The stub is added after scaling by s, so a row with no hands still shows 10 units. With count 5,
// an axis of 10 and s at 0.5, the length is 5 * 91 * 0.5 + 10 = 237 after truncation.
int PokerEndLevelDialog::GetBarLength(int count, int axisMax, double s) {
    const float a = static_cast<float>(count) * (static_cast<float>(kBarWidth) / static_cast<float>(axisMax));
    return static_cast<int>(static_cast<double>(a) * s + kBarStub);
}

// The order must match kLabels in DrawStatLabels, since both passes pair them by row number.
std::array<int, PokerEndLevelDialog::kStatRows> PokerEndLevelDialog::GetStatValues() const {
    return {mBestHandScore, mHandCount, mSkullsBusted, mSkullCoinFlips};
}

void PokerEndLevelDialog::DrawStatLabels(Graphics* g) {
    static const wchar_t* const kLabels[] = {L"Best Hand", L"Number of Hands", L"Skulls Busted", L"Skull Coin Flips"};
    const std::array<int, kStatRows> values = GetStatValues();
    for (int row = 0; row < kStatRows; ++row)
        WriteStatLabel(g, row, kLabels[row], kValueRight, FormatNumber(values[row]));
}

void PokerEndLevelDialog::DrawStatValues(Graphics* g) {
    const std::array<int, kStatRows> values = GetStatValues();
    for (int row = 0; row < kStatRows; ++row)
        WriteStatValue(g, row, kValueRight, FormatNumber(values[row]));
}

void PokerEndLevelDialog::DrawPicture(Graphics* g) {
    // The base picture goes first so that the chart lies on top of it.
    EndLevelDialog::DrawPicture(g);
    DrawChart(g);
}

void PokerEndLevelDialog::DrawChart(Graphics* g) {
    EndLevelDrawing::DrawBox(g, NamedId("IMAGE_GAMEOVER_DARKER_BOX"), 197, 670, 1200, 400);
    const ChartScale scale = GetChartScale(mHandTypeCounts);
    EndLevelDrawing::DrawBox(g, NamedId("IMAGE_GAMEOVER_DARKEST_BOX"), 425, 725, 930, 325);

    // Units per hand: with a top of 20 it is 46, which puts the tick for 10 at 430 + 460 = 890.
    // Both members of the scale must be above zero, the default one included, because mMax divides
    // here and mStep advances the loop.
    const float unit = static_cast<float>(kAxisWidth) / static_cast<float>(scale.mMax);
    const Color axisColor(255, 170, 102);
    for (int v = 0; v <= scale.mMax; v += scale.mStep) {
        const int x = kAxisLeft + static_cast<int>(static_cast<float>(v) * unit);
        g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG_MED));
        SetOutline(g);
        g->SetColor(axisColor);
        g->WriteString(FormatNumber(v), Units(x), Units(715), -1, 0, true, 0, -1, -1);
        g->DrawLine(Units(x), Units(730) - Units(10), Units(x), Units(1045));
    }

    Image* bar = GetImageById(NamedId("IMAGE_GAMEOVER_HORIZONTAL_BAR"));
    Image* overlay = GetImageById(NamedId("IMAGE_GAMEOVER_HORIZONTAL_BAR_OVERLAY"));
    // Read once, so that the bars of one frame are all at the same stage of growth.
    const double s = mScoreCurve.GetOutValue();
    for (int i = 0; i < kHandTypeCount; ++i) {
        const int y = kFirstRowY + kRowStep * i;
        g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG_MED));
        SetOutline(g);
        g->SetColor(Color(255, 255, 255));
        g->WriteString(kRows[i].mName, Units(400), Units(y), -1, 1, true, 0, -1, -1);

        const int length = GetBarLength(mHandTypeCounts[i], scale.mMax, s);
        // The saved state keeps the row's tint and the additive mode from reaching the next row's
        // text.
        g->PushState();
        g->SetColor(kRows[i].mColor);
        g->SetColorizeImages(true);
        if (bar != nullptr)
            g->DrawImageBox(TRect<int>(Units(kAxisLeft), Units(y) - Units(30), Units(length), bar->GetHeight()), bar);
        // The overlay is added in white over the tinted bar, so it brightens the row's colour
        // without replacing it.
        g->SetDrawMode(DrawMode_Additive);
        g->SetColor(Color(255, 255, 255));
        if (overlay != nullptr)
            g->DrawImageBox(TRect<int>(Units(kAxisLeft), Units(y) - Units(30), Units(length), overlay->GetHeight()),
                            overlay);
        g->PopState();
    }
    g->SetColor(Color(255, 255, 255));
}

} // namespace Gliv
