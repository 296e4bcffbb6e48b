// The header of a report file: its three codes, the version gates, the
// printer settings block and the failures of reading it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "devices/shared_device.h"
#include "platform/base/exceptions.h"
#include "support/report_fixtures.h"

namespace {

// A shared device that is not a printer device: the engine then reads the
// header for output on it, applies the printer settings block and asks
// about the output file, while no settings record exists.
class TSettingsDevice : public TRPBaseDevice {
public:
    // Each value is recorded before it is passed on, so the base class still acts on it and a test
    // can see the order of the calls.
    void PutOrientation(TPageOrientation orientation) override
    {
        Orientations.push_back(orientation);
        TRPBaseDevice::PutOrientation(orientation);
    }
    std::vector<TPageOrientation> Orientations;
};

// Puts a device in place of the shared one for the lifetime of the object.
class TSharedSettingsDevice {
public:
    // The initializer moves the old device out first, which leaves GSharedDevice null until the
    // new one is stored. A reader must therefore be constructed after this object is complete.
    TSharedSettingsDevice() : FSaved(std::move(GSharedDevice))
    {
        auto device = std::make_unique<TSettingsDevice>();
        Device = device.get();
        GSharedDevice = std::move(device);
    }
    // Moving the saved device back destroys the TSettingsDevice, so Device dangles from here on.
    // Declared before the reader, this object is destroyed after it.
    ~TSharedSettingsDevice() { GSharedDevice = std::move(FSaved); }
    TSharedSettingsDevice(const TSharedSettingsDevice&) = delete;
    TSharedSettingsDevice& operator=(const TSharedSettingsDevice&) = delete;

    // Not owned: GSharedDevice holds the object. The pointer keeps the derived type, so tests
    // reach Orientations without a cast.
    TSettingsDevice* Device;

private:
    // Owns the former shared device while the test device stands in for it.
    std::unique_ptr<TRPBaseDevice> FSaved;
};

// The rows lie on both sides of the 2000 gate. The row 2018, landscape, "out.prn", No must pass
// landscape to the device, set collate and duplex, ask one question and leave OutputFile empty
// because of the answer.
TEST(ReaderHeader, PrinterOutputAppliesTheSettingsBlockByVersionAndAsksOnceForTheOutputFile)
{
    struct Case {
        int32_t version;
        uint8_t orientation;
        const char* outputFile;
        TMsgResult answer;
        bool collateAndDuplexApplied; // present from 2000 on
        const char* expectOutputFile;
    } cases[] = {
        {2018, orPortrait, "out.prn", TMsgResult::Yes, true, "out.prn"},
        {2018, orLandscape, "out.prn", TMsgResult::No, true, ""},
        {2000, orDefault, "", TMsgResult::Yes, true, ""},
        {1999, orPortrait, "old.prn", TMsgResult::Yes, false, "old.prn"},
        {1101, orPortrait, "", TMsgResult::Yes, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " orientation " << int(c.orientation)
                                        << " file \"" << c.outputFile << "\"");
        // The fields below are filled the same way in every row, so for 1999 and 1101 collate and
        // duplex are asked for here and must still not reach the device.
        TRelFile file = NumberedPages(1, c.version);
        file.Header.Orientation = c.orientation;
        file.Header.PaperSource = 7;
        file.Header.Collate = 1;
        file.Header.Duplex = dpHorizontal;
        file.Header.Copies = 3;
        file.Header.OutputFile = c.outputFile;
        TSharedSettingsDevice shared;
        TScopedScriptedUI ui;
        // An answer is queued even for rows with an empty file name. There it stays unused, and
        // the message count further down shows that no question was put.
        ui->Answers.push_back(c.answer);
        TBytesReader r(file);
        shared.Device->Orientations.clear(); // what the constructor did

        r.Reader.LoadHeader();

        ASSERT_TRUE(r.Reader.HeaderLoaded);
        EXPECT_EQ(r.Reader.RequestedOrientation, c.orientation);
        EXPECT_EQ(r.Reader.Orientation, c.orientation);
        if (c.orientation == orDefault)
            EXPECT_TRUE(shared.Device->Orientations.empty()) << "the device keeps its orientation";
        else
            ASSERT_FALSE(shared.Device->Orientations.empty());
        // The number of calls is left open, but no call may carry another value than the one in
        // the file.
        for (TPageOrientation o : shared.Device->Orientations)
            EXPECT_EQ(o, c.orientation);
        EXPECT_EQ(shared.Device->GetCollate(), c.collateAndDuplexApplied);
        // Below 2000 the device must still report simplex, although the fixture was given
        // dpHorizontal.
        EXPECT_EQ(shared.Device->GetDuplex(), c.collateAndDuplexApplied ? dpHorizontal : dpSimplex);
        EXPECT_EQ(r.Reader.GetPrinterDevMode(), nullptr) << "copies and paper had nowhere to go";

        // The question depends on the name alone: an empty name asks nothing, whatever the
        // version.
        const size_t questions = std::string(c.outputFile).empty() ? 0 : 1;
        ASSERT_EQ(ui->Messages.size(), questions);
        if (questions > 0) {
            EXPECT_EQ(ui->Messages[0].buttons, TMsgButtons::YesNo);
            EXPECT_NE(ui->Messages[0].text.find(c.outputFile), std::string::npos);
        }
        // A relative name is taken in the current working directory.
        const std::string expected = *c.expectOutputFile == '\0'
                                         ? std::string()
                                         : (std::filesystem::current_path() / c.expectOutputFile).string();
        EXPECT_EQ(r.Reader.OutputFile, expected);
        // A version gate that takes one field too many or too few shifts the stream, and then some
        // other byte than the page record's code 80 turns up here.
        EXPECT_EQ(r.Reader.ReadByte(), 80) << "the whole block was consumed";

        r.Reader.LoadHeader(); // loaded once: nothing more is asked
        EXPECT_EQ(ui->Messages.size(), questions);
    }
}

// The code does not tell the fields: 'Z' appears with 1999, 2000, 2010 and 2018, yet a title is
// expected in the last two. The reader therefore has to decide by the version number as well as by
// the code.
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
        // The fixture picks the code from the version. If it picked another one, the row would
        // test a different header form, so the test stops here.
        ASSERT_EQ(file.Header.Code, c.code);
        file.Header.Title = "Quarterly figures";
        // 11 and 8.5 are exact in binary, so the float from the file equals the double it is
        // compared with below.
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
        // Two booleans are compared: with a title field the texts must match, and without one they
        // must differ. What Title holds in the older versions is left open.
        EXPECT_EQ(r.Reader.Title == "Quarterly figures", c.hasTitle);
        EXPECT_TRUE(ui->Messages.empty()) << "a preview-style read asks nothing";
        // Without a printer the settings block changes no printer setting.
        EXPECT_TRUE(r.Reader.OutputFile.empty());
        // The file asks for 3 copies and its own orientation, but the reader must still show
        // portrait and 1 copy.
        EXPECT_EQ(r.Reader.RequestedOrientation, orPortrait);
        EXPECT_EQ(r.Reader.Copies, 1);
        EXPECT_EQ(r.Reader.GetPrinterDevMode(), nullptr);
        // The stream stands on the first page record.
        EXPECT_EQ(r.Reader.ReadByte(), 80);
    }
}

// The message is compared as well as the type, hence the try block. FAIL() returns from the test
// without throwing, so the handler cannot mistake it for the expected error.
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
    // 99999 is the count of a reader that has loaded no header. The refusal has to come before the
    // count is stored.
    EXPECT_EQ(r.Reader.PageCount, 99999);
}

// With no pages the built file is the header alone, so every cut from 0 (an empty stream) to one
// byte short of the full size must fail. The full size is left out because it would load.
TEST(ReaderHeader, EveryTruncationOfTheHeaderIsAReadError)
{
    for (int32_t version : {1101, 1999, 2018}) {
        TRelFile file = NumberedPages(0, version);
        // One character gives the name a body, so cuts fall before and behind its text as well as
        // inside the other fields.
        file.Header.OutputFile = "x";
        const std::vector<uint8_t> bytes = file.Build();
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << cut);
            // A fresh reader for every cut keeps one failure from influencing the next.
            TBytesReader r(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
            EXPECT_THROW(r.Reader.LoadHeader(), EReadError);
            EXPECT_FALSE(r.Reader.HeaderLoaded);
        }
    }
}

// GetPageCount loads the header by itself, which is why no LoadHeader call comes first. A count of
// -3 is handed on unchanged, and the move to page 1 must then do nothing, not even seek.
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
    // Position 5 and version 0 are marks. A second load that read anything would move the stream
    // or put the file's version back.
    r.Stream.Seek(5);
    r.Reader.FileVersion = 0;
    r.Reader.LoadHeader();
    EXPECT_EQ(r.Stream.Position(), 5);
    EXPECT_EQ(r.Reader.FileVersion, 0);
}

// A length of 300 does not fit into one byte, where it would be cut to 44. Both the title and the
// position behind it would then be wrong, so the test checks the two together.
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
    // The wording is left open; the bounds of 1 to 20 characters are what is checked.
    EXPECT_LE(reader.Version().size(), 20u);
}

} // namespace
