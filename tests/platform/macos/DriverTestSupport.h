/*
 * Lets tests call the driver directly and then compare two logs as plain strings. Calls the driver
 * makes on the application are noted by DriverApp, and input passed on by the widget manager is
 * noted by InputRecorder. AddRecorder connects the two; the recorder still belongs to the caller,
 * who must remove it from the widget manager before destroying it.
 */
#pragma once

// An application that writes down what its driver calls on it, and a widget
// that writes down the input reaching it.

#include "framework/GlivAppBase.h"
#include "platform/macos/MacosxAppDriver.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"

#include <functional>
#include <string>
#include <vector>

namespace Gliv::Testing {

// Keys are logged as decimal codes, so 'F' gives "down 70"; presses and releases as "x,y,clicks".
// Input handlers only record, while the focus handlers run the base version first.
class InputRecorder : public Widget {
public:
    InputRecorder() { mWantsFocus = true; }

    using Widget::MouseDown;
    using Widget::MouseUp;

    void KeyDown(KeyCode key) override { Note("down " + std::to_string(key)); }
    void KeyUp(KeyCode key) override { Note("up " + std::to_string(key)); }
    void KeyChar(wchar_t ch) override { Note("char " + std::to_string(static_cast<int>(ch))); }
    // Without the using declarations above, this override would hide any other overloads of the
    // name in the base.
    void MouseDown(int x, int y, int clickCount) override { Note("press " + Point(x, y, clickCount)); }
    void MouseUp(int x, int y, int clickCount) override { Note("release " + Point(x, y, clickCount)); }
    void MouseMove(int x, int y) override { Note("move " + std::to_string(x) + "," + std::to_string(y)); }
    void MouseDrag(int x, int y) override { Note("drag " + std::to_string(x) + "," + std::to_string(y)); }
    void MouseWheel(int delta) override { Note("wheel " + std::to_string(delta)); }
    void GotFocus() override {
        Widget::GotFocus();
        Note("focus");
    }
    void LostFocus() override {
        Widget::LostFocus();
        Note("unfocus");
    }

    std::vector<std::string> mLog;

private:
    static std::string Point(int x, int y, int clickCount) {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(clickCount);
    }
    void Note(const std::string& entry) { mLog.push_back(entry); }
};

class DriverApp : public GlivAppBase {
public:
    DriverApp(int width, int height) {
        mSingleInstance = false;
        mWidth = width;
        mHeight = height;
        mTitle = L"Driver test";
    }

    // The cast is unchecked, so it holds only while the application's driver is a MacosxAppDriver.
    MacosxAppDriver& Driver() { return *static_cast<MacosxAppDriver*>(mAppDriver); }

    // Puts the recorder over the whole screen, with the focus.
    void AddRecorder(InputRecorder* recorder) {
        recorder->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(recorder);
        mWidgetManager->SetFocus(recorder);
        // Taking the focus logs an entry of its own; clearing lets each test start from an empty
        // log.
        recorder->mLog.clear();
    }

    // The entry is written before the base version runs, so whatever that calls in turn is logged
    // after it.
    void Mute(bool autoMute) override {
        mLog.push_back(autoMute ? "Mute auto" : "Mute");
        GlivAppBase::Mute(autoMute);
    }
    void Unmute(bool autoMute) override {
        mLog.push_back(autoMute ? "Unmute auto" : "Unmute");
        GlivAppBase::Unmute(autoMute);
    }
    // The focus callbacks only record; the base versions are not run.
    void GotFocus() override { mLog.push_back("GotFocus"); }
    void LostFocus() override { mLog.push_back("LostFocus"); }
    void SetWindowed(bool windowed) override {
        mLog.push_back(windowed ? "SetWindowed true" : "SetWindowed false");
        GlivAppBase::SetWindowed(windowed);
    }
    void Shutdown() override {
        mLog.push_back("Shutdown");
        GlivAppBase::Shutdown();
    }
    void OnUrlOpened(const std::string& url) override {
        mLog.push_back("OnUrlOpened " + url);
        if (mWhileUrlOpens)
            mWhileUrlOpens();
        GlivAppBase::OnUrlOpened(url);
    }
    void OnUrlOpenFailed(const std::string& url) override {
        mLog.push_back("OnUrlOpenFailed " + url);
        GlivAppBase::OnUrlOpenFailed(url);
    }

    std::vector<std::string> mLog;
    // Run from OnUrlOpened when set, before the base version, so a test can act while a URL is
    // being opened.
    std::function<void()> mWhileUrlOpens;
};

} // namespace Gliv::Testing
