#pragma once
#include <QStyledItemDelegate>

// Paints a thumbnail: the page's picture centred in a square box (a blank
// sheet until it is drawn, crossed out when it cannot be), its number under
// it, and the current page on the selection colour. Every item has the
// same size.
class TThumbnailDelegate : public QStyledItemDelegate {
public:
    // side: the box's side in logical pixels.
    TThumbnailDelegate(int side, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static constexpr int Margin = 6;
    int FSide;
};
