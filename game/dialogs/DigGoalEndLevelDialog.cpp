/*
 * Shows what a dig game collected: a score title, two boxes with statistics and top scores, and a
 * panel of three growing bars with artifact icons. The figures are copied from the board's goal
 * into mTreasure, which is refreshed while the board lives and kept afterwards. Drawing the panel
 * also records the bar and icon rectangles and the sparkle area. Update then uses these for
 * tooltips and sparkles, so both follow the panel as last drawn. The score curve drives the
 * counting score, the bar lengths and the fading in of shares and icons.
 */
#include "game/dialogs/DigGoalEndLevelDialog.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "foundation/Transform2D.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/board/Board.h"
#include "game/dialogs/DialogUnits.h"
#include "game/dialogs/EndLevelDrawing.h"
#include "game/dialogs/TooltipManager.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectTypes.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/GameStats.h"
#include "game/quest/DigGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

const wchar_t* const kKindTitles[DigGoalEndLevelDialog::kKindCount] = {L"Gold Collected", L"Diamonds Collected",
                                                                        L"Artifacts Collected"};
const int kKindBars[DigGoalEndLevelDialog::kKindCount] = {IMAGE_GAMEOVER_DIG_BAR_GOLD, IMAGE_GAMEOVER_DIG_BAR_GEMS,
                                                          IMAGE_GAMEOVER_DIG_BAR_TREASURE};
const Color kKindColors[DigGoalEndLevelDialog::kKindCount] = {Color(255, 255, 0), Color(176, 255, 255),
                                                              Color(255, 255, 255)};

const Color kWhite(255, 255, 255);
const Color kClear(0, 0, 0, 0);
const Color kLabelColor(255, 203, 88);

// The bars start inside their panel (drawn at 195, its border and rounded
// corners reaching some 40 units in), not on its border.
constexpr int kBarX = 236;
constexpr int kBarTop = 780;
// The artifact icons lie along the bar, from a little way past its start.
constexpr int kIconsLeft = kBarX + 12;
// The share is written this far short of the bar's end.
constexpr int kShareBack = 73;
constexpr int kBarStep = 92;
constexpr int kAmountRight = 1380;
constexpr int kAmountBaseline = 840;
constexpr int kIconRowY = 1010;
constexpr int kStatStep = 48;
// One sparkle per update on average for every 20000 units of area width.
constexpr int kSparkleOdds = 20000;

// Money with thousands separators; totals beyond an int are not expected
// from the goal, but are shown clamped rather than wrapped.
std::wstring Money(int64_t value) {
    const int64_t clamped = std::clamp<int64_t>(value, INT32_MIN, INT32_MAX);
    return L"$" + FormatNumber(static_cast<int>(clamped));
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so two
// rectangles that touch are not both hit.
bool Hit(const TRect<int>& rect, int x, int y) {
    return rect.mX <= x && x < rect.mX + rect.mWidth && rect.mY <= y && y < rect.mY + rect.mHeight;
}

} // namespace

DigGoalEndLevelDialog::DigGoalEndLevelDialog(Board* board) : EndLevelDialog(board) {
    // Taken at once, so that GetTreasure has figures to return even if the board goes before its
    // first call.
    mTreasure = ReadTreasure(board, GetDigGoal(board));
    mEffects = new EffectsManager(nullptr);
    AddWidget(mEffects);
    mEffects->Resize(0, 0, Units(1600), Units(1200));
    mEffects->mAcceptsMouse = false;
    // The zoom would make the layer clickable again; it covers the buttons.
    mKeepMouseWidgets.push_back(mEffects);
}

DigGoalEndLevelDialog::~DigGoalEndLevelDialog() = default;

// Gives null when the board is not a quest board or its goal is of another kind; ReadTreasure
// accepts that.
DigGoal* DigGoalEndLevelDialog::GetDigGoal(Board* board) {
    auto* quest = dynamic_cast<QuestBoard*>(board);
    return quest != nullptr ? dynamic_cast<DigGoal*>(quest->mGoal) : nullptr;
}

// Needs a live board, but the goal may be null: then only the score is filled in. The found list
// holds indexes into the goal's artifacts, and an index outside that list is skipped, so the
// result can hold fewer artifacts than were listed.
DigGoalEndLevelDialog::Treasure DigGoalEndLevelDialog::ReadTreasure(Board* board, DigGoal* goal) {
    Treasure treasure;
    treasure.mScore = board->mPoints;
    if (goal == nullptr)
        return treasure;
    for (int kind = 0; kind < kKindCount; ++kind)
        treasure.mTotals[kind] = goal->mCollected[kind];
    for (int index : goal->mArtifactsFound) {
        if (index < 0 || index >= static_cast<int>(goal->mArtifacts.size()))
            continue;
        const DigGoal::ArtifactData& data = goal->mArtifacts[static_cast<size_t>(index)];
        // The value is widened before the multiplication, so a large product does not overflow an
        // int.
        treasure.mArtifacts.push_back(
            {data.mDisplayName, static_cast<int64_t>(data.mValue) * goal->mArtifactBaseValue, data.mImageId});
    }
    treasure.mDepthRows = goal->GetCurrentDepth();
    return treasure;
}

// Returns a reference to the one stored copy, which a later call may overwrite. Callers may hold
// the reference across such a call, but not a pointer or iterator into its artifact list.
const DigGoalEndLevelDialog::Treasure& DigGoalEndLevelDialog::GetTreasure() {
    // Once the board is gone (MAIN MENU's exit can end before the closing
    // zoom), the pointer is not followed again.
    if (gOrvoApp != nullptr && gOrvoApp->mBoard != nullptr &&
        dynamic_cast<Board*>(gOrvoApp->mBoard) == mBoard)
        mTreasure = ReadTreasure(mBoard, GetDigGoal(mBoard));
    return mTreasure;
}

// The fullest bar is 950 units long and an empty one 190, so even a zero total leaves a visible
// bar. At art height 1200, a total of 500 against a max of 1000 gives 380 + 190 = 570. The max
// must not be zero.
int DigGoalEndLevelDialog::GetBarLength(int64_t total, int64_t max) {
    const double extra = static_cast<double>(Units(760)) * static_cast<double>(total) / static_cast<double>(max);
    return static_cast<int>(extra) + Units(190);
}

// Rounds to the nearest whole percent: 2 of 3 gives 66.67 + 0.5, cut to 67. Each share is rounded
// by itself, so three equal totals read 33 each and add up to 99. The sum must not be zero.
int DigGoalEndLevelDialog::GetShare(int64_t total, int64_t sum) {
    return static_cast<int>(static_cast<double>(total) * 100.0 / static_cast<double>(sum) + 0.5);
}

// Icons shrink as they crowd, between scale 0.5 and 0.25, and split into two rows near the lower
// end. At art height 1200 a bar of 950 leaves room for 815: 5 icons give 0.615, held at 0.5; 10
// give 0.48 in one row; 20 give 0.21, raised to 0.25 in two rows.
DigGoalEndLevelDialog::IconLayout DigGoalEndLevelDialog::GetIconLayout(size_t count, int barLength) {
    const int room = barLength - Units(135);
    // Without this test the division below would be by zero or turn the crowding term negative.
    if (room <= 0)
        return {0.25, true};
    const double scale =
        0.75 - static_cast<double>(count) / room * (static_cast<double>(ArtHeight()) * 22.0 / 1200.0);
    if (scale > 0.5)
        return {0.5, false};
    if (scale < 0.25)
        return {0.25, true};
    return {scale, scale < 0.26};
}

// Divides the width into equal parts and centres an icon in each: with 4 icons and a width of 400
// the offsets are 50, 150, 250 and 350. With two rows, each pair shares a column, the even index
// above and the odd one below; 5 icons take 3 columns and the last stands alone in the upper row.
TPoint<int> DigGoalEndLevelDialog::GetIconCentre(size_t index, size_t count, int currentLength, bool twoRows) {
    const double width = currentLength - Units(135);
    if (!twoRows) {
        const double along = width * (static_cast<double>(index) + 0.5) / static_cast<double>(count);
        return {Units(kIconsLeft) + static_cast<int>(along), Units(kIconRowY)};
    }
    const double columns = static_cast<double>((count + 1) / 2);
    const int x = Units(kIconsLeft) + static_cast<int>(width * (static_cast<double>(index / 2) + 0.5) / columns);
    return {x, index % 2 == 0 ? Units(kIconRowY) - Units(20) : Units(kIconRowY) + Units(20)};
}

// Turns a pixel length back into design units. A bar of 105 units or less gives zero or a negative
// width, which SpawnSparkle takes as no area.
int DigGoalEndLevelDialog::GetSparkleWidth(int currentLength) {
    return static_cast<int>(currentLength / (ArtHeight() / 1200.0) - 105);
}

// Each row counts as ten metres, and the fraction is dropped before multiplying: 12.7 rows read
// 120 m.
std::wstring DigGoalEndLevelDialog::FormatDepth(double rows) {
    return FormatNumber(10 * static_cast<int>(rows)) + L" m";
}

// Of equal values the later artifact wins, and one worth 0 still replaces the placeholder. The
// placeholder comes back for an empty list, with image id -1.
DigGoalEndLevelDialog::Artifact DigGoalEndLevelDialog::GetBestTreasure(const std::vector<Artifact>& artifacts) {
    Artifact best{L"No Treasures", 0, -1};
    for (const Artifact& artifact : artifacts)
        if (artifact.mValue >= best.mValue)
            best = artifact;
    return best;
}

void DigGoalEndLevelDialog::Update() {
    EndLevelDialog::Update();
    // The mouse position is read from the manager, so there is nothing to ask for without one.
    if (mManager != nullptr)
        RequestTooltips();
    SpawnSparkle();
}

// Tests the mouse against the rectangles of the last drawing. The loops check both list sizes
// because the treasure may have been read again since then.
void DigGoalEndLevelDialog::RequestTooltips() {
    auto* tooltips = gOrvoApp != nullptr ? dynamic_cast<TooltipManager*>(gOrvoApp->mTooltipManager) : nullptr;
    if (tooltips == nullptr)
        return;
    const int mx = mManager->mLastMouseX;
    const int my = mManager->mLastMouseY;
    const Treasure& treasure = GetTreasure();
    const auto request = [&](const TRect<int>& rect, const std::wstring& title, int64_t amount) {
        tooltips->RequestTooltip(this, title, Money(amount),
                                 TPoint<int>(rect.mX + rect.mWidth / 2, rect.mY + Units(20)), Units(400), 1, 25,
                                 nullptr, nullptr, 0, -1);
    };
    // The position in the list is the kind: the bars are added in that order, and only the last
    // one, for artifacts, can be left out.
    for (size_t i = 0; i < mBarRects.size() && i < kKindCount; ++i) {
        if (Hit(mBarRects[i], mx, my)) {
            request(mBarRects[i], kKindTitles[i], treasure.mTotals[i]);
            break;
        }
    }
    for (size_t i = 0; i < mArtifactRects.size() && i < treasure.mArtifacts.size(); ++i) {
        if (Hit(mArtifactRects[i], mx, my)) {
            request(mArtifactRects[i], treasure.mArtifacts[i].mName, treasure.mArtifacts[i].mValue);
            break;
        }
    }
}

void DigGoalEndLevelDialog::SpawnSparkle() {
    const int width = mSparkleArea[2];
    const int height = mSparkleArea[3];
    // The chance is width in 20000, so a width of 600 gives about 3 percent per update. The size
    // tests come first and also keep the remainders below from dividing by zero.
    if (width <= 0 || height <= 0 || Rand() % kSparkleOdds >= width)
        return;
    Effect* sparkle = mEffects->AllocEffect(TYPE_SPARKLE);
    sparkle->mDY *= 0.25f;
    sparkle->mX = static_cast<float>(mSparkleArea[0] + Rand() % width);
    sparkle->mY = static_cast<float>(mSparkleArea[1] + Rand() % height);
    sparkle->mColor = kWhite;
    sparkle->mAdditive = true;
    sparkle->mDScale = 0.015f;
    // Dropping the sign keeps the scale from falling below 0.3.
    sparkle->mScale = std::fabs(Utils::RandFloatSigned()) * 0.2f + 0.3f;
    mEffects->AddEffect(sparkle);
}

// Appends the figures behind the picture to what the key already holds. Depth goes in as
// thousandths, so 12.5 rows become 12500, and the artifacts are represented by their number.
void DigGoalEndLevelDialog::AddToPictureKey(std::vector<int64_t>* key) {
    const Treasure& treasure = GetTreasure();
    key->insert(key->end(), {treasure.mScore, treasure.mTotals[0], treasure.mTotals[1], treasure.mTotals[2],
                             static_cast<int64_t>(treasure.mArtifacts.size()),
                             static_cast<int64_t>(treasure.mDepthRows * 1000.0), mStats[kStatSecondsPlayed], mStats[kStatBestMove]});
}

void DigGoalEndLevelDialog::DrawPicture(Graphics* g) {
    const Treasure& treasure = GetTreasure();
    // A layer's colour pushed later is multiplied into this one: a clear glow
    // here would put out the glow of the new top-score row. Every other text
    // of the dialog clears its glow itself.
    EndLevelDrawing::SetDialogFontColors(g, kWhite, kWhite, kWhite);
    EndLevelDrawing::DrawBox(g, IMAGE_GAMEOVER_DIALOG, 85, 0, 1430, 1200);
    EndLevelDrawing::DrawPlaced(g, IMAGE_GAMEOVER_STAMP, -160, 0);
    g->SetColor(kWhite);
    const double s = mScoreCurve.GetOutValue();
    // The score counts up with the curve: 20000 at a curve value of 0.5 is written as 10000.
    EndLevelDrawing::DrawScoreTitle(g, L"Treasure Excavated:",
                                    Money(static_cast<int64_t>(static_cast<double>(treasure.mScore) * s)));
    g->SetColor(kWhite);
    DrawContent(g);
    DrawTreasurePanel(g);
}

void DigGoalEndLevelDialog::DrawContent(Graphics* g) {
    g->PushState();
    EndLevelDrawing::DrawBox(g, IMAGE_GAMEOVER_SECTION_LABEL, 195, 385, 600, -1);
    EndLevelDrawing::DrawAt(g, IMAGE_GAMEOVER_DIG_BOX, 195, 720);
    g->PopState();
    g->SetColor(kWhite);
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    {
        EndLevelDrawing::FontLayers layers(g->GetFont(),
                                           {{"Main", Color(136, 72, 24)}, {"OUTLINE", kWhite}, {"GLOW", kClear}});
        g->WriteString(L"Treasure Found:", Units(800), Units(766), -1, 0, true, 0, -1, -1);
    }
    // Each box has its own pushed state, so the shift of 8 units does not add up for the second
    // one.
    for (bool topScores : {false, true}) {
        g->PushState();
        g->Translate(0, -Units(8));
        if (topScores)
            DrawTopScoresBox(g);
        else
            DrawStatisticsBox(g);
        g->PopState();
    }
}

void DigGoalEndLevelDialog::DrawStatLabels(Graphics* g) {
    g->PushState();
    g->SetColor(kWhite);
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    EndLevelDrawing::FontLayers layers(g->GetFont(), {{"Outline", Color(64, 64, 0)}, {"Glow", kClear}});
    g->SetColor(kLabelColor);
    g->Translate(Units(230), Units(450));
    // The order must match the values in DrawStatValues; both start at 450 and step by 48, which
    // puts the rows at 450, 498, 546 and 594.
    const wchar_t* const labels[] = {L"Max Depth", L"Total Time", L"Best Move", L"Best Treasure"};
    for (int row = 0; row < 4; ++row)
        g->WriteString(labels[row], 0, row * Units(kStatStep), -1, -1, true, 0, -1, -1);
    g->PopState();
}

void DigGoalEndLevelDialog::DrawStatValues(Graphics* g) {
    const Treasure& treasure = GetTreasure();
    g->PushState();
    g->SetColor(kWhite);
    g->SetFont(GetFontById(FONT_GAMEOVER_DIALOG));
    {
        EndLevelDrawing::FontLayers layers(g->GetFont(), {{"Outline", Color(64, 64, 0)}, {"Glow", kClear}});
        g->SetColor(kLabelColor);
        g->Translate(Units(545), Units(450));
        const int right = Units(220);
        const Artifact best = GetBestTreasure(treasure.mArtifacts);
        const std::wstring values[] = {FormatDepth(treasure.mDepthRows), FormatMinutes(mStats[kStatSecondsPlayed]),
                                       L"$" + FormatNumber(mStats[kStatBestMove]), Money(best.mValue)};
        for (int row = 0; row < 4; ++row)
            g->WriteString(values[row], right, row * Units(kStatStep), -1, 1, true, 0, -1, -1);
        // The name of the best treasure takes a fifth line below its value, at 450 + 4 * 48 = 642.
        g->WriteString(WStrFormat(L"(%s)", best.mName.c_str()), -Units(40), 4 * Units(kStatStep), -1, 0, true, 0,
                       -1, -1);
    }
    g->PopState();
}

// Draws the bars at the length the curve allows and rebuilds the hit rectangles as it goes. These
// are cleared before the early return, so an empty panel leaves no tooltips behind.
void DigGoalEndLevelDialog::DrawTreasurePanel(Graphics* g) {
    const Treasure& treasure = GetTreasure();
    const int64_t max = std::max<int64_t>({0, treasure.mTotals[0], treasure.mTotals[1], treasure.mTotals[2]});
    const int64_t sum = treasure.mTotals[0] + treasure.mTotals[1] + treasure.mTotals[2];
    const double s = mScoreCurve.GetOutValue();
    EndLevelDrawing::FontLayers layers(g->GetFont(), {{"Outline", Color(64, 64, 0)}, {"Glow", kClear}});
    mBarRects.clear();
    mArtifactRects.clear();
    // A positive max is also what GetBarLength needs for its division.
    if (max <= 0)
        return;
    for (int kind = 0; kind < kKindCount; ++kind) {
        const int64_t total = treasure.mTotals[kind];
        const int full = GetBarLength(total, max);
        const int current = static_cast<int>(full * s);
        const int rowTop = Units(kBarStep) * kind;
        if (kind == 1) {
            // The area is held in design units, unlike the pixel rectangles below. Only the middle
            // bar, the diamonds, sparkles, and the area widens as that bar grows.
            mSparkleArea[0] = kBarX;
            mSparkleArea[1] = 882;
            mSparkleArea[2] = GetSparkleWidth(current);
            mSparkleArea[3] = 68;
        }
        if (Image* bar = GetImageById(kKindBars[kind]); bar != nullptr && current > 0) {
            // The picture's own left end and as much of its right end as
            // the length leaves: both ends rounded at every length.
            const int shown = std::min(current, bar->GetWidth());
            // For a picture 400 wide and a current length of 101, the left piece is 50 and the
            // right piece 51, the latter cut from column 349 on. A length beyond the picture's
            // width shows the whole picture and no more.
            const int left = shown / 2;
            const int right = shown - left;
            const int x = Units(kBarX);
            const int y = rowTop + Units(kBarTop);
            g->DrawImage(bar, x, y, TRect<int>(0, 0, left, bar->GetHeight()));
            g->DrawImage(bar, x + left, y, TRect<int>(bar->GetWidth() - right, 0, right, bar->GetHeight()));
        }
        const int baseline = rowTop + Units(kAmountBaseline);
        g->SetColor(kKindColors[kind]);
        g->WriteString(Money(total), Units(kAmountRight), baseline, -1, 1, true, 0, -1, -1);
        Color faded = kKindColors[kind];
        // The share stays invisible up to a curve value of 0.45, is at half strength at 0.7 and
        // full from 0.95.
        faded.mAlpha = static_cast<int>(faded.mAlpha * std::clamp(2.0 * s - 0.9, 0.0, 1.0));
        g->SetColor(faded);
        g->WriteString(WStrFormat(L"%d%%", GetShare(total, sum)), Units(kBarX - kShareBack) + current, baseline, -1,
                       0, true, 0, -1, -1);
        // The artifacts bar gets a rectangle of its own only when no icons lie on it; otherwise
        // each icon has one.
        if (kind != 2 || treasure.mArtifacts.empty()) {
            mBarRects.push_back(TRect<int>(Units(kBarX), rowTop + Units(790), current - Units(10), Units(90)));
            continue;
        }
        const size_t count = treasure.mArtifacts.size();
        // The layout uses the final length, so icon size and row count hold still while the bar
        // grows and only the spacing changes.
        const IconLayout layout = GetIconLayout(count, full);
        const double half = Units(80) * layout.mScale;
        // The hit square is 160 units at full scale: at scale 0.5 it is 80 wide and reaches 40
        // either side of the centre.
        const int side = static_cast<int>(Units(160) * layout.mScale);
        for (size_t i = 0; i < count; ++i) {
            const TPoint<int> centre = GetIconCentre(i, count, current, layout.mTwoRows);
            if (Image* icon = GetImageById(treasure.mArtifacts[i].mImageId)) {
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, static_cast<int>(255 * s)));
                Transform2D transform;
                transform.Scale(static_cast<float>(layout.mScale), static_cast<float>(layout.mScale));
                g->DrawImageTransform(icon, transform, static_cast<float>(centre.mX), static_cast<float>(centre.mY));
                g->SetColorizeImages(false);
            }
            // Added even when the icon has no image, so that rectangle i keeps belonging to
            // artifact i in RequestTooltips.
            mArtifactRects.push_back(TRect<int>(static_cast<int>(centre.mX - half), static_cast<int>(centre.mY - half),
                                                side, side));
        }
    }
}

} // namespace Gliv
