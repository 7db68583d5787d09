/*
 * Turns the marker client's markers into bang frames and lays each frame out from a projected
 * world point. Init walks the markers already held and then listens; later notifications add,
 * retarget or remove bangs, keyed by agent id in m_bangs. The bang frame itself holds its marker,
 * so anchoring and placement ask the frame by message instead of keeping a second record.
 * Placement runs as a chain: world anchor, projection, scale from depth, opacity from scale, then
 * the rectangle.
 */
#include "Game/Ui/Widgets/AgentStatus/AsBangManager.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgWorld.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Marker/Cli/MarkerConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Widgets/AgentStatus/AsBang.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

#include <algorithm>
#include <vector>

namespace {

// At this depth a bang has exactly its native size.
constexpr float BANG_REFERENCE_DEPTH = 240.0f;
// Below 1, so the size falls more slowly than true perspective: depth 480 gives 240 / 420 = 0.57,
// not 0.5.
constexpr float BANG_DEPTH_FACTOR = 0.75f;
// The divisor reaches zero at depth -80 and is negative beyond; this floor keeps the scale
// positive there, and the clamp then makes it 10.
constexpr float BANG_MIN_DIVISOR = 0.01f;
constexpr float BANG_MIN_SCALE = 0.3f, BANG_MAX_SCALE = 10.0f;
constexpr float BANG_FULL_SCALE = 1.3f;
// At scale 1 a 128 pixel bang ends up with its lower edge 130 - 128 = 2 pixels above the point.
constexpr float BANG_LIFT = 130.0f;
constexpr float BANG_GADGET_RISE = 0.35f;

// The lift's scale: the scale itself from 1 up, eased below.
float BangLiftScale(float scale) { return scale >= 1 ? scale : (scale - 1) * BANG_DEPTH_FACTOR + 1; }

// The result is still null when the frame holds no marker, so callers test it after the assert.
MarkerClient::IMarker* BangMarkerOf(uint32_t bang) {
    MarkerClient::IMarker* marker = nullptr;
    FrameSendMsg(bang, BANG_MSG_GET_MARKER, nullptr, &marker);
    ASSERTMSG(marker, "marker");
    return marker;
}

}  // namespace

// Depth 0 gives a divisor of 60 and scale 4. The lower clamp takes over once the divisor passes
// 800, at a depth of about 987.
float AgentStatusBangScale(float depth) {
    const float divisor = std::max((depth - BANG_REFERENCE_DEPTH) * BANG_DEPTH_FACTOR + BANG_REFERENCE_DEPTH,
                                   BANG_MIN_DIVISOR);
    return std::clamp(BANG_REFERENCE_DEPTH / divisor, BANG_MIN_SCALE, BANG_MAX_SCALE);
}

// Scale 1.95 gives 1 - 0.65 / 1.3 = 0.5. In depths, the fade runs from about 166 down to about 43.
float AgentStatusBangOpacity(float scale) {
    return std::clamp(1 - (scale - BANG_FULL_SCALE) / BANG_FULL_SCALE, 0.0f, 1.0f);
}

Vec3 AgentStatusBangAnchor(IAgent* agent) {
    // A gadget's bang floats over the point its missiles aim at.
    GadgetClient::IGadget* gadget = GdCliGadgetOf(agent);
    Vec3 at = agent->GetPosition();
    if (gadget)
        gadget->GetMissileTargetPoint(&at);
    // With height 200, a gadget's point at z 30 moves to -40, while a character at z 300 moves to
    // 100.
    const float rise = (gadget ? BANG_GADGET_RISE : 1.0f) * agent->GetHeight();
    return {at.x, at.y, at.z - rise};
}

bool AgentStatusBangLayout(IAgent* agent, Ui::AgentStatus::IFloaterWorld* world, const FrameRect& screenRect,
                           Vec2 nativeSize, BangLayout* layout) {
    Vec2 unit;
    float depth = 0;
    // The null tests must stay first, because the anchor reads the agent. On false the layout is
    // left untouched.
    if (!agent || !world || !world->Project(AgentStatusBangAnchor(agent), &unit, &depth))
        return false;
    // The pin works on the unit point before the screen mapping, so a point behind the camera
    // lands off the screen and is not mirrored onto it.
    const Vec2 point = AgentStatusFloaterToRect(AgentStatusFloaterPin(unit, depth), screenRect);
    const float scale = AgentStatusBangScale(depth);
    layout->size = {nativeSize.x * scale, nativeSize.y * scale};
    // Centred on the point across. At scale 0.57 the eased lift is about 88 against a height of
    // 73, so a distant bang keeps a gap of about 15 pixels.
    layout->position = FrameSnapPoint(
        {point.x - layout->size.x / 2, point.y - layout->size.y + BANG_LIFT * BangLiftScale(scale)});
    layout->opacity = AgentStatusBangOpacity(scale);
    return true;
}

namespace Ui::AgentStatus {

CBangManager::~CBangManager() {
    // Null before Init and after the context's end, when there is nothing to leave.
    if (m_markerContext)
        m_markerContext->RemoveNotify(this);
}

void CBangManager::Init(uint32_t frameId, uint32_t firstCode, uint32_t termCode) {
    // The children must be started before any AddBang, which does nothing without a manager frame.
    // A refused second start ends here, before the manager could be registered twice.
    if (!m_bangs.Start(frameId, firstCode, termCode))
        return;
    MarkerClient::IContext* markers = MkrCliContextGet();
    uint32_t iterator = 0;
    while (MarkerClient::IMarker* bang = markers->EnumAgentBangs(&iterator))
        AddBang(bang);
    ASSERTMSG(!m_markerContext, "!m_markerContext");
    m_markerContext = markers;
    m_markerContext->AddNotify(this);
}

uint32_t CBangManager::FindBang(uint32_t agentId) const { return m_bangs.Find(agentId); }

// True means hidden. Without a controlled character there is nobody to filter for, so the marker
// passes.
bool CBangManager::IsFiltered(const MarkerClient::IMarker* marker) {
    const CharClient::CCharacter* controlled = AgentStatusControlledCharacter();
    if (!controlled)
        return false;
    const CharClient::CCoreStats* coreStats = controlled->GetCoreStats();
    CharClient::CPlayer* player = controlled->GetPlayer();
    ASSERTMSG(player, "player");
    const CharClient::CCraftingMgr* craftingMgr = player ? player->GetCraftingMgr() : nullptr;
    ASSERTMSG(craftingMgr, "craftingMgr");
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(mapDef, "mapDef");
    ASSERTMSG(coreStats, "coreStats");
    // Without what the filter decides on, the marker shows no bang.
    if (!coreStats || !craftingMgr || !mapDef)
        return true;
    return MarkerConstIsHidden(marker->GetMarkerDef(), marker->GetMarkerType(), craftingMgr->GetMarkerFilterValue(),
                               coreStats->GetProfession(), controlled->GetWvwTeam(), mapDef,
                               MsCliGetPlayerFlag10() != 0);
}

void CBangManager::AddBang(MarkerClient::IMarker* marker) {
    ASSERTMSG(marker, "marker");
    if (!marker || !m_bangs.ManagerFrame())
        return;
    const uint32_t agentId = marker->GetAgentId();
    const MarkerClient::IMarkerDef* def = marker->GetMarkerDef();
    const char16_t* bang = def ? def->GetFileBang() : nullptr;
    // An agent can have several markers, but only its current one gets past this test. The filter
    // comes last because it asserts on missing player data.
    if (!agentId || !bang || !*bang || MkrCliContextGet()->GetAgentBang(agentId) != marker || IsFiltered(marker))
        return;
    // No frame comes back when the code range is full; the marker is then left without a bang.
    if (const uint32_t frame = m_bangs.Make(agentId, AgentStatusBangProc, "Bangs"))
        FrameSendMsg(frame, BANG_MSG_SET_MARKER, marker, nullptr);
}

// The marker given only names the agent: the frame receives the agent's current marker, which may
// be another one. An agent without a bang is not given one here.
void CBangManager::UpdateBang(MarkerClient::IMarker* marker) {
    ASSERTMSG(marker, "marker");
    if (!marker)
        return;
    const uint32_t agentId = marker->GetAgentId();
    const uint32_t frame = agentId ? FindBang(agentId) : 0;
    if (!frame)
        return;
    if (MarkerClient::IMarker* current = MkrCliContextGet()->GetAgentBang(agentId))
        FrameSendMsg(frame, BANG_MSG_SET_MARKER, current, nullptr);
    else
        m_bangs.Remove(agentId);
}

// The bangs go with the markers they showed: a bang without its marker
// has no anchor for the floater manager to sort it by.
void CBangManager::OnMarkerContextDestroyed() {
    ASSERTMSG(m_markerContext, "m_markerContext");
    // Cleared first, so that the destructor does not call a context that is gone.
    m_markerContext = nullptr;
    // Collected before anything is removed, since the walk finds the next sibling from the current
    // child, which must still exist.
    std::vector<uint32_t> bangs;
    const uint32_t managerFrame = m_bangs.ManagerFrame();
    for (uint32_t child = FrameGetRelated(managerFrame, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(managerFrame, FRAME_REL_NEXT_CHILD, child))
        if (OwnsChild(child))
            bangs.push_back(child);
    for (const uint32_t bang : bangs) {
        // Removal by agent also clears the bookkeeping in m_bangs; a child with no agent on record
        // is simply destroyed.
        uint32_t agentId = 0;
        if (m_bangs.FindAgent(bang, &agentId))
            m_bangs.Remove(agentId);
        else
            FrameDestroy(bang);
    }
}

void CBangManager::OnMarkerUpdate2(MarkerClient::IMarker* marker) { AddBang(marker); }
void CBangManager::OnMarkerUpdate5(MarkerClient::IMarker* marker) { UpdateBang(marker); }

bool CBangManager::OwnsChild(uint32_t childFrameId) const { return m_bangs.Owns(childFrameId); }

Vec3 CBangManager::GetChildAnchor(uint32_t childFrameId) const {
    ASSERTMSG(childFrameId, "childFrameId");
    ASSERTMSG(OwnsChild(childFrameId), "OwnsChild(childFrameId)");
    // Ownership is tested again after the assert, so a frame that is not a bang is never sent the
    // bang message; it gets the origin.
    const MarkerClient::IMarker* marker = OwnsChild(childFrameId) ? BangMarkerOf(childFrameId) : nullptr;
    return marker ? MarkerClient::MkrCliPositionOf(marker) : Vec3{0, 0, 0};
}

void CBangManager::PositionChild(uint32_t childFrameId, const FrameRect& screenRect, const FrameRect&) {
    const MarkerClient::IMarker* marker = OwnsChild(childFrameId) ? BangMarkerOf(childFrameId) : nullptr;
    if (!marker)
        return;
    IAgent* agent = AgentGetById(marker->GetAgentId());
    BangLayout layout = {};
    // The native size goes in, not the current one, or the scale would compound from frame to
    // frame. On failure the frame is only made transparent, so it reappears once its agent can be
    // projected again.
    if (!AgentStatusBangLayout(agent, m_world, screenRect, FrameGetNativeSize(childFrameId), &layout)) {
        FrameSetOpacity(childFrameId, 0);
        return;
    }
    FrameSetPosAndSize(childFrameId, layout.position, layout.size);
    FrameSetOpacity(childFrameId, layout.opacity);
}

}  // namespace Ui::AgentStatus
