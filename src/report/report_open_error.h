#pragma once
#include <optional>
#include <string>

#include "platform/base/exceptions.h"
#include "report/open_failure.h"

// A report file that could not be read at all. The reader has already
// shown its own message when the file could not be opened; the error
// carries the cause, so that a caller can tell the user why without asking
// the system again.
class EReportOpenError : public EReportError {
public:
    EReportOpenError(const std::string& fileName, const std::optional<TOpenFailure>& failure);
    const std::string& FileName() const { return FFileName; }
    // Why the file could not be opened; none when it opened but its header
    // could not be read.
    const std::optional<TOpenFailure>& Failure() const { return FFailure; }

private:
    std::string FFileName;
    std::optional<TOpenFailure> FFailure;
};
