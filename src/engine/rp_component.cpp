#include "engine/rp_component.h"

#include <algorithm>

namespace {

void Erase(std::vector<TRPComponent*>& list, TRPComponent* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace

TRPComponent::~TRPComponent()
{
    // Tell the watchers first, then stop being a watcher of anyone; a
    // watcher's handler may withdraw itself, so iterate over a copy.
    const std::vector<TRPComponent*> watchers = FWatchers;
    for (TRPComponent* watcher : watchers) {
        Erase(watcher->FWatched, this);
        watcher->Notification(this, opRemove);
    }
    for (TRPComponent* watched : FWatched)
        Erase(watched->FWatchers, this);
}

std::string TRPComponent::Version() const
{
    return "1.0";
}

void TRPComponent::FreeNotification(TRPComponent* watcher)
{
    if (watcher == nullptr || watcher == this)
        return;
    if (std::find(FWatchers.begin(), FWatchers.end(), watcher) == FWatchers.end()) {
        FWatchers.push_back(watcher);
        watcher->FWatched.push_back(this);
    }
}

void TRPComponent::RemoveFreeNotification(TRPComponent* watcher)
{
    if (watcher == nullptr)
        return;
    Erase(FWatchers, watcher);
    Erase(watcher->FWatched, this);
}

void TRPComponent::Notification(TRPComponent* /*component*/, TOperation /*operation*/)
{
}
