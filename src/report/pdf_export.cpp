/*
 * Writes a range of report pages into one PDF. The first ExportPdf makes a TPdfPageRun and passes
 * it to the second, which takes the pages from that source in order and gathers records and
 * failures in the result. Once opened, the document is closed after the last page, or cancelled on
 * a stop or an error.
 */
#include "report/pdf_export.h"

#include <algorithm>

#include "devices/pdf_device.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "report/pdf_page_run.h"

std::pair<int32_t, int32_t> ExportedPages(const TPdfExportRequest& request, int32_t count)
{
    const int32_t first = std::max(request.FirstPage, 1);
    // With 12 pages, 0 to 0 gives 1 to 12 and 5 to 99 gives 5 to 12; 15 to 20 raises, as does any
    // range of an empty report.
    const int32_t last = request.LastPage <= 0 ? count : std::min(request.LastPage, count);
    if (first > last)
        throw EReportError(TransText("The pages " + std::to_string(first) + " to " + std::to_string(last) +
                                     " are not in the report, which has " + std::to_string(count) + "."));
    return {first, last};
}

TPdfExportResult ExportPdf(const TPdfExportRequest& request)
{
    TPdfPageRun run(request);
    return ExportPdf(request, run);
}

TPdfExportResult ExportPdf(const TPdfExportRequest& request, TPdfPageSource& source)
{
    const auto [first, last] = ExportedPages(request, source.PageCount());
    TRPPdfDevice pdf(request.OutputFile, request.Dpi);
    pdf.DocTitle = source.Title();
    TPdfExportResult result;
    pdf.OpenDoc();
    try {
        for (int32_t page = first; page <= last; ++page) {
            const TPdfPageOutcome outcome = source.Put(pdf, page);
            // Noted before the failure is looked at, so a failed page whose record was found
            // counts too.
            if (outcome.Record)
                result.Repeated.Note(page, *outcome.Record);
            if (outcome.Failure) {
                if (!request.KeepGoing)
                    throw EReportError("page " + std::to_string(page) + ": " + *outcome.Failure);
                result.Failures.push_back({page, *outcome.Failure});
            }
            ++result.Pages;
            // For pages 5 to 8, page 6 reports 2 of 4. A stop after the last page still cancels,
            // as CloseDoc comes later.
            if (request.Progress && !request.Progress(page - first + 1, last - first + 1)) {
                result.Cancelled = true;
                pdf.CancelDoc();
                return result;
            }
        }
        pdf.CloseDoc();
    } catch (...) {
        // CloseDoc can raise into this handler too, so the device is asked whether a job is still
        // open.
        if (pdf.InJob)
            pdf.CancelDoc();
        throw;
    }
    return result;
}
