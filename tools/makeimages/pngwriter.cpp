/*
 * Encodes an 8-bit RGBA buffer as a PNG through libpng, into a ".part" file beside the target that
 * is then renamed into place. WritePng checks the buffer's size, creates the folder and opens the
 * part file. WriteRows does the encoding, and WritePng then closes and renames the file. On any
 * failure it prints a message and removes the part file.
 */
#include "tools/makeimages/pngwriter.h"

#include <png.h>

#include <cstdio>
#include <filesystem>

namespace makeimages {

namespace {

// Every pixel's alpha is 255.
bool IsOpaque(const std::vector<unsigned char>& rgba) {
    // Alpha is every fourth byte, starting at index 3; an empty buffer counts as opaque.
    for (size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 0xFF) return false;
    }
    return true;
}

bool WriteRows(FILE* file, int width, int height, const std::vector<unsigned char>& rgba) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // libpng reports its errors by a jump back to here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // An opaque image goes without an alpha channel, so the game knows it
    // hides what lies behind it.
    bool opaque = IsOpaque(rgba);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The rows keep their fourth byte, which the file leaves out.
    if (opaque) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) {
        // Rows lie width * 4 bytes apart, computed in size_t so the offset does not overflow int;
        // width 56 puts row 2 at byte 448.
        png_write_row(png, rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    // The size check is done in size_t: a 56 x 100 image must bring exactly 22400 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        std::fprintf(stderr, "makeimages: %s: the pixels do not fill %dx%d\n", path.c_str(), width, height);
        return false;
    }
    std::error_code error;
    // A failure to create the folder is not reported here; it shows up when fopen fails.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "makeimages: cannot write %s\n", temporary.c_str());
        return false;
    }
    bool written = WriteRows(file, width, height, rgba);
    // The file is closed even when WriteRows failed, and a failed close also fails the write,
    // since buffered bytes may not have reached the file.
    written = std::fclose(file) == 0 && written;
    // Only a complete file is renamed over path, so an earlier image at path stays in place until
    // the new one is whole.
    if (written) std::filesystem::rename(temporary, path, error);
    if (!written || error) {
        std::fprintf(stderr, "makeimages: cannot write %s\n", path.c_str());
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

}  // namespace makeimages
