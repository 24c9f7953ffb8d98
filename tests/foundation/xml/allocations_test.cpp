// Reading a document by the literal names its readers ask for, as every data
// file's reader does for each element, makes no text of the name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "foundation/text/tstring.h"
#include "foundation/xml/xmlnode.h"

namespace {

// The allocations this thread made while counting; negative while not.
thread_local long tAllocations = -1;

// Counts what the thread allocates while it lives.
class AllocationCount {
public:
    AllocationCount() { tAllocations = 0; }
    ~AllocationCount() { tAllocations = -1; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    long Made() const { return tAllocations; }
};

}  // namespace

// The program's own allocation functions, so the count sees every new.
void* operator new(std::size_t size) {
    if (tAllocations >= 0) ++tAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

namespace {

TEST(ReadingByLiteralNames, ComparesAndLooksUpWithoutMakingTexts) {
    TXmlNode document;
    document.ParseString("<zone name=\"kitchen\"><point name=\"door\" x=\"4\"/></zone>");
    TXmlNode* zone = document.FindChild("zone");
    ASSERT_NE(zone, nullptr);
    TString name;
    TXmlNode* point = nullptr;
    zone->ResetChildIterator();
    ASSERT_TRUE(zone->NextChild(name, point));

    AllocationCount count;
    EXPECT_TRUE(name == "point");
    EXPECT_TRUE(name != "zone");
    EXPECT_TRUE(TString() == "");
    EXPECT_TRUE(TString() == nullptr);
    EXPECT_EQ(document.FindChild("zone"), zone);
    EXPECT_EQ(zone->FindChild("point"), point);
    EXPECT_EQ(point->GetAttribute("x").ToInt(), 4);
    EXPECT_TRUE(point->GetAttribute("name") == "door");
    EXPECT_TRUE(point->GetAttribute("y") == "");
    EXPECT_EQ(count.Made(), 0);
}

}  // namespace
