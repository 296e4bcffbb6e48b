/*
 * Builds tiny EMF files with TMetafileWriter and checks how TMetafile loads, sizes and plays them.
 * InchSquare is the shared picture; a recording sink turns drawing calls into text, so positions
 * can be compared exactly. Other cases check that a failed load leaves nothing behind and that
 * playback does not disturb the canvas's pen or clipping.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "platform/metafile/metafile.h"
#include "platform/render/recording_sink.h"
#include "support/scripted_ui.h"
#include "support/metafile_writer.h"

using P = TMetafileWriter::TPayload;

namespace {

// A one-inch square frame with a rectangle over all of it.
std::vector<uint8_t> InchSquare()
{
    // An EMF frame is in hundredths of a millimetre: 2540 is 25.4 mm, one inch.
    TMetafileWriter w = TMetafileWriter::Emf(Rect(0, 0, 2540, 2540));
    w.Record(kEmrRectangle, P().Rect32(Rect(0, 0, 100, 100)));
    return w.Finish();
}

}  // namespace

TEST(Metafile, LoadsEitherKindAndRefusesOtherData)
{
    TMetafile mf;
    TMemoryStream emf(InchSquare());
    mf.LoadFromStream(emf);
    EXPECT_EQ(mf.Kind(), TMetafileKind::mkEnhanced);
    EXPECT_EQ(mf.Frame(), Rect(0, 0, 2540, 2540));

    // mf holds the good picture at first, so a failed load must also clear what was there.
    for (std::vector<uint8_t> junk : {std::vector<uint8_t>{}, std::vector<uint8_t>{1, 2, 3},
                                      std::vector<uint8_t>(200, 0x41)}) {
        TMemoryStream s(junk);
        EXPECT_THROW(mf.LoadFromStream(s), EInvalidGraphic);
        EXPECT_TRUE(mf.Empty());
        EXPECT_EQ(mf.Width(), 0);
    }
    // A header that claims more bytes than there are is not an EMF.
    std::vector<uint8_t> cut = InchSquare();
    cut.resize(60);
    TMemoryStream s(cut);
    EXPECT_THROW(mf.LoadFromStream(s), EInvalidGraphic);
}

TEST(Metafile, SizeFollowsTheScreenResolution)
{
    for (int ppi : {96, 120}) {
        auto ui = std::make_unique<TScriptedUI>();
        ui->ScreenPpi = ppi;
        auto previous = InstallUI(std::move(ui));
        TMetafile mf;
        mf.LoadFromBytes(InchSquare());
        EXPECT_EQ(mf.Width(), ppi);
        EXPECT_EQ(mf.Height(), ppi);
        // Putting the previous UI back keeps this resolution from reaching later tests; an ASSERT
        // added above would return before it.
        InstallUI(std::move(previous));
    }
}

TEST(Metafile, DrawAtItsOwnSizeAndStretchDrawOntoARectangle)
{
    TMetafile mf;
    mf.LoadFromBytes(InchSquare());
    TRecordingSink sink;
    TCanvas canvas(sink);
    canvas.Draw(10, 20, mf);
    canvas.StretchDraw(Rect(0, 0, 50, 25), mf);
    // One inch at 96 pixels per inch puts the far corner at (10 + 96, 20 + 96); StretchDraw uses
    // the given rectangle instead.
    EXPECT_EQ(sink.Text(), "Rectangle(10, 20, 106, 116)\nRectangle(0, 0, 50, 25)\n");
}

TEST(Metafile, PlaybackLeavesTheCanvasStateAlone)
{
    TMetafileWriter w = TMetafileWriter::Emf(Rect(0, 0, 2540, 2540));
    w.Record(kEmrCreatePen, P().U32(1).U32(0).I32(5).I32(0).U32(0x0000FF));
    w.Record(kEmrSelectObject, P().U32(1));
    // The records end with the pen still selected and the clip still in force, so undoing both is
    // left to the playback.
    w.Record(kEmrIntersectClipRect, P().Rect32(Rect(0, 0, 10, 10)));
    w.Record(kEmrRectangle, P().Rect32(Rect(0, 0, 100, 100)));
    TMetafile mf;
    mf.LoadFromBytes(w.Finish());
    TRecordingSink sink;
    TCanvas canvas(sink);
    canvas.Pen.Color = clGreen;
    canvas.StretchDraw(Rect(0, 0, 100, 100), mf);
    EXPECT_EQ(canvas.Pen.Color, clGreen);
    EXPECT_EQ(canvas.Pen.Width, 1);
    EXPECT_FALSE(canvas.ClipRegion().has_value());
}
