#include "devices/printer/cups_library.h"

#include <dlfcn.h>

#include <memory>
#include <mutex>
#include <utility>

namespace {

struct TInstance {
    std::mutex Lock;
    std::unique_ptr<TCupsLibrary> Library;
    std::string File = TCupsLibrary::DefaultFile;
};

TInstance& Process()
{
    static TInstance instance;
    return instance;
}

} // namespace

TCupsLibrary::TCupsLibrary(const std::string& file)
{
    // Never closed: the library keeps per-thread state and exit handlers
    // that must outlive every caller.
    // Lazily bound: of the library's own calls only those made are resolved
    // (the functions used here are looked up below, so a missing one is
    // still found at once).
    void* handle = dlopen(file.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        FProblem = why ? why : "cannot open " + file;
        return;
    }
#define ORVEL_CUPS_RESOLVE(name)                                                    \
    if (FProblem.empty()) {                                                         \
        name = reinterpret_cast<decltype(name)>(dlsym(handle, #name));              \
        if (!name)                                                                  \
            FProblem = file + " has no " #name;                                     \
    }
    ORVEL_CUPS_FUNCTIONS(ORVEL_CUPS_RESOLVE)
#undef ORVEL_CUPS_RESOLVE
    if (!FProblem.empty()) {
        // All or nothing: a half-resolved library is not used at all.
#define ORVEL_CUPS_CLEAR(name) name = nullptr;
        ORVEL_CUPS_FUNCTIONS(ORVEL_CUPS_CLEAR)
#undef ORVEL_CUPS_CLEAR
    }
}

const TCupsLibrary& TCupsLibrary::Instance()
{
    TInstance& process = Process();
    std::lock_guard<std::mutex> lock(process.Lock);
    if (!process.Library)
        process.Library = std::make_unique<TCupsLibrary>(process.File);
    return *process.Library;
}

std::string TCupsLibrary::ExchangeFile(const std::string& file)
{
    TInstance& process = Process();
    std::lock_guard<std::mutex> lock(process.Lock);
    std::string previous = std::exchange(process.File, file.empty() ? DefaultFile : file);
    process.Library.reset();
    return previous;
}
