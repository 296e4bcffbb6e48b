#include "devices/pdf_device.h"

#include <QString>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "devices/font_manager.h"
#include "devices/printer/page_geometry.h"
#include "devices/printer/print_document.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/base/rounding.h"
#include "platform/text/code_page.h"

namespace {

constexpr double MmPerInch = 25.4;
// A page side the PDF format can hold (its user space ends at 14400 points).
constexpr double MaxSideInches = 200.0;

// A page side the document can have; anything else is a damaged page
// record, refused with its size rather than replaced by a default.
double CheckedSide(double inches, const char* what)
{
    if (!std::isfinite(inches) || inches <= 0 || inches > MaxSideInches) {
        std::ostringstream text;
        text << "the page " << what << " of " << inches << " inches is not a page size (more than 0, at most "
             << MaxSideInches << ")";
        throw EReportError(text.str());
    }
    return inches;
}

} // namespace

TRPPdfDevice::TRPPdfDevice(std::string outputFile, int32_t dpi)
    : FOutputFile(std::move(outputFile)), FDpi(std::clamp(dpi, 1, 9600))
{
    ResetPageSize();
    FCanvas.Font.SetPixelsPerInch(FDpi);
}

TRPPdfDevice::~TRPPdfDevice()
{
    FCanvas.SetSink(nullptr);
}

int32_t TRPPdfDevice::GetTextWidthPx(const std::string& text)
{
    return GFontManager.MeasureWidth(FCanvas.Font, text);
}

void TRPPdfDevice::SetPageSizeInches(double width, double height)
{
    const double checkedWidth = CheckedSide(width, "width");
    FPageHeightIn = CheckedSide(height, "height");
    FPageWidthIn = checkedWidth;
    FPageWidthPx = Round(FPageWidthIn * FDpi);
    FPageHeightPx = Round(FPageHeightIn * FDpi);
    FOrient = FPageWidthIn > FPageHeightIn ? orLandscape : orPortrait;
}

void TRPPdfDevice::OpenDoc()
{
    if (InJob)
        throw EReportError(TransText("Invalid method call.  Device already printing."));
    FDocument = std::make_unique<TPrintDocument>(FOutputFile);
    // The title is in the ANSI code page, as every report text.
    FDocument->SetTitle(QString::fromStdU16String(TCodePage::Get(TCodePage::SystemAnsi()).ToUtf16(DocTitle))
                            .toStdString());
    FPages = 0;
    InJob = true;
    JobCancelled = false;
}

void TRPPdfDevice::OpenDocAndPage()
{
    OpenDoc();
    StartPdfPage();
}

void TRPPdfDevice::StartPdfPage()
{
    if (!FDocument)
        throw EReportError(TransText("Invalid method call.  Device is not printing."));
    TPageGeometry page;
    page.Dpi = FDpi;
    page.Landscape = FPageWidthIn > FPageHeightIn;
    page.WidthMm = std::min(FPageWidthIn, FPageHeightIn) * MmPerInch;
    page.LengthMm = std::max(FPageWidthIn, FPageHeightIn) * MmPerInch;
    page.PhysicalWidthPx = FPageWidthPx;
    page.PhysicalHeightPx = FPageHeightPx;
    FDocument->StartPage(page);
    FCanvas.SetSink(FDocument->Sink());
    FCanvas.Refresh();
    ++FPages;
}

void TRPPdfDevice::NextSheet()
{
    StartPdfPage();
}

void TRPPdfDevice::StartSheet(bool output)
{
    if (output)
        StartPdfPage();
}

void TRPPdfDevice::CloseDoc()
{
    if (!InJob)
        throw EReportError(TransText("Invalid method call.  Device is not printing."));
    FCanvas.SetSink(nullptr);
    std::unique_ptr<TPrintDocument> document = std::move(FDocument);
    InJob = false;
    // A document without pages writes nothing rather than an empty file.
    if (!document || JobCancelled || FPages == 0)
        return;
    document->Finish();
    document->Commit();
}

void TRPPdfDevice::CancelDoc()
{
    FCanvas.SetSink(nullptr);
    FDocument.reset();
    JobCancelled = true;
    InJob = false;
}
