// Shader effects over a recording call table: program building by device
// capabilities, technique choice, parameter upload and the device's cache.

#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "graphics/opengl/MacosxRenderEffect.h"
#include "tests/graphics/opengl/GLCallRecorder.h"
#include "tools/effects/EffectCompiler.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using GLTesting::GLCall;
using Calls = std::vector<std::string>;

// A shader whose source holds this marker fails to compile.
constexpr char kBroken[] = "#broken";

// Builds and runs shader effects over a gGL table whose shader, program and uniform entries are
// replaced by lambdas that log each call and answer with invented names, statuses and locations.
// Effect source is compiled to a blob, a definition loads the blob, and the device builds the
// effect from that definition; tests then check the effect's state against the logged calls. The
// lambdas reach the running fixture through a static pointer, so one fixture at a time may be
// alive. Device capabilities must be set before an effect is built, and gIsGMA950 before a
// technique is chosen.
struct Upload {
    std::string mCall;
    int mLocation;
    // For Uniform1i this holds the value sent, not a count, so sampler checks read the texture
    // unit from here.
    int mCount;
    // A copy of the floats, since the pointer handed to the call need not outlive it; empty for
    // Uniform1i.
    std::vector<float> mValues;
};

class RenderEffectRecordedTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the device's own constructor comes before the
    // replacements below. The pointer is set first because each replacement dereferences it.
    // Taking the log at the end discards the calls made for the target and context, so a test
    // starts with an empty one.
    RenderEffectRecordedTest() : mDevice(nullptr)
    {
        sTest = this;
        gGL.CreateShader = [](unsigned type) -> unsigned {
            sTest->Record(GLCall("CreateShader", type));
            // Shaders and programs draw from one sequence starting at 101, so no two share a name
            // and none is 0, which stands for no program.
            return ++sTest->mLastName;
        };
        gGL.CreateProgram = []() -> unsigned {
            sTest->Record(GLCall("CreateProgram"));
            return ++sTest->mLastName;
        };
        gGL.ShaderSource = [](unsigned shader, int count, const char* const* text, const int*) {
            sTest->Record(GLCall("ShaderSource", shader, count));
            // Keeps just the first string and ignores the lengths, so it relies on the source
            // arriving as one null-terminated piece.
            sTest->mSources[shader] = text[0];
        };
        // The answer depends on the source and not on pname: 0 if the text holds the marker,
        // otherwise 1. A shader with no recorded source gets an empty entry and counts as
        // compiled.
        gGL.GetShaderiv = [](unsigned shader, unsigned pname, int* value) {
            sTest->Record(GLCall("GetShaderiv", shader, pname));
            *value = sTest->mSources[shader].find(kBroken) == std::string::npos ? 1 : 0;
        };
        // Each query on a program answers 1, so linking succeeds in these tests and broken
        // techniques have to come from compiling or from missing capabilities.
        gGL.GetProgramiv = [](unsigned program, unsigned pname, int* value) {
            sTest->Record(GLCall("GetProgramiv", program, pname));
            *value = 1;
        };
        // The shader text is not consulted: a uniform exists if the test put its name in
        // mLocations, and any other name gives -1, as in OpenGL.
        gGL.GetUniformLocation = [](unsigned program, const char* name) -> int {
            sTest->Record(GLCall("GetUniformLocation", program, name));
            auto it = sTest->mLocations.find(name);
            return it == sTest->mLocations.end() ? -1 : it->second;
        };
        gGL.Uniform4fv = [](int location, int count, const float* values) {
            sTest->Record(GLCall("Uniform4fv", location, count));
            sTest->mUploads.push_back({"Uniform4fv", location, count, {values, values + count * 4}});
        };
        gGL.UniformMatrix4fv = [](int location, int count, unsigned char transpose, const float* values) {
            sTest->Record(GLCall("UniformMatrix4fv", location, count, transpose));
            sTest->mUploads.push_back({"UniformMatrix4fv", location, count, {values, values + count * 16}});
        };
        gGL.Uniform1i = [](int location, int value) {
            sTest->Record(GLCall("Uniform1i", location, value));
            sTest->mUploads.push_back({"Uniform1i", location, value, {}});
        };
        mDevice.mBackBufferWidth = 64;
        mDevice.mBackBufferHeight = 64;
        mTarget = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        mTarget->mFlags |= ImageFlag_RenderTarget;
        mTarget->Create(64, 64);
        mTarget->SetImageMode(true, true);
        mContext = mDevice.CreateContext(mTarget.get(), 0);
        mDevice.SetCurrentContext(mContext);
        SetCaps(true, true);
        mRecorder.Take();
    }
    // The GMA 950 flag is a global that would leak into later tests. The context and the target's
    // render data are released while the device still exists. The static pointer is cleared last;
    // members destroyed after this body must not call an entry replaced in the constructor, since
    // it would dereference null.
    ~RenderEffectRecordedTest() override
    {
        gIsGMA950 = false;
        mDevice.SetCurrentContext(0);
        mDevice.DeleteContext(mContext);
        mDevice.RemoveImageRenderData(mTarget.get());
        sTest = nullptr;
    }

    // Appends to the recorder's own list, so calls to replaced entries keep their order among the
    // calls the recorder logs itself.
    void Record(const std::string& call) { mRecorder.mCalls.push_back(call); }
    void SetCaps(bool vertexShaders, bool pixelShaders)
    {
        mDevice.mHasVertexShader = vertexShaders;
        mDevice.mHasFragmentShader = pixelShaders;
    }
    // The effect compiler does not judge shader text: source with the broken marker passes here
    // and fails later, when its compile status is asked for.
    RenderEffectDefinition* MakeDefinition(const std::string& source)
    {
        EffectCompiler compiler;
        std::vector<unsigned char> blob;
        EXPECT_TRUE(compiler.Compile(source, blob)) << compiler.GetError();
        return MakeDefinition(blob);
    }
    // Takes raw bytes so that damaged blobs can be loaded too. The fixture owns the definition,
    // and the returned pointer survives growth of the vector because only the owning pointers
    // move.
    RenderEffectDefinition* MakeDefinition(const std::vector<unsigned char>& blob)
    {
        mDefinitions.push_back(std::make_unique<RenderEffectDefinition>());
        mDefinitions.back()->LoadFromData(static_cast<unsigned>(blob.size()), blob.data(), "", "quilfx");
        return mDefinitions.back().get();
    }
    // Each call makes a new definition, so it also gets a newly built effect, under the
    // capabilities set at that time. The device owns the effect.
    MacosxRenderEffect* MakeEffect(const std::string& source)
    {
        return static_cast<MacosxRenderEffect*>(mDevice.GetEffect(MakeDefinition(source)));
    }
    static bool Has(const Calls& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Matches at the start of the call text, which finds a call whatever its arguments were.
    static bool HasPrefix(const Calls& calls, const std::string& prefix)
    {
        return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
    }
    // Returns the oldest upload for the location, so clear mUploads before looking for a later
    // value. The pointer is good until the next upload or clear.
    const Upload* FindUpload(int location) const
    {
        for (const Upload& upload : mUploads) {
            if (upload.mLocation == location)
                return &upload;
        }
        return nullptr;
    }

    static RenderEffectRecordedTest* sTest;
    GLTesting::GLCallRecorder mRecorder;
    unsigned mLastName = 100;
    std::map<unsigned, std::string> mSources;
    std::map<std::string, int> mLocations;
    std::vector<Upload> mUploads;
    // Made before the device, so some outlive it.
    std::vector<std::unique_ptr<RenderEffectDefinition>> mDefinitions;
    // Destroyed before mDefinitions, because members go in reverse order; definitions still alive
    // then must cope with their device being gone.
    MacosxRenderDevice mDevice;
    std::unique_ptr<DeviceImage> mTarget;
    HRenderContext mContext = 0;
};

RenderEffectRecordedTest* RenderEffectRecordedTest::sTest = nullptr;

const char kTintEffect[] = "technique Default\npass\npixel\nuniform vec4 tint;\nvoid main() { gl_FragColor = tint; }\nend\n";

TEST_F(RenderEffectRecordedTest, ParametersArePaddedToVectorsAndUploadedInAPass)
{
    MacosxRenderEffect* effect = MakeEffect(kTintEffect);
    ASSERT_EQ(effect->GetCurrentTechniqueName(), "Default");
    const unsigned program = effect->mTechniques[0].mPasses[0].mProgram;
    ASSERT_NE(program, 0u);
    // Set after the effect is built and still honoured, because the locations are looked up later,
    // for the pass. None of the names occurs in the shader.
    mLocations = {{"three", 3}, {"matrix", 16}, {"seventeen", 17}};
    // Values are padded with zeros to whole vectors of four: 3 floats become 4 and one vector, 17
    // become 20 and five vectors. The matrix takes the first 16 as they are.
    std::vector<float> values(17);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i + 1);

    effect->SetFloatArray("three", values.data(), 3);
    effect->SetMatrix("matrix", values.data());
    effect->SetFloatArray("seventeen", values.data(), 17);
    EXPECT_EQ(*effect->mParams.GetParamNamed("three", false), (std::vector<float>{1, 2, 3, 0}));
    ASSERT_EQ(effect->mParams.GetParamNamed("seventeen", false)->size(), 20u);
    EXPECT_EQ(effect->mParams.GetParamNamed("seventeen", false)->back(), 0.0f);
    EXPECT_EQ(effect->mParams.GetParamNamed("missing", false), nullptr);
    EXPECT_TRUE(mUploads.empty()) << "nothing is sent outside a pass";

    HRenderContext context = 0;
    ASSERT_EQ(effect->Begin(context, mContext), 1);
    EXPECT_EQ(context, mContext);
    effect->BeginPass(context, 0);
    const Calls calls = mRecorder.Take();
    EXPECT_TRUE(Has(calls, GLCall("UseProgram", program)));
    const Upload* three = FindUpload(3);
    const Upload* matrix = FindUpload(16);
    const Upload* seventeen = FindUpload(17);
    ASSERT_TRUE(three && matrix && seventeen);
    EXPECT_EQ(three->mCall, "Uniform4fv");
    EXPECT_EQ(three->mCount, 1);
    EXPECT_EQ(three->mValues, (std::vector<float>{1, 2, 3, 0}));
    EXPECT_EQ(matrix->mCall, "UniformMatrix4fv");
    EXPECT_EQ(matrix->mCount, 1);
    EXPECT_EQ(matrix->mValues, std::vector<float>(values.begin(), values.begin() + 16));
    EXPECT_EQ(seventeen->mCall, "Uniform4fv");
    EXPECT_EQ(seventeen->mCount, 5);
    // Index 16 opens the fifth vector, so the value beyond the last full vector was sent as well.
    EXPECT_EQ(seventeen->mValues[16], 17.0f);
    EXPECT_TRUE(Has(calls, GLCall("GetUniformLocation", program, "three")));

    // A change inside the pass sends every parameter again.
    mUploads.clear();
    // Passes 5 and 6 where three values stood before; the expected zeros show that the old third
    // value does not linger.
    effect->SetFloatArray("three", values.data() + 4, 2);
    ASSERT_EQ(mUploads.size(), 3u);
    EXPECT_EQ(FindUpload(3)->mValues, (std::vector<float>{5, 6, 0, 0}));

    effect->EndPass(context, 0);
    effect->End(context);
    // Flushes any state still pending, so the switch to program 0 is certain to be in the log when
    // it is checked.
    mDevice.mStateManager->CommitDirtyStates();
    EXPECT_TRUE(Has(mRecorder.Take(), GLCall("UseProgram", 0)));
    mUploads.clear();
    effect->SetFloatArray("three", values.data(), 1);
    EXPECT_TRUE(mUploads.empty()) << "after EndPass nothing is sent";
}

TEST_F(RenderEffectRecordedTest, PassUploadsSamplersAndTheDeviceTransforms)
{
    MacosxRenderEffect* effect = MakeEffect(kTintEffect);
    // Tex1 is left out on purpose: a sampler without a location must not be uploaded, which the
    // check on location 21 confirms.
    mLocations = {{"Tex0", 20}, {"Tex2", 22}, {"world", 30}, {"projection", 32}, {"worldViewProj", 33}};
    GlivMatrix4 world(true);
    world.m[3][0] = 5.0f;
    GlivMatrix4 view(true);
    view.m[0][0] = 2.0f;
    GlivMatrix4 projection(true);
    projection.m[1][1] = 3.0f;
    projection.m[2][3] = 1.0f;
    mDevice.SetWorldTransform(&world);
    mDevice.SetViewTransform(&view);
    mDevice.SetProjectionTransform(&projection);

    HRenderContext context = 0;
    // With context 0 the effect takes the device's current context and hands it back through the
    // first argument.
    effect->Begin(context, 0);
    EXPECT_EQ(context, mContext);
    effect->BeginPass(context, 0);
    ASSERT_TRUE(FindUpload(20) && FindUpload(22));
    EXPECT_EQ(FindUpload(20)->mCount, 0) << "Tex0 is unit 0";
    EXPECT_EQ(FindUpload(22)->mCount, 2) << "Tex2 is unit 2";
    EXPECT_EQ(FindUpload(21), nullptr);

    ASSERT_TRUE(FindUpload(30) && FindUpload(32) && FindUpload(33));
    EXPECT_EQ(FindUpload(30)->mValues, std::vector<float>(&world.m[0][0], &world.m[0][0] + 16));
    // The device keeps its projection with element (1, 1) negated.
    GlivMatrix4 stored = projection;
    // The setter flips the sign, so 3 is kept as -3, and both the projection and the combined
    // matrix are expected with the flipped value.
    stored.m[1][1] = -3.0f;
    EXPECT_EQ(FindUpload(32)->mValues, std::vector<float>(&stored.m[0][0], &stored.m[0][0] + 16));
    // The order matters: element 12 is row 3, column 0, where world times view gives 5 x 2 = 10,
    // while view times world would leave 5.
    const GlivMatrix4 product = world * view * stored;
    EXPECT_EQ(FindUpload(33)->mValues, std::vector<float>(&product.m[0][0], &product.m[0][0] + 16));
    EXPECT_FLOAT_EQ(FindUpload(33)->mValues[12], 10.0f) << "world's translation scaled by the view";
    effect->EndPass(context, 0);
}

TEST_F(RenderEffectRecordedTest, TechniqueChoicePrefersValidGMA950VariantsAndIgnoresCase)
{
    const std::string ok = "pass\npixel\nvoid main() {}\nend\n";
    const std::string broken = std::string("pass\npixel\n") + kBroken + "\nend\n";
    MacosxRenderEffect* effect = MakeEffect("technique Glow\n" + ok + "technique Glow_GMA950\n" + ok +
                                            "technique Soft\n" + ok + "technique Soft_GMA950\n" + broken +
                                            "technique Bad\n" + broken);
    // A new effect selects a technique called Default, in any case, as the last check of this test
    // shows; without one nothing is selected.
    EXPECT_EQ(effect->GetCurrentTechniqueName(), "") << "no Default technique";
    struct Case {
        bool gma950;
        const char* request;
        const char* chosen;
    };
    // On a GMA 950 a request prefers the variant with the suffix if that is valid, so "glow" gives
    // Glow_GMA950 but "SOFT" falls back to Soft, whose variant is broken. A variant can be asked
    // for by its full name on other hardware. Unknown or broken techniques give an empty name.
    const Case cases[] = {
        {false, "glow", "Glow"},        {true, "glow", "Glow_GMA950"}, {true, "SOFT", "Soft"},
        {false, "Soft", "Soft"},        {true, "bad", ""},             {false, "missing", ""},
        {false, "glow_gma950", "Glow_GMA950"},
    };
    for (const Case& c : cases) {
        gIsGMA950 = c.gma950;
        // Selects something valid first, so an empty name afterwards proves that the failed
        // request cleared the choice.
        effect->SetCurrentTechnique("Glow");
        effect->SetCurrentTechnique(c.request);
        EXPECT_EQ(effect->GetCurrentTechniqueName(), c.chosen) << c.request << (c.gma950 ? " on GMA 950" : "");
    }
    // Techniques keep their order in the source: index 3 is Soft_GMA950 and index 4 is Bad.
    EXPECT_FALSE(effect->mTechniques[3].mValid);
    EXPECT_FALSE(effect->mTechniques[4].mValid);
    EXPECT_TRUE(effect->mTechniques[0].mValid);

    MacosxRenderEffect* lower = MakeEffect("technique default\n" + ok);
    EXPECT_EQ(lower->GetCurrentTechniqueName(), "default");
}

TEST_F(RenderEffectRecordedTest, PassProgramsFollowTheDeviceShaderCapabilities)
{
    const std::string source = "technique None\npass\n"
                               "technique PixelOnly\npass\npixel\nvoid main() {}\nend\n"
                               "technique VertexOnly\npass\nvertex\nvoid main() {}\nend\n";
    struct Case {
        bool vertexShaders;
        bool pixelShaders;
        // None, PixelOnly, VertexOnly.
        bool valid[3];
        bool builtInCompiled;
    };
    // A pass without shaders is valid on a device with no vertex shaders, as it needs no program.
    // With vertex shaders but no pixel shaders even that pass fails: the built-in vertex shader is
    // compiled for it, yet no program is created. With both, a missing vertex stage is filled by
    // the built-in one.
    const Case cases[] = {
        {false, false, {true, false, false}, false},
        {true, false, {false, false, false}, true},
        {false, true, {true, false, false}, false},
        {true, true, {true, true, true}, true},
    };
    for (const Case& c : cases) {
        SetCaps(c.vertexShaders, c.pixelShaders);
        // Without this the built-in shader of an earlier case would still be found by the search
        // below.
        mSources.clear();
        MacosxRenderEffect* effect = MakeEffect(source);
        const Calls calls = mRecorder.Take();
        const std::string label = std::string("vs ") + (c.vertexShaders ? "on" : "off") + ", ps " +
                                  (c.pixelShaders ? "on" : "off");
        ASSERT_EQ(effect->mTechniques.size(), 3u);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(effect->mTechniques[static_cast<std::size_t>(t)].mValid, c.valid[t]) << label << " technique " << t;
        const bool builtIn = std::any_of(mSources.begin(), mSources.end(), [](const auto& entry) {
            return entry.second == MacosxRenderEffect::kBuiltInVertexShader;
        });
        EXPECT_EQ(builtIn, c.builtInCompiled) << label;
        const RenderEffectPass& none = effect->mTechniques[0].mPasses.at(0);
        if (c.vertexShaders && c.pixelShaders) {
            EXPECT_NE(none.mProgram, 0u) << "the built-in vertex shader alone is linked";
            EXPECT_TRUE(Has(calls, GLCall("LinkProgram", none.mProgram)));
        } else {
            // A zero program does not by itself mean an invalid technique: on a device without
            // vertex shaders None is valid and has no program.
            EXPECT_EQ(none.mProgram, 0u) << label;
        }
        if (!c.vertexShaders && !c.pixelShaders) {
            EXPECT_FALSE(HasPrefix(calls, "CreateShader")) << label;
        }
        if (!c.pixelShaders) {
            EXPECT_FALSE(HasPrefix(calls, "CreateProgram")) << label;
        }
    }
}

TEST_F(RenderEffectRecordedTest, PassCountsAndShaderUseComeFromTheCurrentTechnique)
{
    MacosxRenderEffect* effect = MakeEffect("technique Default\n"
                                            "pass\nvertex\nvoid main() {}\nend\npixel\nvoid main() {}\nend\n"
                                            "pass\npixel\nvoid main() {}\nend\n");
    HRenderContext context = 0;
    EXPECT_EQ(effect->Begin(context, 0), 2);
    EXPECT_TRUE(effect->PassUsesVertexShader(0));
    EXPECT_TRUE(effect->PassUsesPixelShader(0));
    EXPECT_FALSE(effect->PassUsesVertexShader(1));
    EXPECT_TRUE(effect->PassUsesPixelShader(1));
    // Pass numbers out of range, above or below, answer false.
    EXPECT_FALSE(effect->PassUsesPixelShader(2));
    EXPECT_FALSE(effect->PassUsesPixelShader(-1));

    effect->SetCurrentTechnique("Other");
    EXPECT_EQ(effect->GetCurrentTechniqueName(), "");
    // An unknown name leaves no technique, and Begin then reports one pass so that a caller
    // looping over passes still draws once.
    EXPECT_EQ(effect->Begin(context, 0), 1);
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
    EXPECT_FALSE(effect->PassUsesPixelShader(0));
    mRecorder.Take();
    effect->BeginPass(context, 0);
    effect->EndPass(context, 0);
    EXPECT_FALSE(HasPrefix(mRecorder.Take(), "UseProgram")) << "without a technique the pass draws fixed-function";
    // Every BeginPass was matched by an EndPass, so the nesting count is back at zero.
    EXPECT_EQ(effect->mPassDepth, 0);
}

// A technique that is in the effect but could not be made draws nothing
// through the effect: its caller is told so by a count of no passes.
TEST_F(RenderEffectRecordedTest, ATechniqueThatCouldNotBeMadeHasNoPasses)
{
    const std::string ok = "pass\npixel\nvoid main() {}\nend\n";
    const std::string broken = std::string("pass\npixel\n") + kBroken + "\nend\n";
    // Bad has one broken pass followed by a good one, which shows that a single failure spoils the
    // whole technique.
    MacosxRenderEffect* effect = MakeEffect("technique Good\n" + ok + ok + "technique Bad\n" + broken + ok +
                                            "technique Soft\n" + ok + "technique Soft_GMA950\n" + broken);
    struct Case {
        bool gma950;
        const char* technique;
        int passes;
    };
    // A broken technique that exists gives 0 passes, unlike an unknown name, which gives 1. Soft
    // still has its pass on a GMA 950 by falling back from its broken variant, but asking for that
    // variant by name does not fall back.
    const Case cases[] = {
        {false, "Good", 2}, {false, "Bad", 0}, {false, "bad", 0}, {true, "Soft", 1}, {false, "Soft_GMA950", 0},
    };
    for (const Case& c : cases) {
        // Starting once from a valid and once from a broken technique shows that the count depends
        // on the request and not on what was selected before.
        for (const char* before : {"Good", "Bad"}) {
            gIsGMA950 = c.gma950;
            effect->SetCurrentTechnique(before);
            effect->SetCurrentTechnique(c.technique);
            HRenderContext context = 0;
            EXPECT_EQ(effect->Begin(context, 0), c.passes) << c.technique << " after " << before;
            effect->End(context);
        }
    }
}

TEST_F(RenderEffectRecordedTest, DamagedBlobGivesAnUnloadedEffectThatDrawsWithoutShaders)
{
    EffectCompiler compiler;
    std::vector<unsigned char> blob;
    ASSERT_TRUE(compiler.Compile(kTintEffect, blob));
    blob.resize(blob.size() - 1);
    // Three kinds of damage: a blob one byte short, two bytes alone, and no bytes at all.
    for (const auto& bytes : {blob, std::vector<unsigned char>{'x', 'f'}, std::vector<unsigned char>{}}) {
        auto* effect = static_cast<MacosxRenderEffect*>(mDevice.GetEffect(MakeDefinition(bytes)));
        EXPECT_FALSE(effect->mLoaded);
        EXPECT_TRUE(effect->mTechniques.empty());
        HRenderContext context = 0;
        // An effect that did not load reports one pass, like an effect with no technique selected,
        // so the caller's drawing still happens.
        EXPECT_EQ(effect->Begin(context, 0), 1);
        effect->BeginPass(context, 0);
        effect->EndPass(context, 0);
        effect->End(context);
        EXPECT_FALSE(HasPrefix(mRecorder.Take(), "CreateShader"));
    }
}

TEST_F(RenderEffectRecordedTest, DeviceKeepsOneEffectPerLiveDefinition)
{
    RenderEffectDefinition* definition = MakeDefinition(kTintEffect);
    RenderEffect* effect = mDevice.GetEffect(definition);
    EXPECT_EQ(mDevice.GetEffect(definition), effect);
    EXPECT_EQ(effect->GetDefinition(), definition);
    EXPECT_EQ(effect->GetDevice(), &mDevice);
    // Effects are kept per definition object, not per content: equal source in another definition
    // gets its own effect.
    EXPECT_NE(mDevice.GetEffect(MakeDefinition(kTintEffect)), effect);
    ASSERT_NE(mDevice.GetEffect(nullptr), nullptr) << "never null";

    // A reload drops the effect that read the old bytes.
    const std::string other = "technique Default\npass\ntechnique Second\npass\n";
    EffectCompiler compiler;
    std::vector<unsigned char> blob;
    ASSERT_TRUE(compiler.Compile(other, blob));
    // Loading into the same definition drops the device's entry at once, before a new effect is
    // asked for, so the old effect pointer is not used beyond this point.
    definition->LoadFromData(static_cast<unsigned>(blob.size()), blob.data(), "", "quilfx");
    EXPECT_EQ(mDevice.mEffects.count(definition), 0u);
    auto* reloaded = static_cast<MacosxRenderEffect*>(mDevice.GetEffect(definition));
    EXPECT_EQ(reloaded->mTechniques.size(), 2u);

    // Deleting the definition drops its effect from the device.
    auto found = std::find_if(mDefinitions.begin(), mDefinitions.end(),
                              [&](const auto& owned) { return owned.get() == definition; });
    // The emptied slot stays in the vector. From here on the raw pointer serves as a lookup key
    // and must not be dereferenced.
    found->reset();
    EXPECT_EQ(mDevice.mEffects.count(definition), 0u);
    // Left are the effect of the second definition and the one made for the null definition.
    EXPECT_EQ(mDevice.mEffects.size(), 2u);

    // A device that goes first leaves its definitions with nothing to tell.
    auto device = std::make_unique<MacosxRenderDevice>(nullptr);
    RenderEffectDefinition* kept = MakeDefinition(kTintEffect);
    device->GetEffect(kept);
    // The device goes first and the definitions after it. Nothing is asserted: the test passes if
    // destroying the kept definition does not reach for the dead device.
    device.reset();
    mDefinitions.clear();
}

} // namespace
} // namespace Gliv
