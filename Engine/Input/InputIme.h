#pragma once
// The input-method layer of the game window: takes composition, candidate,
// reading and status data out of the system's input method and hands it to
// the UI as input records. The edit control with the focus mirrors its text,
// selection and caret here; the graphics device runs the UI's input-method
// commands (InputImeCommand) on the window's thread.
//
// Client context thread only.

#include "Kits/Win32/Win32.h"

#include <cstdint>
#include <vector>

// Input-method languages.
enum : uint32_t {
    IME_LANG_NONE = 0,
    IME_LANG_KOR = 1,
    IME_LANG_CHT = 2,
    IME_LANG_CHS = 3,
    IME_LANG_JPN = 4,
};

// Messages the input-method layer queues for itself (InputQueuePush); the
// payload of the block-carrying ones is a MemAlloc'd record.
enum : uint32_t {
    INPUT_MSG_IME_READING = 0x8002,            // reading record
    INPUT_MSG_IME_CHAR = 0x8003,               // wParam: the character
    INPUT_MSG_IME_CANDIDATES = 0x8004,         // candidate page record
    INPUT_MSG_IME_CANDIDATES_OPENED = 0x8005,  // candidate page record
    INPUT_MSG_IME_CANDIDATES_CLOSED = 0x8006,
    INPUT_MSG_IME_STATUS = 0x8007,             // wParam: x, lParam: param1 | param2 << 32
    INPUT_MSG_IME_READING_CLOSED = 0x8008,
    INPUT_MSG_IME_SELECTION = 0x8009,          // wParam: caret, lParam: start | end << 32
    INPUT_MSG_IME_COMPOSITION = 0x800A,        // composition record
};

// Commands of the UI (graphics device command 14).
enum : uint32_t {
    IME_COMMAND_DISABLE = 0,
    IME_COMMAND_ENABLE = 1,
    IME_COMMAND_CLOSE_CANDIDATES = 2,
    IME_COMMAND_SELECT_CANDIDATE = 3,       // value: candidate index
    IME_COMMAND_SELECT_AND_PAGE = 4,        // value: candidate index
    IME_COMMAND_CANCEL_COMPOSITION = 5,
    IME_COMMAND_COMPLETE_COMPOSITION = 6,
};

// The edit text as the focused edit last mirrored it (with its terminator),
// its caret and selection, and the caret rectangle in window pixels.
void InputImeSetText(const char16_t* text, uint32_t length);
void InputImeSetSelection(uint32_t caret, uint32_t start, uint32_t end);
void InputImeSetCaretRect(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Runs a command of the UI.
void InputImeCommand(uint32_t code, uint32_t value, void* data);

// Paging the candidate list for the input method (the candidate window's
// paging buttons).
void InputImePageDown();
void InputImePageUp();

// The composition state: the mirrored edit text (always ending with 0), the
// composition range in it, the caret, and the clause attributes.
struct InputImeAttributeRange {
    uint32_t start;
    uint32_t end;
    uint32_t attribute;  // 0..5, other values 6
};
struct InputImeCaretRect {
    int32_t left, top, right, bottom;
};
struct InputImeCompositionState {
    std::vector<char16_t> text = {0};
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t caret = 0;
    bool composing = false;
    bool korean = false;
    std::vector<InputImeAttributeRange> ranges;  // at most 256
    InputImeCaretRect caretRect = {};
};
const InputImeCompositionState& InputImeGetComposition();
