/*
 * Turns the byte counts of Read and Write into calls that either complete or raise, and keeps the
 * remaining length from going negative.
 */
#include "platform/io/stream.h"

#include "platform/base/exceptions.h"

void TStream::ReadBufferFromStream(void* buffer, size_t count)
{
    if (Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, size_t count)
{
    if (count == 0)
        return;
    if (Write(buffer, count) != count)
        throw EStreamError("Stream write error");
}

int64_t TStream::Remaining() const
{
    int64_t left = Size() - Position();
    return left > 0 ? left : 0;
}
