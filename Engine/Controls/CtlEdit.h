#pragma once
// The edit control: a UTF-16 text with a cursor and a selection anchor that
// the player types into, selects with the mouse, copies and pastes; it
// filters characters by its styles, keeps a maximum length, masks
// passwords, shows a hint while empty, carries link tokens, takes
// input-method compositions and the game pad's text entry, and tells its
// owner through notifications. A frame gets it by being created with
// CtlEdit; docs/controls.md lists its messages. Client context thread only.

#include "Core/Collections/Array.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

class IAlternateTextInputDevice;

// The edit's class: the bottom class of its frame.
void CtlEdit(const FrameMsgHdr* hdr, void* param, void* out);

enum : uint32_t {
    CTL_EDIT_STYLE_ALPHA = 0x100,            // letters pass
    CTL_EDIT_STYLE_LOWERCASE = 0x200,        // A-Z become a-z
    CTL_EDIT_STYLE_UPPERCASE = 0x400,        // a-z become A-Z; with LOWERCASE words are capitalised
    CTL_EDIT_STYLE_NO_PASTE = 0x800,         // paste, text messages and tokens insert nothing
    CTL_EDIT_STYLE_ENABLE_IME = 0x1000,      // input-method composition (never for passwords)
    CTL_EDIT_STYLE_NO_SCROLLBAR = 0x2000,    // multi-line only
    CTL_EDIT_STYLE_MULTILINE = 0x4000,       // a line break is text
    CTL_EDIT_STYLE_MULTIWORD = 0x8000,       // whitespace only as one space between words
    CTL_EDIT_STYLE_NO_NEWLINE = 0x10000,     // U+000A rejected
    CTL_EDIT_STYLE_NO_WHITESPACE = 0x20000,  // every whitespace rejected
    CTL_EDIT_STYLE_NUMERIC = 0x40000,        // digits pass
    CTL_EDIT_STYLE_PASSWORD = 0x80000,       // masked, no copy or cut, caps-lock warning, wiped text
    CTL_EDIT_STYLE_KEEP_SELECTION = 0x100000,  // focus changes leave the selection alone
};

// Control messages; a word travels as a pointer to it.
enum : uint32_t {
    CTL_EDIT_MSG_GET_DISPLAY_TEXT = 72,  // param const uint32_t* capacity; out char16_t*
    CTL_EDIT_MSG_IS_READ_ONLY = 73,      // out uint32_t*
    CTL_EDIT_MSG_GET_TEXT_STYLE = 74,    // out uint32_t*
    CTL_EDIT_MSG_GET_TEXT = 75,          // param const uint32_t* capacity; out char16_t*
    CTL_EDIT_MSG_GET_TEXT_LENGTH = 76,   // out uint32_t*
    CTL_EDIT_MSG_INSERT_TOKEN = 77,      // param const char16_t* coded text; out uint32_t* token, 0 refused
    CTL_EDIT_MSG_INSERT_TEXT = 78,       // param const char16_t*; out uint32_t* 1 when inserted
    CTL_EDIT_MSG_SET_MARKS = 79,         // param const CtlEditMarks*
    CTL_EDIT_MSG_SET_MAX_CHARS = 80,     // param const uint32_t*: elements, terminator included
    CTL_EDIT_MSG_SET_READ_ONLY = 81,     // param const uint32_t*
    CTL_EDIT_MSG_SET_HINT = 82,          // param const char16_t* coded text; null or empty clears
    CTL_EDIT_MSG_SET_SELECTION = 83,     // param const CtlEditSelection*
    CTL_EDIT_MSG_SET_TEXT_STYLE = 84,    // param const int32_t*
    CTL_EDIT_MSG_SET_TEXT = 85,          // param const char16_t*
    // Sent to itself through its class chain, for the classes stacked on it.
    CTL_EDIT_MSG_DRAW_TEXT = 86,          // param FrameTextMsg {text, count, rect, {flags, 0, hint, 0}}
    CTL_EDIT_MSG_GET_WARNING_CLASS = 87,  // out CtlEditWarningClass*
    CTL_EDIT_MSG_GET_IME_CLASSES = 88,    // out CtlEditImeClasses*
};

// Notifications to the parent (FRAME_MSG_CHILD_NOTIFY).
enum : uint32_t {
    CTL_EDIT_NOTIFY_CHANGED = 3,  // the player, the input method or the game pad changed the text
    CTL_EDIT_NOTIFY_FOCUS_GAINED = 4,
    CTL_EDIT_NOTIFY_FOCUS_LOST = 5,
    CTL_EDIT_NOTIFY_DOWN = 6,
    CTL_EDIT_NOTIFY_UP = 7,
    CTL_EDIT_NOTIFY_ENTER = 8,
    CTL_EDIT_NOTIFY_ESCAPE = 9,
    CTL_EDIT_NOTIFY_NEXT_FIELD = 10,     // param 1 backwards, 0 forwards
    CTL_EDIT_NOTIFY_TOKEN_REMOVED = 11,  // param the token character
};

// Child codes of the edit's own children.
enum : uint32_t {
    CTL_EDIT_CHILD_CANDIDATES = 1,
    CTL_EDIT_CHILD_READING = 2,
    CTL_EDIT_CHILD_CAPS_WARNING = 3,
};

// The private-use area: the edit's token characters, never typed or pasted.
inline constexpr char16_t CHAR_PRIVATE_USE_MIN = 0xE000;
inline constexpr char16_t CHAR_PRIVATE_USE_MAX = 0xF8FF;

struct CtlEditSelection {
    uint32_t cursorIndex;     // the active end
    uint32_t selectionIndex;  // the anchor
};

// One mark per display character; 0 is none, 1 and 2 are drawn.
struct CtlEditMarks {
    uint32_t count;
    const uint32_t* marks;
};

// The caps-lock warning's class and create parameter (message 87).
struct CtlEditWarningClass {
    void* createParam;
    FFrameProc proc;
};

// The input-method windows' classes (message 88); a null class makes no
// window.
struct CtlEditImeClasses {
    FFrameProc candidates;
    FFrameProc reading;
    FFrameProc scrollBar;
};

// The filter of one character c with the character p before it and n after
// it (0 at either end), by the edit's styles: the character to insert, or 0
// when it is rejected.
char16_t CtlEditFilterChar(uint32_t style, char16_t c, char16_t p, char16_t n);

// Wrappers; each asserts its frame id.
// At most capacity - 1 characters and a terminator; nothing for capacity 0.
void CtlEditGetDisplayText(uint32_t frameId, char16_t* dest, uint32_t capacity);
bool CtlEditIsReadOnly(uint32_t frameId);
int32_t CtlEditGetTextStyle(uint32_t frameId);
void CtlEditGetText(uint32_t frameId, char16_t* dest, uint32_t capacity);
// The token character that stands for the coded text, 0 when refused.
char16_t CtlEditInsertToken(uint32_t frameId, const char16_t* codedText);
void CtlEditSetSelection(uint32_t frameId, uint32_t cursorIndex, uint32_t selectionIndex);
void CtlEditSetTextStyle(uint32_t frameId, int32_t style);
void CtlEditSetText(uint32_t frameId, const char16_t* text);
// The text and its terminator into the caller's array.
void CtlEditGetTextArray(uint32_t frameId, TFArray<char16_t>* text);

// The on-screen keyboard that edits made from now on hand their text to;
// null gives them the process's own (InputGetAlternateTextDevice). Answers
// the one set before.
IAlternateTextInputDevice* CtlEditSetAlternateTextDevice(IAlternateTextInputDevice* device);
