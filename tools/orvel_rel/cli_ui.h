#pragma once
#include <iosfwd>
#include <string>
#include <utility>

#include "platform/base/ui_services.h"

// The UI services of orvel-rel. There is no screen: each message box is
// written to standard error as it is shown, after the command's prefix
// ("orvel-rel info: ..."), and questions are answered No, which the line
// says. While a file is being opened (TOpening), a message carries the
// system's reason when the file cannot be opened.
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
    // Messages written so far.
    int Shown() const { return FShown; }

    class TOpening {
    public:
        TOpening(TCliUI& ui, const std::string& fileName) : FUI(ui) { FUI.FOpening = fileName; }
        ~TOpening() { FUI.FOpening.clear(); }
        TOpening(const TOpening&) = delete;
        TOpening& operator=(const TOpening&) = delete;

    private:
        TCliUI& FUI;
    };

private:
    void Write(const std::string& text);

    std::ostream& FErr;
    std::string FPrefix = "orvel-rel";
    std::string FOpening;
    int FShown = 0;
};

// The services main installs, made and installed on first use.
TCliUI& CliUI();

// ": No such file or directory" when fileName cannot be opened for reading
// as a report, empty when it can.
std::string OpenFailureReason(const std::string& fileName);
