// The print dialog of the printer device, shown through the UI services
// with the selected printer and its settings record, and read back.
#include <algorithm>

#include "devices/printer/media_table.h"
#include "devices/printer/printer_capabilities.h"
#include "devices/printer_device.h"
#include "platform/base/print_dialog_request.h"
#include "platform/base/rounding.h"
#include "platform/base/ui_services.h"

namespace {

// The record's sheet in millimetres, portrait; 0 x 0 when it names none
// that is known.
void PaperOfRecord(const TDevMode& record, const TPrinterCapabilities* caps, TPrintSetup& setup)
{
    // A custom size counts only when both sides are positive: 2100 x 2970 tenths gives 210 x 297
    // mm. Otherwise the paper code decides.
    if (record.dmPaperSize == DMPAPER_USER && record.dmPaperWidth > 0 && record.dmPaperLength > 0) {
        setup.PaperWidthMm = record.dmPaperWidth / 10.0;
        setup.PaperLengthMm = record.dmPaperLength / 10.0;
        return;
    }
    const auto code = static_cast<uint16_t>(record.dmPaperSize);
    // The printer's own media come first, because custom codes given by AssignCodes have a meaning
    // only there. The cast above undoes the signed storage of codes over 32767. If neither lookup
    // knows the code, setup is left as it came.
    if (const TPrinterMedia* media = caps ? caps->MediaForCode(code) : nullptr) {
        setup.PaperWidthMm = media->WidthMm;
        setup.PaperLengthMm = media->LengthMm;
    } else if (const auto size = TMediaTable::PaperSizeForCode(code)) {
        setup.PaperWidthMm = size->WidthMm;
        setup.PaperLengthMm = size->LengthMm;
    }
}

// The paper code of a sheet the dialog chose: the table's, the printer's
// own, or a custom size.
void PaperIntoRecord(const TPrintSetup& setup, const TPrinterCapabilities* caps, TDevMode& record)
{
    // An unknown sheet leaves the record's paper and its presence bits as they were.
    if (setup.PaperWidthMm <= 0 || setup.PaperLengthMm <= 0)
        return;
    std::optional<uint16_t> code = TMediaTable::PaperCodeForSize(setup.PaperWidthMm, setup.PaperLengthMm);
    if (!code && caps) {
        for (const TPrinterMedia& media : caps->Media) {
            // Looks only at media the table has no code for, and allows less than 0.6 mm of
            // difference on each side. If the printer lists such a medium as 100 x 200 mm, a
            // dialog answer of 100.4 x 199.7 mm still gets its code.
            if (TMediaTable::PaperCodeForSize(media.WidthMm, media.LengthMm) == std::nullopt &&
                std::abs(media.WidthMm - setup.PaperWidthMm) < 0.6 &&
                std::abs(media.LengthMm - setup.PaperLengthMm) < 0.6)
                code = media.Code;
        }
    }
    if (code) {
        record.dmPaperSize = static_cast<int16_t>(*code);
        // The code alone names the sheet, so a custom size left from before is cleared.
        record.dmPaperWidth = record.dmPaperLength = 0;
    } else {
        record.dmPaperSize = DMPAPER_USER;
        // Stored in tenths of a millimetre within a signed 16-bit field: 123.4 mm gives 1234, and
        // 5000 mm is held at 32767.
        record.dmPaperWidth = static_cast<int16_t>(std::clamp(Round(setup.PaperWidthMm * 10), 1, INT16_MAX));
        record.dmPaperLength = static_cast<int16_t>(std::clamp(Round(setup.PaperLengthMm * 10), 1, INT16_MAX));
    }
    record.dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
}

// Holds a page number to an unsigned 16-bit range: -1 gives 0 and 70000 gives 65535.
int32_t Page16(int32_t page)
{
    return std::clamp(page, 0, 0xFFFF);
}

// The dialog's pages as the engine's page-selection text: a set of pages
// as it is, a reverse order as R after the pages it runs over.
std::string SelectionText(const TPrintDialogRequest& request)
{
    std::string pages;
    if (request.Pages == TPrintPages::Range)
        pages = !request.PageSet.empty() ? request.PageSet
                : request.Reverse ? std::to_string(request.FromPage) + "-" + std::to_string(request.ToPage)
                                  : std::string();
    if (!request.Reverse)
        return pages;
    return pages.empty() ? "R" : pages + ",R";
}

} // namespace

// Reads the selected printer and its record, so a printer has to be chosen beforehand;
// RunPrintDialog sees to that by requiring a context. Without a record the request carries no
// setup and one copy.
TPrintDialogRequest TRPPrinterDevice::MakeDialogRequest(const TRPPrintDialogOptions& options)
{
    TPrintDialogRequest request;
    const TDeviceList& printers = *GetPrinterList();
    for (const TDeviceList::Entry& entry : printers)
        request.Printers.push_back(entry.Name);
    request.Printer = SelDeviceName();
    request.AllowFile = options.HasFlag(pdAllowFile);
    request.FileDisabled = options.HasFlag(pdFileDisabled);
    request.AllowPages = options.HasFlag(pdAllowPages);
    request.AllowSelection = options.HasFlag(pdAllowSelection);
    request.Warn = options.HasFlag(pdWarn);
    request.Help = options.HasFlag(pdHelp);
    request.Pages = options.Range == rgSelection ? TPrintPages::Selection
                    : options.Range == rgPages   ? TPrintPages::Range
                                                 : TPrintPages::All;
    request.ToFile = options.ToFile;
    request.Collate = options.CollateCopies;
    request.FromPage = Page16(options.FromPage);
    request.ToPage = Page16(options.ToPage);
    request.MinPage = Page16(options.MinPage);
    request.MaxPage = Page16(options.MaxPage);
    request.Copies = FSettings ? FSettings->dmCopies : 1;
    if (FSettings) {
        TPrintSetup setup;
        setup.Landscape = FSettings->dmOrientation == 2;
        PaperOfRecord(*FSettings, FCapabilities.get(), setup);
        setup.Copies = FSettings->dmCopies;
        setup.Collate = FSettings->dmCollate == 1;
        // The record counts duplex modes from 1 and the dialog from 0, so long edge goes from 2 to
        // 1. Values outside 1 to 3 are shown as simplex.
        setup.Duplex = FSettings->dmDuplex >= 1 && FSettings->dmDuplex <= 3 ? FSettings->dmDuplex - 1 : 0;
        // The presence bits tell what the printer can do, as DefaultSettings sets them only for
        // supported features.
        setup.CanDuplex = (FSettings->dmFields & DM_DUPLEX) != 0;
        setup.CanCollate = (FSettings->dmFields & DM_COLLATE) != 0;
        request.Setup = setup;
    }
    return request;
}

void TRPPrinterDevice::TakeDialogAnswer(const TPrintDialogRequest& request, TRPPrintDialogOptions& options)
{
    // The record the dialog returns becomes the device's, and is kept when
    // the dialog's printer is loaded.
    if (request.Setup) {
        const TPrintSetup& setup = *request.Setup;
        TDevMode record = FSettings ? *FSettings : TDevMode{};
        record.dmOrientation = setup.Landscape ? 2 : 1;
        record.dmFields |= DM_ORIENTATION;
        PaperIntoRecord(setup, FCapabilities.get(), record);
        record.dmCopies = static_cast<int16_t>(std::clamp(setup.Copies, 1, INT16_MAX));
        record.dmFields |= DM_COPIES;
        record.dmCollate = setup.Collate ? 1 : 0;
        record.dmDuplex = static_cast<int16_t>(std::clamp(setup.Duplex, 0, 2) + 1);
        FSettings = std::make_unique<TDevMode>(record);
    } else {
        FSettings.reset();
    }
    FKeepSettings = true;
    SelectPrinterByName(request.Printer, true);

    options.ToFile = request.ToFile;
    options.Range = request.Pages == TPrintPages::Selection ? rgSelection
                    : request.Pages == TPrintPages::Range   ? rgPages
                                                            : rgAll;
    options.FromPage = Page16(request.FromPage);
    options.ToPage = Page16(request.ToPage);
    options.PageSelection = SelectionText(request);
    options.CopyCount = request.Copies > 1 ? request.Copies : (FSettings ? FSettings->dmCopies : 1);
    options.CollateCopies = request.Collate || (FSettings && FSettings->dmCollate == 1);
}

bool TRPPrinterDevice::RunPrintDialog(TRPPrintDialogOptions& options)
{
    // A dialog confirmed during a document would swap the running job's
    // record mid-document: it is refused before it shows.
    RequireNoDoc();
    // Chooses the default printer if none is selected yet, so that the request can carry its name
    // and settings.
    RequireContext(ckInfo);
    TPrintDialogRequest request = MakeDialogRequest(options);
    bool result = false;
    try {
        if (UI().RunPrintDialog(request)) {
            TakeDialogAnswer(request, options);
            result = true;
        }
    } catch (...) {
        // The record may already have been replaced when the exception came, so the context is
        // marked for a reset here as well.
        FSettingsDirty = true;
        throw;
    }
    // Also when cancelled: the next application resets the context.
    FSettingsDirty = true;
    return result;
}
