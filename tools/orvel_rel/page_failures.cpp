/*
 * Reports in two passes, reasons first and the summary last, and gives back a code the export can
 * return as its own.
 */
#include "orvel_rel/page_failures.h"

#include "orvel_rel/cli_ui.h"

int ReportPageFailures(const std::vector<TPageFailure>& failures)
{
    if (failures.empty())
        return kExitOk;
    TCliUI& ui = CliUI();
    for (const TPageFailure& f : failures)
        ui.Write("page " + std::to_string(f.Page) + " failed: " + f.Message);
    // Failures on pages 3 and 7 give "2 pages failed: 3 7".
    std::string pages = std::to_string(failures.size()) + (failures.size() == 1 ? " page" : " pages") + " failed:";
    for (const TPageFailure& f : failures)
        pages += " " + std::to_string(f.Page);
    ui.Write(pages);
    return kExitPagesFailed;
}
