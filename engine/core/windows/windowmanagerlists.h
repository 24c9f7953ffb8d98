// What the window manager's files share about its window lists: membership,
// and a walk over a list that handlers may change.
#pragma once

#include <algorithm>
#include <list>
#include <vector>

#include "core/windows/windowmanager.h"

template <typename T>
bool Contains(const std::list<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T>
bool EraseFrom(std::list<T*>& list, const T* item) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// A snapshot of a window list that handlers may change while it is walked.
// Windows destroyed during the walk read as null.
class TWindowManager::TWindowWalk {
public:
    template <typename List>
    TWindowWalk(TWindowManager& manager, const List& windows)
        : mManager(manager), mWindows(windows.begin(), windows.end()) {
        mManager.mWalks.push_back(&mWindows);
    }
    ~TWindowWalk() { mManager.mWalks.pop_back(); }
    TWindowWalk(const TWindowWalk&) = delete;
    TWindowWalk& operator=(const TWindowWalk&) = delete;

    size_t Size() const { return mWindows.size(); }
    TWindow* operator[](size_t index) const { return mWindows[index]; }

private:
    TWindowManager& mManager;
    std::vector<TWindow*> mWindows;
};
