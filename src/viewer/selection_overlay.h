#pragma once
#include <QRegion>
#include <QWidget>

// The selected characters' boxes painted over the page picture in the
// highlight colour, see-through, so the text stays readable. Laid over
// the whole picture; the pointer goes through it to the page.
class TSelectionOverlay : public QWidget {
public:
    explicit TSelectionOverlay(QWidget* picture);

    // The boxes, in the picture's pixels; boxes that overlap are painted
    // once.
    void SetBoxes(const QRegion& boxes);
    const QRegion& Boxes() const { return FBoxes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRegion FBoxes;
};
