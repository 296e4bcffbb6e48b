// orvel-rel dump FILE [--page N] [--json] [--raw]: the header and each
// page's commands with their operands, read with the command table. Texts
// appear as the reader returns them, macros expanded as of the moment the
// dump runs, and named values are defined as the pages are read in order,
// so later texts can show them; --raw shows texts exactly as stored.
// A damaged page ends the dump: the commands read before the damage are
// shown, then the error.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "engine/date_time_format.h"
#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "orvel_rel/header_fields.h"
#include "platform/base/exceptions.h"
#include "platform/io/stream.h"
#include "platform/text/code_page.h"
#include "report/command_table.h"
#include "report/file_printer.h"

namespace {

struct TDumpOptions {
    std::string FileName;
    int32_t Page = 0; // 0 = every page
    bool Json = false;
    bool Raw = false; // texts as stored, macro codes included
};

// Texts are decoded with the code page of the font in force, as drawing
// decodes them; the header's texts and those before any font with the
// system's ANSI code page.
struct TTextState {
    int CodePage = TCodePage::SystemAnsi();
};

// JSON has no NaN or infinity: such a value is null.
std::string JsonFloat(double v)
{
    return std::isfinite(v) ? FormatFloat(v) : "null";
}

// Writes one operand in the text form (name=value) or as JSON.
class TOperandWriter {
public:
    TOperandWriter(std::ostream& out, bool json, bool raw, int codePage)
        : FOut(out), FJson(json), FRaw(raw), FCodePage(codePage)
    {
    }

    void Name(std::string_view name)
    {
        if (FJson)
            FOut << (FFirst ? "" : ",") << '"' << name << "\":";
        else
            FOut << ' ' << name << '=';
        FFirst = false;
    }
    void Integer(int64_t v) { FOut << v; }
    void Color(int32_t v)
    {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(v));
        if (FJson)
            FOut << static_cast<uint32_t>(v);
        else
            FOut << hex;
    }
    void Float(double v) { FOut << (FJson ? JsonFloat(v) : FormatFloat(v)); }
    void Text(const std::string& s)
    {
        if (FRaw)
            FOut << (FJson ? JsonText(s) : QuoteText(s));
        else
            FOut << (FJson ? JsonText(s, FCodePage) : QuoteText(s, FCodePage));
    }
    void Floats(const std::vector<double>& values, bool pairs)
    {
        FOut << (pairs ? "[" : (FJson ? "[" : "("));
        for (size_t i = 0; i < values.size(); ++i) {
            if (pairs && i % 2 == 0)
                FOut << (i > 0 ? (FJson ? "," : " ") : "") << (FJson ? "[" : "(");
            else if (i > 0)
                FOut << ", ";
            Float(values[i]);
            if (pairs && i % 2 == 1)
                FOut << (FJson ? "]" : ")");
        }
        FOut << (pairs ? "]" : (FJson ? "]" : ")"));
    }
    void Graphic(const TGraphicBlock& g)
    {
        if (FJson) {
            FOut << "{\"kind\":" << int(g.Kind()) << ",\"elsewhere\":" << (g.Elsewhere() ? "true" : "false");
            if (g.Elsewhere())
                FOut << ",\"position\":" << g.Position;
            FOut << ",\"size\":" << g.Data.size() << "}";
        } else {
            FOut << "{kind=" << int(g.Elsewhere() ? g.Kind() : g.KindByte);
            if (g.Elsewhere())
                FOut << " at=" << g.Position;
            FOut << " size=" << g.Data.size() << "}";
        }
    }
    void DataSize(size_t size)
    {
        if (FJson)
            FOut << "{\"size\":" << size << "}";
        else
            FOut << "{size=" << size << "}";
    }

private:
    std::ostream& FOut;
    bool FJson;
    bool FRaw;
    int FCodePage;
    bool FFirst = true;
};

std::vector<double> ReadFloats(TFilePrinter& r, int64_t count)
{
    // Each float takes four bytes: refuse a count the stream cannot hold.
    if (count > r.Stream->Remaining() / 4)
        throw EReadError();
    std::vector<double> values;
    values.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        values.push_back(r.ReadFloat());
    return values;
}

// Reads one command's operands and writes them as it goes; returns false
// after the end-of-page command.
bool DumpCommandInto(TFilePrinter& r, std::ostream& out, const TDumpOptions& o, bool firstCommand,
                     TTextState& text)
{
    const bool json = o.Json;
    const uint8_t code = r.ReadByte();
    const TCommandSpec* command = FindCommand(code);
    if (command == nullptr || code == PageRecordCode)
        throw EReportError("Unexpected code found in report file.");
    if (json)
        out << (firstCommand ? "" : ",") << "{\"code\":" << int(code) << ",\"name\":\""
            << command->Name << "\",\"operands\":{";
    else
        out << "  " << command->Name;
    TOperandWriter w(out, json, o.Raw, text.CodePage);
    int64_t previous = 0;
    std::string namedValueName;
    for (const TOperandSpec& op : command->Operands) {
        if (!OperandPresent(op, r.FileVersion))
            continue;
        if (op.Kind == TOperandKind::Pattern && previous == 0)
            continue;
        w.Name(op.Name);
        switch (op.Kind) {
        case TOperandKind::Byte:
            w.Integer(previous = r.ReadByte());
            if (op.Name == std::string_view("Charset"))
                text.CodePage = TCodePage::ForCharset(uint8_t(previous));
            break;
        case TOperandKind::Int16: w.Integer(previous = r.ReadInt16()); break;
        case TOperandKind::Int32: w.Integer(previous = r.ReadInt32()); break;
        case TOperandKind::Color: w.Color(r.ReadInt32()); break;
        case TOperandKind::Float: w.Float(r.ReadFloat()); break;
        case TOperandKind::Text: {
            std::string text = o.Raw ? r.ReadRawText() : r.ReadText();
            if (command->Code == 37)
                namedValueName = text;
            w.Text(text);
            break;
        }
        case TOperandKind::ValueText: {
            std::string value = r.ReadValueText();
            r.SetNamedValue(namedValueName, value);
            w.Text(value);
            break;
        }
        case TOperandKind::Graphic:
        case TOperandKind::Pattern: w.Graphic(r.ReadGraphicBlock()); break;
        case TOperandKind::Rect: w.Floats(ReadFloats(r, 4), false); break;
        case TOperandKind::Points:
            if (previous < -1)
                throw EReportError("Invalid point count in report file.");
            w.Floats(ReadFloats(r, 2 * (previous + 1)), true);
            break;
        case TOperandKind::Data:
            if (previous < 0)
                throw EReportError("Negative data size in report file.");
            w.DataSize(r.ReadBytes(previous).size());
            break;
        }
    }
    out << (json ? "}}" : "\n");
    return code != EndPageCode;
}

// Reads one command's operands and writes them, the whole command or
// nothing; returns false after the end-of-page command.
bool DumpCommand(TFilePrinter& r, std::ostream& out, const TDumpOptions& o, bool firstCommand,
                 TTextState& text)
{
    std::ostringstream command;
    const bool more = DumpCommandInto(r, command, o, firstCommand, text);
    out << command.str();
    return more;
}

void DumpHeaderFields(TFilePrinter& r, std::ostream& out, bool raw)
{
    const THeaderFields h = ReadHeaderFields(r, raw);
    out << "header PageCount=" << h.PageCount << " Reserved1=" << h.Reserved1 << " Reserved2=" << h.Reserved2
        << " Orientation=" << h.Orientation;
    if (h.HasJobSettings)
        out << " PaperSource=" << h.PaperSource << " Collate=" << h.Collate << " Duplex=" << h.Duplex;
    out << " Copies=" << h.Copies << " PaperSize=" << h.PaperSize << " PaperWidth=" << h.PaperWidth
        << " PaperLength=" << h.PaperLength;
    // As the reader hands it on: macro-expanded like every text.
    out << " OutputFile="
        << (raw ? QuoteText(h.OutputFile) : QuoteText(h.OutputFile, TCodePage::SystemAnsi()))
        << "\n";
}

TDumpOptions ParseOptions(const TCliArgs& args)
{
    TDumpOptions o;
    o.Json = args.Has("json");
    o.Raw = args.Has("raw");
    o.Page = args.Number("page", 1, 65535, 0);
    if (args.Operands().size() != 1)
        throw EUsageError("dump needs one report file");
    o.FileName = args.Operands()[0];
    return o;
}

// Writes the header and the pages into doc.
void DumpDocument(TFilePrinter& r, const TDumpOptions& o, std::ostream& doc, std::ostream& err)
{
    const int32_t count = r.PageCount;
    if (o.Json) {
        doc << "{\"version\":" << r.FileVersion << ",\"title\":"
            << (o.Raw ? JsonText(r.Title) : JsonText(r.Title, TCodePage::SystemAnsi()))
            << ",\"pages\":[";
    } else {
        doc << "version: " << r.FileVersion << "\ntitle: "
            << (o.Raw ? r.Title : Utf8Text(r.Title, TCodePage::SystemAnsi())) << "\npages: " << count
            << "\npage-size: " << FormatFloat(r.PageWidth) << " x " << FormatFloat(r.PageHeight) << "\n";
        std::ostringstream header; // the whole line or nothing
        DumpHeaderFields(r, header, o.Raw);
        doc << header.str();
    }
    r.StartNavigation();
    bool firstPage = true;
    TTextState text;
    const int32_t last = o.Page > 0 ? o.Page : count;
    for (int32_t p = 1; p <= last; ++p) {
        r.GotoPage(static_cast<uint16_t>(p));
        if (r.CurrentPage != p) {
            const std::string why = "page " + std::to_string(p) +
                                    " cannot be reached; the links end at page " +
                                    std::to_string(r.CurrentPage);
            if (o.Page > 0) // the page asked for is not there
                throw std::runtime_error(why);
            (void)err;
            CliUI().Write(why);
            break;
        }
        const bool shown = o.Page == 0 || p == o.Page;
        std::ostream discard(nullptr); // pages before the one asked for are read, not kept
        std::ostream& pageOut = shown ? static_cast<std::ostream&>(doc) : discard;
        if (o.Json)
            pageOut << (firstPage ? "" : ",") << "{\"number\":" << r.CurrentPage
                    << ",\"width\":" << JsonFloat(r.PageWidth) << ",\"height\":"
                    << JsonFloat(r.PageHeight) << ",\"commands\":[";
        else
            pageOut << "page Number=" << r.CurrentPage << " Width=" << FormatFloat(r.PageWidth)
                    << " Height=" << FormatFloat(r.PageHeight) << "\n";
        bool firstCommand = true;
        while (DumpCommand(r, pageOut, o, firstCommand, text))
            firstCommand = false;
        if (o.Json)
            pageOut << "]}";
        if (shown)
            firstPage = false;
    }
    if (o.Json)
        doc << "]}\n";
}

int DumpOne(const TDumpOptions& o, const std::string& input, std::ostream& out, std::ostream& err);

int RunDump(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    const TDumpOptions o = ParseOptions(args);
    return RunBatch({o.FileName}, 1, [&](const std::string& input) { return DumpOne(o, input, out, err); });
}

int DumpOne(const TDumpOptions& o, const std::string& input, std::ostream& out, std::ostream& err)
{
    TOpenedReport opened = OpenReport(ReportInput(input));
    TFilePrinter& r = *opened.Report;
    if (o.Page > 0 && o.Page > r.PageCount)
        throw std::runtime_error("page " + std::to_string(o.Page) + " does not exist; the file has " +
                                 std::to_string(r.PageCount) + " pages");
    // Date and time macros show the moment of the dump, as a job started
    // now would.
    r.StartDateTime = DateTimeNow();
    // Streamed page by page, so memory does not grow with the file; on
    // damage, what was read before it has been written (JSON then ends
    // unclosed, with the error on standard error and exit 1).
    DumpDocument(r, o, out, err);
    return kExitOk;
}

const TCliRegistration reg({"dump", "FILE [--page N] [--json] [--raw]",
                            "  FILE      the report file (- for standard input)\n",
                            {{"page", 0, "N", "only page N (the pages before it are still read)"},
                             {"json", 0, "", "one JSON document instead of text"},
                             {"raw", 0, "", "texts exactly as stored, macro codes included"}},
                            RunDump});

} // namespace
