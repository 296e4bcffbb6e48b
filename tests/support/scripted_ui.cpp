/*
 * Stands in for the user: it logs what the program shows and replies from scripted answers or
 * callbacks.
 */
#include "support/scripted_ui.h"

TMsgResult TScriptedUI::MessageBox(const std::string& text, const std::string& caption,
                                   TMsgIcon icon, TMsgButtons buttons)
{
    TMsgResult answer = TMsgResult::Ok;
    // A box with just an OK button takes nothing from the queue, so notices do not use up answers
    // meant for later questions.
    if (buttons != TMsgButtons::Ok) {
        if (!Answers.empty()) {
            answer = Answers.front();
            Answers.pop_front();
        } else {
            answer = buttons == TMsgButtons::YesNo ? DefaultQuestionAnswer : TMsgResult::Cancel;
        }
    }
    Messages.push_back({text, caption, icon, buttons, answer});
    return answer;
}

void TScriptedUI::ShowError(const std::string& message)
{
    Errors.push_back(message);
}

void TScriptedUI::ProcessMessages()
{
    ++ProcessCount;
    if (OnProcessMessages)
        OnProcessMessages();
}

bool TScriptedUI::RunPrintDialog(TPrintDialogRequest& request)
{
    // Copied before the callback can change the request.
    PrintDialogs.push_back(request);
    return OnPrintDialog ? OnPrintDialog(request) : false;
}
