/*
 * Lists the print destinations, keeps one selected and answers measuring queries from a context
 * built on it when first needed. Selection goes from GetPrinterList through SelectPrinterIndex to
 * LoadPrinter, which reads the capabilities and default settings; RequireContext then makes an
 * information or output context from both. The bin, paper and font lists are cached for the
 * selected printer and dropped when it is released. The canvas draws on a sink the context owns,
 * so it is detached before a context is destroyed and attached again to the next one.
 */
#include "devices/printer_device.h"

#include <fontconfig/fontconfig.h>

#include <set>

#include "devices/printer/cups_destinations.h"
#include "devices/printer/printer_capabilities.h"
#include "devices/printer/printer_context.h"
#include "devices/printer/name_match.h"
#include "devices/printer_canvas.h"
#include "devices/shared_device.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/ui_services.h"
#include "platform/base/rounding.h"

namespace {

// Custom paper extents in tenths of a millimetre, as a driver answers.
TPoint TenthsMm(double widthMm, double lengthMm)
{
    // An A4 sheet of 210 by 297 mm gives 2100 by 2970.
    return TPoint{Round(widthMm * 10), Round(lengthMm * 10)};
}

// The scalable faces fontconfig offers, which a PDF can embed, by name.
void AddEmbeddableFaces(TDeviceList& list)
{
    FcPattern* pattern = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    // Fonts that share a family name collapse into one entry here, and the list comes out sorted
    // by name.
    std::set<std::string> names;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        // Only a font's first family name is taken. The text belongs to the pattern, so it is
        // copied into the set before the font set is destroyed.
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family)
            names.insert(reinterpret_cast<const char*>(family));
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const std::string& name : names)
        list.Add(name);
}

} // namespace

TRPPrinterDevice::TRPPrinterDevice()
{
    // Querying the resolution lists the printers and chooses the default.
    // A default printer that vanished since it was listed has no context:
    // the device then starts with no page rather than not at all.
    try {
        ResetPageSize();
    } catch (const EReportError&) {
        FPageWidthPx = FPageHeightPx = 0;
    }
}

void TRPPrinterDevice::UseStandIn(TStandIn standIn)
{
    // Checked before anything is changed, so a refusal leaves the present printer in place.
    RequireNoDoc();
    ReleasePrinter();
    // ReleasePrinter spares the record while FKeepSettings is set, so it is dropped here in either
    // case.
    FSettings.reset();
    FSettingsDirty = false;
    FStandIn = std::move(standIn);
    FPrinterItems.reset();
    FDefaultPrinter.clear();
    // ReleasePrinter resets the index only when there was a settings record. A negative index
    // makes EnsurePrinterChosen select afresh.
    FSelIndex = -2;
    FNoPrintersCache = false;
    ResetPageSize();
}

TRPPrinterDevice::~TRPPrinterDevice()
{
    // An open document is abandoned: nothing is submitted and its files
    // are removed.
    if (InJob) {
        // An exception leaving a destructor would end the program, so a failing cancel is
        // swallowed and the teardown goes on.
        try {
            CancelDoc();
        } catch (...) {
        }
    }
    if (FPrinterCanvas)
        FPrinterCanvas->SetSink(nullptr);
    FContext.reset();
}

TCanvas* TRPPrinterDevice::GetDrawCanvas()
{
    if (!FPrinterCanvas)
        FPrinterCanvas = std::make_unique<TRPPrinterCanvas>(*this);
    return FPrinterCanvas.get();
}

// ---- printers ------------------------------------------------------------

const TDeviceList* TRPPrinterDevice::GetPrinterList()
{
    // Built once, in the scheduler's order, and kept for the device's life.
    if (!FPrinterItems) {
        auto list = std::make_unique<TDeviceList>();
        if (FStandIn) {
            list->Add(FStandIn->Name, 0, std::make_unique<TRPDeviceItem>(FStandIn->Name, std::nullopt, std::nullopt));
            FDefaultPrinter = FStandIn->Name;
            FPrinterItems = std::move(list);
            return FPrinterItems.get();
        }
        const TCupsDestinations::TList dests = TCupsDestinations::Read();
        // Without a print system there are no printers, as without a
        // scheduler; the reason is said once, with the list.
        if (!dests.Problem.empty())
            UI().ShowError(TransText("The print system cannot be used: " + dests.Problem));
        for (const std::string& name : dests.Names)
            list->Add(name, 0, std::make_unique<TRPDeviceItem>(name, std::nullopt, std::nullopt));
        // An empty name stands for no marked default; SelectPrinterIndex then falls back to the
        // last printer.
        FDefaultPrinter = dests.DefaultIndex >= 0 ? dests.Names[static_cast<size_t>(dests.DefaultIndex)] : "";
        FPrinterItems = std::move(list);
    }
    return FPrinterItems.get();
}

bool TRPPrinterDevice::NoPrinters()
{
    // The order matters: an empty list answers before a selection is tried, and the last test
    // really selects a printer. Once true, the answer is kept until SelectPrinterIndex or
    // UseStandIn clears it.
    const bool none = FNoPrintersCache || GetPrinterList()->Count() == 0 || EnsurePrinterChosen() < 0;
    FNoPrintersCache = none;
    return none;
}

int32_t TRPPrinterDevice::EnsurePrinterChosen()
{
    if (FSelIndex < 0) {
        // SelectPrinterIndex returns at once when asked for the index already held, so the index
        // must differ from the -1 passed next.
        FSelIndex = -2;
        SelectPrinterIndex(-1);
    }
    return FSelIndex;
}

void TRPPrinterDevice::SelectPrinterIndex(int32_t n)
{
    RequireNoDoc();
    FNoPrintersCache = false;
    const int32_t count = GetPrinterList()->Count();
    // An index past the end is ignored without an error. A negative one passes even with an empty
    // list.
    if (n == FSelIndex || n >= count)
        return;
    if (n < 0) {
        // The scheduler's default destination; none marked, or one missing
        // from the list, gives the last printer.
        n = FDefaultPrinter.empty() ? -1 : FindPrinterItem(FDefaultPrinter, "", "");
        // With three printers and no usable default this gives 2; with none it gives -1, and
        // nothing is loaded.
        if (n < 0)
            n = count - 1;
    }
    if (n >= 0)
        LoadPrinter(n);
}

bool TRPPrinterDevice::SelectPrinterByName(const std::string& name, bool exact)
{
    RequireNoDoc();
    const TDeviceList& list = *GetPrinterList();
    const bool withPort = name.find(" on ") != std::string::npos;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const TRPDeviceItem& item = *list[i].Item;
        const std::string device = item.DeviceName.value_or("");
        // Items made by GetPrinterList have no port, so a queue named Office gives "Office on "
        // here.
        const std::string full = device + " on " + item.PortName.value_or("");
        // An exact match accepts the bare device name, or the full text if the name asked for
        // contains " on ". A loose match looks for the name anywhere in the full text, ignoring
        // case. The first hit in list order wins.
        const bool match = exact ? (withPort && name == full) || device == name
                                 : Upper(full).find(Upper(name)) != std::string::npos;
        if (match) {
            SelectPrinterIndex(i);
            return true;
        }
    }
    return false;
}

int32_t TRPPrinterDevice::FindPrinterItem(const std::string& device, const std::string&, const std::string&)
{
    const TDeviceList& list = *GetPrinterList();
    for (int32_t i = 0; i < list.Count(); ++i) {
        // The device name alone decides; driver and port are not looked at.
        if (EqualsIgnoringCase(list[i].Item->DeviceName.value_or(""), device))
            return i;
    }
    return -1;
}

void TRPPrinterDevice::LoadPrinter(int32_t n)
{
    if (n == FSelIndex)
        return;
    // Must come before the new index is stored, because releasing may set FSelIndex back to -2.
    ReleasePrinter();
    FSelIndex = n;
    const TRPDeviceItem& item = *(*GetPrinterList())[n].Item;
    FSelDevice = item.DeviceName;
    FSelDriver = item.DriverName;
    FSelPort = item.PortName;
    // A destination that is gone stays selected without settings; one whose
    // description cannot be read counts as no printer.
    FPrinterOpen = FStandIn || TCupsDestinations::Exists(SelDeviceName());
    // If the destination is gone, FCapabilities stays null and RequireContext raises the invalid
    // printer error when a context is asked for.
    if (FPrinterOpen) {
        auto caps = FStandIn ? std::optional(*FStandIn->Capabilities)
                             : TPrinterCapabilities::Read(SelDeviceName());
        if (caps) {
            FCapabilities = std::make_unique<TPrinterCapabilities>(std::move(*caps));
            // A kept record outlives the change of printer in place of the new printer's defaults.
            // The flag serves for one load and is cleared at the end.
            if (!FKeepSettings) {
                FSettings = std::make_unique<TDevMode>(FCapabilities->DefaultSettings());
                FSettingsDirty = false;
            }
        } else {
            ReleasePrinter();
            // Set explicitly, since the release above leaves the index alone when there is no
            // settings record.
            FSelIndex = -2;
        }
    }
    FKeepSettings = false;
}

void TRPPrinterDevice::ReleasePrinter()
{
    // The context goes first, and the canvas is detached from it on the way.
    RequireContext(ckNone);
    if (FSettings) {
        if (!FKeepSettings) {
            FSettings.reset();
            FSettingsDirty = false;
        }
        FSelIndex = -2;
    }
    FPrinterOpen = false;
    FCapabilities.reset();
    DropPrinterLists();
    FSelDevice.reset();
    FSelDriver.reset();
    FSelPort.reset();
}

void TRPPrinterDevice::DropPrinterLists()
{
    // The printer list is not among these: it does not depend on the selection, and LoadPrinter
    // still reads its item from it after the release.
    FFontNames.reset();
    FBinItems.reset();
    FPaperItems.reset();
}

TDevMode* TRPPrinterDevice::CurrentSettings()
{
    if (NoPrinters())
        return nullptr;
    EnsurePrinterChosen();
    // Can be null for a chosen printer too, because LoadPrinter makes no record when the
    // destination is gone.
    return FSettings.get();
}

std::string TRPPrinterDevice::SelDeviceName() const { return FSelDevice.value_or(""); }
std::string TRPPrinterDevice::SelDriverName() const { return FSelDriver.value_or(""); }
std::string TRPPrinterDevice::SelPortName() const { return FSelPort.value_or(""); }

// ---- contexts ------------------------------------------------------------

void TRPPrinterDevice::RaiseInvalidPrinter()
{
    // For a queue named Office without driver or port the text is "Invalid Printer - Office on
    // ()".
    throw EReportError(
        TransText("Invalid Printer - " + SelDeviceName() + " on " + SelPortName() + " (" + SelDriverName() + ")"));
}

void TRPPrinterDevice::RequireContext(TRPContextKind kind)
{
    if (FContextKind == ckOutput && kind == ckInfo)
        return; // an output context serves for queries
    if (kind == FContextKind)
        return;
    if (FContext) {
        SaveDrawState();
        FContext.reset();
    }
    // Testing for ckNone first keeps ReleasePrinter, which asks for that kind, from selecting a
    // printer in the middle of a release.
    if (kind != ckNone && !NoPrinters()) {
        EnsurePrinterChosen();
        // Without its description the printer has no context to offer.
        if (!FCapabilities)
            RaiseInvalidPrinter();
        // Built in a local and stored only when complete, so if making the document throws,
        // FContext stays empty.
        auto context = std::make_unique<TPrinterContext>(*FCapabilities, FSettings.get());
        if (kind == ckOutput) {
            // A held document takes the pages of this one too.
            context->Document = FHeldDocument && FOutputFile ? std::move(FHeldDocument)
                                                             : std::make_unique<TPrintDocument>(FOutputFile);
        }
        FContext = std::move(context);
        AttachCanvas();
    }
    // Recorded even when there are no printers and FContext is null. Callers therefore test
    // FContext, not the kind.
    FContextKind = kind;
}

CanvasSink* TRPPrinterDevice::ContextSink()
{
    RequireContext(ckInfo);
    return FContext ? &FContext->Sink() : nullptr;
}

void TRPPrinterDevice::AttachCanvas()
{
    if (FPrinterCanvas)
        FPrinterCanvas->SetSink(FContext ? &FContext->Sink() : nullptr);
}

void TRPPrinterDevice::ApplySettings(bool force)
{
    // While a document is open an unforced call does nothing and leaves the record marked as
    // changed.
    if (!force && !(FContextKind == ckInfo && FSettingsDirty))
        return;
    FSettingsDirty = false;
    SaveDrawState();
    if (FSettings && FContext)
        FContext->Reset(FSettings.get());
    RestoreDrawState();
}

void TRPPrinterDevice::SaveDrawState()
{
    // Without a canvas there is nothing to save, and the false flag makes RestoreDrawState do
    // nothing.
    FStateSaved = FPrinterCanvas != nullptr;
    if (!FStateSaved)
        return;
    FSavedState = FPrinterCanvas->SaveState();
    // Nothing of the canvas stays tied to the context being replaced.
    FPrinterCanvas->SetSink(nullptr);
    FPrinterCanvas->Refresh();
}

void TRPPrinterDevice::RestoreDrawState()
{
    if (!FStateSaved || !FSavedState)
        return;
    AttachCanvas();
    // The drawing objects come back; position, clip and text settings
    // belong to the context and start afresh.
    FPrinterCanvas->Brush = FSavedState->Brush;
    FPrinterCanvas->Pen = FSavedState->Pen;
    FPrinterCanvas->Font = FSavedState->Font;
    // Comes after the font is copied back, so that the resolution of the present context is the
    // one that stays.
    FPrinterCanvas->Font.SetPixelsPerInch(FContext ? FContext->Geometry().Dpi : TPageGeometry::FallbackDpi);
}

int32_t TRPPrinterDevice::ContextColorCount()
{
    RequireContext(ckInfo);
    return FContext ? FContext->ColorCount() : 0;
}

// ---- queries -------------------------------------------------------------

int32_t TRPPrinterDevice::GetDpiX()
{
    RequireContext(ckInfo);
    return FContext ? FContext->Geometry().Dpi : TPageGeometry::FallbackDpi;
}

int32_t TRPPrinterDevice::GetDpiY()
{
    // The geometry has a single resolution, used for both axes.
    return GetDpiX();
}

int32_t TRPPrinterDevice::GetPageWidthPx()
{
    RequireContext(ckInfo);
    // Settings changed since the context was made must reach it before it is measured, or the size
    // would be that of the previous sheet.
    ApplySettings(false);
    return FContext ? FContext->Geometry().PrintableWidthPx() : 0;
}

int32_t TRPPrinterDevice::GetPageHeightPx()
{
    RequireContext(ckInfo);
    ApplySettings(false);
    return FContext ? FContext->Geometry().PrintableHeightPx() : 0;
}

TRect TRPPrinterDevice::GetMarginsPx()
{
    RequireContext(ckInfo);
    return FContext ? FContext->Geometry().MarginsPx : TRect{};
}

const TDeviceList* TRPPrinterDevice::GetBinList()
{
    // Has to precede the cache test: it may select a printer, which loads the capabilities read
    // below and drops older lists.
    RequireContext(ckInfo);
    if (!FBinItems) {
        auto list = std::make_unique<TDeviceList>();
        if (FCapabilities) {
            for (const TPrinterSource& source : FCapabilities->Sources)
                list->Add(source.Text, source.Code);
        }
        FBinItems = std::move(list);
    }
    return FBinItems.get();
}

const TDeviceList* TRPPrinterDevice::GetPaperList()
{
    RequireContext(ckInfo);
    if (!FPaperItems) {
        auto list = std::make_unique<TDeviceList>();
        if (FCapabilities) {
            for (const TPrinterMedia& media : FCapabilities->Media)
                list->Add(media.Text, media.Code);
            if (FCapabilities->CustomSizes)
                list->Add("Custom", DMPAPER_USER);
        }
        FPaperItems = std::move(list);
    }
    return FPaperItems.get();
}

const TDeviceList* TRPPrinterDevice::GetFontList()
{
    RequireContext(ckInfo);
    if (!FFontNames) {
        auto list = std::make_unique<TDeviceList>();
        // Without a printer the list stays empty, even though fontconfig could still name faces.
        if (FContext)
            AddEmbeddableFaces(*list);
        FFontNames = std::move(list);
    }
    return FFontNames.get();
}

int32_t TRPPrinterDevice::GetMaxCopies()
{
    if (NoPrinters())
        return 1;
    RequireContext(ckInfo);
    return FCapabilities ? FCapabilities->MaxCopies : 1;
}

void TRPPrinterDevice::GetPaperLimits(TPoint& smallest, TPoint& largest)
{
    // NoPrinters comes first because it selects and loads the default printer, which fills
    // FCapabilities.
    if (!NoPrinters() && FCapabilities && FCapabilities->CustomSizes) {
        smallest = TenthsMm(FCapabilities->CustomMinWidthMm, FCapabilities->CustomMinLengthMm);
        largest = TenthsMm(FCapabilities->CustomMaxWidthMm, FCapabilities->CustomMaxLengthMm);
        return;
    }
    // A printer without custom sizes answers as a driver without extents.
    smallest = TPoint{1, 1};
    // In tenths of a millimetre this is 3276.7 mm each way.
    largest = TPoint{32767, 32767};
}
