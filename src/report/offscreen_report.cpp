#include "report/offscreen_report.h"

#include "engine/date_time_format.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/canvas/canvas.h"

void TOffscreenReport::Open(const std::string& fileName)
{
    SetStreamMode(smFile);
    FileName = fileName;
    StartNavigation();
    if (!HeaderLoaded)
        throw EReportError(TransText("Cannot read the report file \"" + fileName + "\"."));
    if (GetPageCount() <= 0)
        throw EReportError(TransText("The report file \"" + fileName + "\" has no pages."));
}

void TOffscreenReport::BeginPages(int32_t dpi)
{
    StartDateTime = DateTimeNow();
    ApplyRenderRequest(TRenderRequest{.PixelsPerInchX = dpi, .PixelsPerInchY = dpi});
    Printing = 1;
    Aborted = 0;
}

void TOffscreenReport::EndPages()
{
    Printing = 0;
    ClearFontCache();
    FreeLineLists();
}

int32_t TOffscreenReport::Locate(int32_t n)
{
    GotoPage(static_cast<uint16_t>(n));
    return CurrentPage;
}

void TOffscreenReport::Replay(int32_t n, TRPBaseDevice& device, TCanvas& canvas)
{
    RenderDevice = &device;
    // Whatever the page leaves behind (fonts, lines, a brush pattern owned
    // by the report) goes before the next page, also after an error.
    struct TPageEnd {
        TOffscreenReport& R;
        TCanvas& C;
        ~TPageEnd()
        {
            R.ClearFontCache();
            R.FreeLineLists();
            C.Brush.Bitmap = nullptr;
            R.RenderDevice = &R.IdleDevice;
        }
    } end{*this, canvas};
    // A page that met a damaged command aborted the job it was drawn in;
    // every page is a fresh start, so the pages after it still draw.
    Aborted = 0;
    PageSkipped = 0;
    PrintPage(static_cast<uint16_t>(n));
}
