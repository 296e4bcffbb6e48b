#pragma once
// A small writer of Windows BMP images for tests: headers of every version,
// palettes, bit fields and raw pixel bytes exactly as the caller gives them,
// so that tests can also write images that lie.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct TBmpSpec {
    int32_t Width = 0;
    int32_t Height = 0;  // negative: top-down rows
    uint16_t BitCount = 24;
    uint32_t Compression = 0;
    uint32_t HeaderSize = 40;  // 12, 40, 52, 56, 64, 108 or 124
    std::vector<uint32_t> Palette;  // 0x00RRGGBB entries, written in order
    std::array<uint32_t, 4> Masks{};  // red, green, blue, alpha
    bool MasksAfterHeader = false;  // 40-byte header with bit fields
    std::vector<uint8_t> Pixels;  // stored pixel bytes
    std::optional<uint32_t> ColorsUsed;  // default: the palette's length
    std::optional<uint32_t> OffBits;  // default: just after the palette
};

namespace bmpfix {

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The info header, masks and palette (a packed DIB without its pixels).
inline std::vector<uint8_t> WriteDibHeader(const TBmpSpec& s)
{
    std::vector<uint8_t> out;
    Put32(out, s.HeaderSize);
    if (s.HeaderSize == 12) {
        Put16(out, static_cast<uint32_t>(s.Width));
        Put16(out, static_cast<uint32_t>(s.Height));
        Put16(out, 1);
        Put16(out, s.BitCount);
    } else {
        Put32(out, static_cast<uint32_t>(s.Width));
        Put32(out, static_cast<uint32_t>(s.Height));
        Put16(out, 1);
        Put16(out, s.BitCount);
        Put32(out, s.Compression);
        Put32(out, static_cast<uint32_t>(s.Pixels.size()));
        Put32(out, 2835);
        Put32(out, 2835);
        Put32(out, s.ColorsUsed.value_or(static_cast<uint32_t>(s.Palette.size())));
        Put32(out, 0);
        if (s.HeaderSize >= 52 && s.HeaderSize != 64)
            for (int i = 0; i < (s.HeaderSize >= 56 ? 4 : 3); ++i)
                Put32(out, s.Masks[static_cast<size_t>(i)]);
        out.resize(s.HeaderSize, 0);  // colour space fields and the rest stay zero
        if (s.MasksAfterHeader)
            for (int i = 0; i < (s.Compression == 6 ? 4 : 3); ++i)
                Put32(out, s.Masks[static_cast<size_t>(i)]);
    }
    for (uint32_t c : s.Palette) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
        out.push_back(static_cast<uint8_t>(c >> 16));
        if (s.HeaderSize != 12)
            out.push_back(0);
    }
    return out;
}

inline std::vector<uint8_t> WriteDib(const TBmpSpec& s)
{
    std::vector<uint8_t> out = WriteDibHeader(s);
    out.insert(out.end(), s.Pixels.begin(), s.Pixels.end());
    return out;
}

// A whole BMP file: file header, then the DIB.
inline std::vector<uint8_t> WriteBmp(const TBmpSpec& s)
{
    const std::vector<uint8_t> header = WriteDibHeader(s);
    std::vector<uint8_t> out = {'B', 'M'};
    Put32(out, static_cast<uint32_t>(14 + header.size() + s.Pixels.size()));
    Put32(out, 0);
    Put32(out, s.OffBits.value_or(static_cast<uint32_t>(14 + header.size())));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), s.Pixels.begin(), s.Pixels.end());
    return out;
}

// Packs pixel values, given as rows from the top of the picture, into
// stored rows padded to 32 bits: indices for 1, 4 and 8 bits, the raw
// 16- or 32-bit value, or 0xRRGGBB for 24 bits.
inline std::vector<uint8_t> PackRows(const std::vector<std::vector<uint32_t>>& rows, int bitCount,
                                     bool bottomUp)
{
    std::vector<uint8_t> out;
    const size_t count = rows.size();
    for (size_t r = 0; r < count; ++r) {
        const std::vector<uint32_t>& row = rows[bottomUp ? count - 1 - r : r];
        std::vector<uint8_t> bytes((row.size() * static_cast<size_t>(bitCount) + 31) / 32 * 4, 0);
        for (size_t x = 0; x < row.size(); ++x) {
            const uint32_t v = row[x];
            switch (bitCount) {
            case 1: bytes[x / 8] |= static_cast<uint8_t>((v & 1) << (7 - x % 8)); break;
            case 4: bytes[x / 2] |= static_cast<uint8_t>((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: bytes[x] = static_cast<uint8_t>(v); break;
            case 16: bytes[2 * x] = v & 0xFF; bytes[2 * x + 1] = (v >> 8) & 0xFF; break;
            case 24:
                bytes[3 * x] = v & 0xFF;
                bytes[3 * x + 1] = (v >> 8) & 0xFF;
                bytes[3 * x + 2] = (v >> 16) & 0xFF;
                break;
            case 32:
                for (int b = 0; b < 4; ++b)
                    bytes[4 * x + static_cast<size_t>(b)] = (v >> (8 * b)) & 0xFF;
                break;
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// Runs body in a child process whose address space is capped a little
// above its current size, so that code which allocates for a lying header
// fails there instead of passing quietly. Returns the child's exit code
// (what body returns), or 100 when it died. Without the cap under
// AddressSanitizer, whose shadow memory needs the address space.
inline int RunWithAddressCap(const std::function<int()>& body, size_t headroom = size_t(48) << 20)
{
    const pid_t pid = fork();
    if (pid == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
        rlimit limit{cap, cap};
        setrlimit(RLIMIT_AS, &limit);
#endif
        int code = 100;
        try {
            code = body();
        } catch (...) {
            code = 101;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace bmpfix
