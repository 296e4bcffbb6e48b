/*
 * Turns drawing on one canvas into PDF pages, or into a list of steps that another device can
 * replay. OpenDoc begins a job. Each new page then points the canvas at a fresh sink, the
 * document's own or, when recording, a tape kept in the step list. TakeRecording hands the steps
 * over and Play repeats them through the same page-size and page-start calls as direct drawing.
 * CloseDoc commits the file, while CancelDoc drops it. The canvas holds only a raw pointer to its
 * sink, so it is detached before the document goes.
 */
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
#include "platform/render/sink_tape.h"
#include "platform/text/code_page.h"

namespace {

constexpr double MmPerInch = 25.4;
// A page side the PDF format can hold (its user space ends at 14400 points).
constexpr double MaxSideInches = 200.0;

// A page side the document can have; anything else is a damaged page
// record, refused with its size rather than replaced by a default.
double CheckedSide(double inches, const char* what)
{
    // NaN needs the isfinite test: both comparisons are false for it, so it would pass as a valid
    // side.
    if (!std::isfinite(inches) || inches <= 0 || inches > MaxSideInches) {
        std::ostringstream text;
        text << "the page " << what << " of " << inches << " inches is not a page size (more than 0, at most "
             << MaxSideInches << ")";
        throw EReportError(text.str());
    }
    return inches;
}

} // namespace

// With the resolution held to 1 ... 9600, the longest side allowed, 200 inches, comes to at most
// 1,920,000 pixels and fits an int32_t.
TRPPdfDevice::TRPPdfDevice(std::string outputFile, int32_t dpi)
    : FOutputFile(std::move(outputFile)), FDpi(std::clamp(dpi, 1, 9600))
{
    ResetPageSize();
    FCanvas.Font.SetPixelsPerInch(FDpi);
}

TRPPdfDevice::TRPPdfDevice(TRecordOnly, int32_t dpi) : TRPPdfDevice(std::string(), dpi)
{
    FRecording = true;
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
    // Both sides are checked before any member is assigned, so a bad height does not leave a new
    // width behind.
    const double checkedWidth = CheckedSide(width, "width");
    FPageHeightIn = CheckedSide(height, "height");
    FPageWidthIn = checkedWidth;
    // At 600 dpi a width of 8.5 inches gives 5100 pixels.
    FPageWidthPx = Round(FPageWidthIn * FDpi);
    FPageHeightPx = Round(FPageHeightIn * FDpi);
    FOrient = FPageWidthIn > FPageHeightIn ? orLandscape : orPortrait;
    if (FRecording)
        FSteps.Steps.push_back({false, FPageWidthIn, FPageHeightIn, nullptr});
}

void TRPPdfDevice::OpenDoc()
{
    if (InJob)
        throw EReportError(TransText("Invalid method call.  Device already printing."));
    // The document is made before InJob is set, so if its constructor throws, the device still
    // counts as closed.
    if (!FRecording)
        FDocument = std::make_unique<TPrintDocument>(FOutputFile);
    FPages = 0;
    InJob = true;
    JobCancelled = false;
    if (FRecording)
        return;
    // The title is in the ANSI code page, as every report text.
    FDocument->SetTitle(QString::fromStdU16String(TCodePage::Get(TCodePage::SystemAnsi()).ToUtf16(DocTitle))
                            .toStdString());
}

void TRPPdfDevice::OpenDocAndPage()
{
    OpenDoc();
    StartPdfPage();
}

void TRPPdfDevice::StartPdfPage()
{
    const TPageGeometry page = PageGeometry();
    if (FRecording && InJob) {
        auto drawing = std::make_shared<TSinkTape>();
        // The page is decided as the document's page will answer.
        const QSize pixels = TPrintDocument::PagePixels(page);
        drawing->SetSurface(TVectorSink::SurfaceSizeOf(pixels, page.Dpi),
                            TVectorSink::BoundsOf(pixels, TPrintDocument::PageTransform(page)));
        // The step owns the tape and the canvas borrows it, so the tape lives as long as the step
        // does.
        FSteps.Steps.push_back({true, 0, 0, drawing});
        FCanvas.SetSink(drawing.get());
        FCanvas.Refresh();
        ++FPages;
        return;
    }
    // A recording device outside a job also ends up here, since it never has a document.
    if (!FDocument)
        throw EReportError(TransText("Invalid method call.  Device is not printing."));
    FDocument->StartPage(page);
    FCanvas.SetSink(FDocument->Sink());
    FCanvas.Refresh();
    ++FPages;
}

// Width is the shorter side and length the longer, while the pixel sizes stay as set. A page of 11
// x 8.5 inches at 600 dpi gives 215.9 x 279.4 mm, Landscape true and 6600 x 5100 pixels. A square
// page counts as portrait.
TPageGeometry TRPPdfDevice::PageGeometry() const
{
    TPageGeometry page;
    page.Dpi = FDpi;
    page.Landscape = FPageWidthIn > FPageHeightIn;
    page.WidthMm = std::min(FPageWidthIn, FPageHeightIn) * MmPerInch;
    page.LengthMm = std::max(FPageWidthIn, FPageHeightIn) * MmPerInch;
    page.PhysicalWidthPx = FPageWidthPx;
    page.PhysicalHeightPx = FPageHeightPx;
    return page;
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
    // Moving the document into a local closes the device first, so it is out of the job even if
    // Finish or Commit throws.
    std::unique_ptr<TPrintDocument> document = std::move(FDocument);
    InJob = false;
    // A document without pages writes nothing rather than an empty file.
    if (!document || JobCancelled || FPages == 0)
        return;
    document->Finish();
    document->Commit();
}

TPdfRecording TRPPdfDevice::TakeRecording()
{
    TPdfRecording taken = std::move(FSteps);
    FSteps.Steps.clear();
    // The canvas may still point at the last tape taken, so it is moved to a spare one that is in
    // no step.
    if (!taken.Steps.empty() && FCanvas.Sink() != nullptr) {
        // The page taken may go to another thread: nothing more is drawn
        // onto it here.
        FLeftover = std::make_shared<TSinkTape>();
        FCanvas.SetSink(FLeftover.get());
    }
    return taken;
}

// Needs an open job, because NextSheet throws without one. Steps run in recorded order, so a size
// applies to the pages after it.
void TRPPdfDevice::Play(const TPdfRecording& recording)
{
    for (const TPdfRecording::TStep& step : recording.Steps) {
        if (!step.NewSheet) {
            SetPageSizeInches(step.Width, step.Height);
            continue;
        }
        NextSheet();
        if (step.Drawing)
            step.Drawing->Play(*FCanvas.Sink());
    }
}

std::size_t TPdfRecording::Bytes() const
{
    std::size_t bytes = 0;
    for (const TStep& step : Steps)
        bytes += sizeof(TStep) + (step.Drawing ? step.Drawing->Bytes() : 0);
    return bytes;
}

void TRPPdfDevice::CancelDoc()
{
    FCanvas.SetSink(nullptr);
    FDocument.reset();
    JobCancelled = true;
    InJob = false;
}
