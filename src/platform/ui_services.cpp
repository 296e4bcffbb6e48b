/*
 * Keeps one replaceable UI services object, created as TScriptedUI on first use.
 */
#include "platform/ui_services.h"

#include "platform/scripted_ui.h"

namespace {
std::unique_ptr<TUIServices>& Installed()
{
    static std::unique_ptr<TUIServices> services = std::make_unique<TScriptedUI>();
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
        services = std::make_unique<TScriptedUI>();
    // The caller receives the previous object; references taken from UI() earlier last only as
    // long as it does.
    std::swap(Installed(), services);
    return services;
}
