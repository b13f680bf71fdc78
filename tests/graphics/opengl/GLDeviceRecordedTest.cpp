/*
 * Drives a MacosxRenderDevice without a GL context and checks it in two ways: by the text of the
 * GL calls a recorder collects, and by the values held in the device's state manager. The setters
 * tested here change the state manager, and CommitDirtyStates sends such changes to GL, so a test
 * can look at a value before or after it goes out. A typical test sets up, empties the recorder
 * with Take, acts, and compares what the next Take returns. Forgetting the first Take mixes set-up
 * calls into the comparison. Render contexts must be released inside the test body, while target
 * images are released by the fixture's destructor. The drawing tests extend the same fixture with
 * helpers that build vertices and read back the staging area.
 */
#include "foundation/GlivMatrix.h"
#include "graphics/DeviceImage.h"
#include "graphics/opengl/BaseOpenGLStateManager.h"
#include "graphics/opengl/GLContext.h"
#include "graphics/opengl/MacosxRenderDevice.h"
#include "tests/graphics/opengl/GLCallRecorder.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using GLTesting::GLCall;
using Calls = std::vector<std::string>;
using SM = BaseOpenGLStateManager;

// The device over a recording call table: no context is needed, and texture
// names come from the recorder.
class GLDeviceRecordedTest : public ::testing::Test {
protected:
    GLDeviceRecordedTest() : mDevice(nullptr)
    {
        // The size is written straight into the device, as no window supplies one. The scene test
        // relies on it when it expects a 640 by 480 viewport.
        mDevice.mBackBufferWidth = 640;
        mDevice.mBackBufferHeight = 480;
        // Drops whatever construction recorded, so a test's first Take holds only its own calls.
        mRecorder.Take();
    }
    ~GLDeviceRecordedTest() override
    {
        // The destructor body runs before the members are destroyed, so the device and the images
        // both still exist here.
        for (auto& image : mImages)
            mDevice.RemoveImageRenderData(image.get());
    }

    // Builds an image that CreateContext accepts; without the render target flag it returns 0. The
    // fixture owns the image, and the returned pointer stays valid when mImages grows because the
    // vector moves only the owning pointers.
    DeviceImage* MakeTarget(int width, int height)
    {
        auto image = std::make_unique<DeviceImage>(static_cast<IGraphicsDriver*>(nullptr));
        image->mFlags |= ImageFlag_RenderTarget;
        image->Create(width, height);
        image->SetImageMode(true, true);
        mImages.push_back(std::move(image));
        return mImages.back().get();
    }
    // Creates a context without a parent, remembers it for ReleaseContexts and makes it current.
    // Selecting is a separate step because CreateContext leaves the current context alone.
    HRenderContext Select(Image* target)
    {
        const HRenderContext context = mDevice.CreateContext(target, 0);
        mContexts.push_back(context);
        mDevice.SetCurrentContext(context);
        return context;
    }
    void ReleaseContexts()
    {
        // Newest first, so a child context, which is made after its parent, is deleted before it.
        for (auto it = mContexts.rbegin(); it != mContexts.rend(); ++it)
            mDevice.DeleteContext(*it);
        mContexts.clear();
    }
    // Reads the value the state manager holds, whether or not it has been sent to GL yet.
    int Pending(int item, int stage = 0) { return mDevice.mStateManager->GetMiscState(item, stage).GetInt(); }
    int PendingRender(int item) { return mDevice.mStateManager->GetRenderState(item).GetInt(); }
    // Looks for one exact call, arguments included, wherever it stands in the list. Use it where
    // the order of the calls does not matter.
    static bool Has(const Calls& calls, const std::string& call)
    {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
    // Keeps the calls whose text starts with the prefix, in their order. A short prefix gathers a
    // family: "Bind" takes both BindTexture and BindFramebufferEXT.
    static std::vector<std::string> Only(const Calls& calls, const std::string& prefix)
    {
        Calls out;
        for (const auto& call : calls) {
            // Searching backwards from position 0 can match only at the very start, which makes
            // this a prefix test.
            if (call.rfind(prefix, 0) == 0)
                out.push_back(call);
        }
        return out;
    }

    // Declared before the device, so it is constructed first and destroyed last, and the device
    // never outlives it. The images come after the device and are destroyed before it.
    GLTesting::GLCallRecorder mRecorder;
    MacosxRenderDevice mDevice;
    std::vector<std::unique_ptr<DeviceImage>> mImages;
    std::vector<HRenderContext> mContexts;
};

TEST_F(GLDeviceRecordedTest, ContextsOnlyForRenderTargetDeviceImages)
{
    MemoryImage memoryImage;
    memoryImage.Create(8, 8);
    DeviceImage plain(static_cast<IGraphicsDriver*>(nullptr));
    plain.Create(8, 8);
    // Three refusals, each giving handle 0: no image, an image that is not a DeviceImage, and a
    // DeviceImage without the render target flag.
    EXPECT_EQ(0u, mDevice.CreateContext(nullptr, 0));
    EXPECT_EQ(0u, mDevice.CreateContext(&memoryImage, 0));
    EXPECT_EQ(0u, mDevice.CreateContext(&plain, 0));

    DeviceImage* target = MakeTarget(16, 16);
    DeviceImage* other = MakeTarget(32, 32);
    const HRenderContext parent = Select(target);
    const HRenderContext child = mDevice.CreateContext(other, parent);
    // Added by hand because the child did not come from Select; ReleaseContexts would otherwise
    // miss it.
    mContexts.push_back(child);
    ASSERT_NE(0u, child);
    // A context handle is the address of its GLContext, which is how these tests look inside one.
    EXPECT_EQ(target, reinterpret_cast<GLContext*>(child)->mTargetImage);
    // Creating the child did not select it.
    EXPECT_EQ(parent, mDevice.GetCurrentContext());
    ReleaseContexts();
}

TEST_F(GLDeviceRecordedTest, FirstSelectionSetsTheTargetsDefaultStateOnce)
{
    DeviceImage* target = MakeTarget(100, 50);
    const HRenderContext context = Select(target);
    EXPECT_EQ(0x1C4, Pending(SM::Misc_VertexFormat));
    // 32 bytes are four floats, two 32-bit colours and two texture coordinates, the layout of
    // PixelVertex below.
    EXPECT_EQ(32, Pending(SM::Misc_VertexSize));
    unsigned long x, y, w, h;
    mDevice.mStateManager->GetViewport(x, y, w, h);
    EXPECT_EQ((std::vector<unsigned long>{0, 0, 100, 50}), (std::vector<unsigned long>{x, y, w, h}));
    // The scales are 2/100 and 2/50, so the target's size spans two units on each axis. The -1 in
    // the last row then shifts y from 0..2 to -1..1.
    EXPECT_FLOAT_EQ(0.02f, mDevice.mStateManager->GetTransformState(SM::Transform_OrthoProjection, 0).GetFloat(0));
    EXPECT_FLOAT_EQ(0.04f, mDevice.mStateManager->GetTransformState(SM::Transform_OrthoProjection, 1).GetFloat(1));
    EXPECT_EQ(-1.0f, mDevice.mStateManager->GetTransformState(SM::Transform_OrthoProjection, 3).GetFloat(1));
    // The defaults were already committed during selection, so nothing is left to send.
    EXPECT_FALSE(mDevice.mStateManager->HasDirtyStates());
    EXPECT_EQ(target, mDevice.mRenderTarget);

    auto* glContext = reinterpret_cast<GLContext*>(context);
    // The journal's length shows whether selecting the context again records its defaults a second
    // time. It must stay the same, while the viewport set earlier is still there.
    const std::size_t journal = glContext->mStateContext.mJournal.size();
    mDevice.SetCurrentContext(0);
    mDevice.SetCurrentContext(context);
    EXPECT_EQ(journal, glContext->mStateContext.mJournal.size());
    mDevice.mStateManager->GetViewport(x, y, w, h);
    EXPECT_EQ(100u, w);
    ReleaseContexts();
}

TEST_F(GLDeviceRecordedTest, SelectingNullRebindsTheScreenImage)
{
    DeviceImage* screen = MakeTarget(640, 480);
    mDevice.mScreenImage = screen;
    DeviceImage* target = MakeTarget(20, 20);
    Select(target);
    mRecorder.Take();
    // Selecting the context that is already current must not reach GL at all.
    mDevice.SetCurrentContext(mDevice.GetCurrentContext());
    EXPECT_TRUE(mRecorder.Take().empty());
    // Handle 0 stands for the screen: the render target goes back to mScreenImage and the state
    // manager to its default context.
    mDevice.SetCurrentContext(0);
    EXPECT_EQ(screen, mDevice.mRenderTarget);
    EXPECT_EQ(mDevice.mStateManager->GetDefaultContext(), mDevice.mStateManager->GetContext());
    ReleaseContexts();
}

TEST_F(GLDeviceRecordedTest, DeletingContextsSelectsTheParentAndFreesChildren)
{
    DeviceImage* target = MakeTarget(20, 20);
    const HRenderContext parent = Select(target);
    const HRenderContext child = mDevice.CreateContext(target, parent);
    mDevice.SetCurrentContext(child);
    // The child is current when it is deleted, so the device has to fall back to the parent, and
    // the parent has to drop the child from its list.
    mDevice.DeleteContext(child);
    EXPECT_EQ(parent, mDevice.GetCurrentContext());
    EXPECT_TRUE(reinterpret_cast<GLContext*>(parent)->mChildren.empty());

    const HRenderContext second = mDevice.CreateContext(target, parent);
    // The parent is current and has no parent of its own, so the current handle becomes 0. Its
    // remaining child is detached, not deleted: it stays usable and needs its own DeleteContext.
    mDevice.DeleteContext(parent);
    // The list still holds the handle of the deleted parent, which must not be deleted again
    // through ReleaseContexts.
    mContexts.clear();
    EXPECT_EQ(0u, mDevice.GetCurrentContext());
    EXPECT_EQ(nullptr, reinterpret_cast<GLContext*>(second)->mParent);
    mDevice.SetCurrentContext(second);
    EXPECT_EQ(second, mDevice.GetCurrentContext());
    mDevice.SetCurrentContext(0);
    mDevice.DeleteContext(second);
}

TEST_F(GLDeviceRecordedTest, FramebufferBindingSkipsTheOneAlreadyBound)
{
    // Framebuffer 0 counts as bound from the start, so asking for it sends no bind. Only binds are
    // compared here, since this first call may record others.
    ASSERT_TRUE(mDevice.SetRenderTargetFBO(0));
    EXPECT_TRUE(Only(mRecorder.Take(), "Bind").empty());
    ASSERT_TRUE(mDevice.SetRenderTargetFBO(5));
    const unsigned attachment = GL_COLOR_ATTACHMENT0_EXT;
    // Going from 0 to 5 first binds framebuffer 0 again with the back buffer as draw buffer, then
    // binds 5 with its colour attachment. The way back needs only the first pair.
    EXPECT_EQ((Calls{GLCall("BindFramebufferEXT", GL_FRAMEBUFFER_EXT, 0), GLCall("DrawBuffer", GL_BACK),
                     GLCall("BindFramebufferEXT", GL_FRAMEBUFFER_EXT, 5), GLCall("DrawBuffers", 1, &attachment)}),
              mRecorder.Take());
    EXPECT_TRUE(mDevice.SetRenderTargetFBO(5));
    EXPECT_TRUE(mRecorder.Take().empty());
    EXPECT_TRUE(mDevice.SetRenderTargetFBO(0));
    EXPECT_EQ((Calls{GLCall("BindFramebufferEXT", GL_FRAMEBUFFER_EXT, 0), GLCall("DrawBuffer", GL_BACK)}),
              mRecorder.Take());
    // Binding a framebuffer by number does not touch the render target image.
    EXPECT_EQ(nullptr, mDevice.mRenderTarget);
}

TEST_F(GLDeviceRecordedTest, SceneBeginsOnceAndEndsWithFlagTwo)
{
    ASSERT_TRUE(mDevice.PreDraw());
    const Calls calls = mRecorder.Take();
    // Guards the iterator range below. Only the first five calls have a fixed order; the committed
    // states that follow are looked up one by one.
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ((Calls{GLCall("LineWidth", 1.0f), GLCall("Disable", GL_NORMALIZE), GLCall("Disable", GL_LIGHTING),
                     GLCall("ShadeModel", GL_SMOOTH), GLCall("Disable", GL_COLOR_MATERIAL)}),
              Calls(calls.begin(), calls.begin() + 5));
    EXPECT_TRUE(Has(calls, GLCall("Disable", GL_DEPTH_TEST)));
    EXPECT_TRUE(Has(calls, GLCall("Viewport", 0, 0, 640, 480)));
    EXPECT_TRUE(mDevice.SceneBegun());
    // Within a begun scene PreDraw succeeds at once and sends nothing.
    EXPECT_TRUE(mDevice.PreDraw());
    EXPECT_TRUE(mRecorder.Take().empty());

    // A value other than 0 is needed to show that Flush(2) resets the blit depth as well as ending
    // the scene.
    mDevice.SetBltDepth(0.5f);
    mDevice.Flush(2);
    EXPECT_FALSE(mDevice.SceneBegun());
    EXPECT_EQ(0.0f, mDevice.mStateManager->GetMiscState(SM::Misc_BltDepth).GetFloat());
}

TEST_F(GLDeviceRecordedTest, ClearsStayInsideTheViewport)
{
    ASSERT_TRUE(mDevice.PreDraw());
    mRecorder.Take();
    mDevice.ClearColorBuffer(Color(255, 0, 0, 255));
    // The viewport covers the whole target, so no scissor call is expected. Colour components are
    // divided by 255.
    EXPECT_EQ((Calls{GLCall("ClearColor", 1.0f, 0.0f, 0.0f, 1.0f), GLCall("Clear", GL_COLOR_BUFFER_BIT)}),
              mRecorder.Take());

    // glClear ignores the viewport, so a clear limited to a smaller one needs the scissor test set
    // to the same rectangle.
    mDevice.SetViewport(10, 10, 100, 100, 0.0f, 1.0f);
    mDevice.ClearColorBuffer(Color(0, 0, 0, 0));
    const Calls calls = mRecorder.Take();
    EXPECT_TRUE(Has(calls, GLCall("Enable", GL_SCISSOR_TEST)));
    EXPECT_TRUE(Has(calls, GLCall("Scissor", 10, 10, 100, 100)));
    EXPECT_EQ(GLCall("Clear", GL_COLOR_BUFFER_BIT), calls.back());
    // The scissor is switched off again in the state manager but not yet in GL. The dirty mark
    // makes the next commit send the change; without it GL would go on clipping.
    EXPECT_EQ(0, mDevice.mStateManager->GetScissorState(SM::Scissor_Enabled).GetInt());
    EXPECT_TRUE(mDevice.mStateManager->GetScissorState(SM::Scissor_Enabled).IsDirty());
}

TEST_F(GLDeviceRecordedTest, DepthClearWritesDepthEvenWhenWritesAreOff)
{
    ASSERT_TRUE(mDevice.PreDraw());
    mDevice.SetDepthState(Graphics3D::CompareFunc_Always, false);
    // Sends the disabled depth mask first, so the DepthMask call expected below is a real change
    // and not a leftover.
    mDevice.mStateManager->CommitDirtyStates();
    mRecorder.Take();
    mDevice.ClearDepthBuffer();
    // glClear obeys the depth mask, so the mask has to be turned on before the clear or the depth
    // buffer would keep its contents.
    EXPECT_EQ((Calls{GLCall("DepthMask", 1), GLCall("ClearDepth", 1.0), GLCall("Clear", GL_DEPTH_BUFFER_BIT)}),
              mRecorder.Take());
    // The caller's setting survives the clear: depth writes are off again in the state manager.
    EXPECT_EQ(0, PendingRender(SM::Render_ZWriteEnable));
}

TEST_F(GLDeviceRecordedTest, StateSettersMapToNamedStates)
{
    // The depth test is off only when the comparison passes everything and nothing is written.
    // Always with writing keeps it on, because GL writes no depth while the test is disabled.
    struct DepthCase {
        Graphics3D::ECompareFunc compare;
        bool write;
        int enable;
    } depthCases[] = {
        {Graphics3D::CompareFunc_Always, false, 0},
        {Graphics3D::CompareFunc_Always, true, 1},
        {Graphics3D::CompareFunc_LessEqual, false, 1},
    };
    for (const DepthCase& c : depthCases) {
        mDevice.SetDepthState(c.compare, c.write);
        EXPECT_EQ(c.enable, PendingRender(SM::Render_ZEnable)) << c.compare << c.write;
        EXPECT_EQ(c.write ? 1 : 0, PendingRender(SM::Render_ZWriteEnable));
        EXPECT_EQ(c.compare, PendingRender(SM::Render_ZFunc));
    }

    // A comparison that passes everything needs no alpha test, so the test is disabled; any real
    // comparison, such as Greater here, enables it.
    mDevice.SetAlphaTest(Graphics3D::CompareFunc_Always, 0);
    EXPECT_EQ(0, PendingRender(SM::Render_AlphaTestEnable));
    mDevice.SetAlphaTest(Graphics3D::CompareFunc_Greater, 128);
    EXPECT_EQ(1, PendingRender(SM::Render_AlphaTestEnable));
    EXPECT_EQ(5, PendingRender(SM::Render_AlphaFunc));
    EXPECT_EQ(128, PendingRender(SM::Render_AlphaRef));

    // Both winding choices give the same cull mode; only turning culling off changes it.
    for (bool ccw : {false, true}) {
        mDevice.SetBackfaceCulling(true, ccw);
        EXPECT_EQ(2, Pending(SM::Misc_CullMode));
    }
    mDevice.SetBackfaceCulling(false, true);
    EXPECT_EQ(0, Pending(SM::Misc_CullMode));

    // A null matrix gives the identity with y negated, not the plain identity, so the second row
    // holds -1.
    mDevice.SetProjectionTransform(nullptr);
    const float rows[4][4] = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(rows[row][col], mDevice.mStateManager->GetTransformState(SM::Transform_Projection, row).GetFloat(col));
    }

    // The two directions are set independently, whereas the one filter switch covers both
    // minification and magnification.
    mDevice.SetTextureWrap(0, true, false);
    EXPECT_EQ(GL_REPEAT, Pending(SM::Misc_TextureWrapS));
    EXPECT_EQ(GL_CLAMP_TO_EDGE, Pending(SM::Misc_TextureWrapT));
    mDevice.SetTextureLinearFilter(0, false);
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMinFilter));
    EXPECT_EQ(GL_NEAREST, Pending(SM::Misc_TextureMagFilter));
}

TEST_F(GLDeviceRecordedTest, SettingNoTextureWhenNoneIsBoundDoesNothing)
{
    EXPECT_TRUE(mDevice.SetTexture(0, nullptr));
    EXPECT_FALSE(mDevice.mStateManager->HasDirtyStates());
    // A stage out of range is refused even when there is no texture to set.
    EXPECT_FALSE(mDevice.SetTexture(9, nullptr));
}

TEST_F(GLDeviceRecordedTest, InfoStringsAndCapabilities)
{
    mRecorder.SetString(GL_VENDOR, "V");
    mRecorder.SetString(GL_RENDERER, "R");
    mRecorder.SetString(GL_VERSION, "2.1 Test");
    // The last name carries an extra suffix and still yields PIXELSHADER below, so extensions are
    // found as parts of the string and not as whole names.
    mRecorder.SetString(GL_EXTENSIONS, "GL_EXT_framebuffer_object GL_ARB_vertex_shader GL_ARB_fragment_shader_x");
    EXPECT_EQ("Vendor: V - Renderer: R", mDevice.GetInfoString(RenderDevice3D::InfoString_Renderer));
    EXPECT_EQ("2.1 Test", mDevice.GetInfoString(RenderDevice3D::InfoString_Version));
    mDevice.mMaxTextureWidth = 2048;
    EXPECT_EQ(" FBO VERTEXSHADER PIXELSHADER MAX_TEX=2048",
              mDevice.GetInfoString(RenderDevice3D::InfoString_Capabilities));
    mDevice.mTexturePow2 = true;
    mDevice.mRenderTargetPow2 = true;
    // The extension string is read again on each request: without the earlier names the FBO and
    // shader words disappear. The power-of-two words come from the device's own fields.
    mRecorder.SetString(GL_EXTENSIONS, "GL_ARB_multitexture");
    mRecorder.mCalls.clear();
    EXPECT_EQ(" FBO_MUST_BE_POW2 TEX_MUST_BE_POW2 MAX_TEX=2048",
              mDevice.GetInfoString(RenderDevice3D::InfoString_Capabilities));
    for (int kind : {2, 3, 4, 5, 7})
        EXPECT_EQ("", mDevice.GetInfoString(static_cast<RenderDevice3D::EInfoString>(kind))) << kind;

    // The shader fields are still false here. Setting both adds 0x6 to the flags, which turns 0x8
    // into 0xE.
    EXPECT_EQ(0x8u, mDevice.GetCapsFlags());
    mDevice.mHasFragmentShader = true;
    mDevice.mHasVertexShader = true;
    EXPECT_EQ(0xEu, mDevice.GetCapsFlags());
    EXPECT_EQ(1, mDevice.GetMaxTextureStages());
    EXPECT_FALSE(mDevice.Present(nullptr, nullptr));
    EXPECT_EQ(0, mDevice.GetTextureMemorySize(nullptr));
    EXPECT_EQ(PixelFormat_A8R8G8B8, mDevice.GetTextureFormat(nullptr));
}

TEST_F(GLDeviceRecordedTest, BindingAPaddedTextureScalesItsCoordinates)
{
    mDevice.mTexturePow2 = true;
    MemoryImage image;
    image.Create(100, 50);
    image.mFlags |= ImageFlag_NoTriRep;
    ASSERT_TRUE(mDevice.SetTexture(1, &image));
    const RenderStateManager::State& scale = mDevice.mStateManager->GetMiscState(SM::Misc_TexScale, 1);
    // With power-of-two textures 100 by 50 is padded to 128 by 64, and 100/128 and 50/64 are both
    // 0.78125. Coordinates running from 0 to 1 then stop at the image's edge instead of reaching
    // the padding.
    EXPECT_EQ(0.78125f, scale.GetFloat(0));
    EXPECT_EQ(0.78125f, scale.GetFloat(1));
    EXPECT_EQ(1.0f, scale.GetFloat(2));
    const int name = Pending(SM::Misc_Texture, 1);
    EXPECT_NE(0, name);
    EXPECT_EQ(GL_TEXTURE_2D, Pending(SM::Misc_TextureSrc, 1));

    // Binding the same image to the same stage again must add nothing to the journal.
    const std::size_t journal = mDevice.mStateManager->GetContext()->mJournal.size();
    EXPECT_TRUE(mDevice.SetTexture(1, &image));
    EXPECT_EQ(journal, mDevice.mStateManager->GetContext()->mJournal.size());
    EXPECT_TRUE(mDevice.SetTexture(1, nullptr));
    EXPECT_EQ(0, Pending(SM::Misc_Texture, 1));
    // The scale is held by reference, so this reads the current value: without a texture it is
    // back to 1.
    EXPECT_EQ(1.0f, scale.GetFloat(0));
    // The image is a local variable, so the device must drop its texture data before the image
    // goes out of scope.
    mDevice.RemoveImageRenderData(&image);
}

// OpenGL hands a deleted texture's name to the next texture made, which
// starts with OpenGL's own wrap and filters (a mipmapped minification that
// would draw nothing): binding it sends the stage's parameters again.
TEST_F(GLDeviceRecordedTest, ATextureMadeUnderAReleasedNameIsSentItsParameters)
{
    // Hands out 77 for every texture, so the second image surely gets the name the first one
    // released.
    gGL.GenTextures = [](int n, unsigned* names) { std::fill(names, names + n, 77u); };
    // Counts the parameter calls made by the commit alone. The Take after SetTexture throws away
    // what creating and uploading the texture recorded.
    const auto parametersSent = [&](MemoryImage* image) {
        EXPECT_TRUE(mDevice.SetTexture(0, image));
        mRecorder.Take();
        mDevice.mStateManager->CommitDirtyStates();
        return Only(mRecorder.Take(), "TexParameteri").size();
    };
    MemoryImage first;
    first.Create(4, 4);
    // Four calls: wrap in two directions, and the minification and magnification filters.
    EXPECT_EQ(4u, parametersSent(&first));
    EXPECT_EQ(77, Pending(SM::Misc_Texture));
    parametersSent(nullptr);
    // GL keeps these parameters with the texture, so binding the same one again needs none of
    // them. Unbinding in between makes this a real change of binding.
    EXPECT_EQ(0u, parametersSent(&first));
    parametersSent(nullptr);
    mDevice.RemoveImageRenderData(&first);

    MemoryImage second;
    second.Create(4, 4);
    // The name is 77 as before, yet all four are sent. Remembering parameters by name beyond the
    // texture's release would skip them.
    EXPECT_EQ(4u, parametersSent(&second));
    EXPECT_EQ(77, Pending(SM::Misc_Texture));
    mDevice.RemoveImageRenderData(&second);
}

TEST_F(GLDeviceRecordedTest, UploadBindsOnUnitZeroAndPutsTheCommittedBindingBack)
{
    // Stage 1 is committed last, leaving its unit active.
    mDevice.mStateManager->SetTexture(1, 8, GL_TEXTURE_2D);
    mDevice.mStateManager->SetTexture(0, 7, GL_TEXTURE_2D);
    mDevice.mStateManager->CommitDirtyStates();
    MemoryImage image;
    image.Create(2, 2);
    mRecorder.Take();
    mDevice.CopyImageToTexture(GLTexHolder{9, GL_TEXTURE_2D}, GL_RGBA, &image, 0, 0, 2, 2, PixelFormat_A8R8G8B8);
    const Calls calls = mRecorder.Take();
    // Two calls bind the upload target and three restore the old binding; the two between them are
    // left unchecked.
    ASSERT_EQ(7u, calls.size());
    EXPECT_EQ((Calls{GLCall("ActiveTexture", GL_TEXTURE0), GLCall("BindTexture", GL_TEXTURE_2D, 9)}),
              Calls(calls.begin(), calls.begin() + 2));
    EXPECT_EQ((Calls{GLCall("ActiveTexture", GL_TEXTURE0), GLCall("BindTexture", GL_TEXTURE_2D, 7),
                     GLCall("Enable", GL_TEXTURE_2D)}),
              Calls(calls.end() - 3, calls.end()));
    // The upload goes past the state manager: the recorded bindings are unchanged and nothing is
    // dirty. That holds only because texture 7 was really bound again.
    EXPECT_EQ(7, Pending(SM::Misc_Texture, 0));
    EXPECT_EQ(8, Pending(SM::Misc_Texture, 1));
    EXPECT_FALSE(mDevice.mStateManager->HasDirtyStates());
    // The upload left unit 0 active: a new texture on stage 1 is bound on
    // unit 1 again.
    mDevice.mStateManager->SetTexture(1, 10, GL_TEXTURE_2D);
    mDevice.mStateManager->CommitDirtyStates();
    EXPECT_EQ((Calls{GLCall("ActiveTexture", GL_TEXTURE1), GLCall("BindTexture", GL_TEXTURE_2D, 10)}),
              Calls(mRecorder.mCalls.begin(), mRecorder.mCalls.begin() + 2));
}

TEST_F(GLDeviceRecordedTest, UploadPadsPastTheImageEdgesWithTheLastPixels)
{
    MemoryImage image;
    image.Create(3, 2);
    const std::uint32_t pixels[6] = {1, 2, 3, 4, 5, 6};
    std::copy(pixels, pixels + 6, image.GetBits());
    // A lambda can become a plain function pointer only if it captures nothing, so the result is
    // reached through a static pointer that is set anew on each run.
    static std::vector<std::uint32_t>* uploaded = nullptr;
    std::vector<std::uint32_t> texels;
    uploaded = &texels;
    gGL.TexImage2D = [](unsigned, int, int, int width, int height, int, unsigned, unsigned, const void* data) {
        const auto* words = static_cast<const std::uint32_t*>(data);
        uploaded->assign(words, words + width * height);
    };
    mDevice.CopyImageToTexture(GLTexHolder{9, GL_TEXTURE_2D}, GL_RGBA, &image, 0, 0, 4, 4, PixelFormat_A8R8G8B8);
    // The 3 by 2 image fills a 4 by 4 texture: each row repeats its last pixel (1 2 3 3 and 4 5 6
    // 6), then the last row is repeated twice.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 3, 4, 5, 6, 6, 4, 5, 6, 6, 4, 5, 6, 6}), texels);

    // A piece starting inside the image repeats from its own last column.
    mDevice.CopyImageToTexture(GLTexHolder{9, GL_TEXTURE_2D}, GL_RGBA, &image, 2, 0, 2, 2, PixelFormat_A8R8G8B8);
    EXPECT_EQ((std::vector<std::uint32_t>{3, 3, 6, 6}), texels);

    // A texture name of 0 uploads nothing.
    texels.clear();
    mDevice.CopyImageToTexture(GLTexHolder{0, GL_TEXTURE_2D}, GL_RGBA, &image, 0, 0, 4, 4, PixelFormat_A8R8G8B8);
    EXPECT_TRUE(texels.empty());
}

// Vertices of the pixel-position layout 0x1C4.
struct PixelVertex {
    // The order and sizes must match the 32 bytes the device reads per vertex, since Draw casts
    // these structs and Staged copies them back by the same stride.
    float x, y, z, rhw;
    std::uint32_t diffuse, specular;
    float u, v;
};

class GLDrawPrimitiveTest : public GLDeviceRecordedTest {
protected:
    // Draws with the layout 0x1C4. The count is in primitives, not vertices: one triangle of a
    // list takes three vertices.
    void Draw(Graphics3D::EPrimitiveType type, const std::vector<PixelVertex>& vertices, int count,
              const Color& color, int drawMode = 0, float tx = 0.0f, float ty = 0.0f)
    {
        mDevice.DrawPrimitiveEx(0x1C4, type, reinterpret_cast<const GlivVertex*>(vertices.data()), count, color,
                                drawMode, tx, ty, false, 0);
    }
    // Reads vertex i as the device prepared it for GL. After a draw split into pieces only the
    // last piece can be relied on, since each piece starts at the front of the area again.
    PixelVertex Staged(int i)
    {
        PixelVertex v;
        std::memcpy(&v, mDevice.mStagingVertices + i * sizeof(PixelVertex), sizeof(v));
        return v;
    }
    // Gives each vertex its own index as x, so a staged vertex tells which source vertex it came
    // from. A diffuse of 0 makes it take the colour of the call.
    static std::vector<PixelVertex> Line(int n)
    {
        std::vector<PixelVertex> vertices(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            vertices[static_cast<std::size_t>(i)] = {static_cast<float>(i), 0, 0, 1, 0, 0, 0, 0};
        return vertices;
    }
};

TEST_F(GLDrawPrimitiveTest, DiffuseZeroTakesTheCallColourAndPositionsMove)
{
    std::vector<PixelVertex> vertices = {{1, 2, 0, 1, 0, 0, 0, 0},
                                         {3, 4, 0, 1, 0xFF00FF00u, 0, 0, 0},
                                         {5, 6, 0, 1, 0x80102030u, 0, 0, 0}};
    Draw(Graphics3D::PrimitiveType_TriangleList, vertices, 1, Color(255, 0, 0, 255), 0, 10.0f, 20.0f);
    // Vertex 0 has diffuse 0 and takes the call's red. Red and blue are swapped on the way:
    // 0xFFFF0000 becomes 0xFF0000FF, and 0x80102030 becomes 0x80302010. Pure green looks the same
    // either way.
    EXPECT_EQ(0xFF0000FFu, Staged(0).diffuse);
    EXPECT_EQ(0xFF00FF00u, Staged(1).diffuse);
    EXPECT_EQ(0x80302010u, Staged(2).diffuse);
    // The translation and a half-pixel shift are both added: 1 + 10 + 0.5, and 2 + 20 + 0.5 for y.
    EXPECT_EQ(11.5f, Staged(0).x);
    EXPECT_EQ(22.5f, Staged(0).y);
    EXPECT_TRUE(Has(mRecorder.Take(), GLCall("DrawArrays", GL_TRIANGLES, 0, 3)));
}

TEST_F(GLDrawPrimitiveTest, ASecondDrawOfTheSameLayoutSetsNoArrayAgain)
{
    Draw(Graphics3D::PrimitiveType_TriangleList, Line(3), 1, Color::White);
    mRecorder.Take();
    Draw(Graphics3D::PrimitiveType_TriangleList, Line(3), 1, Color::White);
    const Calls calls = mRecorder.Take();
    EXPECT_TRUE(Has(calls, GLCall("DrawArrays", GL_TRIANGLES, 0, 3)));
    // The arrays set by the first draw still apply, so the second one sends only its vertices'
    // draw call and no array set-up.
    for (const char* arrayCall : {"EnableClientState", "DisableClientState", "ClientActiveTexture", "VertexPointer",
                                  "ColorPointer", "TexCoordPointer", "NormalPointer"})
        EXPECT_TRUE(Only(calls, arrayCall).empty()) << arrayCall;
}

TEST_F(GLDrawPrimitiveTest, AdditiveModeBlendsWithOneAndLeavesStatesAsFound)
{
    // Starting the scene here keeps its many state calls out of the list that is checked after the
    // draw.
    ASSERT_TRUE(mDevice.PreDraw());
    const int src = PendingRender(SM::Render_SrcBlend);
    const int dest = PendingRender(SM::Render_DestBlend);
    mRecorder.Take();
    Draw(Graphics3D::PrimitiveType_TriangleStrip, Line(4), 2, Color(255, 255, 255, 255), 1);
    const Calls calls = mRecorder.Take();
    EXPECT_TRUE(Has(calls, GLCall("BlendFunc", GL_SRC_ALPHA, GL_ONE)));
    EXPECT_TRUE(Has(calls, GLCall("DrawArrays", GL_TRIANGLE_STRIP, 0, 4)));
    // The additive blend is meant for this draw only, so the state manager must show the earlier
    // factors again.
    EXPECT_EQ(src, PendingRender(SM::Render_SrcBlend));
    EXPECT_EQ(dest, PendingRender(SM::Render_DestBlend));
    EXPECT_EQ(0x1C4, Pending(SM::Misc_VertexFormat));
}

TEST_F(GLDrawPrimitiveTest, UnknownTypeDrawsNothingAndChangesNothing)
{
    // An unsupported type and a count of zero are both turned away before the scene is begun, so
    // not even the scene's opening calls appear.
    Draw(static_cast<Graphics3D::EPrimitiveType>(2), Line(4), 2, Color::White);
    Draw(Graphics3D::PrimitiveType_TriangleList, Line(3), 0, Color::White);
    EXPECT_TRUE(mRecorder.Take().empty());
    EXPECT_FALSE(mDevice.SceneBegun());
}

TEST_F(GLDrawPrimitiveTest, LongDrawsAreSplitToFitTheStagingArea)
{
    // The staging area takes 256 vertices. A list is cut at 255, the largest multiple of 3 that
    // fits, leaving 300 - 255 = 45. A strip repeats two vertices (44 + 2 = 46) and a line strip
    // one (44 + 1 = 45), so no primitive is lost at the cut. A fan repeats its centre and the last
    // rim vertex, again 46. Exactly 85 triangles still fit in one piece.
    struct Case {
        Graphics3D::EPrimitiveType type;
        int count;
        Calls draws;
    } cases[] = {
        {Graphics3D::PrimitiveType_TriangleList, 100,
         {GLCall("DrawArrays", GL_TRIANGLES, 0, 255), GLCall("DrawArrays", GL_TRIANGLES, 0, 45)}},
        {Graphics3D::PrimitiveType_TriangleStrip, 298,
         {GLCall("DrawArrays", GL_TRIANGLE_STRIP, 0, 256), GLCall("DrawArrays", GL_TRIANGLE_STRIP, 0, 46)}},
        {Graphics3D::PrimitiveType_LineStrip, 299,
         {GLCall("DrawArrays", GL_LINE_STRIP, 0, 256), GLCall("DrawArrays", GL_LINE_STRIP, 0, 45)}},
        {Graphics3D::PrimitiveType_TriangleList, 85, {GLCall("DrawArrays", GL_TRIANGLES, 0, 255)}},
        {Graphics3D::PrimitiveType_TriangleFan, 298,
         {GLCall("DrawArrays", GL_TRIANGLE_FAN, 0, 256), GLCall("DrawArrays", GL_TRIANGLE_FAN, 0, 46)}},
    };
    for (const Case& c : cases) {
        mRecorder.Take();
        Draw(c.type, Line(300), c.count, Color::White);
        EXPECT_EQ(c.draws, Only(mRecorder.Take(), "DrawArrays")) << c.type;
    }
    // The last piece of the fan starts again from its first vertex.
    EXPECT_EQ(0.5f, Staged(0).x);
    // The first piece ended with vertex 255, so the second holds 0, 255 and then 256 to 299. These
    // checks need the fan to stay the last case.
    EXPECT_EQ(255.5f, Staged(1).x);
}

} // namespace
} // namespace Gliv
