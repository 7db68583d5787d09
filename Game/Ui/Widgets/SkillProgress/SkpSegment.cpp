/*
 * Control messages and frame advances change one SkillProgressSegmentState, and each change
 * invalidates the frame; a paint then turns the state into a list of quads and draws them. The
 * free functions that build the picture need just a state and a rectangle, so a picture can be
 * computed without any frame. CSegmentPainter collects the background, strips and heads in call
 * order, and that order becomes their layers. At paint time a head that runs past its art is split
 * in two, and each quad is drawn with three textures: its own art and the style's two colour maps.
 */
#include "Game/Ui/Widgets/SkillProgress/SkpSegment.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Ui/Services/Art/UiArt.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by style, then by map A or B. Styles 0 and 2 share a pair but still differ on screen,
// because the painters below give style 0 another fill art and no fill fade.
constexpr uint32_t SEGMENT_COLOR_MAPS[SEGMENT_STYLES][2] = {
    {157191, 157192}, {157189, 157190}, {157191, 157192}, {157193, 157194}, {157195, 157196}, {157189, 157190},
};
// Serves both as a new segment's style and as the lookup's fallback, so it must stay below
// SEGMENT_STYLES.
constexpr uint32_t SEGMENT_DEFAULT_STYLE = 5;
constexpr SkillProgressSegmentRange SEGMENT_DEFAULT_RANGE = {0, 1, 1};

// The picture under construction over one rectangle.
class CSegmentPainter {
public:
    // The state is held by reference and must outlive the painter.
    CSegmentPainter(const SkillProgressSegmentState& state, const FrameRect& rect)
        : m_state(state), m_left(rect.x0), m_right(rect.x1), m_h(rect.y1 - rect.y0) {
        // Only the count is set; quads at or past it hold no meaningful values, so readers must
        // stop at count.
        m_picture.count = 0;
    }

    // A strip quad (background, fill, glow) from the left edge to the fill
    // point of the fraction.
    void Strip(uint32_t art, uint32_t blend, float fraction, float alpha) {
        const float p = FillPoint(fraction);
        // The background spans the whole rectangle, while the others run half a height past the
        // fill point, to the middle of the head's art.
        const float x1 = art == SEGMENT_ART_BACKGROUND ? m_right : p + m_h / 2;
        SkillProgressSegmentQuad& q = Add(art, blend, alpha, m_left, x1);
        // Shifts the art by the segment's place in the bar so neighbours join up: start 1 of total
        // 4 gives 0.25. A bar without a total gets no shift.
        const float offset = m_state.range.total > 0 ? m_state.range.start / m_state.range.total : 0;
        // One art width covers four heights. In a rectangle 100 to 300 wide and 40 high, filled to
        // 0.25, the strip ends at 170 and u runs from 0.25 to 70 / 160 + 0.25 = 0.6875.
        SetU(q, 0, m_left, m_h * 4, offset);
        SetU(q, 1, m_left, m_h * 4, 0);
        // Map B is pinned to the fill point: its 0 to 1 covers one height centred there, and u is
        // negative further left.
        SetU(q, 2, p - m_h / 2, m_h, 0);
    }
    // A head quad at the fill point of the fraction.
    void Head(uint32_t art, float fraction, float alpha) {
        const float p = FillPoint(fraction);
        const uint32_t blend = art == SEGMENT_ART_HEAD ? SEGMENT_BLEND_NORMAL : SEGMENT_BLEND_ADDITIVE;
        // The quad reaches beyond the rectangle's right edge by half a height, so that at fraction
        // 1 it is still one full height wide.
        SkillProgressSegmentQuad& q = Add(art, blend, alpha, p - m_h / 2, m_right + m_h / 2);
        SetU(q, 0, p - m_h / 2, m_h, 0);
        SetU(q, 1, m_left, m_h * 4, 0);
        // Map B is pinned to the segment's right end here, not to the moving fill point as in
        // Strip.
        SetU(q, 2, m_right - m_h / 2, m_h, 0);
    }
    void Heads(float fraction, float alphaNormal, float alphaAdditive) {
        Head(SEGMENT_ART_HEAD, fraction, alphaNormal);
        Head(SEGMENT_ART_HEAD_ADDITIVE, fraction, alphaAdditive);
    }
    // Squaring the opacity makes the background fade faster than the other layers: at 0.5 it is
    // drawn with 0.25.
    void Background() { Strip(SEGMENT_ART_BACKGROUND, SEGMENT_BLEND_NORMAL, 1, m_state.opacity * m_state.opacity); }
    const SkillProgressSegmentPicture& Picture() const { return m_picture; }

private:
    float FillPoint(float fraction) const { return m_left + fraction * (m_right - m_left); }
    SkillProgressSegmentQuad& Add(uint32_t art, uint32_t blend, float alpha, float x0, float x1) {
        // There is no bounds check: a mode may add at most SEGMENT_MAX_QUADS quads, and the finish
        // flash uses all seven. Raise that constant before adding a layer there.
        SkillProgressSegmentQuad& q = m_picture.quads[m_picture.count];
        q = {m_picture.count, art, blend, alpha, x0, x1, {}, {}};
        ++m_picture.count;
        return q;
    }
    // u = (x - origin) / scale + offset at both ends of the quad.
    static void SetU(SkillProgressSegmentQuad& q, uint32_t stage, float origin, float scale, float offset) {
        // A rectangle without height gives scale 0; u is then the plain offset instead of a
        // division by zero.
        q.u0[stage] = scale > 0 ? (q.x0 - origin) / scale + offset : offset;
        q.u1[stage] = scale > 0 ? (q.x1 - origin) / scale + offset : offset;
    }

    const SkillProgressSegmentState& m_state;
    float m_left, m_right, m_h;
    SkillProgressSegmentPicture m_picture;
};

void SegmentPaintRunning(const SkillProgressSegmentState& s, CSegmentPainter* painter) {
    const float f = SkillProgressSegmentFill(s);
    const float o = s.opacity;
    painter->Background();
    painter->Strip(s.style == 0 ? SEGMENT_ART_FILL_A : SEGMENT_ART_FILL_B, SEGMENT_BLEND_NORMAL, f, o);
    painter->Heads(f, o, o);
}

void SegmentPaintInterrupted(const SkillProgressSegmentState& s, CSegmentPainter* painter) {
    const float f = SkillProgressSegmentFill(s);
    const float o = s.opacity;
    // Two fades run at once: b dims the additive head, c the fill and the normal head. After 0.2
    // s, b is 0.5 and c about 0.29. For style 0, c stays 0, so its fill and normal head remain.
    const float b = std::min(1.0f, s.interruptedTime / SEGMENT_INTERRUPT_HEAD_FADE);
    const float c = s.style != 0 ? std::min(1.0f, s.interruptedTime / SEGMENT_INTERRUPT_FILL_FADE) : 0.0f;
    painter->Background();
    painter->Strip(s.style == 0 ? SEGMENT_ART_FILL_A : SEGMENT_ART_FILL_B, SEGMENT_BLEND_NORMAL, f, o * (1 - c));
    painter->Heads(f, o * (1 - c), o * (1 - b));
}

void SegmentPaintFinished(const SkillProgressSegmentState& s, CSegmentPainter* painter) {
    const float t = s.finishedTime;
    const float o = s.opacity;
    painter->Background();
    // Fill A and the glow rise over a full fill B while the heads vanish. At the end of the flash
    // the opacities equal those the next phase starts with, so nothing jumps.
    if (t < SEGMENT_FINISH_FLASH) {
        const float k = t / SEGMENT_FINISH_FLASH;
        painter->Strip(SEGMENT_ART_FILL_B, SEGMENT_BLEND_NORMAL, 1, o);
        painter->Strip(SEGMENT_ART_FILL_A, SEGMENT_BLEND_NORMAL, 1, o * k);
        painter->Strip(SEGMENT_ART_GLOW, SEGMENT_BLEND_NORMAL, 1, o * k);
        painter->Strip(SEGMENT_ART_GLOW, SEGMENT_BLEND_ADDITIVE, 1, o * k);
        painter->Heads(1, o * (1 - k), o * (1 - k));
    } else if (t < SEGMENT_FINISH_FLASH + SEGMENT_FINISH_GLOW_FADE) {
        const float a = (t - SEGMENT_FINISH_FLASH) / SEGMENT_FINISH_GLOW_FADE;
        // Eases out, quick at first and slow at the end: 0.75 s into the 1.5 s fade, a is 0.5 and
        // g is 0.75, leaving fill B and the glow at a quarter of the opacity.
        const float g = 1 - (1 - a) * (1 - a);
        painter->Strip(SEGMENT_ART_FILL_B, SEGMENT_BLEND_NORMAL, 1, o * (1 - g));
        painter->Strip(SEGMENT_ART_FILL_A, SEGMENT_BLEND_NORMAL, 1, o);
        painter->Strip(SEGMENT_ART_GLOW, SEGMENT_BLEND_NORMAL, 1, o * (1 - g));
        painter->Strip(SEGMENT_ART_GLOW, SEGMENT_BLEND_ADDITIVE, 1, o * (1 - g));
    } else {
        // Just the background and fill A remain, for as long as the segment stays finished.
        painter->Strip(SEGMENT_ART_FILL_A, SEGMENT_BLEND_NORMAL, 1, o);
    }
}

}  // namespace

void SkillProgressSegmentColorMaps(uint32_t style, uint32_t* colorMapA, uint32_t* colorMapB) {
    if (style >= SEGMENT_STYLES) {
        LogMsg(LOG_SEVERITY_ERROR, "Skill progress segment: style %u unknown; style %u shown", style,
               SEGMENT_DEFAULT_STYLE);
        style = SEGMENT_DEFAULT_STYLE;
    }
    *colorMapA = SEGMENT_COLOR_MAPS[style][0];
    *colorMapB = SEGMENT_COLOR_MAPS[style][1];
}

float SkillProgressSegmentFill(const SkillProgressSegmentState& state) {
    const float length = state.range.end - state.range.start;
    // Written as a negation so that a NaN length also counts as full, along with zero and reversed
    // ranges.
    if (!(length > 0))
        return 1;
    return std::clamp(state.runningTime / length, 0.0f, 1.0f);
}

SkillProgressSegmentPicture SkillProgressSegmentBuildPicture(const SkillProgressSegmentState& state,
                                                             const FrameRect& rect) {
    // The painter is local; the picture is returned by value and does not depend on it. An unknown
    // mode asserts and yields a picture with no quads.
    CSegmentPainter painter(state, rect);
    switch (state.mode) {
    case SEGMENT_MODE_WAITING: painter.Background(); break;
    case SEGMENT_MODE_RUNNING: SegmentPaintRunning(state, &painter); break;
    case SEGMENT_MODE_INTERRUPTED: SegmentPaintInterrupted(state, &painter); break;
    case SEGMENT_MODE_FINISHED: SegmentPaintFinished(state, &painter); break;
    default: ASSERTMSG(false, "No valid case for switch variable 'm_mode'"); break;
    }
    return painter.Picture();
}

uint32_t SkillProgressSegmentQuadColor(float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    // Alpha goes in the top byte, rounded to the nearest step: 0.5 gives 127.5, which rounds to
    // 128, or 0x80.
    return (uint32_t(std::lround(a * 255)) << 24) | 0x00FFFFFF;
}

namespace Ui::SkillProgress {

namespace {

class ISkillProgressSegment {
public:
    virtual const SkillProgressSegmentState& GetState() const = 0;

protected:
    // Protected and not virtual: a segment cannot be deleted through this interface, which only
    // serves to read its state.
    ~ISkillProgressSegment() = default;
};

class CSkillProgressSegment final : public TFrame<CSkillProgressSegment, ISkillProgressSegment> {
public:
    void OnCreate(const void*) { FrameSetCustomOpacity(ThisFrame(), true); }
    void OnMsg(TCtlMsg<FRAME_MSG_OPACITY>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            m_state.opacity = *static_cast<const float*>(param);
        // Without a parameter the old opacity is kept, but the frame is still repainted.
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const auto* advance = static_cast<const FrameAdvanceMsg*>(param);
        const float elapsed = advance ? advance->elapsed : 0;
        // One clock runs at a time and a waiting segment runs none. The running time stops on an
        // interruption, which holds the fill point where it was.
        if (m_state.mode == SEGMENT_MODE_INTERRUPTED)
            m_state.interruptedTime += elapsed;
        else if (m_state.mode == SEGMENT_MODE_FINISHED)
            m_state.finishedTime += elapsed;
        else if (m_state.mode == SEGMENT_MODE_RUNNING)
            m_state.runningTime += elapsed;
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (paint)
            Paint({paint->x0, paint->y0, paint->x1, paint->y1});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = SEGMENT_NATIVE_SIZE.x;
        msg->answer[1] = SEGMENT_NATIVE_SIZE.y;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        switch (hdr.msgId) {
        case SEGMENT_MSG_INTERRUPT:
            // Start and finish are accepted in every mode and restart their clock; an interruption
            // in another mode is ignored, so a repeated one does not restart the fade.
            if (m_state.mode == SEGMENT_MODE_RUNNING)
                SetMode(SEGMENT_MODE_INTERRUPTED, &m_state.interruptedTime);
            break;
        case SEGMENT_MSG_START: SetMode(SEGMENT_MODE_RUNNING, &m_state.runningTime); break;
        case SEGMENT_MSG_FINISH: SetMode(SEGMENT_MODE_FINISHED, &m_state.finishedTime); break;
        case SEGMENT_MSG_SET_RANGE:
            if (param)
                m_state.range = *static_cast<const SkillProgressSegmentRange*>(param);
            FrameInvalidate(ThisFrame());
            break;
        // A missing parameter becomes SEGMENT_STYLES, which SetStyle refuses with an error line,
        // leaving the style unchanged.
        case SEGMENT_MSG_SET_STYLE: SetStyle(param ? *static_cast<const uint32_t*>(param) : SEGMENT_STYLES); break;
        default: ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'"); break;
        }
    }

    const SkillProgressSegmentState& GetState() const override { return m_state; }

private:
    // The clock must be the one that belongs to the mode. The others keep their values, since the
    // interrupted picture still needs the running time.
    void SetMode(uint32_t mode, float* clock) {
        m_state.mode = mode;
        *clock = 0;
        FrameInvalidate(ThisFrame());
    }
    void SetStyle(uint32_t style) {
        if (style >= SEGMENT_STYLES) {
            LogMsg(LOG_SEVERITY_ERROR, "Skill progress segment: style %u refused", style);
            return;
        }
        m_state.style = style;
        FrameInvalidate(ThisFrame());
    }
    void Paint(const FrameRect& rect) const {
        uint32_t colorMapA = 0, colorMapB = 0;
        SkillProgressSegmentColorMaps(m_state.style, &colorMapA, &colorMapB);
        // The names stay in scope for the whole loop, as files holds the pointers they return.
        const CUiArtName mapA(colorMapA), mapB(colorMapB);
        const SkillProgressSegmentPicture picture = SkillProgressSegmentBuildPicture(m_state, rect);
        for (uint32_t i = 0; i < picture.count; ++i) {
            const SkillProgressSegmentQuad& q = picture.quads[i];
            const CUiArtName art(q.art);
            const char16_t* const files[3] = {art.Get(), mapA.Get(), mapB.Get()};
            const bool head = q.art == SEGMENT_ART_HEAD || q.art == SEGMENT_ART_HEAD_ADDITIVE;
            SkillProgressSegmentQuad parts[2] = {q};
            // Only heads are split. Strips may repeat their art past u 1, which lets it continue
            // along a wide bar. Both parts of a head share its layer.
            const uint32_t count = head ? SkillProgressSegmentClampHead(q, SEGMENT_ART_HEAD_SIZE.x, parts) : 1;
            for (uint32_t part = 0; part < count; ++part)
                DrawQuad(files, head ? SEGMENT_ART_HEAD_SIZE : SEGMENT_ART_STRIP, parts[part], rect);
        }
    }
    void DrawQuad(const char16_t* const files[3], Vec2 artSize, const SkillProgressSegmentQuad& q,
                  const FrameRect& rect) const {
        FrameContentParams params;
        params.Init();
        params.SetColor(SkillProgressSegmentQuadColor(q.alpha));
        for (uint32_t stage = 0; stage < 3; ++stage)
            params.SetTextureRect(stage, {q.u0[stage], 1, q.u1[stage], 0});
        UiArtDrawNamedQuad3(ThisFrame(), files, q.blend, artSize, params, {q.x0, rect.y0, q.x1, rect.y1}, q.layer);
    }

    // In field order: mode, style, range, the running, finished and interrupted clocks at 0, and
    // full opacity.
    SkillProgressSegmentState m_state = {SEGMENT_MODE_WAITING, SEGMENT_DEFAULT_STYLE, SEGMENT_DEFAULT_RANGE, 0, 0, 0, 1};
};

}  // namespace

}  // namespace Ui::SkillProgress

uint32_t SkillProgressSegmentClampHead(const SkillProgressSegmentQuad& head, float artWidth,
                                       SkillProgressSegmentQuad parts[2]) {
    // Set before the early return, so that the caller can draw parts[0] even when there is no
    // split.
    parts[0] = head;
    const float du = head.u1[0] - head.u0[0];
    if (du <= 0 || head.u1[0] <= 1 || head.u0[0] >= 1)
        return 1;
    // The x where the art's u reaches 1. A head from 130 to 320 with u from 0 to 4.75 splits at
    // 130 + 190 / 4.75 = 170.
    const float split = head.x0 + (1 - head.u0[0]) / du * (head.x1 - head.x0);
    // Interpolates from the untouched head, because the parts' own ends are being moved.
    const auto at = [&head](uint32_t stage, float x) {
        const float t = head.x1 > head.x0 ? (x - head.x0) / (head.x1 - head.x0) : 0;
        return head.u0[stage] + t * (head.u1[stage] - head.u0[stage]);
    };
    parts[1] = head;
    parts[0].x1 = split;
    parts[1].x0 = split;
    for (uint32_t stage = 0; stage < 3; ++stage)
        parts[0].u1[stage] = parts[1].u0[stage] = at(stage, split);
    // The last column's centre, so that filtering does not reach round to the first.
    const float lastColumn = artWidth > 0 ? 1 - 0.5f / artWidth : 1;
    // These replace what the loop wrote for the art stage: exactly 1 without rounding error, then
    // one constant column. For a 64 texel art that column is 1 - 0.5 / 64 = 0.9921875.
    parts[0].u1[0] = 1;
    parts[1].u0[0] = parts[1].u1[0] = lastColumn;
    return 2;
}

bool SkillProgressSegmentGetState(uint32_t frameId, SkillProgressSegmentState* state) {
    // The class is checked before the instance is fetched as a segment. On false, the caller's
    // state is left unwritten.
    if (!FrameIsValid(frameId) || !FrameHasClass(frameId, SkillProgressSegmentProc))
        return false;
    const auto* segment = CtlInstanceFromFrame<Ui::SkillProgress::ISkillProgressSegment>(frameId);
    if (segment)
        *state = segment->GetState();
    return segment != nullptr;
}

// This function's address is also the class identity that SkillProgressSegmentGetState compares,
// so segments must be created with it.
void SkillProgressSegmentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::SkillProgress::CSkillProgressSegment::FrameProc(hdr, param, out);
}
