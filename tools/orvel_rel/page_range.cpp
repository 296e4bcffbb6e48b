/*
 * Splits the text at its first dash, parses each side strictly and then checks their order.
 */
#include "orvel_rel/page_range.h"

#include <charconv>
#include <stdexcept>

namespace {

bool ParsePage(std::string_view text, int32_t& page)
{
    // from_chars stops at the first character that does not fit, so "5x" is caught only by
    // comparing the end pointer.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), page);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && page >= 1 && page <= 65535;
}

} // namespace

TPageRange ParsePageRange(const std::string& text)
{
    TPageRange range;
    const size_t dash = text.find('-');
    const std::string_view all(text);
    bool ok;
    if (dash == std::string::npos) {
        ok = ParsePage(all, range.First);
        range.Last = range.First;
    } else {
        // "4-" keeps Last at 0, "-4" fails on its empty first half, and "1-2-3" fails because
        // "2-3" is not one number.
        ok = ParsePage(all.substr(0, dash), range.First) &&
             (dash + 1 == text.size() || ParsePage(all.substr(dash + 1), range.Last));
    }
    if (!ok)
        throw std::runtime_error("--pages needs A-B, A- or N with pages from 1 to 65535, not \"" + text + "\"");
    if (range.Last != 0 && range.Last < range.First)
        throw std::runtime_error("--pages needs a first page no later than the last, not \"" + text + "\"");
    return range;
}
