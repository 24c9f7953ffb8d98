/*
 * Builds Lua commands that put the notice dialog up and queues them for the main script. The file
 * name goes through QuoteLuaString, so it reaches GetString as a quoted string argument.
 */
#include "game/levelscreen/contentnotice.h"

#include "game/scripting/luacommand.h"

void NoticeDamagedLevel(const TString& fileName) {
    // One queued command leaves the game view, shows the notice, sets gBackToMap and pops the
    // loading screen.
    QueueLuaCommand(TString::Format("InsideGame( false ); gNoticeText = GetString( 'notice_content_damaged', %s ); "
                                    "DoModal( 'scripts/notice.lua' ); gBackToMap = true; "
                                    "PopModal( 'scripts/loading.lua' );",
                                    QuoteLuaString(fileName).c_str()));
}

void NoticeDamagedQuests(const TString& fileName, bool othersLeft) {
    QueueLuaCommand(TString::Format("gNoticeText = GetString( '%s', %s ); "
                                    "DoModal( 'scripts/notice.lua' );",
                                    othersLeft ? "notice_quests_damaged" : "notice_quests_all_damaged",
                                    QuoteLuaString(fileName).c_str()));
}
