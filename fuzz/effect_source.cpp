// Arbitrary text as effect source: the compiler refuses it naming a line, or
// writes a blob that the device's reader takes back whole, with every
// technique, pass and shader text of the source.

#include "graphics/opengl/MacosxRenderEffect.h"
#include "tools/effects/EffectCompiler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
    if (!condition)
        __builtin_trap();
}

// Texts are kept as C strings in the blob: they end at their first NUL.
bool SameText(const char* read, const std::string& written) {
    return read && std::string(read) == written.substr(0, written.find('\0'));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Gliv::EffectCompiler compiler;
    Gliv::EffectSource source;
    if (!compiler.Parse(text, source)) {
        Check(compiler.GetError().rfind("line ", 0) == 0);
        return 0;
    }
    const std::vector<unsigned char> blob = Gliv::EffectCompiler::Write(source);
    Gliv::EffectBlob reader;
    Check(reader.Read(blob.data(), blob.size()));
    const auto& techniques = reader.GetTechniques();
    Check(techniques.size() == source.mTechniques.size());
    for (size_t t = 0; t < techniques.size(); ++t) {
        const Gliv::EffectSource::Technique& written = source.mTechniques[t];
        Check(SameText(techniques[t].mName, written.mName));
        Check(techniques[t].mPassCount == written.mPasses.size());
        for (size_t p = 0; p < written.mPasses.size(); ++p) {
            const Gliv::EffectSource::Pass& pass = written.mPasses[p];
            const Gliv::EffectBlob::Pass read = reader.GetPass(techniques[t].mFirstPass + static_cast<unsigned>(p));
            Check(pass.mHasVertexShader ? SameText(read.mVertexSource, pass.mVertexShader) : !read.mVertexSource);
            Check(pass.mHasPixelShader ? SameText(read.mPixelSource, pass.mPixelShader) : !read.mPixelSource);
        }
    }
    return 0;
}
