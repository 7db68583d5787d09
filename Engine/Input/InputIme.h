#pragma once
// The input-method layer of the game window: takes composition, candidate,
// reading and status data out of the system's input method and hands it to
// the UI as input records. The edit control with the focus mirrors its text,
// selection and caret here; the graphics device runs the UI's input-method
// commands (InputImeCommand) on the window's thread.
//
// The system's input method is the window kit's (Kits/Win32/Win32Ime.h):
// its WM_IME_* messages pass the window procedure's hook
// (InputImePreprocess), which keeps the composition state, and become
// records in the input layer's translation (InputImeTranslate).
//
// Client context thread only.

#include "Engine/Input/Input.h"
#include "Kits/Win32/Win32.h"
#include "Kits/Win32/Win32Tsf.h"

#include <cstdint>
#include <string>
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

// Start-up before the game window is made: the text-services path when the
// framework starts (never on this system: the kit reports it absent), else
// the input method's language (from the window kit's keyboard layout) and
// an empty composition state.
void InputImeInit(FWinTsfCreate createTextServices = WinTsfCreateInstance);
// After the window is made: the layer's input context replaces the
// window's own, switched off until the UI enables it.
void InputImeAttachWindow(HWND window);
// When the window goes: the window's own context comes back, the state is
// emptied.
void InputImeShutdown();
// Whether the game draws the candidate and reading windows (full screen) or
// the input method its own; the device follows its display mode.
void InputImeSetUiMode(bool gameDraws);
bool InputImeGameDrawsUi();
// The input method's language (IME_LANG_*).
uint32_t InputImeGetLanguage();

// Runs a command of the UI (IME_COMMAND_*): disable and enable switch the
// layer's context, cancel ends a running composition (its record follows);
// the others have no form in the window kit's input method and do nothing.
void InputImeCommand(uint32_t code, uint32_t value, void* data);

// The window procedure's hook, for every message before it is queued: keeps
// the composition state and may attach a record to the message. True when
// the message is handled and must not reach the default procedure.
bool InputImePreprocess(InputMessage* msg);
// Whether a message is one of the input-method layer's (the window kit's
// WM_IME_* or the layer's own INPUT_MSG_IME_*).
bool InputImeIsMessage(uint32_t message);
// The record of a queued input-method message; false when it makes none
// (its block, if any, is then freed).
bool InputImeTranslate(const InputMessage& msg, InputEvent* record);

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

// Records of the input method. Blocks are MemAlloc'd; the receiver frees
// them with MemFree.

// The language of a keyboard layout's language word (its low 16 bits):
// Chinese Taiwan (sub-language 1) IME_LANG_CHT, China (2) IME_LANG_CHS,
// other Chinese none; Japanese IME_LANG_JPN; Korean IME_LANG_KOR.
uint32_t InputImeLanguage(uint32_t layout);
// Whether candidate lists are laid out vertically (all but Korean).
bool InputImeIsVertical(uint32_t language);
// The candidate numbering flag: 0 for Traditional Chinese layouts of device
// id 6 (the low 13 bits of the high word), else 1.
uint32_t InputImeNumbering(uint32_t layout);

// Conversion mode bit of an input method in its native (not alphanumeric)
// mode.
enum : uint32_t { IME_CMODE_NATIVE = 1 };
// The status record's mode (param1): 0 when closed (Korean and Chinese count
// as closed outside native mode), else 1, with the conversion mode in the
// high 16 bits for Chinese.
uint32_t InputImeStatusMode(uint32_t language, bool open, uint32_t conversionMode);

// The composition record: eight u32 {composition start, end, caret,
// composing, Korean, attribute range count, text bytes, attribute bytes},
// the whole edit text with its final 0, the ranges {start, end, attribute}.
void* InputImeCompositionRecordCreate(const InputImeCompositionState& state);

// A candidate list as the input method reports it.
struct InputImeCandidateList {
    uint32_t selection;
    uint32_t pageStart;
    uint32_t pageSize;
    std::vector<std::u16string> candidates;
};
// How the layer identifies the input method for paging.
struct InputImeCandidateSource {
    uint32_t language;
    uint32_t layout;
    bool recognised;  // a Chinese input method whose reading the layer reads
    uint32_t deviceId;
};
enum : uint32_t {
    IME_CANDIDATE_PAGE_MAX = 10,
    IME_CANDIDATE_CHARS_MAX = 255,
};
// The candidate page record: eight u32 {vertical, total, numbering,
// selected or -1, page start, page size, strings stored, string bytes}, then
// the strings of the page, each cut at its first character of code 32 or
// less and at 255 characters, each with its 0.
void* InputImeCandidateRecordCreate(const InputImeCandidateList& list, const InputImeCandidateSource& source);
// The page shown: its start and size.
struct InputImeCandidatePage {
    uint32_t start;
    uint32_t size;
};
InputImeCandidatePage InputImeCandidatePageOf(const InputImeCandidateList& list,
                                              const InputImeCandidateSource& source);

// The reading record: four u32 {horizontal, character count, error index or
// -1, cell bytes}, then a u32 cell per character (the character in the low
// 16 bits).
void* InputImeReadingRecordCreate(const char16_t* text, uint32_t count, int32_t errorIndex, bool horizontal);

// Whether the input method's pre-processed key (VK_PROCESSKEY standing for
// virtualKey) with these Ctrl and Shift states is kept from the window.
bool InputImeIsSwallowedKey(uint32_t virtualKey, bool ctrl, bool shift);
