#pragma once
// Helpers for the tests that run against the private scheduler started by
// tests/print/private-cups: its folder, the queues' output files, the jobs
// it holds and what poppler says about PDF files.
#include <gtest/gtest.h>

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
