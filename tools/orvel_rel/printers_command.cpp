// orvel-rel printers [--json]: the printers in the order the printer device
// lists them, the one it chooses by default marked, each with its paper
// sizes and trays (with the codes report files use for them), duplex,
// colour and collation, as the device sees them.
#include <ostream>
#include <string>
#include <vector>

#include "devices/device_list.h"
#include "devices/printer_device.h"
#include "orvel_rel/cli_command.h"

namespace {

// Takes a full snapshot of the printers before writing anything. RunPrinters checks the arguments,
// ReadPrinters walks a local device and fills one TPrinterFacts for each printer, and WriteText or
// WriteJson then works from that vector alone, so neither writer touches the device. The
// registration at the end ties RunPrinters to its command name.
constexpr const char* kUsage = "[--json]";

// Holds values of its own, because the device has moved on to other printers by the time these are
// written.
struct TPrinterFacts {
    std::string Name;
    bool Default = false;
    std::vector<std::pair<std::string, uint16_t>> Papers;
    std::vector<std::pair<std::string, uint16_t>> Trays;
    bool Duplex = false;
    bool Colour = false;
    bool Collate = false;
};

std::vector<std::pair<std::string, uint16_t>> Entries(const TDeviceList* list)
{
    std::vector<std::pair<std::string, uint16_t>> entries;
    // A null list gives an empty vector, which the text shows as "none" and the JSON as [].
    if (list) {
        for (const TDeviceList::Entry& e : *list)
            entries.emplace_back(e.Name, e.Code);
    }
    return entries;
}

// A device of its own, so that the listing changes no printer choice.
std::vector<TPrinterFacts> ReadPrinters()
{
    TRPPrinterDevice device;
    std::vector<TPrinterFacts> printers;
    // Leaves before a printer is chosen or the list is dereferenced; the caller sees an empty
    // vector.
    if (device.NoPrinters())
        return printers;
    // Taken before the loop, because the loop selects each printer in turn and so moves the
    // device's own choice.
    const int32_t chosen = device.EnsurePrinterChosen();
    const TDeviceList& list = *device.GetPrinterList();
    for (int32_t i = 0; i < list.Count(); ++i) {
        // The queries below take no index and answer for the selected printer, so this must come
        // first.
        device.SelectPrinterIndex(i);
        TPrinterFacts facts;
        facts.Name = list[i].Name;
        facts.Default = i == chosen;
        facts.Papers = Entries(device.GetPaperList());
        facts.Trays = Entries(device.GetBinList());
        facts.Duplex = device.CanDuplex();
        // Only a count of exactly 2 reads as no colour; a count of 16, say, gives true.
        facts.Colour = device.ContextColorCount() != 2;
        facts.Collate = device.CanCollate();
        printers.push_back(std::move(facts));
    }
    return printers;
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

void WriteText(std::ostream& out, const std::vector<TPrinterFacts>& printers)
{
    // Entries {"Letter", 1} and {"A4", 9} under "paper" give "  paper: Letter (1), A4 (9)".
    const auto named = [&](const char* what, const std::vector<std::pair<std::string, uint16_t>>& entries) {
        out << "  " << what << ":";
        for (size_t i = 0; i < entries.size(); ++i)
            out << (i ? ", " : " ") << entries[i].first << " (" << entries[i].second << ")";
        out << (entries.empty() ? " none\n" : "\n");
    };
    for (const TPrinterFacts& p : printers) {
        out << p.Name << (p.Default ? " (default)" : "") << "\n";
        named("paper", p.Papers);
        named("trays", p.Trays);
        out << "  duplex: " << YesNo(p.Duplex) << "\n"
            << "  colour: " << YesNo(p.Colour) << "\n"
            << "  collation: " << YesNo(p.Collate) << "\n";
    }
}

void WriteJson(std::ostream& out, const std::vector<TPrinterFacts>& printers)
{
    // No quotes are written around what JsonUtf8 returns, so it has to supply them; the code goes
    // out as a bare number.
    const auto named = [&](const std::vector<std::pair<std::string, uint16_t>>& entries) {
        out << "[";
        for (size_t i = 0; i < entries.size(); ++i)
            out << (i ? "," : "") << "{\"name\":" << JsonUtf8(entries[i].first) << ",\"code\":" << entries[i].second
                << "}";
        out << "]";
    };
    // With no printers the loop adds nothing and the result is still a whole document,
    // {"printers":[]}.
    out << "{\"printers\":[";
    for (size_t i = 0; i < printers.size(); ++i) {
        const TPrinterFacts& p = printers[i];
        out << (i ? "," : "") << "{\"name\":" << JsonUtf8(p.Name) << ",\"default\":" << (p.Default ? "true" : "false")
            << ",\"paper\":";
        named(p.Papers);
        out << ",\"trays\":";
        named(p.Trays);
        out << ",\"duplex\":" << (p.Duplex ? "true" : "false") << ",\"colour\":" << (p.Colour ? "true" : "false")
            << ",\"collation\":" << (p.Collate ? "true" : "false") << "}";
    }
    out << "]}\n";
}

int RunPrinters(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    if (!args.Operands().empty())
        throw EUsageError("printers takes no file");
    const std::vector<TPrinterFacts> printers = ReadPrinters();
    if (args.Has("json"))
        WriteJson(out, printers);
    else
        WriteText(out, printers);
    // Tested after writing, so --json still gets its empty list; the message goes to err and stays
    // out of that output.
    if (printers.empty()) {
        err << "orvel-rel printers: no printers are defined\n";
        return kExitFileError;
    }
    return kExitOk;
}

// The option name "json" must stay the same as the one RunPrinters asks for with args.Has.
const TCliRegistration reg({.Name = "printers",
                            .Usage = kUsage,
                            .Help = "  Lists the printers in the order the print system gives them, the default\n"
                                    "  one marked, each with its paper sizes and trays (with the codes report\n"
                                    "  files use for them), duplex, colour and collation.\n",
                            .Options = {{"json", 0, "", "the list as JSON"}},
                            .Run = RunPrinters,
                            .UsesPrinters = true});

} // namespace
