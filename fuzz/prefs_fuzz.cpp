// Feeds arbitrary bytes to the preferences reader as "user:prefs.dat" and
// reads back what it loaded. Saving stays off, so the input file is never
// rewritten. The game's own key lets the players the campaign saved
// (tests/playthrough/players) seed the corpus: their blocks decrypt, so the
// fuzzer starts from files that load whole. The reader is made as the game
// makes it, with the key every player's table holds, so a table without it
// is looked for, and what it lost is asked after.
#include "foundation/settings/prefs.h"
#include "foundation/settings/settings.h"
#include "foundation/files/virtualfiles.h"
#include "game/saves/playerstore.h"
#include "game/startup/gameidentity.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The process's own data folder, removed with everything in it at exit.
class TFuzzFolder {
public:
    TFuzzFolder()
    {
        char pattern[] = "/tmp/prefs-fuzz.XXXXXX";
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr) {
            std::abort();
        }
        mFolder = folder;
    }
    ~TFuzzFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    const std::string& Path() const { return mFolder; }

private:
    std::string mFolder;
};

std::string PrepareFolder()
{
    static const TFuzzFolder folder;
    SetDataFolders(folder.Path().c_str(), folder.Path().c_str(), folder.Path().c_str());
    SetSetting(kSettingEncryptionKey, kGameEncryptionKey);
    return folder.Path() + "/prefs.dat";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = PrepareFolder();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return 0;
    }
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    TPrefs prefs(false, kUserVersionKey);
    for (int user = TPrefs::kGlobal; user < prefs.GetNumUsers(); ++user) {
        prefs.GetString(user, "name", "");
        prefs.GetData(user, "data", nullptr, 0);
        prefs.WasLost(user, kUserVersionKey);
    }
    return 0;
}
