// Metafiles (EMF and WMF, placeable or not) loaded from their bytes and
// played onto a raster canvas, stretched onto a fixed rectangle of a small
// bitmap, as a report page draws a stored metafile.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/metafile/metafile.h"
#include "fuzz_gui.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc;
    (void)argv;
    MakeFuzzGuiApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        TMetafile metafile;
        metafile.LoadFromBytes(std::vector<uint8_t>(data, data + size));
        (void)metafile.Width();
        (void)metafile.Height();
        TBitmap page(200, 160);
        metafile.Draw(page.Canvas(), Rect(10, 10, 190, 150));
    } catch (const std::exception&) {
        // Data that is no metafile is refused with an exception: expected.
    }
    return 0;
}
