#include "platform/display/opengl/glerrors.h"

#include <epoxy/gl.h>

namespace display {

void ClearGlErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace display
