/*
 * Paints one list item from the model's roles, in layers that rely on their order: selection fill,
 * page, outline, cross, then number. sizeHint and paint work from the same side and margin, so a
 * change to the layout has to be made in both.
 */
#include "viewer/thumbnail_delegate.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "viewer/thumbnail_model.h"

TThumbnailDelegate::TThumbnailDelegate(int side, QObject* parent) : QStyledItemDelegate(parent), FSide(side) {}

QSize TThumbnailDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // With a side of 112 and a font 16 high the item is 124 by 146: 6 above the box, 112 for the
    // box and 28 for the number and the room around it.
    return {FSide + 2 * Margin, FSide + option.fontMetrics.height() + 3 * Margin};
}

void TThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    painter->save();
    const QPalette& palette = option.palette;
    const bool current = option.state & QStyle::State_Selected;
    if (current)
        painter->fillRect(option.rect, palette.highlight());

    const QRect box(option.rect.center().x() - FSide / 2, option.rect.top() + Margin, FSide, FSide);
    const QImage picture = index.data(TThumbnailModel::PictureRole).value<QImage>();
    // A sheet of letter proportions stands in until the page is drawn.
    QSize sheet = picture.isNull() ? QSize(FSide * 17 / 22, FSide) : picture.deviceIndependentSize().toSize();
    // Width and height are cut separately, without keeping proportions; a picture that already
    // fits the box passes unchanged.
    sheet = sheet.boundedTo(box.size());
    QRect page(QPoint(), sheet);
    page.moveCenter(box.center());
    if (picture.isNull())
        painter->fillRect(page, Qt::white);
    else
        painter->drawImage(page, picture);
    painter->setPen(palette.color(QPalette::Dark));
    // A one-pixel outline reaches a pixel past the rectangle's width and height, so it is pulled
    // in to stay on the page.
    painter->drawRect(page.adjusted(0, 0, -1, -1));
    // A page that cannot be drawn is crossed out.
    if (index.data(TThumbnailModel::FailedRole).toBool()) {
        painter->drawLine(page.topLeft(), page.bottomRight());
        painter->drawLine(page.topRight(), page.bottomLeft());
    }

    const QRect label(option.rect.left(), box.bottom() + Margin / 2, option.rect.width(),
                      option.fontMetrics.height() + Margin);
    painter->setPen(palette.color(current ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(label, Qt::AlignHCenter | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
