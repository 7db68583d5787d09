// The game scroll bar's look: arrows on layer 1, the track's two stretches
// on layer 0 and the five thumb pieces on layer 2, each quad with its
// part's button-effect parameters. Quads are laid out in bar coordinates
// (those of a vertical bar); the toolkit turns them for a horizontal bar.

#include "Game/Ui/Controls/CtlScrollBarInt.h"

#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include "Engine/Gr/GrMaterial.h"

namespace {

enum : uint32_t {
    CTL_SCROLL_BAR_SHADER = 2,
    CTL_SCROLL_BAR_LAYER_TRACK = 0,
    CTL_SCROLL_BAR_LAYER_ARROWS = 1,
    CTL_SCROLL_BAR_LAYER_THUMB = 2,
};

constexpr Vec2 CTL_SCROLL_BAR_ARROW_SIZE = {12, 11};
constexpr float CTL_SCROLL_BAR_TRACK_WIDTH = 16;
constexpr float CTL_SCROLL_BAR_THUMB_WIDTH = 10;
constexpr float CTL_SCROLL_BAR_THUMB_CAP = 2;
constexpr float CTL_SCROLL_BAR_THUMB_GRIP = 32;

bool CtlScrollBarIsEmpty(const FrameRect& r) {
    return !(r.y0 < r.y1);
}

// One quad of the art in bar coordinates.
struct CtlScrollBarQuad {
    uint32_t file;
    FrameRect rect;
    FrameRect imageRect;  // pixels of the art, y from the top
};

}  // namespace

namespace Ui {

void CScrollBar::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
    Paint();
}

void CScrollBar::Paint() {
    const uint32_t id = ThisFrame();
    const bool needed = Extent().IsNeeded();
    if (m_disabled.smoothTime <= 0)
        m_disabled.value = m_disabled.target = needed ? 0.0f : 1.0f;
    CtlScrollGeometry g;
    if (!CtlScrollMeasure(id, &g))
        return;
    const float centre = (g.track.x0 + g.track.x1) / 2;
    const auto effect = [&](uint32_t action, float disabled) {
        const Part& part = GetPart(action);
        return UiMaterialCache()->MakeStateParams(part.hover.value, part.pressed.value, disabled, m_presence);
    };
    const auto draw = [&](uint32_t action, float disabled, uint32_t layer, const CtlScrollBarQuad& quad,
                          Vec2 art, float rotation) {
        CIGrMaterial* material = UiArtMaterial(quad.file, CTL_SCROLL_BAR_SHADER);
        if (!material)
            return;
        FrameContentParams params;
        params.Init();
        params.SetLayer(layer);
        params.SetMaterial(material, art);
        params.SetModelRect(quad.rect);
        params.SetTextureRectAll(quad.imageRect);
        if (rotation != 0)
            params.SetRotation(rotation);
        const Vec4 insets = effect(action, disabled);
        params.SetInsets(insets.x, insets.y, insets.z, insets.w);
        CtlScrollSetContent(id, params);
        GrMaterialRelease(material);
    };
    const float disabled = m_disabled.value;
    const float halfArrow = CTL_SCROLL_BAR_ARROW_SIZE.x / 2, arrowHeight = CTL_SCROLL_BAR_ARROW_SIZE.y;
    // The arrows: at the top of the low one, at the bottom of the high one.
    if (!CtlScrollBarIsEmpty(g.low))
        draw(CTL_SCROLL_ACTION_LOW_ARROW, disabled, CTL_SCROLL_BAR_LAYER_ARROWS,
             {CTL_SCROLL_BAR_ART_LOW_ARROW,
              {centre - halfArrow, g.low.y1 - arrowHeight, centre + halfArrow, g.low.y1},
              UiRectToUv(CTL_SCROLL_BAR_PIECE_ART, {10, 21, 22, 32})},
             CTL_SCROLL_BAR_PIECE_ART, 0);
    if (!CtlScrollBarIsEmpty(g.high))
        draw(CTL_SCROLL_ACTION_HIGH_ARROW, disabled, CTL_SCROLL_BAR_LAYER_ARROWS,
             {CTL_SCROLL_BAR_ART_HIGH_ARROW,
              {centre - halfArrow, g.high.y0, centre + halfArrow, g.high.y0 + arrowHeight},
              UiRectToUv(CTL_SCROLL_BAR_PIECE_ART, {10, 0, 22, 11})},
             CTL_SCROLL_BAR_PIECE_ART, 0);
    // The track's stretches between the arrows and the thumb: the strip laid
    // along x and turned to run along the bar, its texture cut to the
    // stretch's place on the track.
    const float top = g.track.y1, strip = CTL_SCROLL_BAR_TRACK_ART.x;
    const std::pair<uint32_t, FrameRect> stretches[] = {
        {CTL_SCROLL_ACTION_LOW_TRACK, {g.track.x0, g.low.y1, g.track.x1, g.thumb.y0}},
        {CTL_SCROLL_ACTION_HIGH_TRACK, {g.track.x0, g.thumb.y1, g.track.x1, g.high.y0}}};
    for (const auto& [action, stretch] : stretches) {
        if (stretch.y1 <= stretch.y0)
            continue;
        const float middle = (stretch.y0 + stretch.y1) / 2, half = (stretch.y1 - stretch.y0) / 2;
        const float across = CTL_SCROLL_BAR_TRACK_WIDTH / 2;
        draw(action, 0, CTL_SCROLL_BAR_LAYER_TRACK,
             {CTL_SCROLL_BAR_ART_TRACK,
              {centre - half, middle - across, centre + half, middle + across},
              {(top - stretch.y1) / strip, 0, (top - stretch.y0) / strip, 1}},
             CTL_SCROLL_BAR_TRACK_ART, -MATH_HALF_PI);
    }
    if (CtlScrollBarIsEmpty(g.thumb))
        return;
    // The thumb: caps at both ends, the grip in the middle, fills between.
    const float x0 = centre - CTL_SCROLL_BAR_THUMB_WIDTH / 2, x1 = centre + CTL_SCROLL_BAR_THUMB_WIDTH / 2;
    const float b = g.thumb.y0, t = g.thumb.y1, mid = (b + t) / 2;
    const float grip0 = mid - CTL_SCROLL_BAR_THUMB_GRIP / 2, grip1 = mid + CTL_SCROLL_BAR_THUMB_GRIP / 2;
    const FrameRect full = UiRectToUv(CTL_SCROLL_BAR_PIECE_ART, {11, 0, 21, 32});
    const CtlScrollBarQuad pieces[] = {
        {CTL_SCROLL_BAR_ART_THUMB_LOW_CAP, {x0, b, x1, b + CTL_SCROLL_BAR_THUMB_CAP},
         UiRectToUv(CTL_SCROLL_BAR_PIECE_ART, {11, 30, 21, 32})},
        {CTL_SCROLL_BAR_ART_THUMB_LOW_FILL, {x0, b + CTL_SCROLL_BAR_THUMB_CAP, x1, grip0}, full},
        {CTL_SCROLL_BAR_ART_THUMB_GRIP, {x0, grip0, x1, grip1}, full},
        {CTL_SCROLL_BAR_ART_THUMB_HIGH_CAP, {x0, t - CTL_SCROLL_BAR_THUMB_CAP, x1, t},
         UiRectToUv(CTL_SCROLL_BAR_PIECE_ART, {11, 0, 21, 2})},
        {CTL_SCROLL_BAR_ART_THUMB_HIGH_FILL, {x0, grip1, x1, t - CTL_SCROLL_BAR_THUMB_CAP}, full},
    };
    for (const CtlScrollBarQuad& piece : pieces)
        if (!CtlScrollBarIsEmpty(piece.rect))
            draw(CTL_SCROLL_ACTION_THUMB, disabled, CTL_SCROLL_BAR_LAYER_THUMB, piece, CTL_SCROLL_BAR_PIECE_ART, 0);
}

}  // namespace Ui
