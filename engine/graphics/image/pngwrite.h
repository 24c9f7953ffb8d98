// Writes 32-bit pixels (blue, green, red, alpha in memory order, rows top
// down) to a PNG file on the disk: pictures saved for diagnosis.
#pragma once

#include <cstdint>
#include <string>

// False, with a log line, when the file cannot be written.
bool SavePng(const std::string& path, const uint32_t* pixels, int width, int height);
