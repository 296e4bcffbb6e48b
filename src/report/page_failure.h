#pragma once
#include <cstdint>
#include <string>

// A page that could not be drawn, and why.
struct TPageFailure {
    int32_t Page = 0;
    std::string Message;
};
