/*
 * Holds the process-wide link pointer, null until a facade installs one.
 */
#include "core/windows/platformlink.h"

namespace {

TPlatformLink* gPlatformLink = nullptr;

}  // namespace

TPlatformLink* GetPlatformLink() {
    return gPlatformLink;
}

void SetPlatformLink(TPlatformLink* link) {
    gPlatformLink = link;
}
