// Sprite blits through Graphics onto the OpenGL device's screen image:
// 10,000 blits a frame, all from one atlas (one texture, batched) and
// alternating between two textures (a texture switch per blit). Needs a
// display (run under xvfb-run); the renderer is named in the context.

#include "foundation/Color.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/IGraphicsApp.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxGraphicsDriver.h"
#include "platform/sdl/Displays.h"
#include "platform/sdl/GLContext.h"
#include "platform/sdl/HostWindow.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kBlitsPerFrame = 10000;
constexpr int kSpriteSize = 32;
constexpr int kAtlasCels = 8;

class BenchHost : public IGraphicsDriverHost {
public:
    ScreenSettings GetScreenSettings() override
    {
        ScreenSettings settings;
        settings.mWidth = kScreenWidth;
        settings.mHeight = kScreenHeight;
        return settings;
    }
    void MakeGLContextCurrent() override { mContext->MakeCurrent(); }
    void FlushOpenGL() override { glFinish(); }
    void GetMainScreenSize(int*, int*) override {}
    void GetWindowScreenSize(int*, int*) override {}
    void GetViewSize(int* width, int* height) override
    {
        *width = kScreenWidth;
        *height = kScreenHeight;
    }
    void ScreenBoundsChanged(const TRect<int>&, const TRect<int>&, DeviceImage*) override {}
    bool Redraw(bool) override { return true; }

    Host::GLContext* mContext = nullptr;
};

class BenchApp : public IGraphicsApp {
public:
    IGraphicsDriver* GetGraphicsDriver() override { return mDriver; }
    void AddMemoryImage(MemoryImage*) override {}
    void RemoveMemoryImage(MemoryImage* image) override { RemoveImageRenderData(image); }
    void RemoveImageRenderData(MemoryImage* image) override
    {
        if (mDriver)
            mDriver->RemoveImageRenderData(image);
    }
    bool Is3DAccelerated() override { return true; }

    IGraphicsDriver* mDriver = nullptr;
};

std::unique_ptr<DeviceImage> MakeSprites(int cels, std::uint32_t tint)
{
    auto image = std::make_unique<DeviceImage>();
    image->Create(kSpriteSize * cels, kSpriteSize);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize * cels; ++x) {
            const int dx = x % kSpriteSize - kSpriteSize / 2;
            const int dy = y - kSpriteSize / 2;
            const std::uint32_t alpha = dx * dx + dy * dy < 14 * 14 ? 0xFF000000u : 0x40000000u;
            bits[y * kSpriteSize * cels + x] = alpha | (tint ^ static_cast<std::uint32_t>(x * 0x010203));
        }
    image->BitsChanged();
    return image;
}

// One window, context and driver for the whole run.
struct Scene {
    std::unique_ptr<Host::HostWindow> mWindow;
    std::unique_ptr<Host::GLContext> mContext;
    BenchHost mHost;
    BenchApp mApp;
    std::unique_ptr<MacosxGraphicsDriver> mDriver;
    std::unique_ptr<DeviceImage> mAtlas;
    std::unique_ptr<DeviceImage> mFirst;
    std::unique_ptr<DeviceImage> mSecond;
    std::string mRenderer;

    Scene()
    {
        if (!Host::StartVideo())
            return;
        mWindow = Host::HostWindow::Create("gl_blits", TRect<int>(0, 0, kScreenWidth, kScreenHeight));
        if (!mWindow)
            return;
        mContext = Host::GLContext::Create(mWindow.get());
        if (!mContext)
            return;
        mContext->MakeCurrent();
        mHost.mContext = mContext.get();
        gGraphicsApp = &mApp;
        mDriver = std::make_unique<MacosxGraphicsDriver>(&mHost);
        mApp.mDriver = mDriver.get();
        mDriver->Init();
        mAtlas = MakeSprites(kAtlasCels, 0x00204080);
        mFirst = MakeSprites(1, 0x00FF0000);
        mSecond = MakeSprites(1, 0x0000FF00);
        const unsigned char* renderer = gGL.GetString(GL_RENDERER);
        mRenderer = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
    }

    ~Scene()
    {
        mAtlas.reset();
        mFirst.reset();
        mSecond.reset();
        mDriver.reset();
        gGraphicsApp = nullptr;
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// The context is printed before the first benchmark runs.
const bool kRendererNamed = [] {
    benchmark::AddCustomContext("GL_RENDERER", GetScene().mDriver ? GetScene().mRenderer : "none");
    return true;
}();

template <typename PickSprite>
void RunFrames(benchmark::State& state, PickSprite pick)
{
    Scene& scene = GetScene();
    if (!scene.mDriver) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    DeviceImage* screen = scene.mDriver->GetScreenImage();
    for (auto _ : state) {
        {
            Graphics g(screen);
            for (int i = 0; i < kBlitsPerFrame; ++i) {
                TRect<int> src;
                DeviceImage* image = pick(i, &src);
                g.DrawImage(image, (i * 37) % (kScreenWidth - kSpriteSize), (i * 53) % (kScreenHeight - kSpriteSize),
                            src);
            }
        }
        scene.mDriver->Redraw(nullptr);
    }
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlitsPerFrame, benchmark::Counter::kIsRate);
}

void BM_BlitsFromOneAtlas(benchmark::State& state)
{
    RunFrames(state, [](int i, TRect<int>* src) {
        *src = TRect<int>((i % kAtlasCels) * kSpriteSize, 0, kSpriteSize, kSpriteSize);
        return GetScene().mAtlas.get();
    });
}
BENCHMARK(BM_BlitsFromOneAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlitsFromAlternatingTextures(benchmark::State& state)
{
    RunFrames(state, [](int i, TRect<int>* src) {
        *src = TRect<int>(0, 0, kSpriteSize, kSpriteSize);
        return (i & 1) ? GetScene().mSecond.get() : GetScene().mFirst.get();
    });
}
BENCHMARK(BM_BlitsFromAlternatingTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
