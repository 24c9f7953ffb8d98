// The ways a saved file of the player's is found damaged: cut, with flipped
// or appended bytes, empty, or a folder in its place.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct DamagedFile {
    const char* name;
    std::string bytes;
    bool folder = false;  // a folder with a file inside stands in the file's place

    // Puts this damage at path, replacing what is there.
    void WriteAt(const std::filesystem::path& path) const {
        std::filesystem::remove_all(path);
        if (folder) {
            std::filesystem::create_directories(path);
            std::ofstream(path / "inside") << "x";
        } else {
            std::ofstream(path, std::ios::binary) << bytes;
        }
    }
    // Whether what stands at path is this damage.
    bool IsAt(const std::filesystem::path& path) const {
        if (folder) return std::filesystem::exists(path / "inside");
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {}) == bytes && !std::filesystem::is_directory(path);
    }
};

// The first and a middle byte flip, which no sound file survives.
inline std::vector<DamagedFile> DamagedVersionsOf(const std::string& good) {
    std::string flipped = good;
    flipped[0] ^= 0x20;
    flipped[good.size() / 2] ^= 0x01;
    return {
        {"cut in half", good.substr(0, good.size() / 2)},
        {"flipped bytes", flipped},
        {"appended bytes", good + "12345"},
        {"empty", ""},
        {"a folder", "", true},
    };
}
