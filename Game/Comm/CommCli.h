#pragma once
// The comm listener list of the chat command processor: the listeners
// that chat commands tell of what they switched. The processor itself
// comes with the chat commands; until then no command tells anyone.
// Client context thread only.

class ICommNotify {
public:
    // Looking for group was switched on.
    virtual void OnLookingForGroup() = 0;
    virtual void OnReloadScene() = 0;
    virtual void OnToggleScreenshotDetail() = 0;
    virtual void OnToggleScreenshotNames() = 0;

protected:
    ~ICommNotify() = default;
};

// A listener already present is not added again.
void CommAddNotify(ICommNotify* notify);
void CommRemoveNotify(ICommNotify* notify);
bool CommHasNotify(const ICommNotify* notify);
