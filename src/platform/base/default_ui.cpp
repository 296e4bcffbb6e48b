/*
 * Writes messages and errors to standard error and answers a box from its button set alone, so no
 * caller waits for input.
 */
#include "platform/base/default_ui.h"

#include <cstdio>

TMsgResult TDefaultUI::MessageBox(const std::string& text, const std::string& caption,
                                  TMsgIcon icon, TMsgButtons buttons)
{
    (void)icon;
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return CautiousAnswer(buttons);
}

TMsgResult CautiousAnswer(TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::Ok:
        return TMsgResult::Ok;
    case TMsgButtons::OkCancel:
        return TMsgResult::Cancel;
    case TMsgButtons::YesNo:
        break;
    }
    // YesNo breaks to here, and a value outside the named sets also ends as No.
    return TMsgResult::No;
}

void TDefaultUI::ShowError(const std::string& message)
{
    std::fprintf(stderr, "%s\n", message.c_str());
}
