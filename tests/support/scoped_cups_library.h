#pragma once
#include <string>

#include "devices/printer/cups_library.h"

// Makes Cups() open file (the default library when empty) while it lives;
// the file before it comes back at the end of the scope, also when an
// assertion fails. No reference to an instance may be held across either.
class TScopedCupsLibrary {
public:
    explicit TScopedCupsLibrary(const std::string& file) : FPrevious(TCupsLibrary::ExchangeFile(file)) {}
    ~TScopedCupsLibrary() { TCupsLibrary::ExchangeFile(FPrevious); }
    TScopedCupsLibrary(const TScopedCupsLibrary&) = delete;
    TScopedCupsLibrary& operator=(const TScopedCupsLibrary&) = delete;

private:
    std::string FPrevious;
};
