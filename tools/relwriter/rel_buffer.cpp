/*
 * Encodes typed values into a growing little-endian byte vector and remembers where file positions
 * still have to be filled in. The simple writers append bytes and return the buffer for chaining;
 * Command walks a command's operand table and passes the operands it writes to them. Position
 * leaves four zero bytes and records a fixup, Label records an offset, and Append shifts both when
 * one buffer joins another. Resolve patches the fixups in a copy, so it has to run after the
 * buffers holding the needed labels are appended. Input that does not fit raises
 * std::invalid_argument through Fail.
 */
#include "relwriter/rel_buffer.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "report/command_table.h"
#include "report/text_length.h"

namespace {

// Being [[noreturn]], it lets the value-returning helpers below end in a Fail call without a
// return statement.
[[noreturn]] void Fail(const std::string& what)
{
    throw std::invalid_argument(what);
}

// A double is accepted when it is whole, so 3.0 gives 3 while 3.5 fails. The range of the target
// field is left to Checked.
int64_t IntegerOf(const TRelOperand& value, std::string_view name)
{
    if (auto* i = std::get_if<int64_t>(&value))
        return *i;
    if (auto* d = std::get_if<double>(&value)) {
        // Checked before converting: a value outside int64 (or NaN) would
        // overflow the conversion.
        if (!(std::fabs(*d) < 9223372036854775808.0) || *d != std::trunc(*d))
            Fail("operand " + std::string(name) + " must be a whole number");
        return static_cast<int64_t>(*d);
    }
    Fail("operand " + std::string(name) + " must be a number");
}

double FloatOf(const TRelOperand& value, std::string_view name)
{
    if (auto* d = std::get_if<double>(&value))
        return *d;
    if (auto* i = std::get_if<int64_t>(&value))
        return static_cast<double>(*i);
    Fail("operand " + std::string(name) + " must be a number");
}

// Both bounds are inclusive. The test runs in int64, before the caller narrows, so an oversized
// value is reported instead of wrapped.
int64_t Checked(int64_t v, int64_t lo, int64_t hi, std::string_view name)
{
    if (v < lo || v > hi)
        Fail("operand " + std::string(name) + " out of range: " + std::to_string(v));
    return v;
}

template <typename T>
const T& As(const TRelOperand& value, std::string_view name, const char* what)
{
    if (auto* v = std::get_if<T>(&value))
        return *v;
    Fail("operand " + std::string(name) + " must be " + what);
}

// The first match wins, so a later duplicate of a name has no effect. The pointer refers into
// operands and is null when the name is absent.
const TRelOperand* Find(const TRelOperands& operands, std::string_view name)
{
    for (const auto& [n, v] : operands)
        if (n == name)
            return &v;
    return nullptr;
}

// The value of an operand that follows from the next one when left out.
std::optional<TRelOperand> Derived(const TOperandSpec& spec, const TOperandSpec* next,
                                   const TRelOperands& operands)
{
    if (next == nullptr)
        return std::nullopt;
    const TRelOperand* following = Find(operands, next->Name);
    // The field before a point list holds the last index, not the count: 3 points give 2 and an
    // empty list gives -1.
    if (next->Kind == TOperandKind::Points && following) {
        auto& points = As<TRelPoints>(*following, next->Name, "a list of points");
        return TRelOperand{static_cast<int64_t>(points.size()) - 1};
    }
    if (next->Kind == TOperandKind::Data && following) {
        if (auto* s = std::get_if<std::string>(following))
            return TRelOperand{static_cast<int64_t>(s->size())};
        return TRelOperand{static_cast<int64_t>(As<TRelBytes>(*following, next->Name, "bytes").size())};
    }
    // A missing Pattern still yields a value here, 0, and that 0 is what later lets Command leave
    // the Pattern out.
    if (next->Kind == TOperandKind::Pattern && spec.Kind == TOperandKind::Byte)
        return TRelOperand{int64_t{following ? 1 : 0}};
    return std::nullopt;
}

} // namespace

TRelBuffer& TRelBuffer::Byte(uint8_t v)
{
    FData.push_back(v);
    return *this;
}

// Shifting the unsigned copy works on the plain bit pattern, so -2 is written as FE FF.
TRelBuffer& TRelBuffer::Int16(int16_t v)
{
    auto u = static_cast<uint16_t>(v);
    FData.push_back(static_cast<uint8_t>(u));
    FData.push_back(static_cast<uint8_t>(u >> 8));
    return *this;
}

TRelBuffer& TRelBuffer::Int32(int32_t v)
{
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        FData.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
}

// Narrows to single precision, then copies the bits with memcpy because reading a float through an
// integer pointer is undefined. For example, 1.0 is 0x3F800000 and is written as 00 00 80 3F.
TRelBuffer& TRelBuffer::Float(double v)
{
    float f = static_cast<float>(v);
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return Int32(static_cast<int32_t>(u));
}

TRelBuffer& TRelBuffer::Raw(std::span<const uint8_t> bytes)
{
    FData.insert(FData.end(), bytes.begin(), bytes.end());
    return *this;
}

TRelBuffer& TRelBuffer::Raw(std::string_view bytes)
{
    FData.insert(FData.end(), bytes.begin(), bytes.end());
    return *this;
}

TRelBuffer& TRelBuffer::Text(std::string_view text, TTextForm form)
{
    const size_t n = text.size();
    const bool twoByteVersion = HasTwoByteTextLengths(Version);
    // Where two-byte lengths exist, the version rule picks the form. Elsewhere up to 255 bytes
    // take one byte, and a longer text gets TwoByte only to be refused by the checks below.
    if (form == TTextForm::Auto)
        form = (twoByteVersion ? !NeedsTwoByteTextLength(Version, n) : n <= 255) ? TTextForm::OneByte
                                                                                 : TTextForm::TwoByte;
    if (form == TTextForm::OneByte) {
        if (n > 255)
            Fail("text of " + std::to_string(n) + " bytes does not fit a one-byte length");
        Byte(static_cast<uint8_t>(n));
    } else {
        if (n > kMaxTwoByteTextLength)
            Fail("text of " + std::to_string(n) + " bytes is longer than " +
                 std::to_string(kMaxTwoByteTextLength));
        if (!twoByteVersion)
            Fail("two-byte text lengths need version " + std::to_string(kTwoByteTextLengthVersion) +
                 " or higher");
        Byte(TwoByteTextLengthFirst(n));
        Byte(TwoByteTextLengthSecond(n));
    }
    return Raw(text);
}

// Layout is a capacity byte, a length byte, then exactly capacity payload bytes, zero-filled at
// the end. The text "abc" with capacity 5 gives 5, 3, the three letters and two zeros. An explicit
// LengthByte is written as given, without comparison to the text.
TRelBuffer& TRelBuffer::ValueText(const TRelValueText& value)
{
    if (value.Ref) {
        // The position itself takes 4 payload bytes, hence the minimum. A capacity of 10 leaves 6
        // bytes of zero fill after it.
        int capacity = value.Capacity < 0 ? 4 : value.Capacity;
        if (capacity < 4 || capacity > 255)
            Fail("a value-text reference needs a capacity of 4 to 255");
        Byte(static_cast<uint8_t>(capacity));
        Byte(static_cast<uint8_t>(value.LengthByte < 0 ? 254 : value.LengthByte));
        Position(*value.Ref);
        FData.insert(FData.end(), static_cast<size_t>(capacity - 4), 0);
        return *this;
    }
    const size_t n = value.Text.size();
    int capacity = value.Capacity < 0 ? static_cast<int>(n) : value.Capacity;
    if (capacity > 255 || static_cast<size_t>(capacity) < n)
        Fail("value text does not fit its capacity");
    Byte(static_cast<uint8_t>(capacity));
    Byte(static_cast<uint8_t>(value.LengthByte < 0 ? n : static_cast<size_t>(value.LengthByte)));
    Raw(value.Text);
    FData.insert(FData.end(), static_cast<size_t>(capacity) - n, 0);
    return *this;
}

// Elsewhere takes precedence: Data and Size are then ignored and only the kind byte and a position
// are written. KindByte is not checked against the chosen form, so the caller must keep the two in
// step.
TRelBuffer& TRelBuffer::Graphic(const TRelGraphic& graphic)
{
    Byte(graphic.KindByte);
    if (graphic.Elsewhere)
        return Position(*graphic.Elsewhere);
    Int32(graphic.Size ? *graphic.Size : static_cast<int32_t>(graphic.Data.size()));
    return Raw(graphic.Data);
}

TRelBuffer& TRelBuffer::GraphicData(std::span<const uint8_t> data)
{
    Int32(static_cast<int32_t>(data.size()));
    return Raw(data);
}

// The fixup must be recorded before the placeholder is written, since the current size is the
// offset at which those four bytes start.
TRelBuffer& TRelBuffer::Position(const TRelRef& ref)
{
    FFixups.push_back({FData.size(), ref});
    return Int32(0);
}

TRelBuffer& TRelBuffer::Label(const std::string& name)
{
    if (!FLabels.emplace(name, FData.size()).second)
        Fail("label defined twice: " + name);
    return *this;
}

TRelBuffer& TRelBuffer::Command(std::string_view name, const TRelOperands& operands)
{
    const TCommandSpec* command = FindCommand(name);
    if (command == nullptr)
        Fail("unknown command: " + std::string(name));
    return Command(*command, operands);
}

// Writes the command code, then the operands in table order, whatever order the caller gave them
// in.
TRelBuffer& TRelBuffer::Command(const TCommandSpec& command, const TRelOperands& operands)
{
    // Names are checked before the code byte is written, so a misspelt operand leaves the buffer
    // unchanged. An operand that exists in the table but not in this version passes here and is
    // skipped below.
    for (const auto& [name, value] : operands) {
        bool known = false;
        for (const TOperandSpec& spec : command.Operands)
            known = known || spec.Name == name;
        if (!known)
            Fail("command " + std::string(command.Name) + " has no operand " + name);
    }
    Byte(command.Code);
    // Only the Byte, Int16 and Int32 cases update this; Pattern and Points read it, so their flag
    // or last index has to come before them in the table.
    int64_t previous = 0; // value of the operand before, for the dependent kinds
    for (size_t i = 0; i < command.Operands.size(); ++i) {
        const TOperandSpec& spec = command.Operands[i];
        if (!OperandPresent(spec, Version))
            continue;
        const TOperandSpec* next = i + 1 < command.Operands.size() ? &command.Operands[i + 1] : nullptr;
        const TRelOperand* given = Find(operands, spec.Name);
        // Declared outside the if because given may point at it until the switch is done.
        std::optional<TRelOperand> derived;
        if (given == nullptr) {
            if (spec.Kind == TOperandKind::Pattern && previous == 0)
                continue;
            derived = Derived(spec, next, operands);
            if (!derived)
                Fail("command " + std::string(command.Name) + " needs operand " +
                     std::string(spec.Name));
            given = &*derived;
        }
        const std::string_view n = spec.Name;
        switch (spec.Kind) {
        case TOperandKind::Byte:
            previous = Checked(IntegerOf(*given, n), 0, 255, n);
            Byte(static_cast<uint8_t>(previous));
            break;
        case TOperandKind::Int16:
            previous = Checked(IntegerOf(*given, n), -32768, 32767, n);
            Int16(static_cast<int16_t>(previous));
            break;
        case TOperandKind::Int32:
            previous = Checked(IntegerOf(*given, n), std::numeric_limits<int32_t>::min(),
                               std::numeric_limits<int32_t>::max(), n);
            Int32(static_cast<int32_t>(previous));
            break;
        case TOperandKind::Color: // system colours are written as unsigned hex
            // The range spans signed and unsigned 32-bit values, so 0x80000005 and -2147483643
            // produce the same four bytes.
            Int32(static_cast<int32_t>(static_cast<uint32_t>(
                Checked(IntegerOf(*given, n), std::numeric_limits<int32_t>::min(), 0xFFFFFFFFLL, n))));
            break;
        case TOperandKind::Float:
            Float(FloatOf(*given, n));
            break;
        case TOperandKind::Text:
            Text(As<std::string>(*given, n, "a text"));
            break;
        case TOperandKind::ValueText:
            // A plain string becomes a value text with default capacity and length byte, both
            // equal to its size.
            if (auto* s = std::get_if<std::string>(given))
                { TRelValueText plain; plain.Text = *s; ValueText(plain); }
            else
                ValueText(As<TRelValueText>(*given, n, "a value text"));
            break;
        case TOperandKind::Graphic:
        case TOperandKind::Pattern:
            Graphic(As<TRelGraphic>(*given, n, "a graphic"));
            break;
        case TOperandKind::Rect:
            for (double v : As<TRelRectValue>(*given, n, "a rectangle"))
                Float(v);
            break;
        case TOperandKind::Points: {
            auto& points = As<TRelPoints>(*given, n, "a list of points");
            // Catches an explicit last index that disagrees with the list: 5 with 3 points fails
            // because 6 were announced. A last index below -1 skips the comparison.
            if (static_cast<int64_t>(points.size()) != previous + 1 && previous >= -1)
                Fail("operand " + std::string(n) + " must hold LastIndex + 1 points");
            for (auto [x, y] : points)
                Float(x).Float(y);
            break;
        }
        case TOperandKind::Data:
            if (auto* s = std::get_if<std::string>(given))
                Raw(*s);
            else
                Raw(As<TRelBytes>(*given, n, "bytes"));
            break;
        }
    }
    return *this;
}

// Versions are not compared: the other buffer's bytes are already encoded and are copied as they
// are.
void TRelBuffer::Append(const TRelBuffer& other)
{
    // Taken before the bytes are added, as it is the shift for the other buffer's offsets: with
    // 100 bytes here, its label at 20 moves to 120.
    const size_t base = FData.size();
    for (const auto& [name, offset] : other.FLabels)
        if (!FLabels.emplace(name, base + offset).second)
            Fail("label defined twice: " + name);
    for (const Fixup& f : other.FFixups)
        FFixups.push_back({base + f.Offset, f.Ref});
    FData.insert(FData.end(), other.FData.begin(), other.FData.end());
}

// Patches a copy, so the buffer keeps its placeholders and can still be extended and resolved
// again.
std::vector<uint8_t> TRelBuffer::Resolve() const
{
    std::vector<uint8_t> out = FData;
    for (const Fixup& f : FFixups) {
        int64_t v = f.Ref.Value;
        // An empty label name marks an absolute position, for which Value is used unchanged.
        if (!f.Ref.Label.empty()) {
            auto it = FLabels.find(f.Ref.Label);
            if (it == FLabels.end())
                Fail("reference to an undefined label: " + f.Ref.Label);
            v = static_cast<int64_t>(it->second);
        }
        // Applies to labels and absolute values alike: a label at 300 becomes -300 and is written
        // as D4 FE FF FF.
        if (f.Ref.Negate)
            v = -v;
        auto u = static_cast<uint32_t>(static_cast<int32_t>(v));
        for (int i = 0; i < 4; ++i)
            out[f.Offset + i] = static_cast<uint8_t>(u >> (8 * i));
    }
    return out;
}
