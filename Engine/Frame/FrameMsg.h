#pragma once
// The frame messages: numbers, the records they carry, and the
// notifications a frame sends its parent. Unless noted, param and out are
// null. Messages 61 to 71 reach only frames that subscribed with
// FrameRegisterMsg; the others go to the frame's top dispatchable class.

#include <cstdint>

enum : uint32_t {
    FRAME_MSG_PAINT_PART = 1,               // FramePaintPartMsg
    FRAME_MSG_ACTIVATE = 2,                 // param 1 activated, 0 deactivated
    FRAME_MSG_CHAR = 3,                     // FrameCharMsg, focus frame only
    FRAME_MSG_GET_BASE_CLASS = 4,           // null header; FrameClassQuery
    FRAME_MSG_CLASS_INIT = 5,               // null header
    FRAME_MSG_CLASS_SHUTDOWN = 6,           // null header
    FRAME_MSG_CLOSE = 7,                    // out: void** veto word
    FRAME_MSG_PAINT = 8,                    // FramePaintMsg
    FRAME_MSG_CACHE_RENDER = 9,             // viewport x0, y0, x1, y1 (f32)
    FRAME_MSG_CREATE = 10,                  // every class, base first; param void** create param
    FRAME_MSG_CREATED = 11,
    FRAME_MSG_DESTROY = 12,                 // every class, top first
    FRAME_MSG_ENABLE = 13,                  // param 1 now enabled, 0 now disabled
    FRAME_MSG_GAMEPAD_BUTTON = 14,          // {button, repeat}
    FRAME_MSG_GAMEPAD_BUTTON_UP = 15,       // {button, 0}
    FRAME_MSG_GET_OBJECT = 16,              // out: void** object
    FRAME_MSG_HIT_TEST = 17,                // FrameHitTestMsg
    FRAME_MSG_IME_CANDIDATES_CHANGED = 18,  // FrameImeCandidatesMsg
    FRAME_MSG_IME_CANDIDATES_CLOSED = 19,
    FRAME_MSG_IME_CANDIDATES_OPENED = 20,   // FrameImeCandidatesMsg
    FRAME_MSG_IME_STATUS = 21,              // FrameImeStatusMsg
    FRAME_MSG_IME_READING = 22,             // FrameImeReadingMsg
    FRAME_MSG_IME_READING_CLOSED = 23,
    FRAME_MSG_IME_SELECTION = 24,           // {caret, selection start, selection end}
    FRAME_MSG_IME_COMPOSITION = 25,         // FrameImeCompositionMsg
    FRAME_MSG_KEY_DOWN = 26,                // FrameKeyMsg
    FRAME_MSG_FOCUS = 27,                   // param 1 gained, 0 lost
    FRAME_MSG_KEY_UP = 28,                  // FrameKeyMsg
    FRAME_MSG_OPACITY = 29,                 // param float* effective opacity
    FRAME_MSG_MOUSE_DOWN = 30,              // FrameMouseMsg
    FRAME_MSG_MOUSE_OVER = 31,              // param 1 entered, 0 left
    FRAME_MSG_DRAG_BEGIN = 32,              // broadcast {active, kind, data}
    FRAME_MSG_DRAG_VISUAL = 33,             // {kind, data, effect, modifiers, flag}
    FRAME_MSG_DRAG_SOURCE = 34,             // FrameDragMsg, the drag ended
    FRAME_MSG_DRAG_SOURCE_EFFECT = 35,      // FrameDragMsg, the target's effect changed
    FRAME_MSG_DRAG_TARGET = 36,             // FrameDragMsg, the drop
    FRAME_MSG_DRAG_OVER = 37,               // param 1 entered, 0 left
    FRAME_MSG_DRAG_TARGET_MOVE = 38,        // FrameDragMsg, each move over the target
    FRAME_MSG_TRACK_ELEMENT = 39,           // {old element, new element}
    FRAME_MSG_QUERY_CURSOR = 40,            // FrameMouseMsg; out float* cursor
    FRAME_MSG_MOUSE_MOVE = 41,              // FrameMouseMsg
    FRAME_MSG_MOUSE_MOVE_CAPTURED = 42,     // FrameMouseMsg, x and y in pixels moved
    FRAME_MSG_MOUSE_UP = 43,                // FrameMouseMsg
    FRAME_MSG_MOUSE_WHEEL = 44,             // FrameMouseMsg, button = signed delta
    FRAME_MSG_CHILD_NOTIFY = 45,            // FrameNotifyMsg
    FRAME_MSG_NOTIFY_SELF = 46,             // FrameNotifyMsg; out uint32_t* handled
    FRAME_MSG_ADJUST_RECT = 47,             // FrameAdjustRectMsg
    FRAME_MSG_MOVED = 48,                   // FrameMovedMsg
    FRAME_MSG_SET_NOTIFY = 49,              // out: the notify object
    FRAME_MSG_SHOW = 50,                    // param 1 now shown, 0 now hidden
    FRAME_MSG_SIZED = 51,                   // FrameSizedMsg
    FRAME_MSG_GET_NATIVE_SIZE = 52,         // FrameNativeSizeMsg
    FRAME_MSG_TEXT_READY = 53,              // FrameTextReadyMsg
    FRAME_MSG_TIMER = 54,                   // FrameTimerMsg
    FRAME_MSG_MOVE_BEGIN = 55,
    FRAME_MSG_MOVE_END = 56,
    FRAME_MSG_SIZE_BEGIN = 57,
    FRAME_MSG_SIZE_END = 58,
    FRAME_MSG_SIZING = 59,                  // FrameSizingMsg
    FRAME_MSG_VISIBLE = 60,                 // param FrameIsVisible after the change
    FRAME_MSG_ADVANCE = 61,                 // broadcast FrameAdvanceMsg
    FRAME_MSG_CURSOR_SHOWN = 62,            // broadcast, param 1 shown, 0 hidden
    FRAME_MSG_GAMEPAD_ACTIVITY = 63,        // broadcast
    FRAME_MSG_GAMEPAD_STICK = 64,           // broadcast FrameStickMsg
    FRAME_MSG_INPUT_LANGUAGE = 65,          // broadcast FramePairMsg {old, new}
    FRAME_MSG_KEY_MAP_CHANGED = 66,         // broadcast
    FRAME_MSG_LANGUAGE = 67,                // broadcast FramePairMsg {language, flag}
    FRAME_MSG_MOUSE_MOVED = 68,             // broadcast
    FRAME_MSG_MOUSE_OVER_CHANGED = 69,      // broadcast FramePairMsg {new id, old id}
    FRAME_MSG_RENDER_DONE = 70,             // broadcast
    FRAME_MSG_FOCUS_CHANGED = 71,           // broadcast FramePairMsg {new id, old id}
    FRAME_MSG_EX = 72,                      // first message of controls and widgets
};

// Notifications (FrameNotify).
enum : uint32_t {
    FRAME_NOTIFY_CLOSE = 1,    // data: void** veto word, the parent may veto
    FRAME_NOTIFY_DESTROY = 2,  // destruction begins, before the children die
    FRAME_NOTIFY_EX = 3,       // first notification of controls
};

// Two words: {old, new}, {language, flag}, {new id, old id}, {button, repeat}.
struct FramePairMsg {
    uint32_t first;
    uint32_t second;
};

struct FrameStickMsg {
    uint32_t stick;
    float x, y;  // dead-zoned
};

struct FrameAdvanceMsg {
    float elapsed;
    float unscaled;
    float real;
};

struct FrameNotifyMsg {
    uint32_t childId;
    uint32_t childCode;
    uint32_t notifyId;
    uint32_t param;
    void* data;
};

struct FramePaintPartMsg {
    uint32_t kind;
    uint32_t value;
    float x0, y0, x1, y1;  // local
    uint32_t extra;
};

struct FramePaintMsg {
    float width, height;
    float x0, y0, x1, y1;
    uint32_t clickElement;
    uint32_t trackElement;
};

struct FrameHitTestMsg {
    float x, y;  // relative to the rectangle, without scroll offset
    float width, height;
    uint32_t* answer;  // preset 1 inside the rectangle
};

// The character record as the input layer posts it.
struct FrameCharMsg {
    uint32_t character;
    uint32_t words[3];
};

struct FrameKeyMsg {
    uint32_t key;
    uint32_t repeat;
    uint32_t word;
    uint32_t modifiers;
};

struct FrameImeCandidatesMsg {
    uint32_t header[8];
    const void* data;
};

struct FrameImeStatusMsg {
    uint32_t status;  // bit 0: the input method is open
    uint32_t language;
};

struct FrameImeReadingMsg {
    uint32_t header[4];
    const void* data;
};

struct FrameImeSelectionMsg {
    uint32_t caret;
    uint32_t start;
    uint32_t end;
};

struct FrameImeCompositionMsg {
    uint32_t words[5];
    const char16_t* text;
    uint32_t textLength;  // characters
    const void* block;    // null when blockWord is 0
    uint32_t blockWord;
};

struct FrameMouseMsg {
    uint32_t button;
    uint32_t flag;
    float x, y;
    uint32_t inside;
    uint32_t buttons;
    uint32_t modifiers;
};

struct FrameDragMsg {
    float x, y;
    uint32_t kind;
    void* data;
    union {
        uint32_t effect;      // to the source: the effect
        uint32_t* effectOut;  // to the target: the word it writes to accept
    };
    uint32_t modifiers;
    uint32_t flag;
};

// FRAME_MSG_DRAG_BEGIN: active 1 at the start, 0 at the end.
struct FrameDragBeginMsg {
    uint32_t active;
    uint32_t kind;
    void* data;
};

struct FrameDragVisualMsg {
    uint32_t kind;
    void* data;
    uint32_t effect;
    uint32_t modifiers;
    uint32_t flag;
};

struct FrameAdjustRectMsg {
    float screen[4];
    float requested[4];
    float* result;
};

struct FrameMovedMsg {
    float offsetX, offsetY;
    float width, height;
    float parentWidth, parentHeight;
};

struct FrameSizedMsg {
    float width, height;
    float x0, y0, x1, y1;
};

struct FrameNativeSizeMsg {
    float maxWidth, maxHeight;  // 100000 when unconstrained
    float* answer;              // {width, height}, preset 0
};

struct FrameTimerMsg {
    uint32_t timerId;
    float elapsed;  // seconds since the timer was set
};

struct FrameTextReadyMsg {
    uint32_t slot;
    const char16_t* text;  // valid only during the message
};

struct FrameSizingMsg {
    float width, height;
    float* replacement;  // {width, height}, preset 0
};

// FrameSendTextMsg's record.
struct FrameTextMsg {
    const char16_t* text;
    uint32_t value;
    float x0, y0, x1, y1;
    uint32_t words[4];
};
