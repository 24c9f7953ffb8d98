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

// The dialog reads its text from gNoticeText, given as a script expression.
void QueueNoticeText(const TString& text) {
    QueueLuaCommand(
        TString::Format("gNoticeText = %s; DoModal( %s );", text.c_str(), QuoteLuaString(kNoticeScript).c_str()));
}

// The label's text, with script expressions for its arguments.
TString StringOf(const char* label, const TString& first = TString(), const TString& second = TString()) {
    TString call = TString("GetString( ") + QuoteLuaString(label);
    for (const TString* argument : {&first, &second}) {
        if (argument->Length() > 0) call += TString(", ") + *argument;
    }
    return call + " )";
}

void QueueNotice(const char* label, const TString& first, const TString& second = TString()) {
    QueueNoticeText(StringOf(label, QuoteLuaString(first), QuoteLuaString(second)));
}

// "a, b and c", in the string table's words.
TString ListOf(const std::vector<const char*>& labels) {
    TString list = StringOf(labels.front());
    for (size_t i = 1; i < labels.size(); ++i) {
        list = StringOf(i + 1 == labels.size() ? "words_list_last" : "words_list", list, StringOf(labels[i]));
    }
    return list;
}

// One sentence a player, joined by spaces.
TString SentencesOf(const std::vector<TDamagedPlayer>& players) {
    TString sentences;
    for (const TDamagedPlayer& player : players) {
        if (sentences.Length() > 0) sentences += " .. ' ' .. ";
        const TString name = QuoteLuaString(player.name);
        sentences += player.lost.empty() ? StringOf("notice_player_kept", name)
                                         : StringOf("notice_player_lost", name, ListOf(player.lost));
    }
    return sentences;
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

void NoticeDamagedPlayers(const std::vector<TDamagedPlayer>& players, const TString& copyPath) {
    const int slash = copyPath.FindChar('/', TString::kBackwards);
    QueueNoticeText(TString::Format("GetString( 'notice_players_named', %s, %s, %s )", SentencesOf(players).c_str(),
                                    QuoteLuaString(copyPath.SubString(slash + 1)).c_str(),
                                    QuoteLuaString(Wrappable(copyPath.SubString(0, slash))).c_str()));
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
