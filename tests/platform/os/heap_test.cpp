#include "platform/os/heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/os/addresssanitizer.h"

namespace {

// The VmFlags of the mapping that holds the address, or "" when none does.
std::string MappingFlags(const void* address) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0;
        uintptr_t end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-') {
            inside = start <= at && at < end;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            return line;
        }
    }
    return "";
}

TEST(PrepareHeap, LargeBlocksComeFromTheHeapPartThatAsksForHugePages) {
#if defined(VANDERMOOT_ASAN)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for the heap";
#endif
    os::PrepareHeap();
    os::PrepareHeap();
    // Without the set-up a block this large is mapped apart, in small pages.
    const size_t size = 4u << 20;
    void* block = std::malloc(size);
    ASSERT_NE(block, nullptr);
    const std::string flags = MappingFlags(static_cast<char*>(block) + size / 2);
    std::free(block);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

}  // namespace
