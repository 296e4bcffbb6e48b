#include "devices/printer_device.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "devices/printer_canvas.h"
#include "devices/shared_device.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/ui_services.h"

namespace {

// Resolution reported when the context gives none, or there is no context.
constexpr int32_t FallbackDpi = 100;

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

// Index of the first entry matching the name: equal and case-sensitive
// when exact, otherwise containing it regardless of case; -1 when none.
int32_t FindEntry(const TDeviceList& list, const std::string& name, bool exact)
{
    const std::string wanted = Upper(name);
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string& entry = list[i].Name;
        if (exact ? entry == name : Upper(entry).find(wanted) != std::string::npos)
            return i;
    }
    return -1;
}

// A driver's paper extent: width in the low 16 bits, length in the high
// 16 bits, both unsigned; -1 means no answer.
TPoint DecodeExtent(int32_t answer, int32_t noAnswer)
{
    if (answer == -1)
        return TPoint{noAnswer, noAnswer};
    const auto bits = static_cast<uint32_t>(answer);
    const auto width = static_cast<int32_t>(bits & 0xFFFF);
    const auto length = static_cast<int32_t>(bits >> 16);
    return TPoint{width, length == 0 ? width : length};
}

bool ListHasCode(const TDeviceList& list, int32_t code)
{
    return std::any_of(list.begin(), list.end(), [code](const TDeviceList::Entry& e) { return e.Code == code; });
}

} // namespace

TRPPrinterDevice::TRPPrinterDevice()
{
    // Querying the resolution lists the printers and chooses the default.
    ResetPageSize();
}

TRPPrinterDevice::~TRPPrinterDevice() = default;

TCanvas* TRPPrinterDevice::GetDrawCanvas()
{
    if (!FPrinterCanvas)
        FPrinterCanvas = std::make_unique<TRPPrinterCanvas>(*this);
    return FPrinterCanvas.get();
}

// ---- printers ------------------------------------------------------------

const TDeviceList* TRPPrinterDevice::GetPrinterList()
{
    // Built once, in the system's order, and kept for the device's life.
    // No printer source is connected yet, so the list stays empty.
    if (!FPrinterItems)
        FPrinterItems = std::make_unique<TDeviceList>();
    return FPrinterItems.get();
}

bool TRPPrinterDevice::NoPrinters()
{
    const bool none = FNoPrintersCache || GetPrinterList()->Count() == 0 || EnsurePrinterChosen() < 0;
    FNoPrintersCache = none;
    return none;
}

int32_t TRPPrinterDevice::EnsurePrinterChosen()
{
    if (FSelIndex < 0) {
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
    if (n == FSelIndex || n >= count)
        return;
    if (n < 0) {
        // No system default is known yet: the last printer of the list.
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
        const std::string full = device + " on " + item.PortName.value_or("");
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
        if (EqualsIgnoringCase(list[i].Item->DeviceName.value_or(""), device))
            return i;
    }
    return -1;
}

void TRPPrinterDevice::LoadPrinter(int32_t n)
{
    if (n == FSelIndex)
        return;
    ReleasePrinter();
    FSelIndex = n;
    const TRPDeviceItem& item = *(*GetPrinterList())[n].Item;
    FSelDevice = item.DeviceName;
    FSelDriver = item.DriverName;
    FSelPort = item.PortName;
    // Opening the printer and reading its default settings record needs a
    // printer system; until then the printer stays without a record.
    FKeepSettings = false;
}

void TRPPrinterDevice::ReleasePrinter()
{
    RequireContext(ckNone);
    if (FSettings) {
        if (!FKeepSettings) {
            FSettings.reset();
            FSettingsDirty = false;
        }
        FSelIndex = -2;
    }
    DropPrinterLists();
    FSelDevice.reset();
    FSelDriver.reset();
    FSelPort.reset();
}

void TRPPrinterDevice::DropPrinterLists()
{
    FFontNames.reset();
    FBinItems.reset();
    FPaperItems.reset();
}

TDevMode* TRPPrinterDevice::CurrentSettings()
{
    if (NoPrinters())
        return nullptr;
    EnsurePrinterChosen();
    return FSettings.get();
}

std::string TRPPrinterDevice::SelDeviceName() const { return FSelDevice.value_or(""); }
std::string TRPPrinterDevice::SelDriverName() const { return FSelDriver.value_or(""); }
std::string TRPPrinterDevice::SelPortName() const { return FSelPort.value_or(""); }

// ---- contexts ------------------------------------------------------------

void TRPPrinterDevice::RequireContext(TRPContextKind kind)
{
    if (FContextKind == ckOutput && kind == ckInfo)
        return; // an output context serves for queries
    if (kind == FContextKind)
        return;
    if (kind != ckNone && !NoPrinters()) {
        EnsurePrinterChosen();
        // No printer system is connected, so no context can be made.
        throw EReportError(TransText("Invalid Printer - " + SelDeviceName() + " on " + SelPortName() + " (" +
                                     SelDriverName() + ")"));
    }
    FContextKind = kind;
}

void TRPPrinterDevice::ApplySettings(bool force)
{
    if (!force && !(FContextKind == ckInfo && FSettingsDirty))
        return;
    FSettingsDirty = false;
    // Without a context there is nothing to reset.
}

// ---- queries -------------------------------------------------------------

int32_t TRPPrinterDevice::GetDpiX()
{
    RequireContext(ckInfo);
    return FallbackDpi;
}

int32_t TRPPrinterDevice::GetDpiY()
{
    RequireContext(ckInfo);
    return FallbackDpi;
}

int32_t TRPPrinterDevice::GetPageWidthPx()
{
    RequireContext(ckInfo);
    ApplySettings(false);
    return 0;
}

int32_t TRPPrinterDevice::GetPageHeightPx()
{
    RequireContext(ckInfo);
    ApplySettings(false);
    return 0;
}

TRect TRPPrinterDevice::GetMarginsPx()
{
    RequireContext(ckInfo);
    return TRect{};
}

const TDeviceList* TRPPrinterDevice::GetBinList()
{
    RequireContext(ckInfo);
    if (!FBinItems)
        FBinItems = std::make_unique<TDeviceList>();
    return FBinItems.get();
}

const TDeviceList* TRPPrinterDevice::GetPaperList()
{
    RequireContext(ckInfo);
    if (!FPaperItems)
        FPaperItems = std::make_unique<TDeviceList>();
    return FPaperItems.get();
}

const TDeviceList* TRPPrinterDevice::GetFontList()
{
    RequireContext(ckInfo);
    if (!FFontNames)
        FFontNames = std::make_unique<TDeviceList>();
    return FFontNames.get();
}

int32_t TRPPrinterDevice::GetMaxCopies()
{
    if (NoPrinters())
        return 1;
    RequireContext(ckInfo);
    return 1;
}

void TRPPrinterDevice::GetPaperLimits(TPoint& smallest, TPoint& largest)
{
    // No driver answers yet, which reads as -1 for both extents.
    smallest = DecodeExtent(-1, 1);
    largest = DecodeExtent(-1, 32767);
}

// ---- settings ------------------------------------------------------------
// Every setting lives in the settings record; without one the setters do
// nothing and the getters give the defaults.

TPageOrientation TRPPrinterDevice::GetOrientation()
{
    RequireContext(ckInfo);
    const TDevMode* settings = CurrentSettings();
    if (!settings)
        return orPortrait;
    return settings->dmOrientation == 2 ? orLandscape : orPortrait;
}

// Writes one member with its presence bit; an unchanged value changes
// nothing, so the record is not marked dirty.
void TRPPrinterDevice::WriteSetting(int16_t TDevMode::*member, uint32_t bit, int16_t value)
{
    TDevMode& settings = *FSettings;
    if (settings.*member == value)
        return;
    settings.*member = value;
    settings.dmFields |= bit;
    FSettingsDirty = true;
}

void TRPPrinterDevice::PutOrientation(TPageOrientation orientation)
{
    // Allowed during a document: it takes effect from the next page.
    if (!CurrentSettings() || orientation == orDefault)
        return;
    WriteSetting(&TDevMode::dmOrientation, DM_ORIENTATION, static_cast<int16_t>(orientation + 1));
}

void TRPPrinterDevice::PutCopies(int32_t copies)
{
    RequireNoDoc();
    // A request equal to the driver's maximum is ignored too.
    // The record holds 16 bits: a larger count cannot be stored.
    if (!CurrentSettings() || copies <= 0 || copies >= GetMaxCopies() || copies > INT16_MAX)
        return;
    WriteSetting(&TDevMode::dmCopies, DM_COPIES, static_cast<int16_t>(copies));
}

int32_t TRPPrinterDevice::GetCopies()
{
    const TDevMode* settings = CurrentSettings();
    return settings && settings->dmCopies != 0 ? settings->dmCopies : 1;
}

void TRPPrinterDevice::PutDuplex(TRPDuplex duplex)
{
    RequireNoDoc();
    if (!CurrentSettings() || !CanDuplex())
        return;
    WriteSetting(&TDevMode::dmDuplex, DM_DUPLEX, static_cast<int16_t>(duplex + 1));
}

TRPDuplex TRPPrinterDevice::GetDuplex()
{
    const TDevMode* settings = CurrentSettings();
    if (settings && settings->dmDuplex >= 1 && settings->dmDuplex <= 3)
        return static_cast<TRPDuplex>(settings->dmDuplex - 1);
    return dpSimplex;
}

void TRPPrinterDevice::PutCollate(bool collate)
{
    RequireNoDoc();
    const TDevMode* settings = CurrentSettings();
    if (!settings || !CanCollate() || (settings->dmCollate == 1) == collate)
        return;
    WriteSetting(&TDevMode::dmCollate, DM_COLLATE, collate ? 1 : 0);
}

bool TRPPrinterDevice::GetCollate()
{
    const TDevMode* settings = CurrentSettings();
    return settings && settings->dmCollate == 1;
}

bool TRPPrinterDevice::PickBin(const std::string& name, bool exact)
{
    // Allowed during a document: it takes effect from the next page.
    const TDeviceList& bins = *GetBinList();
    const int32_t index = FindEntry(bins, name, exact);
    if (index < 0 || !CurrentSettings())
        return false;
    WriteSetting(&TDevMode::dmDefaultSource, DM_DEFAULTSOURCE, static_cast<int16_t>(bins[index].Code));
    return true;
}

bool TRPPrinterDevice::PickPaper(const std::string& name, bool exact)
{
    RequireNoDoc();
    const TDeviceList& papers = *GetPaperList();
    const int32_t index = FindEntry(papers, name, exact);
    if (index < 0 || !CurrentSettings())
        return false;
    WriteSetting(&TDevMode::dmPaperSize, DM_PAPERSIZE, static_cast<int16_t>(papers[index].Code));
    return true;
}

bool TRPPrinterDevice::PutPaperSize(int32_t code, int32_t width, int32_t length)
{
    RequireNoDoc();
    TDevMode* settings = CurrentSettings();
    if (!settings)
        return false;
    if (width != 0 && length != 0) {
        if (!HasPaper(DMPAPER_USER))
            return false;
        if (settings->dmPaperSize == DMPAPER_USER && settings->dmPaperWidth == width &&
            settings->dmPaperLength == length)
            return false;
        TPoint smallest, largest;
        GetPaperLimits(smallest, largest);
        if (width < smallest.X || width > largest.X || length < smallest.Y || length > largest.Y)
            return false;
        // Limits are unsigned 16-bit, the record's members signed: a size
        // beyond 32767 cannot be stored.
        if (width > INT16_MAX || length > INT16_MAX)
            return false;
        settings->dmPaperSize = DMPAPER_USER;
        settings->dmPaperWidth = static_cast<int16_t>(width);
        settings->dmPaperLength = static_cast<int16_t>(length);
    } else {
        if (!HasPaper(code))
            return false;
        if (settings->dmPaperSize == code && settings->dmPaperWidth == 0 && settings->dmPaperLength == 0)
            return false;
        settings->dmPaperSize = static_cast<int16_t>(code);
        settings->dmPaperWidth = 0;
        settings->dmPaperLength = 0;
    }
    settings->dmFields |= DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH;
    FSettingsDirty = true;
    return true;
}

// Whether the record exists and declares the member behind the bit.
bool TRPPrinterDevice::SettingPresent(uint32_t bit)
{
    const TDevMode* settings = CurrentSettings();
    return settings && (settings->dmFields & bit) != 0;
}

bool TRPPrinterDevice::HasBin(int32_t code)
{
    return SettingPresent(DM_DEFAULTSOURCE) && ListHasCode(*GetBinList(), code);
}

bool TRPPrinterDevice::HasPaper(int32_t code)
{
    return SettingPresent(DM_PAPERSIZE) && ListHasCode(*GetPaperList(), code);
}

bool TRPPrinterDevice::CanOrient() { return SettingPresent(DM_ORIENTATION); }
bool TRPPrinterDevice::CanDuplex() { return SettingPresent(DM_DUPLEX); }
bool TRPPrinterDevice::CanCollate() { return SettingPresent(DM_COLLATE); }

bool TRPPrinterDevice::RunPrintDialog(TRPPrintDialogOptions&)
{
    RequireContext(ckInfo);
    // There is no printer to offer, so the dialog is not shown. The record
    // counts as changed afterwards, as after any dialog.
    FSettingsDirty = true;
    return false;
}

// ---- documents -----------------------------------------------------------

void TRPPrinterDevice::RequireNoDoc()
{
    if (InJob)
        throw EReportError(TransText("Invalid method call.  Device already printing."));
}

void TRPPrinterDevice::RequireDocOpen()
{
    if (!InJob)
        throw EReportError(TransText("Invalid method call.  Device is not printing."));
}

void TRPPrinterDevice::PutOutputFile(const std::string& name)
{
    RequireNoDoc();
    FOutputFile = name.empty() ? std::nullopt : std::optional<std::string>(name);
}

void TRPPrinterDevice::OpenDoc()
{
    RequireNoDoc();
    ApplySettings(false);
    RequireContext(ckOutput);
    InJob = true;
    JobCancelled = false;
    FPageOpen = false;
}

void TRPPrinterDevice::OpenDocAndPage()
{
    OpenDoc();
    FPageOpen = true;
}

void TRPPrinterDevice::StartSheet(bool output)
{
    RequireDocOpen();
    if (FSettingsDirty)
        ApplySettings(true);
    FPageOpen = output;
}

void TRPPrinterDevice::NextSheet()
{
    RequireDocOpen();
    if (FSettingsDirty)
        ApplySettings(true);
}

void TRPPrinterDevice::CloseDoc()
{
    RequireDocOpen();
    RequireContext(ckNone);
    InJob = false;
    JobCancelled = false;
}

void TRPPrinterDevice::CancelDoc()
{
    RequireDocOpen();
    JobCancelled = true;
    CloseDoc();
}

void TRPPrinterDevice::SendRaw(const uint8_t*, int32_t)
{
    // Raw data goes to the printer context; without one it goes nowhere.
}

int32_t TRPPrinterDevice::GetTextWidthPx(const std::string&)
{
    // Measured on the printer context; without one the width is unknown,
    // which the device reports as 1 so that callers never divide by 0.
    return 1;
}

bool TRPPrinterDevice::JobAbortProc()
{
    UI().ProcessMessages();
    const TRPPrinterDevice* device = SharedPrinterDevice();
    return !(device && device->JobCancelled);
}
