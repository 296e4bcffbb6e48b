#include "platform/text/face_lookahead.h"

TFaceLookahead& TFaceLookahead::Instance()
{
    // Made on the first lookup that posts, after the face table it fills,
    // so it is destroyed, and its threads joined, before that table.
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
    FWake.notify_all();
    for (std::thread& t : FThreads)
        t.join();
}

void TFaceLookahead::Post(std::function<void()> task)
{
    {
        std::lock_guard guard(FLock);
        if (FStopping)
            return;
        FTasks.push_back(std::move(task));
        if (FThreads.size() < Threads)
            FThreads.emplace_back([this] { Work(); });
    }
    FWake.notify_one();
}

void TFaceLookahead::Work()
{
    std::unique_lock guard(FLock);
    for (;;) {
        FWake.wait(guard, [this] { return FStopping || !FTasks.empty(); });
        if (FStopping)
            return;
        std::function<void()> task = std::move(FTasks.front());
        FTasks.pop_front();
        guard.unlock();
        task();
        guard.lock();
    }
}
