/*
 * Keeps timed messages and paints them as a stack that grows upward. They enter at the back of one
 * list, lose time in Update and leave it once that time is gone, so Draw can turn the remaining
 * seconds straight into an alpha value without checking for expired entries.
 */
#include "game/board/Messager.h"

#include "foundation/Color.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"

namespace Gliv {

namespace {

// Fades over the last half second, in whole alpha steps.
constexpr double kFadeSeconds = 0.5;

Color PackedColor(int rgb, int alpha) { return Color((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, alpha); }

} // namespace

void Messager::Init(Font* font, int defaultColor, double defaultSeconds) {
    mFont = font;
    mDefaultColor = defaultColor;
    mDefaultSeconds = defaultSeconds;
}

void Messager::AddMessage(const std::wstring& text, int color, double seconds) {
    mMessages.push_back(Msg{text, seconds < 0 ? mDefaultSeconds : seconds, color < 0 ? mDefaultColor : color});
}

void Messager::Update(double elapsed) {
    // Runs from the back so that an erase shifts just the entries already aged in this pass.
    for (size_t i = mMessages.size(); i-- > 0;) {
        mMessages[i].mSecondsLeft -= elapsed;
        if (mMessages[i].mSecondsLeft <= 0)
            mMessages.erase(mMessages.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Messager::Draw(Graphics* g, int x, int y) {
    g->SetFont(mFont);
    for (auto it = mMessages.rbegin(); it != mMessages.rend(); ++it) {
        const Msg& msg = *it;
        if (mFont != nullptr)
            y -= mFont->GetHeight();
        const int lineX = mAlignment == 1 && mFont != nullptr ? x - mFont->StringWidth(msg.mText) : x;
        int alpha = 255;
        if (msg.mSecondsLeft < kFadeSeconds) {
            // With 0.25 seconds left this gives 0.25 * 2 * 255, cut to 127. The 2 is one over
            // kFadeSeconds, so change them together.
            alpha = static_cast<int>(msg.mSecondsLeft * 2 * 255);
            g->SetColorizeImages(true);
        }
        g->SetColor(Color(0, 0, 0, alpha));
        g->DrawString(msg.mText, lineX + 1, y + 1);
        g->SetColor(PackedColor(msg.mColor, alpha));
        g->DrawString(msg.mText, lineX, y);
        g->SetColorizeImages(false);
    }
    g->SetColor(Color(255, 255, 255, 255));
}

} // namespace Gliv
