#include "platform/io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <random>
#include <mutex>

#include "platform/base/exceptions.h"

namespace {

// The temporary files being written, for the signal handler: fixed slots,
// so that the handler reads nothing that another thread may free.
constexpr int kSlots = 512;
enum : int { kFree = 0, kClaimed = 1, kLive = 2 };
std::atomic<int> GSlotState[kSlots];
char GSlotPath[kSlots][PATH_MAX];
std::atomic<bool> GDying{false};

void RemoveLiveTemporaries()
{
    for (int i = 0; i < kSlots; ++i)
        if (GSlotState[i].load() == kLive)
            unlink(GSlotPath[i]);
}

// Waits (a short while at most) for the files other threads are creating
// right now, so that none comes into being after the table was read.
void AwaitClaims()
{
    for (int round = 0; round < 1000; ++round) {
        bool claimed = false;
        for (int i = 0; i < kSlots && !claimed; ++i)
            claimed = GSlotState[i].load() == kClaimed;
        if (!claimed)
            return;
        const timespec tick{0, 1000000};
        nanosleep(&tick, nullptr);
    }
}

void OnInterrupt(int signal)
{
    GDying.store(true);
    AwaitClaims();
    RemoveLiveTemporaries();
    // Ends the process as the signal would have, so that the caller sees it.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(signal, &dfl, nullptr);
    raise(signal);
}

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void InstallHandlers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int s : kSignals) {
            struct sigaction old {};
            sigaction(s, nullptr, &old);
            // A signal the caller ignores (nohup, a background job) stays ignored.
            if (old.sa_handler != SIG_DFL)
                continue;
            struct sigaction act {};
            act.sa_handler = OnInterrupt;
            sigemptyset(&act.sa_mask);
            for (int t : kSignals)
                sigaddset(&act.sa_mask, t);
            sigaction(s, &act, nullptr);
        }
    });
}

// Keeps the interrupt signals away from this thread while a temporary file
// comes into being or goes, so that the table always knows it.
class TSignalBlock {
public:
    TSignalBlock()
    {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kSignals)
            sigaddset(&set, s);
        pthread_sigmask(SIG_BLOCK, &set, &FOld);
    }
    ~TSignalBlock() { pthread_sigmask(SIG_SETMASK, &FOld, nullptr); }
    TSignalBlock(const TSignalBlock&) = delete;
    TSignalBlock& operator=(const TSignalBlock&) = delete;

private:
    sigset_t FOld;
};

int ClaimSlot()
{
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (GSlotState[i].compare_exchange_strong(expected, kClaimed))
            return i;
    }
    return -1;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a new file gets: 0666 less the process's umask, read without
// changing it (umask() would, for every thread at once).
mode_t NewFileMode()
{
    static const mode_t mode = [] {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("Umask:", 0) == 0)
                return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
        return static_cast<mode_t>(0644);
    }();
    return mode;
}

} // namespace

std::string TOutputFile::ResolveTarget(const std::string& name)
{
    std::string path = name;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        char buffer[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n < 0)
            return path;
        const std::string link(buffer, static_cast<size_t>(n));
        path = !link.empty() && link[0] == '/' ? link : Folder(path) + "/" + link;
    }
    return path; // a loop: opening it names the problem
}

TOutputFile::TOutputFile(const std::string& name) : FName(name)
{
    if (name.empty())
        throw EWriteError(name, "an empty name");
    if (name == "-") {
        FTarget = name;
        FHandle = STDOUT_FILENO;
        FDirect = true;
        FOwnsHandle = false;
        return;
    }
    FTarget = ResolveTarget(name);
    struct stat st {};
    const bool exists = stat(FTarget.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        Fail(std::strerror(errno));
    if (exists && S_ISDIR(st.st_mode))
        Fail("it is a directory");
    if (exists && !S_ISREG(st.st_mode)) {
        // A FIFO, a device, a socket: written in place, never replaced.
        FHandle = open(FTarget.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (FHandle < 0)
            Fail(std::strerror(errno));
        FDirect = true;
        return;
    }
    if (exists && access(FTarget.c_str(), W_OK) != 0)
        Fail(std::strerror(errno));

    InstallHandlers();
    const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();
    // A file without a name until Commit links it into the folder: an
    // interrupt leaves nothing, and a folder made again meanwhile still
    // gets the file. Where the file system cannot, a named temporary.
    FHandle = open(Folder(FTarget).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (FHandle >= 0) {
        FUnnamed = true;
    } else {
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            Fail(std::strerror(errno));
        CreateTemporary([](char* path) { return mkostemp(path, O_CLOEXEC); });
    }
    // A replaced file keeps its permissions; a new one gets the usual ones.
    fchmod(FHandle, mode);
}

void TOutputFile::CreateTemporary(const std::function<int(char* path)>& create)
{
    const std::string pattern = Folder(FTarget) + "/." + BaseName(FTarget) + ".XXXXXX";
    if (pattern.size() >= PATH_MAX)
        Fail(std::strerror(ENAMETOOLONG));
    TSignalBlock block;
    FSlot = ClaimSlot();
    if (FSlot < 0)
        Fail("too many files open for writing");
    // Being interrupted: no new file; the process ends in a moment.
    while (GDying.load())
        pause();
    char* temp = GSlotPath[FSlot];
    std::memcpy(temp, pattern.c_str(), pattern.size() + 1);
    const int handle = create(temp);
    if (handle < 0) {
        const int error = errno;
        GSlotState[FSlot].store(kFree);
        FSlot = -1;
        Fail(std::strerror(error));
    }
    if (FHandle < 0)
        FHandle = handle;
    // The handler waits for this slot to leave kClaimed, then removes it.
    GSlotState[FSlot].store(kLive);
}

TOutputFile::~TOutputFile()
{
    Discard();
}

void TOutputFile::Discard()
{
    if (FHandle >= 0 && FOwnsHandle)
        close(FHandle);
    FHandle = -1;
    if (FSlot >= 0) {
        TSignalBlock block;
        unlink(GSlotPath[FSlot]);
        GSlotState[FSlot].store(kFree);
        FSlot = -1;
    }
}

void TOutputFile::Fail(const std::string& reason)
{
    Discard();
    throw EWriteError(FName, reason);
}

void TOutputFile::Write(const void* data, size_t size)
{
    if (FHandle < 0)
        throw EWriteError(FName, "the file is closed");
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(FHandle, bytes, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(std::strerror(errno));
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
}

void TOutputFile::Commit()
{
    if (FHandle < 0)
        throw EWriteError(FName, "the file is closed");
    if (!FOwnsHandle) {
        FHandle = -1;
        return;
    }
    if (FUnnamed) {
        // Linked under a temporary name first: only rename replaces a file
        // in one step.
        const std::string self = "/proc/self/fd/" + std::to_string(FHandle);
        CreateTemporary([&](char* path) {
            const size_t suffix = std::strlen(path) - 6;
            std::random_device random;
            for (int attempt = 0; attempt < 100; ++attempt) {
                static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
                for (size_t i = 0; i < 6; ++i)
                    path[suffix + i] = kLetters[random() % 36];
                if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0)
                    return 0;
                if (errno != EEXIST)
                    return -1;
            }
            return -1;
        });
    }
    const int handle = FHandle;
    FHandle = -1;
    if (close(handle) != 0)
        Fail(std::strerror(errno));
    if (FSlot < 0)
        return;
    TSignalBlock block;
    // The name may have become something else meanwhile: only a regular
    // file (or nothing) is replaced.
    struct stat st {};
    if (lstat(FTarget.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        Fail("it is no longer a regular file");
    if (rename(GSlotPath[FSlot], FTarget.c_str()) != 0)
        Fail(std::strerror(errno));
    GSlotState[FSlot].store(kFree);
    FSlot = -1;
}

void TOutputFile::WriteWhole(const std::string& name, const void* data, size_t size)
{
    TOutputFile file(name);
    file.Write(data, size);
    file.Commit();
}
