/*
 * Gives the print tests their view from outside of what a device sent. Job lists and attributes
 * are asked of the scheduler through CUPS, while spooled documents and queue output are found by
 * path under the folder named in PRIVATE_CUPS_DIR. PDF files are measured by running poppler's
 * pdfinfo through Shell and parsing its text. A test takes AllJobIds first, prints, and then
 * passes those ids to JobsSince, which waits for the new jobs and fills in their attributes. The
 * job ids found there lead to the PDF through SpooledDocument.
 */
#include "print/print_fixture.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <thread>

std::string SchedulerDir()
{
    const char* dir = std::getenv("PRIVATE_CUPS_DIR");
    // getenv gives null for an unset variable, and a std::string must not be built from null.
    return dir ? dir : "";
}

std::unique_ptr<TRPPrinterDevice> DeviceOn(const std::string& queue)
{
    auto device = std::make_unique<TRPPrinterDevice>();
    // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning
    // void. On failure the test is marked failed and the device is still returned.
    EXPECT_TRUE(device->SelectPrinterByName(queue, true)) << queue;
    return device;
}

std::string QueueOutput(const std::string& queue)
{
    return SchedulerDir() + "/out/" + queue + ".prn";
}

std::string Shell(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

std::vector<TPdfPage> PdfPages(const std::string& path)
{
    // With a page range pdfinfo prints a numbered size and rot line for each page; without one it
    // prints a single line with no number, which the patterns below would not match. An end beyond
    // the last page is cut to it.
    const std::string info = Shell("pdfinfo -f 1 -l 9999 '" + path + "' 2>/dev/null");
    std::vector<TPdfPage> pages;
    static const std::regex size(R"(Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)");
    static const std::regex rot(R"(Page\s+(\d+) rot:\s+(\d+))");
    for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it)
        pages.push_back(TPdfPage{std::stod((*it)[2]), std::stod((*it)[3]), 0});
    for (std::sregex_iterator it(info.begin(), info.end(), rot), end; it != end; ++it) {
        // Page numbers start at 1 and the vector at 0, so "Page 2 rot: 90" sets pages[1]. The
        // sizes have to be read first, as they create the entries; a number without one is passed
        // over.
        const size_t n = std::stoul((*it)[1]);
        if (n >= 1 && n <= pages.size())
            pages[n - 1].Rotation = std::stoi((*it)[2]);
    }
    return pages;
}

namespace {

std::map<std::string, std::string> JobAttributes(int id)
{
    std::map<std::string, std::string> result;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[256];
    std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", id);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request, so only the response is deleted below. Without a response
    // the loop does not run and the map stays empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* attr = response ? ippFirstAttribute(response) : nullptr; attr;
         attr = ippNextAttribute(response)) {
        // Separators between groups have no name, and the operation group holds the reply's
        // charset and language, not facts about the job.
        if (!ippGetName(attr) || ippGetGroupTag(attr) != IPP_TAG_JOB)
            continue;
        char value[1024];
        // Several values are joined with commas into one string, cut to fit the buffer.
        ippAttributeString(attr, value, sizeof value);
        result[ippGetName(attr)] = value;
    }
    ippDelete(response);
    return result;
}

} // namespace

std::vector<TJob> JobsSince(const std::string& queue, const std::vector<int>& before)
{
    std::vector<TJob> jobs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        // Each round starts afresh, or a job seen in two rounds would be listed twice.
        jobs.clear();
        bool pending = false;
        cups_job_t* list = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        for (int i = 0; i < n; ++i) {
            if (std::find(before.begin(), before.end(), list[i].id) != before.end())
                continue;
            pending = pending || list[i].state < IPP_JSTATE_COMPLETED;
            jobs.push_back(TJob{list[i].id, list[i].title ? list[i].title : "", {}});
        }
        cupsFreeJobs(n, list);
        // When no new job is found there is nothing to wait for and the list comes back empty at
        // once, so the job must have been submitted before the call.
        if (!pending || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.Id < b.Id; });
    // Attributes are asked for once the waiting is over, so they are those of the jobs' last
    // state.
    for (TJob& job : jobs)
        job.Attributes = JobAttributes(job.Id);
    return jobs;
}

std::vector<int> AllJobIds(const std::string& queue)
{
    std::vector<int> ids;
    cups_job_t* list = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < n; ++i)
        ids.push_back(list[i].id);
    cupsFreeJobs(n, list);
    return ids;
}

std::string SpooledDocument(int jobId, int document)
{
    char name[64];
    // CUPS names spool files by padded numbers: document 1 of job 12 is d00012-001.
    std::snprintf(name, sizeof name, "/spool/d%05d-%03d", jobId, document);
    return SchedulerDir() + name;
}

std::vector<std::string> TempFiles(const std::string& prefix)
{
    std::vector<std::string> found;
    const char* tmp = std::getenv("TMPDIR");
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(tmp ? tmp : "/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    }
    return found;
}
