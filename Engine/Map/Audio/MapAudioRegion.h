#pragma once
// The map's audio regions: sources that play a day and a night sound from a
// point (their own, or the point of their shape nearest the listener), and
// overrides that play non-positional ambience and an interior sound by how
// near the listener is, on their own or through the manager's weight rule.

#include "Engine/Map/Audio/MapAudioPlayer.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"

#include <cstdint>
#include <string>

struct BoxTreeHandle;

namespace NMapAudio {

// Region types (GetType, CMapAudioRegionDesc::type).
enum : uint32_t {
    MAP_AUDIO_REGION_POINT_SOURCE = 0,
    MAP_AUDIO_REGION_POLYGON_SOURCE = 1,
    MAP_AUDIO_REGION_POLYGON_OVERRIDE = 2,
    MAP_AUDIO_REGION_CYLINDER_SOURCE = 3,
    MAP_AUDIO_REGION_CYLINDER_OVERRIDE = 4,
    MAP_AUDIO_REGION_SPHERE_SOURCE = 5,
    MAP_AUDIO_REGION_SPHERE_OVERRIDE = 6,
    MAP_AUDIO_REGION_TYPES = 7,
};

// Region flags.
enum : uint32_t {
    MAP_AUDIO_REGION_DISABLED = 1,
    MAP_AUDIO_REGION_UNDERWATER = 2,  // audible under water
};

// Kinds of a region's volumes.
enum : uint32_t {
    MAP_AUDIO_VOLUME_SOURCE = 0,
    MAP_AUDIO_VOLUME_INTERIOR = 1,
    MAP_AUDIO_VOLUME_AMBIENCE = 2,
    MAP_AUDIO_VOLUMES = 3,
};

// Override modes: 1 competes through the manager's weight rule, any other
// sets both volumes to the region's own weight.
inline constexpr uint32_t MAP_AUDIO_OVERRIDE_WEIGHTED = 1;

class CMapAudioRegion;

// What an override in the weighted mode hands the manager.
struct CMapAudioWeight {
    CMapAudioRegion* region;
    float weight;  // > 0
    uint32_t priority;
    float exteriorVolume;
    bool hasAmbience;
    bool hasInterior;
};

// The manager's side of the weight rule.
class IMapAudioWeights {
public:
    virtual void AddAmbientWeight(const CMapAudioWeight& weight) = 0;

protected:
    ~IMapAudioWeights() = default;
};

class CMapAudioRegion {
public:
    CMapAudioRegion(IMapAudioWeights* owner, uint64_t id, uint32_t flags)
        : m_owner(owner), m_flags(flags), m_id(id) {}
    virtual ~CMapAudioRegion() = default;
    CMapAudioRegion(const CMapAudioRegion&) = delete;
    CMapAudioRegion& operator=(const CMapAudioRegion&) = delete;

    virtual void Update(bool underwater, float dt, const Vec3& focus, const Vec3& forward,
                        float dayWeight) = 0;
    // PlayCue on every player's script.
    virtual void Cue(Token64 cue, float delay) = 0;
    virtual uint32_t GetType() const = 0;
    virtual void GetBounds(Vec3* min, Vec3* max) const = 0;
    virtual bool IsAudible() const = 0;

    // kind: MAP_AUDIO_VOLUME_...; others are refused after an assertion.
    void SetVolume(float value, uint32_t kind);
    float GetVolume(uint32_t kind) const;
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return !(m_flags & MAP_AUDIO_REGION_DISABLED); }
    uint32_t GetFlags() const { return m_flags; }
    uint64_t GetId() const { return m_id; }
    // "Map Audio Region:  (id)".
    std::string GetDisplayName() const;

    // The manager's bookkeeping: how many active lists hold the region, and
    // its entry in the region tree.
    uint32_t m_activeRefs = 0;
    BoxTreeHandle* m_node = nullptr;

protected:
    // Disabled, or under water without the flag that keeps it audible there.
    bool IsMuted(bool underwater) const;
    IMapAudioWeights* Owner() const { return m_owner; }

private:
    IMapAudioWeights* m_owner;
    uint32_t m_flags;
    float m_volume[MAP_AUDIO_VOLUMES] = {};
    uint64_t m_id;
};

// 1 at distance 0, falling to 0 at the fade band (a positive band).
float MapAudioFadeWeight(float distance, float fadeBand);

// The shapes: what a source plays from and an override weighs by.

class CMapAudioPoint : public CMapAudioRegion {
public:
    using CMapAudioRegion::CMapAudioRegion;
    void GetBounds(Vec3* min, Vec3* max) const override;
    Vec3 SourcePoint(const Vec3&) const { return m_position; }
    void SetOrientation(const Vec3& orientation) { m_orientation = orientation; }
    const Vec3& GetPosition() const { return m_position; }
    const Vec3& GetOrientation() const { return m_orientation; }

protected:
    Vec3 m_position = {};
    Vec3 m_orientation = {};
};

class CMapAudioSphere : public CMapAudioRegion {
public:
    static constexpr const char* FADE_BAND_ASSERT = "fadeband > 0";
    using CMapAudioRegion::CMapAudioRegion;
    void GetBounds(Vec3* min, Vec3* max) const override;
    // The listener inside, else the surface point facing it.
    Vec3 SourcePoint(const Vec3& listener) const;
    float OverrideWeight(const Vec3& listener, float fadeBand) const;
    void SetPosition(const Vec3& position) { m_position = position; }
    void SetRadius(float radius) { m_radius = radius; }
    const Vec3& GetPosition() const { return m_position; }
    float GetRadius() const { return m_radius; }

private:
    Vec3 m_position = {};
    float m_radius = 0.0f;
};

class CMapAudioCylinder : public CMapAudioRegion {
public:
    static constexpr const char* FADE_BAND_ASSERT = "fadeband > 0";
    using CMapAudioRegion::CMapAudioRegion;
    void GetBounds(Vec3* min, Vec3* max) const override;
    // The listener when inside (within the radius and the centre's z +- half
    // the height), else the cylinder's point nearest to it: the clamped point
    // in both cases, which is the listener itself inside.
    Vec3 SourcePoint(const Vec3& listener) const { return ClampedPoint(listener); }
    // The listener's z clamped to the centre +- half the height, its x and y
    // clamped to the radius.
    Vec3 ClampedPoint(const Vec3& listener) const;
    float OverrideWeight(const Vec3& listener, float fadeBand) const;
    void SetPosition(const Vec3& position) { m_position = position; }
    void SetRadius(float radius) { m_radius = radius; }
    void SetHeight(float height) { m_height = height; }
    const Vec3& GetPosition() const { return m_position; }
    float GetRadius() const { return m_radius; }
    float GetHeight() const { return m_height; }

private:
    Vec3 m_position = {};
    float m_radius = 0.0f;
    float m_height = 0.0f;
};

class CMapAudioPolygon : public CMapAudioRegion {
public:
    static constexpr const char* FADE_BAND_ASSERT = "m_fadeband > 0";
    CMapAudioPolygon(IMapAudioWeights* owner, uint64_t id, uint32_t flags);
    void GetBounds(Vec3* min, Vec3* max) const override;
    // No points: the listener; one point: that point; else the listener's x
    // and y inside the outline (three points at least), the nearest edge
    // point's outside, and z clamped to the first point's z up by the height.
    Vec3 SourcePoint(const Vec3& listener) const;
    float OverrideWeight(const Vec3& listener, float fadeBand) const;
    // Null points give none.
    void SetPoints(const Vec3* points, uint32_t count);
    void SetHeight(float height) { m_height = height; }
    const TFArray<Vec3>& GetPoints() const { return m_points; }
    float GetHeight() const { return m_height; }

private:
    Vec3 NearestEdgePoint(const Vec3& listener) const;

    TFArray<Vec3> m_points;
    float m_height = 1.0f;
};

// The four sources: a pair of positional players at the shape's point.
template <class TShape, uint32_t TYPE>
class TMapAudioSource : public TShape {
public:
    using TShape::TShape;
    ~TMapAudioSource() override { m_pair.Stop(); }

    // A source that has left the manager's query (lingering) fades out.
    void Update(bool underwater, float dt, const Vec3& focus, const Vec3&, float dayWeight) override {
        this->SetVolume(this->m_activeRefs ? 1.0f : 0.0f, MAP_AUDIO_VOLUME_SOURCE);
        m_pair.SetVolume(this->IsMuted(underwater) ? 0.0f : this->GetVolume(MAP_AUDIO_VOLUME_SOURCE));
        m_pair.SetPosition(this->SourcePoint(focus));
        m_pair.Advance(dt, dayWeight);
    }
    void Cue(Token64 cue, float delay) override { m_pair.Cue(cue, delay); }
    uint32_t GetType() const override { return TYPE; }
    bool IsAudible() const override { return m_pair.IsAudible(); }

    void SetSourceNames(const char16_t* day, const char16_t* night) {
        m_pair.SetNames(day, night, MAP_AUDIO_EMITTER_OWN);
    }
    const CMapAudioPlayerPair& GetPair() const { return m_pair; }

protected:
    CMapAudioPlayerPair m_pair;
};

// The three overrides: non-positional ambience and an interior sound by the
// listener's weight.
template <class TShape, uint32_t TYPE>
class TMapAudioOverride : public TShape {
public:
    using TShape::TShape;
    ~TMapAudioOverride() override {
        m_pair.Stop();
        m_interior.Stop();
    }

    void Update(bool underwater, float dt, const Vec3& focus, const Vec3&, float dayWeight) override {
        const float weight = this->OverrideWeight(focus, m_fadeBand);
        if (this->IsMuted(underwater))
            SetBothVolumes(0.0f);
        else if (m_overrideMode != MAP_AUDIO_OVERRIDE_WEIGHTED)
            SetBothVolumes(weight);
        else if (weight > 0.0f)
            this->Owner()->AddAmbientWeight(
                {this, weight, m_priority, m_exteriorVolume, m_pair.HasName(), m_interior.HasName()});
        else
            SetBothVolumes(0.0f);
        m_interior.SetTarget(this->GetVolume(MAP_AUDIO_VOLUME_INTERIOR));
        m_interior.Advance(dt);
        m_pair.SetVolume(this->GetVolume(MAP_AUDIO_VOLUME_AMBIENCE));
        m_pair.Advance(dt, dayWeight);
    }
    void Cue(Token64 cue, float delay) override {
        m_pair.Cue(cue, delay);
        MapAudioCuePlayer(m_interior, cue, delay);
    }
    uint32_t GetType() const override { return TYPE; }
    bool IsAudible() const override { return m_pair.IsAudible() || m_interior.IsAudible(); }

    void SetAmbienceNames(const char16_t* day, const char16_t* night) {
        m_pair.SetNames(day, night, MAP_AUDIO_EMITTER_NONE);
    }
    void SetInteriorName(const char16_t* name) { m_interior.Play(name, MAP_AUDIO_EMITTER_NONE); }
    // A band of 0 or less (or not a number) would divide the weight by it:
    // the old band stays.
    void SetFadeBand(float fadeBand) {
        ASSERTMSG(fadeBand > 0.0f, TShape::FADE_BAND_ASSERT);
        if (fadeBand > 0.0f)
            m_fadeBand = fadeBand;
    }
    void SetOverrideMode(uint32_t mode) { m_overrideMode = mode; }
    void SetExteriorVolume(float volume) { m_exteriorVolume = volume; }
    void SetPriority(uint32_t priority) { m_priority = priority; }
    float GetFadeBand() const { return m_fadeBand; }
    uint32_t GetOverrideMode() const { return m_overrideMode; }
    float GetExteriorVolume() const { return m_exteriorVolume; }
    uint32_t GetPriority() const { return m_priority; }
    const CMapAudioPlayerPair& GetPair() const { return m_pair; }
    const CMapAudioPlayer& GetInterior() const { return m_interior; }

private:
    void SetBothVolumes(float volume) {
        this->SetVolume(volume, MAP_AUDIO_VOLUME_INTERIOR);
        this->SetVolume(volume, MAP_AUDIO_VOLUME_AMBIENCE);
    }

    CMapAudioPlayerPair m_pair;
    CMapAudioPlayer m_interior;
    uint32_t m_overrideMode = MAP_AUDIO_OVERRIDE_WEIGHTED;
    float m_exteriorVolume = 0.0f;
    uint32_t m_priority = 0;
    float m_fadeBand = 1.0f;
};

class CMapAudioPointSource final : public TMapAudioSource<CMapAudioPoint, MAP_AUDIO_REGION_POINT_SOURCE> {
public:
    using TMapAudioSource::TMapAudioSource;
    // Passed on to both players.
    void SetPosition(const Vec3& position) {
        m_position = position;
        m_pair.SetPosition(position);
    }
    void SetOrientation(const Vec3& orientation) {
        m_orientation = orientation;
        m_pair.SetVector(orientation);
    }
};

class CMapAudioPolygonSource final
    : public TMapAudioSource<CMapAudioPolygon, MAP_AUDIO_REGION_POLYGON_SOURCE> {
public:
    using TMapAudioSource::TMapAudioSource;
};
class CMapAudioPolygonOverride final
    : public TMapAudioOverride<CMapAudioPolygon, MAP_AUDIO_REGION_POLYGON_OVERRIDE> {
public:
    using TMapAudioOverride::TMapAudioOverride;
};
class CMapAudioCylinderSource final
    : public TMapAudioSource<CMapAudioCylinder, MAP_AUDIO_REGION_CYLINDER_SOURCE> {
public:
    using TMapAudioSource::TMapAudioSource;
};
class CMapAudioCylinderOverride final
    : public TMapAudioOverride<CMapAudioCylinder, MAP_AUDIO_REGION_CYLINDER_OVERRIDE> {
public:
    using TMapAudioOverride::TMapAudioOverride;
};
class CMapAudioSphereSource final : public TMapAudioSource<CMapAudioSphere, MAP_AUDIO_REGION_SPHERE_SOURCE> {
public:
    using TMapAudioSource::TMapAudioSource;
};
class CMapAudioSphereOverride final
    : public TMapAudioOverride<CMapAudioSphere, MAP_AUDIO_REGION_SPHERE_OVERRIDE> {
public:
    using TMapAudioOverride::TMapAudioOverride;
};

}  // namespace NMapAudio
