#include "report/pdf_export.h"

#include <algorithm>
#include <optional>

#include "devices/pdf_device.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "report/page_session.h"

namespace {

// Replays pages first onto nothing, so that a page that fails part-way
// never reaches the PDF half drawn. The check runs in a session of its own
// that goes through the same pages as the exported one: a page replayed
// leaves state behind (named values, fonts, positions), and the exported
// page must start from what the page before it left, not from what its own
// check left.
class TPageCheck {
public:
    explicit TPageCheck(const TPdfExportRequest& request)
        : FSession(request.FileName, TRenderRequest{.PixelsPerInchX = request.Dpi, .PixelsPerInchY = request.Dpi},
                   request.OnDecodeImage)
    {
    }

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

std::string PageMessage(int32_t page, const std::exception& e)
{
    return "page " + std::to_string(page) + ": " + e.what();
}

} // namespace

TPdfExportResult ExportPdf(const TPdfExportRequest& request)
{
    TPageSession session(request.FileName, TRenderRequest{.PixelsPerInchX = request.Dpi, .PixelsPerInchY = request.Dpi},
                         request.OnDecodeImage);
    const int32_t count = session.PageCount();
    const int32_t first = std::max(request.FirstPage, 1);
    const int32_t last = request.LastPage <= 0 ? count : std::min(request.LastPage, count);
    if (first > last)
        throw EReportError(TransText("The pages " + std::to_string(first) + " to " + std::to_string(last) +
                                     " are not in the report, which has " + std::to_string(count) + "."));

    TRPPdfDevice pdf(request.OutputFile, request.Dpi);
    pdf.DocTitle = session.Report().Title;
    std::optional<TPageCheck> check;
    if (request.KeepGoing)
        check.emplace(request);
    TPdfExportResult result;
    pdf.OpenDoc();
    try {
        for (int32_t page = first; page <= last; ++page) {
            bool drawn = false;
            try {
                session.Locate(page);
                result.Repeated.Note(page, session.Report().PagePos);
                pdf.SetPageSizeInches(session.PageWidth(), session.PageHeight());
                if (check)
                    check->Check(session, page);
                pdf.NextSheet();
                drawn = true;
                session.Draw(page, pdf);
            } catch (const EAbort&) {
                throw;
            } catch (const std::exception& e) {
                if (!request.KeepGoing)
                    throw EReportError(PageMessage(page, e));
                result.Failures.push_back({page, e.what()});
                // The failed page keeps its place, blank, at the size of
                // the page before it when its own could not be read.
                if (!drawn)
                    pdf.NextSheet();
            }
            ++result.Pages;
            if (request.Progress && !request.Progress(page - first + 1, last - first + 1)) {
                result.Cancelled = true;
                pdf.CancelDoc();
                return result;
            }
        }
        pdf.CloseDoc();
    } catch (...) {
        if (pdf.InJob)
            pdf.CancelDoc();
        throw;
    }
    return result;
}
