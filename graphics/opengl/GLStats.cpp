/*
 * Counts the OpenGL calls made through gGL by swapping that table for one of wrappers, each of
 * which raises a total in gGLStats and then forwards to the table saved in gCounted.
 * StartGLCounting makes the swap and StopGLCounting undoes it, so code calling through gGL needs
 * no change. With timing on, a scoped timer adds the thread's CPU time around the forwarded call.
 * GLSampleCounter stands apart: it asks OpenGL how many samples passed between two points.
 */
#include "graphics/opengl/GLStats.h"

#include "graphics/opengl/GLCalls.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <ctime>
#include <string_view>

namespace Gliv {

GLStats gGLStats;

namespace {

// The table in use before counting began. The wrappers must forward through it, since a call
// through gGL would reach the same wrapper again without end.
GLCalls gCounted;
bool gCounting = false;
bool gTiming = false;

enum class CallKind { Draw, State, Other };

// Takes names without the gl prefix, as the call table spells them. Each wrapper keeps the result
// in a static constexpr, so the search through the list happens while compiling. A name in neither
// list counts as Other.
constexpr CallKind KindOf(std::string_view name)
{
    if (name == "DrawArrays" || name == "DrawElements")
        return CallKind::Draw;
    constexpr std::string_view kState[] = {
        "ActiveTexture", "AlphaFunc",     "BindFramebufferEXT", "BindRenderbufferEXT", "BindTexture",
        "BlendFunc",     "ClearColor",    "ClearDepth",         "ClientActiveTexture", "ColorPointer",
        "CullFace",      "DepthFunc",     "DepthMask",          "DepthRange",          "Disable",
        "DisableClientState", "DrawBuffer", "DrawBuffers",      "Enable",              "EnableClientState",
        "FrontFace",     "LineWidth",     "LoadIdentity",       "LoadMatrixf",         "MatrixMode",
        "NormalPointer", "PixelStorei",   "Scissor",            "ShadeModel",          "TexCoordPointer",
        "TexEnvf",       "TexParameteri", "Uniform1f",          "Uniform1i",           "Uniform4fv",
        "UniformMatrix4fv", "UseProgram", "VertexPointer",      "Viewport"};
    for (std::string_view state : kState)
        if (name == state)
            return CallKind::State;
    return CallKind::Other;
}

void Count(CallKind kind)
{
    switch (kind) {
    case CallKind::Draw:
        ++gGLStats.mDrawCalls;
        break;
    case CallKind::State:
        ++gGLStats.mStateChanges;
        break;
    case CallKind::Other:
        ++gGLStats.mOtherCalls;
        break;
    }
}

// Adds the thread CPU time of its scope to the driver's share when timing.
class CallTimer {
public:
    CallTimer() : mStart(gTiming ? ThreadCpuNs() : 0) {}
    // Runs after the wrapper's return expression has been evaluated, so the forwarded call lies
    // inside the measured span.
    ~CallTimer()
    {
        if (gTiming)
            gGLStats.mDriverCpuNs += ThreadCpuNs() - mStart;
    }
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;

private:
    int64_t mStart;
};

// The wrappers capture nothing and so find the wrapped table and the totals through globals. The
// three entries written out after the macro also record sizes.
GLCalls CountingCalls()
{
    GLCalls calls{};
#define GLIV_GL_CALL_COUNT(ret, name, params, args)                                                              \
    calls.name = [] params -> ret {                                                                              \
        static constexpr CallKind kKind = KindOf(#name);                                                         \
        Count(kKind);                                                                                            \
        CallTimer timer;                                                                                         \
        return gCounted.name args;                                                                               \
    };
    GLIV_GL_CALLS(GLIV_GL_CALL_COUNT)
#undef GLIV_GL_CALL_COUNT
    calls.TexImage2D = [](unsigned target, int level, int internalformat, int width, int height, int border,
                          unsigned format, unsigned type, const void* pixels) {
        ++gGLStats.mOtherCalls;
        // Null pixels are counted as storage being set up, not as an upload.
        if (pixels != nullptr) {
            ++gGLStats.mUploads;
            gGLStats.mUploadBytes += GLPixelBytes(width, height, format, type);
        }
        CallTimer timer;
        gCounted.TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    };
    calls.TexSubImage2D = [](unsigned target, int level, int xoffset, int yoffset, int width, int height,
                             unsigned format, unsigned type, const void* pixels) {
        ++gGLStats.mOtherCalls;
        ++gGLStats.mUploads;
        gGLStats.mUploadBytes += GLPixelBytes(width, height, format, type);
        CallTimer timer;
        gCounted.TexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    };
    calls.BlitFramebufferEXT = [](int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1,
                                  int dstY1, unsigned mask, unsigned filter) {
        ++gGLStats.mDrawCalls;
        // The rectangle may be flipped, with dstY0 above dstY1, hence the absolute values: y from
        // 480 to 0 across 640 columns adds 307200 pixels. A copy without the color bit adds none.
        if ((mask & GL_COLOR_BUFFER_BIT) != 0)
            gGLStats.mCopiedPixels += static_cast<uint64_t>(std::abs(dstX1 - dstX0)) *
                                      static_cast<uint64_t>(std::abs(dstY1 - dstY0));
        CallTimer timer;
        gCounted.BlitFramebufferEXT(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
    };
    return calls;
}

} // namespace

void StartGLCounting(bool timeCalls)
{
    // Set before the early return, so a second start can still change the timing. Saving gGL a
    // second time would make gCounted the counting table, whose entries would then call
    // themselves.
    gTiming = timeCalls;
    if (gCounting)
        return;
    gCounted = gGL;
    gGL = CountingCalls();
    gCounting = true;
}

void StopGLCounting()
{
    if (!gCounting)
        return;
    gGL = gCounted;
    gCounting = false;
    gTiming = false;
}

bool IsGLCounting()
{
    return gCounting;
}

uint64_t GLPixelBytes(int width, int height, unsigned format, unsigned type)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Packed types hold a whole pixel in one value, whatever the format: 16 x 16 in 5_6_5 is 512
    // bytes. Otherwise channels are multiplied by channel size: 10 x 10 GL_RGB in unsigned bytes
    // is 300. Unlisted formats count as four channels, unlisted types as one byte, and row padding
    // is left out.
    uint64_t bytes = 4;
    switch (type) {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_4_4_4_4:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_SHORT_5_5_5_1:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
        bytes = 2;
        break;
    case GL_UNSIGNED_INT_8_8_8_8:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
        bytes = 4;
        break;
    default: {
        uint64_t channels = 4;
        switch (format) {
        case GL_ALPHA:
        case GL_LUMINANCE:
        case GL_RED:
            channels = 1;
            break;
        case GL_LUMINANCE_ALPHA:
            channels = 2;
            break;
        case GL_RGB:
        case GL_BGR:
            channels = 3;
            break;
        default:
            break;
        }
        const uint64_t size = type == GL_UNSIGNED_SHORT || type == GL_SHORT ? 2
                              : type == GL_FLOAT || type == GL_UNSIGNED_INT || type == GL_INT ? 4
                                                                                               : 1;
        bytes = channels * size;
        break;
    }
    }
    return static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * bytes;
}

int64_t ThreadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

GLSampleCounter::~GLSampleCounter()
{
    if (mQuery != 0)
        gGL.DeleteQueries(1, &mQuery);
}

void GLSampleCounter::Begin()
{
    // Made on first use, so constructing a counter, or destroying an unused one, makes no GL call.
    // Later Begins reuse the same query.
    if (mQuery == 0)
        gGL.GenQueries(1, &mQuery);
    gGL.BeginQuery(GL_SAMPLES_PASSED, mQuery);
    mActive = true;
}

uint64_t GLSampleCounter::End()
{
    if (!mActive)
        return 0;
    mActive = false;
    gGL.EndQuery(GL_SAMPLES_PASSED);
    unsigned samples = 0;
    gGL.GetQueryObjectuiv(mQuery, GL_QUERY_RESULT, &samples);
    return samples;
}

} // namespace Gliv
