#include "platform/os/replacefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/filebytes.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/tempfolder.h"

namespace fs = std::filesystem;

namespace {

class ReplaceFileTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(mFolder.Path().empty()); }
    // Only the target itself may remain: temporary files are cleaned up.
    void ExpectOnlyTarget() {
        for (const auto& entry : fs::directory_iterator(mFolder.Path())) {
            EXPECT_EQ(entry.path(), mFile);
        }
    }
    TempFolder mFolder;
    fs::path mFile = mFolder / "data.bin";
};

TEST_F(ReplaceFileTest, CreatesAndReplaces) {
    const std::string first("first\0with zero", 15);
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), first.data(), first.size()));
    EXPECT_EQ(ReadFileBytes(mFile), first);
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), "2", 1));
    EXPECT_EQ(ReadFileBytes(mFile), "2");
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), nullptr, 0));
    EXPECT_EQ(ReadFileBytes(mFile), "");
    ExpectOnlyTarget();
}

TEST_F(ReplaceFileTest, TemporariesLeftByAnInterruptedSaveAreRemoved) {
    const std::string stale = mFile.string() + ".a1B2c3";
    std::ofstream(stale) << "half";
    // Names that only look alike belong to someone else.
    const std::vector<std::string> kept = {mFile.string() + ".bad", mFile.string() + ".a1B2c3d",
                                           mFile.string() + ".a1-2c3", (mFolder / "other.bin.a1B2c3")};
    for (const std::string& name : kept) std::ofstream(name) << "keep";
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), "new", 3));
    EXPECT_FALSE(fs::exists(stale));
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(name)) << name;
    EXPECT_EQ(ReadFileBytes(mFile), "new");
}

TEST_F(ReplaceFileTest, MissingFolderFailsWithAReason) {
    std::string error;
    EXPECT_FALSE(os::ReplaceFile(mFolder / "no/file", "x", 1, &error));
    EXPECT_NE(error.find("no/file"), std::string::npos) << error;
}

TEST_F(ReplaceFileTest, FailedRenameLeavesTheTargetAndNoTemporary) {
    fs::create_directories(mFile / "inside");
    std::string error;
    EXPECT_FALSE(os::ReplaceFile(mFile.string(), "x", 1, &error));
    EXPECT_TRUE(fs::is_directory(mFile / "inside"));
    ExpectOnlyTarget();
}

TEST_F(ReplaceFileTest, WriteFailingHalfWayKeepsTheOldFile) {
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), "old", 3));
    const std::string big(256 * 1024, 'n');
    std::string error;
    bool replaced = true;
    {
        // The write stops part of the way through.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Ok());
        replaced = os::ReplaceFile(mFile.string(), big.data(), big.size(), &error);
    }
    EXPECT_FALSE(replaced);
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(mFile), "old");
    ExpectOnlyTarget();
}

// The copy keeps what the file held before each replace, and a file not
// there yet has nothing to keep.
TEST_F(ReplaceFileTest, AKeptCopyHoldsTheContentsBeforeTheReplace) {
    const std::string copy = mFile.string() + ".1";
    ASSERT_TRUE(os::KeepAsCopy(mFile.string(), copy));
    EXPECT_FALSE(fs::exists(copy));
    std::string before;
    for (const char* text : {"first", "second", "third"}) {
        ASSERT_TRUE(os::KeepAsCopy(mFile.string(), copy));
        ASSERT_TRUE(os::ReplaceFile(mFile.string(), text, std::strlen(text)));
        EXPECT_EQ(ReadFileBytes(mFile), text);
        EXPECT_EQ(ReadFileBytes(copy), before);
        before = text;
    }
}

// A link step that refuses as the file system of the case does; none for
// the system's own.
os::LinkStep RefusingLink(int refusal) {
    if (refusal == 0) return ::link;
    return [refusal](const char*, const char*) {
        errno = refusal;
        return -1;
    };
}

// Where hard links are refused (FAT or exFAT media, some network shares),
// the copy is written out instead; the old copy is replaced only by a whole
// new one.
TEST_F(ReplaceFileTest, WhereHardLinksAreRefusedTheCopyIsWrittenOut) {
    const struct {
        const char* name;
        int refusal;
    } cases[] = {
        {"links made", 0},
        {"not permitted (FAT)", EPERM},
        {"not supported (network share)", EOPNOTSUPP},
        {"too many links", EMLINK},
    };
    const std::string copy = mFile.string() + ".1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(os::ReplaceFile(copy, "older", 5));
        ASSERT_TRUE(os::ReplaceFile(mFile.string(), "old", 3));
        std::string error;
        EXPECT_TRUE(os::KeepAsCopy(mFile.string(), copy, &error, RefusingLink(c.refusal))) << error;
        EXPECT_EQ(ReadFileBytes(copy), "old");
        ASSERT_TRUE(os::ReplaceFile(mFile.string(), "new", 3));
        EXPECT_EQ(ReadFileBytes(copy), "old");
        EXPECT_EQ(ReadFileBytes(mFile), "new");
        EXPECT_EQ(std::distance(fs::directory_iterator(mFolder.Path()), fs::directory_iterator()), 2);
    }
}

// A copy that cannot be written out leaves the old one whole, and no
// temporary file beside it.
TEST_F(ReplaceFileTest, ACopyThatCannotBeWrittenKeepsTheOldOne) {
    const std::string copy = mFile.string() + ".1";
    ASSERT_TRUE(os::ReplaceFile(copy, "older", 5));
    const std::string big(256 * 1024, 'o');
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), big.data(), big.size()));
    std::string error;
    bool kept = true;
    {
        // The disk fills up part of the way through the copy.
        FileSizeLimit limit(64 * 1024);
        ASSERT_TRUE(limit.Ok());
        kept = os::KeepAsCopy(mFile.string(), copy, &error, RefusingLink(EPERM));
    }
    EXPECT_FALSE(kept);
    EXPECT_NE(error.find(copy), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(copy), "older");
    EXPECT_EQ(ReadFileBytes(mFile), big);
    EXPECT_EQ(std::distance(fs::directory_iterator(mFolder.Path()), fs::directory_iterator()), 2);
}

TEST_F(ReplaceFileTest, AFolderInTheCopysPlaceIsAnError) {
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), "old", 3));
    fs::create_directories(mFolder / "data.bin.1/inside");
    std::string error;
    EXPECT_FALSE(os::KeepAsCopy(mFile.string(), mFile.string() + ".1", &error));
    EXPECT_NE(error.find("data.bin.1"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(mFile), "old");
}

// A kill between making the copy's second name and renaming it leaves the
// copy a second name of the file itself: keeping copies and saving then
// leave nothing else in the folder.
TEST_F(ReplaceFileTest, ACopyThatIsASecondNameOfTheFileLeavesNoStrayFiles) {
    const std::string copy = mFile.string() + ".1";
    ASSERT_TRUE(os::ReplaceFile(mFile.string(), "first", 5));
    fs::create_hard_link(mFile, copy);
    for (const char* text : {"second", "third"}) {
        SCOPED_TRACE(text);
        const std::string before = ReadFileBytes(mFile);
        std::string error;
        ASSERT_TRUE(os::KeepAsCopy(mFile.string(), copy, &error)) << error;
        ASSERT_TRUE(os::ReplaceFile(mFile.string(), text, std::strlen(text)));
        EXPECT_EQ(ReadFileBytes(copy), before);
        EXPECT_EQ(ReadFileBytes(mFile), text);
        EXPECT_EQ(std::distance(fs::directory_iterator(mFolder.Path()), fs::directory_iterator()), 2);
    }
}

// Every rename is followed by a flush of its folder, the new name then in
// place: the name lasts through a crash.
TEST_F(ReplaceFileTest, EachRenameIsFollowedByAFlushOfItsFolder) {
    struct stat folder;
    ASSERT_EQ(::stat(mFolder.Path().c_str(), &folder), 0);
    const std::string copy = mFile.string() + ".1";
    const std::string moved = mFolder / "moved.bin";
    std::string watched;
    // What the watched name held at each flush of the folder.
    std::vector<std::string> flushed;
    os::SyncStep sync = [&](int fd) {
        struct stat info;
        if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_ino == folder.st_ino &&
            info.st_dev == folder.st_dev) {
            flushed.push_back(fs::exists(watched) ? ReadFileBytes(watched) : "(none)");
        }
        return ::fsync(fd);
    };
    const struct {
        const char* what;
        const std::string& name;
        std::function<bool()> rename;
        const char* content;
    } cases[] = {
        {"a replace", mFile, [&] { return os::ReplaceFile(mFile.string(), "newer", 5, nullptr, sync); }, "newer"},
        {"a copy linked", copy, [&] { return os::KeepAsCopy(mFile.string(), copy, nullptr, ::link, sync); }, "new"},
        {"a copy written out", copy,
         [&] { return os::KeepAsCopy(mFile.string(), copy, nullptr, RefusingLink(EPERM), sync); }, "new"},
        {"a move", moved, [&] { return os::MoveFile(copy, moved, nullptr, sync); }, "old"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(os::ReplaceFile(mFile.string(), "new", 3));
        ASSERT_TRUE(os::ReplaceFile(copy, "old", 3));
        watched = c.name;
        flushed.clear();
        ASSERT_TRUE(c.rename());
        EXPECT_EQ(flushed, std::vector<std::string>{c.content});
    }
}

}  // namespace
