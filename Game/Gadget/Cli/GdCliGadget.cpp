/*
 * Holds the state of one gadget, fills it from the create record and changes it as behaviour
 * signals and messages arrive, telling the listeners of most changes. The agent's callbacks enter
 * here: creation, presence in the world and the end are passed on to the context, while signals
 * are checked for size and then dispatched by their first byte. Whether the health meter exists
 * decides if the gadget is a combatant, and much of the code branches on that. A skill challenge
 * additionally ties the gadget to the controlled player's skill manager, which has to be left
 * again before the gadget goes.
 */
#include "Game/Gadget/Cli/GdCliGadget.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Agent/AgWorld.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Combat/Cli/CombatCliContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Gadget/Cli/GdCliContextInt.h"
#include "Game/Gadget/Cli/GdCliHealth.h"
#include "Game/Loot/Cli/LootCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Mission/MsCli.h"

#include <cstdio>
#include <iterator>

namespace GadgetClient {

namespace {

// The sizes of the gadget's own behaviour signals (the signal byte
// included); 0 for the others.
constexpr uint8_t s_gdCliSignalBytes[] = {
    1,   // 0 animation restart
    5,   // 1 owner
    1,   // 2 owner cleared
    0, 0, 0,
    16,  // 6 hit
    22,  // 7 effect
    0,
    17,  // 9 tag
    17,  // 10 health event
    5,   // 11 health
    5,   // 12 maximum health
    9,   // 13 health rate
    1,   // 14 state
    0, 0, 0, 0, 0, 0,
    5,   // 21 flags
};

// Gives null for skill 0 and when there is no content context, so the listeners of hits and health
// events have to expect a null skill.
const Content::ISkillDef* GdCliSkillDef(uint32_t skillId) {
    const Content::CContext* content = CnContextGet();
    return content && skillId ? content->GetSkill(skillId) : nullptr;
}

// The agent of a server id; null for 0 or an agent the client does not know.
IAgent* GdCliAgentOf(uint32_t agentId) {
    return agentId ? AgentGetById(agentId) : nullptr;
}

// The character client may name the controlled character before its
// player: until both are there, there is no skill manager.
CharClient::ISkillMgr* GdCliControlledSkillMgr() {
    CharClient::CContext* characters = CharClientContext();
    if (!characters || !characters->GetControlledCharacter())
        return nullptr;
    CharClient::CPlayer* player = characters->GetControlledPlayer();
    return player ? player->GetSkillMgr() : nullptr;
}

}  // namespace

// A signal past the end of the table and a gap inside it both give 0: signal 12 needs 5 bytes,
// signals 3 and 22 give 0.
uint32_t GdCliGadgetSignalBytes(uint8_t signal) {
    return signal < std::size(s_gdCliSignalBytes) ? s_gdCliSignalBytes[signal] : 0;
}

// The record is applied in the body, when the members have their defaults. It hands this gadget to
// the meter and the combat client while a derived kind is not yet constructed, so virtual calls
// made from there reach CGadget's own versions.
CGadget::CGadget(CContext* context, IAgent* agent, const CRecordReader& record)
    : m_context(context), m_agent(agent), m_gadgetType(agent->GetCreationValue()) {
    ASSERTMSG(m_agent, "m_agent");
    ApplyRecord(record);
}

CGadget::~CGadget() {
    // SetSkillChallenge stores the bit and registers with the character client together, so the
    // bit also tells whether there is a registration to undo.
    if (m_skillChallengeMaskBit != GADGET_NO_SKILL_CHALLENGE)
        CharClientContext()->RemoveNotify(this);
    DetachSkillMgr();
    ASSERTMSG(m_combatantNotifyList.IsEmpty(), "m_combatantNotifyList.IsEmpty()");
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    // Both objects were given this gadget when they were made, so they go while its other members
    // still exist. Left to member destruction, m_combatState would outlive m_combatantNotifyList,
    // which is declared after it.
    m_healthMeter.reset();
    m_combatState.reset();
    // Listeners should have left during NotifyDestroyed. Those that did not are reported by the
    // assertions above and unlinked here.
    while (TTagList<IGadgetNotify>::CNode* node = m_notifyList.Head())
        m_notifyList.Remove(node);
    while (TTagList<CombatClient::ICombatantNotify>::CNode* node = m_combatantNotifyList.Head())
        m_combatantNotifyList.Remove(node);
}

void CGadget::ApplyRecord(const CRecordReader& record) {
    // Only the agent is kept, not its id: an owner the client does not know yet leaves this null
    // until an owner signal names it again.
    m_owner.Set(GdCliAgentOf(record.U32(GADGET_RECORD_OWNER_ID)));
    m_stateBits = record.U8(GADGET_RECORD_STATE_BITS);
    m_flags = record.U32(GADGET_RECORD_FLAGS);
    m_createFloat = record.F32(GADGET_RECORD_CREATE_FLOAT);
    m_nameTextId = record.U32(GADGET_RECORD_NAME_TEXT_ID);
    m_createWord = record.U32(GADGET_RECORD_CREATE_WORD);
    record.Text16(GADGET_RECORD_SHORT_TEXT, GADGET_SHORT_TEXT_UNITS, m_shortText);
    const float max = record.F32(GADGET_RECORD_HEALTH_MAX);
    // Written as a negated comparison so that a NaN maximum also counts as no health. The early
    // return leaves the meter and the combat state null, which makes the gadget no combatant.
    if (!(max > 0.0f))
        return;
    // The meter comes before the combat client is called, because IsCombatant tests the meter and
    // the combat client receives this gadget as a combatant.
    m_healthMeter = std::make_unique<CHealth>(this, record.F32(GADGET_RECORD_HEALTH), max,
                                              record.F32(GADGET_RECORD_HEALTH_RATE));
    // Without a combat client the gadget is still a combatant with health, but GetBuffMgr answers
    // null.
    if (CombatClient::IContext* combat = CombatCliContextGet())
        m_combatState.reset(combat->CreateBuffMgr(this));
}

void CGadget::NotifyDestroyed() {
    Broadcast(&IGadgetNotify::OnGadgetDestroyed);
    // The meter used at the end of this method exists for combatants alone, so this return also
    // guards that access.
    if (!IsCombatant())
        return;
    m_combatantNotifyList.NotifyAll(&CombatClient::ICombatantNotify::OnCombatantDestroyed,
                                    static_cast<CombatClient::ICombatant*>(this));
    m_healthMeter->NotifyOwnerDestroyed();
}

// The loot of the agent first; then a usable gadget, unless only non-player
// characters or only its owner may use it, and unless only the instance's
// owner may use it and the player is not that.
bool CGadget::CanInteract() {
    ASSERTMSG(m_agent, "m_agent");
    LootClient::ILootable* lootable = LootCliContextGet()->FindLootableByAgent(m_agent->GetAgentId());
    // Loot makes the gadget interactive even when it is not flagged usable, so this test has to
    // stay ahead of the flags.
    if (lootable && lootable->HasLoot())
        return true;
    if (!IsUsable())
        return false;
    if (HasFlag(GADGET_FLAG_NPC_ONLY))
        return false;
    // Ownership here is state bit 0, set by the record and SetPlayerOwned, and not m_owner: a new
    // owner agent alone does not change the answer.
    if (HasFlag(GADGET_FLAG_OWNER_ONLY) && !IsPlayerOwned())
        return false;
    return !IsInstanceOwnerOnly() || MsCliGetPlayerFlag10() != 0;
}

uint32_t CGadget::GetOwnerId() {
    IAgent* owner = m_owner.Get();
    return owner ? owner->GetAgentId() : 0;
}

const char16_t* CGadget::CodedName(uint32_t textId) {
    return textId ? TextGetCoded(textId) : nullptr;
}

const char16_t* CGadget::GetName() {
    return CodedName(m_nameTextId);
}

// Callers ask IsCombatant first. Without a meter this asserts and still returns null.
CombatClient::ICombatant* CGadget::GetCombatant() {
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    return IsCombatant() ? this : nullptr;
}

void CGadget::GetMissileTargetPoint(Vec3* out) {
    // The offset is added along the world's axes and is not turned with the agent. Until
    // SetDetails sets it, the target point is the agent's position.
    const Vec3 at = m_agent->GetPosition();
    *out = {at.x + m_missileTargetOffset.x, at.y + m_missileTargetOffset.y, at.z + m_missileTargetOffset.z};
}

IHealth* CGadget::GetHealth() {
    ASSERTMSG(IsCombatant(), "IsCombatant() && m_healthMeter");
    return m_healthMeter.get();
}

// The agent of a gadget carries no name of its own: without the name of
// message 305 the gadget's name stands for it.
const char16_t* CGadget::GetDisplayName(char16_t* buffer) {
    // Callers must use the returned pointer and not the buffer, which is written only when there
    // is an override and needs room for GADGET_TEXT_UNITS. The result is never null: without any
    // name it is the empty text.
    if (m_nameOverride[0]) {
        GdCliCopyText(buffer, GADGET_TEXT_UNITS, m_nameOverride);
        return buffer;
    }
    const char16_t* name = GetName();
    return name ? name : u"";
}

uint64_t CGadget::GetAgentKey() {
    IAgentKeyframed* keyframed = m_agent->AsKeyframed();
    return keyframed ? keyframed->GetCreateValue() : 0;
}

bool CGadget::IsAlive() {
    // The threshold is one whole point, so a gadget with 0.5 health left already counts as dead.
    return IsCombatant() && m_healthMeter->GetValue() >= 1.0f;
}

void CGadget::BroadcastCombatEvent(uint32_t a, uint32_t b) {
    Broadcast(&IGadgetNotify::OnGadgetCombatEvent, a, b);
}

void CGadget::AddNotify(CombatClient::ICombatantNotify* notify) {
    ASSERTMSG(notify, "handler");
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    if (!notify || !IsCombatant())
        return;
    // A second registration is asserted on here, while the IGadgetNotify overload accepts it
    // silently.
    const bool added = m_combatantNotifyList.AddUnique(notify);
    ASSERTMSG(added, "added");
}

void CGadget::RemoveNotify(CombatClient::ICombatantNotify* notify) {
    ASSERTMSG(notify, "handler");
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    // Leaving works only while the meter exists, so a combatant's listener has to go before the
    // destructor releases the meter.
    if (!notify || !IsCombatant())
        return;
    const bool removed = m_combatantNotifyList.RemoveTag(notify);
    ASSERTMSG(removed, "removed");
}

// The buff callbacks below all go through here. For a gadget without a meter the event is asserted
// on and dropped.
template <class M, class... A>
void CGadget::BroadcastCombatant(M method, const A&... args) {
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    if (IsCombatant())
        m_combatantNotifyList.NotifyAll(method, static_cast<CombatClient::ICombatant*>(this), args...);
}

void CGadget::OnBuffActivated(const CombatClient::BuffData* buff) {
    BroadcastCombatant(&CombatClient::ICombatantNotify::OnBuffActivated, buff);
}

void CGadget::OnBuffAdded(IAgent* source, const CombatClient::BuffData* buff) {
    BroadcastCombatant(&CombatClient::ICombatantNotify::OnBuffAdded, source, buff);
}

void CGadget::OnBuffRemoved(IAgent* source, const CombatClient::BuffData* buff) {
    BroadcastCombatant(&CombatClient::ICombatantNotify::OnBuffRemoved, source, buff);
}

void CGadget::OnBuffTypeAdded(uint32_t buffType) {
    BroadcastCombatant(&CombatClient::ICombatantNotify::OnBuffTypeAdded, buffType);
}

void CGadget::OnBuffTypeRemoved(uint32_t buffType) {
    BroadcastCombatant(&CombatClient::ICombatantNotify::OnBuffTypeRemoved, buffType);
}

// --- Skill challenge ------------------------------------------------------

void CGadget::SetSkillChallenge(uint32_t bit) {
    // This value marks a gadget without a challenge, both for the destructor and for the markers,
    // so it cannot be stored as a real bit.
    if (bit == GADGET_NO_SKILL_CHALLENGE) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: gadget %u made a skill challenge without a bit; ignored",
               m_agent->GetAgentId());
        return;
    }
    // The bit is stored first because UpdateChallengeMarkers does nothing without it. If the
    // controlled player is not there yet, no marker is set now, and the change callbacks try again
    // later.
    m_skillChallengeMaskBit = bit;
    CharClientContext()->AddNotify(this);
    AttachSkillMgr();
    UpdateChallengeMarkers();
}

void CGadget::AttachSkillMgr() {
    CharClient::ISkillMgr* skillMgr = GdCliControlledSkillMgr();
    // Registering twice with the same manager is avoided here. When no manager is found any more,
    // the code below leaves the old one and stores null.
    if (skillMgr == m_controlledPlayerSkillMgr)
        return;
    DetachSkillMgr();
    m_controlledPlayerSkillMgr = skillMgr;
    if (skillMgr)
        skillMgr->AddNotify(this);
}

void CGadget::DetachSkillMgr() {
    if (m_controlledPlayerSkillMgr)
        m_controlledPlayerSkillMgr->RemoveNotify(this);
    m_controlledPlayerSkillMgr = nullptr;
}

// A done challenge shows the done marker, an open one the open marker.
void CGadget::UpdateChallengeMarkers() {
    // Without a skill manager the state of the challenge is unknown, so markers already shown stay
    // as they are.
    if (!m_controlledPlayerSkillMgr || m_skillChallengeMaskBit == GADGET_NO_SKILL_CHALLENGE)
        return;
    const bool complete = m_controlledPlayerSkillMgr->IsSkillChallengeComplete(m_skillChallengeMaskBit);
    const uint32_t shown = complete ? GADGET_MARKER_SKILL_CHALLENGE_COMPLETE : GADGET_MARKER_SKILL_CHALLENGE;
    const uint32_t hidden = complete ? GADGET_MARKER_SKILL_CHALLENGE : GADGET_MARKER_SKILL_CHALLENGE_COMPLETE;
    MarkerClient::IContext* markers = MkrCliContextGet();
    // Checking before each change makes repeated calls harmless. For a completed challenge marker
    // 14 is removed if present and 16 is added if missing.
    if (markers->HasAgentMarker(m_agent, hidden))
        markers->RemoveAgentMarker(m_agent, hidden);
    if (!markers->HasAgentMarker(m_agent, shown))
        markers->AddAgentMarker(m_agent, shown, 0);
}

void CGadget::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // Detaching clears the stored pointer, so AttachSkillMgr registers anew even when it finds the
    // same manager again.
    DetachSkillMgr();
    AttachSkillMgr();
    UpdateChallengeMarkers();
}

void CGadget::OnControlledPlayerChanged(CharClient::CPlayer*) {
    // Character and player can arrive in either order, so both events run the same update. The
    // argument is unused, hence the null.
    OnControlledCharacterChanged(nullptr);
}

void CGadget::OnSkillChallengeCompleted(uint32_t, const Content::IMapDef*) {
    // The completed bit is not compared with the gadget's own: the manager is asked again, and the
    // completion of another challenge changes no marker.
    UpdateChallengeMarkers();
}

void CGadget::OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) {
    ASSERTMSG(m_controlledPlayerSkillMgr == skillMgr, "m_controlledPlayerSkillMgr == skillMgr");
    if (m_controlledPlayerSkillMgr != skillMgr)
        return;
    // This still calls RemoveNotify on the manager, so the manager has to send the event while it
    // can answer calls.
    DetachSkillMgr();
}

// --- The agent ------------------------------------------------------------

void CGadget::OnCreated() {
    // The context's listeners hear of the gadget before the kind's OnReady hook runs.
    m_context->OnGadgetCreated(this);
    OnReady();
}

void CGadget::OnEnteredWorld() {
    m_context->OnGadgetAdded(this);
}

void CGadget::OnLeftWorld() {
    m_context->OnGadgetRemoved(this);
}

void CGadget::OnUnbound() {
    // The context deletes this gadget in the call, so nothing may touch a member after it.
    m_context->DestroyGadget(this);
}

void CGadget::OnSignal(uint32_t, const AgentBehavior& behavior) {
    OnBehaviorSignal(CRecordReader(behavior.Data(), behavior.bytes));
}

void CGadget::OnSetSequence(uint32_t first, uint32_t second, uint32_t, const AgentBehavior&) {
    // The cast has to come before the shift, since shifting a 32-bit value by 32 is undefined.
    // First 2 and second 1 give 0x0000000100000002.
    m_animationToken = uint64_t(first) | (uint64_t(second) << 32);
}

void CGadget::OnBehaviorSignal(const CRecordReader& data) {
    // Empty data has no signal byte to read, so this must come before the first U8.
    if (!data.Bytes())
        return;
    const uint8_t signal = data.U8(0);
    const uint32_t needed = GdCliGadgetSignalBytes(signal);
    // An unknown signal is passed over silently, as it may belong to a derived kind, while a known
    // one that is too short is reported. The fixed offsets read below rely on this check.
    if (!needed || !SignalFits(data, needed))
        return;
    switch (signal) {
        case GADGET_SIGNAL_ANIMATION_RESTART: Broadcast(&IGadgetNotify::OnGadgetAnimationRestart); return;
        // Setting an owner tells no listener, unlike clearing it. An id the client does not know
        // leaves the gadget without an owner.
        case GADGET_SIGNAL_OWNER: m_owner.Set(GdCliAgentOf(data.U32(1))); return;
        case GADGET_SIGNAL_OWNER_CLEARED:
            m_owner.Set(nullptr);
            Broadcast(&IGadgetNotify::OnGadgetOwnerCleared);
            return;
        case GADGET_SIGNAL_HIT: NotifyHit(data); return;
        case GADGET_SIGNAL_EFFECT: StartEffect(data); return;
        case GADGET_SIGNAL_TAG: {
            GadgetTag tag;
            for (uint32_t i = 0; i < GADGET_TAG_BYTES; ++i)
                tag[i] = data.U8(1 + i);
            SetTag(tag);
            return;
        }
        // The signal is a bare announcement of one byte: m_stateBits is not changed by it.
        case GADGET_SIGNAL_STATE: Broadcast(&IGadgetNotify::OnGadgetStateChanged); return;
        case GADGET_SIGNAL_FLAGS: SetFlags(data.U32(1)); return;
        // Only signals 10 to 13 get here, because every other signal with a size in the table has
        // its own case above. A new table entry needs a case too, or it is treated as a health
        // signal.
        default: ApplyHealthSignal(signal, data); return;
    }
}

bool CGadget::SignalFits(const CRecordReader& data, uint32_t needed) const {
    // The longest text, with signal 255, takes 33 characters with its terminator and fits. The
    // signal byte is read here, so the data must not be empty.
    char what[48];
    snprintf(what, sizeof(what), "behaviour signal %u of a gadget", unsigned(data.U8(0)));
    return GdCliRecordFits(what, m_agent->GetAgentId(), data.Bytes(), needed);
}

// Signals 10 to 13 need the meter: a gadget without health ignores them.
void CGadget::ApplyHealthSignal(uint8_t signal, const CRecordReader& data) {
    if (!m_healthMeter) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: health signal %u for gadget %u, which has no health; ignored",
               unsigned(signal), m_agent->GetAgentId());
        return;
    }
    switch (signal) {
        case GADGET_SIGNAL_HEALTH_EVENT:
            // Four 32-bit values follow the signal byte, 17 bytes in all. Ids of 0 and unknown
            // agents are handed on as null.
            m_healthMeter->NotifyHealthEvent(data.U32(1), GdCliSkillDef(data.U32(5)), GdCliAgentOf(data.U32(9)),
                                             GdCliAgentOf(data.U32(13)));
            return;
        case GADGET_SIGNAL_HEALTH: m_healthMeter->SetCurrent(data.F32(1)); return;
        case GADGET_SIGNAL_HEALTH_MAX: m_healthMeter->SetMax(data.F32(1)); return;
        case GADGET_SIGNAL_HEALTH_RATE:
            // The data holds the value at byte 1 and the rate at byte 5, but the rate is set
            // first, so SetCurrent runs with the new rate in place.
            m_healthMeter->SetRate(data.F32(5));
            m_healthMeter->SetCurrent(data.F32(1));
            return;
        default: return;
    }
}

// A damage type past the client's table is refused: the agent view plays
// the hit by it.
void CGadget::NotifyHit(const CRecordReader& data) {
    const uint32_t damageType = data.U8(13);
    if (damageType >= AgentView::AVCHAR_DAMAGE_TYPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: hit of gadget %u with damage type %u; ignored",
               m_agent->GetAgentId(), damageType);
        return;
    }
    // The float, the two ids and three single bytes end at byte 15, which gives the 16 bytes of
    // the size table.
    Broadcast(&IGadgetNotify::OnGadgetHit, data.F32(1), GdCliSkillDef(data.U32(5)), GdCliAgentOf(data.U32(9)),
              damageType, uint32_t(data.U8(14)), uint32_t(data.U8(15)));
}

void CGadget::StartEffect(const CRecordReader& data) {
    EffectClient::IContext* effects = EfCliContextGet();
    if (!effects)
        return;
    // The arguments are not in the order of the data: the value at byte 5 goes before the one at
    // byte 1. The single byte at 13 puts the last two values at 14 and 18, 22 bytes in all.
    effects->RelayEffectEvent(m_agent->GetAgentId(), data.U32(5), data.U32(1), data.U32(9), data.U8(13), data.U32(14),
                              data.U32(18));
}

// --- Messages ---------------------------------------------------------------

void CGadget::SetFlags(uint32_t flags) {
    // The new flags are stored before the broadcast, so a listener that asks back sees them.
    // Setting the same flags again is announced as well.
    m_flags = flags;
    Broadcast(&IGadgetNotify::OnGadgetFlagsChanged);
}

void CGadget::SetAttitude(uint32_t attitude) {
    m_attitude = attitude;
    Broadcast(&IGadgetNotify::OnGadgetAttitudeChanged);
}

// No listener is told. The change shows the next time IsPlayerOwned or CanInteract is asked.
void CGadget::SetPlayerOwned(bool owned) {
    if (owned)
        m_stateBits |= GADGET_STATE_PLAYER_OWNED;
    else
        m_stateBits &= ~uint32_t(GADGET_STATE_PLAYER_OWNED);
}

void CGadget::SetDetails(uint32_t attitude, const Vec3& missileTargetOffset, uint32_t level,
                         const char16_t* nameOverride, const char16_t* secondText) {
    // Written directly and not through SetAttitude, so this message changes the attitude without
    // OnGadgetAttitudeChanged.
    m_attitude = attitude;
    m_missileTargetOffset = missileTargetOffset;
    m_level = level;
    // An empty override makes GetDisplayName fall back to the gadget's own name.
    GdCliCopyText(m_nameOverride, GADGET_TEXT_UNITS, nameOverride);
    GdCliCopyText(m_secondText, GADGET_TEXT_UNITS, secondText);
}

void CGadget::SetTag(const GadgetTag& tag) {
    m_tag = tag;
    // Listeners get the stored member and not the argument, which may be a caller's local, as it
    // is in OnBehaviorSignal.
    Broadcast(&IGadgetNotify::OnGadgetTagChanged, m_tag);
}

}  // namespace GadgetClient
