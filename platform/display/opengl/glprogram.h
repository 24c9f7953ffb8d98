// The shader programs of the GL device: vertex kinds, the texture stage,
// specular, flat shading and the alpha test are chosen by uniforms; the
// common stage (texel times diffuse) has programs of its own without the
// general stage's choices.
#pragma once

#include <epoxy/gl.h>

#include "platform/display/types.h"

namespace display {

class GlProgram {
public:
    // Compiles and links; false (with a log line) on failure.
    bool Build();
    // Deletes the programs; the context must still be current.
    void Release();

    // Uniforms of one draw call.
    struct Inputs {
        VertexKind kind = VertexKind::Transformed;
        Matrix matrix;  // world x view x projection
        Viewport viewport;
        float litColor[4] = {0, 0, 0, 1};
        bool hasTexture = false;
        // Every vertex's diffuse colour is opaque white.
        bool diffuseWhite = false;
        const DrawStates* states = nullptr;
    };
    // Makes the program the inputs need current and sets its uniforms.
    void Apply(const Inputs& inputs);
    // Whether the inputs' program puts each texel as it is.
    static bool PutsTexelsAsTheyAre(const Inputs& inputs) { return VariantOf(inputs) == Variant::TexelsAsTheyAre; }
    // Another program was made current: the next Apply makes its own so.
    void ForgetCurrent() { mCurrent = nullptr; }

private:
    enum class Variant { General, Textured, Untextured, TexturedUntested, TexelsAsTheyAre };
    static constexpr int kVariantCount = 5;
    enum Uniform {
        kKind, kMatrix, kViewport, kLitColor, kHasTexture, kColorArg1, kColorArg2, kColorOp, kAlphaArg1,
        kAlphaArg2, kAlphaOp, kTextureFactor, kAlphaRef, kSpecular, kGouraud, kUniformCount
    };
    struct Linked {
        GLuint program = 0;
        GLint uniforms[kUniformCount] = {};
    };
    static Variant VariantOf(const Inputs& inputs);
    static bool TestChangesNothing(const DrawStates& states);
    bool Link(const char* defines, Linked& linked);

    Linked mPrograms[kVariantCount];
    const Linked* mCurrent = nullptr;
};

}  // namespace display
