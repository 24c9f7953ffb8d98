#include "game/shell/savenotice.h"

#include "game/utilities/luacommand.h"

namespace {

const char kNoticeScript[] = "scripts/notice.lua";
// U+200B: the text layout may break a line there.
const char kZeroWidthSpace[] = "\xE2\x80\x8B";

// The path with a break offered after each separator, so that a long path
// wraps between folder names rather than inside one.
TString Wrappable(const TString& path) {
    TString shown;
    for (int i = 0; i < path.Length(); ++i) {
        shown += path.CharAt(i);
        if (path.CharAt(i) == '/') shown += kZeroWidthSpace;
    }
    return shown;
}

// The dialog reads its text from gNoticeText.
void QueueNotice(const char* label, const TString& path) {
    QueueLuaCommand(TString::Format("gNoticeText = GetString( %s, %s ); DoModal( %s );", QuoteLuaString(label).c_str(),
                                    QuoteLuaString(Wrappable(path)).c_str(), QuoteLuaString(kNoticeScript).c_str()));
}

const char* DamageWord(TUserFileLoad result) {
    switch (result) {
        case TUserFileLoad::kBackup:
            return "backup";
        case TUserFileLoad::kPart:
            return "part";
        default:
            return "damaged";
    }
}

}  // namespace

void NoticeDamagedFile(TSavedData what, TUserFileLoad result, const TString& copyPath) {
    const char* kind = what == TSavedData::kPlayers ? "players" : "scores";
    QueueNotice(TString::Format("notice_%s_%s", kind, DamageWord(result)).c_str(), copyPath);
}

void NoticeFailedSave(const TString& path) {
    QueueNotice("notice_save_failed", path);
}

void NoticeNoSaving(const TString& folder) {
    QueueNotice("notice_no_saving", folder);
}
