#pragma once
#include <cstdint>
#include <optional>
#include <string>

class TRPPdfDevice;

// How one page of an export went.
struct TPdfPageOutcome {
    std::optional<int32_t> Record;       // where its page record is, once found
    std::optional<std::string> Failure;  // why it could not be drawn
};

// Where the pages of an export come from, one after the other in page
// order: drawn here onto the document's device, or drawn elsewhere and
// played onto it.
class TPdfPageSource {
public:
    virtual ~TPdfPageSource() = default;
    virtual int32_t PageCount() const = 0;
    // The report's title, for the document.
    virtual std::string Title() const = 0;
    // Puts page n onto the device (its size, its sheet and its drawing) and
    // answers how it went; a page that failed before its sheet started gets
    // a blank sheet, at the size last set, when the export goes on past it.
    virtual TPdfPageOutcome Put(TRPPdfDevice& pdf, int32_t page) = 0;
};
