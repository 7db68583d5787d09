#pragma once
// The input layer of the game window. The window's messages are queued by
// InputWndProcHook; once per frame the event system pumps the thread's
// messages (InputPumpMessages) and then reads input records
// (InputGetNextRecord): key codes of the engine, characters, mouse buttons,
// moves and the wheel, window and focus changes, device changes.
//
// Everything here runs on the client context thread, which owns the game
// window, except InputIsKeyDownAsync and InputIsCapsLockOn.

#include "Engine/Window/WindowInput.h"
#include "Kits/Win32/Win32Sdl.h"

#include <cstdint>
#include <vector>

// Record kinds (the record is WindowInput.h's InputEvent: kind, a = x,
// b = y, c = param1, d = param2, e = payload) beyond the plain windows' ones.
enum : uint32_t {
    INPUT_EVENT_DEVICE_NOTICE   = 2,   // the window's message WM_APP
    INPUT_EVENT_DISPLAY_NOTICE  = 3,   // the window's message WM_APP + 1
    // Input-method records (their blocks in e are the receiver's to free
    // with MemFree): candidates changed and opened, closed, a character
    // (as INPUT_EVENT_CHAR), the status (a: path, c: mode, d: language),
    // the reading string, reading closed, the selection (a: caret, c, d: its
    // ends) and the composition.
    INPUT_EVENT_IME_CANDIDATES  = 4,
    INPUT_EVENT_IME_CANDIDATES_OPENED = 5,
    INPUT_EVENT_IME_CANDIDATES_CLOSED = 6,
    INPUT_EVENT_IME_CHAR        = 7,
    INPUT_EVENT_IME_STATUS      = 8,
    INPUT_EVENT_IME_READING     = 9,
    INPUT_EVENT_IME_READING_CLOSED = 10,
    INPUT_EVENT_IME_SELECTION   = 11,
    INPUT_EVENT_IME_COMPOSITION = 12,
    INPUT_EVENT_FOCUS_LOST      = 15,
    INPUT_EVENT_MOUSE_LEAVE     = 17,
    INPUT_EVENT_CAPTURE_LOST    = 20,
    INPUT_EVENT_WHEEL           = 21,  // a, b: client point, c: signed delta
    INPUT_EVENT_WINDOW_MOVED    = 22,  // a, b: client origin
    INPUT_EVENT_APP_ACTIVATE    = 23,  // c: wParam
    INPUT_EVENT_WINDOW_ACTIVATE = 24,  // c: 1 activated, 0 deactivated
    INPUT_EVENT_FOCUS_GAINED    = 25,
    INPUT_EVENT_WINDOW_SIZED    = 26,  // a, b: client width and height
    INPUT_EVENT_PEN_PRESSURE    = 28,  // c: cursor number, bit 8 eraser; d: pressure 0..65535
    INPUT_EVENT_PAD_AXIS        = 29,  // a: new, b: old (low 16 bits), c: input, d: device
    INPUT_EVENT_PAD_HAT         = 30,  // a: new, b: old angle, c: input 8..11, d: device
    INPUT_EVENT_PAD_DOWN        = 31,  // a: value, c: input, d: device
    INPUT_EVENT_PAD_UP          = 32,
    INPUT_EVENT_DEVICE_STATUS   = 33,
};
// Characters (INPUT_EVENT_CHAR): c the UTF-16 character, d the key data.
// Key records (13, 14): c the engine key, d the key data (lParam). Mouse
// button records (16, 19): a, b the client point, c the button, d 1 for a
// double click. Moves (18): the client point, or the offset from the lock
// centre while the cursor is locked.

// Engine key codes beyond WindowInput.h's.
enum : uint32_t {
    KEY_CAPS_LOCK    = 5,
    KEY_PRINT_SCREEN = 16,
    KEY_F4           = 35,
    KEY_NONE         = 116,
    KEYS             = 117,
};

// A message of the queue; payload is a block of the input-method layer for
// its own messages (0 for window messages).
struct InputMessage {
    HWND window;
    uint32_t message;
    uint64_t wParam;
    int64_t lParam;
    uintptr_t payload;
};

// The game window; null when there is none (then the pump reads only the
// thread's own messages). A locked cursor is unlocked first.
void InputSetWindow(IWinGameWindow* window);
// Queues one message of the game window (its procedure calls this for every
// message). A queued WM_CLOSE destroys its window when it is read, or at the
// end of the frame that drops it unread. The input-method layer sees it
// first (InputImePreprocess); true when the message is handled and must not
// reach the default procedure.
bool InputWndProcHook(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);
// Queues a message made by the input-method layer; a null one asserts. Its
// block goes to its record, or is freed when the message makes none or is
// dropped unread.
void InputQueuePush(const InputMessage* osMsg);
// Takes and dispatches one message: the thread's posted messages first, then
// the game window's. False when none waits; *quit is set for WM_QUIT.
bool InputPumpMessages(bool* quit);
// Translates queued messages until one yields a record, then asks the
// device managers; false when none is left.
bool InputGetNextRecord(InputEvent* record);
// The game window's end of frame: drops what was read, and what nobody read
// for two ends of frame; destroys the window when a queued WM_CLOSE went
// that way unread.
void InputEndFrame(HWND window);
// Drops queued messages and the button state (tests).
void InputReset();
// The queued messages not read yet (tests).
std::vector<InputMessage> InputQueuedMessages();

// The game window's devices: the joystick and controller managers and the
// timer that acquires their devices (InputDevices.h). Attaching initialises
// the managers and starts the timer, which a device change restarts;
// detaching unlocks the cursor, closes the tablet and destroys the managers.
void InputDevicesInit(HWND window);
// Polls the managers; skipped while another thread uses them.
void InputDevicesPoll();
void InputDevicesAcquire();
void InputDevicesShutdown();
void InputDestroyAcquisitionTimer();
// Vibrates a controller (device ids from 360 up).
void InputRumble(uint32_t device, float level1, float level2);
// The window the devices are attached to, or null.
HWND InputDevicesWindow();

// The engine key of a key message: the key at that position on a US
// keyboard; KEY_NONE when the map does not know it.
uint32_t InputKeyFromMessage(uint64_t wParam, int64_t lParam);

// The character an engine key types on the user's current layout (without
// Shift); 0 for keys without a row in the map or without a character.
char16_t InputKeyToChar(uint32_t key);

// The virtual key of an engine key, for kits that take virtual keys: the
// editing and cursor keys have their own; every other key passes unchanged.
uint32_t InputKeyToVirtualKey(uint32_t key);

// Relative mouse mode on the game window. Locking answers whether the mode
// is on; both do nothing when already in the state asked for.
bool InputLockCursor();
void InputUnlockCursor();

// Any thread. The held state of KEY_ALT, KEY_CTRL, KEY_SHIFT, KEY_SPACE or
// KEY_RIGHT; other keys assert and answer false.
bool InputIsKeyDownAsync(uint32_t key);
// The Caps Lock toggle; only KEY_CAPS_LOCK is accepted.
bool InputIsCapsLockOn(uint32_t key);

// Game pads. Device ids below 360 are joysticks, from 360 up controllers.
enum : uint32_t {
    INPUT_PAD_INPUTS    = 74,  // input numbers 0..73
    INPUT_PAD_HAT_FIRST = 44,  // hat h has the inputs 44 + 4h .. 47 + 4h
    INPUT_PAD_AXIS_BUTTON_FIRST   = 60,  // axis i drives 60 + 2i and 61 + 2i
    INPUT_PAD_SLIDER_BUTTON_FIRST = 72,  // slider 6 drives 72, slider 7 drives 73
    INPUT_PAD_CONTROLLER_FIRST    = 360,
};
struct InputStickConfig {
    uint32_t inputCount;   // INPUT_PAD_INPUTS
    uint32_t invertMask;   // bit per axis
    float signedScale;
    float unsignedScale;
    float axisPress;       // thresholds of the axes: pressed rising through this,
    float axisRelease;     // released falling through this
    float sliderPress;     // and of the sliders
    float sliderRelease;
    const uint32_t* codes;  // game-pad button code by input number
};
// The configuration of a device: the joysticks' or the controllers'.
const InputStickConfig& InputGetStickConfig(uint32_t device);
// Direction mask of a hat angle in hundredths of a degree: bit 0 up, 1 right,
// 2 down, 3 left; 0 when centred (0xFFFF).
uint32_t InputPovToDirection(uint32_t angle);
