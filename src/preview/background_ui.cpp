#include "preview/background_ui.h"

TMsgResult TBackgroundUI::MessageBox(const std::string&, const std::string&, TMsgIcon, TMsgButtons buttons)
{
    switch (buttons) {
    case TMsgButtons::OkCancel:
        return TMsgResult::Cancel;
    case TMsgButtons::YesNo:
        return TMsgResult::No;
    case TMsgButtons::Ok:
    default:
        return TMsgResult::Ok;
    }
}
