// Structure-aware mutation of report files for the report target. The input
// is parsed with the command table into the command streams of its pages;
// a mutation then works on whole commands and their operands (delete,
// duplicate, insert or splice a command, set an operand to a boundary
// value, add a chain of value-text references or of references to a stored
// graphic) and fixes the page links and back references that the change
// moves, so the result still reads as a report file. Shapes that byte
// mutation cannot reach by itself (a long reference chain, a picture drawn
// from many places, a picture header at its size limit) come out of one
// step. An input that does not parse, and one mutation in four, falls back
// to libFuzzer's byte mutation.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <random>
#include <vector>

#include "platform/io/memory_stream.h"
#include "report/command_table.h"
#include "report/file_printer.h"
#include "report/text_length.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using Bytes = std::vector<uint8_t>;
using K = TOperandKind;

struct TOperandAt {
    size_t Offset;
    K Kind;
};

struct TCommandAt {
    size_t Offset;
    size_t Size;
    uint8_t Code;
    std::vector<TOperandAt> Operands;
};

struct TPageAt {
    size_t Record;  // offset of the page record
    std::vector<TCommandAt> Commands;  // the last is EndPage
};

struct TParsed {
    int32_t Version = 0;
    std::vector<TPageAt> Pages;
};

int32_t GetI32(const Bytes& b, size_t at)
{
    uint32_t u = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
                 uint32_t(b[at + 3]) << 24;
    return int32_t(u);
}

void PutI32(Bytes& b, size_t at, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(uint32_t(v) >> (8 * i));
}

void AppendI32(Bytes& b, int32_t v)
{
    b.resize(b.size() + 4);
    PutI32(b, b.size() - 4, v);
}

// Reads one command's operands at pos; false when the bytes end or do not
// fit the table.
bool ParseCommand(const Bytes& b, int32_t version, size_t& pos, TCommandAt& cmd)
{
    const TCommandSpec* spec = FindCommand(b[pos]);
    if (spec == nullptr)
        return false;
    cmd.Offset = pos;
    cmd.Code = b[pos++];
    int64_t lastInt16 = 0, lastInt32 = 0, lastByte = 0;
    auto need = [&](size_t n) { return pos + n <= b.size(); };
    for (const TOperandSpec& op : spec->Operands) {
        if (!OperandPresent(op, version))
            continue;
        cmd.Operands.push_back({pos, op.Kind});
        size_t n = 0;
        switch (op.Kind) {
        case K::Byte: n = 1; if (need(1)) lastByte = b[pos]; break;
        case K::Int16: n = 2; if (need(2)) lastInt16 = int16_t(b[pos] | b[pos + 1] << 8); break;
        case K::Int32: n = 4; if (need(4)) lastInt32 = GetI32(b, pos); break;
        case K::Float: case K::Color: n = 4; break;
        case K::Rect: n = 16; break;
        case K::Text:
            if (!need(1))
                return false;
            n = 1 + b[pos];
            if (IsTwoByteTextLength(version, b[pos])) {
                if (!need(2))
                    return false;
                n = 2 + TwoByteTextLength(b[pos], b[pos + 1]);
            }
            break;
        case K::ValueText: if (!need(2)) return false; n = 2 + b[pos]; break;
        case K::Points: if (lastInt16 < 0) return false; n = size_t(lastInt16 + 1) * 8; break;
        case K::Data: if (lastInt32 < 0) return false; n = size_t(lastInt32); break;
        case K::Pattern: if (lastByte == 0) { cmd.Operands.pop_back(); continue; } [[fallthrough]];
        case K::Graphic:
            if (!need(5))
                return false;
            if (b[pos] > 128) {
                n = 5;
            } else {
                const int32_t size = GetI32(b, pos + 1);
                if (size < 0)
                    return false;
                n = 5 + size_t(size);
            }
            cmd.Operands.back().Kind = K::Graphic;
            break;
        }
        if (!need(n))
            return false;
        pos += n;
    }
    cmd.Size = pos - cmd.Offset;
    return true;
}

// The pages the reader reaches (at most a few), each with its commands.
bool Parse(const Bytes& b, TParsed& parsed)
{
    try {
        TMemoryStream stream{Bytes(b)};
        TFilePrinter report;
        report.SetStreamMode(smUser);
        report.Stream = &stream;
        report.StartNavigation();
        if (!report.HeaderLoaded)
            return false;
        parsed.Version = report.FileVersion;
        const int pages = std::min(report.GetPageCount(), 8);
        for (int n = 1; n <= pages; ++n) {
            report.GotoPage(uint16_t(n));
            if (report.CurrentPage != n)
                break;
            TPageAt page{size_t(report.PagePos), {}};
            size_t pos = size_t(stream.Position());
            while (pos < b.size()) {
                TCommandAt cmd;
                if (!ParseCommand(b, parsed.Version, pos, cmd))
                    break;
                page.Commands.push_back(cmd);
                if (cmd.Code == EndPageCode)
                    break;
            }
            if (page.Commands.empty() || page.Commands.back().Code != EndPageCode)
                break;
            parsed.Pages.push_back(std::move(page));
        }
    } catch (const std::exception&) {
    }
    return !parsed.Pages.empty();
}

// Every stored position that points at or past at moves by delta: page
// links, graphic positions and value-text references.
void Shift(Bytes& b, const TParsed& parsed, size_t at, int64_t delta)
{
    auto fix = [&](size_t field, bool absolute) {
        if (field + 4 > b.size())
            return;
        const int64_t v = GetI32(b, field);
        const int64_t target = absolute ? std::llabs(v) : v;
        if (target < int64_t(at) || target == 0)
            return;
        const int64_t moved = target + delta;
        PutI32(b, field, int32_t(v < 0 ? -moved : moved));
    };
    for (const TPageAt& page : parsed.Pages) {
        fix(page.Record + 1, false);
        fix(page.Record + 5, false);
        for (const TCommandAt& cmd : page.Commands)
            for (const TOperandAt& op : cmd.Operands) {
                if (op.Kind == K::Graphic && b[op.Offset] > 128)
                    fix(op.Offset + 1, false);
                if (op.Kind == K::ValueText && b[op.Offset] >= 4 && b[op.Offset + 1] >= 254)
                    fix(op.Offset + 2, true);
            }
    }
}

// Replaces [at, at + removed) with insert, keeping stored positions right.
Bytes Splice(const Bytes& b, const TParsed& parsed, size_t at, size_t removed, const Bytes& insert)
{
    Bytes out = b;
    Shift(out, parsed, at + removed, int64_t(insert.size()) - int64_t(removed));
    out.erase(out.begin() + ptrdiff_t(at), out.begin() + ptrdiff_t(at + removed));
    out.insert(out.begin() + ptrdiff_t(at), insert.begin(), insert.end());
    return out;
}

Bytes CommandBytes(const Bytes& b, const TCommandAt& cmd)
{
    return Bytes(b.begin() + ptrdiff_t(cmd.Offset), b.begin() + ptrdiff_t(cmd.Offset + cmd.Size));
}

void Boundary(Bytes& b, const TOperandAt& op, std::minstd_rand& rng)
{
    static const float floats[] = {0.0f, -1.0f, 1e-30f, 1e30f, 200.0f, 1000.0f, -1000.0f,
                                   std::numeric_limits<float>::quiet_NaN(),
                                   std::numeric_limits<float>::infinity()};
    static const int32_t ints[] = {0, -1, 1, 255, 256, 32767, -32768, 65535, 16384, INT32_MAX, INT32_MIN};
    auto pick = [&](const auto& table) { return table[rng() % std::size(table)]; };
    switch (op.Kind) {
    case K::Byte: b[op.Offset] = uint8_t(pick(ints)); break;
    case K::Int16: { const int32_t v = pick(ints); b[op.Offset] = uint8_t(v); b[op.Offset + 1] = uint8_t(v >> 8); break; }
    case K::Int32: case K::Color: PutI32(b, op.Offset, pick(ints)); break;
    case K::Float: case K::Rect: {
        const float f = pick(floats);
        uint32_t u;
        std::memcpy(&u, &f, 4);
        PutI32(b, op.Offset + (op.Kind == K::Rect ? 4 * (rng() % 4) : 0), int32_t(u));
        break;
    }
    case K::Graphic: {
        // A stored bitmap's header at a size limit, possibly run-length coded:
        // its data then may describe far fewer pixels than it claims.
        if (b[op.Offset] != 1 || GetI32(b, op.Offset + 1) < 54)
            break;
        const size_t bmp = op.Offset + 5;
        static const int32_t sides[] = {1, 16384, 32768, 65536, -16384, 0};
        PutI32(b, bmp + 18, pick(sides));
        PutI32(b, bmp + 22, pick(sides));
        if (rng() % 2) {
            b[bmp + 28] = 8;
            b[bmp + 29] = 0;
            PutI32(b, bmp + 30, 1);  // RLE8
        }
        break;
    }
    default: break;
    }
}

// n named values, each a reference to the value text before it; the first
// refers to an earlier value text of the file when there is one.
Bytes ValueTextChain(const Bytes& b, const TParsed& parsed, size_t at, size_t n)
{
    int64_t previous = -1;
    for (const TPageAt& page : parsed.Pages)
        for (const TCommandAt& cmd : page.Commands)
            for (const TOperandAt& op : cmd.Operands)
                if (op.Kind == K::ValueText && op.Offset < at)
                    previous = int64_t(op.Offset);
    Bytes chain;
    auto named = [&](bool reference) {
        chain.push_back(ccNamedValue);
        chain.push_back(1);
        chain.push_back('v');
        const int64_t here = int64_t(at + chain.size());
        if (reference) {
            chain.push_back(4);
            chain.push_back(254);
            AppendI32(chain, int32_t(-previous));
        } else {
            chain.insert(chain.end(), {3, 3, 'e', 'n', 'd'});
        }
        previous = here;
    };
    if (previous < 0)
        named(false);
    for (size_t i = 0; i < n; ++i)
        named(true);
    (void)b;
    return chain;
}

// n draws of an earlier inline graphic by its position.
Bytes GraphicReferences(const Bytes& b, const TParsed& parsed, size_t at, size_t n)
{
    std::vector<TOperandAt> stored;
    for (const TPageAt& page : parsed.Pages)
        for (const TCommandAt& cmd : page.Commands)
            for (const TOperandAt& op : cmd.Operands)
                if (op.Kind == K::Graphic && op.Offset < at && b[op.Offset] <= 128 && b[op.Offset] >= 1)
                    stored.push_back(op);
    Bytes refs;
    if (stored.empty())
        return refs;
    const TOperandAt& g = stored[n % stored.size()];
    for (size_t i = 0; i < n; ++i) {
        refs.push_back(ccStretchDraw);
        refs.push_back(uint8_t(b[g.Offset] | 128));
        AppendI32(refs, int32_t(g.Offset + 1));
        const float rect[] = {0.5f, 0.5f, 2.5f + float(i % 7), 2.5f};
        for (float f : rect) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            AppendI32(refs, int32_t(u));
        }
    }
    return refs;
}

Bytes Mutate(const Bytes& b, const TParsed& parsed, const TParsed* otherParsed, const Bytes* other,
             std::minstd_rand& rng)
{
    const TPageAt& page = parsed.Pages[rng() % parsed.Pages.size()];
    const TCommandAt& end = page.Commands.back();
    const size_t count = page.Commands.size();
    const TCommandAt& cmd = page.Commands[rng() % count];
    const size_t many = size_t(1) << (rng() % 13);  // 1 .. 4096
    switch (rng() % 7) {
    case 0:  // delete a command
        if (cmd.Code == EndPageCode)
            return b;
        return Splice(b, parsed, cmd.Offset, cmd.Size, {});
    case 1:  // duplicate a command, a few times
        if (cmd.Code == EndPageCode)
            return b;
        {
            Bytes copies;
            const Bytes one = CommandBytes(b, cmd);
            for (size_t i = 0, k = 1 + rng() % 8; i < k; ++i)
                copies.insert(copies.end(), one.begin(), one.end());
            return Splice(b, parsed, cmd.Offset + cmd.Size, 0, copies);
        }
    case 2: {  // insert a command from elsewhere (another input when given)
        const Bytes& source = other != nullptr ? *other : b;
        const TParsed& from = other != nullptr ? *otherParsed : parsed;
        const TPageAt& p = from.Pages[rng() % from.Pages.size()];
        const TCommandAt& c = p.Commands[rng() % p.Commands.size()];
        if (c.Code == EndPageCode)
            return b;
        return Splice(b, parsed, cmd.Offset, 0, CommandBytes(source, c));
    }
    case 3: {  // an operand at a boundary value
        if (cmd.Operands.empty())
            return b;
        Bytes out = b;
        Boundary(out, cmd.Operands[rng() % cmd.Operands.size()], rng);
        return out;
    }
    case 4:  // a chain of value-text references before the page's end
        return Splice(b, parsed, end.Offset, 0, ValueTextChain(b, parsed, end.Offset, many));
    case 5:  // a stored graphic drawn from many places
        return Splice(b, parsed, end.Offset, 0, GraphicReferences(b, parsed, end.Offset, many / 16 + 1));
    default: {  // every stored bitmap at a boundary size
        Bytes out = b;
        for (const TCommandAt& c : page.Commands)
            for (const TOperandAt& op : c.Operands)
                if (op.Kind == K::Graphic)
                    Boundary(out, op, rng);
        return out;
    }
    }
}

size_t Emit(const Bytes& out, uint8_t* data, size_t maxSize)
{
    if (out.empty() || out.size() > maxSize)
        return 0;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    std::minstd_rand rng(seed);
    Bytes input(data, data + size);
    TParsed parsed;
    if (rng() % 4 != 0 && Parse(input, parsed)) {
        if (const size_t n = Emit(Mutate(input, parsed, nullptr, nullptr, rng), data, maxSize))
            return n;
    }
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data1, size_t size1, const uint8_t* data2,
                                            size_t size2, uint8_t* out, size_t maxOutSize,
                                            unsigned int seed)
{
    std::minstd_rand rng(seed);
    Bytes first(data1, data1 + size1), second(data2, data2 + size2);
    TParsed a, b;
    if (!Parse(first, a) || !Parse(second, b))
        return 0;
    // Commands spliced in from the other input, one to a few.
    Bytes result = first;
    for (int i = 0, k = 1 + int(rng() % 4); i < k; ++i) {
        TParsed now;
        if (!Parse(result, now))
            break;
        std::minstd_rand pick(rng());
        const TPageAt& page = now.Pages[pick() % now.Pages.size()];
        const TCommandAt& at = page.Commands[pick() % page.Commands.size()];
        const TPageAt& p = b.Pages[pick() % b.Pages.size()];
        const TCommandAt& c = p.Commands[pick() % p.Commands.size()];
        if (c.Code != EndPageCode)
            result = Splice(result, now, at.Offset, 0, CommandBytes(second, c));
    }
    return Emit(result, out, maxOutSize);
}
