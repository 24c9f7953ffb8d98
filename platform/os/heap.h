// The heap's set-up for a quick start. Before its first screen the program
// touches some thirty megabytes of fresh memory (the GL driver's shader
// compiler, the back buffer, images, scripts); in 4 KiB pages that is
// thousands of page faults, a third of the start's time on a virtual
// machine.
#pragma once

#include <cstddef>

namespace os {

// The part of the heap that asks for huge pages.
constexpr size_t kHugePageHeap = 30u << 20;

// Asks the kernel for huge pages over the first kHugePageHeap bytes of the
// heap, and keeps blocks up to the largest threshold (32 MiB) and freed
// memory in the heap, so that they land there. Once a process; later calls
// do nothing. Without huge pages (or where they are switched off) the heap
// only keeps its memory.
void PrepareHeap();

}  // namespace os
