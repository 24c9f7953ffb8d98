// Rewriting a file so that a crash or a failed write never leaves it half written.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <functional>
#include <string>

namespace os {

// Flushes an open file or folder to disk: fsync(2) or a stand-in with its
// calling convention.
using SyncStep = std::function<int(int fd)>;

// Writes the bytes to a new temporary file in the same folder, flushes it to
// disk, renames it over path and flushes the folder, so that the new name
// lasts through a crash. On failure the old file is left as it was, the
// temporary file is removed and error (when given) says what failed.
// Temporary files of the same target left by an interrupted call of an
// earlier process (path + "." + six letters or digits) are removed first, at
// the process's first call for that path.
bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* error = nullptr,
                 const SyncStep& sync = ::fsync);

// Makes a hard link: link(2) or a stand-in with its calling convention.
using LinkStep = std::function<int(const char* path, const char* newPath)>;

// Gives the file at path the second name copy, replacing a file there, so
// that after a ReplaceFile of path the old contents stay at copy; where the
// link step fails, writes a copy of the bytes instead. A file already at copy
// is replaced only by a whole new one: on failure it stays as it was and
// error (when given) says what failed. True, doing nothing, when path does
// not exist or copy is already a second name of it.
bool KeepAsCopy(const std::string& path, const std::string& copy, std::string* error = nullptr,
                const LinkStep& link = ::link, const SyncStep& sync = ::fsync);

// Renames path to newPath, replacing a file there, and flushes the folder.
bool MoveFile(const std::string& path, const std::string& newPath, std::string* error = nullptr,
              const SyncStep& sync = ::fsync);

}  // namespace os
