/*
 * TPlatform is the game-facing object over TPlatformData. Its constructor publishes itself as the
 * one instance and as the handler for setting changes, task timing, animation and game-state
 * services. It then builds the window manager and script, loads settings, strings and the asset
 * manifest, registers the loaders, and makes the display last. Most other methods forward to the
 * platform data, its window, the display link or the renderer singleton. Setting keys changed
 * before the display exists are remembered and replayed once it is made. The destructor undoes all
 * of this in a fixed order, ending with settings and virtual files.
 */
#include "runtime/platform.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/app/gamestate.h"
#include "foundation/tasks/task.h"
#include "core/app/tasklist.h"
#include "runtime/commandline.h"
#include "runtime/platformdata.h"
#include "runtime/platformdisplayhost.h"
#include "core/scripting/gamestatefunctions.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/settings/computerid.h"
#include "foundation/log/debuglog.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/virtualfiles.h"
#include "graphics/animatedtexture.h"
#include "graphics/display/displaylink.h"
#include "graphics/display/displayhandler.h"
#include "graphics/model.h"
#include "graphics/render/renderer.h"
#include "graphics/texture.h"
#include "graphics/texturedata.h"
#include "widgets/widgetclasses.h"
#include "platform/flash/movieplayer.h"
#include "platform/os/launch.h"
#include "platform/window/textcodec.h"
#include "sound/sound.h"

namespace {

// The one live platform. The static callbacks TaskTimer and OnSettingChanged reach it through this
// pointer, which is null outside the instance's lifetime.
TPlatform* gInstance = nullptr;

const char* const kBrowser = "xdg-open";
// The default written for both memory limits at construction.
const char* const kMemoryDefault = "100000000";
const char* const kStringsFile = "strings.xml";
// String files are recognised by this prefix on their name below the root.
const char* const kStringFilePrefix = "string";

}  // namespace

TPlatform::TPlatform(std::unique_ptr<TPlatformData> data) : mData(std::move(data)) {
    // Published first, so that settings written in the rest of the constructor already reach
    // ApplySetting through OnSettingChanged.
    gInstance = this;
    SetSettingChangeHandler(OnSettingChanged);
    SetPlatformLink(this);
    SetTaskTimer(TaskTimer);
    SetAnimationHost(this);
    // mDisplayHandler is still null here, so ApplySetting remembers this key and CreateDisplay
    // replays it.
    SetSetting("memorymax", kMemoryDefault);
    SetSetting("texturememorymax", kMemoryDefault);
    // Keeps the UTF-8 mode as it stood at start under a second key.
    SetSetting("utf8modeinit", GetSetting(kSettingUtf8Mode, ""));
    // Made before CreateDisplay, which hands it to the display handler.
    mDisplayHost = std::make_unique<TPlatformDisplayHost>(*this, *mData);
    SetGameStateServices(this);
    // Draws on std::rand, which the driver seeded before building the platform.
    SeedRandom();
    CreateWindowScript();
    SetSetting(kSettingComputerId, MakeComputerId());
    LoadSettingsFile(kSettingsFile);
    const TPlatformSetup& setup = mData->GetSetup();
    // Must come before LoadStringTables, which searches the "user:" and "common:" roots.
    SetDataFolders(setup.userFolder, setup.commonFolder, setup.desktopFolder);
    LoadAssetManifest();
    LoadStringTables();
    PublishIdentity();
    RegisterSoundLoader();
    TTexture::RegisterLoaders();
    TAnimatedTexture::RegisterLoaders();
    TModel::RegisterLoaders();
    // Last, after the settings file, so that the keys replayed in CreateDisplay carry the loaded
    // values.
    CreateDisplay();
}

// The kept movie closes while the window manager it writes to still lives;
// from the instance's end on, what the game state, its handlers and the
// managers reach finds no platform.
TPlatform::~TPlatform() {
    StopWindowScriptMovie();
    mData->DeleteWindowManager();
    // Clearing the tasks also disposes of the window script, which the task list owns.
    mData->GetTaskList().Clear();
    SetAnimationHost(nullptr);
    mData->DeleteSound();
    mData->DeleteShapeRenderer();
    mData->SetDisplayLink(nullptr);
    // The handler belongs to the renderer's back end, so here it is only forgotten before the
    // renderer is destroyed.
    mDisplayHandler = nullptr;
    TRenderer::DestroyInstance();
    // From here OnSettingChanged drops changes and TaskTimer must not be called.
    gInstance = nullptr;
    SetSettingChangeHandler(nullptr);
    SetPlatformLink(nullptr);
    SetTaskTimer(nullptr);
    // Made if need be, so that handlers added before any game state go too.
    delete TGameState::Get();
    SetGameStateServices(nullptr);
    mData->DeleteStringTable();
    mData->DeleteAssetManager();
    mData.reset();
    ClearSettings();
    ClearVirtualFiles();
    // The restore tasks go last, after every other service is gone.
    mRestoreTasks.Clear();
}

TPlatform* TPlatform::GetInstance() {
    return gInstance;
}

// Four key words from the C generator the driver seeded.
void TPlatform::SeedRandom() {
    uint32_t key[4];
    for (uint32_t& word : key) {
        uint32_t high = static_cast<uint32_t>(std::rand());
        // Unsigned arithmetic wraps modulo 2^32, so the product of two draws mixes their bits
        // without overflow.
        uint32_t low = static_cast<uint32_t>(std::rand()) * 8;
        word = high * low + (static_cast<uint32_t>(std::rand()) >> 3);
    }
    // Seeds the platform's own generator, which Rand draws from.
    mData->GetRandom().SeedByArray(key, 4);
}

// The task list owns the script once the window manager attached it. The
// engine widgets are named first, so that the script can create them.
void TPlatform::CreateWindowScript() {
    // The window manager must exist before a script can be attached to it.
    mData->CreateWindowManager(*this);
    RegisterWidgetClasses();
    mData->GetWindowManager()->AttachScript(new TWindowScript(*this));
}

void TPlatform::StopWindowScriptMovie() {
    TWindowManager* manager = mData->GetWindowManager();
    // The cast yields null when there is no manager, no script, or a script of another type;
    // nothing is stopped then.
    if (auto* script = dynamic_cast<TWindowScript*>(manager ? manager->GetWindowScript() : nullptr)) {
        script->StopMovie();
    }
}

// With "strings.xml" loaded the text windows look their labels up.
void TPlatform::LoadStringTables() {
    // UTF-8 mode is only switched on here, never off.
    if (mData->GetStringTable()->Load(kStringsFile)) mData->GetWindowManager()->SetUtf8Mode(true);
    AddStringFiles("user:");
    AddStringFiles("common:");
}

void TPlatform::AddStringFiles(const TString& root) {
    TString name;
    // The loop relies on FindVirtualFile moving name to the next file below the root on each call
    // and returning false at the end.
    while (FindVirtualFile(root, name, false)) {
        TString entry = name.SubString(root.Length());
        // The name is taken without its root: e.g. "user:strings_de.xml" gives "strings_de.xml",
        // whose first six characters are "string", so it is added; ".xml" may stand anywhere in
        // the name.
        if (entry.SubString(0, 6) == kStringFilePrefix && entry.Find(".xml") >= 0) {
            mData->GetStringTable()->AddFile(name);
        }
    }
}

void TPlatform::PublishIdentity() {
    const TPlatformSetup& setup = mData->GetSetup();
    SetSetting(kSettingBuildTag, setup.internalName);
    DebugLog("%s, version %s.", setup.gameName.c_str(), setup.gameVersion.c_str());
    SetSetting(kSettingGameName, setup.gameName);
    SetSetting(kSettingVersion, setup.gameVersion);
}

void TPlatform::CreateDisplay() {
    display::Device* device = mData->GetDisplayDevice();
    // Without a device no handler is made, mDisplayHandler stays null and changed keys keep
    // collecting in mKeysBeforeDisplay.
    if (!device) return;
    auto handler = std::make_unique<TDxDisplayHandler>(*device, *mDisplayHost);
    mDisplayHandler = handler.get();
    // The renderer takes ownership; mDisplayHandler stays a non-owning pointer.
    TRenderer::GetInstance()->SetBackEnd(std::move(handler));
    // Each remembered key is applied once with its current value, e.g. vsync now reaches the
    // handler; the set is then emptied so later changes apply directly.
    for (const TString& key : mKeysBeforeDisplay) ApplySetting(key, GetSetting(key, ""));
    mKeysBeforeDisplay.clear();
}

uint32_t TPlatform::TaskTimer() {
    // No null check: valid only while an instance lives.
    return gInstance->Timer();
}

void TPlatform::OnSettingChanged(const TString& key, const TString& value) {
    if (gInstance) gInstance->ApplySetting(key, value);
}

void TPlatform::ApplySetting(const TString& key, const TString& value) {
    if (key == kSettingVsync) {
        // Any value whose ToInt is nonzero turns vsync on.
        if (mDisplayHandler) mDisplayHandler->SetVSync(value.ToInt() != 0);
    } else if (key == "memorymax") {
        SetLogFolder(TString::Format("__MEMORYMAX__=%d", value.ToInt()).c_str());
    } else if (key == "viewportscale") {
        mData->SetViewScaleSetting(value);
    }
    // Every key, handled above or not, is remembered while no display handler exists.
    if (!mDisplayHandler) mKeysBeforeDisplay.insert(key);
    // Every key also reaches the renderer, whether or not it was handled above.
    TRenderer::GetInstance()->OnSettingChanged(key, value);
}

uint32_t TPlatform::Timer() const {
    return mData->Timer();
}

void TPlatform::Sleep(uint32_t milliseconds) {
    mData->Sleep(milliseconds);
}

// The exit code is not passed on.
void TPlatform::PostQuit(int /*exitCode*/) {
    mData->PostQuit();
}

void TPlatform::GetEvent(TPlatformEvent& event) {
    mData->GetEvent(event);
}

void TPlatform::OpenWindow() {
    mData->CreateGameWindow();
}

void TPlatform::SetWindowTitle(const TString& title) {
    std::string_view text(title.c_str());
    // The window takes UTF-8: in UTF-8 mode the title is sanitised, else converted from
    // Windows-1252.
    mData->GetWindow().SetTitle(mData->IsUtf8Mode() ? window::SanitizeUtf8(text) : window::Windows1252ToUtf8(text));
}

bool TPlatform::IsActiveWindow() const {
    return mData->GetWindow().HasFocus();
}

bool TPlatform::IsFullScreen() const {
    return mData->IsFullScreen();
}

bool TPlatform::SetFullScreen(bool on) {
    return mData->SetFullScreen(on);
}

// The address travels as one argument, never through a shell, so blanks
// and quotes in it stay part of it.
bool TPlatform::OpenBrowser(const TString& address) {
    // Only an embedded run asks for a "-host=" program; with none given, xdg-open is used.
    TString program = mData->IsEmbedded() ? GetHostProgram(mData->GetCommandLine()) : TString();
    if (program.Length() == 0) program = kBrowser;
    if (os::LaunchProgram(program.c_str(), address.c_str())) return true;
    DebugLog("Error: cannot start %s to open %s", program.c_str(), address.c_str());
    return false;
}

bool TPlatform::PutClipboardText(const TString& text) {
    std::string_view bytes(text.c_str());
    return mData->GetWindow().PutClipboardText(mData->IsUtf8Mode() ? window::SanitizeUtf8(bytes)
                                                                   : window::Windows1252ToUtf8(bytes));
}

TString TPlatform::GetClipboardText() const {
    std::string text = mData->GetWindow().GetClipboardText();
    // The reverse of PutClipboardText: outside UTF-8 mode the clipboard's UTF-8 becomes
    // Windows-1252.
    std::string converted = mData->IsUtf8Mode() ? window::SanitizeUtf8(text) : window::Utf8ToWindows1252(text);
    return TString(converted.c_str());
}

void TPlatform::SetDisplay(int width, int height, bool fullScreen) {
    // Zero or negative sizes are refused before the root window is touched.
    if (width <= 0 || height <= 0) {
        DebugLog("Error: TPlatform::SetDisplay: refused the size %d x %d", width, height);
        return;
    }
    TWindowManager* manager = mData->GetWindowManager();
    // The root screen is made on the first call; later calls only resize it.
    if (!manager->GetRootWindow()) manager->SetRootWindow(new TScreen());
    manager->GetRootWindow()->SetSize(width, height);
    // Until its first mode the platform answers for the display.
    if (mDisplayHandler) mData->SetDisplayLink(mDisplayHandler);
    mData->SetDisplayMode(width, height, fullScreen);
    // The view always starts at the origin with the new size.
    TRenderer::GetInstance()->SetViewRect(TRect(0, 0, width, height));
}

bool TPlatform::IsDisplayReady() const {
    TDisplayLink* display = mData->GetDisplayLink();
    return display && display->IsDeviceReady();
}

void TPlatform::OutOfVideoMemory() {
    if (mDisplayHandler) mDisplayHandler->OnOutOfVideoMemory();
}

std::unique_ptr<TTextureData> TPlatform::CreateTextureData() {
    return mDisplayHandler ? mDisplayHandler->CreateTextureData() : nullptr;
}

void TPlatform::ShowSystemCursor(bool show) {
    // Repeated calls do nothing, so the stored flag and what the display shows stay in step.
    if (show == mData->IsSystemCursorShown()) return;
    mData->SetSystemCursorShown(show);
    TDisplayLink* display = mData->GetDisplayLink();
    // With a display link the display shows or hides the cursor; before it, the window's own
    // cursor is used.
    if (display) {
        display->ShowMouseCursor(show);
    } else {
        mData->GetWindow().ShowCursor(show);
    }
}

bool TPlatform::IsSystemCursorShown() const {
    return mData->IsSystemCursorShown();
}

void TPlatform::SetCursor(const std::shared_ptr<TTexture>& image, int hotX, int hotY, int flags) {
    // The image is stored even without a display link, so RestoreCursor and ResetMouseImage can
    // hand it over later.
    mData->SetCursorImage(image, hotX, hotY, flags);
    TDisplayLink* display = mData->GetDisplayLink();
    if (display) display->SetMouseImage(image, hotX, hotY, flags);
}

TWindowManager* TPlatform::GetWindowManager() const {
    return mData->GetWindowManager();
}

TAssetManager* TPlatform::GetAssetManager() const {
    return mData->GetAssetManager();
}

const TStringTable* TPlatform::GetStringTable() const {
    return mData->GetStringTable();
}

TSoundManager* TPlatform::GetSoundManager() {
    return mData->GetSound();
}

bool TPlatform::StartSound() {
    return mData->StartSound();
}

void TPlatform::AddTask(TTask* task) {
    mData->GetTaskList().Add(task);
}

bool TPlatform::RemoveTask(TTask* task) {
    return mData->GetTaskList().Remove(task);
}

TTaskList& TPlatform::GetTaskList() {
    return mData->GetTaskList();
}

void TPlatform::AddRestoreTask(TTask* task) {
    mRestoreTasks.Add(task);
}

bool TPlatform::RemoveRestoreTask(TTask* task) {
    return mRestoreTasks.Remove(task);
}

void TPlatform::RunRestoreTasks() {
    // Runs every restore task with pass 0.
    mRestoreTasks.RunAll(0);
}

uint32_t TPlatform::Rand() {
    return mData->GetRandom().Next();
}

TGuid TPlatform::CreateGuid() {
    TGuid guid;
    NewGuid(guid);
    return guid;
}

const TString& TPlatform::GetGameName() const {
    return mData->GetSetup().gameName;
}

const TString& TPlatform::GetGameVersion() const {
    return mData->GetSetup().gameVersion;
}

bool TPlatform::IsHosted() const {
    return mData->IsEmbedded() || mData->IsHostedMode();
}

bool TPlatform::IsFrameDone() const {
    TDisplayLink* display = mData->GetDisplayLink();
    return display && display->IsFrameDone();
}

bool TPlatform::CanDraw() const {
    TDisplayLink* display = mData->GetDisplayLink();
    // The same test as IsDisplayReady.
    return display && display->IsDeviceReady();
}

bool TPlatform::BeginDraw() {
    return TRenderer::GetInstance()->BeginDraw(true);
}

void TPlatform::EndDraw(bool present) {
    TRenderer::GetInstance()->EndDraw(present);
}

bool TPlatform::BeginRenderTarget(TTexture* target) {
    // The renderer holds its target while it draws: only a texture that is
    // already shared can be one.
    std::shared_ptr<TAsset> shared = target ? target->weak_from_this().lock() : nullptr;
    return shared && TRenderer::GetInstance()->BeginRenderTarget(std::static_pointer_cast<TTexture>(shared));
}

void TPlatform::EndRenderTarget() {
    TRenderer::GetInstance()->EndRenderTarget();
}

// The window script may already be gone in teardown.
void TPlatform::PublishGameStateFunctions() {
    TWindowManager* manager = mData->GetWindowManager();
    TWindowScriptLink* script = manager ? manager->GetWindowScript() : nullptr;
    // The :: prefix calls the free function of the same name rather than this member.
    if (script) ::PublishGameStateFunctions(script->GetScript()->GetState());
}

bool TPlatform::IsHostedMode() const {
    return mData->IsHostedMode();
}

host::Channel* TPlatform::GetHostChannel() {
    return mData->GetHostChannel();
}

host::Handle TPlatform::GetHostWindow() const {
    return mData->GetHostWindow();
}

bool TPlatform::HasMouseCapture() const {
    return mData->HasCapture();
}

void TPlatform::ReleaseMouseCapture() {
    mData->ReleaseCapture();
}

// The window's own cursor is the system's arrow.
void TPlatform::SetArrowCursor() {
    // Only the window's cursor changes; the stored flag behind IsSystemCursorShown stays as it
    // was.
    mData->GetWindow().ShowCursor(true);
}

void TPlatform::RestoreCursor() {
    TPoint hotSpot = mData->GetCursorHotSpot();
    // Goes through SetCursor, so the stored image is written back unchanged and handed to the
    // display when one exists.
    SetCursor(mData->GetCursorImage(), hotSpot.x, hotSpot.y, mData->GetCursorFlags());
}

void TPlatform::UpdateSystemCursor() {
    if (TDisplayLink* display = mData->GetDisplayLink()) display->UpdateSystemCursor();
}

void TPlatform::SetMouseBlocked(bool blocked) {
    mData->SetMouseBlocked(blocked);
}

void TPlatform::FlipToGdiSurface() {
    if (mDisplayHandler) mDisplayHandler->FlipToGdiSurface();
}

// Handing the display the cursor image again draws it from scratch.
void TPlatform::ResetMouseImage() {
    TPoint hotSpot = mData->GetCursorHotSpot();
    // Before a display link exists nothing is redrawn.
    if (TDisplayLink* display = mData->GetDisplayLink()) {
        display->SetMouseImage(mData->GetCursorImage(), hotSpot.x, hotSpot.y, mData->GetCursorFlags());
    }
}

void TPlatform::FocusGameWindow() {
    mData->GetWindow().TakeFocus();
}

std::unique_ptr<flash::Player> TPlatform::CreateMoviePlayer() {
    return mData->CreateMoviePlayer();
}
