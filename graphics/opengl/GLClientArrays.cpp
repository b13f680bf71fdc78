/*
 * Turns a vertex-format mask into fixed-function client array calls and skips those that would
 * repeat the current state. Use works out which arrays are wanted and where each starts, Apply
 * compares them with the records in mArrays, and SelectClientUnit does the same for the texture
 * unit. The records hold only while nothing else changes this state; after such a change Forget
 * has to be called. TheGLClientArrays gives its callers one shared set of records.
 */
#include "graphics/opengl/GLClientArrays.h"

#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLCalls.h"

#include <epoxy/gl.h>

namespace Gliv {

namespace {

unsigned ArrayEnum(GLClientArrays::ArrayId id)
{
    switch (id) {
    case GLClientArrays::Array_Vertex:
        return GL_VERTEX_ARRAY;
    case GLClientArrays::Array_Normal:
        return GL_NORMAL_ARRAY;
    case GLClientArrays::Array_Color:
        return GL_COLOR_ARRAY;
    default:
        return GL_TEXTURE_COORD_ARRAY;
    }
}

int ClientUnitOf(GLClientArrays::ArrayId id) { return id == GLClientArrays::Array_Tex1 ? 1 : 0; }

} // namespace

void GLClientArrays::Use(unsigned long mask, int stride, const unsigned char* vertices)
{
    Want wants[Array_Count];
    // Runs through the vertex in memory order, so the checks below must keep their order. XYZRHW,
    // diffuse, specular and one texture set give colour at 16 and texture coordinates at 24, as in
    // MacosxGLVertex.
    int offset = 0;
    if (mask & VertexFormat_XYZ) {
        wants[Array_Vertex] = {true, 3, GL_FLOAT, vertices};
        offset = 12;
    } else if (mask & VertexFormat_XYZRHW) {
        wants[Array_Vertex] = {true, 4, GL_FLOAT, vertices};
        offset = 16;
    }
    if (mask & VertexFormat_Normal) {
        wants[Array_Normal] = {true, 3, GL_FLOAT, vertices + offset};
        offset += 12;
    }
    if (mask & VertexFormat_Diffuse) {
        wants[Array_Color] = {true, 4, GL_UNSIGNED_BYTE, vertices + offset};
        offset += 4;
    }
    // No array is set for specular, but its four bytes still push the texture coordinates back.
    if (mask & VertexFormat_Specular)
        offset += 4;
    // Tex2 turns on both sets, the second 8 bytes after the first.
    if (mask & (VertexFormat_Tex1 | VertexFormat_Tex2))
        wants[Array_Tex0] = {true, 2, GL_FLOAT, vertices + offset};
    if (mask & VertexFormat_Tex2)
        wants[Array_Tex1] = {true, 2, GL_FLOAT, vertices + offset + 8};

    // Unit 1 first, so the client unit ends on 0 with at most one switch back.
    Apply(Array_Tex1, wants[Array_Tex1], stride);
    for (ArrayId id : {Array_Vertex, Array_Normal, Array_Color, Array_Tex0})
        Apply(id, wants[id], stride);
    SelectClientUnit(0);
}

void GLClientArrays::Forget()
{
    for (Array& array : mArrays)
        array = Array();
    // -1 matches neither unit, so the next SelectClientUnit is sure to reach OpenGL.
    mClientUnit = -1;
}

void GLClientArrays::Apply(ArrayId id, const Want& want, int stride)
{
    Array& array = mArrays[id];
    if (!want.mEnabled) {
        // An array in an unknown state is switched off explicitly, since it might be on.
        if (array.mKnown && !array.mEnabled)
            return;
        SelectClientUnit(ClientUnitOf(id));
        gGL.DisableClientState(ArrayEnum(id));
        array = Array();
        array.mKnown = true;
        return;
    }
    // A pointer is trusted only while its array stays on, so one that is
    // switched on again is always pointed anew.
    const bool pointed = array.mKnown && array.mEnabled && array.mSize == want.mSize && array.mType == want.mType &&
                         array.mStride == stride && array.mPointer == want.mPointer;
    // Only the address and layout count: new vertices in the same buffer need no call, as OpenGL
    // reads client memory when it draws.
    if (!pointed) {
        SelectClientUnit(ClientUnitOf(id));
        switch (id) {
        case Array_Vertex:
            gGL.VertexPointer(want.mSize, want.mType, stride, want.mPointer);
            break;
        case Array_Normal:
            gGL.NormalPointer(want.mType, stride, want.mPointer);
            break;
        case Array_Color:
            gGL.ColorPointer(want.mSize, want.mType, stride, want.mPointer);
            break;
        default:
            gGL.TexCoordPointer(want.mSize, want.mType, stride, want.mPointer);
            break;
        }
    }
    if (!array.mKnown || !array.mEnabled) {
        SelectClientUnit(ClientUnitOf(id));
        gGL.EnableClientState(ArrayEnum(id));
    }
    array.mKnown = true;
    array.mEnabled = true;
    array.mSize = want.mSize;
    array.mType = want.mType;
    array.mStride = stride;
    array.mPointer = want.mPointer;
}

void GLClientArrays::SelectClientUnit(int unit)
{
    if (mClientUnit == unit)
        return;
    // Texture coordinate calls act on the selected client unit, so it must be set before them.
    gGL.ClientActiveTexture(unit == 1 ? GL_TEXTURE1 : GL_TEXTURE0);
    mClientUnit = unit;
}

GLClientArrays& TheGLClientArrays()
{
    static GLClientArrays arrays;
    return arrays;
}

} // namespace Gliv
