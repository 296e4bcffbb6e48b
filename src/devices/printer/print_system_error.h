#pragma once
#include <string>

#include "platform/base/exceptions.h"

// The print system refused or failed a step of a job: its message names
// the printer and the scheduler's reason. NotAnswering tells a scheduler
// that cannot be reached from one that answered with a refusal.
class EPrintSystemError : public EReportError {
public:
    EPrintSystemError(const std::string& message, bool notAnswering)
        : EReportError(message), FNotAnswering(notAnswering)
    {
    }
    bool NotAnswering() const { return FNotAnswering; }

private:
    bool FNotAnswering;
};
