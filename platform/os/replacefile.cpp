#include "platform/os/replacefile.h"

#include "platform/os/directory.h"
#include "platform/os/readonlyfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os {

namespace {

bool Fail(const std::string& step, const std::string& path, std::string* error) {
    if (error) {
        *error = std::string(step) + " " + path + ": " + std::strerror(errno);
    }
    return false;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Whether a folder entry is a temporary file of the target: its name, a dot
// and the six letters or digits that mkstemp puts in place of "XXXXXX".
bool IsTemporaryOf(const std::string& entry, const std::string& target) {
    const size_t suffix = 7;
    if (entry.size() != target.size() + suffix || entry.compare(0, target.size(), target) != 0 ||
        entry[target.size()] != '.') {
        return false;
    }
    return std::all_of(entry.end() - (suffix - 1), entry.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A save killed between creating and renaming its temporary file leaves it
// behind. Only a process that died leaves one, so a process removes them at
// its first save of each target.
bool FirstSaveOf(const std::string& path) {
    static std::mutex mutex;
    static std::set<std::string> saved;
    std::lock_guard<std::mutex> lock(mutex);
    return saved.insert(path).second;
}

std::string ContainingFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

void RemoveStaleTemporaries(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder = ContainingFolder(path);
    const std::string target = slash == std::string::npos ? path : path.substr(slash + 1);
    DirectoryIterator it;
    if (!it.Open(folder)) {
        return;
    }
    std::string name;
    while (it.Next(name, nullptr)) {
        if (IsTemporaryOf(name, target)) {
            ::unlink((folder + "/" + name).c_str());
        }
    }
}

void RemoveStaleTemporariesOnce(const std::string& path) {
    if (FirstSaveOf(path)) {
        RemoveStaleTemporaries(path);
    }
}

// A new file named target + "." + six letters or digits, open for writing;
// -1 when it cannot be made.
int CreateTemporary(const std::string& target, std::string& temporary) {
    std::string pattern = target + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    temporary = name.data();
    return fd;
}

// A renamed file's new name lasts through a crash once its folder is on
// disk. The name is in place either way: a folder that cannot be flushed
// (some file systems refuse) is left to the system's own writing.
void SyncFolderOf(const std::string& path, const SyncStep& sync) {
    int fd = ::open(ContainingFolder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    sync(fd);
    ::close(fd);
}

bool RenameOver(const std::string& temporary, const std::string& target, const std::string& step,
                std::string* error, const SyncStep& sync) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        int renameErrno = errno;
        ::unlink(temporary.c_str());
        errno = renameErrno;
        return Fail(step, target, error);
    }
    SyncFolderOf(target, sync);
    return true;
}

// Reads the whole file and writes it out as copy, replacing copy whole.
bool CopyBytes(const std::string& path, const std::string& copy, std::string* error, const SyncStep& sync) {
    ReadOnlyFile file;
    if (!file.Open(path)) {
        return Fail("cannot read", path, error);
    }
    std::vector<unsigned char> bytes(file.Size());
    if (file.ReadAt(0, bytes.data(), bytes.size()) != static_cast<long>(bytes.size())) {
        return Fail("cannot read", path, error);
    }
    return ReplaceFile(copy, bytes.data(), bytes.size(), error, sync);
}

// A kill between making the second name and renaming it leaves the copy a
// second name of the file itself.
bool IsSameFile(const struct stat& info, const std::string& other) {
    struct stat otherInfo;
    return ::stat(other.c_str(), &otherInfo) == 0 && otherInfo.st_dev == info.st_dev && otherInfo.st_ino == info.st_ino;
}

}  // namespace

bool ReplaceFile(const std::string& path, const void* data, size_t size, std::string* error, const SyncStep& sync) {
    RemoveStaleTemporariesOnce(path);
    std::string temporary;
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) {
        return Fail("cannot create a temporary file for", path, error);
    }
    ::fchmod(fd, 0644);
    bool written = WriteAll(fd, static_cast<const unsigned char*>(data), size) && sync(fd) == 0;
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        errno = writeErrno;
        return Fail("cannot write", temporary, error);
    }
    return RenameOver(temporary, path, "cannot rename the temporary file over", error, sync);
}

// The second name is made under a temporary name and renamed over the old
// copy, so the old copy stays until the new one is whole.
bool KeepAsCopy(const std::string& path, const std::string& copy, std::string* error, const LinkStep& link,
                const SyncStep& sync) {
    struct stat info;
    bool found = ::stat(path.c_str(), &info) == 0;
    if (!found && errno == ENOENT) {
        return true;
    }
    // Renaming one name of a file over another does nothing: the second
    // name made now would stay behind.
    if (found && IsSameFile(info, copy)) {
        return true;
    }
    RemoveStaleTemporariesOnce(copy);
    std::string temporary;
    int fd = CreateTemporary(copy, temporary);
    if (fd < 0) {
        return Fail("cannot create a temporary file for", copy, error);
    }
    // A link is made only under a name that does not exist: the free name
    // mkstemp found is given back for it.
    ::close(fd);
    ::unlink(temporary.c_str());
    if (link(path.c_str(), temporary.c_str()) != 0) {
        // FAT and exFAT media and some network shares refuse hard links.
        return CopyBytes(path, copy, error, sync);
    }
    return RenameOver(temporary, copy, "cannot keep a copy of " + path + " as", error, sync);
}

bool MoveFile(const std::string& path, const std::string& newPath, std::string* error, const SyncStep& sync) {
    if (std::rename(path.c_str(), newPath.c_str()) != 0) {
        return Fail("cannot rename " + path + " to", newPath, error);
    }
    SyncFolderOf(newPath, sync);
    if (ContainingFolder(path) != ContainingFolder(newPath)) {
        SyncFolderOf(path, sync);
    }
    return true;
}

}  // namespace os
