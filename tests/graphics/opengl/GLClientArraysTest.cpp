/*
 * Checks GLClientArrays against a small model of OpenGL's client-array state. The fixture points
 * the array entries of gGL at lambdas that update the model through gModel, count the calls and
 * note those that change nothing. Tests call Use with a vertex mask, a stride and a base address,
 * then ExpectReadyFor works out independently what the model should hold and compares. Forget
 * tells mArrays that its idea of the state no longer counts, so the calls after it may repeat what
 * is already set.
 */
#include "graphics/RenderDevice.h"
#include "graphics/opengl/GLCalls.h"
#include "graphics/opengl/GLClientArrays.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Gliv {
namespace {

// OpenGL's client-array state as the calls leave it, with every call that
// changes nothing noted as redundant.
struct ArrayModel {
    bool mEnabled = false;
    int mSize = 0;
    unsigned mType = 0;
    int mStride = 0;
    const void* mPointer = nullptr;
};

// mUnit is the selected client texture unit, which decides whether a texture coordinate call lands
// in Tex0 or Tex1. mCalls counts all calls, wasted or not, while mRedundant holds the names of the
// wasted ones.
struct ClientModel {
    ArrayModel mArrays[GLClientArrays::Array_Count];
    int mUnit = 0;
    int mCalls = 0;
    std::vector<std::string> mRedundant;

    ArrayModel& Of(unsigned array)
    {
        switch (array) {
        case GL_VERTEX_ARRAY:
            return mArrays[GLClientArrays::Array_Vertex];
        case GL_NORMAL_ARRAY:
            return mArrays[GLClientArrays::Array_Normal];
        case GL_COLOR_ARRAY:
            return mArrays[GLClientArrays::Array_Color];
        default:
            // GL_TEXTURE_COORD_ARRAY names no unit, so the array it means depends on the last
            // ClientActiveTexture.
            return mArrays[mUnit == 1 ? GLClientArrays::Array_Tex1 : GLClientArrays::Array_Tex0];
        }
    }
    // The comparison has to come before the new values are stored. Setting a pointer on an array
    // that is off is not counted as waste, even when the values are the same, because nothing
    // reads it yet.
    void Point(ArrayModel& array, int size, unsigned type, int stride, const void* pointer, const char* name)
    {
        ++mCalls;
        // Pointing an array that is on at what it already reads is waste.
        if (array.mEnabled && array.mSize == size && array.mType == type && array.mStride == stride &&
            array.mPointer == pointer)
            mRedundant.push_back(name);
        array.mSize = size;
        array.mType = type;
        array.mStride = stride;
        array.mPointer = pointer;
    }
};

ClientModel* gModel = nullptr;

class GLClientArraysTest : public ::testing::Test {
protected:
    GLClientArraysTest()
    {
        // The whole table is kept so that the destructor can put it back; the lambdas use gModel,
        // which is null once the fixture is gone.
        mSaved = gGL;
        gModel = &mModel;
        gGL.EnableClientState = [](unsigned array) {
            ++gModel->mCalls;
            ArrayModel& model = gModel->Of(array);
            if (model.mEnabled)
                gModel->mRedundant.push_back("EnableClientState");
            model.mEnabled = true;
        };
        gGL.DisableClientState = [](unsigned array) {
            ++gModel->mCalls;
            ArrayModel& model = gModel->Of(array);
            if (!model.mEnabled)
                gModel->mRedundant.push_back("DisableClientState");
            model.mEnabled = false;
        };
        gGL.ClientActiveTexture = [](unsigned unit) {
            ++gModel->mCalls;
            const int index = unit == GL_TEXTURE1 ? 1 : 0;
            if (index == gModel->mUnit)
                gModel->mRedundant.push_back("ClientActiveTexture");
            gModel->mUnit = index;
        };
        gGL.VertexPointer = [](int size, unsigned type, int stride, const void* pointer) {
            gModel->Point(gModel->mArrays[GLClientArrays::Array_Vertex], size, type, stride, pointer, "VertexPointer");
        };
        gGL.NormalPointer = [](unsigned type, int stride, const void* pointer) {
            // NormalPointer takes no size, as normals have three components; 3 is filled in so
            // that the size check works for this array too.
            gModel->Point(gModel->mArrays[GLClientArrays::Array_Normal], 3, type, stride, pointer, "NormalPointer");
        };
        gGL.ColorPointer = [](int size, unsigned type, int stride, const void* pointer) {
            gModel->Point(gModel->mArrays[GLClientArrays::Array_Color], size, type, stride, pointer, "ColorPointer");
        };
        gGL.TexCoordPointer = [](int size, unsigned type, int stride, const void* pointer) {
            gModel->Point(gModel->Of(GL_TEXTURE_COORD_ARRAY), size, type, stride, pointer, "TexCoordPointer");
        };
        mArrays.Forget();
    }
    ~GLClientArraysTest() override
    {
        gGL = mSaved;
        gModel = nullptr;
    }

    // What a draw of the mask must find: each array the mask names on and
    // reading its field of the vertices, every other array off, and client
    // unit 0 selected. Offsets are worked out from the field sizes.
    // Straight after Forget the arrays' state is unknown, so setting one as
    // it already was is no waste there.
    void ExpectReadyFor(unsigned long mask, int stride, const unsigned char* base, const std::string& where,
                        bool stateWasKnown = true)
    {
        struct Field {
            GLClientArrays::ArrayId id;
            bool on;
            int size;
            unsigned type;
            int offset;
        };
        // In bytes: XYZ is three floats, 12, and XYZRHW four, 16. Dividing by 4 below gives the
        // component count that VertexPointer must receive, 3 or 4.
        const int position = (mask & VertexFormat_XYZ) ? 12 : (mask & VertexFormat_XYZRHW) ? 16 : 0;
        const int normal = position;
        const int color = normal + ((mask & VertexFormat_Normal) ? 12 : 0);
        // Specular has no array of its own here but still takes 4 bytes. For XYZRHW, Diffuse,
        // Specular and Tex1 the colour is at 16, the specular at 20 and the texture coordinates at
        // 24.
        const int tex = color + ((mask & VertexFormat_Diffuse) ? 4 : 0) + ((mask & VertexFormat_Specular) ? 4 : 0);
        // A Tex2 mask turns both texture arrays on, the second 8 bytes after the first. With XYZ,
        // Normal, Diffuse and Tex2 the offsets are 12 for the normal, 24 for the colour, and 28
        // and 36 for the coordinates.
        const Field fields[] = {
            {GLClientArrays::Array_Vertex, position > 0, position / 4, GL_FLOAT, 0},
            {GLClientArrays::Array_Normal, (mask & VertexFormat_Normal) != 0, 3, GL_FLOAT, normal},
            {GLClientArrays::Array_Color, (mask & VertexFormat_Diffuse) != 0, 4, GL_UNSIGNED_BYTE, color},
            {GLClientArrays::Array_Tex0, (mask & (VertexFormat_Tex1 | VertexFormat_Tex2)) != 0, 2, GL_FLOAT, tex},
            {GLClientArrays::Array_Tex1, (mask & VertexFormat_Tex2) != 0, 2, GL_FLOAT, tex + 8},
        };
        for (const Field& field : fields) {
            const ArrayModel& array = mModel.mArrays[field.id];
            // A failed ASSERT leaves only this function, so a caller that loops has to look at
            // HasFatalFailure itself.
            ASSERT_EQ(field.on, array.mEnabled) << where << " array " << field.id;
            if (!field.on)
                continue;
            EXPECT_EQ(field.size, array.mSize) << where << " array " << field.id;
            EXPECT_EQ(field.type, array.mType) << where << " array " << field.id;
            EXPECT_EQ(stride, array.mStride) << where << " array " << field.id;
            EXPECT_EQ(base + field.offset, array.mPointer) << where << " array " << field.id;
        }
        EXPECT_EQ(0, mModel.mUnit) << where;
        if (stateWasKnown) {
            // The streamed part is evaluated only on failure, so front() is not called on an empty
            // list.
            EXPECT_TRUE(mModel.mRedundant.empty()) << where << ": " << mModel.mRedundant.front();
        }
        // Emptied even when not checked, so that waste from one draw is not blamed on the next.
        mModel.mRedundant.clear();
    }

    GLCalls mSaved;
    ClientModel mModel;
    GLClientArrays mArrays;
};

constexpr unsigned long kMasks[] = {
    VertexFormat_XYZRHW | VertexFormat_Diffuse | VertexFormat_Specular | VertexFormat_Tex1,
    VertexFormat_XYZ | VertexFormat_Normal | VertexFormat_Tex1,
    VertexFormat_XYZ | VertexFormat_Normal | VertexFormat_Diffuse | VertexFormat_Tex2,
    VertexFormat_XYZRHW | VertexFormat_Diffuse,
    VertexFormat_XYZ | VertexFormat_Tex2,
    VertexFormat_XYZ,
};

TEST_F(GLClientArraysTest, EveryDrawFindsItsArraysAndNoCallIsWasted)
{
    // Two buffers in turn and every mask after every other, in a seeded
    // random order, from a start where OpenGL's state is anyone's guess.
    std::mt19937 random(80);
    unsigned char buffers[2][256] = {};
    for (ArrayModel& array : mModel.mArrays)
        array.mEnabled = random() % 2 == 0;
    // Starting on unit 1 means the first Use must select unit 0 by a call of its own, or the unit
    // check fails.
    mModel.mUnit = 1;
    for (int step = 0; step < 400; ++step) {
        const unsigned long mask = kMasks[random() % std::size(kMasks)];
        const int stride = GetVertexStride(mask);
        const unsigned char* base = buffers[random() % 2];
        mArrays.Use(mask, stride, base);
        // Only step 0 follows Forget, so from step 1 on any redundant call is a failure.
        ExpectReadyFor(mask, stride, base, "step " + std::to_string(step), step > 0);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(GLClientArraysTest, TheSameDrawAgainIssuesNothingAndForgettingSetsAllAnew)
{
    unsigned char vertices[64] = {};
    for (const unsigned long mask : kMasks) {
        const int stride = GetVertexStride(mask);
        mArrays.Use(mask, stride, vertices);
        // The total is compared rather than mRedundant, so a repeated draw may make no call at
        // all, useful or not.
        const int calls = mModel.mCalls;
        mArrays.Use(mask, stride, vertices);
        EXPECT_EQ(calls, mModel.mCalls) << mask;

        // Something else switched every array off behind our back.
        for (ArrayModel& array : mModel.mArrays)
            array = ArrayModel();
        mModel.mUnit = 1;
        // Without this, mArrays would take the last draw's state as still in force and issue
        // nothing, as the repeated Use above shows.
        mArrays.Forget();
        mArrays.Use(mask, stride, vertices);
        ExpectReadyFor(mask, stride, vertices, "after forgetting, mask " + std::to_string(mask), false);
    }
}

} // namespace
} // namespace Gliv
