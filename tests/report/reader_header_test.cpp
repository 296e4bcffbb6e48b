// The header of a report file: its three codes, the version gates, the
// printer settings block and the failures of reading it.
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "support/report_fixtures.h"

namespace {

TEST(ReaderHeader, EachCodeAndVersionReadsItsFieldsAndEndsAtTheFirstPage)
{
    struct Case {
        int32_t version;
        uint8_t code;
        bool hasTitle;
    } cases[] = {
        {1101, 'Q', false}, {2009, 'Y', false}, {1999, 'Z', false},
        {2000, 'Z', false}, {2010, 'Z', true},  {2018, 'Z', true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        TRelFile file = NumberedPages(2, c.version);
        ASSERT_EQ(file.Header.Code, c.code);
        file.Header.Title = "Quarterly figures";
        file.Header.PageWidth = 11.0f;
        file.Header.PageHeight = 8.5f;
        // Settings a preview skips: their bytes must be consumed all the same.
        file.Header.Orientation = 1;
        file.Header.PaperSource = 7;
        file.Header.Copies = 3;
        file.Header.Collate = 1;
        file.Header.Duplex = 2;
        file.Header.OutputFile = "out.prn";
        TScopedScriptedUI ui;
        TBytesReader r(file);

        r.Reader.LoadHeader();

        EXPECT_TRUE(r.Reader.HeaderLoaded);
        EXPECT_EQ(r.Reader.FileVersion, c.version);
        EXPECT_EQ(r.Reader.PageCount, 2);
        EXPECT_DOUBLE_EQ(r.Reader.PageWidth, 11.0);
        EXPECT_DOUBLE_EQ(r.Reader.PageHeight, 8.5);
        EXPECT_EQ(r.Reader.Title == "Quarterly figures", c.hasTitle);
        EXPECT_TRUE(ui->Messages.empty()) << "a preview-style read asks nothing";
        // Without a printer the settings block changes no printer setting.
        EXPECT_TRUE(r.Reader.OutputFile.empty());
        EXPECT_EQ(r.Reader.RequestedOrientation, orPortrait);
        EXPECT_EQ(r.Reader.Copies, 1);
        EXPECT_EQ(r.Reader.GetPrinterDevMode(), nullptr);
        // The stream stands on the first page record.
        EXPECT_EQ(r.Reader.ReadByte(), 80);
    }
}

TEST(ReaderHeader, UnknownHeaderCodeIsRefusedAndLeavesTheHeaderUnloaded)
{
    TRelFile file = NumberedPages(1);
    file.Header.Code = 'X';
    TBytesReader r(file);
    try {
        r.Reader.LoadHeader();
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Unexpected header code found in report file.");
    }
    EXPECT_FALSE(r.Reader.HeaderLoaded);
    EXPECT_EQ(r.Reader.PageCount, 99999);
}

TEST(ReaderHeader, EveryTruncationOfTheHeaderIsAReadError)
{
    for (int32_t version : {1101, 1999, 2018}) {
        TRelFile file = NumberedPages(0, version);
        file.Header.OutputFile = "x";
        const std::vector<uint8_t> bytes = file.Build();
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            TBytesReader r(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
            EXPECT_THROW(r.Reader.LoadHeader(), EReadError);
            EXPECT_FALSE(r.Reader.HeaderLoaded);
        }
    }
}

TEST(ReaderHeader, NegativePageCountIsKeptAsReadAndOffersNoPage)
{
    TRelFile file = NumberedPages(2);
    file.Header.PageCount = -3;
    TBytesReader r(file);
    EXPECT_EQ(r.Reader.GetPageCount(), -3);
    r.Reader.StartNavigation();
    const int64_t at = r.Stream.Position();
    r.Reader.GotoPage(1);
    EXPECT_EQ(r.Reader.CurrentPage, 0);
    EXPECT_EQ(r.Stream.Position(), at);
}

TEST(ReaderHeader, SecondLoadNeitherReadsNorMovesTheStream)
{
    TBytesReader r(NumberedPages(3));
    r.Reader.LoadHeader();
    r.Stream.Seek(5);
    r.Reader.FileVersion = 0;
    r.Reader.LoadHeader();
    EXPECT_EQ(r.Stream.Position(), 5);
    EXPECT_EQ(r.Reader.FileVersion, 0);
}

TEST(ReaderHeader, TitleAndOutputFileUseTheTwoByteLengthFrom2016)
{
    TRelFile file = NumberedPages(1, 2016);
    file.Header.Title = std::string(300, 'T');
    TBytesReader r(file);
    r.Reader.LoadHeader();
    EXPECT_EQ(r.Reader.Title, std::string(300, 'T'));
    EXPECT_EQ(r.Reader.ReadByte(), 80);
}

TEST(ReaderHeader, VersionTextIsShortAndFixed)
{
    TFilePrinter reader;
    EXPECT_FALSE(reader.Version().empty());
    EXPECT_LE(reader.Version().size(), 20u);
}

} // namespace
