/*
 * Plays a text banner by stepping three curves per tick and drawing from their current values.
 * With a board, the constructor adds the banner to the board's list, and Update takes it out and
 * deletes it once the alpha curve ends. The alpha curve alone decides how long the banner lives.
 */
#include "game/board/Announcement.h"

#include "game/board/Board.h"
#include "game/board/BoardDrawSupport.h"
#include "game/resources/ResourceTable.h"
#include "graphics/Graphics.h"

#include <algorithm>

namespace Gliv {

namespace {

// A standard banner: fades and grows in, holds, then fades away.
constexpr const char* kStandardAlpha = "b+0,1,0.004,1,#### F####  (~###    +~###  M####";
constexpr const char* kStandardScale = "b+0,2,0.004,1,#### D####  ,P}}}    +P###  K####";
constexpr const char* kStandardGlow = "b+1,10,0.004,1,~### D~i%C  ,####      S####";

} // namespace

Announcement::Announcement(Board* board, const std::wstring& text) : mBoard(board), mText(text) {
    mAlphaCurve.SetCurve(kStandardAlpha);
    mScaleCurve.SetCurve(kStandardScale);
    mGlowCurve.SetCurve(kStandardGlow);
    if (board == nullptr)
        return;
    mX = board->GetBoardMidX();
    mY = board->GetBoardY() + kBoardSize / 2;
    board->mAnnouncements.push_back(this);
}

Announcement::~Announcement() = default;

bool Announcement::Update() {
    mScaleCurve.IncInValue();
    mGlowCurve.IncInValue();
    if (mAlphaCurve.IncInValue())
        return true;
    if (mBoard == nullptr)
        return false;
    auto& list = mBoard->mAnnouncements;
    // Leaves the list before the delete, or the board's destructor would delete the banner again.
    // A caller walking mAnnouncements must allow for the list shrinking here.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    delete this;
    return false;
}

void Announcement::Draw(Graphics* g) {
    const float alpha = static_cast<float>(mAlphaCurve.GetOutValue());
    if (alpha <= 0)
        return;
    using BoardDraw::AlphaByte;
    using BoardDraw::Px;
    if (mDarkenBoard && mBoard != nullptr) {
        const int left = mBoard->GetBoardX();
        const int top = mBoard->GetBoardY();
        g->SetColor(Color(0, 0, 0, AlphaByte(0.5f * alpha)));
        // Width and height are differences of two converted edges, so the rectangle ends exactly
        // on the board's converted far edge whatever Px rounds.
        g->FillRect(Px(left), Px(top), Px(left + kBoardSize) - Px(left), Px(top + kBoardSize) - Px(top));
    }
    const float scale = 1.5f * static_cast<float>(mScaleCurve.GetOutValue());
    Font* font = mFont != nullptr ? mFont : GetFontById(FONT_DIALOG_HEADER);
    BoardDraw::DrawTextCentered(g, font, mText, BoardDraw::PxF(static_cast<float>(mX)),
                                BoardDraw::PxF(static_cast<float>(mY)), scale, Color(255, 255, 255, AlphaByte(alpha)));
}

} // namespace Gliv
