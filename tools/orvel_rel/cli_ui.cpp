#include "orvel_rel/cli_ui.h"

#include <iostream>
#include <memory>


TCliUI::TCliUI(std::ostream& err) : FErr(err) {}

TMsgResult TCliUI::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                              TMsgButtons buttons)
{
    (void)caption;
    (void)icon;
    const auto show = [&](const std::string& line) {
        if (FOpening)
            FHeld.push_back(line);
        else
            Write(line);
    };
    switch (buttons) {
    case TMsgButtons::Ok: show(text); return TMsgResult::Ok;
    case TMsgButtons::OkCancel: show(text + " (answered Cancel)"); return TMsgResult::Cancel;
    case TMsgButtons::YesNo: break;
    }
    show(text + " (answered No)");
    return TMsgResult::No;
}

TCliUI::TOpening::~TOpening()
{
    FUI.FOpening = false;
    std::vector<std::string> held = std::move(FUI.FHeld);
    FUI.FHeld.clear();
    for (const std::string& line : held)
        FUI.Write(line);
}

void TCliUI::TOpening::Explain(const TOpenFailure& failure)
{
    if (failure.Reason.empty())
        return;
    for (std::string& line : FUI.FHeld)
        if (line == failure.Message)
            line += ": " + failure.Reason;
}

void TCliUI::ShowError(const std::string& message)
{
    Write(message);
}

void TCliUI::Write(const std::string& text)
{
    // What went to standard output so far comes first.
    std::cout.flush();
    FErr << FPrefix << ": " << text << "\n";
    FErr.flush();
}

TCliUI& CliUI()
{
    static TCliUI* installed = [] {
        auto ui = std::make_unique<TCliUI>(std::cerr);
        TCliUI* raw = ui.get();
        InstallUI(std::move(ui));
        return raw;
    }();
    return *installed;
}
