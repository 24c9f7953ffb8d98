// Shared fixtures of the window tree tests: a window manager stand-in, a
// modal window and a renderer that records.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/app/message.h"
#include "core/windows/modalwindowlink.h"
#include "core/app/tasklist.h"
#include "core/windows/window.h"
#include "core/windows/windowmanagerlink.h"
#include "foundation/tasks/clock.h"
#include "graphics/render/recordingrenderbackend.h"
#include "graphics/render/renderer.h"
#include "windowrecording.h"

// What the window manager would do, reduced to records.
class FakeWindowManager : public TWindowManagerLink {
public:
    // The link is set for as long as this object lives and cleared first in the destructor, which
    // then deletes every window handed to DestroyWindowDeferred and every posted or queued
    // message; the destroyed and hooked lists only record pointers and own nothing.
    FakeWindowManager() { SetWindowManagerLink(this); }
    ~FakeWindowManager() override {
        SetWindowManagerLink(nullptr);
        for (TWindow* window : deferred) delete window;
        for (TMessage* message : posted) delete message;
        for (TMessage* message : queued) delete message;
    }

    // Both forms only bump the counter, so a test can check that a redraw was asked for but not
    // which area.
    void Invalidate() override { ++invalidations; }
    void InvalidateRect(const TRect&) override { ++invalidations; }
    // The new focus is stored before OnFocus runs, so the window already reads as focused inside
    // its own handler; a null window clears focus and calls nothing.
    void SetFocus(TWindow* window) override {
        TWindow* previous = focus;
        focus = window;
        if (window) window->OnFocus(previous);
    }
    TWindow* GetRootWindow() const override { return root; }
    TWindow* GetTopModal() const override { return top; }
    void PostMessage(TMessage* message) override { posted.push_back(message); }
    void QueueScriptMessage(TMessage* message) override { queued.push_back(message); }
    TScript* GetScript() const override { return script; }
    void DestroyWindowDeferred(TWindow* window) override { deferred.push_back(window); }
    void OnWindowDestroyed(TWindow* window) override { destroyed.push_back(window); }
    // Every offer is recorded, and the point of the latest one is kept; the answer is whatever the
    // test put in hookAnswer, false unless changed.
    bool OfferToEventHook(TWindow* window, const TPoint& point) override {
        hooked.push_back(window);
        hookPoint = point;
        return hookAnswer;
    }

    int invalidations = 0;
    TWindow* focus = nullptr;
    TWindow* root = nullptr;
    TWindow* top = nullptr;
    TScript* script = nullptr;
    std::vector<TMessage*> posted;
    std::vector<TMessage*> queued;
    std::vector<TWindow*> deferred;
    std::vector<TWindow*> destroyed;
    std::vector<TWindow*> hooked;
    TPoint hookPoint;
    bool hookAnswer = false;
};

// A modal window as far as the window tree needs one.
class TestModal : public RecordingWindow, public TModalWindowLink {
public:
    // The kind bits make the tree treat this recording window as a focusable modal.
    TestModal(const char* name, Journal* journal, TRect rect) : RecordingWindow(name, journal, rect) {
        SetKind(kModal | kFocusable);
    }

    // Reports are appended in the order they arrive, repeats included, so a test can check the
    // sequence of cover changes.
    void NoteCoveringChild(TWindow* window, bool covers) override {
        covering.push_back({window, covers});
    }
    TWindow* GetFocusWindow() const override { return focusWindow; }
    void AddTask(TTask* task) override { tasks.Add(task); }
    TClock* GetClock() override { return &clock; }

    struct CoverNote {
        TWindow* window;
        bool covers;
    };
    std::vector<CoverNote> covering;
    TWindow* focusWindow = nullptr;
    TClock clock;
    TTaskList tasks;  // declared last: deleted first, while the windows still live
};

// A fresh manager stand-in and a renderer that records into an 800x600 screen.
class WindowTest : public ::testing::Test {
protected:
    // The renderer singleton takes ownership of the back end, and recorder keeps a raw pointer to
    // it; TearDown destroys the singleton, so recorder is only valid during the test body.
    void SetUp() override {
        auto backEnd = std::make_unique<TRecordingRenderBackEnd>(TRect(0, 0, 800, 600));
        recorder = backEnd.get();
        TRenderer::GetInstance()->SetBackEnd(std::move(backEnd));
    }
    void TearDown() override { TRenderer::DestroyInstance(); }

    // Built with the fixture, so the manager link is in place before any window in the test is
    // made.
    FakeWindowManager manager;
    Journal log;
    TRecordingRenderBackEnd* recorder = nullptr;
};
