#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

// A seekable byte stream. Positions are absolute byte offsets.
class TStream {
public:
    virtual ~TStream() = default;

    // Reads up to count bytes; returns how many were read (0 at the end).
    virtual size_t Read(void* buffer, size_t count) = 0;
    // Writes count bytes at the position; returns how many were written.
    virtual size_t Write(const void* buffer, size_t count) = 0;
    // Moves to an absolute position; positions past the end are allowed,
    // reading there yields nothing. Negative positions clamp to 0.
    virtual void Seek(int64_t position) = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t Size() const = 0;

    // Reads exactly count bytes or raises EReadError. Bytes the stream
    // already holds at the position are taken here, without a call: a
    // report is read a few bytes at a time.
    void ReadBuffer(void* buffer, size_t count)
    {
        if (count <= static_cast<size_t>(FWindowEnd - FWindowNext)) {
            if (count > 0)
                std::memcpy(buffer, FWindowNext, count);
            FWindowNext += count;
            return;
        }
        ReadBufferFromStream(buffer, count);
    }
    // Writes exactly count bytes or raises EStreamError.
    void WriteBuffer(const void* buffer, size_t count);
    // Bytes between the position and the end (0 when past the end).
    int64_t Remaining() const;

protected:
    // The bytes from the position on that a buffering stream already holds,
    // for ReadBuffer to take; the stream counts what was taken in its
    // position. Both null when it holds none.
    const uint8_t* FWindowNext = nullptr;
    const uint8_t* FWindowEnd = nullptr;

private:
    void ReadBufferFromStream(void* buffer, size_t count);
};
