#pragma once
#include <QPointer>
#include <QScrollArea>
#include <memory>

#include "preview/preview_scroll_box.h"
#include "preview/scroll_bar_layout.h"

class QScrollBar;
class TQtPreviewImage;

// The preview's scroll box on screen, over a QScrollArea that the window
// keeps. Qt scrolls over the content widget minus the viewport, so the
// ranges become the size of a content widget (W + 2m by H + 2m) in which
// the image sits at (m, m). The scroll area owns that widget (setWidget)
// and the widget owns the image's label. Client sizes follow the ranges at
// once, from the frame and the style's scroll-bar extent, without waiting
// for Qt's deferred layout.
class TQtPreviewScrollBox : public TPreviewScrollBox {
public:
    explicit TQtPreviewScrollBox(QScrollArea* area);
    ~TQtPreviewScrollBox() override;

    int32_t Width() const override;
    int32_t Height() const override;
    int32_t ClientWidth() const override { return Layout().ClientWidth; }
    int32_t ClientHeight() const override { return Layout().ClientHeight; }

    int32_t HorzRange() const override { return FHorzRange; }
    void SetHorzRange(int32_t range) override;
    int32_t VertRange() const override { return FVertRange; }
    void SetVertRange(int32_t range) override;
    int32_t HorzPosition() const override;
    void SetHorzPosition(int32_t position) override;
    int32_t VertPosition() const override;
    void SetVertPosition(int32_t position) override;

    TColor Color() const override;

    TPreviewImage* CreateImage() override;
    void DestroyImage(TPreviewImage* image) override;

    TScrollBarLayout Layout() const;
    int32_t BarExtent() const;
    QScrollArea* Area() const { return FArea; }
    // The widget scrolled inside the area, or none before the first image.
    QWidget* Content() const { return FContent; }

private:
    void ResizeContent();
    static void SetPosition(QScrollBar* bar, int32_t position, int32_t max);

    QPointer<QScrollArea> FArea;
    QPointer<QWidget> FContent;
    std::unique_ptr<TQtPreviewImage> FImage;
    int32_t FHorzRange = 0;
    int32_t FVertRange = 0;
};
