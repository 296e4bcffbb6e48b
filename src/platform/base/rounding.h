#pragma once
#include <cstdint>

// Rounds to the nearest integer, exact halves to the even neighbour, into
// int32. Values outside the int32 range saturate; NaN gives 0. Every place
// where the engine rounds uses this one function.
int32_t Round(double value);
