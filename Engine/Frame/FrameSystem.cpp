// The frame system's life: start-up, the per-frame advance and render
// steps, shutdown, language and text-scale changes, and the input events
// it takes from the event system.

#include "Engine/Event/EvtGr.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameTextInt.h"
#include "Engine/Gr/Dev/GrDevModes.h"

#include <cstring>

namespace {

enum : uint32_t {
    FLAG_INITIALIZED = 0x1,
    FLAG_SCREEN_DIRTY = 0x2,
    FLAG_HALF_TEXEL = 0x4,
    FLAG_ACTIVE = 0x8,
    // The system counts as active until event 22 says otherwise.
    FLAGS_START = FLAG_HALF_TEXEL | FLAG_ACTIVE,
};

uint32_t s_flags = FLAGS_START;
// Enables minus disables: the render cache is on at zero or above.
int32_t s_cacheCount;
uint32_t s_language;
uint32_t s_inputLanguage;

// Event ids the handlers below take; the key, mouse and cursor parts add
// their own.
constexpr uint32_t IME_EVENTS[] = {11, 10, 12, 15, 16, 17, 18};
constexpr uint32_t WINDOW_EVENTS[] = {32, 22, 31};

// A new window size or UI scale: every frame is laid out again.
void Rescreen() {
    // The screen is measured here, but the frames get their new rectangles only in the next
    // FrameLayoutPass.
    FrameScreenUpdate();
    FrameLayoutInvalidateAll();
}

void Broadcast(uint32_t msgId, uint32_t first, uint32_t second) {
    FramePairMsg msg{first, second};
    FrameBroadcast(msgId, &msg, nullptr);
}

// The focus frame, when it can take keyboard input.
CFrame* InputFocus() {
    // A focus frame that is disabled, itself or through a parent up to its popup, keeps the focus
    // but gets no input.
    const uint32_t id = FrameGetFocus();
    CFrame* frame = id ? FrameIdGet(id) : nullptr;
    return frame && FrameIsEnabledWithin(frame) ? frame : nullptr;
}

void SendFocus(uint32_t msgId, void* param) {
    if (CFrame* frame = InputFocus())
        FrameDeliver(frame, msgId, param, nullptr);
}

// Words of an outside record; false when it is shorter than count words.
bool ReadWords(const EvtRecord* record, const void* payload, uint32_t* words, unsigned count) {
    // On failure words is left untouched. The copy also spares the payload any alignment rule.
    if (!payload || record->bytes < count * 4)
        return false;
    std::memcpy(words, payload, count * 4);
    return true;
}

// Whether the record holds a block of blockBytes behind its header.
bool HoldsBlock(const EvtRecord* record, uint64_t headerBytes, uint64_t blockBytes) {
    // The sum is made in 64 bits so that a huge size cannot wrap: 32 + 0xFFFFFFF0 would be 0x10 in
    // 32 bits and pass for a short record.
    return headerBytes + blockBytes <= record->bytes;
}

const uint8_t* Behind(const void* payload, unsigned bytes) {
    return static_cast<const uint8_t*>(payload) + bytes;
}

void SendCandidates(uint32_t msgId, const EvtRecord* record, const void* payload) {
    FrameImeCandidatesMsg msg{};
    // Word 7 is the byte count of the data behind the eight words. A record that is too short for
    // either is dropped without a message.
    if (ReadWords(record, payload, msg.header, 8) && HoldsBlock(record, sizeof(msg.header), msg.header[7])) {
        // Points into the event's payload, and msg itself lives on the stack, so a handler must
        // copy what it wants to keep.
        msg.data = Behind(payload, sizeof(msg.header));
        SendFocus(msgId, &msg);
    }
}

void SendReading(const EvtRecord* record, const void* payload) {
    FrameImeReadingMsg msg{};
    if (!ReadWords(record, payload, msg.header, 4) || !HoldsBlock(record, sizeof(msg.header), msg.header[3]))
        return;
    // A zero in word 1 closes the reading, with the same message as event 16.
    if (!msg.header[1]) {
        SendFocus(FRAME_MSG_IME_READING_CLOSED, nullptr);
        return;
    }
    msg.data = Behind(payload, sizeof(msg.header));
    SendFocus(FRAME_MSG_IME_READING, &msg);
}

// The 36-byte header, the text (word 6 bytes), then word 5's block.
void SendComposition(const EvtRecord* record, const void* payload) {
    constexpr unsigned HEADER_BYTES = 36;
    constexpr unsigned CLAUSE_BYTES = 12;  // {start, end, attribute}
    uint32_t words[9];
    if (!ReadWords(record, payload, words, 9))
        return;
    const uint32_t textBytes = words[6];
    // Two clauses and 8 bytes of text need 36 + 8 + 24 = 68 bytes. The product is 64-bit because
    // word 5 comes from outside and could overflow 32 bits.
    if (!HoldsBlock(record, HEADER_BYTES, uint64_t(textBytes) + uint64_t(words[5]) * CLAUSE_BYTES))
        return;
    // The text is passed in place with its length in UTF-16 units, so 8 bytes count as 4. The
    // clause block stays null when there are no clauses.
    FrameImeCompositionMsg msg{{words[0], words[1], words[2], words[3], words[4]},
                               reinterpret_cast<const char16_t*>(Behind(payload, HEADER_BYTES)),
                               textBytes / 2, nullptr, words[5]};
    if (words[5])
        msg.block = Behind(payload, HEADER_BYTES + textBytes);
    SendFocus(FRAME_MSG_IME_COMPOSITION, &msg);
}

}  // namespace

void FrameOnCharEvent(const EvtRecord* record, const void* payload) {
    FrameCharMsg msg{};
    // Fills four words starting at character, so the message must keep its four fields in the
    // order of the event's words, without gaps.
    if (ReadWords(record, payload, &msg.character, 4))
        SendFocus(FRAME_MSG_CHAR, &msg);
}

void FrameOnImeEvent(const EvtRecord* record, const void* payload) {
    switch (record->id) {
    case 10: SendCandidates(FRAME_MSG_IME_CANDIDATES_CHANGED, record, payload); break;
    case 11: SendFocus(FRAME_MSG_IME_CANDIDATES_CLOSED, nullptr); break;
    case 12: SendCandidates(FRAME_MSG_IME_CANDIDATES_OPENED, record, payload); break;
    case 15: SendReading(record, payload); break;
    case 16: SendFocus(FRAME_MSG_IME_READING_CLOSED, nullptr); break;
    case 17: {
        FrameImeSelectionMsg msg{};
        // Fills three words from caret on; the message's layout must match the event.
        if (ReadWords(record, payload, &msg.caret, 3))
            SendFocus(FRAME_MSG_IME_SELECTION, &msg);
        break;
    }
    case 18: SendComposition(record, payload); break;
    default: ASSERT_SWITCH_DEFAULT(record->id); break;
    }
}

// Words: 0, the status (bit 0 open), the input language.
void FrameOnImeStatusEvent(const EvtRecord* record, const void* payload) {
    uint32_t words[3];
    if (!ReadWords(record, payload, words, 3))
        return;
    // Input language 3 draws its input-method windows as dialog boxes, which
    // full screen takes only without antialiasing.
    if (words[2] == 3 && !words[0] && !GrDevGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_BOX_MODE)) {
        GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_DIALOG_BOX_MODE, 1);
        GrDevSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_ANTIALIAS, 0);
    }
    const uint32_t old = s_inputLanguage;
    // Stored before either message goes out, so a handler calling FrameGetInputLanguage gets the
    // new value. The focus frame hears each status, while the broadcast to the frames goes out
    // only when the language differs.
    s_inputLanguage = words[2];
    FrameImeStatusMsg msg{words[1], words[2]};
    SendFocus(FRAME_MSG_IME_STATUS, &msg);
    if (old != s_inputLanguage)
        Broadcast(FRAME_MSG_INPUT_LANGUAGE, old, s_inputLanguage);
}

void FrameOnWindowEvent(const EvtRecord* record, const void*) {
    switch (record->id) {
    case 22: s_flags &= ~FLAG_ACTIVE; break;
    case 31: s_flags |= FLAG_ACTIVE; break;
    // Only marked here: several size events between two advances cost one new layout.
    case 32: s_flags |= FLAG_SCREEN_DIRTY; break;
    default: ASSERT_SWITCH_DEFAULT(record->id); break;
    }
}

uint32_t FrameGetInputLanguage() {
    return s_inputLanguage;
}

// The part of start-up that needs no device, event handlers or capture, so tests can call it
// directly. FrameSystemInit calls it after adding those.
void FrameSystemStart(uint32_t defaultTextStyle) {
    FrameTextStart(defaultTextStyle);
    FrameScreenUpdate();
    FrameTreeStart();
    s_flags |= FLAG_INITIALIZED;
}

void FrameSystemStop() {
    FrameLogReset();
    // The tree goes before the state its frames use. FramePopupRemove, for one, asserts that its
    // popup is still listed, which would fail once FrameStateReset has emptied the list.
    FrameTreeStop();
    FrameContentShutdown();
    FrameTextStop();
    FrameLayoutReset();
    FrameScreenReset();
    FrameStateReset();
    FrameModalReset();
    FrameKeyReset();
    FramePadReset();
    FrameMouseReset();
    // Also clears FLAG_INITIALIZED, which lets FrameSystemInit run again.
    s_flags = FLAGS_START;
    s_cacheCount = 0;
    s_language = 0;
    s_inputLanguage = 0;
}

void FrameSystemInit(CIGrDevice* device, uint32_t defaultTextStyle) {
    ASSERTMSG(!(s_flags & FLAG_INITIALIZED), "!(s_flags & FLAG_INITIALIZED)");
    ASSERT(device);
    // Where the asserts do not stop the program, a second call or a null device leaves everything
    // as it was, and no handler is added twice.
    if ((s_flags & FLAG_INITIALIZED) || !device)
        return;
    const bool replay = EvtIsReplay();
    if (replay)
        FrameCaptureStart();
    EvtGrSetDevice(device);
    EvtAddHandler(EVENT_CHAR, FrameOnCharEvent, 0);
    EvtAddHandler(EVENT_CHAR_INJECTED, FrameOnCharEvent, 0);
    EvtAddHandler(EVENT_IME_STATUS, FrameOnImeStatusEvent, 0);
    for (const uint32_t id : IME_EVENTS)
        EvtAddHandler(id, FrameOnImeEvent, 0);
    for (const uint32_t id : WINDOW_EVENTS)
        EvtAddHandler(id, FrameOnWindowEvent, 0);
    FrameKeyAddHandlers();
    FrameMouseAddHandlers();
    FrameCursorAddHandlers();
    FrameSystemStart(defaultTextStyle);
    // Replayed input runs with the cursor hidden once.
    if (replay)
        FrameShowCursor(false);
}

void FrameSystemShutdown() {
    // Makes a repeated shutdown, or one without a start, do nothing; the replay tests rely on it
    // when they stop a replay and then release their resources.
    if (!(s_flags & FLAG_INITIALIZED))
        return;
    FrameCaptureStop();
    FrameSystemStop();
}

void FrameSystemAdvance(float elapsed, float unscaled, float real) {
    // Runs before any message of this advance is sent.
    FrameIdReleasePending();
    if (s_flags & FLAG_SCREEN_DIRTY) {
        // A size change is taken up before the broadcast, so handlers of FRAME_MSG_ADVANCE already
        // see the new screen size.
        s_flags &= ~FLAG_SCREEN_DIRTY;
        Rescreen();
        // The software cursor would be made again here.
    }
    FrameAdvanceMsg msg{elapsed, unscaled, real};
    FrameBroadcast(FRAME_MSG_ADVANCE, &msg, nullptr);
    FrameTimerAdvance(elapsed);
    FrameFadeAdvance(elapsed);
    FrameCursorAdvance(elapsed);
    // Comes after the handlers, timers and fades, so layout changes they make take effect in this
    // advance. The mouse follows last and works with the rectangles just laid out.
    FrameLayoutPass();
    FrameMouseAdvance();
}

// The capture is written between the drawing and FRAME_MSG_RENDER_DONE, so what handlers change on
// that message can show only in a later picture.
void FrameSystemRender() {
    FrameCacheRender(FrameContentRenderObject());
    // The software cursor follows here.
    FrameCaptureWrite();
    FrameBroadcast(FRAME_MSG_RENDER_DONE, nullptr, nullptr);
    FrameLogRendered();
}

bool FrameSystemIsInitialized() {
    return s_flags & FLAG_INITIALIZED;
}

bool FrameSystemIsActive() {
    return s_flags & FLAG_ACTIVE;
}

void FrameSetLanguage(uint32_t language, uint32_t flags) {
    ASSERTMSG(s_flags & FLAG_INITIALIZED, "s_flags & FLAG_INITIALIZED");
    s_language = language;
    // With FRAME_LANG_KEEP_LAYOUT the font manager keeps its language and no layout is redone; the
    // frames still get the message.
    if (!(flags & FRAME_LANG_KEEP_LAYOUT)) {
        FontMgrSetLanguage(language);
        Rescreen();
    }
    Broadcast(FRAME_MSG_LANGUAGE, language, flags & FRAME_LANG_FORWARD ? 1 : 0);
}

void FrameRefreshLanguage() {
    // Sends the stored language again with the second word 1, as FrameSetLanguage does for
    // FRAME_LANG_FORWARD.
    Broadcast(FRAME_MSG_LANGUAGE, s_language, 1);
}

int32_t FrameGetTextScale() {
    return FontMgrGetScaleStep();
}

void FrameSetTextScale(int32_t step) {
    // The step must be set first, since Rescreen derives the screen size from the font manager's
    // scale.
    FontMgrSetScaleStep(step);
    Rescreen();
}

void FrameSetCacheEnabled(bool enabled) {
    const bool wasEnabled = s_cacheCount >= 0;
    // Calls nest: after two disables the count is -2, one enable gives -1 and the cache stays off,
    // and the second gives 0 and turns it on. The draw order is invalidated only when the count
    // crosses between -1 and 0.
    s_cacheCount += enabled ? 1 : -1;
    if (wasEnabled != (s_cacheCount >= 0))
        FrameInvalidateDrawOrder();
}

bool FrameIsCacheEnabled() {
    return s_cacheCount >= 0;
}

void FrameInvalidateDrawOrder() {
    // A new order can also put another frame under a resting mouse, hence the hit test.
    FrameCacheInvalidateOrder();
    FrameMouseRequestHitTest();
}
