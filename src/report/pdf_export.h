#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/decode_image_event.h"
#include "report/page_failure.h"
#include "report/repeated_record.h"

class TPdfPageSource;

// What to export: pages FirstPage..LastPage of a report file into a PDF.
struct TPdfExportRequest {
    std::string FileName;
    std::string OutputFile;
    int32_t FirstPage = 1;
    int32_t LastPage = 0; // 0 or beyond the last page: the last page
    int32_t Dpi = 600;
    // Go on past a page that cannot be drawn: it is left blank, keeping its
    // place, and named in the result. Off, the first such page stops the
    // export and nothing is written.
    bool KeepGoing = false;
    TDecodeImageEvent OnDecodeImage;
    // Called after each page with the pages done and the pages to do;
    // answering false stops the export and nothing is written.
    std::function<bool(int32_t done, int32_t total)> Progress;
};

struct TPdfExportResult {
    int32_t Pages = 0; // pages in the PDF, blank ones included
    std::vector<TPageFailure> Failures;
    // The first page whose record is one an earlier page already had (a
    // header counting more pages than the file links).
    TRepeatedRecord Repeated;
    bool Cancelled = false;
};

// Raises EReportError when the file cannot be read, the range holds no
// page, the PDF cannot be written, or (without KeepGoing) a page fails.
TPdfExportResult ExportPdf(const TPdfExportRequest& request);
// The same with the pages put in by a source of pages of the request's file.
TPdfExportResult ExportPdf(const TPdfExportRequest& request, TPdfPageSource& source);

// The first and last page that the request exports from a report of
// `count` pages; raises EReportError when that holds no page.
std::pair<int32_t, int32_t> ExportedPages(const TPdfExportRequest& request, int32_t count);
