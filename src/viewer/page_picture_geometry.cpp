/*
 * Converts between inches on the page and pixels of the preview's picture. Both directions use the
 * same scale and ruler offsets, so they must change together.
 */
#include "viewer/page_picture_geometry.h"

#include <algorithm>
#include <cmath>

#include "preview/file_preview.h"
#include "viewer/qt_preview_image.h"

namespace {

// The zoom is a percentage: 96 pixels per inch at 150 gives 144.
double PixelsPerInchX(const TFilePreview& preview)
{
    return preview.PixelsPerInchX * preview.GetZoomFactor() / 100.0;
}

double PixelsPerInchY(const TFilePreview& preview)
{
    return preview.PixelsPerInchY * preview.GetZoomFactor() / 100.0;
}

} // namespace

QRect PictureBox(const TFilePreview& preview, double left, double top, double right, double bottom, int room)
{
    const double zx = PixelsPerInchX(preview), zy = PixelsPerInchY(preview);
    // Left and top round down, right and bottom round up, so partly covered pixels are included:
    // at 96 per inch, 0.51 to 1.01 inches becomes 48 to 97.
    const int l = int(std::floor(left * zx)) + preview.RulerWidth() - room;
    const int t = int(std::floor(top * zy)) + preview.RulerHeight() - room;
    const int r = int(std::ceil(right * zx)) + preview.RulerWidth() + room;
    const int b = int(std::ceil(bottom * zy)) + preview.RulerHeight() + room;
    return QRect(l, t, std::max(r - l, 2 * room), std::max(b - t, 2 * room));
}

QPointF PagePoint(const TFilePreview& preview, QPointF picture)
{
    const double zx = PixelsPerInchX(preview), zy = PixelsPerInchY(preview);
    // A scale of zero would divide by zero below, so the origin is returned instead.
    if (zx <= 0 || zy <= 0)
        return {};
    return {(picture.x() - preview.RulerWidth()) / zx, (picture.y() - preview.RulerHeight()) / zy};
}

QLabel* PictureLabel(const TFilePreview& preview)
{
    auto* image = dynamic_cast<TQtPreviewImage*>(preview.Image());
    return image ? image->Label() : nullptr;
}
