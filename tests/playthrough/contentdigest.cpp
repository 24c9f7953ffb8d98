#include "tests/playthrough/contentdigest.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// What cannot change how a day plays: the player-visible texts, pictures,
// sounds, fonts and the texts beside them. Everything else counts, a new
// kind of content too.
const char* const kUnplayedFolder = "strings";
const char* const kUnplayedExtensions[] = {".png", ".jpg", ".jpeg", ".ogg", ".wav", ".mvec", ".txt", ".html"};

bool CanPlay(const std::filesystem::path& name) {
    if (*name.begin() == kUnplayedFolder) return false;
    const std::string extension = name.extension().string();
    return std::find(std::begin(kUnplayedExtensions), std::end(kUnplayedExtensions), extension) ==
           std::end(kUnplayedExtensions);
}

// 64-bit FNV-1a: a byte changed anywhere changes the digest.
constexpr uint64_t kDigestBasis = 14695981039346656037ull;
constexpr uint64_t kDigestPrime = 1099511628211ull;

void DigestBytes(uint64_t& digest, const std::string& bytes) {
    for (unsigned char byte : bytes) {
        digest ^= byte;
        digest *= kDigestPrime;
    }
}

std::string ReadWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files of the content that can play, by their names under the folder.
std::vector<std::filesystem::path> PlayedFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file() && CanPlay(entry.path().lexically_relative(folder))) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::filesystem::path ContentFolder() {
    return VANDERMOOT_CONTENT;
}

std::string ContentDigest(const std::filesystem::path& folder) {
    uint64_t digest = kDigestBasis;
    for (const std::filesystem::path& file : PlayedFiles(folder)) {
        // The name and the length first: bytes moved between files count.
        const std::string bytes = ReadWhole(file);
        DigestBytes(digest, file.lexically_relative(folder).generic_string() + '\0' + std::to_string(bytes.size()) + '\0');
        DigestBytes(digest, bytes);
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

std::filesystem::path DigestFileOf(const std::filesystem::path& kept) {
    std::filesystem::path file = kept;
    return file.replace_extension(".digest");
}

std::string RecordedDigest(const std::filesystem::path& kept) {
    std::string digest = ReadWhole(DigestFileOf(kept));
    while (!digest.empty() && (digest.back() == '\n' || digest.back() == '\r')) digest.pop_back();
    return digest;
}

bool RecordDigest(const std::filesystem::path& kept, const std::string& digest, std::string& error) {
    std::ofstream out(DigestFileOf(kept), std::ios::binary | std::ios::trunc);
    out << digest << '\n';
    out.close();
    if (out) return true;
    error = "the digest could not be written beside " + kept.string();
    return false;
}
