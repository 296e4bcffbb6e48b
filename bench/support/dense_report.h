#pragma once
#include <cstdint>
#include <vector>

// The benchmarks' dense report: each page holds 60 text lines in three
// faces, four sizes and mixed styles, right-aligned amounts, six filled
// boxes and a rule every ten lines (the same pages as make-dense-report).
std::vector<uint8_t> DenseReport(int pages);
