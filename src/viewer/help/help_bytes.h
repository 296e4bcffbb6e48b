#pragma once
#include <cstdint>

#include "platform/io/byte_reader.h"
#include "platform/io/stream.h"

// Little-endian fields of the help file's internal tables; reading past the
// end raises EReadError.
inline uint16_t ReadHelpU16(TStream& in)
{
    uint8_t b[2];
    in.ReadBuffer(b, 2);
    return TByteReader<>(b).U16(0);
}

inline uint32_t ReadHelpU32(TStream& in)
{
    uint8_t b[4];
    in.ReadBuffer(b, 4);
    return TByteReader<>(b).U32(0);
}

inline uint64_t ReadHelpU64(TStream& in)
{
    const uint64_t low = ReadHelpU32(in);
    return low | (static_cast<uint64_t>(ReadHelpU32(in)) << 32);
}
