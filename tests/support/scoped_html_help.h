#pragma once
#include <utility>

#include "viewer/route_help_command.h"

// Puts function in place of the HTML help function while it lives (tests
// record the calls with it); the one before it comes back at the end of
// the scope, also when an assertion fails.
class TScopedHtmlHelp {
public:
    explicit TScopedHtmlHelp(THtmlHelpFunction function)
        : FPrevious(THtmlHelpHook::Exchange(std::move(function)))
    {
    }
    ~TScopedHtmlHelp() { THtmlHelpHook::Exchange(std::move(FPrevious)); }
    TScopedHtmlHelp(const TScopedHtmlHelp&) = delete;
    TScopedHtmlHelp& operator=(const TScopedHtmlHelp&) = delete;

private:
    THtmlHelpFunction FPrevious;
};
