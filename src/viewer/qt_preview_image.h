#pragma once
#include <QLabel>
#include <QPointer>

#include "preview/preview_image.h"

class QWidget;

// The preview's image control on screen: a QLabel showing the page
// picture as a pixmap. The label is a child of the scroll box's content
// widget, which owns it; this object deletes it unless Qt already has.
class TQtPreviewImage : public TPreviewImage {
public:
    explicit TQtPreviewImage(QWidget* parent);
    ~TQtPreviewImage() override;
    TQtPreviewImage(const TQtPreviewImage&) = delete;
    TQtPreviewImage& operator=(const TQtPreviewImage&) = delete;

    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void SetPicture(const TBitmap& bitmap) override;
    double DevicePixelRatio() const override;

    QLabel* Label() const { return FLabel; }

private:
    QPointer<QLabel> FLabel;
    int32_t FWidth = 0; // the bounds' width, in logical pixels
};
