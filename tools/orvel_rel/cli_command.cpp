/*
 * Keeps the table of subcommands and the helpers they share for opening reports and printing
 * values. Commands enter the table through static objects, and lookups read it afterwards.
 * ReportInput turns an operand into a path that can be sought in, fit for OpenReport or
 * OpenSession; both show an open failure through the shared UI and then throw ECliReported, so
 * that it is not printed twice. The text helpers differ in their target (quoted text, JSON or
 * UTF-8) and in whether the bytes pass through a code page first.
 */
#include "orvel_rel/cli_command.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "devices/base_device.h"
#include "orvel_rel/cli_ui.h"
#include "platform/text/code_page.h"
#include "report/file_printer.h"
#include "report/file_printer_decode_image.h"
#include "report/report_open_error.h"

namespace {

std::vector<TCliCommand>& Registry()
{
    // Made on first use, because the order in which static objects of different source files are
    // built is not fixed: a command may register before a vector at namespace scope would exist.
    static std::vector<TCliCommand> commands;
    return commands;
}

} // namespace

TCliRegistration::TCliRegistration(const TCliCommand& command)
{
    Registry().push_back(command);
}

std::vector<TCliCommand> CliCommands()
{
    // Sorts a copy, so the registry's elements stay where pointers from FindCliCommand expect
    // them.
    std::vector<TCliCommand> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const TCliCommand& a, const TCliCommand& b) { return a.Name < b.Name; });
    return sorted;
}

// Answers null for an unknown name. The pointer leads into the registry's vector, so a later
// registration may invalidate it.
const TCliCommand* FindCliCommand(std::string_view name)
{
    for (const TCliCommand& c : Registry())
        if (c.Name == name)
            return &c;
    return nullptr;
}

namespace {

// Spooled inputs: anonymous files in memory, which vanish with the
// process however it ends, opened by name through /proc.
struct TSpooledInputs {
    // Held while an input is being copied as well, so two threads asking for the same pipe cannot
    // each drain a part of it.
    std::mutex Lock;
    // A pipe can be read only once; a repeated operand gets the copy already made.
    std::map<std::string, std::string> Files; // operand -> name of the copy
};

TSpooledInputs& Spooled()
{
    static TSpooledInputs spooled;
    return spooled;
}

// Copies the whole input and answers a /proc name for the copy. Writing leaves this descriptor's
// offset at the end, but opening the name gives a new one that starts at byte 0. The first error's
// text goes into `problem`, which stops both loops, and the descriptors are closed before the
// throw.
std::string Spool(const std::string& operand)
{
    const int from = operand == "-" ? STDIN_FILENO : open(operand.c_str(), O_RDONLY | O_CLOEXEC);
    if (from < 0)
        throw std::runtime_error("cannot read \"" + operand + "\": " + std::strerror(errno));
    const int to = memfd_create("orvel-rel-input", 0);
    std::string problem = to < 0 ? std::strerror(errno) : "";
    char buffer[65536];
    while (problem.empty()) {
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            // A signal that interrupts the read is no failure; the loop reads again.
            if (errno != EINTR)
                problem = std::strerror(errno);
            continue;
        }
        // write may take less than it was offered: of 65536 bytes with 40000 written, the next
        // round offers the 25536 from buffer + 40000.
        for (ssize_t done = 0; done < n && problem.empty();) {
            const ssize_t w = write(to, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno != EINTR)
                problem = std::strerror(errno);
            done += w > 0 ? w : 0;
        }
    }
    // Standard input was not opened here and is left open.
    if (from != STDIN_FILENO)
        close(from);
    if (!problem.empty()) {
        if (to >= 0)
            close(to);
        throw std::runtime_error("cannot read " + InputName(operand) + ": " + problem);
    }
    // Kept open for the life of the process: the name is the descriptor's.
    return "/proc/self/fd/" + std::to_string(to);
}

} // namespace

std::string InputName(const std::string& operand)
{
    return operand == "-" ? "standard input" : operand;
}

std::string ReportInput(const std::string& operand)
{
    struct stat st {};
    // Missing files, regular files and directories keep their name; only the rest, such as a FIFO
    // or a device, is copied.
    if (operand != "-" && (stat(operand.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return operand; // the reader names what is wrong with it
    TSpooledInputs& spooled = Spooled();
    std::lock_guard guard(spooled.Lock);
    auto it = spooled.Files.find(operand);
    // If Spool throws, nothing is entered, and a later call tries the operand again.
    if (it == spooled.Files.end())
        it = spooled.Files.emplace(operand, Spool(operand)).first;
    return it->second;
}

TOpenedReport OpenReport(const std::string& fileName)
{
    TOpenedReport opened;
    // A device of our own makes the header read as for render output.
    opened.Device = std::make_unique<TRPBaseDevice>();
    // The report gets a plain pointer to the device. TOpenedReport declares Device first, so on
    // destruction the report goes before the device it points to.
    opened.Report = std::make_unique<TFilePrinter>(opened.Device.get());
    opened.Report->SetStreamMode(smFile);
    opened.Report->FileName = fileName;
    LoadReportHeader(*opened.Report, fileName, false);
    return opened;
}

void LoadReportHeader(TFilePrinter& report, const std::string& fileName, bool navigate)
{
    TCliUI::TOpening opening(CliUI());
    if (navigate)
        report.StartNavigation();
    else
        report.LoadHeader();
    if (report.HeaderLoaded)
        return;
    // With a recorded failure the UI explains it and ECliReported keeps main quiet; without one,
    // the plain exception below carries the message to main.
    if (const std::optional<TOpenFailure>& failure = report.OpenFailure()) {
        opening.Explain(*failure);
        throw ECliReported();
    }
    throw std::runtime_error("cannot read \"" + fileName + "\"");
}

std::string PageBeyondLast(int32_t page, int32_t pageCount)
{
    return "page " + std::to_string(page) + " is beyond the last page (the file has " + std::to_string(pageCount) +
           (pageCount == 1 ? " page)" : " pages)");
}

TPageSession OpenSession(const std::string& fileName, const TRenderRequest& request, TPageCarry carry)
{
    // Declared outside the try block so that it still exists when the handler calls Explain.
    TCliUI::TOpening opening(CliUI());
    try {
        return TPageSession(fileName, request, FilePrinterDecodeImage, carry);
    } catch (const EReportOpenError& e) {
        if (!e.Failure())
            throw std::runtime_error("cannot read \"" + fileName + "\"");
        opening.Explain(*e.Failure());
        throw ECliReported();
    }
}

std::string FormatFloat(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    char buffer[64];
    // Narrowed first so that the shortest form is a float's: 0.1f held in a double prints as 0.1
    // rather than 0.10000000149011612. That form is far shorter than the buffer, so r.ec is not
    // consulted.
    const float f = static_cast<float>(value);
    auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

namespace {

// One byte of a quoted text: escaped unless it is printable ASCII.
void AppendQuotedByte(std::string& out, unsigned char c)
{
    switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case '\r': out += "\\r"; break;
    default:
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
}

void AppendJsonChar(std::string& out, char32_t c)
{
    if (c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
    } else if (c >= 0x10000) {
        // Beyond U+FFFF JSON needs a surrogate pair. For U+1F600, v is 0xF600, giving 0xD83D and
        // 0xDE00; both are below 0x10000, so the recursion ends there.
        const char32_t v = c - 0x10000;
        AppendJsonChar(out, 0xD800 + (v >> 10));
        AppendJsonChar(out, 0xDC00 + (v & 0x3FF));
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
        out += hex;
    }
}

// Characters of stored text through a code page, each with its first byte.
template <typename F>
void ForEachDecoded(std::string_view bytes, int codePage, F each)
{
    for (const TCodePage::TChar& c : TCodePage::Get(codePage).DecodeText(bytes))
        each(c.Code, uint8_t(bytes[c.ByteIndex]));
}

} // namespace

std::string QuoteText(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes)
        AppendQuotedByte(out, c);
    return out + "\"";
}

std::string Utf8Text(std::string_view bytes, int codePage)
{
    std::string out;
    ForEachDecoded(bytes, codePage, [&](char32_t c, uint8_t) { TCodePage::AppendUtf8(out, c); });
    return out;
}

std::string QuoteText(std::string_view bytes, int codePage)
{
    std::string out = "\"";
    // Undefined bytes and controls keep their escaped byte.
    ForEachDecoded(bytes, codePage, [&](char32_t c, uint8_t byte) {
        // Below 0xA0 lie ASCII and both control ranges. ASCII takes this way too, so that quotes
        // and backslashes get escaped, while 0xE9 decoded as é is written as UTF-8.
        if (c < 0xA0 || c == 0xFFFD)
            AppendQuotedByte(out, byte);
        else
            TCodePage::AppendUtf8(out, c);
    });
    return out + "\"";
}

std::string JsonText(std::string_view bytes, int codePage)
{
    std::string out = "\"";
    // An undefined byte keeps its own value.
    ForEachDecoded(bytes, codePage, [&](char32_t c, uint8_t byte) {
        AppendJsonChar(out, c == 0xFFFD ? char32_t(byte) : c);
    });
    return out + "\"";
}

namespace {

// A JSON string literal; bytes from 0x80 are Windows Western text, or with
// utf8 passed on as they are.
std::string JsonString(std::string_view bytes, bool utf8)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if ((c >= 0x20 && c < 0x7F) || (utf8 && c >= 0x80)) {
            out += static_cast<char>(c);
        } else {
            // Western bytes decoded; one the page leaves undefined keeps
            // its own value.
            const char32_t decoded = c < 0x80 ? c : TCodePage::Get(1252).Decode(c);
            const char32_t u = decoded == 0xFFFD ? c : decoded;
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    return out + "\"";
}

} // namespace

std::string JsonText(std::string_view bytes)
{
    return JsonString(bytes, false);
}

// Bytes from 0x80 are copied unexamined, so the text must already be valid UTF-8.
std::string JsonUtf8(std::string_view text)
{
    return JsonString(text, true);
}
