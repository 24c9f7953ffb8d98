/*
 * Reads GL's waiting errors: GlResult maps only the first to a Result and drops the rest.
 */
#include "platform/display/opengl/glerrors.h"

#include <epoxy/gl.h>

namespace display {

void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

Result GlResult() {
    GLenum error = glGetError();
    ClearGlErrors();
    if (error == GL_NO_ERROR) return Result::Ok;
    return error == GL_OUT_OF_MEMORY ? Result::OutOfVideoMemory : Result::Failed;
}

}  // namespace display
