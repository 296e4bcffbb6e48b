// Printing on a driverless queue (lpadmin -m everywhere) in front of CUPS's
// printer simulator, checked by what the simulated printer received: the
// documents it kept and the attributes of their jobs.
#include <gtest/gtest.h>

#include <cups/cups.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "print/print_fixture.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

using Texts = std::vector<std::string>;

// Each test starts from a mark set in SetUp, prints through the command-line tool and compares
// what Received returns. Received also refills Jobs, so a test must call it before reading Jobs.
class Driverless : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        REQUIRE_SIMULATED_PRINTER();
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        Mark();
    }

    // Remembers what has been printed so far.
    void Mark()
    {
        // Two records are needed because the two ends are compared separately: job ids tell which
        // of the scheduler's jobs are new, paths which of the printer's documents are.
        Before = AllJobIds("driverless");
        Kept.clear();
        for (const TPrinterDocument& d : PrinterDocuments())
            Kept.insert(d.Path);
    }

    // The documents the printer received since Mark, once the scheduler's
    // jobs have all completed.
    std::vector<TPrinterDocument> Received()
    {
        // JobsSince has to come before the printer's documents are listed: one still on its way
        // would be missed.
        Jobs = JobsSince("driverless", Before);
        std::vector<TPrinterDocument> fresh;
        for (TPrinterDocument& d : PrinterDocuments()) {
            // Documents are told apart by path alone and keep the order PrinterDocuments gives, on
            // which the comparison of sheets in sequence depends.
            if (!Kept.count(d.Path))
                fresh.push_back(std::move(d));
        }
        return fresh;
    }

    TCliResult Print(const std::string& path, const std::string& options)
    {
        // The options are appended as plain text, so one string can hold several switches or none.
        return RunCli("print " + path + " --printer driverless " + options);
    }

    std::vector<int> Before;
    std::set<std::string> Kept;
    std::vector<TJob> Jobs;
};

TEST_F(Driverless, CopiesArriveCollatedOrNotAsAskedAndTypedCopiesAreTheCopiesInAll)
{
    struct Case {
        const char* name;
        int16_t headerCopies;
        uint8_t headerCollate;
        const char* options;
        // Jobs expected from the scheduler, and equally the number of documents the printer must
        // receive.
        size_t jobs;
        // Sheets in the order they come out, taken across all documents of the case.
        Texts sheets;
    };
    // Copies from the header stay in one job, while typed copies with --collate make a job each:
    // pages 2-3 twice are two jobs and four sheets. In the last case the typed 1 replaces the
    // header's 3 instead of multiplying it, so page 2 comes out once and not three times.
    const Case cases[] = {
        {"header collated", 2, 1, "", 1, {"Page 1", "Page 2", "Page 3", "Page 1", "Page 2", "Page 3"}},
        {"header uncollated", 2, 0, "", 1, {"Page 1", "Page 1", "Page 2", "Page 2", "Page 3", "Page 3"}},
        {"--collate", 1, 0, "--copies 2 --collate", 2,
         {"Page 1", "Page 2", "Page 3", "Page 1", "Page 2", "Page 3"}},
        {"--collate over a range", 1, 0, "--pages 2-3 --copies 2 --collate", 2,
         {"Page 2", "Page 3", "Page 2", "Page 3"}},
        {"one copy over the header's three", 3, 0, "--pages 2-2 --copies 1", 1, {"Page 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TRelFile file = NumberedPages(3);
        file.Header.Copies = c.headerCopies;
        file.Header.Collate = c.headerCollate;
        TTempFile rel(file);
        // SetUp's mark would not do for the later cases: the second would count the first one's
        // job as well and find 2 where 1 is expected.
        Mark();
        const TCliResult r = Print(rel.Path(), c.options);
        ASSERT_EQ(r.ExitCode, 0) << r.Err;
        const std::vector<TPrinterDocument> documents = Received();
        EXPECT_EQ(Jobs.size(), c.jobs);
        ASSERT_EQ(documents.size(), c.jobs);
        EXPECT_EQ(SheetsPrinted(documents), c.sheets);
        // Only the presence of the attribute is checked here; whether the collation is right shows
        // in the order of the sheets above.
        for (const TPrinterDocument& d : documents)
            EXPECT_NE(d.Attribute("MULTIPLE_DOCUMENT_HANDLING"), "") << "the job states its collation";
    }
}

// Three pages with a black inch square an inch from the sheet's corner;
// page 1 turns the sheet for the pages after it.
TRelFile SquaresTurningLandscape()
{
    TRelFile file;
    for (int n = 1; n <= 3; ++n) {
        TRelPage& page = file.AddPage();
        page.Commands.Command("Brush", {{"Color", int64_t{0}}, {"Style", int64_t{0}}});
        // From 1 to 2 inches both ways: at 72 units to the inch the ink starts at 72 and is 72
        // wide and high.
        page.Commands.Command("FillRect", {{"R", TRelRectValue{1, 1, 2, 2}}});
        // Comes after the square and on page 1 alone, so page 1 itself stays upright and pages 2
        // and 3 must inherit the turn without a command of their own.
        if (n == 1)
            page.Commands.Command("PageOrientation", {{"Orientation", int64_t{orLandscape}}});
    }
    return file;
}

TEST_F(Driverless, AfterATurnTheSquareStaysAnInchFromTheCornerOnPaperAndInAFile)
{
    TTempFile rel(SquaresTurningLandscape());
    const std::string to = SchedulerDir() + "/tmp/squares.pdf";
    TCliResult r = Print(rel.Path(), "--to " + to);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    r = Print(rel.Path(), "");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<TPrinterDocument> documents = Received();
    // Two runs but one document: the run with --to writes its file and sends the printer nothing.
    ASSERT_EQ(documents.size(), 1u);

    // In the file a landscape page lies wide; the printer is sent it turned
    // onto its portrait sheet, the page's top left corner then at the top
    // right (or bottom left) of the sheet.
    for (const std::string& pdf : {to, documents[0].Path}) {
        SCOPED_TRACE(pdf);
        const std::vector<TPdfPage> pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), 3u);
        for (int p = 1; p <= 3; ++p) {
            SCOPED_TRACE("page " + std::to_string(p));
            const TPdfPage& page = pages[static_cast<size_t>(p - 1)];
            const bool wide = Landscape(page);
            const TInkBox ink = InkBox(pdf, p);
            // Both edges belong to the ink, hence the + 1: from 72 to 143 is 143 - 72 + 1 = 72.
            EXPECT_EQ(ink.Right - ink.Left + 1, 72);
            EXPECT_EQ(ink.Bottom - ink.Top + 1, 72);
            // Page 1 and pages lying wide are measured from their own top left corner. Only an
            // upright page 2 or 3, turned onto its sheet, goes to the other branch.
            if (wide || p == 1) {
                EXPECT_EQ(wide, p > 1);
                EXPECT_EQ(ink.Left, 72);
                EXPECT_EQ(ink.Top, 72);
            } else {
                EXPECT_EQ(pdf, documents[0].Path) << "the file keeps the page wide";
                // Either direction of the quarter turn will do, but both distances must hold at
                // the same corner; a mix of the two would mean the square had moved.
                const bool topRight = ink.FromRight == 72 && ink.Top == 72;
                const bool bottomLeft = ink.Left == 72 && ink.FromBottom == 72;
                EXPECT_TRUE(topRight || bottomLeft) << ink.Left << ", " << ink.Top << " / " << ink.FromRight
                                                    << ", " << ink.FromBottom;
            }
        }
    }
    std::filesystem::remove(to);
}

TEST_F(Driverless, PassThroughBytesAreLeftOutWithOneWarningAndThePagesPrint)
{
    TRelFile file = NumberedPages(2);
    // The bytes stand on both pages, so a single warning shows that it is given once for the job
    // and not once for each page.
    for (TRelPage& page : file.Pages)
        page.Commands.Command("SendDeviceText", {{"Text", std::string("\x1b%-12345X@PJL COMMENT orvel\r\n")}});
    TTempFile rel(file);
    const TCliResult r = Print(rel.Path(), "");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<TPrinterDocument> documents = Received();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(PdfPageTexts(documents[0].Path), (Texts{"Page 1", "Page 2"}));
    const std::string warning = "does not take the report's data for the printer itself";
    const size_t first = r.Err.find(warning);
    EXPECT_NE(first, std::string::npos) << r.Err;
    // If the warning were missing, first + 1 would wrap round to 0 and this search would find
    // nothing and pass; the check before it catches that case.
    EXPECT_EQ(r.Err.find(warning, first + 1), std::string::npos) << "warned once: " << r.Err;
    ASSERT_EQ(Jobs.size(), 1u);
    EXPECT_EQ(Jobs[0].Attributes.at("job-state"), "completed");
    for (int state : PrinterJobStates())
        EXPECT_EQ(state, IPP_JSTATE_COMPLETED) << "the printer holds no job";

    // A queue that takes raw documents gets the bytes first, then the pages.
    const std::vector<int> before = AllJobIds("plain");
    const TCliResult raw = RunCli("print " + rel.Path() + " --printer plain");
    ASSERT_EQ(raw.ExitCode, 0) << raw.Err;
    EXPECT_EQ(raw.Err.find(warning), std::string::npos) << raw.Err;
    const std::vector<TJob> jobs = JobsSince("plain", before);
    ASSERT_EQ(jobs.size(), 1u);
    // Document 1 holds the bytes of both pages joined together, and document 2 the pages, so the
    // number given to SpooledDocument counts from 1.
    EXPECT_EQ(Shell("cat '" + SpooledDocument(jobs[0].Id, 1) + "'"),
              "\x1b%-12345X@PJL COMMENT orvel\r\n\x1b%-12345X@PJL COMMENT orvel\r\n");
    EXPECT_EQ(PdfPageTexts(SpooledDocument(jobs[0].Id, 2)), (Texts{"Page 1", "Page 2"}));
}

TEST_F(Driverless, AHeaderAskingForTheManualTrayPrintsFromTheBypassTray)
{
    TRelFile file = NumberedPages(1);
    file.Header.PaperSource = 4; // manual feed
    TTempFile rel(file);
    const TCliResult r = Print(rel.Path(), "");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<TPrinterDocument> documents = Received();
    ASSERT_EQ(documents.size(), 1u);
    // The tray may be stated in either attribute, so the two are searched as one string.
    const std::string source = documents[0].Attribute("MEDIA_SOURCE") + documents[0].Attribute("MEDIA_COL");
    EXPECT_NE(source.find("by-pass-tray"), std::string::npos) << source;
}

} // namespace
