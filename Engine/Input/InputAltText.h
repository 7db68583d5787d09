#pragma once
// The on-screen keyboard device that an edit can hand its text to: the
// process has one, the null device, which is always idle and returns no text.

#include <cstdint>

class IAlternateTextInputDevice {
public:
    virtual ~IAlternateTextInputDevice() = default;
    // Opens the device with a text; answers the request's handle, 0 when none.
    virtual uintptr_t Show(const char16_t* text, uint32_t length, uint32_t reserved, uint32_t flags) = 0;
    // Whether the device is idle (no request open).
    virtual bool IsAvailable() = 0;
    // Length of the text the last request returned.
    virtual uint32_t TextLength() = 0;
    // Copies that text.
    virtual void GetText(char16_t* dest, uint32_t count) = 0;
    virtual void Dismiss() = 0;
};

IAlternateTextInputDevice* InputGetAlternateTextDevice();
