/*
 * Unpacks a help file into a map from path to contents, with the risky reading done in a forked
 * child. Unpack creates a pipe and forks; the child enumerates the archive and SendFile writes
 * each file to the pipe as a length-prefixed frame. The parent collects the bytes under a time and
 * size limit, reaps the child, and only after a clean exit hands them to ParseUnpacked. The frame
 * layout is shared by SendFile and ParseUnpacked, so the two must change together.
 */
#include "viewer/help/help_archive.h"

#include <cerrno>
#include <fcntl.h>
#include <chm_lib.h>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "viewer/help/help_bytes.h"
#include "viewer/help/help_file_error.h"

namespace {

// Shown for a failed child and for bad frames alike; the child's exit codes are not told apart by
// the parent.
const char* const KDamaged = "o arquivo está danificado";

// Exit codes of the child.
constexpr int KChildOpenFailed = 3;
constexpr int KChildReadFailed = 4;

// A write may take only part of the data or be interrupted by a signal, so it goes on from where
// the last one stopped. A size of 0 succeeds without writing.
bool WriteAll(int fd, const void* data, size_t size)
{
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Lowest byte first, whatever the machine, to match ReadHelpU32: 258 goes out as 2, 1, 0, 0.
bool WriteU32(int fd, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return WriteAll(fd, b, 4);
}

// Carried through chm_enumerate as its context pointer. Total never passes MaxTotalSize, because
// SendFile checks a file before adding it.
struct TChildState {
    int Fd;
    size_t Total = 0;
    size_t Files = 0;
    bool Failed = false;
};

// Writes each file as (path length, path, data length, data).
int SendFile(chmFile* h, chmUnitInfo* ui, void* context)
{
    auto* state = static_cast<TChildState*>(context);
    // The search for the terminator is bounded by the array, so an unterminated path is not read
    // past its end.
    const size_t pathLength = strnlen(ui->path, sizeof ui->path);
    if (pathLength == 0 || ui->path[pathLength - 1] == '/')
        return CHM_ENUMERATOR_CONTINUE;  // a folder
    // Comparing with what is left avoids an overflowing sum, and comes before the buffer is
    // allocated: with 60 MiB sent, a file of 5 MiB is refused against the 4 MiB left.
    if (ui->length > THelpArchive::MaxTotalSize - state->Total || ++state->Files > THelpArchive::MaxFiles) {
        state->Failed = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    std::vector<unsigned char> data(static_cast<size_t>(ui->length));
    // An empty file has nothing to retrieve, but is still sent, with a data length of 0.
    if (!data.empty() &&
        chm_retrieve_object(h, ui, data.data(), 0, static_cast<LONGINT64>(data.size())) !=
            static_cast<LONGINT64>(data.size())) {
        state->Failed = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    state->Total += data.size();
    if (!WriteU32(state->Fd, static_cast<uint32_t>(pathLength)) || !WriteAll(state->Fd, ui->path, pathLength) ||
        !WriteU32(state->Fd, static_cast<uint32_t>(data.size())) || !WriteAll(state->Fd, data.data(), data.size())) {
        state->Failed = true;
        return CHM_ENUMERATOR_FAILURE;
    }
    return CHM_ENUMERATOR_CONTINUE;
}

// Leaves through _exit, so the exit handlers and the stdio buffers copied from the parent are not
// run or flushed a second time.
[[noreturn]] void RunChild(const std::string& fileName, int fd)
{
    // A fault in the child is reported by its exit status; whatever a
    // sanitizer or the C library would print about it is not for the user.
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null >= 0)
        ::dup2(null, STDERR_FILENO);
    chmFile* h = chm_open(fileName.c_str());
    if (!h)
        ::_exit(KChildOpenFailed);
    TChildState state{fd};
    const int done = chm_enumerate(h, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_SPECIAL | CHM_ENUMERATE_FILES,
                                   SendFile, &state);
    chm_close(h);
    ::_exit(done && !state.Failed ? 0 : KChildReadFailed);
}

// Everything the child writes, or false when it writes too much or takes
// too long.
bool ReadFromChild(int fd, std::string& out)
{
    // One deadline for the whole transfer: each turn polls only for the time left, so a child that
    // sends a little at a time cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(THelpArchive::TimeoutMs);
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // End of file means only that the write end is closed, which also happens when the child
        // dies midway; Unpack tells the cases apart by the exit status.
        if (n == 0)
            return true;
        // Frame headers add 8 bytes per file on top of the data.
        if (out.size() + static_cast<size_t>(n) > THelpArchive::MaxTotalSize + 8 * THelpArchive::MaxFiles)
            return false;
        out.append(buffer, static_cast<size_t>(n));
    }
}

// Changes ASCII letters only, independent of the locale; other bytes stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A length read from the child's frames, refused before anything of that
// size is allocated when fewer bytes follow.
size_t FrameLength(TMemoryStream& in)
{
    const uint32_t length = ReadHelpU32(in);
    if (static_cast<int64_t>(length) > in.Remaining())
        throw EHelpFileError(KDamaged);
    return length;
}

} // namespace

std::map<std::string, std::string> THelpArchive::ParseUnpacked(const std::string& bytes)
{
    std::map<std::string, std::string> files;
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    try {
        while (in.Remaining() > 0) {
            std::string path(FrameLength(in), '\0');
            in.ReadBuffer(path.data(), path.size());
            std::string data(FrameLength(in), '\0');
            in.ReadBuffer(data.data(), data.size());
            // emplace keeps the first entry, so of two paths that differ only in case the later
            // one is dropped.
            files.emplace(Lower(std::move(path)), std::move(data));
        }
    } catch (const EReadError&) {
        throw EHelpFileError(KDamaged);
    }
    return files;
}

std::map<std::string, std::string> THelpArchive::Unpack(const std::string& fileName)
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw EHelpFileError(std::strerror(errno));
    const pid_t child = ::fork();
    if (child < 0) {
        // Saved at once, because the calls to close may overwrite errno.
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw EHelpFileError(std::strerror(error));
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(fileName, fds[1]);
    }
    ::close(fds[1]);
    std::string bytes;
    // The pipe is drained before the wait: a child blocked on a full pipe would never exit. The
    // parent's write end is closed by now, or the end of file would never come.
    const bool complete = ReadFromChild(fds[0], bytes);
    ::close(fds[0]);
    // A child stuck in a loop would otherwise keep waitpid from returning.
    if (!complete)
        ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // WIFEXITED is false when a signal ended the child, so a crash counts as damage even if
    // complete frames had arrived.
    if (!complete || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw EHelpFileError(KDamaged);
    return ParseUnpacked(bytes);
}
