// The page index: pages already passed are reached with one seek, and
// every walk ends exactly where following the links would end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/exceptions.h"
#include "support/report_fixtures.h"

namespace {

// A memory stream that counts the seeks made on it.
class TCountingStream : public TMemoryStream {
public:
    using TMemoryStream::TMemoryStream;
    // Counts before it delegates, so a seek to the current position, or one that then fails, is
    // counted too.
    void Seek(int64_t position) override
    {
        ++Seeks;
        TMemoryStream::Seek(position);
    }
    int Seeks = 0;
};

// Reader keeps a plain pointer to Stream, so Stream has to be declared first: members are
// destroyed in reverse order, and the stream then outlives its reader.
struct TCountingReader {
    explicit TCountingReader(const TRelFile& file) : Stream(file.Build())
    {
        Reader.SetStreamMode(smUser);
        Reader.Stream = &Stream;
        Reader.StartNavigation();
    }
    TCountingStream Stream;
    TFilePrinter Reader;
};

TEST(ReaderPageIndex, LastPageOfAFullFileAgainTakesOneSeek)
{
    const int pages = 32767;
    TCountingReader r(NumberedPages(pages));
    r.Reader.GotoPage(pages);
    ASSERT_EQ(r.Reader.CurrentPage, pages);
    // A lower bound, since any seeks made by StartNavigation are still in the count here.
    EXPECT_GE(r.Stream.Seeks, pages) << "the first walk follows every link";

    // Target 65535 lies beyond the end and settles on the last page, still with one seek.
    struct Step {
        uint16_t to;
        int32_t page;
    } steps[] = {{1, 1}, {pages, pages}, {16000, 16000}, {65535, pages}, {2, 2}, {32766, 32766}};
    for (const Step& s : steps) {
        r.Stream.Seeks = 0;
        r.Reader.GotoPage(s.to);
        EXPECT_EQ(r.Reader.CurrentPage, s.page) << s.to;
        EXPECT_EQ(r.Stream.Seeks, 1) << "to " << s.to;
        EXPECT_EQ(r.Reader.ReadByte(), 24) << "at the page's first command";
    }
}

TEST(ReaderPageIndex, WalkBeyondTheIndexStartsFromItsLastEntry)
{
    TCountingReader r(NumberedPages(100));
    r.Reader.GotoPage(60);
    r.Reader.GotoPage(1);
    r.Stream.Seeks = 0;
    // Going back to page 1 leaves the index filled up to page 60. One seek reaches page 60 and ten
    // links lead through 61 to 70, which makes 11; from page 1 it would take 69 links.
    r.Reader.GotoPage(70);
    EXPECT_EQ(r.Reader.CurrentPage, 70);
    EXPECT_EQ(r.Stream.Seeks, 1 + 10);
}

// State after a navigation step, or the error it raised.
struct TOutcome {
    std::string Error;
    int32_t Page, PagePos, Prev, Next;
    double Width;
    int64_t Position;
    // Compares every member, so a field added to the struct joins the check by itself.
    bool operator==(const TOutcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TOutcome& o)
{
    return os << "page " << o.Page << " at " << o.PagePos << " links " << o.Prev << "/" << o.Next
              << " stream " << o.Position << (o.Error.empty() ? "" : " error ") << o.Error;
}

// A negative target restarts navigation. The state is read after the catch, so a step that fails
// must also leave both readers in equal states.
TOutcome Step(TBytesReader& r, int target)
{
    TOutcome o{};
    try {
        if (target < 0)
            r.Reader.StartNavigation();
        else
            r.Reader.GotoPage(static_cast<uint16_t>(target));
    } catch (const std::exception& e) {
        // The dynamic type is part of the text, so two different exceptions with the same message
        // still count as a difference.
        o.Error = std::string(typeid(e).name()) + ": " + e.what();
    }
    TFilePrinter& p = r.Reader;
    o.Page = p.CurrentPage, o.PagePos = p.PagePos, o.Prev = p.PrevPagePos, o.Next = p.NextPagePos;
    o.Width = p.PageWidth, o.Position = r.Stream.Position();
    return o;
}

TEST(ReaderPageIndex, EveryWalkEndsWhereTheLinksLead)
{
    // Files whose links and numbers are regular, out of file order, or
    // damaged in the ways the walk must reproduce exactly.
    const std::vector<std::pair<const char*, std::function<void(TRelFile&)>>> files = {
        {"regular", [](TRelFile&) {}},
        {"placed out of order", [](TRelFile& f) { f.Placement = {0, 5, 2, 4, 1, 3}; }},
        {"page 3 numbered 7", [](TRelFile& f) { f.Pages[2].Number = 7; }},
        {"page 3 numbered 2", [](TRelFile& f) { f.Pages[2].Number = 2; }},
        {"back link of page 4 to page 1", [](TRelFile& f) { f.Pages[3].Prev = TRelRef::At("page1"); }},
        {"no back link on page 2", [](TRelFile& f) { f.Pages[1].Prev = TRelRef::Absolute(0); }},
        {"no forward link on page 5", [](TRelFile& f) { f.Pages[4].Next = TRelRef::Absolute(0); }},
        {"forward link of page 4 to page 2", [](TRelFile& f) { f.Pages[3].Next = TRelRef::At("page2"); }},
        {"page 4 has a wrong code", [](TRelFile& f) { f.Pages[3].RecordCode = 81; }},
        {"page sizes differ", [](TRelFile& f) { f.Pages[3].Width = 11; }},
    };
    // Targets; -1 sets the start state again.
    std::vector<int> targets = {6, 1, 6, 3, 5, 2, 65535, 4, 0, 6, -1, 3, 6, 1, 2, 7, 5, 5, 1};
    // A fixed seed gives the same targets on every run, and the unsigned product wraps modulo
    // 2^32. The first round gives 3554416254, whose upper half is 54236; modulo 10 that is 6, so
    // the target is 5. Targets range from -1 to 8, which covers restarts, page 0 and two pages
    // past the end.
    uint32_t seed = 12345;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245 + 12345;
        targets.push_back(static_cast<int>((seed >> 16) % 10) - 1);
    }
    for (const auto& [what, damage] : files) {
        TRelFile file = NumberedPages(6);
        damage(file);
        // Both readers get the same damaged bytes; the one that only follows links supplies the
        // expected outcome.
        TBytesReader indexed(file), walked(file, TPageWalk::LinksOnly);
        Step(indexed, -1), Step(walked, -1);
        for (size_t i = 0; i < targets.size(); ++i) {
            const TOutcome a = Step(indexed, targets[i]);
            const TOutcome b = Step(walked, targets[i]);
            // Each step starts from the state the last one left, so after a first difference the
            // later comparisons would mean nothing.
            ASSERT_EQ(a, b) << what << ", step " << i << " to " << targets[i];
        }
    }
}

} // namespace
