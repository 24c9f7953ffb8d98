/*
 * Plays the game through its real SDL input queue for the playthrough cases, on a game clock the
 * case controls. SetUp links the build's assets into a temporary working folder and sets the
 * drivers and seed; StartGame and EndTheGame open and close a session, and StartAfresh wipes the
 * player's folders between them. Input is pushed as SDL events, and each push is followed by
 * RunFor, which handles events until the queue is idle and only then moves the clock on. Finders
 * for windows, sprites, machines and tips feed the composite steps that name a player, open the
 * map, pass an episode and enter a level. Frame-check counts are carried across session ends, so
 * TearDown can fail a case whose partial redraws differed or were never compared.
 */
#include "tests/playthrough/playthrough.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/app/platformevent.h"
#include "core/scripting/script.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "game/floor/player.h"
#include "game/machines/machine.h"
#include "game/machines/machinebutton.h"
#include "game/machines/station.h"
#include "game/objects/carriable.h"
#include "game/objects/spritebutton.h"
#include "game/progression/plot/plotitem.h"
#include "game/progression/plot/plotmanager.h"
#include "game/progression/plot/plotresponse.h"
#include "game/progression/plot/plotstep.h"
#include "game/progression/tutorials/tutorial.h"
#include "game/progression/tutorials/tutorialmanager.h"
#include "game/progression/tutorials/tutorialspider.h"
#include "game/progression/tutorials/tutorialstep.h"
#include "game/widgets/bouncewindow.h"
#include "game/level/level.h"
#include "game/level/levelmanager.h"
#include "game/progression/worldmap/pushpin.h"
#include "game/progression/worldmap/worldmap.h"
#include "game/transitions/transitionmanager.h"
#include "game/audio/gamesoundmanager.h"
#include "game/scripting/luastyle.h"
#include "game/levelscreen/shopwindow.h"
#include "game/startup/gameidentity.h"
#include "game/sprites/screenbounds.h"
#include "game/sprites/spritemanager.h"
#include "game/sprites/spritewindow.h"
#include "game/sprites/tinteffect.h"
#include "graphics/render/renderer.h"
#include "platform/display/device.h"
#include "platform/display/framestats.h"
#include "widgets/text.h"

namespace {

// The player's file in the game's user folder.
const char kPlayerFileName[] = "prefs.dat";

// How long a player's pointer rests before a press, and holds the button.
const uint32_t kAim = 100;
// Each press, release, key and text event is followed by this much game time, so the game handles
// it before the next event arrives.
const uint32_t kHold = 60;
// The most events handled in one idle pass: input never floods the queue.
const int kMostEventsPerPass = 1000;
// Station numbers of a floor.
const int kMostStations = 24;
// Between the columns where the eye looks for a partly covered thing.
const int kColumnStep = 40;

// The window and every window it is in are shown.
bool ShowsWithParents(const TWindow* window) {
    // Walks up to the root: one hidden ancestor hides everything under it. A null window never
    // enters the loop and counts as shown.
    for (; window; window = window->GetParent()) {
        if (!window->IsVisible()) return false;
    }
    return true;
}

}  // namespace

// For failure messages: a rect with left 10, top 20, right 30 and bottom 40 reads
// "(10,20)-(30,40)".
std::string Describe(const TRect& rect) {
    return "(" + std::to_string(rect.left) + "," + std::to_string(rect.top) + ")-(" + std::to_string(rect.right) +
           "," + std::to_string(rect.bottom) + ")";
}

// Walks the file's path one part at a time from the assets folder. Each folder on the way that is
// still a symlink is turned into a real folder holding a link to every shipped entry, so one file
// can be replaced without writing into the shipped assets. For "scripts/a.lua", assets and then
// assets/scripts become real folders, and the link at a.lua is dropped.
std::filesystem::path ReplaceableAsset(const std::filesystem::path& assets, const std::string& file) {
    namespace fs = std::filesystem;
    fs::path source = VANDERMOOT_ASSETS;
    fs::path target = assets;
    for (const fs::path& part : fs::path(file)) {
        // Only a link is split. A folder already made real by an earlier call keeps the
        // replacements written into it.
        if (fs::is_symlink(target)) {
            fs::remove(target);
            fs::create_directory(target);
            for (const auto& entry : fs::directory_iterator(source)) {
                fs::create_symlink(entry.path(), target / entry.path().filename());
            }
        }
        source /= part;
        target /= part;
    }
    // Drops the link at the file itself. Otherwise a write to the returned path would follow the
    // link into the shipped file.
    fs::remove(target);
    return target;
}

// The shipped file's bytes as they are, read whole in binary mode.
std::string ShippedText(const std::string& file) {
    std::ifstream in(std::filesystem::path(VANDERMOOT_ASSETS) / file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Truncates, so the file holds exactly the given text.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void PlayThrough::SetUp() {
    // The game reads its content from the working folder's "assets", here
    // the build's own.
    std::filesystem::path assets = mTemp / "assets";
    // Removes whatever a previous SetUp left, such as the link made before a StartAfresh; the new
    // link could not be created over it.
    std::filesystem::remove_all(assets);
    std::filesystem::create_directory_symlink(VANDERMOOT_ASSETS, assets);
    mOnOpenGl = true;
    // Played without a window unless the run names a driver itself (the X11
    // case does): the game refuses a driver that shows no window when it
    // was not asked for by name, and the table programs run from a shell.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The platform seeds the game's draws from the C generator: the case's
    // own seed, so no case depends on the ones run before it.
    std::srand(mSeed);
    // The drivers and the seed are in place before the shell's own set-up runs.
    ShellTest::SetUp();
    // The player's file is the game's own: the program loads what a case
    // saved, and a case what the program or the campaign saved.
    SetSetting(kSettingEncryptionKey, kGameEncryptionKey);
}

void PlayThrough::TearDown() {
    // Runs before the session ends, because the live counts are read from the window manager that
    // the session owns.
    ExpectFramesChecked();
    mFramesWatched = false;
    mFramesCheckedBefore = 0;
    mFramesDifferingBefore = 0;
    // Only a started session is torn down; a case that never called StartGame has none.
    if (mStarted) GameMainTearDown(mSession);
    ShellTest::TearDown();
}

// Does nothing unless a session ran with the check. A watched case fails when any frame differed,
// and also when not a single frame was compared, so a check that never ran cannot pass unnoticed.
void PlayThrough::ExpectFramesChecked() {
    if (!mFramesWatched) return;
    if (FramesDiffering() > 0) {
        ADD_FAILURE() << FramesDiffering() << " frames: " << TFrameCheck::kMessage << "; pictures in "
                      << KeepFrameCheckPictures() << "; the log:\n"
                      << Log();
    } else if (FramesChecked() == 0) {
        ADD_FAILURE() << "no frame drawn by parts was compared with a whole redraw; the log:\n" << Log();
    }
}

// The counts carried from ended sessions plus the live window manager's count, which is zero while
// no session runs. For example, 12 carried and 5 live give 17.
int PlayThrough::FramesChecked() const {
    TWindowManager* windows = mStarted ? TWindowManager::GetInstance() : nullptr;
    return mFramesCheckedBefore + (windows ? windows->GetFramesChecked() : 0);
}

int PlayThrough::FramesDiffering() const {
    TWindowManager* windows = mStarted ? TWindowManager::GetInstance() : nullptr;
    return mFramesDifferingBefore + (windows ? windows->GetFrameCheckFailures() : 0);
}

// Folds the live counts into the carried ones. It must run before the session is torn down, as
// EndTheGame does, or the live part is lost.
void PlayThrough::TallyFrameCheck() {
    mFramesCheckedBefore = FramesChecked();
    mFramesDifferingBefore = FramesDiffering();
}

// The check saves its pictures beside the log, in the case's own folder that
// goes with it: they are kept in the build's folder, named for the case.
std::string PlayThrough::KeepFrameCheckPictures() const {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path kept = std::filesystem::path(VANDERMOOT_ASSETS).parent_path() / "framecheck" / test->name();
    std::filesystem::path logFolder = std::filesystem::path(GetLogPath().c_str()).parent_path();
    std::error_code error;
    std::filesystem::create_directories(kept, error);
    // Errors go into the error code, so a picture the check did not write is skipped instead of
    // throwing.
    for (const char* name : {"framecheck-partial.png", "framecheck-whole.png", "framecheck-rects.txt"}) {
        std::filesystem::copy_file(logFolder / name, kept / name, std::filesystem::copy_options::overwrite_existing,
                                   error);
    }
    return kept.string();
}

// Ends the session, and TearDown checks its frames, before wiping the player's folders, the
// settings and the virtual files. The clock and the last press start over and SetUp runs again.
// Returns whether a platform came back.
bool PlayThrough::StartAfresh() {
    EndTheGame();
    TearDown();
    for (const char* folder : {"user", "common", "desktop"}) {
        std::filesystem::remove_all(mTemp / folder);
        std::filesystem::create_directories(mTemp / folder);
    }
    ClearSettings();
    ClearVirtualFiles();
    mTimer.Set(kClockStart);
    // AwaitReaction measures from the last press, so this must restart along with the clock.
    mLastPress = 0;
    mQuit = false;
    mEffectsHeard.clear();
    SetUp();
    return mPlatform != nullptr;
}

void PlayThrough::SaveReturningPlayer(int level, int savings, bool tipsRead) {
    // A fixed sum, wrapped as a function for the shared overload.
    SaveReturningPlayer(level, [savings] { return savings; }, tipsRead);
}

void PlayThrough::SaveReturningPlayerAtTheGoals(int level) {
    // Sums the goal scores of the earlier levels in the same location. If a location held 10
    // levels, level 13 gives first = 13 - 12 % 10 = 11, and the sum covers levels 11 and 12. The
    // first level of a location gives 0.
    auto goals = [level] {
        std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
        int first = level - (level - 1) % VLevelManager::kLevelsPerLocation;
        int savings = 0;
        for (int earlier = first; earlier < level; ++earlier) savings += levels->GetGoalScore(earlier);
        return savings;
    };
    SaveReturningPlayer(level, goals, true);
}

// Creates the game with its first user, marks every level below this one complete and this one
// current, and sets the location's score. The session is then torn down, leaving this progress for
// the next StartGame.
void PlayThrough::SaveReturningPlayer(int level, const std::function<int()>& savings, bool tipsRead) {
    CreateGameWithUser();
    VGame::Get()->SetCurrentUser(0);
    std::shared_ptr<VLevelManager> levels = VLevelManager::Get();
    levels->SetHighestComplete(level - 1, true);
    levels->SetCurrentLevel(level);
    // Called only here, after the game has been created, so a function such as the goal sum reads
    // the game's own level manager.
    levels->SetLocationScore(level, savings());
    if (tipsRead) ReadEveryTip();
    GameMainTearDown(mSession);
}

// Loads the shipped tutorial script into a Lua global, builds the tutorials from it and raises
// each one to completed, so no tip comes up in the session that follows.
void PlayThrough::ReadEveryTip() {
    TScript* script = TWindowManager::GetInstance()->GetScript();
    ASSERT_EQ(script->DoLuaString("shipped_tips = ReadFile('scripts/shop/tutorials.lua')"), 0) << Log();
    std::shared_ptr<VLuaStyle> tips = VLuaStyle::Create(script->GetGlobalTable("shipped_tips"), nullptr);
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::Get();
    tutorials->LoadTutorials(tips->GetLuaTable(), tips);
    ASSERT_FALSE(tutorials->GetTutorials().empty());
    for (const auto& [name, tutorial] : tutorials->GetTutorials()) tutorial->RaiseState(VTutorial::kCompleted, true);
}

// Copies the given file into the user folder under the game's file name, replacing any file
// already there. A failed copy is recorded as a non-fatal failure and returns false.
bool PlayThrough::UsePlayerFile(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::copy_file(file, std::filesystem::path(mTemp / "user") / kPlayerFileName,
                               std::filesystem::copy_options::overwrite_existing, error);
    EXPECT_FALSE(error) << "no player's file at " << file << ": " << error.message();
    return !error;
}

void PlayThrough::KeepPlayerFile(const std::filesystem::path& to) const {
    std::error_code error;
    std::filesystem::create_directories(to.parent_path(), error);
    std::filesystem::copy_file(std::filesystem::path(mTemp / "user") / kPlayerFileName, to, std::filesystem::copy_options::overwrite_existing,
                               error);
    EXPECT_FALSE(error) << "the player's file was not kept at " << to << ": " << error.message();
}

// Without drawing, the no-draw setting is set; the frame check needs drawn frames, so asking for
// both is flagged. Every sound effect played is recorded by name in mEffectsHeard.
void PlayThrough::StartGame() {
    if (!mDrawFrames) {
        EXPECT_FALSE(mCheckFrames) << "the frame check compares drawn frames: a case with the check draws";
        SetSetting(kSettingNoDraw, "1");
    }
    GameMainSetUp(mPlatform.get(), mSession);
    mStarted = true;
    if (VSoundManager* sounds = VSoundManager::Get()) {
        sounds->SetEffectObserver([this](const TString& name) { mEffectsHeard.emplace_back(name.c_str()); });
    }
    if (mCheckFrames) SetSetting(kSettingCheckFrames, "1");
    // Stays set once any session checked frames, so TearDown still checks after later sessions.
    mFramesWatched = mFramesWatched || mCheckFrames;
}

void PlayThrough::EndTheGame() {
    // Folds the counts in while the window manager still exists.
    TallyFrameCheck();
    if (mStarted) GameMainTearDown(mSession);
    mStarted = false;
}

// Handles one event. The clock moves on by step only on an idle event, so all input queued at one
// moment is handled at the same game time. A quit event is not handled; it sets mQuit and stops
// every later run.
bool PlayThrough::Pass(bool& idle, uint32_t step) {
    TPlatformEvent event;
    mPlatform->GetEvent(event);
    if (event.type == TPlatformEvent::kQuit) {
        mQuit = true;
        return false;
    }
    HandleGameEvent(mPlatform.get(), event);
    idle = event.type == TPlatformEvent::kIdle;
    if (idle) mTimer.Advance(step);
    return true;
}

// Works in slices of pass milliseconds: in each slice, events are handled until one is idle, at
// most kMostEventsPerPass of them, and then Watch runs. For example, 100 ms with a 20 ms pass is
// five slices. A slice that hits the cap still counts towards the time without moving the clock.
bool PlayThrough::RunFor(uint32_t milliseconds, uint32_t pass) {
    for (uint32_t passed = 0; passed < milliseconds && !mQuit; passed += pass) {
        bool idle = false;
        for (int events = 0; !idle && events < kMostEventsPerPass; ++events) {
            if (!Pass(idle, pass)) return false;
        }
        Watch();
    }
    return !mQuit;
}

bool PlayThrough::RunFor(uint32_t milliseconds) {
    return RunFor(milliseconds, mPass);
}

// The condition is tested before each slice, so one that already holds returns true without
// running the game. Returns false once limit milliseconds of game time pass, or on quit.
bool PlayThrough::RunUntil(const std::function<bool()>& condition, uint32_t limit) {
    for (uint32_t passed = 0; !condition(); passed += mWaitPass) {
        if (passed >= limit || !RunFor(mWaitPass, mWaitPass)) return false;
    }
    return true;
}

bool PlayThrough::RunUntilShown(const char* name, uint32_t limit) {
    return RunUntil([this, name] { return FindWindow(name) != nullptr; }, limit);
}

bool PlayThrough::RunUntilDrawn(uint32_t limit) {
    // Waits until the window manager has nothing left to redraw.
    return RunUntil([] { return !TWindowManager::GetInstance()->IsInvalid(); }, limit);
}

uint32_t PlayThrough::WindowId() const {
    return SDL_GetWindowID(static_cast<SDL_Window*>(mPlatform->GetData().GetWindow().GetNativeHandle()));
}

// Stamped with SDL's tick count before it is pushed; a push the queue refuses fails with SDL's
// error.
void PlayThrough::Push(SDL_Event& event) {
    // A game that quit reads no more input: what came would pile up unread.
    ASSERT_FALSE(mQuit) << "input after the game quit; " << Situation();
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A window-exposed event for the game's own window.
void PlayThrough::Expose() {
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = WindowId();
    Push(event);
}

void PlayThrough::MoveTo(const TPoint& point) {
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.windowID = WindowId();
    event.motion.x = point.x;
    event.motion.y = point.y;
    Push(event);
}

void PlayThrough::Hover(const TPoint& point, uint32_t rest) {
    MoveTo(point);
    RunFor(rest);
}

// Rests on the point, then waits out the reaction time. StillWanted is asked only after that, so a
// dialog or tip that came up during the wait can cancel the press.
void PlayThrough::ClickAt(const TPoint& point) {
    Hover(point, kAim);
    AwaitReaction();
    // What came up meanwhile is seen before the press.
    if (!StillWanted()) return;
    PressAt(point);
    ReleaseAt(point);
}

// Runs the game until mReaction has passed since the last press. With a reaction of 300, a last
// press at 1000 and now at 1100, it runs 200 more.
void PlayThrough::AwaitReaction() {
    uint32_t since = mTimer.Milliseconds() - mLastPress;
    if (since < mReaction) RunFor(mReaction - since);
}

void PlayThrough::PressAt(const TPoint& point) {
    AwaitReaction();
    // Taken after the wait, so the next press waits from this one.
    mLastPress = mTimer.Milliseconds();
    PushButton(SDL_MOUSEBUTTONDOWN, point);
    RunFor(kHold);
}

void PlayThrough::ReleaseAt(const TPoint& point) {
    PushButton(SDL_MOUSEBUTTONUP, point);
    RunFor(kHold);
}

void PlayThrough::TurnTheWheelAt(const TPoint& point, bool forward) {
    Hover(point, kAim);
    SDL_Event event{};
    event.wheel.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = WindowId();
    // One notch: +1 forward, -1 back.
    event.wheel.y = forward ? 1 : -1;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
    RunFor(kHold);
}

// A single left-button click at the point, in game coordinates as given.
void PlayThrough::PushButton(uint32_t type, const TPoint& point) {
    SDL_Event event{};
    event.button.type = type;
    event.button.windowID = WindowId();
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = point.x;
    event.button.y = point.y;
    Push(event);
}

bool PlayThrough::ClickWindow(const char* name) {
    TWindow* window = FindWindow(name);
    if (!window) {
        ADD_FAILURE() << "no window \"" << name << "\" to click; " << Situation();
        return false;
    }
    // A window with no area, a hidden one, or one whose centre lies outside the root fails with
    // the reason; otherwise its centre is clicked.
    TRect rect = window->GetGlobalRect();
    if (IsEmpty(rect)) {
        ADD_FAILURE() << "the window \"" << name << "\" has no area: " << Describe(rect);
        return false;
    }
    // A player cannot press what does not show: a hidden window, or one
    // whose centre lies off the screen. A window over it that does not
    // take the press lets it through.
    TWindow* root = TWindowManager::GetInstance()->GetRootWindow();
    if (!ShowsWithParents(window) || (root && !root->GetGlobalRect().Contains(Centre(rect)))) {
        ADD_FAILURE() << "the window \"" << name << "\" is " << (ShowsWithParents(window) ? "off the screen" : "hidden")
                      << "; " << Situation();
        return false;
    }
    // The centre is in game coordinates and has to be scaled to the window's.
    ClickAt(ToWindow(Centre(rect)));
    return true;
}

bool PlayThrough::ClickSprite(const std::shared_ptr<VSprite>& sprite) {
    // The sprite's own name serves as the description.
    return ClickSprite(sprite, sprite ? std::string(sprite->GetName().c_str()) : std::string("(none)"));
}

bool PlayThrough::ClickSprite(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
    if (!sprite) {
        ADD_FAILURE() << "no sprite " << what << " to click; " << Situation();
        return false;
    }
    // Bounds at depth 0; an empty rect or a hidden sprite cannot be clicked.
    TRect rect = ScreenRect(sprite, 0);
    if (IsEmpty(rect) || !sprite->IsVisible()) {
        ADD_FAILURE() << what << " is not on the screen: " << Describe(rect) << (sprite->IsVisible() ? "" : " (hidden)");
        return false;
    }
    ClickAt(ToWindow(Centre(rect)));
    return true;
}

// Without a manager or an area, falls back to ClickSprite, which reports the failure itself.
// Columns go centre first and then outwards in sixths: left 0 and width 120 give x = 60, 40, 80,
// 20, 100. Each column is scanned down to the first pixel that hits the sprite.
bool PlayThrough::ClickSpriteWhereDrawn(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
    TRect rect = sprite ? ScreenRect(sprite, 0) : TRect();
    std::shared_ptr<VSpriteManager> manager = sprite ? sprite->GetRoot()->GetManager() : nullptr;
    if (!manager || IsEmpty(rect)) return ClickSprite(sprite, what);
    // Down a few columns from the top, as an eye finds a thin curved thing,
    // to the first place where the pointer lights it and nothing over it.
    for (int column : {3, 2, 4, 1, 5}) {
        int x = rect.left + (rect.right - rect.left) * column / 6;
        for (int y = rect.top; y < rect.bottom; ++y) {
            if (!sprite->HitTest(TPoint(x, y), manager->GetDrawState(), 1, 0)) continue;
            // Aims two pixels below the first hit, onto the drawn part rather than its edge.
            TPoint point = ToWindow(TPoint(x, y + 2));
            Hover(point, kAim);
            AwaitReaction();
            // What came up meanwhile is seen before the press.
            if (!StillWanted()) return true;
            // Something else over the sprite took the hover; the next column is tried.
            if (manager->GetHovered() != sprite) break;
            PressAt(point);
            ReleaseAt(point);
            return true;
        }
    }
    ADD_FAILURE() << what << " shows nowhere the pointer reaches it down " << Describe(rect);
    return false;
}

// Columns fan out from the middle in steps of kColumnStep for as long as the left one stays inside
// the rect. Left 0 and width 200 give x = 100, 140, 60, 180, 20. A column at or past the right
// edge is skipped by the inner loop's test.
bool PlayThrough::ClickSpriteWhereItLights(const std::shared_ptr<VSprite>& sprite, const std::string& what) {
    TRect rect = sprite ? ScreenRect(sprite, 0) : TRect();
    std::shared_ptr<VSpriteManager> manager = sprite ? sprite->GetRoot()->GetManager() : nullptr;
    if (!manager || IsEmpty(rect)) return ClickSprite(sprite, what);
    const int middle = (rect.left + rect.right) / 2;
    std::vector<int> columns{middle};
    for (int step = kColumnStep; middle - step >= rect.left; step += kColumnStep) {
        columns.push_back(middle + step);
        columns.push_back(middle - step);
    }
    for (int x : columns) {
        for (int y = rect.top; x < rect.right && y < rect.bottom; ++y) {
            if (!sprite->HitTest(TPoint(x, y), manager->GetDrawState(), 1, 0)) continue;
            TPoint aim = ToWindow(TPoint(x, y + 2));
            Hover(aim, kAim);
            if (manager->GetHovered() != sprite) break;
            // PressAt waits out the reaction time itself before pressing.
            PressAt(aim);
            ReleaseAt(aim);
            return true;
        }
    }
    ADD_FAILURE() << what << " lights nowhere under the pointer in " << Describe(rect);
    return false;
}

void PlayThrough::PushKey(uint32_t type, SDL_Keycode key, uint16_t modifiers) {
    SDL_Event event{};
    event.key.type = type;
    event.key.windowID = WindowId();
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    // Both the key code and its scan code are set, so a handler that reads either sees the key.
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.key.keysym.mod = modifiers;
    Push(event);
    RunFor(kHold);
}

// With Alt in the modifiers, Return is sent as left Alt down, Return down, Return up, then left
// Alt up with no modifiers.
void PlayThrough::PressKey(SDL_Keycode key, uint16_t modifiers) {
    // Alt is held down around the key, as a hand does.
    bool alt = (modifiers & KMOD_ALT) != 0;
    if (alt) PushKey(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, key, modifiers);
    PushKey(SDL_KEYUP, key, modifiers);
    if (alt) PushKey(SDL_KEYUP, SDLK_LALT, KMOD_NONE);
}

// Each byte of the text is sent as its own text event; the zeroed event ends the string after that
// byte.
void PlayThrough::Type(const std::string& text) {
    for (char c : text) {
        SDL_Event event{};
        event.text.type = SDL_TEXTINPUT;
        event.text.windowID = WindowId();
        event.text.text[0] = c;
        Push(event);
        RunFor(kHold);
    }
}

// Searches only under the top modal window, so a window on a screen covered by a dialog is not
// found.
TWindow* PlayThrough::FindWindow(const char* name) const {
    TModalWindow* top = TWindowManager::GetInstance()->GetTopModal();
    return top ? top->FindChildWindow(name, -1) : nullptr;
}

// A missing window reads as "(no text name)", so a failed comparison shows what was missing.
std::string PlayThrough::TextOf(const char* name) const {
    TText* text = CastToTText(FindWindow(name));
    return text ? text->GetText().c_str() : "(no text " + std::string(name) + ")";
}

// Clicks into the name field, types the name and checks that it arrived, then confirms and waits
// for the main menu.
void PlayThrough::NameTheFirstPlayer(const std::string& name) {
    ASSERT_TRUE(RunUntilShown("name_edit")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("name_edit"));
    Type(name);
    EXPECT_EQ(TextOf("name_edit"), name) << "the typed name did not reach the field";
    ASSERT_TRUE(ClickWindow("ok"));
    ASSERT_TRUE(RunUntilShown("play")) << "the main menu did not follow the name; " << Situation() << Log();
}

// The globe's sprite name has the level padded to two digits: level 7 looks for "level_btn_07".
// The click waits until the globe can take input, the transition has ended and the map's input is
// no longer restricted.
void PlayThrough::PlayLevelFromTheMap(int level) {
    ASSERT_TRUE(RunUntilShown("world_map")) << Situation();
    auto* map = dynamic_cast<VWorldMap*>(FindWindow("world_map"));
    ASSERT_NE(map, nullptr);
    std::shared_ptr<VSprite> globe = map->FindSprite(TString::Format("level_btn_%.2i", level));
    ASSERT_NE(globe, nullptr) << "no globe of level " << level;
    ASSERT_TRUE(RunUntil([&] { return globe->IsVisible() && globe->IsMouseEnabled(); }, 5000))
        << "the globe of level " << level << " does not open";
    // Input waits while the screen comes in.
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the map stays in its transition";
    // On the way to a new location the map takes no input until the path
    // there is drawn.
    ASSERT_TRUE(RunUntil([&] { return !map->GetSpriteManager()->IsInputRestricted(); }, 20000))
        << "the map never took input again";
    ASSERT_TRUE(ClickSprite(globe, "the globe of level " + std::to_string(level)));
    ASSERT_TRUE(RunUntil([] { return Shop() != nullptr; }, 10000))
        << "the globe's click opened no level; " << Situation() << Log();
}

// Saves a returning player at the level, starts, plays it from the map and stops at the upgrade
// shop.
void PlayThrough::ReachTheUpgradeShop(int level, int savings, bool tipsRead) {
    SaveReturningPlayer(level, savings, tipsRead);
    StartGame();
    ASSERT_TRUE(RunUntilShown("play")) << Situation() << Log();
    ASSERT_TRUE(ClickWindow("play"));
    PlayLevelFromTheMap(level);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(RunUntilShown("prelevel", 20000)) << "no upgrade shop before level " << level << "; " << Situation();
}

// Names a first player if the name field comes up instead of the menu. Returns null after a fatal
// failure or when the button cannot be clicked.
TWindow* PlayThrough::OpenScreen(const char* button, const char* window) {
    StartGame();
    RunUntil([this] { return FindWindow("name_edit") || FindWindow("play"); }, 10000);
    if (FindWindow("name_edit")) NameTheFirstPlayer("Ada");
    if (HasFatalFailure() || !ClickWindow(button)) return nullptr;
    EXPECT_TRUE(RunUntilShown(window)) << Situation();
    return FindWindow(window);
}

// The difficulty's window is opened and then its own button clicked. The level counts as open only
// once the shop has a chocolate vendor.
void PlayThrough::OpenTheFirstEndlessLocation(const char* difficulty) {
    ASSERT_NE(OpenScreen("endless", difficulty), nullptr);
    ASSERT_TRUE(ClickWindow(difficulty));
    ASSERT_TRUE(RunUntilShown("world_map")) << "no world map; " << Situation();
    auto* map = dynamic_cast<VWorldMap*>(FindWindow("world_map"));
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(RunUntil([] { return !RTransitionManager::Get()->IsBusy(); }, 5000))
        << "the map stays in its transition";
    auto pin = map->GetPins().find("pin1_grytviken");
    ASSERT_NE(pin, map->GetPins().end()) << "no pin of the first location";
    ASSERT_TRUE(ClickSprite(pin->second, "the first location's pin"));
    ASSERT_TRUE(RunUntil([] { return Shop() != nullptr && Shop()->GetChocolateVendor(); }, 10000))
        << "the pin opened no level; " << Situation();
}

void PlayThrough::PassTheEpisode(const char* name) {
    ASSERT_TRUE(RunUntilShown("plot_window")) << "no episode " << name << "; " << Situation();
    std::shared_ptr<VPlotItem> episode = VPlotManager::Get()->FindItem(name);
    ASSERT_NE(episode, nullptr);
    // At most 10 pages, so an episode that never ends fails instead of looping. A page without
    // answers is read on with Return; otherwise the first answer in the map's order is clicked.
    for (int page = 0; page < 10 && !episode->IsDone(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        std::shared_ptr<VPlotStep> step = episode->GetCurrentStep();
        ASSERT_NE(step, nullptr);
        // A player reads on once the page has faded in.
        ASSERT_TRUE(RunUntil([&] { return step->IsShown() && step->GetAlpha() >= 1.0f; }, 5000))
            << "the page does not show";
        if (step->GetAnswers().empty()) {
            PressKey(SDLK_RETURN);
        } else {
            std::shared_ptr<VPlotResponse> answer = step->GetAnswers().begin()->second;
            ASSERT_TRUE(
                ClickSprite(answer->GetButton(), "the answer \"" + std::string(answer->GetName().c_str()) + "\""));
        }
        // Waits for the page to change, or for the episode to end on its last page.
        ASSERT_TRUE(RunUntil([&] { return episode->GetCurrentStep() != step || episode->IsDone(); }, 5000))
            << "the page stays; " << Situation();
    }
    EXPECT_TRUE(episode->IsDone());
    ASSERT_TRUE(RunUntil([this] { return FindWindow("plot_window") == nullptr; }, 10000)) << Situation();
}

void PlayThrough::EnterTheLevel() {
    // Started means the shop has a level timer and no start is pending. The upgrade shop and the
    // episode are passed in that order when they come up.
    auto started = [] { return Shop() && Shop()->GetLevelTimer() && !Shop()->IsStartPending(); };
    ASSERT_TRUE(RunUntil([&] { return FindWindow("prelevel") || FindWindow("plot_window") || started(); }, 10000))
        << Situation();
    if (FindWindow("prelevel")) {
        ASSERT_TRUE(RunUntil([this] { return ShopAtRest(); }, 5000))
            << "the upgrade shop never came to rest; " << Situation();
        ReadOnPastTheTip();
        ASSERT_TRUE(ClickWindow("done"));
        ASSERT_TRUE(RunUntil([&] { return FindWindow("plot_window") || started(); }, 10000)) << Situation();
    }
    if (FindWindow("plot_window")) {
        // The episode passed is the level's first plot.
        PassTheEpisode(Shop()->GetLevel()->GetPlots().front().c_str());
        if (HasFatalFailure()) return;
    }
    ASSERT_TRUE(RunUntil(started, 10000)) << "the level does not start; " << Situation();
}

std::shared_ptr<VTutorial> PlayThrough::Tutorial() {
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::GetIfCreated();
    return tutorials ? tutorials->GetActiveTutorial() : nullptr;
}

std::shared_ptr<VTutorialStep> PlayThrough::WaitingTip() {
    std::shared_ptr<VTutorial> tutorial = Tutorial();
    std::shared_ptr<VTutorialStep> step = tutorial ? tutorial->GetCurrentStep() : nullptr;
    // Only a step that has begun and shows its button counts, so a tip without Next is never
    // returned.
    bool waiting = step && step->HasBegun() && step->GetButton() && step->GetButton()->IsVisible();
    return waiting ? step : nullptr;
}

bool PlayThrough::ShopAtRest() const {
    auto* shop = dynamic_cast<RBounceWindow*>(FindWindow("prelevel"));
    // A running tutorial whose tip shows no Next yet keeps the shop from counting as at rest, so
    // the Next button is not missed.
    return shop && !shop->IsBouncing() && (!Tutorial() || WaitingTip());
}

// Does nothing without a waiting tip. It waits for the fade-in, clicks Next and expects the
// tutorial to move on or end.
void PlayThrough::ReadOnPastTheTip() {
    std::shared_ptr<VTutorialStep> step = WaitingTip();
    if (!step) return;
    // A player reads on once the tip has faded in.
    ASSERT_TRUE(RunUntil([&] { return step->GetAlpha() >= 1.0f; }, 5000)) << "the tip does not show";
    ASSERT_TRUE(ClickSprite(step->GetButton(), "the tip's Next"));
    EXPECT_TRUE(RunUntil([&] { return !Tutorial() || Tutorial()->GetCurrentStep() != step; }, 5000))
        << "the tip stays at its step";
}

void PlayThrough::ExpectNoScriptError() const {
    // Both spellings of the script error are looked for.
    EXPECT_FALSE(mLog.Contains("Lua error") || mLog.Contains("Lua Error")) << Log();
}

TRect PlayThrough::ScreenRect(const std::shared_ptr<VSprite>& sprite, int depth) const {
    return ScreenBounds(sprite, depth);
}

// Scales game coordinates from the back buffer's size to the rect the frame is presented in,
// rounding to nearest. With a back buffer 800 wide shown 1600 wide from 0, x = 100 gives (160000 +
// 400) / 800 = 200. The product is taken in 64 bits. Unknown or empty sizes return the point
// unchanged.
TPoint PlayThrough::ToWindow(const TPoint& game) const {
    display::Device* device = mPlatform->GetData().GetDisplayDevice();
    display::Rect shown = device->GetPresentRect();
    display::SurfaceDesc back;
    if (shown.Width() <= 0 || shown.Height() <= 0 || !device->GetSurfaceDesc(display::kBackBuffer, back) ||
        back.width <= 0 || back.height <= 0) {
        return game;
    }
    return TPoint(shown.left + static_cast<int>((int64_t(game.x) * shown.Width() + back.width / 2) / back.width),
                  shown.top + static_cast<int>((int64_t(game.y) * shown.Height() + back.height / 2) / back.height));
}

TPoint PlayThrough::WindowSize() const {
    TPoint size;
    SDL_GetWindowSize(static_cast<SDL_Window*>(mPlatform->GetData().GetWindow().GetNativeHandle()), &size.x, &size.y);
    return size;
}

ShopWindow* PlayThrough::Shop() {
    return ShopWindow::GetCurrent();
}

std::shared_ptr<VStation> PlayThrough::Station(const char* name) {
    ShopWindow* shop = Shop();
    return shop ? shop->FindStation(name) : nullptr;
}

// Sums the pixels filled by every frame group except presenting and the frame check's own, then
// counts them in screens of 800 by 600 pixels.
double PlayThrough::DrawnScreens() {
    double pixels = 0;
    for (const display::FrameGroup& group : TRenderer::GetInstance()->GetFrameStats().groups) {
        if (group.name != "present" && group.name != TFrameCheck::kGroup) pixels += group.pixelsFilled;
    }
    return pixels / (800.0 * 600.0);
}

// Reads the whole screen, clips the rect to it and copies it row by row. A rect from (10,0) to
// (20,2) gives 20 pixels, row 0 and then row 1. No renderer, or a failed read, gives none.
std::vector<uint32_t> PlayThrough::ScreenPixels(const TRect& rect) {
    TRenderer* renderer = TRenderer::GetInstance();
    std::vector<uint32_t> screen;
    if (!renderer || !renderer->ReadScreen(screen)) return {};
    TRect size = renderer->GetScreenRect();
    int width = size.right - size.left;
    TRect inside;
    inside.Intersect(rect, TRect(0, 0, width, size.bottom - size.top));
    std::vector<uint32_t> pixels;
    for (int y = inside.top; y < inside.bottom; ++y) {
        auto row = screen.begin() + static_cast<std::ptrdiff_t>(y) * width;
        pixels.insert(pixels.end(), row + inside.left, row + inside.right);
    }
    return pixels;
}

// Looks through station numbers 1 to kMostStations and returns the first machine of that name that
// a station holds.
std::shared_ptr<VMachine> PlayThrough::FindMachine(const char* name) {
    ShopWindow* shop = Shop();
    for (int number = 1; shop && number <= kMostStations; ++number) {
        std::shared_ptr<VStation> station = shop->FindStationByNumber(number);
        if (!station) continue;
        if (std::shared_ptr<VMachine> machine = station->GetMachine(name)) return machine;
    }
    return nullptr;
}

// Buttons are matched by their id, not by the name they are listed under.
std::shared_ptr<VMachineButton> PlayThrough::OptionButton(const std::shared_ptr<VMachine>& machine, int option) {
    if (!machine) return nullptr;
    for (const auto& [name, button] : machine->GetSelections()) {
        if (button && button->GetId() == option) return button;
    }
    return nullptr;
}

std::shared_ptr<VSprite> PlayThrough::FloorSprite(const char* name) {
    ShopWindow* shop = Shop();
    return shop ? shop->FindSprite(name) : nullptr;
}

std::shared_ptr<VPlayer> PlayThrough::Player() {
    ShopWindow* shop = Shop();
    return shop ? shop->GetPlayer() : nullptr;
}

std::shared_ptr<VCarriable> PlayThrough::HeldItem() {
    std::shared_ptr<VPlayer> player = Player();
    if (!player) return nullptr;
    // The right hand is looked at first.
    return player->GetRightHand() ? player->GetRightHand() : player->GetLeftHand();
}

// True only while an active tutorial's highlighter has a glow on the sprite.
bool PlayThrough::Glows(const std::shared_ptr<VSprite>& sprite) {
    std::shared_ptr<VTutorial> tutorial = Tutorial();
    const std::shared_ptr<VTutorialSpider>& highlighter = tutorial ? tutorial->GetHighlighter() : nullptr;
    return sprite && highlighter && highlighter->GetGlow(sprite) != nullptr;
}

bool PlayThrough::Lit(const std::shared_ptr<VSprite>& sprite) {
    std::shared_ptr<VTutorial> tutorial = Tutorial();
    const std::shared_ptr<VTutorialSpider>& highlighter = tutorial ? tutorial->GetHighlighter() : nullptr;
    std::shared_ptr<VTintEffect> dim = highlighter ? highlighter->GetDimEffect() : nullptr;
    // Without a dim effect nothing counts as lit; with one, lit means the sprite is left undimmed.
    return sprite && dim && !sprite->HasEffect(dim);
}

// Context for failure messages: the game time, the top modal, the sprite under the pointer, and
// the active tutorial with its step.
std::string PlayThrough::Situation() const {
    std::string text = "game time " + std::to_string(mTimer.Milliseconds());
    TModalWindow* top = TWindowManager::GetInstance() ? TWindowManager::GetInstance()->GetTopModal() : nullptr;
    if (top) text += ", top modal \"" + std::string(top->GetName().c_str()) + "\"";
    ShopWindow* shop = Shop();
    std::shared_ptr<VSprite> hovered = shop ? shop->GetSpriteManager()->GetHovered() : nullptr;
    if (hovered) text += ", the pointer over " + std::string(hovered->GetName().c_str());
    std::shared_ptr<VTutorialManager> tutorials = VTutorialManager::GetIfCreated();
    if (tutorials && tutorials->GetActiveTutorial()) {
        text += ", tutorial " + std::string(tutorials->GetActiveTutorial()->GetName().c_str()) + " step " +
                std::to_string(tutorials->GetActiveTutorial()->GetCurrentStepNumber());
    }
    return text;
}
