#pragma once

#include "graphics/RenderEffect.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace Gliv {

class MacosxRenderDevice;

// Set once by the platform layer when the renderer is an Intel GMA 950:
// techniques then prefer their "_GMA950" variants.
extern bool gIsGMA950;

// The compiled effect layout ("xfzk" blob). Every count, offset, index and
// stride is checked against the blob's size, so a damaged blob is refused
// whole and nothing is read outside it. Strings point into the blob.
class EffectBlob {
public:
    static constexpr std::size_t kHeaderSize = 96;
    // Bytes of each record that the reader uses; strides may be larger.
    static constexpr std::size_t kTechniqueFields = 16;
    static constexpr std::size_t kNameFields = 12;
    static constexpr std::size_t kPassFields = 28;
    static constexpr std::size_t kShaderFields = 8;
    static constexpr unsigned kNoShader = 0xFFFFFFFFu;

    struct Technique {
        const char* mName;
        unsigned mOrdinal;
        unsigned mPassCount;
        // Its passes are the consecutive pass records from here.
        unsigned mFirstPass;
    };
    // A null source: the pass has no shader of that kind.
    struct Pass {
        const char* mVertexSource = nullptr;
        const char* mPixelSource = nullptr;
    };

    static bool HasMagic(const unsigned char* data, std::size_t size);
    // False, with no techniques, when the blob is damaged anywhere.
    bool Read(const unsigned char* data, std::size_t size);
    const std::vector<Technique>& GetTechniques() const { return mTechniques; }
    // A pass record of a technique that Read accepted.
    Pass GetPass(unsigned index) const;

private:
    bool ReadU32(std::size_t offset, unsigned& value) const;
    // The offset of record index of a table; false past the blob.
    bool FindRecord(std::size_t table, unsigned stride, std::size_t fields, unsigned long long index,
                    std::size_t& offset) const;
    bool ReadName(unsigned index, const char*& text) const;
    bool ReadShader(unsigned index, const char*& source) const;
    bool ReadPass(unsigned long long index, Pass& pass) const;

    const unsigned char* mData = nullptr;
    std::size_t mSize = 0;
    unsigned mNameTable = 0, mNameStride = 0;
    unsigned mPassTable = 0, mPassStride = 0;
    unsigned mShaderTable = 0, mShaderStride = 0;
    unsigned mStringTable = 0;
    std::vector<Technique> mTechniques;
};

// One OpenGL program; 0 draws with the fixed-function pipeline.
struct RenderEffectPass {
    unsigned mProgram = 0;
};

struct RenderEffectTechnique {
    std::vector<RenderEffectPass> mPasses;
    // Every pass initialised.
    bool mValid = false;
};

// A render effect on the OpenGL device: each pass of each technique is
// compiled into a GLSL program when the effect is made; parameters become
// uniforms uploaded whenever a pass begins or changes them.
class MacosxRenderEffect : public RenderEffect {
public:
    // Parameters by name, in byte-wise name order; each array a multiple of four floats.
    class ParamCollection {
    public:
        // Null for a missing name unless create, which adds it empty.
        std::vector<float>* GetParamNamed(const std::string& name, bool create);

        std::map<std::string, std::vector<float>> mParams;
    };

    // The definition's bytes must stay in place while the effect lives.
    MacosxRenderEffect(MacosxRenderDevice* device, RenderEffectDefinition* definition);
    ~MacosxRenderEffect() override;
    MacosxRenderEffect(const MacosxRenderEffect&) = delete;
    MacosxRenderEffect& operator=(const MacosxRenderEffect&) = delete;

    RenderDevice3D* GetDevice() override;
    RenderEffectDefinition* GetDefinition() override;
    void SetFloatArray(const std::string& name, const float* values, unsigned count) override;
    void SetMatrix(const std::string& name, const float* matrix) override;
    void Reserved6() override;
    void SetCurrentTechnique(const std::string& name) override;
    std::string GetCurrentTechniqueName() override;
    int Begin(HRenderContext& context, const HRenderContext& wanted) override;
    void BeginPass(const HRenderContext& context, int pass) override;
    void EndPass(const HRenderContext& context, int pass) override;
    void End(const HRenderContext& context) override;
    bool PassUsesVertexShader(int pass) override;
    bool PassUsesPixelShader(int pass) override;

    // The vertex shader of passes that bring none.
    static const char* const kBuiltInVertexShader;

    MacosxRenderDevice* mDevice;
    RenderEffectDefinition* mDefinition;
    const EffectBlob::Technique* mCurrentTechnique = nullptr;
    // The technique last asked for is in the blob but could not be made.
    bool mCurrentTechniqueFailed = false;
    const unsigned char* mData = nullptr;
    const unsigned char* mHeader = nullptr;
    // The blob was read whole.
    bool mLoaded = false;
    // One per technique record, in table order.
    std::vector<RenderEffectTechnique> mTechniques;
    int mPassDepth = 0;
    ParamCollection mParams;
    int mCurrentPass = 0;

private:
    bool InitTechnique(const EffectBlob::Technique& record);
    bool InitPass(RenderEffectTechnique& technique, const EffectBlob::Pass& record);
    const EffectBlob::Technique* FindTechnique(const std::string& name) const;
    bool IsValid(const EffectBlob::Technique* record) const;
    // The pass record of the current technique; false when there is none.
    bool GetCurrentPassRecord(int pass, EffectBlob::Pass& record) const;
    // The program of a pass of the current technique; 0 when there is none.
    unsigned GetPassProgram(int pass) const;
    void UploadUniforms(unsigned program);

    EffectBlob mBlob;
};

} // namespace Gliv
