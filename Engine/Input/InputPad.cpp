// Game-pad device configurations and the hat direction table.

#include "Engine/Input/Input.h"

namespace {

struct InputPadSlot {
    bool used;
    uint32_t device;
    InputStickConfig config;
};
InputPadSlot s_inputPads[INPUT_PAD_DEVICES_MAX];

// Eighths of the circle from straight up, clockwise; the ninth is up again.
constexpr uint32_t INPUT_POV_DIRECTIONS[9] = {1, 3, 2, 6, 4, 12, 8, 9, 1};

}  // namespace

const InputStickConfig* InputGetStickConfig(uint32_t device) {
    for (const InputPadSlot& slot : s_inputPads) {
        if (slot.used && slot.device == device)
            return &slot.config;
    }
    return nullptr;
}

bool InputSetStickConfig(uint32_t device, const InputStickConfig& config) {
    InputPadSlot* free = nullptr;
    for (InputPadSlot& slot : s_inputPads) {
        if (slot.used && slot.device == device) {
            slot.config = config;
            return true;
        }
        if (!slot.used && !free)
            free = &slot;
    }
    if (!free)
        return false;
    *free = {true, device, config};
    return true;
}

void InputClearStickConfigs() {
    for (InputPadSlot& slot : s_inputPads)
        slot.used = false;
}

uint32_t InputPovToDirection(uint32_t angle) {
    const uint64_t index = (uint64_t(angle) + 2250) / 4500;
    return index < 9 ? INPUT_POV_DIRECTIONS[index] : 0;
}
