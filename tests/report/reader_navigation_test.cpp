// Moving between pages through the page records' links.
#include <gtest/gtest.h>
#include <cstdint>

#include "platform/base/exceptions.h"
#include "support/report_fixtures.h"

namespace {

// The first command of the page the reader stands on, which in these
// fixtures is the text "Page n".
std::string FirstText(TFilePrinter& r)
{
    // Reading moves the stream past the code, a float and the text, so this works once after a
    // move. A second call would start behind the text.
    EXPECT_EQ(r.ReadByte(), 24);
    r.ReadFloat();
    return r.ReadText();
}

// A walk first goes to page from and then to page to. With from at 0 the first move is left out
// and the walk starts where the reader stands.
struct Walk {
    uint16_t from;
    uint16_t to;
    int32_t expectPage;
};

TEST(ReaderNavigation, ReachesEveryPageWhateverTheFileOrder)
{
    // The empty list keeps the natural order. Index 0, page 1, stays in front in the other two,
    // because the record behind the header is where navigation begins; the rest are shuffled so
    // that file order cannot replace the links.
    const std::vector<std::vector<size_t>> placements = {{}, {0, 4, 3, 2, 1}, {0, 2, 4, 1, 3}};
    // The walks run in sequence on one reader, so each starts from the state the last one left.
    // They go forward, backward and to the same page. Targets 9 and 65535, the largest uint16_t,
    // lie past the end and must stop on page 5.
    const Walk walks[] = {
        {0, 1, 1}, {1, 3, 3}, {5, 3, 3}, {2, 2, 2}, {4, 1, 1}, {1, 5, 5},
        {3, 9, 5}, {1, 65535, 5},
    };
    for (int32_t version : {1101, 2018}) {
        for (const auto& placement : placements) {
            TRelFile file = NumberedPages(5, version);
            file.Placement = placement;
            TBytesReader r(file);
            r.Reader.StartNavigation();
            for (const Walk& w : walks) {
                SCOPED_TRACE(testing::Message() << "version " << version << " placement "
                                                << placement.size() << " " << w.from << "->" << w.to);
                if (w.from > 0)
                    r.Reader.GotoPage(w.from);
                r.Reader.GotoPage(w.to);
                EXPECT_EQ(r.Reader.CurrentPage, w.expectPage);
                EXPECT_EQ(FirstText(r.Reader), "Page " + std::to_string(w.expectPage));
            }
        }
    }
}

// Page 2 is added 11 wide. From 2000 on that width is read from its record; in 1999 it stays at
// 8.5. The byte 82 behind the record shows that the size fields were consumed in one case and not
// looked for in the other.
TEST(ReaderNavigation, PageRecordsCarryTheirOwnSizeFrom2000)
{
    for (int32_t version : {1999, 2000}) {
        TRelFile file(version);
        file.AddPage(8.5f, 11.0f);
        file.AddPage(11.0f, 8.5f);
        TBytesReader r(file);
        r.Reader.StartNavigation();
        r.Reader.GotoPage(2);
        EXPECT_DOUBLE_EQ(r.Reader.PageWidth, version >= 2000 ? 11.0 : 8.5) << version;
        EXPECT_EQ(r.Reader.ReadByte(), 82) << "the commands follow the record";
    }
}

// A link of 0 or below means "none".
const int64_t kNoLinks[] = {0, -1, -19, INT32_MIN};

// Pages is counted from 0, so page 2 loses its Next. The walk to 3 goes from 1 to 2, finds no link
// and stays there, without an error, though the header counts 4 pages.
TEST(ReaderNavigation, MissingForwardLinkStopsAtTheNearestReachablePage)
{
    for (int64_t none : kNoLinks) {
        SCOPED_TRACE(none);
        TRelFile file = NumberedPages(4);
        file.Pages[1].Next = TRelRef::Absolute(none);
        TBytesReader r(file);
        r.Reader.StartNavigation();
        r.Reader.GotoPage(3);
        EXPECT_EQ(r.Reader.CurrentPage, 2);
        EXPECT_EQ(FirstText(r.Reader), "Page 2");
    }
}

// Page 1 was passed on the way to page 3, so its position is known. The reader must not use that
// knowledge, because following the links from page 3 leads nowhere.
TEST(ReaderNavigation, BackwardWalkWithoutABackLinkStaysOnThePage)
{
    for (int64_t none : kNoLinks) {
        SCOPED_TRACE(none);
        TRelFile file = NumberedPages(3);
        file.Pages[2].Prev = TRelRef::Absolute(none);
        TBytesReader r(file);
        r.Reader.StartNavigation();
        r.Reader.GotoPage(3);
        ASSERT_EQ(r.Reader.CurrentPage, 3);
        r.Reader.GotoPage(1);
        EXPECT_EQ(r.Reader.CurrentPage, 3);
        EXPECT_EQ(FirstText(r.Reader), "Page 3");
    }
}

// With pages in the file, a move to page 0 does read a record, and it meets the header's code
// where a page code is expected. In a file without pages the same call has no effect.
TEST(ReaderNavigation, PageZeroAfterTheStartStateFindsTheHeaderCode)
{
    TBytesReader r(NumberedPages(2));
    r.Reader.StartNavigation();
    try {
        r.Reader.GotoPage(0);
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Unexpected code found in report file.");
    }
}

TEST(ReaderNavigation, FileWithoutPagesChangesNothing)
{
    TBytesReader r(NumberedPages(0));
    r.Reader.StartNavigation();
    // Taken after the header is loaded, so any seek or read by the two moves would show.
    const int64_t at = r.Stream.Position();
    r.Reader.GotoPage(1);
    r.Reader.GotoPage(0);
    EXPECT_EQ(r.Reader.CurrentPage, 0);
    EXPECT_EQ(r.Stream.Position(), at);
}

// The count in the header claims 10, so the target is within range and the limit does not stop the
// walk. The last page's missing link has to do it.
TEST(ReaderNavigation, NextLinkZeroEndsTheChainBeforeThePageCount)
{
    TRelFile file = NumberedPages(2);
    file.Header.PageCount = 10;
    TBytesReader r(file);
    r.Reader.StartNavigation();
    r.Reader.GotoPage(10);
    EXPECT_EQ(r.Reader.CurrentPage, 2);
    EXPECT_EQ(FirstText(r.Reader), "Page 2");
}

// The error is raised either way, but Aborted must follow Printing: 0 stays 0 and 1 becomes 1. A
// new reader is made for each value so that no flag carries over.
TEST(ReaderNavigation, WrongRecordCodeAbortsARunningJob)
{
    TRelFile file = NumberedPages(2);
    file.Pages[1].RecordCode = 81;
    for (uint8_t printing : {0, 1}) {
        TBytesReader r(file);
        r.Reader.StartNavigation();
        r.Reader.Printing = printing;
        EXPECT_THROW(r.Reader.GotoPage(2), EReportError);
        EXPECT_EQ(r.Reader.Aborted, printing) << "printing " << int(printing);
    }
}

// Without loop detection these walks would not end. In the first case page 2 leads back to page 1,
// so the walk to 3 runs 1, 2, 1, 2. In the third, page 2's back link leads to page 3, so the walk
// to 1 runs 3, 2, 3.
TEST(ReaderNavigation, LinksThatLoopEndWithAnError)
{
    struct Case {
        const char* what;
        size_t page;
        bool next;
        const char* target;
        uint16_t goTo;
    } cases[] = {
        {"forward link back to page 1", 1, true, "page1", 3},
        {"forward link to itself", 0, true, "page1", 2},
        {"back link forward to page 3", 1, false, "page3", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRelFile file = NumberedPages(3);
        (c.next ? file.Pages[c.page].Next : file.Pages[c.page].Prev) = TRelRef::At(c.target);
        TBytesReader r(file);
        r.Reader.StartNavigation();
        // Back links matter when the target lies behind the current page, so this case first walks
        // to page 3. The forward links it uses for that are intact.
        if (!c.next)
            r.Reader.GotoPage(3);
        try {
            r.Reader.GotoPage(c.goTo);
            FAIL() << "no error, stopped on page " << r.Reader.CurrentPage;
        } catch (const EReportError& e) {
            EXPECT_STREQ(e.what(), "Page links in report file form a loop.");
        }
    }
}

// The offset is positive and so counts as a link, unlike 0 or below, but it points far past the
// end. The failure must be the stream's EReadError and not a complaint about the record code.
TEST(ReaderNavigation, LinkOutsideTheFileIsAReadError)
{
    TRelFile file = NumberedPages(2);
    file.Pages[0].Next = TRelRef::Absolute(1 << 30);
    TBytesReader r(file);
    r.Reader.StartNavigation();
    EXPECT_THROW(r.Reader.GotoPage(2), EReadError);
}

} // namespace

namespace {

// The second StartNavigation cannot count on loading the header to place the stream, because that
// load does nothing now. It has to return to the start by itself.
TEST(ReaderNavigation, StartStateAgainAfterWalkingBeginsAtPageOne)
{
    TBytesReader r(NumberedPages(3));
    r.Reader.StartNavigation();
    r.Reader.GotoPage(3);
    r.Reader.StartNavigation(); // the header is loaded already
    r.Reader.GotoPage(1);
    EXPECT_EQ(r.Reader.CurrentPage, 1);
    EXPECT_EQ(FirstText(r.Reader), "Page 1");
}

} // namespace

namespace {

TEST(ReaderNavigation, EveryTruncationOfThePagesIsAReadError)
{
    for (int32_t version : {1101, 2018}) {
        const TRelFile file = NumberedPages(3, version);
        const std::vector<uint8_t> bytes = file.Build();
        // Building the same version without pages gives the length of the header, so the cuts
        // begin where the header is just complete and StartNavigation still succeeds.
        const size_t headerEnd = NumberedPages(0, version).Build().size();
        // The last 17 bytes are page 3's content. GotoPage reads the records and not the commands,
        // so a cut inside those 17 bytes goes unnoticed, while any earlier cut leaves page 3's
        // record incomplete or missing.
        const size_t lastRecordEnd = bytes.size() - 1 /* end of page */ - 16 /* text command */;
        for (size_t cut = headerEnd; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            TBytesReader r(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
            r.Reader.StartNavigation();
            if (cut < lastRecordEnd) {
                EXPECT_THROW(r.Reader.GotoPage(3), EReadError);
            } else {
                r.Reader.GotoPage(3);
                EXPECT_EQ(r.Reader.CurrentPage, 3);
            }
        }
    }
}

} // namespace
