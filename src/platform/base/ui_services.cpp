/*
 * Chooses the services for a call: a thread-local pointer set by a scope wins over one
 * process-wide object, created on first use.
 */
#include "platform/base/ui_services.h"

#include "platform/base/default_ui.h"

namespace {
std::unique_ptr<TUIServices>& Installed()
{
    static std::unique_ptr<TUIServices> services = std::make_unique<TDefaultUI>();
    return services;
}

thread_local TUIServices* ThreadServices = nullptr;
} // namespace

TUIServices& UI()
{
    return ThreadServices != nullptr ? *ThreadServices : *Installed();
}

TThreadUIScope::TThreadUIScope(TUIServices& services) : FOuter(ThreadServices)
{
    ThreadServices = &services;
}

TThreadUIScope::~TThreadUIScope()
{
    // Scopes must end in reverse order, since each puts back the pointer it found.
    ThreadServices = FOuter;
}

std::unique_ptr<TUIServices> InstallUI(std::unique_ptr<TUIServices> services)
{
    if (!services)
        services = std::make_unique<TDefaultUI>();
    std::swap(Installed(), services);
    return services;
}
