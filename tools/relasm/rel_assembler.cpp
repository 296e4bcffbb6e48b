/*
 * Turns the text form of a report into a TRelFile, line by line. AssembleRelFile reads the source
 * and hands its folder to AssembleRel, which runs a new TAssembler. For each statement a
 * TLineParser builds a TStatement of loosely typed TAsmValue trees; TAssembler checks them against
 * what the keyword or the command's operand list asks for and stores the result in FFile. Order
 * matters: version precedes the first page, and commands go to the latest page or, after tail, to
 * the tail buffer. Exceptions gain the line number in Run and the path in AssembleRelFile.
 */
#include "relasm/rel_assembler.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "report/command_table.h"

namespace {

// One parsed value of a statement.
struct TAsmField;

// K tells which members count. The parser judges by spelling alone, so a value of the wrong kind
// is refused later, by the TAssembler method that reads it.
struct TAsmValue {
    enum Kind { Number, Text, Word, Tuple, List, Block } K = Number;
    std::string Str;         // Text, Word, and the spelling of a Number
    double Num = 0;
    // Set for a Number spelled without a point or exponent, or in hex: 5 and 0x1F are whole, 5.0
    // and 1e3 are not.
    bool Integer = false;
    std::vector<TAsmValue> Items;                          // Tuple, List
    std::vector<TAsmField> Fields; // Block
};

// A named value of a block; a struct rather than a pair, since a pair may
// not hold the still incomplete TAsmValue.
struct TAsmField {
    std::string Name;
    TAsmValue Value;
};

// Named keeps the written order and any repeats; HeaderFields and Page assign in that order, so
// there the last of two equal names wins.
struct TStatement {
    std::string Keyword;
    std::vector<TAsmValue> Positional;
    std::vector<std::pair<std::string, TAsmValue>> Named;
};

// A cursor over one line, used for a single Statement call. It holds a view, so the source text
// must outlive it. Lists and blocks nest because Value, Sequence and BlockValue call each other,
// and each of them leaves FPos just past what it has read.
class TLineParser {
public:
    explicit TLineParser(std::string_view line) : FLine(line) {}

    TStatement Statement()
    {
        TStatement st;
        st.Keyword = WordAt();
        while (SkipSpace()) {
            // A leading letter can begin either name=value or a plain word, so the word is read
            // first and the character after it decides. Without an '=' directly behind it, FPos
            // goes back and Value reads the same text again: in "label top", top becomes a
            // positional Word.
            size_t save = FPos;
            if (std::isalpha(static_cast<unsigned char>(FLine[FPos]))) {
                std::string word = WordAt();
                if (FPos < FLine.size() && FLine[FPos] == '=') {
                    ++FPos;
                    st.Named.emplace_back(word, Value());
                    continue;
                }
                FPos = save;
            }
            st.Positional.push_back(Value());
        }
        return st;
    }

private:
    [[noreturn]] void Fail(const std::string& what) const
    {
        // FPos counts from 0, the reported column from 1. It is the place where reading stopped,
        // which can lie behind the start of the faulty value.
        throw ERelAsmError(what + " at column " + std::to_string(FPos + 1));
    }

    // Skips blanks and a comment; false at the end of the line.
    bool SkipSpace()
    {
        // Commas count as blanks, so (1, 2) and (1 2) read the same. The carriage return is
        // skipped for sources with CRLF line ends, as Run splits at the line feed alone.
        while (FPos < FLine.size() && (FLine[FPos] == ' ' || FLine[FPos] == '\t' || FLine[FPos] == ',' ||
                                       FLine[FPos] == '\r'))
            ++FPos;
        if (FPos < FLine.size() && FLine[FPos] == '#')
            FPos = FLine.size();
        return FPos < FLine.size();
    }

    std::string WordAt()
    {
        // The result of SkipSpace needs no check here: at the end of the line the loop takes
        // nothing and the empty word is refused below.
        SkipSpace();
        size_t start = FPos;
        while (FPos < FLine.size() &&
               (std::isalnum(static_cast<unsigned char>(FLine[FPos])) || FLine[FPos] == '_' ||
                FLine[FPos] == '.' || FLine[FPos] == ':' || FLine[FPos] == '-'))
            ++FPos;
        if (start == FPos)
            Fail("word expected");
        return std::string(FLine.substr(start, FPos - start));
    }

    TAsmValue Value()
    {
        // The first character picks the form. Whatever is not a quote, bracket, brace, sign or
        // digit is tried as a word, and WordAt raises the error when it cannot start one.
        if (!SkipSpace())
            Fail("value expected");
        char c = FLine[FPos];
        if (c == '"')
            return QuotedText();
        if (c == '(' || c == '[')
            return Sequence(c == '(' ? ')' : ']', c == '(' ? TAsmValue::Tuple : TAsmValue::List);
        if (c == '{')
            return BlockValue();
        if (c == '-' || c == '+' || std::isdigit(static_cast<unsigned char>(c)))
            return NumberValue();
        TAsmValue v;
        v.K = TAsmValue::Word;
        v.Str = WordAt();
        return v;
    }

    TAsmValue QuotedText()
    {
        TAsmValue v;
        v.K = TAsmValue::Text;
        // Steps over the opening quote. A text has to close on its own line, since the parser sees
        // no further; a line break inside it is written \n.
        ++FPos;
        while (true) {
            if (FPos >= FLine.size())
                Fail("unterminated text");
            char c = FLine[FPos++];
            if (c == '"')
                break;
            if (c != '\\') {
                v.Str += c;
                continue;
            }
            if (FPos >= FLine.size())
                Fail("unterminated escape");
            char e = FLine[FPos++];
            switch (e) {
            case 'n': v.Str += '\n'; break;
            case 't': v.Str += '\t'; break;
            case 'r': v.Str += '\r'; break;
            case 'x': {
                if (FPos + 2 > FLine.size())
                    Fail("\\x needs two hex digits");
                unsigned byte = 0;
                auto r = std::from_chars(FLine.data() + FPos, FLine.data() + FPos + 2, byte, 16);
                // Comparing the end pointer makes sure that both characters were hex digits, as
                // from_chars would accept "4g" and stop after the 4. \x41 gives the letter A, and
                // \x00 is kept as a byte of the string.
                if (r.ptr != FLine.data() + FPos + 2)
                    Fail("\\x needs two hex digits");
                v.Str += static_cast<char>(byte);
                FPos += 2;
                break;
            }
            // Any other escaped character stands for itself, which is how a quote or a backslash
            // gets into a text.
            default: v.Str += e; break;
            }
        }
        return v;
    }

    TAsmValue Sequence(char close, TAsmValue::Kind kind)
    {
        TAsmValue v;
        v.K = kind;
        // Steps over the opening bracket. The closing one is looked for before each item, so an
        // empty sequence and a trailing comma are both accepted.
        ++FPos;
        while (true) {
            if (!SkipSpace())
                Fail(std::string("'") + close + "' expected");
            if (FLine[FPos] == close) {
                ++FPos;
                return v;
            }
            v.Items.push_back(Value());
        }
    }

    TAsmValue BlockValue()
    {
        TAsmValue v;
        v.K = TAsmValue::Block;
        ++FPos;
        while (true) {
            if (!SkipSpace())
                Fail("'}' expected");
            if (FLine[FPos] == '}') {
                ++FPos;
                return v;
            }
            std::string key = WordAt();
            // The '=' must follow the key without a blank, as in {kind=1 file="a.bin"}; blanks
            // after it are skipped by Value.
            if (FPos >= FLine.size() || FLine[FPos] != '=')
                Fail("'=' expected after " + key);
            ++FPos;
            v.Fields.push_back({key, Value()});
        }
    }

    TAsmValue NumberValue()
    {
        TAsmValue v;
        size_t start = FPos;
        // Takes letters and signs too, so that hex digits and exponents such as 1e-5 stay in one
        // piece. A stray letter, as in 12abc, is therefore caught below as a bad number instead of
        // starting a new value.
        while (FPos < FLine.size() && (std::isalnum(static_cast<unsigned char>(FLine[FPos])) ||
                                       FLine[FPos] == '.' || FLine[FPos] == '-' || FLine[FPos] == '+'))
            ++FPos;
        v.Str = std::string(FLine.substr(start, FPos - start));
        std::string s = v.Str;
        bool negative = !s.empty() && s[0] == '-';
        std::string body = (negative || (!s.empty() && s[0] == '+')) ? s.substr(1) : s;
        // The sign and the 0x are taken off by hand because from_chars accepts neither for an
        // unsigned value. The sign is put back on the double, so -0x10 gives -16.
        if (body.size() > 2 && body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
            uint64_t u = 0;
            auto r = std::from_chars(body.data() + 2, body.data() + body.size(), u, 16);
            if (r.ptr != body.data() + body.size() || r.ec != std::errc())
                Fail("bad number " + s);
            v.Num = negative ? -static_cast<double>(u) : static_cast<double>(u);
            v.Integer = true;
            return v;
        }
        // Value sends just text that starts with a sign or digit here, so these are written with a
        // sign, as in +inf or -inf. Integer stays false, which makes IntegerOf refuse them.
        if (body == "nan" || body == "inf") {
            v.Num = body == "nan" ? std::nan("") : (negative ? -INFINITY : INFINITY);
            return v;
        }
        double d = 0;
        // from_chars does not take a leading plus, so it is stepped over; a minus is left for it
        // to read.
        auto r = std::from_chars(s.data() + (s[0] == '+' ? 1 : 0), s.data() + s.size(), d);
        if (r.ptr != s.data() + s.size() || r.ec != std::errc())
            Fail("bad number " + s);
        v.Num = d;
        v.Integer = s.find_first_of(".eE") == std::string::npos;
        return v;
    }

    std::string_view FLine;
    size_t FPos = 0;
};

// Blanks between digits are dropped before pairing, so "0A ff" gives the bytes 10 and 255. An
// empty text gives no bytes.
std::vector<uint8_t> HexBytes(const std::string& hex)
{
    std::vector<uint8_t> out;
    std::string digits;
    for (char c : hex)
        if (!std::isspace(static_cast<unsigned char>(c)))
            digits += c;
    if (digits.size() % 2 != 0)
        throw ERelAsmError("hex data needs an even number of digits");
    for (size_t i = 0; i < digits.size(); i += 2) {
        unsigned b = 0;
        auto r = std::from_chars(digits.data() + i, digits.data() + i + 2, b, 16);
        if (r.ptr != digits.data() + i + 2)
            throw ERelAsmError("bad hex digit in \"" + hex + "\"");
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

// Holds the state that statements leave for later ones: the file built so far and whether commands
// now go to the tail. Run moves the file out at its end, so an object serves for one source.
class TAssembler {
public:
    TAssembler(std::string baseDir) : FBaseDir(std::move(baseDir)) {}

    TRelFile Run(std::string_view source)
    {
        size_t lineNo = 0;
        size_t start = 0;
        // The <= lets an empty source, or the empty rest after a final line feed, pass as one more
        // blank line, which Line ignores. At the last line end equals the size, so start goes one
        // past it and the loop stops.
        while (start <= source.size()) {
            size_t end = source.find('\n', start);
            if (end == std::string_view::npos)
                end = source.size();
            ++lineNo;
            try {
                Line(source.substr(start, end - start));
            } catch (const std::exception& e) {
                // Catches every std::exception, not just the parser's own, so that errors raised
                // by the file's buffers get a line number as well.
                throw ERelAsmError("line " + std::to_string(lineNo) + ": " + e.what());
            }
            start = end + 1;
        }
        return std::move(FFile);
    }

private:
    void Line(std::string_view line)
    {
        // Blank and comment lines are left out here because the parser would fail on them for lack
        // of a keyword.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string_view::npos || line[first] == '#')
            return;
        TStatement st = TLineParser(line).Statement();
        const std::string& k = st.Keyword;
        if (k == "version")
            Version(st);
        else if (k == "title")
            FFile.Header.Title = TextOf(Single(st));
        else if (k == "pagesize") {
            if (st.Positional.size() != 2)
                throw ERelAsmError("pagesize needs a width and a height");
            FFile.Header.PageWidth = static_cast<float>(NumberOf(st.Positional[0]));
            FFile.Header.PageHeight = static_cast<float>(NumberOf(st.Positional[1]));
        } else if (k == "header")
            HeaderFields(st);
        else if (k == "page")
            Page(st);
        else if (k == "tail")
            FInTail = true;
        else if (k == "place") {
            // Pages are numbered from 1 in the source and from 0 in Placement: "place 2 1" appends
            // 1 and 0. Further place statements add to the list.
            for (const TAsmValue& v : st.Positional)
                FFile.Placement.push_back(static_cast<size_t>(IntegerOf(v, 1, 65535) - 1));
        } else if (k == "label")
            Current().Label(WordOf(Single(st)));
        else if (k == "graphicdata")
            Current().GraphicData(DataOf(Single(st)));
        else if (k == "valuetext")
            Current().ValueText(ValueTextOf(Single(st)));
        else
            Command(st);
    }

    TRelBuffer& Current()
    {
        // The tail comes first: once a tail statement is read, commands go there until the next
        // page statement, even when pages exist.
        if (FInTail)
            return FFile.Tail;
        if (FFile.Pages.empty())
            throw ERelAsmError("commands must follow a page statement");
        return FFile.Pages.back().Commands;
    }

    // Builds a new TRelFile for the version and carries over just the header, so title, pagesize
    // and header may come earlier while place and tail belong after it. Pages would be lost too,
    // hence the check.
    void Version(const TStatement& st)
    {
        if (!FFile.Pages.empty())
            throw ERelAsmError("version must come before the first page");
        const TAsmValue& v = Single(st);
        int32_t version = 0;
        // Q and 1101 choose the same version but not the same header: the word keeps the Code that
        // TRelFile sets, the number gets Code Z with 1101 in Version.
        if (v.K == TAsmValue::Word && v.Str == "Q")
            version = 1101;
        else if (v.K == TAsmValue::Word && v.Str == "Y")
            version = 2009;
        else
            version = static_cast<int32_t>(IntegerOf(v, -32768, 32767));
        TRelHeader keep = FFile.Header;
        FFile = TRelFile(version);
        if (v.K != TAsmValue::Word && (version == 1101 || version == 2009)) {
            FFile.Header.Code = 'Z'; // an explicit number always uses the Z form
            FFile.Header.Version = static_cast<int16_t>(version);
        }
        // The saved header still has the Code and Version from before this statement; without
        // these two lines they would undo the choice just made.
        keep.Code = FFile.Header.Code;
        keep.Version = FFile.Header.Version;
        FFile.Header = keep;
        FFile.Tail.Version = version;
    }

    void HeaderFields(const TStatement& st)
    {
        TRelHeader& h = FFile.Header;
        // The bounds given to IntegerOf are those of each field's type, so the casts cannot cut a
        // value. PageWidth, PageHeight and Title can also be set by pagesize and title; whichever
        // statement comes last wins.
        for (const auto& [name, v] : st.Named) {
            if (name == "PageCount") h.PageCount = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "Reserved1") h.Reserved1 = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "Reserved2") h.Reserved2 = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "PageWidth") h.PageWidth = static_cast<float>(NumberOf(v));
            else if (name == "PageHeight") h.PageHeight = static_cast<float>(NumberOf(v));
            else if (name == "Orientation") h.Orientation = static_cast<uint8_t>(IntegerOf(v, 0, 255));
            else if (name == "PaperSource") h.PaperSource = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "Collate") h.Collate = static_cast<uint8_t>(IntegerOf(v, 0, 255));
            else if (name == "Duplex") h.Duplex = static_cast<uint8_t>(IntegerOf(v, 0, 255));
            else if (name == "Copies") h.Copies = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "PaperSize") h.PaperSize = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "PaperWidth") h.PaperWidth = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "PaperLength") h.PaperLength = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "OutputFile") h.OutputFile = TextOf(v);
            else if (name == "Title") h.Title = TextOf(v);
            else throw ERelAsmError("unknown header field " + name);
        }
    }

    void Page(const TStatement& st)
    {
        // A page statement also ends the tail. The page is added before its fields are read, so an
        // unknown field raises its error with the page already in FFile; the exception ends the
        // run anyway.
        FInTail = false;
        TRelPage& page = FFile.AddPage();
        for (const auto& [name, v] : st.Named) {
            if (name == "Number") page.Number = static_cast<int16_t>(IntegerOf(v, -32768, 32767));
            else if (name == "Width") page.Width = static_cast<float>(NumberOf(v));
            else if (name == "Height") page.Height = static_cast<float>(NumberOf(v));
            else if (name == "Prev") page.Prev = RefOf(v);
            else if (name == "Next") page.Next = RefOf(v);
            else if (name == "EndPage") page.EndPage = IntegerOf(v, 0, 1) != 0;
            else throw ERelAsmError("unknown page field " + name);
        }
    }

    // Takes each keyword that Line does not know. Operands are matched by name against the
    // command's specification, whose kind decides how the value is read, and are passed on in the
    // order written.
    void Command(const TStatement& st)
    {
        const TCommandSpec* command = FindCommand(st.Keyword);
        if (command == nullptr)
            throw ERelAsmError("unknown command or statement " + st.Keyword);
        if (!st.Positional.empty())
            throw ERelAsmError("operands of " + st.Keyword + " are given by name");
        // Fetched before the operands are read, so a command with no page to go to is reported as
        // such first.
        TRelBuffer& out = Current();
        TRelOperands operands;
        for (const auto& [name, v] : st.Named) {
            const TOperandSpec* spec = nullptr;
            for (const TOperandSpec& o : command->Operands)
                if (o.Name == name)
                    spec = &o;
            if (spec == nullptr)
                throw ERelAsmError(st.Keyword + " has no operand " + name);
            operands.emplace_back(name, Operand(*spec, v));
        }
        out.Command(*command, operands);
        // The assembler ends a page itself; an explicit EndPage ends it here.
        if (command->Code == EndPageCode && !FInTail)
            FFile.Pages.back().EndPage = false;
    }

    TRelOperand Operand(const TOperandSpec& spec, const TAsmValue& v)
    {
        switch (spec.Kind) {
        case TOperandKind::Byte:
        case TOperandKind::Int16:
        case TOperandKind::Int32:
        case TOperandKind::Color:
            // Sets no limit by operand kind: any whole number that fits int64 passes this step,
            // also for Byte and Int16.
            return IntegerOf(v, INT64_MIN, INT64_MAX);
        case TOperandKind::Float:
            return NumberOf(v);
        case TOperandKind::Text:
            return TextOf(v);
        case TOperandKind::ValueText:
            return ValueTextOf(v);
        case TOperandKind::Graphic:
        case TOperandKind::Pattern:
            return GraphicOf(v);
        case TOperandKind::Rect: {
            if (v.K != TAsmValue::Tuple || v.Items.size() != 4)
                throw ERelAsmError("a rectangle is written (left, top, right, bottom)");
            TRelRectValue r{};
            for (size_t i = 0; i < 4; ++i)
                r[i] = NumberOf(v.Items[i]);
            return r;
        }
        case TOperandKind::Points: {
            // An empty list is accepted and gives no points; two points are written [(0, 0) (10,
            // 5)].
            if (v.K != TAsmValue::List)
                throw ERelAsmError("points are written [(x, y) ...]");
            TRelPoints points;
            for (const TAsmValue& p : v.Items) {
                if (p.K != TAsmValue::Tuple || p.Items.size() != 2)
                    throw ERelAsmError("a point is written (x, y)");
                points.emplace_back(NumberOf(p.Items[0]), NumberOf(p.Items[1]));
            }
            return points;
        }
        case TOperandKind::Data:
            return DataOf(v);
        }
        // Reached for an operand kind that has no case above; a new TOperandKind needs one there
        // before its operands can be written in a source.
        throw ERelAsmError("unsupported operand");
    }

    static const TAsmValue& Single(const TStatement& st)
    {
        if (st.Positional.size() != 1 || !st.Named.empty())
            throw ERelAsmError(st.Keyword + " takes one value");
        return st.Positional[0];
    }

    static double NumberOf(const TAsmValue& v)
    {
        if (v.K != TAsmValue::Number)
            throw ERelAsmError("number expected");
        return v.Num;
    }

    // Both bounds are included. Values travel as doubles, so whole numbers are exact up to 2^53.
    // The bound INT64_MAX itself becomes 2^63 as a double, which is why comparing with hi is not
    // enough.
    static int64_t IntegerOf(const TAsmValue& v, int64_t lo, int64_t hi)
    {
        if (v.K != TAsmValue::Number || !v.Integer)
            throw ERelAsmError("whole number expected, found " + (v.Str.empty() ? "a value" : v.Str));
        // 2^63 is the first double above every int64: refuse it before the
        // conversion, which would overflow.
        constexpr double TwoTo63 = 9223372036854775808.0;
        if (v.Num < static_cast<double>(lo) || v.Num > static_cast<double>(hi) || v.Num >= TwoTo63)
            throw ERelAsmError("number out of range: " + v.Str);
        return static_cast<int64_t>(v.Num);
    }

    static std::string TextOf(const TAsmValue& v)
    {
        if (v.K != TAsmValue::Text)
            throw ERelAsmError("quoted text expected");
        return v.Str;
    }

    static std::string WordOf(const TAsmValue& v)
    {
        if (v.K != TAsmValue::Word)
            throw ERelAsmError("name expected");
        return v.Str;
    }

    // A word refers to a label, a whole number to an absolute position. Whether the label exists
    // is not checked here.
    static TRelRef RefOf(const TAsmValue& v)
    {
        if (v.K == TAsmValue::Word)
            return TRelRef::At(v.Str);
        return TRelRef::Absolute(IntegerOf(v, INT32_MIN, INT32_MAX));
    }

    std::vector<uint8_t> FileBytes(const std::string& name) const
    {
        // Names that do not start with a slash are taken from the source's folder, so the result
        // does not depend on where the tool is started.
        std::string path = !name.empty() && name[0] == '/' ? name : FBaseDir + "/" + name;
        std::ifstream f(path, std::ios::binary);
        if (!f)
            throw ERelAsmError("cannot read \"" + path + "\"");
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
    }

    std::vector<uint8_t> DataOf(const TAsmValue& v) const
    {
        if (v.K == TAsmValue::Text)
            return std::vector<uint8_t>(v.Str.begin(), v.Str.end());
        if (v.K != TAsmValue::Block)
            throw ERelAsmError("data is a text or {hex=...} or {file=...}");
        std::vector<uint8_t> out;
        // Each field replaces the bytes of the one before, so hex and file do not add up; an empty
        // block gives no data.
        for (const auto& [key, f] : v.Fields) {
            if (key == "hex")
                out = HexBytes(TextOf(f));
            else if (key == "file")
                out = FileBytes(TextOf(f));
            else
                throw ERelAsmError("unknown data field " + key);
        }
        return out;
    }

    TRelGraphic GraphicOf(const TAsmValue& v) const
    {
        if (v.K != TAsmValue::Block)
            throw ERelAsmError("a graphic is written {kind=... file=...|hex=...|at=...}");
        TRelGraphic g;
        int64_t kind = 1;
        for (const auto& [key, f] : v.Fields) {
            if (key == "kind") kind = IntegerOf(f, 0, 255);
            else if (key == "hex") g.Data = HexBytes(TextOf(f));
            else if (key == "file") g.Data = FileBytes(TextOf(f));
            else if (key == "at") g.Elsewhere = RefOf(f);
            else if (key == "size") g.Size = static_cast<int32_t>(IntegerOf(f, INT32_MIN, INT32_MAX));
            else throw ERelAsmError("unknown graphic field " + key);
        }
        // Done after the loop so that kind and at may come in either order. {at=logo} has the
        // default kind 1 and gets 1 | 128 = 129; a kind already above 128 stays as written.
        g.KindByte = static_cast<uint8_t>(g.Elsewhere && kind <= 128 ? kind | 128 : kind);
        // Only a kind byte above 128 says "elsewhere": 128 itself is inline
        // data of kind 0, so a position after it would be read as a size.
        if (g.Elsewhere && g.KindByte == 128)
            throw ERelAsmError("a graphic stored elsewhere needs a kind from 1 to 127");
        return g;
    }

    static TRelValueText ValueTextOf(const TAsmValue& v)
    {
        TRelValueText t;
        if (v.K == TAsmValue::Text) {
            t.Text = v.Str;
            return t;
        }
        if (v.K != TAsmValue::Block)
            throw ERelAsmError("a value text is a text or {ref=...}");
        // The block form can set a reference, a text and the two byte-sized numbers independently;
        // fields not written keep the defaults of TRelValueText.
        for (const auto& [key, f] : v.Fields) {
            if (key == "ref") t.Ref = RefOf(f);
            else if (key == "text") t.Text = TextOf(f);
            else if (key == "capacity") t.Capacity = static_cast<int>(IntegerOf(f, 0, 255));
            else if (key == "length") t.LengthByte = static_cast<int>(IntegerOf(f, 0, 255));
            else throw ERelAsmError("unknown value text field " + key);
        }
        return t;
    }

    std::string FBaseDir;
    TRelFile FFile;
    bool FInTail = false;
};

} // namespace

// Relative file names in the source are resolved against baseDir. Each call has its own
// TAssembler, so nothing carries over between sources.
TRelFile AssembleRel(std::string_view source, const std::string& baseDir)
{
    return TAssembler(baseDir).Run(source);
}

TRelFile AssembleRelFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    if (!f)
        throw ERelAsmError("cannot read \"" + path + "\"");
    std::stringstream ss;
    ss << f.rdbuf();
    size_t slash = path.find_last_of('/');
    // "reports/a.relasm" gives "reports", and a bare name gives the current folder. For a file
    // directly under the root the folder is empty, and FileBytes adds the slash back.
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    try {
        return AssembleRel(ss.str(), dir);
    } catch (const ERelAsmError& e) {
        throw ERelAsmError(path + ": " + e.what());
    }
}
