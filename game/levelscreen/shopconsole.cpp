/*
 * Console and cheat tools for the level screen, all working through the screen reference given at
 * construction. ParseConsoleLine splits a typed line into a command word and arguments. DoCommand
 * matches the command word against a fixed table of member-function pointers and runs the entry
 * only when enough arguments came. Toggle builds the console by running the console script in a
 * holder window, then moves the console window under the level screen's parent, where FindConsole
 * finds it again; Close and KeepKeys move keyboard focus between its edit line and the screen.
 * DoCheatGame rigs "current_level_total" through EndWithTotal, or adds money through AddMoney,
 * which outside endless mode also banks it into the location score and worths.
 */
#include "game/levelscreen/shopconsole.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/windows/windowmanager.h"
#include "foundation/math/color.h"
#include "foundation/log/debuglog.h"
#include "game/chocolates/chocolate.h"
#include "game/level/chocolatespec.h"
#include "game/level/levelmanager.h"
#include "game/level/upgrademanager.h"
#include "game/values/valuemanager.h"
#include "game/levelscreen/shopwindow.h"
#include "game/sprites/gamesprite.h"
#include "game/texts/timertext.h"
#include "game/scripting/luacommand.h"

namespace {

const char kConsoleScript[] = "scripts/console.lua";
const char kConsoleWindow[] = "console_window";
const char kConsoleEdit[] = "console_edit";
// The jumped-to level replaces the one on this screen, as a replay does, so
// leaving it returns where the screen came from.
const char kJumpCommand[] = "LevelSetup(); ReadyForPrelevel(); InsideGame(true);";
// Turns the minutes given to "addminutes" into timer milliseconds: 2 minutes give 120000.
const int kMinutesToMilliseconds = 60000;

// A table entry: the word to match, the fewest arguments the command needs, and the member run
// with all the words after the command.
struct Command {
    const char* name;
    size_t arguments;
    void (VShopConsole::*run)(const std::vector<TString>&);
};

// Levels 1 to kLevelCount inclusive, so a level text read as 0, or a negative one, is refused.
bool IsStoryLevel(int level) {
    return level >= 1 && level <= VLevelManager::kLevelCount;
}

}  // namespace

VConsoleLine ParseConsoleLine(const TString& line) {
    VConsoleLine parsed;
    int start = 0;
    bool first = true;
    // Example: "setpos  logo 5" gives the command "setpos" first; the second blank of the pair
    // yields an empty word that is dropped; then "logo" and "5" follow. A trailing blank also
    // yields one empty word, which is dropped too. A leading blank gives an empty command word.
    while (start <= line.Length()) {
        int blank = line.FindChar(' ', 0, start);
        int end = blank < 0 ? line.Length() : blank;
        TString word = line.SubString(start, end - start);
        if (first) {
            parsed.command = word;
            parsed.command.ToLower();
            first = false;
        } else if (word.Length() > 0) {
            parsed.arguments.push_back(word);
        }
        if (blank < 0) break;
        start = blank + 1;
    }
    return parsed;
}

bool VShopConsole::Toggle() {
    if (FindConsole()) {
        Close();
        return true;
    }
    TWindowManager* windows = TWindowManager::GetInstance();
    if (!windows) return true;
    // The script builds its windows under this holder; only the console window is kept, and the
    // holder is destroyed afterwards.
    auto* holder = new TWindow();
    windows->RunWindowScript(holder, kConsoleScript);
    TWindow* console = holder->FindChildWindow(kConsoleWindow, -1);
    TWindow* parent = mScreen.GetParent();
    // A search that returns the holder itself means the script made no console window.
    if (!console || console == holder || !parent) {
        DebugLog("VShopConsole: %s made no \"%s\" for the level screen's parent", kConsoleScript, kConsoleWindow);
    } else {
        // Moved out of the holder, which is destroyed just below, into the parent beside the level
        // screen, which is where FindConsole looks.
        console->GetParent()->RemoveChild(console);
        parent->AddChild(console, true);
    }
    windows->DestroyWindowDeferred(holder);
    // The key counts as handled even when no console could be made.
    return true;
}

void VShopConsole::DoCommand(const TString& line) {
    static const Command kCommands[] = {
        {"closeconsole", 0, &VShopConsole::CloseConsole},  {"choctint", 1, &VShopConsole::TintChocolates},
        {"setvalue", 2, &VShopConsole::SetNamedValue},     {"setpos", 3, &VShopConsole::SetSpritePosition},
        {"setlayer", 2, &VShopConsole::SetSpriteLayer},    {"setvisible", 2, &VShopConsole::SetSpriteVisible},
        {"getupgrade", 2, &VShopConsole::GetUpgrade},      {"setdelay", 2, &VShopConsole::SetSpriteDelay},
        {"setscale", 3, &VShopConsole::SetSpriteScale},    {"addminutes", 1, &VShopConsole::AddMinutes},
    };
    // An empty line does nothing and logs nothing.
    if (line.Length() == 0) return;
    VConsoleLine parsed = ParseConsoleLine(line);
    for (const Command& command : kCommands) {
        // The table names are lower case and the command word was lower-cased, so "SetPos" finds
        // "setpos".
        if (parsed.command != command.name) continue;
        // Extra words are passed on and go unused. Too few words make a known command return with
        // no log: "setpos logo 5" has 2 arguments where 3 are needed, so nothing moves.
        if (parsed.arguments.size() >= command.arguments) (this->*command.run)(parsed.arguments);
        return;
    }
    DebugLog("VShopConsole: unknown command \"%s\"", parsed.command.c_str());
}

TWindow* VShopConsole::FindConsole() const {
    TWindow* parent = mScreen.GetParent();
    TWindow* console = parent ? parent->FindChildWindow(kConsoleWindow, 1) : nullptr;
    // A search that returns the parent itself means no console is there.
    return console == parent ? nullptr : console;
}

void VShopConsole::Close() {
    TWindow* console = FindConsole();
    TWindowManager* windows = TWindowManager::GetInstance();
    if (!console || !windows) return;
    console->GetParent()->RemoveChild(console);
    windows->DestroyWindowDeferred(console);
    // The keys, Ctrl+C among them, go to the level screen again.
    windows->SetFocus(&mScreen);
}

void VShopConsole::CloseConsole(const Arguments&) { Close(); }

void VShopConsole::KeepKeys() {
    TWindowManager* windows = TWindowManager::GetInstance();
    // Acts only while the level screen's modal parent is the top modal, so another modal window on
    // top keeps its own focus.
    if (!windows || !windows->GetTopModal() || windows->GetTopModal() != mScreen.GetParentModal()) return;
    TWindow* console = FindConsole();
    TWindow* edit = console ? console->FindChildWindow(kConsoleEdit, -1) : nullptr;
    if (edit && windows->GetFocus() != edit) {
        windows->SetFocus(edit);
    } else if (!edit && !windows->GetFocus()) {
        windows->SetFocus(&mScreen);
    }
}

void VShopConsole::TintChocolates(const Arguments& arguments) {
    int layerType = ChocolateLayerTypeFromWord(arguments[0]);
    if (layerType < 0) {
        DebugLog("VShopConsole: no chocolate layer \"%s\" to tint", arguments[0].c_str());
        return;
    }
    float rgb[3] = {1.0f, 1.0f, 1.0f};
    // Up to three numbers after the layer word set red, green and blue, and missing ones stay 1:
    // "choctint <layer> 0.5" gives (0.5, 1, 1). Words after the fourth are ignored.
    for (size_t i = 1; i < arguments.size() && i <= 3; ++i) rgb[i - 1] = arguments[i].ToFloat();
    VChocolate::SetLayerTint(layerType, TColor4f(rgb[0], rgb[1], rgb[2], 1.0f));
}

void VShopConsole::SetNamedValue(const Arguments& arguments) {
    VValueManager::Get()->SetValue(arguments[0], arguments[1].ToFloat(), false);
}

void VShopConsole::SetSpritePosition(const Arguments& arguments) {
    std::shared_ptr<VSprite> sprite = mScreen.FindSprite(arguments[0]);
    if (!sprite) return;
    sprite->SetPosition(TVec2(arguments[1].ToFloat(), arguments[2].ToFloat()));
    sprite->SetAnchor(TString());
}

// A sprite with an owner has the owner sort its children again.
void VShopConsole::SetSpriteLayer(const Arguments& arguments) {
    if (std::shared_ptr<VSprite> sprite = mScreen.FindSprite(arguments[0])) sprite->SetLayer(arguments[1].ToInt());
}

void VShopConsole::SetSpriteVisible(const Arguments& arguments) {
    if (std::shared_ptr<VSprite> sprite = mScreen.FindSprite(arguments[0])) {
        // Any nonzero number shows the sprite; 0, or text read as 0, hides it.
        sprite->SetVisible(arguments[1].ToInt() != 0);
    }
}

// Owned at once, its effects shown, and saved.
void VShopConsole::GetUpgrade(const Arguments& arguments) {
    // The words are passed in swapped order: "getupgrade A B" grants B of A.
    if (!VUpgradeManager::Get()->GrantUpgrade(arguments[1], arguments[0], true, nullptr)) {
        DebugLog("VShopConsole: no upgrade \"%s\" of \"%s\"", arguments[1].c_str(), arguments[0].c_str());
    }
}

void VShopConsole::SetSpriteDelay(const Arguments& arguments) {
    if (std::shared_ptr<VSprite> sprite = mScreen.FindSprite(arguments[0])) sprite->SetDelay(arguments[1].ToInt(), true);
}

void VShopConsole::SetSpriteScale(const Arguments& arguments) {
    if (std::shared_ptr<VSprite> sprite = mScreen.FindSprite(arguments[0])) {
        sprite->SetScale(arguments[1].ToFloat(), arguments[2].ToFloat());
    }
}

// Wide, so many minutes cannot wrap the product; the timer keeps its range.
void VShopConsole::AddMinutes(const Arguments& arguments) {
    RTimer* timer = mScreen.GetLevelTimer();
    if (!timer) return;
    // A negative count takes time away: "addminutes -2" gives -120000.
    int64_t added = static_cast<int64_t>(arguments[0].ToInt()) * kMinutesToMilliseconds;
    timer->SetElapsedTime(static_cast<int64_t>(timer->GetElapsedTime()) + added);
}

TString VShopConsole::DoCheatGame(int cheat, const TString& value) {
    std::shared_ptr<VValueManager> values = VValueManager::Get();
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    // Read whole, then held as doubles, so goal - 1 and mastery - 1 are taken without int
    // overflow.
    double total = values->GetInt("current_level_total", 0);
    double goal = levels->GetCurrentGoal();
    double mastery = levels->GetCurrentMastery();
    int number = value.ToInt();
    switch (cheat) {
    case 0:
        if (mScreen.IsEndlessMode()) {
            // Endless mode has no goal to miss, so the anger and served counts are rigged before
            // the level ends.
            values->AddToValue("angry_this_level", 10, 0, false);
            values->SetValue("served_this_level", 5, false);
            mScreen.EndLevel();
        } else {
            // Fail: takings above the goal are cut to one below it, so goal 500 with takings 620
            // gives 499; lower takings stay as they are.
            EndWithTotal(std::min(total, goal - 1));
        }
        return TString();
    case 1:
        // Pass without mastery: with goal 500 and mastery 800, takings of 950 become 799 and
        // takings of 300 become 500.
        EndWithTotal(std::max(goal, std::min(total, mastery - 1)));
        return TString();
    case 2:
        // Master: takings below mastery are raised to it, and higher takings are kept.
        EndWithTotal(std::max(total, mastery));
        return TString();
    case 3:
        return AddMoney(number);
    case 4:
        // Checked before anything is set, so an invalid number leaves the current level as it was.
        if (!IsStoryLevel(number)) return "Invalid Level";
        levels->SetCurrentLevel(number);
        // The level number is set before the queued command runs.
        QueueLuaCommand(kJumpCommand);
        return TString();
    case 5:
        if (!IsStoryLevel(number)) return "Invalid Level";
        levels->SetHighestComplete(number, true);
        return TString::Format("Set highest level complete to %i", number);
    default:
        return "Invalid Cheat";
    }
}

void VShopConsole::EndWithTotal(double total) {
    // Stored as a float, so the double from the cheats is narrowed here.
    VValueManager::Get()->SetValue("current_level_total", static_cast<float>(total), false);
    mScreen.EndLevel();
}

TString VShopConsole::AddMoney(int amount) {
    // Zero or a negative amount changes nothing, yet still gets the same answer.
    if (amount > 0) {
        std::shared_ptr<VValueManager> values = VValueManager::Get();
        values->AddToValue("current_level_total", static_cast<float>(amount), 0, false);
        // Endless takings are not banked into the location score or the worths.
        if (!mScreen.IsEndlessMode()) {
            std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
            // Summed in 64 bits and capped at INT32_MAX, so a score near the top stops at the cap
            // instead of wrapping.
            int64_t banked = static_cast<int64_t>(levels->GetCurrentLocationScore()) + amount;
            levels->SetCurrentLocationScore(static_cast<int>(std::min<int64_t>(banked, INT32_MAX)));
            values->AddToValue("current_worth", static_cast<float>(amount), 0, false);
            values->AddToValue("total_worth", static_cast<float>(amount), 0, true);
        }
    }
    return TString::Format("Added %i to current and lifetime total", amount);
}
