/*
 * Holds the one installed user interface in a function-local static built on first use; InstallUI
 * turns null into a TDefaultUI before swapping, so UI() has an object to dereference.
 */
#include "platform/base/ui_services.h"

#include "platform/base/default_ui.h"

namespace {
std::unique_ptr<TUIServices>& Installed()
{
    static std::unique_ptr<TUIServices> services = std::make_unique<TDefaultUI>();
    return services;
}
} // namespace

TUIServices& UI()
{
    return *Installed();
}

std::unique_ptr<TUIServices> InstallUI(std::unique_ptr<TUIServices> services)
{
    if (!services)
        services = std::make_unique<TDefaultUI>();
    std::swap(Installed(), services);
    return services;
}
