#pragma once
#include <QString>
#include <string>

#include "platform/base/ui_services.h"

// The window's UI services: Qt message boxes, the application's standard
// error box, the wait cursor, event processing, the screen's logical
// resolution and the print dialog. Texts are UTF-8, or the system ANSI code page when they are
// not valid UTF-8; a carriage return (13) starts a new line.
class TQtUIServices : public TUIServices {
public:
    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    void ShowError(const std::string& message) override;
    void PushBusyCursor() override;
    void PopCursor() override;
    void ProcessMessages() override;
    int ScreenPixelsPerInch() override;
    // Qt's print dialog (TQtPrintDialog).
    bool RunPrintDialog(TPrintDialogRequest& request) override;

    // The text as the message boxes show it.
    static QString DisplayText(const std::string& text);
};
