// The input method's messages: the composition state they change in the
// window procedure's hook, and the records they become in the translation.

#include "Engine/Input/InputIme.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/InputImeInt.h"
#include "Kits/Win32/Win32Display.h"
#include "Kits/Win32/Win32Ime.h"

#include <algorithm>

namespace {

// Turns input-method messages into changes of the mirrored edit text and into UI records, in two
// stages. The window procedure's hook changes the shared composition state as a message arrives
// and, for composition changes and ends, attaches a snapshot block to it. Translation later wraps
// that block, or values packed in the message, in an input event without changing the state. The
// hook must therefore run first: a composition message that skipped it has no payload and gives no
// record. A block passes from the message to the event, or is freed when no record comes of it.
enum : uint32_t {
    INPUT_IME_TEXT_MAX = 255,     // units of a composition or a result
    INPUT_IME_RANGES_MAX = 256,
};

// Replaces the composition range of the edit text; the range then covers
// the new text.
void InputImeReplaceRange(InputImeCompositionState& state, const char16_t* text, uint32_t length) {
    std::vector<char16_t>& edit = state.text;
    // Index of the final 0. Clamping the range to it keeps the terminator from being erased, even
    // when the edit has mirrored a shorter text since. The text must never be empty, or this would
    // wrap around.
    const uint32_t last = uint32_t(edit.size() - 1);
    const uint32_t start = std::min(state.start, last);
    const uint32_t end = std::clamp(state.end, start, last);
    // For example, range 2..4 of "abXY" replaced by one character gives three characters and range
    // 2..3.
    edit.erase(edit.begin() + start, edit.begin() + end);
    edit.insert(edit.begin() + start, text, text + length);
    state.start = start;
    state.end = start + length;
}

// Committed text replaces the composition range, which is empty after it.
void InputImeCommit(InputImeCompositionState& state, const char16_t* text, uint32_t length) {
    InputImeReplaceRange(state, text, length);
    // The empty range sits behind the committed text, so the next composition is inserted after it
    // instead of replacing it.
    state.start = state.caret = state.end;
    state.composing = false;
    state.ranges.clear();
}

// A string part of the input method's composition, at most 255 units.
uint32_t InputImeReadString(uint32_t part, char16_t* text) {
    const uint32_t bytes = WinImeGetCompositionString(part, text, INPUT_IME_TEXT_MAX * sizeof(char16_t));
    // Bytes become units, cut to what the buffer holds. No terminator is added, so callers must go
    // by the returned length.
    return std::min<uint32_t>(bytes, INPUT_IME_TEXT_MAX * sizeof(char16_t)) / sizeof(char16_t);
}

// Japanese clauses: one range per clause, with its first character's
// attribute.
void InputImeReadClauses(InputImeCompositionState& state, uint32_t length) {
    uint8_t attributes[INPUT_IME_TEXT_MAX] = {};
    // Clauses are given by their boundaries, one more than there are clauses, hence the extra
    // element.
    uint32_t clauses[INPUT_IME_RANGES_MAX + 1] = {};
    WinImeGetCompositionString(GCS_COMPATTR, attributes, sizeof(attributes));
    const uint32_t bytes = WinImeGetCompositionString(GCS_COMPCLAUSE, clauses, sizeof(clauses));
    const uint32_t boundaries = std::min<uint32_t>(bytes, sizeof(clauses)) / sizeof(uint32_t);
    // Boundaries 0, 2, 5 with the composition at 3 give the ranges 3..5 and 5..8 of the edit text.
    // Comparing i + 1 makes no range from zero or one boundary.
    for (uint32_t i = 0; i + 1 < boundaries; ++i) {
        const uint32_t start = std::min(clauses[i], length);
        const uint32_t end = std::clamp(clauses[i + 1], start, length);
        // Empty clauses are dropped. The test also keeps start below length, so the attribute
        // index stays inside the array.
        if (start < end)
            state.ranges.push_back({state.start + start, state.start + end, attributes[start]});
    }
}

// The input method's composition string replaces the composition range.
void InputImeCompose(InputImeCompositionState& state) {
    char16_t text[INPUT_IME_TEXT_MAX];
    const uint32_t length = InputImeReadString(GCS_COMPSTR, text);
    InputImeReplaceRange(state, text, length);
    const uint32_t cursor = WinImeGetCompositionString(GCS_CURSORPOS, nullptr, 0);
    // The cursor counts from the composition's start, so this must follow the replacement, which
    // may have clamped state.start.
    state.caret = state.start + std::min(cursor, length);
    state.composing = length != 0;
    state.korean = InputImeGetLanguage() == IME_LANG_KOR;
    state.ranges.clear();
    if (InputImeGetLanguage() == IME_LANG_JPN)
        InputImeReadClauses(state, length);
}

// One message can carry both a result and a new composition. The result must go in first:
// committing one character at 0 leaves the range at 1..1, and a three-letter composition then
// takes 1..4. With neither flag set, the record still reports the current state.
void InputImeChanged(InputMessage* msg) {
    InputImeCompositionState& state = InputImeState();
    if (msg->lParam & GCS_RESULTSTR) {
        char16_t text[INPUT_IME_TEXT_MAX];
        InputImeCommit(state, text, InputImeReadString(GCS_RESULTSTR, text));
    }
    if (msg->lParam & GCS_COMPSTR)
        InputImeCompose(state);
    msg->payload = uintptr_t(InputImeCompositionRecordCreate(state));
}

// The composition range collapses to its end.
void InputImeEnded(InputMessage* msg) {
    InputImeCompositionState& state = InputImeState();
    // Only the range moves here; no text is removed.
    state.start = state.end;
    state.caret = 0;
    state.composing = false;
    state.korean = false;
    state.ranges.clear();
    msg->payload = uintptr_t(InputImeCompositionRecordCreate(state));
}

// Keeps out control codes and 127. The hook and the translation share this test, so a character
// enters the mirrored text exactly when it can become a record.
bool InputImeIsCharacter(uint64_t character) {
    return character >= 32 && character != 127;
}

// A committed character goes into the mirrored text at once, so that a
// composition that follows before the edit mirrors again keeps it.
void InputImeCharacter(const InputMessage& msg) {
    if (!InputImeIsCharacter(msg.wParam))
        return;
    const char16_t character = char16_t(msg.wParam);
    InputImeCommit(InputImeState(), &character, 1);
}

// Records of blocks: none without one.
bool InputImeBlockRecord(uint32_t kind, const InputMessage& msg, InputEvent* record) {
    // On success the record takes over the block, and its receiver must free it.
    if (!msg.payload)
        return false;
    *record = {kind, 0, 0, 0, 0, msg.payload};
    return true;
}

// The status is read when the message is translated, not when it arrived. An open context is
// reported as native mode, since Korean and Chinese would otherwise count as closed.
InputEvent InputImeStatusRecord() {
    const bool open = WinImeIsContextOn();
    const uint32_t language = InputImeGetLanguage();
    const uint32_t conversion = open ? uint32_t(IME_CMODE_NATIVE) : 0u;
    return {INPUT_EVENT_IME_STATUS, 0, 0, InputImeStatusMode(language, open, conversion), language, 0};
}

bool InputImeTranslateOwn(const InputMessage& msg, InputEvent* record) {
    // Undoes the packing of two 32-bit values in lParam: a selection 2..5 arrives as 0x500000002
    // and gives low 2 and high 5.
    const uint32_t low = uint32_t(uint64_t(msg.lParam));
    const uint32_t high = uint32_t(uint64_t(msg.lParam) >> 32);
    switch (msg.message) {
        case INPUT_MSG_IME_READING: return InputImeBlockRecord(INPUT_EVENT_IME_READING, msg, record);
        case INPUT_MSG_IME_CANDIDATES: return InputImeBlockRecord(INPUT_EVENT_IME_CANDIDATES, msg, record);
        case INPUT_MSG_IME_CANDIDATES_OPENED:
            return InputImeBlockRecord(INPUT_EVENT_IME_CANDIDATES_OPENED, msg, record);
        case INPUT_MSG_IME_COMPOSITION: return InputImeBlockRecord(INPUT_EVENT_IME_COMPOSITION, msg, record);
        case INPUT_MSG_IME_CANDIDATES_CLOSED:
            *record = {INPUT_EVENT_IME_CANDIDATES_CLOSED, 0, 0, 0, 0, 0};
            return true;
        case INPUT_MSG_IME_READING_CLOSED:
            *record = {INPUT_EVENT_IME_READING_CLOSED, 0, 0, 0, 0, 0};
            return true;
        case INPUT_MSG_IME_STATUS:
            *record = {INPUT_EVENT_IME_STATUS, uint32_t(msg.wParam), 0, low, high, 0};
            return true;
        case INPUT_MSG_IME_SELECTION:
            *record = {INPUT_EVENT_IME_SELECTION, uint32_t(msg.wParam), 0, low, high, 0};
            return true;
        default: return false;
    }
}

bool InputImeTranslateAny(const InputMessage& msg, InputEvent* record) {
    switch (msg.message) {
        case WM_IME_COMPOSITION:
        case WM_IME_ENDCOMPOSITION: return InputImeBlockRecord(INPUT_EVENT_IME_COMPOSITION, msg, record);
        // Only activation (wParam not 0) reports a status; losing the context makes no record.
        case WM_IME_SETCONTEXT:
            if (!msg.wParam)
                return false;
            *record = InputImeStatusRecord();
            return true;
        case WM_IME_CHAR:
        case INPUT_MSG_IME_CHAR:
            if (!InputImeIsCharacter(msg.wParam))
                return false;
            *record = {INPUT_EVENT_IME_CHAR, 0, 0, uint32_t(msg.wParam & 0xFFFF), uint32_t(msg.lParam), 0};
            return true;
        default: return InputImeTranslateOwn(msg, record);
    }
}

}  // namespace

bool InputImePreprocess(InputMessage* msg) {
    switch (msg->message) {
        case WM_IME_COMPOSITION: InputImeChanged(msg); return true;
        case WM_IME_ENDCOMPOSITION: InputImeEnded(msg); return true;
        case WM_IME_STARTCOMPOSITION: return true;
        case WM_IME_CHAR: InputImeCharacter(*msg); return true;
        // The input method's own windows are not shown over a full-screen game.
        case WM_IME_SETCONTEXT: return msg->window && (WinGetWindowStyle(msg->window) & WS_POPUP);
        default: return false;
    }
}

// The layer's own messages are recognised by range, so a new one must lie between the reading and
// composition values or be added here.
bool InputImeIsMessage(uint32_t message) {
    switch (message) {
        case WM_IME_STARTCOMPOSITION:
        case WM_IME_ENDCOMPOSITION:
        case WM_IME_COMPOSITION:
        case WM_IME_SETCONTEXT:
        case WM_IME_CHAR: return true;
        default: return message >= INPUT_MSG_IME_READING && message <= INPUT_MSG_IME_COMPOSITION;
    }
}

bool InputImeTranslate(const InputMessage& msg, InputEvent* record) {
    if (InputImeTranslateAny(msg, record))
        return true;
    // No record took the block, so it is freed here. The caller's message still holds the old
    // pointer and must not be translated again.
    if (msg.payload)
        MemFree(reinterpret_cast<void*>(msg.payload));
    return false;
}
