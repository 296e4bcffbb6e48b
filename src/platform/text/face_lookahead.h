#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few background threads that look up faces a report is likely to ask
// for soon (the other styles of a family it has just used), so that the
// drawing thread finds them ready instead of waiting for fontconfig one
// face at a time. Tasks still queued when the program ends are dropped;
// a task being run is finished first.
class TFaceLookahead {
public:
    static TFaceLookahead& Instance();

    TFaceLookahead() = default;
    ~TFaceLookahead();
    TFaceLookahead(const TFaceLookahead&) = delete;
    TFaceLookahead& operator=(const TFaceLookahead&) = delete;

    // Runs task on one of the threads, started on first use. The task must
    // not throw.
    void Post(std::function<void()> task);

private:
    void Work();

    static constexpr size_t Threads = 3;
    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FTasks;
    std::vector<std::thread> FThreads;
    bool FStopping = false;
};
