// The settings record of the printer device: orientation, copies, duplex,
// collation, paper source and size.
#include <cstdint>

#include "devices/printer/name_match.h"
#include "devices/printer_device.h"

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

