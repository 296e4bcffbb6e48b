/*
 * Derives the answer from the buttons alone, ignoring text and icon.
 */
#include "preview/background_ui.h"

#include "platform/base/default_ui.h"

TMsgResult TBackgroundUI::MessageBox(const std::string&, const std::string&, TMsgIcon, TMsgButtons buttons)
{
    return CautiousAnswer(buttons);
}
