/*
 * Draws patterned sweeps over the HUD when the character enters certain movement states. Each
 * record is a damped value that rests at its target; a state change throws a pair of them back to
 * their starts, and each advance brings them forward again. Painting turns each value into a
 * two-edged window through HudOverlayWindow and passes it to the wipe shader.
 */
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

// The shader of a pattern wiped by its ramp.
constexpr uint32_t HUD_OVERLAY_SHADER = 9;
constexpr Vec2 HUD_OVERLAY_ART = {HUD_OVERLAY_WIDTH, HUD_OVERLAY_HEIGHT};

// The smoothing time doubles as the record's resting value; see the constructor.
struct HudOverlayRecordDesc {
    float smoothTime;
    uint32_t layer;
    uint32_t pattern, ramp;
};

// Indexed by record. The two records of a sweep must be neighbours, as a sweep names only its
// first.
constexpr HudOverlayRecordDesc HUD_OVERLAY_RECORD_TABLE[HUD_OVERLAY_RECORDS] = {
    {0.75f, 1, HUD_ART_OVERLAY_PATTERN_FIRST, HUD_ART_OVERLAY_RAMP_FIRST},
    {0.75f, 0, HUD_ART_OVERLAY_PATTERN_FIRST, HUD_ART_OVERLAY_RAMP_FIRST},
    {1.25f, 2, HUD_ART_OVERLAY_PATTERN_SECOND, HUD_ART_OVERLAY_RAMP_SECOND},
    {1.25f, 3, HUD_ART_OVERLAY_PATTERN_SECOND, HUD_ART_OVERLAY_RAMP_SECOND},
};

// The movement states that sweep, and where the sweep's two records start.
struct HudOverlaySweep {
    uint32_t movementState;
    uint32_t firstRecord;
    float firstStart, secondStart;
};
// The second record starts below the first, so its window trails behind.
constexpr HudOverlaySweep HUD_OVERLAY_SWEEPS[] = {{1, 0, 0, -0.15f}, {2, 2, 0, -0.5f}};

}  // namespace

// Maps a record's value to the leading and trailing edges of its window. For records 0 and 1, 0
// gives 0 and -0.5, and the resting 0.75 gives 1.5 and 1. For the others, the resting 1.25 gives
// about 1.67 and 1. At rest the trailing edge has just reached 1, so changing a smoothing time
// means changing this too.
Vec2 HudOverlayWindow(uint32_t record, float v) {
    if (record < 2)
        return {2 * v, 2 * (v - 0.25f)};
    return {v / 0.75f, (v - 0.5f) / 0.75f};
}

namespace Ui::Hud {

class CHudAnimOverlayFrame final : public TFrame<CHudAnimOverlayFrame, IHudAnimOverlayFrame>,
                                   public CharClient::ICharacterNotify {
public:
    CHudAnimOverlayFrame() {
        for (uint32_t i = 0; i < HUD_OVERLAY_RECORDS; ++i) {
            const float t = HUD_OVERLAY_RECORD_TABLE[i].smoothTime;
            // Starts each record at rest with no velocity, so nothing sweeps until Restart lowers
            // a value.
            m_records[i] = {t, t, t, 0};
        }
        m_character = CharClientContext()->GetControlledCharacter();
        if (m_character)
            m_character->AddNotify(this);
    }
    ~CHudAnimOverlayFrame() {
        if (m_character)
            m_character->RemoveNotify(this);
    }

    float GetRecordValue(uint32_t record) const override {
        return record < HUD_OVERLAY_RECORDS ? m_records[record].value : 0;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Records are advanced even without a character; only the painting stops.
        for (MathSmoothDampState& record : m_records)
            MathSmoothDamp(&record, dt);
        FrameInvalidate(ThisFrame());
    }
    // Nothing is drawn without the character.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (!m_character)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        for (uint32_t i = 0; i < HUD_OVERLAY_RECORDS; ++i) {
            const HudOverlayRecordDesc& desc = HUD_OVERLAY_RECORD_TABLE[i];
            const Vec2 window = HudOverlayWindow(i, m_records[i].value);
            FrameContentParams params;
            params.Init();
            // The edges can lie outside 0..1: a start of -0.15 gives -0.3 and -0.8.
            const Vec4 wipe = UiMaterialCache()->MakeClampedPairParams(window.x, window.y);
            params.SetInsets(wipe.x, wipe.y, wipe.z, wipe.w);
            UiArtDrawQuad2(ThisFrame(), desc.pattern, desc.ramp, HUD_OVERLAY_SHADER, HUD_OVERLAY_ART, params, rect,
                           desc.layer);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = HUD_OVERLAY_WIDTH;
        msg->answer[1] = HUD_OVERLAY_HEIGHT;
    }

    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        ASSERTMSG(character == m_character, "character == m_character");
        if (character != m_character || !m_character)
            return;
        m_character->RemoveNotify(this);
        // Cleared so that the destructor does not unsubscribe from a character that is gone;
        // painting stops as well.
        m_character = nullptr;
    }
    void OnMovementStateChanged(CharClient::CCharacter* character, uint32_t previousState) override {
        ASSERTMSG(character == m_character, "character == m_character");
        if (character != m_character || !m_character)
            return;
        const uint32_t state = m_character->GetMovementState();
        for (const HudOverlaySweep& sweep : HUD_OVERLAY_SWEEPS) {
            // Only entering a listed state starts its sweep. Leaving it does not cut the sweep
            // short, and the two pairs can run at once.
            if (state != sweep.movementState || previousState == state)
                continue;
            Restart(sweep.firstRecord, sweep.firstStart);
            Restart(sweep.firstRecord + 1, sweep.secondStart);
        }
    }

private:
    // The target is left alone, so damping carries the value back to rest. Without clearing the
    // velocity, a sweep restarted midway would begin with the old one's speed.
    void Restart(uint32_t record, float value) {
        m_records[record].value = value;
        m_records[record].velocity = 0;
    }

    CharClient::CCharacter* m_character = nullptr;
    MathSmoothDampState m_records[HUD_OVERLAY_RECORDS] = {};
};

}  // namespace Ui::Hud

void HudAnimOverlayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Hud::CHudAnimOverlayFrame::FrameProc(hdr, param, out);
}
