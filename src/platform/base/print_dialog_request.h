#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Which pages the print dialog was left at.
enum class TPrintPages : uint8_t { All, Selection, Range };

// A printer's settings as the print dialog shows and changes them.
struct TPrintSetup {
    bool Landscape = false;
    // The portrait sheet; 0 when the printer's record names none.
    double PaperWidthMm = 0;
    double PaperLengthMm = 0;
    int32_t Copies = 1;
    bool Collate = false;
    // 0 one-sided, 1 long edge, 2 short edge.
    int32_t Duplex = 0;
    bool CanDuplex = false;
    bool CanCollate = false;
};

// What the print dialog is given and what it hands back: the printer, the
// pages, the copies and the chosen printer's settings. A plain value, so
// that the layers below the window need no dialog of their own.
struct TPrintDialogRequest {
    std::vector<std::string> Printers;
    std::string Printer;

    bool AllowFile = false;    // a print-to-file printer may be offered
    bool FileDisabled = false; // offered but not choosable
    bool AllowPages = false;
    bool AllowSelection = false;
    bool Warn = false;         // warn when there is no default printer
    bool Help = false;
    int32_t MinPage = 0, MaxPage = 0;
    int32_t FromPage = 0, ToPage = 0;
    TPrintPages Pages = TPrintPages::All;
    // Out: pages chosen as a set that is no single run ("2,4", "1-3,7"),
    // the runs ascending, written as the dialog's page field takes them;
    // empty when the pages are the range FromPage ... ToPage.
    std::string PageSet;
    // Out: the pages come out last page first.
    bool Reverse = false;
    bool ToFile = false;
    int32_t Copies = 1;
    bool Collate = false;

    // None: the printer has no settings record (in), or the dialog gave
    // none back (out).
    std::optional<TPrintSetup> Setup;
};
