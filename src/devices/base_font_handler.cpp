#include "devices/base_font_handler.h"

#include "platform/text/measured_width.h"

int32_t TRPBaseFontHandler::Scale(int64_t units, double size, int32_t ppi)
{
    // The canvas places glyphs with the same scaling, so what is measured
    // here is what is drawn.
    return ScaleMeasuredWidth(units, size, ppi);
}
