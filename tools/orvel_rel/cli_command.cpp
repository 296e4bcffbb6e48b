#include "orvel_rel/cli_command.h"

#include <algorithm>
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
    std::vector<TCliCommand> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const TCliCommand& a, const TCliCommand& b) { return a.Name < b.Name; });
    return sorted;
}

const TCliCommand* FindCliCommand(std::string_view name)
{
    for (const TCliCommand& c : Registry())
        if (c.Name == name)
            return &c;
    return nullptr;
}

TOpenedReport OpenReport(const std::string& fileName)
{
    TOpenedReport opened;
    // A device of our own makes the header read as for render output.
    opened.Device = std::make_unique<TRPBaseDevice>();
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
    if (const std::optional<TOpenFailure>& failure = report.OpenFailure()) {
        opening.Explain(*failure);
        throw ECliReported();
    }
    throw std::runtime_error("cannot read \"" + fileName + "\"");
}

TPageSession OpenSession(const std::string& fileName, const TRenderRequest& request, TPageCarry carry)
{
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
    const float f = static_cast<float>(value);
    auto r = std::to_chars(buffer, buffer + sizeof buffer, f);
    return std::string(buffer, r.ptr);
}

std::string QuoteText(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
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
    return out + "\"";
}

std::string JsonText(std::string_view bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Bytes read as Windows Western text; one it leaves undefined
            // keeps its own value.
            const char32_t decoded = TCodePage::Get(1252).Decode(c);
            const char32_t u = decoded == 0xFFFD ? c : decoded;
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(u));
            out += hex;
        }
    }
    return out + "\"";
}
