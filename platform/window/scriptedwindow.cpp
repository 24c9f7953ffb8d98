/*
 * Stands in for a window system in tests. Create records the setup unless failCreate is set,
 * PollEvent hands out queued events, and the other calls store what was asked in public fields for
 * tests to check.
 */
#include "platform/window/scriptedwindow.h"

namespace window {

bool ScriptedWindow::Create(const WindowSetup& windowSetup) {
    if (failCreate) return false;
    setup = windowSetup;
    title = windowSetup.title;
    created = true;
    return true;
}

bool ScriptedWindow::WaitForEvent(uint32_t milliseconds) {
    if (!canWait) return false;
    waits.push_back(milliseconds);
    return true;
}

// Events leave oldest first, in Queue's order. A move also sets pointerX and pointerY, so
// GetPointer reports the pointer of the event just handed out.
bool ScriptedWindow::PollEvent(NativeEvent& event) {
    if (events.empty()) return false;
    event = events.front();
    events.pop_front();
    if (event.kind == EventKind::kMouseMove) {
        pointerX = event.x;
        pointerY = event.y;
    }
    return true;
}

// Only looks: the quit stays queued for PollEvent.
bool ScriptedWindow::IsQuitWaiting() {
    for (const NativeEvent& event : events) {
        if (event.kind == EventKind::kQuit) return true;
    }
    return false;
}

void ScriptedWindow::GetPointer(int& x, int& y) const {
    x = pointerX;
    y = pointerY;
}

void ScriptedWindow::SetColorCursor(const uint32_t* argb, int width, int height, int hotX, int hotY) {
    cursorPixels.clear();
    // A null or empty image leaves cursorPixels empty, though the size and hot spot are still
    // recorded. A 2x3 image copies 6 pixels.
    if (argb && width > 0 && height > 0) cursorPixels.assign(argb, argb + static_cast<size_t>(width) * height);
    cursorWidth = width;
    cursorHeight = height;
    cursorHotX = hotX;
    cursorHotY = hotY;
}

bool ScriptedWindow::PutClipboardText(const std::string& utf8) {
    if (clipboardRefuses) return false;
    clipboard = utf8;
    return true;
}

}  // namespace window
