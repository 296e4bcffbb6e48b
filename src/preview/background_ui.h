#pragma once
#include "platform/base/ui_services.h"

// The services of a thread that draws pages in the background: nothing is
// shown, asked or waited for (the error a page meets comes back with its
// picture), questions get their cautious answer, and the screen has the
// resolution the pictures are drawn for.
class TBackgroundUI : public TUIServices {
public:
    explicit TBackgroundUI(int pixelsPerInch) : FPixelsPerInch(pixelsPerInch) {}

    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    void ShowError(const std::string&) override {}
    void PushBusyCursor() override {}
    void PopCursor() override {}
    void ProcessMessages() override {}
    int ScreenPixelsPerInch() override { return FPixelsPerInch; }

private:
    int FPixelsPerInch;
};
