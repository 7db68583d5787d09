/*
 * Turns the animation controller's current fades into three layers of edge glows and adds them to
 * a frame as textured quads. A paint message runs GpnDamageTrimmingCompute, then draws each layer
 * edge by edge, with GpnDamageTrimmingQuad placing the strip. No fade is kept between paints: the
 * one state is the controller pointer, set in OnCreate, where the frame also signs up for
 * notifications and advance messages. Those only invalidate the frame, which leads to the next
 * paint.
 */
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"

#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

constexpr uint32_t DAMAGE_TRIMMING_SHADER = 10;
constexpr float DAMAGE_TRIMMING_INNER_THICKNESS = 128;
constexpr float DAMAGE_TRIMMING_OUTER_THICKNESS = 450;
// A fade counts as on above this.
constexpr float DAMAGE_TRIMMING_FADE_ON = 0.000001f;
// A recent hit's direction weight fills its strip at an eighth.
constexpr float DAMAGE_TRIMMING_DIRECTION_GAIN = 8;

// The first fade found on decides, so stun 2 beside a combatant fade gives white, not black. Stun
// 1 has no test of its own: alone it falls through to the last return and shares stun 0's colour.
uint32_t DamageTrimmingOuterColor(const Ui::IAnimController& c) {
    if (c.GetStunBlend2() > DAMAGE_TRIMMING_FADE_ON)
        return GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN_KIND_2;
    if (c.GetStunBlend0() > DAMAGE_TRIMMING_FADE_ON)
        return GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN;
    if (c.GetCombatantStateBlend() > DAMAGE_TRIMMING_FADE_ON)
        return GAME_PANEL_DAMAGE_TRIMMING_COLOR_COMBATANT;
    return GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN;
}

void DamageTrimmingDrawLayer(uint32_t frameId, uint32_t layer, const GpnDamageTrimmingLayer& glow,
                             const FrameRect& paint) {
    // Checked before the material is requested, so an idle layer has nothing to release. Writing
    // !(f > 0) also counts a NaN as no fraction.
    if (std::all_of(std::begin(glow.fractions), std::end(glow.fractions), [](float f) { return !(f > 0); }))
        return;  // the wipe shows nothing of a strip without a fraction
    CIGrMaterial* material = UiMaterialCache()->GetFileMaterial2(CUiArtName(glow.art).Get(),
                                                                 CUiArtName(glow.mask).Get(), DAMAGE_TRIMMING_SHADER);
    if (!material)
        return;
    const Vec2 size = {paint.x1 - paint.x0, paint.y1 - paint.y0};
    for (uint32_t edge = 0; edge < GAME_PANEL_EDGES; ++edge) {
        if (!(glow.fractions[edge] > 0))
            continue;
        FrameContentParams params;
        params.Init();
        params.SetLayer(layer);
        params.SetMaterial(material, GAME_PANEL_DAMAGE_TRIMMING_ART_SIZE);
        params.SetColor(glow.color);
        const Vec4 insets = UiMaterialCache()->MakeClampedPairParams(glow.fractions[edge], 0);
        params.SetInsets(insets.x, insets.y, insets.z, insets.w);
        GpnTrimmingAddQuad(frameId, params, GpnDamageTrimmingQuad(edge, size, glow.thickness), {paint.x0, paint.y0});
    }
    // Pairs with the request above; a return added inside the loop would skip it.
    GrMaterialRelease(material);
}

}  // namespace

GpnDamageTrimmingLayers GpnDamageTrimmingCompute(const Ui::IAnimController& c) {
    // Once on, this recolours both inner layers, whichever fade sets the strength: low health 0.7
    // with professionMode 0.2 gives fractions of 0.7 in the profession mode colour.
    const float professionMode = c.GetLifeForceBlend();
    const uint32_t innerColor = professionMode > DAMAGE_TRIMMING_FADE_ON
                                    ? GAME_PANEL_DAMAGE_TRIMMING_COLOR_PROFESSION_MODE
                                    : GAME_PANEL_DAMAGE_TRIMMING_COLOR_HURT;
    const float health = std::max({0.0f, c.GetLowHealthIntensity(), professionMode});
    const float stun = std::max({0.0f, c.GetStunBlend0(), c.GetStunBlend1(), c.GetStunBlend2(),
                                 c.GetCombatantStateBlend()});
    const float* d = c.GetHitDirection();
    // A weight of 0.05 gives 0.4, and 0.125 or more gives 1. A null array leaves all four edges at
    // 0, so the layer is not drawn.
    const auto direction = [d](uint32_t edge) {
        return d ? std::clamp(DAMAGE_TRIMMING_DIRECTION_GAIN * d[edge], 0.0f, 1.0f) : 0.0f;
    };
    return {{
        {DAMAGE_TRIMMING_INNER_THICKNESS, GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_A, GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_A,
         {health, health, health, health}, innerColor},
        {DAMAGE_TRIMMING_INNER_THICKNESS, GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_B, GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B,
         {direction(0), direction(1), direction(2), direction(3)}, innerColor},
        {DAMAGE_TRIMMING_OUTER_THICKNESS, GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_C, GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B,
         {stun, stun, stun, stun}, DamageTrimmingOuterColor(c)},
    }};
}

GpnTrimmingQuad GpnDamageTrimmingQuad(uint32_t edge, Vec2 size, float t) {
    const float w = size.x, h = size.y;
    const float across = w / GAME_PANEL_DAMAGE_TRIMMING_ART_SIZE.x;
    const float along = h / GAME_PANEL_DAMAGE_TRIMMING_ART_SIZE.x;
    const float rotation = GpnTrimmingRotation(edge);
    switch (edge) {
    // The rectangle is as long as the frame is high and centred where the turned strip must lie.
    // For a 1024 x 768 frame and t = 128 it is {-320, 320, 448, 448}, centre (64, 384); the
    // quarter turn makes it cover x 0 to 128 and y 0 to 768, with u running to 0.75.
    case GAME_PANEL_EDGE_LEFT:
        return {{t / 2 - h / 2, h / 2 - t / 2, t / 2 + h / 2, h / 2 + t / 2}, rotation, {0, 0, along, 1}};
    case GAME_PANEL_EDGE_RIGHT:
        return {{w - t / 2 - h / 2, h / 2 - t / 2, w - t / 2 + h / 2, h / 2 + t / 2}, rotation, {0, 0, along, 1}};
    case GAME_PANEL_EDGE_TOP:
        return {{0, h - t, w, h}, rotation, {0, 0, across, 1}};
    default:
        return {{0, 0, w, t}, rotation, {0, 0, across, 1}};
    }
}

namespace Ui::GamePanel {

CDamageTrimming::~CDamageTrimming() {
    if (m_controller)
        m_controller->RemoveNotify(this);
    FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CDamageTrimming::OnCreate(const Ui::IAnimController* controller) {
    // AddNotify is not const, hence the const_cast. The controller has to outlive this object,
    // whose destructor calls RemoveNotify through the same pointer.
    m_controller = controller ? const_cast<Ui::IAnimController*>(controller) : UiAnimController();
    m_controller->AddNotify(this);
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CDamageTrimming::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    if (!paint || !m_controller)
        return;
    const GpnDamageTrimmingLayers layers = GpnDamageTrimmingCompute(*m_controller);
    for (uint32_t layer = 0; layer < GAME_PANEL_DAMAGE_TRIMMING_LAYERS; ++layer)
        DamageTrimmingDrawLayer(ThisFrame(), layer, layers[layer], {paint->x0, paint->y0, paint->x1, paint->y1});
}

void CDamageTrimming::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
    // The combatant and profession mode fades arrive with none of the notifications below, so this
    // redraw is what keeps them moving on screen.
    FrameInvalidate(ThisFrame());
}

void CDamageTrimming::OnControlledCharacterChanged() { FrameInvalidate(ThisFrame()); }
void CDamageTrimming::OnHitFeedbackChanged(float, const float*) { FrameInvalidate(ThisFrame()); }
void CDamageTrimming::OnStunBlendChanged(float, float, float) { FrameInvalidate(ThisFrame()); }

}  // namespace Ui::GamePanel

void GpnDamageTrimmingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GamePanel::CDamageTrimming::FrameProc(hdr, param, out);
}
