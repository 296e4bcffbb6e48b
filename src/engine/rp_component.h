#pragma once
#include <string>
#include <vector>

// What happened to a component that another one watches.
enum TOperation : uint8_t {
    opInsert = 0,
    opRemove = 1,
};

// Base of the report components. A component can ask another to tell it
// when that one is destroyed (FreeNotification); the destroyed component
// then calls Notification(itself, opRemove) on every watcher.
class TRPComponent {
public:
    TRPComponent() = default;
    virtual ~TRPComponent();
    TRPComponent(const TRPComponent&) = delete;
    TRPComponent& operator=(const TRPComponent&) = delete;

    // The engine's fixed version text (at most 20 characters).
    std::string Version() const;

    // Asks this component to notify watcher when it is destroyed.
    void FreeNotification(TRPComponent* watcher);
    // Withdraws such a request (also done when the watcher goes first).
    void RemoveFreeNotification(TRPComponent* watcher);

    virtual void Notification(TRPComponent* component, TOperation operation);

private:
    std::vector<TRPComponent*> FWatchers;
    std::vector<TRPComponent*> FWatched;
};
