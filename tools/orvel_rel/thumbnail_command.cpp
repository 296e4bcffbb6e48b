// orvel-rel thumbnail FILE OUT.png --size N: page 1 fitted into N by N
// pixels, for file managers that run a thumbnailer per file. The page is
// drawn at twice the size and scaled down smoothly, so thin lines and small
// text stay visible; nothing is printed on success.
#include <QImage>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "orvel_rel/batch.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_options.h"
#include "orvel_rel/picture_file.h"
#include "platform/canvas/bitmap.h"
#include "report/page_session.h"

namespace {

// The resolution at which the page's longer side is `pixels` long.
int32_t DpiForLongerSide(const std::string& file, int32_t pixels)
{
    TPageSession probe = OpenSession(file, TRenderRequest{.PixelsPerInchX = 96, .PixelsPerInchY = 96},
                                     TPageCarry::Fresh);
    probe.Locate(1);
    const double inches = std::max(probe.PageWidth(), probe.PageHeight());
    if (!(inches > 0))
        throw std::runtime_error("page 1 has no size");
    return std::clamp(static_cast<int32_t>(std::ceil(pixels / inches)), 1, 2400);
}

QImage Thumbnail(const std::string& file, int32_t size)
{
    const int32_t dpi = DpiForLongerSide(file, 2 * size);
    TPageSession session = OpenSession(file, TRenderRequest{.Page = 1, .PixelsPerInchX = dpi, .PixelsPerInchY = dpi},
                                       TPageCarry::Fresh);
    session.Locate(1);
    const TPagePixels pixels = session.PagePixels();
    TBitmap page;
    page.SetSize(pixels.Width, pixels.Height);
    session.Draw(1, page.Canvas());
    return page.Image()
        .convertToFormat(QImage::Format_RGB32)
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int RunThumbnail(const TCliArgs& args, std::ostream& out, std::ostream& err)
{
    (void)out;
    (void)err;
    if (args.Operands().size() != 2)
        throw EUsageError("thumbnail needs FILE OUT.png");
    const int32_t size = args.Number("size", 1, 2048, 256);
    // A batch of one, so that an error line names the file.
    return RunBatch({args.Operands()[0]}, 1, [&](const std::string& input) {
        WritePicture(Thumbnail(ReportInput(input), size), args.Operands()[1], "png");
        return kExitOk;
    });
}

const TCliRegistration reg({"thumbnail", "FILE OUT.png [--size N]",
                            "  FILE      a report file (- for standard input)\n"
                            "  OUT.png   the picture of page 1 to write (- for standard output)\n",
                            {{"size", 's', "N", "fit the page into N by N pixels, 1 to 2048 (default 256)"}},
                            RunThumbnail, /*UsesPrinters=*/false, /*UsesFonts=*/true});

} // namespace
