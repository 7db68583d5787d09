// Key routing: each key down goes to the focus frame or to the frame whose
// registration of the key (or of the key it is remapped to) beats it; the
// key up goes to whoever received the down.

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

static_assert(FRAME_KEYS == KEYS);

enum : uint32_t {
    KEY_ALT = 0,
    KEY_CTRL = 1,
    KEY_SHIFT = 2,
    KEY_ESCAPE = 9,
    KEY_F1 = 32,
    KEY_F12 = 43,
};

struct KeyRegistration {
    CFrame* frame;
    uint32_t flags;  // with FRAME_KEY_REGISTERED
};

// A candidate receiver; the focus default has flags 0.
struct KeyChoice {
    CFrame* frame;
    uint32_t flags;
};

// Who received a key's down, by id: a receiver that dies is cleared.
struct KeyReceiver {
    uint32_t frameId;
    uint32_t keySent;
};

// Per key and control code, in registration order.
std::array<std::vector<KeyRegistration>, FRAME_KEY_CODES> s_keyRegistrations;
// One record per key that is down.
std::unordered_map<uint32_t, KeyReceiver> s_keyPressed;

constexpr std::array<uint32_t, FRAME_KEYS> IdentityTable() {
    std::array<uint32_t, FRAME_KEYS> table{};
    for (uint32_t key = 0; key < FRAME_KEYS; ++key)
        table[key] = key;
    return table;
}

std::array<uint32_t, FRAME_KEYS> s_remapTable = IdentityTable();

CFrame* FocusFrame() {
    const uint32_t id = FrameGetFocus();
    return id ? FrameIdGet(id) : nullptr;
}

bool IsFunctionKey(uint32_t key) {
    return key >= KEY_F1 && key <= KEY_F12;
}

// The first flag of mask that exactly one of the two has: 1 b, -1 a, 0 none.
int Differs(uint32_t a, uint32_t b, uint32_t mask) {
    if (!((a ^ b) & mask))
        return 0;
    return (b & mask) ? 1 : -1;
}

// Whether b beats a for key.
bool IsBetter(const KeyChoice& b, const KeyChoice& a, uint32_t key) {
    if (!b.frame || !FrameCanTakeInput(b.frame))
        return false;
    if (!a.frame || !FrameCanTakeInput(a.frame))
        return true;
    if (IsFunctionKey(key)) {
        if (const int differs = Differs(a.flags, b.flags, FRAME_KEY_REGISTERED))
            return differs > 0;
    }
    if (const int differs = Differs(a.flags, b.flags, FRAME_KEY_PRIORITY))
        return differs > 0;
    const CFrame* focus = FocusFrame();
    if (a.frame == focus)
        return false;
    if (b.frame == focus)
        return true;
    if (const int differs = Differs(a.flags, b.flags, FRAME_KEY_ANY_MODIFIERS))
        return differs < 0;
    return b.frame->paintLevel > a.frame->paintLevel;
}

// A modifier key carries its own bit.
uint32_t RequiredModifiers(uint32_t flags, uint32_t key) {
    uint32_t mask = 0;
    if ((flags & FRAME_KEY_ALT) || key == KEY_ALT)
        mask |= EVT_OS_MOD_ALT;
    if ((flags & FRAME_KEY_CTRL) || key == KEY_CTRL)
        mask |= EVT_OS_MOD_CTRL;
    if ((flags & FRAME_KEY_SHIFT) || key == KEY_SHIFT)
        mask |= EVT_OS_MOD_SHIFT;
    return mask;
}

// The best registration of key that matches the modifiers, judged for
// routeKey; none for a code that is neither key nor control (a remap entry
// from outside).
KeyChoice BestMatch(uint32_t key, uint32_t modifiers, uint32_t routeKey) {
    KeyChoice best{nullptr, 0};
    if (!FrameKeyIsCode(key))
        return best;
    for (const KeyRegistration& registration : s_keyRegistrations[key]) {
        if (!(registration.flags & FRAME_KEY_ANY_MODIFIERS) &&
            RequiredModifiers(registration.flags, key) != modifiers)
            continue;
        const KeyChoice candidate{registration.frame, registration.flags};
        if (IsBetter(candidate, best, routeKey))
            best = candidate;
    }
    return best;
}

bool ReadKey(const EvtRecord* record, const void* payload, EvtOsKeyPayload* key) {
    if (!payload || record->bytes < sizeof(*key))
        return false;
    std::memcpy(key, payload, sizeof(*key));
    ASSERTMSG(key->key < FRAME_KEYS, "evt->key < arrsize(s_remapTable)");
    return key->key < FRAME_KEYS;
}

void OnKeyDown(const EvtOsKeyPayload& evt) {
    // Escape cancels a running drag or closes the open ephemeral frame
    // first, and then goes no further.
    const uint32_t key = evt.key;
    if (key == KEY_ESCAPE && FrameMouseTakeEscape())
        return;
    if (!evt.repeat && !s_keyPressed.try_emplace(key, KeyReceiver{0, key}).second)
        return;
    CFrame* focus = FocusFrame();
    KeyChoice choice{focus, 0};
    uint32_t keySent = key;
    const KeyChoice direct = BestMatch(key, evt.modifiers, key);
    if (IsBetter(direct, choice, key))
        choice = direct;
    const uint32_t mapped = s_remapTable[key];
    if (mapped != key) {
        const KeyChoice remapped = BestMatch(mapped, evt.modifiers, key);
        if (IsBetter(remapped, choice, key)) {
            choice = remapped;
            keySent = mapped;
        }
    }
    if (!choice.frame || (evt.repeat && !(choice.flags & FRAME_KEY_REPEAT) && choice.frame != focus))
        return;
    if (!evt.repeat)
        s_keyPressed[key] = {choice.frame->id, keySent};
    FrameKeyMsg msg{keySent, evt.repeat, evt.keyData, evt.modifiers};
    FrameDeliver(choice.frame, FRAME_MSG_KEY_DOWN, &msg, nullptr);
}

void OnKeyUp(const EvtOsKeyPayload& evt) {
    const auto pressed = s_keyPressed.find(evt.key);
    if (pressed == s_keyPressed.end())
        return;
    const KeyReceiver receiver = pressed->second;
    s_keyPressed.erase(pressed);
    CFrame* frame = receiver.frameId ? FrameIdGet(receiver.frameId) : nullptr;
    if (!frame || !FrameIsEnabledWithin(frame))
        return;
    FrameKeyMsg msg{receiver.keySent, evt.repeat, evt.keyData, evt.modifiers};
    FrameDeliver(frame, FRAME_MSG_KEY_UP, &msg, nullptr);
}

// Null when the id is dead or the code neither key nor control.
std::vector<KeyRegistration>* KeyRegistrationsOf(uint32_t frameId, uint32_t key, CFrame** frame) {
    *frame = FrameLookup(frameId);
    ASSERT(FrameKeyIsCode(key));
    return *frame && FrameKeyIsCode(key) ? &s_keyRegistrations[key] : nullptr;
}

// Removes frame's registrations of the list whose flags pass the test.
template <typename TTest>
void EraseRegistrations(std::vector<KeyRegistration>* list, const CFrame* frame, TTest test) {
    std::erase_if(*list, [frame, &test](const KeyRegistration& registration) {
        return registration.frame == frame && test(registration.flags);
    });
}

void EraseAllOf(const CFrame* frame) {
    for (std::vector<KeyRegistration>& list : s_keyRegistrations)
        EraseRegistrations(&list, frame, [](uint32_t) { return true; });
}

bool CheckTableArgs(uint32_t count, const void* table) {
    ASSERTMSG(count == FRAME_KEYS, "count == arrsize(s_remapTable)");
    ASSERT(table);
    return count == FRAME_KEYS && table;
}

}  // namespace

void FrameOnKeyEvent(const EvtRecord* record, const void* payload) {
    EvtOsKeyPayload key;
    if (!ReadKey(record, payload, &key))
        return;
    if (record->id == EVENT_KEY_DOWN)
        OnKeyDown(key);
    else
        OnKeyUp(key);
}

void FrameKeyAddHandlers() {
    EvtAddHandler(EVENT_KEY_DOWN, FrameOnKeyEvent, 0);
    EvtAddHandler(EVENT_KEY_UP, FrameOnKeyEvent, 0);
    for (const uint32_t id : {EVENT_OS_PAD_DOWN, EVENT_OS_PAD_UP, EVENT_OS_PAD_AXIS})
        EvtAddHandler(id, FrameOnPadEvent, 0);
}

void FrameRegisterKey(uint32_t frameId, uint32_t key, uint32_t flags) {
    CFrame* frame;
    std::vector<KeyRegistration>* list = KeyRegistrationsOf(frameId, key, &frame);
    if (!list)
        return;
    const uint32_t stored = flags | FRAME_KEY_REGISTERED;
    for (const KeyRegistration& registration : *list) {
        if (registration.frame == frame &&
            (registration.flags == stored || (registration.flags & FRAME_KEY_ANY_MODIFIERS)))
            return;
    }
    if (flags & FRAME_KEY_ANY_MODIFIERS)
        EraseRegistrations(list, frame, [](uint32_t) { return true; });
    list->push_back({frame, stored});
}

void FrameUnregisterKey(uint32_t frameId, uint32_t key, uint32_t flags) {
    CFrame* frame;
    if (std::vector<KeyRegistration>* list = KeyRegistrationsOf(frameId, key, &frame)) {
        EraseRegistrations(list, frame, [flags](uint32_t stored) {
            return (stored & ~FRAME_KEY_REGISTERED) == flags;
        });
    }
}

void FrameUnregisterKeys(uint32_t frameId) {
    if (CFrame* frame = FrameLookup(frameId))
        EraseAllOf(frame);
}

void FrameKeyForget(CFrame* frame) {
    ASSERTMSG(frame->id != FrameGetFocus(), "Frame::FromKey(this) != s_focus");
    EraseAllOf(frame);
    for (auto& [key, receiver] : s_keyPressed) {
        if (receiver.frameId == frame->id)
            receiver.frameId = 0;
    }
}

void FrameKeyReset() {
    for (std::vector<KeyRegistration>& list : s_keyRegistrations)
        list.clear();
    s_keyPressed.clear();
}

void FrameSetKeyRemap(uint32_t count, const uint32_t* table) {
    if (!CheckTableArgs(count, table))
        return;
    std::copy(table, table + FRAME_KEYS, s_remapTable.begin());
    FrameBroadcast(FRAME_MSG_KEY_MAP_CHANGED, nullptr, nullptr);
}

void FrameGetKeyRemap(uint32_t count, uint32_t* table) {
    if (CheckTableArgs(count, table))
        std::copy(s_remapTable.begin(), s_remapTable.end(), table);
}

bool FrameEnumOsKeys(uint32_t key, uint32_t* enumIndex, uint32_t* osKey) {
    ASSERTMSG(enumIndex, "enumIndex");
    ASSERTMSG(osKey, "osKey");
    if (!enumIndex || !osKey)
        return false;
    for (uint32_t index = *enumIndex; index < FRAME_KEYS; ++index) {
        if (s_remapTable[index] == key) {
            *osKey = index;
            *enumIndex = index + 1;
            return true;
        }
    }
    return false;
}

bool FrameIsKeyDown(uint32_t key) {
    return EvtOsIsKeyDown(key);
}

bool FrameIsKeyToggled(uint32_t key) {
    return EvtOsIsKeyToggled(key);
}
