#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ui_services.h"
#include "report/open_failure.h"

// The UI services of orvel-rel. There is no screen: each message box is
// written to standard error as it is shown, after the command's prefix
// ("orvel-rel info: ..."), and questions are answered No, which the line
// says. While a file is being opened (TOpening), the reader's message
// carries the system's reason when the file cannot be opened.
class TCliUI : public TUIServices {
public:
    explicit TCliUI(std::ostream& err);

    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    void ShowError(const std::string& message) override;
    void PushBusyCursor() override {}
    void PopCursor() override {}
    void ProcessMessages() override {}
    int ScreenPixelsPerInch() override { return 96; }

    // "orvel-rel COMMAND" once the command is known.
    void SetPrefix(std::string prefix) { FPrefix = std::move(prefix); }

    // While a report file is being opened, messages are held; when the
    // reader could not open the file, Explain adds the system's reason to
    // its message. The held messages are written when the opening ends.
    class TOpening {
    public:
        explicit TOpening(TCliUI& ui) : FUI(ui) { FUI.FOpening = true; }
        ~TOpening();
        TOpening(const TOpening&) = delete;
        TOpening& operator=(const TOpening&) = delete;
        void Explain(const TOpenFailure& failure);

    private:
        TCliUI& FUI;
    };

private:
    void Write(const std::string& text);

    std::ostream& FErr;
    std::string FPrefix = "orvel-rel";
    bool FOpening = false;
    std::vector<std::string> FHeld;
};

// The services main installs, made and installed on first use.
TCliUI& CliUI();
