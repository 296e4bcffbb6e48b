#pragma once
#include <memory>

#include "devices/base_device.h"

class TRPPrinterDevice;

// The process-wide device, nullptr until first asked for; destroyed when
// the process ends.
extern std::unique_ptr<TRPBaseDevice> GSharedDevice;

// The shared device, created (as a printer device) on the first call.
TRPBaseDevice* SharedDevice();
// The shared device when it is a printer device, otherwise nullptr.
TRPPrinterDevice* SharedPrinterDevice();
