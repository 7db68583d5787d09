// Input records to events, and the asynchronous and dispatched input states.

#include "Engine/Event/EvtOs.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

// One bit per key, rounded up to whole words: 100 keys would take 4.
constexpr uint32_t EVT_OS_KEY_WORDS = (KEYS + 31) / 32;
constexpr uint32_t EVT_OS_BUTTONS = 5;

// The state as of the last translated input record, which runs ahead of the events still waiting
// in the queue. Translation uses it to drop repeats and to fill in payloads.
struct EvtOsAsyncState {
    uint32_t keys[EVT_OS_KEY_WORDS];
    // Bit n stands for button n, here and in `captured`.
    uint32_t buttonState;
    float lastX;
    float lastY;
    // The held buttons that keep the cursor captured. While it is not zero, moves are reported as
    // relative motion and wheel records are dropped.
    uint32_t captured;
    // The client size that positions are divided by; 0 until a size record arrives.
    uint32_t width;
    uint32_t height;
    uint32_t imeMode;
    uint32_t imeLanguage;
};
EvtOsAsyncState s_asyncState;

// The state as of the last dispatched event. Handlers query this one, so what they see agrees with
// the event in hand even if later input is already queued.
struct EvtOsDispatchedState {
    uint32_t keys[EVT_OS_KEY_WORDS];
    float x;
    float y;
    uint32_t buttons;
    uint32_t width;
    uint32_t height;
    uint32_t inputs;  // the user's keys, characters and mouse events so far
};
EvtOsDispatchedState s_evtOsDispatched;

// Key 37 is bit 5 of word 1. The index is not checked here, so callers must keep key below KEYS.
bool EvtOsTestKey(const uint32_t* keys, uint32_t key) {
    return keys[key >> 5] >> (key & 31) & 1;
}

void EvtOsSetKey(uint32_t* keys, uint32_t key, bool down) {
    const uint32_t mask = 1u << (key & 31);
    keys[key >> 5] = down ? keys[key >> 5] | mask : keys[key >> 5] & ~mask;
}

// Alt, Ctrl and Shift from the thread's key state.
uint32_t EvtOsModifiers() {
    return (WinIsKeyDown(VK_MENU) ? uint32_t(EVT_OS_MOD_ALT) : 0) |
           (WinIsKeyDown(VK_CONTROL) ? uint32_t(EVT_OS_MOD_CTRL) : 0) |
           (WinIsKeyDown(VK_SHIFT) ? uint32_t(EVT_OS_MOD_SHIFT) : 0);
}

// The modifiers are read when the record is translated and travel in the payload, so a handler
// gets them as they were then.
void EvtOsPostKey(Event::CQueue* queue, uint32_t id, uint32_t key, uint32_t keyData) {
    const EvtOsKeyPayload payload{key, (keyData & WIN_KEY_REPEAT) ? uint32_t(EVT_OS_REPEAT) : 0,
                                  keyData, EvtOsModifiers()};
    queue->Post(id, sizeof(payload), &payload);
}

// The meaning of `first` depends on the event: the button for presses and releases,
// EVT_OS_MOUSE_MOTION for moves.
void EvtOsPostMouse(Event::CQueue* queue, uint32_t id, uint32_t first, uint32_t second, float x,
                    float y, uint32_t buttons) {
    const EvtOsMousePayload payload{first, second, x, y, buttons, EvtOsModifiers()};
    queue->Post(id, sizeof(payload), &payload);
}

void EvtOsPostWords(Event::CQueue* queue, uint32_t id, uint32_t first, uint32_t second) {
    const uint32_t words[2] = {first, second};
    queue->Post(id, sizeof(words), words);
}

void EvtOsPostTriple(Event::CQueue* queue, uint32_t id, uint32_t a, uint32_t c, uint32_t d) {
    const uint32_t words[3] = {a, c, d};
    queue->Post(id, sizeof(words), words);
}

// The normalised client position of a record.
void EvtOsNormalise(const InputEvent& record, float* x, float* y) {
    // The vertical axis is turned round so that 0 is the bottom edge: in an 800 by 600 window the
    // point 200, 150 becomes 0.25, 0.75. The signed casts keep points left of or above the window
    // meaningful, and a zero size gives 0 instead of a division by zero.
    const float width = float(s_asyncState.width);
    const float height = float(s_asyncState.height);
    *x = s_asyncState.width ? float(int32_t(record.a)) / width : 0.0f;
    *y = s_asyncState.height ? 1.0f - float(int32_t(record.b)) / height : 0.0f;
}

// The position of a press or wheel: +infinity while captured, else the
// record's, kept as the last position.
void EvtOsTakePosition(const InputEvent& record, float* x, float* y) {
    // The last position is left alone, so the release of a captured button can report where the
    // cursor was before the capture.
    if (s_asyncState.captured) {
        *x = std::numeric_limits<float>::infinity();
        *y = std::numeric_limits<float>::infinity();
        return;
    }
    EvtOsNormalise(record, x, y);
    s_asyncState.lastX = *x;
    s_asyncState.lastY = *y;
}

void EvtOsKeyDown(const InputEvent& record, Event::CQueue* queue) {
    // Key-downs are not filtered by the held state: a repeated one is posted again, marked by the
    // repeat flag.
    EvtOsSetKey(s_asyncState.keys, record.c, true);
    EvtOsPostKey(queue, EVENT_KEY_DOWN, record.c, record.d);
}

void EvtOsKeyUp(const InputEvent& record, Event::CQueue* queue) {
    // A key-up without a known key-down is dropped, for instance one that arrives after
    // EvtOsReleaseAllKeys has already reported the key as released.
    if (!EvtOsTestKey(s_asyncState.keys, record.c)) {
        // Print Screen reports no key-down.
        if (record.c != KEY_PRINT_SCREEN)
            return;
        // The missing key-down is made from the same record, so that handlers still see a pair.
        EvtOsKeyDown(record, queue);
    }
    EvtOsSetKey(s_asyncState.keys, record.c, false);
    EvtOsPostKey(queue, EVENT_KEY_UP, record.c, record.d);
}

// Posts a key-up for each key still held, with no key data, repeat flag or modifiers, because no
// input record stands behind it.
void EvtOsReleaseAllKeys(Event::CQueue* queue) {
    for (uint32_t key = 0; key < KEYS; ++key) {
        if (EvtOsTestKey(s_asyncState.keys, key)) {
            const EvtOsKeyPayload payload{key, 0, 0, 0};
            queue->Post(EVENT_KEY_UP, sizeof(payload), &payload);
        }
    }
    // Cleared after the loop, which reads these bits.
    memset(s_asyncState.keys, 0, sizeof(s_asyncState.keys));
}

void EvtOsMouseDown(const InputEvent& record, Event::CQueue* queue) {
    // EvtOsTranslateMouse has already turned away buttons of EVT_OS_BUTTONS and above, so the
    // shift stays in range.
    const uint32_t bit = 1u << record.c;
    // A second press of a button that is already held posts nothing.
    if (s_asyncState.buttonState & bit)
        return;
    float x;
    float y;
    EvtOsTakePosition(record, &x, &y);
    // Set before posting, so the payload's mask includes the new button: with button 0 held,
    // pressing button 1 sends 3.
    s_asyncState.buttonState |= bit;
    EvtOsPostMouse(queue, EVENT_OS_MOUSE_DOWN, record.c, record.d, x, y, s_asyncState.buttonState);
}

void EvtOsMouseMove(const InputEvent& record, Event::CQueue* queue) {
    // Under capture the record holds a movement, not a point, so the vertical part only changes
    // sign and is not taken from 1: a motion of 8, -6 in an 800 by 600 window gives 0.01, 0.01.
    // The last position does not change.
    if (s_asyncState.captured) {
        const float x = s_asyncState.width ? float(int32_t(record.a)) / float(s_asyncState.width) : 0.0f;
        const float y =
            s_asyncState.height ? -float(int32_t(record.b)) / float(s_asyncState.height) : 0.0f;
        EvtOsPostMouse(queue, EVENT_OS_MOUSE_RELATIVE, EVT_OS_MOUSE_MOTION, 0, x, y,
                       s_asyncState.buttonState);
        return;
    }
    float x;
    float y;
    EvtOsNormalise(record, &x, &y);
    // An exact comparison is enough, as the same point and window size produce the same floats.
    // This drops moves that go nowhere.
    if (x == s_asyncState.lastX && y == s_asyncState.lastY)
        return;
    s_asyncState.lastX = x;
    s_asyncState.lastY = y;
    EvtOsPostMouse(queue, EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, 0, x, y, s_asyncState.buttonState);
}

void EvtOsMouseUp(const InputEvent& record, Event::CQueue* queue) {
    const uint32_t bit = 1u << record.c;
    // The button may have been released already by EvtOsCaptureLost; its late record then posts
    // nothing.
    if (!(s_asyncState.buttonState & bit))
        return;
    ASSERT(s_asyncState.buttonState);
    if (s_asyncState.captured & bit) {
        s_asyncState.captured &= ~bit;
        // The cursor stays locked while another captured button is held; the last one to go
        // unlocks it.
        if (s_asyncState.captured) {
            const uint32_t released = 1;
            queue->Post(EVENT_MOUSE_CAPTURE, sizeof(released), &released);
        } else {
            EvtOsReleaseMouse(queue);
        }
    } else if (!s_asyncState.captured) {
        // The two locals are not read. The call is made for its side effect on the last position,
        // which the event below reports.
        float x;
        float y;
        EvtOsTakePosition(record, &x, &y);
    }
    // Cleared before posting, so the mask in a release no longer includes the released button.
    s_asyncState.buttonState &= ~bit;
    EvtOsPostMouse(queue, EVENT_OS_MOUSE_UP, record.c, 0, s_asyncState.lastX, s_asyncState.lastY,
                   s_asyncState.buttonState);
}

// Ends the capture, then reports a release for each held button at the last known position. All
// these releases carry an empty mask: with buttons 0 and 2 held, both events say 0.
void EvtOsCaptureLost(Event::CQueue* queue) {
    if (s_asyncState.captured)
        EvtOsReleaseMouse(queue);
    for (uint32_t button = 0; button < EVT_OS_BUTTONS; ++button) {
        if (s_asyncState.buttonState & 1u << button)
            EvtOsPostMouse(queue, EVENT_OS_MOUSE_UP, button, 0, s_asyncState.lastX,
                           s_asyncState.lastY, 0);
    }
    // Cleared only now because the loop above tests it.
    s_asyncState.buttonState = 0;
}

void EvtOsWheel(const InputEvent& record, Event::CQueue* queue) {
    // With this check passed, EvtOsTakePosition takes the record's own position, so a wheel event
    // never carries infinity.
    if (s_asyncState.captured)
        return;
    float x;
    float y;
    EvtOsTakePosition(record, &x, &y);
    EvtOsPostMouse(queue, EVENT_OS_MOUSE_WHEEL, record.c, 0, x, y, s_asyncState.buttonState);
}

// Input-method blocks: a header of `headerWords` words, then as many bytes
// as header word `countWord` says. The block is freed.
void EvtOsPostBlock(const InputEvent& record, Event::CQueue* queue, uint32_t id,
                    uint32_t headerWords, uint32_t countWord) {
    // The record carries the block as an address, and this function takes ownership of it.
    uint32_t* header = reinterpret_cast<uint32_t*>(record.e);
    if (!header)
        return;
    // Summed in 64 bits so that a huge count cannot wrap below the limit. Eight header words and a
    // count of 100 make 132 bytes.
    const uint64_t bytes = uint64_t(headerWords) * 4 + header[countWord];
    if (bytes <= EVT_RECORD_PAYLOAD_MAX)
        queue->Post(id, uint32_t(bytes), header);
    // Outside the size check, so a block too large to post is freed as well.
    MemFree(header);
}

// The composition block: eight header words, then their words 6 + 7 summed,
// then that many bytes. The block is freed.
void EvtOsPostComposition(const InputEvent& record, Event::CQueue* queue) {
    uint32_t* block = reinterpret_cast<uint32_t*>(record.e);
    if (!block)
        return;
    // The event inserts the sum as a ninth word between the header and the data, which is why the
    // payload is built in a buffer of its own. Counts of 10 and 20 give a sum of 30 and a payload
    // of 36 + 30 = 66 bytes.
    const uint64_t total = uint64_t(block[6]) + block[7];
    constexpr uint32_t headBytes = 9 * sizeof(uint32_t);
    if (headBytes + total <= EVT_RECORD_PAYLOAD_MAX) {
        std::vector<uint8_t> payload(headBytes + total);
        const uint32_t sum = uint32_t(total);
        memcpy(payload.data(), block, 8 * sizeof(uint32_t));
        memcpy(payload.data() + 8 * sizeof(uint32_t), &sum, sizeof(sum));
        // In the source the data follows the eighth word directly, so it lands four bytes further
        // on in the payload.
        memcpy(payload.data() + headBytes, block + 8, total);
        queue->Post(EVENT_OS_IME_COMPOSITION, uint32_t(payload.size()), payload.data());
    }
    MemFree(block);
}

void EvtOsTranslateWindow(const InputEvent& record, Event::CQueue* queue) {
    switch (record.kind) {
        case INPUT_EVENT_WINDOW_MOVED:
            EvtOsPostWords(queue, EVENT_WINDOW_MOVED, record.a, record.b);
            break;
        case INPUT_EVENT_APP_ACTIVATE: {
            // Any non-zero value becomes 1 in the payload.
            const uint32_t active = record.c != 0;
            queue->Post(EVENT_APP_ACTIVE, sizeof(active), &active);
            break;
        }
        case INPUT_EVENT_WINDOW_ACTIVATE:
            // A window that loses activation stops receiving key messages, so held keys would
            // otherwise stay down. Activation itself posts nothing.
            if (!record.c)
                EvtOsReleaseAllKeys(queue);
            break;
        case INPUT_EVENT_WINDOW_SIZED:
            // Taken over at once, so mouse records later in the same pump are scaled by the new
            // size. EvtOsGetWindowSize follows only when the event is dispatched.
            s_asyncState.width = record.a;
            s_asyncState.height = record.b;
            EvtOsPostWords(queue, EVENT_WINDOW_SIZED, record.a, record.b);
            break;
        case INPUT_EVENT_PEN_PRESSURE: {
            // Two values packed in the low bytes: 0x0201 gives 1 and 2. The pressure is scaled so
            // that 65535 becomes 1.0.
            const uint32_t cursor[2] = {record.c & 0xFF, record.c >> 8 & 0xFF};
            const EvtOsPadPayload payload{cursor[0], cursor[1], float(record.d) / 65535.0f};
            queue->Post(EVENT_OS_TABLET_PRESSURE, sizeof(payload), &payload);
            break;
        }
        default: break;
    }
}

void EvtOsTranslateMouse(const InputEvent& record, Event::CQueue* queue) {
    // Buttons beyond the five the masks hold post nothing.
    const bool button = record.kind == INPUT_EVENT_MOUSE_DOWN || record.kind == INPUT_EVENT_MOUSE_UP;
    if (button && record.c >= EVT_OS_BUTTONS)
        return;
    switch (record.kind) {
        case INPUT_EVENT_MOUSE_DOWN: EvtOsMouseDown(record, queue); break;
        case INPUT_EVENT_MOUSE_MOVE: EvtOsMouseMove(record, queue); break;
        case INPUT_EVENT_MOUSE_UP: EvtOsMouseUp(record, queue); break;
        case INPUT_EVENT_CAPTURE_LOST: EvtOsCaptureLost(queue); break;
        case INPUT_EVENT_WHEEL: EvtOsWheel(record, queue); break;
        default: break;
    }
}

// Kinds whose event has no payload, and that event; 0 for other kinds.
uint32_t EvtOsPlainEvent(uint32_t kind) {
    // EvtOsTranslate takes 0 as "not a plain event", so an event with id 0 could not be listed
    // here.
    switch (kind) {
        case INPUT_EVENT_DEVICE_NOTICE: return EVENT_OS_DEVICE_NOTICE;
        case INPUT_EVENT_DISPLAY_NOTICE: return EVENT_OS_DISPLAY_NOTICE;
        case INPUT_EVENT_IME_CANDIDATES_CLOSED: return EVENT_OS_IME_CANDIDATES_CLOSED;
        case INPUT_EVENT_IME_READING_CLOSED: return EVENT_OS_IME_READING_CLOSED;
        case INPUT_EVENT_FOCUS_LOST: return EVENT_OS_FOCUS_LOST;
        case INPUT_EVENT_MOUSE_LEAVE: return EVENT_OS_MOUSE_LEAVE;
        case INPUT_EVENT_FOCUS_GAINED: return EVENT_OS_FOCUS_GAINED;
        default: return 0;
    }
}

}  // namespace

void EvtOsPumpInput(Event::CQueue* queue) {
    InputDevicesPoll();
    bool quit = false;
    // The work happens in the condition: messages are pumped until none is left or a quit arrives.
    while (InputPumpMessages(&quit) && !quit) {
    }
    InputEvent record;
    // Records gathered before a quit are still translated. EVENT_DESTROY is posted behind them, so
    // their events are dispatched first.
    while (InputGetNextRecord(&record))
        EvtOsTranslate(record, queue);
    if (quit)
        queue->Post(EVENT_DESTROY, 0, nullptr);
}

void EvtOsTranslate(const InputEvent& record, Event::CQueue* queue) {
    if (const uint32_t id = EvtOsPlainEvent(record.kind)) {
        queue->Post(id, 0, nullptr);
        return;
    }
    switch (record.kind) {
        case INPUT_EVENT_CHAR: EvtOsPostKey(queue, EVENT_CHAR, record.c, record.d); break;
        case INPUT_EVENT_IME_CHAR:
            EvtOsPostKey(queue, EVENT_CHAR_INJECTED, record.c, record.d);
            break;
        case INPUT_EVENT_IME_CANDIDATES:
            // The last two arguments say that the header has eight words and that word 7 holds the
            // byte count.
            EvtOsPostBlock(record, queue, EVENT_OS_IME_CANDIDATES, 8, 7);
            break;
        case INPUT_EVENT_IME_CANDIDATES_OPENED:
            EvtOsPostBlock(record, queue, EVENT_OS_IME_CANDIDATES_OPENED, 8, 7);
            break;
        case INPUT_EVENT_IME_READING: EvtOsPostBlock(record, queue, EVENT_OS_IME_READING, 4, 3); break;
        case INPUT_EVENT_IME_COMPOSITION: EvtOsPostComposition(record, queue); break;
        case INPUT_EVENT_IME_STATUS:
            // Stored at translation, so the two input-method getters may be ahead of the queued
            // event.
            s_asyncState.imeMode = record.c;
            s_asyncState.imeLanguage = record.d;
            EvtOsPostTriple(queue, EVENT_IME_STATUS, record.a, record.c, record.d);
            break;
        case INPUT_EVENT_IME_SELECTION: EvtOsPostTriple(queue, EVENT_OS_IME_SELECTION, record.a, record.c, record.d); break;
        case INPUT_EVENT_KEY_DOWN:
        case INPUT_EVENT_KEY_UP:
            // The input layer makes no key beyond KEYS; such a record posts nothing.
            if (record.c >= KEYS)
                break;
            if (record.kind == INPUT_EVENT_KEY_DOWN)
                EvtOsKeyDown(record, queue);
            else
                EvtOsKeyUp(record, queue);
            break;
        case INPUT_EVENT_MOUSE_DOWN:
        case INPUT_EVENT_MOUSE_MOVE:
        case INPUT_EVENT_MOUSE_UP:
        case INPUT_EVENT_CAPTURE_LOST:
        case INPUT_EVENT_WHEEL: EvtOsTranslateMouse(record, queue); break;
        case INPUT_EVENT_PAD_AXIS:
        case INPUT_EVENT_PAD_HAT:
        case INPUT_EVENT_PAD_DOWN:
        case INPUT_EVENT_PAD_UP: EvtOsTranslatePad(record, queue); break;
        // Kinds not named above end up here, and those the window switch does not know either are
        // ignored.
        default: EvtOsTranslateWindow(record, queue); break;
    }
}

// EvtDispatchEvent calls this before anything else. No size is passed, so an event with one of
// these ids must bring its complete payload. Relative motion is not among them: it changes neither
// the position nor the input count.
void EvtOsUpdateDispatched(uint32_t id, const void* payload) {
    switch (id) {
        case EVENT_CHAR: ++s_evtOsDispatched.inputs; break;
        case EVENT_KEY_DOWN:
        case EVENT_KEY_UP: {
            ++s_evtOsDispatched.inputs;
            uint32_t key;
            // The key is the first word of the payload; the rest is not needed here.
            memcpy(&key, payload, sizeof(key));
            if (key < KEYS)
                EvtOsSetKey(s_evtOsDispatched.keys, key, id == EVENT_KEY_DOWN);
            break;
        }
        case EVENT_OS_MOUSE_DOWN:
        case EVENT_OS_MOUSE_MOVE:
        case EVENT_OS_MOUSE_UP:
        case EVENT_OS_MOUSE_WHEEL: {
            ++s_evtOsDispatched.inputs;
            EvtOsMousePayload mouse;
            memcpy(&mouse, payload, sizeof(mouse));
            // A press made under capture stores infinity here, and EvtOsGetMouse returns it until
            // another of these events brings a real position.
            s_evtOsDispatched.x = mouse.x;
            s_evtOsDispatched.y = mouse.y;
            s_evtOsDispatched.buttons = mouse.buttons;
            break;
        }
        case EVENT_WINDOW_SIZED: {
            uint32_t size[2];
            memcpy(size, payload, sizeof(size));
            s_evtOsDispatched.width = size[0];
            s_evtOsDispatched.height = size[1];
            break;
        }
        default: break;
    }
}

bool EvtOsIsKeyDown(uint32_t key) {
    // An unknown key is an assertion, and the answer is then false.
    ASSERT(key < KEYS);
    return key < KEYS && EvtOsTestKey(s_evtOsDispatched.keys, key);
}

bool EvtOsIsKeyToggled(uint32_t key) {
    ASSERT(key < KEYS);
    // Asks the input layer directly, so unlike EvtOsIsKeyDown the answer is not tied to the event
    // being dispatched.
    return key < KEYS && InputIsCapsLockOn(key);
}

void EvtOsGetWindowSize(uint32_t* width, uint32_t* height) {
    *width = s_evtOsDispatched.width;
    *height = s_evtOsDispatched.height;
}

void EvtGetWindowSize(uint32_t* width, uint32_t* height) {
    EvtOsGetWindowSize(width, height);
}

// Only ever counts up, apart from EvtOsReset, so two readings that differ show that input was
// dispatched in between.
uint32_t EvtGetInputCount() {
    return s_evtOsDispatched.inputs;
}

void EvtOsGetMouse(float* x, float* y, uint32_t* buttons) {
    *x = s_evtOsDispatched.x;
    *y = s_evtOsDispatched.y;
    *buttons = s_evtOsDispatched.buttons;
}

uint32_t EvtOsGetImeMode() {
    return s_asyncState.imeMode;
}

uint32_t EvtOsGetImeLanguage() {
    return s_asyncState.imeLanguage;
}

// Changes the stored values only; no event is posted.
void EvtOsSetImeStatus(uint32_t mode, uint32_t language) {
    s_asyncState.imeMode = mode;
    s_asyncState.imeLanguage = language;
}

void EvtOsCaptureMouse(uint32_t button) {
    Event::CContext* context = EvtGetContext();
    // Without a context, or during replay, the cursor is left alone.
    if (context && !EvtIsReplay())
        EvtOsCaptureMouse(button, EvtGetPostQueue(context));
}

void EvtOsCaptureMouse(uint32_t button, Event::CQueue* queue) {
    // Only a held button can capture. The lock is tried last, so a refused request does not touch
    // the cursor, and a failed lock leaves the state unchanged and posts nothing.
    if (button >= EVT_OS_BUTTONS || !(s_asyncState.buttonState & 1u << button) ||
        !InputLockCursor())
        return;
    s_asyncState.captured |= 1u << button;
    // In EVENT_MOUSE_CAPTURE 0 means captured and 1 released.
    const uint32_t captured = 0;
    queue->Post(EVENT_MOUSE_CAPTURE, sizeof(captured), &captured);
}

void EvtOsReleaseMouse() {
    Event::CContext* context = EvtGetContext();
    if (context)
        EvtOsReleaseMouse(EvtGetPostQueue(context));
}

void EvtOsReleaseMouse(Event::CQueue* queue) {
    InputUnlockCursor();
    // Drops the capture of all buttons at once, though they still count as held in buttonState.
    s_asyncState.captured = 0;
    const uint32_t released = 1;
    queue->Post(EVENT_MOUSE_CAPTURE, sizeof(released), &released);
}

uint32_t EvtOsKeyToVirtualKey(uint32_t key) {
    switch (key) {
        case KEY_CAPS_LOCK: return VK_CAPITAL;
        case KEY_BACKSPACE: return VK_BACK;
        case KEY_DELETE: return VK_DELETE;
        case KEY_ENTER: return VK_RETURN;
        case KEY_SPACE: return VK_SPACE;
        case KEY_TAB: return VK_TAB;
        case KEY_END: return VK_END;
        case KEY_HOME: return VK_HOME;
        case 25: return VK_INSERT;
        case 26: return VK_NEXT;
        case 27: return VK_PRIOR;
        case KEY_DOWN: return VK_DOWN;
        case KEY_LEFT: return VK_LEFT;
        case KEY_RIGHT: return VK_RIGHT;
        case KEY_UP: return VK_UP;
        // Keys without a case of their own are returned unchanged.
        default: return key;
    }
}

// Held keys and buttons are forgotten without release events, and positions come out as 0 until
// the next size record.
void EvtOsReset() {
    s_asyncState = {};
    s_evtOsDispatched = {};
    EvtOsResetPad();
}
