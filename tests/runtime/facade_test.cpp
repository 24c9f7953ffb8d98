// The platform facade built whole: start-up settings, data roots and string
// tables, the settings hook, the display mode, the services it gives the
// game state, the movie windows and the window script, and its teardown.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/app/gamestate.h"
#include "core/app/gamestatehandler.h"
#include "foundation/tasks/task.h"
#include "runtime/platform.h"
#include "runtime/platformdata.h"
#include "core/windows/platformlink.h"
#include "core/windows/screen.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "foundation/assets/assetmanager.h"
#include "foundation/log/debuglog.h"
#include "foundation/files/file.h"
#include "foundation/settings/settings.h"
#include "foundation/text/stringtable.h"
#include "foundation/files/virtualfiles.h"
#include "scriptedsprites/animationhost.h"
#include "graphics/display/displayhandler.h"
#include "graphics/render/renderer.h"
#include "graphics/text/qmminivecdraw.h"
#include "lua/lauxlib.h"
#include "lua/lua.h"
#include "platform/display/opengl/gldevice.h"
#include "platform/display/recording/recordingdevice.h"
#include "platform/flash/fakeplayer.h"
#include "platform/host/recordreader.h"
#include "platform/os/timer.h"
#include "platform/window/scriptedwindow.h"
#include "platform/window/sdlwindow.h"
#include "sound/soundmanager.h"
#include "tests/support/tempfolder.h"
#include "facadetesting.h"

namespace {

// Builds one spreadsheet row of two string cells, label then text; the string tables read it as
// key and value, as the "title" to "Base" lookups show. Both strings go in unescaped, so they must
// hold no markup characters.
std::string Row(const std::string& label, const std::string& text) {
    return "<Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell><Cell><Data ss:Type=\"String\">" + text +
           "</Data></Cell></Row>\n";
}

// Wraps rows in a workbook with a single worksheet and table, which is enough for the string files
// these tests write.
std::string Sheet(const std::string& rows) {
    return "<?xml version=\"1.0\"?>\n<Workbook><Worksheet><Table>\n" + rows + "</Table></Worksheet></Workbook>\n";
}

// Adds nothing to FacadeFixture; each test builds its platform through Build, and the fixture's
// TearDown resets it.
class FacadeTest : public FacadeFixture {};

// Defaults, then "::assets/settings.xml", then what the command line's
// "options=" sets later.
TEST_F(FacadeTest, MemoryLimitsFromDefaultsThenSettingsFileThenLaterSettings) {
    struct Case {
        const char* name;
        const char* fileValue;  // null: no settings.xml
        const char* laterValue;  // null: nothing set afterwards
        // What memorymax must read once Build, and any later setting, are done.
        const char* expected;
    };
    const Case cases[] = {
        {"no settings.xml", nullptr, nullptr, "100000000"},
        {"settings.xml without the key", "", nullptr, "100000000"},
        {"settings.xml replaces the default", "5000", nullptr, "5000"},
        {"a later setting replaces the file", "5000", "7000", "7000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file before every case keeps one case's settings.xml out of the next;
        // remove only returns false when there is nothing to delete.
        std::filesystem::remove(mTemp / "assets/settings.xml");
        if (c.fileValue) {
            // An empty fileValue still writes a settings.xml, holding only vsync, so the file
            // exists but has no memorymax key.
            std::string body = *c.fileValue ? std::string("<memorymax>") + c.fileValue + "</memorymax>" : "";
            mTemp.Write("assets/settings.xml", "<settings>" + body + "<vsync>1</vsync></settings>");
        }
        Build();
        // Trace for the last case: the file sets 5000 at start-up, and this call, made after
        // Build, replaces it with 7000.
        if (c.laterValue) SetSetting("memorymax", c.laterValue);
        EXPECT_STREQ(GetSetting("memorymax", "").c_str(), c.expected);
        // No case writes texturememorymax, so it shows the default in every case.
        EXPECT_STREQ(GetSetting("texturememorymax", "").c_str(), "100000000");
        // vsync reads "1" exactly when a file was written, which proves the file was read even
        // when it lacks memorymax.
        EXPECT_STREQ(GetSetting(kSettingVsync, "").c_str(), c.fileValue ? "1" : "");
        // Destroying the platform clears the settings, as the teardown test checks, so each case
        // starts again from the defaults.
        mPlatform.reset();
    }
}

// What the reader got before the document broke off is kept; the rest keeps
// its defaults and start-up goes on.
// The display is made after settings.xml was read and still follows it.
TEST_F(FacadeTest, RenderHintsOfTheSettingsFileReachTheDisplay) {
    mTemp.Write("assets/settings.xml", "<settings><hint_antialias>1</hint_antialias><new_subtractive>1</new_subtractive>"
                                       "<vsync>1</vsync></settings>");
    Build();
    // Build makes no display, so no vsync call can reach the device yet.
    EXPECT_EQ(mDevice->Count("SetVSync"), 0);
    mPlatform->SetDisplay(800, 600, false);
    const std::vector<std::string>& calls = mDevice->GetCalls();
    // The file's vsync wish is delivered only when SetDisplay creates the display.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetVSync(1)"), calls.end()) << "the wish is kept for the device";
    // state is a reference, so after SetSetting the same object shows the change without being
    // fetched again.
    const TDxDisplayState& state = TDxDisplayHandler::GetInstance()->GetState();
    EXPECT_TRUE(state.hintAntialias);
    EXPECT_TRUE(state.newSubtractive);
    // new_render_blend is not in the file, so it stays off until it is set.
    EXPECT_FALSE(state.newRenderBlend);
    // A setting changed after start-up still reaches the display state through the settings hook.
    SetSetting("new_render_blend", "1");
    EXPECT_TRUE(state.newRenderBlend);
}

TEST_F(FacadeTest, ATruncatedSettingsFileKeepsWhatWasReadAndTheDefaults) {
    mTemp.Write("assets/strings.xml", Sheet(Row("title", "Base")));
    // The document stops inside the closing tag of memorymax; vsync, complete before the break,
    // must survive.
    mTemp.Write("assets/settings.xml", "<settings><vsync>1</vsync><memorymax>12</memo");
    TPlatform& platform = Build();
    EXPECT_STREQ(GetSetting(kSettingVsync, "").c_str(), "1");
    EXPECT_STREQ(GetSetting("texturememorymax", "").c_str(), "100000000");
    // strings.xml still loads after the broken settings file, which shows that start-up went on
    // past it.
    EXPECT_STREQ(platform.GetStringTable()->GetString("title").c_str(), "Base");
}

// "utf8modeinit" keeps "utf8mode" as it was before settings.xml was read.
TEST_F(FacadeTest, Utf8ModeInitCopiesTheModeBeforeTheSettingsFile) {
    mTemp.Write("assets/settings.xml", "<settings><utf8mode>1</utf8mode></settings>");
    Build();
    // The result is "" rather than the "unset" fallback: the key was written, with the empty value
    // utf8mode had before the file was read.
    EXPECT_STREQ(GetSetting("utf8modeinit", "unset").c_str(), "");
    EXPECT_STREQ(GetSetting(kSettingUtf8Mode, "").c_str(), "1");
    mPlatform.reset();

    // Set after the reset has cleared the settings, this "0" is what the next start-up copies
    // before settings.xml turns utf8mode to 1 again.
    SetSetting(kSettingUtf8Mode, "0");
    Build();
    EXPECT_STREQ(GetSetting("utf8modeinit", "unset").c_str(), "0");
}

TEST_F(FacadeTest, StartUpStoresTheIdentityAndTheComputerId) {
    // The log folder is set before Build, so the start-up line lands in log/logfile.txt.
    SetLogFolder((mTemp / "log").c_str());
    Build();
    // The values come from the internalName, gameName and gameVersion that MakeSetup fills in.
    EXPECT_STREQ(GetSetting(kSettingBuildTag, "").c_str(), "vdm");
    EXPECT_STREQ(GetSetting(kSettingGameName, "").c_str(), "Vandermoot");
    EXPECT_STREQ(GetSetting(kSettingVersion, "").c_str(), "1.2.3.4");
    // Only the length is checked, 16 characters; the value itself is not tested.
    EXPECT_EQ(GetSetting(kSettingComputerId, "").Length(), 16);
    EXPECT_NE(mTemp.Read("log/logfile.txt").find("Vandermoot, version 1.2.3.4."), std::string::npos);
}

// The file index is built after settings.xml, so the file picks the manifest.
TEST_F(FacadeTest, TheSettingsFileChoosesTheManifestOfTheFileIndex) {
    mTemp.Write("assets/a.txt", "a");
    mTemp.Write("assets/b.txt", "b");
    // Each manifest names a different single asset, so which file is visible tells the two cases
    // apart: a.txt with no setting, b.txt once firstpeek is set.
    mTemp.Write("final.txt", "b.txt");
    mTemp.Write("firstpeek.txt", "a.txt");
    Build();
    EXPECT_TRUE(FileExists("a.txt"));
    EXPECT_FALSE(FileExists("b.txt"));
    // The reset clears the virtual files and settings, so the second Build indexes afresh with the
    // new settings.xml.
    mPlatform.reset();

    mTemp.Write("assets/settings.xml", "<settings><firstpeek>1</firstpeek></settings>");
    Build();
    EXPECT_FALSE(FileExists("a.txt"));
    EXPECT_TRUE(FileExists("b.txt"));
}

TEST_F(FacadeTest, StringTablesLoadStringsXmlThenUserThenCommonFiles) {
    mTemp.Write("assets/strings.xml", Sheet(Row("title", "Base") + Row("shared", "base")));
    // A file in the user folder whose name starts with strings_ is loaded.
    mTemp.Write("user/strings_extra.xml", Sheet(Row("extra", "User") + Row("shared", "user")));
    // Both this sheet and strings.txt are valid, so the ##### they give shows the loader chooses
    // files by name, not by content.
    mTemp.Write("user/mystrings.xml", Sheet(Row("mine", "Mine")));
    mTemp.Write("user/strings.txt", Sheet(Row("text", "Text")));
    // The common folder's table loads last, and its row replaces the "shared" rows from
    // strings.xml and the user file.
    mTemp.Write("common/stringsmore.xml", Sheet(Row("shared", "common")));
    TPlatform& platform = Build();
    const TStringTable& table = *platform.GetStringTable();
    EXPECT_STREQ(table.GetString("title").c_str(), "Base");
    EXPECT_STREQ(table.GetString("extra").c_str(), "User");
    EXPECT_STREQ(table.GetString("mine").c_str(), "#####");
    EXPECT_STREQ(table.GetString("text").c_str(), "#####");
    EXPECT_STREQ(table.GetString("shared").c_str(), "common");
    // With strings.xml loaded, the window manager is in UTF-8 mode; the next test shows it stays
    // off without that file.
    EXPECT_TRUE(platform.GetWindowManager()->IsUtf8Mode());
}

TEST_F(FacadeTest, WithoutStringsXmlLabelsShowAsWritten) {
    mTemp.Write("user/strings_extra.xml", Sheet(Row("extra", "User")));
    TPlatform& platform = Build();
    EXPECT_FALSE(platform.GetWindowManager()->IsUtf8Mode());
    // Without strings.xml the user table still loads, and its label resolves to its text.
    EXPECT_STREQ(platform.GetStringTable()->GetString("extra").c_str(), "User");
}

TEST_F(FacadeTest, AnUnreadableUserFolderAddsNoTables) {
    mTemp.Write("assets/strings.xml", Sheet(Row("title", "Base")));
    TPlatformSetup setup = MakeSetup();
    // A user folder that does not exist is skipped without stopping start-up, and the assets table
    // still loads.
    setup.userFolder = (mTemp / "missing").c_str();
    TPlatform& platform = Build(setup);
    EXPECT_STREQ(platform.GetStringTable()->GetString("title").c_str(), "Base");
}

// Bad scales would later divide by nothing: the previous scale stays.
TEST_F(FacadeTest, ViewportScaleKeepsThePreviousScaleForBadValues) {
    struct Case {
        const char* value;
        float expected;
    };
    // Trace: "2" and then "0.5" are taken; "0", "-1", "abc", "", "nan" and "inf" each leave 0.5;
    // "1.25" is taken again.
    const Case cases[] = {
        {"2", 2.0f}, {"0.5", 0.5f}, {"0", 0.5f},   {"-1", 0.5f},  {"abc", 0.5f},
        {"", 0.5f},  {"nan", 0.5f}, {"inf", 0.5f}, {"1.25", 1.25f},
    };
    // The scale is honoured only on an embedded platform, so this one is built embedded with
    // -wnd=0.
    TPlatformSetup embedded = MakeSetup("-wnd=0");
    embedded.embedded = true;
    TPlatformData& data = Build(embedded).GetData();
    for (const Case& c : cases) {
        SetSetting("viewportscale", c.value);
        EXPECT_FLOAT_EQ(data.GetViewScale(), c.expected) << c.value;
    }
    // Setting a display afterwards does not replace the scale taken from the setting.
    mPlatform->SetDisplay(640, 480, false);
    EXPECT_FLOAT_EQ(data.GetViewScale(), 1.25f) << "a display set-up keeps the setting's scale";
    mPlatform.reset();

    // Set before a non-embedded Build, the scale stays at 1 both at start-up and when changed
    // later.
    SetSetting("viewportscale", "2");
    EXPECT_FLOAT_EQ(Build().GetData().GetViewScale(), 1.0f) << "applies only while embedded";
    SetSetting("viewportscale", "3");
    EXPECT_FLOAT_EQ(mPlatform->GetData().GetViewScale(), 1.0f);
}

TEST_F(FacadeTest, SetDisplayMakesTheRootScreenAndSetsTheMode) {
    TPlatform& platform = Build();
    TWindowManager& manager = *platform.GetWindowManager();
    // A zero width or a negative height is ignored: no root window, no device screen and no shape
    // drawer are made.
    platform.SetDisplay(0, 600, false);
    platform.SetDisplay(800, -1, false);
    EXPECT_EQ(manager.GetRootWindow(), nullptr);
    EXPECT_EQ(mDevice->Count("CreateScreen"), 0);
    EXPECT_EQ(TQmMiniVecDraw::GetInstance(), nullptr);

    // The first valid size makes the shape drawer and the root screen, and sets the renderer's
    // view to the full 800 by 600.
    platform.SetDisplay(800, 600, false);
    TQmMiniVecDraw* shapes = TQmMiniVecDraw::GetInstance();
    EXPECT_NE(shapes, nullptr) << "made with the first display";
    TWindow* root = manager.GetRootWindow();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetRect(), TRect(0, 0, 800, 600));
    EXPECT_EQ(mDevice->Count("CreateScreen"), 1);
    EXPECT_TRUE(platform.IsDisplayReady());
    EXPECT_EQ(TRenderer::GetInstance()->GetViewRect(), TRect(0, 0, 800, 600));

    // A second size resizes the existing root and view instead of making a new screen or drawer.
    platform.SetDisplay(640, 480, false);
    EXPECT_EQ(manager.GetRootWindow(), root) << "the root screen is made once";
    EXPECT_EQ(TQmMiniVecDraw::GetInstance(), shapes);
    EXPECT_EQ(root->GetRect(), TRect(0, 0, 640, 480));
    EXPECT_EQ(TRenderer::GetInstance()->GetViewRect(), TRect(0, 0, 640, 480));
    // Texture data can be created once a display exists.
    EXPECT_NE(platform.CreateTextureData(), nullptr);
    mPlatform.reset();
    // Destroying the platform also clears the shape drawer instance.
    EXPECT_EQ(TQmMiniVecDraw::GetInstance(), nullptr);
}

// A portal hears the full-screen wish and the display stays windowed.
TEST_F(FacadeTest, PortalHostedDisplaysStayWindowedAndTellTheHost) {
    int ends[2];
    // ends[0] goes to the platform as its external parent; the test reads what the platform sends
    // from ends[1].
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    // -pq=1 puts the platform in hosted mode, which, together with the external parent, gives it a
    // host channel.
    TPlatformSetup portal = MakeSetup("-wnd=1 -pq=1");
    portal.embedded = true;
    portal.externalParent = ends[0];
    TPlatform& platform = Build(portal);
    EXPECT_NE(platform.GetHostChannel(), nullptr);
    EXPECT_EQ(platform.GetHostWindow(), ends[0]);
    // The platform reports full screen while the display handler stays windowed; the request goes
    // to the host instead.
    platform.SetDisplay(800, 600, true);
    EXPECT_TRUE(platform.IsFullScreen());
    EXPECT_TRUE(platform.IsDisplayReady());
    EXPECT_FALSE(TDxDisplayHandler::GetInstance()->IsFullScreen());

    uint8_t wire[host::kRecordSize];
    // Exactly one record's worth of bytes is read, and it decodes to a single user message
    // carrying 1 and 0.
    ASSERT_EQ(read(ends[1], wire, sizeof wire), ssize_t(sizeof wire));
    host::RecordReader reader;
    reader.Feed(wire, sizeof wire);
    host::Record record;
    ASSERT_TRUE(reader.Next(record));
    EXPECT_EQ(record, (host::Record{host::kUserMessage, 1, 0}));
    mPlatform.reset();
    close(ends[1]);
}

TEST_F(FacadeTest, SettingChangesReachTheDisplayAndLeaveTheLog) {
    SetLogFolder((mTemp / "log").c_str());
    TPlatform& platform = Build();
    platform.SetDisplay(800, 600, false);
    // SetDisplay may already have called SetVSync, so the count is taken afterwards as a baseline.
    int vsyncCalls = mDevice->Count("SetVSync");
    // Each vsync change reaches the device once.
    SetSetting(kSettingVsync, "1");
    EXPECT_EQ(mDevice->Count("SetVSync"), vsyncCalls + 1);

    TString log = GetLogPath();
    SetSetting("memorymax", "123");
    // Changing memorymax leaves the log where it was, and the log keeps taking lines.
    EXPECT_STREQ(GetLogPath().c_str(), log.c_str());
    DebugLog("after the memory limit");
    EXPECT_NE(mTemp.Read("log/logfile.txt").find("after the memory limit"), std::string::npos);
}

TEST_F(FacadeTest, OutOfVideoMemorySwitchesTheDisplayToLowMemoryVideo) {
    TPlatform& platform = Build();
    // Before any display exists the call changes nothing.
    platform.OutOfVideoMemory();
    EXPECT_FALSE(TDxDisplayHandler::GetInstance()->IsLowMemoryVideo()) << "no display yet";
    platform.SetDisplay(800, 600, false);
    platform.OutOfVideoMemory();
    EXPECT_TRUE(TDxDisplayHandler::GetInstance()->IsLowMemoryVideo());
    // Once a display exists, the switch is also written to display.xml in the common folder.
    EXPECT_NE(mTemp.Read("common/display.xml"), "");
}

// The smallest concrete TAnimTask, so that Now can be called on it.
class IdleAnimTask : public TAnimTask {
public:
    bool Animate() override { return true; }
};

// Tasks without a clock leave out the start and the host's pauses.
TEST_F(FacadeTest, TasksWithoutAClockReadThePlatformTimer) {
    // The fake clock starts at 50000 and is installed before Build, so the platform reads it from
    // start-up.
    os::FakeTimer timer(50000);
    os::SetCurrentTimer(&timer);
    TPlatform& platform = Build();
    timer.Advance(250);
    IdleAnimTask task;
    // With a platform alive, a task's time counts from the platform's start: 50000 + 250 read as
    // 250, the same as platform.Timer.
    EXPECT_EQ(task.Now(), 250);
    EXPECT_EQ(static_cast<uint32_t>(task.Now()), platform.Timer());
    mPlatform.reset();
    // With no platform, the task reads the raw clock: 50000 + 250 = 50250.
    EXPECT_EQ(task.Now(), 50250);
    // The fake timer lives on this test's stack, so it is uninstalled before the test returns.
    os::SetCurrentTimer(nullptr);
}

// Runs its callback from its destructor, so a test sees what still exists when teardown deletes
// the task.
class RecordingTask : public TTask {
public:
    using TCheck = std::function<void()>;
    explicit RecordingTask(TCheck onDelete) : mOnDelete(std::move(onDelete)) {}
    ~RecordingTask() override { mOnDelete(); }
    bool DoTask() override { return true; }

private:
    TCheck mOnDelete;
};

// A function-local static list, so destructors and Close can append steps without a test object;
// each test clears it first.
std::vector<std::string>& TeardownSteps() {
    static std::vector<std::string> steps;
    return steps;
}

// Asks the engine for the game state and the platform while it goes.
class ProbingHandler : public TGameStateHandler {
public:
    // By the time teardown deletes this handler, the platform instance, the animation host and the
    // sound manager are gone while the asset manager remains. The SetState call runs only if a
    // game state is still reachable, so a late write from a handler is exercised.
    ~ProbingHandler() override {
        TeardownSteps().push_back("handler");
        EXPECT_EQ(TPlatform::GetInstance(), nullptr);
        EXPECT_EQ(GetAnimationHost(), nullptr);
        EXPECT_EQ(GetSoundManager(), nullptr);
        EXPECT_NE(GetAssetManager(), nullptr);
        if (TGameState* state = TGameState::Get()) state->SetState("late", "1");
    }
    bool HandleSetState(const char*, const char*) override { return false; }
};

// Notes whether the window manager still lived when the movie closed.
class ProbingPlayer : public flash::FakePlayer {
public:
    // Notes whether the window manager still existed when the movie closed, then closes as the
    // fake player does.
    void Close() override {
        TeardownSteps().push_back(TWindowManager::GetInstance() ? "movie closed" : "movie closed late");
        FakePlayer::Close();
    }
};

TEST_F(FacadeTest, TearsDownInOrderWithAKeptMovieAndAProbingHandler) {
    TeardownSteps().clear();
    mTemp.Write("assets/intro.swf", "movie");
    // The factory is set before Build, so every movie the platform starts is a ProbingPlayer.
    mPlayers = [] { return std::make_unique<ProbingPlayer>(); };
    TPlatform& platform = Build();
    platform.SetDisplay(800, 600, false);
    // intro.swf was written into assets beforehand so StartMovie finds it; the movie is left
    // running for teardown to close.
    ASSERT_TRUE(RunScript("assert(StartMovie('intro.swf', false, false))"));
    // Starting sound makes a sound manager, which the platform task's destructor expects to still
    // exist.
    ASSERT_TRUE(platform.StartSound());
    TGameState::Get()->SetState("key", "value");
    // The game state takes the raw pointer, and the handler's destructor records when teardown
    // deletes it.
    TGameState::AddHandler(new ProbingHandler);
    platform.AddTask(new RecordingTask([] {
        TeardownSteps().push_back("platform task");
        EXPECT_EQ(TWindowManager::GetInstance(), nullptr);
        EXPECT_NE(GetAnimationHost(), nullptr) << "sprites may still remove their tasks";
        EXPECT_NE(GetSoundManager(), nullptr);
    }));
    // The restore task is deleted after the assets, the game state services, the settings and the
    // virtual files are gone.
    platform.AddRestoreTask(new RecordingTask([] {
        TeardownSteps().push_back("restore task");
        EXPECT_EQ(GetAssetManager(), nullptr);
        EXPECT_EQ(GetGameStateServices(), nullptr);
        EXPECT_STREQ(GetSetting("memorymax", "none").c_str(), "none");
        TString name;
        EXPECT_FALSE(FindVirtualFile("", name, true));
    }));

    mPlatform.reset();
    // The expected order is: movie closed while the window manager lived, then platform tasks,
    // then game state handlers, then restore tasks.
    EXPECT_EQ(TeardownSteps(),
              (std::vector<std::string>{"movie closed", "platform task", "handler", "restore task"}));
    EXPECT_EQ(TGameState::Current(), nullptr);
    EXPECT_EQ(GetPlatformLink(), nullptr);
}

class FlagHandler : public TGameStateHandler {
public:
    explicit FlagHandler(bool& deleted) : mDeleted(deleted) {}
    ~FlagHandler() override { mDeleted = true; }
    bool HandleSetState(const char*, const char*) override { return false; }

private:
    bool& mDeleted;
};

TEST_F(FacadeTest, HandlersAddedBeforeAnyGameStateGoWithTheFacade) {
    bool deleted = false;
    Build();
    // The handler is added while no game state exists, and teardown still deletes it.
    TGameState::AddHandler(new FlagHandler(deleted));
    ASSERT_EQ(TGameState::Current(), nullptr);
    mPlatform.reset();
    EXPECT_TRUE(deleted);
    EXPECT_EQ(TGameState::Current(), nullptr);
}

// Whole facades one after another in one process, each run idling through
// its window manager until frames were presented.
TEST_F(FacadeTest, TwoFacadesInARowStartFromNothing) {
    std::vector<uint32_t> draws;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // At the start of the second run, this shows that the first run's setting and file index
        // did not survive its teardown.
        EXPECT_STREQ(GetSetting("left", "none").c_str(), "none");
        TString name;
        EXPECT_FALSE(FindVirtualFile("", name, true));
        mTemp.Write("assets/data.txt", "data");

        // Seeding the C generator just before each Build makes both runs draw the same first Rand.
        std::srand(7);
        TPlatform& platform = Build();
        EXPECT_EQ(TPlatform::GetInstance(), &platform);
        EXPECT_EQ(GetPlatformLink(), &platform);
        EXPECT_EQ(GetAnimationHost(), &platform);
        EXPECT_EQ(TGameState::Current(), nullptr);
        EXPECT_TRUE(FindVirtualFile("", name, true));
        draws.push_back(platform.Rand());

        platform.OpenWindow();
        platform.SetDisplay(800, 600, false);
        TWindowManager& manager = *platform.GetWindowManager();
        // Runs at most 2000 ticks, stopping once three frames were presented.
        for (int tick = 0; tick < 2000 && mDevice->Count("Present") < 3; ++tick) {
            TPlatformEvent event;
            platform.GetEvent(event);
            manager.HandleEvent(event);
            // Only idle ticks invalidate and sleep; other events are just handled.
            if (event.type != TPlatformEvent::kIdle) continue;
            // As an animation would, every tick.
            manager.Invalidate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_GE(mDevice->Count("Present"), 3);
        // Leaves a setting and a game state key behind for the next run to prove that they were
        // cleared.
        SetSetting("left", "behind");
        TGameState::Get()->SetState("run", "1");
        mPlatform.reset();
        EXPECT_EQ(TPlatform::GetInstance(), nullptr);
    }
    EXPECT_EQ(draws[0], draws[1]) << "the generator is seeded from the C generator";
}

// The driver's set-up: the SDL window and the OpenGL device, offscreen.
TEST_F(FacadeTest, DrawsFramesOnTheSdlWindowWithOpenGl) {
    auto device = std::make_unique<display::GlDevice>();
    // A reference is kept before the device is moved into the platform, so pixels can be read back
    // afterwards.
    display::GlDevice& gl = *device;
    TPlatform& platform = Build(MakeSetup(), std::make_unique<window::SdlWindow>(), std::move(device));
    platform.OpenWindow();
    platform.SetDisplay(800, 600, false);
    ASSERT_TRUE(platform.IsDisplayReady());
    ASSERT_NE(TQmMiniVecDraw::GetInstance(), nullptr);
    EXPECT_EQ(TQmMiniVecDraw::GetInstance()->GetPixelOffsets(), TQmMiniVecDraw::ExactCentreOffsets())
        << "OpenGL's exact pixel centres give the offsets";
    EXPECT_EQ(TQmMiniVecDraw::GetInstance()->GetBatchVertices(), TQmMiniVecDraw::kBatchVertices);
    TWindowManager& manager = *platform.GetWindowManager();
    // The root window is a TScreen; clearing to green makes the drawn frame visible in one pixel.
    static_cast<TScreen*>(manager.GetRootWindow())->SetClearColor(TColor4f(0, 1, 0, 1));
    // Loops until a drawn frame clears the invalid flag, at most 2000 ticks.
    for (int tick = 0; tick < 2000 && manager.IsInvalid(); ++tick) {
        TPlatformEvent event;
        platform.GetEvent(event);
        manager.HandleEvent(event);
        // An offscreen window never has the focus: frames come 200 ms apart.
        if (event.type == TPlatformEvent::kIdle) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(manager.IsInvalid()) << "a frame was drawn";
    uint32_t pixel = 0;
    // Reads the single pixel at (10, 10) from the back buffer.
    ASSERT_EQ(gl.ReadPixels(display::kBackBuffer, {10, 10, 11, 11}, &pixel), display::Result::Ok);
    // The mask drops the top byte, so only the colour channels are compared with pure green.
    EXPECT_EQ(pixel & 0xFFFFFF, 0x00FF00u);
}

// Counts its runs; the test owns it and removes it from the host before deleting it.
class CountingRestoreTask : public TTask {
public:
    bool DoTask() override {
        ++runs;
        return true;
    }
    int runs = 0;
};

TEST_F(FacadeTest, TheDisplayHostAnswersFromThePlatform) {
    TPlatformSetup axtest = MakeSetup("--axtest");
    axtest.embedded = axtest.axtest = true;
    Build(axtest);
    // With axtest set, the game's own window is the parent, so the host does not count as embedded
    // even though embedded is set.
    EXPECT_FALSE(TDxDisplayHandler::GetInstance()->GetHost().IsEmbedded()) << "the game's own window is the parent";
    mPlatform.reset();

    TPlatformSetup embedded = MakeSetup("-wnd=5");
    embedded.embedded = true;
    TPlatform& platform = Build(embedded);
    TDisplayHost& host = TDxDisplayHandler::GetInstance()->GetHost();
    EXPECT_TRUE(host.IsEmbedded());
    EXPECT_FALSE(host.IsHosted());
    EXPECT_FALSE(host.HasExternalParent());
    EXPECT_EQ(host.GetGameWindow(), nullptr);

    // Marking the display changed queues a display notice, which the next GetEvent delivers.
    host.SetDisplayChanged();
    TPlatformEvent event;
    platform.GetEvent(event);
    EXPECT_EQ(event.type, TPlatformEvent::kDisplayNotice);

    EXPECT_FALSE(host.IsFrozen());
    // Showing a movie freezes the display host.
    platform.GetWindowManager()->SetMovieShown(true);
    EXPECT_TRUE(host.IsFrozen());

    auto* task = new CountingRestoreTask;
    host.AddRestoreTask(task);
    host.RunRestoreTasks();
    EXPECT_EQ(task->runs, 1);
    // RemoveRestoreTask finds the task, so the test can delete it without the host keeping a
    // dangling pointer.
    ASSERT_TRUE(host.RemoveRestoreTask(task));
    delete task;

    const uint32_t pixels[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    // A 2 by 2 image with its hot spot at (1, 0), forwarded unchanged to the window.
    host.SetColorCursor(pixels, 2, 2, 1, 0);
    EXPECT_EQ(mWindow->cursorPixels, std::vector<uint32_t>(pixels, pixels + 4));
    EXPECT_EQ(mWindow->cursorHotX, 1);

    // Focus lost: the display counts the application inactive.
    EXPECT_TRUE(host.IsActivationGateOpen());
    window::NativeEvent lost;
    lost.kind = window::EventKind::kFocusLost;
    mWindow->Queue(lost);
    platform.GetEvent(event);
    EXPECT_FALSE(host.IsActivationGateOpen());
}

TEST_F(FacadeTest, GivesTheGameStateItsServices) {
    TPlatform& platform = Build(MakeSetup("game -pq=7"));
    // The platform itself serves as the game state's services.
    EXPECT_EQ(GetGameStateServices(), &platform);
    EXPECT_TRUE(platform.IsHostedMode());
    // -pq=7 gives hosted mode, but without an external parent there is no host channel or host
    // window.
    EXPECT_EQ(platform.GetHostChannel(), nullptr);
    EXPECT_EQ(platform.GetHostWindow(), host::kNoWindow);
    // No sound manager exists until StartSound is called.
    EXPECT_EQ(platform.GetSoundManager(), nullptr);

    lua_State* L = ScriptState();
    lua_pushstring(L, "GetState");
    lua_gettable(L, LUA_GLOBALSINDEX);
    // Before any game state exists, the script has no GetState function.
    EXPECT_FALSE(lua_isfunction(L, -1));
    lua_settop(L, 0);
    // Calling TGameState::Get between the two checks is what makes GetState appear in the script.
    ASSERT_NE(TGameState::Get(), nullptr);
    EXPECT_TRUE(RunScript("assert(type(GetState) == 'function')"));
}

TEST_F(FacadeTest, MoviesBlockTheMouseAndHideTheSystemCursor) {
    TPlatform& platform = Build();
    // While the mouse is blocked, the press becomes kNothing and the key press still passes.
    platform.SetMouseBlocked(true);
    window::NativeEvent press;
    press.kind = window::EventKind::kButtonDown;
    press.button = window::Button::kLeft;
    window::NativeEvent key;
    key.kind = window::EventKind::kKeyDown;
    key.key = 'A';
    mWindow->Queue(press);
    mWindow->Queue(key);
    TPlatformEvent event;
    platform.GetEvent(event);
    EXPECT_EQ(event.type, TPlatformEvent::kNothing);
    platform.GetEvent(event);
    EXPECT_EQ(event.type, TPlatformEvent::kKeyDown);
    platform.SetMouseBlocked(false);
    mWindow->Queue(press);
    platform.GetEvent(event);
    // Once unblocked, the same press arrives as a mouse down.
    EXPECT_EQ(event.type, TPlatformEvent::kMouseDown);

    EXPECT_TRUE(platform.IsSystemCursorShown());
    platform.ShowSystemCursor(false);
    EXPECT_FALSE(platform.IsSystemCursorShown());
    platform.FocusGameWindow();
    // FocusGameWindow makes exactly one focus request to the window.
    EXPECT_EQ(mWindow->focusRequests, 1);
}

}  // namespace
