/*
 * Holds the preferences pointer in a file-local global; the current user is read from its global
 * table.
 */
#include "game/saves/playerstore.h"

#include "foundation/settings/prefs.h"

namespace {

TPrefs* gGamePrefs = nullptr;

}  // namespace

TPrefs* GetGamePrefs() {
    return gGamePrefs;
}

void SetGamePrefs(TPrefs* prefs) {
    gGamePrefs = prefs;
}

int GetCurrentUserNumber() {
    static const TString kKey(kCurrentUserKey);
    return gGamePrefs ? gGamePrefs->GetInt(TPrefs::kGlobal, kKey, -1) : -1;
}
