#pragma once
// The edit's object, shared by the edit's files and by the edits built on
// it (the multi-line edit overrides the virtual slots and reuses the rest):
// the text model and its steps, the display text, the input method, the
// painting of parts and runs. Client context thread only.

#include "Engine/Controls/CtlEdit.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/String.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextBtnStorage.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"

#include <cstdint>
#include <new>

class CIGrMaterial;
class IAlternateTextInputDevice;

// The edit's object and its storage live in namespace Ctl, beside the
// dialog windows' own edit box.
namespace Ctl {

// Storage of the edit's text buffers. With wiping on (password edits) a
// block is never resized in place: the kept part moves to a new block, and
// every block let go of is zeroed first.
class CCtlEditAllocator : public CArenaAllocator {
public:
    explicit CCtlEditAllocator(unsigned arena = MEM_ARENA_DEFAULT) : CArenaAllocator(arena) {}

    void* Reallocate(void* block, unsigned keepBytes, unsigned bytes) const;
    void SetWipe(bool wipe) { m_wipe = wipe; }
    bool Wipes() const { return m_wipe; }

    // Zeroes bytes of a block that is about to be freed.
    static void Wipe(void* block, size_t bytes);
    // Told of each wiped block, with its size, just before it is freed.
    static void (*s_onWiped)(const void* block, size_t bytes);

private:
    bool m_wipe = false;
};

// A text buffer of the edit: UTF-16 units.
using CCtlEditText = TFArray<char16_t, CCtlEditAllocator>;

}  // namespace Ctl

// State flags.
enum : uint32_t {
    CTL_EDIT_FLAG_READ_ONLY = 0x1,
    CTL_EDIT_FLAG_CARET_ON = 0x2,      // the caret's blink phase
    CTL_EDIT_FLAG_COMPOSING = 0x4,     // an input-method composition is in the text
    CTL_EDIT_FLAG_IME_ENGAGED = 0x8,   // the input method is on for this edit
    CTL_EDIT_FLAG_BLINKING = 0x10,     // the composition shows as a blinking selection
    CTL_EDIT_FLAG_IME_OPEN = 0x20,
    CTL_EDIT_FLAGS_INITIAL = CTL_EDIT_FLAG_CARET_ON,
};

// Paint parts (FrameSendPaintPart kind; the extra word is the layer).
enum : uint32_t {
    CTL_EDIT_PART_BACKGROUND = 0,
    CTL_EDIT_PART_CARET = 1,
    CTL_EDIT_PART_MARK_FIRST = 3,    // + mark - 1
    CTL_EDIT_PART_CLAUSE_FIRST = 5,  // + clause attribute 0..6
    CTL_EDIT_PART_IME_INDICATOR = 12,
    CTL_EDIT_PART_SELECTION = 13,
    CTL_EDIT_PARTS = 14,
};

// Content layers of the parts.
enum : uint32_t {
    CTL_EDIT_LAYER_RUNS = 4,  // marks and clauses
    CTL_EDIT_LAYER_TEXT = 6,
    CTL_EDIT_LAYER_FOCUS = 7,  // selection and caret
    CTL_EDIT_LAYER_INDICATOR = 9,
};

// Engine keys the edit reads.
enum : uint32_t {
    CTL_EDIT_KEY_CAPS_LOCK = 5,
    CTL_EDIT_KEY_ESCAPE = 9,
    CTL_EDIT_KEY_BACKSPACE = 18,
    CTL_EDIT_KEY_DELETE = 19,
    CTL_EDIT_KEY_ENTER = 20,
    CTL_EDIT_KEY_TAB = 22,
    CTL_EDIT_KEY_END = 23,
    CTL_EDIT_KEY_HOME = 24,
    CTL_EDIT_KEY_DOWN = 28,
    CTL_EDIT_KEY_LEFT = 29,
    CTL_EDIT_KEY_RIGHT = 30,
    CTL_EDIT_KEY_UP = 31,
    CTL_EDIT_KEY_PAD_ENTER = 105,
};

// Game-pad buttons the edit registers while it has the focus.
enum : uint32_t {
    CTL_EDIT_PAD_TEXT_ENTRY = 2,
    CTL_EDIT_PAD_PREVIOUS_FIELD = 16,
    CTL_EDIT_PAD_NEXT_FIELD = 17,
};

// Timers.
enum : uint32_t {
    CTL_EDIT_TIMER_CARET = 0,
    CTL_EDIT_TIMER_TEXT_ENTRY = 1,
};
inline constexpr float CTL_EDIT_CARET_SECONDS = 0.5f;
inline constexpr float CTL_EDIT_TEXT_ENTRY_SECONDS = 0.3f;
inline constexpr float CTL_EDIT_WARNING_FADE_SECONDS = 0.15f;

inline constexpr uint32_t CTL_EDIT_DEFAULT_MAX_CHARS = 0xFFFF;
// The decode slot of the hint; a token's slot is the token - CTL_EDIT_TOKEN_SLOT_BASE.
inline constexpr uint32_t CTL_EDIT_HINT_SLOT = 0;
inline constexpr uint32_t CTL_EDIT_TOKEN_SLOT_BASE = 0xDFFF;
// Clause attributes 0..5 as the input method gives them; others count as 6.
inline constexpr uint32_t CTL_EDIT_CLAUSE_OTHER = 6;

// Whitespace: U+0009..U+000D and U+0020.
inline bool CtlEditIsSpace(char16_t c) {
    return (c >= 0x9 && c <= 0xD) || c == 0x20;
}
inline bool CtlEditIsPrivateUse(uint32_t c) {
    return c >= CHAR_PRIVATE_USE_MIN && c <= CHAR_PRIVATE_USE_MAX;
}

// Word moves over a text of count units (the terminator included).
// The start of the word at or before from: whitespace back, then the word.
uint32_t CtlEditWordStart(const char16_t* text, uint32_t from);
// From from: the rest of the word, then the whitespace after it; the next
// word's start or the end (count - 1).
uint32_t CtlEditWordEnd(const char16_t* text, uint32_t count, uint32_t from);

struct CtlEditClause {
    uint32_t start;
    uint32_t end;
    uint32_t attribute;  // 0..5, CTL_EDIT_CLAUSE_OTHER
};

// A token's coded text and what it shows, "..." until decoded.
struct CtlEditImpostor {
    TString<char16_t> coded;
    TString<char16_t> display;
};

// How an insertion went.
struct CtlEditInsertion {
    bool accepted = false;  // there was room: refusals touch nothing
    bool changed = false;   // the selection went or characters came in
    bool alive = true;      // false when the owner ended the edit
};

// What painting shows of the selection and caret, in logical indices (or
// display indices once mapped).
struct CtlEditVisualFocus {
    uint32_t caret;
    uint32_t highlightFrom;
    uint32_t highlightTo;
    uint32_t primary;    // kept in view first
    uint32_t secondary;  // then this
    bool caretShown;
    bool blinking;  // the highlight is a blinking composition
};

// What a key did.
struct CtlEditKeyResult {
    bool used = false;
    bool changed = false;  // the text changed
    bool moved = false;    // the cursor or the anchor moved
};

namespace Ctl {

class CCtlEdit {
public:
    CCtlEdit(uint32_t frameId, uint32_t style);
    virtual ~CCtlEdit();
    CCtlEdit(const CCtlEdit&) = delete;
    CCtlEdit& operator=(const CCtlEdit&) = delete;

    // Slot 1: the logical index at a local point.
    virtual uint32_t HitTest(Vec2 point);
    // Slot 2: message 85.
    virtual void SetText(const char16_t* text);
    // Slot 3.
    virtual void Paint(const FramePaintMsg& msg);
    // Slot 4: FRAME_MSG_CREATED.
    virtual void AfterCreate();
    // Slot 5; the caller notifies, repaints and mirrors after it.
    virtual CtlEditKeyResult KeyDown(const FrameKeyMsg& msg);
    // Slot 6.
    virtual void MouseDown(const FrameMouseMsg& msg);
    // Slot 7.
    virtual void Wheel(const FrameMouseMsg&) {}
    // Slot 8.
    virtual void ChildNotify(const FrameNotifyMsg&) {}
    // Slot 9.
    virtual void Resized(const FrameSizedMsg& msg);

    // Every message but create and destroy.
    void OnMessage(const FrameMsgHdr& hdr, void* param, void* out);

    // The object of a frame of the edit's class chain; null (asserted)
    // without one.
    static CCtlEdit* FromSlot(const FrameMsgHdr& hdr);

    // Placed in memory from the arenas; Destroy frees it.
    template <class T>
    static T* Make(uint32_t frameId, uint32_t style);
    static void Destroy(CCtlEdit* edit);

    // The process's focused edit, 0 for none.
    static uint32_t FocusedEdit();

    // For the tests and the edits built on this one.
    const CCtlEditText& Text() const { return m_text; }
    uint32_t Flags() const { return m_flags; }
    uint32_t CursorIndex() const { return m_cursorIndex; }
    uint32_t SelectionIndex() const { return m_selectionIndex; }
    float TextOffset() const { return m_textOffset; }
    const TFArray<CtlEditClause>& Clauses() const { return m_clauses; }
    Vec2 ImeAnchor() const { return m_imeAnchor; }

protected:
    // ---- Styles and state ----
    bool HasStyle(uint32_t mask) const { return (m_style & mask) != 0; }
    bool IsReadOnly() const { return m_flags & CTL_EDIT_FLAG_READ_ONLY; }
    bool IsComposing() const { return m_flags & CTL_EDIT_FLAG_COMPOSING; }
    // ENABLE_IME, never for a password.
    bool IsImeEdit() const;
    // The process's focused edit and an input-method edit.
    bool IsFocusedImeEdit() const;
    uint32_t SelectionLength() const;
    uint32_t SelectionMin() const;
    uint32_t SelectionMax() const;
    // Characters that may still be added.
    uint32_t Room() const;
    // The caller's notification; false when the owner destroyed the edit.
    bool Notify(uint32_t notifyId, uint32_t param = 0) const;

    // ---- Text steps (CtlEditText.cpp); each false when the edit died ----
    // The filter of one character, which keeps private-use characters only
    // while they are tokens of this edit.
    char16_t FilterChar(char16_t c, char16_t p, char16_t n);
    // The post-change step.
    bool ValidateText(bool caseAndWordOnly, bool forced);
    bool FilterPass(bool styles);
    bool CutToMaximum();
    bool DropLostTokens();
    bool DeleteRange(uint32_t from, uint32_t to);
    bool DeleteSelection();
    // Replaces the selection with the text cut to the room. Private-use
    // characters are dropped, except a token: with one, text is its single
    // character, whose entry is added once the selection has gone.
    CtlEditInsertion InsertText(const char16_t* text, uint32_t length, const CtlEditImpostor* token = nullptr);
    // A typed character through the filter; notifies. False when the edit died.
    bool TypeChar(uint32_t character);
    // Stores the text, cursor and anchor at the index (clamped to the end).
    bool StoreText(const char16_t* text, uint32_t index);
    char16_t InsertToken(const char16_t* codedText);
    // Copy, cut: 1 done, 0 refused.
    uint32_t Copy();
    uint32_t Cut(bool* alive);
    CtlEditInsertion Paste();
    // Zeroes what lies behind the terminator (password edits).
    void WipeTail();
    void TakeDecoded(const FrameTextReadyMsg& msg);
    void SetHint(const char16_t* codedText);
    void OnLanguage();
    void RequestTokenDecode(char16_t token, const CtlEditImpostor& impostor);

    // ---- Display text ----
    bool HintShown() const;
    // The display text with its terminator; true when it is the hint.
    bool BuildDisplayText(CCtlEditText* display);
    uint32_t ToDisplay(uint32_t logical);
    uint32_t ToLogical(uint32_t display);
    CtlEditVisualFocus VisualFocus() const;
    CtlEditVisualFocus ToDisplay(const CtlEditVisualFocus& focus);

    // ---- Cursor moves (CtlEditInput.cpp) ----
    // The cursor to the index (clamped); the anchor follows unless extending.
    CtlEditKeyResult MoveCursor(uint32_t index, bool extend);
    // Where Left and Right take the cursor, by characters or words.
    uint32_t LeftTarget(bool word, bool extend) const;
    uint32_t RightTarget(bool word, bool extend) const;

    // ---- Input method (CtlEditIme.cpp) ----
    void QueueImeCode(uint32_t code) const;
    // Device code 6 for the focused, engaged, composing edit.
    void CompleteComposition() const;
    void MirrorText() const;
    void MirrorSelection() const;
    void Engage();
    void Disengage();
    void OnFocus(bool gained);
    void OnImeMessage(uint32_t msgId, void* param);
    void OnComposition(const FrameImeCompositionMsg& msg);
    CtlEditImeClasses ImeClasses();
    void ForwardToImeWindow(uint32_t childCode, FFrameProc proc, void* param);
    // Places the reading and candidate windows at the anchor and hands the
    // caret rectangle to the input layer.
    void PlaceImeWindows();
    void ShowCapsWarning(bool show);
    void PlaceCapsWarning();
    void OnGamepadButton(uint32_t button);
    void PollTextEntry();

    // ---- Painting (CtlEditPaint.cpp) ----
    float LineHeight() const;
    float IndicatorWidth() const;
    float Width(const char16_t* text, uint32_t count) const;
    // The display index nearest to x measured from the text's start.
    uint32_t DisplayIndexAt(const char16_t* text, uint32_t count, float x) const;
    // Sends the part through the class chain; false when the edit died.
    bool SendPart(uint32_t part, const FrameRect& rect, uint32_t layer) const;
    bool SendDrawText(const char16_t* text, uint32_t count, const FrameRect& rect, uint32_t flags, bool hint) const;
    void DrawText(const FrameTextMsg& msg) const;
    void PaintPart(const FramePaintPartMsg& msg);
    // The marks and clauses over laid-out display lines; false when the
    // edit died.
    bool PaintRuns(const TFArray<FrameTextLine>& lines, uint32_t displayCount);
    // One run of display indices [from, to) on each line it covers, its
    // boxes inset at the left and right and one taller at both edges.
    bool PaintRun(const TFArray<FrameTextLine>& lines, uint32_t from, uint32_t to, uint32_t part, float inset);
    // Scrolls the offset to keep the two points in view.
    void ScrollToShow(float primaryX, float secondaryX, float textWidth, float frameWidth, float indicator);
    void NativeSize(const FrameNativeSizeMsg& msg);

    uint32_t m_flags = CTL_EDIT_FLAGS_INITIAL;
    uint32_t m_frameId;
    uint32_t m_cursorIndex = 0;
    uint32_t m_selectionIndex = 0;
    float m_textOffset = 0;
    uint32_t m_maxCharCount = CTL_EDIT_DEFAULT_MAX_CHARS;
    CCtlEditText m_text;  // ends with 0
    CCtlTextStorage m_hint;
    Vec2 m_pressPoint{};
    TFArray<uint32_t> m_marks;
    int32_t m_textStyle = -1;
    TDictionary<char16_t, CtlEditImpostor> m_impostors{8};
    uint32_t m_nextToken = CHAR_PRIVATE_USE_MIN;
    TFArray<CtlEditClause> m_clauses;
    Vec2 m_imeAnchor{};
    uint32_t m_imeLanguage = 0;
    uintptr_t m_textEntryRequest = 0;  // the keyboard's handle, 0 for none
    IAlternateTextInputDevice* m_textEntryDevice;
    uint32_t m_style;
    // The parts' colours, made at the first paint that needs them.
    struct Material {
        uint32_t color;
        CIGrMaterial* material;
    };
    TFArray<Material> m_materials;

private:
    static uint32_t s_focusedEdit;

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void OnKey(const FrameKeyMsg& msg);
    void OnMouseMove(const FrameMouseMsg& msg);
    void OnTimer(uint32_t timerId);
    // Asserts name without a buffer.
    void CopyOut(const char16_t* text, uint32_t length, const void* param, void* out, const char* name) const;
    uint32_t TrailingSpaceCut(const char16_t* text, uint32_t length) const;
    void SetMarks(const CtlEditMarks* marks);
    void SetMaxChars(const uint32_t* count);
    void SetReadOnly(const uint32_t* flag);
    void SetSelection(const CtlEditSelection* selection);

    unsigned m_objectBytes = 0;
};

template <class T>
T* CCtlEdit::Make(uint32_t frameId, uint32_t style) {
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(T), alignof(T), false, __FILE__, __LINE__,
                            CTL_MEM_CATEGORY, 0);
    T* edit = new (memory) T(frameId, style);
    static_cast<CCtlEdit*>(edit)->m_objectBytes = sizeof(T);
    return edit;
}

}  // namespace Ctl
