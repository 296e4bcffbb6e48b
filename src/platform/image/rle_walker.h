#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Raises EInvalidGraphic for a bitmap whose data is malformed, naming why.
[[noreturn]] void RefuseBitmap(const std::string& why);

// Walks the run-length pixels of a DIB (RLE8, or RLE4 when four is set)
// from pos, calling put(x, y, index) for every pixel the data gives, with y
// counted from the bottom row. Rows are reached in rising y only, so a
// caller can keep one row at a time. Pixels the data never reaches are left
// to the caller (they keep index 0); data that ends early ends the picture
// there. Runs and moves past the picture's edges are refused. Returns the
// position just past the data read.
template <class Put>
size_t WalkRle(std::span<const uint8_t> dib, size_t pos, int64_t width, int64_t height, bool four,
               Put&& put)
{
    int64_t x = 0;
    int64_t y = 0;
    auto fits = [&](int64_t count) {
        if (y >= height || x + count > width)
            RefuseBitmap("an RLE run goes past the image");
    };
    const size_t size = dib.size();
    while (pos + 2 <= size) {
        const uint8_t count = dib[pos];
        const uint8_t value = dib[pos + 1];
        pos += 2;
        if (count > 0) {  // encoded run: count pixels of one byte's indices
            fits(count);
            for (int i = 0; i < count; ++i)
                put(x++, y, uint8_t(four ? ((i & 1) ? value & 0x0F : value >> 4) : value));
        } else if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // move right and up
            if (pos + 2 > size)
                return size;
            x += dib[pos];
            y += dib[pos + 1];
            pos += 2;
            if (x > width || y > height)
                RefuseBitmap("an RLE move goes past the image");
        } else {  // absolute run of value pixels, padded to 16 bits
            fits(value);
            const size_t bytes = four ? (value + 1u) / 2 : value;
            for (int i = 0; i < value; ++i) {
                const size_t at = pos + static_cast<size_t>(four ? i / 2 : i);
                if (at >= size)
                    return size;
                put(x++, y, uint8_t(four ? ((i & 1) ? dib[at] & 0x0F : dib[at] >> 4) : dib[at]));
            }
            pos += bytes + (bytes & 1);
        }
    }
    return pos < size ? pos : size;
}
