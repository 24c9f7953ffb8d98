// What the player is told about their saved data, and where a page is that
// no browser opened, in the notice dialog ("scripts/notice.lua") over
// whatever screen is up, with one OK button.
// Notices are queued for the main script, so they open once it waits.
// Paths are shown so that their lines break at the separators.
#pragma once

#include "foundation/text/tstring.h"
#include "foundation/files/userfile.h"

enum class TSavedData { kPlayers, kScores };

// A saved file was damaged and loaded as result says (from its backup, in
// part or not at all); the damaged file was kept as copyPath, which the
// notice names by the file's name and its folder.
void NoticeDamagedFile(TSavedData what, TUserFileLoad result, const TString& copyPath);
// The player's data could not be saved to path.
void NoticeFailedSave(const TString& path);
// The user folder could not be made or written, so nothing is saved.
void NoticeNoSaving(const TString& folder);
// No web browser could be started for the page at the address.
void NoticeNoBrowser(const TString& address);
