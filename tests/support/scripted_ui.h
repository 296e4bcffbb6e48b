#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/ui_services.h"

// UI services without a screen, for tests and benchmarks (the command-line
// tool has its own, which write messages to standard error). It records
// every message box and answers questions from a queue of scripted answers
// (or a default answer when the queue is empty).
class TScriptedUI : public TUIServices {
public:
    struct Message {
        std::string text;
        std::string caption;
        TMsgIcon icon;
        TMsgButtons buttons;
        TMsgResult answer;
    };

    TMsgResult MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                          TMsgButtons buttons) override;
    void ShowError(const std::string& message) override;
    void PushBusyCursor() override { ++BusyDepth; ++BusyCount; }
    void PopCursor() override { --BusyDepth; }
    void ProcessMessages() override;
    int ScreenPixelsPerInch() override { return ScreenPpi; }
    // Records the request and lets OnPrintDialog answer it (cancelled
    // when none is set).
    bool RunPrintDialog(TPrintDialogRequest& request) override;

    // Answers for the next questions, used in order.
    std::deque<TMsgResult> Answers;
    // Answer to a Yes/No question when no scripted answer is left.
    TMsgResult DefaultQuestionAnswer = TMsgResult::No;
    // Called from ProcessMessages, so a test can act "between messages".
    std::function<void()> OnProcessMessages;
    // Plays the user of the print dialog: changes the request as the user
    // would and answers whether the dialog was confirmed.
    std::function<bool(TPrintDialogRequest&)> OnPrintDialog;
    // Each print dialog's request as it was shown.
    std::vector<TPrintDialogRequest> PrintDialogs;

    std::vector<Message> Messages;
    std::vector<std::string> Errors;
    int BusyDepth = 0;
    int BusyCount = 0;
    int ProcessCount = 0;
    int ScreenPpi = 96;
};
