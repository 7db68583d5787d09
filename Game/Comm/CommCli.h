#pragma once
// The comm listener list of the chat command processor: the listeners
// that chat commands tell of what they switched. The processor itself
// comes with the chat commands; until then no command tells anyone.
// Client context thread only.

// Listeners of the chat commands; every operation has an empty default.
class ICommNotify {
public:
    // Looking for group was switched on: the player's communication state
    // was set to 3.
    virtual void OnCommStateChanged() {}
    virtual void OnReloadScene() {}
    virtual void OnToggleScreenshotDetail() {}
    virtual void OnToggleScreenshotNames() {}

protected:
    ~ICommNotify() = default;
};

#include <cstdint>

// The entry every chat send calls first. 0: the text is no command here and
// is sent as chat; otherwise the text was consumed. Until the commands
// come, every text is chat.
uint32_t CommCliProcess(const char16_t* text);

// A listener already present is not added again.
void CommAddNotify(ICommNotify* notify);
void CommRemoveNotify(ICommNotify* notify);
bool CommHasNotify(const ICommNotify* notify);
