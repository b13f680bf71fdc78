// Message boxes answered through the seam: the button sets, the result code
// of each button, the icon styles, and the answer named in the environment.

#include "framework/AppTestSupport.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "platform/sdl/MessageBox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace Gliv {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Answers message boxes without a person at the screen. The hook set in SetUp copies each request
// into mRequests and returns mPress as the button pressed, so a test sets mPress, calls the
// driver, then checks the result code and the recorded request.
class MessageBoxes : public testing::Test {
protected:
    void SetUp() override {
        // A value inherited from the shell would otherwise still be set during the tests that
        // never set one.
        unsetenv(Host::kMessageBoxAnswerVariable);
        Host::SetMessageBoxAnswerHook([this](const Host::MessageBoxRequest& request) {
            mRequests.push_back(request);
            return mPress;
        });
    }
    void TearDown() override {
        // The hook captures this, so it has to be gone before the fixture is destroyed.
        Host::SetMessageBoxAnswerHook(nullptr);
        unsetenv(Host::kMessageBoxAnswerVariable);
    }

    MacosxAppDriver& Driver() { return mApp.Driver(); }

    // Declared before mApp, so it is built first and outlives the application.
    Testing::ScopedHostFolders mFolders;
    Testing::DriverApp mApp{640, 480};
    std::vector<Host::MessageBoxRequest> mRequests;
    // Zero-based index into the request's mButtons; -1 closes the box without a button.
    int mPress = 0;
};

TEST_F(MessageBoxes, EachButtonGivesItsResultCode) {
    struct Case {
        int mType;
        std::vector<std::string> mButtons;
        std::vector<int> mResults;
        // Closed without a button.
        int mUnanswered;
    };
    // Type 3 with button 1 pressed is "No" and gives 7. Types 7 and 15 show a lone OK, as type 0
    // does. In every row the unanswered result equals the code of the last button: 5 (Ignore) for
    // type 2, 9 (Continue) for type 6.
    const Case cases[] = {
        {0, {"OK"}, {1}, 1},
        {1, {"OK", "Cancel"}, {1, 2}, 2},
        {2, {"Abort", "Retry", "Ignore"}, {3, 4, 5}, 5},
        {3, {"Yes", "No", "Cancel"}, {6, 7, 2}, 2},
        {4, {"Yes", "No"}, {6, 7}, 7},
        {5, {"Retry", "Cancel"}, {4, 2}, 2},
        {6, {"Cancel", "Try Again", "Continue"}, {2, 8, 9}, 9},
        {7, {"OK"}, {1}, 1},
        {15, {"OK"}, {1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mType);
        for (size_t button = 0; button < c.mButtons.size(); ++button) {
            mRequests.clear();
            mPress = static_cast<int>(button);
            EXPECT_EQ(Driver().MsgBox(L"text", L"title", c.mType), c.mResults[button]);
            // Fatal on failure, because the next line indexes the first request.
            ASSERT_EQ(mRequests.size(), 1u);
            EXPECT_THAT(mRequests[0].mButtons, ElementsAreArray(c.mButtons));
        }
        mPress = -1;
        EXPECT_EQ(Driver().MsgBox(L"text", L"title", c.mType), c.mUnanswered);
    }
}

TEST_F(MessageBoxes, IconBitsChooseTheStyle) {
    struct Case {
        int mType;
        Host::MessageBoxStyle mStyle;
    };
    // The low hex digit stays 4, so the buttons remain Yes and No while the next digit picks the
    // style: 1 is critical, 2 and 3 are both warnings, 0 is informational.
    const Case cases[] = {
        {0x04, Host::MessageBoxStyle::kInformational},
        {0x14, Host::MessageBoxStyle::kCritical},
        {0x24, Host::MessageBoxStyle::kWarning},
        {0x34, Host::MessageBoxStyle::kWarning},
    };
    for (const Case& c : cases) {
        mRequests.clear();
        Driver().MsgBox(L"text", L"title", c.mType);
        ASSERT_EQ(mRequests.size(), 1u);
        EXPECT_EQ(mRequests[0].mStyle, c.mStyle) << c.mType;
        EXPECT_THAT(mRequests[0].mButtons, ElementsAre("Yes", "No"));
    }
}

TEST_F(MessageBoxes, TextsReachTheBoxAsUtf8) {
    // Narrow text is taken as one byte per character: 0xE9 becomes U+00E9, which is C3 A9 in
    // UTF-8.
    Driver().Popup(std::string("caf\xE9"), std::string("Title"), 0);
    Driver().Popup(std::wstring(L"\u00E9t\u00E9 \u2713"), std::wstring(L"W"), 0);
    ASSERT_EQ(mRequests.size(), 2u);
    EXPECT_EQ(mRequests[0].mTextUtf8, "caf\xC3\xA9");
    EXPECT_EQ(mRequests[0].mTitleUtf8, "Title");
    EXPECT_EQ(mRequests[1].mTextUtf8, "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93");
}

TEST_F(MessageBoxes, TheFatalErrorBoxIsCriticalAndSkippedWhileQuitting) {
    mApp.SetString("FATAL_ERROR", L"Broken");
    Driver().ShowFatalError(std::string("disk full"));
    ASSERT_EQ(mRequests.size(), 1u);
    EXPECT_EQ(mRequests[0].mTitleUtf8, "Broken");
    EXPECT_EQ(mRequests[0].mStyle, Host::MessageBoxStyle::kCritical);
    // After the shutdown the second error must add no request, so the count stays at 1.
    mApp.Shutdown();
    Driver().ShowFatalError(L"ignored");
    EXPECT_EQ(mRequests.size(), 1u);
}

TEST_F(MessageBoxes, TheEnvironmentNamesTheButtonAndTheBoxGoesToTheConsole) {
    // With the hook gone, the environment variable gives the answer. "no" matches the button "No"
    // despite the case, which is code 7 in set 3.
    Host::SetMessageBoxAnswerHook(nullptr);
    setenv(Host::kMessageBoxAnswerVariable, "no", 1);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Driver().MsgBox(L"Save the game?", L"Leaving", 3), 7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Leaving\nSave the game?\n");

    // A name that is not among the buttons leaves the box unanswered.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Driver().MsgBox(L"text", L"title", 1), 2);
    EXPECT_EQ(Driver().MsgBox(L"text", L"title", 2), 5);
    testing::internal::GetCapturedStdout();
}

} // namespace
} // namespace Gliv
