// The poker board's side panel, cards, overlay and tooltips. Positions are
// design units of a 1200-line screen; a placed image stands at the panel's
// origin plus its own placement from the resource table.

#include "game/modes/PokerBoard.h"
#include "foundation/StrFormat.h"

#include "foundation/StringUtils.h"
#include "foundation/GlivTransform2D.h"
#include "game/app/AppFactories.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoApp.h"
#include "game/app/Utils.h"
#include "game/modes/PokerBoardSupport.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/RenderDevice.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace Gliv {

namespace {

// Falls back to 1200 when there is no app or its art height is not positive, which makes Scale() 1
// and leaves Px() returning its argument unchanged.
int ArtHeight() { return gOrvoApp != nullptr && gOrvoApp->mArtRes > 0 ? gOrvoApp->mArtRes : 1200; }
// Pixels per design unit. Multiply by it to go from units to pixels; divide a pixel size such as
// an image width or a mouse position by it to get back to units.
float Scale() { return static_cast<float>(ArtHeight()) / 1200.0f; }
// Multiplies before dividing, since the integer division drops the fraction: with art 768 high, 35
// units give 22 pixels. Add offsets in units before converting, because Px(1) + Px(1) is 0 there
// while Px(2) is 1.
int Px(int units) { return units * ArtHeight() / 1200; }

// A name without a resource gives a negative id and so a null image. Callers have to test the
// result, unless they hand it to DrawCelCentered, which skips null itself.
Image* NamedImage(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetImageById(id) : nullptr;
}

Font* NamedFont(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetFontById(id) : nullptr;
}

PIEffect* NamedEffect(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? GetPIEffectById(id) : nullptr;
}

// The result is in design units, to be added to the panel's origin before Px(). An unknown name
// gives (0, 0), which puts the image at the origin itself.
TPoint<int> Placement(const char* name) {
    const int id = GetResourceIdByName(name);
    return id >= 0 ? TPoint<int>(GetImageOffsetXById(id), GetImageOffsetYById(id)) : TPoint<int>(0, 0);
}

// Acts on the font currently set in g, so SetFont must come first. With no font, or one that is
// not an ImageFont, the cast yields null and nothing happens.
void SetLayer(Graphics* g, const char* layer, const Color& color) {
    if (auto* font = dynamic_cast<ImageFont*>(g->GetFont()))
        Utils::SetFontLayerColor(font, layer, color);
}

// A hand row's value cell, from the row's left edge, as the pay table's
// art divides it: four digits fit with room to spare.
constexpr int kValueCellX = 111;
constexpr int kValueCellWidth = 102;
// The middle of the value cell, 111 + 51 = 162 units from the row's left edge. The hand values and
// skulls are centred here, and the Skull Coin starts its flight from here.
constexpr int kValueMidX = kValueCellX + kValueCellWidth / 2;
// Where the first hand row starts in the pay table's art, below its frame.
constexpr int kRowsTop = 4;

// Truncates and then clamps, so a curve that overshoots still gives a legal alpha: 0.5 becomes
// 127, 1.2 becomes 306 and is cut to 255, and a negative value ends at 0.
int Alpha255(double value) { return std::clamp(static_cast<int>(value * 255), 0, 255); }

// A cel scaled about its centre at a pixel point.
void DrawCelCentered(Graphics* g, Image* image, int cel, float x, float y, float sx, float sy) {
    if (image == nullptr)
        return;
    // The angle stays 0.0; the rotating draw is used for its centre point and separate x and y
    // scales, which the card flip needs to narrow a card without shortening it.
    Utils::DrawImageRotated(g, image, image->GetCelRect(cel), x, y, 0.0, sx, sy);
}

// Indexed by hand type, weakest first, in step with kRowTexts and the hand constants. The table on
// screen runs the other way, with the last entry in the top row. A new hand type needs an entry in
// both lists, or its tooltip would build a string from a null pointer.
const wchar_t* const kRowTitles[PokerBoard::kHandTypeCount] = {L"PAIR",        L"SPECTRUM",   L"2 PAIR",
                                                               L"3 OF A KIND", L"FULL HOUSE", L"4 OF A KIND",
                                                               L"FLUSH"};
const wchar_t* const kRowTexts[PokerBoard::kHandTypeCount] = {
    L"A hand containing two matching cards.",
    L"A hand consisting of no matching cards.",
    L"A hand containing two pairs of matching cards.",
    L"A hand containing three matching cards.",
    L"A hand containing a set of two and a set of three matching cards.",
    L"A hand containing four matching cards.",
    L"A hand in which all five cards are the same.",
};

struct CoinFrame {
    const char* mImage;
    int mCel;
};

// One full turn of the coin in 20 steps, spread over several sheets. The edge-on image comes at
// steps 5 and 15, which split the turn into its two faces; DrawOverlay rests the coin on step 0 or
// step 10, one in each half.
const CoinFrame kCoinFrames[20] = {
    {"IMAGE_SKULL_COIN_SET1", 0}, {"IMAGE_SKULL_COIN_SET1", 1}, {"IMAGE_SKULL_COIN_SET2", 0},
    {"IMAGE_SKULL_COIN_SET3", 0}, {"IMAGE_SKULL_COIN_SET4", 0}, {"IMAGE_SKULL_COIN_SIDE", 0},
    {"IMAGE_SKULL_COIN_SET4", 1}, {"IMAGE_SKULL_COIN_SET3", 1}, {"IMAGE_SKULL_COIN_SET2", 1},
    {"IMAGE_SKULL_COIN_SET1", 2}, {"IMAGE_SKULL_COIN_SET1", 3}, {"IMAGE_SKULL_COIN_SET1", 4},
    {"IMAGE_SKULL_COIN_SET2", 2}, {"IMAGE_SKULL_COIN_SET3", 2}, {"IMAGE_SKULL_COIN_SET4", 2},
    {"IMAGE_SKULL_COIN_SIDE", 0}, {"IMAGE_SKULL_COIN_SET4", 3}, {"IMAGE_SKULL_COIN_SET3", 3},
    {"IMAGE_SKULL_COIN_SET2", 3}, {"IMAGE_SKULL_COIN_SET1", 5},
};

} // namespace

// The result is in design units, centred on the side panel's x. The width is taken from the
// ordinary panel even in the secret game, whose long panel is drawn at the same x. The secret
// game's y is 60 lower, which moves what is placed from this origin down with it.
TPoint<int> PokerBoard::GetPanelOrigin() {
    Image* panel = NamedImage("IMAGE_POKER_BKG");
    const float width = panel != nullptr ? static_cast<float>(panel->GetWidth()) / Scale() : 0.0f;
    const int x = static_cast<int>(static_cast<float>(GetSidePanelX()) - width * 0.5f);
    return TPoint<int>(x, mSecretMode ? 140 : 80);
}

// In design units, not pixels. Hand 0 is the bottom row and hand 6 the top one: hand 6 starts
// right at kRowsTop, hand 4 is 70 units below it and hand 0 is 210 below. The index is not
// checked, so -1 would give a row beneath the table.
TRect<int> PokerBoard::GetHandRowRect(int handIndex) {
    const TPoint<int> origin = GetPanelOrigin();
    const TPoint<int> board = Placement("IMAGE_POKER_SCORE_BOARD");
    Image* image = NamedImage("IMAGE_POKER_SCORE_BOARD");
    const int width = image != nullptr ? static_cast<int>(static_cast<float>(image->GetWidth()) / Scale()) : 0;
    return TRect<int>(origin.mX + board.mX + 1, origin.mY + board.mY + kRowsTop + 35 * (6 - handIndex), width, 35);
}

int PokerBoard::GetTitleY() { return 65; }

int PokerBoard::GetGoalWidgetOffset() { return 300; }

// Returns the x shift and writes the y shift through dy, both in design units. They grow with the
// share of hands already played: with 10 of 20 left the share is 0.5, giving 6 across and 10 down.
// Cards returning to the deck use the same shift, so they land where it is drawn.
int PokerBoard::GetDeckShift(int* dy) {
    // The secret game's deck does not shrink, and testing the total first also keeps the division
    // from dividing by zero.
    const float d = mSecretMode || mHandsTotal <= 0
                        ? 0.0f
                        : 1.0f - static_cast<float>(mHandsLeft) / static_cast<float>(mHandsTotal);
    *dy = static_cast<int>(21 * d);
    return static_cast<int>(12 * d);
}

// The offsets are in design units and join the sum before the conversion to pixels, so a placed
// image rounds once. An image that cannot be found is skipped without a word.
void PokerBoard::DrawPlaced(Graphics* g, const char* name, int dx, int dy) {
    Image* image = NamedImage(name);
    if (image == nullptr)
        return;
    const TPoint<int> origin = GetPanelOrigin();
    const TPoint<int> at = Placement(name);
    g->DrawImage(image, Px(origin.mX + at.mX + dx), Px(origin.mY + at.mY + dy));
}

void PokerBoard::DrawScore(Graphics* g) {
    Font* font = NamedFont("FONT_SCORE");
    if (font == nullptr)
        return;
    g->SetFont(font);
    SetLayer(g, "GLOW", Color(0, 0, 0));
    g->SetColor(Color(255, 255, 255, Alpha255(GetBoardAlpha())));
    g->WriteString(FormatNumber(mDispPoints), Px(GetSidePanelX()), Px(135), -1, 0, true, 0, -1, -1);
    // Back to opaque white, so that the board's fade does not carry over to whatever is drawn next
    // with this Graphics.
    g->SetColor(Color(255, 255, 255));
}

// Paints from back to front: plates, row fills, table art, values and skulls, glow, deck, and last
// the cards. The colour multiplier pushed at the start is popped on the last line, so an early
// return added in between would leave it in force for later drawing.
void PokerBoard::DrawTopWidget(Graphics* g) {
    const float s = Scale();
    g->SetColor(Color(255, 255, 255, Alpha255(GetHudAlpha())));
    g->PushColorMult();
    const TPoint<int> origin = GetPanelOrigin();

    if (!mSecretMode)
        DrawLevelBar(g);
    // The 60 taken off in the secret game cancels the extra 60 in GetPanelOrigin, so the plate and
    // the long panel keep the height they have in the quests while the rows and deck sit lower.
    DrawPlaced(g, "IMAGE_POKER_SCORE_BKG", 0, mSecretMode ? -60 : 0);
    if (Image* panel = NamedImage(mSecretMode ? "IMAGE_POKER_LONG_BKG" : "IMAGE_POKER_BKG"))
        g->DrawImage(panel, Px(origin.mX), Px(origin.mY - (mSecretMode ? 60 : 0)));

    // The hand rows, red under the skulls.
    for (int i = 0; i < kHandTypeCount; ++i) {
        const TRect<int> r = GetHandRowRect(i);
        // mSkullLevel is the highest hand under a skull, and those below it are covered too: at 2,
        // rows 0, 1 and 2 are red. At -1 no row is.
        const bool skull = i <= mSkullLevel;
        g->SetColor(skull ? (i % 2 == 0 ? Color(192, 0, 0, 192) : Color(255, 0, 0, 192))
                          : (i % 2 == 0 ? Color(24, 64, 0, 192) : Color(48, 96, 0, 192)));
        // The title's strip runs 5 units into the value cell, so the truncation in Px() does not
        // open a gap between the two fills.
        g->FillRect(Px(r.mX), Px(r.mY), Px(kValueCellX + 5), Px(r.mHeight));
        // The value cell takes the darker shade of its pair at four fifths of its strength, so 192
        // becomes 153, while the alpha is kept. It does not alternate from row to row as the title
        // strip does.
        const Color cell = skull ? Color(192, 0, 0, 192) : Color(24, 64, 0, 192);
        g->SetColor(Color(static_cast<int>(cell.mRed * 0.8f), static_cast<int>(cell.mGreen * 0.8f),
                          static_cast<int>(cell.mBlue * 0.8f), cell.mAlpha));
        g->FillRect(Px(r.mX + kValueCellX), Px(r.mY), Px(kValueCellWidth), Px(r.mHeight));
    }
    g->SetColor(Color(255, 255, 255));
    // The table art goes over the fills, so the row colours have to be down before it, and the
    // values and skulls have to wait until after it. That is why the rows are walked twice.
    DrawPlaced(g, "IMAGE_POKER_SCORE_BOARD", 0, 0);

    g->SetColor(Color(255, 255, 255, Alpha255(GetBoardAlpha())));
    g->SetFont(NamedFont("FONT_TOOLTIP"));
    Image* skull = NamedImage("IMAGE_POKER_SKULL");
    Image* largeSkull = NamedImage("IMAGE_POKER_LARGE_SKULL");
    for (int i = 0; i < kHandTypeCount; ++i) {
        const TRect<int> r = GetHandRowRect(i);
        const float x = static_cast<float>(r.mX + kValueMidX) * s;
        const float y = static_cast<float>(r.mY + 16) * s;
        if (i > mSkullLevel) {
            if (g->GetFont() != nullptr)
                g->WriteString(WStrFormat(L"%i", GetHandValue(i)), static_cast<int>((r.mX + kValueMidX) * s),
                               static_cast<int>((r.mY + 29) * s), -1, 0, true, 0, -1, -1);
        } else if (i == mSkullLevel && mSkullAppearCurve.IsRunning()) {
            // The newest skull grows with the curve and stays opaque until v reaches 0.8, then
            // fades out: at 0.9 the alpha is about half and at 1 it is zero. Once the curve stops,
            // the row falls to the last case and shows the ordinary skull at full size.
            const float v = static_cast<float>(mSkullAppearCurve.GetOutValue());
            const float fade = 1 - (5 * v - 4);
            g->PushState();
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, fade > 1 ? 255 : Alpha255(fade)));
            DrawCelCentered(g, largeSkull, 0, x, y, 2 * v + 0.2f, 2 * v + 0.2f);
            g->PopState();
        } else {
            DrawCelCentered(g, skull, 0, x, y, 1, 1);
        }
    }

    // A negative best hand means there is none yet; without this test the glow would be drawn a
    // row below the table.
    if (mBestHand >= 0) {
        const TRect<int> r = GetHandRowRect(mBestHand);
        g->PushState();
        g->SetDrawMode(DrawMode_Additive);
        if (Image* glow = NamedImage("IMAGE_POKER_SCORE_GLOW"))
            g->DrawImageF(glow, static_cast<float>(r.mX - 24) * s, static_cast<float>(r.mY - 25) * s);
        g->PopState();
    }
    g->SetColor(Color(255, 255, 255));
    if (mSecretMode)
        DrawSkullEliminator(g);

    int dy = 0;
    const int dx = GetDeckShift(&dy);
    if (mSecretMode || mHandsLeft > 0) {
        // The same played share as in GetDeckShift, here used to fade the shadow with the deck:
        // with 5 of 20 hands left the alpha is 63.
        const float d = mSecretMode || mHandsTotal <= 0
                            ? 0.0f
                            : 1.0f - static_cast<float>(mHandsLeft) / static_cast<float>(mHandsTotal);
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(0, 0, 0, Alpha255(1 - d)));
        DrawPlaced(g, "IMAGE_POKER_DECK_SHADOW", 0, 0);
        g->PopState();
        if (Image* deck = NamedImage("IMAGE_POKER_DECK")) {
            const TPoint<int> at = Placement("IMAGE_POKER_DECK");
            // The deck is cropped by as much as it is shifted, so its right and bottom edges stay
            // put while the top left corner creeps towards them and the pile looks thinner. The
            // lower limit of 0 keeps the source from turning negative on a small image.
            const TRect<int> src(0, 0, std::max(0, deck->GetWidth() - static_cast<int>(dx * s)),
                                 std::max(0, deck->GetHeight() - static_cast<int>(dy * s)));
            g->DrawImage(deck, Px(origin.mX + at.mX + dx), Px(origin.mY + at.mY + dy), src);
            if (Image* back = NamedImage("IMAGE_CARDS_BACK"))
                g->DrawImage(back, Px(origin.mX + at.mX + dx), Px(origin.mY + at.mY + dy));
        }
    }

    if (!mSecretMode) {
        g->SetColor(Color(255, 255, 255, Alpha255(GetBoardAlpha())));
        if (mHandsLeft <= 0) {
            // Blinks on a cycle of 50 updates: shown for 30 and hidden for 20.
            if (mUpdateCount % 50 <= 29) {
                g->SetFont(NamedFont("FONT_CARD_COUNT_SMALL"));
                SetLayer(g, "GLOW", Color(0, 128, 0));
                SetLayer(g, "OUTLINE", Color(0, 128, 0));
                if (g->GetFont() != nullptr)
                    g->WriteWordWrapped(TRect<int>(static_cast<int>((GetSidePanelX() + dx - 220) * s),
                                                   static_cast<int>((dy + origin.mY + 155) * s),
                                                   static_cast<int>(200 * s), static_cast<int>(100 * s)),
                                        L"Last\nHand");
            }
        } else {
            const int x = static_cast<int>((GetSidePanelX() + dx - 120) * s);
            // Capped at the total, so the label does not show more hands than the quest was given.
            const std::wstring count = WStrFormat(L"%i", std::min(mHandsLeft, mHandsTotal));
            g->SetFont(NamedFont("FONT_CARD_COUNT"));
            if (g->GetFont() != nullptr) {
                // The glows half seen: stronger, they fill the holes of a 0,
                // 6, 8 or 9.
                const int y = static_cast<int>((dy + origin.mY + 210) * s);
                SetLayer(g, "GLOW", Color(128, 0, 0, 96));
                SetLayer(g, "OUTLINE", Color(255, 0, 0));
                g->WriteString(count, x, y, -1, 0, true, 0, -1, -1);
                // The second pass lands on exactly the same spot, putting its black outline over
                // the red one. The layers are coloured again before each pass because both share
                // one font.
                SetLayer(g, "GLOW", Color(192, 0, 0, 96));
                SetLayer(g, "OUTLINE", Color(0, 0, 0));
                g->WriteString(count, x, y, -1, 0, true, 0, -1, -1);
            }
            g->SetFont(NamedFont("FONT_CARD_COUNT_SMALL"));
            if (g->GetFont() != nullptr) {
                const int y = static_cast<int>((dy + origin.mY + 265) * s);
                SetLayer(g, "GLOW", Color(128, 0, 0));
                SetLayer(g, "OUTLINE", Color(255, 0, 0));
                g->WriteString(L"Left", x, y, -1, 0, true, 0, -1, -1);
                SetLayer(g, "GLOW", Color(192, 0, 0));
                SetLayer(g, "OUTLINE", Color(128, 0, 0));
                g->WriteString(L"Left", x, y, -1, 0, true, 0, -1, -1);
            }
        }
    }

    // While a hand is being announced DrawOverlay draws the cards instead, above the board. The
    // two tests, equal to 0 here and above 0 there, keep them from being drawn twice.
    if (mHandCurve.GetOutValue() == 0)
        DrawCards(g);
    g->SetColor(Color(255, 255, 255));
    g->PopColorMult();
}

// The secret game's long panel reaches down to the buttons and its hand
// lies across the place of the board's timer panel, which would cover the
// lower half of the cards; the quests keep their description plaque.
void PokerBoard::DrawBottomWidget(Graphics* g) {
    if (!mSecretMode)
        QuestBoard::DrawBottomWidget(g);
}

void PokerBoard::DrawGameElements(Graphics* g) {
    QuestBoard::DrawGameElements(g);
    // No hint without skulls, nor once the best hand has beaten them. With the skulls up to 2, a
    // best hand of 2 still shows it and a best hand of 3 does not.
    if (mSkullLevel < 0 || mSkullLevel < mBestHand)
        return;
    Font* font = NamedFont("FONT_FLAREGOTHIC28");
    if (font == nullptr)
        return;
    g->SetFont(font);
    SetLayer(g, "OUTLINE", Color(0, 0, 0));
    SetLayer(g, "GLOW", Color(255, 0, 0));
    g->SetColor(Color(255, 255, 255, Alpha255(GetBoardAlpha())));
    g->WriteString(L"Need " + GetHandName(mSkullLevel + 1) + L" or better", Px(GetBoardMidX()), Px(60), -1, 0, true,
                   0, -1, -1);
    g->SetColor(Color(255, 255, 255));
}

// Places each card either between the deck and its slot, while it returns, or between its slot and
// the middle of the board, following the hand curve. Positions are top left corners in design
// units until cx and cy, which are centres in pixels. The deal curve then decides which side
// shows.
void PokerBoard::DrawCards(Graphics* g) {
    const float s = Scale();
    Image* back = NamedImage("IMAGE_CARDS_BACK");
    Image* front = NamedImage("IMAGE_CARDS_FRONT");
    Image* face = NamedImage("IMAGE_CARDS_FACE");
    Image* smallFace = NamedImage("IMAGE_CARDS_SMALL_FACE");
    Image* shadow = NamedImage("IMAGE_CARDS_SHADOW");
    // The back and front are required, as the front's cel gives the card its size. The faces and
    // the shadow are optional and tested where they are drawn.
    if (back == nullptr || front == nullptr)
        return;
    const TPoint<int> origin = GetPanelOrigin();
    const TPoint<int> deckAt = Placement("IMAGE_POKER_DECK");
    int dy = 0;
    const int dx = GetDeckShift(&dy);
    const TPoint<int> deck(origin.mX + deckAt.mX + dx, origin.mY + deckAt.mY + dy);
    const int midY = GetBoardY() + kBoardSize / 2;
    const float cardW = static_cast<float>(front->GetCelWidth());
    const float cardH = static_cast<float>(front->GetCelHeight());

    for (int i = 0; i < kCardCount; ++i) {
        PokerCard& card = mCards[i];
        if (card.mKind == POKERCARD_NONE)
            continue;
        const TPoint<int> slot = GetCardPos(i);
        TPoint<int> p;
        if (card.mReturnCurve.IsRunning()) {
            // At 0 the card is on the deck and at 1 in its slot: with the deck at 100, the slot at
            // 300 and h at 0.25, it stands at 150.
            const double h = card.mReturnCurve.GetOutValue();
            p.mX = static_cast<int>(deck.mX * (1 - h)) + static_cast<int>(slot.mX * h);
            p.mY = static_cast<int>(deck.mY * (1 - h)) + static_cast<int>(slot.mY * h);
        } else {
            // Built afresh on each draw, so it keeps no time of its own and takes its progress
            // from the curve it is linked to. The same goes for the other local curves in these
            // methods.
            CurvedVal move("b+0,1,0,1,#### ~~###       ~~###", &mHandCurve);
            const double t = move.GetOutValue();
            // Left edges 140 units apart: card 0 starts 340 left of the board's middle, card 2 at
            // 60 left and card 4 at 220 right.
            const TPoint<int> mid(GetBoardMidX() - 340 + 140 * i, midY - 90);
            p.mX = static_cast<int>(slot.mX * (1 - t)) + static_cast<int>(mid.mX * t);
            p.mY = static_cast<int>(slot.mY * (1 - t)) + static_cast<int>(mid.mY * t);
        }
        CurvedVal fadeCurve("b+0,1,0,1,~###       ~~### ~####", &mHandCurve);
        CurvedVal liftCurve("b+0,20,0,1,####     $~###    }####", &card.mDealCurve);
        CurvedVal shadowCurve("b+0,1,0,1,~###   $####    $####  |~###", &card.mDealCurve);
        const double f = fadeCurve.GetOutValue();
        const double u = liftCurve.GetOutValue();
        const double k = shadowCurve.GetOutValue();
        const double v = card.mDealCurve.GetOutValue();

        g->PushState();
        g->SetColorizeImages(true);
        // The shadow uses the position without the lift, so it stays on the table while the card
        // rises off it. A card on its way back to the deck has none.
        if (shadow != nullptr && !card.mReturnCurve.IsRunning()) {
            const TPoint<int> at = Placement("IMAGE_CARDS_SHADOW");
            g->SetColor(Color(255, 255, 255, Alpha255(k * f)));
            g->DrawImage(shadow, Px(p.mX + at.mX - 10), Px(p.mY + at.mY));
        }
        g->SetColor(Color(255, 255, 255, Alpha255(f)));
        // The card's size is already in pixels, so half of it is added after scaling the position,
        // not before.
        const float cx = static_cast<float>(p.mX) * s + cardW / 2;
        const float cy = static_cast<float>(p.mY - u) * s + cardH / 2;
        // The deal curve turns the card over in two halves. From 0 to 1 the back narrows to
        // nothing, and from 1 to 2 the front widens: 0.25 shows the back at three quarters of its
        // width, 1.5 the front at half.
        if (v < 1) {
            DrawCelCentered(g, back, 0, cx, cy, static_cast<float>(1 - v), 1);
        } else {
            const bool paying = i == mBonusCard && mBonusCurve.IsRunning();
            const float grow = paying ? 1 + 0.25f * static_cast<float>(mBonusCurve.GetOutValue()) : 1.0f;
            if (paying)
                Utils::PushScale(g, grow, grow, cx, cy);
            DrawCelCentered(g, front, 0, cx, cy, static_cast<float>(v - 1), 1);
            // The face waits for the turn to end at exactly 2, so a card still widening shows a
            // blank front.
            if (v == 2 && face != nullptr) {
                // Cel 0 of the faces belongs to the wild card and is tinted with its gem colour.
                // The plain colours follow from cel 1, hence the + 1 below, and a negative colour
                // draws no face.
                if (card.mKind == POKERCARD_WILD) {
                    const Color tint = PokerGemTint(card.mColor);
                    g->SetColor(Color(tint.mRed, tint.mGreen, tint.mBlue, Alpha255(f)));
                    DrawCelCentered(g, face, 0, cx, cy, 1, 1);
                    // Takes the tint off again, so that the small face of the alternate colour is
                    // drawn in its own colours.
                    g->SetColor(Color(255, 255, 255, Alpha255(f)));
                } else if (card.mColor >= 0) {
                    DrawCelCentered(g, face, card.mColor + 1, cx, cy, 1, 1);
                }
                if (card.mAltColor >= 0 && smallFace != nullptr)
                    DrawCelCentered(g, smallFace, card.mAltColor, cx - 25 * s, cy + 40 * s, static_cast<float>(v - 1),
                                    1);
            }
            if (card.mEffect != nullptr) {
                card.mEffect->mTint = Color(255, 255, 255, Alpha255(f));
                GlivTransform2D place;
                // Scaled first and moved second, so the scale does not touch the pixel position.
                // The transform is set again on each draw because the card may have moved.
                place.Scale(s * grow, s * grow);
                place.Translate(cx, cy);
                card.mEffect->mDrawTransform = place;
                card.mEffect->Draw(g);
            }
            // Must match the test for PushScale above, or the scale would stay on for the cards
            // that follow.
            if (paying)
                Utils::PopScale(g);
        }
        g->PopState();
    }
}

void PokerBoard::DrawSkullEliminator(Graphics* g) {
    const float s = Scale();
    DrawPlaced(g, "IMAGE_POKER_SKULL_CRUSHER_BKG", 0, 0);
    DrawPlaced(g, "IMAGE_POKER_SKULL_CRUSHER_BORDER", 0, 0);
    const TPoint<int> origin = GetPanelOrigin();
    const bool striking = mBusterCurve.IsRunning();
    // The strike keeps the bar and slash on view even when no skull is left by the time it plays.
    if (mSkullLevel >= 0 || striking) {
        g->SetColor(Color(255, 255, 255));
        if (Image* bar = NamedImage("IMAGE_POKER_SKULL_CRUSHER_BAR")) {
            const TPoint<int> at = Placement("IMAGE_POKER_SKULL_CRUSHER_BAR");
            // The bar is cropped rather than squeezed: 200 pixels at a fill of 0.25 show the
            // leftmost 50. An empty bar is skipped, so no rectangle of zero width is drawn.
            const int width = static_cast<int>(static_cast<float>(bar->GetWidth()) * mBusterFillShown);
            if (width > 0)
                g->DrawImage(bar, Px(origin.mX + at.mX), Px(origin.mY + at.mY),
                             TRect<int>(0, 0, width, bar->GetHeight()));
        }
        DrawPlaced(g, "IMAGE_POKER_BAR_SKULL", 0, 0);
        float drop = 0;
        float q = 1;
        if (striking) {
            CurvedVal dropCurve("b+0,1,0,1,####         ~~###", &mBusterCurve);
            CurvedVal scaleCurve("b+1,2,0,1,#5h@    }~###     $#=9(", &mBusterCurve);
            CurvedVal alphaCurve("b+0,255,0,1,#### #~###       ~~###~####", &mBusterCurve);
            // The lower the skull, the longer the fall, one row height of 35 units per level: at
            // level 2 the full drop is 5 * 35 + 23 = 198 units, at level 3 it is 163.
            drop = static_cast<float>(dropCurve.GetOutValue()) * static_cast<float>((7 - mSkullLevel) * 35 + 23);
            q = static_cast<float>(scaleCurve.GetOutValue());
            if (Image* shadow = NamedImage("IMAGE_POKER_SLASH_SHADOW")) {
                const TPoint<int> at = Placement("IMAGE_POKER_SLASH_SHADOW");
                g->PushState();
                g->SetColorizeImages(true);
                g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(alphaCurve.GetOutValue()), 0, 255)));
                // The drop is in design units and is scaled with the position, while half the
                // image is already in pixels. The slash below uses the same sum, so it and its
                // shadow fall together.
                DrawCelCentered(g, shadow, 0, static_cast<float>(origin.mX + at.mX) * s + shadow->GetWidth() / 2.0f,
                                (static_cast<float>(origin.mY + at.mY) + drop) * s + shadow->GetHeight() / 2.0f, q, q);
                g->PopState();
            }
        }
        if (Image* slash = NamedImage("IMAGE_POKER_SKULL_SLASH")) {
            const TPoint<int> at = Placement("IMAGE_POKER_SKULL_SLASH");
            DrawCelCentered(g, slash, 0, static_cast<float>(origin.mX + at.mX) * s + slash->GetWidth() / 2.0f,
                            (static_cast<float>(origin.mY + at.mY) + drop) * s + slash->GetHeight() / 2.0f, q, q);
        }
    }
    // Drawn after the bar so that it hides it. At 0 the cover has its full height; as the curve
    // rises it shortens towards its top edge, and at 1 it is gone.
    const double cover = mBusterCoverCurve.GetOutValue();
    if (cover < 1) {
        if (Image* image = NamedImage("IMAGE_POKER_SKULL_BAR_COVER")) {
            const TPoint<int> at = Placement("IMAGE_POKER_SKULL_BAR_COVER");
            g->DrawImage(image, Px(origin.mX + at.mX), Px(origin.mY + at.mY), image->GetWidth(),
                         static_cast<int>(image->GetHeight() * (1 - cover)));
        }
    }
    if (striking) {
        CurvedVal glowCurve("b;0,1,0.01,1,#### ;~### 7P### >~### 7P### :~### 9P### 8~### :####", &mBusterCurve);
        const int level = Alpha255(glowCurve.GetOutValue());
        g->PushState();
        g->SetDrawMode(DrawMode_Additive);
        g->SetColorizeImages(true);
        // With additive drawing the strength lies in the grey level: black adds nothing to the
        // picture and white adds the whole glow.
        g->SetColor(Color(level, level, level));
        DrawPlaced(g, "IMAGE_POKER_SKULL_CRUSHER_GLOW", 0, 0);
        g->PopState();
    }
    g->SetColor(Color(255, 255, 255));
}

// x and y are the coin's centre in pixels, unlike the design units most of these methods take.
void PokerBoard::DrawSkullCoin(Graphics* g, int x, int y, int frame) {
    // Wraps a frame number of either sign into 0 to 19, since % keeps the sign in C++: 25 becomes
    // 5, and -3 becomes 17 rather than an index before the table.
    const CoinFrame& pick = kCoinFrames[((frame % 20) + 20) % 20];
    Image* image = NamedImage(pick.mImage);
    if (image == nullptr)
        return;
    const TRect<int> src = image->GetCelRect(pick.mCel);
    g->DrawImage(image, x - src.mWidth / 2, y - src.mHeight / 2, src);
}

void PokerBoard::DrawFlushFlourish(Graphics* g) {
    const float s = Scale();
    if (PIEffect* ball = NamedEffect("PIEFFECT_DISCOBALL")) {
            GlivTransform2D place;
            place.Scale(s, s);
            // A fixed point of the screen, halfway down its 1200 lines, where the starburst
            // follows the middle of the board.
            place.Translate(800 * s, 600 * s);
            ball->mDrawTransform = place;
            ball->Draw(g);
        }
}

void PokerBoard::DrawFourOfAKindFlourish(Graphics* g) {
    const float s = Scale();
    if (PIEffect* burst = NamedEffect("PIEFFECT_STARBURST")) {
            GlivTransform2D place;
            place.Scale(s, s);
            place.Translate(static_cast<float>(GetBoardMidX()) * s,
                            static_cast<float>(GetBoardY() + kBoardSize / 2) * s);
            burst->mDrawTransform = place;
            burst->Draw(g);
        }
}

void PokerBoard::DrawFullHouseFlourish(Graphics* g) {
    const float s = Scale();
    {
        Image* lit = NamedImage("IMAGE_POKER_LIGHT_LIT");
        Image* unlit = NamedImage("IMAGE_POKER_LIGHT_UNLIT");
        const int cx = GetBoardMidX();
        const int cy = GetBoardY() + kBoardSize / 2;
        // Falls by one every ten updates, which moves the lit lights one place forward along each
        // run.
        const int start = mUpdateCount / -10;
        // Five lights along each side, numbered upwards along each run so
        // that the lit ones chase round the board.
        for (int side = 0; side < 4; ++side) {
            for (int k = 0; k < 5; ++k) {
                // The lights run from -450 to 270, stopping 180 short of the next corner. That
                // corner is the first light of the neighbouring side, so no corner gets two.
                const int along = -450 + 180 * k;
                int x = 0;
                int y = 0;
                switch (side) {
                case 0: x = cx + along; y = cy - 450; break;
                case 1: x = cx - along; y = cy + 450; break;
                case 2: x = cx - 450; y = cy - along; break;
                default: x = cx + 450; y = cy + along; break;
                }
                // Every third light is on. During updates 0 to 9 side 0 has lights 0 and 3 lit,
                // and during 10 to 19 lights 1 and 4. The start turns negative, but comparing the
                // remainder with 0 works for either sign.
                const bool on = (start + side * 5 + k) % 3 == 0;
                g->PushState();
                if (on)
                    g->SetDrawMode(DrawMode_Additive);
                Utils::DrawImageCentered(g, on ? lit : unlit, static_cast<float>(x) * s, static_cast<float>(y) * s);
                g->PopState();
            }
        }
    }
}

void PokerBoard::DrawOverlay(Graphics* g, int priority) {
    if (IsHiddenUnderBackdrop())
        return;
    QuestBoard::DrawOverlay(g, priority);
    // The poker art belongs to this one pass; without the test it would be drawn again for each
    // priority asked for.
    if (priority != 1)
        return;
    const float s = Scale();
    g->SetColor(Color(255, 255, 255, Alpha255(GetHudAlpha())));
    g->PushColorMult();

    // While the hint dialog is up during the tutorial, the eliminator is drawn in the overlay,
    // above the board it explains.
    if (gOrvoApp != nullptr && gOrvoApp->GetDialog(kDialogHint) != nullptr && mSkullLevel >= 0 &&
        mTutorialCurve.GetOutValue() != 0)
        DrawSkullEliminator(g);

    if (mHandCurve.GetOutValue() > 0) {
        // The flourish of a great hand fades with the announcement.
        CurvedVal fade("b+0,1,0,1,#### #}###       ~~###~####", &mHandCurve);
        g->SetColor(Color(255, 255, 255, Alpha255(fade.GetOutValue())));
        g->PushColorMult();
        if (mBestHand == HAND_FULL_HOUSE)
            DrawFullHouseFlourish(g);
        else if (mBestHand == HAND_FOUR_OF_A_KIND)
            DrawFourOfAKindFlourish(g);
        else if (mBestHand == HAND_FLUSH)
            DrawFlushFlourish(g);
        // Popped before the texts, which fade by a curve of their own rather than with the
        // flourish.
        g->PopColorMult();
        CurvedVal alphaCurve("b+0,1,0,1,#### #~###       #~### ~####", &mHandCurve);
        CurvedVal zoomCurve("b+0,1,0,1,####  &~###       {~###", &mHandCurve);
        CurvedVal riseCurve("b+0,300,0,1,####~~###~####       ~####", &mHandCurve);
        const float z = static_cast<float>(zoomCurve.GetOutValue());
        const int rise = static_cast<int>(riseCurve.GetOutValue());
        // Without a best hand the announcement falls back to the bottom row instead of a row
        // outside the table.
        const TRect<int> r = GetHandRowRect(std::max(mBestHand, 0));
        g->SetFont(NamedFont("FONT_POKER_AWARD"));
        SetLayer(g, "GLOWOUTLINE", Color(255, 255, 255));
        SetLayer(g, "BOTTOMGLOW", Color(224, 64, 160));
        SetLayer(g, "MAIN", Color(128, 0, 64, 160));
        g->SetColor(Color(255, 255, 255, Alpha255(alphaCurve.GetOutValue())));
        if (g->GetFont() != nullptr) {
            // The scale is centred on the hand's row while the text is written at the middle of
            // the board, so a small z also draws it towards the row. At 0.5 it is half size and
            // halfway there; at 1 it stands in its own place.
            Utils::PushScale(g, z, z, static_cast<float>(r.mX + 75) * s, static_cast<float>(r.mY + 10) * s);
            // The name moves up by the rise and the value below moves down by it: a rise of 100
            // puts them at 365 and 885.
            g->WriteString(mLastHandName, Px(GetBoardMidX()), Px(465 - rise), -1, 0, true, 0, -1, -1);
            Utils::PopScale(g);
        }
        if (mLastHandValue > 0) {
            if (!HandUnderSkull()) {
                // While the bonus is paid the value swells about its own place on the board;
                // otherwise it grows out of the value cell. Both branches push one scale, so the
                // single pop below serves either.
                const bool paying = mBonusCurve.IsRunning();
                const float grow = 1 + 0.25f * static_cast<float>(mBonusCurve.GetOutValue());
                if (paying)
                    Utils::PushScale(g, grow, grow, static_cast<float>(GetBoardMidX()) * s, 785 * s);
                else
                    Utils::PushScale(g, z, z, static_cast<float>(r.mX + kValueMidX) * s,
                                     static_cast<float>(r.mY + 10) * s);
                if (g->GetFont() != nullptr)
                    g->WriteString(L"+" + FormatNumber(mLastHandValue), Px(GetBoardMidX()), Px(rise + 785), -1, 0,
                                   true, 0, -1, -1);
                Utils::PopScale(g);
            } else if (mCoinCurve.GetOutValue() == 0) {
                CurvedVal flight("b+0,1,0,1,####     P####  P~### ~~###", &mHandCurve);
                CurvedVal grow("b+0,1,0,1,#### ~####}h###     $~### ~~###", &mHandCurve);
                const float t1 = static_cast<float>(flight.GetOutValue());
                const float t2 = static_cast<float>(grow.GetOutValue());
                // At t1 = 0 the coin sits in the value cell, and at 1 it is at the middle of the
                // board at 17 + 823 = 840. The toss further down starts from that same point, so
                // the coin does not jump when the toss takes over.
                const float y = static_cast<float>(r.mY + 17) + static_cast<float>(823 - r.mY) * t1;
                const float x = static_cast<float>(r.mX + kValueMidX) +
                                static_cast<float>(GetBoardMidX() - (r.mX + kValueMidX)) * t1;
                Utils::PushScale(g, t2, t2, x * s, y * s);
                DrawSkullCoin(g, static_cast<int>(x * s), static_cast<int>(y * s), static_cast<int>(mCoinPhase));
                Utils::PopScale(g);
            }
        }
        // DrawTopWidget leaves the cards out while the hand curve is above 0, so they are drawn
        // here, over the flourish and the texts.
        DrawCards(g);
    }

    if (mCoinCurve.GetOutValue() > 0 || mSafeCurve.GetOutValue() > 0) {
        CurvedVal rise("b+0,1,0,1,#5f=     W~###    I3==[", &mCoinCurve);
        const double c = rise.GetOutValue();
        // The coin spins by its phase while the toss runs and then rests on a fixed frame: 10 if
        // it lost, 0 if not.
        const int frame = mCoinCurve.IsRunning() ? static_cast<int>(mCoinPhase) : mCoinLoses ? 10 : 0;
        g->PushState();
        g->SetColorizeImages(true);
        if (mSafeCurve.GetOutValue() > 0) {
            CurvedVal fade("b+0,1,0,1,~###       P~###  P#;bE", &mSafeCurve);
            g->SetColor(Color(255, 255, 255, Alpha255(fade.GetOutValue())));
        }
        // The toss carries the coin from 840 up to 190 at c = 1.
        DrawSkullCoin(g, Px(GetBoardMidX()), static_cast<int>((840 - 650 * c) * s), frame);
        g->PopState();
    }
    g->SetColor(Color(255, 255, 255));
    g->PopColorMult();
}

void PokerBoard::UpdateTooltip() {
    Board::UpdateTooltip();
    if (!CanShowTooltip() || gOrvoApp == nullptr || gOrvoApp->mWidgetManager == nullptr ||
        !gOrvoApp->mFactories.mRequestTooltip)
        return;
    const float s = Scale();
    // The mouse is in pixels and is brought back to design units, in which the table and its rows
    // are measured.
    const int mx = static_cast<int>(static_cast<float>(gOrvoApp->mWidgetManager->mLastMouseX) / s);
    const int my = static_cast<int>(static_cast<float>(gOrvoApp->mWidgetManager->mLastMouseY) / s);
    const int panelX = GetSidePanelX();
    // These bounds are written out rather than taken from GetHandRowRect, so they have to be moved
    // by hand if the table moves. The 60 between the modes matches the shift in GetPanelOrigin.
    const int top = mSecretMode ? 240 : 180;
    if (mx >= panelX - 10 && mx < panelX + 180 && my >= top && my < top + 35 * kHandTypeCount) {
        // The bounds above leave out the far edge, so the row stays within the table. With the top
        // at 180, a mouse at 250 is in row 2, which is hand 4, the full house.
        const int row = (my - top) / 35;
        const int hand = kHandTypeCount - 1 - row;
        std::wstring body = L"^FFAACC^" + std::wstring(kRowTexts[hand]);
        // The same test that paints the row red, so the warning and the colour agree.
        if (hand <= mSkullLevel)
            body += L"\n\n^FF5555^Avoid this hand, or try your luck against the Skull Coin!";
        gOrvoApp->mFactories.mRequestTooltip(this, kRowTitles[hand], body,
                                             TPoint<int>(static_cast<int>((panelX + 170) * s),
                                                         static_cast<int>((top + row * 35 + 18) * s)),
                                             static_cast<int>(320 * s), 2, 0, 0, -1);
        // The mouse is over the table, so the eliminator's tooltip must not be requested on top of
        // this one.
        return;
    }
    Image* cover = NamedImage("IMAGE_POKER_SKULL_BAR_COVER");
    if (!mSecretMode || mSkullLevel < 0 || cover == nullptr)
        return;
    const TPoint<int> origin = GetPanelOrigin();
    const TPoint<int> at = Placement("IMAGE_POKER_SKULL_BAR_COVER");
    // Taken back to design units to be compared with the mouse; the request below turns the
    // position into pixels again.
    const int w = static_cast<int>(static_cast<float>(cover->GetWidth()) / s);
    const int h = static_cast<int>(static_cast<float>(cover->GetHeight()) / s);
    const int x = origin.mX + at.mX;
    const int y = origin.mY + at.mY;
    if (mx >= x && mx < x + w && my >= y && my < y + h)
        gOrvoApp->mFactories.mRequestTooltip(
            this, L"SKULL ELIMINATOR",
            L"^FFAACC^Fill this bar by scoring the best hands possible. When full, it will eliminate a Skull from the "
            L"scoreboard.",
            TPoint<int>(static_cast<int>((x + w) * s), static_cast<int>((y + h / 2) * s)), static_cast<int>(460 * s),
            2, 0, 0, -1);
}

// Unlike GetHandRowRect this returns pixels. The plate's cel is centred on the side panel's x, and
// the 80 is the panel's y in the quests, where DrawTopWidget draws the bar. Without the plate
// image the base board's rectangle is used.
TRect<int> PokerBoard::GetLevelBarRect() {
    Image* plate = NamedImage("IMAGE_POKER_SCORE_BKG");
    if (plate == nullptr)
        return Board::GetLevelBarRect();
    const float s = Scale();
    const TRect<int> cel = plate->GetCelRect(0);
    const TPoint<int> at = Placement("IMAGE_POKER_SCORE_BKG");
    return TRect<int>(cel.mX - cel.mWidth / 2 + static_cast<int>(GetSidePanelX() * s),
                      cel.mY + static_cast<int>((at.mY + 80) * s), cel.mWidth, cel.mHeight);
}

} // namespace Gliv
