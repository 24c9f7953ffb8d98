// The program that shows the back buffer scaled in the window: one textured
// quad over the viewport. A draw of our own rather than a scaled framebuffer
// blit, whose copy shaders a software driver builds again in every process.
#pragma once

#include <epoxy/gl.h>

namespace display {

class GlPresentProgram {
public:
    // Compiles and links; false (with a log line) on failure.
    bool Build();
    // Deletes the program; the context must still be current.
    void Release();
    // Draws the texture, rows from the top, stretched over the whole viewport
    // of the bound draw framebuffer, each pixel its nearest texel. Leaves the program, vertex array,
    // texture and unit 0's sampler changed.
    void Draw(GLuint texture);

private:
    GLuint mProgram = 0, mVertexArray = 0, mSampler = 0;
};

}  // namespace display
