/*
 * Turns the collected page failures into error lines and an exit code, writing nothing when there
 * are none.
 */
#include "orvel_rel/page_failures.h"

int ReportPageFailures(std::string_view command, const std::vector<TPageFailure>& failures, std::ostream& err)
{
    if (failures.empty())
        return 0;
    for (const TPageFailure& f : failures)
        err << "orvel-rel " << command << ": page " << f.Page << " failed: " << f.Message << "\n";
    // Failures on pages 3 and 7 end as "2 pages failed: 3 7".
    err << "orvel-rel " << command << ": " << failures.size() << (failures.size() == 1 ? " page" : " pages")
        << " failed:";
    for (const TPageFailure& f : failures)
        err << " " << f.Page;
    err << "\n";
    return PagesFailedExit;
}
