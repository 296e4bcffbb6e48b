#pragma once
#include <cstdint>

// A place where a searched text was found: the page, the match's place
// among that page's matches (from 0, in reading order), and the box of the
// matched characters in inches from the page's top-left corner.
struct TTextHit {
    int32_t Page = 0;
    int32_t Index = 0;
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};
