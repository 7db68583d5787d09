#pragma once
// The marker object the marker context keeps: a definition, a kind, a
// place (attached to an agent, or at a position that it glides toward),
// flags, colour and name. Changes of flags and colour tell the thread's
// marker context's listeners.

#include "Core/Basics/String.h"
#include "Game/Marker/Cli/MkrCliContext.h"

#include <cstdint>

namespace MarkerClient {

// Everything a marker is made with.
struct MarkerInit {
    const IMarkerDef* markerDef = nullptr;
    uint32_t markerType = MarkerCommon::MARKER_TYPE_CLIENT;
    uint32_t agentId = 0;
    uint32_t coordType = MarkerCommon::MARKER_COORD_WORLD;
    Vec3 position = {};
    float rotation = 0;
    uint32_t flags = 0;
    uint32_t contentId = 0;
    uint32_t secondaryContentId = 0;
    int32_t floor = 0;
    // Null for none.
    const char16_t* name = nullptr;
    uint32_t clientType = MARKER_CLIENT_TYPES;
};

enum : uint32_t {
    // Event markers further from the controlled agent are out of range.
    MARKER_EVENT_RANGE_SQUARED = 225000000,
    MARKER_MAP_TYPE_INSTANCE = 4,
};

// One step of the critically damped approach of the markers: current
// position and velocity move toward the target over the elapsed seconds
// (smooth time 1 s).
void MkrCliGlide(Vec3* current, Vec3* velocity, const Vec3& target, float elapsed);

class CMarker final : public IMarker {
public:
    // A definition is required (MarkerInit.markerDef not null).
    explicit CMarker(const MarkerInit& init);
    CMarker(const CMarker&) = delete;
    CMarker& operator=(const CMarker&) = delete;

    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetClientMarkerType() const override { return m_clientType; }
    const char16_t* GetName() const override;
    uint32_t GetCoordType() const override { return m_coordType; }
    uint32_t GetEventId() const override { return IsEventMarker() ? m_contentId : 0; }
    int32_t GetFloor() const override { return m_floor; }
    uint32_t GetFloorChangerId() const override { return IsFloorChangerMarker() ? m_secondaryContentId : 0; }
    const IMarkerDef* GetMarkerDef() const override { return m_markerDef; }
    uint32_t GetFlags() const override { return m_flags; }
    uint32_t GetMarkerType() const override { return m_markerType; }
    void GetColor(uint8_t out[4]) const override;
    void GetPosition(Vec3* out) const override;
    uint32_t GetQuestId() const override { return IsQuestMarker() ? m_contentId : 0; }
    const Content::IPointOfInterestDef* GetPointOfInterestDef() const override;
    float GetRotation() const override { return m_rotation; }
    int32_t GetSkillChallengeIndex() const override {
        return IsSkillChallengeMarker() ? int32_t(m_contentId) : -1;
    }
    uint32_t GetSubRegionContentId() const override { return IsSubRegionMarker() ? m_contentId : 0; }
    uint32_t GetSubRegionId() const override { return IsSubRegionMarker() ? m_secondaryContentId : 0; }
    bool IsAgentMarker() const override { return m_agentId != 0; }
    bool IsCompassMarker() const override;
    bool IsEscortLocation() const override;
    bool IsEventMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_EVENT; }
    bool IsFloorChangerMarker() const override { return m_flags & MARKER_FLAG_FLOOR_CHANGER; }
    bool IsHiddenOrFlag4() const override { return (m_flags & MARKER_FLAG_PARTIAL_4) || IsHidden(); }
    bool IsHidden() const override;
    bool IsHiddenOrFlag8() const override { return (m_flags & MARKER_FLAG_PARTIAL_8) || IsHidden(); }
    bool IsInRange() const override;
    bool HasDefFlag23() const override { return m_markerDef->GetFlags() & MARKER_DEF_FLAG_23; }
    bool IsType11Marker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_11; }
    bool IsQuestMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_QUEST; }
    bool IsResShrineMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_RES_SHRINE; }
    bool HasDefFlag27() const override { return m_markerDef->GetFlags() & MARKER_DEF_FLAG_27; }
    bool IsSkillChallengeMarker() const override { return m_clientType == MARKER_CLIENT_SKILL_CHALLENGE; }
    bool IsSubRegionMarker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_SUB_REGION; }
    bool IsType0Marker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_0; }
    bool IsType16Marker() const override { return m_markerType == MarkerCommon::MARKER_TYPE_16; }
    void AddFlags(uint32_t bits) override { SetFlags(m_flags | bits); }
    void RemoveFlags(uint32_t bits) override { SetFlags(m_flags & ~bits); }
    void SetPosition(const Vec3& position) override;
    void SetSecondaryContentId(uint32_t id) override;
    void SetMarkerType(uint32_t type) override { m_markerType = type; }
    void SetColor(const uint8_t color[4]) override;
    void SetName(const char16_t* name) override;

    // Message 369: snapping (or a marker whose agent is in the world) places
    // it at once, otherwise it glides there.
    void SetTarget(const Vec3& position, bool snap);
    void Advance(float elapsed) { MkrCliGlide(&m_current, &m_velocity, m_target, elapsed); }
    void SetFloor(int32_t floor) { m_floor = floor; }
    uint32_t GetContentId() const { return m_contentId; }
    const Vec3& GetTarget() const { return m_target; }
    const Vec3& GetVelocity() const { return m_velocity; }

private:
    void SetFlags(uint32_t flags);

    uint32_t m_agentId;
    uint32_t m_contentId;
    uint32_t m_coordType;
    int32_t m_floor;
    uint32_t m_clientType;
    uint32_t m_flags;
    const IMarkerDef* m_markerDef;
    uint8_t m_color[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    TString<char16_t> m_name;
    float m_rotation;
    uint32_t m_secondaryContentId;
    uint32_t m_markerType;
    Vec3 m_current;
    Vec3 m_target;
    Vec3 m_velocity = {0, 0, 0};
};

}  // namespace MarkerClient
