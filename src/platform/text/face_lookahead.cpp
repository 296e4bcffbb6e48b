/*
 * Runs posted tasks in order on one worker thread at a time, with FLock guarding the queue and
 * flags but released during a task.
 */
#include "platform/text/face_lookahead.h"

#include <system_error>

TFaceLookahead& TFaceLookahead::Instance()
{
    static TFaceLookahead instance;
    return instance;
}

TFaceLookahead::~TFaceLookahead()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
        FTasks.clear();
    }
    // Joined outside the lock, because Work must retake FLock after its task before it can return.
    if (FThread.joinable())
        FThread.join();
}

void TFaceLookahead::Post(std::function<void()> task)
{
    std::thread ended;
    {
        std::lock_guard guard(FLock);
        if (FStopping)
            return;
        FTasks.push_back(std::move(task));
        if (FRunning)
            return;
        // Moved out first: assigning to a std::thread that is still joinable terminates the
        // program.
        ended = std::move(FThread);
        try {
            FThread = std::thread([this] { Work(); });
            FRunning = true;
        } catch (const std::system_error&) {
            FTasks.pop_back();
        }
    }
    // The thread before has taken its last task and is returning.
    if (ended.joinable())
        ended.join();
}

void TFaceLookahead::Work()
{
    std::unique_lock guard(FLock);
    while (!FStopping && !FTasks.empty()) {
        std::function<void()> task = std::move(FTasks.front());
        FTasks.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
    // Cleared under the lock that saw the queue empty, so a later Post starts a new thread.
    FRunning = false;
}
