/*
 * Creates the process-wide device on demand; a device already placed in GSharedDevice is kept and
 * returned instead.
 */
#include "devices/shared_device.h"

#include "devices/printer_device.h"

std::unique_ptr<TRPBaseDevice> GSharedDevice;

TRPBaseDevice* SharedDevice()
{
    if (!GSharedDevice)
        GSharedDevice = std::make_unique<TRPPrinterDevice>();
    return GSharedDevice.get();
}

TRPPrinterDevice* SharedPrinterDevice()
{
    return dynamic_cast<TRPPrinterDevice*>(SharedDevice());
}
