/*
 * Joins one agent of the world to the managers that make up its character and passes the agent's
 * events on to registered listeners. The managers arrive one by one through the Adopt methods,
 * which take ownership, and Finalize then checks the character, registers its modules and
 * announces it to the player, the combat log and the context. After that, agent callbacks update
 * the state kept here before the listeners hear of them. Questions about other characters, such as
 * attitude, confidence or owner, are answered by lookups in the context, not by stored pointers.
 * The destructor deletes the managers and, for a finalized character, tells the listeners.
 */
#include "Game/Char/Cli/ChCliCharacter.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliMsgSend.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliProfession.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentContext.h"

namespace CharClient {

namespace {

// Takes the manager unless the slot holds one (then it is deleted).
template <class T>
bool ChCliCharAdopt(T*& slot, T* manager, uint32_t agentId, const char* name) {
    // Null is turned away before the slot is looked at, so it is not logged as a second manager.
    if (!manager)
        return false;
    if (slot) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: a second %s refused", agentId, name);
        // Ownership passes with the call even when it is refused: the first manager stays, the new
        // one is deleted, and the caller must not use its pointer after a false.
        delete manager;
        return false;
    }
    slot = manager;
    return true;
}

template <class T>
bool ChCliCharDestroy(T*& slot, uint32_t agentId, const char* name) {
    if (!slot) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: no %s to destroy", agentId, name);
        return false;
    }
    delete slot;
    // Clearing the slot lets a later Adopt succeed and makes a second Destroy report an error
    // instead of deleting twice.
    slot = nullptr;
    return true;
}

uint32_t ChCliCharMovementState(IAgent* agent) {
    // An agent without a character side has no movement state to ask for and counts as state 0.
    const IAgentChar* agentChar = agent->AsChar();
    return agentChar ? agentChar->GetMovementState() : 0;
}

}  // namespace

// The agent must not be null: its creation value and movement state are read here in the
// initializer list.
CCharacter::CCharacter(CContext* context, IAgent* agent)
    : m_context(context), m_agent(agent), m_kind(agent->GetCreationValue()),
      m_movementState(ChCliCharMovementState(agent)), m_orderMgr(this) {
    // A monster has its profession from the start, so AdoptProfession refuses another one until
    // DestroyProfession has run.
    if (IsMonster())
        m_profession = new CProfessionMonster(this);
}

CCharacter::~CCharacter() {
    delete m_coreStats;
    delete m_endurance;
    delete m_profession;
    delete m_health;
    delete m_inventory;
    delete m_kennel;
    // The running skill orders free their slots on the bar as the order
    // manager goes, after this: they find no bar.
    delete m_skillbar;
    m_skillbar = nullptr;
    // A character that was not finalized was not announced, so there is nobody to tell. The
    // managers are already deleted at this point, so handlers must not reach for them.
    if (IsFinalized()) {
        Notify(&ICharacterNotify::OnCharacterDestroyed);
        m_combatant.NotifyDestroyed();
    }
    // Listeners have to take themselves off the list by the end of OnCharacterDestroyed; one left
    // over would keep a pointer to a dead character.
    ASSERTMSG(!m_notifyList.Head(), "!m_notifyList.Head().IsValid()");
}

// Unlike the other Adopt methods it refuses a second inventory without a log entry. The refused
// one is still deleted, and null leaves the slot empty and answers false.
bool CCharacter::AdoptInventory(CInventory* inventory) {
    if (m_inventory) {
        delete inventory;
        return false;
    }
    m_inventory = inventory;
    return inventory != nullptr;
}

bool CCharacter::AdoptCoreStats(CCoreStats* coreStats) {
    return ChCliCharAdopt(m_coreStats, coreStats, GetAgentId(), "core stats");
}

bool CCharacter::AdoptEndurance(CEndurance* endurance) {
    return ChCliCharAdopt(m_endurance, endurance, GetAgentId(), "endurance");
}

bool CCharacter::AdoptHealth(CHealth* health) {
    return ChCliCharAdopt(m_health, health, GetAgentId(), "health");
}

bool CCharacter::AdoptKennel(CKennel* kennel) {
    return ChCliCharAdopt(m_kennel, kennel, GetAgentId(), "kennel");
}

bool CCharacter::AdoptProfession(CProfession* profession) {
    return ChCliCharAdopt(m_profession, profession, GetAgentId(), "profession");
}

bool CCharacter::DestroyCoreStats() {
    return ChCliCharDestroy(m_coreStats, GetAgentId(), "core stats");
}

bool CCharacter::DestroyEndurance() {
    return ChCliCharDestroy(m_endurance, GetAgentId(), "endurance");
}

bool CCharacter::DestroyHealth() {
    return ChCliCharDestroy(m_health, GetAgentId(), "health");
}

// A bar registers with the character's modules at its finalization, or at
// once on a character finalized already.
bool CCharacter::AdoptSkillbar(CSkillbar* skillbar) {
    if (!ChCliCharAdopt(m_skillbar, skillbar, GetAgentId(), "skill bar"))
        return false;
    // Finalize registers the bar it finds, and that moment has passed here; without this a late
    // bar would stay unregistered.
    if (IsFinalized())
        m_skillbar->Register();
    return true;
}

bool CCharacter::DestroySkillbar() {
    return ChCliCharDestroy(m_skillbar, GetAgentId(), "skill bar");
}

bool CCharacter::DestroyInventory() {
    return ChCliCharDestroy(m_inventory, GetAgentId(), "inventory");
}

bool CCharacter::DestroyKennel() {
    return ChCliCharDestroy(m_kennel, GetAgentId(), "kennel");
}

bool CCharacter::DestroyProfession() {
    return ChCliCharDestroy(m_profession, GetAgentId(), "profession");
}

uint32_t CCharacter::GetAgentId() const {
    return m_agent->GetAgentId();
}

CPlayer* CCharacter::GetPlayer() const {
    // Id 0 means no player and is not looked up. A nonzero id can still give null when the context
    // does not know it, which Finalize checks for.
    const uint32_t playerId = GetPlayerId();
    return playerId ? m_context->PlayerFind(playerId) : nullptr;
}

void CCharacter::SetFlags(uint32_t flags, bool set) {
    // Touches only the bits given: clearing 2 from 6 leaves 4, and setting 2 again gives 6.
    m_flags = set ? (m_flags | flags) : (m_flags & ~flags);
}

bool CCharacter::SetAttitudeTowardControlled(uint32_t attitude) {
    // An out-of-range value is refused and the old one kept, since the attitude later serves as an
    // index into the table of visible attitudes.
    if (attitude >= CHAR_ATTITUDE_COUNT) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: attitude < Content::AFFINITY_ATTITUDES (attitude %u)",
               GetAgentId(), attitude);
        return false;
    }
    m_attitudeTowardControlled = attitude;
    return true;
}

uint32_t CCharacter::GetVisibleAttitudeToward(const IAgent* agent) const {
    // By attitude: Friendly, Hostile, Indifferent, Neutral.
    static constexpr uint32_t kVisible[CHAR_ATTITUDE_COUNT] = {CHAR_VISIBLE_FRIENDLY, CHAR_VISIBLE_HOSTILE,
                                                               CHAR_VISIBLE_INDIFFERENT, CHAR_VISIBLE_NEUTRAL};
    // Tested first, so that a character's own agent gives SELF whatever attitude is stored.
    if (agent && agent == m_agent)
        return CHAR_VISIBLE_SELF;
    const CCharacter* character = agent && m_context ? m_context->GetCharacterByAgent(agent) : nullptr;
    // The attitude comes from the other character and is the one it holds toward the controlled
    // character, not toward this one. CHAR_ATTITUDE_COUNT marks an unknown agent; it fails the
    // range test below and ends as neutral.
    const uint32_t attitude = character ? character->GetAttitudeTowardControlled() : CHAR_ATTITUDE_COUNT;
    return attitude < CHAR_ATTITUDE_COUNT ? kVisible[attitude] : uint32_t(CHAR_VISIBLE_NEUTRAL);
}

// --- What the name plates read ---

uint32_t CCharacter::GetVisibleAttitude() const {
    // Turns the question around: the controlled character is asked about this one's agent, so the
    // controlled character itself comes out as SELF. Without a controlled character the answer is
    // neutral.
    const CCharacter* controlled = m_context ? m_context->GetControlledCharacter() : nullptr;
    return controlled ? controlled->GetVisibleAttitudeToward(m_agent) : uint32_t(CHAR_VISIBLE_NEUTRAL);
}

uint32_t CCharacter::GetConfidenceToward(const IAgent* agent) const {
    const CCharacter* other = agent && m_context ? m_context->GetCharacterByAgent(agent) : nullptr;
    if (!other || !m_coreStats || !other->m_coreStats)
        return CHAR_CONFIDENCE_EVEN;
    // The order of the arguments matters: this character's effective level goes first and the
    // other's second.
    return ConstCharLevelDifferenceGrade(m_coreStats->GetEffectiveLevel(), other->m_coreStats->GetEffectiveLevel());
}

CCharacter* CCharacter::GetOwner() const {
    if (!m_context)
        return nullptr;
    // No link back from pet to owner is kept here, so every call walks the characters until one
    // has this as its active pet. The cost grows with their number.
    uint32_t index = 0;
    while (CCharacter* character = m_context->GetNextCharacter(&index)) {
        const CKennel* kennel = character->GetKennel();
        if (character != this && kennel && kennel->GetActivePet() == this)
            return character;
    }
    return nullptr;
}

// --- end of what the name plates read ---

bool CCharacter::SetLifeState(uint32_t lifeState) {
    // Relies on CHAR_LIFE_DOWNED being the highest life state; a state added after it would be
    // refused here.
    if (lifeState > CHAR_LIFE_DOWNED) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u: life state %u out of range", GetAgentId(), lifeState);
        return false;
    }
    // Only the step into death is logged, so a repeated dead state adds no second entry. The log
    // is called before the new state is stored and still finds the old one on the character.
    if (lifeState == CHAR_LIFE_DEAD && m_lifeState != CHAR_LIFE_DEAD)
        m_context->GetCombatLog()->LogDeath(this);
    m_lifeState = lifeState;
    return true;
}

bool CCharacter::RequestRespawn() const {
    // The tests run left to right and the message goes out only if both pass. Nothing changes
    // locally: the life state moves through SetLifeState.
    return CanRespawn() && !IsAlive() && ChCliMsgSend(ChMsgSendRespawn{});
}

CCharacter* CCharacter::GetLinkedCharacter() const {
    // The link is kept as an agent id and looked up on each call, so no pointer to the other
    // character has to be kept valid.
    return m_context->GetCharacter(m_linkedAgentId);
}

void CCharacter::AddNotify(ICharacterNotify* notify) {
    ASSERTMSG(!m_notifyList.Contains(notify), "!iterator.IsValid()");
    m_notifyList.AddUnique(notify);
}

void CCharacter::RemoveNotify(ICharacterNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CCharacter::NotifyAgentDefEvent(const Content::IContentDef* def, IAgent* agent) {
    Notify(&ICharacterNotify::OnAgentDefEvent, def, agent);
}

void CCharacter::NotifyEvent67(uint32_t value1, uint32_t value2) {
    Notify(&ICharacterNotify::OnEvent67, value1, value2);
}

void CCharacter::NotifyEvent95(uint32_t value1, uint32_t value2, float value3, uint32_t value4) {
    Notify(&ICharacterNotify::OnEvent95, value1, value2, value3, value4);
}

void CCharacter::NotifyEvent96() {
    Notify(&ICharacterNotify::OnEvent96);
}

void CCharacter::NotifyEvent73(uint32_t value1, uint32_t value2) {
    Notify(&ICharacterNotify::OnEvent73, value1, value2);
}

void CCharacter::SetControlled(bool controlled) {
    // Asking for the state already held is a caller's error: it asserts and returns, so listeners
    // are not told of a change that did not happen.
    if (controlled == IsControlled()) {
        ASSERTMSG(false, controlled ? "!IsControlled()" : "IsControlled()");
        return;
    }
    // The flag and the order manager are switched before the notice, so a listener that reads them
    // back sees the new state.
    SetFlags(CHAR_FLAG_CONTROLLED, controlled);
    m_orderMgr.SetControlled(controlled);
    Notify(&ICharacterNotify::OnControlledChanged, controlled);
}

bool CCharacter::Finalize() {
    // The checks only look, and the first failure is the one reported. Nothing has been changed by
    // then, so Finalize can be called again once the cause is gone. A player's character needs its
    // player in the context beforehand.
    const char* fault = nullptr;
    if (IsFinalized())
        fault = "!(m_flags & FLAG_CREATE_FINALIZED)";
    else if (m_attitudeTowardControlled >= CHAR_ATTITUDE_COUNT)
        fault = "m_attitudeTowardControlled < Content::AFFINITY_ATTITUDES";
    else if (!IsPlayer() && !IsMonster())
        fault = "IsPlayer() || IsMonster()";
    else if (IsPlayer() && !GetPlayer())
        fault = "!IsPlayer() || GetPlayer()";
    if (fault) {
        LogMsg(LOG_SEVERITY_ERROR, "Character %u not finalized: %s", GetAgentId(), fault);
        return false;
    }
    // Set before the steps below, so a bar adopted from now on registers itself in AdoptSkillbar,
    // while one adopted earlier is registered here.
    SetFlags(FLAG_CREATE_FINALIZED, true);
    if (m_coreStats)
        m_coreStats->CreationFinalized();
    if (m_skillbar)
        m_skillbar->Register();
    m_chatterMgr.Register();
    if (CPlayer* player = IsPlayer() ? GetPlayer() : nullptr)
        player->OnCharacterFinalized(this);
    m_context->GetCombatLog()->LogVisibilityEntered(this);
    // The context hears of the character last, when its stats, bar, chatter and player have been
    // set up.
    m_context->NotifyCharacterAdded(this);
    return true;
}

void CCharacter::OnUnbound() {
    // The flag goes on before the removal, and no member is touched after RemoveCharacter.
    m_agentFlags |= CHAR_AGENT_FLAG_UNBOUND;
    m_context->RemoveCharacter(this);
}

void CCharacter::OnClientControlChanged(uint32_t layer, bool enabled) {
    Notify(&ICharacterNotify::OnClientControlChanged, layer, enabled);
}

void CCharacter::OnFallEnd(const AgentCharFallEnd& fall) {
    const IAgentChar* agentChar = m_agent->AsChar();
    // The end of a fall is kept from listeners while the agent is in this medium. An agent without
    // a character side is not filtered.
    if (agentChar && agentChar->IsInMedium2())
        return;
    Notify(&ICharacterNotify::OnFallEnd, fall);
}

void CCharacter::OnMovementStateChanged(const AgentCharStateChange& change) {
    const uint32_t previous = m_movementState;
    if (change.newState != previous) {
        // Stored before the notice, so the listener gets the old state as its argument and can
        // read the new one from the character.
        m_movementState = change.newState;
        Notify(&ICharacterNotify::OnMovementStateChanged, previous);
    }
    // Sent for every record, even one that repeats the state: going from 3 to 3 gives this notice
    // but no OnMovementStateChanged.
    Notify(&ICharacterNotify::OnMovementRecord, change);
}

void CCharacter::OnSetFacing(const Vec3& facing, uint32_t, const AgentBehavior&) {
    Notify(&ICharacterNotify::OnSetFacing, facing);
}

void CCharacter::OnTeleport(const Point3f&, const Vec3& facing, uint8_t, uint32_t, const AgentBehavior&) {
    // Listeners get only the horizontal part of the facing; its z and the new position are
    // dropped.
    Notify(&ICharacterNotify::OnTeleport, Vec2{facing.x, facing.y});
}

void CCharacter::OnAgentAboutToCrash() {
    // Both the agent's position and its render position are logged, so that a difference between
    // them can be seen.
    const Vec3 position = m_agent->GetPosition();
    const Point3f fast = m_agent->GetRenderPosition4();
    LogMsg(LOG_SEVERITY_ERROR,
           "OnAgentAboutToCrash: m_speciesDef=\"(null)\" Position=\"%g %g %g\" PositionFast=\"%g %g %g\"",
           double(position.x), double(position.y), double(position.z), double(fast.x), double(fast.y),
           double(fast.z));
}

// --- Species (the target frames) ---
const Content::ISpeciesDef* CCharacter::GetSpeciesDef() const {
    const Content::CContext* content = CnContextGet();
    if (!IsMonster() || !content)
        return nullptr;
    // The creation value carries two things: the bits under CHAR_KIND_MASK are cleared and the
    // rest is the species id. That reading holds for monsters only, hence the test above.
    return content->GetSpecies(m_kind & ~CHAR_KIND_MASK);
}

uint32_t CCharacter::GetProfessionState() const {
    return m_profession ? m_profession->GetState() : CHAR_PROFESSION_STATE_NONE;
}

}  // namespace CharClient
