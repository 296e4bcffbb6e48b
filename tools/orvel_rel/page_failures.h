#pragma once
#include <string_view>
#include <vector>

#include "orvel_rel/cli_options.h"
#include "report/page_failure.h"

// Names every failed page with its reason, then all of them on one line,
// on standard error after the thread's prefix; answers the exit code
// (kExitOk when none failed, else kExitPagesFailed).
int ReportPageFailures(const std::vector<TPageFailure>& failures);
