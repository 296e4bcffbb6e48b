#pragma once
#include <cstdint>
#include <string>

// Dialog features offered; bit numbers within TRPPrintDialogOptions::DialogFlags.
enum TRPPrintDialogFlag : uint8_t {
    pdAllowFile = 0,      // the print-to-file box is shown
    pdAllowPages = 1,     // a page range may be entered
    pdAllowSelection = 2, // printing the selection may be chosen
    pdWarn = 3,           // warn when there is no default printer
    pdHelp = 4,           // a help button is shown
    pdFileDisabled = 5,   // the print-to-file box is disabled
};

constexpr uint8_t PrintDialogFlag(TRPPrintDialogFlag flag)
{
    return static_cast<uint8_t>(1u << flag);
}

enum TRPPrintRange : uint8_t {
    rgAll = 0,
    rgSelection = 1,
    rgPages = 2,
};

// What the print dialog is offered and what the user chose in it.
struct TRPPrintDialogOptions {
    bool CollateCopies = false;
    int32_t CopyCount = 0;
    int32_t FromPage = 0;
    int32_t ToPage = 0;
    int32_t MinPage = 0;
    int32_t MaxPage = 0;
    uint8_t DialogFlags = 0; // set of TRPPrintDialogFlag, see PrintDialogFlag
    bool ToFile = false;
    TRPPrintRange Range = rgAll;
    // Out: the chosen pages as a page-selection text (numbers, runs a-c,
    // R for the reverse order); empty when Range and the pages say all.
    std::string PageSelection;

    bool HasFlag(TRPPrintDialogFlag flag) const { return (DialogFlags & PrintDialogFlag(flag)) != 0; }
};
