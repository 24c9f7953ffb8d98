// Shared by the XML fuzz targets: a document's bytes in the compressed
// "ZXML" form, so each input is also read through the inflating path.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

// A 512-byte window and the smallest match tables: a zlib stream all the
// same. Its state is made once per process and reset for every input, which
// leaves each input's bytes as a fresh stream would make them.
inline bool DeflateSmall(const std::string& plain, std::string& packed) {
    static z_stream* stream = [] {
        auto* made = new z_stream{};
        return deflateInit2(made, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 9, 1, Z_DEFAULT_STRATEGY) == Z_OK ? made : nullptr;
    }();
    if (stream == nullptr || deflateReset(stream) != Z_OK) return false;
    packed.assign(deflateBound(stream, plain.size()), '\0');
    stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream->avail_in = static_cast<uInt>(plain.size());
    stream->next_out = reinterpret_cast<Bytef*>(packed.data());
    stream->avail_out = static_cast<uInt>(packed.size());
    bool done = deflate(stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(stream->total_out);
    return done;
}

// Magic, the two lengths, the deflated stream; empty when deflating fails.
inline std::string ZxmlBytes(const std::string& plain) {
    std::string packed;
    if (!DeflateSmall(plain, packed)) return std::string();
    std::string file = "ZXML";
    for (uint32_t length : {static_cast<uint32_t>(packed.size()), static_cast<uint32_t>(plain.size())}) {
        for (int i = 0; i < 4; ++i) file += static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return file + packed;
}
