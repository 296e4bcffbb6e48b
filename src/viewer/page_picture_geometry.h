#pragma once
#include <QPointF>
#include <QRect>

class QLabel;
class TFilePreview;

// Between places of the page in inches and the pixels of the preview's
// picture, past the ruler bands, at the zoom the page is drawn at.

// The pixels that cover a box of the page, with room pixels more on each
// side; at least 2 × room wide and high.
QRect PictureBox(const TFilePreview& preview, double left, double top, double right, double bottom, int room = 0);
// The place of the page, in inches, under a point of the picture.
QPointF PagePoint(const TFilePreview& preview, QPointF picture);
// The label that shows the preview's picture; none before the first page.
QLabel* PictureLabel(const TFilePreview& preview);
