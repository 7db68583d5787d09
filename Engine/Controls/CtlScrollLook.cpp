// The scroll bar's default look: the part geometry, the natural size and
// solid quads for the track halves, the arrows and the thumb.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlScrollInt.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>
#include <array>

namespace {

// Serves the arrows and the thumb only; the track halves pick their own two colours in
// CtlScrollLookPieces. An unknown state is asserted and drawn as normal.
uint32_t CtlScrollElementColor(uint32_t visual) {
    switch (visual) {
    case CTL_SCROLL_VISUAL_HOVERED: return CTL_SCROLL_COLOR_HOVERED;
    case CTL_SCROLL_VISUAL_PRESSED: return CTL_SCROLL_COLOR_PRESSED;
    case CTL_SCROLL_VISUAL_NORMAL: return CTL_SCROLL_COLOR_NORMAL;
    default: ASSERT_SWITCH_DEFAULT(visual); return CTL_SCROLL_COLOR_NORMAL;
    }
}

// Touching edges count as empty, as in a collapsed arrow {0, 0, 20, 0}. The negated comparisons
// make a rectangle with a NaN edge empty too.
bool CtlScrollIsEmpty(const FrameRect& r) {
    return !(r.y0 < r.y1) || !(r.x0 < r.x1);
}

// The bar's extent as the top class answers it.
struct CtlScrollExtent {
    uint32_t page;
    CtlScrollRange range;
    uint32_t animated;
    // Strict on purpose: a page equal to the range cannot scroll, and CtlScrollThumbRect divides
    // by the range less the page, which this keeps above zero.
    bool CanScroll() const { return uint64_t(page) < uint64_t(range.max) - range.min; }
};

CtlScrollExtent CtlScrollGetExtent(uint32_t frameId) {
    return {CtlScrollGetPage(frameId), CtlScrollGetRange(frameId), CtlScrollGetAnimatedPosition(frameId)};
}

// The thumb between the arrows' inner edges: as long as the page's share of
// the track, at least the shortest thumb but never longer than the track,
// moved from the high end by the animated position's share of the range.
// Centred and empty when the bar cannot scroll.
FrameRect CtlScrollThumbRect(const FrameRect& bar, float lowEdge, float highEdge, const CtlScrollExtent& e) {
    // On a bar shorter than its two arrows the edges cross, and the length is held at 0. With
    // width 20 and length 30 they are 20 and 10, so the thumb collapses at lowEdge.
    const float length = std::max(highEdge - lowEdge, 0.0f);
    float thumb = 0.0f, offset = length * 0.5f;
    if (e.CanScroll()) {
        const double span = double(e.range.max) - e.range.min;
        // The cut to the track comes last so that it wins over the minimum. On a track of 260 with
        // range {0, 100}, page 20 gives 52, raised to 64, and page 60 gives 156; on a track of 60
        // the 64 is cut to 60.
        thumb = std::min(std::max(float(length * e.page / span), CTL_SCROLL_MIN_THUMB), length);
        // In doubles an animated value below the minimum gives a negative share instead of
        // wrapping. A range that shrank under a gliding thumb can push it past 1: animated 80 in
        // {0, 50} with page 20 is 80 / 30, clamped to 1.
        const double share = (double(e.animated) - e.range.min) / (span - e.page);
        offset = (length - thumb) * float(std::clamp(share, 0.0, 1.0));
    }
    const float top = lowEdge + length;
    // Position 40 of {0, 100} with page 20 on edges 20 and 280: share 0.5, offset (260 - 64) * 0.5
    // = 98, so the thumb runs from 118 to 182.
    return {bar.x0, top - offset - thumb, bar.x1, top - offset};
}

// The default geometry of messages 89 to 92; the thumb asks the bar for the
// arrows, so a class above that reshapes them moves the thumb too.
FrameRect CtlScrollDefaultPart(uint32_t frameId, uint32_t msgId, const FrameRect& bar) {
    const CtlScrollExtent e = CtlScrollGetExtent(frameId);
    const float w = bar.x1 - bar.x0;
    switch (msgId) {
    // Without scrolling both arrows shrink to zero length at the bar's ends, which leaves the
    // whole bar between their inner edges.
    case CTL_SCROLL_MSG_LOW_ARROW_RECT: return {bar.x0, bar.y0, bar.x1, e.CanScroll() ? bar.y0 + w : bar.y0};
    case CTL_SCROLL_MSG_HIGH_ARROW_RECT: return {bar.x0, e.CanScroll() ? bar.y1 - w : bar.y1, bar.x1, bar.y1};
    // The middle half of the width, running the full length behind the arrows: 5 to 15 on a bar 20
    // wide.
    case CTL_SCROLL_MSG_TRACK_RECT: return {bar.x0 + 0.25f * w, bar.y0, bar.x0 + 0.75f * w, bar.y1};
    default: {
        const float lowEdge = CtlScrollGetPartRect(frameId, CTL_SCROLL_MSG_LOW_ARROW_RECT, bar).y1;
        const float highEdge = CtlScrollGetPartRect(frameId, CTL_SCROLL_MSG_HIGH_ARROW_RECT, bar).y0;
        return CtlScrollThumbRect(bar, lowEdge, highEdge, e);
    }
    }
}

// Keeps nothing but materials. Range, page, position, hover and pressed state are asked of the bar
// by message whenever needed, so there is no copy to keep in step.
class CCtlScrollLook final : public TCtlInstance<CCtlScrollLook> {
public:
    ~CCtlScrollLook() {
        for (const Material& material : m_materials)
            GrMaterialRelease(material.material);
    }

private:
    friend class TCtlInstance<CCtlScrollLook>;

    struct Material {
        uint32_t color;
        CIGrMaterial* material;
    };

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = CTL_SCROLL_NATURAL_SIZE;
        answer[1] = CTL_SCROLL_NATURAL_SIZE;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    CIGrMaterial* MaterialOf(uint32_t color);

    // Made at the first paint that needs the colour.
    std::array<Material, 5> m_materials{{{CTL_SCROLL_COLOR_TRACK, nullptr},
                                         {CTL_SCROLL_COLOR_TRACK_PRESSED, nullptr},
                                         {CTL_SCROLL_COLOR_NORMAL, nullptr},
                                         {CTL_SCROLL_COLOR_HOVERED, nullptr},
                                         {CTL_SCROLL_COLOR_PRESSED, nullptr}}};
};

// Only colours listed in m_materials resolve; another one yields null and its quad is skipped, so
// a new colour in the look needs an entry there. A build that returned null is tried again at the
// next paint.
CIGrMaterial* CCtlScrollLook::MaterialOf(uint32_t color) {
    for (Material& entry : m_materials) {
        if (entry.color != color)
            continue;
        if (!entry.material)
            entry.material =
                GrBuildColorMaterial(color, FRAME_UI_MATERIAL_FLAGS, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        return entry.material;
    }
    return nullptr;
}

void CCtlScrollLook::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    const uint32_t id = ThisFrame();
    const std::vector<CtlScrollPiece> pieces = CtlScrollLookPieces(id);
    // Collecting the pieces sends messages that a class above may answer by destroying the bar,
    // and this instance with it. Hence the id is copied beforehand and checked before any member
    // is used.
    if (!FrameIsValid(id))
        return;
    for (const CtlScrollPiece& piece : pieces) {
        CIGrMaterial* material = MaterialOf(piece.color);
        if (!material)
            continue;
        FrameContentParams params;
        params.Init();
        params.SetLayer(piece.layer);
        params.SetMaterialDefault(material);
        params.SetModelRect(piece.rect);
        CtlScrollSetContent(id, params);
    }
}

void CCtlScrollLook::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    // The range check matters because CtlScrollDefaultPart treats every id other than the arrows
    // and the track as the thumb.
    if (hdr.msgId < CTL_SCROLL_MSG_LOW_ARROW_RECT || hdr.msgId > CTL_SCROLL_MSG_THUMB_RECT)
        return;
    ASSERTMSG(param && out, "param && out");
    if (param && out)
        *static_cast<FrameRect*>(out) = CtlScrollDefaultPart(ThisFrame(), hdr.msgId, *static_cast<FrameRect*>(param));
}

}  // namespace

void CtlScrollProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // Names the next class down the chain; the query is answered here and does not reach the
    // instance.
    if (hdr && hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<FrameClassQuery*>(param)->baseProcOut = CtlScrollBaseProc;
        return;
    }
    TCtlInstance<CCtlScrollLook>::FrameProc(hdr, param, out);
}

std::vector<CtlScrollPiece> CtlScrollLookPieces(uint32_t frameId) {
    CtlScrollGeometry g;
    if (!CtlScrollMeasure(frameId, &g))
        return {};
    const uint32_t hover = CtlScrollGetHoverAction(frameId);
    const uint32_t pressed = CtlScrollGetPressedAction(frameId);
    // The two getters are messages as well, so the bar can have died since it was measured.
    if (!FrameIsValid(frameId))
        return {};
    // A hovered half looks like an idle one, and a held half returns to the idle colour while the
    // cursor is off it.
    const auto trackColor = [&](uint32_t action) {
        return CtlScrollVisualState(action, hover, pressed) == CTL_SCROLL_VISUAL_PRESSED
                   ? CTL_SCROLL_COLOR_TRACK_PRESSED
                   : CTL_SCROLL_COLOR_TRACK;
    };
    const FrameRect& t = g.track;
    // The halves meet at the thumb's centre, 150 for a thumb from 118 to 182. The clamp keeps both
    // inside the track when a class above places the thumb beyond it.
    const float centre = std::clamp((g.thumb.y0 + g.thumb.y1) * 0.5f, t.y0, t.y1);
    std::vector<CtlScrollPiece> pieces{
        {0, trackColor(CTL_SCROLL_ACTION_LOW_TRACK), {t.x0, t.y0, t.x1, centre}},
        {0, trackColor(CTL_SCROLL_ACTION_HIGH_TRACK), {t.x0, centre, t.x1, t.y1}},
    };
    const std::pair<uint32_t, const FrameRect*> elements[] = {{CTL_SCROLL_ACTION_LOW_ARROW, &g.low},
                                                              {CTL_SCROLL_ACTION_HIGH_ARROW, &g.high},
                                                              {CTL_SCROLL_ACTION_THUMB, &g.thumb}};
    // Arrows collapsed for want of scrolling and an empty thumb drop out here, leaving just the
    // two track quads.
    for (const auto& [action, rect] : elements)
        if (!CtlScrollIsEmpty(*rect))
            pieces.push_back({1, CtlScrollElementColor(CtlScrollVisualState(action, hover, pressed)), *rect});
    return pieces;
}
