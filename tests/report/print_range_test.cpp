// Printing a range of a report file as one job, and the print command that
// groups jobs, on a printer stand-in.
#include <unistd.h>

#include <filesystem>

#include "platform/text/code_page.h"
#include "platform/base/exceptions.h"
#include "report/print_command.h"
#include "report/print_job_fixture.h"
#include "support/scoped_system_ansi.h"

namespace {

using Pages = std::vector<std::string>;

// Text of the refusal that PrintRange and SetCopies both throw while a job runs. The two blanks
// after the full stop belong to it, since it is compared exactly.
const std::string AlreadyPrinting = "Invalid method call.  Report already printing.";

// A job opens its document even when no page falls into the range: arguments 4 to 2 give a
// document without sheets. The page arguments and the printer's FirstPage and LastPage limit the
// output independently, so page 2 asked for with 3..99999 selected is replayed but not output.
TEST_F(PrintJobTest, RangeArgumentsChooseThePagesOfOneDocument)
{
    // Zero for first and last stands for the whole file, and zero copies keeps the device's own
    // count. Ends outside the file are brought in: 1 to 99 prints pages 1 to 3, and -4 to 1 prints
    // page 1.
    struct Case {
        int32_t first, last, copies;
        int32_t firstPage, lastPage; // the selected range
        Pages printed;
        // One entry per page replayed. False means the page's commands ran without output, so
        // {false, true, true} is page 1 replayed for its effects and pages 2 and 3 printed.
        std::vector<bool> sheets;
        int32_t deviceCopies;
    } cases[] = {
        {0, 0, 0, 1, 99999, {"Page 1", "Page 2", "Page 3"}, {true, true, true}, 7},
        {0, 0, 5, 1, 99999, {"Page 1", "Page 2", "Page 3"}, {true, true, true}, 5},
        {2, 2, 1, 1, 99999, {"Page 2"}, {true}, 1},
        {2, 2, 1, 3, 99999, {}, {false}, 1}, // page 2 is not selected
        {4, 2, 1, 1, 99999, {}, {}, 1},
        {1, 99, 1, 1, 99999, {"Page 1", "Page 2", "Page 3"}, {true, true, true}, 1},
        {1, 3, 1, 1, 99999, {"Page 1", "Page 2", "Page 3"}, {true, true, true}, 1},
        {-4, 1, 1, 1, 99999, {"Page 1"}, {true}, 1},
        // Unselected pages are replayed and end the sheet before them.
        {0, 0, 0, 2, 3, {"Page 2", "Page 3"}, {false, true, true}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PrintRange(" << c.first << ", " << c.last << ", " << c.copies
                                        << ") selecting " << c.firstPage << ".." << c.lastPage);
        // Makes a new device and a new printer, so the device settings and the selected range
        // below have to come after it.
        Prepare(NumberedPages(3));
        // No case passes 7 as its copies, so a document with 7 copies shows that the device's
        // count was kept, and one with 5 or 1 that the argument replaced it.
        Device->PutCopies(7);
        Report->FirstPage = c.firstPage;
        Report->LastPage = c.lastPage;

        Report->PrintRange(c.first, c.last, c.copies);

        // An assertion that ends the test here, because the checks below index the first document.
        ASSERT_EQ(Device->Documents.size(), 1u) << "one job, one document, also an empty one";
        EXPECT_EQ(Device->Documents[0].Title, "Orvel Report");
        EXPECT_EQ(Device->Documents[0].Copies, c.deviceCopies);
        EXPECT_FALSE(Device->Documents[0].Cancelled);
        EXPECT_EQ(Device->PrintedPages(), c.printed);
        EXPECT_EQ(Device->Sheets, c.sheets);
        EXPECT_FALSE(Device->InJob);
        EXPECT_EQ(Report->Printing, 0);
        EXPECT_EQ(Report->Stream, nullptr) << "the job's stream is freed";
        EXPECT_TRUE(Report->HeaderLoaded);
        EXPECT_EQ(UI->BusyCount, 1);
        EXPECT_EQ(UI->BusyDepth, 0) << "the cursor is back";
        EXPECT_TRUE(UI->Messages.empty());
        UI->BusyCount = 0;
    }
}

// The three calls give two documents of the whole file. Execute alone gives one, as the second
// half shows, so Start and Finish together account for the other.
TEST_F(PrintJobTest, StartAndExecutePrintTheWholeFileAndAFileWithoutPagesAnEmptyDocument)
{
    Prepare(NumberedPages(2));
    Report->Start();
    Report->Execute();
    Report->Finish();
    EXPECT_EQ(Device->PrintedPages(), (Pages{"Page 1", "Page 2", "Page 1", "Page 2"}));
    EXPECT_EQ(Device->Documents.size(), 2u);

    // The device is replaced here, so its list of documents starts empty again and the expected
    // count is one, not three.
    Prepare(TRelFile(2018));
    Report->Execute();
    ASSERT_EQ(Device->Documents.size(), 1u);
    EXPECT_TRUE(Device->Documents[0].Pages.empty());
    EXPECT_FALSE(Device->InJob);
}

// Each job starts from a fresh reader's drawing state: a job's last page
// that kept its output for the screen does not hide the next job's pages,
// whether of the same file or of another one.
TEST_F(PrintJobTest, AJobStartsFromAFreshDrawingState)
{
    TRelFile first = NumberedPages(1);
    // The command comes after the page's own text, so that text still prints. What it switches off
    // could show up only in a later job that took over the drawing state.
    first.Pages[0].Commands.Command("PreviewOnly");
    Prepare(first);
    Report->Execute();
    Report->Execute();
    const TTempFile other(NumberedPages(1));
    // The same printer object goes on with another file, so a state kept per object and one kept
    // per file would both be noticed. The temporary file has to stay alive until Execute has read
    // it.
    Report->FileName = other.Path();
    Report->Execute();
    EXPECT_EQ(Device->PrintedPages(), (Pages{"Page 1", "Page 1", "Page 1"}));
}

// A failed opening is reported as a message and PrintRange returns normally, whereas damage found
// while reading the file is thrown as EReportError.
TEST_F(PrintJobTest, AFileThatCannotBeOpenedShowsItsMessageAndStartsNoDocument)
{
    Prepare(NumberedPages(1));
    // Set after Prepare, which would otherwise put the path of its own good file here.
    Report->FileName = "/nonexistent/report.rel";
    Report->PrintRange(0, 0, 0);
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_EQ(UI->Messages[0].text, "Error initializing input stream \"/nonexistent/report.rel\"");
    EXPECT_TRUE(Device->Documents.empty());
    EXPECT_EQ(UI->BusyDepth, 0);
}

TEST_F(PrintJobTest, ADamagedPageEndsTheJobAfterThePagesBeforeItWithTheDocumentClosed)
{
    TRelFile file = NumberedPages(3);
    // The bad byte is appended behind the page's text, so the reader has already drawn "Page 2"
    // when it meets it.
    file.Pages[1].Commands.Byte(250); // no such command
    Prepare(file);
    try {
        Report->PrintRange(0, 0, 0);
        FAIL() << "the damaged page was accepted";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Unexpected code found in report file.");
    }
    ASSERT_EQ(Device->Documents.size(), 1u);
    // The way the document ends decides what the device keeps: CloseDoc stores the page still
    // open, CancelDoc drops it. "Page 2" in the list below therefore also depends on the normal
    // closing.
    EXPECT_FALSE(Device->Documents[0].Cancelled) << "closed normally: page 1 is printed";
    // Closing the document ends page 2 as far as it was drawn.
    EXPECT_EQ(Device->PrintedPages(), (Pages{"Page 1", "Page 2"}));
    EXPECT_EQ(Device->Sheets.size(), 2u) << "page 3 is not replayed";
    EXPECT_FALSE(Device->InJob);
    EXPECT_EQ(Report->Printing, 0);
    EXPECT_EQ(Report->Stream, nullptr);
    EXPECT_EQ(UI->BusyDepth, 0);
    // A bad header code opens no document at all.
    TRelFile badHeader = NumberedPages(1);
    // The header is read before the device's OpenDoc is called, so this failure leaves nothing to
    // close or cancel.
    badHeader.Header.Code = 'X';
    Prepare(badHeader);
    EXPECT_THROW(Report->PrintRange(0, 0, 0), EReportError);
    EXPECT_TRUE(Device->Documents.empty());
    EXPECT_EQ(Report->Printing, 0);
}

// The device notes the orientation in StartSheet. A header's orientation has to be set before the
// first sheet, while a command inside a page comes too late for that page.
TEST_F(PrintJobTest, HeaderAndPageOrientationReachThePagesThatFollow)
{
    TRelFile file = NumberedPages(3);
    file.Header.Orientation = orLandscape;
    Prepare(file);
    Report->PrintRange(0, 0, 0);
    for (const TJobDevice::Page& p : Device->Documents.at(0).Pages)
        EXPECT_EQ(p.Orientation, orLandscape) << p.Text;

    // The file object is used again and still carries landscape from the first half, so the header
    // has to be put back.
    file.Header.Orientation = orPortrait;
    // Page 2's sheet is already started when this command is replayed. Page 2 stays portrait and
    // page 3 is the first to start as landscape.
    file.Pages[1].Commands.Command("PageOrientation", {{"Orientation", int(orLandscape)}});
    Prepare(file);
    Report->PrintRange(0, 0, 0);
    const auto& pages = Device->Documents.at(0).Pages;
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].Orientation, orPortrait);
    EXPECT_EQ(pages[1].Orientation, orPortrait);
    EXPECT_EQ(pages[2].Orientation, orLandscape) << "from the page after the command";
}

// Message processing during a job lets user actions in, so a second PrintRange can arrive while
// the first is still on the call stack. The test makes such calls from the hook itself.
TEST_F(PrintJobTest, ASecondJobDuringTheFirstIsRefusedAndTheFirstGoesOn)
{
    Prepare(NumberedPages(3));
    std::vector<std::string> refusals;
    // The hook may run several times in one job. Its first run collects both refusals and later
    // runs return at once, which keeps the list at exactly two entries.
    UI->OnProcessMessages = [&] {
        if (refusals.size() >= 2)
            return;
        try {
            Report->PrintRange(1, 1, 1);
        } catch (const EReportError& e) {
            refusals.push_back(e.what());
        }
        // PrintRange has to refuse before it resets anything: the outer job still needs the header
        // it has loaded.
        EXPECT_TRUE(Report->HeaderLoaded) << "the running job's header is left alone";
        try {
            Report->SetCopies(2);
        } catch (const EReportError& e) {
            refusals.push_back(e.what());
        }
    };
    Report->PrintRange(0, 0, 0);
    EXPECT_EQ(refusals, (std::vector<std::string>{AlreadyPrinting, AlreadyPrinting}));
    EXPECT_EQ(Device->Documents.size(), 1u);
    EXPECT_EQ(Device->PrintedPages(), (Pages{"Page 1", "Page 2", "Page 3"}));
}

// Cancelling leaves PrintRange as EAbort, not as EReportError, and the device gets CancelDoc
// instead of CloseDoc. The printer has to be back in its idle state afterwards, so that it can
// start another job.
TEST_F(PrintJobTest, CancellingDuringAJobStopsItAndCancelsTheDocument)
{
    Prepare(NumberedPages(3));
    UI->OnProcessMessages = [&] {
        // Waits for page 1, so that the document is open and there is something to cancel.
        if (Report->CurrentPage == 1)
            Report->CancelPrinting();
    };
    EXPECT_THROW(Report->PrintRange(0, 0, 0), EAbort);
    ASSERT_EQ(Device->Documents.size(), 1u);
    EXPECT_TRUE(Device->Documents[0].Cancelled);
    EXPECT_EQ(Device->Sheets.size(), 1u) << "stops before its next page";
    EXPECT_FALSE(Device->InJob);
    EXPECT_EQ(Report->Printing, 0);
    EXPECT_EQ(UI->BusyDepth, 0);

    // The next job prints again.
    UI->OnProcessMessages = nullptr;
    // The hook is taken away first, as it would cancel this job at page 1 too. The device is still
    // the same one, so the new document is the last in its list.
    Report->PrintRange(0, 0, 0);
    EXPECT_FALSE(Device->Documents.back().Cancelled);
    EXPECT_EQ(Device->Documents.back().Pages.size(), 3u);
}

// ---------------------------------------------------------------- output file

class PrintOutputFileTest : public PrintJobTest {
protected:
    void SetUp() override
    {
        PrintJobTest::SetUp();
        // The process id keeps test processes running side by side out of each other's folder.
        Folder = std::filesystem::temp_directory_path() / ("orvel-out-" + std::to_string(::getpid()));
        std::filesystem::create_directories(Folder);
    }
    void TearDown() override
    {
        // Removes links themselves and not what they point to.
        std::filesystem::remove_all(Folder);
    }

    // Prepares a 2-page file whose header names the output file.
    void PrepareNaming(const std::string& name)
    {
        TRelFile file = NumberedPages(2);
        // The name comes from the file, so it is input to be checked: the printer asks about it
        // before a job prints into it.
        file.Header.OutputFile = name;
        Prepare(file);
        // What the printer is given during the job.
        UI->OnProcessMessages = [this] { SeenOutputFile = Report->OutputFile; };
    }

    // Header names are decoded as the Western code page whatever the locale.
    TScopedSystemAnsi Ansi{1252};
    std::filesystem::path Folder;
    // The output file as the latest message processing saw it. It has to be caught during the job,
    // because the printer's own OutputFile is empty again afterwards.
    std::string SeenOutputFile;
};

TEST_F(PrintOutputFileTest, TheQuestionShowsTheResolvedPathAndOnlyYesPrintsIntoIt)
{
    const std::string path = (Folder / "out.prn").string();
    for (TMsgResult answer : {TMsgResult::No, TMsgResult::Yes}) {
        SCOPED_TRACE(answer == TMsgResult::Yes ? "Yes" : "No");
        PrepareNaming(path);
        UI->Messages.clear();
        // One answer for the one question expected. With No the pages still print, on the printer,
        // so both answers give two pages and differ just in the output file seen during the job.
        UI->Answers = {answer};

        Report->PrintRange(0, 0, 0);

        ASSERT_EQ(UI->Messages.size(), 1u);
        EXPECT_EQ(UI->Messages[0].buttons, TMsgButtons::YesNo);
        EXPECT_EQ(UI->Messages[0].text,
                  "The report is to be printed into the file \"" + path + "\". Print into this file?");
        EXPECT_EQ(SeenOutputFile, answer == TMsgResult::Yes ? path : "");
        EXPECT_EQ(Device->PrintedPages().size(), 2u);
        EXPECT_EQ(Report->OutputFile, "") << "the file lasts for this job only";
        EXPECT_FALSE(std::filesystem::exists(path)) << "the stand-in device writes nothing";
    }
}

TEST_F(PrintOutputFileTest, NamesAreDecodedResolvedAndWindowsOnlyNamesRefused)
{
    // Relative names in the header resolve against the working directory, so the expected paths
    // below start with this folder.
    std::filesystem::current_path(Folder);
    // A link whose target does not exist yet: writing would create the
    // target, in another folder, so the question names the target.
    std::filesystem::create_directories(Folder / "elsewhere");
    std::filesystem::create_symlink(Folder / "elsewhere" / "target.prn", Folder / "dangling-link");
    // A name is either shown resolved in the question or refused with a reason. Where two reasons
    // fit, the table fixes which is given: "C:\reports\out.prn" is refused for its drive letter,
    // not its backslashes. The name with a zero byte is built with its length, 12, because the
    // literal would otherwise end at that byte. Byte 0xF3 is an accented o in code page 1252.
    struct Case {
        std::string name;
        std::string shown;   // in the question; empty: refused
        std::string refusal; // the reason in the warning
        // Control characters are shown as escapes, so a newline in a name cannot add lines to the
        // message. Backslashes already in the name are shown unchanged.
        std::string quoted = ""; // the name as the warning shows it (empty: as given)
    } cases[] = {
        {"dangling-link", (Folder / "elsewhere" / "target.prn").string(), ""},
        {"out.prn\nYes\nThe report is to be printed into the file \"/etc/passwd\"", "",
         "it contains control characters", "out.prn\\nYes\\nThe report is to be printed into the file \"/etc/passwd\""},
        {std::string("out\x1B[2J\0.prn", 12), "", "it contains control characters", "out\\x1B[2J\\x00.prn"},
        {"tab\there.prn", "", "it contains control characters", "tab\\there.prn"},
        {"relat\xF3rio.prn", (Folder / "relatório.prn").string(), ""},
        {"sub/../out.prn", (Folder / "out.prn").string(), ""},
        {"C:\\reports\\out.prn", "", "it begins with a drive letter"},
        {"c:out.prn", "", "it begins with a drive letter"},
        {"reports\\out.prn", "", "it is a Windows path with backslashes"},
        {"\\\\server\\share\\out.prn", "", "it is a Windows path with backslashes"},
        {"LPT1:", "", "it names a printer port"},
        {"FILE:", "", "it names a printer port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PrepareNaming(c.name);
        UI->Messages.clear();
        // No keeps the accepted names on the printer as well, so accepted and refused cases share
        // the checks at the end of the loop.
        UI->Answers = {TMsgResult::No};

        Report->PrintRange(0, 0, 0);

        ASSERT_EQ(UI->Messages.size(), 1u);
        if (c.refusal.empty()) {
            EXPECT_EQ(UI->Messages[0].text,
                      "The report is to be printed into the file \"" + c.shown + "\". Print into this file?");
        } else {
            EXPECT_EQ(UI->Messages[0].buttons, TMsgButtons::Ok);
            EXPECT_EQ(UI->Messages[0].icon, TMsgIcon::Warning);
            const std::string quoted = c.quoted.empty() ? c.name : c.quoted;
            EXPECT_NE(UI->Messages[0].text.find("\"" + quoted + "\""), std::string::npos) << "names it";
            EXPECT_EQ(UI->Messages[0].text.find('\n'), std::string::npos) << "on one line";
            EXPECT_NE(UI->Messages[0].text.find(c.refusal), std::string::npos);
        }
        EXPECT_EQ(SeenOutputFile, "");
        EXPECT_EQ(Device->PrintedPages().size(), 2u) << "printed on the printer";
    }
    // The working directory belongs to the process. It is moved out before TearDown deletes the
    // folder it points to.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
}

// The target is checked after the user says Yes and before the document is opened. A failure
// therefore stops the job with an error and does not fall back to the printer.
TEST_F(PrintOutputFileTest, AFileThatCannotBeWrittenPrintsNothingWithAClearError)
{
    const std::string path = (Folder / "missing" / "out.prn").string();
    PrepareNaming(path);
    UI->Answers = {TMsgResult::Yes};
    try {
        Report->PrintRange(0, 0, 0);
        FAIL() << "printed into a folder that does not exist";
    } catch (const EReportError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot print into the file \"" + path + "\": the folder \"" +
                                             (Folder / "missing").string() + "\" does not exist.");
    }
    EXPECT_TRUE(Device->Documents.empty());
    EXPECT_EQ(Report->Printing, 0);

    // Here the parent folder exists but the name itself is taken by a folder, which cannot be
    // written as a file either.
    std::filesystem::create_directory(Folder / "folder.prn");
    PrepareNaming((Folder / "folder.prn").string());
    UI->Answers = {TMsgResult::Yes};
    EXPECT_THROW(Report->PrintRange(0, 0, 0), EReportError);
    EXPECT_TRUE(Device->Documents.empty());
}

TEST_F(PrintOutputFileTest, OneCommandAsksOnceAndForgetsTheFileAtItsEnd)
{
    const std::string path = (Folder / "out.prn").string();
    PrepareNaming(path);
    std::vector<std::string> seen;
    UI->OnProcessMessages = [&] {
        if (seen.empty() || seen.back() != "job " + std::to_string(Device->Documents.size()))
            seen.push_back("job " + std::to_string(Device->Documents.size()));
        seen.push_back(Report->OutputFile);
    };
    // Holds a single answer although four jobs follow: two pages, each printed as a job of its own
    // for both copies.
    UI->Answers = {TMsgResult::Yes};
    Report->SetCopies(2);
    Report->FirstPage = 1;
    Report->LastPage = 2;
    {
        // The inner block ends the command object's life, so the checks after it see what a
        // finished command leaves behind.
        TPrintCommand command(*Report);
        command.Run(2); // uncollated: pages 1, 1, 2, 2
    }
    EXPECT_EQ(UI->Messages.size(), 1u) << "asked once for four jobs";
    EXPECT_EQ(Device->Documents.size(), 4u);
    // Entries beginning with "job " are markers added by the hook; the others are output files and
    // have to be the same in all four jobs.
    for (const std::string& s : seen)
        if (s.rfind("job ", 0) != 0)
            EXPECT_EQ(s, path);
    EXPECT_EQ(Report->OutputFile, "");

    // The next command asks again; No holds for all of its jobs.
    UI->Messages.clear();
    UI->Answers = {TMsgResult::No};
    seen.clear();
    {
        TPrintCommand command(*Report);
        // The range is not set again. The first command left it at 1..9999, which the uncollated
        // path brings down to the 2 pages given here.
        command.Run(2);
    }
    EXPECT_EQ(UI->Messages.size(), 1u);
    for (const std::string& s : seen)
        if (s.rfind("job ", 0) != 0)
            EXPECT_EQ(s, "");
}

// ---------------------------------------------------------------- print command

TEST_F(PrintJobTest, ThePrintCommandCountsCopiesByCollationAndResetsTheRange)
{
    // Collated copies repeat the whole range, so 2 copies of 2..3 are two documents of two pages.
    // Uncollated copies repeat page by page, giving four documents of one page. A single copy
    // needs no repeating and stays one document either way.
    struct Case {
        bool collate;
        int32_t copies, firstPage, lastPage;
        std::vector<Pages> documents;
    } cases[] = {
        {false, 2, 2, 3, {{"Page 2"}, {"Page 2"}, {"Page 3"}, {"Page 3"}}},
        {true, 2, 2, 3, {{"Page 2", "Page 3"}, {"Page 2", "Page 3"}}},
        {false, 1, 2, 3, {{"Page 2", "Page 3"}}},
        // The uncollated path brings the last page down to the page count.
        {false, 2, 3, 9999, {{"Page 3"}, {"Page 3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.collate ? "collated " : "uncollated ") << c.copies << " x "
                                        << c.firstPage << ".." << c.lastPage);
        Prepare(NumberedPages(3));
        Device->PutCollate(c.collate);
        Report->SetCopies(c.copies);
        Report->FirstPage = c.firstPage;
        Report->LastPage = c.lastPage;
        {
            TPrintCommand command(*Report);
            command.Run(3);
        }
        // PrintedPages would run the documents together, and the grouping of pages into documents
        // is what tells the two modes apart.
        std::vector<Pages> documents;
        for (const TJobDevice::Document& d : Device->Documents) {
            Pages pages;
            for (const TJobDevice::Page& p : d.Pages)
                pages.push_back(p.Text);
            documents.push_back(pages);
        }
        EXPECT_EQ(documents, c.documents);
        EXPECT_EQ(Report->FirstPage, 1);
        EXPECT_EQ(Report->LastPage, 9999);
    }
}

// Uncollated, the jobs would be pages 1, 1, 2, 2, 3, 3. The third meets the damage, so three
// documents exist and the remaining three jobs are not started.
TEST_F(PrintJobTest, AFailedJobEndsTheCommandAndStillResetsTheRange)
{
    TRelFile file = NumberedPages(3);
    file.Pages[1].Commands.Byte(250);
    Prepare(file);
    Report->SetCopies(2);
    Report->FirstPage = 1;
    Report->LastPage = 3;
    try {
        // Declared inside the try block, so the command is destroyed while the error passes
        // through, before the range is checked.
        TPrintCommand command(*Report);
        command.Run(3);
        FAIL() << "the damaged page was accepted";
    } catch (const EReportError&) {
    }
    EXPECT_EQ(Device->PrintedPages(), (Pages{"Page 1", "Page 1", "Page 2"})) << "no job after the failed one";
    EXPECT_EQ(Device->Documents.size(), 3u);
    EXPECT_EQ(Report->FirstPage, 1);
    EXPECT_EQ(Report->LastPage, 9999);
}

} // namespace
