#pragma once
// Helpers for the tests that run against the private scheduler started by
// tests/print/private-cups: its folder, the queues' output files, the jobs
// it holds and what poppler says about PDF files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "devices/printer_device.h"

// The private scheduler's folder; empty when the test runs without one.
std::string SchedulerDir();

// Skips the test unless it runs under tests/print/private-cups, so that
// it never reaches the machine's own scheduler.
#define REQUIRE_PRIVATE_SCHEDULER()                                                               \
    do {                                                                                          \
        if (SchedulerDir().empty())                                                               \
            GTEST_SKIP() << "needs the private scheduler (tests/print/private-cups)";             \
    } while (0)

// A printer device with the named queue selected.
std::unique_ptr<TRPPrinterDevice> DeviceOn(const std::string& queue);

// The file a queue prints to.
std::string QueueOutput(const std::string& queue);

struct TPdfPage {
    double Width = 0; // points, as the page lies
    double Height = 0;
    int Rotation = 0;
};
// Whether the page is shown wider than high, its rotation counted.
inline bool Landscape(const TPdfPage& page)
{
    return (page.Width > page.Height) != (page.Rotation % 180 != 0);
}
// Pages of a PDF file as pdfinfo reports them; empty when it is no PDF.
std::vector<TPdfPage> PdfPages(const std::string& path);

struct TJob {
    int Id = 0;
    std::string Title;
    std::map<std::string, std::string> Attributes; // job attributes, first values
};
// Ids of all jobs the scheduler holds for the queue, finished or not.
std::vector<int> AllJobIds(const std::string& queue);
// The queue's jobs that are not among `before`, oldest first, once all of
// them have completed (or after half a minute, as far as they have).
std::vector<TJob> JobsSince(const std::string& queue, const std::vector<int>& before);
// The document of a job as it was spooled (the PDF the device sent).
std::string SpooledDocument(int jobId, int document = 1);

// Files in the temporary folder whose names start with the prefix.
std::vector<std::string> TempFiles(const std::string& prefix);

// Runs a shell command and returns its standard output.
std::string Shell(const std::string& command);

// The text of each page of a PDF file, blanks at the ends removed.
std::vector<std::string> PdfPageTexts(const std::string& path);

// A document the simulated printer behind the driverless queue received,
// with the attributes of its job (IPP_COPIES as "COPIES", and so on).
struct TPrinterDocument {
    int JobId = 0;
    std::string Path;
    std::map<std::string, std::string> Attributes;
    std::string Attribute(const std::string& name) const;
};
// Skips the test unless the driverless queue and its simulator are there.
#define REQUIRE_SIMULATED_PRINTER()                                                               \
    do {                                                                                          \
        if (std::getenv("PRIVATE_IPP_SPOOL") == nullptr)                                          \
            GTEST_SKIP() << "needs the printer simulator (private-cups --queues driverless)";     \
    } while (0)
// The documents the simulator kept, in the order their jobs came.
std::vector<TPrinterDocument> PrinterDocuments();
// The pages the printer puts out for these documents, one text a sheet
// side, in order: each document's pages as many times as its job's copies,
// collated or not as the job asks.
std::vector<std::string> SheetsPrinted(const std::vector<TPrinterDocument>& documents);
// The states (IPP job-state) of every job the simulator has had.
std::vector<int> PrinterJobStates();
// Where the dark pixels of a page of a PDF file lie, the page drawn at 72
// dpi (one pixel a point) as it is shown: the box round them, and the
// distance from each edge of the page. All -1 when the page is blank.
struct TInkBox {
    int Left = -1, Top = -1, Right = -1, Bottom = -1; // from the left or top edge; Right, Bottom inclusive
    int FromRight = -1, FromBottom = -1;              // blank columns and rows after the ink
};
TInkBox InkBox(const std::string& pdf, int page);
