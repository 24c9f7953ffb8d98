/*
 * Builds and runs one program that draws a texture over the whole viewport. Build compiles both
 * shaders, links them, and makes an empty vertex array and a nearest, edge-clamped sampler. Draw
 * binds all of these and draws four vertices. Release deletes what Build made, so Build must
 * succeed, with the context current, before Draw is called.
 */
#include "platform/display/opengl/glpresentprogram.h"

#include <SDL.h>

namespace display {

namespace {

// Corners from the vertex number, as a strip; the top row of the texture
// at the top of the viewport.
const char* kPresentVertexShader = R"(#version 330 core
out vec2 vTexCoord;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vTexCoord = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kPresentFragmentShader = R"(#version 330 core
in vec2 vTexCoord;
uniform sampler2D uFrame;
out vec4 fragColor;
void main() {
    fragColor = texture(uFrame, vTexCoord);
}
)";

// Returns the shader, or 0 on failure. The log is cut to 1023 characters, and a shader that fails
// is deleted here, so the caller only checks for 0.
GLuint CompileShader(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlPresentProgram: shader does not compile: %s", log);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

bool GlPresentProgram::Build() {
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kPresentVertexShader);
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kPresentFragmentShader);
    GLint ok = 0;
    if (vertex && fragment) {
        mProgram = glCreateProgram();
        glAttachShader(mProgram, vertex);
        glAttachShader(mProgram, fragment);
        glLinkProgram(mProgram);
        glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
    }
    // GL ignores a delete of 0, which is what a failed shader is. Shaders still attached to the
    // program are only flagged here and are freed with it.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    if (!ok) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlPresentProgram: shaders do not link");
        // Release copes with a partial build: it deletes a program that was made but did not link,
        // and GL ignores the vertex array and sampler, which are still 0.
        Release();
        return false;
    }
    glGenVertexArrays(1, &mVertexArray);
    glGenSamplers(1, &mSampler);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(mSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The nearest texel: a software rasteriser reads one instead of four.
    glSamplerParameteri(mSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(mSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlPresentProgram::Release() {
    glDeleteProgram(mProgram);
    glDeleteVertexArrays(1, &mVertexArray);
    glDeleteSamplers(1, &mSampler);
    mProgram = mVertexArray = mSampler = 0;
}

void GlPresentProgram::Draw(GLuint texture) {
    glUseProgram(mProgram);
    glBindVertexArray(mVertexArray);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindSampler(0, mSampler);
    // No attributes are read. For example, vertex 2 has corner (0,1), lands at clip (-1,1) and
    // samples texture coordinate (0,0).
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace display
