#include "game/saves/savenotice.h"

#include "game/scripting/luacommand.h"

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
void QueueNotice(const char* label, const TString& first, const TString& second = TString()) {
    QueueLuaCommand(TString::Format("gNoticeText = GetString( %s, %s, %s ); DoModal( %s );",
                                    QuoteLuaString(label).c_str(), QuoteLuaString(first).c_str(),
                                    QuoteLuaString(second).c_str(), QuoteLuaString(kNoticeScript).c_str()));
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

// The copy by its name and its folder apart (the copy lies in the user
// folder, so its path has one): a long folder then wraps after its own words.
void NoticeDamagedFile(TSavedData what, TUserFileLoad result, const TString& copyPath) {
    const char* kind = what == TSavedData::kPlayers ? "players" : "scores";
    const int slash = copyPath.FindChar('/', TString::kBackwards);
    QueueNotice(TString::Format("notice_%s_%s", kind, DamageWord(result)).c_str(), copyPath.SubString(slash + 1),
                Wrappable(copyPath.SubString(0, slash)));
}

void NoticeFailedSave(const TString& path) {
    QueueNotice("notice_save_failed", Wrappable(path));
}

void NoticeNoSaving(const TString& folder) {
    QueueNotice("notice_no_saving", Wrappable(folder));
}

void NoticeNoBrowser(const TString& address) {
    QueueNotice("notice_no_browser", Wrappable(address));
}
