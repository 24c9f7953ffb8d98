// The folders the driver sets up at start: where the program lies, where it
// was started, and where it keeps its data.
#pragma once

#include "foundation/text/tstring.h"

struct TProgramFolders {
    TString executablePath;    // canonical
    TString executableFolder;  // ends in "/"
    TString startupFolder;     // the working folder the program was started in
    TString assetFolder;       // the executable folder's "assets/"
    // Behind "user:", "common:" and "desktop:"; the executable folder until
    // SetUpDataFolders replaces them.
    TString userFolder;
    TString commonFolder;
    TString desktopFolder;
    // Where the user folder was looked for when it could not be made or
    // written; nothing is saved. userFolder is then empty, or the folder
    // that can be read but not written.
    TString unusableUserFolder;
};

// Reads the executable's path and the start-up folder, then makes the
// executable's folder the working folder. False (logged) when the
// executable's path cannot be read; the folders then stay empty.
bool ReadProgramFolders(TProgramFolders& folders);

// Whether a folder can be written, as the system answers. The system grants
// root every write, so tests run as root give a check of their own.
using TFolderWriteCheck = bool (*)(const TString& folder);
bool IsFolderWritable(const TString& folder);

// The user folder is the per-user data root + publisher + game name, the
// common folder the same below the common root when it can be written (else
// the user folder), the desktop folder the desktop (else the user folder);
// none ends in "/" but the desktop. A user folder that cannot be made is
// left empty, never the program's folder; one that cannot be written is kept
// for reading. Either way unusableUserFolder says where it was looked for.
void SetUpDataFolders(TProgramFolders& folders, const TString& gameName,
                      TFolderWriteCheck canWrite = IsFolderWritable);

// "-wd=": logs the switch and makes the folder current; a folder that
// cannot be entered is logged and the working folder stays.
bool SwitchWorkingFolder(const TString& folder);
