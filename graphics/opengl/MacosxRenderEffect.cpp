/*
 * Turns a definition's compiled blob into linked GLSL programs and puts them in use around the
 * application's drawing. The constructor has EffectBlob check the whole blob, compiles the
 * techniques it lists and selects "Default"; a technique that fails keeps its slot but cannot be
 * selected. Drawing then runs Begin, BeginPass, EndPass, End: BeginPass pushes the device state,
 * sets the program and uploads parameters and transforms, and EndPass pops that state. Technique
 * names and shader sources are pointers into the definition's bytes.
 */
#include "graphics/opengl/MacosxRenderEffect.h"

#include "foundation/GlivMatrix.h"
#include "foundation/StrFormat.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/MacosxRenderDevice.h"

#include <epoxy/gl.h>

#include <cstring>

namespace Gliv {

// Read at each technique selection, the constructor's included, so an effect made before this is
// set stays on its plain technique until SetCurrentTechnique is called again.
bool gIsGMA950 = false;

namespace {

using SM = BaseOpenGLStateManager;

constexpr char kMagic[4] = {'x', 'f', 'z', 'k'};

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only. The size test in the loop stops a longer text and the one at the end a
// longer name, so a mere prefix does not match.
bool EqualsNoCase(const char* text, const std::string& name)
{
    std::size_t i = 0;
    for (; text[i] != '\0'; ++i) {
        if (i == name.size() || LowerAscii(text[i]) != LowerAscii(name[i]))
            return false;
    }
    return i == name.size();
}

// Zero when the shader does not compile.
unsigned CompileShader(unsigned type, const char* source)
{
    const unsigned shader = gGL.CreateShader(type);
    if (shader == 0)
        return 0;
    // With no length array OpenGL reads the source up to its terminator, which ReadName has
    // checked for sources from the blob.
    gGL.ShaderSource(shader, 1, &source, nullptr);
    gGL.CompileShader(shader);
    int status = 0;
    gGL.GetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        gGL.DeleteShader(shader);
        return 0;
    }
    return shader;
}

// Each matrix row is a state of its own holding four floats, so the matrix is gathered from four
// states.
GlivMatrix4 ReadTransform(SM& states, int matrix)
{
    GlivMatrix4 m;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column)
            m.m[row][column] = states.GetTransformState(matrix, row).GetFloat(column);
    }
    return m;
}

// With GL_FALSE the 16 floats are taken column by column, so each row here becomes a column in
// GLSL. A shader's matrix * vector therefore equals a row vector times the matrix as stored here.
void UploadMatrix(unsigned program, const char* name, const GlivMatrix4& matrix)
{
    const int location = gGL.GetUniformLocation(program, name);
    if (location != -1)
        gGL.UniformMatrix4fv(location, 1, GL_FALSE, &matrix.m[0][0]);
}

} // namespace

// --- The compiled layout

bool EffectBlob::HasMagic(const unsigned char* data, std::size_t size)
{
    return data && size >= sizeof(kMagic) && std::memcmp(data, kMagic, sizeof(kMagic)) == 0;
}

bool EffectBlob::ReadU32(std::size_t offset, unsigned& value) const
{
    // Subtracting from mSize, rather than adding to offset, keeps the test right for huge offsets,
    // where offset + 4 could wrap.
    if (offset > mSize || mSize - offset < 4)
        return false;
    const unsigned char* p = mData + offset;
    // Assembled byte by byte as little-endian, so host byte order and alignment do not matter: 60
    // 01 00 00 reads as 0x160, or 352.
    value = static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8 | static_cast<unsigned>(p[2]) << 16 |
            static_cast<unsigned>(p[3]) << 24;
    return true;
}

bool EffectBlob::FindRecord(std::size_t table, unsigned stride, std::size_t fields, unsigned long long index,
                            std::size_t& offset) const
{
    // The stride test also keeps zero out of the division, as callers pass nonzero fields, and the
    // index test keeps the product below from overflowing. With 200 bytes, a table at 96 and a
    // stride and fields of 16, index 5 starts at 176 and fits; index 6 starts at 192, has 8 bytes
    // left and is refused.
    if (stride < fields || index > mSize / stride)
        return false;
    const unsigned long long start = table + index * stride;
    if (start > mSize || mSize - start < fields)
        return false;
    offset = static_cast<std::size_t>(start);
    return true;
}

// The word at byte 8 of a name record is an offset from the string table. The terminator must lie
// inside the blob, so callers can use the result as a C string.
bool EffectBlob::ReadName(unsigned index, const char*& text) const
{
    std::size_t record = 0;
    unsigned stringOffset;
    if (!FindRecord(mNameTable, mNameStride, kNameFields, index, record) || !ReadU32(record + 8, stringOffset))
        return false;
    const unsigned long long start = static_cast<unsigned long long>(mStringTable) + stringOffset;
    if (start >= mSize || !std::memchr(mData + start, 0, mSize - static_cast<std::size_t>(start)))
        return false;
    text = reinterpret_cast<const char*>(mData + start);
    return true;
}

// Shader sources are kept as names: the word at byte 4 of the record is a name index, and that
// name's string is the GLSL text.
bool EffectBlob::ReadShader(unsigned index, const char*& source) const
{
    std::size_t record = 0;
    unsigned nameIndex;
    return FindRecord(mShaderTable, mShaderStride, kShaderFields, index, record) && ReadU32(record + 4, nameIndex) &&
           ReadName(nameIndex, source);
}

bool EffectBlob::ReadPass(unsigned long long index, Pass& pass) const
{
    std::size_t record = 0;
    unsigned vertex, pixel;
    if (!FindRecord(mPassTable, mPassStride, kPassFields, index, record) || !ReadU32(record + 20, vertex) ||
        !ReadU32(record + 24, pixel))
        return false;
    // Read passes the same object for pass after pass, so it is cleared here lest a source from
    // the previous one remain.
    pass = Pass();
    if (vertex != kNoShader && !ReadShader(vertex, pass.mVertexSource))
        return false;
    return pixel == kNoShader || ReadShader(pixel, pass.mPixelSource);
}

bool EffectBlob::Read(const unsigned char* data, std::size_t size)
{
    mTechniques.clear();
    mData = data;
    mSize = data ? size : 0;
    unsigned count, table, stride;
    // The header gives offset and stride for the technique, name, pass and shader tables, and an
    // offset alone for the strings. Its last word, at byte 92, ends exactly at kHeaderSize.
    if (!HasMagic(mData, mSize) || mSize < kHeaderSize || !ReadU32(8, count) || !ReadU32(12, table) ||
        !ReadU32(16, stride) || !ReadU32(36, mNameTable) || !ReadU32(40, mNameStride) ||
        !ReadU32(60, mPassTable) || !ReadU32(64, mPassStride) || !ReadU32(84, mShaderTable) ||
        !ReadU32(88, mShaderStride) || !ReadU32(92, mStringTable))
        return false;
    std::size_t record = 0;
    // Checking the last record covers those before it, so the loop can ignore the results of its
    // own reads. It also refuses a huge count before reserve would try to allocate for it.
    if (count != 0 && !FindRecord(table, stride, kTechniqueFields, count - 1ull, record))
        return false;

    std::vector<Technique> techniques;
    techniques.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        unsigned nameIndex;
        Technique technique{};
        FindRecord(table, stride, kTechniqueFields, i, record);
        ReadU32(record, nameIndex);
        ReadU32(record + 4, technique.mOrdinal);
        ReadU32(record + 8, technique.mPassCount);
        ReadU32(record + 12, technique.mFirstPass);
        // GetPassProgram indexes the effect's technique list with the ordinal, so it must stay
        // below the count.
        if (technique.mOrdinal >= count || !ReadName(nameIndex, technique.mName))
            return false;
        // Widened to 64 bits so the sum cannot wrap: a first pass of 0xFFFFFFFF with two passes
        // gives index 4294967296, which is refused, where 32 bits would give 0.
        const unsigned long long first = technique.mFirstPass;
        std::size_t last = 0;
        if (technique.mPassCount != 0 && !FindRecord(mPassTable, mPassStride, kPassFields,
                                                     first + technique.mPassCount - 1, last))
            return false;
        Pass pass;
        for (unsigned k = 0; k < technique.mPassCount; ++k) {
            if (!ReadPass(first + k, pass))
                return false;
        }
        techniques.push_back(technique);
    }
    // Published only once every record has passed, so a failure on the way leaves the list empty,
    // as cleared at the top.
    mTechniques = std::move(techniques);
    return true;
}

EffectBlob::Pass EffectBlob::GetPass(unsigned index) const
{
    Pass pass;
    // A failed ReadPass may already have set the vertex source, so a fresh empty pass is returned
    // instead.
    if (!ReadPass(index, pass))
        return Pass();
    return pass;
}

// --- Parameters

std::vector<float>* MacosxRenderEffect::ParamCollection::GetParamNamed(const std::string& name, bool create)
{
    auto it = mParams.find(name);
    if (it != mParams.end())
        return &it->second;
    if (!create)
        return nullptr;
    return &mParams[name];
}

// --- The effect

const char* const MacosxRenderEffect::kBuiltInVertexShader =
    "void main()\n{\ngl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\ngl_FrontColor = gl_Color;\n"
    "gl_TexCoord[0] = gl_MultiTexCoord0;\ngl_TexCoord[1] = gl_MultiTexCoord1;\n}\n";

MacosxRenderEffect::MacosxRenderEffect(MacosxRenderDevice* device, RenderEffectDefinition* definition)
    : mDevice(device), mDefinition(definition)
{
    if (definition && !definition->mData.empty()) {
        mData = definition->mData.data();
        mHeader = mData;
    }
    if (mBlob.Read(mData, definition ? definition->mData.size() : 0)) {
        mLoaded = true;
        for (const EffectBlob::Technique& record : mBlob.GetTechniques()) {
            if (!InitTechnique(record))
                DebugTraceF("Technique %s could not be initialized\n", record.mName);
        }
    }
    // Done even without a readable blob. No technique is found then, which is not a failure, and
    // Begin offers one pass with program 0.
    SetCurrentTechnique("Default");
}

// Programs and shaders stay allocated for the life of the OpenGL context.
MacosxRenderEffect::~MacosxRenderEffect() = default;

bool MacosxRenderEffect::InitTechnique(const EffectBlob::Technique& record)
{
    // The slot is added before anything can fail, because IsValid matches records to slots by
    // position.
    mTechniques.emplace_back();
    RenderEffectTechnique& technique = mTechniques.back();
    for (unsigned k = 0; k < record.mPassCount; ++k) {
        if (!InitPass(technique, mBlob.GetPass(record.mFirstPass + k))) {
            technique.mValid = false;
            return false;
        }
    }
    technique.mValid = true;
    return true;
}

bool MacosxRenderEffect::InitPass(RenderEffectTechnique& technique, const EffectBlob::Pass& record)
{
    // Added first with program 0, so that pass numbers match the blob's whatever happens below.
    technique.mPasses.push_back(RenderEffectPass());
    const unsigned long caps = mDevice->GetCapsFlags();
    const bool vertexShaders = (caps & RenderDevice3D::Caps_VertexShaders) != 0;
    const bool pixelShaders = (caps & RenderDevice3D::Caps_PixelShaders) != 0;

    unsigned vertexShader = 0;
    if (!record.mVertexSource) {
        // A failure leaves the pass without a vertex shader.
        if (vertexShaders)
            vertexShader = CompileShader(GL_VERTEX_SHADER, kBuiltInVertexShader);
    } else {
        if (!vertexShaders)
            return false;
        vertexShader = CompileShader(GL_VERTEX_SHADER, record.mVertexSource);
        if (vertexShader == 0)
            return false;
    }
    unsigned pixelShader = 0;
    if (record.mPixelSource) {
        if (!pixelShaders)
            return false;
        pixelShader = CompileShader(GL_FRAGMENT_SHADER, record.mPixelSource);
        if (pixelShader == 0)
            return false;
    }
    // Nothing to link: the pass succeeds and keeps program 0.
    if (vertexShader == 0 && pixelShader == 0)
        return true;
    // A program needs both capabilities even when the pass brings one shader. A pass with only a
    // pixel shader is refused on a device without vertex shaders.
    if (!vertexShaders || !pixelShaders)
        return false;

    const unsigned program = gGL.CreateProgram();
    technique.mPasses.back().mProgram = program;
    if (program == 0)
        return false;
    if (vertexShader != 0)
        gGL.AttachShader(program, vertexShader);
    if (pixelShader != 0)
        gGL.AttachShader(program, pixelShader);
    gGL.LinkProgram(program);
    int status = 0;
    gGL.GetProgramiv(program, GL_LINK_STATUS, &status);
    return status != 0;
}

RenderDevice3D* MacosxRenderEffect::GetDevice()
{
    return mDevice;
}

RenderEffectDefinition* MacosxRenderEffect::GetDefinition()
{
    return mDefinition;
}

void MacosxRenderEffect::SetFloatArray(const std::string& name, const float* values, unsigned count)
{
    std::vector<float>& param = *mParams.GetParamNamed(name, true);
    if (values && count != 0)
        param.assign(values, values + count);
    else
        param.clear();
    // Rounded up to whole vec4s and padded with zeros: 5 floats become 8, 16 stay 16, and a
    // cleared parameter stays empty.
    param.resize((static_cast<std::size_t>(param.size()) + 3) / 4 * 4, 0.0f);
    // Within a pass the change must reach the program now. Outside one it waits in mParams until a
    // BeginPass with a program uploads it.
    if (mPassDepth != 0 && mCurrentTechnique) {
        // What is batched was drawn under the old values.
        mDevice->FlushBatch();
        UploadUniforms(GetPassProgram(mCurrentPass));
    }
}

void MacosxRenderEffect::SetMatrix(const std::string& name, const float* matrix)
{
    // Sixteen floats make four vectors, the size UploadUniforms sends as a matrix. A null matrix
    // clears the parameter.
    SetFloatArray(name, matrix, 16);
}

void MacosxRenderEffect::Reserved6() {}

const EffectBlob::Technique* MacosxRenderEffect::FindTechnique(const std::string& name) const
{
    for (const EffectBlob::Technique& record : mBlob.GetTechniques()) {
        if (EqualsNoCase(record.mName, name))
            return &record;
    }
    return nullptr;
}

bool MacosxRenderEffect::IsValid(const EffectBlob::Technique* record) const
{
    if (!record)
        return false;
    // The record points into the blob's own vector, so the difference is its table position, which
    // is also its slot in mTechniques.
    const auto index = static_cast<std::size_t>(record - mBlob.GetTechniques().data());
    return index < mTechniques.size() && mTechniques[index].mValid;
}

void MacosxRenderEffect::SetCurrentTechnique(const std::string& name)
{
    // For "Glow" this tries "Glow_GMA950" first. A variant that is absent or did not compile falls
    // through to the plain name.
    if (gIsGMA950) {
        const EffectBlob::Technique* variant = FindTechnique(name + "_GMA950");
        if (IsValid(variant)) {
            mCurrentTechnique = variant;
            mCurrentTechniqueFailed = false;
            return;
        }
    }
    const EffectBlob::Technique* record = FindTechnique(name);
    mCurrentTechnique = IsValid(record) ? record : nullptr;
    // An unknown name and a broken technique both leave no current technique, but only the broken
    // one counts as failed. Begin tells them apart.
    mCurrentTechniqueFailed = record && !mCurrentTechnique;
}

std::string MacosxRenderEffect::GetCurrentTechniqueName()
{
    return mCurrentTechnique ? mCurrentTechnique->mName : "";
}

int MacosxRenderEffect::Begin(HRenderContext& context, const HRenderContext& wanted)
{
    if (wanted != 0) {
        mDevice->SetCurrentContext(wanted);
        context = wanted;
    } else {
        context = mDevice->GetCurrentContext();
    }
    mCurrentPass = 0;
    // A failed technique yields no passes, so a caller looping over the count draws nothing. With
    // no technique at all the count is 1, and that pass has program 0.
    if (mCurrentTechniqueFailed)
        return 0;
    return mCurrentTechnique ? static_cast<int>(mCurrentTechnique->mPassCount) : 1;
}

unsigned MacosxRenderEffect::GetPassProgram(int pass) const
{
    if (!mCurrentTechnique || pass < 0)
        return 0;
    const RenderEffectTechnique& technique = mTechniques[mCurrentTechnique->mOrdinal];
    if (static_cast<std::size_t>(pass) >= technique.mPasses.size())
        return 0;
    return technique.mPasses[static_cast<std::size_t>(pass)].mProgram;
}

void MacosxRenderEffect::BeginPass(const HRenderContext& context, int pass)
{
    mDevice->SetCurrentContext(context);
    ++mPassDepth;
    mCurrentPass = pass;
    // Beginning a scene reverts the state context; the pass's program must
    // be set inside the scene its drawing goes to.
    mDevice->PreDraw();
    mDevice->PushState();
    const unsigned program = GetPassProgram(pass);
    // Leaves only after PushState and the depth count, because EndPass pops once for each
    // BeginPass, with or without a program.
    if (program == 0)
        return;
    SM& states = *mDevice->mStateManager;
    states.GetMiscState(SM::Misc_ShaderProgram3D).SetValue(StateValue::FromInt(static_cast<int>(program)));
    states.GetMiscState(SM::Misc_ShaderProgramOrtho).SetValue(StateValue::FromInt(static_cast<int>(program)));
    // glUniform calls act on the program in use, so the new program must be committed before its
    // uniforms are uploaded.
    states.CommitDirtyStates();
    UploadUniforms(program);
}

void MacosxRenderEffect::EndPass(const HRenderContext& context, int)
{
    mDevice->SetCurrentContext(context);
    // An unmatched EndPass has no state of its own to pop.
    if (mPassDepth == 0)
        return;
    mDevice->PopState();
    --mPassDepth;
}

// Only makes the context current; the state of each pass has already been restored by its EndPass.
void MacosxRenderEffect::End(const HRenderContext& context)
{
    mDevice->SetCurrentContext(context);
}

bool MacosxRenderEffect::GetCurrentPassRecord(int pass, EffectBlob::Pass& record) const
{
    if (!mCurrentTechnique || pass < 0 || static_cast<unsigned>(pass) >= mCurrentTechnique->mPassCount)
        return false;
    record = mBlob.GetPass(mCurrentTechnique->mFirstPass + static_cast<unsigned>(pass));
    return true;
}

bool MacosxRenderEffect::PassUsesVertexShader(int pass)
{
    EffectBlob::Pass record;
    // Answers from the blob, not from the linked program, so a pass running on the built-in vertex
    // shader reports false.
    return GetCurrentPassRecord(pass, record) && record.mVertexSource;
}

bool MacosxRenderEffect::PassUsesPixelShader(int pass)
{
    EffectBlob::Pass record;
    return GetCurrentPassRecord(pass, record) && record.mPixelSource;
}

void MacosxRenderEffect::UploadUniforms(unsigned program)
{
    for (auto& [name, values] : mParams.mParams) {
        const int location = gGL.GetUniformLocation(program, name.c_str());
        // The program has no active uniform of this name. Parameters are shared by all techniques,
        // so this is normal.
        if (location == -1)
            continue;
        const int vectors = static_cast<int>(values.size() / 4);
        // Size alone decides: any parameter of exactly 16 floats goes out as a mat4, however it
        // was set, while 12 floats go out as three vec4s.
        if (vectors == 4)
            gGL.UniformMatrix4fv(location, 1, GL_FALSE, values.data());
        else
            gGL.Uniform4fv(location, vectors, values.data());
    }
    static const char* const kSamplers[] = {"Tex0", "Tex1", "Tex2"};
    // Ties each sampler name to the texture unit of the same number.
    for (int unit = 0; unit < 3; ++unit) {
        const int location = gGL.GetUniformLocation(program, kSamplers[unit]);
        if (location != -1)
            gGL.Uniform1i(location, unit);
    }
    // Transforms are read at upload time, so one changed after BeginPass reaches the program only
    // with the next upload.
    SM& states = *mDevice->mStateManager;
    const GlivMatrix4 world = ReadTransform(states, SM::Transform_World);
    const GlivMatrix4 view = ReadTransform(states, SM::Transform_View);
    const GlivMatrix4 projection = ReadTransform(states, SM::Transform_Projection);
    // Sent after the parameters, so the device's transform replaces a parameter of the same name,
    // such as "world".
    UploadMatrix(program, "world", world);
    UploadMatrix(program, "view", view);
    UploadMatrix(program, "projection", projection);
    // With row vectors the leftmost matrix applies first: world, then view, then projection.
    UploadMatrix(program, "worldViewProj", world * view * projection);
}

} // namespace Gliv
