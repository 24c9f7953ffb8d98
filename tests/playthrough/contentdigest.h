// The digest of the game's content that a player's file was kept on: all
// that may decide how a story plays (the levels and their goals, the
// locations' catalogues, episodes and side goals, the scripts, the machines'
// and stations' animations that set how long they work, the named values,
// the floor's walking graph, and whatever content comes next). A kept file
// records it beside itself: one kept on other content no longer stands for
// the player the story makes, and is kept again.
#pragma once

#include <filesystem>
#include <string>

// The content's folder in the source tree.
std::filesystem::path ContentFolder();
// The content as the game reads it: the build's copies of the content's
// files, some written over by the build's generators, and the files those
// generators add.
std::filesystem::path BuiltContentFolder();
// Sixteen hex digits over the names and bytes of the content's files under
// the folder, each as built when the built folder holds it, and of the built
// animations that set what plays (the machines', the stations' and the
// idles) that the folder does not hold, in the order of their names; the
// player-visible texts, pictures, sounds and fonts left out. A missing
// folder gives the digest of nothing.
std::string ContentDigest(const std::filesystem::path& folder, const std::filesystem::path& built);
// The file beside the kept one that holds its digest.
std::filesystem::path DigestFileOf(const std::filesystem::path& kept);
// The digest recorded beside the kept file; empty when none is.
std::string RecordedDigest(const std::filesystem::path& kept);
// False, with the reason, when the record cannot be written.
bool RecordDigest(const std::filesystem::path& kept, const std::string& digest, std::string& error);
