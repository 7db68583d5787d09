/*
 * Holds the actions that bring a line's actors in and play the line, and the builder that puts
 * each line's actions in order. LcBuildLineGroup compares the line's actors with the previous
 * line's and hands the marked states to the transitions and to CPlayLine. CTransitionIn reads the
 * first keys of the line's animation tracks, so an entering actor already has its pose before the
 * sequence player runs. CPlayLine then starts that player and gets its keys and blends back as
 * notifications, which it turns into animations, eye weights and look-at points on the actors'
 * models. Each item copies the actor states, so the caller's arrays need not outlive the build.
 */
#include "Game/Cinematic/Cli/CinCliActionLine.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/IModel.h"
#include "Game/Cinematic/Cli/CinCliLimitedWorld.h"
#include "Game/Cinematic/Cli/CinCliUtility.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentValue.h"

#include <algorithm>

namespace CinematicClient {

namespace {

// Kinds of an animation definition (its Flags).
enum : uint32_t {
    // The flags are compared for equality, not tested as bits, so a definition with two of them
    // set counts as none of these kinds.
    LC_ANIM_POSE = 1,
    LC_ANIM_FIDGET = 2,
    LC_ANIM_GESTURE = 4,
    LC_ANIM_FACE_POSE = 8,
};

// Head tracking: the chain from the spine to the head, its weights, its
// limits (179 degrees about each axis) and speed.
const Token64 s_lcTrackingBones[3] = {Token64FromStr(u"spine02"), Token64FromStr(u"neck01"), Token64FromStr(u"head")};
const float s_lcTrackingWeights[3] = {0.1f, 0.1f, 0.3f};
inline constexpr float LC_TRACKING_LIMIT = 179.0f * 3.14159265f / 180.0f;
inline constexpr float LC_TRACKING_SPEED = 3.0f;  // radians per second

const Content::ILimitedCinematicAnimationDef* LcKeyAnimation(const Content::ContentValue* value) {
    const void* ref = value ? Content::ContentValueGetLimitedCinematicAnimation(*value) : nullptr;
    // A void pointer carries no type, so it is first turned back into the IContentDef it was and
    // only then cast down; a direct cast to the class could miss a pointer adjustment.
    return ref ? static_cast<const Content::CLimitedCinematicAnimationDef*>(static_cast<const Content::IContentDef*>(ref))
               : nullptr;
}

float LcKeyNumber(const Content::ContentValue* value) {
    return value ? Content::ContentValueGetNumber(*value) : 0.0f;
}

float LcClamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

Vec3 LcLerp(const Vec3& a, const Vec3& b, float t) {
    // Here t is not clamped: 0 gives a, 1 gives b and anything outside overshoots, so callers pass
    // weights already held to 0 .. 1.
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

bool LcIsPlayerRole(const LcActorState& state) {
    return state.role && state.role->GetType() == LC_ROLE_PLAYER;
}

// The actor's path inside the line's tracks, with the part after it.
void LcActorPath(const CLimitedCinematic& lc, const LcActorState& state, const char16_t* part, char16_t* out,
                 unsigned size) {
    // For role index 2, variant 1 and the part LivePose this gives "/Proxies[2]/Roles[1]/LivePose"
    // in proxy mode and "/Roles[2]/LivePose" otherwise. The closing bracket keeps index 1 from
    // matching 12, and the slash before the part keeps LivePose from matching LiveFacePose.
    if (lc.IsProxyMode())
        StrPrintf(out, size, u"/Proxies[%d]/Roles[%d]/%s", state.roleIndex, state.variantIndex, part);
    else
        StrPrintf(out, size, u"/Roles[%d]/%s", state.roleIndex, part);
}

// The first key of the first track whose path contains the actor's path.
const Content::ISequenceTrackKeyframe* LcFirstKey(const CLimitedCinematic& lc, const Content::ISequenceDef* sequence,
                                                  const LcActorState& state, const char16_t* part) {
    if (!sequence)
        return nullptr;
    char16_t path[96];
    LcActorPath(lc, state, part, path, 96);
    for (uint32_t t = 0; t < sequence->GetTrackCount(); ++t) {
        const Content::ISequenceTrack* track = sequence->GetTrack(t);
        const char16_t* trackPath = track ? track->GetPropertyPath().GetStr() : nullptr;
        // A track without keys is passed over and the search goes on, so a later track with the
        // same path can still answer.
        if (trackPath && StrStr(trackPath, path) && track->GetKeyframeCount())
            return track->GetKeyframe(0);
    }
    return nullptr;
}

Token64 LcFirstKeyAnimation(const CLimitedCinematic& lc, const Content::ISequenceDef* sequence,
                            const LcActorState& state, const char16_t* part) {
    // A missing track, key, definition or fitting variant ends in token 0, which LcModelPlay
    // ignores.
    const Content::ISequenceTrackKeyframe* key = LcFirstKey(lc, sequence, state, part);
    const Content::ILimitedCinematicAnimationDef* animation =
        LcAnimationVariant(LcKeyAnimation(key ? key->GetValue() : nullptr), state);
    return animation ? animation->GetSequenceToken() : 0;
}

float LcFirstKeyWeight(const CLimitedCinematic& lc, const Content::ISequenceDef* sequence, const LcActorState& state,
                       const char16_t* part) {
    const Content::ISequenceTrackKeyframe* key = LcFirstKey(lc, sequence, state, part);
    // No key means weight 0: the head looks straight ahead and the eyes stay off.
    return key ? LcClamp01(LcKeyNumber(key->GetValue())) : 0.0f;
}

void LcSetTalking(Cinema::IScene* scene, const LcActorState& state, uint32_t actor) {
    scene->SetVariableToken(LcActorVariable(state.side, actor, LC_VAR_TALK), LC_VAR_VALUE);
}

}  // namespace

// --- Actor models -------------------------------------------------------------

void LcModelPlay(IModel* model, uint32_t layer, Token64 animation, const float timing[3]) {
    if (!model || !animation)
        return;
    // The face layer plays over the body at full weight.
    if (layer == LC_LAYER_FACE)
        model->SetLayerWeight(LC_LAYER_FACE, 1.0f);
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, animation);
    // The timing array is ordered ease in, ease out, play time.
    request.easeIn = timing[0];
    request.easeOut = timing[1];
    request.playTime = timing[2];
    model->PlayAnimation(layer, &request);
}

// Lets a caller leave an animation alone that already runs on the layer, such as a pose
// CTransitionIn started, instead of starting it again from its beginning.
bool LcModelLayerPlays(IModel* model, uint32_t layer, Token64 animation) {
    TFArray<IAnimationControl*> controls(MEM_ARENA_TEMP);
    model->GetLayerControls(layer, &controls);
    return std::any_of(controls.begin(), controls.end(),
                       [animation](IAnimationControl* control) { return control && control->GetToken() == animation; });
}

void LcModelStopGestures(IModel* model) {
    model->StopLayer(LC_LAYER_GESTURE, 0.0f);
}

void LcModelSetUpHeadTracking(IModel* model, const Vec3& lookAt) {
    // CPlayLine::Begin calls this for every line, so a model that already tracks keeps its present
    // target and settings.
    if (model->IsAimIKOn())
        return;
    model->AimIKEnable(true, 0.5f, true);
    const float limits[3] = {LC_TRACKING_LIMIT, LC_TRACKING_LIMIT, LC_TRACKING_LIMIT};
    const float rates[3] = {LC_TRACKING_SPEED, LC_TRACKING_SPEED, LC_TRACKING_SPEED};
    model->AimIKSetJoints(Token64FromStr(u"IKEye"), Token64FromStr(u"IKSight"), 3, s_lcTrackingBones,
                          s_lcTrackingWeights, limits, rates, false);
    model->AimIKSetParams2(2.443461f, 0.6981317f, 0.6981317f, -39370.0f);
    Vec3 head = lookAt;
    // The first target keeps the look-at's x and z but takes the height of the model's own head,
    // so the gaze starts level: a look-at of (0, 1.6, 0) and a head at height 1.8 give (0, 1.8,
    // 0). Without a head bone the look-at is used unchanged.
    if (LcModelHeadPosition(model, &head))
        head = {lookAt.x, head.y, lookAt.z};
    model->AimIKSetTargetPoint(head);
}

void LcModelLookAt(IModel* model, const Vec3& target) {
    model->AimIKSetTargetPoint(target);
}

void LcModelEyes(IModel* model, bool on, float weight) {
    model->AimIKEnableEyes(on);
    if (on)
        model->AimIKSetEyesWeight(weight);
}

bool LcModelHeadPosition(IModel* model, Vec3* out) {
    const int bone = model->GetBoneIndex(Token64FromStr(u"head"));
    // The output is untouched on failure, so callers fill it with a fallback point beforehand.
    if (bone < 0)
        return false;
    model->GetBoneWorldPosition(out, uint32_t(bone));
    return true;
}

// --- Helpers ----------------------------------------------------------------

ELcTrackKind LcClassifyTrack(const char16_t* propertyPath) {
    if (!propertyPath)
        return ELcTrackKind::OTHER;
    // Any part of the path can match and the first test that fits wins, so "LiveFacePose" counts
    // as an animation through "Pose", and a path with both "Pose" and "Head" does too.
    if (StrStr(propertyPath, u"Gesture") || StrStr(propertyPath, u"Pose") || StrStr(propertyPath, u"Fidget"))
        return ELcTrackKind::ANIMATION;
    if (StrStr(propertyPath, u"Eye"))
        return ELcTrackKind::EYE;
    if (StrStr(propertyPath, u"Head"))
        return ELcTrackKind::HEAD;
    if (StrStr(propertyPath, u"LipSync"))
        return ELcTrackKind::LIP_SYNC;
    return ELcTrackKind::OTHER;
}

// Poses and face poses are swapped for a variant only for a player role, gestures only for other
// roles; fidgets and the rest are returned as they are. When a variant is needed and none fits,
// the result is null and nothing is played.
const Content::ILimitedCinematicAnimationDef* LcAnimationVariant(const Content::ILimitedCinematicAnimationDef* animation,
                                                                 const LcActorState& state) {
    if (!animation)
        return nullptr;
    const uint32_t kind = animation->GetFlags();
    const bool player = LcIsPlayerRole(state);
    const bool select = ((kind == LC_ANIM_POSE || kind == LC_ANIM_FACE_POSE) && player) ||
                        (kind == LC_ANIM_GESTURE && !player);
    if (!select)
        return animation;
    // The definitions keep races and sexes as bit masks while the state holds plain numbers: race
    // 3 becomes 0x8 and sex 1 becomes 0x2. Shifting by 32 or more is undefined, so such a value
    // gets an empty mask, which fits no variant.
    const uint32_t raceBit = state.race < 32 ? 1u << state.race : 0;
    const uint32_t sexBit = state.sex < 32 ? 1u << state.sex : 0;
    for (uint32_t i = 0; i < animation->GetLimitedCinematicAnimationDef_PlayerAnimationCount(); ++i) {
        const Content::ILimitedCinematicAnimationDef* variant = animation->GetLimitedCinematicAnimationDef_PlayerAnimation(i);
        if (variant && (variant->GetRace() & raceBit) && (variant->GetSex() & sexBit))
            return variant;
    }
    LogMsg(LOG_SEVERITY_DEBUG, u"LC: Failed to find race/gender specific variants for child player animation \"%s\"",
           animation->GetName().GetStr() ? animation->GetName().GetStr() : u"");
    return nullptr;
}

float LcSmoothStep(float w) {
    // Clamped first, because the curve leaves the range outside 0 .. 1: a raw 2 would give -4.
    // Inside it eases both ends, so 0.25 becomes about 0.156 and 0.5 stays 0.5.
    w = LcClamp01(w);
    return 3.0f * w * w - 2.0f * w * w * w;
}

// The stage's look-at points, in the scene's actor space (metres).
Vec3 LcForwardLookAt(uint32_t actor) {
    // The two points mirror each other about x = 0, three metres ahead and at the height of the
    // common point.
    return actor == LC_ACTOR_FIRST ? Vec3{-1.0f, 1.6f, 3.0f} : Vec3{1.0f, 1.6f, 3.0f};
}

Vec3 LcCommonLookAt() {
    return {0.0f, 1.6f, 0.0f};
}

// --- Transition in ------------------------------------------------------------

CTransitionIn::CTransitionIn(CLimitedCinematic* lc, const LcActorState (&states)[LC_ACTORS],
                             const Content::ILimitedCinematicDefLineBlock* line)
    : m_lc(lc) {
    ASSERT(m_lc);
    std::copy(std::begin(states), std::end(states), m_states);
    const Content::ISequenceDef* sequence = line && lc ? line->GetAnimations(lc->World().GetLanguage()) : nullptr;
    // An empty place on the stage has a negative role index and keeps its values. Without a line
    // or its sequence, the others get no animations and zero weights.
    for (LcActorState& state : m_states) {
        if (state.roleIndex < 0 || !lc)
            continue;
        state.poseAnimation = LcFirstKeyAnimation(*lc, sequence, state, u"LivePose");
        state.facePoseAnimation = LcFirstKeyAnimation(*lc, sequence, state, u"LiveFacePose");
        state.headWeight = LcFirstKeyWeight(*lc, sequence, state, u"LiveHead");
        state.eyeWeight = LcFirstKeyWeight(*lc, sequence, state, u"LiveEye");
    }
}

bool CTransitionIn::Advance(float seconds) {
    Cinema::IScene* scene = m_lc->GetScene();
    m_time += seconds;
    // Written on every step, not just at the start, for the entering actors only.
    LcWriteFraming(scene, m_states, LC_TRANSITION_ENTER);
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
        if (m_states[actor].transition == LC_TRANSITION_ENTER)
            scene->SetVariableToken(LcActorVariable(m_states[actor].side, actor, LC_VAR_ENTERING), LC_VAR_VALUE);
    return true;
}

bool CTransitionIn::IsDone() {
    // m_begun is set only when an actor enters, so a line that keeps its actors is done here at
    // once. The 0.45 written to the scene variable also serves as the length in seconds.
    return !m_begun || m_time >= LC_TRANSITION_IN_VALUE;
}

bool CTransitionIn::Back() {
    LcWriteFraming(m_lc->GetScene(), m_states, LC_TRANSITION_ENTER);
    return true;
}

bool CTransitionIn::Begin() {
    Cinema::IScene* scene = m_lc->GetScene();
    m_time = 0.0f;
    scene->SetVariableFloat(LC_VAR_TRANSITION_IN, LC_TRANSITION_IN_VALUE);
    static const float s_poseTiming[3] = {0.0f, 0.25f, -1.0f};
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor) {
        LcActorState& state = m_states[actor];
        state.inUse = 1;
        // Done before the transition test, so an actor who stays from the previous line gets its
        // slot set to the new line's state too.
        m_lc->SetActorSlot(actor, state);
        if (state.transition != LC_TRANSITION_ENTER)
            continue;
        scene->SetVariableToken(LcActorVariable(state.side, actor, LC_VAR_PRESENT), LC_VAR_VALUE);
        scene->SetVariableToken(LcActorVariable(state.side, actor, LC_VAR_ENTER), LC_VAR_VALUE);
        if (state.model) {
            LcModelPlay(state.model, LC_LAYER_BODY, state.poseAnimation, s_poseTiming);
            LcModelPlay(state.model, LC_LAYER_FACE, state.facePoseAnimation, s_poseTiming);
            // A model whose head tracking is not set up yet (an actor's first
            // line sets it up when it is spoken) has no look-at to place.
            if (state.model->IsAimIKOn()) {
                // The opening gaze uses the raw head weight between straight ahead and the common
                // point; once the line plays, OnSequenceBlend eases the weight and aims at the
                // other actor's head.
                LcModelLookAt(state.model, LcLerp(LcForwardLookAt(actor), LcCommonLookAt(), state.headWeight));
                LcModelEyes(state.model, state.eyeWeight > 0.0f, state.eyeWeight);
            }
        }
        // Set outside the model test, so an actor who enters without a model still takes the full
        // time.
        m_begun = 1;
    }
    return true;
}

// --- Chat -------------------------------------------------------------------------

bool CLogLineToChat::Begin() {
    // Logged on Begin, so a line whose CPlayLine is skipped still reaches the chat: the group's
    // Next begins this item.
    m_lc->LogLineToChat(m_speaker);
    return true;
}

// --- Play line --------------------------------------------------------------------

CPlayLine::CPlayLine(CLimitedCinematic* lc, uint32_t textId, const LcActorState (&states)[LC_ACTORS],
                     Sequence::IPlayer* player, float lead, float talkDelay)
    : m_lc(lc), m_textId(textId), m_player(player), m_lead(lead), m_talkDelay(talkDelay),
      m_endTime(lead + LC_LINE_DEFAULT_SECONDS) {
    // The end time starts as lead plus default, 0.1 + 7 = 7.1 s, and holds until Advance learns
    // the length of a voice.
    std::copy(std::begin(states), std::end(states), m_states);
    // The player belongs to this object from here on; it may be null for a line without
    // animations.
    if (m_player)
        m_player->AddNotify(this);
}

CPlayLine::~CPlayLine() {
    if (m_voice)
        m_voice->Release();
    if (m_player) {
        // The notify is removed before the player is destroyed, so the player no longer holds a
        // pointer to an object that is going away.
        m_player->RemoveNotify(this);
        m_lc->World().GetSequences()->DestroyPlayer(m_player);
    }
}

void CPlayLine::StopPlayer() {
    if (m_player)
        m_lc->World().GetSequences()->StopPlayer(m_player);
}

bool CPlayLine::Advance(float seconds) {
    m_time += seconds;
    // The talk variable is set once per Begin, after the delay; with the delay of 0 that
    // LcBuildLineGroup passes, this is the first step.
    if (!m_talking && m_time >= m_talkDelay) {
        m_talking = 1;
        for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
            if (m_states[actor].isSpeaker && m_states[actor].roleIndex >= 0)
                LcSetTalking(m_lc->GetScene(), m_states[actor], actor);
    }
    const float length = m_voice ? m_voice->GetLength() : 0.0f;
    // The length is asked again on each step, so the end follows as soon as the voice reports one.
    // A voice of 5 s ends the line at 5 + 0.1 - 0.7 = 4.4 s; one of 0.3 s would give -0.3, which
    // is raised to 0. With audio off or no length, the 7.1 s stay.
    if (m_lc->World().IsAudioEnabled() && length > 0.001f)
        m_endTime = std::max(0.0f, length + m_lead + m_talkDelay - LC_TRANSITION_SECONDS);
    return true;
}

bool CPlayLine::IsDone() {
    if (m_time < m_endTime)
        return false;
    // Polling is what ends the animations; later polls may stop the player again.
    StopPlayer();
    return true;
}

void CPlayLine::SetRunning(bool running) {
    if (running) {
        if (m_player)
            m_lc->World().GetSequences()->StartPlayer(m_player);
    } else {
        // The animations and the voice are held and resumed together, so they stay in step across
        // a pause.
        StopPlayer();
    }
    if (m_voice)
        m_voice->SetPaused(!running);
}

bool CPlayLine::Next() {
    // The sequence is stopped before the gestures, so it cannot start a new one after they were
    // cleared.
    StopPlayer();
    m_lc->GetScene()->SetVariableToken(LC_VAR_LINE_SKIP, LC_VAR_VALUE);
    for (const LcActorState& state : m_states)
        if (state.model)
            LcModelStopGestures(state.model);
    return true;
}

bool CPlayLine::Begin() {
    ILimitedWorld& world = m_lc->World();
    m_time = 0.0f;
    m_talking = 0;
    if (m_player) {
        // Rewound before it starts, so a line that is begun again plays its keys from the first
        // one.
        m_player->SetTime(0.0f);
        world.GetSequences()->StartPlayer(m_player);
    }
    bool spoken = false;
    for (LcActorState& state : m_states) {
        if (state.model)
            LcModelSetUpHeadTracking(state.model, LcCommonLookAt());
        state.inUse = 1;
        if (!state.isSpeaker || state.roleIndex < 0)
            continue;
        // A placeholder speaker counts as spoken even if no voice is found for it.
        if (state.role && state.role->GetType() == LC_ROLE_PLACEHOLDER)
            spoken = true;
        // One voice serves the line: the first speaker who gets one decides, and a voice kept from
        // an earlier Begin is not requested again.
        if (m_voice)
            continue;
        // Only a player role asks for the recording of its own race and sex; other roles pass 0.
        const Token64 raceSex = LcIsPlayerRole(state) ? RaceSexToToken(state.race, state.sex) : 0;
        m_voice = world.PlayTextVoice(m_textId, raceSex);
    }
    // With audio on, a line with neither a voice nor a placeholder speaker reports failure; with
    // audio off it always passes and runs for the default time.
    return spoken || m_voice || !world.IsAudioEnabled();
}

uint32_t CPlayLine::ActorOfPath(const char16_t* propertyPath) const {
    int32_t id = -1;
    if (!ParseRoleId(propertyPath, &id))
        return LC_ACTORS;
    // LC_ACTORS means that no actor fits, and callers must test for it before using the result as
    // an index. The negative role index of an empty place is never matched.
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor)
        if (m_states[actor].roleIndex >= 0 && m_states[actor].roleIndex == id)
            return actor;
    return LC_ACTORS;
}

void CPlayLine::PlayKeyAnimation(uint32_t actor, const Content::ContentValue* value, const float timing[3]) {
    const LcActorState& state = m_states[actor];
    const Content::ILimitedCinematicAnimationDef* key = LcKeyAnimation(value);
    const Content::ILimitedCinematicAnimationDef* animation = LcAnimationVariant(key, state);
    // Also covers a null key, since LcAnimationVariant answers null for one; the key can be read
    // below without a test.
    if (!animation || !state.model)
        return;
    // The kind comes from the key, not from the variant chosen for it, so the key decides the
    // layer whichever variant plays.
    const uint32_t kind = key->GetFlags();
    // Copied because a pose replaces the key's duration with -1, the play time CTransitionIn also
    // gives its poses; ease in and ease out stay the key's.
    float request[3] = {timing[0], timing[1], timing[2]};
    if (kind == LC_ANIM_POSE || kind == LC_ANIM_FACE_POSE)
        request[2] = -1.0f;
    // Fidgets and gestures share one layer, face poses have their own, and every other kind falls
    // to the body.
    const uint32_t layer = kind == LC_ANIM_FIDGET || kind == LC_ANIM_GESTURE ? LC_LAYER_GESTURE
                           : kind == LC_ANIM_FACE_POSE                       ? LC_LAYER_FACE
                                                                             : LC_LAYER_BODY;
    const Token64 token = animation->GetSequenceToken();
    // A key that names what the layer already plays is dropped, so the pose set by the transition
    // runs on without a restart.
    if (!token || LcModelLayerPlays(state.model, layer, token))
        return;
    LcModelPlay(state.model, layer, token, request);
}

void CPlayLine::OnSequenceKey(const char16_t* propertyPath, const Content::ContentValue* value, float blendIn,
                              float blendOut, float duration) {
    const ELcTrackKind kind = LcClassifyTrack(propertyPath);
    // Head tracks are left to OnSequenceBlend, which moves the gaze between keys; lip sync and
    // other tracks do nothing here.
    if (kind != ELcTrackKind::ANIMATION && kind != ELcTrackKind::EYE)
        return;
    const uint32_t actor = ActorOfPath(propertyPath);
    if (actor >= LC_ACTORS)
        return;
    if (kind == ELcTrackKind::ANIMATION) {
        const float timing[3] = {blendIn, blendOut, duration};
        PlayKeyAnimation(actor, value, timing);
        return;
    }
    const float weight = LcKeyNumber(value);
    // The raw weight decides whether the eyes track, the clamped one how much: 1.5 switches them
    // on at 1, -0.2 switches them off.
    if (m_states[actor].model)
        LcModelEyes(m_states[actor].model, weight > 0.0f, LcClamp01(weight));
}

void CPlayLine::OnSequenceBlend(const char16_t* propertyPath, const Content::ContentValue* earlier,
                                const Content::ContentValue* later, float fraction) {
    ASSERT(propertyPath);
    ASSERTMSG(earlier, "v0");
    ASSERTMSG(later, "v1");
    if (!propertyPath || !earlier || !later || LcClassifyTrack(propertyPath) != ELcTrackKind::HEAD)
        return;
    const uint32_t actor = ActorOfPath(propertyPath);
    if (actor >= LC_ACTORS || !m_states[actor].model)
        return;
    const float v0 = LcKeyNumber(earlier);
    const float v1 = LcKeyNumber(later);
    // The keys are blended first and the result is eased, so the curve applies to the weight
    // itself: halfway from 0 to 0.5 gives 0.25, eased to about 0.156, and a weight held at 0.25 is
    // used as 0.156 too.
    const float weight = LcSmoothStep(v0 + (v1 - v0) * fraction);
    Vec3 otherHead = LcCommonLookAt();
    // With two actors, 1 - actor is the other one. Its head position is read anew on each blend,
    // so the gaze follows it as it moves; without a model or head bone the common point stays the
    // target.
    IModel* other = m_states[1 - actor].model;
    if (other)
        LcModelHeadPosition(other, &otherHead);
    LcModelLookAt(m_states[actor].model, LcLerp(LcForwardLookAt(actor), otherHead, weight));
}

// --- Line group -------------------------------------------------------------

namespace {

// The line's animations in a new sequence player, or null without any.
Sequence::IPlayer* LcLinePlayer(ILimitedWorld& world, const Content::ILimitedCinematicDefLineBlock* line) {
    // The new player goes to CPlayLine, which destroys it; a null result is a line without
    // animations.
    const Content::ISequenceDef* animations = line->GetAnimations(world.GetLanguage());
    if (!animations)
        return nullptr;
    Sequence::IPlayer* player = world.GetSequences()->CreatePlayer();
    if (player)
        player->AddSequence(animations);
    return player;
}

// Each actor of the previous line who is not on this line leaves; each
// actor of this line who was not on the previous one enters.
void LcMarkTransitions(const LcActorState (&states)[LC_ACTORS], const LcActorState (&previous)[LC_ACTORS],
                       LcActorState (&entering)[LC_ACTORS], LcActorState (&leaving)[LC_ACTORS]) {
    for (uint32_t actor = 0; actor < LC_ACTORS; ++actor) {
        entering[actor] = states[actor];
        leaving[actor] = previous[actor];
        // Roles are compared place by place: from roles 3 and 5 to 3 and 7, the first actor stays
        // while 5 leaves and 7 enters. If 3 and 5 swap places, both leave and both enter. A
        // negative index is an empty place, which neither leaves nor enters.
        const bool changed = states[actor].roleIndex != previous[actor].roleIndex;
        if (changed && previous[actor].roleIndex >= 0)
            leaving[actor].transition = LC_TRANSITION_LEAVE;
        if (changed && states[actor].roleIndex >= 0)
            entering[actor].transition = LC_TRANSITION_ENTER;
    }
}

}  // namespace

CLineGroup* LcBuildLineGroup(CLimitedCinematic* lc, uint32_t lineIndex, const LcActorState (&states)[LC_ACTORS],
                             const LcActorState (&previous)[LC_ACTORS], bool first, bool last) {
    const Content::ILimitedCinematicDef* definition = lc->GetDefinition();
    const Content::ILimitedCinematicDefLineBlock* line = definition ? definition->GetLineBlock(lineIndex) : nullptr;
    // The caller gets null for an index without a line block and has to expect it.
    if (!line)
        return nullptr;
    ILimitedWorld& world = lc->World();
    // If neither actor is marked as speaker, the second one stands in, for the text as well as for
    // the chat.
    const LcActorState& speaker = states[LC_ACTOR_FIRST].isSpeaker ? states[LC_ACTOR_FIRST] : states[LC_ACTOR_SECOND];
    TFArray<ICinemaQueueItem*> items(MEM_ARENA_DEFAULT);
    // First in every group, since the later items write to the scene and use the models.
    items.Add(new CWaitForSceneLoad(lc));
    // The scene pointer is taken now, while the group is built; the transitions ask for it only
    // when they run.
    if (first)
        items.Add(new CSceneSetup(lc->GetScene()));
    // A type out of range adds no item, so the music of the line before plays on.
    if (line->GetMoodMusic() < LC_MOOD_MUSIC_TYPES)
        items.Add(new CPlayMoodMusic(lc, line->GetMoodMusic()));
    const char16_t* inserted = line->GetFileInsertedCinematic().GetStr();
    if (inserted && *inserted)
        items.Add(new CPlayInsertedCinematic(lc, inserted));
    // A line that is only logged keeps the wait, the music and the inserted cut-scene, but moves
    // no actors and speaks nothing.
    if (!line->GetIsLogOnly()) {
        LcActorState entering[LC_ACTORS];
        LcActorState leaving[LC_ACTORS];
        LcMarkTransitions(states, previous, entering, leaving);
        ICinemaQueueItem* moves[] = {new CTransitionOut(lc, leaving), new CTransitionIn(lc, entering, line)};
        // Out and in run one after the other beside a fixed wait of 0.7 s, and the line starts
        // when both sides are done. With no change of actors the wait sets the length; with one
        // actor replaced by another it is about 0.7 + 0.45 = 1.15 s.
        ICinemaQueueItem* transition[] = {new CSerialPlayer(moves, 2), new CTransitionWait(LC_TRANSITION_SECONDS)};
        items.Add(new CParallelPlayer(transition, 2));
        // The line block's audio start offset has no accessor: lines talk at once.
        items.Add(new CPlayLine(lc, lc->LineText(speaker), entering, LcLinePlayer(world, line), LC_LINE_LEAD, 0.0f));
    }
    // Comes after the spoken line, so the text reaches the chat once the line has ended or was
    // skipped.
    items.Add(new CLogLineToChat(lc, speaker));
    if (last)
        items.Add(new CTransitionWait(LC_LAST_LINE_WAIT));
    // The group takes over the items; the local array gives up only its own storage. The wait and
    // the chat item are always there, so the count the player asserts is never zero.
    return new CLineGroup(items.Ptr(), items.Count());
}

}  // namespace CinematicClient
