#pragma once
#include <QByteArray>
#include <cstdint>

// Big-endian fields of a font's sfnt table; a field beyond the table's end
// reads as 0, so a short or missing table gives zero metrics, not a crash.
inline uint16_t SfntU16(const QByteArray& t, int offset)
{
    if (offset < 0 || offset + 2 > t.size())
        return 0;
    return uint16_t((uint8_t(t[offset]) << 8) | uint8_t(t[offset + 1]));
}

inline int16_t SfntS16(const QByteArray& t, int offset)
{
    return int16_t(SfntU16(t, offset));
}

inline uint32_t SfntU32(const QByteArray& t, int offset)
{
    return (uint32_t(SfntU16(t, offset)) << 16) | SfntU16(t, offset + 2);
}
