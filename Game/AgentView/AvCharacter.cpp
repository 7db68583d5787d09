/*
 * Drives the visual of one character: small owner objects connect its animation, model, motion,
 * effect, equipment and sound parts to it, and notifications from the game character keep it
 * informed. Construction initialises the parts, subscribes and then runs Setup, which requests the
 * model. Advance is the frame step and takes the parts through a fixed order once loading no
 * longer holds it back. A loading flag ties the visual to the context's counts of requested and
 * loaded models. The factory at the end makes a visual for an agent that has a character.
 */
#include "Game/AgentView/AvCharacter.h"

#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AvCharacterOwners.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Combat/Cli/CombatCliBuff.h"

#include <cmath>

namespace AgentView {

namespace {

// A point counts as missing when all three components are infinite, of either sign; (inf, 0, 0)
// still counts as a point.
bool AvCharacterIsInvalidPoint(const Vec3& point) {
    return std::isinf(point.x) && std::isinf(point.y) && std::isinf(point.z);
}

// The agent view context must exist by the time a visual is set up, as its flags are read here.
bool AvCharacterLoadPhaseRuns() {
    auto* context = static_cast<CContext*>(AgentViewContextGet());
    return !(context->GetFlags() & AV_CONTEXT_FLAG_LOAD_PHASE_ENDED);
}

}  // namespace

// The player, model and effects take raw owner pointers while members are being initialised.
// Members are initialised in the order the class declares them, so the owners have to be declared
// before these parts.
CAvCharacter::CAvCharacter(CharClient::CCharacter* character)
    : m_machineOwner(std::make_unique<CMachineOwner>(this)),
      m_modelOwner(std::make_unique<CModelOwner>(this)),
      m_motionOwner(std::make_unique<CMotionOwner>(this)),
      m_effectOwner(std::make_unique<CEffectOwner>(this)),
      m_equipmentOwner(std::make_unique<CEquipmentOwner>(this)),
      m_soundOwner(std::make_unique<CSoundOwner>(this)),
      m_animPlayer(m_modelOwner.get()),
      m_model(m_modelOwner.get()),
      m_effects(m_effectOwner.get(), CAvCharEffect::GetGameClient()),
      m_character(character) {
    m_animPlayer.Init();
    m_machine.Init(m_machineOwner.get());
    m_motion.Init(m_motionOwner.get());
    m_motion.ShadowCasterInit();
    m_equipment.Init(m_equipmentOwner.get());
    m_sound.Init(m_soundOwner.get());
    // Subscribing comes after the Init calls, so a notification finds initialised parts, and
    // before Setup, which needs the guild found here to apply the emblem.
    Subscribe();
    Setup();
}

CAvCharacter::~CAvCharacter() {
    Clear();
    // Ends the notifications before sound, equipment and machine are torn down below.
    Unsubscribe();
    if (m_flags & AVCHARACTER_FLAG_LOADING) {
        // A visual deleted while it loads must not hold the load phase open.
        m_flags &= ~AVCHARACTER_FLAG_LOADING;
        AvContextAddModelLoaded(1);
    }
    m_skillTarget.Set(nullptr);
    m_motion.ShadowCasterRelease();
    m_sound.Destroy();
    m_equipment.Destroy();
    m_machine.Reset();
    IRefTarget<IAvAgent>::ClearRefs();
}

void CAvCharacter::Subscribe() {
    m_character->AddNotify(this);
    m_character->GetCombatant()->AddNotify(this);
    // The context is remembered so that Unsubscribe leaves the same object that was joined here.
    m_effectContext = EfCliContextGet();
    if (m_effectContext)
        m_effectContext->AddNotify(this);
    if (CharClient::CCoreStats* coreStats = m_character->GetCoreStats())
        coreStats->AddNotify(this);
    SubscribePlayer();
}

// The player of the character, or of its linked character when it has one,
// and that player's guild.
void CAvCharacter::SubscribePlayer() {
    CharClient::CCharacter* linked = m_character->GetLinkedCharacter();
    CharClient::CPlayer* player = (linked ? linked : m_character)->GetPlayer();
    if (!player)
        return;
    // Remembered because the link or player may differ by the time of Unsubscribe. An earlier
    // registration must be removed before this runs again, or its pointer is lost.
    m_registeredPlayer = player;
    player->AddNotify(this);
    SetGuild(player->GetGuild());
}

void CAvCharacter::Unsubscribe() {
    m_character->RemoveNotify(this);
    m_character->GetCombatant()->RemoveNotify(this);
    if (m_effectContext)
        m_effectContext->RemoveNotify(this);
    m_effectContext = nullptr;
    if (CharClient::CCoreStats* coreStats = m_character->GetCoreStats())
        coreStats->RemoveNotify(this);
    SetGuild(nullptr);
    if (m_registeredPlayer)
        m_registeredPlayer->RemoveNotify(this);
    m_registeredPlayer = nullptr;
    // Subscribe does not set the skillbar, so it may well be null here.
    if (m_skillbar)
        m_skillbar->RemoveNotify(this);
    m_skillbar = nullptr;
}

// Leaves the old guild before joining the new one, so passing the current guild again still ends
// with one registration. Null just leaves. The emblem is not refreshed here; that is up to
// ApplyEmblem.
void CAvCharacter::SetGuild(GuildClient::IGuild* guild) {
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
}

// The buffs the character carries already show their effects.
void CAvCharacter::AddCurrentBuffEffects() {
    const CombatClient::IBuffMgr* buffs = m_character->GetCombatant()->GetBuffMgr();
    uint32_t cursor = 0;
    // A missing buff manager ends the loop at its first test, just as the end of the list does.
    while (const CombatClient::BuffData* buff = buffs ? buffs->NextBuff(&cursor) : nullptr)
        m_effects.AddBuffEffect(buff->skillDef);
}

void CAvCharacter::ApplyEmblem() {
    // The emblem is looked up by the guild id the player holds, so both guild and player are
    // needed. If either is missing, null is passed to the model.
    m_model.ApplyGuildEmblem(m_guild && m_registeredPlayer ? m_registeredPlayer->GetGuildGuid().bytes : nullptr);
}

void CAvCharacter::Setup() {
    if (AvCharacterLoadPhaseRuns()) {
        // Set before CreateModel, so that a model ready at once finds the flag to clear further
        // down.
        m_flags |= AVCHARACTER_FLAG_LOADING;
        AvContextAddModelRequested(1);
    }
    // Taken from the agent's height at this moment; UpdateTerrain keeps using it until the next
    // Setup.
    m_waterDepthThreshold = GetAgent()->GetHeight() * AVCHARACTER_WATER_DEPTH_FACTOR;
    m_motion.OnModelReady();
    m_model.CreateModel();
    m_animPlayer.Reset();
    m_machine.OnModelReady();
    m_equipment.OnModelReady();
    m_sound.Reset();
    if (m_guild)
        ApplyEmblem();
    AddCurrentBuffEffects();
    // Counted whether or not a request was: a model ready at once.
    if (m_model.IsLoaded()) {
        m_flags &= ~AVCHARACTER_FLAG_LOADING;
        AvContextAddModelLoaded(1);
    }
    // A character that is already controlled is treated as if control had just been gained, so the
    // handler's work is done for this visual too.
    if (m_character->IsControlled())
        OnControlledChanged(m_character, true);
}

// Clearing the flag makes the load count once, however often this is called. A visual set up after
// the load phase has no flag and adds nothing here.
void CAvCharacter::CheckModelLoaded() {
    if ((m_flags & AVCHARACTER_FLAG_LOADING) && m_model.IsLoaded()) {
        m_flags &= ~AVCHARACTER_FLAG_LOADING;
        AvContextAddModelLoaded(1);
    }
}

void CAvCharacter::Advance(float dt, const Vec3& cameraPosition) {
    CheckModelLoaded();
    // Holds back visuals requested during the load phase. One set up later has no flag and
    // advances even if its model is not loaded yet.
    if (m_flags & AVCHARACTER_FLAG_LOADING)
        return;
    // Motion goes first because UpdateTerrain reads the displayed position that motion holds.
    m_motion.Advance(dt);
    UpdateTerrain();
    m_animPlayer.Advance(dt);
    m_machine.Advance(dt);
    m_model.Advance(cameraPosition);
    m_equipment.Advance(dt);
    m_animPlayer.Commit();
    m_motion.ShadowCasterAdvance(dt);
    m_effects.Advance(dt);
    m_sound.Advance(dt);
}

// In another medium, for an agent that is no character, or in a steady movement state, the last
// terrain token and the flag stay as they were.
void CAvCharacter::UpdateTerrain() {
    IAgent* agent = GetAgent();
    const IAgentChar* agentChar = agent->AsChar();
    if (agent->GetMedium() != 0 || !agentChar || AgentCharStateIsSteady(agentChar->GetMovementState()))
        return;
    m_flags &= ~AVCHARACTER_FLAG_SHALLOW_TERRAIN;
    // z points down: below the water level 0 is a positive z.
    const float z = GetPosition().z;
    // With a threshold of 40, z = 50 is deep, z = 40 and z = 20 are shallow, and z = 0 or z = -5
    // gives token 0.
    if (z > m_waterDepthThreshold)
        m_terrainToken = AVCHARACTER_TERRAIN_DEEP_WATER;
    else if (z > 0.0f)
        m_terrainToken = AVCHARACTER_TERRAIN_SHALLOW_WATER;
    else
        m_terrainToken = 0;  // the map has no surface query yet
}

IAgent* CAvCharacter::GetAgent() {
    return m_character->GetAgent();
}

// A coded text: a player character's name is its player's, else the name
// the server gave the character (both verbatim); else its coded name.
const char16_t* CAvCharacter::GetDisplayName() {
    CharClient::CPlayer* player = m_character->GetPlayer();
    const std::u16string& override = m_character->GetNameOverride();
    // A player's name wins even when an override is set. If that name is empty, the coded name is
    // used and the override is skipped.
    const char16_t* literal = player ? player->GetName() : override.empty() ? nullptr : override.c_str();
    if (!literal || !literal[0])
        return m_character->GetCodedName().c_str();
    // The text is kept in a member so that the returned pointer outlives the call; a later call
    // that formats a name overwrites it.
    m_displayName = TextFormat(AVCHARACTER_TEXT_LITERAL, TEXT_PARAM_LITERAL1, literal, TEXT_PARAM_END);
    return m_displayName.c_str();
}

Vec3 CAvCharacter::GetCenter() {
    return m_motion.GetLastGroundPosition();
}

Vec3 CAvCharacter::GetTargetPoint() {
    Vec3 point;
    m_model.GetAttachPointPosition(&point, AVCHARACTER_BONE_TARGET_POINT);
    if (!AvCharacterIsInvalidPoint(point))
        return point;
    IAgent* agent = GetAgent();
    Vec3 position = agent->GetPrevPosition();
    // With z pointing down, subtracting moves the point up to the top of the agent: z = -20,
    // height 100 and scale 1.5 give -170.
    position.z -= agent->GetHeight() * GetScale();
    return position;
}

Vec3 CAvCharacter::GetForward() {
    return m_motion.GetFacingVector();
}

float CAvCharacter::GetYaw() {
    const Vec3& facing = m_motion.GetFacingVector();
    // In radians from the x axis: facing (1, 0) gives 0 and facing (0, 1) gives half of pi.
    return std::atan2(facing.y, facing.x);
}

Vec3 CAvCharacter::GetVelocity() {
    return m_motion.GetScaledMovement();
}

Vec3 CAvCharacter::GetPosition() {
    return m_motion.GetDisplayedPosition();
}

// Placed at the displayed position, facing the displayed facing.
Transform CAvCharacter::GetTransform() {
    return AvUtil::MatrixFromForward(m_motion.GetDisplayedPosition(), m_motion.GetFacingVector());
}

uint32_t CAvCharacter::GetType() {
    return GetAgent()->GetType();
}

Vec3* CAvCharacter::GetAttachPointPosition(Vec3* out, uint64_t boneToken) {
    return m_model.GetAttachPointPosition(out, boneToken);
}

IComposite* CAvCharacter::GetComposite() {
    return m_model.GetComposite();
}

uint32_t CAvCharacter::GetModelSeed() {
    IModel* model = m_model.GetModel();
    // 0 stands for no model, so a caller cannot tell it from a seed of 0.
    return model ? model->GetRandomSeed() : 0;
}

bool CAvCharacter::HasJumpPrepareState() {
    return m_machine.HasState(AvChar::CHAR_STATE_AIR_JUMP_PREPARE);
}

IModel* CAvCharacter::CreateModelCopy(uint32_t flags, uint64_t modelId, uint32_t, uint32_t, float* outScale,
                                     IComposite** outComposite) {
    return m_model.CreateCopy(flags, modelId, outScale, outComposite);
}

uint32_t CAvCharacter::GetMachineTag() {
    return m_machine.GetRequestTag();
}

// Adds a reference for the caller, who has to release it; null means there is no model and nothing
// to release.
IModel* CAvCharacter::GetModelRef() {
    IModel* model = m_model.GetModel();
    if (model)
        model->AddRef();
    return model;
}

float CAvCharacter::GetScale() const {
    return m_model.GetScale();
}

// The skill target comes first. The locked selection belongs to the local user, so it counts only
// for the character under control.
IAgent* CAvCharacter::GetLookTarget() const {
    if (IAgent* target = m_skillTarget.Get())
        return target;
    if (!m_character->IsControlled())
        return nullptr;
    IAgentSelection* selection = AgentSelectionContextGet();
    return selection ? selection->GetLockedSelection() : nullptr;
}

// Death, a knockdown or a landing splat rules looking out. A downed character may still look while
// it is in medium 2.
bool CAvCharacter::CanLookAt() const {
    if (m_character->IsDead() || (m_flags & (AVCHARACTER_FLAG_KNOCKED_DOWN | AVCHARACTER_FLAG_LAND_SPLAT)))
        return false;
    return !m_character->IsDowned() || IsInMedium2();
}

bool CAvCharacter::IsInMedium2() const {
    return m_character->GetAgent()->GetMedium() == 2;
}

void CAvCharacter::SetTurnTransition(uint32_t turnCode) {
    m_machine.SetTurnTransition(turnCode);
}

void CAvCharacter::ResetSkill() {
    // Saved before the id is cleared: skill 5 becomes the previous skill. A second call with no
    // new skill in between makes the previous skill 0.
    m_previousSkillId = m_skillId;
    m_skillId = 0;
    m_skillStage = 0;
    m_skillTarget.Set(nullptr);
    m_flags &= ~AVCHARACTER_FLAG_SKILL_HIT;
}

bool CAvCharacter::IsOwnCharacter(const CharClient::CCharacter* character) const {
    ASSERTMSG(character == m_character, "character == m_character");
    return character == m_character;
}

// The id goes to both parts without a test here, so their timer ids must not overlap.
void CAvCharacter::OnQueuedTimer(uint32_t id, IParam* param) {
    m_motion.OnModeTimer(id);
    m_machine.OnFidgetTimer(id);
}

// Gives null when there is no client context or the agent has no character. Otherwise the caller
// receives a newly allocated visual.
IAvBase* CAvCharacterFactory::Create(IAgent* agent) {
    CharClient::IContext* context = CharClientContext();
    CharClient::CCharacter* character = context ? context->GetCharacterByAgent(agent) : nullptr;
    return character ? new CAvCharacter(character) : nullptr;
}

IAvFactory* AvCharacterFactoryGet() {
    // Created on the first call and shared by later ones, so callers must not delete it.
    static CAvCharacterFactory s_factory;
    return &s_factory;
}

}  // namespace AgentView
