// Rewriting a file so that a crash or a failed write never leaves it half written.
#pragma once

#include <cstddef>
#include <string>

namespace os {

// Writes the bytes to a new temporary file in the same folder, flushes it to
// disk and renames it over path. On failure the old file is left as it was,
// the temporary file is removed and error (when given) says what failed.
// Temporary files of the same target left by an interrupted call of an
// earlier process (path + "." + six letters or digits) are removed first, at
// the process's first call for that path.
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* error = nullptr);

// Gives the file at path the second name copy, replacing a file there, so
// that after a ReplaceFile of path the old contents stay at copy. True, doing
// nothing, when path does not exist.
bool KeepAsCopy(const std::string& path, const std::string& copy, std::string* error = nullptr);

// Renames path to newPath, replacing a file there.
bool MoveFile(const std::string& path, const std::string& newPath, std::string* error = nullptr);

}  // namespace os
