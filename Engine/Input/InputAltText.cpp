// The null on-screen keyboard device.

#include "Engine/Input/InputAltText.h"

#include "Core/Common/Assert.h"

namespace {

class CNullAlternateTextInputDevice final : public IAlternateTextInputDevice {
public:
    // Handle 0 means no request opened, so IsAvailable can stay true afterwards.
    uintptr_t Show(const char16_t*, uint32_t, uint32_t, uint32_t) override { return 0; }
    bool IsAvailable() override { return true; }
    uint32_t TextLength() override { return 0; }
    // Writes nothing, not even a terminator, so dest keeps what it held. A null dest and a zero
    // count assert separately.
    void GetText(char16_t* dest, uint32_t count) override {
        ASSERTMSG(dest, "dest");
        ASSERTMSG(count, "count");
    }
    void Dismiss() override {}
};

CNullAlternateTextInputDevice s_nullAlternateTextDevice;

}  // namespace

IAlternateTextInputDevice* InputGetAlternateTextDevice() {
    return &s_nullAlternateTextDevice;
}
