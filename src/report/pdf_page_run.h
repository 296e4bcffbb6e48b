#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "report/page_session.h"
#include "report/pdf_export.h"
#include "report/pdf_page_source.h"

// One pass of an export through a report's pages, in order, each page
// starting from what the page before it left. With KeepGoing every page is
// first replayed onto nothing in a session of its own, so that a page that
// fails part-way never reaches the document half drawn.
class TPdfPageRun : public TPdfPageSource {
public:
    // Reads the file; raises as TPageSession does.
    explicit TPdfPageRun(const TPdfExportRequest& request);
    ~TPdfPageRun() override;

    int32_t PageCount() const override { return FSession.PageCount(); }
    std::string Title() const override { return FSession.Report().Title; }
    TPdfPageOutcome Put(TRPPdfDevice& pdf, int32_t page) override { return Step(pdf, page, true); }

    // The moment the date and time macros print, for every session of the run.
    double StartDateTime() const { return FSession.Report().StartDateTime; }
    void SetStartDateTime(double dateTime);
    // Takes page n through the export onto the device; without draw, the
    // page's drawing is left out and only the state it leaves is kept.
    TPdfPageOutcome Step(TRPPdfDevice& pdf, int32_t page, bool draw);

private:
    class TPageCheck;

    bool FKeepGoing;
    TPageSession FSession;
    std::unique_ptr<TPageCheck> FCheck;
};
