#include "platform/render/text_run_sink.h"

#include <algorithm>
#include <cmath>

#include "platform/text/code_page.h"
#include "platform/text/realized_font.h"

namespace {

// Running sums of per-unit advances: the start of each unit, then the end.
std::vector<int64_t> StartsOf(const std::vector<int32_t>& advances)
{
    std::vector<int64_t> starts(advances.size() + 1, 0);
    for (size_t i = 0; i < advances.size(); ++i)
        starts[i + 1] = starts[i] + advances[i];
    return starts;
}

} // namespace

void TTextRunSink::TextOut(const TDrawState& state, const TTextRun& run)
{
    (void)state;
    if (!run.Font)
        return;
    const TRealizedFont& font = *run.Font;
    TTextRunBox box;
    box.OriginX = run.OriginX;
    box.OriginY = run.OriginY;
    box.Angle = run.Angle;
    box.Ascent = font.Metrics().Ascent;
    box.Descent = font.Metrics().Descent;
    box.Width = run.Width;
    TRealizedFont::TLayout layout;
    if (run.Wide) {
        box.Text = std::u16string(run.WideText);
        font.Layout(run.WideText, layout);
    } else {
        box.Text = font.CodePage().ToUtf16(run.Bytes);
        font.Layout(run.Bytes, layout);
    }
    // Per-byte advances match characters only where each byte is one
    // character (single-byte code pages) or for UTF-16 text, and give
    // their places only where glyphs run in the text's order (not in
    // right-to-left runs).
    if (layout.ByteAdvances.size() == box.Text.size() &&
        std::is_sorted(layout.GlyphByte.begin(), layout.GlyphByte.end()))
        box.Offsets = StartsOf(layout.ByteAdvances);
    if (box.Text.empty())
        return;
    Runs.push_back(std::move(box));
}

TRect TTextRunBox::BoundsOf(size_t first, size_t count) const
{
    double from = 0, to = static_cast<double>(Width);
    if (!Offsets.empty() && first < Offsets.size()) {
        const size_t last = std::min(first + count, Offsets.size() - 1);
        from = static_cast<double>(Offsets[first]);
        to = static_cast<double>(Offsets[last]);
    }
    // The corners along the baseline, from ascent to descent, rotated
    // about the origin (y grows downwards, angles counter-clockwise).
    const double c = std::cos(Angle), s = std::sin(Angle);
    double left = 1e300, top = 1e300, right = -1e300, bottom = -1e300;
    for (double x : {from, to}) {
        for (double y : {-Ascent, Descent}) {
            const double px = OriginX + x * c + y * s;
            const double py = OriginY - x * s + y * c;
            left = std::min(left, px), right = std::max(right, px);
            top = std::min(top, py), bottom = std::max(bottom, py);
        }
    }
    auto clampInt = [](double v) {
        return static_cast<int32_t>(std::clamp(std::floor(v), -1e9, 1e9));
    };
    return TRect{clampInt(left), clampInt(top), clampInt(std::ceil(right)), clampInt(std::ceil(bottom))};
}
