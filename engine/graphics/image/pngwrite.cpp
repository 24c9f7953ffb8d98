/*
 * Writes a 32-bit BGRA pixel buffer to a PNG file through stdio and libpng. SavePng opens the
 * file, creates the write and info structs and a row pointer for each image row, then runs Encode.
 * Libpng errors in Encode are logged by OnWriteError, which longjmps back to its setjmp. The
 * structs are destroyed and the file closed on every path after opening, and success needs both a
 * full encode and a clean close.
 */
#include "graphics/image/pngwrite.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "foundation/log/debuglog.h"

namespace {

// What one encode owns; the error path jumps back into Encode.
struct PngEncode {
    const std::string* path = nullptr;
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
};

[[noreturn]] void OnWriteError(png_structp png, png_const_charp message) {
    const PngEncode* encode = static_cast<const PngEncode*>(png_get_error_ptr(png));
    DebugLog("SavePng: %s: %s", encode->path->c_str(), message);
    png_longjmp(png, 1);
}

bool Encode(PngEncode& encode, const std::vector<png_bytep>& rows, int width, int height) {
    if (setjmp(png_jmpbuf(encode.png))) return false;
    png_init_io(encode.png, encode.file);
    png_set_IHDR(encode.png, encode.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(encode.png, encode.info);
    // Tells libpng the rows hold blue, green, red, alpha, which it reorders into the file's RGBA.
    png_set_bgr(encode.png);
    png_write_image(encode.png, const_cast<png_bytepp>(rows.data()));
    png_write_end(encode.png, nullptr);
    return true;
}

}  // namespace

bool SavePng(const std::string& path, const uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0) return false;
    PngEncode encode;
    encode.path = &path;
    encode.file = std::fopen(path.c_str(), "wb");
    if (!encode.file) {
        DebugLog("SavePng: cannot write %s", path.c_str());
        return false;
    }
    encode.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encode, OnWriteError, nullptr);
    encode.info = encode.png ? png_create_info_struct(encode.png) : nullptr;
    // The rows point straight into the caller's buffer, exactly width pixels apart, with no
    // padding between rows.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<size_t>(y)] =
            reinterpret_cast<png_bytep>(const_cast<uint32_t*>(pixels + static_cast<size_t>(y) * width));
    }
    // Encode is skipped when either struct could not be made; info is null whenever png is.
    bool written = encode.info && Encode(encode, rows, width, height);
    png_destroy_write_struct(encode.png ? &encode.png : nullptr, encode.info ? &encode.info : nullptr);
    // The close can fail when buffered data does not flush, which also fails the save.
    bool closed = std::fclose(encode.file) == 0;
    return written && closed;
}
