/*
 * Runs the story's world map window. PostInit builds the pins (keyed by lower-cased name), the
 * dotted paths and a template dot from the window style, and the constructor publishes the script
 * functions. A globe's button press goes to StartLevel, which sets the current level and leaves
 * closing to the queued script command. PlayTransition restricts sprite input and names a path.
 * Each Animate then counts the dot timer down by the elapsed time and marks one dot per interval.
 * Once the points run out, EndTransition fades in the current pin and lifts the restriction.
 */
#include "game/progression/worldmap/worldmap.h"

#include <algorithm>
#include <cstdlib>

#include "core/app/gamestate.h"
#include "core/app/message.h"
#include "core/scripting/luaobject.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowstyle.h"
#include "foundation/log/debuglog.h"
#include "game/level/levelmanager.h"
#include "game/objects/objectdescription.h"
#include "game/sprites/gloweffect.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/global/game.h"
#include "game/scripting/luastyle.h"
#include "game/values/valuemanager.h"
#include "game/sprites/alphaeffect.h"
#include "game/sprites/spritemanager.h"
#include "game/scripting/luacommand.h"
#include "game/widgets/widgetclass.h"

namespace {

const char kLevelButtonPrefix[] = "level_btn_";
const char kCloseCommand[] = "CloseWorldMap();";
constexpr int kLevelsPerPin = 10;
constexpr int kEndlessOptionsX = 341;
constexpr int kDotFadeTime = 200;
constexpr int kPinFadeTime = 400;
// Where no sprite is.
const TPoint kNowhere(-100000, -100000);

// The codes DoCheatMap acts on; codes 0 to 2 answer with an empty string and do nothing.
enum Cheat { kAddMoney = 3, kPlayLevel = 4, kSetHighest = 5 };

// Story levels run from 1 to kLevelCount inclusive. The 0 that GlobeLevel returns for other names
// falls outside, so a non-globe button starts nothing.
bool IsStoryLevel(int level) {
    return level >= 1 && level <= VLevelManager::kLevelCount;
}

// The level of a globe's name: the digits after the prefix, 0 for anything else.
int GlobeLevel(const TString& name) {
    // sizeof counts the array's terminating zero, hence the minus one.
    const int prefix = static_cast<int>(sizeof(kLevelButtonPrefix) - 1);
    // The name must be longer than the prefix and begin with it: Find must report the prefix at
    // position 0, not merely somewhere in the name.
    if (name.Length() <= prefix || name.Find(kLevelButtonPrefix) != 0) return 0;
    TString digits = name.SubString(prefix);
    const char* text = digits.c_str();
    // Only digits are accepted, and at most two of them: "level_btn_7" and "level_btn_07" both
    // give 7, while "level_btn_123" and "level_btn_7a" give 0.
    if (!std::all_of(text, text + digits.Length(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    if (digits.Length() > 2) return 0;
    return std::atoi(text);
}

// The level is set before the close command is queued, so the level manager already holds it when
// the queued script runs.
void StartLevel(int level) {
    VLevelManager::Get()->SetCurrentLevel(level);
    QueueLuaCommand(kCloseCommand);
}

}  // namespace

TWindow* VWorldMap::Create() {
    return new VWorldMap();
}

VWorldMap::VWorldMap() {
    mFunctions.Publish("ResetMap", this, &VWorldMap::ResetMap);
    mFunctions.Publish("ShowCurrentLocation", this, &VWorldMap::ShowCurrentLocation);
    mFunctions.Publish("PlayTransition", this, &VWorldMap::PlayTransition);
    mFunctions.Publish("DoCheatMap", this, &VWorldMap::DoCheatMap);
}

VWorldMap::~VWorldMap() {
    if (TGameState* state = TGameState::Get()) state->SetStateInt("MetaMapScreenTime", 0);
}

const char* VWorldMap::GetClassName() const {
    return "VWorldMap";
}

bool VWorldMap::IsA(TWindowClassId id) const {
    return IsClassIdIn(id, {ClassId(), VSpriteWindow::ClassId(), RWindow::ClassId(), TImage::ClassId(),
                            TWindow::ClassId()});
}

void VWorldMap::PostInit(const TWindowStyle& style) {
    LoadPins(style);
    LoadPaths(style);
    LoadDot(style);
    VSpriteWindow::PostInit(style);
    if (auto* modal = dynamic_cast<TModalWindow*>(GetParentModal())) modal->SetFocusWindow(this);
    VGame* game = VGame::Get();
    // VGame may be absent, in which case the Options button stays where it is.
    if (game && game->GetCurrentGameMode() != 0) MoveOptionsButton();
}

void VWorldMap::LoadPins(const TWindowStyle& style) {
    std::unique_ptr<TLuaTable> pins(style.GetTable("pins"));
    if (!pins) return;
    int skipped = 0;
    // Each table entry becomes a pin that is loaded from its own style and Reset to the player's
    // progress before it is added as a sprite.
    ForEachTableEntry(*pins, [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable()) {
            ++skipped;
            return;
        }
        std::shared_ptr<VPushPin> pin = VPushPin::Create();
        pin->Load(OwnStyleOf(value));
        pin->Reset();
        // Keys that differ only in case share one slot. The later pin replaces the earlier one,
        // whose sprite is removed first so it does not stay on the map.
        std::shared_ptr<VPushPin>& stored = mPins[LowerCase(key)];
        if (stored) RemoveSprite(stored);
        stored = pin;
        AddSprite(pin);
    });
    if (skipped > 0) DebugLog("VWorldMap: %d entries of \"pins\" are no tables, skipped", skipped);
}

// Each path a list of points; a point lacking a number reads 0 and one
// lacking a state shows the dot's default.
void VWorldMap::LoadPaths(const TWindowStyle& style) {
    std::unique_ptr<TLuaTable> paths(style.GetTable("paths"));
    if (!paths) return;
    int skipped = 0;
    // Unlike pins, paths keep their keys as written, so PlayTransition must be given the exact
    // name.
    ForEachTableEntry(*paths, [&](const TString& key, const TLuaObjectWrapper& value) {
        if (!value.IsTable()) {
            ++skipped;
            return;
        }
        value.Push();
        TLuaTable path(value.GetState());
        std::vector<PathPoint>& points = mPaths[key];
        // A key met again starts its path afresh instead of appending to it.
        points.clear();
        // Points are read from Lua index 1 up to the count. A non-table point is skipped and
        // counted in the same tally as the non-table paths.
        for (int i = 1; i <= path.GetCount(); ++i) {
            std::unique_ptr<TLuaTable> point(path.GetTableAt(i));
            if (!point) {
                ++skipped;
                continue;
            }
            points.push_back({TVec2(static_cast<float>(point->GetNumber("x", 0)),
                                    static_cast<float>(point->GetNumber("y", 0))),
                              point->GetString("state", "default")});
        }
    });
    if (skipped > 0) DebugLog("VWorldMap: %d entries of \"paths\" are no tables, skipped", skipped);
}

void VWorldMap::LoadDot(const TWindowStyle& style) {
    // The template is created even without a "dot" table, keeping its defaults; MarkDot copies it
    // for every dot.
    mDot = VObject::Create(TString(), TString(), 0);
    if (TLuaTable* dot = style.GetTable("dot")) mDot->Load(VLuaStyle::Create(dot, nullptr));
}

// In endless mode the map has no back-to-progress buttons beside Options,
// which moves to the middle.
void VWorldMap::MoveOptionsButton() {
    TWindow* parent = GetParent();
    TWindow* options = parent ? parent->FindChildWindow("btn_options", -1) : nullptr;
    if (options) options->SetPosition(kEndlessOptionsX, options->GetRect().top);
}

bool VWorldMap::OnMessage(TMessage* message) {
    // Only button presses are handled here; any other message, and a null one, goes to the base
    // class.
    if (!message || message->GetType() != TMessage::kButtonPress) return VSpriteWindow::OnMessage(message);
    int level = GlobeLevel(message->GetName());
    if (IsStoryLevel(level)) StartLevel(level);
    // Every button press is consumed, including those of non-globe buttons and of out-of-range
    // levels.
    return true;
}

bool VWorldMap::Animate() {
    LeaveWhenPointerGone();
    // Dots run only while a path is named and the timer is positive. PlayTransition sets the timer
    // to 1, so the first dot comes on the first frame whose elapsed time reaches it.
    bool dotsDue = mDot && mCurrentPath.Length() > 0 && mDotTimer > 0;
    if (dotsDue) {
        mDotTimer -= static_cast<int>(GetElapsed());
        if (mDotTimer <= 0) {
            // For a three-point path, points 0, 1 and 2 are marked on three successive expiries,
            // and the fourth expiry finds mDotIndex equal to the size and ends the transition. An
            // empty path ends at its first expiry.
            const std::vector<PathPoint>& points = mPaths[mCurrentPath];
            if (mDotIndex < static_cast<int>(points.size())) {
                MarkDot(points[mDotIndex]);
                ++mDotIndex;
                // A timer left at 0 or below would stop the path with input locked.
                mDotTimer = std::max(1, VValueManager::Get()->GetInt("map_dot_interval", 100));
            } else {
                EndTransition();
            }
        }
    }
    return VSpriteWindow::Animate();
}

// The map hears no pointer moves once the pointer is over another window or
// a dialog stands over the map: the sprite under its last point is left.
void VWorldMap::LeaveWhenPointerGone() {
    TWindowManager* windows = TWindowManager::GetInstance();
    std::shared_ptr<VSpriteManager> sprites = GetSpriteManager();
    if (windows && sprites && sprites->GetHovered() && windows->GetHoverWindow() != this) {
        // kNowhere lies far off any sprite, so the hover update resolves to no sprite.
        sprites->UpdateHover(kNowhere);
    }
}

void VWorldMap::MarkDot(const PathPoint& point) {
    std::shared_ptr<VObject> dot = VObject::Create(TString(), TString(), 0);
    mDot->CopyObjectTo(dot);
    // The point's state picks the dot asset, with "default" as the fallback name.
    dot->SetAsset("dot", point.state, "default");
    dot->SetPosition(point.position);
    AddSprite(dot);
    dot->AddEffect(VAlphaEffect::Create(true, 1.0f, kDotFadeTime, -1.0f, 0));
    dot->AddEffect(VGlowEffect::Create(1.0f, 400, 1.0f, 0.0f));
}

// The pin of the location reached appears, and the map takes input again.
void VWorldMap::EndTransition() {
    // Past the last location no pin is revealed, but the path is still cleared and input unlocked.
    if (std::shared_ptr<VPushPin> pin = FindCurrentPin()) {
        pin->SetVisible(true);
        pin->AddEffect(VGlowEffect::Create(1.0f, 700, 1.0f, 0.0f));
        pin->AddEffect(VAlphaEffect::Create(true, 1.0f, kPinFadeTime, -1.0f, 0));
    }
    mCurrentPath = TString();
    GetSpriteManager()->ClearAllowedInput();
    GetSpriteManager()->SetInputRestricted(false);
    GetSpriteManager()->MarkDirty();
}

void VWorldMap::ResetMap() {
    ShowCurrentLocation();
    for (const auto& [name, pin] : mPins) pin->Reset();
}

void VWorldMap::ShowCurrentLocation() {
    if (std::shared_ptr<VPushPin> pin = FindCurrentPin()) pin->SetOpen(true);
}

void VWorldMap::PlayTransition(const TString& name) {
    // Earlier path state is cleared first, so an unknown name leaves no path playing.
    mDotIndex = 0;
    mCurrentPath = TString();
    mDotTimer = 0;
    if (mPaths.count(name) == 0) return;
    mCurrentPath = name;
    mDotTimer = 1;
    // An empty allowed set under restriction lets no sprite take the mouse.
    GetSpriteManager()->SetInputRestricted(true);
    GetSpriteManager()->MarkDirty();
}

std::shared_ptr<VPushPin> VWorldMap::FindCurrentPin() const {
    int highest = VLevelManager::Get()->GetHighestComplete();
    for (const auto& [name, pin] : mPins) {
        // A pin is current while fewer than kLevelsPerPin levels of its range are complete. With
        // base 11, a highest of 15 gives 15 - 11 + 1 = 5, below 10, so this pin matches; a highest
        // of 20 gives 10 and moves on. Pins are tried in the map's lower-cased key order and the
        // first match wins, so a pin whose base lies ahead also matches.
        if (highest - pin->GetBaseLevel() + 1 < kLevelsPerPin) return pin;
    }
    return nullptr;
}

TString VWorldMap::DoCheatMap(int cheat, int argument) {
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    switch (cheat) {
    case 0:
    case 1:
    case 2:
        return TString();
    case kAddMoney: {
        // Amounts below 1 are refused before any pin is looked at.
        if (argument < 1) return "No money added";
        // Only the first open pin with a positive base gets the amount, once, together with the
        // lifetime total. The reported location number is base / 10 + 1, so 2 for base 11.
        for (const auto& [name, pin] : mPins) {
            int base = pin->GetBaseLevel();
            if (!pin->IsOpen() || base < 1) continue;
            levels->SetLocationScore(base, levels->GetLocationScore(base) + argument);
            VValueManager::Get()->AddToValue("total_worth", static_cast<float>(argument), 0, true);
            return TString::Format("Added %i to location %i and lifetime total", argument, base / 10 + 1);
        }
        return "No location selected";
    }
    case kPlayLevel:
        if (!IsStoryLevel(argument)) return "Invalid Level";
        StartLevel(argument);
        return TString();
    case kSetHighest:
        if (!IsStoryLevel(argument)) return "Invalid Level";
        // ResetMap then reopens the new current pin and resets every pin to the new progress.
        levels->SetHighestComplete(argument, true);
        ResetMap();
        return TString::Format("Set highest level complete to %i", argument);
    default:
        return "Invalid Cheat";
    }
}
