/*
 * Answers, for a world-map object, whether the compass keeps it and which frame procedure, child
 * codes and mouse flags it gets, and implements the frames of party members, pings, resource
 * nodes, bugs and shrines. A frame's create parameters pass through TCompassObjectFrame, which
 * stores the object and then calls the class's OnObject. Later on-edge messages switch m_onEdge,
 * which the party and ping paint handlers test before drawing. The handlers convert m_object to
 * its kind at each message and do nothing when that fails. Shrine clicks run through a press flag
 * and a timer, and both ways of travelling pass CompassShrineCanTravel first.
 */
#include "Game/Ui/Widgets/Compass/CompassObjects.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Map/MapBug.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/Ui/Widgets/Compass/CompassArrow.h"
#include "Game/Ui/Widgets/Compass/CompassMarker.h"
#include "Game/Ui/Widgets/Compass/CompassObjectFrame.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"
#include "Game/WorldMapModel/WmmKinds.h"

#include <cmath>
#include <utility>

namespace WM = WorldMapModel;


namespace {

// One row of the compass's frame table.
struct CompassObjectRow {
    uint32_t modelType;
    FFrameProc proc;
    // Child codes from first up to but not including term. The ranges in this file do not overlap,
    // and RaiseLayer uses the manager's child code as the layer, so moving a range can also change
    // what is drawn above what.
    uint32_t first, term;
    uint32_t mouseFlags;
};

// Bit 0x10 by itself; the shrine's 0x11 below is this bit together with bit 0.
constexpr uint32_t COMPASS_MOUSE_HOVER = 0x10;

// The kinds whose frames do not depend on the object.
const CompassObjectRow COMPASS_OBJECT_ROWS[] = {
    {WM::WORLD_MAP_MODEL_TYPE_PARTY, CompassPartyFrameProc, 0x1000003, 0x1000103, COMPASS_MOUSE_HOVER},
    {WM::WORLD_MAP_MODEL_TYPE_PING, CompassPingFrameProc, 0x3000106, 0x4000106, 0},
    {WM::WORLD_MAP_MODEL_TYPE_RES_SHRINE, CompassShrineFrameProc, 0x1000104, 0x2000104, 0x11},
};
constexpr uint32_t COMPASS_PLAYER_FIRST = 0x5000108;
constexpr uint32_t COMPASS_RESOURCE_NODE_FIRST = 0x2000105;
constexpr uint32_t COMPASS_RESOURCE_NODE_TERM = 0x3000105;
// A ping on the rim: red, as faded as the ping.
constexpr uint32_t COMPASS_PING_COLOR = 0x00FF0000;
// Size of the bug line's stack buffer in char16_t units, handed to StrPrintf as its limit.
constexpr uint32_t COMPASS_BUG_LINE_CHARS = 160;
// A single click on a shrine asks for the confirmation once no second
// click followed within this time.
constexpr uint32_t COMPASS_SHRINE_TIMER_CLICK = 0;
// In seconds, counted from the release of the first click.
constexpr float COMPASS_SHRINE_CLICK_WAIT = 0.2f;
// Id under which the dialog manager is asked whether the confirmation is already open.
constexpr uint32_t COMPASS_DIALOG_WAYPOINT_CONFIRMATION = 52;

// Fills the three outputs and hands the procedure back, so that a case can answer in one return
// statement.
FFrameProc CompassAnswer(FFrameProc proc, uint32_t first, uint32_t term, uint32_t mouse, uint32_t* childCodeFirst,
                         uint32_t* childCodeTerm, uint32_t* mouseFlags) {
    *childCodeFirst = first;
    *childCodeTerm = term;
    *mouseFlags = mouse;
    return proc;
}

// False when the model has no agent or when nothing is controlled, so no arrow frame is made until
// there is a controlled agent.
bool CompassIsControlledAgent(WM::IWorldMapModel& model) {
    WM::IWorldMapAgent* agent = model.AsAgent();
    IAgent* controlled = CharClientContext()->GetControlledAgent();
    return agent && controlled && agent->GetAgentId() == controlled->GetAgentId();
}

}  // namespace

// The outputs are set to RENDER_MANAGER_NONE before anything is decided, so a null answer leaves
// them defined too. Kinds whose answer depends on the object are handled in the switch; the rest
// are looked up in COMPASS_OBJECT_ROWS.
FFrameProc CompassObjectFrameParams(WM::IWorldMapModel& object, uint32_t* childCodeFirst,
                                    uint32_t* childCodeTerm, uint32_t* mouseFlags) {
    *childCodeFirst = *childCodeTerm = *mouseFlags = Ui::WorldMapManagers::RENDER_MANAGER_NONE;
    switch (object.GetModelType()) {
    case WM::WORLD_MAP_MODEL_TYPE_AGENT:
        if (!CompassIsControlledAgent(object))
            return nullptr;
        // Term is first plus 1, a range of exactly one code: 0x5000108 and nothing else.
        return CompassAnswer(CompassPlayerArrowProc, COMPASS_PLAYER_FIRST, COMPASS_PLAYER_FIRST + 1, 0,
                             childCodeFirst, childCodeTerm, mouseFlags);
    case WM::WORLD_MAP_MODEL_TYPE_MARKER: {
        CompassMarkerFrameSpec spec;
        // The spec starts uninitialised and is read only after CompassMarkerFrameSpecOf has
        // returned true.
        if (!object.AsMarker() || !CompassMarkerFrameSpecOf(*object.AsMarker()->GetMarker(), &spec))
            return nullptr;
        return CompassAnswer(CompassMarkerFrameProc, spec.first, spec.term, spec.mouseFlags, childCodeFirst,
                             childCodeTerm, mouseFlags);
    }
    case WM::WORLD_MAP_MODEL_TYPE_RESOURCE_NODE: {
        WM::IWorldMapResourceNode* node = object.AsResourceNode();
        // A node without a gadget still gets its frame, only without mouse flags. The flags
        // describe this moment; CCompassResourceNodeFrame updates them when the gadget's state
        // changes.
        GadgetClient::IGadget* gadget = node ? node->GetGadget() : nullptr;
        return CompassAnswer(CompassResourceNodeFrameProc, COMPASS_RESOURCE_NODE_FIRST, COMPASS_RESOURCE_NODE_TERM,
                             gadget && gadget->CanInteract() ? COMPASS_MOUSE_HOVER : 0, childCodeFirst,
                             childCodeTerm, mouseFlags);
    }
    default:
        break;
    }
    for (const CompassObjectRow& row : COMPASS_OBJECT_ROWS) {
        if (row.modelType == object.GetModelType())
            return CompassAnswer(row.proc, row.first, row.term, row.mouseFlags, childCodeFirst, childCodeTerm,
                                 mouseFlags);
    }
    // Reached by a kind with neither a case nor a row, such as a label.
    return nullptr;
}

// A separate question from having a frame: a point-of-interest label or another player's agent is
// kept here although CompassObjectFrameParams answers null for it.
bool CompassWantsObject(WM::IWorldMapModel& object) {
    switch (object.GetModelType()) {
    case WM::WORLD_MAP_MODEL_TYPE_LABEL:
        return object.AsLabel() && object.AsLabel()->GetLabelType() == WM::WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST;
    case WM::WORLD_MAP_MODEL_TYPE_MARKER:
        return object.AsMarker() && CompassMarkerOnCompass(*object.AsMarker()->GetMarker());
    default:
        return true;
    }
}

// Not a pure query, since a refusal for the cost writes to chat: call it once per travel request,
// not to poll. A missing character, player, definition or wallet refuses silently. True also means
// that pointOfInterest is not null, which the shrine frame relies on when it reads the data id
// afterwards.
bool CompassShrineCanTravel(const Content::IPointOfInterestDef* pointOfInterest) {
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    if (!character || !player)
        return false;
    ASSERTMSG(pointOfInterest, "poiDef");
    const CharClient::CAccountMgr* wallet = player->GetAccountMgr();
    if (!pointOfInterest || !wallet)
        return false;
    const uint32_t cost =
        PoiCliContextGet()->GetTravelCost(pointOfInterest->GetDataId(), !character->HasNoStatusFlags());
    const CharClient::CInventory* inventory = character->GetInventory();
    // Added in 64 bits: 0xFFFFFFFF carried plus 1 in the wallet would wrap to 0 in 32 bits and
    // refuse a rich player. A missing inventory counts as 0 coins.
    const uint64_t coins = uint64_t(inventory ? inventory->GetCoins() : 0) + wallet->GetWalletCoins();
    if (coins >= cost)
        return true;
    // Without a chat context the travel is refused all the same, just without a text.
    if (ChatClient::IContext* chat = CtCliContextGet())
        chat->AddText(CHAT_CHANNEL_GUILD, TextGetCoded(COMPASS_TEXT_TRAVEL_TOO_COSTLY));
    return false;
}

// Creates the tool tip dialog, then asks its page for the content frame. The content id starts at
// 0, so a tip that did not open, or a page that gives no content, ends in null.
Ui::ToolTip::IWaypoint* CompassOpenWaypointToolTip(uint32_t frameId, uint32_t style) {
    const uint32_t tip =
        CtlDialogCreateToolTip(frameId, COMPASS_OBJECT_CHILD_TOOL_TIP, {style, WaypointToolTipProc, nullptr});
    uint32_t content = 0;
    if (tip)
        FrameSendMsg(CtlDialogGetPage(tip), CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
    return content ? CtlInstanceFromFrame<Ui::ToolTip::IWaypoint>(content) : nullptr;
}

namespace Ui::Compass {

namespace {

// A quad of the art over the paint rectangle.
void CompassDrawArt(uint32_t frameId, uint32_t fileId, Vec2 artSize, const void* param, uint32_t color) {
    // Takes the paint handler's own param, so it can only be called while a FRAME_MSG_PAINT is
    // being handled.
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    UiArtDrawQuad(frameId, fileId, 1, artSize, params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
}

class CCompassPartyFrame final : public TCompassObjectFrame<CCompassPartyFrame> {
public:
    void OnObject(uint32_t) { ASSERTMSG(m_object->AsParty(), "m_partyObject"); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        WM::IWorldMapParty* party = m_object ? m_object->AsParty() : nullptr;
        if (m_onEdge && party && party->IsMemberPresent())
            CompassDrawArt(ThisFrame(), COMPASS_ART_PARTY_MEMBER, {32, 32}, param, 0xFFFFFFFF);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        WM::IWorldMapParty* party = m_object ? m_object->AsParty() : nullptr;
        const char16_t* name = party ? party->GetMemberName() : nullptr;
        // A null param means the mouse has left, when no name is needed; only an entering mouse
        // makes a missing name an error.
        ASSERTMSG(!param || name, "member");
        if (param && name)
            CtlDialogCreateToolTipText(ThisFrame(), COMPASS_OBJECT_CHILD_TOOL_TIP, name);
    }
};

// A ping's fade changes with time, so its frame has to repaint each frame while on the rim. It
// takes FRAME_MSG_ADVANCE only for that time and costs nothing per frame otherwise.
class CCompassPingFrame final : public TCompassObjectFrame<CCompassPingFrame> {
public:
    void OnObject(uint32_t) {
        ASSERTMSG(m_object->AsPing(), "m_ping");
        // Matches m_onEdge, which starts false; the subscription comes back with the first move
        // onto the rim.
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    // The base calls this only when the state really changed and after storing it, so a repeated
    // on-edge message cannot register twice.
    void OnEdgeChanged() {
        if (m_onEdge)
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        else
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        WM::IWorldMapPing* ping = m_object ? m_object->AsPing() : nullptr;
        if (!m_onEdge || !ping)
            return;
        // The clamp keeps the alpha within its byte. A fade of 0.5 gives 127 and the colour
        // 0x7FFF0000; an unclamped 1.5 would give 382 (0x17E), whose top bit the shift drops,
        // leaving 0x7E. A NaN becomes 0, as fmax returns the other operand.
        const float fade = std::fmin(std::fmax(ping->GetFade(), 0.0f), 1.0f);
        CompassDrawArt(ThisFrame(), COMPASS_ART_PING, {64, 64}, param,
                       (uint32_t(fade * 255) << 24) | COMPASS_PING_COLOR);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
};

// Follows the node's gadget through its notifications. m_gadget is set exactly while this frame is
// on the gadget's notify list, so the two have to change together.
class CCompassResourceNodeFrame final : public TCompassObjectFrame<CCompassResourceNodeFrame>,
                                        public GadgetClient::IGadgetNotify {
public:
    // The gadget can outlive the frame and would otherwise go on notifying a destroyed object.
    ~CCompassResourceNodeFrame() {
        if (m_gadget)
            m_gadget->RemoveNotify(this);
    }
    void OnObject(uint32_t) {
        WM::IWorldMapResourceNode* node = m_object->AsResourceNode();
        ASSERTMSG(node, "m_resourceNode");
        m_gadget = node ? node->GetGadget() : nullptr;
        if (m_gadget)
            m_gadget->AddNotify(this);
    }

    // The mouse flags given at creation are fixed; without this a node would keep reacting, or not
    // reacting, to the mouse as it did when its frame was made.
    void OnGadgetStateChanged(GadgetClient::IGadget* gadget) override {
        ASSERTMSG(gadget == m_gadget, "gadget == m_resourceNode->GetGadget()");
        FrameEnableMouse(ThisFrame(), gadget->CanInteract() ? COMPASS_MOUSE_HOVER : 0);
    }
    // Clearing the pointer keeps the destructor and the tool tip from touching a gadget that is
    // gone. The frame itself stays, without a tip.
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override {
        gadget->RemoveNotify(this);
        m_gadget = nullptr;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (!param || !m_gadget)
            return;
        // The name may be written into this buffer, so it has to live until the tool tip call has
        // returned.
        char16_t buffer[GadgetClient::GADGET_TEXT_UNITS];
        CtlDialogCreateToolTipCoded(ThisFrame(), COMPASS_OBJECT_CHILD_TOOL_TIP, m_gadget->GetDisplayName(buffer));
        RaiseLayer();
    }

private:
    GadgetClient::IGadget* m_gadget = nullptr;
};

class CCompassBugFrame final : public TCompassObjectFrame<CCompassBugFrame> {
public:
    void OnObject(uint32_t) { ASSERTMSG(m_object->AsBug(), "m_bug"); }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // Runs on entering and on leaving, before anything can return early: leaving removes the
        // text, and entering again cannot put a second one beside it.
        if (const uint32_t text = GetChildFrame(COMPASS_OBJECT_CHILD_LABEL))
            FrameDestroy(text);
        WM::IWorldMapBug* bug = m_object ? m_object->AsBug() : nullptr;
        if (!param || !bug)
            return;
        // Looked up by key at each hover instead of keeping a pointer to the entry; a key that is
        // no longer found simply shows no text.
        const MapBugEntry* entry = MapBugFind(MapThunkIsMapCreated() ? MapThunkGetMap() : nullptr, bug->GetKey());
        if (!entry)
            return;
        char16_t line[COMPASS_BUG_LINE_CHARS];
        // Entry 7 without a title reads "7: "; the empty string keeps a null from reaching %s.
        StrPrintf(line, COMPASS_BUG_LINE_CHARS, u"%u: %s", entry->number, entry->title ? entry->title : u"");
        CtlDialogCreateToolTipText(ThisFrame(), COMPASS_OBJECT_CHILD_LABEL, line);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = 32;
    }
};

// A resurrection shrine: its tool tip, and a click that asks to travel
// there: a single click asks for the confirmation dialog, a double click
// travels at once.
class CCompassShrineFrame final : public TCompassObjectFrame<CCompassShrineFrame> {
public:
    void OnObject(uint32_t) { ASSERTMSG(m_object->AsResShrine(), "m_resShrine"); }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        WM::IWorldMapResShrine* shrine = Shrine();
        if (!shrine)
            return;
        // Set before the early return, so that leaving the shrine switches the highlight off
        // again.
        shrine->SetHighlighted(param != nullptr);
        if (!param)
            return;
        const uint32_t style = shrine->IsUsable() ? 0 : uint32_t(ToolTip::WAYPOINT_TOOL_TIP_STYLE_NO_COST);
        if (ToolTip::IWaypoint* tip = CompassOpenWaypointToolTip(ThisFrame(), style))
            tip->SetPoi(shrine->GetPointOfInterestDef());
    }
    // The press says whether it is a double click's second.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        // Each press overwrites the flag, so a press of another button or an ordinary first press
        // resets it.
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        m_secondClick = msg && msg->button == 0 && (msg->flag & 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        // Taken and cleared before the checks, so a release that is turned away does not leave the
        // flag behind for the next click.
        const bool secondClick = std::exchange(m_secondClick, false);
        WM::IWorldMapResShrine* shrine = Shrine();
        if (!shrine || !param || static_cast<const FrameMouseMsg*>(param)->button != 0 || !shrine->IsUsable())
            return;
        if (!secondClick) {
            // The first release only starts the wait. If a second click completes in time, its
            // release stops the timer and travels; if not, the timer handler asks for the dialog.
            FrameSetTimer(ThisFrame(), COMPASS_SHRINE_TIMER_CLICK, COMPASS_SHRINE_CLICK_WAIT);
            return;
        }
        // Stopped before the cost is checked, so a double click the player cannot afford does not
        // bring up the confirmation afterwards either.
        FrameKillTimer(ThisFrame(), COMPASS_SHRINE_TIMER_CLICK);
        const Content::IPointOfInterestDef* pointOfInterest = shrine->GetPointOfInterestDef();
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        if (CompassShrineCanTravel(pointOfInterest) && player)
            player->TravelToPointOfInterest(pointOfInterest->GetDataId());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        WM::IWorldMapResShrine* shrine = Shrine();
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        if (!shrine || !timer || timer->timerId != COMPASS_SHRINE_TIMER_CLICK)
            return;
        // Stopped before the checks, so one click leads to at most one request whatever they
        // decide.
        FrameKillTimer(ThisFrame(), COMPASS_SHRINE_TIMER_CLICK);
        const Content::IPointOfInterestDef* pointOfInterest = shrine->GetPointOfInterestDef();
        Ui::CDialogMgr* dialogs = UiDialogMgr();
        // The cost is checked when the wait ends, not at the click, so coins spent or gained in
        // between count. It is checked before the open dialog, so the chat refusal appears even
        // with the dialog open.
        if (!CompassShrineCanTravel(pointOfInterest) || dialogs->IsDialogOpen(COMPASS_DIALOG_WAYPOINT_CONFIRMATION))
            return;
        LogMsg(LOG_SEVERITY_DEBUG, "Waypoint %u: the travel confirmation is asked for.", pointOfInterest->GetDataId());
        dialogs->OpenWaypointConfirmation(pointOfInterest);
    }

private:
    // Null both before the object has arrived and when it is not a shrine, so the handlers need a
    // single test.
    WM::IWorldMapResShrine* Shrine() const { return m_object ? m_object->AsResShrine() : nullptr; }

    // Written by the press and consumed by the next release.
    bool m_secondClick = false;
};

}  // namespace

}  // namespace Ui::Compass

// The frame classes sit in an unnamed namespace, so these plain functions are the way for the
// table above and for other widgets to name them.
void CompassPartyFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassPartyFrame::FrameProc(hdr, param, out);
}

void CompassPingFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassPingFrame::FrameProc(hdr, param, out);
}

void CompassResourceNodeFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassResourceNodeFrame::FrameProc(hdr, param, out);
}

void CompassBugFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassBugFrame::FrameProc(hdr, param, out);
}

void CompassShrineFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassShrineFrame::FrameProc(hdr, param, out);
}
