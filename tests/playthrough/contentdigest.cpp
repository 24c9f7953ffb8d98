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

// The generated animations that set what plays: the machines' and the
// stations' set how long each works; the idles' lengths, the customers' and
// the player's, set when the next wait or idle is drawn from the game's one
// random stream, which also draws the orders and the arrivals. The others
// set only looks: the walk cycles, the mood bubbles, the menu card, the
// customers' bodies, the back wall's clock and steam.
struct GeneratedThatPlays {
    const char* folder;
    const char* namePart;
};
const GeneratedThatPlays kGeneratedThatPlay[] = {
    {"shop/machines", ""},
    {"shop/stations", ""},
    {"anim/machines", ""},
    {"shop/customers", "_idle_"},
    {"shop/player", "idle_"},
};

bool IsGeneratedThatPlays(const std::filesystem::path& name) {
    const std::string path = name.generic_string();
    const std::string file = name.filename().string();
    return CanPlay(name) && std::any_of(std::begin(kGeneratedThatPlay), std::end(kGeneratedThatPlay), [&](const auto& kind) {
               return path.starts_with(std::string(kind.folder) + '/') && file.find(kind.namePart) != std::string::npos;
           });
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

// The names under the folder of its files that pass the test.
template <typename Test>
std::vector<std::filesystem::path> FilesUnder(const std::filesystem::path& folder, Test passes) {
    std::vector<std::filesystem::path> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        std::filesystem::path name = entry.path().lexically_relative(folder);
        if (entry.is_regular_file() && passes(name)) names.push_back(name);
    }
    return names;
}

// The names of the content's files that can play, with the generated ones
// that do, in order. The names come from the content's folder but for the
// generated kinds that play: an old built folder keeps copies of files since
// taken out of the content.
std::vector<std::filesystem::path> PlayedFiles(const std::filesystem::path& folder, const std::filesystem::path& built) {
    std::vector<std::filesystem::path> names = FilesUnder(folder, CanPlay);
    for (std::filesystem::path& name : FilesUnder(built, IsGeneratedThatPlays)) {
        if (!std::filesystem::exists(folder / name)) names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The file as the game reads it: a generator may have written over the copy.
std::string PlayedBytes(const std::filesystem::path& folder, const std::filesystem::path& built,
                        const std::filesystem::path& name) {
    return ReadWhole(std::filesystem::exists(built / name) ? built / name : folder / name);
}

}  // namespace

std::filesystem::path ContentFolder() {
    return VANDERMOOT_CONTENT;
}

std::filesystem::path BuiltContentFolder() {
    return VANDERMOOT_ASSETS;
}

std::string ContentDigest(const std::filesystem::path& folder, const std::filesystem::path& built) {
    uint64_t digest = kDigestBasis;
    for (const std::filesystem::path& name : PlayedFiles(folder, built)) {
        // The name and the length first: bytes moved between files count.
        const std::string bytes = PlayedBytes(folder, built, name);
        DigestBytes(digest, name.generic_string() + '\0' + std::to_string(bytes.size()) + '\0');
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
