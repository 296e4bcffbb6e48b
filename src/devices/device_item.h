#pragma once
#include <optional>
#include <string>

// One installed printer as the printer list gives it. A name that the
// system did not supply is absent, which differs from an empty name.
class TRPDeviceItem {
public:
    TRPDeviceItem(std::optional<std::string> deviceName, std::optional<std::string> driverName,
                  std::optional<std::string> portName)
        : DeviceName(std::move(deviceName)), DriverName(std::move(driverName)), PortName(std::move(portName))
    {
    }

    std::optional<std::string> DeviceName;
    std::optional<std::string> DriverName;
    std::optional<std::string> PortName;
};
