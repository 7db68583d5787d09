// The game's slider: the toolkit slider's metrics, the hover, press and
// disabled fractions, and the track and thumb art.

#include "Game/Ui/Controls/CtlSliderSkin.h"

#include "Engine/Frame/FrameContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Controls/CtlClass.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

constexpr Vec2 CTL_SLIDER_SKIN_BODY_ART = {CTL_SLIDER_SKIN_BODY_ART_LENGTH, CTL_SLIDER_SKIN_BODY_THICKNESS};
constexpr Vec2 CTL_SLIDER_SKIN_VERTICAL_BODY_ART = {CTL_SLIDER_SKIN_BODY_ART_LENGTH, CTL_SLIDER_SKIN_BODY_ART_LENGTH};
constexpr Vec2 CTL_SLIDER_SKIN_END_ART = {CTL_SLIDER_SKIN_END_SIZE, CTL_SLIDER_SKIN_END_SIZE};
constexpr Vec2 CTL_SLIDER_SKIN_THUMB_ART = {CTL_SLIDER_SKIN_THUMB_SIZE, CTL_SLIDER_SKIN_THUMB_SIZE};
constexpr FrameRect CTL_SLIDER_SKIN_WHOLE = {0, 0, 1, 1};
constexpr FrameRect CTL_SLIDER_SKIN_MIRRORED = {1, 0, 0, 1};

// The body is cut to the part while its texture keeps its scale. A body half as long as the art
// gets u from 0.25 to 0.75, and one of the full art length gets 0 to 1. The end caps are placed
// outside the body, the low one with the end art mirrored.
CtlSliderSkinTrack CtlSliderSkinHorizontal(const FrameRect& part) {
    const float cx = (part.x0 + part.x1) / 2, cy = (part.y0 + part.y1) / 2;
    const float half = CTL_SLIDER_SKIN_BODY_THICKNESS / 2, end = CTL_SLIDER_SKIN_END_SIZE;
    // A part too short for the insets leaves an empty body at its centre.
    const float x0 = std::min(part.x0 + CTL_SLIDER_SKIN_BODY_INSET, cx);
    // Clamping both ends to the centre keeps x0 from passing x1, so the caps meet there instead of
    // crossing.
    const float x1 = std::max(part.x1 - CTL_SLIDER_SKIN_BODY_INSET, cx);
    // The strip's centre on the part's: its texture is cropped to the body.
    const float start = cx - CTL_SLIDER_SKIN_BODY_ART_LENGTH / 2;
    const float length = CTL_SLIDER_SKIN_BODY_ART_LENGTH;
    return {
        {{x0, cy - half, x1, cy + half}, {(x0 - start) / length, 0, (x1 - start) / length, 1},
         CTL_SLIDER_SKIN_ART_BODY, CTL_SLIDER_SKIN_BODY_ART, 0},
        {{x0 - end, cy - half, x0, cy + half}, CTL_SLIDER_SKIN_MIRRORED, CTL_SLIDER_SKIN_ART_END,
         CTL_SLIDER_SKIN_END_ART, 0},
        {{x1, cy - half, x1 + end, cy + half}, CTL_SLIDER_SKIN_WHOLE, CTL_SLIDER_SKIN_ART_END,
         CTL_SLIDER_SKIN_END_ART, 0},
    };
}

// Unlike the horizontal track, the body is inset by exactly the cap size, so on a part long enough
// the caps finish flush with the part's edges.
CtlSliderSkinTrack CtlSliderSkinVertical(const FrameRect& part) {
    const float cx = (part.x0 + part.x1) / 2, cy = (part.y0 + part.y1) / 2;
    const float half = CTL_SLIDER_SKIN_BODY_THICKNESS / 2, end = CTL_SLIDER_SKIN_END_SIZE;
    const float y0 = std::min(part.y0 + end, cy), y1 = std::max(part.y1 - end, cy);
    // The art's middle column, repeated every art length along the body.
    const float length = CTL_SLIDER_SKIN_BODY_ART_LENGTH;
    // If the thickness were a quarter of the art length, u would run from 0.375 to 0.625. The v
    // range is body height over art length, so a body twice that length ends at v = 2 and shows
    // the art twice.
    const float u0 = (length - CTL_SLIDER_SKIN_BODY_THICKNESS) / 2 / length;
    const float u1 = (length + CTL_SLIDER_SKIN_BODY_THICKNESS) / 2 / length;
    // The end art caps the right end of a horizontal track: turned a
    // quarter to cap the top, three quarters to cap the bottom.
    return {
        {{cx - half, y0, cx + half, y1}, {u0, 0, u1, (y1 - y0) / length}, CTL_SLIDER_SKIN_ART_VERTICAL_BODY,
         CTL_SLIDER_SKIN_VERTICAL_BODY_ART, 0},
        {{cx - half, y0 - end, cx + half, y0}, CTL_SLIDER_SKIN_WHOLE, CTL_SLIDER_SKIN_ART_END,
         CTL_SLIDER_SKIN_END_ART, -MATH_HALF_PI},
        {{cx - half, y1, cx + half, y1 + end}, CTL_SLIDER_SKIN_WHOLE, CTL_SLIDER_SKIN_ART_END,
         CTL_SLIDER_SKIN_END_ART, MATH_HALF_PI},
    };
}

}  // namespace

CtlSliderSkinTrack CtlSliderSkinTrackQuads(const FrameRect& part, bool vertical) {
    return vertical ? CtlSliderSkinVertical(part) : CtlSliderSkinHorizontal(part);
}

// The thumb keeps its fixed size around the part's centre, whatever the size of the part.
CtlSliderSkinQuad CtlSliderSkinThumbQuad(const FrameRect& part) {
    const float cx = (part.x0 + part.x1) / 2, cy = (part.y0 + part.y1) / 2;
    const float half = CTL_SLIDER_SKIN_THUMB_SIZE / 2;
    return {{cx - half, cy - half, cx + half, cy + half}, CTL_SLIDER_SKIN_WHOLE, CTL_SLIDER_SKIN_ART_THUMB,
            CTL_SLIDER_SKIN_THUMB_ART, 0};
}

void CtlSliderSkin::OnCreate(const void*) {
    // Value and target are set together, so a slider created disabled starts out fully disabled
    // instead of fading there from 0.
    m_disabled.value = m_disabled.target = FrameIsEnabled(ThisFrame()) ? 0.0f : 1.0f;
}

// Only the press target changes here; the advance handler moves the value. Other notifications
// leave the target as it is.
void CtlSliderSkin::OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void*) {
    // The notification goes on to the parent whatever it is.
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    if (msg->notifyId == CTL_SLIDER_NOTIFY_PRESSED)
        m_pressed.target = 1;
    else if (msg->notifyId == CTL_SLIDER_NOTIFY_RELEASED)
        m_pressed.target = 0;
}

// Targets for disabled and hover are read afresh from the frame, while the press target stays as
// the last press or release notification left it. All three values are then damped by the elapsed
// time.
void CtlSliderSkin::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
    if (!msg)
        return;
    const uint32_t id = ThisFrame();
    // PaintPart also tests this smooth time to decide whether to snap the disabled fraction.
    m_disabled.smoothTime = CTL_SLIDER_SKIN_DISABLE_SECONDS;
    m_disabled.target = FrameIsEnabled(id) ? 0.0f : 1.0f;
    m_hover.target = FrameIsMouseOver(id) ? 1.0f : 0.0f;
    MathSmoothDamp(&m_disabled, msg->elapsed);
    MathSmoothDamp(&m_hover, msg->elapsed);
    MathSmoothDamp(&m_pressed, msg->elapsed);
    // Painting reads the damped values, so a repaint is asked for on each advance, even when they
    // have settled.
    FrameInvalidate(id);
}

void CtlSliderSkin::PaintPart(const FramePaintPartMsg& part, uint32_t style) {
    const uint32_t id = ThisFrame();
    // While no smooth time is set there is no fade to follow, so the fraction is taken straight
    // from the frame's enabled state.
    if (m_disabled.smoothTime <= 0)
        m_disabled.value = m_disabled.target = FrameIsEnabled(id) ? 0.0f : 1.0f;
    const FrameRect rect = {part.x0, part.y0, part.x1, part.y1};
    const Ui::IMaterialCache* cache = UiMaterialCache();
    if (part.kind == CTL_SLIDER_PART_TRACK) {
        // Hover and press are passed as 0: the track reacts only to being disabled, and the thumb
        // shows all three.
        const Vec4 insets = cache->MakeStateParams(0, 0, m_disabled.value, 1);
        const CtlSliderSkinTrack track =
            CtlSliderSkinTrackQuads(rect, style & CTL_SLIDER_STYLE_VERTICAL);
        for (const CtlSliderSkinQuad* quad : {&track.body, &track.lowEnd, &track.highEnd})
            DrawQuad(*quad, insets, part.extra);
    } else if (part.kind == CTL_SLIDER_PART_THUMB) {
        DrawQuad(CtlSliderSkinThumbQuad(rect), cache->MakeStateParams(m_hover.value, m_pressed.value,
                                                                       m_disabled.value, 1),
                 part.extra);
    }
}

// An empty quad is skipped, so a track too short for its insets draws its two caps and no body.
// The negated comparisons also reject coordinates that are not numbers.
void CtlSliderSkin::DrawQuad(const CtlSliderSkinQuad& quad, const Vec4& insets, uint32_t layer) const {
    if (!(quad.rect.x0 < quad.rect.x1) || !(quad.rect.y0 < quad.rect.y1))
        return;
    FrameContentParams params;
    params.Init();
    params.SetTextureRectAll(quad.uv);
    params.SetInsets(insets.x, insets.y, insets.z, insets.w);
    if (quad.rotation != 0)
        params.SetRotation(quad.rotation);
    UiArtDrawQuad(ThisFrame(), quad.art, CTL_SLIDER_SKIN_SHADER, quad.artSize, params, quad.rect, layer);
}

// Base class queries are answered first, naming the toolkit slider's procedure as the base.
// Metrics and part painting are then handled here and end here; all other messages go to the
// instance's own procedure.
void CtlSliderSkinProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr || CtlAnswerBaseClass(hdr, param, CtlSliderBaseProc))
        return;
    if (hdr->msgId == CTL_SLIDER_MSG_GET_METRICS) {
        // A query without an output place is still consumed, just with nothing written.
        if (out)
            *static_cast<CtlSliderMetrics*>(out) = CTL_SLIDER_SKIN_METRICS;
        return;
    }
    if (hdr->msgId == FRAME_MSG_PAINT_PART) {
        // The header's param points to the slot holding the instance. A missing slot, instance or
        // paint message means nothing is painted.
        CtlSliderSkin* skin = hdr->param ? static_cast<CtlSliderSkin*>(*hdr->param) : nullptr;
        if (skin && param)
            skin->PaintPart(*static_cast<const FramePaintPartMsg*>(param), hdr->style);
        return;
    }
    TCtlInstance<CtlSliderSkin>::FrameProc(hdr, param, out);
}
