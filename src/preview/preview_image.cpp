/*
 * Both resolutions come from the UI services' single screen value unless a subclass overrides
 * them.
 */
#include "preview/preview_image.h"

#include "platform/base/ui_services.h"

int32_t TPreviewImage::PixelsPerInchX() const
{
    return UI().ScreenPixelsPerInch();
}

int32_t TPreviewImage::PixelsPerInchY() const
{
    return UI().ScreenPixelsPerInch();
}
