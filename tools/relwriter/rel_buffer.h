#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "relwriter/rel_operand.h"

struct TCommandSpec;

// How the length of a text is written. Auto takes the one-byte form when
// the version allows it for that length; the forced forms let fixtures
// write what a version would not normally hold.
enum class TTextForm { Auto, OneByte, TwoByte };

// Little-endian bytes of a report file in the making, with labels (named
// offsets) and references to them that are resolved once the file is laid
// out. A page's command stream, the header and loose data blocks are each
// one buffer. The version decides the text length forms and which command
// operands are written.
class TRelBuffer {
public:
    explicit TRelBuffer(int32_t version = 2018) : Version(version) {}

    int32_t Version;

    TRelBuffer& Byte(uint8_t v);
    TRelBuffer& Int16(int16_t v);
    TRelBuffer& Int32(int32_t v);
    TRelBuffer& Float(double v);
    TRelBuffer& Raw(std::span<const uint8_t> bytes);
    TRelBuffer& Raw(std::string_view bytes);
    TRelBuffer& Text(std::string_view text, TTextForm form = TTextForm::Auto);
    TRelBuffer& ValueText(const TRelValueText& value);
    TRelBuffer& Graphic(const TRelGraphic& graphic);
    // The size and data that a graphic block stored elsewhere points at.
    TRelBuffer& GraphicData(std::span<const uint8_t> data);
    // An int32 file position.
    TRelBuffer& Position(const TRelRef& ref);
    // Names the current offset; the name must be unique in the file.
    TRelBuffer& Label(const std::string& name);

    // One command by its table name, operands by name. Operands that
    // follow from others may be left out: LastIndex (from Points), Size
    // (from Data), HasBitmap (from whether Pattern is given). Raises
    // std::invalid_argument for an unknown command or operand, a missing
    // one or a value that does not fit its encoding.
    TRelBuffer& Command(std::string_view name, const TRelOperands& operands = {});
    TRelBuffer& Command(const TCommandSpec& command, const TRelOperands& operands);

    size_t Size() const { return FData.size(); }
    const std::vector<uint8_t>& Data() const { return FData; }

    // Appends another buffer, keeping its labels and references.
    void Append(const TRelBuffer& other);
    // The bytes with every reference filled in; the buffer is taken to
    // start at file position 0. Raises std::invalid_argument for a
    // reference to a label that does not exist.
    std::vector<uint8_t> Resolve() const;

private:
    struct Fixup {
        size_t Offset;
        TRelRef Ref;
    };

    std::vector<uint8_t> FData;
    std::map<std::string, size_t> FLabels;
    std::vector<Fixup> FFixups;
};
