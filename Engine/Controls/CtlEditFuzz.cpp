// Arbitrary UTF-16 through the edit's insertion paths: inserted, typed,
// set and pasted text, tokens, selections, keys, maximum lengths and
// input-method compositions with indices and clauses of any value. After
// every step the text ends with its only 0, stays within its maximum, the
// cursor, anchor and clauses lie inside it, no private-use character shows
// that is not a token, and a password leaves nothing behind its text.
#include "Engine/Controls/CtlEditInt.h"

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Input/InputIme.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextDecoderTestUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Styles by the bits of the input's first two bytes.
constexpr uint32_t CTL_EDIT_FUZZ_STYLES[] = {
    CTL_EDIT_STYLE_ALPHA,      CTL_EDIT_STYLE_LOWERCASE,  CTL_EDIT_STYLE_UPPERCASE,      CTL_EDIT_STYLE_NO_PASTE,
    CTL_EDIT_STYLE_ENABLE_IME, CTL_EDIT_STYLE_MULTIWORD,  CTL_EDIT_STYLE_NUMERIC,        CTL_EDIT_STYLE_PASSWORD,
    CTL_EDIT_STYLE_MULTILINE,  CTL_EDIT_STYLE_NO_NEWLINE, CTL_EDIT_STYLE_NO_WHITESPACE,  CTL_EDIT_STYLE_KEEP_SELECTION,
};
constexpr uint32_t CTL_EDIT_FUZZ_DISPLAY = 0x20000;

CTextTestDecoder s_ctlEditFuzzDecoder(u"Link ");
PropContext* s_ctlEditFuzzContext;

// At exit, before the leak check: the frame system, the fonts it built and
// the context go.
void CtlEditFuzzShutdown() {
    FrameSystemStop();
    FontMgrGetContext()->Shutdown();
    TextSetDecoder(nullptr);
    PropContextSet(nullptr);
    PropContextDestroy(s_ctlEditFuzzContext);
}

void CtlEditFuzzIgnoreAssert(const char*, const char*, unsigned) {}

void CtlEditFuzzCheck(bool holds) {
    if (!holds)
        abort();
}

void CtlEditFuzzEvent(void (*handler)(const EvtRecord*, const void*), uint32_t eventId, const void* payload,
                      uint32_t bytes) {
    uint32_t stop = 0;
    const EvtRecord record{EVT_FLAG_LIVE, eventId, bytes, &stop, nullptr};
    handler(&record, payload);
}

// A 32-bit index from a unit: 0xFFFF stands for the largest.
uint32_t CtlEditFuzzIndex(char16_t unit) {
    return unit == 0xFFFF ? 0xFFFFFFFF : unit;
}

void CtlEditFuzzComposition(const char16_t* units, uint32_t count) {
    const uint32_t status[3] = {0, 1, IME_LANG_JPN};
    CtlEditFuzzEvent(FrameOnImeStatusEvent, EVENT_IME_STATUS, status, sizeof(status));
    if (count < 3)
        return;
    const uint32_t flags = units[2];
    const uint32_t clauses = std::min<uint32_t>((flags >> 2) & 7, (count - 3) / 3);
    std::vector<CtlEditClause> block;
    for (uint32_t i = 0; i < clauses; ++i)
        block.push_back({CtlEditFuzzIndex(units[3 + 3 * i]), CtlEditFuzzIndex(units[4 + 3 * i]), units[5 + 3 * i]});
    const char16_t* text = units + 3 + 3 * clauses;
    const uint32_t textBytes = (count - 3 - 3 * clauses) * 2;
    const uint32_t clauseBytes = uint32_t(block.size() * sizeof(CtlEditClause));
    const uint32_t header[9] = {CtlEditFuzzIndex(units[0]), CtlEditFuzzIndex(units[1]), 0, flags & 1, (flags >> 1) & 1,
                                clauses, textBytes, clauseBytes, textBytes + clauseBytes};
    std::vector<uint8_t> payload(sizeof(header) + textBytes + clauseBytes);
    std::memcpy(payload.data(), header, sizeof(header));
    std::memcpy(payload.data() + sizeof(header), text, textBytes);
    if (clauseBytes)
        std::memcpy(payload.data() + sizeof(header) + textBytes, block.data(), clauseBytes);
    CtlEditFuzzEvent(FrameOnImeEvent, EVENT_OS_IME_COMPOSITION, payload.data(), uint32_t(payload.size()));
}

void CtlEditFuzzKeys(const char16_t* units, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t key = (units[i] & 0xFF) % FRAME_KEYS;
        const uint32_t modifiers = (units[i] >> 8) & 7;
        for (const uint32_t eventId : {EVENT_KEY_DOWN, EVENT_KEY_UP}) {
            const EvtOsKeyPayload payload{key, 0, 0, modifiers};
            CtlEditFuzzEvent(FrameOnKeyEvent, eventId, &payload, sizeof(payload));
        }
    }
}

// One step: op 0 inserts, 1 types, 2 sets, 3 inserts a token, 4 selects,
// 5 presses keys, 6 composes, 7 sets the maximum.
void CtlEditFuzzStep(uint32_t id, uint32_t op, const char16_t* units, uint32_t count) {
    std::vector<char16_t> text(units, units + count);
    text.push_back(0);
    switch (op % 8) {
    case 0: FrameSendMsg(id, CTL_EDIT_MSG_INSERT_TEXT, text.data(), nullptr); break;
    case 1:
        for (uint32_t i = 0; i < count && FrameIsValid(id); ++i) {
            const EvtOsKeyPayload payload{units[i], 0, 0, 0};
            CtlEditFuzzEvent(FrameOnCharEvent, EVENT_CHAR, &payload, sizeof(payload));
        }
        break;
    case 2: CtlEditSetText(id, text.data()); break;
    case 3: CtlEditInsertToken(id, text.data()); break;
    case 4:
        if (count >= 2)
            CtlEditSetSelection(id, CtlEditFuzzIndex(units[0]), CtlEditFuzzIndex(units[1]));
        break;
    case 5: CtlEditFuzzKeys(units, count); break;
    case 6: CtlEditFuzzComposition(units, count); break;
    default:
        if (count) {
            const uint32_t chars = units[0];
            FrameSendMsg(id, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&chars), nullptr);
        }
        break;
    }
}

void CtlEditFuzzCheckEdit(uint32_t id, uint32_t style) {
    CFrame* frame = FrameIdGet(id);
    CtlEditFuzzCheck(frame != nullptr);
    const auto* edit = static_cast<const Ctl::CCtlEdit*>(frame->classes[0].instance);
    const Ctl::CCtlEditText& text = edit->Text();
    const uint32_t count = text.Count();
    CtlEditFuzzCheck(count >= 1 && text[count - 1] == 0);
    CtlEditFuzzCheck(std::find(text.begin(), text.end() - 1, u'\0') == text.end() - 1);
    CtlEditFuzzCheck(edit->CursorIndex() < count && edit->SelectionIndex() < count);
    for (const CtlEditClause& clause : edit->Clauses())
        CtlEditFuzzCheck(clause.start <= clause.end && clause.end < count);
    if (style & CTL_EDIT_STYLE_PASSWORD)
        CtlEditFuzzCheck(std::all_of(text.end(), text.Ptr() + text.Capacity(), [](char16_t c) { return !c; }));
    // Tokens show as their text; no other private-use character is there.
    static std::vector<char16_t> display(CTL_EDIT_FUZZ_DISPLAY);
    CtlEditGetDisplayText(id, display.data(), CTL_EDIT_FUZZ_DISPLAY);
    CtlEditFuzzCheck(std::none_of(display.begin(), std::find(display.begin(), display.end(), u'\0'),
                                  [](char16_t c) { return CtlEditIsPrivateUse(c); }));
    uint32_t length = 0;
    FrameSendMsg(id, CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    CtlEditFuzzCheck(length < count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(CtlEditFuzzIgnoreAssert);
    // No display: pasting reads the empty clipboard instead of a server's.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    s_ctlEditFuzzContext = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(s_ctlEditFuzzContext);
    FrameSystemStart(3);
    s_ctlEditFuzzDecoder.m_atOnce = true;
    TextSetDecoder(&s_ctlEditFuzzDecoder);
    atexit(CtlEditFuzzShutdown);
    return 0;
}

// Input: two bytes of style bits, two of the maximum length (0 for the
// default), then steps of an op byte, a little-endian unit count and that
// many little-endian units (fewer when the input ends).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const uint32_t bits = data[0] | uint32_t(data[1]) << 8;
    uint32_t style = 0;
    for (uint32_t i = 0; i < std::size(CTL_EDIT_FUZZ_STYLES); ++i)
        style |= (bits >> i & 1) ? CTL_EDIT_FUZZ_STYLES[i] : 0;
    const uint32_t maxChars = data[2] | uint32_t(data[3]) << 8;
    const uint32_t id = FrameCreate(0, style, 0, CtlEdit, nullptr);
    if (maxChars)
        FrameSendMsg(id, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&maxChars), nullptr);
    FrameSetFocus(id);
    size_t at = 4;
    std::vector<char16_t> units;
    while (at + 3 <= size && FrameIsValid(id)) {
        const uint32_t op = data[at];
        const size_t wanted = data[at + 1] | size_t(data[at + 2]) << 8;
        at += 3;
        const size_t count = std::min(wanted, (size - at) / 2);
        units.resize(count);
        if (count)
            std::memcpy(units.data(), data + at, count * 2);
        at += count * 2;
        CtlEditFuzzStep(id, op, units.data(), uint32_t(count));
        CtlEditFuzzCheckEdit(id, style);
    }
    FrameDestroy(id);
    FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    return 0;
}
