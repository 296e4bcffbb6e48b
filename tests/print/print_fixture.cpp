/*
 * Reads back what printing left behind, so that tests can compare it with what they sent. Folders
 * and addresses come from environment variables, job lists from the scheduler or the simulated
 * printer through the CUPS client library, and page sizes, texts and pixels from poppler's command
 * line tools run through Shell. A test notes AllJobIds first, prints, passes that list to
 * JobsSince and hands the spooled file to PdfPages or PdfPageTexts.
 */
#include "print/print_fixture.h"

#include <cups/cups.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

std::string SchedulerDir()
{
    const char* dir = std::getenv("PRIVATE_CUPS_DIR");
    return dir ? dir : "";
}

std::unique_ptr<TRPPrinterDevice> DeviceOn(const std::string& queue)
{
    auto device = std::make_unique<TRPPrinterDevice>();
    // A failed selection is recorded without ending the test, since a fatal assertion cannot be
    // used in a function that returns a value. The caller gets the device either way.
    EXPECT_TRUE(device->SelectPrinterByName(queue, true)) << queue;
    return device;
}

std::string QueueOutput(const std::string& queue)
{
    return SchedulerDir() + "/out/" + queue + ".prn";
}

// Collects what the command writes until end of file, zero bytes included, which the binary image
// read by InkBox needs. The exit status is dropped, and a pipe that cannot be opened gives an
// empty string.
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
    // The page range makes pdfinfo print a size and a rotation line for each page instead of one
    // summary. Its complaints about a file that is no PDF are discarded, which leaves no lines to
    // match.
    const std::string info = Shell("pdfinfo -f 1 -l 9999 '" + path + "' 2>/dev/null");
    std::vector<TPdfPage> pages;
    static const std::regex size(R"(Page\s+(\d+) size:\s+([\d.]+) x ([\d.]+) pts)");
    static const std::regex rot(R"(Page\s+(\d+) rot:\s+(\d+))");
    for (std::sregex_iterator it(info.begin(), info.end(), size), end; it != end; ++it)
        pages.push_back(TPdfPage{std::stod((*it)[2]), std::stod((*it)[3]), 0});
    // Rotations come on lines of their own and are joined by page number: "Page 2 rot: 90" sets
    // pages[1]. The bounds check drops a number for which no size was read.
    for (std::sregex_iterator it(info.begin(), info.end(), rot), end; it != end; ++it) {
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
    // cupsDoRequest frees the request whatever the outcome, so only the response is left to
    // delete.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* attr = response ? ippFirstAttribute(response) : nullptr; attr;
         attr = ippNextAttribute(response)) {
        // Attributes without a name are separators between groups, and the operation group
        // describes the reply itself, not the job.
        if (!ippGetName(attr) || ippGetGroupTag(attr) != IPP_TAG_JOB)
            continue;
        char value[1024];
        ippAttributeString(attr, value, sizeof value);
        result[ippGetName(attr)] = value;
    }
    ippDelete(response);
    return result;
}

} // namespace

// Polls every 100 ms and rebuilds the list each round, so jobs that appear during the wait are
// included. If the first round shows no new job it returns at once, so call it after the
// submission has returned.
std::vector<TJob> JobsSince(const std::string& queue, const std::vector<int>& before)
{
    std::vector<TJob> jobs;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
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
        if (!pending || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::sort(jobs.begin(), jobs.end(), [](const TJob& a, const TJob& b) { return a.Id < b.Id; });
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
    // Job 7, document 1 becomes /spool/d00007-001. The padding is a minimum width, so larger ids
    // just make the name longer.
    std::snprintf(name, sizeof name, "/spool/d%05d-%03d", jobId, document);
    return SchedulerDir() + name;
}

std::vector<std::string> TempFiles(const std::string& prefix)
{
    std::vector<std::string> found;
    const char* tmp = std::getenv("TMPDIR");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(tmp ? tmp : "/tmp", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0)
            found.push_back(name);
    }
    return found;
}

std::vector<std::string> PdfPageTexts(const std::string& path)
{
    std::vector<std::string> pages;
    std::stringstream in(Shell("pdftotext -layout '" + path + "' - 2>/dev/null"));
    std::string page;
    // pdftotext ends each page with a form feed, so splitting there gives one entry a page and
    // none after the last. A blank page keeps its place as an empty string, which matters when
    // whole page lists are compared.
    while (std::getline(in, page, '\f')) {
        const size_t b = page.find_first_not_of(" \n");
        const size_t e = page.find_last_not_of(" \n");
        pages.push_back(b == std::string::npos ? "" : page.substr(b, e - b + 1));
    }
    return pages;
}

std::string TPrinterDocument::Attribute(const std::string& name) const
{
    const auto it = Attributes.find(name);
    return it == Attributes.end() ? "" : it->second;
}

std::vector<TPrinterDocument> PrinterDocuments()
{
    std::vector<TPrinterDocument> documents;
    const char* spool = std::getenv("PRIVATE_IPP_SPOOL");
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(spool ? spool : "", error)) {
        const std::string name = entry.path().filename().string();
        // The print command wrote NAME.env beside each document NAME.
        if (name.size() < 5 || name.compare(name.size() - 4, 4, ".env") != 0)
            continue;
        TPrinterDocument document;
        document.JobId = std::atoi(name.c_str());
        document.Path = entry.path().string().substr(0, entry.path().string().size() - 4);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            const size_t eq = line.find('=');
            // In IPP_COPIES=2 the equals sign is at index 10, so the six characters from index 4
            // form the key COPIES and the rest is the value 2. Later equals signs stay in the
            // value.
            if (line.rfind("IPP_", 0) == 0 && eq != std::string::npos)
                document.Attributes[line.substr(4, eq - 4)] = line.substr(eq + 1);
        }
        documents.push_back(std::move(document));
    }
    std::sort(documents.begin(), documents.end(),
              [](const TPrinterDocument& a, const TPrinterDocument& b) { return a.JobId < b.JobId; });
    return documents;
}

std::vector<std::string> SheetsPrinted(const std::vector<TPrinterDocument>& documents)
{
    std::vector<std::string> sheets;
    for (const TPrinterDocument& document : documents) {
        const std::vector<std::string> pages = PdfPageTexts(document.Path);
        const std::string copiesText = document.Attribute("COPIES");
        const int copies = copiesText.empty() ? 1 : std::atoi(copiesText.c_str());
        // For pages A and B with two copies this branch gives A A B B, the other one A B A B. A
        // job without a copies attribute counts as one copy.
        if (document.Attribute("MULTIPLE_DOCUMENT_HANDLING") == "separate-documents-uncollated-copies") {
            for (const std::string& page : pages)
                sheets.insert(sheets.end(), static_cast<size_t>(copies), page);
        } else {
            for (int c = 0; c < copies; ++c)
                sheets.insert(sheets.end(), pages.begin(), pages.end());
        }
    }
    return sheets;
}

std::vector<int> PrinterJobStates()
{
    std::vector<int> states;
    const char* uri = std::getenv("PRIVATE_IPP_URI");
    if (uri == nullptr)
        return states;
    char scheme[32], user[64], host[256], resource[256];
    int port = 0;
    httpSeparateURI(HTTP_URI_CODING_ALL, uri, scheme, sizeof scheme, user, sizeof user, host, sizeof host, &port,
                    resource, sizeof resource);
    http_t* http = httpConnect2(host, port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http == nullptr)
        return states;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // Without this keyword the reply would list only the jobs not yet completed.
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "job-state");
    ipp_t* response = cupsDoRequest(http, request, resource);
    for (ipp_attribute_t* attr = ippFindAttribute(response, "job-state", IPP_TAG_ENUM); attr;
         attr = ippFindNextAttribute(response, "job-state", IPP_TAG_ENUM))
        states.push_back(ippGetInteger(attr, 0));
    ippDelete(response);
    httpClose(http);
    return states;
}

TInkBox InkBox(const std::string& pdf, int page)
{
    const std::string n = std::to_string(page);
    const std::string pgm = Shell("pdftoppm -r 72 -f " + n + " -l " + n + " -gray '" + pdf + "'");
    // Binary PGM: "P5\n<width> <height>\n<max>\n" then one byte a pixel.
    int width = 0, height = 0, max = 0, header = 0;
    TInkBox box;
    if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &width, &height, &max, &header) != 3)
        return box;
    // The count in header ends after the maximum, and one whitespace byte separates it from the
    // pixels. For "P5\n612 792\n255\n" header is 14 and the pixels start at 15.
    const size_t start = static_cast<size_t>(header) + 1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = start + static_cast<size_t>(y) * width + x;
            if (at >= pgm.size() || static_cast<unsigned char>(pgm[at]) >= 128)
                continue;
            // Rows are visited from the top, so the first dark row fixes Top and the latest one is
            // Bottom, while Left and Right need the minimum and maximum over all rows.
            box.Left = box.Left < 0 ? x : std::min(box.Left, x);
            box.Top = box.Top < 0 ? y : box.Top;
            box.Right = std::max(box.Right, x);
            box.Bottom = y;
        }
    }
    if (box.Left >= 0) {
        box.FromRight = width - 1 - box.Right;
        box.FromBottom = height - 1 - box.Bottom;
    }
    return box;
}
