#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <stdexcept>

// A read outside the bytes a reader views.
class EByteRangeError : public std::runtime_error {
public:
    EByteRangeError() : std::runtime_error("Read past the end of the data") {}
};

// A bounds-checked view of bytes, read as little-endian numbers (and
// big-endian where a format asks). Every read outside the view raises
// TError, so a lying size or count can never reach past the bytes there
// really are.
template <class TError = EByteRangeError>
class TByteReader {
public:
    TByteReader() = default;
    explicit TByteReader(std::span<const uint8_t> bytes) : FBytes(bytes) {}

    size_t Size() const { return FBytes.size(); }
    std::span<const uint8_t> Bytes() const { return FBytes; }

    // Whether count bytes starting at offset lie inside the view.
    bool Has(size_t offset, size_t count) const
    {
        return offset <= FBytes.size() && count <= FBytes.size() - offset;
    }
    // Whether count items of itemSize bytes starting at offset lie inside.
    bool HasItems(size_t offset, uint64_t count, size_t itemSize) const
    {
        if (offset > FBytes.size())
            return false;
        return count <= (FBytes.size() - offset) / (itemSize ? itemSize : 1);
    }
    void Need(size_t offset, size_t count) const
    {
        if (!Has(offset, count))
            throw TError();
    }
    void NeedItems(size_t offset, uint64_t count, size_t itemSize) const
    {
        if (!HasItems(offset, count, itemSize))
            throw TError();
    }

    uint8_t U8(size_t offset) const
    {
        Need(offset, 1);
        return FBytes[offset];
    }
    uint16_t U16(size_t offset) const
    {
        Need(offset, 2);
        return static_cast<uint16_t>(FBytes[offset] | (FBytes[offset + 1] << 8));
    }
    int16_t I16(size_t offset) const { return static_cast<int16_t>(U16(offset)); }
    uint32_t U32(size_t offset) const
    {
        Need(offset, 4);
        return static_cast<uint32_t>(FBytes[offset]) | (static_cast<uint32_t>(FBytes[offset + 1]) << 8) |
               (static_cast<uint32_t>(FBytes[offset + 2]) << 16) |
               (static_cast<uint32_t>(FBytes[offset + 3]) << 24);
    }
    int32_t I32(size_t offset) const { return static_cast<int32_t>(U32(offset)); }
    float F32(size_t offset) const
    {
        uint32_t bits = U32(offset);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // A big-endian 32-bit number.
    uint32_t BigU32(size_t offset) const
    {
        Need(offset, 4);
        return (static_cast<uint32_t>(FBytes[offset]) << 24) |
               (static_cast<uint32_t>(FBytes[offset + 1]) << 16) |
               (static_cast<uint32_t>(FBytes[offset + 2]) << 8) | FBytes[offset + 3];
    }
    // count bytes at offset, checked.
    std::span<const uint8_t> Slice(size_t offset, size_t count) const
    {
        Need(offset, count);
        return FBytes.subspan(offset, count);
    }
    // Everything from offset to the end of the view (empty past it).
    std::span<const uint8_t> Tail(size_t offset) const
    {
        return offset <= FBytes.size() ? FBytes.subspan(offset) : std::span<const uint8_t>();
    }

private:
    std::span<const uint8_t> FBytes;
};
