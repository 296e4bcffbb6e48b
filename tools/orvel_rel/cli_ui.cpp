#include "orvel_rel/cli_ui.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>

#include "platform/base/exceptions.h"
#include "platform/io/file_stream.h"

thread_local std::string TCliUI::FOpening;
thread_local std::string TCliUI::FSubject;
thread_local int TCliUI::FShown = 0;

namespace {

std::mutex& LineLock()
{
    static std::mutex lock;
    return lock;
}

double Seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

TCliUI::TCliUI(std::ostream& err) : FErr(err), FTerminal(isatty(STDERR_FILENO) != 0) {}

void TCliUI::Progress(const std::string& text)
{
    if (!FTerminal)
        return;
    std::lock_guard guard(LineLock());
    const double now = Seconds();
    if (FProgressShown && now - FProgressAt < 0.1)
        return;
    FProgressAt = now;
    FErr << "\r\033[K" << FPrefix << ": " << text << std::flush;
    FProgressShown = true;
}

void TCliUI::EndProgress()
{
    std::lock_guard guard(LineLock());
    if (FProgressShown)
        FErr << "\r\033[K" << std::flush;
    FProgressShown = false;
}

std::string TCliUI::Prefix() const
{
    return FSubject.empty() ? FPrefix : FPrefix + ": " + FSubject;
}

TMsgResult TCliUI::MessageBox(const std::string& text, const std::string& caption, TMsgIcon icon,
                              TMsgButtons buttons)
{
    (void)caption;
    (void)icon;
    std::string line = text;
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
    const std::string line = Prefix() + ": " + text + "\n";
    std::lock_guard guard(LineLock());
    if (FProgressShown)
        FErr << "\r\033[K";
    FProgressShown = false;
    // What went to standard output so far comes first.
    std::cout.flush();
    FErr << line;
    FErr.flush();
    ++FShown;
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

std::string OpenFailureReason(const std::string& fileName)
{
    try {
        TFileStream probe(fileName);
    } catch (const EFOpenError& e) {
        return e.Reason().empty() ? std::string() : ": " + e.Reason();
    }
    return {};
}
