// The clipboard and custom cursors through the driver, on the display.

#include "graphics/MemoryImage.h"
#include "platform/sdl/Clipboard.h"
#include "platform/sdl/ShellTestSupport.h"

#include <memory>

namespace Gliv {
namespace {

using HostServices = Testing::ShellTest;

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

} // namespace
} // namespace Gliv
