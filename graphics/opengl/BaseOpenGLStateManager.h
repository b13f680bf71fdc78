#pragma once

#include "graphics/RenderStateManager.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace Gliv {

class GlivMatrix4;

// The render states of the OpenGL device, numbered as Direct3D 9 numbers
// them, and the commit functions that translate them into OpenGL calls.
class BaseOpenGLStateManager : public RenderStateManager {
public:
    enum Group {
        Group_Render = 0,
        Group_Transform = 6,
        Group_Viewport = 7,
        Group_Misc = 8,
        Group_Scissor = 9,
        Group_Count = 10,
    };

    // Items of the render group (Direct3D render-state numbers).
    enum RenderItem {
        Render_ZEnable = 7,
        Render_ZWriteEnable = 14,
        Render_AlphaTestEnable = 15,
        Render_SrcBlend = 19,
        Render_DestBlend = 20,
        Render_ZFunc = 23,
        Render_AlphaRef = 24,
        Render_AlphaFunc = 25,
        Render_Count = 256,
    };

    // Matrices of the transform group; each has four row states.
    enum TransformItem {
        Transform_World = 0,
        Transform_View = 1,
        Transform_Projection = 2,
        Transform_Texture0 = 3,
        Transform_OrthoProjection = 11,
        Transform_Count = 12,
    };

    enum ViewportItem {
        Viewport_X = 0,
        Viewport_Y = 1,
        Viewport_Width = 2,
        Viewport_Height = 3,
        Viewport_MinZ = 4,
        Viewport_MaxZ = 5,
        Viewport_Count = 6,
    };

    enum ScissorItem {
        Scissor_Enabled = 0,
        Scissor_X = 1,
        Scissor_Y = 2,
        Scissor_Width = 3,
        Scissor_Height = 4,
        Scissor_Count = 5,
    };

    // Items 0 to 13 have one state; 14 to 20 one per texture stage.
    enum MiscItem {
        Misc_VertexFormat = 0,
        Misc_VertexSize = 1,
        Misc_ShaderProgramOrtho = 3,
        Misc_ShaderProgram3D = 4,
        Misc_SrcBlendOverride = 8,
        Misc_DestBlendOverride = 9,
        Misc_BltDepth = 10,
        Misc_3DMode = 11,
        Misc_CullMode = 12,
        Misc_UseTexScale = 13,
        Misc_Texture = 14,
        Misc_TextureSrc = 15,
        Misc_TextureWrapS = 16,
        Misc_TextureWrapT = 17,
        Misc_TextureMinFilter = 18,
        Misc_TextureMagFilter = 19,
        Misc_TexScale = 20,
        Misc_TableCount = 25,
        Misc_SingleCount = 14,
        Misc_StageCount = 8,
    };

    BaseOpenGLStateManager();
    ~BaseOpenGLStateManager() override;

    CommitFunc GetCommitFunc(State* state) override;
    void Init() override;
    void Reset() override;

    // Sets the stage's texture name, then its target.
    virtual void SetTexture(int stage, unsigned name, unsigned target);
    virtual void GetViewport(unsigned long& x, unsigned long& y, unsigned long& width, unsigned long& height);
    virtual void SetViewport(unsigned long x, unsigned long y, unsigned long width, unsigned long height, float minZ,
                             float maxZ);
    virtual void SetScissorRect(unsigned long x, unsigned long y, unsigned long width, unsigned long height,
                                unsigned long enabled);

    // Negates element (1, 1) of the projection, as the device does.
    void SetTransform(unsigned long matrix, const GlivMatrix4* value);

    State& GetRenderState(int item) { return mRenderStates[item]; }
    State& GetTransformState(int matrix, int row) { return mTransformStates[matrix][row]; }
    State& GetViewportState(int item) { return mViewportStates[item]; }
    State& GetScissorState(int item) { return mScissorStates[item]; }
    State& GetMiscState(int item, int stage = 0) { return mMiscStates[item][stage]; }

    // Colour writes back on (after a draw that kept every colour turned them
    // off), for a clear, which does not go through the blend; the next draw
    // sends its blend again.
    void AllowColorWrites();
    // Blending turned off behind the states' back (the window's present):
    // the next draw sends its blend, and turns blending on again with it.
    void BlendingTurnedOff();
    // The texture is deleted: its name may come back as a new texture with
    // OpenGL's own wrap and filters.
    void ForgetTexture(unsigned name);
    // A texture unit made active behind the states' back.
    void TextureUnitMadeActive(int stage);

    static bool DoCommitRenderState(State* state);
    static bool DoGLState(State* state);
    static bool DoCommitTransformState(State* state);
    static bool DoCommitViewportState(State* state);
    static bool DoCommitMiscState(State* state);
    static bool DoCommitScissorState(State* state);

    // Direct3D blend factor and comparison numbers as OpenGL enums.
    static unsigned TranslateBlend(int value);
    static unsigned TranslateCompare(int value);

private:
    void InitStates();

    // Sends the four wrap and filter states as a texture's own parameters,
    // those the texture does not hold already.
    void SendTextureParameters(unsigned target, unsigned name, int stage);
    void SendBlending(bool on);
    void SendActiveUnit(int stage);
    void SendTextureTarget(int stage, unsigned target);
    // The next commit sends the blend, whatever it is.
    void ResendBlend();
    // What was last sent that no state holds: the active unit, each stage's
    // enabled target, blending, stage 0's modulation and each texture's
    // parameters. A texture bind and a blend change happen hundreds of times
    // a frame, each needing only one of the calls they used to make;
    // kUnknown (as after a Reset) sends again.
    static constexpr int kUnknown = -1;
    void ForgetSent();

    // Colour writes are off: the committed blend is zero by one.
    bool mColorKept = false;
    int mActiveUnit = kUnknown;
    int mBlending = kUnknown;
    bool mStage0Modulates = false;
    std::array<int, Misc_StageCount> mEnabledTarget{};
    // Wrap S, wrap T, magnification and minification filters by texture name.
    std::unordered_map<unsigned, std::array<int, 4>> mTextureParameters;

    std::vector<State> mRenderStates;
    // Groups 1 to 5 exist only to keep the numbering; they stay empty.
    std::vector<State> mUnusedGroups[5];
    std::vector<std::vector<State>> mTransformStates;
    std::vector<State> mViewportStates;
    std::vector<std::vector<State>> mMiscStates;
    std::vector<State> mScissorStates;
};

} // namespace Gliv
