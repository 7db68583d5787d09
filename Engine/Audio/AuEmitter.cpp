/*
 * Runs the emitters' side of each audio pass: enable fades, sub-mix distances, device channel
 * groups and occlusion. An emitter joins the live list, which holds a reference, and stays until
 * that reference is the last one. The pass sets the listener and then updates every live emitter;
 * the interface frame places the sub-mixes and tests one waiting sub-mix by ray. The answer is
 * only stored on the sub-mix; its next update turns it into an occlusion amount and queues the
 * sub-mix again when more tests are wanted. The free functions at the end forward to one shared
 * list object, whose callers hold the engine lock.
 */
#include "Engine/Audio/AuEmitter.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"

#include <algorithm>

namespace Audio {

// Entries 0 to 3 visit the four x/y corners and entries 4 to 7 visit them again at the other
// height, so eight tests in a row cover each corner at both heights.
const Vec3 EMITTER_OCCLUSION_RAY_OFFSETS[EMITTER_OCCLUSION_SAMPLES] = {
    {0.6f, 0.6f, -1.2f},  {-0.6f, 0.6f, -0.6f}, {0.6f, -0.6f, -1.2f}, {-0.6f, -0.6f, -0.6f},
    {0.6f, 0.6f, -0.6f},  {-0.6f, 0.6f, -1.2f}, {0.6f, -0.6f, -0.6f}, {-0.6f, -0.6f, -1.2f},
};

// The engine's emitter state: the pools, the live emitters and the
// sub-mixes waiting for an occlusion test (under the engine lock), and what
// the pass measures against.
class CEmitterList {
public:
    static CEmitterList& Get() {
        static TImmortal<CEmitterList> s_list;
        return s_list.Get();
    }

    TAudioPool<CEmitter>& Emitters() { return m_emitters; }
    TAudioPool<CEmitterSubMix>& SubMixes() { return m_subMixes; }

    void AddLive(CEmitter* emitter);
    uint32_t LiveCount() const { return m_liveCount; }
    void UpdateLive();
    void PlaceLive();
    void ReleaseAllLive();
    // Leaves the live list (the list's reference goes with it).
    void DropLive(CEmitter* emitter);

    // The sub-mix must not be linked already. Insertion at the tail with removal at the head makes
    // the tests take turns.
    void AppendWaiting(CEmitterSubMix* subMix) { m_waiting.InsertTail(subMix, subMix->m_waitingLink); }
    bool TestNextWaiting(IContextNotify* notify, const Vec3& reference, SOcclusionResult* result);

    void SetListener(const Vec3& reference, Token64 regionId) {
        m_reference = reference;
        m_regionId = regionId;
    }
    const Vec3& GetReference() const { return m_reference; }
    Token64 GetRegionId() const { return m_regionId; }
    void SetUpdateThread(uint32_t id) { m_updateThreadId = id; }
    bool IsUpdateThread() const { return m_updateThreadId == ThreadGetCurrentId(); }

private:
    // Both locks are declared ahead of the pools that are handed them, so they are built first and
    // destroyed last.
    CCritSect m_emitterPoolLock;
    CCritSect m_subMixPoolLock;
    TAudioPool<CEmitter> m_emitters{m_emitterPoolLock};
    TAudioPool<CEmitterSubMix> m_subMixes{m_subMixPoolLock};
    TList<CEmitter> m_live;
    // Kept in step with m_live by AddLive and DropLive, so entries must not be linked or unlinked
    // anywhere else.
    uint32_t m_liveCount = 0;
    TList<CEmitterSubMix> m_waiting;
    Vec3 m_reference{};
    Token64 m_regionId = 0;
    uint32_t m_updateThreadId = 0;
};

// --- sub-mixes ----------------------------------------------------------------

CEmitterSubMix::CEmitterSubMix(Token64 category, Token64 bone) : CDualTokenHash(category, bone) {
    // No occlusion until the first result.
    m_occlusionFade.Set(0.0f, 0.0f);
}

// Also takes the sub-mix off the waiting list, which would otherwise keep a link into memory
// returned to the pool.
CEmitterSubMix::~CEmitterSubMix() {
    ReleaseChannelGroup();
}

float CEmitterSubMix::GetDistance() const {
    ASSERTMSG(CEmitterList::Get().IsUpdateThread(), "m_updateThreadId == ThreadGetCurrentId()");
    return m_distance;
}

ChannelGroupHandle CEmitterSubMix::GetChannelGroup() {
    if (m_channelGroup)
        return m_channelGroup;
    ChannelGroupHandle group = 0;
    // On failure the handle stays 0, so the next call tries again.
    if (!AudioDevice()->CreateChannelGroup(&group) || !group)
        return 0;
    m_channelGroup = group;
    m_idleTimer.Start(EMITTER_SUB_MIX_IDLE_TIME);
    ResetOcclusion();
    // No check for an existing link is needed: a sub-mix waits only while it has a group, and
    // ReleaseChannelGroup unlinks it.
    CEmitterList::Get().AppendWaiting(this);
    return m_channelGroup;
}

void CEmitterSubMix::ReleaseChannelGroup() {
    // Comes before the early return, so the link is cleared whether or not there is a group.
    m_waitingLink.Unlink();
    m_groupActive = false;
    if (!m_channelGroup)
        return;
    AudioDevice()->ReleaseChannelGroup(m_channelGroup);
    m_channelGroup = 0;
}

// Forgets the gathered samples but keeps the ray index and the current fade. The old amount
// therefore stays until the first new result, which is set with a fade time of 0.
void CEmitterSubMix::ResetOcclusion() {
    m_firstResult = true;
    m_occlusionChanged = true;
    m_occludedCount = 0;
    m_sampleCount = 0;
    m_resultPending = false;
    m_retestTimer.Start(EMITTER_OCCLUSION_RETEST_TIME);
}

void CEmitterSubMix::SetOcclusionResult(const SOcclusionResult& result) {
    m_lastResult = result;
    m_resultPending = true;
}

// The order matters. Distance is measured even without a group, so a new sub-mix gets a real one
// at once. A pending result is applied before requeueing, which reads the counts and flag it sets.
// UpdateGroup comes last because it may release the group and unlink the sub-mix; requeueing after
// that would leave one waiting without a group.
void CEmitterSubMix::Update() {
    MeasureDistanceAndVelocity();
    if (!m_channelGroup)
        return;
    m_occlusionFade.Advance();
    m_retestTimer.Advance();
    if (m_resultPending)
        ApplyOcclusionResult();
    RequeueForOcclusion();
    UpdateGroup();
}

void CEmitterSubMix::MeasureDistanceAndVelocity() {
    const float factor = SettingsGetDistanceFactor();
    // Positions are in world units and the factor converts to device units: 10 world units at a
    // factor of 0.5 give 5.
    m_distance = MathLength(CEmitterList::Get().GetReference() - GetPosition()) * factor;
    m_tracker.Update(AudioClockGetTotalTime(), factor);
}

// Keeps a running tally, not the single samples. Up to eight results the sample count grows; after
// that an occluded result adds one, up to 8, and a clear one takes away two. From 8 of 8, a clear
// result leaves 6, so the amount is 6 / 8 * 0.88 = 0.66, or 0.429 when the target is in the
// listener's region.
void CEmitterSubMix::ApplyOcclusionResult() {
    const bool occluded = m_lastResult.occluded;
    const float fadeTime = m_firstResult ? 0.0f : EMITTER_OCCLUSION_FADE_TIME;
    if (m_sampleCount < EMITTER_OCCLUSION_SAMPLES) {
        ++m_sampleCount;
        m_occludedCount += occluded ? 1 : 0;
    } else if (occluded) {
        m_occludedCount = std::min(m_occludedCount + 1, EMITTER_OCCLUSION_SAMPLES);
    } else if (m_occludedCount) {
        --m_occludedCount;
    }
    // A clear result counts twice against the occluded ones.
    if (!occluded && m_occludedCount)
        --m_occludedCount;
    // The sample count is at least 1 here, since the first result after a reset has just raised
    // it.
    float amount = float(m_occludedCount) / float(m_sampleCount) * EMITTER_OCCLUSION_MAX_AMOUNT;
    if (m_lastResult.regionId == CEmitterList::Get().GetRegionId())
        amount *= EMITTER_OCCLUSION_REGION_FACTOR;
    m_occlusionFade.Set(amount, fadeTime);
    // Set while the fade has still to reach the new amount, which makes RequeueForOcclusion ask
    // for another test without waiting for the retest timer.
    m_occlusionChanged = m_occlusionFade.GetCurrent() != amount;
    m_firstResult = false;
    m_resultPending = false;
    m_rayIndex = (m_rayIndex + 1) % EMITTER_OCCLUSION_SAMPLES;
    m_retestTimer.Start(EMITTER_OCCLUSION_RETEST_TIME);
}

// A sub-mix already waiting keeps its place, so that sub-mixes still
// gathering samples cannot push the others back for ever.
void CEmitterSubMix::RequeueForOcclusion() {
    const bool wanted =
        m_retestTimer.IsExpired() || m_occlusionChanged || m_sampleCount < EMITTER_OCCLUSION_SAMPLES;
    // Cleared even when the sub-mix is already waiting, so one change asks for one requeue at
    // most.
    m_occlusionChanged = false;
    if (wanted && !m_waitingLink.IsLinked())
        CEmitterList::Get().AppendWaiting(this);
}

// A group without channels gets no position updates and is released once the idle time runs out;
// any channel restarts that time. m_groupActive is set when channels are first seen and stays set
// through silent spells until the release.
void CEmitterSubMix::UpdateGroup() {
    m_idleTimer.Advance();
    IDevice* device = AudioDevice();
    if (device->GetGroupChannelCount(m_channelGroup) <= 0) {
        if (m_idleTimer.IsExpired())
            ReleaseChannelGroup();
        return;
    }
    m_idleTimer.Start(EMITTER_SUB_MIX_IDLE_TIME);
    const float factor = SettingsGetDistanceFactor();
    device->SetGroupPosition(m_channelGroup, GetPosition() * factor);
    device->SetGroupVelocity(m_channelGroup, GetVelocity() * factor);
    m_groupActive = true;
}

// --- emitters -------------------------------------------------------------------

CEmitter* CEmitter::Create(IEmitterNotify* notify) {
    CEmitter* emitter = CEmitterList::Get().Emitters().New(notify);
    // The object starts with a count of 0; this is the caller's reference.
    if (emitter)
        emitter->AddRef();
    return emitter;
}

CEmitter::CEmitter(IEmitterNotify* notify)
    : m_notify(notify),
      m_poolKey(uint64_t(reinterpret_cast<uintptr_t>(this))),
      m_subMixTable(CSubMixTable::MIN_SLOT_COUNT, MEM_ARENA_AUDIO) {
    m_subMixTable.Init(CSubMixTable::MIN_SLOT_COUNT, reinterpret_cast<TList<CEmitterSubMix>*>(m_slotStorage));
    // Matches m_enabled, which starts false: the level stays 0 until the owner enables the
    // emitter.
    m_enableFade.Set(0.0f, 0.0f);
}

CEmitter::~CEmitter() {
    ASSERTMSG(!m_subMixTable.Head(), "!m_subMixTable.Head()");
    ClearSubMixes();
}

void CEmitter::Release() {
    const uint32_t count = m_refCount.load();
    ASSERTMSG(count, "m_refCount.count");
    // Stops the unsigned count from wrapping below 0.
    if (!count)
        return;
    // fetch_sub returns the count before the subtraction, so the caller that sees 1 dropped the
    // last reference and deletes. The object must not be touched after this.
    if (m_refCount.fetch_sub(1) == 1)
        CEmitterList::Get().Emitters().Delete(this);
}

void CEmitter::AddRef() {
    ++m_refCount;
}

Vec3* CEmitter::GetVector(Vec3* out) const {
    if (!out)
        return nullptr;
    CCritSectScope scope(m_placeLock);
    *out = m_vector;
    return out;
}

Vec3* CEmitter::GetPosition(Vec3* out) const {
    if (!out)
        return nullptr;
    *out = ReadPosition();
    return out;
}

// Copies under the lock, so a reader cannot get x from one SetPosition and y from the next.
Vec3 CEmitter::ReadPosition() const {
    CCritSectScope scope(m_placeLock);
    return m_position;
}

void CEmitter::SetEnabled(bool enabled) {
    // Only a real change raises the flag. The state is stored before the flag, so a pass that sees
    // the flag also sees the new state.
    if (m_enabled.exchange(enabled) != enabled)
        m_enabledChanged = true;
}

void CEmitter::SetVector(const Vec3& vector) {
    CCritSectScope scope(m_placeLock);
    m_vector = vector;
}

void CEmitter::SetPosition(const Vec3& position) {
    CCritSectScope scope(m_placeLock);
    m_position = position;
}

void CEmitter::SetPoolType(Token64 poolType) {
    ASSERTMSG(uint32_t(poolType), "poolType");
    m_poolKey = poolType ? 1 : 0;
}

CEmitterSubMix* CEmitter::FindSubMix(Token64 category, Token64 bone) const {
    const CDualTokenHash key(category, bone);
    return m_subMixTable.Find(key);
}

CEmitterSubMix* CEmitter::GetSubMix(Token64 category, Token64 bone) {
    if (CEmitterSubMix* subMix = FindSubMix(category, bone))
        return subMix;
    CEmitterSubMix* subMix = CEmitterList::Get().SubMixes().New(category, bone);
    if (!subMix)
        return nullptr;
    // Placed before the first Update so that its distance is measured from the emitter, not from
    // an unset position. A bone's own position arrives with the next PlaceSubMixes.
    subMix->SetPosition(ReadPosition());
    subMix->Update();
    m_subMixTable.Add(subMix);
    return subMix;
}

void CEmitter::Update() {
    m_enableFade.Advance();
    // The flag is taken before the state is read. A SetEnabled that lands in between raises it
    // again and is handled in the next pass instead of being lost.
    if (m_enabledChanged.exchange(false))
        m_enableFade.Set(m_enabled ? 1.0f : 0.0f, EMITTER_ENABLE_FADE_TIME);
    for (CEmitterSubMix* subMix = m_subMixTable.Head(); subMix; subMix = m_subMixTable.Next(subMix))
        subMix->Update();
}

void CEmitter::PlaceSubMixes() {
    // Read once, so that the null test and the calls below use the same pointer even if
    // ClearNotify runs meanwhile.
    IEmitterNotify* notify = m_notify;
    const Vec3 position = ReadPosition();
    for (CEmitterSubMix* subMix = m_subMixTable.Head(); subMix; subMix = m_subMixTable.Next(subMix)) {
        if (notify && subMix->GetBone()) {
            float bone[3];
            // The array is not initialised, so the notify must write all three floats for any bone
            // it is asked about.
            notify->GetAttachPosition(subMix->GetBone(), bone);
            subMix->SetPosition({bone[0], bone[1], bone[2]});
        } else {
            subMix->SetPosition(position);
        }
    }
}

void CEmitter::ClearSubMixes() {
    while (CEmitterSubMix* subMix = m_subMixTable.Head()) {
        // Removed from the table before deletion, so that Head never returns a freed sub-mix.
        m_subMixTable.Remove(subMix);
        CEmitterList::Get().SubMixes().Delete(subMix);
    }
}

// --- the engine's lists -------------------------------------------------------------

void CEmitterList::AddLive(CEmitter* emitter) {
    // An emitter already in the list must not gain a second reference, because DropLive gives back
    // just one.
    if (!emitter || emitter->m_liveLink.IsLinked())
        return;
    emitter->AddRef();
    m_live.InsertTail(emitter, emitter->m_liveLink);
    ++m_liveCount;
}

// Release comes last because it may delete the emitter. The sub-mixes go even when the owner still
// holds references.
void CEmitterList::DropLive(CEmitter* emitter) {
    emitter->m_liveLink.Unlink();
    --m_liveCount;
    emitter->ClearSubMixes();
    emitter->Release();
}

void CEmitterList::UpdateLive() {
    for (CEmitter* emitter = m_live.Head(); emitter;) {
        // Fetched first, because DropLive unlinks the emitter and may delete it.
        CEmitter* next = m_live.Next(emitter);
        emitter->Update();
        // The list holds one reference itself, so a count of 1 means that nobody else is left.
        if (emitter->GetRefCount() < 2)
            DropLive(emitter);
        emitter = next;
    }
}

void CEmitterList::PlaceLive() {
    for (CEmitter* emitter = m_live.Head(); emitter; emitter = m_live.Next(emitter))
        emitter->PlaceSubMixes();
}

void CEmitterList::ReleaseAllLive() {
    while (CEmitter* emitter = m_live.Head())
        DropLive(emitter);
}

// Near sub-mixes leave the queue untested; their own update queues them again when a test is still
// wanted. Without a notify, the first sub-mix that is far enough keeps its place.
bool CEmitterList::TestNextWaiting(IContextNotify* notify, const Vec3& reference, SOcclusionResult* result) {
    CEmitterSubMix* subMix = m_waiting.Head();
    while (subMix && subMix->m_distance < EMITTER_OCCLUSION_MIN_DISTANCE) {
        subMix->m_waitingLink.Unlink();
        subMix = m_waiting.Head();
    }
    if (!subMix || !notify)
        return false;
    // Unlinked before the host is asked, so one it fails to answer does not block the head of the
    // queue. RequeueForOcclusion brings it back later.
    subMix->m_waitingLink.Unlink();
    const float factor = SettingsGetDistanceFactor();
    // Turns device units into world units: 0.6 at a factor of 0.5 becomes 1.2. A factor of 0 would
    // divide by zero, so the ray then goes unshifted. Both ends get the same offset, which keeps
    // the ray parallel to the direct line.
    const Vec3 offset = factor > 0.0f ? subMix->GetRayOffset() / factor : Vec3{};
    const Vec3 from = reference + offset;
    const Vec3 to = subMix->GetPosition() + offset;
    SOcclusionResult answer;
    // Starts at the target, so a host that leaves the hit point alone reports a clear ray; any
    // other point counts as occluded.
    Vec3 hit = to;
    if (!notify->TestOcclusion(from, to, &answer.obstruction, &answer.materialFlags, &hit, &answer.regionId))
        return false;
    answer.occluded = hit != to;
    answer.from = from;
    answer.to = to;
    answer.hit = hit;
    subMix->SetOcclusionResult(answer);
    if (result)
        *result = answer;
    return true;
}

// Must be called on the thread that runs the updates, since its id is the one GetDistance asserts.
void AudioEmittersStart() {
    CEmitterList::Get().SetUpdateThread(ThreadGetCurrentId());
}

void AudioEmittersAddLive(CEmitter* emitter) {
    CEmitterList::Get().AddLive(emitter);
}

uint32_t AudioEmittersLiveCount() {
    return CEmitterList::Get().LiveCount();
}

void AudioEmittersSetListener(const Vec3& reference, Token64 regionId) {
    CEmitterList::Get().SetListener(reference, regionId);
}

void AudioEmittersUpdate() {
    CEmitterList::Get().UpdateLive();
}

void AudioEmittersPlace() {
    CEmitterList::Get().PlaceLive();
}

bool AudioEmittersTestOcclusion(IContextNotify* notify, const Vec3& reference, SOcclusionResult* result) {
    return CEmitterList::Get().TestNextWaiting(notify, reference, result);
}

// Emitters the game still references survive this, but without sub-mixes and outside the live
// list.
void AudioEmittersReleaseAll() {
    CEmitterList::Get().ReleaseAllLive();
}

}  // namespace Audio
