/*
 * Checks the state manager by the exact OpenGL calls it sends, each recorded as text, so both the
 * calls and their order are compared. A test sets states, which only marks them dirty, then
 * commits them and compares the calls recorded during that commit. The manager remembers what it
 * has already sent, so the expected calls depend on everything the test did before, and steps
 * within a test can't be reordered freely. Some manager methods send at once or change what counts
 * as sent, and these are checked around the commits.
 */
#include "graphics/opengl/BaseOpenGLStateManager.h"

#include "foundation/GlivMatrix.h"
#include "tests/graphics/opengl/GLCallRecorder.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

using GLTesting::GLCall;
using Calls = std::vector<std::string>;
using SM = BaseOpenGLStateManager;

class GLStateManagerTest : public ::testing::Test {
protected:
    // Init sends calls of its own. They are taken out of the recorder and kept for the one test
    // that compares them, so the other tests start from an empty recording.
    GLStateManagerTest()
    {
        mManager.Init();
        mInitCalls = mRecorder.Take();
    }

    // The first Take throws away whatever was recorded since the last one, so the result holds the
    // commit's calls alone. A test of a method that sends at once must therefore take its calls
    // before committing.
    Calls Commit()
    {
        mRecorder.Take();
        EXPECT_TRUE(mManager.CommitDirtyStates());
        return mRecorder.Take();
    }
    // What a texture new to the manager is sent: the stage's wrap (clamped)
    // and filters.
    static Calls AllParameters(int minFilter)
    {
        const auto parameter = [](unsigned pname, int value) {
            return GLCall("TexParameteri", GL_TEXTURE_2D, pname, value);
        };
        // The order is part of the expectation: wrap S, wrap T, magnifying filter, then minifying
        // filter. Only the last varies between callers.
        return {parameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE), parameter(GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE),
                parameter(GL_TEXTURE_MAG_FILTER, GL_LINEAR), parameter(GL_TEXTURE_MIN_FILTER, minFilter)};
    }
    static Calls Join(Calls calls, const Calls& more)
    {
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    }
    // Render states take Direct3D's numbers, such as 5 for source alpha, which the manager
    // translates. The texture wrap and filter states set through SetMisc take OpenGL's constants
    // as they are.
    void SetRender(int item, int value) { mManager.GetRenderState(item).SetValue(StateValue::FromInt(value)); }
    void SetMisc(int item, int value, int stage = 0)
    {
        mManager.GetMiscState(item, stage).SetValue(StateValue::FromInt(value));
    }

    // Declared before the manager, so it is constructed first and destroyed last; the
    // constructor's Init is already recorded.
    GLTesting::GLCallRecorder mRecorder;
    SM mManager;
    Calls mInitCalls;
};

TEST_F(GLStateManagerTest, InitSendsWhatItsStatesHoldThenFirstResetDisablesDepth)
{
    EXPECT_EQ((Calls{GLCall("ColorMask", 1, 1, 1, 1), GLCall("FrontFace", GL_CW), GLCall("Enable", GL_DEPTH_TEST),
                     GLCall("DepthMask", 1), GLCall("Disable", GL_ALPHA_TEST), GLCall("DepthFunc", GL_LEQUAL),
                     GLCall("AlphaFunc", GL_ALWAYS, 0.0f), GLCall("BlendFunc", GL_ONE, GL_ZERO),
                     GLCall("Disable", GL_BLEND), GLCall("Viewport", 0, 0, 800, 600), GLCall("DepthRange", 0.0, 1.0),
                     GLCall("Disable", GL_SCISSOR_TEST), GLCall("Scissor", 0, 0, 800, 600)}),
              mInitCalls);
    // Init leaves nothing waiting, so the commit below shows what ResetStates alone changes: of
    // all the states sent above, just the depth test and depth writes differ from their reset
    // values.
    EXPECT_FALSE(mManager.HasDirtyStates());
    mManager.ResetStates();
    EXPECT_EQ((Calls{GLCall("Disable", GL_DEPTH_TEST), GLCall("DepthMask", 0)}), Commit());
}

TEST_F(GLStateManagerTest, StatesCarryTheirNamesAndResetOrder)
{
    // The second index is the row of a matrix: each transform is held as four states, one to a
    // row.
    EXPECT_EQ("TRANSFORM:TEXTURE4[0]", mManager.GetTransformState(7, 0).mName);
    EXPECT_EQ("TRANSFORM:TEXTURE4[3]", mManager.GetTransformState(7, 3).mName);
    EXPECT_EQ("TRANSFORM:ORTHOPROJECTION[2]", mManager.GetTransformState(SM::Transform_OrthoProjection, 2).mName);
    EXPECT_EQ("MISC:TEXTURE_MAG_FILTER[5]", mManager.GetMiscState(SM::Misc_TextureMagFilter, 5).mName);
    EXPECT_EQ("VIEWPORT_MINZ", mManager.GetViewportState(SM::Viewport_MinZ).mName);
    // Item 8 is a slot with no state registered in it, so it has neither a name nor a function to
    // commit it.
    EXPECT_TRUE(mManager.GetRenderState(8).mName.empty());
    EXPECT_EQ(nullptr, mManager.GetRenderState(8).mCommitFunc);

    // The reset list holds the newest registration first; ResetStates flags
    // each at the head of the dirty list, so the oldest is sent first.
    for (int item : {SM::Render_ZEnable, SM::Render_ZWriteEnable, SM::Render_AlphaTestEnable, SM::Render_AlphaRef,
                     SM::Render_AlphaFunc})
        SetRender(item, 5);
    // This state has no OpenGL call behind it. Its reset shows only in the stored value, checked
    // below, and not in the calls.
    mManager.GetMiscState(SM::Misc_BltDepth).SetValue(StateValue::FromFloat(0.5f));
    Commit();
    mManager.ResetStates();
    // Five render states were changed but four calls go out, because the alpha reference and
    // function share one AlphaFunc call.
    EXPECT_EQ((Calls{GLCall("Disable", GL_DEPTH_TEST), GLCall("DepthMask", 0), GLCall("Disable", GL_ALPHA_TEST),
                     GLCall("AlphaFunc", GL_ALWAYS, 0.0f)}),
              Commit());
    EXPECT_EQ(0.0f, mManager.GetMiscState(SM::Misc_BltDepth).GetFloat());
    // The stored values keep Direct3D's numbering: 8 is sent as GL_ALWAYS and 4 as GL_LEQUAL.
    EXPECT_EQ(8, mManager.GetRenderState(SM::Render_AlphaFunc).GetInt());
    EXPECT_EQ(4, mManager.GetRenderState(SM::Render_ZFunc).GetInt());
}

TEST_F(GLStateManagerTest, EitherBlendFactorSendsBothAndCommitsBoth)
{
    SetRender(SM::Render_SrcBlend, 5);
    // Only the source factor was set; the destination is still the GL_ZERO that Init sent. The
    // pair is no longer one by zero, so blending is switched on as well.
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_SRC_ALPHA, GL_ZERO), GLCall("Enable", GL_BLEND)}), Commit());
    // Blending is on already: only the factors go.
    SetRender(SM::Render_SrcBlend, 2);
    SetRender(SM::Render_DestBlend, 6);
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_ONE, GL_ONE_MINUS_SRC_ALPHA)}), Commit());
    // Committing one factor sends the pair and must clear the other's dirty flag too, or the same
    // BlendFunc would be sent twice.
    EXPECT_FALSE(mManager.GetRenderState(SM::Render_SrcBlend).IsDirty());
    // One by zero replaces what is drawn over: the blend goes off.
    SetRender(SM::Render_DestBlend, 1);
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_ONE, GL_ZERO), GLCall("Disable", GL_BLEND)}), Commit());
    SetRender(SM::Render_SrcBlend, 5);
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_SRC_ALPHA, GL_ZERO), GLCall("Enable", GL_BLEND)}), Commit());
}

// Zero by one keeps every colour (a draw that writes depth alone): the blend
// goes off with colour writes, which come back with the next other blend, or
// for a clear or a copy that does not blend; no draw keeping colours writes
// them.
TEST_F(GLStateManagerTest, ZeroByOneTurnsColourWritesOffUntilAnotherBlendOrAClear)
{
    SetRender(SM::Render_SrcBlend, 1);
    SetRender(SM::Render_DestBlend, 2);
    // No Disable for blending appears, since it has been off since Init; only the colour mask has
    // to change.
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_ZERO, GL_ONE), GLCall("ColorMask", 0, 0, 0, 0)}), Commit());
    SetRender(SM::Render_SrcBlend, 5);
    SetRender(SM::Render_DestBlend, 6);
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), GLCall("Enable", GL_BLEND),
                     GLCall("ColorMask", 1, 1, 1, 1)}),
              Commit());
    mRecorder.Take();
    // Colour writes are already on here, so allowing them sends nothing.
    mManager.AllowColorWrites();
    EXPECT_EQ(Calls{}, mRecorder.Take());

    SetRender(SM::Render_SrcBlend, 1);
    SetRender(SM::Render_DestBlend, 2);
    Commit();
    mManager.AllowColorWrites();
    // The mask is sent at once, without a commit, so that a clear straight after it writes colour.
    EXPECT_EQ((Calls{GLCall("ColorMask", 1, 1, 1, 1)}), mRecorder.Take());
    // No factor was set since the last commit, yet zero by one is sent again. Allowing colour
    // writes leaves the blend to be redone, so the next draw that keeps colours has its mask off
    // again.
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_ZERO, GL_ONE), GLCall("ColorMask", 0, 0, 0, 0)}), Commit());
}

// The window's present turns blending off behind the states: whatever blend
// the next draw asks for, the same as before or not, is sent with blending.
TEST_F(GLStateManagerTest, BlendingTurnedOffBehindTheStatesComesBackWithTheNextDraw)
{
    SetRender(SM::Render_SrcBlend, 5);
    SetRender(SM::Render_DestBlend, 6);
    Commit();
    mManager.BlendingTurnedOff();
    // Both factors hold the values already sent. Without the notice from BlendingTurnedOff this
    // commit would have nothing to send and the draw would go unblended.
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), GLCall("Enable", GL_BLEND)}),
              Commit());
    mManager.BlendingTurnedOff();
    SetRender(SM::Render_SrcBlend, 2);
    SetRender(SM::Render_DestBlend, 1);
    // One by zero wants blending off, which it already is, so the factors go without a Disable.
    EXPECT_EQ((Calls{GLCall("BlendFunc", GL_ONE, GL_ZERO)}), Commit());
}

TEST_F(GLStateManagerTest, TranslatesDirect3DBlendFactorsAndComparisons)
{
    // Numbers with no factor of their own, such as 0, 12 or 0xFFFF, fall back to GL_ONE.
    const std::pair<int, unsigned> blends[] = {
        {0, GL_ONE},        {1, GL_ZERO},      {2, GL_ONE},  {3, GL_SRC_COLOR},
        {4, GL_ONE_MINUS_SRC_COLOR}, {5, GL_SRC_ALPHA}, {6, GL_ONE_MINUS_SRC_ALPHA}, {7, GL_ONE},
        {8, GL_ONE},        {9, GL_DST_COLOR}, {10, GL_ONE_MINUS_DST_COLOR}, {11, GL_SRC_ALPHA_SATURATE},
        {12, GL_ONE},       {0xFFFF, GL_ONE},
    };
    for (const auto& [value, gl] : blends)
        EXPECT_EQ(gl, SM::TranslateBlend(value)) << value;

    // Numbers outside the range of comparisons, here 0 and 9, fall back to GL_ALWAYS.
    const std::pair<int, unsigned> compares[] = {
        {0, GL_ALWAYS}, {1, GL_NEVER},    {2, GL_LESS},   {3, GL_ALWAYS}, {4, GL_LEQUAL},
        {5, GL_GREATER}, {6, GL_NOTEQUAL}, {7, GL_GEQUAL}, {8, GL_ALWAYS}, {9, GL_ALWAYS},
    };
    for (const auto& [value, gl] : compares)
        EXPECT_EQ(gl, SM::TranslateCompare(value)) << value;

    SetRender(SM::Render_ZFunc, 3);
    EXPECT_EQ(Calls{GLCall("DepthFunc", GL_ALWAYS)}, Commit());
}

TEST_F(GLStateManagerTest, AlphaFunctionAndReferenceGoTogether)
{
    SetRender(SM::Render_AlphaRef, 128);
    SetRender(SM::Render_AlphaFunc, 5);
    // Two states changed and one call carries both. The reference is scaled from 0 to 255 down to
    // 0 to 1, so 128 becomes about 0.502.
    EXPECT_EQ(Calls{GLCall("AlphaFunc", GL_GREATER, static_cast<float>(128 / 255.0))}, Commit());
    SetRender(SM::Render_AlphaTestEnable, 1);
    EXPECT_EQ(Calls{GLCall("Enable", GL_ALPHA_TEST)}, Commit());
}

TEST_F(GLStateManagerTest, ThreeDMatricesWaitForThreeDMode)
{
    GlivMatrix4 world(true);
    world.m[3][0] = 5.0f;
    mManager.SetTransform(SM::Transform_World, &world);
    GlivMatrix4 view(true);
    view.m[0][0] = 2.0f;
    mManager.SetTransform(SM::Transform_View, &view);
    // The matrices are stored but not sent while 3D mode is off.
    EXPECT_TRUE(Commit().empty());

    GlivMatrix4 projection(true);
    mManager.SetTransform(SM::Transform_Projection, &projection);
    // The projection's y scale is negated as it is stored: row 1, column 1 of the identity turns
    // from 1 to -1.
    EXPECT_EQ(-1.0f, mManager.GetTransformState(SM::Transform_Projection, 1).GetFloat(1));

    std::vector<std::vector<float>> loaded;
    // Capture the matrices through a recorder that keeps their contents.
    static std::vector<std::vector<float>>* sink = nullptr;
    // The lambda below captures nothing, so that it can serve as a plain function pointer; it
    // reaches this test's vector through the static pointer, which has to be set on each run.
    sink = &loaded;
    gGL.LoadMatrixf = [](const float* m) { sink->emplace_back(m, m + 16); };
    SetMisc(SM::Misc_3DMode, 1);
    const Calls calls = Commit();
    // LoadMatrixf was replaced above and no longer reaches the recorder, so only the MatrixMode
    // calls around the two loads are listed.
    EXPECT_EQ((Calls{GLCall("MatrixMode", GL_MODELVIEW), GLCall("MatrixMode", GL_PROJECTION)}), calls);
    ASSERT_EQ(2u, loaded.size());
    // World x view: the translation of world is scaled by view's x scale.
    EXPECT_EQ(10.0f, loaded[0][12]);
    // Element 12 is row 3, column 0: the translation 5 times the view's x scale 2 gives 10.
    // Element 0 is the view's scale alone.
    EXPECT_EQ(2.0f, loaded[0][0]);
    // Element 5 is row 1, column 1, the y scale negated when the projection was set.
    EXPECT_EQ(-1.0f, loaded[1][5]);

    loaded.clear();
    SetMisc(SM::Misc_3DMode, 0);
    EXPECT_EQ((Calls{GLCall("MatrixMode", GL_MODELVIEW), GLCall("LoadIdentity"), GLCall("MatrixMode", GL_PROJECTION),
                     GLCall("LoadIdentity")}),
              Commit());
    ASSERT_EQ(1u, loaded.size());
    // The single matrix loaded on leaving 3D mode is all zeros; this test never sets
    // Transform_OrthoProjection.
    EXPECT_EQ(std::vector<float>(16, 0.0f), loaded[0]);
}

TEST_F(GLStateManagerTest, ShaderProgramFollowsTheMode)
{
    // The manager starts outside 3D mode, so the 3D program is kept back while the orthographic
    // one is sent at once.
    SetMisc(SM::Misc_ShaderProgram3D, 7);
    EXPECT_TRUE(Commit().empty());
    SetMisc(SM::Misc_ShaderProgramOrtho, 9);
    EXPECT_EQ(Calls{GLCall("UseProgram", 9)}, Commit());
}

TEST_F(GLStateManagerTest, CullModeTable)
{
    // Each mode differs from the one before, and 0 comes last so that culling is on when it is
    // turned off. Enable is repeated for every mode but 0, even with culling already on.
    const std::pair<int, Calls> cases[] = {
        {1, {GLCall("Enable", GL_CULL_FACE), GLCall("CullFace", GL_FRONT)}},
        {2, {GLCall("Enable", GL_CULL_FACE), GLCall("CullFace", GL_BACK)}},
        {3, {GLCall("Enable", GL_CULL_FACE), GLCall("CullFace", GL_FRONT_AND_BACK)}},
        {0, {GLCall("Disable", GL_CULL_FACE)}},
    };
    for (const auto& [mode, expected] : cases) {
        SetMisc(SM::Misc_CullMode, mode);
        EXPECT_EQ(expected, Commit()) << mode;
    }
}

TEST_F(GLStateManagerTest, TextureBindingCarriesTheStageParameters)
{
    SetMisc(SM::Misc_TextureMinFilter, GL_NEAREST);
    mManager.SetTexture(0, 42, GL_TEXTURE_2D);
    // The unit must be active and the texture bound before the parameters go, because
    // TexParameteri acts on the texture bound to the active unit. The filter set before the
    // binding travels with it.
    EXPECT_EQ(Join(Join({GLCall("ActiveTexture", GL_TEXTURE0), GLCall("BindTexture", GL_TEXTURE_2D, 42),
                          GLCall("Enable", GL_TEXTURE_2D)},
                         AllParameters(GL_NEAREST)),
                    {GLCall("TexEnvf", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<float>(GL_MODULATE))}),
              Commit());

    SetMisc(SM::Misc_TextureMagFilter, GL_NEAREST);
    EXPECT_EQ((Calls{GLCall("TexParameteri", GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST)}), Commit());

    // Unbinding names the 2D target whatever the stage's target says.
    SetMisc(SM::Misc_TextureSrc, 0x8513);
    SetMisc(SM::Misc_Texture, 0);
    EXPECT_EQ((Calls{GLCall("BindTexture", GL_TEXTURE_2D, 0), GLCall("Disable", GL_TEXTURE_2D)}), Commit());

    // Another stage makes its unit active first, and the first again after.
    mManager.SetTexture(1, 50, GL_TEXTURE_2D);
    // Stage 1 has its own filters, so the GL_NEAREST set on stage 0 doesn't show here. No TexEnvf
    // follows, as the modulation is sent for stage 0 only.
    EXPECT_EQ(Join({GLCall("ActiveTexture", GL_TEXTURE1), GLCall("BindTexture", GL_TEXTURE_2D, 50),
                    GLCall("Enable", GL_TEXTURE_2D)},
                   AllParameters(GL_LINEAR)),
              Commit());
    mManager.SetTexture(0, 42, GL_TEXTURE_2D);
    // Texture 42 already has the filters stage 0 asks for, so no parameter is sent with it.
    EXPECT_EQ((Calls{GLCall("ActiveTexture", GL_TEXTURE0), GLCall("BindTexture", GL_TEXTURE_2D, 42),
                     GLCall("Enable", GL_TEXTURE_2D)}),
              Commit());
    // Unit 0 made active behind the states' back: the next stage 1 change
    // makes its own unit active again.
    mManager.TextureUnitMadeActive(0);
    mManager.SetTexture(1, 42, GL_TEXTURE_2D);
    // Only the first call matters here: a bind sent before it would land on unit 0.
    EXPECT_EQ(GLCall("ActiveTexture", GL_TEXTURE1), Commit().front());
}

// Wrap and filters belong to the texture, not the stage: a texture keeps
// what it was given, and is sent only what it lacks when bound again. The
// enabled target and stage 0's modulation belong to the stage and go once.
TEST_F(GLStateManagerTest, ATextureIsSentOnlyTheParametersItLacks)
{
    const auto bind = [&](unsigned name) {
        mManager.SetTexture(0, name, GL_TEXTURE_2D);
        return Commit();
    };
    const auto parameter = [](unsigned pname, int value) {
        return GLCall("TexParameteri", GL_TEXTURE_2D, pname, value);
    };
    const auto bound = [](unsigned name, const Calls& more) {
        return Join({GLCall("BindTexture", GL_TEXTURE_2D, name)}, more);
    };
    // What a bind sends when the manager counts nothing as sent: the unit, the target and the
    // modulation besides the texture's own parameters. It fits only a fresh manager or one just
    // reset.
    const auto firstBind = [&](unsigned name, int minFilter) {
        return Join(Join({GLCall("ActiveTexture", GL_TEXTURE0), GLCall("BindTexture", GL_TEXTURE_2D, name),
                          GLCall("Enable", GL_TEXTURE_2D)},
                         AllParameters(minFilter)),
                    {GLCall("TexEnvf", GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<float>(GL_MODULATE))});
    };

    EXPECT_EQ(firstBind(42, GL_LINEAR), bind(42));
    EXPECT_EQ(bound(43, AllParameters(GL_LINEAR)), bind(43));
    EXPECT_EQ(bound(42, {}), bind(42));

    // A wrap change with no new texture goes to the bound one and is kept.
    SetMisc(SM::Misc_TextureWrapS, GL_REPEAT);
    EXPECT_EQ((Calls{parameter(GL_TEXTURE_WRAP_S, GL_REPEAT)}), Commit());
    // Texture 43 was last given the clamped wrap, so it lacks the repeat that was sent to 42 while
    // 42 was bound.
    EXPECT_EQ(bound(43, {parameter(GL_TEXTURE_WRAP_S, GL_REPEAT)}), bind(43));
    EXPECT_EQ(bound(42, {}), bind(42));
    SetMisc(SM::Misc_TextureWrapS, GL_CLAMP_TO_EDGE);
    SetMisc(SM::Misc_TextureMinFilter, GL_NEAREST);
    // Both changes were made while 42 was bound, but they are committed together with the new
    // binding and so go to 43. Texture 42 keeps repeat and the linear filter.
    EXPECT_EQ(bound(43, {parameter(GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE), parameter(GL_TEXTURE_MIN_FILTER, GL_NEAREST)}),
              bind(43));

    // A deleted texture's name may come back as a new texture with OpenGL's
    // own parameters; after a reset nothing sent is trusted.
    mManager.ForgetTexture(42);
    // Had 42 not been forgotten, only wrap S and the minifying filter would go, as those are all
    // it lacks.
    EXPECT_EQ(bound(42, AllParameters(GL_NEAREST)), bind(42));
    // Name 0 means no texture, so the target is disabled and no parameters are sent.
    EXPECT_EQ(bound(0, {GLCall("Disable", GL_TEXTURE_2D)}), bind(0));
    mManager.Reset();
    // Texture 43 lacked nothing before the reset, yet everything is sent again. The stage's own
    // values survive the reset, so the minifying filter is still GL_NEAREST.
    EXPECT_EQ(firstBind(43, GL_NEAREST), bind(43));
}

TEST_F(GLStateManagerTest, ViewportAndScissorSendOneCallEach)
{
    mManager.SetViewport(800 * 0, 0, 800, 600, 0.0f, 1.0f);
    // Setting the values already in force still marks the states dirty; it is the commit that
    // finds them unchanged and sends nothing.
    EXPECT_TRUE(mManager.GetViewportState(SM::Viewport_X).IsDirty());
    EXPECT_TRUE(Commit().empty());

    mManager.SetViewport(1, 2, 30, 40, 0.25f, 0.75f);
    // Six states make two calls: position and size go in Viewport, the two depths in DepthRange.
    EXPECT_EQ((Calls{GLCall("Viewport", 1, 2, 30, 40), GLCall("DepthRange", 0.25, 0.75)}), Commit());

    unsigned long x, y, w, h;
    mManager.GetViewport(x, y, w, h);
    EXPECT_EQ((std::vector<unsigned long>{1, 2, 30, 40}), (std::vector<unsigned long>{x, y, w, h}));

    mManager.SetScissorRect(5, 6, 7, 8, 1);
    // The last argument switches the scissor test on, and the rectangle follows in a call of its
    // own.
    EXPECT_EQ((Calls{GLCall("Enable", GL_SCISSOR_TEST), GLCall("Scissor", 5, 6, 7, 8)}), Commit());
}

TEST_F(GLStateManagerTest, ResetMakesTheDeviceCountAsFresh)
{
    mManager.ResetStates();
    Commit();
    mManager.Reset();
    mManager.GetRenderState(SM::Render_ZEnable).SetDirty();
    mManager.GetRenderState(SM::Render_ZFunc).SetDirty();
    // The depth test was already disabled by the commit above, but after the reset it is sent
    // again. ZFunc, just as dirty, adds no call.
    EXPECT_EQ(Calls{GLCall("Disable", GL_DEPTH_TEST)}, Commit());
}

TEST_F(GLStateManagerTest, UnusedGroupsSendNothing)
{
    RenderStateManager::State stray(&mManager, 3, 0);
    // A state outside the manager's groups still gets a commit function, one that sends nothing
    // and reports success, so it can't make a commit fail.
    EXPECT_EQ(&SM::DoGLState, mManager.GetCommitFunc(&stray));
    EXPECT_TRUE(SM::DoGLState(&stray));
    // These two states can be set and committed like the others but have no OpenGL call of their
    // own.
    SetMisc(SM::Misc_UseTexScale, 1);
    SetMisc(SM::Misc_VertexFormat, 0x1C4);
    EXPECT_TRUE(Commit().empty());
}

} // namespace
} // namespace Gliv
