#include "runtime/cursorthread.h"

TCursorThread::TCursorThread() : mThread(&TCursorThread::Run, this) {}

TCursorThread::~TCursorThread() {
    Stop();
}

void TCursorThread::Stop() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

// With no software cursor to redraw, the thread sleeps until it is stopped
// rather than waking for passes that do nothing.
void TCursorThread::Run() {
    std::unique_lock<std::mutex> lock(mMutex);
    mWake.wait(lock, [this] { return mStop; });
}
