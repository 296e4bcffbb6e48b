#pragma once
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/ui_services.h"
#include "report/open_failure.h"

// The UI services of orvel-rel. There is no screen: each message box is
// written to standard error as it is shown, after the command's prefix
// and the file the thread works on ("orvel-rel info: A.REL: ..."), and
// questions are answered No, which the line says. While a file is being
// opened (TOpening), the reader's message carries the system's reason when
// the file cannot be opened.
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
    // "orvel-rel COMMAND: FILE" on a thread working on FILE.
    std::string Prefix() const;
    // Writes one line after the prefix, whole, among other threads' lines.
    void Write(const std::string& text);
    // A progress line ("12 of 200 files"), redrawn in place at most ten
    // times a second, only when standard error is a terminal; a message
    // written meanwhile takes its place and it comes back with the next.
    void Progress(const std::string& text);
    // Clears the progress line.
    void EndProgress();

    // While a report file is being opened on this thread, its messages are
    // held; when the reader could not open the file, Explain adds the
    // system's reason to its message. The held messages are written when
    // the opening ends.
    class TOpening {
    public:
        explicit TOpening(TCliUI& ui) : FUI(ui) { FOpening = true; }
        ~TOpening();
        TOpening(const TOpening&) = delete;
        TOpening& operator=(const TOpening&) = delete;
        void Explain(const TOpenFailure& failure);

    private:
        TCliUI& FUI;
    };

    // The file this thread's messages are about, for the length of a scope.
    class TSubject {
    public:
        explicit TSubject(const std::string& fileName) : FOld(FSubject) { FSubject = fileName; }
        ~TSubject() { FSubject = FOld; }
        TSubject(const TSubject&) = delete;
        TSubject& operator=(const TSubject&) = delete;

    private:
        std::string FOld;
    };

private:
    std::ostream& FErr;
    std::string FPrefix = "orvel-rel";
    bool FTerminal = false;
    bool FProgressShown = false;
    double FProgressAt = 0; // seconds, when it was last drawn
    static thread_local bool FOpening;
    static thread_local std::vector<std::string> FHeld;
    static thread_local std::string FSubject;
};

// The services main installs, made and installed on first use.
TCliUI& CliUI();
