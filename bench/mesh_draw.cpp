// 64 mesh draws a frame through Graphics3D onto the OpenGL device's screen
// image, in frames per second: a model of two textured quads (made by the
// .p3d writer) drawn at 64 places, inside a one-pass shader effect (made by
// the effect compiler: texture x vertex colour x a tint uniform), and with
// the fixed-function pipeline for comparison. Needs a display (run under
// xvfb-run); the renderer is named in the context.

#include "GLBenchSupport.h"

#include "foundation/Buffer.h"
#include "foundation/Color.h"
#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/Graphics3D.h"
#include "graphics/Mesh.h"
#include "graphics/RenderEffect.h"
#include "graphics/RenderEffectDefinition.h"
#include "tools/effects/EffectCompiler.h"
#include "tools/meshes/P3DWriter.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kGridSide = 8;
constexpr int kDrawsPerFrame = kGridSide * kGridSide;
constexpr float kCellSize = 2.0f / kGridSide;

const char kEffectSource[] = R"(technique Default
pass
pixel
uniform sampler2D Tex0;
uniform vec4 tint;
void main() { gl_FragColor = texture2D(Tex0, gl_TexCoord[0].xy) * gl_Color * tint; }
end
)";

// The model file and its textures, held in memory.
class BenchApp : public Bench::BenchGraphicsApp {
public:
    bool ReadBufferFromFile(const std::string& fileName, Buffer* buffer) override
    {
        if (fileName != mModelPath)
            return false;
        buffer->SetData(mModel);
        return true;
    }
    SharedImageRef GetSharedImage(const std::string& name, const std::string&, bool*, bool) override
    {
        auto it = mTextures.find(name);
        return it == mTextures.end() ? SharedImageRef() : SharedImageRef(&it->second);
    }

    void AddTexture(const std::string& name, std::uint32_t argb)
    {
        auto image = std::make_unique<DeviceImage>();
        image->Create(32, 32);
        std::uint32_t* bits = image->GetBits();
        for (int i = 0; i < 32 * 32; ++i)
            bits[i] = (i / 32 + i % 32) % 8 < 4 ? argb : argb | 0x00404040u;
        image->BitsChanged();
        mTextures[name].mImage = image.get();
        mImages.push_back(std::move(image));
    }

    std::string mModelPath = "models/tiles.p3d";
    std::vector<std::uint8_t> mModel;
    std::map<std::string, SharedImage> mTextures;
    std::vector<std::unique_ptr<DeviceImage>> mImages;
};

// One window, context, driver, model and effect for the whole run.
struct Scene {
    BenchApp mApp;
    Bench::GLBenchWindow mGL{"mesh_draw", kScreenWidth, kScreenHeight, mApp};
    std::unique_ptr<Mesh> mMesh;
    RenderEffectDefinition mEffectDefinition;
    std::string mError;

    Scene()
    {
        if (!mGL.mDriver) {
            mError = "no OpenGL context (run under xvfb-run)";
            return;
        }
        const float half = kCellSize * 0.4f;
        P3DFile file;
        file.mObjects.push_back({"tile",
                                 {MakeTexturedQuad("face", "face.png", 0, 0, -0.2f, half),
                                  MakeTexturedQuad("back", "back.png", half * 0.5f, half * 0.5f, 0.2f, half)}});
        mApp.AddTexture("models/face.png", 0xFFC02020u);
        mApp.AddTexture("models/back.png", 0xFF2020C0u);
        if (WriteP3D(file, mApp.mModel))
            mMesh.reset(mGL.mDriver->LoadMesh(mApp.mModelPath, nullptr));
        if (!mMesh) {
            mError = "the model did not load";
            return;
        }

        std::vector<unsigned char> blob;
        EffectCompiler compiler;
        if (!compiler.Compile(kEffectSource, blob) ||
            !mEffectDefinition.LoadFromData(static_cast<unsigned>(blob.size()), blob.data(), "tiles.fx", "quilfx")) {
            mError = "the effect did not compile: " + compiler.GetError();
            return;
        }
    }

    ~Scene()
    {
        // Images tell the driver they go: they go first.
        mMesh.reset();
        mApp.mImages.clear();
        mGL.ReleaseDriver();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

// Draws one frame into the screen image; with an effect, every draw is inside
// its one pass, tinted by tint.
void DrawFrame(Scene& scene, RenderEffect* effect, const float tint[4])
{
    Graphics g(scene.mGL.mDriver->GetScreenImage());
    Graphics3D* g3d = g.Get3D();
    const GlivMatrix4 identity(true);
    g3d->SetViewTransform(&identity);
    g3d->SetProjectionTransform(&identity);
    g3d->ClearColorBuffer(Color(0, 0, 0, 255));
    g3d->ClearDepthBuffer();

    HRenderContext context = 0;
    if (effect) {
        effect->SetFloatArray("tint", tint, 4);
        effect->Begin(context, 0);
        effect->BeginPass(context, 0);
    }
    for (int i = 0; i < kDrawsPerFrame; ++i) {
        GlivMatrix4 world(true);
        world.Translate(-1.0f + kCellSize * (static_cast<float>(i % kGridSide) + 0.5f),
                        -1.0f + kCellSize * (static_cast<float>(i / kGridSide) + 0.5f), 0.0f);
        g3d->RenderMesh(scene.mMesh.get(), world, Color::White, true);
    }
    if (effect) {
        effect->EndPass(context, 0);
        effect->End(context);
    }
    scene.mGL.mDriver->mRenderDevice.Flush(1);
}

// Where the first tile's front quad lies in the screen image, read back.
std::uint32_t FirstTileCentre(Scene& scene)
{
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    if (!scene.mGL.mDriver->mRenderDevice.RecoverImageBitsFromRenderData(screen))
        return 0;
    const int x = static_cast<int>(kCellSize * 0.5f / 2.0f * static_cast<float>(screen->mWidth));
    const int y = static_cast<int>(kCellSize * 0.5f / 2.0f * static_cast<float>(screen->mHeight));
    // Either edge: the device may flip rows.
    const auto at = [screen](int px, int py) {
        return screen->mBits[static_cast<std::size_t>(py) * static_cast<std::size_t>(screen->mWidth) +
                             static_cast<std::size_t>(px)];
    };
    const std::uint32_t top = at(x, y);
    const std::uint32_t bottom = at(x, screen->mHeight - 1 - y);
    return (top & 0xFFFFFF) != 0 ? top : bottom;
}

void RunFrames(benchmark::State& state, bool withEffect)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    RenderEffect* effect = nullptr;
    if (withEffect) {
        Graphics g(scene.mGL.mDriver->GetScreenImage());
        effect = g.Get3D()->GetEffect(&scene.mEffectDefinition);
        if (!effect) {
            state.SkipWithError("the device made no effect");
            return;
        }
    }

    // Green-only tint: the front quad's red texels come out black in green's
    // place, so the effect's work shows in the pixels.
    const float tint[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    DrawFrame(scene, effect, tint);
    const std::uint32_t centre = FirstTileCentre(scene);
    const bool drawn = withEffect ? (centre & 0xFF0000) == 0 && (centre & 0xFFFFFF) != 0 : (centre & 0xFF0000) != 0;
    if (!drawn) {
        state.SkipWithError("the meshes did not reach the screen image as expected");
        return;
    }

    for (auto _ : state) {
        DrawFrame(scene, effect, tint);
        scene.mGL.mDriver->Redraw(nullptr);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDrawsPerFrame, benchmark::Counter::kIsRate);
}

void BM_MeshDrawsWithShaderEffect(benchmark::State& state)
{
    RunFrames(state, true);
}
BENCHMARK(BM_MeshDrawsWithShaderEffect)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeshDrawsFixedFunction(benchmark::State& state)
{
    RunFrames(state, false);
}
BENCHMARK(BM_MeshDrawsFixedFunction)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
