#pragma once
#include <cstddef>
#include <cstdint>

// How a report file stores the length in front of a text: one byte, or,
// from version 2016 on, two bytes when the text is longer than 191 bytes:
// a first byte of 192 or more holds (first - 192) * 256 + second.
constexpr int32_t kTwoByteTextLengthVersion = 2016;
constexpr uint8_t kTwoByteTextLengthMark = 192;
// The longest text a two-byte length can give.
constexpr size_t kMaxTwoByteTextLength = (255 - kTwoByteTextLengthMark) * 256 + 255;

// Whether files of this version may store two-byte lengths.
constexpr bool HasTwoByteTextLengths(int32_t version)
{
    return version >= kTwoByteTextLengthVersion;
}

// Whether a text length's first byte is followed by a second one.
constexpr bool IsTwoByteTextLength(int32_t version, uint8_t first)
{
    return HasTwoByteTextLengths(version) && first >= kTwoByteTextLengthMark;
}

// The length a two-byte length stands for.
constexpr size_t TwoByteTextLength(uint8_t first, uint8_t second)
{
    return static_cast<size_t>(first - kTwoByteTextLengthMark) * 256 + second;
}

// Whether a text of this many bytes is written with a two-byte length.
constexpr bool NeedsTwoByteTextLength(int32_t version, size_t length)
{
    return HasTwoByteTextLengths(version) && length >= kTwoByteTextLengthMark;
}

// The two bytes that store a length of kTwoByteTextLengthMark up to
// kMaxTwoByteTextLength.
constexpr uint8_t TwoByteTextLengthFirst(size_t length)
{
    return static_cast<uint8_t>(kTwoByteTextLengthMark + length / 256);
}
constexpr uint8_t TwoByteTextLengthSecond(size_t length)
{
    return static_cast<uint8_t>(length % 256);
}
