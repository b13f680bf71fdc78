// A resource-stream package on the application's own OpenGL device: its
// plain files are read before the disk, and its textures become images that
// draw (skipped without a display).

#include "foundation/Buffer.h"
#include "support/RequireGL.h"
#include "framework/AppTestSupport.h"
#include "widgets/Widget.h"
#include "widgets/WidgetManager.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "graphics/opengl/TextureData.h"
#include "platform/macos/DriverTestSupport.h"
#include "platform/macos/MacosxAppDriverHost.h"
#include "resources/ResStreamsManager.h"
#include "resources/ResStreamsTestSupport.h"
#include "support/ForwardingFileDriver.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Testing::Bytes;

// Writes a small resource package to a temporary folder, loads it into an application with a real
// OpenGL device, and reaches its contents through the application's ordinary file and image calls.
// The package holds one text file and one red texture, while a second text file lies only on the
// disk, so the text that comes back tells which source answered. The file driver has to point at
// the folder before the application is built, and the package is loaded once the OpenGL context is
// current. Drawing is checked by reading single pixels of the screen image.
class ImageWidget : public Widget {
public:
    void Draw(Graphics* g) override
    {
        if (mImage)
            g->DrawImage(mImage, 10, 20);
    }

    // Not owned; the image must stay alive while the widget can be drawn. With null, nothing is
    // drawn.
    Image* mImage = nullptr;
};

// The platform's file driver with the load-data folder of the test.
class ScopedLoadFolder {
public:
    explicit ScopedLoadFolder(const std::filesystem::path& folder)
        : mDriver(folder.string() + "/"), mPrevious(GetFileDriver())
    {
        // The previous driver was fetched in the initialiser list, before this call replaces it,
        // so the destructor can put it back.
        SetFileDriver(&mDriver);
    }
    ~ScopedLoadFolder() { SetFileDriver(mPrevious); }
    // A copy would restore the previous driver a second time, possibly while the original is still
    // meant to be in force.
    ScopedLoadFolder(const ScopedLoadFolder&) = delete;
    ScopedLoadFolder& operator=(const ScopedLoadFolder&) = delete;

private:
    Testing::ForwardingFileDriver mDriver;
    IFileDriver* mPrevious;
};

class ResStreamsDevice : public testing::Test {
protected:
    void SetUp() override
    {
        Testing::PackagePool pool;
        pool.mName = "Art";
        // One size entry, the same 4 x 4 as the texture added below.
        pool.mTextureSizes = {{4, 4}};
        Testing::PackageGroup group;
        group.mName = "Title";
        group.mFiles = {{"text\\hello.txt", Bytes{'h', 'e', 'l', 'l', 'o'}}};
        Testing::PackageTexture red{"images\\red.ptx", 4, 4, {}};
        // 16 pixels of four bytes, opaque red, fill the 4 x 4 texture with 64 bytes.
        for (int i = 0; i < 16; ++i)
            red.mPixels.insert(red.mPixels.end(), {0xFF, 0x00, 0x00, 0xFF});
        group.mTextures = {red};
        Testing::PackageLayout layout;
        layout.mPools = {pool};
        layout.mGroups = {group};
        WriteFile("title.rsp", Testing::WritePackage(layout));
        // Lies beside the package and is not in it, so it can only be read from the disk.
        WriteFile("text/disk.txt", Bytes{'d', 'i', 's', 'k'});

        mApp.Init();
        if (!mApp.Driver().mGraphicsDriver) {
            GLIV_SKIP_WITHOUT_GL("no window or OpenGL context (no display)");
        }
        mApp.Driver().MakeGLContextCurrent();
        // A fatal failure here keeps the test body from running without a package.
        ASSERT_TRUE(mApp.mResStreamsManager->LoadResStreamPackage("title.rsp"));
    }

    void WriteFile(const std::string& name, const Bytes& bytes)
    {
        const std::filesystem::path path = mFolders.Data() / name;
        // An output stream does not create folders, and "text/disk.txt" needs the folder "text"
        // first.
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    // The screen image's pixel at (x, y) as 0xRRGGBB.
    std::uint32_t ScreenPixel(int x, int y)
    {
        MacosxGraphicsDriver& driver = *mApp.Driver().mGraphicsDriver;
        DeviceImage* screen = driver.GetScreenImage();
        std::uint8_t rgba[4] = {};
        mApp.Driver().MakeGLContextCurrent();
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, screen->mRenderData->mExtraInfo.mFramebuffer);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The row is passed on unflipped, because the screen image is stored with its top row
        // first.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // Keeps the render device's record in step with the direct bind above, so that its next
        // drawing does not rely on a framebuffer that is no longer bound.
        driver.mRenderDevice.mCurrentFramebuffer = 0;
        return std::uint32_t{rgba[0]} << 16 | std::uint32_t{rgba[1]} << 8 | rgba[2];
    }

    // The order of these three matters: the folder driver needs the folder's path, and the
    // application is built with that driver in place. Destruction runs the other way, so the
    // application goes before the previous driver returns.
    Testing::ScopedHostFolders mFolders;
    ScopedLoadFolder mLoadFolder{mFolders.Data()};
    Testing::DriverApp mApp{640, 480};
};

TEST_F(ResStreamsDevice, PlainFilesComeFromThePackageBeforeTheDisk)
{
    Buffer buffer;
    // The package stores this name in lower case and the disk has no such file, so success shows
    // both the source and that case does not matter.
    ASSERT_TRUE(mApp.ReadBufferFromFile("TEXT\\Hello.txt", &buffer));
    EXPECT_EQ(std::string(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), "hello");
    // What the package does not hold still comes from the disk.
    ASSERT_TRUE(mApp.ReadBufferFromFile("text\\disk.txt", &buffer));
    // The buffer still held "hello"; reading into it replaces the contents and does not append.
    EXPECT_EQ(std::string(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen()), "disk");
    // Read as text, the same files come from the same places.
    std::string text;
    ASSERT_TRUE(mApp.ReadTextFromFile("TEXT\\Hello.txt", &text));
    EXPECT_EQ(text, "hello");
    ASSERT_TRUE(mApp.ReadTextFromFile("text\\disk.txt", &text));
    EXPECT_EQ(text, "disk");
}

TEST_F(ResStreamsDevice, PackageImageDrawsFromItsStreamedTexture)
{
    // The name is given without the ".ptx" it has in the package. The caller owns the image that
    // comes back.
    std::unique_ptr<DeviceImage> image(mApp.GetImage("images\\red", true, true));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 4);
    EXPECT_EQ(image->mHeight, 4);

    ImageWidget widget;
    widget.mImage = image.get();
    widget.Resize(0, 0, mApp.mWidth, mApp.mHeight);
    mApp.mWidgetManager->AddWidget(&widget);
    ASSERT_TRUE(mApp.Driver().Redraw(true));
    mApp.mWidgetManager->RemoveWidget(&widget);
    // The 4 x 4 image is drawn at (10, 20) and covers columns 10 to 13 and rows 20 to 23. So (11,
    // 21) is inside it, and (30, 21) shows the untouched black.
    EXPECT_EQ(ScreenPixel(11, 21), 0xFF0000u);
    EXPECT_EQ(ScreenPixel(30, 21), 0x000000u);
}

} // namespace
} // namespace Gliv
