#pragma once

// The application on the built game data, drawn through an OpenGL device
// into a render target that is read back: the set-up and teardown shared by
// the tests that hold whole game scenes against pictures.

#include "framework/AppTestSupport.h"
#include "support/RequireGL.h"
#include "game/app/OrvoApp.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/Profile.h"
#include "game/resources/CustomResourceManager.h"
#include "game/resources/ResourceTable.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "support/GraphicsTestDoubles.h"
#include "support/HiddenGLContext.h"
#include "widgets/Widget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace Gliv::Testing {

struct GameGLSceneOptions {
    int width = 800;
    int height = 600;
    // The board scenes draw into a square back buffer as wide as the screen.
    int backBufferHeight = 600;
    int artRes = 600;
    // The "LoadingThread" group as well as "Init".
    bool loadingThread = true;
    // The application looks its resources up in the loaded manager.
    bool serveResources = false;
};

// A frame read back: rows of opaque 0xAARRGGBB pixels.
struct ScenePicture {
    std::vector<std::uint32_t> mPixels;
    int mWidth = 0;
    int mHeight = 0;

    std::uint32_t At(int x, int y) const { return mPixels[static_cast<size_t>(y * mWidth + x)]; }
};

// The largest difference in any colour channel between two pictures' pixels.
inline int LargestChannelDifference(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    int most = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF)));
    return most;
}

class GameGLScene : public testing::Test {
protected:
    static void OpenContext(const char* name, int width, int height)
    {
        sGL = std::make_unique<HiddenGLContext>(name, width, height);
    }
    static void CloseContext() { sGL.reset(); }

    // Skips the test where the host has no OpenGL; a derived SetUp goes on
    // only while !IsSkipped() && !HasFatalFailure().
    void SetUpScene(const GameGLSceneOptions& options)
    {
        if (!sGL->MakeCurrent()) {
            GLIV_SKIP_WITHOUT_GL("no OpenGL context on this host");
        }
        mSceneWidth = options.width;
        mSceneHeight = options.height;
        mFolders.EnterFolder(GAME_DATA_DIR);
        mApp.mArtRes = options.artRes;
        mApp.mWidth = options.width;
        mApp.mHeight = options.height;
        mApp.mSoundManager = &mSounds;
        mApp.mProfile = new Profile();
        PrepareApp();
        mDevice = std::make_unique<MacosxRenderDevice>(nullptr);
        // As the game's driver sets its device: a picture the context takes
        // whole is drawn whole, as the game draws it.
        mDevice->TakeTextureLimitsFromContext();
        mDevice->mBackBufferWidth = options.width;
        mDevice->mBackBufferHeight = options.backBufferHeight;
        PrepareDevice();
        mDriver->mDevice3D = mDevice.get();
        mGraphicsApp.mDriver = mDriver.get();
        mResources = std::make_unique<CustomResourceManager>(&mApp);
        mResources->mSourceArtRes = 1200;
        mResources->mArtRes = options.artRes;
        ASSERT_TRUE(mResources->ReadManifest("properties/resources.xml") && mResources->LoadResources("Init") &&
                    BindInitResources(mResources.get()) &&
                    (!options.loadingThread || (mResources->LoadResources("LoadingThread") &&
                                                BindLoadingThreadResources(mResources.get()))))
            << mResources->GetErrorText();
        if (options.serveResources) {
            mOwnResources = mApp.mResourceManager;
            mApp.mResourceManager = mResources.get();
            mServing = true;
        }
        PrepareResources();
        // Images the resources drop take their textures with them.
        mApp.mGraphicsDriver = mDriver.get();
        PrepareDriver();
        if (HasFatalFailure())
            return;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget | ImageFlag_NoTriRep;
        mTarget->Create(options.width, options.height);
        mTarget->SetImageMode(true, true);
    }

    // One frame drawn over black, through OpenGL into the render target, or
    // with device3D false in software into a memory image of the same size.
    ScenePicture RenderScene(const std::function<void(Graphics&)>& draw, bool device3D = true)
    {
        ScenePicture picture{{}, mSceneWidth, mSceneHeight};
        const size_t count = static_cast<size_t>(mSceneWidth) * static_cast<size_t>(mSceneHeight);
        if (device3D) {
            Graphics g(mTarget.get());
            EXPECT_NE(g.Get3D(), nullptr);
            g.SetColor(Color(0, 0, 0, 255));
            g.FillRect(0, 0, mSceneWidth, mSceneHeight);
            draw(g);
            mDevice->Flush(2);
            EXPECT_TRUE(mDevice->RecoverImageBitsFromRenderData(mTarget.get()));
            Opaque(mTarget->mBits.get(), count, picture.mPixels);
        } else {
            MemoryImage target;
            target.Create(mSceneWidth, mSceneHeight);
            {
                Graphics g(&target);
                EXPECT_EQ(g.Get3D(), nullptr);
                g.SetColor(Color(0, 0, 0, 255));
                g.FillRect(0, 0, mSceneWidth, mSceneHeight);
                draw(g);
            }
            Opaque(target.GetBits(), count, picture.mPixels);
        }
        return picture;
    }

    // A widget drawn as the screen draws it, its children and, with overlay,
    // its overlay at priority 1 included.
    ScenePicture RenderWidget(Widget& widget, bool overlay = false)
    {
        return RenderScene([&](Graphics& g) {
            ModalFlags flags;
            flags.mBelowFlags = kFlagDraw;
            flags.mAboveFlags = kFlagDraw;
            widget.DrawAll(&flags, &g);
            if (overlay)
                widget.DrawOverlay(&g, 1);
        });
    }

    // Whatever draws with the resources (boards, dialogs, models) goes
    // before this.
    void TearDownScene()
    {
        if (mDevice) {
            mDevice->Flush(2);
            mDevice->SetCurrentContext(0);
            if (mServing)
                mApp.mResourceManager = mOwnResources;
            mResources.reset();
            // The fonts' pictures are the application's shared images.
            mApp.DeleteSharedImages();
            // A set-up stopped by a failure may not have come to the target.
            if (mTarget)
                mDevice->RemoveImageRenderData(mTarget.get());
            mTarget.reset();
            mApp.mGraphicsDriver = nullptr;
            mGraphicsApp.mDriver = nullptr;
            mDevice.reset();
        }
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
        mApp.mSoundManager = nullptr;
    }

    // Set-up steps of a scene of its own, at their place in the order.
    virtual void PrepareApp() {}
    virtual void PrepareDevice() {}
    virtual void PrepareResources() {}
    virtual void PrepareDriver() {}

    explicit GameGLScene(std::unique_ptr<TestGraphicsDriver> driver = std::make_unique<TestGraphicsDriver>())
        : mDriver(std::move(driver))
    {
    }

    // The pixels made opaque. Tests that draw a frame a tick read back
    // hundreds of frames, and the tests' code is built unoptimised: a vector
    // filled with zeros first, or a loop through its iterators, cost more
    // than the drawing.
    static void Opaque(const std::uint32_t* bits, size_t count, std::vector<std::uint32_t>& pixels)
    {
        pixels.assign(bits, bits + count);
        std::uint32_t* pixel = pixels.data();
        for (size_t i = 0; i < count; ++i)
            pixel[i] |= 0xFF000000u;
    }

    static inline std::unique_ptr<HiddenGLContext> sGL;
    std::unique_ptr<MacosxRenderDevice> mDevice;
    std::unique_ptr<TestGraphicsDriver> mDriver;
    // Before the application, which then serves the shared images.
    RecordingGraphicsApp mGraphicsApp;
    ScopedHostFolders mFolders;
    RequestLoggingSounds mSounds;
    OrvoApp mApp;
    std::unique_ptr<CustomResourceManager> mResources;
    ResourceManager* mOwnResources = nullptr;
    bool mServing = false;
    std::unique_ptr<DeviceImage> mTarget;
    int mSceneWidth = 0;
    int mSceneHeight = 0;
};

// A suite of scenes that shares one hidden window of the given size, opened
// before the suite's first test and closed after its last, and titled with
// the suite's name.
template <int ContextWidth, int ContextHeight, class Scene = GameGLScene>
class GLSceneSuite : public Scene {
protected:
    using Scene::Scene;

    static void SetUpTestSuite()
    {
        const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
        Scene::OpenContext(suite != nullptr ? suite->name() : "scene", ContextWidth, ContextHeight);
    }
    static void TearDownTestSuite() { Scene::CloseContext(); }
};

} // namespace Gliv::Testing
