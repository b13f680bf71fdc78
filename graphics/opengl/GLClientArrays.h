#pragma once

// The client vertex arrays as OpenGL holds them after our last draw, so the
// next draw issues only the enables, disables, pointers and client-unit
// selections that differ. A frame of small batched draws otherwise spends
// most of its state changes switching the same arrays off and on again.

namespace Gliv {

class GLClientArrays {
public:
    // Points the arrays a vertex-format mask names at interleaved vertices
    // and switches every other array off; client texture unit 0 stays
    // selected afterwards.
    void Use(unsigned long mask, int stride, const unsigned char* vertices);
    // Forgets what OpenGL holds (a new scene, another context, another call
    // table), so the next Use sets every array and the client unit anew.
    void Forget();

    enum ArrayId { Array_Vertex, Array_Normal, Array_Color, Array_Tex0, Array_Tex1, Array_Count };

private:
    struct Array {
        bool mKnown = false;
        bool mEnabled = false;
        int mSize = 0;
        unsigned mType = 0;
        int mStride = 0;
        const void* mPointer = nullptr;
    };
    struct Want {
        bool mEnabled = false;
        int mSize = 0;
        unsigned mType = 0;
        const void* mPointer = nullptr;
    };

    void Apply(ArrayId id, const Want& want, int stride);
    void SelectClientUnit(int unit);

    Array mArrays[Array_Count];
    // -1 while unknown.
    int mClientUnit = -1;
};

// The one set of client arrays of the thread's OpenGL context.
GLClientArrays& TheGLClientArrays();

} // namespace Gliv
