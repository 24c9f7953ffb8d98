/*
 * Fills a TProgramFolders record in two stages. ReadProgramFolders takes the executable's path and
 * the start-up folder, enters the executable's folder, and points every data folder at it.
 * SetUpDataFolders later replaces those with the per-user, common and desktop folders that the
 * data-folder queries return. AskFolder wraps each query with one retry on a larger buffer, and
 * WithoutTrailingSlash trims what comes back.
 */
#include "runtime/driverfolders.h"

#include <string>

#include "foundation/files/datafolders.h"
#include "foundation/log/debuglog.h"
#include "platform/os/paths.h"
#include "platform/os/programpath.h"

namespace {

// One of the data-folder queries: (buffer, size) -> 0 when written, the
// length needed when the buffer is too small, -1 on failure.
template <typename Query>
TString AskFolder(Query query) {
    // Starts with 256 bytes; a longer path makes the query answer with the length it needs
    // instead.
    std::string buffer(256, '\0');
    int result = query(buffer.data(), static_cast<int>(buffer.size()));
    // E.g. a result of 300 makes a 301-byte buffer, room for the terminating zero, and the query
    // is asked once more.
    if (result > 0) {
        buffer.assign(static_cast<size_t>(result) + 1, '\0');
        result = query(buffer.data(), static_cast<int>(buffer.size()));
    }
    // Only 0 counts as success: -1, or a second too-small answer, gives an empty TString, which
    // callers take as no folder.
    return result == 0 ? TString(buffer.c_str()) : TString();
}

TString WithoutTrailingSlash(const TString& folder) {
    int length = folder.Length();
    // Only one slash is removed, so "a//" becomes "a/"; a lone "/" is kept because the length must
    // exceed 1.
    return length > 1 && folder.CharAt(length - 1) == '/' ? folder.SubString(0, length - 1) : folder;
}

TString DataFolder(const TString& gameName, bool allUsers) {
    // gameName is captured by reference, which is sound because the lambda runs only inside
    // AskFolder.
    return WithoutTrailingSlash(AskFolder([&](char* buffer, int size) {
        return GetDataFolderPath(gameName.c_str(), buffer, size, allUsers);
    }));
}

}  // namespace

bool ReadProgramFolders(TProgramFolders& folders) {
    std::string path = os::ExecutablePath();
    if (path.empty()) {
        DebugLog("Error: the program's own path cannot be read");
        return false;
    }
    folders.executablePath = path.c_str();
    folders.executableFolder = os::FolderOf(path).c_str();
    folders.startupFolder = os::WorkingFolder().c_str();
    // Relies on executableFolder ending in "/".
    folders.assetFolder = folders.executableFolder + "assets/";
    folders.userFolder = folders.commonFolder = folders.desktopFolder = folders.executableFolder;
    // A failed change is logged but the function still returns true, with every path already
    // filled in.
    if (!os::ChangeWorkingFolder(folders.executableFolder.c_str())) {
        DebugLog("Error: cannot enter the program's folder %s", folders.executableFolder.c_str());
    }
    return true;
}

bool IsFolderWritable(const TString& folder) { return os::PathAccessible(folder.c_str(), true); }

// A user folder that cannot be written stays behind "user:" all the same:
// what was saved in it can still be read.
void SetUpDataFolders(TProgramFolders& folders, const TString& gameName, TFolderWriteCheck canWrite) {
    folders.userFolder = DataFolder(gameName, false);
    // On an empty or unwritable user folder, userFolder keeps what DataFolder returned and
    // unusableUserFolder records where it was wanted.
    if (folders.userFolder.Length() == 0 || !canWrite(folders.userFolder)) {
        folders.unusableUserFolder = WithoutTrailingSlash(GetWantedUserFolder(gameName.c_str()));
    }
    TString common = DataFolder(gameName, true);
    // The fallback is userFolder, which may itself be empty.
    folders.commonFolder = common.Length() > 0 && canWrite(common) ? common : folders.userFolder;
    // The desktop path is not trimmed, so it may keep its trailing slash.
    TString desktop = AskFolder(GetDesktopPath);
    folders.desktopFolder = desktop.Length() > 0 ? desktop : folders.userFolder;
}

bool SwitchWorkingFolder(const TString& folder) {
    DebugLog("Switching current directory to: %s", folder.c_str());
    if (os::ChangeWorkingFolder(folder.c_str())) return true;
    DebugLog("Error: cannot switch to %s; the working folder stays %s", folder.c_str(), os::WorkingFolder().c_str());
    return false;
}
