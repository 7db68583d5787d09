// Game-pad records to events: buttons, hats, and axes with the virtual
// buttons they drive.

#include "Engine/Event/EvtOs.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace {

// -32767 / 32768: the far end of a signed axis.
constexpr float EVT_OS_PAD_K = -0.999969482421875f;
// Elements 0 to 5 are signed axes that each drive two virtual buttons; 6 and 7 are sliders that
// drive one, and higher numbers are dropped by EvtOsPadAxis.
constexpr uint32_t EVT_OS_PAD_AXES = 6;
constexpr uint32_t EVT_OS_PAD_ANALOG = 8;

// Pressed virtual buttons, a bit per input number.
uint32_t s_evtOsPadButtons[(INPUT_PAD_INPUTS + 31) / 32];

bool EvtOsPadPressed(uint32_t input) {
    return s_evtOsPadButtons[input >> 5] >> (input & 31) & 1;
}

void EvtOsPadSetPressed(uint32_t input, bool pressed) {
    const uint32_t mask = 1u << (input & 31);
    s_evtOsPadButtons[input >> 5] =
        pressed ? s_evtOsPadButtons[input >> 5] | mask : s_evtOsPadButtons[input >> 5] & ~mask;
}

void EvtOsPadPost(Event::CQueue* queue, uint32_t id, uint32_t device, uint32_t code, float value) {
    const EvtOsPadPayload payload{device, code, value};
    queue->Post(id, sizeof(payload), &payload);
}

// One axis move. Both values are already scaled and inverted, so the threshold tests see the same
// sign as the posted axis event.
struct EvtOsPadUpdate {
    Event::CQueue* queue;
    uint32_t device;
    const InputStickConfig* config;
    float oldValue;
    float newValue;
};

// Presses or releases a virtual button; answers whether it did.
bool EvtOsPadSwitch(const EvtOsPadUpdate& update, uint32_t input, bool press) {
    // A button already in the wanted state posts nothing, so a repeated crossing cannot press or
    // release it twice.
    if (EvtOsPadPressed(input) == press)
        return false;
    EvtOsPadSetPressed(input, press);
    const float value = press ? update.config->unsignedScale * 65535.0f : 0.0f;
    EvtOsPadPost(update.queue, press ? EVENT_OS_PAD_DOWN : EVENT_OS_PAD_UP, update.device,
                 update.config->codes[input], value);
    return true;
}

// Reaching the threshold counts and starting on it does not, so a move from 0.5 to 0.6 and on to
// 0.7 crosses 0.6 once.
bool EvtOsRisesThrough(float oldValue, float newValue, float threshold) {
    return oldValue < threshold && threshold <= newValue;
}

bool EvtOsFallsThrough(float oldValue, float newValue, float threshold) {
    return newValue <= threshold && threshold < oldValue;
}

// The input an axis drives below its centre.
void EvtOsPadSecondInput(const EvtOsPadUpdate& update, uint32_t second, bool isSlider, float t1,
                         float t2) {
    ASSERT(!isSlider);
    if (isSlider)
        return;
    // The thresholds are mirrored below the centre: with 0.6 and 0.4, falling to about -0.6
    // presses and rising back to about -0.4 releases.
    if (EvtOsFallsThrough(update.oldValue, update.newValue, t1 * EVT_OS_PAD_K))
        EvtOsPadSwitch(update, second, true);
    else if (EvtOsRisesThrough(update.oldValue, update.newValue, t2 * EVT_OS_PAD_K))
        EvtOsPadSwitch(update, second, false);
}

void EvtOsPadVirtualButtons(const EvtOsPadUpdate& update, uint32_t element) {
    const bool isSlider = element >= EVT_OS_PAD_AXES;
    const float t1 = isSlider ? update.config->sliderPress : update.config->axisPress;
    const float t2 = isSlider ? update.config->sliderRelease : update.config->axisRelease;
    // Axes own input pairs, so axis 1 starts two inputs past axis 0, while a slider owns a single
    // input.
    const uint32_t first = isSlider ? INPUT_PAD_SLIDER_BUTTON_FIRST + element - EVT_OS_PAD_AXES
                                    : INPUT_PAD_AXIS_BUTTON_FIRST + 2 * element;
    const float oldValue = update.oldValue;
    const float newValue = update.newValue;
    bool switched = false;
    // The gap between the two thresholds keeps a stick resting near one of them from toggling:
    // with 0.6 and 0.4, dropping from 0.7 to 0.5 leaves the button pressed.
    if (EvtOsRisesThrough(oldValue, newValue, t1))
        switched = EvtOsPadSwitch(update, first, true);
    else if (EvtOsFallsThrough(oldValue, newValue, t2))
        switched = EvtOsPadSwitch(update, first, false);
    // The positive input is handled first, so one record jumping from 0.7 to -0.7 releases it
    // before pressing the negative one.
    if (!isSlider) {
        EvtOsPadSecondInput(update, first + 1, isSlider, t1, t2);
        return;
    }
    // A slider crossing a threshold the wrong way round clicks once.
    const bool pressed = EvtOsPadPressed(first);
    // Without the test of switched, an ordinary press would also pass here, because its bit is
    // already set by now.
    if (!switched && ((EvtOsRisesThrough(oldValue, newValue, t1) && pressed) ||
                      (EvtOsFallsThrough(oldValue, newValue, t2) && !pressed))) {
        // The click uses the code after the slider's own and leaves the pressed bit alone.
        const uint32_t code = update.config->codes[first] + 1;
        EvtOsPadPost(update.queue, EVENT_OS_PAD_DOWN, update.device, code,
                     update.config->unsignedScale * 65535.0f);
        EvtOsPadPost(update.queue, EVENT_OS_PAD_UP, update.device, code, 0.0f);
    }
}

void EvtOsPadAxis(const InputEvent& record, const InputStickConfig* config, Event::CQueue* queue) {
    const uint32_t element = record.c;
    if (element >= EVT_OS_PAD_ANALOG)
        return;
    float newValue;
    float oldValue;
    if (element < EVT_OS_PAD_AXES) {
        // The low 16 bits are read as signed, so 0xFFFF becomes -1; sliders below use the full
        // range 0 to 65535.
        newValue = float(int16_t(uint16_t(record.a))) * config->signedScale;
        oldValue = float(int16_t(uint16_t(record.b))) * config->signedScale;
    } else {
        newValue = float(uint16_t(record.a)) * config->unsignedScale;
        oldValue = float(uint16_t(record.b)) * config->unsignedScale;
    }
    // Both ends are negated, since flipping only the new value would invent or miss threshold
    // crossings.
    if (config->invertMask >> element & 1) {
        newValue = -newValue;
        oldValue = -oldValue;
    }
    EvtOsPadPost(queue, EVENT_OS_PAD_AXIS, record.d, config->codes[element], newValue);
    EvtOsPadVirtualButtons({queue, record.d, config, oldValue, newValue}, element);
}

// Direction bits in the order of their codes: up, down, right, left.
constexpr uint32_t EVT_OS_HAT_BITS[4] = {1u << 0, 1u << 2, 1u << 1, 1u << 3};

void EvtOsPadHat(const InputEvent& record, const InputStickConfig* config, Event::CQueue* queue) {
    if (record.c < 8 || record.c > 11)
        return;
    // Hats are elements 8 to 11 with four inputs apiece, so element 9 starts at the fifth hat
    // input.
    const uint32_t base = INPUT_PAD_HAT_FIRST + 4 * (record.c - 8);
    const uint32_t newMask = InputPovToDirection(record.a);
    const uint32_t oldMask = InputPovToDirection(record.b);
    // Releases go out before presses, and a direction held in both masks posts nothing.
    for (uint32_t i = 0; i < 4; ++i) {
        if (oldMask & ~newMask & EVT_OS_HAT_BITS[i])
            EvtOsPadPost(queue, EVENT_OS_PAD_UP, record.d, config->codes[base + i], 0.0f);
    }
    for (uint32_t i = 0; i < 4; ++i) {
        if (newMask & ~oldMask & EVT_OS_HAT_BITS[i])
            EvtOsPadPost(queue, EVENT_OS_PAD_DOWN, record.d, config->codes[base + i],
                         config->unsignedScale * 65535.0f);
    }
}

}  // namespace

void EvtOsTranslatePad(const InputEvent& record, Event::CQueue* queue) {
    const InputStickConfig* config = &InputGetStickConfig(record.d);
    switch (record.kind) {
        case INPUT_EVENT_PAD_AXIS: EvtOsPadAxis(record, config, queue); break;
        case INPUT_EVENT_PAD_HAT: EvtOsPadHat(record, config, queue); break;
        case INPUT_EVENT_PAD_DOWN:
        case INPUT_EVENT_PAD_UP:
            // The check bounds the index into codes; a number at or past the configuration's input
            // count posts nothing.
            if (record.c < config->inputCount)
                EvtOsPadPost(queue, record.kind == INPUT_EVENT_PAD_DOWN ? EVENT_OS_PAD_DOWN : EVENT_OS_PAD_UP,
                             record.d, config->codes[record.c], config->unsignedScale * float(record.a));
            break;
        default: break;
    }
}

// Forgets the pressed virtual buttons without posting their releases.
void EvtOsResetPad() {
    memset(s_evtOsPadButtons, 0, sizeof(s_evtOsPadButtons));
}
