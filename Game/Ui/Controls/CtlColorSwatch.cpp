// The colour swatch: its colour and look seed, the hover and selection
// wipes, the click, and the dab with its two overlays.

#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Core/Common/Random.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/CharAppearance.h"
#include "Game/Char/CompositeData.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

namespace {

constexpr Vec2 CTL_COLOR_SWATCH_DAB_ART = {CTL_COLOR_SWATCH_DAB_ART_SIZE, CTL_COLOR_SWATCH_DAB_ART_SIZE};
constexpr Vec2 CTL_COLOR_SWATCH_OVERLAY_ART = {CTL_COLOR_SWATCH_OVERLAY_ART_SIZE, CTL_COLOR_SWATCH_OVERLAY_ART_SIZE};
// The overlays' shift, in 32nds of the frame's size.
constexpr float CTL_COLOR_SWATCH_OVERLAY_SHIFT = 3.0f / 32.0f;
// The colour values a dye gives: brightness, contrast, hue, saturation,
// lightness.
constexpr uint32_t CTL_COLOR_SWATCH_COLOR_VALUES = 5;

// Packs the bytes as 0xAARRGGBB, so {100, 120, 140, 255} gives 0xFF64788C. The casts come before
// the shifts because a byte promotes to signed int, which 255 << 24 would overflow.
uint32_t CtlColorSwatchArgb(const CtlColorSwatchRgba& color) {
    return uint32_t(color.bytes[3]) << 24 | uint32_t(color.bytes[0]) << 16 | uint32_t(color.bytes[1]) << 8 |
           color.bytes[2];
}

}  // namespace

CtlColorSwatchRgba CtlColorSwatchColorOf(const Content::IColorDef* dye, Content::ContentColorRgb base) {
    // The base is kept apart from the result, so the transform below reads unchanged input while
    // it writes color.bytes.
    const uint8_t in[3] = {base.red, base.green, base.blue};
    CtlColorSwatchRgba color = {{in[0], in[1], in[2], 255}};
    // Without a dye the base goes out as it came, with alpha 255, and no material is read.
    if (!dye)
        return color;
    float values[CTL_COLOR_SWATCH_COLOR_VALUES];
    dye->GetMaterialColor(values, CHAR_MATERIAL_CLOTH);
    CpsIntTransformColor(color.bytes, in, {values[0], values[1], values[2], values[3], values[4]});
    return color;
}

// At most 765. Different colours can share a seed: {100, 120, 140} and {140, 120, 100} both give
// 360 and so the same dab and turn.
uint32_t CtlColorSwatchSeedOf(const CtlColorSwatchRgba& color) {
    return uint32_t(color.bytes[0]) + color.bytes[1] + color.bytes[2];
}

uint32_t CtlColorSwatchDabArt(uint32_t seed) {
    return (seed & 1) ? CTL_COLOR_SWATCH_ART_DAB_ODD : CTL_COLOR_SWATCH_ART_DAB_EVEN;
}

// Uses bits 1 and 2, leaving bit 0 to the dab choice, so there are eight looks. Seed 362 gives 181
// & 3 = 1 turn. The mask keeps any seed, random ones included, within 0 to 3.
uint32_t CtlColorSwatchQuarterTurns(uint32_t seed) {
    return (seed >> 1) & 3;
}

FrameRect CtlColorSwatchOverlayRect(const FrameRect& frame, bool centred) {
    if (centred)
        return frame;
    const float dx = (frame.x1 - frame.x0) * CTL_COLOR_SWATCH_OVERLAY_SHIFT;
    // Down is towards y0.
    const float dy = (frame.y1 - frame.y0) * CTL_COLOR_SWATCH_OVERLAY_SHIFT;
    // Both edges move alike, so the size stays: {10, 20, 42, 52} becomes {13, 17, 45, 49}.
    return {frame.x0 + dx, frame.y0 - dy, frame.x1 + dx, frame.y1 - dy};
}

namespace Ui {

CCtlColorSwatch::~CCtlColorSwatch() {
    WipeTransitionClearNotify(&m_hover);
    WipeTransitionClearNotify(&m_selection);
}

// The colour is worked out once here and painting reads only m_color and m_seed, so a later change
// to the dye shows only after another call. The dye pointer is kept for GetDye without ownership.
void CCtlColorSwatch::SetDye(const Content::IColorDef* dye, Content::ContentColorRgb base) {
    m_color = CtlColorSwatchColorOf(dye, base);
    m_dye = dye;
    // Must follow the new m_color. It replaces the random seed from OnCreate, even when the dye is
    // null.
    m_seed = CtlColorSwatchSeedOf(m_color);
    FrameInvalidate(ThisFrame());
}

// Only sets the wipe's direction; the advance message moves it and asks for the repaint. A click
// doesn't call this, so the owner decides what is selected.
void CCtlColorSwatch::SetSelected(bool selected) {
    WipeTransitionSetState(&m_selection, selected ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CCtlColorSwatch::OnCreate(const void*) {
    // Gives a swatch some look until SetDye ties the look to its colour.
    m_seed = RandomGetUnsigned();
    for (WipeTransition* wipe : {&m_hover, &m_selection}) {
        WipeTransitionInit(wipe);
        WipeTransitionSetup(wipe, CTL_COLOR_SWATCH_WIPE_SECONDS, CTL_COLOR_SWATCH_WIPE_SECONDS, nullptr);
    }
    FrameEnableMouse(ThisFrame(), CTL_COLOR_SWATCH_MOUSE_MASK);
}

void CCtlColorSwatch::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // Played before the owner is told, and also when there is no owner.
    AuPlayUiSound(CTL_COLOR_SWATCH_CLICK_SOUND);
    if (Notify* owner = GetNotifyTarget())
        owner->OnColorSelected(this);
}

// param serves as a flag and is never dereferenced: non-null means the mouse is over the swatch.
void CCtlColorSwatch::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    WipeTransitionSetState(&m_hover, param ? WIPE_STATE_WIPING_IN : WIPE_STATE_WIPING_OUT);
}

void CCtlColorSwatch::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CTL_COLOR_SWATCH_NATIVE_SIZE;
    msg->answer[1] = CTL_COLOR_SWATCH_NATIVE_SIZE;
}

// Both wipes take the same elapsed time but keep their own state, so hover and selection can run
// in opposite directions. The repaint is requested on every advance, which is why the wipe setters
// needn't ask for one.
void CCtlColorSwatch::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
    WipeTransitionAdvance(&m_hover, seconds);
    WipeTransitionAdvance(&m_selection, seconds);
    FrameInvalidate(ThisFrame());
}

void CCtlColorSwatch::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
    FrameContentParams dab;
    dab.Init();
    dab.SetColor(CtlColorSwatchArgb(m_color));
    // Turns the texture inside the quad; the rectangle itself stays put.
    dab.SetTextureMatrixAll(UiUvQuarterTurnMatrix(CtlColorSwatchQuarterTurns(m_seed)).data());
    UiArtDrawQuad(ThisFrame(), CtlColorSwatchDabArt(m_seed), CTL_COLOR_SWATCH_SHADER_DAB, CTL_COLOR_SWATCH_DAB_ART,
                  dab, rect, CTL_COLOR_SWATCH_LAYER_DAB);
    // One style bit picks both the art set and the rectangle, keeping the two matched.
    const bool centred = hdr.style & CTL_COLOR_SWATCH_STYLE_CENTRED;
    const FrameRect overlay = CtlColorSwatchOverlayRect(rect, centred);
    // Both overlays are submitted whatever their wipe's state; the insets set in DrawOverlay
    // decide how much shows.
    DrawOverlay(centred ? CTL_COLOR_SWATCH_ART_SELECTION_CENTRED : CTL_COLOR_SWATCH_ART_SELECTION, m_selection,
                overlay, CTL_COLOR_SWATCH_LAYER_SELECTION);
    DrawOverlay(centred ? CTL_COLOR_SWATCH_ART_HOVER_CENTRED : CTL_COLOR_SWATCH_ART_HOVER, m_hover, overlay,
                CTL_COLOR_SWATCH_LAYER_HOVER);
}

// art and art + 1 make the two-texture material.
void CCtlColorSwatch::DrawOverlay(uint32_t art, const WipeTransition& wipe, const FrameRect& rect,
                                  uint32_t layer) const {
    FrameContentParams params;
    params.Init();
    const Vec4 insets = WipeTransitionGetShaderParams(wipe);
    params.SetInsets(insets.x, insets.y, insets.z, insets.w);
    // Each overlay takes two consecutive art ids, such as 155199 and 155200 for hover, so the ids
    // passed in must stay two apart.
    UiArtDrawQuad2(ThisFrame(), art, art + 1, CTL_COLOR_SWATCH_SHADER_OVERLAY, CTL_COLOR_SWATCH_OVERLAY_ART, params,
                   rect, layer);
}

}  // namespace Ui

void CtlColorSwatchProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CCtlColorSwatch::FrameProc(hdr, param, out);
}
