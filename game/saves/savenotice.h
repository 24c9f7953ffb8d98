// What the player is told about their saved data, and where a page is that
// no browser opened, in the notice dialog ("scripts/notice.lua") over
// whatever screen is up, with one OK button.
// Notices are queued for the main script, so they open once it waits.
// Paths are shown so that their lines break at the separators.
#pragma once

#include <vector>

#include "foundation/text/tstring.h"
#include "foundation/files/userfile.h"

enum class TSavedData { kPlayers, kScores };

// A player whose saved game lost pairs in a damaged players file: the name,
// and the string labels of the parts lost (none when what was lost is no
// part the player knows).
struct TDamagedPlayer {
    TString name;
    std::vector<const char*> lost;
};

// A saved file was damaged and loaded as result says (from its backup, in
// part or not at all); the damaged file was kept as copyPath, which the
// notice names by the file's name and its folder.
void NoticeDamagedFile(TSavedData what, TUserFileLoad result, const TString& copyPath);
// The players file loaded in part, and these players lost pairs: each is
// told by name with what was lost, then where the damaged file was kept.
void NoticeDamagedPlayers(const std::vector<TDamagedPlayer>& players, const TString& copyPath);
// The player's data could not be saved to path.
void NoticeFailedSave(const TString& path);
// The user folder could not be made or written, so nothing is saved.
void NoticeNoSaving(const TString& folder);
// No web browser could be started for the page at the address.
void NoticeNoBrowser(const TString& address);
