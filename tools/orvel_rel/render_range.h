#pragma once
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "orvel_rel/cli_options.h"
#include "report/page_failure.h"

// The range options of orvel-rel render: --pages A-B draws pages A to B in
// one process, each page starting from the state the page before it left
// (as a print job does); --jobs N draws them on N threads with the same
// result, byte for byte; --keep-going goes on past a page that cannot be
// drawn, which gets no picture.
struct TRenderRange {
    bool Given = false;
    int32_t First = 0;
    int32_t Last = 0; // 0: to the last page
    int32_t Jobs = 1;
    bool KeepGoing = false;
};

// Qt's name of the picture format that a file name's extension names
// (.png, .ppm, .jpg, .jpeg); raises std::runtime_error for others.
const char* OutputFormat(const std::string& name);

// The pattern with every "%d" replaced by the page number; the pattern is
// never used as a format string.
std::string PictureName(const std::string& pattern, int32_t page);

// --pages, --jobs and --keep-going of the command line; raises
// EUsageError on a bad value or combination.
TRenderRange RangeOf(const TCliArgs& args);

// Draws the range of `file` at `dpi` pixels per inch and `zoom` percent and
// writes page n to `pattern` with "%d" replaced by n; "-" writes nothing.
// Raises std::runtime_error with the first page's error, after the pages
// before it have been written; with KeepGoing, answers the pages that
// failed instead, in page order, every other page written.
std::vector<TPageFailure> RenderRange(const std::string& file, const std::string& pattern, int32_t dpi, int32_t zoom,
                 const TRenderRange& range, std::ostream& err);
