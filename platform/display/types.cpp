/*
 * Helpers over the plain records: the 32-bit log code of each result, the product of two 4x4
 * matrices stored row after row, and one 8-bit colour channel scaled to 0..1.
 */
#include "platform/display/types.h"

namespace display {

uint32_t ResultCode(Result result) {
    switch (result) {
        case Result::Ok: return 0;
        case Result::Failed: return 0x80004005;
        case Result::InvalidArgument: return 0x80070057;
        case Result::NoObject: return 0x80004003;
        case Result::OutOfVideoMemory: return 0x8876017C;
        case Result::SurfaceLost: return 0x887601C2;
        case Result::StillDrawing: return 0x8876021C;
        case Result::WrongMode: return 0x8876024B;
        case Result::NoExclusiveMode: return 0x887600E1;
        case Result::ExclusiveModeAlreadySet: return 0x88760245;
        case Result::UnsupportedMode: return 0x8876024E;
        case Result::CurrentlyNotAvailable: return 0x88760028;
        case Result::SceneEndFailed: return 0x887602FB;
    }
    // Reached only for a value outside the enumerators, which is logged with the same code as
    // Failed.
    return 0x80004005;
}

Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0;
            // Row of a times column of b; with row-vector points, p times the product applies a
            // first and then b.
            for (int k = 0; k < 4; ++k) sum += a.m[row * 4 + k] * b.m[k * 4 + column];
            product.m[row * 4 + column] = sum;
        }
    }
    return product;
}

float Channel(uint32_t argb, int shift) {
    // The shift picks the channel: shift 16 of 0x80FF4000 takes 0xFF, giving 1.0.
    return ((argb >> shift) & 255) / 255.0f;
}

}  // namespace display
