/*
 * Compiles five programs from one vertex source and one fragment source, each with a different set
 * of defines. Each draw is sent to the cheapest variant its states allow. Build links all five and
 * looks up every uniform location. Apply picks a variant with VariantOf, makes it current only
 * when it is not already, and sets every uniform. Any other code that makes a program current must
 * call ForgetCurrent first, because mCurrent remembers the last program made current. Build must
 * run before Apply.
 */
#include "platform/display/opengl/glprogram.h"

#include <SDL.h>

namespace display {

namespace {

// Targets hold their top row first and pixel centres lie on whole
// coordinates, so y is flipped and everything moves half a pixel.
const char* kVertexShader = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in uvec2 aColors;
layout(location = 2) in vec2 aTexCoord;
uniform int uKind;
uniform mat4 uMatrix;
uniform vec4 uViewport;
uniform vec4 uLitColor;
out vec4 vDiffuse;
flat out vec4 vDiffuseFlat;
out vec4 vSpecular;
flat out vec4 vSpecularFlat;
out vec2 vTexCoord;

vec4 Unpack(uint argb) {
    return vec4(float((argb >> 16) & 255u), float((argb >> 8) & 255u), float(argb & 255u), float(argb >> 24)) / 255.0;
}

void main() {
    vec4 clip;
    if (uKind == 1) {
        float w = aPosition.w > 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,
                        1.0 - (aPosition.y - uViewport.y) / uViewport.w * 2.0);
        clip = vec4(ndc * w, aPosition.z * w, w);
    } else {
        clip = uMatrix * vec4(aPosition.xyz, 1.0);
    }
    clip.z = 2.0 * clip.z - clip.w;
    clip.y = -clip.y;
    clip.xy += clip.w / uViewport.zw;
    gl_Position = clip;
    if (uKind == 2) {
        vDiffuse = uLitColor;
        vSpecular = vec4(0.0);
    } else {
        vDiffuse = Unpack(aColors.x);
        vSpecular = Unpack(aColors.y);
    }
    vDiffuseFlat = vDiffuse;
    vSpecularFlat = vSpecular;
    vTexCoord = aTexCoord;
}
)";

// MODULATE is the common stage (texel times Gouraud diffuse, no specular)
// without the general stage's selections, which a software rasteriser pays
// for on every pixel; WHITE leaves out a diffuse colour of 1.
const char* kFragmentShader = R"(
in vec4 vDiffuse;
flat in vec4 vDiffuseFlat;
in vec4 vSpecular;
flat in vec4 vSpecularFlat;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform int uColorArg1;
uniform int uColorArg2;
uniform int uColorOp;
uniform int uAlphaArg1;
uniform int uAlphaArg2;
uniform int uAlphaOp;
uniform vec4 uTextureFactor;
uniform float uAlphaRef;
uniform bool uSpecular;
uniform bool uGouraud;
out vec4 fragColor;

vec4 Arg(int arg, vec4 diffuse, vec4 texel) {
    int source = arg & 15;
    vec4 value = source == 2 ? texel : (source == 3 ? uTextureFactor : diffuse);
    return (arg & 16) != 0 ? vec4(1.0) - value : value;
}

void main() {
#ifdef MODULATE
#ifdef WHITE
    vec4 color = vec4(1.0);
#else
    vec4 color = vDiffuse;
#endif
#ifdef TEXTURED
    color *= texture(uTexture, vTexCoord);
#endif
#ifdef ALPHA_TEST
    if (floor(color.a * 255.0 + 0.5) < uAlphaRef) discard;
#endif
    fragColor = color;
#else
    vec4 diffuse = uGouraud ? vDiffuse : vDiffuseFlat;
    vec4 texel = uHasTexture ? texture(uTexture, vTexCoord) : vec4(1.0);
    vec3 color = Arg(uColorArg1, diffuse, texel).rgb;
    if (uColorOp == 0) color *= Arg(uColorArg2, diffuse, texel).rgb;
    float alpha = Arg(uAlphaArg1, diffuse, texel).a;
    if (uAlphaOp == 0) alpha *= Arg(uAlphaArg2, diffuse, texel).a;
    if (uSpecular) color = min(color + (uGouraud ? vSpecular : vSpecularFlat).rgb, vec3(1.0));
    if (floor(alpha * 255.0 + 0.5) < uAlphaRef) discard;
    fragColor = vec4(color, alpha);
#endif
}
)";

// Kept in the order of the Uniform enum, since Link stores each location at its enum index.
const char* kUniformNames[] = {"uKind", "uMatrix", "uViewport", "uLitColor", "uHasTexture", "uColorArg1",
                               "uColorArg2", "uColorOp", "uAlphaArg1", "uAlphaArg2", "uAlphaOp",
                               "uTextureFactor", "uAlphaRef", "uSpecular", "uGouraud"};

// #version has to come first, so the variant's defines are inserted between it and the shared
// source.
GLuint Compile(GLenum type, const char* defines, const char* source) {
    GLuint shader = glCreateShader(type);
    const char* parts[] = {"#version 330 core\n", defines, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = "";
        glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlProgram: shader does not compile: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Unpacks the same way as the shader's Unpack. For example, 0x80FF0000 becomes (1, 0, 0, 128/255).
void SetColor(GLint location, uint32_t argb) {
    glUniform4f(location, ((argb >> 16) & 255) / 255.0f, ((argb >> 8) & 255) / 255.0f, (argb & 255) / 255.0f,
                (argb >> 24) / 255.0f);
}

}  // namespace

// The variant a draw's states can use.
GlProgram::Variant GlProgram::VariantOf(const Inputs& inputs) {
    // Either argument counts as diffuse when it is the diffuse or the current value. The stage
    // qualifies only when colour and alpha both multiply the texture by that diffuse value.
    const DrawStates& states = *inputs.states;
    const StageState& stage = states.stage;
    auto isDiffuse = [](uint32_t arg) { return arg == kArgDiffuse || arg == kArgCurrent; };
    bool modulates = stage.colorArg1 == kArgTexture && isDiffuse(stage.colorArg2) &&
                     stage.colorOp == StageOp::Modulate && stage.alphaArg1 == kArgTexture &&
                     isDiffuse(stage.alphaArg2) && stage.alphaOp == StageOp::Modulate;
    // Any other stage, flat shading or specular needs the general program, which picks arguments,
    // operations and the flat or smooth colours through uniforms.
    if (!modulates || !states.gouraud || states.specularEnable) {
        return Variant::General;
    }
    // With no texture, the general program's texel is 1, so texture times diffuse reduces to the
    // diffuse colour, which is what the untextured variant gives.
    if (!inputs.hasTexture) return Variant::Untextured;
    if (!TestChangesNothing(states)) return Variant::Textured;
    // Once the alpha test can be skipped, a diffuse colour known to be opaque white also drops the
    // multiply. In that case each texel passes through unchanged.
    return inputs.diffuseWhite ? Variant::TexelsAsTheyAre : Variant::TexturedUntested;
}

// Under alpha blending a pixel of alpha 0 leaves the target as it was, so a
// test that only drops those need not run, unless it keeps depth unwritten.
bool GlProgram::TestChangesNothing(const DrawStates& states) {
    // A disabled test discards nothing.
    if (!states.alphaTestEnable) return true;
    bool blendsByAlpha = states.blendEnable && states.srcBlend == Blend::SrcAlpha &&
                         states.destBlend == Blend::InvSrcAlpha;
    // An alphaRef of 0 or 1 discards only pixels whose rounded alpha is 0. Under source-alpha
    // blending those leave the colour unchanged, but with depth writes on they would still write
    // depth. For that reason, depth writing keeps the test.
    return blendsByAlpha && states.alphaRef <= 1 && !(states.zEnable && states.zWrite);
}

void GlProgram::Release() {
    // GL ignores a delete of 0, so this also works after a Build that failed partway. Clearing
    // mCurrent makes the next Apply call glUseProgram again.
    for (Linked& linked : mPrograms) {
        glDeleteProgram(linked.program);
        linked.program = 0;
    }
    mCurrent = nullptr;
}

bool GlProgram::Build() {
    // The entries follow the order of Variant, because Apply indexes mPrograms by the variant's
    // number: General, then Textured, Untextured, TexturedUntested and TexelsAsTheyAre.
    const char* defines[kVariantCount] = {"", "#define MODULATE\n#define TEXTURED\n#define ALPHA_TEST\n",
                                          "#define MODULATE\n#define ALPHA_TEST\n",
                                          "#define MODULATE\n#define TEXTURED\n",
                                          "#define MODULATE\n#define TEXTURED\n#define WHITE\n"};
    for (int i = 0; i < kVariantCount; ++i) {
        if (!Link(defines[i], mPrograms[i])) {
            // The variants that linked before the failure are deleted, so a failed Build holds no
            // programs.
            Release();
            return false;
        }
    }
    return true;
}

bool GlProgram::Link(const char* defines, Linked& linked) {
    // The vertex shader is compiled again for every variant.
    GLuint vertex = Compile(GL_VERTEX_SHADER, "", kVertexShader);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, kFragmentShader);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // The shaders were deleted right after linking, so they stay only while the program holds
    // them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "GlProgram: shaders do not link");
        glDeleteProgram(program);
        return false;
    }
    linked.program = program;
    // A uniform that a variant's shaders do not use gets location -1. GL ignores uniform calls at
    // -1, so Apply can set all fifteen on any variant.
    for (int i = 0; i < kUniformCount; ++i) linked.uniforms[i] = glGetUniformLocation(program, kUniformNames[i]);
    return true;
}

void GlProgram::Apply(const Inputs& inputs) {
    const Linked& linked = mPrograms[static_cast<int>(VariantOf(inputs))];
    // This skips glUseProgram when the same variant serves consecutive draws.
    if (mCurrent != &linked) {
        glUseProgram(linked.program);
        mCurrent = &linked;
    }
    const GLint* uniforms = linked.uniforms;
    const DrawStates& states = *inputs.states;
    // The vertex shader treats kind 1 as pre-transformed and kind 2 as using uLitColor, so
    // VertexKind's numbers must match those values.
    glUniform1i(uniforms[kKind], static_cast<int>(inputs.kind));
    // GL_FALSE means no transpose, so the 16 floats of m are read column by column.
    glUniformMatrix4fv(uniforms[kMatrix], 1, GL_FALSE, inputs.matrix.m);
    glUniform4f(uniforms[kViewport], static_cast<float>(inputs.viewport.x), static_cast<float>(inputs.viewport.y),
                static_cast<float>(inputs.viewport.width), static_cast<float>(inputs.viewport.height));
    glUniform4fv(uniforms[kLitColor], 1, inputs.litColor);
    glUniform1i(uniforms[kHasTexture], inputs.hasTexture);
    // The shader's Arg reads the low four bits as the source (2 is the texel, 3 the texture
    // factor, anything else diffuse) and bit 16 as "one minus". An operation of 0 multiplies the
    // two arguments, and any other operation keeps the first.
    glUniform1i(uniforms[kColorArg1], static_cast<int>(states.stage.colorArg1));
    glUniform1i(uniforms[kColorArg2], static_cast<int>(states.stage.colorArg2));
    glUniform1i(uniforms[kColorOp], static_cast<int>(states.stage.colorOp));
    glUniform1i(uniforms[kAlphaArg1], static_cast<int>(states.stage.alphaArg1));
    glUniform1i(uniforms[kAlphaArg2], static_cast<int>(states.stage.alphaArg2));
    glUniform1i(uniforms[kAlphaOp], static_cast<int>(states.stage.alphaOp));
    SetColor(uniforms[kTextureFactor], states.textureFactor);
    // When the test is off, -1 is sent. A rounded alpha is never below -1, so nothing is
    // discarded. With a reference of 128, an alpha of 0.5 rounds to 128 and is kept, while 0.498
    // rounds to 127 and is discarded.
    glUniform1f(uniforms[kAlphaRef], states.alphaTestEnable ? static_cast<float>(states.alphaRef) : -1.0f);
    glUniform1i(uniforms[kSpecular], states.specularEnable);
    glUniform1i(uniforms[kGouraud], states.gouraud);
}

}  // namespace display
