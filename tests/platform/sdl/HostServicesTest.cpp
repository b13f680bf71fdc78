// The clipboard and custom cursors through the driver, on the display.

#include "graphics/MemoryImage.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/ShellTestSupport.h"
#include "support/OwnDisplay.h"

#include <algorithm>
#include <memory>

namespace Gliv {
namespace {

// The cursor, like the clipboard, is a display's: on a display shared with
// tests running beside these, their windows open and close under the one
// pointer, take the focus and set cursors of their own. Each of these tests
// has a display of its own, opened before its window.
class HostServices : public Testing::ShellTest {
    Testing::OwnDisplay mDisplay{"1024x768x24"};
};

TEST_F(HostServices, TheClipboardKeepsAsciiTextOnly) {
    Driver().CopyToClipboard("high score: 12345");
    EXPECT_EQ(Driver().GetClipboard(), "high score: 12345");
    // One character a byte on the way in; text beyond ASCII does not come back.
    Driver().CopyToClipboard("caf\xE9");
    EXPECT_EQ(Host::GetClipboardText(), "caf\xC3\xA9");
    EXPECT_EQ(Driver().GetClipboard(), "");
}

TEST_F(HostServices, ACustomCursorOutlivesItsImage) {
    auto image = std::make_unique<MemoryImage>();
    image->Create(16, 8);
    uint32_t* bits = image->GetBits();
    for (int i = 0; i < 16 * 8; ++i)
        bits[i] = 0xFF00FF00u;
    Driver().SetCursorImage(1, image.get());
    ASSERT_NE(Driver().mCursors[1], nullptr);
    image.reset();
    mApp->mCursorPictures[1] = nullptr;

    Driver().EnableCustomCursors(true);
    Driver().SetCursor(1);
    EXPECT_EQ(Driver().GetCursor(), 1);
    Driver().SetCursor(0);
    Driver().EnableCustomCursors(false);
}

TEST_F(HostServices, StoredCustomCursorsSettingShowsTheCustomCursor) {
    MemoryImage image;
    image.Create(8, 8);
    std::fill(image.GetBits(), image.GetBits() + 8 * 8, 0xFFFF0000u);
    Driver().SetCursorImage(mApp->mActiveCursor, &image);
    mApp->mCursorPictures[mApp->mActiveCursor] = nullptr;
    mApp->mPrefsKey = "GlivTests\\Cursors";
    mApp->RegistryWriteInteger("CustomCursors", 1);
    Driver().EnableCustomCursors(false);
    SDL_Cursor* const systemCursor = SDL_GetCursor();

    mApp->ReadFromRegistry();
    EXPECT_TRUE(mApp->mCustomCursorsOn);
    EXPECT_NE(SDL_GetCursor(), systemCursor) << "the stored setting reaches the screen";
    Driver().EnableCustomCursors(false);
}

} // namespace
} // namespace Gliv
