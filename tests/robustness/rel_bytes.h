#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/text_length.h"

// Writes report files byte by byte, the way a damaged file needs it: every
// field is recorded with its offset, width and name, so a test can cut the
// file at each field, overwrite one float with NaN or patch a link after
// the fact. Nothing here checks sense: lying sizes and codes are the point.
class RelBytes {
public:
    enum class Kind { Byte, Int16, Int32, Float, TextLength, Bytes };

    struct Field {
        size_t Offset;
        size_t Width;
        Kind Type;
        std::string Name;
    };

    explicit RelBytes(int version = 2018) : FVersion(version) {}

    int Version() const { return FVersion; }
    size_t Size() const { return FBytes.size(); }
    const std::vector<uint8_t>& Bytes() const { return FBytes; }
    const std::vector<Field>& Fields() const { return FFields; }

    size_t Byte(uint8_t v, std::string name = "byte") { return Put(&v, 1, Kind::Byte, name); }
    size_t Int16(int16_t v, std::string name = "int16") { return PutLe(uint16_t(v), 2, Kind::Int16, name); }
    size_t Int32(int32_t v, std::string name = "int32") { return PutLe(uint32_t(v), 4, Kind::Int32, name); }
    size_t Float(float v, std::string name = "float")
    {
        return PutLe(std::bit_cast<uint32_t>(v), 4, Kind::Float, name);
    }
    size_t Color(int32_t v, std::string name = "color") { return Int32(v, name); }
    size_t Raw(std::string_view bytes, std::string name = "bytes")
    {
        return Put(bytes.data(), bytes.size(), Kind::Bytes, name);
    }
    size_t Raw(const std::vector<uint8_t>& bytes, std::string name = "bytes")
    {
        return Put(bytes.data(), bytes.size(), Kind::Bytes, name);
    }

    // A text with the length form of the file's version (two bytes from 2016
    // on when the text is longer than 191 bytes).
    size_t Text(std::string_view s, std::string name = "text")
    {
        size_t at = FBytes.size();
        if (NeedsTwoByteTextLength(FVersion, s.size())) {
            Byte(TwoByteTextLengthFirst(s.size()), name + ".length");
            Byte(TwoByteTextLengthSecond(s.size()), name + ".length2");
        } else {
            Byte(uint8_t(s.size()), name + ".length");
        }
        if (!s.empty())
            Raw(s, name + ".chars");
        return at;
    }

    // A plain value text: capacity, length, payload padded to the capacity.
    size_t ValueText(std::string_view s, uint8_t capacity, std::string name = "value")
    {
        size_t at = Byte(capacity, name + ".capacity");
        Byte(uint8_t(s.size()), name + ".length");
        std::string payload(s.substr(0, capacity));
        payload.resize(capacity, '\0');
        if (capacity > 0)
            Raw(payload, name + ".payload");
        return at;
    }

    // A value text that refers to the value text at position (stored as -position
    // when negate is set, which the format allows).
    size_t ValueRef(int32_t position, uint8_t capacity = 4, bool negate = false,
                    std::string name = "valueref")
    {
        size_t at = Byte(capacity, name + ".capacity");
        Byte(254, name + ".length");
        Int32(negate ? -position : position, name + ".position");
        for (int i = 4; i < capacity; ++i)
            Byte(0, name + ".filler");
        return at;
    }

    void PatchInt32(size_t at, int32_t v) { Store(at, uint32_t(v), 4); }
    void PatchFloat(size_t at, float v) { Store(at, std::bit_cast<uint32_t>(v), 4); }
    void PatchByte(size_t at, uint8_t v) { FBytes.at(at) = v; }

    // The header of the file's version; returns the offset of the page
    // count so a test can lie about it later.
    size_t Header(std::string_view title, int16_t pages, float width = 8.5f, float height = 11.0f,
                  std::string_view outputFile = "")
    {
        if (FVersion == 1101) {
            Byte('Q', "header.code");
        } else if (FVersion == 2009) {
            Byte('Y', "header.code");
        } else {
            Byte('Z', "header.code");
            Int16(int16_t(FVersion), "header.version");
        }
        if (FVersion >= 2010)
            Text(title, "header.title");
        size_t count = Int16(pages, "header.pageCount");
        Int16(0, "header.reserved1");
        Int16(0, "header.reserved2");
        Float(width, "header.pageWidth");
        Float(height, "header.pageHeight");
        for (int i = 0; i < 4; ++i)
            Float(0, "header.reservedFloat");
        Byte(0, "header.orientation");
        if (FVersion >= 2000) {
            Int16(15, "header.paperSource");
            Byte(0, "header.collate");
            Byte(0, "header.duplex");
        }
        Int16(1, "header.copies");
        Int16(1, "header.paperSize");
        Int16(2159, "header.paperWidth");
        Int16(2794, "header.paperLength");
        Text(outputFile, "header.outputFile");
        return count;
    }

    struct PageRecord {
        size_t Code;  // offset of the record's code byte
        size_t Prev;  // offset of the previous-link field
        size_t Next;  // offset of the next-link field
    };

    PageRecord Page(int16_t number, int32_t prev = 0, int32_t next = 0, float width = 8.5f,
                    float height = 11.0f)
    {
        PageRecord r;
        r.Code = Byte(80, "page.code");
        r.Prev = Int32(prev, "page.prev");
        r.Next = Int32(next, "page.next");
        Int16(number, "page.number");
        if (FVersion < 2000) {
            Byte(0, "page.filler");
        } else {
            Float(width, "page.width");
            Float(height, "page.height");
        }
        return r;
    }

    // Links page records into a chain in the order given.
    void Chain(const std::vector<PageRecord>& pages)
    {
        for (size_t i = 0; i < pages.size(); ++i) {
            PatchInt32(pages[i].Prev, i > 0 ? int32_t(pages[i - 1].Code) : 0);
            PatchInt32(pages[i].Next, i + 1 < pages.size() ? int32_t(pages[i + 1].Code) : 0);
        }
    }

    size_t EndPage() { return Byte(82, "cmd82"); }

    // The macro marker that stands for a named value.
    static std::string NamedValueMarker(std::string_view name)
    {
        std::string m;
        m += char(253);
        m += "$RPCV";
        m += char(252);
        m += name;
        m += char(251);
        return m;
    }

private:
    size_t Put(const void* data, size_t n, Kind kind, const std::string& name)
    {
        size_t at = FBytes.size();
        auto p = static_cast<const uint8_t*>(data);
        FBytes.insert(FBytes.end(), p, p + n);
        FFields.push_back({at, n, kind, name});
        return at;
    }
    size_t PutLe(uint32_t v, size_t n, Kind kind, const std::string& name)
    {
        uint8_t b[4];
        for (size_t i = 0; i < n; ++i)
            b[i] = uint8_t(v >> (8 * i));
        return Put(b, n, kind, name);
    }
    void Store(size_t at, uint32_t v, size_t n)
    {
        for (size_t i = 0; i < n; ++i)
            FBytes.at(at + i) = uint8_t(v >> (8 * i));
    }

    int FVersion;
    std::vector<uint8_t> FBytes;
    std::vector<Field> FFields;
};
