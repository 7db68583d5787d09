/*
 * Builds client gadgets from create records and gives each kind its behaviour on top of CGadget.
 * GdCliGadgetCreate chooses a class by gadget type, and its constructor copies the fields behind
 * the shared 49 bytes from fixed offsets, so the record must already have the length
 * GdCliGadgetRecordBytes gives. Later, signals and setters change the stored fields, and many of
 * these changes are broadcast through IGadgetNotify. The queries are worked out at each call from
 * those fields, with the agent, loot context or character context consulted where a kind depends
 * on them.
 */
#include "Game/Gadget/Cli/GdCliKinds.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <cmath>

namespace GadgetClient {

namespace {

// The create records of the kinds with fields of their own, after the
// gadget's 49 bytes.
enum : uint32_t {
    CAPTURE_RECORD_FLAGS = 49,
    CAPTURE_RECORD_OWNER = 53,
    CAPTURE_RECORD_X = 54,
    CAPTURE_RECORD_Y = 58,
    CAPTURE_RECORD_BYTES = 62,
    // The bits at 49 are numbered the other way round from m_containerBits: in the record 0x2 is
    // loot-based and 0x1 is lootable known, so the constructor translates them and can't copy the
    // byte.
    CONTAINER_RECORD_BITS = 49,
    CONTAINER_RECORD_CONTENT_ID = 50,
    CONTAINER_RECORD_BYTES = 54,
    CRAFTING_RECORD_DISCIPLINE = 49,
    CRAFTING_RECORD_BYTES = 50,
    TWO_STATE_RECORD_TEXT_SET = 49,
    TWO_STATE_RECORD_TEXT_CLEAR = 53,
    TWO_STATE_RECORD_STATE = 57,
    TWO_STATE_RECORD_BYTES = 58,
    METER_RECORD_VALUE = 49,
    METER_RECORD_BYTES = 53,
    NODE_RECORD_GATHER_TYPE = 49,
    NODE_RECORD_BITS = 50,
    NODE_RECORD_BYTES = 51,
    TURRET_RECORD_WORD = 49,
    TURRET_RECORD_FLOAT = 53,
    TURRET_RECORD_BYTES = 57,
};

// Resource node bits: 0 and 1 make it ready (1: available), 2 swaps the
// animation tokens.
enum : uint8_t { NODE_BIT_0 = 0x1, NODE_BIT_AVAILABLE = 0x2, NODE_BIT_SWAP = 0x4 };

constexpr float GADGET_FULL_TURN = 6.2831855f;

}  // namespace

// Types without a case, such as the shrine and the prop boss, take the shared length. A kind that
// gains record fields needs its new length here too, since the constructors read without checking
// the length themselves.
uint32_t GdCliGadgetRecordBytes(uint32_t gadgetType) {
    switch (gadgetType) {
        case GADGET_TYPE_CAPTURE_POINT: return CAPTURE_RECORD_BYTES;
        case GADGET_TYPE_CONTAINER: return CONTAINER_RECORD_BYTES;
        case GADGET_TYPE_CRAFTING_STATION: return CRAFTING_RECORD_BYTES;
        case GADGET_TYPE_GATE:
        case GADGET_TYPE_LEVER:
        case GADGET_TYPE_ON_OFF: return TWO_STATE_RECORD_BYTES;
        case GADGET_TYPE_METER: return METER_RECORD_BYTES;
        case GADGET_TYPE_RESOURCE_NODE: return NODE_RECORD_BYTES;
        case GADGET_TYPE_TURRET: return TURRET_RECORD_BYTES;
        default: return GADGET_RECORD_BYTES;
    }
}

// An unlisted type gets a plain CGadget, so an unknown type does not give null. The object comes
// from new and no pointer to it is kept here, so the caller has to take it over.
CGadget* GdCliGadgetCreate(CContext* context, IAgent* agent, const CRecordReader& record) {
    switch (agent->GetCreationValue()) {
        case GADGET_TYPE_CAPTURE_POINT: return new CGadgetCapturePoint(context, agent, record);
        case GADGET_TYPE_CONTAINER: return new CGadgetContainer(context, agent, record);
        case GADGET_TYPE_CRAFTING_STATION: return new CGadgetCraftingStation(context, agent, record);
        case GADGET_TYPE_GATE: return new CGadgetGate(context, agent, record);
        case GADGET_TYPE_LEVER: return new CGadgetLever(context, agent, record);
        case GADGET_TYPE_METER: return new CGadgetMeter(context, agent, record);
        case GADGET_TYPE_ON_OFF: return new CGadgetOnOff(context, agent, record);
        case GADGET_TYPE_PROP_BOSS: return new CGadgetPropBoss(context, agent, record);
        case GADGET_TYPE_RES_SHRINE: return new CGadgetResShrine(context, agent, record);
        case GADGET_TYPE_RESOURCE_NODE: return new CGadgetResourceNode(context, agent, record);
        case GADGET_TYPE_TURRET: return new CGadgetTurret(context, agent, record);
        default: return new CGadget(context, agent, record);
    }
}

// --- Capture point -------------------------------------------------------

void CCaptureCylinder::GetZRange(float* z1, float* z2) {
    IAgent* owner = m_gadget->GetOwner();
    if (!owner) {
        *z1 = m_z1;
        *z2 = m_z2;
        return;
    }
    const float z = owner->GetPosition().z;
    // The whole height is laid off on both sides, so a carried range is twice as tall: z1 = 10 and
    // z2 = 30 give a band of 20, and an owner at z 100 gives 80 to 120.
    const float band = m_z2 - m_z1;
    *z1 = z - band;
    *z2 = z + band;
}

CGadgetCapturePoint::CGadgetCapturePoint(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record),
      m_captureFlags(record.U32(CAPTURE_RECORD_FLAGS)),
      m_ownerTeam(record.U8(CAPTURE_RECORD_OWNER)),
      m_center{record.F32(CAPTURE_RECORD_X), record.F32(CAPTURE_RECORD_Y)} {}

void CGadgetCapturePoint::OnBehaviorSignal(const CRecordReader& data) {
    // The base sees every signal first, including empty ones and the kind's own.
    CGadget::OnBehaviorSignal(data);
    if (!data.Bytes())
        return;
    switch (data.U8(0)) {
        case GADGET_SIGNAL_CAPTURE_HIDDEN:
            if (SignalFits(data, 1))
                Broadcast(&IGadgetNotify::OnCapturePointHidden);
            return;
        case GADGET_SIGNAL_CAPTURE_SHOWN:
            if (!SignalFits(data, 2))
                return;
            // The team is stored before the broadcast, so a listener that calls GetOwnerTeam gets
            // the new one. Payload 4, 1 sets team 1 and sends OnCapturePointShown(1).
            m_ownerTeam = data.U8(1);
            Broadcast(&IGadgetNotify::OnCapturePointShown, m_ownerTeam);
            return;
        case GADGET_SIGNAL_CAPTURE_OWNER:
            if (!SignalFits(data, 2))
                return;
            m_ownerTeam = data.U8(1);
            Broadcast(&IGadgetNotify::OnCapturePointOwnerChanged, m_ownerTeam);
            return;
        default: return;
    }
}

void CGadgetCapturePoint::SetCylinder(float radius, float z1, float z2) {
    // The other area goes first to keep at most one, and the event comes last so that listeners
    // see the finished swap. Pointers handed out earlier by GetCylinder or GetPolygon are dead
    // afterwards, even when a cylinder replaces a cylinder.
    m_polygon.reset();
    m_cylinder = std::make_unique<CCaptureCylinder>(this, radius, z1, z2);
    Broadcast(&IGadgetNotify::OnCapturePointAreaChanged);
}

void CGadgetCapturePoint::SetPolygon(const TFArray<CapturePointVertex>& vertices, float z1, float z2) {
    m_cylinder.reset();
    // The polygon gets no gadget pointer: its heights stay as given even when the point is
    // carried, unlike the cylinder's.
    m_polygon = std::make_unique<CCapturePolygon>(vertices, z1, z2);
    Broadcast(&IGadgetNotify::OnCapturePointAreaChanged);
}

// A capture point carried by an agent moves with it.
Vec2 CGadgetCapturePoint::GetCenter() {
    if (IAgent* owner = GetOwner()) {
        const Vec3 at = owner->GetPosition();
        return {at.x, at.y};
    }
    return m_center;
}

uint32_t CGadgetCapturePoint::GetAreaKind() const {
    return m_cylinder ? CAPTURE_AREA_CYLINDER : m_polygon ? CAPTURE_AREA_POLYGON : CAPTURE_AREA_NONE;
}

// --- Container -----------------------------------------------------------

// Create bit 0x2 makes the container loot-based, 0x1 says its lootable is
// known; a loot-based one waits for its lootable.
CGadgetContainer::CGadgetContainer(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record),
      m_containerBits(((record.U8(CONTAINER_RECORD_BITS) & 0x2) ? CONTAINER_BIT_LOOT_BASED : 0u) |
                      ((record.U8(CONTAINER_RECORD_BITS) & 0x1) ? CONTAINER_BIT_LOOTABLE_KNOWN : 0u)),
      m_contentId(record.U32(CONTAINER_RECORD_CONTENT_ID)) {
    // Only a waiting container listens to the loot context. The destructor and OnLootableAdded
    // make the same test, so that this AddNotify is matched by one RemoveNotify.
    if (WaitsForLootable())
        LootCliContextGet()->AddNotify(this);
}

CGadgetContainer::~CGadgetContainer() {
    if (WaitsForLootable())
        LootCliContextGet()->RemoveNotify(this);
}

bool CGadgetContainer::WaitsForLootable() const {
    return (m_containerBits & CONTAINER_BIT_LOOT_BASED) && !(m_containerBits & CONTAINER_BIT_LOOTABLE_KNOWN);
}

LootClient::ILootable* CGadgetContainer::Lootable() {
    return LootCliContextGet()->FindLootableByAgent(GetAgent()->GetAgentId());
}

bool CGadgetContainer::CanInteract() {
    constexpr uint32_t both = CONTAINER_BIT_LOOT_BASED | CONTAINER_BIT_LOOTABLE_KNOWN;
    // Only a loot-based container with a known lootable is decided by its loot, and then the base
    // rule is not asked. Any other, also one still waiting, takes the base rule.
    if ((m_containerBits & both) != both)
        return CGadget::CanInteract();
    LootClient::ILootable* lootable = Lootable();
    return lootable && lootable->HasLoot();
}

bool CGadgetContainer::IsUsable() {
    if (!HasFlag(GADGET_FLAG_USABLE))
        return false;
    // A loot-based container counts as usable even before its lootable is known. The other sort
    // needs an unfinished lootable with loot in it, and no lootable may be active at that moment.
    if (m_containerBits & CONTAINER_BIT_LOOT_BASED)
        return true;
    LootClient::ILootable* lootable = Lootable();
    return lootable && lootable->HasLoot() && !lootable->IsFinished() && !LootCliContextGet()->GetActiveLootable();
}

bool CGadgetContainer::IsNameVisible() {
    return HasFlag(GADGET_FLAG_NAME_VISIBLE) && (IsUsable() || HasFlag(GADGET_FLAG_HEALTH_VISIBLE));
}

void CGadgetContainer::OnLootableAdded(LootClient::ILootable* lootable) {
    if (!lootable || lootable->GetAgentId() != GetAgent()->GetAgentId() || !WaitsForLootable())
        return;
    // The bit ends WaitsForLootable, so the destructor will not call RemoveNotify a second time.
    m_containerBits |= CONTAINER_BIT_LOOTABLE_KNOWN;
    LootCliContextGet()->RemoveNotify(this);
}

// --- Crafting station, two states, meter, shrine ---------------------------

CGadgetCraftingStation::CGadgetCraftingStation(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record), m_discipline(record.U8(CRAFTING_RECORD_DISCIPLINE)) {}

CGadgetTwoState::CGadgetTwoState(CContext* context, IAgent* agent, const CRecordReader& record, uint8_t signal)
    : CGadget(context, agent, record),
      m_textIdSet(record.U32(TWO_STATE_RECORD_TEXT_SET)),
      m_textIdClear(record.U32(TWO_STATE_RECORD_TEXT_CLEAR)),
      m_state(record.U8(TWO_STATE_RECORD_STATE) != 0),
      m_signal(signal) {}

const char16_t* CGadgetTwoState::GetName() {
    // Each state has its own fallback: with ids 12 and 0, the set state shows text 12 and the
    // clear state shows the gadget's name.
    const uint32_t textId = m_state ? m_textIdSet : m_textIdClear;
    return textId ? CodedName(textId) : CGadget::GetName();
}

// The state changes send no event: the agent view reads them again on the
// state signal that follows.
void CGadgetTwoState::OnBehaviorSignal(const CRecordReader& data) {
    // The kind's own signal is used up here and does not reach the base, unlike in the meter and
    // the capture point. Other signals, and empty ones, go on to it.
    if (!data.Bytes() || data.U8(0) != m_signal) {
        CGadget::OnBehaviorSignal(data);
        return;
    }
    if (SignalFits(data, 2))
        m_state = data.U8(1) != 0;
}

CGadgetMeter::CGadgetMeter(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record), m_value(record.F32(METER_RECORD_VALUE)) {}

void CGadgetMeter::OnBehaviorSignal(const CRecordReader& data) {
    CGadget::OnBehaviorSignal(data);
    if (data.Bytes() && data.U8(0) == GADGET_SIGNAL_METER_VALUE && SignalFits(data, 5))
        m_value = data.F32(1);
}

bool CGadgetResShrine::IsHealthVisible() {
    return GetAnimationToken() != GADGET_ANIMATION_TOKEN_IDLE && CGadget::IsHealthVisible();
}

bool CGadgetResShrine::IsNameVisible() {
    return GetAnimationToken() != GADGET_ANIMATION_TOKEN_IDLE && CGadget::IsNameVisible();
}

// --- Resource node -------------------------------------------------------

CGadgetResourceNode::CGadgetResourceNode(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record),
      m_gatherType(record.U8(NODE_RECORD_GATHER_TYPE)),
      m_nodeBits(record.U8(NODE_RECORD_BITS)) {}

bool CGadgetResourceNode::CanInteract() {
    if (!CGadget::CanInteract())
        return false;
    // Gather type 3 passes on the base rule alone. Other types also need that no lootable is
    // active and that the controlled character is ready; a null character context means no.
    if (m_gatherType == GADGET_GATHER_TYPE_ANY)
        return true;
    CharClient::CContext* characters = CharClientContext();
    return !LootCliContextGet()->GetActiveLootable() && characters && characters->IsControlledCharacterReady();
}

uint64_t CGadgetResourceNode::GetAnimationToken() {
    if (IsAnimationOverride())
        return CGadget::GetAnimationToken();
    const bool ready = (m_nodeBits & (NODE_BIT_0 | NODE_BIT_AVAILABLE)) == (NODE_BIT_0 | NODE_BIT_AVAILABLE);
    const bool swapped = (m_nodeBits & NODE_BIT_SWAP) != 0;
    // An exclusive or: bits 0x3 give READY, 0x7 IDLE, 0x6 READY and 0x2 IDLE. The swap bit touches
    // the token only, so 0x7 can be usable while it shows IDLE, and 0x6 shows READY without being
    // usable.
    return ready != swapped ? GADGET_ANIMATION_TOKEN_READY : GADGET_ANIMATION_TOKEN_IDLE;
}

bool CGadgetResourceNode::IsUsable() {
    constexpr uint8_t ready = NODE_BIT_0 | NODE_BIT_AVAILABLE;
    return HasFlag(GADGET_FLAG_USABLE) && (m_nodeBits & ready) == ready;
}

bool CGadgetResourceNode::IsNameVisible() {
    return HasFlag(GADGET_FLAG_NAME_VISIBLE) && (m_nodeBits & NODE_BIT_AVAILABLE);
}

void CGadgetResourceNode::SetFlags(uint32_t flags) {
    CGadget::SetFlags(flags);
    Broadcast(&IGadgetNotify::OnGadgetStateChanged);
}

void CGadgetResourceNode::SetNodeBit0(bool value) {
    SetNodeBit(NODE_BIT_0, value);
}

void CGadgetResourceNode::SetAvailable(bool available) {
    SetNodeBit(NODE_BIT_AVAILABLE, available);
}

void CGadgetResourceNode::SetNodeBit(uint8_t bit, bool value) {
    // The casts bring the int result back to a byte. The event is sent even when the bit already
    // had this value.
    m_nodeBits = value ? uint8_t(m_nodeBits | bit) : uint8_t(m_nodeBits & ~bit);
    Broadcast(&IGadgetNotify::OnGadgetStateChanged);
}

// --- Turret --------------------------------------------------------------

CGadgetTurret::CGadgetTurret(CContext* context, IAgent* agent, const CRecordReader& record)
    : CGadget(context, agent, record),
      m_turretWord(record.U32(TURRET_RECORD_WORD)),
      m_turretFloat(record.F32(TURRET_RECORD_FLOAT)) {}

bool CGadgetTurret::CanInteract() {
    return IsAlive() && CGadget::CanInteract();
}

// The agent's heading is minus its yaw; an agent that faces nowhere keeps
// the first aim.
void CGadgetTurret::OnReady() {
    const float yaw = GetAgent()->GetYaw();
    if (!std::isfinite(yaw))
        return;
    const float heading = -yaw;
    // With heading = -yaw this is (cos yaw, sin yaw): at heading pi/2 the angle is 3 pi/2 and the
    // aim (0, -1, 0).
    m_aimDirection = {std::cos(GADGET_FULL_TURN - heading), std::sin(GADGET_FULL_TURN - heading), 0.0f};
}

void CGadgetTurret::SetText(const char16_t* text) {
    GdCliCopyText(m_turretText, GADGET_TEXT_UNITS, text);
    // Listeners get a pointer to the gadget's own buffer with the shortened text, and the next
    // SetText overwrites it.
    Broadcast(&IGadgetNotify::OnTurretTextChanged, static_cast<const char16_t*>(m_turretText));
}

void CGadgetTurret::NotifyValue(bool value) {
    Broadcast(&IGadgetNotify::OnTurretValueChanged, value);
}

}  // namespace GadgetClient
