/*
 * Turns scroll ranges into the size of a content widget inside a QScrollArea and reads positions
 * back from the area's bars. CreateImage makes that widget on first use and puts the image on it;
 * ranges set earlier are stored and applied then. Layout computes the client sizes, from which the
 * position limits follow. Once the area is gone, outer sizes and positions read 0 and CreateImage
 * answers null.
 */
#include "viewer/qt_preview_scroll_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

#include "viewer/qt_preview_image.h"

TQtPreviewScrollBox::TQtPreviewScrollBox(QScrollArea* area) : FArea(area)
{
    if (FArea) {
        // The content keeps the size ResizeContent gives it instead of following the viewport.
        FArea->setWidgetResizable(false);
        FArea->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
}

// The label goes with the image; the content widget stays with the area
// that owns it.
TQtPreviewScrollBox::~TQtPreviewScrollBox() = default;

int32_t TQtPreviewScrollBox::Width() const
{
    return FArea ? FArea->width() : 0;
}

int32_t TQtPreviewScrollBox::Height() const
{
    return FArea ? FArea->height() : 0;
}

int32_t TQtPreviewScrollBox::BarExtent() const
{
    return FArea ? FArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FArea) : 0;
}

TScrollBarLayout TQtPreviewScrollBox::Layout() const
{
    // The frame takes its width on both sides: a frame of 1 pixel gives a border of 2.
    const int32_t border = FArea ? 2 * FArea->frameWidth() : 0;
    return TScrollBarLayout::For(Width(), Height(), border, BarExtent(), FHorzRange, FVertRange);
}

void TQtPreviewScrollBox::SetHorzRange(int32_t range)
{
    FHorzRange = std::max(range, 0);
    ResizeContent();
}

void TQtPreviewScrollBox::SetVertRange(int32_t range)
{
    FVertRange = std::max(range, 0);
    ResizeContent();
}

// The area updates its bars from the content's size on a layout request,
// also while it is hidden; a plain resize would wait until it is shown.
void TQtPreviewScrollBox::ResizeContent()
{
    // Before the first image there is no content to resize; CreateImage applies the stored ranges.
    if (!FArea || !FContent)
        return;
    FContent->resize(FHorzRange, FVertRange);
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(FArea, &request);
}

int32_t TQtPreviewScrollBox::HorzPosition() const
{
    return FArea ? FArea->horizontalScrollBar()->value() : 0;
}

int32_t TQtPreviewScrollBox::VertPosition() const
{
    return FArea ? FArea->verticalScrollBar()->value() : 0;
}

// Positions outside 0 to max go to the nearer end: with max 300, -5 gives 0 and 400 gives 300. max
// must not be negative, as std::clamp needs ordered bounds.
void TQtPreviewScrollBox::SetPosition(QScrollBar* bar, int32_t position, int32_t max)
{
    bar->setValue(std::clamp(position, 0, max));
}

void TQtPreviewScrollBox::SetHorzPosition(int32_t position)
{
    if (FArea)
        SetPosition(FArea->horizontalScrollBar(), position,
                    TScrollBarLayout::MaxPosition(FHorzRange, ClientWidth()));
}

void TQtPreviewScrollBox::SetVertPosition(int32_t position)
{
    if (FArea)
        SetPosition(FArea->verticalScrollBar(), position,
                    TScrollBarLayout::MaxPosition(FVertRange, ClientHeight()));
}

TColor TQtPreviewScrollBox::Color() const
{
    if (!FArea)
        return clWhite;
    // What shows around the page is the viewport's background.
    const QWidget* viewport = FArea->viewport();
    const QColor c = viewport->palette().color(viewport->backgroundRole());
    // Red goes in the lowest byte: red 255, green 128 and blue 0 give 0x0080FF.
    return static_cast<TColor>(c.red() | c.green() << 8 | c.blue() << 16);
}

TPreviewImage* TQtPreviewScrollBox::CreateImage()
{
    if (!FArea)
        return nullptr;
    // The former image and its label go first, so a pointer from an earlier call is dead from here
    // on.
    FImage.reset();
    if (!FContent) {
        FContent = new QWidget;
        FContent->resize(FHorzRange, FVertRange);
        FArea->setWidget(FContent); // the area owns it from here on
    }
    FImage = std::make_unique<TQtPreviewImage>(FContent);
    return FImage.get();
}

void TQtPreviewScrollBox::DestroyImage(TPreviewImage* image)
{
    // Null, or a pointer other than the current image, is ignored.
    if (image != nullptr && image == FImage.get())
        FImage.reset();
}
