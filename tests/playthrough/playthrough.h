// A player at the real game: the shipped game run by its main routine from
// the build's asset folder, in a fresh player folder, on the SDL window and
// OpenGL (offscreen), with a fake clock that moves on with every idle pass.
// The harness acts only as a player does, through SDL's event queue at
// window coordinates: pointer moves, button presses and releases, keys and
// typed text. It aims at the centre of the thing on the screen (a window's
// global rectangle, a sprite's bounds in its sprite window, mapped through
// the display's scaling) and reads the game's state only to decide and to
// check.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/math/rect.h"
#include "game/startup/gamemain.h"
#include "tests/global/globaltesting.h"

class ShopWindow;
class TWindow;
class VCarriable;
class VCustomer;
class VMachine;
class VMachineButton;
class VPlayer;
class VSprite;
class VStation;
class VTutorial;
class VTutorialStep;

class PlayThrough : public ShellTest {
protected:
    // Game time per idle pass (ms) around input.
    static constexpr uint32_t kPass = 20;
    // Game time per idle pass while waiting on the game. The window manager
    // draws a frame per pass at most, so longer passes draw fewer frames.
    static constexpr uint32_t kWaitPass = 60;

    void SetUp() override;
    void TearDown() override;

    // GameMainSetUp: the game's first screen comes with the next passes.
    void StartGame();
    // GameMainTearDown: the game ends as it does at quitting, its player
    // folder kept for the next start.
    void EndTheGame();
    // The game ended and the machine as the case found it: a new platform
    // over empty player folders, the clock and the seed of the draws back
    // at their start, so the same input plays the same game again. False
    // when no platform could be made.
    bool StartAfresh();
    // Before the start, a returning player's file in the player folder: the
    // levels before the given one passed, the savings banked in its
    // location, and when asked every tip read, as by a player who met each
    // machine and kind of order on the way. The game's own progress writes
    // it, then that game ends.
    void SaveReturningPlayer(int level, int savings, bool tipsRead);
    // The same with every tip read and, banked, the goals of the location's
    // levels before the given one: the least a player who passed them has.
    void SaveReturningPlayerAtTheGoals(int level);
    // The shipped tips, each kept as read in the current player's block.
    void ReadEveryTip();
    // Before the start, the player's file given in the player folder, as a
    // player who copied it there; false, with a failure, when it is missing.
    bool UsePlayerFile(const std::filesystem::path& file);
    // A copy of the player's file as the game saved it last.
    void KeepPlayerFile(const std::filesystem::path& to) const;

    // Idle passes of the step (mPass unless given) over the game time; the
    // events waiting are handled on the way. False once the game has quit.
    bool RunFor(uint32_t milliseconds);
    bool RunFor(uint32_t milliseconds, uint32_t pass);
    // Waiting passes until the condition holds, at most the game time.
    bool RunUntil(const std::function<bool()>& condition, uint32_t limit);
    // Until the named window is in the top modal.
    bool RunUntilShown(const char* name, uint32_t limit = 10000);
    // Until nothing waits to be drawn: the screen shows the game as it
    // stands.
    bool RunUntilDrawn(uint32_t limit);

    // Input, at window coordinates.
    void MoveTo(const TPoint& point);
    // Moves there and rests.
    void Hover(const TPoint& point, uint32_t rest);
    // Moves there, rests a moment, presses and releases the left button;
    // no press when the click is no longer wanted by then.
    void ClickAt(const TPoint& point);
    // After each pass of game time: what follows the game between the
    // player's moves looks at it here. Nothing unless overridden.
    virtual void Watch() {}
    // A click aimed is still wanted when the press comes; a player who sees
    // the screen change under the pointer meanwhile holds it back.
    virtual bool StillWanted() const { return true; }
    // The left button down there, held a moment; ReleaseAt lets it go there.
    void PressAt(const TPoint& point);
    void ReleaseAt(const TPoint& point);
    // The pointer rests there and the wheel turns a notch: forward (up) or
    // back (down).
    void TurnTheWheelAt(const TPoint& point, bool forward);
    // False, with a failure, when the named window is not in the top modal
    // or has no area.
    bool ClickWindow(const char* name);
    // Clicks the sprite's own image at its centre; false, with a failure,
    // when it has no place on the screen.
    bool ClickSprite(const std::shared_ptr<VSprite>& sprite);
    bool ClickSprite(const std::shared_ptr<VSprite>& sprite, const std::string& what);
    // Clicks the first drawn pixel of the sprite's own image down a column
    // of its rectangle where the pointer lights the sprite, the middle
    // column first: a thin or curved thing (the belt) has nothing at its
    // rectangle's centre, and may pass under others. No press when the
    // click is no longer wanted by then.
    bool ClickSpriteWhereDrawn(const std::shared_ptr<VSprite>& sprite, const std::string& what);
    // Clicks a drawn pixel of the sprite where the pointer, resting there,
    // lights the sprite and nothing in front of it: columns from the middle
    // outwards, each at its first drawn pixel, as an eye looks for a thing
    // partly covered (the belt behind the counters with their customers).
    bool ClickSpriteWhereItLights(const std::shared_ptr<VSprite>& sprite, const std::string& what);
    // Down and up, inside Alt's down and up when the modifiers have Alt;
    // the pump types Return's and Escape's characters itself.
    void PressKey(SDL_Keycode key, uint16_t modifiers = KMOD_NONE);
    void Type(const std::string& text);
    // The window system lost the window's pixels and asks for them again.
    void Expose();

    // The first start asks the name; OK takes it and the main menu follows.
    void NameTheFirstPlayer(const std::string& name);
    // Play, then the level's globe on the world map once its pin is open.
    void PlayLevelFromTheMap(int level);
    // A returning player's file (SaveReturningPlayer), the game started and
    // the level played from the map, until the upgrade shop before it shows.
    void ReachTheUpgradeShop(int level, int savings, bool tipsRead);
    // The game started, the first player named unless one is saved, then
    // the main menu's button: the named window of the screen it opens.
    TWindow* OpenScreen(const char* button, const char* window);
    // The endless mode of the difficulty from the menu, then the first
    // location's pin: its level is set up.
    void OpenTheFirstEndlessLocation(const char* difficulty);
    // Pages with one way on go on with Return; the page of answers takes a
    // click on an answer.
    void PassTheEpisode(const char* name);
    // Through the upgrade shop (its tip read on) and the level's episode to
    // the level's start.
    void EnterTheLevel();

    // The tutorial running on the level; empty when none.
    static std::shared_ptr<VTutorial> Tutorial();
    // A tip that waits to be read on, its Next showing; empty when none.
    static std::shared_ptr<VTutorialStep> WaitingTip();
    // Reads on past a tip waiting to be read: its Next.
    void ReadOnPastTheTip();
    // The upgrade shop before a level has bounced into place, and its tip,
    // when one comes, waits to be read: a player looks at the shop then.
    bool ShopAtRest() const;

    // Where things are.
    TWindow* FindWindow(const char* name) const;
    // The text of the named text window in the top modal.
    std::string TextOf(const char* name) const;
    // The sprite on the screen in game coordinates: depth 0 is its own image,
    // -1 its whole tree. Empty when it is in no sprite window.
    TRect ScreenRect(const std::shared_ptr<VSprite>& sprite, int depth) const;
    // The game's screen point in the window, through the display's scaling.
    TPoint ToWindow(const TPoint& game) const;
    // The window's size as the window system has it.
    TPoint WindowSize() const;

    // The level's objects.
    static ShopWindow* Shop();
    static std::shared_ptr<VStation> Station(const char* name);
    // The machine of that name on any station of the floor.
    static std::shared_ptr<VMachine> FindMachine(const char* name);
    // What the last frame drew, in screens, without the present's copy into
    // the window and the frame check's whole redraw.
    static double DrawnScreens();
    // What the screen shows in the rectangle of game coordinates, row by
    // row, as the screen keeps its pixels; empty when there is no picture
    // to read or the rectangle lies off the screen.
    static std::vector<uint32_t> ScreenPixels(const TRect& rect);
    // The machine's button of that option (0 to 2).
    static std::shared_ptr<VMachineButton> OptionButton(const std::shared_ptr<VMachine>& machine, int option);
    // A sprite of the level's floor by name ("station01", "mixer_button1").
    static std::shared_ptr<VSprite> FloorSprite(const char* name);
    static std::shared_ptr<VPlayer> Player();
    // The item in the player's hands, right hand first.
    static std::shared_ptr<VCarriable> HeldItem();

    // The running tutorial's step lets the player use the sprite: it pulses.
    static bool Glows(const std::shared_ptr<VSprite>& sprite);
    // The running tutorial dims the floor but the sprite: it points at it.
    static bool Lit(const std::shared_ptr<VSprite>& sprite);

    // The scripts log their errors as "Lua error" or "Lua Error".
    void ExpectNoScriptError() const;

    // Where the frame check's pictures of the first difference are kept.
    std::string KeepFrameCheckPictures() const;
    // The frame check's counts over the games of the case so far.
    int FramesChecked() const;
    int FramesDiffering() const;
    // With the check on, every frame drawn by parts showed what a whole
    // redraw shows, and some were drawn: a case whose frames were never
    // compared has shown nothing.
    void ExpectFramesChecked();

    // What the game logged so far, for failure messages.
    std::string Log() const { return mLog.Text(); }
    // The game's state in a line: screen, level time, the sprite under the
    // pointer, tutorial step.
    std::string Situation() const;

    // The passes of this case, around input and while waiting: a case that
    // plays long steps coarser, as a slower computer does.
    uint32_t mPass = kPass;
    uint32_t mWaitPass = kWaitPass;
    // The seed of the game's draws, set before SetUp.
    unsigned mSeed = 1;
    // Level time between two presses of the button at least, as a player's
    // reaction takes (ms).
    uint32_t mReaction = 0;
    // Every frame drawn by parts is compared with a whole redraw; a case
    // that plays for long clears it before the start.
    bool mCheckFrames = true;
    // Frames are drawn and shown. A case that plays for the outcome alone,
    // not for what the screen shows, clears it before the start: the game
    // plays every frame as ever and draws none. The frame check compares
    // drawn frames: a case with the check draws.
    bool mDrawFrames = true;

    TGameSession mSession;
    bool mStarted = false;
    // The sound effects started since the game started, in order.
    std::vector<std::string> mEffectsHeard;
    bool mQuit = false;

private:
    void SaveReturningPlayer(int level, const std::function<int()>& savings, bool tipsRead);
    // The frame check's counts of the game that ends, kept for the verdict.
    void TallyFrameCheck();
    // A game was started with the frame check on.
    bool mFramesWatched = false;
    int mFramesCheckedBefore = 0;
    int mFramesDifferingBefore = 0;
    // Until the reaction time has passed since the last press.
    void AwaitReaction();
    // Level time of the last press of the button.
    uint32_t mLastPress = 0;
    void Push(SDL_Event& event);
    void PushKey(uint32_t type, SDL_Keycode key, uint16_t modifiers);
    void PushButton(uint32_t type, const TPoint& point);
    uint32_t WindowId() const;
    // One event of the pump; false once it is the quit.
    bool Pass(bool& idle, uint32_t step);
};

inline TPoint Centre(const TRect& rect) {
    return TPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

inline bool IsEmpty(const TRect& rect) {
    return rect.right <= rect.left || rect.bottom <= rect.top;
}

std::string Describe(const TRect& rect);

// The build's content file replaced for the case: the game's content folder
// under the case's folder, links to the build's, with the folders on the
// way to the file made real and the file removed; its path to write.
std::filesystem::path ReplaceableAsset(const std::filesystem::path& assets, const std::string& file);
// The text of the build's content file.
std::string ShippedText(const std::string& file);
void WriteText(const std::filesystem::path& path, const std::string& text);
