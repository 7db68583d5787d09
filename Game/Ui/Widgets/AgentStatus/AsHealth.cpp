/*
 * Draws an agent's health bar as a background picture with a fill over it. On paint, the frame
 * gathers facts about its agent from the character, gadget and combat tracker clients, turns them
 * into a base and a fill colour, and fits the bar's picture to the frame's rectangle. The colour
 * and rectangle steps work from their arguments alone, so they can be checked without live agents.
 * The agent and world flag come in through the shared widget messages, and health is read afresh
 * at paint time.
 */
#include "Game/Ui/Widgets/AgentStatus/AsHealth.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterWidget.h"
#include "Game/Ui/Widgets/AgentStatus/AsSelfMeter.h"

#include <algorithm>

#include <cmath>

// The bar spans x 15 to 231 of the 256-wide picture, which is 216 units, the same as the natural
// width, so at natural size the picture is drawn unscaled.
const HealthBarArt AGENT_STATUS_HEALTH_NORMAL_BAR = {
    {256, 32},
    {15, 7, 231, 21},
    {216, 14},
    {0, 0},
    AGENT_STATUS_HEALTH_FILE_BACKGROUND,
    AGENT_STATUS_HEALTH_FILE_FILL,
    AGENT_STATUS_HEALTH_FILE_FILL_MASK,
};
// The bar takes up the whole picture, and the natural width of 1024 is twice the picture's 512, so
// at natural size it is drawn at double scale and shifted by the offset.
const HealthBarArt AGENT_STATUS_HEALTH_LARGE_BAR = {
    {512, 64},
    {0, 0, 512, 64},
    {1024, 128},
    {22, -14},
    AGENT_STATUS_HEALTH_FILE_LARGE_BACKGROUND,
    AGENT_STATUS_HEALTH_FILE_LARGE_FILL,
    AGENT_STATUS_HEALTH_FILE_LARGE_FILL_MASK,
};

namespace {

// Point in the pulse where the flash colour is at full strength. It must stay strictly between 0
// and 1, because both it and its difference from 1 are divisors.
constexpr float HEALTH_FLASH_PEAK = 0.1f;
constexpr uint32_t HEALTH_LAYER_BACKGROUND = 0, HEALTH_LAYER_FILL = 1;
// The profession state whose hostile characters show a grey-green bar.
constexpr uint32_t HEALTH_PROFESSION_STATE_GREY = 5;

// The gadget behind a gadget or an attack target agent.
GadgetClient::IGadget* HealthGadgetOf(const IAgent* agent) {
    // Any type other than a gadget is looked up as an attack target, so callers rule out other
    // agents first.
    if (agent->GetType() == AGENT_TYPE_GADGET)
        return GdCliGadgetOf(agent);
    GadgetClient::IGadgetAttackTarget* target = GdCliAttackTargetOf(agent);
    return target ? target->GetOwner() : nullptr;
}

bool HealthIsGadgetType(uint32_t type) {
    return type == AGENT_TYPE_GADGET || type == AGENT_TYPE_GADGET_ATTACK_TARGET;
}

// Also the fallback for an attitude outside the known values.
HealthBarColors HealthColorsWithoutControlled(bool statusFlags) {
    return {AGENT_STATUS_HEALTH_BASE_HOSTILE,
            statusFlags ? AGENT_STATUS_HEALTH_FILL_HOSTILE_FLAGGED : AGENT_STATUS_HEALTH_FILL_HOSTILE};
}

HealthBarColors HealthCharacterColors(const HealthBarFacts& f) {
    if (!f.hasControlled)
        return HealthColorsWithoutControlled(f.statusFlags);
    switch (f.attitude) {
        case 0:
        case 3:
            return {AGENT_STATUS_HEALTH_BASE_FRIENDLY,
                    f.statusFlags ? AGENT_STATUS_HEALTH_FILL_FRIENDLY_FLAGGED : AGENT_STATUS_HEALTH_FILL_FRIENDLY};
        case 1:
        case 2:
            // Status flags win over the profession state: a flagged character in the grey state
            // still gets the flagged hostile fill.
            if (f.statusFlags)
                return {AGENT_STATUS_HEALTH_BASE_HOSTILE, AGENT_STATUS_HEALTH_FILL_HOSTILE_FLAGGED};
            if (f.professionState == HEALTH_PROFESSION_STATE_GREY)
                return {AGENT_STATUS_HEALTH_BASE_FRIENDLY, AGENT_STATUS_HEALTH_FILL_HOSTILE_STATE_5};
            return {AGENT_STATUS_HEALTH_BASE_HOSTILE, AGENT_STATUS_HEALTH_FILL_HOSTILE};
        default:
            ASSERT_ALWAYS("No valid case for switch variable 'attitude'");
            return HealthColorsWithoutControlled(f.statusFlags);
    }
}

// Width must be positive, but zero height passes, since the quad's height is worked out from the
// width.
bool HealthRectIsValid(const FrameRect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1) &&
           r.x1 > r.x0 && r.y1 >= r.y0;
}

// What the colours of the agent follow, read from the clients.
HealthBarFacts HealthFactsOf(const IAgent* agent) {
    HealthBarFacts f = {};
    f.flashState = AGENT_STATUS_HEALTH_FLASH_NONE;
    if (!agent)
        return f;
    if (HealthIsGadgetType(agent->GetType())) {
        f.who = HealthBarWho::Gadget;
        f.large = AgentStatusHealthIsLarge(agent);
        return f;
    }
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    const CharClient::CCharacter* shown = AgentStatusCharacterOf(agent);
    f.hasControlled = controlled != nullptr;
    // Tested before the general character case, so that the player's own bar takes the flash
    // colours and not those of an attitude.
    if (controlled && controlled->GetAgent() == agent) {
        f.who = HealthBarWho::Controlled;
        f.controlledStatusFlags = !controlled->HasNoStatusFlags();
        Ui::ICombatTracker* tracker = UiCombatTracker();
        // An agent the tracker does not hold keeps the no-flash state set above, so its bar stays
        // in its plain colour.
        if (tracker->HasCombatant(agent)) {
            f.flashState = tracker->GetState(agent);
            f.flashProgress = tracker->GetPulse(agent);
        }
        return f;
    }
    f.who = HealthBarWho::Character;
    // Without a character behind the agent, the facts keep their initial values and the bar is
    // still coloured as a character's.
    if (shown) {
        f.attitude = shown->GetAttitudeTowardControlled();
        f.statusFlags = !shown->HasNoStatusFlags();
        f.professionState = shown->GetProfessionState();
    }
    return f;
}

// The displayed health fraction: a character's as its meters show it; a
// gadget's from the gadget client, as the combat tracker keeps no health
// of gadgets.
float HealthDisplayedFraction(const IAgent* agent) {
    // Paint calls this after AgentHasHealth has passed, so an agent that is not a character here
    // has a gadget behind it.
    if (agent->GetType() == AGENT_TYPE_CHAR)
        return Ui::AgentStatus::AgentStatusDisplayedHealth(AgentStatusCharacterOf(agent));
    GadgetClient::IGadget* gadget = HealthGadgetOf(agent);
    float current = 0, maximum = 0;
    GdCliGadgetHealth(gadget, &current, &maximum);
    // A maximum of zero gives an empty bar instead of a division by zero; 150 of 100 is held to a
    // full bar.
    return maximum > 0 ? std::clamp(current / maximum, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

bool AgentHasHealth(const IAgent* agent) {
    ASSERTMSG(agent, "agent");
    if (!agent)
        return false;
    switch (agent->GetType()) {
        case AGENT_TYPE_CHAR: return true;
        case AGENT_TYPE_GADGET: {
            GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
            return gadget && gadget->IsHealthVisible();
        }
        // An attack target has no health of its own here: it answers for its owning gadget, and
        // without an owner it has none.
        case AGENT_TYPE_GADGET_ATTACK_TARGET: {
            GadgetClient::IGadgetAttackTarget* attackTarget = GdCliAttackTargetOf(agent);
            ASSERTMSG(attackTarget, "attackTarget");
            GadgetClient::IGadget* gadget = attackTarget ? attackTarget->GetOwner() : nullptr;
            return gadget && gadget->IsHealthVisible();
        }
        default: return false;
    }
}

bool AgentStatusHealthIsLarge(const IAgent* agent) {
    if (!agent || !HealthIsGadgetType(agent->GetType()))
        return false;
    // An attack target owned by a prop boss counts as large too, so both agents get the same art.
    GadgetClient::IGadget* gadget = HealthGadgetOf(agent);
    return gadget && gadget->IsPropBoss();
}

HealthBarColors AgentStatusHealthColors(const HealthBarFacts& f) {
    switch (f.who) {
        case HealthBarWho::None: return {AGENT_STATUS_HEALTH_BASE_NEUTRAL, AGENT_STATUS_HEALTH_FILL_NEUTRAL};
        case HealthBarWho::Gadget:
            if (f.large)
                return {AGENT_STATUS_HEALTH_BASE_HOSTILE, AGENT_STATUS_HEALTH_FILL_HOSTILE};
            return {AGENT_STATUS_HEALTH_BASE_NEUTRAL, AGENT_STATUS_HEALTH_FILL_NEUTRAL};
        case HealthBarWho::Controlled:
            return {AGENT_STATUS_HEALTH_BASE_FRIENDLY,
                    AgentStatusHealthOwnFill(f.controlledStatusFlags, f.flashState, f.flashProgress)};
        case HealthBarWho::Character: return HealthCharacterColors(f);
    }
    // Reached when the value matches none of the cases; the bar then falls back to neutral.
    return {AGENT_STATUS_HEALTH_BASE_NEUTRAL, AGENT_STATUS_HEALTH_FILL_NEUTRAL};
}

// The fill rises quickly to the flash colour and fades slowly back. With the peak at 0.1, progress
// 0.05 is halfway to the flash, 0.1 is the full flash, 0.55 is halfway back and 1 is the plain
// colour again. Progress is not clamped here.
uint32_t AgentStatusHealthOwnFill(bool statusFlags, uint32_t flashState, float p) {
    const uint32_t c = statusFlags ? AGENT_STATUS_HEALTH_FILL_FRIENDLY_FLAGGED : AGENT_STATUS_HEALTH_FILL_FRIENDLY;
    uint32_t flash = AGENT_STATUS_HEALTH_FLASH_RED;
    switch (flashState) {
        case AGENT_STATUS_HEALTH_FLASH_NONE: return c;
        case AGENT_STATUS_HEALTH_FLASH_LOW: flash = AGENT_STATUS_HEALTH_FLASH_AMBER; break;
        case AGENT_STATUS_HEALTH_FLASH_CRITICAL: break;
        // An unknown state asserts and then flashes red, the initial value, just as the critical
        // state does.
        default: ASSERT_ALWAYS("No valid case for switch variable '\"\"'"); break;
    }
    if (p < HEALTH_FLASH_PEAK)
        return UiColorLerp(c, flash, p / HEALTH_FLASH_PEAK);
    return UiColorLerp(flash, c, (p - HEALTH_FLASH_PEAK) / (1 - HEALTH_FLASH_PEAK));
}

// Finds where the whole picture must go so that the bar inside it covers p. The scale comes from
// the width alone, which keeps the picture's proportions. For the normal art and p from (100, 50)
// to (316, 64), e is 1 and the result runs from (85, 43) to (341, 75).
FrameRect AgentStatusHealthQuadRect(const FrameRect& p, const HealthBarArt& art) {
    const bool valid = HealthRectIsValid(p);
    ASSERTMSG(valid, "MathRectIsValid(rect)");
    if (!valid)
        return {0, 0, 0, 0};
    const float width = p.x1 - p.x0;
    const float e = width / (art.barInPicture.x1 - art.barInPicture.x0);
    // The offset is measured at natural size, so it has a scale of its own: the large bar at width
    // 512 has e = 1 but scale 0.5, which makes its offset (11, -7).
    const float scale = width / art.naturalSize.x;
    const float left = p.x0 - art.barInPicture.x0 * e + art.offset.x * scale;
    const float bottom = p.y0 - art.barInPicture.y0 * e + art.offset.y * scale;
    return {left, bottom, left + e * art.pictureSize.x, bottom + e * art.pictureSize.y};
}

namespace Ui::AgentStatus {

// The health bar's public interface: it has no operations of its own.
class IHealthFrame {
protected:
    // Protected and not virtual, so a frame cannot be deleted through this interface.
    ~IHealthFrame() = default;
};

class CHealthFrame final : public TFrame<CHealthFrame, IHealthFrame>, public CAgentStatusTrackerListener {
public:
    // The advance message drives the redraws, as nothing here reports a change of health, position
    // or flash to the frame.
    void OnCreate(const void*) { FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE); }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        AgentStatusFloaterWidgetMsg(ThisFrame(), &m_state, hdr, param);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        if (m_state.agent.Get())
            FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // The size depends on the agent, 216 by 14 or 1024 by 128 for a large one, which is why
        // setting another agent invalidates it.
        const Vec2 size = Art().naturalSize;
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        IAgent* agent = m_state.agent.Get();
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        if (!agent || !paint || !AgentHasHealth(agent))
            return;
        const HealthBarArt& art = Art();
        const FrameRect quad = AgentStatusHealthQuadRect({paint->x0, paint->y0, paint->x1, paint->y1}, art);
        // An invalid paint rectangle comes back as an all-zero quad and ends the paint here.
        if (quad.x1 <= quad.x0)
            return;
        HealthBarColors colors = AgentStatusHealthColors(HealthFactsOf(agent));
        // The tint applies in world mode alone, and to both colours alike, so background and fill
        // stay matched.
        if (m_state.world) {
            const FloaterTint tint = FloaterTintCurrent();
            colors.base = FloaterTintColor(colors.base, tint);
            colors.fill = FloaterTintColor(colors.fill, tint);
        }
        const Vec3 at = agent->GetPosition();
        FloaterDrawQuad(ThisFrame(), HEALTH_LAYER_BACKGROUND, quad, colors.base, art.background, art.pictureSize, at,
                        m_state.world);
        FloaterDrawFill(ThisFrame(), HEALTH_LAYER_FILL,
                        {quad, colors.fill, art.fill, art.fillMask, art.pictureSize, at, m_state.world,
                         HealthDisplayedFraction(agent)});
    }

private:
    // Chosen again on each call instead of being stored, so size and picture follow the current
    // agent; with no agent it is the normal bar.
    const HealthBarArt& Art() const {
        return AgentStatusHealthIsLarge(m_state.agent.Get()) ? AGENT_STATUS_HEALTH_LARGE_BAR : AGENT_STATUS_HEALTH_NORMAL_BAR;
    }

    FloaterWidgetAgent m_state;
};

}  // namespace Ui::AgentStatus

void AgentStatusHealthFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CHealthFrame::FrameProc(hdr, param, out);
}
