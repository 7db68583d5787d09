#pragma once
// The damage trimming: one frame over the whole world view that draws three
// layers of edge glows whose strength and colour follow the UI animation
// controller's fades, read afresh at every paint and redrawn every frame:
// low health (or the profession mode), the direction of recent hits, and
// the stuns with the combatant state. The gameplay scene's world-trimming
// part makes it with style 0 on its lowest layer. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/GamePanel/GpnTrimmingStrip.h"

#include <array>
#include <cstdint>

// The glow and mask art (archive file ids), each 1024 x 128. The masks'
// red is the wipe ramp that reveals a glow inward from the screen edge as
// far as its fraction.
enum : uint32_t {
    GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_A = 161700,
    GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_B = 161701,
    GAME_PANEL_DAMAGE_TRIMMING_ART_GLOW_C = 161702,
    GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_A = 161703,
    GAME_PANEL_DAMAGE_TRIMMING_ART_MASK_B = 161704,
    GAME_PANEL_DAMAGE_TRIMMING_LAYERS = 3,
};

inline constexpr Vec2 GAME_PANEL_DAMAGE_TRIMMING_ART_SIZE = {1024, 128};

// The colours (ARGB).
enum : uint32_t {
    GAME_PANEL_DAMAGE_TRIMMING_COLOR_HURT = 0xFF990000,
    GAME_PANEL_DAMAGE_TRIMMING_COLOR_PROFESSION_MODE = 0xFF00E024,
    GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN = 0xFFCA47E8,
    GAME_PANEL_DAMAGE_TRIMMING_COLOR_STUN_KIND_2 = 0xFFFFFFFF,
    GAME_PANEL_DAMAGE_TRIMMING_COLOR_COMBATANT = 0xFF000000,
};

// One glow layer: its strip thickness, art, mask, the wipe fraction of
// each edge (bottom, left, right, top) and the colour.
struct GpnDamageTrimmingLayer {
    float thickness;
    uint32_t art;
    uint32_t mask;
    float fractions[GAME_PANEL_EDGES];
    uint32_t color;
};
using GpnDamageTrimmingLayers = std::array<GpnDamageTrimmingLayer, GAME_PANEL_DAMAGE_TRIMMING_LAYERS>;

// The three layers for the controller's current fades.
GpnDamageTrimmingLayers GpnDamageTrimmingCompute(const Ui::IAnimController& controller);

// The strip of a layer of that thickness on the edge of a frame of the
// size; the art repeats along the edge every 1024 units.
GpnTrimmingQuad GpnDamageTrimmingQuad(uint32_t edge, Vec2 size, float thickness);

namespace Ui::GamePanel {

// The create parameter, when given, is the controller it follows (tests
// give their own); without one it follows the UI's.
class CDamageTrimming final : public TCtlInstance<CDamageTrimming>, public Ui::IAnimControllerNotify {
public:
    ~CDamageTrimming();
    void OnCreate(const Ui::IAnimController* controller);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr& hdr, void* param, void* out);

    // Ui::IAnimControllerNotify
    void OnControlledCharacterChanged() override;
    void OnHitFeedbackChanged(float lowHealthIntensity, const float* hitDirection) override;
    void OnStunBlendChanged(float kind0, float kind1, float kind2) override;

private:
    Ui::IAnimController* m_controller = nullptr;
};

}  // namespace Ui::GamePanel

void GpnDamageTrimmingProc(const FrameMsgHdr* hdr, void* param, void* out);
