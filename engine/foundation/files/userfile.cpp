#include "foundation/files/userfile.h"

#include <cstdio>
#include <utility>

#include "foundation/log/debuglog.h"
#include "foundation/files/readfile.h"
#include "foundation/files/virtualfiles.h"
#include "platform/os/paths.h"
#include "platform/os/replacefile.h"

namespace {

const char kDamagedSuffix[] = ".bad";
const char kBackupSuffix[] = ".1";

TSaveFailureHandler gFailureHandler;
bool gFailureReported = false;

void ReportFailure(const char* owner, const TString& path, const std::string& error) {
    DebugLog("ERROR: %s: %s", owner, error.c_str());
    if (gFailureReported) {
        return;
    }
    gFailureReported = true;
    std::fprintf(stderr, "ERROR: %s: %s\n", owner, error.c_str());
    if (gFailureHandler) {
        gFailureHandler(path);
    }
}

const char* Describe(TUserFileLoad result) {
    switch (result) {
        case TUserFileLoad::kBackup:
            return "its backup was loaded";
        case TUserFileLoad::kPart:
            return "with no sound backup, only part of it was loaded";
        default:
            return "nothing of it could be read, and there is no sound backup";
    }
}

}  // namespace

TUserFile::TUserFile(const TString& name, const char* owner) : mName(name), mOwner(owner) {}

TUserFileLoad TUserFile::Load(const TReader& read) {
    mLoadResult = ReadWithBackup(read);
    mHoldsDamaged = mLoadResult != TUserFileLoad::kNone && mLoadResult != TUserFileLoad::kWhole;
    if (mHoldsDamaged) {
        DebugLog("ERROR: %s: %s is damaged; %s", mOwner, mName.c_str(), Describe(mLoadResult));
    }
    return mLoadResult;
}

// A file that cannot be read (a folder in its place) counts as empty.
TUserFileLoad TUserFile::ReadWithBackup(const TReader& read) const {
    // Resolved names are remembered: whether the file is there now is asked of the disk.
    if (!os::PathAccessible(ResolvePath(mName, true).c_str(), false)) {
        return TUserFileLoad::kNone;
    }
    std::string bytes;
    ReadWholeFile(mName, bytes);
    const TUserFileRead file = read(bytes);
    if (file == TUserFileRead::kWhole) {
        return TUserFileLoad::kWhole;
    }
    std::string backup;
    if (ReadWholeFile(mName + kBackupSuffix, backup)) {
        if (read(backup) == TUserFileRead::kWhole) {
            return TUserFileLoad::kBackup;
        }
        read(bytes);
    }
    return file == TUserFileRead::kPart ? TUserFileLoad::kPart : TUserFileLoad::kLost;
}

bool TUserFile::Save(const void* data, size_t size) {
    const TString path = ResolvePath(mName, false);
    if (path.Length() == 0) {
        DebugLog("ERROR: %s: no folder for %s", mOwner, mName.c_str());
        return false;
    }
    CreateFoldersForWrite(path);
    std::string error;
    if (!KeepOldFile(path, error) || !os::ReplaceFile(path.c_str(), data, size, &error)) {
        ReportFailure(mOwner, path, error);
        return false;
    }
    return true;
}

// A damaged file becomes the ".bad" copy (one generation: a later damaged
// load replaces it) and leaves the backup as it was; a sound one becomes the
// backup. A save that cannot keep a backup still goes on.
bool TUserFile::KeepOldFile(const TString& path, std::string& error) {
    if (!mHoldsDamaged) {
        std::string backupError;
        if (!os::KeepAsCopy(path.c_str(), (path + kBackupSuffix).c_str(), &backupError)) {
            DebugLog("ERROR: %s: no backup kept: %s", mOwner, backupError.c_str());
        }
        return true;
    }
    // Gone meanwhile: nothing is left to set aside.
    if (!os::PathAccessible(path.c_str(), false)) {
        mHoldsDamaged = false;
        return true;
    }
    const TString copy = path + kDamagedSuffix;
    if (!os::MoveFile(path.c_str(), copy.c_str(), &error)) {
        return false;
    }
    DebugLog("%s: the damaged %s was kept as %s", mOwner, mName.c_str(), copy.c_str());
    mHoldsDamaged = false;
    mDamagedCopyPath = copy;
    return true;
}

void SetSaveFailureHandler(TSaveFailureHandler handler) {
    gFailureHandler = std::move(handler);
    gFailureReported = false;
}
