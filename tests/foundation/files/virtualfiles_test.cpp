/*
 * Checks the virtual file table. LoadAssetManifest scans the assets folder under lowercased names,
 * and the user and common folders unless the run is marked embedded, then hides the names listed
 * in a manifest file. Rooted names such as "user:", "common:", "desktop:" and "::" plus a path
 * resolve through the folders set with SetDataFolders. ResolvePath maps a name to its disk path,
 * for reading or for writing. FindVirtualFile walks the names under a prefix, one per call, flat
 * or through subfolders.
 */
#include "foundation/files/virtualfiles.h"

#include "foundation/files/file.h"
#include "tests/foundation/files/virtualfilesfixture.h"

#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

using VirtualFiles = VirtualFilesTest;

// The buffer is sized from GetSize and shrunk to what Read returned; "<missing>" marks a name that
// does not open.
std::string ReadVirtualFile(const char* name) {
    TFile file;
    if (!file.Open(name, kFileReadBinary)) return "<missing>";
    std::string bytes(static_cast<size_t>(file.GetSize()), '\0');
    bytes.resize(file.Read(bytes.data(), bytes.size()));
    return bytes;
}

// Each call is given the name the previous one found, starting from empty, until FindVirtualFile
// reports no more.
std::vector<std::string> FindAll(const char* prefix, bool recursive) {
    std::vector<std::string> names;
    TString name;
    while (FindVirtualFile(prefix, name, recursive)) names.emplace_back(name.c_str());
    return names;
}

TEST_F(VirtualFiles, AssetNamesIgnoreCaseWithOrWithoutTheAssetsFolder) {
    mTemp.Write("assets/Fonts/Myriad.MVEC", "font");
    mTemp.Write("assets/Settings.xml", "settings");
    LoadAssetManifest();
    for (const char* name : {"fonts/myriad.mvec", "FONTS/Myriad.mvec", "assets/fonts/myriad.mvec",
                             "ASSETS\\Fonts/MYRIAD.mvec"}) {
        EXPECT_EQ(ReadVirtualFile(name), "font") << name;
    }
    EXPECT_EQ(ReadVirtualFile("assets/settings.xml"), "settings");
    // The table keeps the path as it is on disk.
    EXPECT_EQ(std::string(ResolvePath("Fonts/MYRIAD.mvec", true).c_str()), "assets/Fonts/Myriad.MVEC");
    // Only the separator after "assets" may be a backslash.
    EXPECT_FALSE(FileExists("assets\\fonts\\myriad.mvec"));
    // With no separator after "assets" the prefix is not stripped, so the name is not found.
    EXPECT_FALSE(FileExists("assetsfonts/myriad.mvec"));
    // Names the scan did not register are not found.
    EXPECT_FALSE(FileExists("missing.xml"));
}

TEST_F(VirtualFiles, ScanSkipsSubversionFoldersAndKeepsSubFolders) {
    mTemp.Write("assets/.svn/entries", "x");
    mTemp.Write("assets/Levels/.SVN/entries", "x");
    mTemp.Write("assets/Levels/Deep/Level01.xml", "level");
    LoadAssetManifest();
    // Folders named ".svn" in any case are skipped with everything inside, and the registered name
    // is lowercased.
    EXPECT_EQ(FindAll("", true), std::vector<std::string>{"levels/deep/level01.xml"});
}

TEST_F(VirtualFiles, ManifestHidesListedNames) {
    mTemp.Write("assets/Secret.txt", "s");
    mTemp.Write("assets/Levels/Beta.xml", "b");
    mTemp.Write("assets/Open.txt", "o");
    // Manifest words are split on spaces, tabs and line ends and matched ignoring case; a listed
    // name with no file has no effect.
    mTemp.Write("final.txt", "SECRET.TXT\r\n\tlevels/beta.xml  levels/missing.xml\n");
    LoadAssetManifest();
    EXPECT_FALSE(FileExists("secret.txt"));
    EXPECT_FALSE(FileExists("assets/levels/beta.xml"));
    EXPECT_TRUE(FileExists("open.txt"));
    // A hidden name cannot be reached for reading even through a root.
    ClearVirtualFiles();
    mTemp.Write("final.txt", "user:hidden.txt");
    mTemp.Write("user/hidden.txt", "h");
    // "1" marks the run as embedded, so user files are not scanned, yet the listed name still
    // cannot be read through its root.
    SetSetting("activex", "1");
    LoadAssetManifest();
    EXPECT_FALSE(FileExists("user:hidden.txt"));
}

TEST_F(VirtualFiles, ManifestWordMinusStarEmptiesTheListAndFirstPeekUsesItsOwnFile) {
    mTemp.Write("assets/a.txt", "a");
    mTemp.Write("assets/b.txt", "b");
    // "-*" drops the names listed before it, so only "b.txt" stays hidden.
    mTemp.Write("final.txt", "a.txt -* b.txt");
    mTemp.Write("firstpeek.txt", "a.txt");
    SetSetting(kSettingFirstPeek, "0");
    LoadAssetManifest();
    EXPECT_TRUE(FileExists("a.txt"));
    EXPECT_FALSE(FileExists("b.txt"));
    ClearVirtualFiles();
    // With first peek on, firstpeek.txt is used in place of final.txt, hiding "a.txt" instead.
    SetSetting(kSettingFirstPeek, "1");
    LoadAssetManifest();
    EXPECT_FALSE(FileExists("a.txt"));
    EXPECT_TRUE(FileExists("b.txt"));
}

TEST_F(VirtualFiles, ManifestOfHundredThousandBytesIsIgnored) {
    mTemp.Write("assets/a.txt", "a");
    std::string manifest = "a.txt";
    // Padded with spaces to exactly 100000 bytes, the manifest is not applied; at 99999 bytes it
    // hides "a.txt".
    manifest.resize(100000, ' ');
    mTemp.Write("final.txt", manifest);
    LoadAssetManifest();
    EXPECT_TRUE(FileExists("a.txt"));
    ClearVirtualFiles();
    manifest.resize(99999);
    mTemp.Write("final.txt", manifest);
    LoadAssetManifest();
    EXPECT_FALSE(FileExists("a.txt"));
}

TEST_F(VirtualFiles, NamesRegisteredBeforeTheManifestStayVisible) {
    static const char kBytes[] = "cursor";
    // Registered before the manifest is loaded, the memory file stays visible even though the
    // manifest lists it.
    RegisterMemoryFile("cursor.png", kBytes, 6);
    mTemp.Write("final.txt", "cursor.png");
    LoadAssetManifest();
    EXPECT_TRUE(FileExists("cursor.png"));
}

TEST_F(VirtualFiles, UserAndCommonFoldersAreScannedUnlessEmbedded) {
    mTemp.Write("user/Saves/A.txt", "a");
    mTemp.Write("common/Display.xml", "d");
    // Only the exact text "1" marks an embedded run.
    SetSetting("activex", "true");
    LoadAssetManifest();
    EXPECT_EQ(FindAll("user:", true), std::vector<std::string>{"user:saves/a.txt"});
    EXPECT_EQ(FindAll("common:", true), std::vector<std::string>{"common:display.xml"});
    // The resolved path keeps the case found on disk under the user folder.
    EXPECT_EQ(std::string(ResolvePath("user:saves/a.txt", true).c_str()), UserFolder() + "/Saves/A.txt");
    ClearVirtualFiles();
    SetSetting("activex", "1");
    LoadAssetManifest();
    // When embedded, the user folder is not listed, but names under it still resolve on demand.
    EXPECT_TRUE(FindAll("user:", true).empty());
    // Still reachable through the root.
    EXPECT_EQ(ReadVirtualFile("user:saves/a.txt"), "a");
    EXPECT_EQ(ReadVirtualFile("common:display.xml"), "d");
}

TEST_F(VirtualFiles, RootedNamesWithoutAFolderResolveToNothing) {
    mTemp.Write("user/prefs.dat", "p");
    // With no user folder the rooted name neither exists nor opens for writing, while the third
    // folder, set afterwards, serves "desktop:".
    SetDataFolders("", "", "");
    EXPECT_FALSE(FileExists("user:prefs.dat"));
    TFile file;
    EXPECT_FALSE(file.Open("user:prefs.dat", kFileWriteBinary));
    mTemp.Write("desktop/Note.txt", "n");
    SetDataFolders("", "", (mTemp / "desktop").c_str());
    EXPECT_EQ(ReadVirtualFile("desktop:note.txt"), "n");
}

// What was saved in a user folder that cannot be written is read, also a
// file that may only be read, and nothing is written below the folder,
// whatever name reaches it, read before or not; a folder beside it whose
// name begins the same is written as before.
TEST_F(VirtualFiles, AnUnusableUserFolderIsReadAndNeverWritten) {
    mTemp.Write("user/prefs.dat", "saved");
    mTemp.Write("user/hiscore.dat", "scores");
    ASSERT_EQ(chmod((mTemp / "user/hiscore.dat").c_str(), 0444), 0);
    const std::string beside = mTemp / "user2";
    std::filesystem::create_directories(beside);
    // User and common both point at the unusable folder and the third folder at "user2", so every
    // root except "desktop:" leads below it.
    SetDataFolders(UserFolder().c_str(), UserFolder().c_str(), beside.c_str());
    SetUnusableUserFolder(UserFolder().c_str());
    EXPECT_EQ(ReadVirtualFile("user:prefs.dat"), "saved");
    EXPECT_EQ(ReadVirtualFile("common:prefs.dat"), "saved");
    EXPECT_EQ(ReadVirtualFile("user:hiscore.dat"), "scores");
    const std::vector<std::string> names = {"user:prefs.dat", "user:new/file.txt", "common:display.xml",
                                            "::" + UserFolder() + "/prefs.dat"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Resolving for writing gives an empty path for each name, including the absolute "::"
        // form.
        EXPECT_EQ(ResolvePath(name.c_str(), false).Length(), 0);
        TFile file;
        EXPECT_FALSE(file.Open(name.c_str(), kFileWriteBinary));
    }
    EXPECT_EQ(mTemp.Read("user/prefs.dat"), "saved");
    EXPECT_FALSE(std::filesystem::exists(mTemp / "user/new"));
    TFile desktop;
    EXPECT_TRUE(desktop.Open("desktop:note.txt", kFileWriteBinary));
    // Reset so later tests can write to their user folder.
    SetUnusableUserFolder("");
}

TEST_F(VirtualFiles, ChangingDataFoldersForgetsNamesResolvedUnderTheOldOnes) {
    mTemp.Write("user/prefs.dat", "old");
    mTemp.Write("other/prefs.dat", "new");
    EXPECT_EQ(ReadVirtualFile("user:prefs.dat"), "old");
    // The new user folder takes effect without clearing the table, so the earlier resolution of
    // "user:prefs.dat" must have been dropped.
    SetDataFolders((mTemp / "other").c_str(), CommonFolder().c_str(), "");
    EXPECT_EQ(ReadVirtualFile("user:prefs.dat"), "new");
}

TEST_F(VirtualFiles, FindVirtualFileFlatOrRecursive) {
    for (const char* name : {"a.txt", "B/c.txt", "b/D/e.txt", "bz.txt", "b/f.txt"}) {
        mTemp.Write(std::string("assets/") + name, "x");
    }
    LoadAssetManifest();
    // The prefix ignores case; the flat listing leaves out "b/d/e.txt", one level deeper.
    EXPECT_EQ(FindAll("B/", false), (std::vector<std::string>{"b/c.txt", "b/f.txt"}));
    EXPECT_EQ(FindAll("b/", true), (std::vector<std::string>{"b/c.txt", "b/d/e.txt", "b/f.txt"}));
    // An empty prefix listed flat gives only top-level files, none from "b/".
    EXPECT_EQ(FindAll("", false), (std::vector<std::string>{"a.txt", "bz.txt"}));
    // The prefix is matched as plain text, so "b" also takes "bz.txt"; results come in sorted
    // order.
    EXPECT_EQ(FindAll("b", true), (std::vector<std::string>{"b/c.txt", "b/d/e.txt", "b/f.txt", "bz.txt"}));
    EXPECT_TRUE(FindAll("q", true).empty());
}

TEST_F(VirtualFiles, ScanWithAPrefixOrAFolderName) {
    mTemp.Write("extra/Sub/X.txt", "x");
    // The three prefixes make the same file appear under three names.
    ScanFolder("extra", "");
    ScanFolder("extra", ".");
    ScanFolder("extra", "more:");
    EXPECT_EQ(FindAll("", true), (std::vector<std::string>{"extra/sub/x.txt", "more:sub/x.txt", "sub/x.txt"}));
    EXPECT_EQ(ReadVirtualFile("more:sub/x.txt"), "x");
}

TEST_F(VirtualFiles, ResolvedRootedNamesAreRemembered) {
    // A name resolved for writing is entered in the table before the file exists.
    EXPECT_EQ(std::string(ResolvePath("user:New/File.txt", false).c_str()), UserFolder() + "/New/File.txt");
    EXPECT_TRUE(FindAll("user:", true) == std::vector<std::string>{"user:new/file.txt"});
    ClearVirtualFiles();
    // After clearing, resolving for reading a file that was never written gives nothing.
    EXPECT_EQ(ResolvePath("user:New/File.txt", true).Length(), 0);
    EXPECT_TRUE(FindAll("user:", true).empty());
}

}  // namespace
