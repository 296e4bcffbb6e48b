// The toolbar's overflow: controls that no longer fit a narrow window go
// into the menu of a button at its right end, so that every command stays
// within reach.
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "viewer/command_guard.h"
#include "viewer/fview_rel.h"

namespace {

// Serves both as the strip kept free at the right end and as the button's own width, so the button
// exactly fills the room taken from the controls.
constexpr int OverflowWidth = 25;

} // namespace

// Builds the button hidden, with an empty menu; ArrangeToolbar decides when it shows. Until this
// has run, FOverflow is null and ArrangeToolbar does nothing.
void TfViewRel::CreateToolbarOverflow()
{
    FOverflow = new QToolButton(pnlsbtn);
    FOverflow->setObjectName(QStringLiteral("sbtnOverflow"));
    FOverflow->setAutoRaise(true);
    FOverflow->setFocusPolicy(Qt::NoFocus);
    FOverflow->setText(QStringLiteral("»"));
    FOverflow->setToolTip(QStringLiteral("Mais comandos"));
    FOverflow->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(FOverflow);
    menu->setObjectName(QStringLiteral("mnuOverflow"));
    FOverflow->setMenu(menu);
    FOverflow->hide();
    // The menu lists what is hidden when it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        // The menu is rebuilt at each opening, so entries of controls that fit again since the
        // last one must go first.
        menu->clear();
        for (QObject* child : pnlsbtn->children()) {
            auto* control = qobject_cast<QWidget*>(child);
            // isHidden is true only for a control hidden itself, as ArrangeToolbar does it;
            // isVisible would also be false when just a parent is not on show.
            if (control == nullptr || control == FOverflow || !control->isHidden())
                continue;
            if (auto* button = qobject_cast<QToolButton*>(control)) {
                QAction* action = menu->addAction(button->icon(), button->toolTip());
                action->setCheckable(button->isCheckable());
                action->setChecked(button->isChecked());
                // The entry clicks the hidden button itself, so the command runs through the
                // button's own handlers and its checked state stays with the button.
                connect(action, &QAction::triggered, button, &QToolButton::click);
            } else if (control == edGotoPage) {
                connect(menu->addAction(edGotoPage->toolTip() + QStringLiteral("…")), &QAction::triggered, this, [this] {
                    bool ok = false;
                    // With no pages the upper bound is still 1, which keeps the range from 1
                    // valid.
                    const int page = QInputDialog::getInt(this, edGotoPage->toolTip(), QStringLiteral("Página:"),
                                                          FilePreview.CurrentPage, 1,
                                                          std::max(FilePreview.GetPageCount(), 1), 1, &ok);
                    if (ok) {
                        edGotoPage->setText(QString::number(page));
                        RunCommand([&] { GotoPage(); });
                    }
                });
            } else if (control == cboxZoom) {
                QMenu* zoom = menu->addMenu(cboxZoom->toolTip());
                for (int i = 0; i < cboxZoom->count(); ++i) {
                    connect(zoom->addAction(cboxZoom->itemText(i) + QStringLiteral(" %")), &QAction::triggered,
                            this, [this, i] {
                                cboxZoom->setCurrentIndex(i);
                                // setCurrentIndex alone does not emit activated, which Qt keeps
                                // for a choice by the user, so it is emitted by hand.
                                emit cboxZoom->activated(i);
                            });
                }
            }
        }
    });
    // The window has to see the panel's Resize events, since DesktopEvent answers them with
    // ArrangeToolbar.
    pnlsbtn->installEventFilter(this);
}

// Controls keep their places; those whose right edge passes the room left
// for the overflow button are hidden, and the button shows.
void TfViewRel::ArrangeToolbar()
{
    if (FOverflow == nullptr)
        return;
    const int width = pnlsbtn->width();
    // Hidden controls count too, as they keep their geometry; otherwise hiding one would shrink
    // the extent and the next resize would show it again.
    int extent = 0;
    for (QObject* child : pnlsbtn->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control != nullptr && control != FOverflow)
            extent = std::max(extent, control->geometry().right() + 1);
    }
    const bool overflow = extent > width;
    const int room = overflow ? width - OverflowWidth : width;
    for (QObject* child : pnlsbtn->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (control == nullptr || control == FOverflow || control == lbpagina)
            continue;
        // QRect's right is the last pixel inside, hence the 1. With a width of 400 and an extent
        // of 430 the room is 375: a control ending at 380 is hidden, one ending at 375 stays.
        control->setHidden(control->geometry().right() + 1 > room);
    }
    // The caption goes with its field.
    lbpagina->setHidden(edGotoPage->isHidden());
    FOverflow->setGeometry(std::max(room, 0), 3, OverflowWidth, 25);
    FOverflow->setVisible(overflow);
}
