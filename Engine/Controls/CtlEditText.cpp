// The edit's text model: the wiping storage of password edits, the
// character filter, room and limits, the post-change step, deleting and
// inserting, tokens, the hint, the clipboard, and the display text with
// its index mapping.

#include "Engine/Controls/CtlEditInt.h"

#include "Core/Basics/Char.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Services/Clipboard/Clipboard.h"

#include <algorithm>

namespace {

constexpr char16_t CTL_EDIT_SPACE = u' ';
constexpr char16_t CTL_EDIT_NEWLINE = u'\n';
constexpr char16_t CTL_EDIT_MASK = u'*';
constexpr const char16_t* CTL_EDIT_TOKEN_PENDING = u"...";
// The largest unit a typed character may be.
constexpr uint32_t CTL_EDIT_UNIT_MAX = 0xFFFF;
// The slot of the last token.
constexpr uint32_t CTL_EDIT_TOKEN_SLOT_LAST = CHAR_PRIVATE_USE_MAX - CTL_EDIT_TOKEN_SLOT_BASE;

constexpr uint32_t CTL_EDIT_STYLES_RESTRICTING = CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_MULTIWORD |
                                                 CTL_EDIT_STYLE_NO_NEWLINE | CTL_EDIT_STYLE_NO_WHITESPACE |
                                                 CTL_EDIT_STYLE_NUMERIC;
constexpr uint32_t CTL_EDIT_STYLES_CASE = CTL_EDIT_STYLE_LOWERCASE | CTL_EDIT_STYLE_UPPERCASE;

char16_t CtlEditFilterCase(uint32_t style, char16_t c, char16_t p) {
    switch (style & CTL_EDIT_STYLES_CASE) {
    case CTL_EDIT_STYLE_LOWERCASE: return c >= u'A' && c <= u'Z' ? char16_t(c + 0x20) : c;
    case CTL_EDIT_STYLE_UPPERCASE: return c >= u'a' && c <= u'z' ? char16_t(c - 0x20) : c;
    case CTL_EDIT_STYLES_CASE: return !p || CtlEditIsSpace(p) ? CharToUpperLatin1(c) : CharToLowerLatin1(c);
    default: return c;
    }
}

}  // namespace

namespace Ctl {

// ---- Storage ----

void (*CCtlEditAllocator::s_onWiped)(const void* block, size_t bytes) = nullptr;

void CCtlEditAllocator::Wipe(void* block, size_t bytes) {
    MemSecureZero(block, bytes);
    if (s_onWiped)
        s_onWiped(block, bytes);
}

void* CCtlEditAllocator::Reallocate(void* block, unsigned keepBytes, unsigned bytes) const {
    if (!m_wipe)
        return CArenaAllocator::Reallocate(block, keepBytes, bytes);
    void* fresh = bytes ? MemAlloc(GetArena(), bytes, 0, false, __FILE__, __LINE__, CTL_MEM_CATEGORY, 0) : nullptr;
    if (!block)
        return fresh;
    if (fresh)
        ArrayCopy(static_cast<uint8_t*>(fresh), static_cast<const uint8_t*>(block), std::min(keepBytes, bytes));
    Wipe(block, MemSize(block));
    MemFree(block);
    return fresh;
}

}  // namespace Ctl

// ---- Filter and word moves ----

char16_t CtlEditFilterChar(uint32_t style, char16_t c, char16_t p, char16_t n) {
    if ((c < 0x20 || c == 0x7F) && !(c == CTL_EDIT_NEWLINE && (style & CTL_EDIT_STYLE_MULTILINE)))
        c = CTL_EDIT_SPACE;
    c = CtlEditFilterCase(style, c, p);
    if (!(style & CTL_EDIT_STYLES_RESTRICTING))
        return c;
    if ((style & CTL_EDIT_STYLE_NO_NEWLINE) && c == CTL_EDIT_NEWLINE)
        return 0;
    const bool space = CtlEditIsSpace(c);
    if ((style & CTL_EDIT_STYLE_NO_WHITESPACE) && space)
        return 0;
    if ((style & CTL_EDIT_STYLE_MULTIWORD) && space)
        return !p || CtlEditIsSpace(p) || CtlEditIsSpace(n) ? 0 : CTL_EDIT_SPACE;
    if (!(style & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC)))
        return c;
    const bool letter = (style & CTL_EDIT_STYLE_ALPHA) && CharIsWordLetter(c);
    const bool digit = (style & CTL_EDIT_STYLE_NUMERIC) && c >= u'0' && c <= u'9';
    return letter || digit ? c : 0;
}

uint32_t CtlEditWordStart(const char16_t* text, uint32_t from) {
    uint32_t i = from;
    while (i > 0 && CtlEditIsSpace(text[i]))
        --i;
    while (i > 0 && !CtlEditIsSpace(text[i - 1]))
        --i;
    return i;
}

uint32_t CtlEditWordEnd(const char16_t* text, uint32_t count, uint32_t from) {
    const uint32_t end = count ? count - 1 : 0;
    uint32_t i = std::min(from, end);
    while (i < end && !CtlEditIsSpace(text[i]))
        ++i;
    while (i < end && CtlEditIsSpace(text[i]))
        ++i;
    return i;
}

namespace Ctl {

// ---- Room and the post-change step ----

uint32_t CCtlEdit::SelectionMin() const {
    return std::min(m_cursorIndex, m_selectionIndex);
}

uint32_t CCtlEdit::SelectionMax() const {
    return std::max(m_cursorIndex, m_selectionIndex);
}

uint32_t CCtlEdit::SelectionLength() const {
    return SelectionMax() - SelectionMin();
}

uint32_t CCtlEdit::Room() const {
    const uint32_t count = m_text.Count();
    const uint32_t selection = SelectionLength();
    ASSERTMSG(selection < count, "selLength < m_text.Count()");
    // A composition may hold the text above the maximum for a while.
    ASSERTMSG(IsComposing() || count <= m_maxCharCount, "m_text.Count() <= m_maxCharCount");
    const int64_t room = int64_t(m_maxCharCount) - count + selection;
    return room > 0 ? uint32_t(room) : 0;
}

char16_t CCtlEdit::FilterChar(char16_t c, char16_t p, char16_t n) {
    if (CtlEditIsPrivateUse(c) && !m_impostors.Contains(c))
        return 0;
    return CtlEditFilterChar(m_style, c, p, n);
}

void CCtlEdit::WipeTail() {
    if (m_text.Wipes())
        MemSecureZero(m_text.Ptr() + m_text.Count(), size_t(m_text.Capacity() - m_text.Count()) * sizeof(char16_t));
}

// Each character through the style filter, or with styles off only the
// test for private-use characters that are no token; the indices drop with
// the characters removed before them. Whether any went.
bool CCtlEdit::FilterPass(bool styles) {
    char16_t* text = m_text.Ptr();
    const uint32_t length = m_text.Count() - 1;
    const uint32_t cursor = m_cursorIndex, anchor = m_selectionIndex;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < length; ++i) {
        const char16_t p = kept ? text[kept - 1] : 0;
        const bool stray = CtlEditIsPrivateUse(text[i]) && !m_impostors.Contains(text[i]);
        const char16_t c = styles ? FilterChar(text[i], p, text[i + 1]) : (stray ? 0 : text[i]);
        if (c) {
            text[kept++] = c;
            continue;
        }
        m_cursorIndex -= i < cursor ? 1 : 0;
        m_selectionIndex -= i < anchor ? 1 : 0;
    }
    text[kept] = 0;
    m_text.Trim(kept + 1);
    return kept != length;
}

// The text cut to the maximum, a composition's selection not counted.
bool CCtlEdit::CutToMaximum() {
    const uint32_t counted = m_text.Count() - (IsComposing() ? SelectionLength() : 0);
    if (counted <= m_maxCharCount)
        return false;
    m_text.Trim(m_maxCharCount);
    m_text[m_maxCharCount - 1] = 0;
    m_cursorIndex = std::min(m_cursorIndex, m_maxCharCount - 1);
    m_selectionIndex = std::min(m_selectionIndex, m_maxCharCount - 1);
    return true;
}

// Tokens that left the text lose their entries, then the owner hears of
// each; false when the owner ended the edit.
bool CCtlEdit::DropLostTokens() {
    const uint32_t id = m_frameId;
    TFArray<char16_t> gone;
    for (unsigned i = 0; i < m_impostors.Capacity(); ++i) {
        if (m_impostors.IsUsed(i) && !std::count(m_text.begin(), m_text.end(), m_impostors.KeyAt(i)))
            gone.Add(m_impostors.KeyAt(i));
    }
    for (const char16_t token : gone)
        m_impostors.Remove(token);
    for (const char16_t token : gone) {
        if (!FrameIsValid(id) || !Notify(CTL_EDIT_NOTIFY_TOKEN_REMOVED, token))
            return false;
    }
    return true;
}

// The styles filter the whole text unless a composition runs; private-use
// characters that are no token never stay, whoever brought them.
bool CCtlEdit::ValidateText(bool caseAndWordOnly, bool forced) {
    const bool styles =
        !IsComposing() && (!caseAndWordOnly || HasStyle(CTL_EDIT_STYLE_MULTIWORD | CTL_EDIT_STYLES_CASE));
    const bool dropped = FilterPass(styles);
    const bool cut = CutToMaximum();
    // A composition's clauses stay inside what is left of the text.
    const uint32_t last = m_text.Count() - 1;
    for (CtlEditClause& clause : m_clauses) {
        clause.start = std::min(clause.start, last);
        clause.end = std::min(clause.end, last);
    }
    WipeTail();
    if (styles || dropped || cut || forced) {
        MirrorText();
        MirrorSelection();
    }
    return DropLostTokens();
}

// ---- Deleting and inserting ----

bool CCtlEdit::DeleteRange(uint32_t from, uint32_t to) {
    const uint32_t last = m_text.Count() - 1;
    from = std::min(from, last);
    to = std::min(to, last);
    if (from >= to)
        return true;
    m_text.Move(from, to, m_text.Count() - to);
    m_text.Trim(m_text.Count() - (to - from));
    m_cursorIndex = m_selectionIndex = from;
    const uint32_t id = m_frameId;
    if (!ValidateText(true, true))
        return false;
    FrameInvalidate(id);
    return true;
}

bool CCtlEdit::DeleteSelection() {
    return DeleteRange(SelectionMin(), SelectionMax());
}

CtlEditInsertion CCtlEdit::InsertText(const char16_t* text, uint32_t length, const CtlEditImpostor* token) {
    CtlEditInsertion insertion;
    if (IsReadOnly() || HasStyle(CTL_EDIT_STYLE_NO_PASTE) || !text)
        return insertion;
    CompleteComposition();
    const uint32_t room = Room();
    if (!room)
        return insertion;
    insertion.accepted = true;
    insertion.changed = SelectionLength() != 0;
    if (!DeleteSelection()) {
        insertion.alive = false;
        return insertion;
    }
    // Not before: the deletion's post-change step drops the entries of
    // tokens that are not in the text.
    if (token)
        m_impostors.Set(text[0], *token);
    CCtlEditText piece;
    piece.SetWipe(m_text.Wipes());
    piece.SetAlloc(std::min(length, room), 0);
    for (uint32_t i = 0; i < length && text[i] && piece.Count() < room; ++i) {
        if (token || !CtlEditIsPrivateUse(text[i]))
            piece.Add(text[i]);
    }
    m_text.Insert(m_cursorIndex, piece.Ptr(), piece.Count());
    m_cursorIndex = m_selectionIndex = m_cursorIndex + piece.Count();
    insertion.changed = insertion.changed || piece.Count();
    insertion.alive = ValidateText(false, true);
    return insertion;
}

bool CCtlEdit::TypeChar(uint32_t character) {
    if (IsReadOnly())
        return true;
    if (HasStyle(CTL_EDIT_STYLE_PASSWORD))
        ShowCapsWarning(false);
    if (!Room() || character > CTL_EDIT_UNIT_MAX || CtlEditIsPrivateUse(character))
        return true;
    const char16_t p = m_cursorIndex ? m_text[m_cursorIndex - 1] : 0;
    const char16_t c = FilterChar(char16_t(character), p, m_text[m_cursorIndex]);
    if (!c)
        return true;
    CompleteComposition();
    const uint32_t id = m_frameId;
    if (!DeleteSelection())
        return false;
    m_text.Insert(m_cursorIndex, c);
    m_selectionIndex = ++m_cursorIndex;
    if (!ValidateText(true, true))
        return false;
    FrameInvalidate(id);
    return Notify(CTL_EDIT_NOTIFY_CHANGED);
}

bool CCtlEdit::StoreText(const char16_t* text, uint32_t index) {
    m_text.Set(text, StrLen(text) + 1);
    m_cursorIndex = m_selectionIndex = std::min(index, m_text.Count() - 1);
    CompleteComposition();
    const uint32_t id = m_frameId;
    if (!ValidateText(false, true))
        return false;
    FrameInvalidate(id);
    return true;
}

// ---- Tokens ----

char16_t CCtlEdit::InsertToken(const char16_t* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (!codedText || IsReadOnly() || HasStyle(CTL_EDIT_STYLE_NO_PASTE))
        return 0;
    ASSERTMSG(m_nextToken <= CHAR_PRIVATE_USE_MAX, "token <= CHAR_PRIVATE_USE_MAX");
    if (m_nextToken > CHAR_PRIVATE_USE_MAX)
        return 0;
    const char16_t token = char16_t(m_nextToken++);
    const CtlEditImpostor impostor{TString<char16_t>(codedText), TString<char16_t>(CTL_EDIT_TOKEN_PENDING)};
    const CtlEditInsertion insertion = InsertText(&token, 1, &impostor);
    if (!insertion.alive)
        return 0;
    // A token that did not go in (or that the filter took out again) leaves
    // no entry behind; its character is used up all the same.
    if (!insertion.accepted || !m_impostors.Contains(token)) {
        m_impostors.Remove(token);
        return 0;
    }
    FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    RequestTokenDecode(token, impostor);
    return token;
}

void CCtlEdit::RequestTokenDecode(char16_t token, const CtlEditImpostor& impostor) {
    FrameTextRequestDecode(m_frameId, impostor.coded.Str(), token - CTL_EDIT_TOKEN_SLOT_BASE);
}

void CCtlEdit::TakeDecoded(const FrameTextReadyMsg& msg) {
    if (!msg.text)
        return;
    if (msg.slot == CTL_EDIT_HINT_SLOT) {
        if (m_hint.TakeDecoded(msg) && m_text.Count() == 1)
            FrameInvalidate(m_frameId);
        return;
    }
    if (msg.slot > CTL_EDIT_TOKEN_SLOT_LAST)
        return;
    if (CtlEditImpostor* impostor = m_impostors.Find(char16_t(msg.slot + CTL_EDIT_TOKEN_SLOT_BASE))) {
        impostor->display.Set(msg.text);
        FrameInvalidate(m_frameId);
    }
}

// ---- Hint and language ----

void CCtlEdit::SetHint(const char16_t* codedText) {
    if (!codedText || !*codedText) {
        m_hint.Clear();
        FrameInvalidate(m_frameId);
        return;
    }
    FrameRegisterMsg(m_frameId, FRAME_MSG_LANGUAGE);
    m_hint.SetCoded(codedText);
    m_hint.RequestDecode(m_frameId);
}

void CCtlEdit::OnLanguage() {
    const uint32_t id = m_frameId;
    if (const char16_t* coded = m_hint.CodedText()) {
        m_hint.SetCoded(coded);
        m_hint.RequestDecode(id);
        if (!FrameIsValid(id))
            return;
    }
    TFArray<char16_t> tokens;
    for (unsigned i = 0; i < m_impostors.Capacity(); ++i) {
        if (m_impostors.IsUsed(i))
            tokens.Add(m_impostors.KeyAt(i));
    }
    // An answer may come at once, and its frame may die of it.
    for (const char16_t token : tokens) {
        const CtlEditImpostor* impostor = FrameIsValid(id) ? m_impostors.Find(token) : nullptr;
        if (impostor)
            RequestTokenDecode(token, *impostor);
    }
}

// ---- Clipboard ----

uint32_t CCtlEdit::Copy() {
    if (HasStyle(CTL_EDIT_STYLE_PASSWORD) || !SelectionLength())
        return 0;
    TFArray<char16_t> copy;
    for (uint32_t i = SelectionMin(); i < SelectionMax(); ++i) {
        const char16_t c = m_text[i];
        if (!CtlEditIsPrivateUse(c)) {
            copy.Add(c);
            continue;
        }
        const CtlEditImpostor* impostor = m_impostors.Find(c);
        ASSERTMSG(impostor, "m_impostors.Contains(ch)");
        if (impostor)
            copy.Add(impostor->display.Str(), impostor->display.Length());
    }
    copy.Add(0);
    ClipboardSetText(copy.Ptr());
    return 1;
}

uint32_t CCtlEdit::Cut(bool* alive) {
    *alive = true;
    if (IsReadOnly() || !Copy())
        return 0;
    *alive = DeleteSelection();
    return 1;
}

CtlEditInsertion CCtlEdit::Paste() {
    const uint32_t room = IsReadOnly() || HasStyle(CTL_EDIT_STYLE_NO_PASTE) ? 0 : Room();
    if (!room)
        return {};
    // Room for all the clipboard gives, so that the buffer never moves.
    TFArray<char16_t> pasted;
    pasted.SetAlloc(room + 1, 0);
    ClipboardGetText(room + 1, &pasted);
    const bool wipe = m_text.Wipes();
    const CtlEditInsertion insertion = InsertText(pasted.Ptr(), pasted.Count() - 1);
    if (wipe)
        CCtlEditAllocator::Wipe(pasted.Ptr(), size_t(pasted.Capacity()) * sizeof(char16_t));
    return insertion;
}

// ---- Display text ----

bool CCtlEdit::HintShown() const {
    return m_text.Count() == 1 && !IsComposing() && m_hint.DisplayText();
}

bool CCtlEdit::BuildDisplayText(CCtlEditText* display) {
    display->SetCount(0);
    if (HintShown()) {
        const char16_t* hint = m_hint.DisplayText();
        display->Add(hint, StrLen(hint) + 1);
        return true;
    }
    const uint32_t length = m_text.Count() - 1;
    if (HasStyle(CTL_EDIT_STYLE_PASSWORD)) {
        display->SetCount(length + 1);
        std::fill(display->begin(), display->end() - 1, CTL_EDIT_MASK);
        (*display)[length] = 0;
        return false;
    }
    if (!m_impostors.Count()) {
        display->Add(m_text.Ptr(), m_text.Count());
        return false;
    }
    for (uint32_t i = 0; i < length; ++i) {
        const CtlEditImpostor* impostor = m_impostors.Find(m_text[i]);
        if (impostor)
            display->Add(impostor->display.Str(), impostor->display.Length());
        else
            display->Add(m_text[i]);
    }
    display->Add(0);
    return false;
}

uint32_t CCtlEdit::ToDisplay(uint32_t logical) {
    if (HintShown())
        return 0;
    logical = std::min(logical, m_text.Count() - 1);
    if (HasStyle(CTL_EDIT_STYLE_PASSWORD) || !m_impostors.Count())
        return logical;
    uint32_t display = 0;
    for (uint32_t i = 0; i < logical; ++i) {
        const CtlEditImpostor* impostor = m_impostors.Find(m_text[i]);
        display += impostor ? impostor->display.Length() : 1;
    }
    return display;
}

uint32_t CCtlEdit::ToLogical(uint32_t display) {
    if (HintShown())
        return 0;
    const uint32_t last = m_text.Count() - 1;
    if (HasStyle(CTL_EDIT_STYLE_PASSWORD) || !m_impostors.Count())
        return std::min(display, last);
    uint32_t start = 0;
    for (uint32_t i = 0; i < last; ++i) {
        const CtlEditImpostor* impostor = m_impostors.Find(m_text[i]);
        const uint32_t span = impostor ? impostor->display.Length() : 1;
        if (display < start + span)
            return 2 * (display - start) < span ? i : i + 1;
        start += span;
    }
    return last;
}

CtlEditVisualFocus CCtlEdit::VisualFocus() const {
    CtlEditVisualFocus focus{m_cursorIndex, m_selectionIndex, m_cursorIndex, m_cursorIndex, m_cursorIndex,
                             !IsReadOnly() && FrameSystemIsActive(), false};
    if (HintShown()) {
        if (FrameHasFocus(m_frameId))
            focus.caret = focus.highlightFrom = focus.highlightTo = focus.primary = focus.secondary = 0;
        return focus;
    }
    if (!IsComposing())
        return focus;
    if (m_flags & CTL_EDIT_FLAG_BLINKING) {
        focus.blinking = true;
        focus.caretShown = false;
        return focus;
    }
    const CtlEditClause* first = nullptr;
    const CtlEditClause* last = nullptr;
    for (const CtlEditClause& clause : m_clauses) {
        if (clause.attribute != 1 && clause.attribute != 3)
            continue;
        first = first ? first : &clause;
        last = &clause;
    }
    if (first) {
        focus.caret = focus.highlightFrom = focus.primary = first->start;
        focus.highlightTo = focus.secondary = last->end;
    }
    return focus;
}

CtlEditVisualFocus CCtlEdit::ToDisplay(const CtlEditVisualFocus& focus) {
    CtlEditVisualFocus mapped = focus;
    for (uint32_t CtlEditVisualFocus::*field : {&CtlEditVisualFocus::caret, &CtlEditVisualFocus::highlightFrom,
                                                &CtlEditVisualFocus::highlightTo, &CtlEditVisualFocus::primary,
                                                &CtlEditVisualFocus::secondary})
        mapped.*field = ToDisplay(focus.*field);
    return mapped;
}

}  // namespace Ctl
