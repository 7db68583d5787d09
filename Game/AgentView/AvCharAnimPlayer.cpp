/*
 * Plays a character's base and action animations through a queued and a playing channel for each.
 * The queue calls only fill the queued channels; Commit sends them to the model, action before
 * base, and moves them into the playing channels. Advance refreshes the stance letters and the
 * rates and marks a playing channel as ending when its blend out is due, and Commit then clears or
 * replaces it. A full-body action uses the same model layer as the base, so one displaces the
 * other, while an upper-body action runs beside the base.
 */
#include "Game/AgentView/AvCharAnimPlayer.h"

#include "Game/AgentView/AvUtil.h"

#include <algorithm>
#include <cmath>

namespace AgentView {

namespace {

constexpr Quat kAvAnimIdentity = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr uint32_t kAvAnimMarkerCapacity = 16;

// A token of zero marks an empty channel.
bool AvAnimHasToken(const CharAnimChannel& channel) { return channel.token != 0; }
bool AvAnimIsEnding(const CharAnimChannel& channel) { return (channel.flags & CHAR_ANIM_FLAG_ENDING) != 0; }
// An ending channel keeps its token until it is cleared or replaced, so having a token does not by
// itself mean that it still plays.
bool AvAnimIsLive(const CharAnimChannel& channel) { return AvAnimHasToken(channel) && !AvAnimIsEnding(channel); }

void AvAnimStopMarker(const CharAnimChannel& channel) {
    IAnimationControl* sequence = channel.sequence.Get();
    if (sequence && (channel.flags & CHAR_ANIM_FLAG_MARKER))
        sequence->RemoveEvent(CHAR_ANIM_MARKER);
}

void AvAnimSetRate(const CharAnimChannel& channel, float rate) {
    if (IAnimationControl* sequence = channel.sequence.Get())
        sequence->SetRate(rate);
}

}  // namespace

CharAnimChannel& CharAnimChannel::operator=(const CharAnimChannel& other) {
    if (this == &other)
        return *this;
    rotation = other.rotation;
    // Both channels then refer to the same sequence; a copy does not start another one.
    sequence.Set(other.sequence.Get());
    token = other.token;
    flags = other.flags;
    blendIn = other.blendIn;
    blendOut = other.blendOut;
    time = other.time;
    rate = other.rate;
    value = other.value;
    lastRemaining = other.lastRemaining;
    savedTime = other.savedTime;
    requestedLayer = other.requestedLayer;
    effectiveLayer = other.effectiveLayer;
    return *this;
}

// While gathering, at most the first letter changes and the others keep their values from the last
// call. Otherwise all three are written: a main hand with codes 'a' and 0 gives 'a', 'a', none
// when alert, and none, 'a', none when not alert with the model loaded.
void AvCharAnimComputeStance(const AvCharStanceInput& input, char letters[3]) {
    if (input.gathering) {
        if (input.gatheringToolKind != 0)
            letters[0] = (input.gatheringToolKind == 1 || input.gatheringToolKind == 2) ? 'h' : 'w';
        return;
    }
    char first = CHAR_ANIM_LETTER_NONE;
    char second = CHAR_ANIM_LETTER_NONE;
    if (!input.alive || input.inForm) {
        // Neither weapon shows.
    } else if (input.mainHandCodes[0] != 0) {
        first = input.mainHandCodes[0];
        second = input.mainHandCodes[1] != 0 ? input.mainHandCodes[1] : CHAR_ANIM_LETTER_NONE;
    } else if (input.offHandWeapon) {
        first = 'w';
        second = 'w';
    }
    if (input.modelLoaded && !input.alert) {
        letters[0] = CHAR_ANIM_LETTER_NONE;
        letters[1] = first;
        letters[2] = CHAR_ANIM_LETTER_NONE;
    } else {
        letters[0] = first;
        letters[1] = first;
        letters[2] = second;
    }
}

CAvCharAnimPlayer::CAvCharAnimPlayer(IAvCharAnimPlayerOwner* owner) : m_owner(owner) { Init(); }

CAvCharAnimPlayer::~CAvCharAnimPlayer() = default;

void CAvCharAnimPlayer::Init() {
    for (uint32_t index = 0; index < CHAR_ANIM_CHANNEL_COUNT; ++index)
        ResetChannel(index);
    m_rateOverride = 0.0f;
    m_rateOverrideTime = 0.0f;
    std::fill(std::begin(m_letters), std::end(m_letters), CHAR_ANIM_LETTER_NONE);
}

// Unlike Init, this keeps the rate override and the stance letters. The default animation is
// played straight on the model, so no channel follows it, and with no model or a zero token the
// channels are just left empty.
void CAvCharAnimPlayer::Reset() {
    for (uint32_t index = 0; index < CHAR_ANIM_CHANNEL_COUNT; ++index)
        ResetChannel(index);
    IModel* model = m_owner->GetAnimModel();
    const Token64 token = m_owner->GetDefaultToken();
    if (!model || token == 0)
        return;
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, token);
    model->PlayAnimation(CHAR_ANIM_MODEL_LAYER_BASE, &request);
}

void CAvCharAnimPlayer::ResetChannel(uint32_t index) { m_channels[index] = CharAnimChannel(); }

// Overwrites whatever was queued at that index, so the last request before a Commit wins. The
// caller sets the blend out and the layers on the returned channel.
CharAnimChannel& CAvCharAnimPlayer::Requeue(uint32_t index, const CharAnimChannel* playing, Token64 token, float time,
                                            float blendIn, uint32_t flags) {
    ResetChannel(index);
    CharAnimChannel& queued = m_channels[index];
    queued.token = token;
    queued.time = time;
    queued.blendIn = blendIn;
    queued.flags = flags;
    // The new sequence starts where the playing one of the same layer is.
    if ((flags & CHAR_ANIM_FLAG_KEEP_TIME) && playing && playing->sequence.Get())
        queued.savedTime = playing->sequence.Get()->GetLocalTime(false);
    return queued;
}

void CAvCharAnimPlayer::QueueBaseAnimation(Token64 token, float time, float blendIn, float blendOut,
                                           const Quat& rotation, uint32_t flags) {
    const CharAnimChannel& base = m_channels[CHAR_ANIM_BASE];
    // The same animation already playing with the same rotation is not restarted, and a base
    // queued earlier stays queued. Once the base is ending, the same request is accepted again.
    if (token == base.token && rotation == base.rotation && !AvAnimIsEnding(base))
        return;
    CharAnimChannel& queued = Requeue(CHAR_ANIM_BASE_QUEUED, &base, token, time, blendIn, flags);
    queued.blendOut = blendOut;
    queued.rotation = rotation;
    queued.requestedLayer = CHAR_ANIM_LAYER_FULL_BODY;
    queued.effectiveLayer = CHAR_ANIM_LAYER_FULL_BODY;
}

void CAvCharAnimPlayer::QueueActionAnimation(uint32_t layer, Token64 token, float time, float blendIn, float blendOut,
                                             uint32_t flags) {
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    // The playing action is handed over only when the token is the same, because its time means
    // nothing in a different animation.
    CharAnimChannel& queued =
        Requeue(CHAR_ANIM_ACTION_QUEUED, token == action.token ? &action : nullptr, token, time, blendIn, flags);
    queued.requestedLayer = layer == CHAR_ANIM_LAYER_UPPER_BODY ? layer : CHAR_ANIM_LAYER_FULL_BODY;
    // The effective layer depends on the queued channel's flags and requested layer, so both must
    // be set before this.
    queued.effectiveLayer = EffectiveLayerOf(queued);
    // A full-body action in the stance's own letter needs no blend out.
    const bool ownStance = AvUtil::TokenGetLetter(token, 0) == AvUtil::TokenLetterNumber(m_letters[0]);
    queued.blendOut = queued.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY && ownStance ? 0.0f : blendOut;
}

// The ending mark makes the next Commit clear the action, unless a newly queued one replaces it
// first. The shortened blend out is kept in the channel because the next animation may take its
// blend in from it.
void CAvCharAnimPlayer::StopAction() {
    CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    if (IAnimationControl* sequence = action.sequence.Get())
        sequence->Stop(CHAR_ANIM_STOP_BLEND);
    if (AvAnimHasToken(action)) {
        action.blendOut = CHAR_ANIM_STOP_BLEND;
        action.flags |= CHAR_ANIM_FLAG_ENDING;
    }
    ResetChannel(CHAR_ANIM_ACTION_QUEUED);
}

// Lets the action run out instead of cutting it off. With the loop flag gone and the time at zero,
// FinishTest can find its end, and a second call leaves the sequence alone because the time is
// already zero.
void CAvCharAnimPlayer::EndLoopingAction() {
    CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    action.flags &= ~CHAR_ANIM_FLAG_LOOP;
    IAnimationControl* sequence = action.sequence.Get();
    if (sequence && action.time != 0.0f) {
        const bool upper = action.effectiveLayer == CHAR_ANIM_LAYER_UPPER_BODY;
        sequence->FinishLoop(upper ? action.blendOut : 0.0f, false);
        action.time = 0.0f;
    }
    ResetChannel(CHAR_ANIM_ACTION_QUEUED);
}

// A queued action comes before the playing one, so a rate or value set right after queueing
// reaches the new action and not the one it will replace. With neither, the setters do nothing.
CharAnimChannel* CAvCharAnimPlayer::ActionValueChannel() {
    if (AvAnimHasToken(m_channels[CHAR_ANIM_ACTION_QUEUED]))
        return &m_channels[CHAR_ANIM_ACTION_QUEUED];
    if (AvAnimHasToken(m_channels[CHAR_ANIM_ACTION]))
        return &m_channels[CHAR_ANIM_ACTION];
    return nullptr;
}

void CAvCharAnimPlayer::SetActionRate(float rate) {
    if (CharAnimChannel* channel = ActionValueChannel())
        channel->rate = std::isfinite(rate) ? rate : 1.0f;
}

void CAvCharAnimPlayer::SetActionValue(float value) {
    if (CharAnimChannel* channel = ActionValueChannel())
        channel->value = value;
}

// Allows the same base to be queued again, and lets Commit clear it if no new base starts.
void CAvCharAnimPlayer::MarkBaseEnding() {
    CharAnimChannel& base = m_channels[CHAR_ANIM_BASE];
    if (AvAnimHasToken(base))
        base.flags |= CHAR_ANIM_FLAG_ENDING;
}

void CAvCharAnimPlayer::DropQueuedBase() { ResetChannel(CHAR_ANIM_BASE_QUEUED); }

// A rate that is not finite becomes 1, and a negative or non-finite duration becomes 0, which
// means no override.
void CAvCharAnimPlayer::SetRateOverride(float rate, float seconds) {
    m_rateOverride = std::isfinite(rate) ? rate : 1.0f;
    m_rateOverrideTime = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

// The rate may stay as it is, since it is read only while time is left.
void CAvCharAnimPlayer::ClearRateOverride() { m_rateOverrideTime = 0.0f; }

// Plays on a model layer of its own, and no channel records it, so Advance and Commit never touch
// it. It is skipped unless the base or the action has a sequence.
void CAvCharAnimPlayer::PlayFlinch(Token64 token, float blendIn, float blendOut) {
    IModel* model = m_owner->GetAnimModel();
    if (!model || m_owner->IsDead())
        return;
    if (!m_channels[CHAR_ANIM_BASE].sequence.Get() && !m_channels[CHAR_ANIM_ACTION].sequence.Get())
        return;
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, token);
    request.replace = 0;
    request.easeIn = blendIn;
    request.easeOut = blendOut;
    request.flags = m_owner->IsControlled() ? MODEL_ANIM_FLAG_LOAD_NOW : 0u;
    model->PlayAnimation(CHAR_ANIM_MODEL_LAYER_FLINCH, &request);
}

// An empty base counts as finished too.
bool CAvCharAnimPlayer::IsBaseFinished() const {
    const CharAnimChannel& base = m_channels[CHAR_ANIM_BASE];
    return !AvAnimHasToken(base) || AvAnimIsEnding(base);
}

bool CAvCharAnimPlayer::IsBaseQueued() const { return AvAnimHasToken(m_channels[CHAR_ANIM_BASE_QUEUED]); }

bool CAvCharAnimPlayer::IsActionQueued() const { return AvAnimHasToken(m_channels[CHAR_ANIM_ACTION_QUEUED]); }

bool CAvCharAnimPlayer::IsActionPlaying() const { return AvAnimIsLive(m_channels[CHAR_ANIM_ACTION]); }

bool CAvCharAnimPlayer::IsFullBodyActionQueued() const {
    return m_channels[CHAR_ANIM_ACTION_QUEUED].effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY;
}

bool CAvCharAnimPlayer::IsFullBodyActionPlaying() const {
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    return AvAnimIsLive(action) && action.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY;
}

bool CAvCharAnimPlayer::IsActionFlag8() const {
    return (m_channels[CHAR_ANIM_ACTION].flags & CHAR_ANIM_FLAG_EVENT_MARKERS) != 0;
}

// Without a base sequence no time counts as reached.
bool CAvCharAnimPlayer::IsSequenceAt(float time) const {
    const IAnimationControl* sequence = m_channels[CHAR_ANIM_BASE].sequence.Get();
    return sequence && sequence->GetLocalTime(false) >= time;
}

void CAvCharAnimPlayer::OnAnimationEvent(Token64) {}

// ---- The frame ----

uint32_t CAvCharAnimPlayer::EffectiveLayerOf(const CharAnimChannel& channel) const {
    if (m_owner->IsStationary())
        return CHAR_ANIM_LAYER_FULL_BODY;
    if (m_owner->IsMovementValueSet() && !(channel.flags & CHAR_ANIM_FLAG_UPPER_MOVING))
        return CHAR_ANIM_LAYER_FULL_BODY;
    return channel.requestedLayer;
}

void CAvCharAnimPlayer::RefreshEffectiveLayer() {
    CharAnimChannel& queued = m_channels[CHAR_ANIM_ACTION_QUEUED];
    // A queued action follows the character's movement until Commit starts it. A playing one is
    // only ever moved from the full body to the upper body, never back.
    if (AvAnimHasToken(queued)) {
        queued.effectiveLayer = EffectiveLayerOf(queued);
        return;
    }
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    if (!AvAnimIsLive(action) || action.effectiveLayer == CHAR_ANIM_LAYER_UPPER_BODY)
        return;
    // A full-body action of a character that started moving goes on the
    // upper body where it continues.
    if (EffectiveLayerOf(action) == CHAR_ANIM_LAYER_UPPER_BODY)
        QueueActionAnimation(action.requestedLayer, action.token, action.time, 0.0f, CHAR_ANIM_REQUEUE_BLEND_OUT,
                             CHAR_ANIM_REQUEUE_FLAGS);
}

void CAvCharAnimPlayer::FinishTest(CharAnimChannel* channel, float elapsed) {
    if (!AvAnimHasToken(*channel))
        return;
    const IAnimationControl* sequence = channel->sequence.Get();
    if (!sequence) {
        // With no sequence there is no end to wait for, so a channel that does not loop ends at
        // once and a looping one stays.
        if (!(channel->flags & CHAR_ANIM_FLAG_LOOP))
            channel->flags |= CHAR_ANIM_FLAG_ENDING;
        return;
    }
    if (sequence->IsReleased() || channel->time == -1.0f)
        return;
    const float remaining = sequence->GetDurationLeft();
    // Stored for looping channels as well, because AvCharAnimBlendIn uses it as a limit.
    channel->lastRemaining = remaining;
    if (channel->flags & CHAR_ANIM_FLAG_LOOP)
        return;
    const float k = sequence->GetRate();
    // A paused sequence never ends here, and an active rate override holds the end off.
    if (k > 0.0f && m_rateOverrideTime <= 0.0f && k * channel->blendOut >= remaining - k * elapsed)
        channel->flags |= CHAR_ANIM_FLAG_ENDING;
}

float CAvCharAnimPlayer::BaseRate() const {
    if (m_owner->GetFlags() & 1u)
        return 0.0f;
    // The override belongs to the action, so it reaches the base only when the action's effective
    // layer is the full body.
    if (m_rateOverrideTime > 0.0f && m_channels[CHAR_ANIM_ACTION].effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY)
        return m_rateOverride;
    const CharAnimChannel& base = m_channels[CHAR_ANIM_BASE];
    if (!AvAnimHasToken(base) || (base.flags & CHAR_ANIM_FLAG_FIXED_RATE))
        return 1.0f;
    float rate = m_owner->GetAnimationScale();
    const IAnimationControl* sequence = base.sequence.Get();
    const float natural = sequence ? sequence->GetMoveSpeed() : 0.0f;
    // Matches the animation to the character's speed: at scale 1, a sequence made for speed 200 on
    // a character moving at 300 runs at 1.5. A sequence with no usable speed of its own keeps the
    // plain scale.
    if (natural != 0.0f && std::isfinite(natural))
        rate *= m_owner->GetMachineSpeed() / natural;
    return std::isfinite(rate) ? rate : 1.0f;
}

float CAvCharAnimPlayer::ActionRate() const {
    if (m_owner->GetFlags() & 1u)
        return 0.0f;
    if (m_rateOverrideTime > 0.0f)
        return m_rateOverride;
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    return AvAnimHasToken(action) ? action.rate : 1.0f;
}

void CAvCharAnimPlayer::ApplyRates() {
    AvAnimSetRate(m_channels[CHAR_ANIM_BASE], BaseRate());
    AvAnimSetRate(m_channels[CHAR_ANIM_ACTION], ActionRate());
}

// The order matters. The override's time is reduced first, so one that runs out in this step no
// longer affects the rates; the rates are set before the finish tests, which read them back from
// the sequences; and the letters are refreshed before RefreshEffectiveLayer, which may queue an
// action that is compared with them.
void CAvCharAnimPlayer::Advance(float elapsed) {
    if (!std::isfinite(elapsed) || elapsed < 0.0f)
        elapsed = 0.0f;
    m_rateOverrideTime = std::max(m_rateOverrideTime - elapsed, 0.0f);
    AvCharAnimComputeStance(m_owner->GetStanceInput(), m_letters);
    ApplyRates();
    FinishTest(&m_channels[CHAR_ANIM_BASE], elapsed);
    FinishTest(&m_channels[CHAR_ANIM_ACTION], elapsed);
    RefreshEffectiveLayer();
}

// Picks the blend in for a request from what it replaces. With neither blend flag set, a playing
// time other than zero gives the request's own value, and a time of zero gives the playing
// channel's blend out.
float AvCharAnimBlendIn(const CharAnimChannel& request, const CharAnimChannel& playing) {
    if ((playing.flags & CHAR_ANIM_FLAG_NO_SEQUENCE) || (request.flags & CHAR_ANIM_FLAG_OWN_BLEND))
        return request.blendIn;
    float v;
    if (!(playing.flags & CHAR_ANIM_FLAG_BLEND_A))
        v = (request.flags & CHAR_ANIM_FLAG_BLEND_A) || playing.time != 0.0f ? request.blendIn : playing.blendOut;
    else
        v = (request.flags & CHAR_ANIM_FLAG_BLEND_A) ? CHAR_ANIM_STOP_BLEND : playing.blendOut;
    // The blend may not outlast what is left of the playing sequence: a blend out of 0.2 with 0.05
    // remaining gives 0.05. A zero blend is first raised to the stop blend.
    if (playing.time == 0.0f)
        v = std::min(playing.lastRemaining, v == 0.0f ? CHAR_ANIM_STOP_BLEND : v);
    return v;
}

// Adds the time carried over by Requeue to the random part, whose factor is clamped to the range 0
// to 1.
float CAvCharAnimPlayer::StartOffset(const CharAnimChannel& channel) {
    float offset = channel.savedTime;
    if (channel.flags & CHAR_ANIM_FLAG_RANDOM_START)
        offset += CHAR_ANIM_RANDOM_START_MAX * std::clamp(m_owner->GetRandom(), 0.0f, 1.0f);
    return offset;
}

void CAvCharAnimPlayer::FillRequest(const CharAnimChannel& channel, const CharAnimChannel& playing,
                                    ModelAnimRequest* request) {
    ModelAnimRequestInitToken(request, channel.token);
    const float blendIn = AvCharAnimBlendIn(channel, playing);
    // A blend in of zero or less is passed on as -1.
    request->easeIn = blendIn > 0.0f ? blendIn : -1.0f;
    request->replace = 1;
    request->flags = (m_owner->IsControlled() ? MODEL_ANIM_FLAG_LOAD_NOW : 0u) |
                     ((channel.flags & CHAR_ANIM_FLAG_QUIET) ? MODEL_ANIM_FLAG_QUIET : 0u);
    request->playTime = channel.time;
    request->startOffset = StartOffset(channel);
}

// The queued channel is copied before it is reset, and the new sequence is set after the copy,
// which would otherwise overwrite it. Without a sequence the channel still becomes current, but
// its flag tells AvCharAnimBlendIn to use the next request's own blend in.
uint32_t CAvCharAnimPlayer::Promote(uint32_t queuedIndex, uint32_t currentIndex, IAnimationControl* sequence) {
    CharAnimChannel& current = m_channels[currentIndex];
    current = m_channels[queuedIndex];
    current.sequence.Set(sequence);
    ResetChannel(queuedIndex);
    if (!sequence)
        current.flags |= CHAR_ANIM_FLAG_NO_SEQUENCE;
    return current.flags;
}

void CAvCharAnimPlayer::StartAction(IModel* model) {
    CharAnimChannel& queued = m_channels[CHAR_ANIM_ACTION_QUEUED];
    const bool fullBody = queued.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY;
    const CharAnimChannel& playing =
        AvAnimHasToken(m_channels[CHAR_ANIM_BASE]) ? m_channels[CHAR_ANIM_BASE] : m_channels[CHAR_ANIM_ACTION];
    ModelAnimRequest request;
    // The request must be filled before Promote, which resets the queued channel and overwrites
    // the action channel that the playing reference may point to.
    FillRequest(queued, playing, &request);
    request.easeOut = fullBody ? 0.0f : queued.blendOut;
    if ((queued.flags & CHAR_ANIM_FLAG_LOOP) && request.easeOut <= 0.0f)
        request.playTime = -1.0f;
    IAnimationControl* sequence = nullptr;
    model->PlayAnimation(fullBody ? CHAR_ANIM_MODEL_LAYER_BASE : CHAR_ANIM_MODEL_LAYER_UPPER, &request, &sequence);

    const uint32_t flags = Promote(CHAR_ANIM_ACTION_QUEUED, CHAR_ANIM_ACTION, sequence);
    if (!sequence)
        return;
    sequence->SetRate(ActionRate());
    if (flags & CHAR_ANIM_FLAG_EVENT_MARKERS) {
        AvCharAnimMarker markers[kAvAnimMarkerCapacity];
        // The count is capped at the array's size in case the owner returns a larger one.
        const uint32_t count = std::min(m_owner->GetSkillMarkers(markers, kAvAnimMarkerCapacity),
                                        kAvAnimMarkerCapacity);
        // Marker times are in milliseconds and events in seconds, so 250 becomes 0.25.
        for (uint32_t index = 0; index < count; ++index)
            sequence->SetEvent(markers[index].token, float(markers[index].timeMs) / 1000.0f, false);
    }
    m_owner->ForwardWeaponAnimation(sequence);
}

// The base has to wait while a full-body action is queued or live, as both need the same model
// layer. An ending full-body action no longer holds it back.
bool CAvCharAnimPlayer::CanStartBase() const {
    if (!AvAnimHasToken(m_channels[CHAR_ANIM_BASE_QUEUED]))
        return false;
    const CharAnimChannel& queuedAction = m_channels[CHAR_ANIM_ACTION_QUEUED];
    if (AvAnimHasToken(queuedAction))
        return queuedAction.effectiveLayer == CHAR_ANIM_LAYER_UPPER_BODY;
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    return !AvAnimIsLive(action) || action.effectiveLayer != CHAR_ANIM_LAYER_FULL_BODY;
}

bool CAvCharAnimPlayer::StartBase(IModel* model, const CharAnimChannel& oldAction, bool actionStarted) {
    if (!CanStartBase())
        return false;
    CharAnimChannel& queued = m_channels[CHAR_ANIM_BASE_QUEUED];
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    // The base blends from whatever last held the full body: the action that was just replaced, a
    // full-body action that is ending, or else the old base.
    const CharAnimChannel* playing = &m_channels[CHAR_ANIM_BASE];
    if (actionStarted && AvAnimHasToken(oldAction) && oldAction.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY)
        playing = &oldAction;
    else if (AvAnimHasToken(action) && action.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY)
        playing = &action;
    ModelAnimRequest request;
    FillRequest(queued, *playing, &request);
    if (queued.flags & CHAR_ANIM_FLAG_LOOP) {
        request.flags |= MODEL_ANIM_FLAG_HOLD;
        request.playTime = -1.0f;
    }
    // Declared outside the branch because the request keeps a pointer to it that must stay valid
    // through PlayAnimation.
    Transform rotation;
    if (!(queued.rotation == kAvAnimIdentity)) {
        MathTransformFromQuat(&rotation, queued.rotation);
        request.rootTransform = &rotation;
    }
    IAnimationControl* sequence = nullptr;
    model->PlayAnimation(CHAR_ANIM_MODEL_LAYER_BASE, &request, &sequence);

    // The old sequence's marker has to go before Promote replaces the channel, which is the way to
    // reach that sequence.
    AvAnimStopMarker(m_channels[CHAR_ANIM_BASE]);
    const uint32_t flags = Promote(CHAR_ANIM_BASE_QUEUED, CHAR_ANIM_BASE, sequence);
    // The queued base has been used up even without a sequence, so this still counts as started.
    if (!sequence)
        return true;
    if (flags & CHAR_ANIM_FLAG_MARKER)
        sequence->SetEvent(CHAR_ANIM_MARKER, 0.0f, false);
    sequence->SetRate(BaseRate());
    return true;
}

// Without a model nothing is consumed, and the queued channels wait for a later call.
void CAvCharAnimPlayer::Commit() {
    IModel* model = m_owner->GetAnimModel();
    if (!model)
        return;
    // Copied by value because StartAction overwrites the channel, and StartBase may still need the
    // old action to blend from.
    const CharAnimChannel oldAction = m_channels[CHAR_ANIM_ACTION];
    const bool actionStarted = AvAnimHasToken(m_channels[CHAR_ANIM_ACTION_QUEUED]);
    if (actionStarted)
        StartAction(model);
    const bool baseStarted = StartBase(model, oldAction, actionStarted);
    const CharAnimChannel& action = m_channels[CHAR_ANIM_ACTION];
    if (!baseStarted) {
        const bool fullBodyStarted = actionStarted && AvAnimIsLive(action) &&
                                     action.effectiveLayer == CHAR_ANIM_LAYER_FULL_BODY;
        // A full-body action that has just started has taken over the base's model layer, so the
        // base channel is emptied as if it had ended.
        if (AvAnimIsEnding(m_channels[CHAR_ANIM_BASE]) || fullBodyStarted) {
            AvAnimStopMarker(m_channels[CHAR_ANIM_BASE]);
            ResetChannel(CHAR_ANIM_BASE);
        }
    }
    // An action started in this call is left alone; only an older one that has ended is cleared,
    // and then the main hand's pose is replayed.
    if (!actionStarted && AvAnimIsEnding(action)) {
        ResetChannel(CHAR_ANIM_ACTION);
        m_owner->ReplayMainHandPose();
    }
    if (actionStarted || baseStarted)
        m_owner->PlayRaceDust();
}

}  // namespace AgentView
