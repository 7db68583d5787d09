#pragma once
// Emitters: the places in the world that sounds come from (a model, a map
// ambience point, a cut-scene actor). Game code holds an IEmitter; inside
// the engine an emitter splits into sub-mixes, one per pair of category and
// attachment bone its sounds use, each with a channel group of the device,
// its own position and velocity, its distance to the listener and its
// occlusion.
//
// Threads: emitters are created, positioned and released on the interface
// thread; the update pass updates them under the engine lock, and the
// interface frame places their sub-mixes and tests occlusion under the same
// lock. Sub-mixes are used only there.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Token/Token.h"

#include <atomic>
#include <cstdint>

template <class T>
class TAudioPool;

namespace Audio {

class IContextNotify;

// Asked by an emitter for the world position of an attachment point (a
// bone) of its owner, so sounds can play at it.
class IEmitterNotify {
public:
    virtual void GetAttachPosition(Token64 bone, float outPosition[3]) = 0;

protected:
    ~IEmitterNotify() = default;
};

// A place sounds play from, as the owner sees it. Reference-counted (the
// first three slots and the destructor are IRefCount's).
class IEmitter : public IRefCount {
public:
    // Forgets the notify; the owner calls it before it goes away.
    virtual void ClearNotify() = 0;
    virtual bool IsEnabled() const = 0;
    // The vector the owner set (its use is the owner's); null out gives null.
    virtual Vec3* GetVector(Vec3* out) const = 0;
    // Null out gives null.
    virtual Vec3* GetPosition(Vec3* out) const = 0;
    // Enabling fades the emitter's sounds in over 0.5 s, disabling out.
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetVector(const Vec3& vector) = 0;
    virtual void SetPosition(const Vec3& position) = 0;
    // Emitters given any pool type share one sound pool; the token's low
    // word must not be 0.
    virtual void SetPoolType(Token64 poolType) = 0;
};

// Times of emitters and sub-mixes, in seconds.
inline constexpr float EMITTER_ENABLE_FADE_TIME = 0.5f;
inline constexpr float EMITTER_SUB_MIX_IDLE_TIME = 10.0f;
inline constexpr float EMITTER_OCCLUSION_RETEST_TIME = 0.5f;
inline constexpr float EMITTER_OCCLUSION_FADE_TIME = 0.25f;
// Occlusion: the amount of a fully occluded sub-mix, the factor of a target
// in the listener's own region, the samples kept, and the distance (device
// units) below which a sub-mix is never tested.
inline constexpr float EMITTER_OCCLUSION_MAX_AMOUNT = 0.88f;
inline constexpr float EMITTER_OCCLUSION_REGION_FACTOR = 0.65f;
inline constexpr uint32_t EMITTER_OCCLUSION_SAMPLES = 8;
inline constexpr float EMITTER_OCCLUSION_MIN_DISTANCE = 2.5f;
// The distance of a sub-mix that was never measured.
inline constexpr float EMITTER_UNMEASURED_DISTANCE = 1e8f;

// The eight ray offsets in device units, one per ray index (negative z is
// up).
extern const Vec3 EMITTER_OCCLUSION_RAY_OFFSETS[EMITTER_OCCLUSION_SAMPLES];

// Hash key of two tokens: the hash is the XOR of both tokens' hashes.
// Lookups pass a key built on the stack.
class CDualTokenHash {
public:
    using Key = CDualTokenHash;
    using KeyFields = CDualTokenHash;

    CDualTokenHash() = default;
    CDualTokenHash(Token64 first, Token64 second) : m_first(first), m_second(second) {}

    Token64 GetFirst() const { return m_first; }
    Token64 GetSecond() const { return m_second; }
    void SetKey(Token64 first, Token64 second) {
        m_first = first;
        m_second = second;
    }
    uint32_t GetHash() const { return HashKey64(m_first) ^ HashKey64(m_second); }
    bool operator==(const CDualTokenHash& other) const {
        return m_first == other.m_first && m_second == other.m_second;
    }

private:
    template <class T, class K>
    friend class ::THashTable;

    Token64 m_first = 0;
    Token64 m_second = 0;
    CHashLinks m_hashLinks;
};

// One host answer to an occlusion ray.
struct SOcclusionResult {
    bool occluded = false;
    float obstruction = 0.0f;
    uint32_t materialFlags = 0;
    Token64 regionId = 0;  // of the ray's target
    Vec3 from;
    Vec3 to;
    Vec3 hit;
};

class CEmitter;
class CEmitterList;

// The part of an emitter that plays one category's sounds at one bone (0:
// the emitter's own position). Pooled; update thread and interface frame
// only.
class CEmitterSubMix final : public CDualTokenHash {
public:
    Token64 GetCategory() const { return GetFirst(); }
    Token64 GetBone() const { return GetSecond(); }

    // The device channel group, created on first use (0 when the device
    // refused one); a new group starts the occlusion tests.
    ChannelGroupHandle GetChannelGroup();
    bool HasChannelGroup() const { return m_channelGroup != 0; }
    bool IsGroupActive() const { return m_groupActive; }
    // World position and velocity (world units per second).
    const Vec3& GetPosition() const { return m_tracker.GetPosition(); }
    const Vec3& GetVelocity() const { return m_tracker.GetVelocity(); }
    // Distance to the listener's reference point in device units, as last
    // measured (asserts the update thread).
    float GetDistance() const;
    // The occlusion amount now (0 clear .. 0.88).
    float GetOcclusion() const { return m_occlusionFade.GetCurrent(); }
    // Counts of the occlusion samples (0..8 each) and the next ray.
    uint32_t GetOccludedCount() const { return m_occludedCount; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    uint32_t GetRayIndex() const { return m_rayIndex; }
    bool IsWaitingForOcclusion() const { return m_waitingLink.IsLinked(); }

    // The interface frame: the position the next update measures from.
    void SetPosition(const Vec3& position) { m_tracker.SetPosition(position); }
    // A host answer for the current ray; the next update applies it.
    void SetOcclusionResult(const SOcclusionResult& result);
    // The ray displacement of the current ray index, in device units.
    const Vec3& GetRayOffset() const { return EMITTER_OCCLUSION_RAY_OFFSETS[m_rayIndex]; }

    // One update (update thread).
    void Update();
    // Releases the channel group and leaves the occlusion waiting list.
    void ReleaseChannelGroup();

private:
    friend class CEmitter;
    friend class CEmitterList;
    friend class ::TAudioPool<CEmitterSubMix>;

    CEmitterSubMix(Token64 category, Token64 bone);
    ~CEmitterSubMix();

    void MeasureDistanceAndVelocity();
    void ResetOcclusion();
    void ApplyOcclusionResult();
    void RequeueForOcclusion();
    void UpdateGroup();

    CListLink m_waitingLink;  // in the engine's occlusion waiting list
    ChannelGroupHandle m_channelGroup = 0;
    CTimer m_idleTimer;
    CVelocityTracker m_tracker;
    float m_distance = EMITTER_UNMEASURED_DISTANCE;
    bool m_groupActive = false;

    SOcclusionResult m_lastResult;
    bool m_resultPending = false;
    bool m_firstResult = false;
    uint32_t m_occludedCount = 0;
    uint32_t m_sampleCount = 0;
    uint32_t m_rayIndex = 0;
    CLinearFade m_occlusionFade;
    bool m_occlusionChanged = false;
    CTimer m_retestTimer;
};

// The engine's emitter. Pooled under a lock of its own.
class CEmitter final : public IEmitter {
public:
    // A new emitter with one reference (null when memory runs out); notify
    // may be null.
    static CEmitter* Create(IEmitterNotify* notify);

    // IRefCount
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount; }
    // IEmitter
    void ClearNotify() override { m_notify = nullptr; }
    bool IsEnabled() const override { return m_enabled; }
    Vec3* GetVector(Vec3* out) const override;
    Vec3* GetPosition(Vec3* out) const override;
    void SetEnabled(bool enabled) override;
    void SetVector(const Vec3& vector) override;
    void SetPosition(const Vec3& position) override;
    void SetPoolType(Token64 poolType) override;

    IEmitterNotify* GetNotify() const { return m_notify; }
    // The sound pool this emitter's sounds share: its own identity, or 1
    // once it was given a pool type.
    uint64_t GetPoolKey() const { return m_poolKey; }
    // The enable fade now (0..1): sounds scale their volume by it.
    float GetEnableLevel() const { return m_enableFade.GetCurrent(); }

    // Update thread: the sub-mix of (category, bone), created when missing.
    // Null when memory runs out.
    CEmitterSubMix* GetSubMix(Token64 category, Token64 bone);
    CEmitterSubMix* FindSubMix(Token64 category, Token64 bone) const;
    // Update thread: the enable fade and every sub-mix, once a pass.
    void Update();
    // Interface frame: every sub-mix takes the bone's position (with a
    // notify and a bone) or the emitter's.
    void PlaceSubMixes();
    // Releases every sub-mix with its channel group.
    void ClearSubMixes();

private:
    friend class ::TAudioPool<CEmitter>;
    friend class CEmitterList;

    explicit CEmitter(IEmitterNotify* notify);
    ~CEmitter() override;
    Vec3 ReadPosition() const;

    std::atomic<uint32_t> m_refCount{0};
    CListLink m_liveLink;  // in the engine's live emitter list
    mutable CCritSect m_placeLock;  // position and vector
    Vec3 m_position{};
    Vec3 m_vector{};
    std::atomic<bool> m_enabled{false};
    std::atomic<bool> m_enabledChanged{false};
    CLinearFade m_enableFade;
    std::atomic<IEmitterNotify*> m_notify;
    std::atomic<uint64_t> m_poolKey;
    using CSubMixTable = THashTable<CEmitterSubMix, CDualTokenHash>;
    // The table's eight slot lists live in the emitter, so a pooled emitter
    // allocates nothing for its table.
    alignas(TList<CEmitterSubMix>) unsigned char m_slotStorage[sizeof(TList<CEmitterSubMix>) *
                                                               CSubMixTable::MIN_SLOT_COUNT];
    CSubMixTable m_subMixTable;
};

// --- the engine's emitters (callers hold the engine lock) -----------------

// Update thread start: the thread that may read sub-mix distances.
void AudioEmittersStart();
// A script's emitter joins the live list, which holds a reference on it;
// joining twice does nothing.
void AudioEmittersAddLive(CEmitter* emitter);
uint32_t AudioEmittersLiveCount();
// Each pass, before the emitters update: the listener's reference point
// (world units) and its region id.
void AudioEmittersSetListener(const Vec3& reference, Token64 regionId);
// Updates each live emitter; one whose only reference is the list's leaves
// it, with its sub-mixes released.
void AudioEmittersUpdate();
// Interface frame: places the sub-mixes of every live emitter.
void AudioEmittersPlace();
// Interface frame: walks the sub-mixes waiting for an occlusion test,
// dropping those nearer than 2.5 device units, and tests the first other
// one through the host with a ray from the reference point (world units).
// The result also goes to result (when not null); false when no ray was
// answered.
bool AudioEmittersTestOcclusion(IContextNotify* notify, const Vec3& reference, SOcclusionResult* result = nullptr);
// Shutdown: every live emitter leaves the list with its sub-mixes released.
void AudioEmittersReleaseAll();

}  // namespace Audio
