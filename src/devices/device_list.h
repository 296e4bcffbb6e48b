#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "devices/device_item.h"

// A list a device builds and owns: paper sources and paper sizes carry
// their 16-bit code, printers their TRPDeviceItem, fonts only a name.
class TDeviceList {
public:
    struct Entry {
        std::string Name;
        uint16_t Code = 0;
        std::unique_ptr<TRPDeviceItem> Item;
    };

    void Add(std::string name, uint16_t code = 0, std::unique_ptr<TRPDeviceItem> item = nullptr)
    {
        FEntries.push_back(Entry{std::move(name), code, std::move(item)});
    }
    int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
    const Entry& operator[](int32_t index) const { return FEntries.at(static_cast<size_t>(index)); }
    auto begin() const { return FEntries.begin(); }
    auto end() const { return FEntries.end(); }

private:
    std::vector<Entry> FEntries;
};
