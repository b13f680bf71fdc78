// Host events pushed into the event queue reach the widgets as the driver's
// calls: keys through the key table, modifier changes, characters, mouse
// positions flipped to y down, click counts, the wheel, activation, and the
// requests to quit.

#include "platform/sdl/ShellTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace Gliv {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

using Events = Testing::ShellTest;

// Each case sends a press, its text if it has one, and the release, and compares the whole log, so
// an extra or missing call fails as well as a wrong one.
TEST_F(Events, KeysGoThroughTheKeyTableWithTheirCharacters) {
    struct Case {
        const char* mWhat;
        SDL_Scancode mScancode;
        Uint16 mMod;
        SDL_Keycode mSym;
        // Null where no text event is pushed. A character expected all the same, such as 13 for
        // Return or 22 for Control-V, must then come from the key press itself.
        const char* mText;
        // Numbers after "down" and "up" are key codes, those after "char" are character codes: the
        // A key is 65 but types 97, a small a.
        std::vector<std::string> mExpected;
    };
    const Case cases[] = {
        {"a letter", SDL_SCANCODE_A, KMOD_NONE, SDLK_a, "a", {"down 65", "char 97", "up 65"}},
        {"Return", SDL_SCANCODE_RETURN, KMOD_NONE, SDLK_RETURN, nullptr, {"down 13", "char 13", "up 13"}},
        {"Keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_NONE, SDLK_KP_ENTER, nullptr, {"down 13", "char 13", "up 13"}},
        {"backspace types nothing", SDL_SCANCODE_BACKSPACE, KMOD_NONE, SDLK_BACKSPACE, nullptr, {"down 8", "up 8"}},
        {"Quote shares Page Down's code", SDL_SCANCODE_APOSTROPHE, KMOD_NONE, SDLK_QUOTE, "'",
         {"down 34", "char 39", "up 34"}},
        {"Page Down", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, SDLK_PAGEDOWN, nullptr, {"down 34", "up 34"}},
        {"Tab", SDL_SCANCODE_TAB, KMOD_NONE, SDLK_TAB, nullptr, {"down 9", "char 9", "up 9"}},
        {"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, SDLK_ESCAPE, nullptr, {"down 27", "char 27", "up 27"}},
        {"Control-V types the paste character", SDL_SCANCODE_V, KMOD_LCTRL, SDLK_v, nullptr,
         {"down 86", "char 22", "up 86"}},
        {"a keypad digit", SDL_SCANCODE_KP_7, KMOD_NUM, SDLK_KP_7, "7", {"down 103", "char 55", "up 103"}},
        {"an arrow", SDL_SCANCODE_LEFT, KMOD_NONE, SDLK_LEFT, nullptr, {"down 37", "up 37"}},
        {"a key outside the table sends nothing, not even its text", SDL_SCANCODE_NONUSBACKSLASH, KMOD_NONE,
         SDLK_LESS, "<", {}},
        {"F13 is outside the table", SDL_SCANCODE_F13, KMOD_NONE, SDLK_F13, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mWhat);
        // The recorder is shared by all the cases, so calls left from the one before would count
        // against this one.
        mRecorder.mLog.clear();
        PushKey(true, c.mScancode, c.mMod, c.mSym);
        if (c.mText)
            PushText(c.mText);
        PushKey(false, c.mScancode, c.mMod, c.mSym);
        Pump();
        EXPECT_THAT(mRecorder.mLog, ElementsAreArray(c.mExpected));
    }
}

// Characters past U+FFFF must arrive as two surrogates. The first two bytes are U+00E9, one unit
// of 233. The other four are U+1F3B2, which splits into 0xD83C and 0xDFB2, that is 55356 and
// 57266.
TEST_F(Events, TextComesAsUtf16Units) {
    PushKey(true, SDL_SCANCODE_E, KMOD_NONE, SDLK_e);
    PushText("\xC3\xA9\xF0\x9F\x8E\xB2");
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 69", "char 233", "char 55356", "char 57266"));
}

// A change of any modifier reports all four in a fixed order, Option, Control, Shift, Command,
// each up or down by the state that came with the event. Hence the "up" calls for keys that were
// never down.
TEST_F(Events, AModifierChangeSendsTheFourModifierKeys) {
    PushKey(true, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDLK_LSHIFT);
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("up 18", "up 17", "down 16", "up 240"));

    mRecorder.mLog.clear();
    PushKey(true, SDL_SCANCODE_RGUI, KMOD_LSHIFT | KMOD_RALT | KMOD_LCTRL | KMOD_RGUI, SDLK_RGUI);
    // Only Shift is released here, but the event's state is empty, so all four must go up. The
    // state decides, not the key that was pressed or released.
    PushKey(false, SDL_SCANCODE_LSHIFT, KMOD_NONE, SDLK_LSHIFT);
    Pump();
    EXPECT_THAT(mRecorder.mLog,
                ElementsAre("down 18", "down 17", "down 16", "down 240", "up 18", "up 17", "up 16", "up 240"));
    for (int key : {16, 17, 18, 240})
        EXPECT_FALSE(mApp->mWidgetManager->mKeysHeld[key]) << key;
}

// The first press turns the debug keys on and the second turns them off. The third lacks Option,
// and would turn them on again if Control alone were enough. The key still reaches the widgets
// each time, with character 4, as D is the fourth letter.
TEST_F(Events, ControlOptionDFlipsTheDebugKeysOnEveryPress) {
    const Uint16 mod = KMOD_LCTRL | KMOD_LALT;
    PushKey(true, SDL_SCANCODE_D, mod, SDLK_d);
    Pump();
    EXPECT_TRUE(mApp->mDebugKeysOn);
    PushKey(true, SDL_SCANCODE_D, mod, SDLK_d);
    PushKey(true, SDL_SCANCODE_D, KMOD_LCTRL, SDLK_d);
    Pump();
    EXPECT_FALSE(mApp->mDebugKeysOn);
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 68", "char 4", "down 68", "char 4", "down 68", "char 4"));
}

// A press at a new position is preceded by a move to it; the release at the same place needs none.
// Row 599 is the last of a view 600 high, so an error of one in the flip would show at either
// edge.
TEST_F(Events, MousePositionsArriveWithYDownFromTheTopEdge) {
    PushButton(true, SDL_BUTTON_LEFT, 0, 0);
    PushButton(false, SDL_BUTTON_LEFT, 0, 0);
    PushButton(true, SDL_BUTTON_LEFT, 10, 599);
    PushButton(false, SDL_BUTTON_LEFT, 10, 599);
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("move 0,0", "press 0,0,1", "release 0,0,1", "move 10,599",
                                            "press 10,599,1", "release 10,599,1"));

    // The flip follows the view's new height, and the 800 x 600 virtual screen
    // now fills a 640 x 480 view: positions scale back up to it.
    SDL_SetWindowSize(HostWindow().GetHandle(), 640, 480);
    // The new size may take a while to arrive from the display, so the test pumps until it is
    // there. Going on earlier would scale by the old size.
    PumpUntil([&] { return HostWindow().GetContentRect().mHeight == 480; });
    ASSERT_EQ(HostWindow().GetContentRect().mHeight, 480);
    mRecorder.mLog.clear();
    // Scaled up by 800 / 640 = 1.25 and truncated: 5 becomes 6.25 and then 6, 479 becomes 598.75
    // and then 598.
    PushButton(true, SDL_BUTTON_LEFT, 5, 479);
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("move 6,598", "press 6,598,1"));
}

// The last number is the click count for the left button, 1 and then 2 for a double click, and -1
// for the right one. The middle button sends nothing. One move is enough for all of them, as the
// pointer stays at 40,30.
TEST_F(Events, ButtonsAndClickCounts) {
    PushButton(true, SDL_BUTTON_LEFT, 40, 30, 1);
    PushButton(false, SDL_BUTTON_LEFT, 40, 30, 1);
    PushButton(true, SDL_BUTTON_LEFT, 40, 30, 2);
    PushButton(false, SDL_BUTTON_LEFT, 40, 30, 2);
    PushButton(true, SDL_BUTTON_RIGHT, 40, 30, 1);
    PushButton(false, SDL_BUTTON_RIGHT, 40, 30, 1);
    PushButton(true, SDL_BUTTON_MIDDLE, 40, 30, 1);
    PushButton(false, SDL_BUTTON_MIDDLE, 40, 30, 1);
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("move 40,30", "press 40,30,1", "release 40,30,1", "press 40,30,2",
                                            "release 40,30,2", "press 40,30,-1", "release 40,30,-1"));
}

// The mask sent with a motion tells a drag from a move: none is a move, the left button a drag.
// With the right button held nothing is sent, so the log ends with the right press.
TEST_F(Events, MovesAndLeftDragsReachTheWidgetsButRightDragsDoNot) {
    PushMotion(100, 100);
    PushButton(true, SDL_BUTTON_LEFT, 100, 100);
    PushMotion(120, 110, SDL_BUTTON_LMASK);
    PushButton(false, SDL_BUTTON_LEFT, 120, 110);
    PushButton(true, SDL_BUTTON_RIGHT, 120, 110);
    PushMotion(150, 150, SDL_BUTTON_RMASK);
    Pump();
    EXPECT_THAT(mRecorder.mLog,
                ElementsAre("move 100,100", "press 100,100,1", "drag 120,110", "release 120,110,1",
                            "press 120,110,-1"));
}

// The display's own pointer and keyboard, shared by every test on it, send
// events as SDL's display backend posts them: from mouse 0, unmarked. Pushed
// between a test's own, they must not reach its widgets.
TEST_F(Events, TheSharedDisplaysOwnInputIsLeftOut) {
    // Goes to SDL directly instead of through the fixture's helpers, so the event carries no mark
    // of the test. It is taken by value because SDL_PushEvent wants a pointer it may write
    // through.
    auto pushForeign = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // The window is the test's own, so these events cannot be left out merely for belonging to
    // another one. The zeroed structure leaves the mouse number at 0.
    motion.motion.windowID = WindowId();
    motion.motion.x = 400;
    motion.motion.y = 300;
    motion.motion.state = SDL_BUTTON_LMASK;
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.windowID = WindowId();
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = SDL_PRESSED;
    button.button.clicks = 1;
    button.button.x = 400;
    button.button.y = 300;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = WindowId();
    wheel.wheel.preciseY = 1.0f;
    wheel.wheel.y = 1;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = WindowId();
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_B;
    key.key.keysym.sym = SDLK_b;
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = WindowId();
    SDL_strlcpy(text.text.text, "b", sizeof(text.text.text));

    PushMotion(100, 100);
    PushButton(true, SDL_BUTTON_LEFT, 100, 100);
    // Sent in the middle of a left drag, where a foreign motion let through would show as a drag
    // to 400,300 and a foreign press as a second press.
    for (const SDL_Event& event : {motion, button, wheel, key, text})
        pushForeign(event);
    PushMotion(120, 110, SDL_BUTTON_LMASK);
    PushButton(false, SDL_BUTTON_LEFT, 120, 110);
    PushKey(true, SDL_SCANCODE_A, KMOD_NONE, SDLK_a);
    PushText("a");
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("move 100,100", "press 100,100,1", "drag 120,110",
                                            "release 120,110,1", "down 65", "char 97"));
}

// Truncation is towards zero: -0.004 scales to -0.4 and arrives as 0, yet the call is still made.
// The last push is marked as reversed, so 1.5 arrives as -150.
TEST_F(Events, TheWheelIsScaledByAHundredAndTruncated) {
    PushWheel(0.25f);
    PushWheel(-0.004f);
    PushWheel(-3.0f);
    PushWheel(1.5f, true);
    Pump();
    EXPECT_THAT(mRecorder.mLog, ElementsAre("wheel 25", "wheel 0", "wheel -300", "wheel -150"));
}

// The A key is never released by an event. Its "up 65" comes from losing the focus, which lets go
// of held keys before the widgets hear of it; otherwise the key would stay held after the return.
TEST_F(Events, LosingAndRegainingTheFocusMutesAndTellsEveryone) {
    PushKey(true, SDL_SCANCODE_A, KMOD_NONE, SDLK_a);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Pump();
    EXPECT_THAT(mApp->mLog, ElementsAre("Mute auto", "LostFocus", "Unmute auto", "GotFocus"));
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 65", "up 65", "unfocus", "focus"));
}

// Minimising and restoring give the application the same four calls as losing and regaining the
// focus, with mMinimized set in between.
TEST_F(Events, MinimisingMutesUntilTheWindowIsRestored) {
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    Pump();
    EXPECT_TRUE(mApp->mMinimized);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    Pump();
    EXPECT_FALSE(mApp->mMinimized);
    EXPECT_THAT(mApp->mLog, ElementsAre("Mute auto", "LostFocus", "Unmute auto", "GotFocus"));
}

// Three ways to ask: closing the window, the host's quit event, and Command-Q.
TEST_F(Events, EachRequestToQuitShutsDownOnce) {
    const std::function<void()> requests[] = {
        [this] { PushWindowEvent(SDL_WINDOWEVENT_CLOSE); },
        [this] {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            Push(quit);
        },
        [this] {
            // The text is pushed as well because a key press may be followed by its character.
            // Neither key 81 nor character 113 may reach the widgets once the press was taken as a
            // request to quit.
            PushKey(true, SDL_SCANCODE_Q, KMOD_LGUI, SDLK_q);
            PushText("q");
        },
    };
    for (const auto& request : requests) {
        // A shutdown leaves the application quitting, so each request starts with a newly opened
        // one and an empty count.
        Open(800, 600);
        request();
        Pump();
        // Hiding the window may also take the focus away; only the shutdowns count here.
        EXPECT_EQ(std::count(mApp->mLog.begin(), mApp->mLog.end(), "Shutdown"), 1);
        EXPECT_TRUE(mApp->mQuitting);
        EXPECT_THAT(mRecorder.mLog, Not(Contains("down 81")));
        EXPECT_THAT(mRecorder.mLog, Not(Contains("char 113")));
    }
}

// Only Command by itself makes Q quit. With Shift added it goes to the widgets as an ordinary key.
TEST_F(Events, CommandWithOtherModifiersIsNotQuit) {
    PushKey(true, SDL_SCANCODE_Q, KMOD_LGUI | KMOD_LSHIFT, SDLK_q);
    Pump();
    EXPECT_FALSE(mApp->mQuitting);
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 81"));
}

TEST_F(Events, EventsOfOtherWindowsAreLeftAlone) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = WindowId() + 1000;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    // Marked as the test's own, so that the foreign window number is the only reason left for
    // ignoring the event.
    event.window.padding1 = Testing::kPushedByTest;
    Push(event);
    Pump();
    EXPECT_THAT(mApp->mLog, IsEmpty());
}

// The display is asked for news at most once a millisecond, but what is
// already queued is taken one event a step however fast the steps come.
TEST_F(Events, QueuedEventsAreTakenOneAStepWithoutWaiting) {
    // These keys type no character, so each event gives exactly one call and three steps must give
    // three.
    PushKey(true, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, SDLK_PAGEDOWN);
    PushKey(false, SDL_SCANCODE_PAGEDOWN, KMOD_NONE, SDLK_PAGEDOWN);
    PushKey(true, SDL_SCANCODE_LEFT, KMOD_NONE, SDLK_LEFT);
    for (int step = 0; step < 3; ++step)
        ProcessOneEvent(Driver());
    EXPECT_THAT(mRecorder.mLog, ElementsAre("down 34", "up 34", "down 37"));
}

} // namespace
} // namespace Gliv
