/*
 * Tests the data-folder lookups against a temporary tree reached through environment variables.
 * GetDataFolderPath joins the data root, the publisher setting (or a default maker folder when
 * none is set) and the given name. It then creates the folders and copies out the path with a
 * trailing slash; GetDesktopPath does the same for the desktop. Both return 0 on success, the
 * needed length when the buffer is too short, and -1 on a null buffer or when no root can be
 * found.
 */
#include "foundation/files/datafolders.h"

#include "foundation/settings/settings.h"
#include "platform/os/folders.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Sets the "publisher" setting for one test and empties the settings after.
class ScopedPublisher {
public:
    explicit ScopedPublisher(const char* publisher) { SetSetting(kSettingPublisher, publisher); }
    // Empties every setting rather than restoring the earlier value, so each test starts with no
    // settings.
    ~ScopedPublisher() { ClearSettings(); }
};

TEST(DataFolders, UserFolderBelowTheMakerFolderIsCreated) {
    TempFolder temp;
    ScopedEnv data("XDG_DATA_HOME", temp / "data");
    char buffer[512];
    ClearSettings();
    ASSERT_EQ(GetDataFolderPath("vandermoot", buffer, sizeof buffer, false), 0);
    EXPECT_EQ(std::string(buffer), temp / "data/Quenmarth/vandermoot/");
    EXPECT_TRUE(std::filesystem::is_directory(temp / "data/Quenmarth/vandermoot"));
    {
        ScopedPublisher publisher("Maker");
        // Backslashes in the name are treated as separators, which gives nested folders.
        ASSERT_EQ(GetDataFolderPath("Game\\Saves", buffer, sizeof buffer, false), 0);
        EXPECT_EQ(std::string(buffer), temp / "data/Maker/Game/Saves/");
        EXPECT_TRUE(std::filesystem::is_directory(temp / "data/Maker/Game/Saves"));
    }
    // A publisher set to nothing leaves the maker folder out.
    ScopedPublisher none("");
    ASSERT_EQ(GetDataFolderPath("game", buffer, sizeof buffer, false), 0);
    EXPECT_EQ(std::string(buffer), temp / "data/game/");
}

TEST(DataFolders, CommonFolderUsesTheAllUsersRoot) {
    ScopedPublisher publisher("Maker");
    TempFolder temp;
    ScopedEnv data("XDG_DATA_HOME", temp / "data");
    os::SetCommonDataRoot(temp / "shared");
    char buffer[512];
    int result = GetDataFolderPath("game", buffer, sizeof buffer, true);
    // Reset before the asserts, so that a failing check cannot leave the common root set for later
    // tests.
    os::SetCommonDataRoot("");
    ASSERT_EQ(result, 0);
    EXPECT_EQ(std::string(buffer), temp / "shared/Maker/game/");
}

TEST(DataFolders, ShortBuffersGetTheNeededLengthAndNothingIsWritten) {
    ScopedPublisher publisher("Maker");
    TempFolder temp;
    ScopedEnv data("XDG_DATA_HOME", temp / "data");
    const std::string expected = temp / "data/Maker/game/";
    // The length leaves out the terminating NUL, so a buffer of exactly this size is one byte
    // short.
    const int needed = static_cast<int>(expected.size());
    char buffer[512] = "untouched";
    EXPECT_EQ(GetDataFolderPath("game", buffer, needed, false), needed);
    EXPECT_EQ(std::string(buffer), "untouched");
    // A buffer that is too short also means no folder is created.
    EXPECT_FALSE(std::filesystem::exists(temp / "data/Maker"));
    EXPECT_EQ(GetDataFolderPath("game", buffer, needed + 1, false), 0);
    EXPECT_EQ(std::string(buffer), expected);
    EXPECT_EQ(GetDataFolderPath("game", nullptr, 512, false), -1);
}

TEST(DataFolders, NoDataRootFails) {
    ScopedPublisher publisher("Maker");
    ScopedEnv data("XDG_DATA_HOME", "");
    ScopedEnv home("HOME", "");
    char buffer[512];
    EXPECT_EQ(GetDataFolderPath("game", buffer, sizeof buffer, false), -1);
}

TEST(DataFolders, DesktopPathEndsWithASeparator) {
    TempFolder temp;
    temp.Write("Desk/keep", "");
    ScopedEnv desktop("XDG_DESKTOP_DIR", temp / "Desk");
    char buffer[512];
    ASSERT_EQ(GetDesktopPath(buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), temp / "Desk/");
    const int needed = static_cast<int>((temp / "Desk/").size());
    EXPECT_EQ(GetDesktopPath(buffer, needed), needed);
    EXPECT_EQ(GetDesktopPath(nullptr, 512), -1);
    ScopedEnv noDesktop("XDG_DESKTOP_DIR", "");
    ScopedEnv config("XDG_CONFIG_HOME", temp / "config");
    ScopedEnv home("HOME", "");
    // With the desktop variable empty, the config home holding nothing and HOME empty, there is no
    // fallback left.
    EXPECT_EQ(GetDesktopPath(buffer, sizeof buffer), -1);
}

TEST(DataFolders, FullPathOfRelativeNames) {
    std::string cwd = std::filesystem::current_path().string();
    // Backslashes become slashes, the ".." step is folded away, and the result is anchored at the
    // working folder.
    EXPECT_EQ(std::string(GetFullPath("a\\b/../c.txt").c_str()), cwd + "/a/c.txt");
    EXPECT_EQ(std::string(GetFullPath("/x/y").c_str()), "/x/y");
}

}  // namespace
