/*
 * Keeps a table of states for OpenGL's fixed-function settings and turns changed ones into GL
 * calls. Setters store values, and the function that GetCommitFunc picks for a state's group later
 * sends them, often with related states in the same call. A second layer of remembered values
 * (blending, active unit, enabled targets, texture parameters) drops calls that would change
 * nothing. That memory must match the real context, so code that changes OpenGL directly has to
 * report it through methods such as BlendingTurnedOff or TextureUnitMadeActive. InitStates has to
 * run before any state is used.
 */
#include "graphics/opengl/BaseOpenGLStateManager.h"

#include "foundation/GlivMatrix.h"
#include "foundation/StrFormat.h"
#include "graphics/opengl/GLCalls.h"

#include <epoxy/gl.h>

namespace Gliv {

namespace {

using State = RenderStateManager::State;

// The cast is unchecked and holds because InitStates builds each state with this manager as its
// owner.
BaseOpenGLStateManager* Owner(State* state)
{
    return static_cast<BaseOpenGLStateManager*>(state->mManager);
}

StateValue IntValue(int v)
{
    return StateValue::FromInt(v);
}

// Gives null for the texture matrices, whose names InitStates builds from their number.
const char* TransformName(int matrix)
{
    switch (matrix) {
    case BaseOpenGLStateManager::Transform_World:
        return "WORLD";
    case BaseOpenGLStateManager::Transform_View:
        return "VIEW";
    case BaseOpenGLStateManager::Transform_Projection:
        return "PROJECTION";
    case BaseOpenGLStateManager::Transform_OrthoProjection:
        return "ORTHOPROJECTION";
    default:
        return nullptr;
    }
}

// Reads the four row states of a matrix into m and commits them.
void CommitMatrixRows(BaseOpenGLStateManager* manager, int matrix, float m[16])
{
    for (int row = 0; row < 4; ++row) {
        State& rowState = manager->GetTransformState(matrix, row);
        for (int col = 0; col < 4; ++col)
            m[row * 4 + col] = rowState.GetFloat(col);
        // The four rows are marked sent together, so that a matrix with several changed rows is
        // loaded once and not once per row.
        rowState.ClearDirty(true);
    }
}

} // namespace

BaseOpenGLStateManager::BaseOpenGLStateManager() = default;

BaseOpenGLStateManager::~BaseOpenGLStateManager() = default;

// Chooses by group alone; the commit functions then tell their states apart by item and index. A
// group without a case gets DoGLState, which sends nothing and reports success.
RenderStateManager::CommitFunc BaseOpenGLStateManager::GetCommitFunc(State* state)
{
    switch (state->mGroup) {
    case Group_Render:
        return &DoCommitRenderState;
    case Group_Transform:
        return &DoCommitTransformState;
    case Group_Viewport:
        return &DoCommitViewportState;
    case Group_Misc:
        return &DoCommitMiscState;
    case Group_Scissor:
        return &DoCommitScissorState;
    default:
        return &DoGLState;
    }
}

void BaseOpenGLStateManager::Init()
{
    InitStates();
}

// Builds the tables, gives the states their start values and sends the values OpenGL must agree
// with. It expects empty tables, since the states are appended, and a current GL context, since it
// makes GL calls.
void BaseOpenGLStateManager::InitStates()
{
    ForgetSent();
    // The context may outlive an earlier manager that left colour writes off.
    gGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // OpenGL itself starts with counter-clockwise front faces. This choice decides which triangles
    // GL_FRONT and GL_BACK select when Misc_CullMode is committed.
    gGL.FrontFace(GL_CW);

    // Every table is filled before any state is linked: the lists hold addresses.
    mRenderStates.reserve(Render_Count);
    for (int item = 0; item < Render_Count; ++item)
        mRenderStates.emplace_back(this, Group_Render, item);

    mTransformStates.resize(Transform_Count);
    for (int matrix = 0; matrix < Transform_Count; ++matrix) {
        mTransformStates[matrix].reserve(4);
        for (int row = 0; row < 4; ++row)
            mTransformStates[matrix].emplace_back(this, Group_Transform, matrix, row);
    }

    mViewportStates.reserve(Viewport_Count);
    for (int item = 0; item < Viewport_Count; ++item)
        mViewportStates.emplace_back(this, Group_Viewport, item);

    mScissorStates.reserve(Scissor_Count);
    for (int item = 0; item < Scissor_Count; ++item)
        mScissorStates.emplace_back(this, Group_Scissor, item);

    mMiscStates.resize(Misc_TableCount);
    // Items below Misc_SingleCount have one state each; those from Misc_Texture to Misc_TexScale
    // have one per texture stage. The loop below depends on those items being consecutive in the
    // enum.
    for (int item = 0; item < Misc_SingleCount; ++item)
        mMiscStates[item].emplace_back(this, Group_Misc, item, 0);
    for (int item = Misc_Texture; item <= Misc_TexScale; ++item) {
        mMiscStates[item].reserve(Misc_StageCount);
        for (int stage = 0; stage < Misc_StageCount; ++stage)
            mMiscStates[item].emplace_back(this, Group_Misc, item, stage);
    }

    GetRenderState(Render_ZEnable).Init(IntValue(1), IntValue(0), "ZENABLE");
    GetRenderState(Render_ZWriteEnable).Init(IntValue(1), IntValue(0), "ZWRITEENABLE");
    GetRenderState(Render_AlphaTestEnable).Init(IntValue(0), IntValue(0), "ALPHATESTENABLE");
    // The numbers are the ones TranslateCompare and TranslateBlend take: 4 is less-or-equal and 8
    // always, while source 2 and destination 1 are GL_ONE and GL_ZERO, a plain copy for which
    // blending stays off.
    GetRenderState(Render_ZFunc).Init(IntValue(4), "ZFUNC");
    GetRenderState(Render_AlphaRef).Init(IntValue(0), IntValue(0), "ALPHAREF");
    GetRenderState(Render_AlphaFunc).Init(IntValue(8), IntValue(8), "ALPHAFUNC");
    GetRenderState(Render_SrcBlend).Init(IntValue(2), "SRCBLEND");
    GetRenderState(Render_DestBlend).Init(IntValue(1), "DESTBLEND");

    for (int matrix = 0; matrix < Transform_Count; ++matrix) {
        const char* fixedName = TransformName(matrix);
        // Texture matrices are numbered from Transform_Texture0, so that matrix is called
        // TEXTURE0.
        const std::string matrixName = fixedName ? fixedName : StrFormat("TEXTURE%d", matrix - Transform_Texture0);
        for (int row = 0; row < 4; ++row) {
            GetTransformState(matrix, row)
                .Init(StateValue::FromFloat4(0, 0, 0, 0), StrFormat("TRANSFORM:%s[%d]", matrixName.c_str(), row));
        }
    }

    GetViewportState(Viewport_X).Init(IntValue(0), "VIEWPORT:X");
    GetViewportState(Viewport_Y).Init(IntValue(0), "VIEWPORT:Y");
    GetViewportState(Viewport_Width).Init(IntValue(800), "VIEWPORT:WIDTH");
    GetViewportState(Viewport_Height).Init(IntValue(600), "VIEWPORT:HEIGHT");
    GetViewportState(Viewport_MinZ).Init(StateValue::FromFloat(0.0f), "VIEWPORT_MINZ");
    GetViewportState(Viewport_MaxZ).Init(StateValue::FromFloat(1.0f), "VIEWPORT_MAXZ");

    GetScissorState(Scissor_X).Init(IntValue(0), "SCISSOR:X");
    GetScissorState(Scissor_Y).Init(IntValue(0), "SCISSOR:Y");
    GetScissorState(Scissor_Width).Init(IntValue(800), "SCISSOR:WIDTH");
    GetScissorState(Scissor_Height).Init(IntValue(600), "SCISSOR:HEIGHT");
    GetScissorState(Scissor_Enabled).Init(IntValue(0), "SCISSOR:ENABLED");

    // What the states take OpenGL to hold is sent, for a state is sent only
    // when it changes: OpenGL's own start differs (a less-than depth test, a
    // viewport and scissor box of the window's size), and the context may
    // outlive an earlier manager that left others.
    for (int item : {Render_ZEnable, Render_ZWriteEnable, Render_AlphaTestEnable, Render_ZFunc, Render_AlphaFunc,
                     Render_SrcBlend})
        DoCommitRenderState(&GetRenderState(item));
    // One state of the group is enough, as its commit sends the whole viewport and depth range;
    // the same goes for the scissor box. In the loop above, Render_AlphaFunc likewise carries the
    // reference value and Render_SrcBlend the destination factor.
    DoCommitViewportState(&GetViewportState(Viewport_X));
    DoCommitScissorState(&GetScissorState(Scissor_X));

    GetMiscState(Misc_VertexFormat).Init(IntValue(0), "MISC:VERTEXFORMAT");
    GetMiscState(Misc_VertexSize).Init(IntValue(0), "MISC:VERTEXSIZE");
    GetMiscState(Misc_ShaderProgramOrtho).Init(IntValue(0), "MISC:SHADERPROGRAM_ORTHO");
    GetMiscState(Misc_ShaderProgram3D).Init(IntValue(0), "MISC:SHADERPROGRAM_3D");
    GetMiscState(Misc_BltDepth).Init(StateValue::FromFloat(0.0f), StateValue::FromFloat(0.0f), "MISC:BLTDEPTH");
    GetMiscState(Misc_3DMode).Init(IntValue(0), "MISC:3DMODE");
    GetMiscState(Misc_CullMode).Init(IntValue(0), "MISC:CULLMODE");
    GetMiscState(Misc_SrcBlendOverride).Init(IntValue(0xFFFF), "MISC:SRCBLENDOVERRIDE");
    GetMiscState(Misc_DestBlendOverride).Init(IntValue(0xFFFF), "MISC:DESTBLENDOVERRIDE");
    GetMiscState(Misc_UseTexScale).Init(IntValue(0), "MISC:USE_TEXSCALE");
    // These values are not sent here. SendTextureParameters sends all four wrap and filter
    // settings when it first meets a texture. A new OpenGL texture repeats and expects mipmaps, so
    // without that step one that has no mipmaps would not be usable.
    for (int stage = 0; stage < Misc_StageCount; ++stage) {
        GetMiscState(Misc_Texture, stage).Init(IntValue(0), StrFormat("MISC:TEXTURE[%d]", stage));
        GetMiscState(Misc_TextureSrc, stage).Init(IntValue(0), StrFormat("MISC:TEXTURE_SRC[%d]", stage));
        GetMiscState(Misc_TextureWrapS, stage)
            .Init(IntValue(GL_CLAMP_TO_EDGE), StrFormat("MISC:TEXTURE_WRAP_S[%d]", stage));
        GetMiscState(Misc_TextureWrapT, stage)
            .Init(IntValue(GL_CLAMP_TO_EDGE), StrFormat("MISC:TEXTURE_WRAP_T[%d]", stage));
        GetMiscState(Misc_TextureMinFilter, stage)
            .Init(IntValue(GL_LINEAR), StrFormat("MISC:TEXTURE_MIN_FILTER[%d]", stage));
        GetMiscState(Misc_TextureMagFilter, stage)
            .Init(IntValue(GL_LINEAR), StrFormat("MISC:TEXTURE_MAG_FILTER[%d]", stage));
        GetMiscState(Misc_TexScale, stage)
            .Init(StateValue::FromFloat4(1, 1, 1, 1), StrFormat("MISC:TEXSCALE[%d]", stage));
    }
}

// Drops what is believed to have reached OpenGL, while the wanted values stay. Both layers have to
// go: with ForgetSent left out, a state could be committed again and its call still be dropped by
// a comparison in one of the Send methods.
void BaseOpenGLStateManager::Reset()
{
    ForgetSent();
    for (State& state : mRenderStates)
        state.ResetCommittedValue();
    for (State& state : mViewportStates)
        state.ResetCommittedValue();
    for (State& state : mScissorStates)
        state.ResetCommittedValue();
    for (auto& table : mMiscStates) {
        for (State& state : table)
            state.ResetCommittedValue();
    }
}

// kUnknown must differ from each real value (0 or 1 for blending, a stage number, a texture
// target), so that the next Send call goes through. With the texture entries gone, each texture
// counts as new and gets all its parameters again.
void BaseOpenGLStateManager::ForgetSent()
{
    mBlending = kUnknown;
    mStage0Modulates = false;
    mEnabledTarget.fill(kUnknown);
    mActiveUnit = kUnknown;
    mTextureParameters.clear();
}

// For code that has disabled GL_BLEND itself. If mBlending stayed 1, SendBlending(true) would take
// blending to be on and skip the call; the resend makes the next commit work out again whether
// blending is needed.
void BaseOpenGLStateManager::BlendingTurnedOff()
{
    mBlending = 0;
    ResendBlend();
}

// Needed when a texture is deleted, because OpenGL may hand out the same name again. The new
// texture starts with default parameters, and an old entry would make SendTextureParameters skip
// the calls it needs.
void BaseOpenGLStateManager::ForgetTexture(unsigned name)
{
    mTextureParameters.erase(name);
}

// Only records the unit, for code that has already called glActiveTexture itself.
void BaseOpenGLStateManager::TextureUnitMadeActive(int stage)
{
    mActiveUnit = stage;
}

// Has to run before binding, enabling a target or setting parameters for a stage, since those
// calls act on whichever unit is active.
void BaseOpenGLStateManager::SendActiveUnit(int stage)
{
    if (mActiveUnit == stage)
        return;
    gGL.ActiveTexture(GL_TEXTURE0 + static_cast<unsigned>(stage));
    mActiveUnit = stage;
}

void BaseOpenGLStateManager::SendBlending(bool on)
{
    if (mBlending == static_cast<int>(on))
        return;
    if (on)
        gGL.Enable(GL_BLEND);
    else
        gGL.Disable(GL_BLEND);
    mBlending = static_cast<int>(on);
}

// Expects the stage's unit to be active, because OpenGL keeps the enabled target separately for
// each unit. A target of 0 means that the stage draws without a texture.
void BaseOpenGLStateManager::SendTextureTarget(int stage, unsigned target)
{
    const int enabled = static_cast<int>(target);
    if (mEnabledTarget[stage] == enabled)
        return;
    if (target != 0)
        gGL.Enable(target);
    else
        gGL.Disable(GL_TEXTURE_2D);
    mEnabledTarget[stage] = enabled;
}

// Brings the texture's own parameters in line with the stage's states. OpenGL stores them in the
// texture, not in the unit, so they are remembered by name. The texture must be bound to target on
// the active unit. For example, texture 7 gets four calls on first use, none while the stage is
// unchanged, and one when only its wrap S differs.
void BaseOpenGLStateManager::SendTextureParameters(unsigned target, unsigned name, int stage)
{
    // Both lists and the remembered array share one order; an item moved in one list must move in
    // the other.
    static constexpr int kItems[4] = {Misc_TextureWrapS, Misc_TextureWrapT, Misc_TextureMagFilter,
                                      Misc_TextureMinFilter};
    static constexpr unsigned kParameters[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_MAG_FILTER,
                                                GL_TEXTURE_MIN_FILTER};
    const auto [entry, made] = mTextureParameters.try_emplace(name);
    std::array<int, 4>& held = entry->second;
    for (int i = 0; i < 4; ++i) {
        State& state = GetMiscState(kItems[i], stage);
        const int value = state.GetInt();
        // A new entry holds zeros that were never sent, so made forces all four calls whatever the
        // values are.
        if (made || held[i] != value)
            gGL.TexParameteri(target, kParameters[i], value);
        held[i] = value;
        state.ClearDirty(true);
    }
}

// Only stores the pair. The commit of Misc_Texture reads the target from Misc_TextureSrc, so both
// have to be set before states are committed. Name 0 unbinds the stage.
void BaseOpenGLStateManager::SetTexture(int stage, unsigned name, unsigned target)
{
    GetMiscState(Misc_Texture, stage).SetValue(IntValue(static_cast<int>(name)));
    GetMiscState(Misc_TextureSrc, stage).SetValue(IntValue(static_cast<int>(target)));
}

// Returns the values last set, which may not have been sent to OpenGL yet.
void BaseOpenGLStateManager::GetViewport(unsigned long& x, unsigned long& y, unsigned long& width,
                                         unsigned long& height)
{
    x = GetViewportState(Viewport_X).mValue.GetUnsigned();
    y = GetViewportState(Viewport_Y).mValue.GetUnsigned();
    width = GetViewportState(Viewport_Width).mValue.GetUnsigned();
    height = GetViewportState(Viewport_Height).mValue.GetUnsigned();
}

// Stores the six values separately; DoCommitViewportState later sends them together as one
// viewport and one depth range.
void BaseOpenGLStateManager::SetViewport(unsigned long x, unsigned long y, unsigned long width,
                                         unsigned long height, float minZ, float maxZ)
{
    for (State& state : mViewportStates)
        state.SetDirty();
    GetViewportState(Viewport_X).SetValue(IntValue(static_cast<int>(x)));
    GetViewportState(Viewport_Y).SetValue(IntValue(static_cast<int>(y)));
    GetViewportState(Viewport_Width).SetValue(IntValue(static_cast<int>(width)));
    GetViewportState(Viewport_Height).SetValue(IntValue(static_cast<int>(height)));
    GetViewportState(Viewport_MinZ).SetValue(StateValue::FromFloat(minZ));
    GetViewportState(Viewport_MaxZ).SetValue(StateValue::FromFloat(maxZ));
}

// Any nonzero enabled turns the scissor test on at the commit. The box is stored either way.
void BaseOpenGLStateManager::SetScissorRect(unsigned long x, unsigned long y, unsigned long width,
                                            unsigned long height, unsigned long enabled)
{
    GetScissorState(Scissor_X).SetValue(IntValue(static_cast<int>(x)));
    GetScissorState(Scissor_Y).SetValue(IntValue(static_cast<int>(y)));
    GetScissorState(Scissor_Width).SetValue(IntValue(static_cast<int>(width)));
    GetScissorState(Scissor_Height).SetValue(IntValue(static_cast<int>(height)));
    GetScissorState(Scissor_Enabled).SetValue(IntValue(static_cast<int>(enabled)));
}

void BaseOpenGLStateManager::SetTransform(unsigned long matrix, const GlivMatrix4* value)
{
    for (int row = 0; row < 4; ++row) {
        float r[4] = {value->m[row][0], value->m[row][1], value->m[row][2], value->m[row][3]};
        // The y scale of the projection changes sign, so 1.5 is stored as -1.5 and the 3D picture
        // is flipped vertically. Code that reads this state back sees the flipped value.
        // Transform_OrthoProjection is stored as given.
        if (matrix == Transform_Projection && row == 1)
            r[1] = -r[1];
        GetTransformState(static_cast<int>(matrix), row).SetValue(StateValue::FromFloat4(r[0], r[1], r[2], r[3]));
    }
}

// Values without a case become GL_ONE, among them 2, the start value of Render_SrcBlend.
unsigned BaseOpenGLStateManager::TranslateBlend(int value)
{
    switch (value) {
    case 1:
        return GL_ZERO;
    case 3:
        return GL_SRC_COLOR;
    case 4:
        return GL_ONE_MINUS_SRC_COLOR;
    case 5:
        return GL_SRC_ALPHA;
    case 6:
        return GL_ONE_MINUS_SRC_ALPHA;
    case 9:
        return GL_DST_COLOR;
    case 10:
        return GL_ONE_MINUS_DST_COLOR;
    case 11:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// Values without a case become GL_ALWAYS, among them 8, the start value of Render_AlphaFunc.
unsigned BaseOpenGLStateManager::TranslateCompare(int value)
{
    switch (value) {
    case 1:
        return GL_NEVER;
    case 2:
        return GL_LESS;
    case 4:
        return GL_LEQUAL;
    case 5:
        return GL_GREATER;
    case 6:
        return GL_NOTEQUAL;
    case 7:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// Turns colour writes back on after a zero-by-one blend has switched them off, for work such as
// glClear, which also obeys the colour mask. The blend is then sent again, because its states have
// not changed and the next draw would otherwise keep writing colour.
void BaseOpenGLStateManager::AllowColorWrites()
{
    if (!mColorKept)
        return;
    gGL.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mColorKept = false;
    ResendBlend();
}

void BaseOpenGLStateManager::ResendBlend()
{
    // A state is sent again only when it differs from what was sent.
    State& source = GetRenderState(Render_SrcBlend);
    // -1 is no blend value, so the source factor now differs from what was sent. Resending the
    // source alone is enough, as its commit also covers the destination.
    source.mCommittedValue = StateValue::FromInt(-1);
    source.SetDirty();
}

bool BaseOpenGLStateManager::DoGLState(State*)
{
    return true;
}

// Sends one render state, or a pair where OpenGL takes two values in one call. The pairs mark both
// states as sent and return early, so that the partner does not repeat the call.
bool BaseOpenGLStateManager::DoCommitRenderState(State* state)
{
    BaseOpenGLStateManager* manager = Owner(state);
    const int v = state->GetInt();
    switch (state->mItem) {
    case Render_ZEnable:
        if (v != 0)
            gGL.Enable(GL_DEPTH_TEST);
        else
            gGL.Disable(GL_DEPTH_TEST);
        break;
    case Render_ZWriteEnable:
        gGL.DepthMask(v != 0 ? GL_TRUE : GL_FALSE);
        break;
    case Render_AlphaTestEnable:
        if (v != 0)
            gGL.Enable(GL_ALPHA_TEST);
        else
            gGL.Disable(GL_ALPHA_TEST);
        break;
    case Render_SrcBlend:
    case Render_DestBlend: {
        State& src = manager->GetRenderState(Render_SrcBlend);
        State& dest = manager->GetRenderState(Render_DestBlend);
        const unsigned source = TranslateBlend(src.GetInt());
        const unsigned destination = TranslateBlend(dest.GetInt());
        gGL.BlendFunc(source, destination);
        // Blending one by zero is a copy: left off, it lays the same pixels,
        // and a renderer then knows the draw hides what it covers. Zero by
        // one keeps every colour as it was (a draw that writes depth alone):
        // with colour writes off as well, a renderer need not read them.
        const bool keeps = source == GL_ZERO && destination == GL_ONE;
        // Examples: source 2 with destination 1 is a copy, so blending goes off; 1 with 2 keeps
        // the picture, so blending and colour writes both go off; 5 with 6 is ordinary alpha
        // blending and leaves both on.
        manager->SendBlending(!((source == GL_ONE && destination == GL_ZERO) || keeps));
        // The mask is sent only when it changes, and mColorKept must follow it, because
        // AllowColorWrites relies on that flag to know whether writes are off.
        if (keeps != manager->mColorKept) {
            const unsigned char write = keeps ? GL_FALSE : GL_TRUE;
            gGL.ColorMask(write, write, write, write);
            manager->mColorKept = keeps;
        }
        src.ClearDirty(true);
        dest.ClearDirty(true);
        return true;
    }
    case Render_ZFunc:
        gGL.DepthFunc(TranslateCompare(v));
        break;
    case Render_AlphaRef:
    case Render_AlphaFunc: {
        State& ref = manager->GetRenderState(Render_AlphaRef);
        State& func = manager->GetRenderState(Render_AlphaFunc);
        // OpenGL wants the reference between 0 and 1, so a stored 128 becomes about 0.502.
        gGL.AlphaFunc(TranslateCompare(func.GetInt()), static_cast<float>(ref.mValue.GetUnsigned() / 255.0));
        ref.ClearDirty(true);
        func.ClearDirty(true);
        return true;
    }
    // An item with no case sends nothing and is only marked clean below.
    default:
        break;
    }
    state->ClearDirty(false);
    return true;
}

// Loads a whole matrix whichever of its rows has changed. Outside 3D mode only the orthographic
// projection is loaded; the other matrices keep their values in the states, and the commit of
// Misc_3DMode loads world, view and projection when the mode is turned on.
bool BaseOpenGLStateManager::DoCommitTransformState(State* state)
{
    BaseOpenGLStateManager* manager = Owner(state);
    const int matrix = static_cast<int>(state->mItem);
    if (manager->GetMiscState(Misc_3DMode).GetInt() == 0 && matrix != Transform_OrthoProjection) {
        state->ClearDirty(false);
        return true;
    }
    float m[16];
    CommitMatrixRows(manager, matrix, m);
    switch (matrix) {
    case Transform_World:
    case Transform_View: {
        float other[16];
        // OpenGL has a single modelview matrix, so a change to either world or view needs the rows
        // of both. Reading them also marks them sent, which saves a second load when both have
        // changed.
        CommitMatrixRows(manager, matrix == Transform_World ? Transform_View : Transform_World, other);
        const float* world = matrix == Transform_World ? m : other;
        const float* view = matrix == Transform_World ? other : m;
        float product[16];
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                float sum = 0.0f;
                for (int n = 0; n < 4; ++n)
                    sum += world[i * 4 + n] * view[n * 4 + j];
                product[i * 4 + j] = sum;
            }
        }
        gGL.MatrixMode(GL_MODELVIEW);
        gGL.LoadMatrixf(product);
        break;
    }
    case Transform_Projection:
        gGL.MatrixMode(GL_PROJECTION);
        gGL.LoadMatrixf(m);
        break;
    case Transform_Texture0:
        gGL.MatrixMode(GL_TEXTURE);
        gGL.LoadMatrixf(m);
        break;
    case Transform_OrthoProjection:
        // The modelview has to be cleared too, or the world and view of an earlier 3D draw would
        // still move the 2D vertices.
        gGL.MatrixMode(GL_MODELVIEW);
        gGL.LoadIdentity();
        gGL.MatrixMode(GL_PROJECTION);
        gGL.LoadIdentity();
        gGL.LoadMatrixf(m);
        break;
    default:
        break;
    }
    return true;
}

bool BaseOpenGLStateManager::DoCommitViewportState(State* state)
{
    // All six states are marked sent first, since the two calls below cover the whole group
    // whichever state brought the commit here.
    BaseOpenGLStateManager* manager = Owner(state);
    for (State& s : manager->mViewportStates)
        s.ClearDirty(true);
    gGL.Viewport(manager->GetViewportState(Viewport_X).GetInt(), manager->GetViewportState(Viewport_Y).GetInt(),
                 manager->GetViewportState(Viewport_Width).GetInt(),
                 manager->GetViewportState(Viewport_Height).GetInt());
    gGL.DepthRange(manager->GetViewportState(Viewport_MinZ).GetFloat(),
                   manager->GetViewportState(Viewport_MaxZ).GetFloat());
    return true;
}

bool BaseOpenGLStateManager::DoCommitScissorState(State* state)
{
    BaseOpenGLStateManager* manager = Owner(state);
    for (State& s : manager->mScissorStates)
        s.ClearDirty(true);
    if (manager->GetScissorState(Scissor_Enabled).GetInt() != 0)
        gGL.Enable(GL_SCISSOR_TEST);
    else
        gGL.Disable(GL_SCISSOR_TEST);
    // The box is sent even while the test is off, so it is already right when only Scissor_Enabled
    // changes later.
    gGL.Scissor(manager->GetScissorState(Scissor_X).GetInt(), manager->GetScissorState(Scissor_Y).GetInt(),
                manager->GetScissorState(Scissor_Width).GetInt(), manager->GetScissorState(Scissor_Height).GetInt());
    return true;
}

// Commits the states that depend on a mode or a texture stage. For states with one entry the stage
// is 0.
bool BaseOpenGLStateManager::DoCommitMiscState(State* state)
{
    BaseOpenGLStateManager* manager = Owner(state);
    const int v = state->GetInt();
    const int stage = static_cast<int>(state->mIndex);
    const int mode3D = manager->GetMiscState(Misc_3DMode).GetInt();
    switch (state->mItem) {
    case Misc_ShaderProgramOrtho:
        // A program is used only in its own mode. Set in the other mode it is just remembered, and
        // the switch in Misc_3DMode marks it dirty so that its commit comes round again.
        if (mode3D == 0)
            gGL.UseProgram(static_cast<unsigned>(v));
        break;
    case Misc_ShaderProgram3D:
        if (mode3D == 1)
            gGL.UseProgram(static_cast<unsigned>(v));
        break;
    case Misc_3DMode:
        // The two modes share OpenGL's modelview and projection matrices, so each switch has to
        // load its own set again even if no matrix was changed. Committing the world also covers
        // the view, which is why the view has no commit of its own here.
        if (v == 1) {
            manager->GetTransformState(Transform_World, 0).SetDirty();
            manager->GetTransformState(Transform_View, 0).SetDirty();
            manager->GetTransformState(Transform_Projection, 0).SetDirty();
            manager->GetMiscState(Misc_ShaderProgram3D).SetDirty();
            DoCommitTransformState(&manager->GetTransformState(Transform_World, 0));
            DoCommitTransformState(&manager->GetTransformState(Transform_Projection, 0));
        } else {
            manager->GetMiscState(Misc_ShaderProgramOrtho).SetDirty();
            manager->GetTransformState(Transform_OrthoProjection, 0).SetDirty();
            DoCommitTransformState(&manager->GetTransformState(Transform_OrthoProjection, 0));
        }
        break;
    case Misc_CullMode:
        if (v == 0) {
            gGL.Disable(GL_CULL_FACE);
        } else {
            gGL.Enable(GL_CULL_FACE);
            // The low two bits choose the side: 2 culls back faces, 1 front faces and 3 both.
            if ((v & 1) == 0)
                gGL.CullFace(GL_BACK);
            else if ((v & 2) == 0)
                gGL.CullFace(GL_FRONT);
            else
                gGL.CullFace(GL_FRONT_AND_BACK);
        }
        break;
    case Misc_Texture:
        // The order matters: the unit before the bind, and the bind before the parameters, because
        // each call acts on what the one before it selected.
        manager->SendActiveUnit(stage);
        if (v != 0) {
            const auto target = manager->GetMiscState(Misc_TextureSrc, stage).mValue.GetUnsigned();
            gGL.BindTexture(target, static_cast<unsigned>(v));
            manager->SendTextureTarget(stage, target);
            manager->SendTextureParameters(target, static_cast<unsigned>(v), stage);
            // The texture environment belongs to the unit, not to the texture, so setting it once
            // for stage 0 lasts until ForgetSent.
            if (stage == 0 && !manager->mStage0Modulates) {
                gGL.TexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, static_cast<float>(GL_MODULATE));
                manager->mStage0Modulates = true;
            }
        } else {
            gGL.BindTexture(GL_TEXTURE_2D, 0);
            manager->SendTextureTarget(stage, 0);
        }
        break;
    case Misc_TextureWrapS:
    case Misc_TextureWrapT:
    case Misc_TextureMinFilter:
    case Misc_TextureMagFilter: {
        // The texture bound now is the one last committed on the stage.
        manager->SendActiveUnit(stage);
        // The committed name is used because a newly set texture may still be waiting for its
        // bind. That one gets its parameters in the Misc_Texture case.
        manager->SendTextureParameters(manager->GetMiscState(Misc_TextureSrc, stage).mValue.GetUnsigned(),
                                       manager->GetMiscState(Misc_Texture, stage).mCommittedValue.GetUnsigned(),
                                       stage);
        break;
    }
    // States without a case send nothing themselves; Misc_TextureSrc, for one, is read when its
    // texture is committed.
    default:
        break;
    }
    state->ClearDirty(false);
    return true;
}

} // namespace Gliv
