#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include "platform/base/print_dialog_request.h"

class QPrintDialog;
class QPrinter;
class QWidget;

// The system print dialog: Qt's on a QPrinter set up from the request,
// placed centred across the screen and a third of the way down, and read
// back into the request when the user confirms. Where the window system
// leaves placement to the compositor (Wayland) the dialog goes where the
// compositor puts it, usually centred on its owner.
class TQtPrintDialog {
public:
    // Owned by the window that has the keyboard focus; true when confirmed.
    static bool Run(TPrintDialogRequest& request);

    // The steps of Run, each on its own.
    static void SetUpPrinter(QPrinter& printer, const TPrintDialogRequest& request);
    static void SetUpDialog(QPrintDialog& dialog, const TPrintDialogRequest& request);
    static void ReadBack(const QPrinter& printer, const QPrintDialog& dialog, TPrintDialogRequest& request);
    // Top-left corner of a dialog of that size on that screen.
    static QPoint Placement(const QRect& screen, const QSize& dialog);
};
