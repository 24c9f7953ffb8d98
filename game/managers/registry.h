// Where the managers above the shell enter the game: each under the
// interface the game and the level screen ask it through, and a name. An
// entry none filled answers the interface's do-nothing object, and the log
// tells it once, so a program that ties fewer managers (a test, a bench)
// runs on without them and says what it runs without.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "foundation/log/debuglog.h"
#include "foundation/text/tstring.h"

// Hook names its do-nothing object: static std::shared_ptr<Hook> Idle().
template <class Hook>
class VRegistry {
public:
    using Source = std::function<std::shared_ptr<Hook>()>;

    // living answers the manager only while it lives, never making it; without
    // it the entry answers get's. A null get empties the entry. Entering
    // anew lets a later miss be told again.
    static void Enter(const TString& name, Source get, Source living = nullptr) {
        Entries()[name] = {std::move(get), std::move(living), false};
    }

    // The manager, made on first use; the do-nothing object when the entry
    // is empty or its manager is gone.
    static std::shared_ptr<Hook> Get(const TString& name) {
        TEntry& entry = Find(name);
        std::shared_ptr<Hook> hook = entry.get ? entry.get() : nullptr;
        return hook ? hook : Hook::Idle();
    }

    // The manager while it lives; null when it does not, the do-nothing
    // object when the entry is empty.
    static std::shared_ptr<Hook> GetIfLiving(const TString& name) {
        TEntry& entry = Find(name);
        if (!entry.get) return Hook::Idle();
        return entry.living ? entry.living() : entry.get();
    }

private:
    struct TEntry {
        Source get;
        Source living;
        bool missTold = false;
    };

    static TEntry& Find(const TString& name) {
        TEntry& entry = Entries()[name];
        if (!entry.get && !entry.missTold) {
            entry.missTold = true;
            DebugLog("No manager entered the game as \"%s\": nothing is done in its place", name.c_str());
        }
        return entry;
    }

    // Never destroyed: the screens that go at shutdown still ask.
    static std::map<TString, TEntry>& Entries() {
        static auto* entries = new std::map<TString, TEntry>();
        return *entries;
    }
};
