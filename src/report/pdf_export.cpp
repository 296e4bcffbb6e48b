#include "report/pdf_export.h"

#include <algorithm>
#include <map>
#include <optional>

#include "devices/pdf_device.h"
#include "devices/render_device.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"
#include "platform/canvas/canvas.h"
#include "platform/render/discard_sink.h"
#include "report/offscreen_report.h"

namespace {

// Replays pages first onto a surface that draws nothing, so that a page
// that fails part-way never reaches the PDF half drawn. The check runs on a
// report of its own that goes through the same pages as the exported one:
// a page replayed leaves state behind (named values, fonts, positions), and
// the exported page must start from what the page before it left, not from
// what its own check left.
class TPageCheck {
public:
    TPageCheck(const TPdfExportRequest& request) : FCanvas(FSink)
    {
        FCanvas.Font.SetPixelsPerInch(request.Dpi);
        FDevice.SetTargetCanvas(&FCanvas);
        FReport.OnDecodeImage = request.OnDecodeImage;
        FReport.Open(request.FileName);
        FReport.BeginPages(request.Dpi);
    }
    ~TPageCheck() { FReport.EndPages(); }

    // Raises what drawing the page would raise. A page that fails is still
    // taken through the exported report as far as it goes, so that both
    // reports leave it in the same state.
    void Check(TOffscreenReport& exported, int32_t page)
    {
        try {
            FReport.Locate(page);
            FReport.Replay(page, FDevice, FCanvas);
        } catch (const EAbort&) {
            throw;
        } catch (const std::exception&) {
            try {
                exported.Replay(page, FDevice, FCanvas);
            } catch (const std::exception&) {
                // Expected: the same failure as the check's.
            }
            throw;
        }
    }

private:
    TOffscreenReport FReport;
    TDiscardSink FSink;
    TCanvas FCanvas;
    TRPRenderDevice FDevice;
};

std::string PageMessage(int32_t page, const std::exception& e)
{
    return "page " + std::to_string(page) + ": " + e.what();
}

// Remembers which page each record was first met at, and the first page
// that lands on a record met before.
void NoteRecord(TPdfExportResult& result, std::map<int32_t, int32_t>& records, int32_t record, int32_t page)
{
    const auto [it, added] = records.emplace(record, page);
    if (!added && result.RepeatedRecordPage == 0) {
        result.RepeatedRecordPage = page;
        result.RepeatedRecordOf = it->second;
    }
}

} // namespace

TPdfExportResult ExportPdf(const TPdfExportRequest& request)
{
    TOffscreenReport report;
    report.OnDecodeImage = request.OnDecodeImage;
    report.Open(request.FileName);
    const int32_t count = report.GetPageCount();
    const int32_t first = std::max(request.FirstPage, 1);
    const int32_t last = request.LastPage <= 0 ? count : std::min(request.LastPage, count);
    if (first > last)
        throw EReportError(TransText("The pages " + std::to_string(first) + " to " + std::to_string(last) +
                                     " are not in the report, which has " + std::to_string(count) + "."));

    TRPPdfDevice pdf(request.OutputFile, request.Dpi);
    pdf.DocTitle = report.Title;
    std::optional<TPageCheck> check;
    if (request.KeepGoing)
        check.emplace(request);
    TPdfExportResult result;
    std::map<int32_t, int32_t> records; // page record position -> first page
    report.BeginPages(request.Dpi);
    pdf.OpenDoc();
    try {
        for (int32_t page = first; page <= last; ++page) {
            bool drawn = false;
            try {
                report.Locate(page);
                NoteRecord(result, records, report.PagePos, page);
                pdf.SetPageSizeInches(report.PageWidth, report.PageHeight);
                if (check)
                    check->Check(report, page);
                pdf.NextSheet();
                drawn = true;
                report.Replay(page, pdf, *pdf.GetDrawCanvas());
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
                report.EndPages();
                return result;
            }
        }
        report.EndPages();
        pdf.CloseDoc();
    } catch (...) {
        report.EndPages();
        if (pdf.InJob)
            pdf.CancelDoc();
        throw;
    }
    return result;
}
