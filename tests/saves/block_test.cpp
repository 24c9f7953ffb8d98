// Per-user data blocks in the game's preferences: the user guard, sizes on
// load and reset, kinds found by name, and what a save leaves on disk.
#include "game/saves/blockstore.h"

#include <cstring>

#include "tests/saves/savestesting.h"

namespace {

// Uses the player-store fixture unchanged; each test opens the store it needs, if any.
class BlockTest : public PlayerStoreTest {};

// With no current user, a block made with false as its last argument ignores the stored 7 and
// keeps its default 1, and its Save leaves the entry alone; one made with true reads and writes
// the global scope.
TEST_F(BlockTest, WithoutUserOnlyBlocksThatAllowItUseTheGlobalScope) {
    OpenStore();
    Prefs().SetInt(TPrefs::kGlobal, "needs_user", 7, false);
    Prefs().SetInt(TPrefs::kGlobal, "global_ok", 9, false);
    auto needsUser = RIntBlock::Create("needs_user", 1, false);
    auto globalOk = RIntBlock::Create("global_ok", 1, true);
    needsUser->Load();
    globalOk->Load();
    EXPECT_EQ(needsUser->GetValue(), 1);
    EXPECT_EQ(globalOk->GetValue(), 9);

    needsUser->SetValue(3);
    globalOk->SetValue(4);
    needsUser->Save();
    globalOk->Save();
    EXPECT_EQ(Prefs().GetInt(TPrefs::kGlobal, "needs_user", 0), 7);
    EXPECT_EQ(Prefs().GetInt(TPrefs::kGlobal, "global_ok", 0), 4);
    // No save made a user entry along the way.
    EXPECT_EQ(Prefs().GetNumUsers(), 0);
}

TEST_F(BlockTest, WithoutGameNothingLoadsOrSaves) {
    // No store is open, so there are no game preferences: Load and Save leave both the size and
    // the bytes as they were.
    auto block = VBinaryBlock::Create("level_status", 4, 'x', true);
    block->GetData()[0] = 'a';
    block->Load();
    block->Save();
    EXPECT_EQ(block->GetSize(), 4);
    EXPECT_EQ(block->GetData()[0], 'a');
}

// The stored length of 40 wins over the default size of 16; Reset goes back to 16 bytes of the
// fill byte 0.
TEST_F(BlockTest, BinaryBlockLoadsAtTheStoredLengthAndResetsToItsDefault) {
    OpenStoreWithUser();
    std::string stored(40, '\x5a');
    Prefs().SetData(0, "tutorials", stored.data(), 40, false);
    auto block = VBinaryBlock::Create("tutorials", 16, 0, false);
    block->Load();
    ASSERT_EQ(block->GetSize(), 40);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->GetData()), 40), stored);

    block->Reset();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block->GetData()), block->GetSize()), std::string(16, '\0'));
}

TEST_F(BlockTest, MissingOrEmptyEntryResetsTheBlock) {
    OpenStoreWithUser();
    // An entry of zero bytes counts as absent, just like a missing one.
    Prefs().SetData(0, "empty", "", 0, false);
    for (const char* name : {"absent", "empty"}) {
        SCOPED_TRACE(name);
        auto block = VBinaryBlock::Create(name, 3, '\xff', false);
        // Growing to 10 before loading shows that Load resets the block to its default 3 bytes of
        // fill rather than keeping the size it had.
        block->Resize(10);
        block->Load();
        EXPECT_EQ(std::string(reinterpret_cast<char*>(block->GetData()), block->GetSize()), std::string(3, '\xff'));
    }
}

TEST_F(BlockTest, NegativeSizesCountAsZero) {
    // Sizes of -5 at creation and -1 on resize are both clamped to 0, and Reset keeps the clamped
    // default of 0.
    auto block = VBinaryBlock::Create("odd", -5, 1, true);
    EXPECT_EQ(block->GetSize(), 0);
    block->Resize(8);
    block->Resize(-1);
    EXPECT_EQ(block->GetSize(), 0);
    block->Reset();
    EXPECT_EQ(block->GetSize(), 0);
}

TEST_F(BlockTest, ResizeKeepsTheLeadingBytes) {
    // Growing keeps byte 3 as written; shrinking to 2 keeps the first two bytes of fill 7.
    auto block = VBinaryBlock::Create("b", 4, 7, true);
    block->GetData()[3] = 9;
    block->Resize(6);
    EXPECT_EQ(block->GetSize(), 6);
    EXPECT_EQ(block->GetData()[3], 9);
    block->Resize(2);
    EXPECT_EQ(block->GetSize(), 2);
    EXPECT_EQ(block->GetData()[1], 7);
}

TEST_F(BlockTest, IndexedBytesAndIntegersReadZeroPastTheDataAndGrowItWhenWritten) {
    auto block = VBinaryBlock::Create("b", 8, 7, true);
    block->Resize(6);
    // Integer 1 has only its low two bytes left.
    const std::pair<int, int32_t> reads[] = {{0, 0x07070707}, {1, 0x0707}, {2, 0}, {-1, 0}, {INT32_MAX, 0}};
    // Integer i covers bytes 4i to 4i + 3, little-endian: after the resize to 6, integer 0 is
    // whole, integer 1 has bytes 4 and 5, integer 2 starts past the end, and -1 or INT32_MAX read
    // 0 rather than reaching outside the data.
    for (const auto& [index, value] : reads) EXPECT_EQ(block->ReadInt(index), value) << index;
    EXPECT_EQ(block->ReadByte(5), 7);
    EXPECT_EQ(block->ReadByte(6), 0);
    EXPECT_EQ(block->ReadByte(-1), 0);

    // Writing integer 1 needs bytes 4 to 7, so the block grows from 6 to 8; -2 is stored low byte
    // first, 0xFE at byte 4 and 0xFF at byte 7.
    block->WriteInt(1, -2);
    EXPECT_EQ(block->GetSize(), 8);
    EXPECT_EQ(block->ReadInt(1), -2);
    EXPECT_EQ(block->GetData()[4], 0xFE);
    EXPECT_EQ(block->GetData()[7], 0xFF);
    // Writing byte 11 grows the block to 12, and byte 8, between the old end and the written byte,
    // gets the fill 7.
    block->WriteByte(11, 3);
    EXPECT_EQ(block->GetSize(), 12);
    EXPECT_EQ(block->GetData()[8], 7);
    EXPECT_EQ(block->ReadByte(11), 3);
    // Negative indexes write nothing and do not change the size.
    block->WriteByte(-1, 3);
    block->WriteInt(-1, 3);
    EXPECT_EQ(block->GetSize(), 12);
}

TEST_F(BlockTest, StoreFindsKindsByNameAndFirstRegisteredWins) {
    // The second block named score is shadowed by the first, and adding nullptr is accepted
    // without effect; the typed getters return nullptr when the name exists but has the other
    // kind.
    VBlockStore store;
    auto first = RIntBlock::Create("score", 1, false);
    store.Add(first);
    store.Add(RIntBlock::Create("score", 2, false));
    store.Add(VBinaryBlock::Create("achievements", 100, 0, false));
    store.Add(nullptr);

    EXPECT_EQ(store.Find("score"), first);
    EXPECT_EQ(store.GetIntBlock("score"), first);
    EXPECT_EQ(store.GetIntBlock("achievements"), nullptr);
    EXPECT_EQ(store.GetBinaryBlock("score"), nullptr);
    ASSERT_NE(store.GetBinaryBlock("achievements"), nullptr);
    EXPECT_EQ(store.GetIntBlock("missing"), nullptr);
    EXPECT_STREQ(store.Find("achievements")->GetClassName(), "VBinaryBlock");
    store.Clear();
    EXPECT_EQ(store.Find("score"), nullptr);
}

// SaveAll writes a user-scoped score and a resized binary block; a fresh store must read them
// back.
TEST_F(BlockTest, SavedBlocksAreReadBackFromDiskByTheNextGame) {
    OpenStoreWithUser();
    VBlockStore store;
    auto score = RIntBlock::Create("score", 0, false);
    auto plot = VBinaryBlock::Create("plot_namche", 60, 0, false);
    store.Add(score);
    store.Add(plot);
    score->SetValue(1234);
    plot->Resize(5);
    std::memcpy(plot->GetData(), "abcde", 5);
    store.SaveAll();

    // A new store reads the file the saves wrote at once.
    OpenStore();
    // With false the reset touches only the blocks in memory: defaults are back, yet LoadAll still
    // finds the saved 1234 and the five bytes.
    store.ResetAll(false);
    EXPECT_EQ(score->GetValue(), 0);
    EXPECT_EQ(plot->GetSize(), 60);
    store.LoadAll();
    EXPECT_EQ(score->GetValue(), 1234);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plot->GetData()), plot->GetSize()), "abcde");
    EXPECT_EQ(Prefs().GetInt(0, "score", 0), 1234);

    // With true the reset reaches the stored entries as well, so after the store is written and
    // reopened LoadAll finds only defaults.
    store.ResetAll(true);
    OpenStore();
    store.LoadAll();
    EXPECT_EQ(score->GetValue(), 0);
    EXPECT_EQ(plot->GetSize(), 60);
}

}  // namespace
