#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/text/font_thread_scope.h"
#include "platform/text/realized_font.h"
#include "platform/render/recording_sink.h"
#include "platform/canvas/system_colors.h"

namespace {

TLogFont SizedFont(int32_t height)
{
    TLogFont lf;
    lf.FaceName = "Arial";
    lf.Height = height;
    return lf;
}

// A font nobody holds any more is still there when asked for again soon
// after, and the cache lets go of it once enough other fonts came later.
TEST(RealizedFontCache, KeepsRecentFontsAliveUpToItsBound)
{
    const TFontThreadScope scope;
    std::weak_ptr<const TRealizedFont> first = TRealizedFont::Create(SizedFont(-411));
    ASSERT_FALSE(first.expired());
    const TRealizedFont* address = first.lock().get();
    EXPECT_EQ(TRealizedFont::Create(SizedFont(-411)).get(), address);

    // Asking again makes it the most recent: it outlives the next fonts.
    for (size_t i = 1; i < TFontThreadScope::kRecentFonts; ++i)
        (void)TRealizedFont::Create(SizedFont(-411 - int32_t(i)));
    EXPECT_FALSE(first.expired());
    (void)TRealizedFont::Create(SizedFont(-411));
    for (size_t i = 1; i < TFontThreadScope::kRecentFonts; ++i)
        (void)TRealizedFont::Create(SizedFont(-511 - int32_t(i)));
    EXPECT_FALSE(first.expired());

    (void)TRealizedFont::Create(SizedFont(-611));
    EXPECT_TRUE(first.expired());
}

struct TBkCase {
    const char* Name;
    bool Unmapped;
    uint32_t Value;
    uint32_t Rgb;  // what the surface receives, 0xRRGGBB
};

class CanvasBackground : public ::testing::TestWithParam<TBkCase> {};

// The ordinary setter looks system colours up; the unmapped one hands the
// low 24 bits to the device, flag bits and all ignored, for text cells,
// opaque rectangles and hatch gaps alike, and gives the value back as set.
TEST_P(CanvasBackground, ReachesTheSurface)
{
    const TBkCase& c = GetParam();
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(Qt::black);
    auto canvas = MakeRasterCanvas(image);
    if (c.Unmapped)
        canvas->SetBkColorUnmapped(TColor(c.Value));
    else
        canvas->SetBkColor(TColor(c.Value));
    EXPECT_EQ(uint32_t(canvas->BkColor()), c.Value);
    canvas->Brush.Style = bsHorizontal;
    canvas->Brush.Color = clBlack;
    canvas->FillRect(Rect(0, 0, 60, 10));
    const TRect opaque = Rect(0, 20, 60, 40);
    canvas->ExtTextOut(0, 20, ETO_OPAQUE, &opaque, std::string_view(""));
    EXPECT_EQ(image.pixel(5, 3) & 0xFFFFFF, c.Rgb);  // between hatch lines
    EXPECT_EQ(image.pixel(5, 30) & 0xFFFFFF, c.Rgb);

    // Saved and restored with the state, so a restore brings the reading back.
    const TCanvas::TState saved = canvas->SaveState();
    canvas->SetBkColor(clWhite);
    canvas->RestoreState(saved);
    canvas->ExtTextOut(0, 20, ETO_OPAQUE, &opaque, std::string_view(""));
    EXPECT_EQ(image.pixel(5, 30) & 0xFFFFFF, c.Rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Values, CanvasBackground,
    ::testing::Values(TBkCase{"MappedSystemWindow", false, 0x80000005u, 0xFFFFFF},
                      TBkCase{"MappedRgb", false, 0x000000FFu, 0xFF0000},
                      TBkCase{"UnmappedHighBit", true, 0x80000005u, 0x050000},
                      TBkCase{"UnmappedFlagBits", true, 0x02FF8000u, 0x0080FF},
                      TBkCase{"UnmappedRgb", true, 0x0000FF00u, 0x00FF00}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
