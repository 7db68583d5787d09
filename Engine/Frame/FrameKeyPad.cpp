// Game-pad routing: a button down goes to the top-most enabled frame that
// registered the button, or one of its aliases in the button map; buttons
// registered with auto-repeat repeat on an event timer. Stick deflections
// are dead-zoned and broadcast.

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

// The wait before the first repeat and then between repeats: a button pressed at 0 ms repeats at
// 500, 650 and 800.
constexpr float REPEAT_FIRST_SECONDS = 0.5f;
constexpr float REPEAT_NEXT_SECONDS = 0.15f;
constexpr float DEAD_ZONE = 0.3f;

// Holds a raw frame pointer, so the entry must be gone before the frame is; FramePadForget removes
// it. A button's list stays in registration order, which decides ties in BestRegistration.
struct PadRegistration {
    CFrame* frame;
    uint32_t flags;
};

// buttonSent is the code the frame registered for, not the one pressed: when 50 is an alias of 1
// and wins, pressing 1 sends 50. A null frame means nobody takes the button.
struct PadChoice {
    CFrame* frame;
    uint32_t flags;
    uint32_t buttonSent;
};

// Who received a button's down, by id: a receiver that dies is cleared.
struct PadPressed {
    // 0 when nobody received the down or the receiver died. The entry itself stays until the
    // button's up, so a second down that finds it goes no further.
    uint32_t frameId;
    uint32_t buttonSent;
    bool repeating;  // its repeat timer is set
};

struct HeldModifier {
    uint32_t button;
    uint32_t sequence;  // of its last press, 0 when released
};

struct Stick {
    float raw[2];
    float value[2];  // dead-zoned
    bool mapped;     // a frame registered one of its direction buttons
    uint32_t axes[2];
    uint32_t buttons[4];
};

std::array<std::vector<PadRegistration>, FRAME_GAMEPAD_BUTTONS> s_padRegistrations;
std::unordered_map<uint32_t, PadPressed> s_padPressed;
std::vector<FrameGamepadAlias> s_buttonMap;  // by source, given order within a source
std::vector<HeldModifier> s_heldModifiers;   // by button
uint32_t s_sequence;
Stick s_stickData[2] = {
    {{}, {}, false, {21, 22}, {23, 24, 25, 26}},
    {{}, {}, false, {28, 29}, {30, 31, 32, 33}},
};

std::vector<PadRegistration>* PadRegistrationsOf(uint32_t button) {
    return button < FRAME_GAMEPAD_BUTTONS ? &s_padRegistrations[button] : nullptr;
}

// Binary search, which needs the list sorted and free of duplicates, as FrameSetGamepadButtonMap
// leaves it. Null when the button modifies nothing in the map.
HeldModifier* FindModifier(uint32_t button) {
    auto found = std::lower_bound(s_heldModifiers.begin(), s_heldModifiers.end(), button,
                                  [](const HeldModifier& held, uint32_t b) { return held.button < b; });
    return found != s_heldModifiers.end() && found->button == button ? &*found : nullptr;
}

// The enabled registration of button with the highest paint level; the
// earlier one on ties.
PadChoice BestRegistration(uint32_t button) {
    PadChoice best{nullptr, 0, button};
    const std::vector<PadRegistration>* list = PadRegistrationsOf(button);
    if (!list)
        return best;
    for (const PadRegistration& registration : *list) {
        if (!FrameIsEnabledWithin(registration.frame))
            continue;
        if (!best.frame || registration.frame->paintLevel > best.frame->paintLevel)
            best = {registration.frame, registration.flags, button};
    }
    return best;
}

// From `from` on within the run: among entries whose modifier is held, the
// one pressed last; else the first without modifier; else the end.
using AliasIter = std::vector<FrameGamepadAlias>::const_iterator;
AliasIter BestAlias(AliasIter from, AliasIter end) {
    AliasIter best = end;
    // Starts at the value of a released modifier, so the strict comparison below passes over
    // released ones. With 11 pressed first (sequence 1) and 10 after it (2), an entry needing 10
    // beats one needing 11.
    uint32_t bestSequence = 0;
    AliasIter plain = end;
    for (AliasIter entry = from; entry != end; ++entry) {
        if (entry->modifier == FRAME_GAMEPAD_NO_MODIFIER) {
            if (plain == end)
                plain = entry;
            continue;
        }
        const HeldModifier* held = FindModifier(entry->modifier);
        if (held && held->sequence > bestSequence) {
            best = entry;
            bestSequence = held->sequence;
        }
    }
    return best != end ? best : plain;
}

// Starts from the button's own registration and lets higher-painted aliases replace it. The walk
// takes BestAlias of what is left of the run and goes on after that entry, so entries before it
// are passed over: with 10 held, {50, 1, no modifier} followed by {51, 1, 10} tries 51 alone, even
// if 50's frame is painted higher.
PadChoice Choose(uint32_t button) {
    PadChoice choice = BestRegistration(button);
    const auto run = std::equal_range(
        s_buttonMap.cbegin(), s_buttonMap.cend(), FrameGamepadAlias{0, button, 0},
        [](const FrameGamepadAlias& a, const FrameGamepadAlias& b) { return a.source < b.source; });
    for (AliasIter from = run.first; from != run.second;) {
        const AliasIter entry = BestAlias(from, run.second);
        if (entry == run.second || entry->alias == button)
            break;
        const PadChoice alias = BestRegistration(entry->alias);
        if (alias.frame && (!choice.frame || alias.frame->paintLevel > choice.frame->paintLevel))
            choice = alias;
        from = entry + 1;
    }
    return choice;
}

// 0 marks a released modifier: after the last value the count goes on at 1.
uint32_t NextSequence() {
    if (!++s_sequence)
        ++s_sequence;
    return s_sequence;
}

void OnRepeatTimer(const EvtRecord* record, const void* payload);

// Serves both device downs and the repeat timer. A repeat chooses its receiver afresh, so it may
// reach another frame than the down did, while the record, and with it the up, stays with the
// first receiver.
void OnButtonDown(uint32_t button, bool repeat) {
    FrameBroadcast(FRAME_MSG_GAMEPAD_ACTIVITY, nullptr, nullptr);
    // Stamped before Choose, so a modifier that is itself a source counts as held for its own
    // press.
    if (HeldModifier* held = FindModifier(button))
        held->sequence = NextSequence();
    if (!repeat && !s_padPressed.try_emplace(button, PadPressed{0, button, false}).second)
        return;
    const PadChoice choice = Choose(button);
    const auto pressed = s_padPressed.find(button);
    if (!choice.frame || pressed == s_padPressed.end() ||
        (repeat && !(choice.flags & FRAME_GAMEPAD_REPEAT)))
        return;
    if (!repeat)
        pressed->second = {choice.frame->id, choice.buttonSent, false};
    // The record and the timer are complete before FrameDeliver, whose handler may destroy the
    // receiver. The timer then still fires, and if Choose finds no other frame, no further timer
    // is set.
    if (choice.flags & FRAME_GAMEPAD_REPEAT) {
        EvtAddTimer(OnRepeatTimer, button, repeat ? REPEAT_NEXT_SECONDS : REPEAT_FIRST_SECONDS);
        pressed->second.repeating = true;
    }
    FramePairMsg msg{choice.buttonSent, repeat ? 1u : 0u};
    FrameDeliver(choice.frame, FRAME_MSG_GAMEPAD_BUTTON, &msg, nullptr);
}

void OnRepeatTimer(const EvtRecord*, const void* payload) {
    EvtTimerPayload timer;
    std::memcpy(&timer, payload, sizeof(timer));
    const auto pressed = s_padPressed.find(timer.param);
    if (pressed == s_padPressed.end())
        return;
    // The timer that fired is used up. OnButtonDown sets this again if it adds the next one, so
    // OnButtonUp removes a timer just when one is pending.
    pressed->second.repeating = false;
    OnButtonDown(timer.param, true);
}

// Goes to whoever got the down, with the code sent then, even if the registrations or the map
// changed in between. The button may be out of range here, as both lookups then find nothing.
void OnButtonUp(uint32_t button) {
    if (HeldModifier* held = FindModifier(button))
        held->sequence = 0;
    const auto pressed = s_padPressed.find(button);
    if (pressed == s_padPressed.end())
        return;
    // Copied because the erase ends the iterator, and erased before delivery so that the button
    // already counts as up when the handler runs.
    const PadPressed record = pressed->second;
    s_padPressed.erase(pressed);
    if (record.repeating)
        EvtRemoveTimer(OnRepeatTimer, button);
    CFrame* frame = record.frameId ? FrameIdGet(record.frameId) : nullptr;
    if (!frame || !FrameIsEnabledWithin(frame))
        return;
    FramePairMsg msg{record.buttonSent, 0};
    FrameDeliver(frame, FRAME_MSG_GAMEPAD_BUTTON_UP, &msg, nullptr);
}

// Clamped to -1..1, 0 within the dead zone, the rest stretched to 0..1.
float DeadZoned(float value) {
    // Clamping first turns an infinite value into a full deflection. 0.65 gives (0.65 - 0.3) / 0.7
    // = 0.5, so the output rises from 0 at the zone's edge without a jump.
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    const float size = std::fabs(clamped);
    if (size <= DEAD_ZONE)
        return 0.0f;
    return std::copysign((size - DEAD_ZONE) / (1.0f - DEAD_ZONE), clamped);
}

void OnAxis(uint32_t axis, float value) {
    for (uint32_t index = 0; index < 2; ++index) {
        Stick& stick = s_stickData[index];
        for (uint32_t part = 0; part < 2; ++part) {
            if (stick.axes[part] != axis)
                continue;
            // A value that is not a number is no deflection.
            if (stick.mapped || stick.raw[part] == value || std::isnan(value))
                return;
            stick.raw[part] = value;
            const float zoned = DeadZoned(value);
            if (zoned == stick.value[part])
                return;
            stick.value[part] = zoned;
            if (stick.value[0] != 0.0f || stick.value[1] != 0.0f)
                FrameBroadcast(FRAME_MSG_GAMEPAD_ACTIVITY, nullptr, nullptr);
            FrameStickMsg msg{index, stick.value[0], stick.value[1]};
            FrameBroadcast(FRAME_MSG_GAMEPAD_STICK, &msg, nullptr);
            return;
        }
    }
}

// Must run after the registrations change, since OnAxis goes by mapped. A newly mapped stick is
// zeroed and OnAxis then leaves it alone, so it reads 0 until its last direction button is
// unregistered.
void UpdateStickMapping() {
    for (Stick& stick : s_stickData) {
        const bool mapped = std::any_of(std::begin(stick.buttons), std::end(stick.buttons),
                                        [](uint32_t button) { return !s_padRegistrations[button].empty(); });
        if (mapped && !stick.mapped)
            stick.value[0] = stick.value[1] = 0.0f;
        stick.mapped = mapped;
    }
}

void EraseButton(const CFrame* frame, std::vector<PadRegistration>* list) {
    std::erase_if(*list, [frame](const PadRegistration& registration) { return registration.frame == frame; });
}

void EraseButtons(const CFrame* frame) {
    for (std::vector<PadRegistration>& list : s_padRegistrations)
        EraseButton(frame, &list);
    UpdateStickMapping();
}

}  // namespace

void FrameOnPadEvent(const EvtRecord* record, const void* payload) {
    EvtOsPadPayload pad;
    if (!payload || record->bytes < sizeof(pad))
        return;
    std::memcpy(&pad, payload, sizeof(pad));
    switch (record->id) {
    case EVENT_OS_PAD_DOWN:
        if (pad.code < FRAME_GAMEPAD_BUTTONS)
            OnButtonDown(pad.code, false);
        break;
    case EVENT_OS_PAD_UP: OnButtonUp(pad.code); break;
    case EVENT_OS_PAD_AXIS: OnAxis(pad.code, pad.value); break;
    default: ASSERT_SWITCH_DEFAULT(record->id); break;
    }
}

void FrameRegisterGamepadButton(uint32_t frameId, uint32_t button, uint32_t flags) {
    CFrame* frame = FrameLookup(frameId);
    std::vector<PadRegistration>* list = PadRegistrationsOf(button);
    ASSERT(button < FRAME_GAMEPAD_BUTTONS);
    if (!frame || !list)
        return;
    const bool known = std::any_of(list->begin(), list->end(),
                                   [frame](const PadRegistration& registration) { return registration.frame == frame; });
    if (!known)
        list->push_back({frame, flags});
    UpdateStickMapping();
}

void FrameUnregisterGamepadButton(uint32_t frameId, uint32_t button) {
    const CFrame* frame = FrameLookup(frameId);
    std::vector<PadRegistration>* list = PadRegistrationsOf(button);
    if (!frame || !list)
        return;
    EraseButton(frame, list);
    UpdateStickMapping();
}

void FrameUnregisterGamepadButtons(uint32_t frameId) {
    if (const CFrame* frame = FrameLookup(frameId))
        EraseButtons(frame);
}

// Must run while the frame can still be read. Pressed entries are kept with id 0 rather than
// erased, because the button is still held: its up then removes the timer and cannot reach a later
// frame that reuses the id.
void FramePadForget(CFrame* frame) {
    EraseButtons(frame);
    for (auto& [button, pressed] : s_padPressed) {
        if (pressed.frameId == frame->id)
            pressed.frameId = 0;
    }
}

void FrameSetGamepadButtonMap(const FrameGamepadAlias* entries, uint32_t count) {
    ASSERTMSG(entries, "buttonArray");
    ASSERTMSG(count, "buttonCount");
    if (!entries || !count)
        return;
    s_buttonMap.assign(entries, entries + count);
    // Stable, because the given order within a source decides which plain alias BestAlias takes
    // first.
    std::stable_sort(s_buttonMap.begin(), s_buttonMap.end(),
                     [](const FrameGamepadAlias& a, const FrameGamepadAlias& b) { return a.source < b.source; });
    // Several entries may name the same modifier; one record is kept for them, so a single stamp
    // serves them all. A modifier held during the change counts as released until its next down.
    s_heldModifiers.clear();
    for (const FrameGamepadAlias& entry : s_buttonMap) {
        if (entry.modifier != FRAME_GAMEPAD_NO_MODIFIER)
            s_heldModifiers.push_back({entry.modifier, 0});
    }
    auto byButton = [](const HeldModifier& a, const HeldModifier& b) { return a.button < b.button; };
    std::sort(s_heldModifiers.begin(), s_heldModifiers.end(), byButton);
    s_heldModifiers.erase(std::unique(s_heldModifiers.begin(), s_heldModifiers.end(),
                                      [](const HeldModifier& a, const HeldModifier& b) { return a.button == b.button; }),
                          s_heldModifiers.end());
    s_sequence = 0;
    UpdateStickMapping();
}

void FrameGetGamepadStick(uint32_t stick, float* x, float* y) {
    ASSERTMSG(stick < std::size(s_stickData), "stick < arrsize(s_stickData)");
    const bool known = stick < std::size(s_stickData);
    *x = known ? s_stickData[stick].value[0] : 0.0f;
    *y = known ? s_stickData[stick].value[1] : 0.0f;
}

void FramePadReset() {
    // Timers go first, while the entries still tell which buttons have one. The button map itself
    // is kept, with its modifiers released.
    for (const auto& [button, pressed] : s_padPressed) {
        if (pressed.repeating)
            EvtRemoveTimer(OnRepeatTimer, button);
    }
    s_padPressed.clear();
    for (std::vector<PadRegistration>& list : s_padRegistrations)
        list.clear();
    for (HeldModifier& held : s_heldModifiers)
        held.sequence = 0;
    for (Stick& stick : s_stickData) {
        stick.raw[0] = stick.raw[1] = stick.value[0] = stick.value[1] = 0.0f;
        stick.mapped = false;
    }
}
