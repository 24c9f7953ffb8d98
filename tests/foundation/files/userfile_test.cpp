/*
 * Checks TUserFile, which saves bytes under a rooted name and keeps the file it replaces as a ".1"
 * backup. Load hands the bytes to a callback that reports whether they read whole, in part or not
 * at all, then falls back to the backup or the partial result and logs the damage. The next Save
 * first moves the damaged file aside as ".bad". The fixture points the user folder into a
 * temporary folder and collects every path passed to the save-failure handler, so tests can check
 * how often a failure is reported.
 */
#include "foundation/files/userfile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/files/virtualfiles.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/luatesting.h"
#include "tests/support/tempfolder.h"

namespace {

// kNew is 4096 bytes so it cannot fit under the 1024-byte file size limit of the disk-full case.
const std::string kOld = "old contents";
const std::string kNew(4096, 'n');

// The search restarts one past each match, so overlapping pieces all count: "aaa" holds "aa"
// twice.
size_t CountOf(const std::string& text, const std::string& piece) {
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++count;
    return count;
}

class TUserFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(mRoot.Path().empty());
        std::filesystem::create_directories(mRoot / "user");
        // The common folder is left uncreated and no third folder is set.
        SetDataFolders((mRoot / "user").c_str(), (mRoot / "common").c_str(), "");
        SetSaveFailureHandler([this](const TString& path) { mTold.push_back(path.c_str()); });
    }
    void TearDown() override {
        // Undoing the handler, the folders and the table keeps later tests from seeing this test's
        // state.
        SetSaveFailureHandler(nullptr);
        SetDataFolders("", "", "");
        ClearVirtualFiles();
    }

    bool Save(TUserFile& file, const std::string& bytes) { return file.Save(bytes.data(), bytes.size()); }

    TestLog mLog;
    TempFolder mRoot;
    std::vector<std::string> mTold;
};

// Reads files whose bytes are "whole:<text>"; "part:<text>" loads partly,
// anything else is damaged throughout.
TUserFileRead ReadInto(std::string& loaded, const std::string& bytes) {
    loaded.clear();
    for (const auto& [prefix, result] : {std::pair{"whole:", TUserFileRead::kWhole}, {"part:", TUserFileRead::kPart}}) {
        // rfind at position 0 only matches at the start, so "whole:x" gives kWhole with "x", while
        // "xwhole:" gives kNothing.
        if (bytes.rfind(prefix, 0) == 0) {
            loaded = bytes.substr(std::strlen(prefix));
            return result;
        }
    }
    return TUserFileRead::kNothing;
}

TEST_F(TUserFileTest, EverySaveKeepsTheFileItReplacesAsTheBackup) {
    TUserFile file("user:data.bin", "Saver");
    std::string loaded;
    // Nothing has been saved yet, so Load reports kNone.
    EXPECT_EQ(file.Load([&](const std::string& bytes) { return ReadInto(loaded, bytes); }), TUserFileLoad::kNone);
    ASSERT_TRUE(Save(file, "whole:first"));
    // The first save has nothing to replace, so no backup appears.
    EXPECT_FALSE(std::filesystem::exists(mRoot / "user/data.bin.1"));
    ASSERT_TRUE(Save(file, "whole:second"));
    EXPECT_EQ(mRoot.Read("user/data.bin.1"), "whole:first");
    ASSERT_TRUE(Save(file, "whole:third"));
    EXPECT_EQ(mRoot.Read("user/data.bin.1"), "whole:second");
    EXPECT_EQ(mRoot.Read("user/data.bin"), "whole:third");
    EXPECT_EQ(file.Load([&](const std::string& bytes) { return ReadInto(loaded, bytes); }), TUserFileLoad::kWhole);
    EXPECT_EQ(loaded, "third");
    EXPECT_FALSE(std::filesystem::exists(mRoot / "user/data.bin.bad"));
}

// A damaged file loads its backup, or failing that what can be read of it;
// the first save sets it aside as ".bad" and leaves the backup, and later
// saves leave the ".bad" copy.
TEST_F(TUserFileTest, ADamagedFileLoadsItsBackupAndIsSetAsideOnce) {
    const struct {
        const char* name;
        std::string file;
        const char* backup;  // nullptr: none
        TUserFileLoad result;
        const char* loaded;
    } cases[] = {
        {"backup", "damaged", "whole:backup", TUserFileLoad::kBackup, "backup"},
        {"damaged backup, part of the file", "part:some", "damaged too", TUserFileLoad::kPart, "some"},
        {"no backup, part of the file", "part:some", nullptr, TUserFileLoad::kPart, "some"},
        {"nothing readable", "damaged", "damaged too", TUserFileLoad::kLost, ""},
    };
    const std::string copy = mRoot / "user/data.bin.bad";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the same paths, so leftovers from the previous case are removed first.
        std::filesystem::remove(mRoot / "user/data.bin.1");
        std::filesystem::remove(copy);
        mRoot.Write("user/data.bin", c.file);
        if (c.backup) mRoot.Write("user/data.bin.1", c.backup);
        TUserFile file("user:data.bin", "Saver");
        std::string loaded;
        EXPECT_EQ(file.Load([&](const std::string& bytes) { return ReadInto(loaded, bytes); }), c.result);
        EXPECT_EQ(loaded, c.loaded);
        EXPECT_TRUE(mLog.Contains("ERROR: Saver: user:data.bin is damaged")) << mLog.Text();
        // The ".bad" copy is only made by a save, so right after Load there is no path.
        EXPECT_STREQ(file.GetDamagedCopyPath().c_str(), "");
        ASSERT_TRUE(Save(file, "whole:new"));
        EXPECT_EQ(mRoot.Read("user/data.bin.bad"), c.file);
        EXPECT_EQ(std::string(file.GetDamagedCopyPath().c_str()), copy);
        // Setting the damaged file aside does not rotate it into ".1", which keeps the earlier
        // backup.
        EXPECT_EQ(mRoot.Read("user/data.bin.1"), c.backup ? c.backup : "") << "the backup stays";
        ASSERT_TRUE(Save(file, "whole:newer"));
        EXPECT_EQ(mRoot.Read("user/data.bin.bad"), c.file);
        // From the second save on the file is no longer damaged, so the usual backup rotation
        // resumes and ".bad" is kept.
        EXPECT_EQ(mRoot.Read("user/data.bin.1"), "whole:new");
    }
    EXPECT_TRUE(mTold.empty());
}

// Whatever stops the save (a full disk, or no room for the damaged copy,
// which must exist before the file is replaced), the old file stays, and
// only the first failure reaches standard error and the handler.
TEST_F(TUserFileTest, FailedSavesLeaveTheFileAndAreToldOnce) {
    const std::string copy = mRoot / "user/data.bin.bad";
    const struct {
        const char* name;
        bool damaged;      // a folder stands where the damaged copy goes
        rlim_t sizeLimit;  // for the files the process writes
        const char* error;
    } cases[] = {
        {"disk full", false, 1024, "ERROR: Saver: cannot write"},
        {"no room for the damaged copy", true, RLIM_INFINITY, "ERROR: Saver: cannot rename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TUserFile file("user:data.bin", "Saver");
        ASSERT_TRUE(Save(file, kOld));
        if (c.damaged) {
            // A callback that reads nothing marks the file damaged, so the next save must make the
            // ".bad" copy first; the folder with a child at that path makes that step fail.
            file.Load([](const std::string&) { return TUserFileRead::kNothing; });
            std::filesystem::create_directories(copy + "/inside");
        }
        mTold.clear();
        // Reinstalled after clearing mTold so that only this case's reports land in it.
        SetSaveFailureHandler([this](const TString& path) { mTold.push_back(path.c_str()); });
        testing::internal::CaptureStderr();
        bool saved = true;
        {
            FileSizeLimit limit(c.sizeLimit);
            ASSERT_TRUE(limit.Ok());
            // The second Save runs only if the first fails, which checks that a repeated failure
            // is neither printed nor reported again.
            saved = Save(file, kNew) || Save(file, kNew);
        }
        const std::string error = testing::internal::GetCapturedStderr();
        // Removed so the next case and TearDown find no folder at the ".bad" path.
        std::filesystem::remove_all(copy);
        EXPECT_FALSE(saved);
        EXPECT_EQ(mRoot.Read("user/data.bin"), kOld);
        EXPECT_EQ(CountOf(error, "\n"), 1u) << error;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(mTold, std::vector<std::string>{mRoot / "user/data.bin"});
        // No damaged copy was made, so its path stays empty.
        EXPECT_STREQ(file.GetDamagedCopyPath().c_str(), "");
    }
}

TEST_F(TUserFileTest, SaveWithoutAFolderIsOnlyLogged) {
    // With empty folders "user:" has nowhere to go; this failure goes to the log but not to
    // standard error or the handler.
    SetDataFolders("", "", "");
    TUserFile file("user:data.bin", "Saver");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Save(file, kNew));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(mTold.empty());
    EXPECT_TRUE(mLog.Contains("ERROR: Saver: no folder for user:data.bin")) << mLog.Text();
}

}  // namespace
