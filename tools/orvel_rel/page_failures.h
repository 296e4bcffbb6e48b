#pragma once
#include <ostream>
#include <string_view>
#include <vector>

#include "report/page_failure.h"

// Exit code of a --keep-going run that met failing pages.
constexpr int PagesFailedExit = 2;

// Names every failed page with its reason, then all of them on one line,
// on err; answers the exit code (0 when none failed).
int ReportPageFailures(std::string_view command, const std::vector<TPageFailure>& failures, std::ostream& err);
