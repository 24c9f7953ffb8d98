// A file that keeps the player's data ("user:prefs.dat", the saved scores).
// It is replaced whole through a temporary file, so a failed save leaves the
// old file as it was, and every save keeps the file it replaces as the
// backup "<file>.1". A file that loads with damage is read from its backup
// instead, and is set aside as "<file>.bad" just before it is first
// replaced, so that what could not be read is not lost for good. The first
// failed save of a run is also written on standard error and handed to the
// save failure handler: the log may live in the very folder that cannot be
// written. Main thread only.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "foundation/text/tstring.h"

// What a reader made of a file's bytes.
enum class TUserFileRead {
    kWhole,
    kPart,     // damaged, but some of it was read
    kNothing,  // damaged throughout
};

// How a file loaded.
enum class TUserFileLoad {
    kNone,    // there is no file: nothing was saved yet
    kWhole,
    kBackup,  // the file was damaged; its backup, one save older, loaded whole
    kPart,    // the file was damaged, with no sound backup; part of the file loaded
    kLost,    // nothing of the file could be read, and there is no sound backup
};

class TUserFile {
public:
    // Reads bytes into its owner, replacing whatever an earlier call read.
    using TReader = std::function<TUserFileRead(const std::string& bytes)>;

    // name: a rooted name such as "user:prefs.dat"; owner: who saves, as the
    // log lines name it.
    TUserFile(const TString& name, const char* owner);

    const TString& GetName() const { return mName; }

    // Hands the file's bytes to read; when they are damaged, the backup's,
    // and when those are damaged too, the file's again. A damaged file is
    // logged and held to be set aside by the next save.
    TUserFileLoad Load(const TReader& read);
    TUserFileLoad GetLoadResult() const { return mLoadResult; }
    // The ".bad" copy set aside in this run; empty when none.
    const TString& GetDamagedCopyPath() const { return mDamagedCopyPath; }

    // Sets aside the damaged file or keeps the old one as the backup, then
    // replaces the file with these bytes. False when the file has no folder
    // that can be written (logged) or a write failed (reported as above); the
    // file is then as it was.
    bool Save(const void* data, size_t size);

private:
    TUserFileLoad ReadWithBackup(const TReader& read) const;
    bool KeepOldFile(const TString& path, std::string& error);

    TString mName;
    const char* mOwner;
    TUserFileLoad mLoadResult = TUserFileLoad::kNone;
    bool mHoldsDamaged = false;
    TString mDamagedCopyPath;
};

// Receives the path of the file whose save failed. Setting a handler (or
// none) starts over: the next failure is reported again, once.
using TSaveFailureHandler = std::function<void(const TString& path)>;
void SetSaveFailureHandler(TSaveFailureHandler handler);
