/*
 * Reads a regular file through one buffer, under a shared lock held until destruction. Read copies
 * from the buffer and has Fill reload it at the current position when that lies outside. Between
 * calls PlaceWindow exposes the unread buffered bytes as FWindowNext to FWindowEnd; while that
 * window is set, the true position follows from FWindowNext and FPosition may lag behind.
 */
#include "platform/io/file_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/exceptions.h"

namespace {
constexpr size_t kBufferSize = 64 * 1024;

std::string OpenFailure(const std::string& fileName, const std::string& reason)
{
    return "Cannot open file \"" + fileName + "\". " + reason;
}

// True when another process holds a POSIX write lock on the file.
bool HasForeignWriteLock(int fd)
{
    // F_GETLK takes no lock; it reports one that would conflict. A read lock conflicts only with
    // write locks, and length 0 covers the file to its end.
    struct flock probe {};
    probe.l_type = F_RDLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0;
    if (fcntl(fd, F_GETLK, &probe) != 0)
        return false;
    return probe.l_type == F_WRLCK;
}
} // namespace

TFileStream::TFileStream(const std::string& fileName) : FBuffer(kBufferSize)
{
    FHandle = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0) {
        const std::string reason = std::strerror(errno);
        throw EFOpenError(OpenFailure(fileName, reason), reason);
    }
    struct stat st {};
    if (fstat(FHandle, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(FHandle);
        // The destructor does not run when a constructor throws, so the handle is closed here.
        FHandle = -1;
        throw EFOpenError(OpenFailure(fileName, "Not a regular file."),
                          S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "Not a regular file");
    }
    // flock and POSIX locks do not see each other on Linux, hence two checks. LOCK_NB fails at
    // once instead of waiting.
    if (flock(FHandle, LOCK_SH | LOCK_NB) != 0 || HasForeignWriteLock(FHandle)) {
        ::close(FHandle);
        FHandle = -1;
        throw EFOpenError(OpenFailure(fileName, "The file is locked by another process."),
                          "Locked by another process");
    }
    FSize = st.st_size;
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0) {
        // A forked child shares this lock, and closing our handle alone would leave it held.
        flock(FHandle, LOCK_UN);
        ::close(FHandle);
    }
}

bool TFileStream::Fill()
{
    if (FPosition >= FSize)
        return false;
    ssize_t n;
    do {
        n = ::pread(FHandle, FBuffer.data(), FBuffer.size(), FPosition);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) {
        // An empty buffer makes PlaceWindow clear the window.
        FBufferLength = 0;
        return false;
    }
    FBufferStart = FPosition;
    FBufferLength = static_cast<size_t>(n);
    return true;
}

int64_t TFileStream::Position() const
{
    if (FWindowNext == nullptr)
        return FPosition;
    return FBufferStart + (FWindowNext - FBuffer.data());
}

void TFileStream::PlaceWindow()
{
    if (FPosition >= FBufferStart &&
        FPosition < FBufferStart + static_cast<int64_t>(FBufferLength)) {
        FWindowNext = FBuffer.data() + (FPosition - FBufferStart);
        FWindowEnd = FBuffer.data() + FBufferLength;
    } else {
        FWindowNext = FWindowEnd = nullptr;
    }
}

size_t TFileStream::Read(void* buffer, size_t count)
{
    // Takes in any advance of FWindowNext before the buffer may be reloaded.
    FPosition = Position();
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < count) {
        bool inBuffer = FPosition >= FBufferStart &&
                        FPosition < FBufferStart + static_cast<int64_t>(FBufferLength);
        if (!inBuffer && !Fill())
            break;
        size_t offset = static_cast<size_t>(FPosition - FBufferStart);
        size_t n = FBufferLength - offset;
        if (n > count - done)
            n = count - done;
        std::memcpy(out + done, FBuffer.data() + offset, n);
        done += n;
        FPosition += static_cast<int64_t>(n);
    }
    PlaceWindow();
    return done;
}

size_t TFileStream::Write(const void*, size_t)
{
    throw EStreamError("Stream write error");
}

void TFileStream::Seek(int64_t position)
{
    // Seeking past the end is allowed; the next Read then returns 0. The buffer is kept, so
    // seeking back into it needs no new read.
    FPosition = position < 0 ? 0 : position;
    PlaceWindow();
}
