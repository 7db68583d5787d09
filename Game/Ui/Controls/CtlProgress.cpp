/*
 * Two frame controls live here, a progress bar and a spinner, along with the functions that drive
 * the bar by sending it messages. A record of value, extra and max reaches the bar at creation or
 * by message and is turned into two fill widths for the frame's current size. Painting draws from
 * the current fill values, which either jump to those widths or, with the animate style, are moved
 * towards them on each advance message. A change of size computes the widths again from the stored
 * record. The spinner shares none of this: it keeps a cell number that a timer steps through a
 * strip of images.
 */
#include "Game/Ui/Controls/CtlProgress.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

constexpr uint32_t CTL_PROGRESS_LABEL_STYLES = CTL_PROGRESS_STYLE_LABEL_PERCENT | CTL_PROGRESS_STYLE_LABEL_VALUE;
constexpr uint32_t CTL_PROGRESS_LABEL_FRAME_STYLE = 16;
constexpr int32_t CTL_PROGRESS_LABEL_TEXT_STYLE = 6;
constexpr uint32_t CTL_PROGRESS_LABEL_COLOR = 0xFFFFFFFF;
constexpr uint32_t CTL_PROGRESS_LABEL_TEXT_FLAGS = 0x10;
constexpr unsigned CTL_PROGRESS_LABEL_CHARS = 64;

constexpr uint32_t CTL_PROGRESS_DEFAULT_BACKGROUND = 0xFF202020;
constexpr uint32_t CTL_PROGRESS_DEFAULT_EXTRA = 0xFFFFFFFF;
constexpr uint32_t CTL_PROGRESS_DEFAULT_BAR = 0xFFFFFF00;
constexpr float CTL_PROGRESS_SMOOTH_TIME = 2.0f;
constexpr float CTL_PROGRESS_SNAP = 0.001f;

constexpr Vec2 CTL_PROGRESS_BAR_ART = {1024, 32};
// The part of the bar's image that is laid over the frame. Its rows 8 to 25 make 17, the same as
// the greatest native height, so at that height the art is not scaled vertically and the rest of
// the image reaches past the frame above and below.
constexpr FrameRect CTL_PROGRESS_BAR_IN_ART = {0, 8, 1024, 25};
constexpr Vec2 CTL_PROGRESS_EDGE_ART = {16, 32};
constexpr FrameRect CTL_PROGRESS_CAP_IN_ART = {0, 11, 8, 22};
// Half the 16 columns of the edge images; it is both the distance from a fill's end to the rim of
// its soft end and the width of the cap's part that is fitted to the frame.
constexpr float CTL_PROGRESS_EDGE_HALF = 8;
constexpr Vec2 CTL_PROGRESS_EDGES_ART = {512, 16};
constexpr uint32_t CTL_PROGRESS_EDGES_COLOR = 0xFF000000;
constexpr float CTL_PROGRESS_MAX_WIDTH = 1024;
constexpr float CTL_PROGRESS_MAX_HEIGHT = 17;

constexpr uint32_t CTL_PROGRESS_SHADER_PLAIN = 1;
constexpr uint32_t CTL_PROGRESS_SHADER_CAP = 3;
constexpr uint32_t CTL_PROGRESS_SHADER_EDGES = 5;
constexpr uint32_t CTL_PROGRESS_SHADER_MASKED = 24;

// The numbers run from back to front. The extra fill reaches to value plus extra and so covers the
// bar's stretch too; the bar has to lie above it, leaving just the part beyond the bar to be seen.
enum : uint32_t {
    CTL_PROGRESS_LAYER_BACKGROUND = 0,
    CTL_PROGRESS_LAYER_EXTRA = 1,
    CTL_PROGRESS_LAYER_EXTRA_CAP = 2,
    CTL_PROGRESS_LAYER_BAR = 3,
    CTL_PROGRESS_LAYER_BAR_CAP = 4,
    CTL_PROGRESS_LAYER_EDGES = 5,
    CTL_PROGRESS_LAYER_TICKS = 6,
};

// The fill's texture rectangle for the part [x0, x1] of the bar's image
// rectangle (texture coordinates across the whole image).
FrameRect CtlProgressFillUv(const FrameRect& image, float x0, float x1) {
    // The caller must rule out an image without width, as it is the divisor here. For an image
    // from 100 to 300, the part from 150 to 200 gives 0.25 to 0.5.
    const float width = image.x1 - image.x0;
    return {(x0 - image.x0) / width, 0, (x1 - image.x0) / width, 1};
}

// Keeps the last record, the colours and two damped fills, one for the value and one for value
// plus extra. Fill values are distances from the frame's left edge, not ratios, so they depend on
// the width.
class CCtlProgress final : public TCtlInstance<CCtlProgress> {
public:
    void OnCreate(const CtlProgressRecord* record) {
        const uint32_t self = ThisFrame();
        m_barFill.smoothTime = CTL_PROGRESS_SMOOTH_TIME;
        m_extraFill.smoothTime = CTL_PROGRESS_SMOOTH_TIME;
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        // The label has to exist before the first record is set, because setting a record writes
        // the label's text and asserts that the label is there.
        if (FrameTestStyles(self, CTL_PROGRESS_LABEL_STYLES))
            CreateLabel();
        if (record)
            Set(*record);
    }

    // Draws from back to front: background, extra fill with its cap, bar with its cap, edges,
    // ticks. Positions come from the fills' current values, so an animated bar is painted
    // somewhere between its old and new record.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect frame = {paint->x0, paint->y0, paint->x1, paint->y1};
        const FrameRect background = UiImageRectForSubRect(frame, CTL_PROGRESS_BAR_ART, CTL_PROGRESS_BAR_IN_ART);
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        params.SetColor(m_background);
        UiArtDrawQuad(self, CTL_PROGRESS_ART_BACKGROUND, CTL_PROGRESS_SHADER_PLAIN, CTL_PROGRESS_BAR_ART, params,
                      background, CTL_PROGRESS_LAYER_BACKGROUND);
        if (FrameTestStyles(self, CTL_PROGRESS_STYLE_EXTRA)) {
            DrawFill(background, frame.x0 + m_extraFill.value, m_extraColor, CTL_PROGRESS_LAYER_EXTRA);
            // Whether a cap is drawn depends on the record, not on the gliding fill. Its left side
            // is 8 before the fill's end, which centres the 16 wide glow there. Value plus extra
            // may exceed max, so the left side is also held to 8 before the image's end: on a
            // width of 200 from 0, a fill at 260 gives 192 instead of 252.
            if (m_record.extra)
                DrawCap(frame, std::min(background.x1 - CTL_PROGRESS_EDGE_HALF,
                                        std::max(frame.x0 + m_extraFill.value - CTL_PROGRESS_EDGE_HALF, background.x0)),
                        m_extraColor, CTL_PROGRESS_LAYER_EXTRA_CAP);
        }
        DrawFill(background, frame.x0 + m_barFill.value, m_barColor, CTL_PROGRESS_LAYER_BAR);
        if (m_record.value)
            DrawCap(frame, std::max(frame.x0 + m_barFill.value - CTL_PROGRESS_EDGE_HALF, background.x0), m_barColor,
                    CTL_PROGRESS_LAYER_BAR_CAP);
        UiArtDrawTiledTopAndBottom(self, CTL_PROGRESS_ART_EDGES, CTL_PROGRESS_SHADER_EDGES, CTL_PROGRESS_EDGES_ART,
                                   frame, CTL_PROGRESS_LAYER_EDGES, CTL_PROGRESS_EDGES_COLOR);
        DrawTicks(frame, background);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The width comes from the message. Once a record is set, an animated bar glides to its
        // new widths after a resize, while other bars jump.
        UpdateTargets(sized->width);
        if (const uint32_t label = GetChildFrame(CTL_PROGRESS_CHILD_LABEL)) {
            FrameRect margins = {0, 0, 0, 0};
            FrameSetMargins(label, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The answer is 1024 by 17 at most and shrinks to whatever limits the message gives.
        msg->answer[0] = std::min(CTL_PROGRESS_MAX_WIDTH, msg->maxWidth);
        msg->answer[1] = std::min(CTL_PROGRESS_MAX_HEIGHT, msg->maxHeight);
    }

    // Only an animated bar glides; a fill within a thousandth snaps.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        // Without the style the fills were already put on their targets when these were set, so
        // there is nothing left to move.
        if (!FrameTestStyles(ThisFrame(), CTL_PROGRESS_STYLE_ANIMATE))
            return;
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Both steps run into their own variables before the test. Written directly into the
        // condition, the second would be skipped whenever the first had moved, and the extra fill
        // would stand still meanwhile.
        const bool barMoved = UiSmoothDampStep(&m_barFill, dt, CTL_PROGRESS_SNAP);
        const bool extraMoved = UiSmoothDampStep(&m_extraFill, dt, CTL_PROGRESS_SNAP);
        if (barMoved || extraMoved)
            FrameInvalidate(ThisFrame());
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
        case CTL_PROGRESS_MSG_HAS_VALUE:
            ASSERTMSG(out, "val");
            // A record of 0 out of 100 counts as having a value, since max alone is enough; a
            // record with nothing but extra does not.
            if (out)
                *static_cast<uint32_t*>(out) = m_record.value || m_record.max ? 1 : 0;
            break;
        case CTL_PROGRESS_MSG_GET_RATIO:
            ASSERTMSG(out, "ratio");
            // The ratio is taken from the record, so it gives the final state even while the fill
            // is still gliding.
            if (out)
                *static_cast<float*>(out) = Ratio();
            break;
        case CTL_PROGRESS_MSG_SET:
            if (param)
                Set(*static_cast<const CtlProgressRecord*>(param));
            break;
        case CTL_PROGRESS_MSG_SET_COLORS:
            if (param)
                SetColors(*static_cast<const CtlProgressColors*>(param));
            break;
        case CTL_PROGRESS_MSG_SET_TICK_COUNT:
            if (param)
                m_tickCount = *static_cast<const uint32_t*>(param);
            FrameInvalidate(ThisFrame());
            break;
        case CTL_PROGRESS_MSG_SET_SMOOTH_TIME:
            // One time serves both fills. No repaint is asked for, because the change shows only
            // in how later advances move them.
            if (param)
                m_barFill.smoothTime = m_extraFill.smoothTime = *static_cast<const float*>(param);
            break;
        default: break;
        }
    }

private:
    void CreateLabel() {
        const uint32_t label = FrameCreate(ThisFrame(), CTL_PROGRESS_LABEL_FRAME_STYLE, CTL_PROGRESS_CHILD_LABEL,
                                           CtlTextFrameProc, nullptr);
        // If the label gives no text interface, its frame stays as it was created and the styling
        // is skipped.
        ICtlText* text = CtlInstanceFromFrame<ICtlText>(label);
        if (!text)
            return;
        text->SetStyle(CTL_PROGRESS_LABEL_TEXT_STYLE);
        text->SetTextColor(CTL_PROGRESS_LABEL_COLOR);
        text->SetTextFlags(CTL_PROGRESS_LABEL_TEXT_FLAGS);
    }

    float Ratio() const {
        // A max of zero means an empty bar; leaving here also avoids dividing by zero.
        if (!m_record.max)
            return 0;
        return std::clamp(float(m_record.value) / float(m_record.max), 0.0f, 1.0f);
    }

    void Set(const CtlProgressRecord& record) {
        // The first record has to write the label even if its value and max are both 0 and thus
        // equal to the initial ones. A change of extra alone leaves the label untouched, since the
        // text does not contain it.
        const bool labelChanged = record.value != m_record.value || record.max != m_record.max || !m_set;
        // The record is stored before the label and the targets are updated, because both read it
        // from the member.
        m_record = record;
        if (labelChanged)
            UpdateLabel();
        UpdateTargets(FrameGetSize(ThisFrame()).x);
        // This must come after the targets are updated: while the flag is still false the fills
        // jump, so the first record appears at once instead of growing from zero.
        m_set = true;
        FrameInvalidate(ThisFrame());
    }

    // The label's text: "value / max", or the whole percent (in 64 bits: a
    // value past 42,949,672 would wrap in 32), or nothing for an empty bar.
    void UpdateLabel() const {
        const uint32_t self = ThisFrame();
        if (!FrameTestStyles(self, CTL_PROGRESS_LABEL_STYLES))
            return;
        // The buffer starts as an empty text, which is what the label gets when max is 0. The
        // longest case, two numbers of ten digits with the separator, needs 23 characters.
        char16_t text[CTL_PROGRESS_LABEL_CHARS] = {};
        // With both label styles set, the value form wins. The percent form rounds down and has no
        // upper limit: 2 of 3 gives 66%, and 150 of 100 gives 150%.
        if (m_record.max && FrameTestStyles(self, CTL_PROGRESS_STYLE_LABEL_VALUE))
            StrPrintf(text, CTL_PROGRESS_LABEL_CHARS, u"%u / %u", m_record.value, m_record.max);
        else if (m_record.max)
            StrPrintf(text, CTL_PROGRESS_LABEL_CHARS, u"%u%%",
                      unsigned(uint64_t(m_record.value) * 100 / m_record.max));
        const uint32_t label = GetChildFrame(CTL_PROGRESS_CHILD_LABEL);
        ASSERTMSG(label, "textFrameId");
        if (label)
            CtlTextSetRawText(label, text);
    }

    // Before the first value, or without the animation, the fills jump to
    // their targets.
    void UpdateTargets(float width) {
        const bool jump = !m_set || !FrameTestStyles(ThisFrame(), CTL_PROGRESS_STYLE_ANIMATE);
        const CtlProgressFills fills = CtlProgressFillTargets(m_record, width);
        SetTarget(&m_barFill, fills.bar, jump);
        SetTarget(&m_extraFill, fills.extra, jump);
    }

    static void SetTarget(MathSmoothDampState* fill, float target, bool jump) {
        fill->target = target;
        // A jump also clears the velocity, or speed left from an earlier glide would carry the
        // fill off its target. Without a jump, value and velocity stay, so a new target bends the
        // motion smoothly.
        if (jump) {
            fill->value = target;
            fill->velocity = 0;
        }
    }

    // The background colour is also the colour of the ticks, so both change together.
    void SetColors(const CtlProgressColors& colors) {
        m_background = colors.background;
        m_barColor = colors.bar;
        m_extraColor = colors.extra;
        // A bar without a label style has no label to colour.
        if (const uint32_t labelFrame = GetChildFrame(CTL_PROGRESS_CHILD_LABEL)) {
            if (ICtlText* label = CtlInstanceFromFrame<ICtlText>(labelFrame))
                label->SetTextColor(colors.label);
        }
        FrameInvalidate(ThisFrame());
    }

    // The fill up to x: the image's whole rows left of the soft end, then
    // the soft end (the edge mask's 16 columns centred on x) over the
    // image's rows there; nothing of the fill lies right of it. The whole
    // part reaches a pixel under the soft end (opaque over opaque), so the
    // two quads' snapped edges leave no seam.
    void DrawFill(const FrameRect& image, float x, uint32_t color, uint32_t layer) const {
        // An image without width is left out before any division by it; written this way, the test
        // also turns away coordinates that are not numbers.
        if (!(image.x1 > image.x0))
            return;
        // Both ends are held inside the image. For an image from 0 to 200 and x at 100, the soft
        // end runs from 92 to 108 and the whole part from 0 to 93. With x at 4 it runs from 0 to
        // 12 and there is no whole part.
        const float softStart = std::clamp(x - CTL_PROGRESS_EDGE_HALF, image.x0, image.x1);
        const float softEnd = std::clamp(x + CTL_PROGRESS_EDGE_HALF, image.x0, image.x1);
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        if (softStart > image.x0) {
            // The overlap must not pass the soft end. When x lies far to the right, both soft ends
            // meet at the image's end, so the whole part stops exactly there and no soft quad
            // follows.
            const float wholeEnd = std::min(softStart + 1, softEnd);
            params.SetTextureRect(0, CtlProgressFillUv(image, image.x0, wholeEnd));
            UiArtDrawQuad(ThisFrame(), CTL_PROGRESS_ART_FILL, CTL_PROGRESS_SHADER_PLAIN, CTL_PROGRESS_BAR_ART, params,
                          {image.x0, image.y0, wholeEnd, image.y1}, layer);
        }
        if (softEnd > softStart) {
            const float edgeLeft = x - CTL_PROGRESS_EDGE_HALF;
            const float edgeWidth = 2 * CTL_PROGRESS_EDGE_HALF;
            params.SetTextureRect(0, CtlProgressFillUv(image, softStart, softEnd));
            // The second texture is the edge mask, measured from its unclamped left side so that
            // it is cut and not squeezed at the image's borders. With x at 4 the mask starts at
            // -4, so the part from 0 to 12 uses 0.25 to 1 of it.
            params.SetTextureRect(1, {(softStart - edgeLeft) / edgeWidth, 0, (softEnd - edgeLeft) / edgeWidth, 1});
            UiArtDrawQuad2(ThisFrame(), CTL_PROGRESS_ART_FILL, CTL_PROGRESS_ART_FILL_EDGE, CTL_PROGRESS_SHADER_MASKED,
                           CTL_PROGRESS_BAR_ART, params, {softStart, image.y0, softEnd, image.y1}, layer);
        }
    }

    // The glow at a fill's end: 16 wide from left, its art rows 11 to 22
    // over the frame's height.
    void DrawCap(const FrameRect& frame, float left, uint32_t color, uint32_t layer) const {
        // Only the left 8 columns are fitted to this rectangle; the whole image that results from
        // it is twice as wide, which is where the 16 comes from.
        const FrameRect shown = {left, frame.y0, left + CTL_PROGRESS_EDGE_HALF, frame.y1};
        FrameContentParams params;
        params.Init();
        params.SetColor(color);
        UiArtDrawQuad(ThisFrame(), CTL_PROGRESS_ART_CAP, CTL_PROGRESS_SHADER_CAP, CTL_PROGRESS_EDGE_ART, params,
                      UiImageRectForSubRect(shown, CTL_PROGRESS_EDGE_ART, CTL_PROGRESS_CAP_IN_ART), layer);
    }

    void DrawTicks(const FrameRect& frame, const FrameRect& background) const {
        FrameContentParams params;
        params.Init();
        params.SetColor(m_background);
        const float width = frame.x1 - frame.x0;
        for (uint32_t k = 1; k <= m_tickCount; ++k) {
            // The ticks split the frame into one part more than there are ticks: 3 ticks on a
            // width of 200 stand at 50, 100 and 150 from the left edge. With a count of 0 the loop
            // does not run, and neither end of the frame gets a tick.
            const float centre = frame.x0 + float(k) * width / float(m_tickCount + 1);
            const FrameRect tick = {centre - CTL_PROGRESS_EDGE_HALF, background.y0, centre + CTL_PROGRESS_EDGE_HALF,
                                    background.y1};
            UiArtDrawQuad(ThisFrame(), CTL_PROGRESS_ART_TICK, CTL_PROGRESS_SHADER_PLAIN, CTL_PROGRESS_EDGE_ART,
                          params, tick, CTL_PROGRESS_LAYER_TICKS);
        }
    }

    CtlProgressRecord m_record = {};
    uint32_t m_background = CTL_PROGRESS_DEFAULT_BACKGROUND;
    uint32_t m_extraColor = CTL_PROGRESS_DEFAULT_EXTRA;
    uint32_t m_barColor = CTL_PROGRESS_DEFAULT_BAR;
    uint32_t m_tickCount = 0;
    MathSmoothDampState m_barFill = {};
    MathSmoothDampState m_extraFill = {};
    // False until the first record is set; until then target changes are jumps, and the next
    // record writes the label whatever it holds.
    bool m_set = false;
};

// Has to stay a power of two, because the step wraps by masking with this number less one. It also
// has to match the strip, where 8 cells of 64 make the width of 512.
constexpr uint32_t CTL_SPINNER_CELLS = 8;
constexpr uint32_t CTL_SPINNER_TIMER = 0;
constexpr float CTL_SPINNER_STEP_SECONDS = 0.1f;
constexpr float CTL_SPINNER_CELL = 64;
constexpr Vec2 CTL_SPINNER_ATLAS = {512, 64};
constexpr Vec2 CTL_SPINNER_BACK_ART = {64, 64};
constexpr uint32_t CTL_SPINNER_BACK_COLOR = 0x80000000;

// Runs on its timer from creation on and takes no values from outside; the cell number is its
// whole state.
class CCtlProgressSpinner final : public TCtlInstance<CCtlProgressSpinner> {
public:
    // The delay of zero brings the first step without the usual wait; the timer handler sets the
    // regular pace from then on.
    void OnCreate(const void*) { FrameSetTimer(ThisFrame(), CTL_SPINNER_TIMER, 0); }

    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void*, void*) {
        // After cell 7 the mask brings the number back to 0, as 8 & 7 is 0.
        m_cell = (m_cell + 1) & (CTL_SPINNER_CELLS - 1);
        FrameInvalidate(ThisFrame());
        // The handler sets the timer again for each next step, so the spinning would end without
        // this line. At 0.1 seconds a step, eight cells take about 0.8 seconds.
        FrameSetTimer(ThisFrame(), CTL_SPINNER_TIMER, CTL_SPINNER_STEP_SECONDS);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        FrameContentParams params;
        params.Init();
        if (FrameTestStyles(self, CTL_PROGRESS_SPINNER_STYLE_BACKDROP)) {
            params.SetColor(CTL_SPINNER_BACK_COLOR);
            UiArtDrawQuad(self, CTL_PROGRESS_ART_SPINNER_BACK, CTL_PROGRESS_SHADER_PLAIN, CTL_SPINNER_BACK_ART, params,
                          {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
            // The same parameters are used for the spinner's image, which would otherwise be drawn
            // in the backdrop's colour.
            params.SetColor(0xFFFFFFFF);
        }
        const Vec2 centre = {(paint->x0 + paint->x1) / 2, (paint->y0 + paint->y1) / 2};
        const float half = CTL_SPINNER_CELL / 2;
        // Set after the backdrop is drawn, so that the cell's cut-out does not apply to it. Cell 2
        // covers 128 to 192 of the 512 wide strip, which is 0.25 to 0.375.
        params.SetTextureRectAll(UiAtlasCellUv(m_cell, CTL_SPINNER_ATLAS, {CTL_SPINNER_CELL, CTL_SPINNER_CELL}));
        // The cell keeps its size of 64 in the middle of the frame, whatever the frame's size,
        // while the backdrop stretches over the whole frame.
        UiArtDrawQuad(self, CTL_PROGRESS_ART_SPINNER, CTL_PROGRESS_SHADER_PLAIN, CTL_SPINNER_ATLAS, params,
                      {centre.x - half, centre.y - half, centre.x + half, centre.y + half}, 1);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CTL_SPINNER_CELL;
        msg->answer[1] = CTL_SPINNER_CELL;
    }

private:
    uint32_t m_cell = 0;
};

}  // namespace

// Works in doubles, so 32-bit counts stay exact and value plus extra cannot wrap. With a width of
// 200 and a record of value 30, extra 20 and max 100, the results are 60 and 100. They are not
// limited to the width; drawing cuts them to the image.
CtlProgressFills CtlProgressFillTargets(const CtlProgressRecord& record, float width) {
    if (!record.max)
        return {0, 0};
    const double max = record.max;
    return {float(double(width) * record.value / max),
            float(double(width) * (double(record.value) + record.extra) / max)};
}

// The first three colours repeat the defaults the bar starts with, and the last is the label's
// white, so the two places have to be changed together.
void CtlProgressColorsInit(CtlProgressColors* colors) {
    *colors = {0xFF202020, 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFFFFF};
}

void CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlProgress>::FrameProc(hdr, param, out);
}

void CtlProgressSpinnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlProgressSpinner>::FrameProc(hdr, param, out);
}

void CtlProgressSet(uint32_t frameId, const CtlProgressRecord& record) {
    // The cast only fits the message's parameter type. The bar reads the record and keeps its own
    // copy, so a temporary is fine.
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET, const_cast<CtlProgressRecord*>(&record), nullptr);
}

void CtlProgressSetValue(uint32_t frameId, uint32_t value, uint32_t max) {
    // The extra part is set to 0, so one given earlier is lost.
    CtlProgressSet(frameId, {value, 0, max});
}

void CtlProgressSetRatio(uint32_t frameId, float ratio) {
    ASSERTMSG(0.0f <= ratio && ratio <= 1.0f, "0.0f <= ratio && ratio <= 1.0f");
    // A ratio out of range is asserted and then still brought into 0 to 1. A value that is not a
    // number fails the comparison and becomes 0.
    const float clamped = ratio > 0 ? std::min(ratio, 1.0f) : 0.0f;
    // The ratio is kept in whole hundredths: 0.256 is stored as 26 of 100, reads back as 0.26 and
    // shows as 26% on a percent label.
    CtlProgressSetValue(frameId, MathRoundToUnsigned(clamped * 100), 100);
}

void CtlProgressSetColors(uint32_t frameId, const CtlProgressColors& colors) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_COLORS, const_cast<CtlProgressColors*>(&colors), nullptr);
}

float CtlProgressGetRatio(uint32_t frameId) {
    // Stays 0 when no bar answers the message, so the result is defined in that case too.
    float ratio = 0;
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_GET_RATIO, nullptr, &ratio);
    return ratio;
}

void CtlProgressSetTickCount(uint32_t frameId, uint32_t count) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_TICK_COUNT, &count, nullptr);
}

void CtlProgressSetSmoothTime(uint32_t frameId, float seconds) {
    // This has a visible effect only on a bar with the animate style, as the others never glide.
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_SMOOTH_TIME, &seconds, nullptr);
}
