/*
 * Shows bitmaps in a child QLabel, which can go away with its parent, so the setters and the ratio
 * query check for it first.
 */
#include "viewer/qt_preview_image.h"

#include <QLabel>
#include <QPixmap>

#include "platform/canvas/bitmap.h"

TQtPreviewImage::TQtPreviewImage(QWidget* parent) : FLabel(new QLabel(parent))
{
    FLabel->setGeometry(0, 0, 100, 100);
    FLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FLabel->show();
}

TQtPreviewImage::~TQtPreviewImage()
{
    delete FLabel.data(); // null once its parent has gone
}

void TQtPreviewImage::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    // Kept for SetPicture, which derives the pixel ratio from it, so the bounds must be set before
    // the picture.
    FWidth = width;
    if (FLabel)
        FLabel->setGeometry(left, top, width, height);
}

double TQtPreviewImage::DevicePixelRatio() const
{
    return FLabel ? FLabel->devicePixelRatioF() : 1;
}

void TQtPreviewImage::SetPicture(const TBitmap& bitmap)
{
    if (!FLabel)
        return;
    // With bounds 500 wide, a picture of 1000 pixels gets ratio 2; one no wider than the bounds
    // keeps its own ratio.
    QPixmap picture = QPixmap::fromImage(bitmap.Image());
    // A picture drawn at device pixels fills the same logical bounds.
    if (FWidth > 0 && picture.width() > FWidth)
        picture.setDevicePixelRatio(double(picture.width()) / FWidth);
    FLabel->setPixmap(picture);
}
