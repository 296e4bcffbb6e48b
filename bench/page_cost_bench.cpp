// The cost of a page against its size: every page of every report file in
// the given folders (by default the shared slow corpus, the robustness
// table's files, the fuzz seeds and the fuzz corpus of build-fuzz) is drawn
// at 96 pixels per inch as the preview draws it, three times, and the
// fastest of the three counts (the thread's processor time). Prints the slowest pages and the slowest
// page of a file of at most 64 KB against the 100 ms that such a page may
// take. Usage: bench_page_cost_bench [FOLDER | FILE | table | table:CASE ...],
// or bench_page_cost_bench --dump-table DIR to write the table's files.
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

#include "platform/base/ui_services.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/image/image_limits.h"
#include "platform/io/memory_stream.h"
#include "report/file_printer.h"
#include "report/page_session.h"
#include "robustness/damaged_case.h"
#include "support/scripted_ui.h"
#include "report/file_printer_decode_image.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPixelsPerInch = 96;
constexpr int kMaxPages = 64;
constexpr int kRepeats = 3;
constexpr size_t kSmallFile = 64 * 1024;
constexpr double kSmallFileLimitMs = 100;

struct TInput {
    std::string Name;
    std::vector<uint8_t> Bytes;
};

struct TPageCost {
    std::string Name;
    size_t Bytes = 0;
    int Page = 0;
    double Ms = 0;
};

class TPreviewReport : public TFilePrinter {
public:
    TOutputKind OutputKind() const override { return okPreview; }
};

// The processor time of this thread: a shared, busy machine slows the
// wall clock of a page, not the work it takes.
double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Milliseconds of processor time to draw page n of a file (the replay only, not the page
// bitmap); a page that ends in an error costs what it took up to there.
// Negative when the page cannot be drawn at all.
double DrawPage(const std::vector<uint8_t>& bytes, int n)
{
    TMemoryStream stream(bytes);
    TBitmap page;
    try {
        TPageSession session(stream, TRenderRequest{.PixelsPerInchX = kPixelsPerInch, .PixelsPerInchY = kPixelsPerInch},
                             FilePrinterDecodeImage);
        if (n > session.PageCount())
            return -1;
        session.Locate(n);
        const double w = std::round(session.PageWidth() * kPixelsPerInch);
        const double h = std::round(session.PageHeight() * kPixelsPerInch);
        if (!(w >= 1 && h >= 1) || !ImageSizeAllowed(int64_t(w), int64_t(h)))
            return -1;  // the viewer refuses such a page bitmap
        page.SetSize(int32_t(w), int32_t(h));
        const double start = ThreadCpuMs();
        try {
            session.Draw(n, page.Canvas());
        } catch (const std::exception&) {
        }
        return ThreadCpuMs() - start;
    } catch (const std::exception&) {
        return -1;
    }
}

int PageCount(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    TPreviewReport report;
    report.SetStreamMode(smUser);
    report.Stream = &stream;
    int pages = 0;
    try {
        report.StartNavigation();
        if (report.HeaderLoaded)
            pages = std::clamp(report.GetPageCount(), 0, kMaxPages);
    } catch (const std::exception&) {
    }
    report.Stream = nullptr;
    return pages;
}

void AddPath(const fs::path& path, std::vector<TInput>& inputs)
{
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(path, ec))
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files)
            AddPath(f, inputs);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    inputs.push_back({path.string(), std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {})});
}

std::vector<TInput> DefaultInputs()
{
    std::vector<TInput> inputs;
    const fs::path source = ORVEL_SOURCE_DIR;
    AddPath(source.parent_path() / "shared" / "corpus" / "slow", inputs);
    for (DamagedCase& c : DamagedCases())
        inputs.push_back({"table:" + c.Name, std::move(c.Bytes)});
    AddPath(source / "build-fuzz" / "fuzz" / "seeds" / "report", inputs);
    AddPath(source / "build-fuzz" / "fuzz-corpus" / "report", inputs);
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    // Message boxes of damaged files are answered quietly.
    InstallUI(std::make_unique<TScriptedUI>());

    // --dump-table DIR writes the robustness table's files and stops.
    if (argc == 3 && std::string(argv[1]) == "--dump-table") {
        fs::create_directories(argv[2]);
        for (const DamagedCase& c : DamagedCases()) {
            std::ofstream out(fs::path(argv[2]) / (c.Name + ".rel"), std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.Bytes.data()), std::streamsize(c.Bytes.size()));
        }
        return 0;
    }
    std::vector<TInput> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("table", 0) != 0) {
            AddPath(arg, inputs);
            continue;
        }
        // "table" is the whole robustness table, "table:NAME" one case of it.
        for (DamagedCase& c : DamagedCases())
            if (arg == "table" || arg == "table:" + c.Name)
                inputs.push_back({"table:" + c.Name, std::move(c.Bytes)});
    }
    if (argc == 1)
        inputs = DefaultInputs();

    std::vector<TPageCost> costs;
    size_t files = 0;
    for (const TInput& input : inputs) {
        const int pages = PageCount(input.Bytes);
        files += pages > 0;
        for (int n = 1; n <= pages; ++n) {
            double best = -1;
            for (int r = 0; r < kRepeats; ++r) {
                const double ms = DrawPage(input.Bytes, n);
                if (ms >= 0 && (best < 0 || ms < best))
                    best = ms;
            }
            if (best >= 0)
                costs.push_back({input.Name, input.Bytes.size(), n, best});
        }
    }
    std::sort(costs.begin(), costs.end(),
              [](const TPageCost& a, const TPageCost& b) { return a.Ms > b.Ms; });

    std::printf("page cost at %d ppi: %zu inputs, %zu with pages, %zu pages drawn\n",
                kPixelsPerInch, inputs.size(), files, costs.size());
    std::printf("slowest pages (processor time, fastest of %d draws):\n", kRepeats);
    for (size_t i = 0; i < std::min<size_t>(costs.size(), 12); ++i)
        std::printf("  %9.2f ms  page %2d  %7zu bytes  %s\n", costs[i].Ms, costs[i].Page,
                    costs[i].Bytes, costs[i].Name.c_str());
    const auto small = std::find_if(costs.begin(), costs.end(),
                                    [](const TPageCost& c) { return c.Bytes <= kSmallFile; });
    if (small != costs.end())
        std::printf("slowest page of a file <= 64 KB: %.2f ms (page %d of %s, %zu bytes): %s "
                    "the %.0f ms limit\n",
                    small->Ms, small->Page, small->Name.c_str(), small->Bytes,
                    small->Ms <= kSmallFileLimitMs ? "within" : "OVER", kSmallFileLimitMs);
    return 0;
}
