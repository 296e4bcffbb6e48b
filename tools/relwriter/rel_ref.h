#pragma once
#include <cstdint>
#include <string>

// A file position written as an int32: either a fixed number or the
// position of a label, known only once the whole file is laid out. Negate
// writes the negated position (value-text references accept either sign).
struct TRelRef {
    std::string Label;
    int64_t Value = 0;
    bool Negate = false;

    static TRelRef At(std::string label, bool negate = false)
    {
        return TRelRef{std::move(label), 0, negate};
    }
    static TRelRef Absolute(int64_t position) { return TRelRef{{}, position, false}; }
};
