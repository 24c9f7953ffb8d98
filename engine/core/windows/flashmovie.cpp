/*
 * Plays a movie through a flash::Player and keeps the platform's cursor, the mouse blocking and
 * the window manager's movie flags in step with it. Play hides the system cursor and starts the
 * control picked by ChooseControl, then loads the file FindMovieFile finds. When localising, it
 * stops the movie, fills its text variables from the string table and plays it again. Any failure
 * closes the player and restores the platform. Close undoes what a successful Play set, repaints
 * the root screen and restores the cursor flag saved by the constructor.
 */
#include "core/windows/flashmovie.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/windows/platformlink.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "graphics/render/renderer.h"
#include "platform/flash/unavailableplayer.h"

namespace {

// Control ids are this prefix followed by a major version number.
const char kControlPrefix[] = "ShockwaveFlash.ShockwaveFlash.";
const char kFlashLabelPrefix[] = "FLASH_";

// The file's absolute path when it exists on disk; empty otherwise.
std::string ExistingFile(const std::string& name) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(name, error);
    // absolute does not check that the file exists. is_regular_file rejects folders, and any
    // filesystem error gives an empty result.
    if (error || !std::filesystem::is_regular_file(path, error)) return std::string();
    return path.string();
}

// Movies are read from the disk folders only, never from packs.
std::string FindMovieFile(const TString& name) {
    std::string inAssets = ExistingFile(std::string("assets/") + name.c_str());
    // For "intro.swf", "assets/intro.swf" is tried first, then "intro.swf" relative to the working
    // folder.
    return inAssets.empty() ? ExistingFile(name.c_str()) : inAssets;
}

// The names of a list in which each name ends with ';'. A last name without
// one is dropped, and so are empty names.
std::vector<TString> SplitNames(const std::string& list) {
    std::vector<TString> names;
    size_t start = 0;
    // For "a;;b;c" this yields "a" and "b": the empty name between the two ';' is skipped, and "c"
    // has no ';' after it.
    for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';', start)) {
        if (end > start) names.emplace_back(list.substr(start, end - start).c_str());
        start = end + 1;
    }
    return names;
}

// Labels of the other flash form have no prefix and are passed whole.
TString VariableOfLabel(const TString& label) {
    std::string text = label.c_str();
    // rfind from position 0 tests for a leading prefix. For "FLASH_TITLE" the variable is "TITLE";
    // sizeof minus 1 leaves out the terminator.
    if (text.rfind(kFlashLabelPrefix, 0) != 0) return label;
    return TString(text.substr(sizeof kFlashLabelPrefix - 1).c_str());
}

}  // namespace

TFlashMovie::TFlashMovie(const TString& name) : TFlashMovie(name, std::make_unique<flash::UnavailablePlayer>()) {}

TFlashMovie::TFlashMovie(const TString& name, std::unique_ptr<flash::Player> player)
    : mName(name), mPlayer(std::move(player)) {
    TPlatformLink* platform = GetPlatformLink();
    // Read once here and restored by RestorePlatform after every Play. Without a platform the
    // cursor counts as shown.
    mSavedCursorShown = platform ? platform->IsSystemCursorShown() : true;
}

TFlashMovie::~TFlashMovie() {
    Close();
}

bool TFlashMovie::Play(bool loop, bool localise, bool input) {
    // A second Play while shown is refused and changes nothing.
    if (mShown) {
        DebugLog("TFlashMovie::Play: '%s' is already shown", mName.c_str());
        return false;
    }
    if (TPlatformLink* platform = GetPlatformLink()) platform->ShowSystemCursor(false);
    // LoadMovie runs only after the control started. StartControl may already have blocked the
    // mouse, which RestorePlatform lifts again.
    if (!StartControl(ChooseControl(localise), input) || !LoadMovie(loop, localise)) {
        mPlayer->Close();
        RestorePlatform();
        return false;
    }
    // Set only on success, so Close and the destructor have nothing to undo after a failed Play.
    mShown = true;
    mInput = input;
    if (TWindowManager* manager = TWindowManager::GetInstance()) {
        manager->SetMovieShown(true);
        if (input) manager->SetMovieInput(true);
    }
    if (TPlatformLink* platform = GetPlatformLink()) platform->FlipToGdiSurface();
    return true;
}

TFlashMovie::TControlChoice TFlashMovie::ChooseControl(bool localise) {
    // The default control is version 6 when localising and 4 otherwise, and that number is also
    // the lowest version accepted.
    TControlChoice choice{TString(kControlPrefix) + (localise ? "6" : "4"), localise ? 6 : 4};
    // strtol saturates where atoi would overflow.
    long setting = strtol(GetSetting("flashmajorversion", TString()).c_str(), nullptr, 10);
    // The clamp keeps a saturated long from wrapping in the cast to int.
    int wanted = static_cast<int>(std::min<long>(setting, INT_MAX));
    // With localise, a setting of 9 picks prefix plus "9" with minimum 9. A setting of 5, or a
    // non-numeric one (strtol gives 0), keeps version 6.
    if (wanted > choice.minimum) {
        choice.id = TString::Format("%s%d", kControlPrefix, wanted);
        choice.minimum = wanted;
    }
    return choice;
}

bool TFlashMovie::StartControl(const TControlChoice& control, bool input) {
    // If the player cannot start, nothing is blocked.
    if (!mPlayer->Start(control.id.c_str(), input)) return false;
    TPlatformLink* platform = GetPlatformLink();
    // Only a movie that takes no input blocks the mouse. mBlocking records it, so only this block
    // is lifted later.
    if (!input && platform) {
        platform->SetMouseBlocked(true);
        mBlocking = true;
    }
    // A started control older than the minimum still fails Play, which then closes it.
    return GetFlashVersion() >= control.minimum;
}

bool TFlashMovie::LoadMovie(bool loop, bool localise) {
    std::string path = FindMovieFile(mName);
    if (path.empty()) return false;
    // Property needs a writable flag, so the loop argument is copied.
    bool looping = loop;
    if (!Property("Movie", true, path.c_str(), nullptr, nullptr) ||
        !Property("Loop", true, nullptr, &looping, nullptr)) {
        return false;
    }
    // Without localising, the control starts the movie itself.
    if (!localise) return true;
    // The result of Stop is ignored; only Play decides success.
    CallMethod("Stop");
    SetTextVariables();
    return CallMethod("Play");
}

void TFlashMovie::SetTextVariables() {
    TPlatformLink* platform = GetPlatformLink();
    const TStringTable* table = platform ? platform->GetStringTable() : nullptr;
    if (!table) {
        DebugLog("TFlashMovie: no string table for the texts of '%s'", mName.c_str());
        return;
    }
    TString names;
    // The movie lists the names of its own text variables in "textvarnames". If that cannot be
    // read, the labels below are still set.
    if (CallMethod("GetVariable", "textvarnames", nullptr, &names)) {
        for (const TString& name : SplitNames(names.c_str())) {
            CallMethod("SetVariable", name.c_str(), table->GetString(name).c_str());
        }
    }
    std::vector<TString> labels;
    table->GetFlashLabels(labels);
    for (const TString& label : labels) {
        CallMethod("SetVariable", VariableOfLabel(label).c_str(), table->GetString(label).c_str());
    }
}

bool TFlashMovie::IsPlaying() {
    bool playing = false;
    // False both when the property cannot be read and when the movie is not playing.
    return Property("Playing", false, nullptr, &playing, nullptr) && playing;
}

void TFlashMovie::Close() {
    // Makes Close idempotent: the destructor calls it even after an explicit Close.
    if (!mShown) return;
    mShown = false;
    mPlayer->Close();
    // In teardown the window manager or the platform may be gone already.
    TWindowManager* manager = TWindowManager::GetInstance();
    if (manager) {
        manager->SetMovieShown(false);
        // The input flag is cleared only when this movie set it.
        if (mInput) manager->SetMovieInput(false);
    }
    mInput = false;
    TPlatformLink* platform = GetPlatformLink();
    if (platform) platform->FocusGameWindow();
    RepaintScreen(manager, platform);
    RestorePlatform();
}

// One frame in the root screen's colour, so no stale movie image stays. The
// renderer outlives the window manager, so it is there whenever the screen is.
void TFlashMovie::RepaintScreen(TWindowManager* manager, TPlatformLink* platform) {
    if (platform) platform->ResetMouseImage();
    auto* screen = manager ? dynamic_cast<TScreen*>(manager->GetRootWindow()) : nullptr;
    TRenderer* renderer = TRenderer::GetInstance();
    // If BeginDraw fails, no frame is painted.
    if (screen && renderer->BeginDraw(true)) {
        renderer->FillRect(screen->GetRect(), screen->GetClearColor());
        renderer->EndDraw(true);
    }
    if (platform) platform->ResetMouseImage();
}

void TFlashMovie::RestorePlatform() {
    TPlatformLink* platform = GetPlatformLink();
    if (!platform) return;
    // mBlocking is cleared even though the flag is lifted only when set, so a later Play starts
    // unblocked.
    if (mBlocking) platform->SetMouseBlocked(false);
    mBlocking = false;
    platform->ShowSystemCursor(mSavedCursorShown);
}

bool TFlashMovie::CallMethod(const char* name, const char* first, const char* second, TString* result) {
    // A null name is treated as empty and so gives false.
    std::string method = name ? name : "";
    if (method == "Stop") return mPlayer->Stop();
    if (method == "Play") return mPlayer->Play();
    // SetVariable needs both texts.
    if (method == "SetVariable") return first && second && mPlayer->SetVariable(first, second);
    // GetVariable needs a name. The result pointer is optional: the value is read and true is
    // returned without it.
    if (method != "GetVariable" || !first) return false;
    std::string value;
    if (!mPlayer->GetVariable(first, value)) return false;
    if (result) *result = TString(value.c_str());
    return true;
}

bool TFlashMovie::Property(const char* name, bool put, const char* text, bool* flag, int32_t* number) {
    std::string property = name ? name : "";
    // "Movie" can only be put, and only from text.
    if (property == "Movie") return put && text && mPlayer->SetMovie(text);
    if (property == "Loop") {
        // "Loop" is put only from a flag or number and never from text; a given flag wins over the
        // number.
        if (!put || text || (!flag && !number)) return false;
        return mPlayer->SetLoop(flag ? *flag : *number != 0);
    }
    // "Playing" can only be read; the flag is filled when given, otherwise the number as 1 or 0.
    if (property != "Playing" || put || (!flag && !number)) return false;
    bool playing = false;
    if (!mPlayer->IsPlaying(playing)) return false;
    if (flag) {
        *flag = playing;
    } else {
        *number = playing ? 1 : 0;
    }
    return true;
}

int TFlashMovie::GetFlashVersion() const {
    return mPlayer->MajorVersion();
}
