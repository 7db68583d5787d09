/*
 * Draws a party member's health as a background and a fill on two layers. Each advance looks up
 * the member's character afresh, stores its fraction and downed state and invalidates the frame;
 * painting uses only the stored values. Because nothing of the character is kept between frames,
 * it may appear or vanish without a notification.
 */
#include "Game/Ui/Widgets/Party/PtyHealth.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Game/Ui/Widgets/Party/PtyCommon.h"

#include <algorithm>

namespace {

constexpr uint32_t PTY_HEALTH_LAYER_BACKGROUND = 0, PTY_HEALTH_LAYER_FILL = 1;
constexpr float PTY_HEALTH_GROW_LOW = 5, PTY_HEALTH_GROW_HIGH = 8;

}  // namespace

// The quad is larger than the frame: a bar of 120 x 10 at the origin, {0, 0, 120, 10}, becomes
// {-5, -5, 128, 18}.
FrameRect PartyHealthQuadRect(const FrameRect& rect) {
    return {rect.x0 - PTY_HEALTH_GROW_LOW, rect.y0 - PTY_HEALTH_GROW_LOW, rect.x1 + PTY_HEALTH_GROW_HIGH,
            rect.y1 + PTY_HEALTH_GROW_HIGH};
}

namespace Ui::Party {

class CHealthFrame final : public TFrame<CHealthFrame, IHealthFrame> {
public:
    void OnCreate(const PortalClient::IUser* user) {
        ASSERTMSG(user, "msg.createParam");
        // The frame does not own the user, which has to outlive it. The const is dropped because
        // the portal lookups take a non-const user.
        m_user = const_cast<PortalClient::IUser*>(user);
    }

    // Read before each paint: every frame.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        Read();
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = PTY_HEALTH_SIZE.x;
        msg->answer[1] = PTY_HEALTH_SIZE.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = PartyHealthQuadRect({paint->x0, paint->y0, paint->x1, paint->y1});
        FloaterDrawQuad(ThisFrame(), PTY_HEALTH_LAYER_BACKGROUND, rect, m_downed ? PTY_HEALTH_BASE_DOWNED : PTY_HEALTH_BASE,
                        PTY_HEALTH_ART_BACKGROUND, PTY_HEALTH_ART_SIZE, {}, false);
        // The fraction is clamped only for drawing: a ratio of 1.2 paints a full bar while
        // GetFraction still returns 1.2.
        FloaterDrawFill(ThisFrame(), PTY_HEALTH_LAYER_FILL,
                        {rect, m_downed ? PTY_HEALTH_FILL_DOWNED : PTY_HEALTH_FILL, PTY_HEALTH_ART_FILL,
                         PTY_HEALTH_ART_MASK, PTY_HEALTH_ART_SIZE, {}, false, std::clamp(m_fraction, 0.0f, 1.0f)});
    }

    float GetFraction() const override { return m_fraction; }
    bool IsDowned() const override { return m_downed; }

private:
    // The member's character as the client knows it; the last fraction
    // stays while it does not.
    void Read() {
        CharClient::CCharacter* character = PartyUserCharacter(m_user);
        IAgent* agent = character ? character->GetAgent() : nullptr;
        if (!agent) {
            // Without an agent the downed state is unknown and is cleared, so a bar that was dark
            // red at 0.3 turns green at 0.3.
            m_downed = false;
            return;
        }
        m_fraction = UiCombatTracker()->GetHealthRatio(agent);
        m_downed = character->IsDowned();
    }

    PortalClient::IUser* m_user = nullptr;
    // The bar is full until the first successful read.
    float m_fraction = 1.0f;
    bool m_downed = false;
};

}  // namespace Ui::Party

void PartyHealthProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Party::CHealthFrame::FrameProc(hdr, param, out);
}
