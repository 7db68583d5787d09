#pragma once
// Operating-system input events. Once per frame step of an interactive
// context, EvtOsPumpInput pumps the thread's window messages through the
// input layer and turns every input record into events posted into the
// context's post queue.
//
// Two copies of the input state: the asynchronous one that the translation
// keeps while it runs ahead of dispatch, and the dispatched one that the
// dispatch path updates (EvtOsUpdateDispatched) just before each input event
// reaches its handlers; game code queries the dispatched one.
//
// Only the client context thread pumps, translates and reads these states.

#include "Engine/Event/EvtQueue.h"
#include "Engine/Input/Input.h"

#include <cstdint>

// Event ids made here that Evt.h does not name.
enum : uint32_t {
    EVENT_OS_DEVICE_NOTICE     = 8,   // none
    EVENT_OS_DISPLAY_NOTICE    = 9,   // none
    EVENT_OS_IME_CANDIDATES    = 10,  // 32-byte header, then header word 7 bytes
    EVENT_OS_IME_CANDIDATES_CLOSED = 11,  // none
    EVENT_OS_IME_CANDIDATES_OPENED = 12,  // as 10
    EVENT_OS_IME_READING       = 15,  // 16-byte header, then header word 3 bytes
    EVENT_OS_IME_READING_CLOSED = 16, // none
    EVENT_OS_IME_SELECTION     = 17,  // u32 a, c, d
    EVENT_OS_IME_COMPOSITION   = 18,  // eight header words, their words 6 + 7 summed, the bytes
    EVENT_OS_FOCUS_LOST        = 22,  // none
    EVENT_OS_MOUSE_RELATIVE    = 23,  // EvtOsMousePayload
    EVENT_OS_MOUSE_DOWN        = 24,
    EVENT_OS_MOUSE_LEAVE       = 25,  // none
    EVENT_OS_MOUSE_MOVE        = 26,
    EVENT_OS_MOUSE_UP          = 27,
    EVENT_OS_MOUSE_WHEEL       = 28,
    EVENT_OS_FOCUS_GAINED      = 31,  // none
    EVENT_OS_TABLET_PRESSURE   = 36,  // EvtOsPadPayload: cursor, eraser byte, pressure
    EVENT_OS_PAD_DOWN          = 37,  // EvtOsPadPayload
    EVENT_OS_PAD_UP            = 38,
    EVENT_OS_PAD_AXIS          = 39,
};

// Modifier bits.
enum : uint32_t {
    EVT_OS_MOD_ALT   = 1u << 0,
    EVT_OS_MOD_CTRL  = 1u << 1,
    EVT_OS_MOD_SHIFT = 1u << 2,
    EVT_OS_REPEAT    = 0x4000,  // repeat word of key and character events
    EVT_OS_MOUSE_MOTION = 5,    // button word of the moves
};

// EVENT_CHAR, EVENT_CHAR_INJECTED (key: the character), EVENT_KEY_DOWN and
// EVENT_KEY_UP.
struct EvtOsKeyPayload {
    uint32_t key;
    uint32_t repeat;   // EVT_OS_REPEAT or 0
    uint32_t keyData;
    uint32_t modifiers;
};
static_assert(sizeof(EvtOsKeyPayload) == 16);

// Mouse events 23, 24, 26, 27 and 28. x and y are normalised to the client
// size, y growing upward; relative for 23; +infinity for a press while the
// mouse is captured.
struct EvtOsMousePayload {
    uint32_t first;    // button (24, 27), EVT_OS_MOUSE_MOTION (23, 26), wheel delta (28)
    uint32_t second;   // double-click flag for 24, else 0
    float x;
    float y;
    uint32_t buttons;  // pressed-button mask
    uint32_t modifiers;
};
static_assert(sizeof(EvtOsMousePayload) == 24);

// Game-pad events 37 to 39; for 36 the words are the cursor number and the
// eraser byte.
struct EvtOsPadPayload {
    uint32_t device;
    uint32_t code;
    float value;
};
static_assert(sizeof(EvtOsPadPayload) == 12);

// The frame step's input: pumps messages until none is left or the quit
// message was seen, translates every pending record into `queue`, then
// posts EVENT_DESTROY when the quit message was seen.
void EvtOsPumpInput(Event::CQueue* queue);
// One input record into events; frees the record's block.
void EvtOsTranslate(const InputEvent& record, Event::CQueue* queue);
// The dispatch path, before an event's handlers.
void EvtOsUpdateDispatched(uint32_t id, const void* payload);

// Dispatched key state; asserts "key < KEYS".
bool EvtOsIsKeyDown(uint32_t key);
// The input layer's toggle state (Caps Lock); asserts "key < KEYS".
bool EvtOsIsKeyToggled(uint32_t key);
void EvtOsGetWindowSize(uint32_t* width, uint32_t* height);
// Dispatched mouse position (normalised) and pressed-button mask.
void EvtOsGetMouse(float* x, float* y, uint32_t* buttons);

uint32_t EvtOsGetImeMode();
uint32_t EvtOsGetImeLanguage();
void EvtOsSetImeStatus(uint32_t mode, uint32_t language);

// Captures the mouse for a pressed button: the input layer locks the cursor,
// the button joins the captured mask and EVENT_MOUSE_CAPTURE 0 is posted.
// The one-argument forms post into the calling thread's context (none in a
// replay context).
void EvtOsCaptureMouse(uint32_t button);
void EvtOsCaptureMouse(uint32_t button, Event::CQueue* queue);
// Unlocks the cursor, clears the captured mask and posts
// EVENT_MOUSE_CAPTURE 1.
void EvtOsReleaseMouse();
void EvtOsReleaseMouse(Event::CQueue* queue);

// The virtual key handed to the movie player for an engine key.
uint32_t EvtOsKeyToVirtualKey(uint32_t key);

// Clears both states (tests; a new client context).
void EvtOsReset();

// Game-pad records (kinds 29 to 32), and their virtual-button state.
void EvtOsTranslatePad(const InputEvent& record, Event::CQueue* queue);
void EvtOsResetPad();
