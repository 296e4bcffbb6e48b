#pragma once
#include "platform/base/ui_services.h"

// The answer of a box nobody sees: Ok, Cancel or No.
TMsgResult CautiousAnswer(TMsgButtons buttons);

// The services in place until a program installs its own: no screen, every
// message and error written to standard error as it is shown, questions
// answered with their cautious default (Cancel, No), a 96 ppi screen.
class TDefaultUI : public TUIServices {
public:
    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    void ShowError(const std::string& message) override;
    void PushBusyCursor() override {}
    void PopCursor() override {}
    void ProcessMessages() override {}
    int ScreenPixelsPerInch() override { return 96; }
};
