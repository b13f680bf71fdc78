/*
 * Keeps a single list of OpenGL entry points as a macro, from which both the GLCalls struct and
 * its default table in GLCalls.cpp are generated. Since both expand the same rows, the order of
 * the members and the order of their initialisers cannot drift apart. Callers go through the
 * members of gGL, a plain mutable global, so assigning to it redirects the calls made afterwards,
 * and copying the result of GetDefaultGLCalls into it undoes that. The table can exist before any
 * context does, but the real entry points need a current context once they are called.
 */
#pragma once

// Every OpenGL call of the device, its state manager, texture data and the
// graphics driver goes through gGL, so tests can replace the table and record
// the calls without a context. The parameter types are GL's own, spelled as
// plain C types (GLenum and GLuint are unsigned, GLboolean unsigned char).
// Add an entry here when new code needs another entry point.

namespace Gliv {

// Each row gives X the return type, the name without its gl prefix, the parameter list and the
// argument names. The last two stand in parentheses so that their commas do not split them into
// more macro arguments; a call without parameters writes () for both. The arguments must follow
// the order of the parameters, since a swapped pair of the same type still compiles. X supplies
// its own separator, so none stands between rows. Every row but the last needs its closing
// backslash, and a // comment inside the list would swallow the rows after it.
#define GLIV_GL_CALLS(X)                                                                                          \
    X(void, ActiveTexture, (unsigned texture), (texture))                                                         \
    X(void, AlphaFunc, (unsigned func, float ref), (func, ref))                                                   \
    X(void, AttachShader, (unsigned program, unsigned shader), (program, shader))                                 \
    X(void, BeginQuery, (unsigned target, unsigned id), (target, id))                                             \
    X(void, BindFramebufferEXT, (unsigned target, unsigned framebuffer), (target, framebuffer))                   \
    X(void, BindRenderbufferEXT, (unsigned target, unsigned renderbuffer), (target, renderbuffer))                \
    X(void, BindTexture, (unsigned target, unsigned texture), (target, texture))                                  \
    X(void, BlitFramebufferEXT,                                                                                   \
      (int srcX0, int srcY0, int srcX1, int srcY1, int dstX0, int dstY0, int dstX1, int dstY1, unsigned mask,     \
       unsigned filter),                                                                                          \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                                     \
    X(void, BlendFunc, (unsigned sfactor, unsigned dfactor), (sfactor, dfactor))                                  \
    X(unsigned, CheckFramebufferStatusEXT, (unsigned target), (target))                                           \
    X(void, Clear, (unsigned mask), (mask))                                                                       \
    X(void, ClearColor, (float r, float g, float b, float a), (r, g, b, a))                                       \
    X(void, ClearDepth, (double depth), (depth))                                                                  \
    X(void, ClientActiveTexture, (unsigned texture), (texture))                                                   \
    X(void, ColorMask, (unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha),         \
      (red, green, blue, alpha))                                                                                  \
    X(void, ColorPointer, (int size, unsigned type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, CompileShader, (unsigned shader), (shader))                                                           \
    X(unsigned, CreateProgram, (), ())                                                                            \
    X(unsigned, CreateShader, (unsigned type), (type))                                                            \
    X(void, CullFace, (unsigned mode), (mode))                                                                    \
    X(void, DeleteFramebuffersEXT, (int n, const unsigned* framebuffers), (n, framebuffers))                      \
    X(void, DeleteProgram, (unsigned program), (program))                                                         \
    X(void, DeleteQueries, (int n, const unsigned* ids), (n, ids))                                                \
    X(void, DeleteRenderbuffersEXT, (int n, const unsigned* renderbuffers), (n, renderbuffers))                   \
    X(void, DeleteShader, (unsigned shader), (shader))                                                            \
    X(void, DeleteTextures, (int n, const unsigned* textures), (n, textures))                                     \
    X(void, DepthFunc, (unsigned func), (func))                                                                   \
    X(void, DepthMask, (unsigned char flag), (flag))                                                              \
    X(void, DepthRange, (double nearValue, double farValue), (nearValue, farValue))                               \
    X(void, Disable, (unsigned cap), (cap))                                                                       \
    X(void, DisableClientState, (unsigned array), (array))                                                        \
    X(void, DrawArrays, (unsigned mode, int first, int count), (mode, first, count))                              \
    X(void, DrawBuffer, (unsigned mode), (mode))                                                                  \
    X(void, DrawBuffers, (int n, const unsigned* bufs), (n, bufs))                                                \
    X(void, DrawElements, (unsigned mode, int count, unsigned type, const void* indices), (mode, count, type, indices)) \
    X(void, Enable, (unsigned cap), (cap))                                                                        \
    X(void, EnableClientState, (unsigned array), (array))                                                         \
    X(void, EndQuery, (unsigned target), (target))                                                                \
    X(void, Finish, (), ())                                                                                       \
    X(void, Flush, (), ())                                                                                        \
    X(void, FramebufferRenderbufferEXT,                                                                           \
      (unsigned target, unsigned attachment, unsigned renderbuffertarget, unsigned renderbuffer),                 \
      (target, attachment, renderbuffertarget, renderbuffer))                                                     \
    X(void, FramebufferTexture2DEXT,                                                                              \
      (unsigned target, unsigned attachment, unsigned textarget, unsigned texture, int level),                    \
      (target, attachment, textarget, texture, level))                                                            \
    X(void, FrontFace, (unsigned mode), (mode))                                                                   \
    X(void, GenFramebuffersEXT, (int n, unsigned* framebuffers), (n, framebuffers))                               \
    X(void, GenQueries, (int n, unsigned* ids), (n, ids))                                                         \
    X(void, GenRenderbuffersEXT, (int n, unsigned* renderbuffers), (n, renderbuffers))                            \
    X(void, GenTextures, (int n, unsigned* textures), (n, textures))                                              \
    X(unsigned, GetError, (), ())                                                                                 \
    X(void, GetIntegerv, (unsigned pname, int* data), (pname, data))                                             \
    X(void, GetProgramInfoLog, (unsigned program, int bufSize, int* length, char* infoLog),                       \
      (program, bufSize, length, infoLog))                                                                        \
    X(void, GetProgramiv, (unsigned program, unsigned pname, int* params), (program, pname, params))              \
    X(void, GetQueryObjectuiv, (unsigned id, unsigned pname, unsigned* params), (id, pname, params))              \
    X(void, GetShaderInfoLog, (unsigned shader, int bufSize, int* length, char* infoLog),                         \
      (shader, bufSize, length, infoLog))                                                                         \
    X(void, GetShaderiv, (unsigned shader, unsigned pname, int* params), (shader, pname, params))                 \
    X(const unsigned char*, GetString, (unsigned name), (name))                                                   \
    X(void, GetTexImage, (unsigned target, int level, unsigned format, unsigned type, void* pixels),              \
      (target, level, format, type, pixels))                                                                      \
    X(int, GetUniformLocation, (unsigned program, const char* name), (program, name))                             \
    X(void, LineWidth, (float width), (width))                                                                    \
    X(void, LinkProgram, (unsigned program), (program))                                                           \
    X(void, LoadIdentity, (), ())                                                                                 \
    X(void, LoadMatrixf, (const float* m), (m))                                                                   \
    X(void, MatrixMode, (unsigned mode), (mode))                                                                  \
    X(void, NormalPointer, (unsigned type, int stride, const void* pointer), (type, stride, pointer))             \
    X(void, PixelStorei, (unsigned pname, int param), (pname, param))                                             \
    X(void, ReadPixels, (int x, int y, int width, int height, unsigned format, unsigned type, void* pixels),       \
      (x, y, width, height, format, type, pixels))                                                                \
    X(void, RenderbufferStorageEXT, (unsigned target, unsigned internalformat, int width, int height),            \
      (target, internalformat, width, height))                                                                    \
    X(void, Scissor, (int x, int y, int width, int height), (x, y, width, height))                                \
    X(void, ShadeModel, (unsigned mode), (mode))                                                                  \
    X(void, ShaderSource, (unsigned shader, int count, const char* const* string, const int* length),             \
      (shader, count, string, length))                                                                            \
    X(void, TexCoordPointer, (int size, unsigned type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, TexEnvf, (unsigned target, unsigned pname, float param), (target, pname, param))                      \
    X(void, TexImage2D,                                                                                           \
      (unsigned target, int level, int internalformat, int width, int height, int border, unsigned format,        \
       unsigned type, const void* pixels),                                                                        \
      (target, level, internalformat, width, height, border, format, type, pixels))                               \
    X(void, TexParameteri, (unsigned target, unsigned pname, int param), (target, pname, param))                  \
    X(void, TexSubImage2D,                                                                                        \
      (unsigned target, int level, int xoffset, int yoffset, int width, int height, unsigned format, unsigned type, \
       const void* pixels),                                                                                       \
      (target, level, xoffset, yoffset, width, height, format, type, pixels))                                     \
    X(void, Uniform1f, (int location, float v0), (location, v0))                                                  \
    X(void, Uniform1i, (int location, int v0), (location, v0))                                                    \
    X(void, Uniform4fv, (int location, int count, const float* value), (location, count, value))                  \
    X(void, UniformMatrix4fv, (int location, int count, unsigned char transpose, const float* value),             \
      (location, count, transpose, value))                                                                        \
    X(void, UseProgram, (unsigned program), (program))                                                            \
    X(void, VertexPointer, (int size, unsigned type, int stride, const void* pointer), (size, type, stride, pointer)) \
    X(void, Viewport, (int x, int y, int width, int height), (x, y, width, height))

// A plain aggregate of function pointers, which is why the default table can fill it by position
// from a brace list and why one assignment replaces or restores every call. A lambda converts to
// such a pointer only if it captures nothing, so a replacement that records its calls has to keep
// the record in static or global storage. The members have no default value: one left out of a
// brace list is null and must not be called. Replacing a single member leaves the others as they
// were.
struct GLCalls {
// Turns a row into a pointer member of the same name, so the Clear row becomes
// void(*Clear)(unsigned mask); and is called as gGL.Clear(mask). The args part is not used here
// but must still be accepted, because the list hands four arguments to whatever macro it is given.
// The semicolon belongs to this macro, as the rows have no separator; the macro for the default
// table ends in a comma instead. It is undefined again straight after use, which keeps the helper
// name out of the files that include this header.
#define GLIV_GL_CALL_MEMBER(ret, name, params, args) ret(*name) params;
    // Declares one member per row, in the order of the list. A new row therefore adds the member
    // here and its forwarder in the default table at once, with no second place to edit. It also
    // changes the size of the struct and the offsets of the members after it, so everything that
    // includes this header has to be rebuilt together. Code that sets members by name is not
    // affected by the order, while a brace list written by hand would have to follow it exactly.
    GLIV_GL_CALLS(GLIV_GL_CALL_MEMBER)
#undef GLIV_GL_CALL_MEMBER
};

// The table in use; starts as the real entry points.
extern GLCalls gGL;

// The real entry points (through libepoxy), for restoring gGL.
const GLCalls& GetDefaultGLCalls();

} // namespace Gliv
