#pragma once
#include <iosfwd>
#include <string>
#include <utility>

#include "platform/base/ui_services.h"

// The UI services of orvel-rel. There is no screen: each message box is
// written to standard error as it is shown, after the command's prefix
// and the file the thread works on ("orvel-rel info: A.REL: ..."), and
// questions are answered No, which the line says. While a file is being
// opened (TOpening), a message carries the system's reason when the file
// cannot be opened.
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
    // Messages written so far, on this thread.
    int Shown() const { return FShown; }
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

    class TOpening {
    public:
        TOpening(TCliUI&, const std::string& fileName) { FOpening = fileName; }
        ~TOpening() { FOpening.clear(); }
        TOpening(const TOpening&) = delete;
        TOpening& operator=(const TOpening&) = delete;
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
    static thread_local std::string FOpening;
    static thread_local std::string FSubject;
    static thread_local int FShown;
};

// The services main installs, made and installed on first use.
TCliUI& CliUI();

// ": No such file or directory" when fileName cannot be opened for reading
// as a report, empty when it can.
std::string OpenFailureReason(const std::string& fileName);
