// Program entry of the game: its identity in the settings, then the engine.
#include <cstdio>
#include <cstring>

#include "runtime/commandline.h"
#include "runtime/driver.h"
#include "foundation/settings/settings.h"
#include "game/startup/gameidentity.h"
#include "game/startup/gamemain.h"
#include "platform/os/version.h"

namespace {

const char* const kModeNames[] = {"vandermoot_storymode", "vandermoot_endlesseasy", "vandermoot_endlessmedium",
                                  "vandermoot_endlesshard"};
const char* const kMedalNames[] = {"vandermoot_iquitos",   "vandermoot_grytviken", "vandermoot_namche",
                                   "vandermoot_krakatoa",  "vandermoot_kamchatka", "vandermoot_gaberoun",
                                   "vandermoot_endless15"};

// Keys "%s%d" counting from 1.
template <size_t count>
void SetNumberedSettings(const char* key, const char* const (&values)[count]) {
    // With seven medal names the keys run from the key with 1 appended to the key with 7 appended.
    for (size_t i = 0; i < count; ++i) SetSetting(TString::Format("%s%d", key, static_cast<int>(i + 1)), values[i]);
}

// Called before EngineMain, so these settings are in place when the engine starts.
void SetGameIdentity() {
    SetSetting(kSettingPublisher, "Quenmarth");
    SetSetting(kSettingGameName, "vandermoot");
    SetSetting(kSettingEncryptionKey, kGameEncryptionKey);
    SetSetting(kSettingQmGameHandle, "vandermoot");
    SetNumberedSettings(kSettingQmGameModeName, kModeNames);
    SetNumberedSettings(kSettingQmGameMedalName, kMedalNames);
}

}  // namespace

int main(int argc, char** argv) {
    // Either option, at any position, prints and exits with 0 before the identity is set or the
    // engine runs; the first one found wins.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            const os::VersionRecord& record = os::ProgramVersion();
            // Prints the product name and the file version from the program's version record.
            std::printf("%s %s\n", record.productName.c_str(), os::FileVersionText(record).c_str());
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            // argv[0] names the program in the usage line, followed by the shared command-line
            // help text.
            std::printf("Usage: %s [OPTION]...\n%s", argv[0], kCommandLineHelp);
            return 0;
        }
    }
    SetGameIdentity();
    return EngineMain(argc, argv, GameMain, 0);
}
