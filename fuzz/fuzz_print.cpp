// A whole report file printed as the command line's print does it: the
// print command over its first pages, through the process's printer
// device, onto a stand-in printer whose finished documents (PDF files at
// the printer's resolution, one per paper source) are read back and
// dropped instead of reaching a scheduler. A document handed over that is
// not a whole PDF is a finding. Questions are answered No, so a file the
// header names is never written: the pages go to the printer.
#include <QByteArray>
#include <QIODevice>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "devices/printer/print_document.h"
#include "devices/printer/printer_capabilities.h"
#include "devices/printer_device.h"
#include "devices/shared_device.h"
#include "fuzz_gui.h"
#include "platform/base/ui_services.h"
#include "platform/io/memory_stream.h"
#include "report/file_printer.h"
#include "report/file_printer_decode_image.h"
#include "report/print_command.h"

namespace {

constexpr int32_t kMaxPages = 8;

// Says nothing, answers No, chooses nothing.
class TQuietUI : public TUIServices {
public:
    TMsgResult MessageBox(const std::string&, const std::string&, TMsgIcon, TMsgButtons) override
    {
        return TMsgResult::No;
    }
    void ShowError(const std::string&) override {}
    void PushBusyCursor() override {}
    void PopCursor() override {}
    void ProcessMessages() override {}
    int ScreenPixelsPerInch() override { return 96; }
    bool RunPrintDialog(TPrintDialogRequest&) override { return false; }
};

TPrinterMedia Media(const char* keyword, uint16_t code, double width, double length)
{
    return TPrinterMedia{keyword, keyword, code, width, length, 4, 4, 4, 4};
}

// An office printer at a low resolution (the pages are vectors; pictures
// and patterns are drawn at this resolution): two sizes, custom sizes, two
// trays, both sides, colour, and raw documents taken.
std::shared_ptr<const TPrinterCapabilities> StandInCapabilities()
{
    auto caps = std::make_shared<TPrinterCapabilities>();
    caps->Dpi = 100;
    caps->Duplex = true;
    caps->RawDocuments = true;
    caps->MaxCopies = 99;
    caps->Media = {Media("Letter", 1, 215.9, 279.4), Media("A4", 9, 210, 297)};
    caps->Sources = {{"Tray1", "Tray 1", 0}, {"Tray2", "Tray 2", 0}};
    caps->CustomSizes = true;
    caps->CustomMinWidthMm = 50;
    caps->CustomMinLengthMm = 50;
    caps->CustomMaxWidthMm = 600;
    caps->CustomMaxLengthMm = 1200;
    caps->DefaultMedia = 0;
    caps->DefaultSource = 0;
    caps->AssignCodes();
    return caps;
}

// What the scheduler would have been sent, read to its end and dropped.
void Discard(TPrintDocument& document)
{
    for (const std::unique_ptr<TPrintDocument::TRun>& run : document.Runs()) {
        if (!run->File || run->Pages == 0)
            continue;
        QIODevice& file = *run->File;
        if (!file.seek(0))
            __builtin_trap();
        const QByteArray pdf = file.readAll();
        if (!pdf.startsWith("%PDF-") || !pdf.trimmed().endsWith("%%EOF"))
            __builtin_trap();  // a document handed over that is not whole
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    MakeFuzzGuiApplication();
    InstallUI(std::make_unique<TQuietUI>());
    TRPPrinterDevice* printer = SharedPrinterDevice();
    if (printer == nullptr)
        std::abort();
    printer->UseStandIn({"Stand-in", StandInCapabilities(), Discard});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TMemoryStream stream(std::vector<uint8_t>(data, data + size));
    try {
        TFilePrinter report;
        report.OnDecodeImage = FilePrinterDecodeImage;
        report.SetStreamMode(smUser);
        report.Stream = &stream;
        // Pages 1 to kMaxPages once each, whatever copies the header asks.
        report.FirstPage = 1;
        report.LastPage = kMaxPages;
        report.SetCopies(1);
        report.SetCollate(false);
        TPrintCommand command(report, TCopyCount::Exact);
        command.Run(kMaxPages);
    } catch (const std::exception&) {
        // Damaged input ends with an exception; that is the expected outcome.
    }
    return 0;
}
