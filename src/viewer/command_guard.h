#pragma once
#include <exception>
#include <utility>

// Shows the exception being handled in the application's standard error
// box; a silent abort shows nothing. Never throws.
void ShowCurrentException() noexcept;

// Runs a user command to its end. An error it raises is shown in the
// standard error box and goes no further, so no exception crosses the
// event loop, and a command run while a print job lets events run cannot
// unwind that job.
template <class Command>
void RunCommand(Command&& command) noexcept
{
    try {
        std::forward<Command>(command)();
    } catch (...) {
        ShowCurrentException();
    }
}
