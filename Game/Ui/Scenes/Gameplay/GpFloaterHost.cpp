/*
 * Lays two sets of floating child frames over the scene. Creation hands each manager the frame and
 * its range of codes; after that, every advance and resize walks the children and has the manager
 * that owns a child position it. Combat text is also given the band left above the HUD, while info
 * bars get only the full rectangle.
 */
#include "Game/Ui/Scenes/Gameplay/GpFloaterHost.h"

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Scenes/Gameplay/Gameplay.h"
#include "Game/Ui/Widgets/AgentStatus/AsCombatEvent.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/AgentStatus/AsInfoBarFloating.h"

#include <algorithm>

namespace Ui::Gameplay {

class CFloaterHost final : public TCtlInstance<CFloaterHost> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        m_combatText.Init(self, GP_FLOATER_COMBAT_TEXT_FIRST, GP_FLOATER_COMBAT_TEXT_TERM);
        m_infoBars.Init(self, GP_FLOATER_INFO_BAR_FIRST, GP_FLOATER_INFO_BAR_TERM, GP_FLOATER_INFO_BAR_TIMER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { PlaceChildren(); }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { PlaceChildren(); }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        if (const auto* timer = static_cast<const FrameTimerMsg*>(param))
            m_infoBars.OnTimer(timer->timerId);
    }
    // Only combat text hears from its children; a notification from another child, or one without
    // data, is dropped.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify && m_combatText.OwnsChildCode(notify->childCode))
            m_combatText.OnChildNotify(*notify);
    }

private:
    void PlaceChildren() {
        const uint32_t self = ThisFrame();
        const Vec2 size = FrameGetSize(self);
        const FrameRect rect = {0, 0, size.x, size.y};
        const FrameRect visible = GpFloaterHostVisibleRect(self);
        // The next child first: a child may go while it is placed.
        uint32_t child = FrameGetRelated(self, FRAME_REL_FIRST_CHILD, 0);
        while (child) {
            const uint32_t next = FrameGetRelated(self, FRAME_REL_NEXT_CHILD, child);
            if (m_combatText.OwnsChild(child)) {
                Layer(child, GP_FLOATER_COMBAT_TEXT_LAYER);
                m_combatText.PositionChild(child, rect, visible);
            } else if (m_infoBars.OwnsChild(child)) {
                Layer(child, GP_FLOATER_INFO_BAR_LAYER);
                m_infoBars.PositionChild(child, rect);
            }
            child = next;
        }
    }
    // Sets the layer only when it differs, since this runs for owned children on every advance.
    static void Layer(uint32_t child, int32_t layer) {
        if (FrameGetLayer(child) != layer)
            FrameSetLayer(child, layer);
    }

    AgentStatus::CCombatEventManager m_combatText{AgentStatus::FloaterWorldView()};
    AgentStatus::CInfoBarFloatingManager m_infoBars{AgentStatus::FloaterWorldView()};
};

}  // namespace Ui::Gameplay

FrameRect GpFloaterHostVisibleRect(uint32_t host) {
    const Vec2 size = FrameGetSize(host);
    FrameRect visible = {0, 0, size.x, size.y};
    const uint32_t hud = FrameGetChild(FrameGetParent(host), GAMEPLAY_CHILD_HUD);
    if (!hud)
        return visible;
    // Heights count from the bottom, so the HUD's top is its position plus its size, then shifted
    // into the host's units. A HUD at 20 with height 100 and a host at 0 give 120.
    const float hudTop = FrameGetPosition(hud).y + FrameGetSize(hud).y - FrameGetPosition(host).y;
    // A HUD reaching 700 + 300 = 1000 over a host 800 high clamps to 800, which leaves an empty
    // band rather than an inverted one.
    visible.y0 = std::clamp(hudTop, 0.0f, size.y);
    return visible;
}

void GpFloaterHostProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Gameplay::CFloaterHost::FrameProc(hdr, param, out);
}
