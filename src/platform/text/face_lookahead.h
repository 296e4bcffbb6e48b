#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A background thread that looks up faces a report is likely to ask for
// soon (the other styles of a family it has just used), so that the
// drawing thread finds them ready instead of waiting for fontconfig one
// face at a time. One thread: each thread costs the process an arena of
// address space, which counts against a limit on it. Tasks still queued
// when the program ends are dropped; a task being run is finished first.
class TFaceLookahead {
public:
    static TFaceLookahead& Instance();

    TFaceLookahead() = default;
    ~TFaceLookahead();
    TFaceLookahead(const TFaceLookahead&) = delete;
    TFaceLookahead& operator=(const TFaceLookahead&) = delete;

    // Runs task on the thread, started on first use. The task must not
    // throw. When no thread can be started the task is dropped: what it
    // would have prepared is then done where it is needed.
    void Post(std::function<void()> task);

private:
    void Work();

    std::mutex FLock;
    std::condition_variable FWake;
    std::deque<std::function<void()>> FTasks;
    std::thread FThread;
    bool FFailed = false; // the thread could not be started
    bool FStopping = false;
};
