#pragma once
#include <memory>
#include <string>

#include "platform/base/ui_services.h"

// For work the user did not start (a reload in the background): while the
// scope lives, message boxes and error boxes are not shown but kept, the
// first of them as the reason to show elsewhere; everything else goes to
// the services installed before. A question is answered with its safe
// choice: Cancel or No.
class TQuietUIScope {
public:
    TQuietUIScope();
    ~TQuietUIScope();
    TQuietUIScope(const TQuietUIScope&) = delete;
    TQuietUIScope& operator=(const TQuietUIScope&) = delete;

    // The first message held back; empty when there was none.
    const std::string& FirstMessage() const;

private:
    class TQuietUI;
    TQuietUI* FQuiet = nullptr;
};
