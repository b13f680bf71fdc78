/*
 * Turns calls into lines of text in a vector that the test owns, so one comparison checks both
 * which calls arrived and in what order, even across several objects. A LoggingWidget sits in a
 * real widget tree and notes what the tree sends it; its hooks run test code in the middle of an
 * update or a draw. The font and the button listener write to such a log in the same way. The
 * image helpers build software images to draw with and read single pixels back. The log is held by
 * bare pointer and must outlive whatever writes to it.
 */
#pragma once

// Doubles for widget-tree tests: a widget that writes down what reaches it,
// listeners that do the same, and a font with fixed metrics.

#include "framework/Listeners.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/Widget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Writes "name Call args" lines into a log shared by several widgets; hooks
// let a test act from inside a call.
class LoggingWidget : public Widget {
public:
    // Sets the rectangle directly instead of calling Resize, so building the widget triggers
    // nothing that could log a line.
    LoggingWidget(std::string name, std::vector<std::string>* log, int x = 0, int y = 0, int width = 0, int height = 0)
        : mName(std::move(name)), mLog(log)
    {
        mX = x;
        mY = y;
        mWidth = width;
        mHeight = height;
    }

    void Note(const std::string& call) { mLog->push_back(mName + " " + call); }
    static std::string Point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

    // The hook runs after the widget's own line, so what it causes appears later in the log.
    void Update() override
    {
        Widget::Update();
        Note("Update");
        if (mOnUpdate)
            mOnUpdate();
    }
    // std::to_string writes six decimals, and the first four characters are kept: 0.5 becomes
    // "0.50". The base class is not called.
    void UpdateF(float fraction) override { Note("UpdateF " + std::to_string(fraction).substr(0, 4)); }
    // The translation the widget draws with.
    void Draw(Graphics* g) override
    {
        // Translations are cut to whole numbers, which keeps the lines exact to compare.
        Note("Draw " + Point(static_cast<int>(g->mTransX), static_cast<int>(g->mTransY)));
        if (mOnDraw)
            mOnDraw(g);
    }
    void DrawOverlay(Graphics* g, int priority) override
    {
        Note("Overlay " + std::to_string(priority) + " " +
             Point(static_cast<int>(g->mTransX), static_cast<int>(g->mTransY)));
    }
    void GotFocus() override
    {
        Widget::GotFocus();
        Note("GotFocus");
    }
    void LostFocus() override
    {
        Widget::LostFocus();
        Note("LostFocus");
    }
    void KeyChar(wchar_t ch) override { Note("KeyChar " + std::to_string(static_cast<int>(ch))); }
    // Noted before the base class acts, because Tab may move the focus there: the key line then
    // stands ahead of the focus lines it causes.
    void KeyDown(KeyCode key) override
    {
        Note("KeyDown " + std::to_string(key));
        Widget::KeyDown(key);
    }
    void KeyUp(KeyCode key) override { Note("KeyUp " + std::to_string(key)); }
    void MouseEnter() override { Note("Enter"); }
    void MouseLeave() override { Note("Leave"); }
    void MouseMove(int x, int y) override { Note("Move " + Point(x, y)); }
    using Widget::MouseDown;
    // Overriding one overload hides the others of that name, so the using line above is needed to
    // keep the three-argument form callable.
    void MouseDown(int x, int y, int button, int clickCount) override
    {
        Note("Down " + Point(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
    }
    using Widget::MouseUp;
    void MouseUp(int x, int y, int button, int clickCount) override
    {
        Note("Up " + Point(x, y) + " b" + std::to_string(button) + " c" + std::to_string(clickCount));
    }
    void MouseDrag(int x, int y) override { Note("Drag " + Point(x, y)); }
    void MouseWheel(int delta) override { Note("Wheel " + std::to_string(delta)); }
    // A point inside the hole counts as not part of the widget. Without a hole the whole rectangle
    // is solid.
    bool IsPointVisible(int x, int y) override { return !mHole || !mHole->Contains(x, y); }
    // Noted first, since the base class may move the selection and pass the button to the gamepad
    // parent, which logs lines of its own.
    void GamepadButtonDown(int button, int player, int flags) override
    {
        Note("PadDown " + std::to_string(button));
        Widget::GamepadButtonDown(button, player, flags);
    }
    void GamepadSelected(int direction) override
    {
        Widget::GamepadSelected(direction);
        Note("PadSelected " + std::to_string(direction));
    }
    void OrderChanged() override { Note("OrderChanged"); }

    std::string mName;
    std::vector<std::string>* mLog;
    // Both hooks are empty until a test sets them, and are checked before each call.
    std::function<void()> mOnUpdate;
    std::function<void(Graphics*)> mOnDraw;
    // A transparent area, in the widget's own coordinates.
    const TRect<int>* mHole = nullptr;
};

// A font whose every character has one width; it writes each string it is
// asked to draw into a log: "Text abc at x,y r,g,b,a", in target coordinates.
class FixedFont : public Font {
public:
    // Without a log the font still measures text but records no drawing. Tests build on these
    // metrics: with an ascent of 10, text on baseline 30 has its top at 20.
    explicit FixedFont(std::vector<std::string>* log = nullptr, int charWidth = 7) : mLog(log), mCharWidth(charWidth)
    {
        mAscent = 10;
        mAscentPadding = 2;
        mHeight = 14;
        mLineSpacingOffset = 2;
    }

    int StringWidth(const std::wstring& text) override { return mCharWidth * static_cast<int>(text.size()); }
    int CharWidth(wchar_t) override { return mCharWidth; }
    int CharWidthKern(wchar_t, wchar_t) override { return mCharWidth; }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const TRect<int>&) override
    {
        if (!mLog)
            return;
        // Each wide character is narrowed to a char, so the lines are readable for plain ASCII
        // text only. The translation is added to give positions in the target rather than in the
        // widget.
        mLog->push_back("Text " + std::string(text.begin(), text.end()) + " at " +
                        std::to_string(x + static_cast<int>(g->mTransX)) + "," +
                        std::to_string(y + static_cast<int>(g->mTransY)) + " " + std::to_string(color.mRed) + "," +
                        std::to_string(color.mGreen) + "," + std::to_string(color.mBlue) + "," +
                        std::to_string(color.mAlpha));
    }
    // The copy shares the log pointer, so original and duplicate write to the same log. The caller
    // gets a new object to own.
    Font* Duplicate() override { return new FixedFont(*this); }

    std::vector<std::string>* mLog;
    int mCharWidth;
};

class LoggingButtonListener : public ButtonListener {
public:
    explicit LoggingButtonListener(std::vector<std::string>* log) : mLog(log) {}

    void ButtonPress(int id) override { Note("Press", id); }
    // Noted before the base version runs, so any call that one makes in turn follows in the log.
    void ButtonPress(int id, int clickCount) override
    {
        Note("PressCount " + std::to_string(clickCount), id);
        ButtonListener::ButtonPress(id, clickCount);
    }
    void ButtonDepress(int id) override { Note("Depress", id); }
    void ButtonDownTick(int id) override { Note("Tick", id); }
    void ButtonMouseEnter(int id) override { Note("Enter", id); }
    void ButtonMouseLeave(int id) override { Note("Leave", id); }
    void ButtonMouseMove(int id, int x, int y) override
    {
        Note("Move " + std::to_string(x) + "," + std::to_string(y), id);
    }

    std::vector<std::string>* mLog;

private:
    // The id comes last, after any arguments: a move of button 7 to 3,4 reads "Move 3,4 7".
    void Note(const std::string& what, int id) { mLog->push_back(what + " " + std::to_string(id)); }
};

// A software image of one colour (0xAARRGGBB), for drawing into and from.
inline std::unique_ptr<MemoryImage> MakeFilledImage(int width, int height, std::uint32_t argb)
{
    auto image = std::make_unique<MemoryImage>();
    // The factors are widened before multiplying, so the product is not computed in int.
    std::vector<std::uint32_t> bits(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    image->SetBits(bits.data(), width, height, true);
    return image;
}

// Pixels lie row by row without padding, so the index is y * width + x. There is no range check:
// the caller must stay inside the image.
inline std::uint32_t PixelAt(MemoryImage& image, int x, int y)
{
    return image.GetBits()[static_cast<size_t>(y) * static_cast<size_t>(image.mWidth) + static_cast<size_t>(x)];
}

// Blits and lines may round a channel down by one.
inline bool NearlyEqual(std::uint32_t pixel, std::uint32_t expected)
{
    // Goes through the four 8-bit channels one at a time, as a difference of one in red is 0x10000
    // in the whole value. 0xFF102030 and 0xFF0F2030 pass as equal; 0xFF0E2030 is two off and
    // fails. The tolerance holds in both directions and for alpha too.
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = static_cast<int>(pixel >> shift & 0xFF);
        const int b = static_cast<int>(expected >> shift & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

} // namespace Gliv::Testing
