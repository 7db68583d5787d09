#pragma once
// The chat command processor's listeners, as far as the processor exists:
// the communication state never changes, so they are never told anything.
// Client context thread only.

// Listeners of the communication state; every operation has an empty
// default.
class ICommNotify {
public:
    // The player's communication state was set to 3.
    virtual void OnCommStateChanged() {}

protected:
    ~ICommNotify() = default;
};

namespace CommClient {

class IContext {
public:
    virtual void AddNotify(ICommNotify* notify) = 0;
    virtual void RemoveNotify(ICommNotify* notify) = 0;

protected:
    ~IContext() = default;
};

}  // namespace CommClient

CommClient::IContext* CommCliContextGet();
