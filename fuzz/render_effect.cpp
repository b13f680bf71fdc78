// Makes a render effect from the input as a compiled effect blob, over a
// recording GL call table whose shaders always compile and link, then selects
// each technique it read and runs its passes.

#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "tests/graphics/opengl/GLCallRecorder.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Members are built before the constructor body runs, so the stubs below replace whatever
// mRecorder put into gGL.
struct Seam {
    Seam()
    {
        // Shaders and programs share one counter. Incrementing before use means the first name is
        // 1, since GL returns 0 for a failed creation.
        Gliv::gGL.CreateShader = [](unsigned) -> unsigned { return ++sName; };
        Gliv::gGL.CreateProgram = []() -> unsigned { return ++sName; };
        Gliv::gGL.GetShaderiv = [](unsigned, unsigned, int* value) { *value = 1; };
        Gliv::gGL.GetProgramiv = [](unsigned, unsigned, int* value) { *value = 1; };
        // Names starting with 'p' get location 1 and the others -1, GL's answer for a uniform that
        // isn't there, so both cases occur.
        Gliv::gGL.GetUniformLocation = [](unsigned, const char* name) -> int { return name[0] == 'p' ? 1 : -1; };
        mDevice.mHasVertexShader = true;
        mDevice.mHasFragmentShader = true;
    }

    static inline unsigned sName = 0;
    Gliv::GLTesting::GLCallRecorder mRecorder;
    Gliv::MacosxRenderDevice mDevice{nullptr};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Made once and never deleted, because the device and the GL stubs serve every later input
    // too.
    static Seam* seam = new Seam();
    // The input's length doubles as a switch: 7 bytes set the flag, 8 clear it.
    Gliv::gIsGMA950 = size % 2 == 1;
    Gliv::RenderEffectDefinition definition;
    definition.LoadFromData(static_cast<unsigned>(size), data, "", "quilfx");
    Gliv::RenderEffect* effect = seam->mDevice.GetEffect(&definition);

    // These two names are tried even when the blob can't be read, so selecting a technique that
    // may not exist is covered as well.
    std::vector<std::string> names = {"Default", "missing"};
    Gliv::EffectBlob blob;
    if (blob.Read(definition.mData.data(), definition.mData.size())) {
        for (const auto& technique : blob.GetTechniques())
            names.push_back(technique.mName);
    }
    const float values[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    // The count runs from 0 to 17 and so stays within values: a size of 35 gives 17, the whole
    // array.
    effect->SetFloatArray("param", values, size % 18);
    for (const std::string& name : names) {
        effect->SetCurrentTechnique(name);
        effect->GetCurrentTechniqueName();
        Gliv::HRenderContext context = 0;
        const int passes = effect->Begin(context, 0);
        // Indices outside the technique are tried on purpose. With two passes, pass takes -1, 0
        // and 1, while the pixel shader query gets 0, 1 and 2. The limit of 4 bounds the work for
        // a blob with many passes.
        for (int pass = -1; pass < passes && pass < 4; ++pass) {
            effect->PassUsesVertexShader(pass);
            effect->PassUsesPixelShader(pass + 1);
            effect->BeginPass(context, pass);
            effect->SetMatrix("param", values);
            effect->EndPass(context, pass);
        }
        // One more EndPass, with no BeginPass of its own before it.
        effect->EndPass(context, 0);
        effect->End(context);
    }
    // The recorder outlives this run, so its calls are taken out and dropped after each input.
    seam->mRecorder.Take();
    return 0;
}
