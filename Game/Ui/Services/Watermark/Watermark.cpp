/*
 * Tiles the login name of a marked account over a frame and repaints it when something it depends
 * on may have changed. UiWatermark receives the frame's messages: creation enters the frame in a
 * shared list, destruction takes it out, and painting measures the text, lays out its copies and
 * writes each one. One key-down handler serves the whole list; it is added with the first frame
 * and removed with the last. The three control keys are shared as well and are read again on each
 * creation and key map change.
 */
#include "Game/Ui/Services/Watermark/Watermark.h"

#include "Core/Basics/Str.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Net/GcTrans.h"

#include <algorithm>
#include <iterator>

namespace {

enum : uint32_t {
    UI_WATERMARK_FEATURE_A = 7,
    UI_WATERMARK_FEATURE_B = 8,
    UI_WATERMARK_FEATURE_MARKED = 12,
    UI_WATERMARK_MSG_ACCOUNT = 0x10000001,
    UI_WATERMARK_MSG_SCENE = 0x10000004,
};

constexpr float UI_WATERMARK_ROW_STEP = 1.5f;
constexpr float UI_WATERMARK_COPY_STEP = 1.5f;
constexpr float UI_WATERMARK_ROW_SHIFT = 0.75f;

// Every watermark frame, and the keys the controls have.
struct UiWatermarkShared {
    std::vector<uint32_t> frames;
    uint32_t keys[3] = {};
};
UiWatermarkShared s_watermark;

void UiWatermarkReadKeys() {
    for (size_t i = 0; i < std::size(UI_WATERMARK_CONTROLS); ++i) {
        uint32_t index = 0, key = 0;
        // A control without a key is stored as 0. UiWatermarkOnKey ignores key 0, so such an entry
        // matches no press.
        s_watermark.keys[i] = FrameEnumOsKeys(UI_WATERMARK_CONTROLS[i], &index, &key) ? key : 0;
    }
}

void UiWatermarkOnKey(const EvtRecord*, const void* payload) {
    if (!payload)
        return;
    const uint32_t key = static_cast<const EvtOsKeyPayload*>(payload)->key;
    const bool watched = key == UI_WATERMARK_KEY || std::find(std::begin(s_watermark.keys),
                                                              std::end(s_watermark.keys), key) !=
                                                        std::end(s_watermark.keys);
    if (!key || !watched)
        return;
    for (const uint32_t frame : s_watermark.frames)
        FrameInvalidate(frame);
}

void UiWatermarkCreate(uint32_t frameId) {
    for (const uint32_t msgId : {uint32_t(FRAME_MSG_KEY_MAP_CHANGED), uint32_t(UI_WATERMARK_MSG_ACCOUNT),
                                 uint32_t(UI_WATERMARK_MSG_SCENE)})
        FrameRegisterMsg(frameId, msgId);
    FrameSetCacheable(frameId, false);
    // Must be tested before the push: an empty list means that the handler is not registered yet.
    if (s_watermark.frames.empty())
        EvtAddHandler(EVENT_KEY_DOWN, UiWatermarkOnKey, 0);
    s_watermark.frames.push_back(frameId);
    // While no watermark exists nothing here handles a key map change, so the stored keys may be
    // out of date.
    UiWatermarkReadKeys();
}

void UiWatermarkDestroy(uint32_t frameId) {
    std::vector<uint32_t>& frames = s_watermark.frames;
    const auto found = std::find(frames.begin(), frames.end(), frameId);
    if (found == frames.end())
        return;
    frames.erase(found);
    if (frames.empty())
        EvtRemoveHandler(EVENT_KEY_DOWN, UiWatermarkOnKey);
}

void UiWatermarkPaint(uint32_t frameId, const FramePaintMsg& paint) {
    if (!UiWatermarkIsShown())
        return;
    // The zero fill makes the text empty, and the paint end early, should the call below write
    // nothing.
    char16_t text[UI_WATERMARK_TEXT_CHARS + 1] = {};
    GcGetLoginName(text, UI_WATERMARK_TEXT_CHARS + 1);
    const uint32_t length = StrLen(text);
    const FrameRect rect = {paint.x0, paint.y0, paint.x1, paint.y1};
    if (!length)
        return;
    const Vec2 size = FrameMeasureText(frameId, text, length, rect, UI_WATERMARK_TEXT_FLAGS, UI_WATERMARK_STYLE, 0,
                                       nullptr);
    for (const UiWatermarkCopy& copy : UiWatermarkLayout(rect, size))
        FrameSetText(frameId, text, length, copy.rect, UI_WATERMARK_TEXT_FLAGS, UI_WATERMARK_STYLE, 0, copy.color,
                     nullptr, UI_WATERMARK_LAYER);
}

}  // namespace

bool UiWatermarkIsShown() {
    return GcGetAccountRecordValue(UI_WATERMARK_FEATURE_MARKED) ||
           (GcGetAccountRecordValue(UI_WATERMARK_FEATURE_A) && GcGetAccountRecordValue(UI_WATERMARK_FEATURE_B));
}

std::vector<UiWatermarkCopy> UiWatermarkLayout(const FrameRect& rect, Vec2 size) {
    std::vector<UiWatermarkCopy> copies;
    // The negated comparisons also catch a NaN. A size of 0 must not get further: the loops below
    // would step by 0 and never end.
    if (!(size.x > 0) || !(size.y > 0) || !(rect.y1 > rect.y0))
        return copies;
    uint32_t count = 0;
    uint32_t row = 0;
    // y is the bottom edge of a row and y1 the top of the rectangle. For rect {0, 0, 100, 30} and
    // size {20, 10} the rows are at 30 and 15; the next, 0, is not above y0.
    for (float y = rect.y1; y > rect.y0; y -= UI_WATERMARK_ROW_STEP * size.y, ++row) {
        // The shift is half a copy step, so odd rows fall midway between even ones: -15, 15, 45
        // against 0, 30, 60 for a width of 20.
        const float start = rect.x0 - (row % 2 ? UI_WATERMARK_ROW_SHIFT * size.x : 0.0f);
        // count runs on from row to row. With four copies in the first row the second starts at
        // count 4, which is light, and its dark copy is number 6.
        for (float x = start; x < rect.x1; x += UI_WATERMARK_COPY_STEP * size.x, ++count)
            copies.push_back({{x, y, x + size.x, y + size.y},
                              count % 3 ? uint32_t(UI_WATERMARK_COLOR_LIGHT) : uint32_t(UI_WATERMARK_COLOR_DARK)});
    }
    return copies;
}

void UiWatermarkGetKeys(uint32_t keys[3]) {
    std::copy(std::begin(s_watermark.keys), std::end(s_watermark.keys), keys);
}

void UiWatermark(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    switch (hdr->msgId) {
    case FRAME_MSG_CREATE: UiWatermarkCreate(hdr->frameId); break;
    case FRAME_MSG_DESTROY: UiWatermarkDestroy(hdr->frameId); break;
    case FRAME_MSG_KEY_MAP_CHANGED: UiWatermarkReadKeys(); break;
    case UI_WATERMARK_MSG_ACCOUNT:
    case UI_WATERMARK_MSG_SCENE: FrameInvalidate(hdr->frameId); break;
    case FRAME_MSG_PAINT:
        if (param)
            UiWatermarkPaint(hdr->frameId, *static_cast<const FramePaintMsg*>(param));
        break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
