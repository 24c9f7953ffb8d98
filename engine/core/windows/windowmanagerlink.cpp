/*
 * Stores the process-wide window manager link; null means none is installed.
 */
#include "core/windows/windowmanagerlink.h"

namespace {

TWindowManagerLink* gWindowManagerLink = nullptr;

}  // namespace

TWindowManagerLink* GetWindowManagerLink() {
    return gWindowManagerLink;
}

void SetWindowManagerLink(TWindowManagerLink* link) {
    gWindowManagerLink = link;
}
