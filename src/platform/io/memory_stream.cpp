/*
 * Keeps a whole stream in one byte vector, with a single position that reads, writes and seeks
 * share. Both loaders fill a local vector first and move it in once it is complete, so a load that
 * throws leaves the old contents and position as they were.
 */
#include "platform/io/memory_stream.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

#include "platform/base/exceptions.h"

TMemoryStream::TMemoryStream(std::vector<uint8_t> bytes) : FData(std::move(bytes)) {}

size_t TMemoryStream::Read(void* buffer, size_t count)
{
    int64_t left = Size() - FPosition;
    // The position may lie past the end, which makes left negative; testing it here keeps the cast
    // below from turning it into a huge count.
    if (left <= 0 || count == 0)
        return 0;
    size_t n = count < static_cast<uint64_t>(left) ? count : static_cast<size_t>(left);
    std::memcpy(buffer, FData.data() + FPosition, n);
    FPosition += static_cast<int64_t>(n);
    return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count)
{
    if (count == 0)
        return 0;
    size_t end = static_cast<size_t>(FPosition) + count;
    // resize fills a gap with zeros: with 4 bytes held and the position at 10, writing 2 gives 12
    // bytes, of which 4 to 9 are zero.
    if (end > FData.size())
        FData.resize(end);
    std::memcpy(FData.data() + FPosition, buffer, count);
    FPosition = static_cast<int64_t>(end);
    return count;
}

void TMemoryStream::Seek(int64_t position)
{
    FPosition = position < 0 ? 0 : position;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    struct stat st {};
    // Opening a directory for reading can succeed on Linux, so it is refused here; when stat
    // itself fails, the open below reports the error.
    if (stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw EFOpenError("Cannot open file \"" + fileName + "\". Not a regular file.");
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + fileName + "\". " + std::strerror(errno));
    std::vector<uint8_t> data;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0)
        throw EFOpenError("Cannot read file \"" + fileName + "\".");
    in.seekg(0, std::ios::beg);
    data.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size))
        throw EFOpenError("Cannot read file \"" + fileName + "\".");
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    std::vector<uint8_t> data(static_cast<size_t>(source.Remaining()));
    source.ReadBuffer(data.data(), data.size());
    FData = std::move(data);
    FPosition = 0;
}

void TMemoryStream::Clear()
{
    FData.clear();
    FPosition = 0;
}
