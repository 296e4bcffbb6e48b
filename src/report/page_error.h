#pragma once
#include <cstdint>
#include <string>

#include "platform/base/exceptions.h"

// A page that could not be drawn: the reader's message, the page, and the
// position in the file where reading stopped. The error it met is nested
// inside (std::rethrow_if_nested gives it back).
class EPageError : public EReportError {
public:
    EPageError(const std::string& message, int32_t page, int64_t position)
        : EReportError(message), FPage(page), FPosition(position)
    {
    }
    int32_t Page() const { return FPage; }
    // Bytes from the start of the file; -1 when no file was open.
    int64_t Position() const { return FPosition; }

private:
    int32_t FPage;
    int64_t FPosition;
};
