#pragma once
#include <string>

#include "platform/base/exceptions.h"

// The print system refused or failed a step of a job. The message names
// the step, the printer and the reason; NotAnswering tells a scheduler that
// cannot be reached from one that answered with a refusal.
class EPrintSystemError : public EReportError {
public:
    EPrintSystemError(const std::string& message, std::string printer, std::string reason, bool notAnswering)
        : EReportError(message), FPrinter(std::move(printer)), FReason(std::move(reason)),
          FNotAnswering(notAnswering)
    {
    }
    const std::string& Printer() const { return FPrinter; }
    // The scheduler's own words for what went wrong.
    const std::string& Reason() const { return FReason; }
    bool NotAnswering() const { return FNotAnswering; }

private:
    std::string FPrinter;
    std::string FReason;
    bool FNotAnswering;
};
