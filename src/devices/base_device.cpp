/*
 * Gives an output device neutral defaults that derived devices replace where they have a real
 * surface or driver. Settings are stored and read back unchecked, while document and page calls do
 * nothing. The page size is kept in pixels, worked out from the resolution when it is set, so a
 * later change of resolution leaves it as it was until it is set again.
 */
#include "devices/base_device.h"

#include "platform/base/exceptions.h"
#include "platform/base/rounding.h"

namespace {
constexpr double LetterWidthInches = 8.5;
constexpr double LetterHeightInches = 11.0;
constexpr double TenthsMmPerInch = 254.0;
} // namespace

TRPBaseDevice::TRPBaseDevice()
{
    ResetPageSize();
}

void TRPBaseDevice::ResetPageSize()
{
    // At the base's 96 pixels per inch this gives 816 by 1056.
    FPageWidthPx = Round(GetDpiX() * LetterWidthInches);
    FPageHeightPx = Round(GetDpiY() * LetterHeightInches);
}

TCanvas* TRPBaseDevice::GetDrawCanvas()
{
    throw EAbstractError();
}

int32_t TRPBaseDevice::GetDpiX() { return 96; }
int32_t TRPBaseDevice::GetDpiY() { return 96; }
TRect TRPBaseDevice::GetMarginsPx() { return TRect{}; }
const TDeviceList* TRPBaseDevice::GetBinList() { return nullptr; }
const TDeviceList* TRPBaseDevice::GetPaperList() { return nullptr; }
const TDeviceList* TRPBaseDevice::GetFontList() { return nullptr; }
const TDeviceList* TRPBaseDevice::GetPrinterList() { return nullptr; }
TPageOrientation TRPBaseDevice::GetOrientation() { return FOrient; }
// Changing the orientation does not swap the stored page width and height.
void TRPBaseDevice::PutOrientation(TPageOrientation orientation) { FOrient = orientation; }
int32_t TRPBaseDevice::GetMaxCopies() { return 1; }
void TRPBaseDevice::PutCopies(int32_t copies) { FCopyCount = copies; }
int32_t TRPBaseDevice::GetCopies() { return FCopyCount; }
void TRPBaseDevice::PutDuplex(TRPDuplex duplex) { FDuplexKind = duplex; }
TRPDuplex TRPBaseDevice::GetDuplex() { return FDuplexKind; }
void TRPBaseDevice::PutCollate(bool collate) { FCollateFlag = collate; }
bool TRPBaseDevice::GetCollate() { return FCollateFlag; }
int32_t TRPBaseDevice::GetPageHeightPx() { return FPageHeightPx; }
int32_t TRPBaseDevice::GetPageWidthPx() { return FPageWidthPx; }
int32_t TRPBaseDevice::GetTextWidthPx(const std::string&) { return 0; }
void TRPBaseDevice::SendRaw(const uint8_t*, int32_t) {}
void TRPBaseDevice::OpenDocAndPage() {}
void TRPBaseDevice::OpenDoc() {}
void TRPBaseDevice::CloseDoc() {}
void TRPBaseDevice::CancelDoc() {}
void TRPBaseDevice::NextSheet() {}
void TRPBaseDevice::StartSheet(bool) {}

bool TRPBaseDevice::PickBin(const std::string& name, bool)
{
    // With no bin list to search, any name is accepted and the exact flag makes no difference.
    FBinName = name;
    return true;
}

bool TRPBaseDevice::PickPaper(const std::string& name, bool)
{
    FPaperName = name;
    return true;
}

// Both points keep the values the caller gave them.
void TRPBaseDevice::GetPaperLimits(TPoint&, TPoint&) {}

// The paper code is ignored here. A4 as 2100 by 2970 gives 794 by 1123 pixels at 96 per inch; if
// either side is 0 the page falls back to letter size.
bool TRPBaseDevice::PutPaperSize(int32_t, int32_t width, int32_t length)
{
    if (width != 0 && length != 0) {
        FPageWidthPx = Round(GetDpiX() * (width / TenthsMmPerInch));
        FPageHeightPx = Round(GetDpiY() * (length / TenthsMmPerInch));
    } else {
        ResetPageSize();
    }
    return true;
}

bool TRPBaseDevice::HasBin(int32_t) { return true; }
bool TRPBaseDevice::HasPaper(int32_t) { return true; }
bool TRPBaseDevice::CanOrient() { return true; }
bool TRPBaseDevice::CanDuplex() { return true; }
bool TRPBaseDevice::CanCollate() { return true; }
