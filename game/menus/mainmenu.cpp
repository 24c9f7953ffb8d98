/*
 * Sets up the main menu once its layout has loaded. It starts the theme music, hides the debug
 * button, hides the more-games button when the cross-sell script is absent, fills the welcome
 * lines and takes the dialog's focus. The "MainMenuScreenTime" game-state value is set back to 0
 * both when the menu's modal is popped and when the menu is destroyed. The welcome text and the
 * debug award are also published as script functions.
 */
#include "game/menus/mainmenu.h"

#include "core/app/gamestate.h"
#include "core/windows/modalwindow.h"
#include "core/windows/platformlink.h"
#include "foundation/files/file.h"
#include "foundation/text/stringtable.h"
#include "game/progression/achievements/achievementmanager.h"
#include "game/global/game.h"
#include "game/audio/gamesoundmanager.h"
#include "game/widgets/widgetclass.h"
#include "widgets/text.h"

namespace {

const char kThemeMusic[] = "audio/music/theme.ogg";
const char kScreenTimeKey[] = "MainMenuScreenTime";

// Without a game state this does nothing.
void StopScreenTime() {
    if (TGameState* state = TGameState::Get()) state->SetStateInt(kScreenTimeKey, 0);
}

void Hide(TWindow* window) {
    // Clears only the visible bit and keeps the other flags, unlike the debug button's
    // SetFlags(0).
    if (window) window->SetFlags(window->GetFlags() & ~TWindow::kVisible);
}

}  // namespace

TWindow* TMainMenu::Create() {
    return new TMainMenu();
}

TMainMenu::TMainMenu() {
    mFunctions.Publish("SetWelcomeText", this, &TMainMenu::SetWelcomeText);
    mFunctions.Publish("MainDebug", this, &TMainMenu::MainDebug);
}

TMainMenu::~TMainMenu() {
    StopScreenTime();
}

const char* TMainMenu::GetClassName() const {
    return "TMainMenu";
}

bool TMainMenu::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), TWindow::ClassId()});
}

void TMainMenu::PostInit(const TWindowStyle& style) {
    TWindow::PostInit(style);
    if (VSoundManager* sound = VSoundManager::Get()) sound->PlayMusic(kThemeMusic, nullptr, true, true);
    // Flags 0 clears the whole state byte, the visible bit with it.
    if (TWindow* debug = FindChildWindow("mainmenu_debug_button", -1)) debug->SetFlags(0);
    SetWelcomeText();
    // Focus moves to the menu only when its modal parent is a TModalWindow; otherwise focus is
    // left alone.
    if (auto* modal = dynamic_cast<TModalWindow*>(GetParentModal())) modal->SetFocusWindow(this);
    // The more-games button stays visible only when the cross-sell script file exists.
    if (!FileExists("xsell/xsell.lua")) Hide(FindChildWindow("moregames", -1));
}

void TMainMenu::OnModalPopped() {
    TWindow::OnModalPopped();
    StopScreenTime();
}

void TMainMenu::SetWelcomeText() {
    TString separator = "!";
    TString user;
    VGame* game = VGame::Get();
    // With no users, the separator stays "!" and the user text stays empty, so both user lines are
    // cleared.
    if (game && game->GetNumUsers() > 0) {
        user = TString::Format("%s!", game->GetCurrentUserName().c_str());
        separator = ",";
    }
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* strings = platform ? platform->GetStringTable() : nullptr;
    // The separator is passed as an argument to the "mainmenu_welcome" string. Without a string
    // table, both welcome lines are set to empty text.
    TString welcome = strings ? strings->GetString("mainmenu_welcome", separator) : TString();
    // Each line is written to both the text and its shadow copy, so the two always match.
    SetTextOf("txt_welcome_shadow", welcome);
    SetTextOf("txt_welcome", welcome);
    SetTextOf("txt_user_shadow", user);
    SetTextOf("txt_user", user);
}

void TMainMenu::MainDebug() {
    VAchievementManager::Get()->AwardAll();
}

void TMainMenu::SetTextOf(const char* name, const TString& text) {
    // A child that is missing or is not a text widget is skipped silently.
    if (auto* window = FindChildAs<TText>(this, name)) window->SetText(text);
}
