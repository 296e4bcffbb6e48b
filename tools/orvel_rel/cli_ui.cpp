/*
 * Message boxes and errors all end in Write, which puts one prefixed line on the error stream and
 * counts it. A caller can compare Shown before and after a step to learn whether the user was
 * already told something.
 */
#include "orvel_rel/cli_ui.h"

#include <iostream>
#include <memory>

#include "platform/base/exceptions.h"
#include "platform/io/file_stream.h"

TCliUI::TCliUI(std::ostream& err) : FErr(err) {}

TMsgResult TCliUI::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                              TMsgButtons buttons)
{
    (void)caption;
    (void)icon;
    std::string line = text;
    // FOpening is set only while a TOpening lives; the file is then opened once more just to learn
    // the reason, which is empty if that succeeds.
    if (!FOpening.empty())
        line += OpenFailureReason(FOpening);
    switch (buttons) {
    case TMsgButtons::Ok: Write(line); return TMsgResult::Ok;
    case TMsgButtons::OkCancel: Write(line + " (answered Cancel)"); return TMsgResult::Cancel;
    case TMsgButtons::YesNo: break;
    }
    Write(line + " (answered No)");
    return TMsgResult::No;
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
    ++FShown;
}

TCliUI& CliUI()
{
    // InstallUI takes the ownership, so only a raw pointer is kept; the lambda runs once.
    static TCliUI* installed = [] {
        auto ui = std::make_unique<TCliUI>(std::cerr);
        TCliUI* raw = ui.get();
        InstallUI(std::move(ui));
        return raw;
    }();
    return *installed;
}

std::string OpenFailureReason(const std::string& fileName)
{
    try {
        TFileStream probe(fileName);
    } catch (const EFOpenError& e) {
        return e.Reason().empty() ? std::string() : ": " + e.Reason();
    }
    return {};
}
