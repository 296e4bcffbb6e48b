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
    FWake.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TFaceLookahead::Post(std::function<void()> task)
{
    {
        std::lock_guard guard(FLock);
        if (FStopping || FFailed)
            return;
        if (!FThread.joinable()) {
            try {
                FThread = std::thread([this] { Work(); });
            } catch (const std::system_error&) {
                FFailed = true;
                return;
            }
        }
        FTasks.push_back(std::move(task));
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
