/*
 * Player selection window that feeds the user list to its dialog script and reads the choice back
 * from radio buttons named chooseplayer_button_0 to chooseplayer_button_9. The list is sent once
 * after PostInit and again whenever the script calls the published SetPlayerChoices.
 */
#include "game/menus/chooseplayer.h"

#include <algorithm>

#include "core/scripting/script.h"
#include "core/windows/windowmanagerlink.h"
#include "foundation/log/debuglog.h"
#include "game/global/game.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/widgetclass.h"
#include "widgets/button.h"
#include "widgets/text.h"

TWindow* TChoosePlayer::Create() {
    return new TChoosePlayer();
}

TChoosePlayer::TChoosePlayer() {
    // Published so the dialog script can call these four by name.
    mFunctions.Publish("SetPlayerChoices", this, &TChoosePlayer::SetPlayerChoices);
    mFunctions.Publish("GetSelectedUserIndex", this, &TChoosePlayer::GetSelectedUserIndex);
    mFunctions.Publish("GetSelectedUserName", this, &TChoosePlayer::GetSelectedUserName);
    mFunctions.Publish("SetNameField", this, &TChoosePlayer::SetNameField);
}

const char* TChoosePlayer::GetClassName() const {
    return "TChoosePlayer";
}

bool TChoosePlayer::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

void TChoosePlayer::PostInit(const TWindowStyle& style) {
    TWindow::PostInit(style);
    SetPlayerChoices();
}

void TChoosePlayer::SetPlayerChoices() {
    VGame* game = VGame::Get();
    TWindowManagerLink* manager = GetWindowManagerLink();
    TScript* script = manager ? manager->GetScript() : nullptr;
    if (!game || !script) {
        DebugLog("Error: SetPlayerChoices needs the game and the window script");
        return;
    }
    int count = game->GetNumUsers();
    std::vector<TString> names;
    // Only the first ten names are sent while count stays the full number: with twelve users the
    // table holds ten names and count is 12.
    for (int i = 0; i < std::min(count, kMaxChoices); ++i) names.push_back(game->GetUserName(i));
    TString statement = MakePlayerChoicesStatement(game->GetCurrentUser(), count, names);
    script->DoLuaString(statement.c_str(), statement.Length());
}

int TChoosePlayer::GetSelectedUserIndex() {
    for (int i = 0; i < kMaxChoices; ++i) {
        TString name = TString::Format("chooseplayer_button_%d", i);
        auto* button = dynamic_cast<TButton*>(FindChildWindow(name, -1));
        // The first toggled button wins; missing buttons are skipped, and when none is toggled the
        // loop falls through to 0, the first user.
        if (button && button->GetToggleState()) return i;
    }
    return 0;
}

TString TChoosePlayer::GetSelectedUserName() {
    VGame* game = VGame::Get();
    return game ? game->GetUserName(GetSelectedUserIndex()) : TString();
}

void TChoosePlayer::SetNameField(TString panel, TString text) {
    TWindow* window = FindChildWindow(panel, -1);
    auto* field = window ? dynamic_cast<TText*>(window->FindChildWindow("namefield", -1)) : nullptr;
    if (field) field->SetText(text);
}

// Builds, for example, UpdatePlayerChoices( 1, 2, {a,b,} ) where a and b are the names as
// QuoteLuaString gives them; the trailing comma is valid Lua, and no names give {}.
TString MakePlayerChoicesStatement(int current, int count, const std::vector<TString>& names) {
    TString table = "{";
    for (const TString& name : names) {
        table += QuoteLuaString(name);
        table += ",";
    }
    table += "}";
    return TString::Format("UpdatePlayerChoices( %d, %d, %s )", current, count, table.c_str());
}
