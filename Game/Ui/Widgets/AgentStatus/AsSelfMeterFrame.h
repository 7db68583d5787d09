#pragma once
// The life the own health orb and endurance bar share: each listens to the
// combat tracker from its construction until the tracker shuts down or the
// frame goes away, publishes its anchor point (usable while the frame is
// visible), takes the mouse for its tool tip and keeps its pulse phase. C
// names its anchor point (ANCHOR_POINT), where the point lies in the frame
// (AnchorIn) and its natural size (NaturalSize). Client context thread
// only.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterWidget.h"

namespace Ui::AgentStatus {

inline constexpr uint32_t SELF_METER_MOUSE_OVER = 16;

template <class C>
class TSelfMeterFrame : public TCtlInstance<C>, public CAgentStatusTrackerListener {
public:
    TSelfMeterFrame() = default;
    ~TSelfMeterFrame() { AnchorPointSetFlags(C::ANCHOR_POINT, 0); }
    TSelfMeterFrame(const TSelfMeterFrame&) = delete;
    TSelfMeterFrame& operator=(const TSelfMeterFrame&) = delete;

    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        AnchorPointSetFromFrame(this->ThisFrame(), C::ANCHOR_POINT, C::AnchorIn({moved->width, moved->height}));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
        AnchorPointSetFlags(C::ANCHOR_POINT, param ? uint32_t{ANCHOR_POINT_FLAG_USABLE} : 0u);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        const Vec2 size = C::NaturalSize();
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

protected:
    // What both do at their creation, after their own parts.
    void CreateMeter() {
        FrameRegisterMsg(this->ThisFrame(), FRAME_MSG_ADVANCE);
        FrameEnableMouse(this->ThisFrame(), SELF_METER_MOUSE_OVER);
        AnchorPointSetFlags(C::ANCHOR_POINT, ANCHOR_POINT_FLAG_USABLE);
    }

    float m_pulsePhase = 0;
};

}  // namespace Ui::AgentStatus
