/*
 * Writes messages and a progress line to one stream shared by several threads. The subject of a
 * message and whether it is held back are kept per thread, while the progress state is shared and
 * changed only under one lock. Held lines go out through Write when the opening ends, so they get
 * the same prefix and locking as direct ones.
 */
#include "orvel_rel/cli_ui.h"

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <mutex>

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

thread_local bool TCliUI::FOpening = false;
thread_local std::vector<std::string> TCliUI::FHeld;
thread_local std::string TCliUI::FSubject;

TCliUI::TCliUI(std::ostream& err) : FErr(err), FTerminal(isatty(STDERR_FILENO) != 0) {}

std::string TCliUI::Prefix() const
{
    return FSubject.empty() ? FPrefix : FPrefix + ": " + FSubject;
}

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
    FOpening = false;
    // Write adds the prefix, so held lines carry the subject in force when the opening ends, not
    // when they were shown.
    std::vector<std::string> held = std::move(FHeld);
    FHeld.clear();
    for (const std::string& line : held)
        FUI.Write(line);
}

void TCliUI::TOpening::Explain(const TOpenFailure& failure)
{
    if (failure.Reason.empty())
        return;
    // Only a line equal to the failure's message gets the reason, so this has to run before the
    // destructor empties the list.
    for (std::string& line : FHeld)
        if (line == failure.Message)
            line += ": " + failure.Reason;
}

void TCliUI::ShowError(const std::string& message)
{
    Write(message);
}

void TCliUI::Write(const std::string& text)
{
    const std::string line = Prefix() + ": " + text + "\n";
    std::lock_guard guard(LineLock());
    // Clearing the flag also lets the next Progress call draw at once, whatever the time limit
    // there.
    if (FProgressShown)
        FErr << "\r\033[K";
    FProgressShown = false;
    // What went to standard output so far comes first.
    std::cout.flush();
    FErr << line;
    FErr.flush();
}

void TCliUI::Progress(const std::string& text)
{
    if (!FTerminal)
        return;
    std::lock_guard guard(LineLock());
    // Drawn at 5.0 s, a call at 5.05 s is dropped and one at 5.2 s redraws.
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

TCliUI& CliUI()
{
    // The initializer runs once, even when several threads call first; the raw pointer is taken
    // before the move empties ui.
    static TCliUI* installed = [] {
        auto ui = std::make_unique<TCliUI>(std::cerr);
        TCliUI* raw = ui.get();
        InstallUI(std::move(ui));
        return raw;
    }();
    return *installed;
}
