#pragma once
#include <cstdint>

#include "platform/io/stream.h"

// Little-endian fields of the help file's internal tables; reading past the
// end raises EReadError.
inline uint16_t ReadHelpU16(TStream& in)
{
    uint8_t b[2];
    in.ReadBuffer(b, 2);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t ReadHelpU32(TStream& in)
{
    uint8_t b[4];
    in.ReadBuffer(b, 4);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline uint64_t ReadHelpU64(TStream& in)
{
    const uint64_t low = ReadHelpU32(in);
    return low | (static_cast<uint64_t>(ReadHelpU32(in)) << 32);
}
