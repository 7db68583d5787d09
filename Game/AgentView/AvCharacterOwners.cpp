/*
 * Carries out the longer answers that a visual character's components get from their owner
 * objects. Requests from the animation machine pass through to the animation player, while
 * questions about speed, flags, appearance or position are answered from the agent, the client
 * character or the motion at the time of the call. Events from the model travel the other way,
 * through OnModelReplaced and OnAnimationEvent, and are handed on to the player, machine, effects
 * and equipment in a fixed order. Lookups that can fail return false, null or zero, and several
 * leave their output unwritten, so callers have to test the result before reading it.
 */
#include "Game/AgentView/AvCharacterOwners.h"

#include "Core/Common/Random.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Agent/AgChar.h"
#include "Game/AgentView/AvConst.h"
#include "Game/AgentView/AvContext.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/WorldView/WvManager.h"
#include "Game/Animation/Anim.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Content/ContentContext.h"
#include "Game/Emote/EmoteContext.h"
#include "Services/File3/File.h"
#include "Game/WorldView/WvContext.h"

#include <cstring>

namespace AgentView {

// -- The animation machine's questions --

char CAvCharacter::CMachineOwner::GetCodeLetter(uint32_t index) const {
    return m_owner.m_animPlayer.GetLetter(index);
}

AvCharEmote AvCharFindEmote(uint64_t token, const char16_t* modelFile, Emote::IContext* emotes) {
    // A missing model name gives file id 0, which the next line treats as no file and so skips the
    // lookup.
    const uint32_t fileId = modelFile ? ExtractArchiveFileId(modelFile, nullptr) : 0;
    const Emote::PackEmoteTimingV2* timing = emotes && fileId ? emotes->FindEmoteVariant(token, fileId) : nullptr;
    // The token survives even without timing data, so the emote can still be named; only the flag
    // is false and both blend times are 0.
    if (!timing)
        return {token, false, 0.0f, 0.0f};
    return {token, true, timing->BlendIn, timing->BlendOut};
}

// The emote id comes from the server: an id without a definition is false.
bool CAvCharacter::CMachineOwner::FindEmote(uint32_t emoteId, AvCharEmote* out) const {
    const Content::CContext* content = CnContextGet();
    const Content::IEmoteDef* emote = content ? content->GetEmote(emoteId) : nullptr;
    // Only a missing definition makes this fail. A known emote whose model has no timing variant
    // still returns true, with the timing flag in the output false.
    if (!emote)
        return false;
    *out = AvCharFindEmote(emote->GetAnimationToken(), m_owner.m_model.GetModelFileName(), EmoteContextGet());
    return true;
}

const char16_t* CAvCharacter::CMachineOwner::GetModelName() const {
    return m_owner.m_model.GetModelFileName();
}

bool CAvCharacter::CMachineOwner::IsModelLoaded() const {
    return m_owner.m_model.IsLoaded();
}

const Animation::IMachine* CAvCharacter::CMachineOwner::FindAnimMachine(const char16_t* modelName) {
    // A null model name leaves the context null too, so one test on the context covers both a
    // missing name and a missing context.
    Animation::CContext* context = modelName ? Animation::AnimContextGet() : nullptr;
    return context ? context->GetMachine(modelName) : nullptr;
}

void CAvCharacter::CMachineOwner::QueueBaseAnimation(uint64_t token, float time, float blendIn, float blendOut,
                                                     const Quat& rotation, uint32_t flags) {
    m_owner.m_animPlayer.QueueBaseAnimation(token, time, blendIn, blendOut, rotation, flags);
}

void CAvCharacter::CMachineOwner::QueueActionAnimation(uint32_t layer, uint64_t token, float time, float blendIn,
                                                       float blendOut, uint32_t flags) {
    m_owner.m_animPlayer.QueueActionAnimation(layer, token, time, blendIn, blendOut, flags);
}

void CAvCharacter::CMachineOwner::StopAction() {
    m_owner.m_animPlayer.StopAction();
}

void CAvCharacter::CMachineOwner::EndLoopingAction() {
    m_owner.m_animPlayer.EndLoopingAction();
}

void CAvCharacter::CMachineOwner::SetActionRate(float rate) {
    m_owner.m_animPlayer.SetActionRate(rate);
}

void CAvCharacter::CMachineOwner::MarkBaseEnding() {
    m_owner.m_animPlayer.MarkBaseEnding();
}

void CAvCharacter::CMachineOwner::DropQueuedBase() {
    m_owner.m_animPlayer.DropQueuedBase();
}

// The player keeps no action marker of its own.
void CAvCharacter::CMachineOwner::ClearActionMarker() {}

void CAvCharacter::CMachineOwner::PlayFlinch(uint64_t token, float blendIn, float blendOut) {
    m_owner.m_animPlayer.PlayFlinch(token, blendIn, blendOut);
}

bool CAvCharacter::CMachineOwner::IsBaseFinished() const {
    return m_owner.m_animPlayer.IsBaseFinished();
}

bool CAvCharacter::CMachineOwner::IsBaseQueued() const {
    return m_owner.m_animPlayer.IsBaseQueued();
}

bool CAvCharacter::CMachineOwner::IsActionQueued() const {
    return m_owner.m_animPlayer.IsActionQueued();
}

bool CAvCharacter::CMachineOwner::IsFullBodyActionQueued() const {
    return m_owner.m_animPlayer.IsFullBodyActionQueued();
}

bool CAvCharacter::CMachineOwner::IsFullBodyActionPlaying() const {
    return m_owner.m_animPlayer.IsFullBodyActionPlaying();
}

bool CAvCharacter::CMachineOwner::IsActionFlag8() const {
    return m_owner.m_animPlayer.IsActionFlag8();
}

float CAvCharacter::CMachineOwner::GetSpeed() const {
    const IAgentChar* agentChar = Agent().AsChar();
    // AsChar gives null for an agent that is not a character agent; such an agent counts as
    // standing still.
    return agentChar ? agentChar->GetSpeed() : 0.0f;
}

float CAvCharacter::CMachineOwner::GetTurnRate() const {
    const IAgentChar* agentChar = Agent().AsChar();
    return agentChar ? agentChar->GetTurnRate() : 0.0f;
}

bool CAvCharacter::CMachineOwner::GetDefinitionSpeed(float* speed) const {
    const IAgentChar* agentChar = Agent().AsChar();
    // Unlike GetSpeed, this reports failure instead of 0, so a caller can tell an unknown speed
    // from a real one. The output is untouched on false.
    if (!agentChar)
        return false;
    *speed = agentChar->GetDefaultSpeed();
    return true;
}

bool CAvCharacter::CMachineOwner::IsAlert() const {
    return m_owner.m_character->HasFlag(CharClient::CHAR_FLAG_6);
}

bool CAvCharacter::CMachineOwner::IsJumpPending() const {
    return m_owner.m_character->HasFlag(CharClient::CHAR_FLAG_10);
}

uint64_t CAvCharacter::CMachineOwner::GetVariantValueA() const {
    return m_owner.m_character->GetLongValueA();
}

uint64_t CAvCharacter::CMachineOwner::GetVariantValueB() const {
    return m_owner.m_character->GetLongValueB();
}

uint32_t CAvCharacter::CMachineOwner::GetTickMs() const {
    // A 32-bit millisecond count wraps after about 49.7 days, so elapsed time should be taken as
    // an unsigned difference, not by comparing two readings for order.
    return TimeGetMs();
}

void CAvCharacter::CMachineOwner::PlayLandingEffect(bool hard) {
    if (hard)
        m_owner.m_effects.PlayLandHardEffect();
    else
        m_owner.m_effects.PlayLandEffect();
}

// -- The motion's questions --

uint32_t CAvCharacter::CMotionOwner::GetAgentMode() const {
    const IAgentChar* agentChar = Agent().AsChar();
    // Mode 0 is the answer for an agent that is not a character agent.
    return agentChar ? agentChar->GetMovementState() : 0;
}

// -- The model's and the animation player's questions --

bool CAvCharacter::CModelOwner::GetModelDef(AvCharModelDef* out) const {
    const CharClient::CCharacter& character = *m_owner.m_character;
    // The clone test comes first and ends the evaluation, so the output is not filled for a clone
    // even if its kind has a model definition.
    return !character.IsMonsterPlayerClone() && AvCharModelDefForKind(character.GetKind(), out);
}

bool CAvCharacter::CModelOwner::GetAppearance(CompositeAppearance* out) const {
    const CharClient::CCoreStats* coreStats = m_owner.m_character->GetCoreStats();
    const uint8_t* bytes = coreStats ? coreStats->GetAppearance() : nullptr;
    // Both missing core stats and missing appearance bytes end here, before anything is copied.
    if (!bytes)
        return false;
    CharAppearance appearance;
    // The source must hold at least as many bytes as CharAppearance::m_bytes; no length comes with
    // the pointer. The copy is then expanded, and the expansion's own result decides success.
    std::memcpy(appearance.m_bytes, bytes, sizeof(appearance.m_bytes));
    return CharAppearanceExpand(appearance, out);
}

Transform CAvCharacter::CModelOwner::GetModelTransform() const {
    return m_owner.GetTransform();
}

// z points down: raised is a smaller z.
Vec3 CAvCharacter::CModelOwner::GetLookAheadPoint(float distance) const {
    const Vec3& forward = m_owner.m_motion.GetFacingVector();
    const Vec3& position = m_owner.m_motion.GetDisplayedPosition();
    // Walks along the facing from the displayed position, then lifts by the agent's height. From
    // (100, 0, -50) facing (1, 0, 0), with distance 200 and height 80, the point is (300, 0,
    // -130). The height is not multiplied by the character's scale here, unlike in GetModelCenter.
    return {position.x + forward.x * distance, position.y + forward.y * distance,
            position.z + forward.z * distance - Agent().GetHeight()};
}

bool CAvCharacter::CModelOwner::GetLookTargetPoints(Vec3* first, Vec3* second) {
    IAvCharacter* target = AgentViewFindAvCharacter(m_owner.GetLookTarget());
    // A look target without a visual character has no attach points to offer, so both outputs stay
    // as they were.
    if (!target)
        return false;
    target->GetAttachPointPosition(first, AVCHARMODEL_LOOK_POINT_FIRST);
    target->GetAttachPointPosition(second, AVCHARMODEL_LOOK_POINT_SECOND);
    return true;
}

bool CAvCharacter::CModelOwner::IsAlert() const {
    return m_owner.m_character->HasFlag(CharClient::CHAR_FLAG_6);
}

// The skill definitions carry no flags yet: a skill shown allows no look.
AvCharLookSkill CAvCharacter::CModelOwner::GetLookSkill() const {
    AvCharLookSkill skill;
    skill.shown = m_owner.m_skillId != 0;
    return skill;
}

bool CAvCharacter::CModelOwner::IsFullBodyActionActive() const {
    const CAvCharAnimPlayer& player = m_owner.m_animPlayer;
    // Queued counts as well as playing, so an action that has been requested but not yet started
    // is already reported as active.
    return player.IsFullBodyActionQueued() || player.IsFullBodyActionPlaying();
}

bool CAvCharacter::CModelOwner::IsOnScreen(const Vec3& point) const {
    // Existence is tested first because the view is dereferenced below. Without a view no point
    // counts as on screen.
    if (!WorldViewExists())
        return false;
    Vec2 screen;
    float distance = 0.0f;
    WorldView()->WorldToScreen(&point, &screen, &distance);
    // Visibility needs both results of the projection: the screen position and the distance.
    return AvUtil::IsScreenPointVisible(screen, distance);
}

bool CAvCharacter::CModelOwner::CastGround(const Vec3& start, const Vec3& end, Vec3* hit, Vec3* normal) {
    IAgentChar* agentChar = Agent().AsChar();
    // The ray is cast by the character agent, so any other kind of agent finds no ground. The
    // effect component's casts arrive here as well.
    if (!agentChar)
        return false;
    Point3f point;
    const bool found =
        agentChar->RayCast({start.x, start.y, start.z, 0}, {end.x, end.y, end.z, 0}, &point, normal);
    // The hit point is copied only when something was found, so on false the caller's hit is
    // unchanged. The normal is passed straight to RayCast and is not guarded in this way.
    if (found)
        *hit = {point.x, point.y, point.z};
    return found;
}

// The order matters. The player and the machine are cleared before OnModelReady, because the
// machine queues its animations into that player and a later reset could discard them. Effects
// then move to the new model, and the equipment is linked again last.
void CAvCharacter::CModelOwner::OnModelReplaced(IModel* model) {
    m_owner.m_animPlayer.Reset();
    m_owner.m_machine.Reset();
    m_owner.m_machine.OnModelReady();
    m_owner.m_effects.ReattachEffects(model);
    m_owner.m_equipment.Relink();
}

void CAvCharacter::CModelOwner::OnAnimationEvent(IModel* model, Token64 event) {
    // The player sees the event before the equipment does, and both receive the same token.
    m_owner.m_animPlayer.OnAnimationEvent(event);
    m_owner.m_equipment.OnBowEvent(event);
}

bool CAvCharacter::CModelOwner::IsStationary() const {
    return AvChar::MoveModeIsStationary(m_owner.m_motion.GetMovementMode());
}

AvCharStanceInput CAvCharacter::CModelOwner::GetStanceInput() const {
    AvCharStanceInput input;
    // The stance takes being alive, the reverse of IsDead, so the negation must stay.
    input.alive = !m_owner.m_character->IsDead();
    input.modelLoaded = m_owner.m_model.IsLoaded();
    input.alert = IsAlert();
    return input;
}

float CAvCharacter::CModelOwner::GetRandom() {
    return RandomGetFloat();
}

// -- The effect component's questions --

// Half the character's height above its feet (z points down).
Vec3 CAvCharacter::CEffectOwner::GetModelCenter() {
    IAgent* agent = m_owner.GetAgent();
    const Vec3 position = m_owner.m_motion.GetDisplayedPosition();
    // The height is scaled before it is halved, and subtracting moves the point up. With z -100,
    // height 80 and scale 1.5 the centre lies at -100 - 60 = -160.
    return {position.x, position.y, position.z - agent->GetHeight() * m_owner.GetScale() * 0.5f};
}

uint32_t CAvCharacter::CEffectOwner::CountBuffs(const Content::ISkillDef* skill) {
    const CombatClient::IBuffMgr* buffs = m_owner.m_character->GetCombatant()->GetBuffMgr();
    // Without a buff manager the count is simply 0.
    return buffs ? buffs->CountBuffs(skill) : 0;
}

CAvCharEffect* CAvCharacter::CEffectOwner::FindCharEffect(IAgent* agent) {
    IAvCharacter* visual = AgentViewFindAvCharacter(agent);
    return visual ? visual->GetCharEffect() : nullptr;
}

// Only while the world view has its camera.
void CAvCharacter::CEffectOwner::ShakeCamera(uint32_t shake) {
    ::IWorldView* view = WorldView();
    if (!view || !view->IsCameraAvailable())
        return;
    // The shake number selects amplitude, duration and fade. A request made while the camera is
    // unavailable has already returned above and is not replayed later.
    const AvConst::CameraShake settings = AvConst::GetCameraShake(shake);
    view->StartCameraShake(WorldViewInt::Camera::CAMERA_SHAKE_SIMPLE, settings.amplitude, settings.duration, settings.fade,
                           0.0f);
}

uint32_t CAvCharacter::CEffectOwner::GetTickMs() {
    return TimeGetMs();
}

}  // namespace AgentView
