/*
 * Creates the dock panels as children of the scene frame, places them from a table and forwards
 * dock messages to the panel they name. The parent's frame id doubles as the mark that creation
 * succeeded: until OnCreate stores it, lookups give 0, and layout, layering and sending do
 * nothing. Panel ids are not stored but looked up by child code at each use.
 */
#include "Game/Ui/Scenes/Gameplay/GpToolTip.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"

namespace {

using Ui::ToolTip::TOOL_TIP_DOCK_COUNT;

constexpr uint32_t TOOL_TIP_DOCK_STYLE = 48;
// OnCreate and OnDestroy both walk this list, which keeps registrations and unregistrations
// matched.
constexpr uint32_t TOOL_TIP_DOCK_MSGS[] = {Ui::ToolTip::TOOL_TIP_DOCK_MSG_HIDE, Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY,
                                          Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW};

constexpr uint32_t TOP_RIGHT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
constexpr uint32_t LEFT_CENTRED = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t RIGHT_CENTRED = FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t BOTTOM_RIGHT = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT;

// Indexed by dock; the four distances run left, bottom, right, top. Docks 4 and 5 share the bottom
// right corner, raised by 100 and 50, and docks 0 and 6 the top right, the latter lowered by 250.
constexpr Ui::Gameplay::GpToolTipDockPlace TOOL_TIP_DOCK_TABLE[TOOL_TIP_DOCK_COUNT] = {
    {0, 0, 0, 0, TOP_RIGHT},     {0, 0, 0, 100, TOP_LEFT},    {0, 0, 0, 0, LEFT_CENTRED},
    {0, 0, 0, 0, RIGHT_CENTRED}, {0, 100, 0, 0, BOTTOM_RIGHT}, {0, 50, 0, 0, BOTTOM_RIGHT},
    {0, 0, 0, 250, TOP_RIGHT},
};

}  // namespace

namespace Ui::Gameplay {

// A dock out of range gets dock 0's place, so the reference is valid for any argument.
const GpToolTipDockPlace& GpToolTipDockPlacement(uint32_t dock) {
    return TOOL_TIP_DOCK_TABLE[dock < TOOL_TIP_DOCK_COUNT ? dock : 0];
}

void CToolTipDocks::OnCreate(uint32_t parentFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm,
                             uint32_t layerFirst, uint32_t layerTerm) {
    ASSERTMSG(m_parentFrameId == 0 && parentFrameId != 0, "m_parentFrameId == 0 && parentFrameId != 0");
    // The order check is needed beside the size check because the subtraction is unsigned: first
    // 10 and term 5 would wrap to 4294967291 and pass as a large block.
    ASSERTMSG(childCodeTerm - childCodeFirst >= TOOL_TIP_DOCK_COUNT && childCodeFirst < childCodeTerm,
              "childCodeTerm - childCodeFirst >= TOOL_TIP_DOCK_COUNT");
    ASSERTMSG(layerTerm - layerFirst >= TOOL_TIP_DOCK_COUNT && layerFirst < layerTerm,
              "layerTerm - layerFirst >= CHILD_DOCK_TERM - CHILD_DOCK_FIRST");
    if (m_parentFrameId || !parentFrameId || childCodeFirst >= childCodeTerm ||
        childCodeTerm - childCodeFirst < TOOL_TIP_DOCK_COUNT || layerFirst >= layerTerm ||
        layerTerm - layerFirst < TOOL_TIP_DOCK_COUNT)
        return;
    m_parentFrameId = parentFrameId;
    m_childCodeFirst = childCodeFirst;
    m_layerFirst = layerFirst;
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        // The panel receives its dock number through a pointer to this local, which lives for one
        // pass of the loop.
        uint32_t style = dock;
        const uint32_t frame =
            FrameCreate(parentFrameId, TOOL_TIP_DOCK_STYLE, childCodeFirst + dock, ToolTipFixedFrameProc, &style);
        // One failed panel does not stop the others; its dock is then skipped wherever the lookup
        // gives 0.
        if (!frame)
            continue;
        FrameSetLayer(frame, int32_t(layerFirst + dock));
        FrameEnableMouse(frame, 0);
    }
    for (uint32_t msgId : TOOL_TIP_DOCK_MSGS)
        FrameRegisterMsg(parentFrameId, msgId);
}

// The parent id keeps its value here, so a later OnCreate on the same object is refused.
void CToolTipDocks::OnDestroy() {
    if (!m_parentFrameId)
        return;
    for (uint32_t msgId : TOOL_TIP_DOCK_MSGS)
        FrameUnregisterMsg(m_parentFrameId, msgId);
}

uint32_t CToolTipDocks::GetDock(uint32_t dock) const {
    return m_parentFrameId && dock < TOOL_TIP_DOCK_COUNT ? FrameGetChild(m_parentFrameId, m_childCodeFirst + dock) : 0;
}

void CToolTipDocks::SetDockLayer(uint32_t dock, int32_t layer) {
    ASSERTMSG(dock < TOOL_TIP_DOCK_COUNT, "dock < TOOL_TIP_DOCK_COUNT");
    if (const uint32_t frame = dock < TOOL_TIP_DOCK_COUNT ? GetDock(dock) : 0)
        FrameSetLayer(frame, layer);
}

void CToolTipDocks::SendToDock(uint32_t dock, uint32_t msgId, void* param) {
    ASSERTMSG(dock < TOOL_TIP_DOCK_COUNT, "dock < TOOL_TIP_DOCK_COUNT");
    if (const uint32_t frame = dock < TOOL_TIP_DOCK_COUNT ? GetDock(dock) : 0)
        FrameSendMsg(frame, msgId, param, nullptr);
}

// The three dock messages count as taken even when the data is null or the dock has no panel.
// Hiding passes on no data, while query and show hand the sender's own structure to the panel.
bool CToolTipDocks::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
    case Ui::ToolTip::TOOL_TIP_DOCK_MSG_HIDE:
        ASSERTMSG(param, "data != NULL");
        if (param)
            SendToDock(static_cast<const Ui::ToolTip::ToolTipDockHide*>(param)->dock,
                       Ui::ToolTip::TOOL_TIP_FIXED_MSG_HIDE, nullptr);
        return true;
    case Ui::ToolTip::TOOL_TIP_DOCK_MSG_QUERY:
        if (auto* query = static_cast<Ui::ToolTip::ToolTipDockQuery*>(param))
            SendToDock(query->toolTipDock, Ui::ToolTip::TOOL_TIP_FIXED_MSG_GET_CONTENT, query);
        return true;
    case Ui::ToolTip::TOOL_TIP_DOCK_MSG_SHOW:
        if (auto* show = static_cast<Ui::ToolTip::ToolTipDockShow*>(param))
            SendToDock(show->dock, Ui::ToolTip::TOOL_TIP_FIXED_MSG_SET_CONTENT, show);
        return true;
    default:
        return false;
    }
}

void CToolTipDocks::Layout(const FrameRect& rect) {
    for (uint32_t dock = 0; dock < TOOL_TIP_DOCK_COUNT; ++dock) {
        const uint32_t frame = GetDock(dock);
        if (!frame)
            continue;
        const GpToolTipDockPlace& place = TOOL_TIP_DOCK_TABLE[dock];
        // With y growing upward, the top distance is subtracted from y1 and the bottom one added
        // to y0. In a rectangle from 0,0 to 800,600, dock 4 gets 0,100 to 800,600 and dock 6 gets
        // 0,0 to 800,350.
        FrameRect margins = {rect.x0 + place.left, rect.y0 + place.bottom, rect.x1 - place.right, rect.y1 - place.top};
        FrameSetMargins(frame, place.placement, &margins, nullptr);
    }
}

}  // namespace Ui::Gameplay
