// Replay across pages and outputs: which page is replayed, what persists
// from page to page, the pending orientation, the output filter, skipped
// pages, raw device data, named values, typed images and paper sources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/status_control.h"
#include "platform/canvas/bitmap.h"
#include "report/replay_fixture.h"

namespace {

TRelOperand I(int64_t v) { return v; }

// A box half an inch square at the top of the page. Its x, in inches, identifies which rectangle
// was drawn.
TRelOperands At(double x) { return {{"X1", x}, {"Y1", 0.0}, {"X2", x + 0.5}, {"Y2", 0.5}}; }

// The call expected for At, with x in pixels this time: At(1) matches RectAt(100), which is
// "Rectangle(100, 0, 151, 51)". The 51 is 50 pixels plus the one added at the right and bottom.
std::string RectAt(int x) { return "Rectangle(" + std::to_string(x) + ", 0, " + std::to_string(x + 51) + ", 51)"; }

TEST_F(ReplayTest, NoPagesReplaysNothingAndANumberAboveTheCountTheLastPage)
{
    // The header claims no pages although one is written below, so the count decides and not the
    // records present.
    File.Header.PageCount = 0;
    Page().Command("Rectangle", At(1));
    Play(1);
    EXPECT_TRUE(Calls().empty());

    File = TRelFile(2018);
    Page(1).Command("Rectangle", At(1));
    Page(2).Command("Rectangle", At(2));
    // Play loads only when there is no report, so the old one has to go before the new file can be
    // read.
    Report.reset();
    Play(9);
    EXPECT_EQ(Calls(), std::vector<std::string>{RectAt(200)});
    EXPECT_EQ(Report->CurrentPage, 2);
}

TEST_F(ReplayTest, StateCarriesOverFromPageToPageAndTheStreamStopsAfterTheEnd)
{
    // Sets a pen 3 pixels wide on page 1, where nothing is drawn; its effect can show only on page
    // 2.
    Page(1).Command("Pen", {{"Color", I(0)}, {"Mode", I(4)}, {"Style", I(0)}, {"Width", 0.03}});
    Page(1).Command("FrameMode", {{"Mode", I(2)}});
    Page(2).Command("Rectangle", {{"X1", 1.0}, {"Y1", 0.5}, {"X2", 2.0}, {"Y2", 1.5}});
    Play(1);
    EXPECT_EQ(Report->Stream->Position(), Report->NextPagePos); // page 2's record follows
    // Calls PrintPage on the same report, because Load would build a new one and lose the state
    // under test.
    Report->PrintPage(2);
    // With the default pen and frame mode this box gives 100, 50, 201, 151. The different numbers
    // show that the settings of page 1 are still in force.
    EXPECT_EQ(Calls(), std::vector<std::string>{"Rectangle(99, 49, 206, 156)"});
}

TEST_F(ReplayTest, StatusTextIsUpdatedAtEveryPage)
{
    struct TRecordingStatus : TStatusControl {
        void SetText(const std::string& text) override { Texts.push_back(text); }
        std::vector<std::string> Texts;
    } status;
    Page(1);
    Page(2);
    Load();
    Report->SetStatusControl(&status);
    // The pages are played backwards, so the text has to follow the page replayed and not a
    // running count.
    Report->PrintPage(2);
    Report->PrintPage(1);
    // The status object is local and is destroyed before the fixture's report, so the pointer is
    // taken back first.
    Report->SetStatusControl(nullptr);
    EXPECT_EQ(status.Texts, (std::vector<std::string>{"Printing page 2", "Printing page 1"}));
}

TEST_F(ReplayTest, PageOfOnlyTheEndCodeAppliesAPendingOrientation)
{
    Load();
    Report->PendingOrientation = orLandscape;
    Report->PrintPage(1);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Device->Orientations, std::vector<TPageOrientation>{orLandscape});
    EXPECT_EQ(Report->Orientation, orLandscape);
    // The pending value is used up when applied; if it stayed, the next page would apply it again.
    EXPECT_EQ(Report->PendingOrientation, orDefault);
}

TEST_F(ReplayTest, OrientationCommandTakesEffectAfterItsPage)
{
    Page(1);
    Page(2).Command("PageOrientation", {{"Orientation", I(1)}});
    Page(3).Command("PageOrientation", {{"Orientation", I(2)}});
    Page(4);
    Load();
    std::vector<size_t> appliedAfter;
    for (uint16_t n = 1; n <= 4; ++n) {
        Report->PrintPage(n);
        // Records a running total, so a change shows as a step: 0 after page 1, 1 after page 2,
        // and no further step after pages 3 and 4.
        appliedAfter.push_back(Device->Orientations.size());
    }
    // Page 2 turns the pages from 3 on; 2 (keep) changes nothing.
    EXPECT_EQ(appliedAfter, (std::vector<size_t>{0, 1, 1, 1}));
    EXPECT_EQ(Report->Orientation, orLandscape);

    // On a render device (the preview) the device is left alone.
    Load();
    // Load has made a new device with an empty list of orientations, so the check below sees this
    // replay alone.
    Report->RenderDevice = Device;
    Report->PrintPage(2);
    EXPECT_TRUE(Device->Orientations.empty());
    Report->RenderDevice = nullptr;
}

TEST_F(ReplayTest, OutputFilterSendsDrawingToOneKindOfOutputAcrossPages)
{
    Page(1).Command("PreviewOnly");
    Page(1).Command("Rectangle", At(1));
    Page(1).Command("AllOutputs");
    Page(1).Command("Rectangle", At(2));
    Page(1).Command("PrinterOnly");
    Page(1).Command("Rectangle", At(3));
    Page(2).Command("Rectangle", At(4));
    struct Case {
        TOutputKind kind;
        std::vector<std::string> calls;
    };
    // Page 2 has no filter command of its own. Its rectangle at 400 appears on the printer and is
    // missing in the preview because PrinterOnly from page 1 still holds.
    for (const Case& c : {Case{okPrinter, {RectAt(200), RectAt(300), RectAt(400)}},
                          Case{okPreview, {RectAt(100), RectAt(200)}}}) {
        Load(c.kind);
        Report->PrintPage(1);
        Report->PrintPage(2);
        EXPECT_EQ(Calls(), c.calls) << int(c.kind);
    }
}

TEST_F(ReplayTest, DeviceDataIsSentInPiecesAndConsumedWhenSuppressed)
{
    // Two full pieces of 4096 bytes and one byte over, so the last, short piece is tested as well.
    std::vector<uint8_t> data(8193);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i);
    for (int page : {1, 2}) {
        Page(page).Command("SendDeviceText", {{"Text", std::string("@PJL")}});
        Page(page).Command("DeviceData", {{"Data", data}});
        Page(page).Command("LineMetrics", {{"Ascent", 0.5}, {"Descent", 0.25}, {"Spacing", 1.0}});
        Page(page).Command("Rectangle", At(1));
    }
    // Page 2 goes on with data for the preview only and a second LineMetrics. An ascent of 0.125
    // afterwards proves that the ten suppressed bytes were read past; 0.5 would mean that the
    // second LineMetrics was not applied.
    Page(2).Command("PreviewOnly");
    Page(2).Command("DeviceData", {{"Data", TRelBytes(10, 1)}});
    Page(2).Command("LineMetrics", {{"Ascent", 0.125}, {"Descent", 0.25}, {"Spacing", 1.0}});
    Load();
    Report->PrintPage(1);
    std::vector<size_t> sizes;
    std::vector<uint8_t> sent;
    for (const auto& piece : Device->Pieces) {
        sizes.push_back(piece.size());
        // Leaves out the "@PJL" text, recognised by its length of 4, so that what remains can be
        // compared with the data.
        if (piece.size() != 4)
            sent.insert(sent.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{4, 4096, 4096, 1}));
    EXPECT_EQ(sent, data);
    EXPECT_EQ(Calls(), std::vector<std::string>{RectAt(100)});

    // A skipped page draws and sends nothing, yet reads every command.
    Device->Pieces.clear();
    Calls().clear();
    Report->PageSkipped = 1;
    Report->PrintPage(2);
    EXPECT_TRUE(Device->Pieces.empty());
    EXPECT_TRUE(Calls().empty());
    EXPECT_DOUBLE_EQ(Report->LineAscent, 0.125);

    // Data for the preview only is skipped on the printer too.
    Report->PageSkipped = 0;
    // The replay above ended with PreviewOnly in force, which would suppress the start of the page
    // when it is played again.
    Report->SetAllOutputs();
    Report->PrintPage(2);
    // One piece of text and three of data; the ten bytes for the preview would have made a fifth.
    EXPECT_EQ(Device->Pieces.size(), 4u);
    EXPECT_DOUBLE_EQ(Report->LineAscent, 0.125);
}

TEST_F(ReplayTest, DeviceDataOfSizeZeroSendsNothing)
{
    // Passing 0 on would send the rest of the file; nothing follows the size.
    Page().Command("DeviceData", {{"Data", TRelBytes{}}});
    Page().Command("MoveTo", {{"X", 0.5}, {"Y", 0.5}});
    Play();
    EXPECT_TRUE(Device->Pieces.empty());
    EXPECT_EQ(Calls(), std::vector<std::string>{"MoveTo(50, 50)"});
}

TEST_F(ReplayTest, NamedValuesAreDefinedAndShownThroughTheMacro)
{
    Page(1).Command("NamedValue", {{"Name", std::string("Total")},
                                   {"Value", TRelValueText{"37,370"}}});
    // The macro asks for TOTAL while the value was defined as Total, so the name is found
    // regardless of case. The definition was made on page 1 and has to outlast it.
    Page(2).Command("DrawTextLeft",
                    {{"Y", 1.0}, {"Text", std::string("\xFD$RPCV\xFCTOTAL\xFB")}, {"X", 1.0}});
    Play(1);
    Report->PrintPage(2);
    EXPECT_EQ(Calls(), std::vector<std::string>{"TextOut(100, 101, 24, \"37,370\")"});
}

TEST_F(ReplayTest, TypedImageDataGoesToTheDecoderAndIsDrawnIntoItsRect)
{
    // No complete image is needed, since the handler below does not decode these bytes but checks
    // that they arrive unchanged.
    const TRelBytes jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    TRelOperands image = {{"Data", jpeg},  {"ImageType", std::string("JPG")},
                          {"X1", 1.0},     {"Y1", 1.0},
                          {"X2", 2.0},     {"Y2", 1.5}};
    Page(1).Command("DrawImageRect", image);
    Page(1).Command("MoveTo", {{"X", 0.5}, {"Y", 0.5}});
    Play(1);
    // Without a decoder the image is left out and the next command read.
    EXPECT_EQ(Calls(), std::vector<std::string>{"MoveTo(50, 50)"});

    Calls().clear();
    std::vector<uint8_t> seen;
    std::string seenType;
    Report->OnDecodeImage = [&](TBaseReport*, TStream& stream, const std::string& type,
                                TBitmap& bitmap) {
        seenType = type;
        // Takes whatever is left in the stream. The comparison with the four bytes therefore also
        // shows that the stream ends with the image data and does not run on into the commands.
        seen.resize(static_cast<size_t>(stream.Remaining()));
        stream.ReadBuffer(seen.data(), seen.size());
        // The size set here comes back as the 6 by 3 source in the StretchDib call, while the
        // target is the rectangle from the file.
        bitmap.SetSize(6, 3);
    };
    Report->PrintPage(1);
    EXPECT_EQ(seenType, "JPG");
    EXPECT_EQ(seen, jpeg);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "StretchDib(100, 100, 200, 150, 6, 3, 0, 0, 6, 3, SRCCOPY)",
                           "MoveTo(50, 50)",
                       }));
}

TEST_F(ReplayTest, PaperSourceIsChosenByAPartOfItsName)
{
    Page().Command("PaperSource", {{"Name", std::string("Upper")}});
    Play();
    // The device would add " (exact)" to the name for an exact request, so the bare name shows
    // that a partial match was asked for.
    EXPECT_EQ(Device->Bins, std::vector<std::string>{"Upper"});
}

} // namespace
