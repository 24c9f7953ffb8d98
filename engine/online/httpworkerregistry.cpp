/*
 * Keeps each request thread started by the HTTP client so that it gets joined. Start and
 * GetWorkerCount first join, under the mutex, the threads whose request has set finished.
 * Shutdown, run by the single static registry's destructor, releases every remaining request and
 * then waits for them all.
 */
#include "online/httpworkerregistry.h"

#include <system_error>

#include "foundation/log/debuglog.h"
#include "online/httprequeststate.h"

THttpWorkerRegistry& THttpWorkerRegistry::Get() {
    // A function-local static, built on first use; its destructor runs at program exit.
    static THttpWorkerRegistry registry;
    return registry;
}

THttpWorkerRegistry::~THttpWorkerRegistry() {
    Shutdown();
}

bool THttpWorkerRegistry::Start(const std::shared_ptr<HttpRequestState>& state, std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mMutex);
    JoinFinished();
    // Room first, so that nothing can throw once the thread runs.
    mWorkers.reserve(mWorkers.size() + 1);
    try {
        // Creating the thread can throw std::system_error; the work then never runs and the caller
        // gets false.
        std::thread thread(std::move(work));
        mWorkers.push_back({state, std::move(thread)});
    } catch (const std::system_error& error) {
        DebugLog("ERROR: TSimpleHttp: cannot start a request thread: %s", error.what());
        return false;
    }
    return true;
}

// Joining a worker whose request says it has finished does not wait.
void THttpWorkerRegistry::JoinFinished() {
    std::erase_if(mWorkers, [](TWorker& worker) {
        if (!worker.state->finished.load()) {
            return false;
        }
        worker.thread.join();
        return true;
    });
}

void THttpWorkerRegistry::Shutdown() {
    std::vector<TWorker> workers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        // The list is taken out under the lock and joined outside it, so the joins do not hold the
        // mutex that Start and GetWorkerCount need.
        workers.swap(mWorkers);
    }
    for (TWorker& worker : workers) {
        // Every request is released before any is joined, so the transfers stop together instead
        // of one after another.
        worker.state->released.store(true);
    }
    for (TWorker& worker : workers) {
        worker.thread.join();
    }
}

size_t THttpWorkerRegistry::GetWorkerCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    JoinFinished();
    return mWorkers.size();
}
