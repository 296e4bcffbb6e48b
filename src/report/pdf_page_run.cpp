#include "report/pdf_page_run.h"

#include "devices/pdf_device.h"
#include "platform/base/exceptions.h"

// Replays pages first onto nothing. The check runs in a session of its own
// that goes through the same pages as the exported one: a page replayed
// leaves state behind (named values, fonts, positions), and the exported
// page must start from what the page before it left, not from what its own
// check left.
class TPdfPageRun::TPageCheck {
public:
    explicit TPageCheck(const TPdfExportRequest& request)
        : FSession(request.FileName, TRenderRequest{.PixelsPerInchX = request.Dpi, .PixelsPerInchY = request.Dpi},
                   request.OnDecodeImage)
    {
    }

    void SetStartDateTime(double dateTime) { FSession.SetStartDateTime(dateTime); }

    // Raises what drawing the page would raise. A page that fails is still
    // taken through the exported session as far as it goes, so that both
    // sessions leave it in the same state.
    void Check(TPageSession& exported, int32_t page)
    {
        try {
            FSession.Locate(page);
            FSession.Skip(page);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            try {
                exported.Skip(page);
            } catch (const std::exception&) {
                // Expected: the same failure as the check's.
            }
            throw;
        }
    }

private:
    TPageSession FSession;
};

TPdfPageRun::TPdfPageRun(const TPdfExportRequest& request)
    : FKeepGoing(request.KeepGoing),
      FSession(request.FileName, TRenderRequest{.PixelsPerInchX = request.Dpi, .PixelsPerInchY = request.Dpi},
               request.OnDecodeImage)
{
    if (FKeepGoing)
        FCheck = std::make_unique<TPageCheck>(request);
}

TPdfPageRun::~TPdfPageRun() = default;

void TPdfPageRun::SetStartDateTime(double dateTime)
{
    FSession.SetStartDateTime(dateTime);
    if (FCheck)
        FCheck->SetStartDateTime(dateTime);
}

TPdfPageOutcome TPdfPageRun::Step(TRPPdfDevice& pdf, int32_t page, bool draw)
{
    TPdfPageOutcome outcome;
    bool started = false;
    try {
        FSession.Locate(page);
        outcome.Record = FSession.Report().PagePos;
        pdf.SetPageSizeInches(FSession.PageWidth(), FSession.PageHeight());
        if (FCheck)
            FCheck->Check(FSession, page);
        pdf.NextSheet();
        started = true;
        if (draw)
            FSession.Draw(page, pdf);
        else
            FSession.Skip(page, pdf);
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception& e) {
        outcome.Failure = e.what();
        // The failed page keeps its place, blank, at the size of the page
        // before it when its own could not be read.
        if (!started && FKeepGoing)
            pdf.NextSheet();
    }
    return outcome;
}
