#pragma once

// A short list of one-line messages drawn over the board, each with its own
// colour and lifetime, fading out in its last half second.

#include <string>
#include <vector>

namespace Gliv {

class Font;
class Graphics;

class Messager {
public:
    struct Msg {
        std::wstring mText;
        double mSecondsLeft = 0;
        int mColor = 0xFFFFFF; // 0xRRGGBB
    };

    // Sets the font and the defaults; the list and the alignment stay.
    void Init(Font* font, int defaultColor, double defaultSeconds);
    // A negative colour or lifetime takes the default.
    void AddMessage(const std::wstring& text, int color = -1, double seconds = -1);
    // Ages every message; one whose time has run out leaves the list.
    void Update(double elapsed);
    // The newest message on the lowest line, its baseline one font height
    // above y; each older one a line higher.
    void Draw(Graphics* g, int x, int y);

    // 1: each line ends at x; otherwise it starts there.
    int mAlignment = 0;
    double mDefaultSeconds = 0;
    Font* mFont = nullptr;
    std::vector<Msg> mMessages; // oldest first
    int mDefaultColor = 0xFFFFFF;
};

} // namespace Gliv
