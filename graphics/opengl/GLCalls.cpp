/*
 * Fills a constant table with forwarders to the real gl functions and starts gGL as a copy of it.
 */
#include "graphics/opengl/GLCalls.h"

#include <epoxy/gl.h>

namespace Gliv {

namespace {

// The lambda looks up the libepoxy entry point when called, not when the table is built.
#define GLIV_GL_CALL_DEFAULT(ret, name, params, args) [] params -> ret { return gl##name args; },
const GLCalls kDefaultGLCalls = {GLIV_GL_CALLS(GLIV_GL_CALL_DEFAULT)};
#undef GLIV_GL_CALL_DEFAULT

} // namespace

GLCalls gGL = kDefaultGLCalls;

const GLCalls& GetDefaultGLCalls()
{
    return kDefaultGLCalls;
}

} // namespace Gliv
