#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "relwriter/rel_ref.h"

// A graphic block: inline (kind byte up to 128, then size and data) or
// stored elsewhere (kind byte above 128, then the position of a size and
// data written with TRelBuffer::GraphicData).
struct TRelGraphic {
    uint8_t KindByte = 1;
    std::vector<uint8_t> Data = {};
    std::optional<TRelRef> Elsewhere = std::nullopt;
    // Size written before inline data; by default the data's length.
    std::optional<int32_t> Size = std::nullopt;
};

// A value text: a plain value, or a back reference to another value text.
struct TRelValueText {
    std::string Text = {};
    std::optional<TRelRef> Ref = std::nullopt;
    int Capacity = -1;   // payload bytes; -1: the text's length (4 for a reference)
    int LengthByte = -1; // -1: the text's length (254 for a reference)
};

using TRelRectValue = std::array<double, 4>; // left, top, right, bottom
using TRelPoints = std::vector<std::pair<double, double>>;
using TRelBytes = std::vector<uint8_t>;

// The value of one command operand; which alternatives fit which operand
// kind is checked when the command is written.
using TRelOperand = std::variant<int64_t, double, std::string, TRelValueText, TRelGraphic,
                                 TRelRectValue, TRelPoints, TRelBytes>;

// Operands by name, in any order.
using TRelOperands = std::vector<std::pair<std::string, TRelOperand>>;

// The operands of a Font command: a face at a height in inches, bold and
// italic or not, in dark grey, in the ANSI character set, neither
// underlined, struck out nor turned.
inline TRelOperands RelFontOperands(const std::string& name, double height, bool bold, bool italic)
{
    return {{"Name", name},           {"Color", int64_t(0x202020)}, {"Pitch", int64_t(0)},
            {"Charset", int64_t(1)},  {"Height", height},           {"Bold", int64_t(bold)},
            {"Italic", int64_t(italic)}, {"Underline", int64_t(0)}, {"StrikeOut", int64_t(0)},
            {"Rotation", int64_t(0)}};
}
