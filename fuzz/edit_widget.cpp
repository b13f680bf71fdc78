// Random keys, characters, clicks, drags, clipboard texts and owner settings
// fed to a text field: the caret, the selection anchor, the scroll position
// and the undo step must always stay inside their texts.

#include "framework/EditWidget.h"
#include "framework/GlivAppBase.h"
#include "framework/Listeners.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/Displays.h"
#include "widgets/WidgetManager.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace Gliv;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Advances picked by the input, zero included.
class FuzzFont : public Font {
public:
    int mWidths[8] = {};

    // The unsigned cast keeps the index within 0 to 7 even where wchar_t is signed. For example
    // 'a' is 97 and uses width 1.
    int CharWidth(wchar_t c) override { return mWidths[static_cast<unsigned>(c) % 8]; }
    int StringWidth(const std::wstring& text) override
    {
        int width = 0;
        for (const wchar_t c : text)
            width += CharWidth(c);
        return width;
    }
    Font* Duplicate() override { return new FuzzFont(*this); }
};

// Refusals picked by the input.
class FuzzListener : public EditListener {
public:
    bool AllowKey(int, KeyCode key) override { return key != mRefusedKey; }
    // A modulus of 3 refuses 'c' (99) and allows 'd' (100). Zero allows everything and must be
    // tested first, as it cannot be a divisor.
    bool AllowChar(int, wchar_t ch) override { return mCharModulus == 0 || ch % mCharModulus != 0; }
    bool AllowText(int, const std::wstring& text) override
    {
        // A negative limit means no limit, while zero lets only an empty text through.
        return mMaxText < 0 || static_cast<int>(text.size()) <= mMaxText;
    }

    int mRefusedKey = -1;
    int mCharModulus = 0;
    int mMaxText = -1;
};

class FuzzApp : public GlivAppBase {
public:
    FuzzApp() { mSingleInstance = false; }
};

// Made once at start-up and shared by every input, so whatever a run leaves in its widget manager
// reaches the next one.
GlivAppBase* gApp = nullptr;

constexpr int kKeys[] = {8, 9, 13, 16, 17, 35, 36, 37, 38, 39, 40, 46, 65, 90, 240, 0, 3, 22, 24, 26};
constexpr wchar_t kEditChars[] = {3, 22, 24, 26};

// The length is drawn before the characters. Once the input runs dry each draw returns its
// minimum, so the remaining characters become zero.
std::wstring ConsumeWide(FuzzedDataProvider& data, size_t maxLength)
{
    std::wstring text(data.ConsumeIntegralInRange<size_t>(0, maxLength), L'a');
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(data.ConsumeIntegralInRange<int>(0, 400));
    return text;
}

// Called after each action in the main loop, so a failure points at the action just taken. An
// index equal to the length is valid, because a three-character text has four caret positions, 0
// to 3.
void CheckInRange(EditWidget& edit)
{
    const int length = static_cast<int>(edit.mText.size());
    Check(edit.mCaretIndex >= 0 && edit.mCaretIndex <= length);
    // An anchor of -1 stands for no selection.
    Check(edit.mAnchorIndex == -1 || (edit.mAnchorIndex >= 0 && edit.mAnchorIndex <= length));
    Check(edit.mFirstVisibleIndex >= 0 && edit.mFirstVisibleIndex <= length);
    // Undo positions are measured against the undo text, which can differ in length from the
    // current text.
    const int undoLength = static_cast<int>(edit.mUndoText.size());
    Check(edit.mUndoCaret >= 0 && edit.mUndoCaret <= undoLength);
    Check(edit.mUndoAnchor >= -1 && edit.mUndoAnchor <= undoLength);
    // Masked or not, the display text has one character per text character, so the same indices
    // fit both.
    Check(edit.GetDisplayText().size() == edit.mText.size());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Both variables must be set before StartVideo and the application come up; values already in
    // the environment win.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Host::StartVideo();
    gApp = new FuzzApp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    FuzzedDataProvider data(bytes, size);
    WidgetManager& manager = *gApp->mWidgetManager;
    // The listener and font are declared before the field that points at them, so they are
    // destroyed after it.
    FuzzListener listener;
    listener.mRefusedKey = data.ConsumeIntegralInRange<int>(-1, 60);
    listener.mCharModulus = data.ConsumeIntegralInRange<int>(0, 9);
    listener.mMaxText = data.ConsumeIntegralInRange<int>(-1, 20);
    FuzzFont font;
    for (int& width : font.mWidths)
        width = data.ConsumeIntegralInRange<int>(0, 12);
    font.mHeight = 14;
    font.mAscent = 10;

    EditWidget edit(1, &listener);
    edit.Resize(0, 0, data.ConsumeIntegralInRange<int>(0, 120), 20);
    // Without this call the field keeps whatever font state its constructor gave it, so drawing
    // and measuring run in that state too.
    if (data.ConsumeBool())
        edit.SetFont(&font, data.ConsumeBool() ? &font : nullptr);
    manager.AddWidget(&edit);
    manager.SetFocus(&edit);

    // Terminates because picking the action uses up at least one byte on each pass.
    while (data.remaining_bytes() > 0) {
        switch (data.ConsumeIntegralInRange<int>(0, 13)) {
        case 0:
            manager.KeyChar(static_cast<wchar_t>(data.ConsumeIntegralInRange<int>(0, 400)));
            break;
        case 1:
            manager.KeyChar(data.PickValueInArray(kEditChars));
            break;
        case 2: {
            const KeyCode key = static_cast<KeyCode>(data.PickValueInArray(kKeys));
            if (data.ConsumeBool())
                manager.KeyDown(key);
            else
                manager.KeyUp(key);
            break;
        }
        case 3:
            Host::SetClipboardText(data.ConsumeRandomLengthString(16));
            break;
        case 4:
            // The field is at most 120 wide, so x from -20 to 200 lands before, inside and beyond
            // it.
            manager.MouseDown(data.ConsumeIntegralInRange<int>(-20, 200), 10, data.ConsumeIntegralInRange<int>(-2, 3));
            break;
        case 5:
            manager.MouseDrag(data.ConsumeIntegralInRange<int>(-20, 200), 10);
            break;
        case 6:
            manager.MouseUp(data.ConsumeIntegralInRange<int>(-20, 200), 10, data.ConsumeIntegralInRange<int>(-2, 3));
            break;
        case 7:
            edit.SetText(ConsumeWide(data, 12), data.ConsumeBool());
            break;
        case 8:
            edit.Resize(0, 0, data.ConsumeIntegralInRange<int>(0, 120), 20);
            break;
        case 9:
            // Limits may change while text is already present, so the text can be longer than the
            // new maximum.
            edit.mMaxLength = data.ConsumeIntegralInRange<int>(-1, 12);
            edit.mMaxWidth = data.ConsumeIntegralInRange<int>(-1, 100);
            break;
        case 10:
            edit.mMaskChar = data.ConsumeBool() ? L'*' : 0;
            break;
        case 11:
            if (data.ConsumeBool())
                edit.AddWidthLimit(&font, data.ConsumeIntegralInRange<int>(-1, 100));
            else
                edit.ClearWidthLimits();
            break;
        case 12:
            // The count is drawn once, before the first frame.
            for (int i = data.ConsumeIntegralInRange<int>(1, 50); i > 0; --i)
                manager.UpdateFrame();
            break;
        // Only 13 arrives here. The 64-pixel canvas can be narrower than the field, so drawing may
        // run past its edge.
        default: {
            MemoryImage target;
            target.Create(64, 24);
            Graphics g(&target);
            edit.Draw(&g);
            break;
        }
        }
        CheckInRange(edit);
    }

    // The field lives on this function's stack while the manager outlives it, so it has to be
    // taken out before returning.
    manager.RemoveWidget(&edit);
    // An input may end with keys still down. Clearing them keeps the next input's result
    // independent of this one.
    for (bool& held : manager.mKeysHeld)
        held = false;
    return 0;
}
