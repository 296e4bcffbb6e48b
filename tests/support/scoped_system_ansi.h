#pragma once
#include "platform/text/code_page.h"

// Makes codePage the system ANSI code page while it lives; the one before
// it comes back at the end of the scope, also when an assertion fails.
class TScopedSystemAnsi {
public:
    explicit TScopedSystemAnsi(int codePage) : FPrevious(TCodePage::ExchangeSystemAnsi(codePage)) {}
    ~TScopedSystemAnsi() { TCodePage::ExchangeSystemAnsi(FPrevious); }
    TScopedSystemAnsi(const TScopedSystemAnsi&) = delete;
    TScopedSystemAnsi& operator=(const TScopedSystemAnsi&) = delete;

private:
    int FPrevious;
};
