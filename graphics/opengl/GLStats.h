#pragma once

// What the device asked of OpenGL: draw calls, state changes, texture bytes
// uploaded and, when timed, the thread's CPU time spent inside GL calls.
// Counting wraps whatever call table is in use, so it counts a test's fake
// table as well as the real entry points.

#include <cstdint>

namespace Gliv {

struct GLStats {
    uint64_t mDrawCalls = 0;
    uint64_t mStateChanges = 0;
    uint64_t mUploadBytes = 0;
    uint64_t mUploads = 0;
    uint64_t mOtherCalls = 0;
    // Pixels written by framebuffer copies, which a samples-passed query
    // does not see.
    uint64_t mCopiedPixels = 0;
    // Thread CPU time inside GL calls; stays 0 unless counting was started
    // with timing.
    int64_t mDriverCpuNs = 0;
};

// The running totals; reset them by assigning a fresh GLStats.
extern GLStats gGLStats;

// Wraps the current call table with counting entries (and, with timeCalls, a
// thread CPU clock read around each call). Starting again while counting
// changes only the timing.
void StartGLCounting(bool timeCalls);
// Puts back the table counting wrapped.
void StopGLCounting();
bool IsGLCounting();

// Bytes a w x h rectangle of format/type holds (the upload's size).
uint64_t GLPixelBytes(int width, int height, unsigned format, unsigned type);

// The thread's CPU clock in nanoseconds.
int64_t ThreadCpuNs();

// Pixels the device drew between Begin and End, counted by a samples-passed
// query (with depth testing off every fragment written counts). Needs a
// context; End waits for the answer.
class GLSampleCounter {
public:
    GLSampleCounter() = default;
    ~GLSampleCounter();
    GLSampleCounter(const GLSampleCounter&) = delete;
    GLSampleCounter& operator=(const GLSampleCounter&) = delete;

    void Begin();
    uint64_t End();

private:
    unsigned mQuery = 0;
    bool mActive = false;
};

} // namespace Gliv
