// The text styles, setting and measuring text through the font manager's
// fonts, and the decode requests of frames.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameTextInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Gr/GrFont.h"
#include "Engine/Text/TextDecode.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

// Keeps a table of text styles, turns a style into a font for one layout at a time, and ties
// decode results to the frame slots that asked for them. Setting and measuring both go through
// TextLay, which resolves the style, gets a font from the font manager and hands over to
// FrameTextLayout. A decode request is held in two maps, by ticket and by frame and slot, which
// are filled and emptied together. Its result comes back through RequestDecoded, which turns it
// into a frame message. FrameTextStop cancels what is pending before it empties the maps and the
// table.
struct FrameTextStyleRec {
    uint32_t fontFlags;
    uint32_t color;
    uint32_t fontKey;
    uint32_t sizeKey;
};

constexpr FrameTextStyleRec TEXT_FALLBACK_STYLE = {0, 0xFFFFFFFF, 0, 0};
constexpr uint32_t TEXT_RECORD_LAYER = 6;

std::vector<FrameTextStyleRec> s_textStyles;
uint32_t s_textDefaultStyle;

// Pending decodes by ticket (the decoder's user word), and the ticket of
// each frame and slot.
struct FrameTextRequest {
    uint32_t frameId;
    uint32_t slot;
};
using FrameTextSlotKey = std::pair<uint32_t, uint32_t>;
std::unordered_map<uint32_t, FrameTextRequest> s_textRequests;
// Ordered by frame id first, so the slots of one frame are neighbours and FrameTextForget finds
// them with lower_bound.
std::map<FrameTextSlotKey, uint32_t> s_textSlots;
uint32_t s_textLastTicket;

uint32_t ColorAlpha(uint32_t color) {
    return color >> 24;
}

// The answer may refer into s_textStyles, and a later FrameSetTextStyle that grows the table would
// leave it dangling, so use it at once.
const FrameTextStyleRec& StyleLookUp(uint32_t style) {
    if (style == FRAME_TEXT_STYLE_DEFAULT)
        style = s_textDefaultStyle;
    if (s_textStyles.empty())
        return TEXT_FALLBACK_STYLE;
    // An index past the table takes the last style. With three styles, index 10 gives min(10, 2) +
    // 1 = 3, and the test in the loop lowers that to 2 before the first look. From there the
    // search goes down to a style whose alpha is not 0.
    for (uint32_t i = std::min<size_t>(style, s_textStyles.size() - 1) + 1; i-- > 0;) {
        if (ColorAlpha(s_textStyles[i].color))
            return s_textStyles[i];
    }
    ASSERTMSG(false, "s_styleData[style].color.a != 0");
    return TEXT_FALLBACK_STYLE;
}

// Resolves the style, lays out and lets the font go.
uint32_t TextLay(const FrameTextLayoutArgs& args, uint32_t style, uint32_t fontFlags, uint32_t color,
                 TFArray<CIGrModel*>* models) {
    const FrameTextStyleRec& record = StyleLookUp(style);
    // Alpha alone decides: 0x00FF0000 counts as no colour and yields to the style's.
    FrameTextFont font = {nullptr, 0, 0, ColorAlpha(color) ? color : record.color};
    uint32_t managerFlags = 0;
    FontMgrGetContext()->GetFont(record.fontKey, record.sizeKey, &font.font, &font.height, &managerFlags);
    // The flags of the style, the manager and the caller are merged before the reduction, so the
    // caller's do not take precedence: 0x01 from the style beats 0x08 from the call.
    font.flags = FrameTextReduceFontFlags(record.fontFlags | managerFlags | fontFlags);
    const uint32_t lines = font.font ? FrameTextLayout(args, font, models) : 0;
    GrFontRelease(font.font);
    return lines;
}

void RequestForget(uint32_t ticket) {
    const auto request = s_textRequests.find(ticket);
    if (request == s_textRequests.end())
        return;
    // The slot entry goes first because its key is read through the iterator that the next erase
    // invalidates.
    s_textSlots.erase({request->second.frameId, request->second.slot});
    s_textRequests.erase(request);
}

void RequestDecoded(uint32_t ticket, const char16_t* text) {
    const auto request = s_textRequests.find(ticket);
    if (request == s_textRequests.end())
        return;
    // A copy, since RequestForget erases the entry it comes from.
    const FrameTextRequest done = request->second;
    // Forgotten before the delivery, so a handler that asks for the same slot again starts a new
    // request instead of cancelling this finished one.
    RequestForget(ticket);
    if (CFrame* frame = FrameIdGet(done.frameId)) {
        FrameTextReadyMsg msg = {done.slot, text};
        FrameDeliver(frame, FRAME_MSG_TEXT_READY, &msg, nullptr);
    }
}

void RequestCancel(uint32_t ticket) {
    TextDecodeCancel(RequestDecoded, ticket);
    RequestForget(ticket);
}

// Counts on from the last ticket and may wrap past 0xFFFFFFFF to 0; a number still pending is
// skipped, as reusing it would overwrite that request.
uint32_t RequestNextTicket() {
    do
        ++s_textLastTicket;
    while (s_textRequests.contains(s_textLastTicket));
    return s_textLastTicket;
}

}  // namespace

void FrameTextStart(uint32_t defaultStyle) {
    s_textDefaultStyle = defaultStyle;
    FrameTextLayoutStart();
}

bool FrameTextIsDecoding() {
    return !s_textRequests.empty() || TextDecodeActiveCount();
}

void FrameTextStop() {
    // Tells just the decoder here; RequestCancel would erase from the map this loop is walking.
    for (const auto& [ticket, request] : s_textRequests)
        TextDecodeCancel(RequestDecoded, ticket);
    s_textRequests.clear();
    s_textSlots.clear();
    s_textStyles.clear();
    FrameTextLayoutStop();
}

void FrameTextForget(CFrame* frame) {
    const uint32_t id = frame->id;
    // Each cancel erases the slot entry and with it the iterator's target, so the search starts
    // again from the frame's lowest key until none is left.
    for (auto slot = s_textSlots.lower_bound({id, 0}); slot != s_textSlots.end() && slot->first.first == id;
         slot = s_textSlots.lower_bound({id, 0}))
        RequestCancel(slot->second);
}

void FrameSetTextStyle(uint32_t index, uint32_t fontFlags, uint32_t fontKey, uint32_t sizeKey, uint32_t color) {
    ASSERTMSG(ColorAlpha(color), "color.a != 0");
    ASSERTMSG(index < FRAME_TEXT_STYLE_LIMIT, "index < FRAME_TEXT_STYLE_LIMIT");
    if (!ColorAlpha(color) || index >= FRAME_TEXT_STYLE_LIMIT)
        return;
    // Setting index 5 in a table of two also creates 2 to 4 with the fallback style.
    if (index >= s_textStyles.size())
        s_textStyles.resize(index + 1, TEXT_FALLBACK_STYLE);
    s_textStyles[index] = {fontFlags, color, fontKey, sizeKey};
}

float FrameGetTextLineHeight(uint32_t style) {
    const FrameTextStyleRec& record = StyleLookUp(style);
    float height = 0;
    // Asks for the height alone, so there is no font to release afterwards.
    FontMgrGetContext()->GetFont(record.fontKey, record.sizeKey, nullptr, &height, nullptr);
    return height;
}

uint32_t FrameGetTextStyleColor(uint32_t style) {
    return StyleLookUp(style).color;
}

uint32_t FrameSetText(uint32_t frameId, const char16_t* text, uint32_t length, const FrameRect& rect,
                      uint32_t textFlags, uint32_t style, uint32_t fontFlags, uint32_t color,
                      const FrameTextParams* params, uint32_t layer) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    CFrame* frame = frameId && text && layer < FRAME_CONTENT_LAYERS ? FrameLookup(frameId) : nullptr;
    if (!frame)
        return 0;
    TFArray<CIGrModel*> models;
    TextLay({text, length, rect, textFlags, params}, style, fontFlags, color, &models);
    if (models.Count()) {
        FrameLayerAdd(frame, models.Count(), models.Ptr(), FRAME_LAYER_MODEL, 255, layer);
        FrameLogTextDrawn(frame, text, length);
    }
    // Counts models, not lines: a line whose model could not be built is missing here.
    return models.Count();
}

uint32_t FrameSetTextRecord(uint32_t frameId, const FrameTextRecord& record) {
    return FrameSetText(frameId, record.text, record.length, record.rect, record.textFlags,
                        FRAME_TEXT_STYLE_DEFAULT, record.fontFlags, 0, record.params, TEXT_RECORD_LAYER);
}

Vec2 FrameMeasureText(uint32_t frameId, const char16_t* text, uint32_t length, const FrameRect& rect,
                      uint32_t textFlags, uint32_t style, uint32_t fontFlags, const FrameTextParams* params) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    if (!frameId || !text)
        return {0, 0};
    // The flags and bounds pointer are changed in a copy, but the caller's chars, line data and
    // pen are still written through their pointers.
    FrameTextParams measure = params ? *params : FrameTextParams{};
    FrameRect local;
    if (!(measure.flags & FRAME_TEXT_PARAM_BOUNDS) || !measure.bounds) {
        measure.flags |= FRAME_TEXT_PARAM_BOUNDS;
        measure.bounds = &local;
    }
    // The line count must be tested first, because local holds a result only after a layout that
    // reached its end.
    if (!TextLay({text, length, rect, textFlags, &measure}, style, fontFlags, 0, nullptr))
        return {0, 0};
    return {measure.bounds->x1 - measure.bounds->x0, measure.bounds->y1 - measure.bounds->y0};
}

void FrameTextRequestDecode(uint32_t frameId, const char16_t* codedString, uint32_t slot) {
    ASSERTMSG(codedString, "string");
    CFrame* frame = codedString ? FrameLookup(frameId) : nullptr;
    if (!frame)
        return;
    // Only the newest request of a slot may complete.
    const auto pending = s_textSlots.find({frameId, slot});
    // Must run before the new ticket is stored: RequestForget erases by frame and slot and would
    // otherwise remove the new entry.
    if (pending != s_textSlots.end())
        RequestCancel(pending->second);
    const uint32_t ticket = RequestNextTicket();
    s_textRequests[ticket] = {frameId, slot};
    s_textSlots[{frameId, slot}] = ticket;
    // The result may come at once: the request is listed first.
    TextDecodeAsync(codedString, RequestDecoded, ticket);
}
