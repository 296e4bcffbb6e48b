#pragma once
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A background thread that looks up faces a report is likely to ask for
// soon (the other styles of a family it has just used), so that the
// drawing thread finds them ready instead of waiting for fontconfig one
// face at a time. The thread runs while there is work and then ends: a
// thread that stays holds a malloc arena of address space which threads
// started later (Qt's own among them) could otherwise reuse. Tasks still
// queued when the program ends are dropped; a task being run is finished
// first.
class TFaceLookahead {
public:
    static TFaceLookahead& Instance();

    TFaceLookahead() = default;
    ~TFaceLookahead();
    TFaceLookahead(const TFaceLookahead&) = delete;
    TFaceLookahead& operator=(const TFaceLookahead&) = delete;

    // Runs task on the thread, starting one when none is running. The task
    // must not throw. When no thread can be started the task is dropped:
    // what it would have prepared is then done where it is needed.
    void Post(std::function<void()> task);

private:
    void Work();

    std::mutex FLock;
    std::deque<std::function<void()>> FTasks;
    std::thread FThread;   // the running thread, or the last one, ended
    bool FRunning = false; // FThread still takes tasks
    bool FStopping = false;
};
