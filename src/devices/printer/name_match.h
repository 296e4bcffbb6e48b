#pragma once
#include <cstdint>
#include <string>

#include "devices/device_list.h"

// How the printer device matches names: printers, paper sources and sizes.
std::string Upper(std::string text);
bool EqualsIgnoringCase(const std::string& a, const std::string& b);
// Index of the first entry matching the name: equal and case-sensitive
// when exact, otherwise containing it regardless of case; -1 when none.
int32_t FindEntry(const TDeviceList& list, const std::string& name, bool exact);
bool ListHasCode(const TDeviceList& list, int32_t code);
