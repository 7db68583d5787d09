#pragma once
// The arrow beside a marker's or resource node's icon that says the thing
// lies higher (state 0, the arrow turned half round) or lower (state 2) in z
// than the controlled character, steeply enough; hidden in state 1. It
// looks again every 500 ms. Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_HEIGHT_ARROW = 16935324;
inline constexpr float WMM_HEIGHT_ARROW_SIZE = 16.0f;
inline constexpr uint32_t WMM_HEIGHT_ARROW_PERIOD_MS = 500;

enum : uint32_t {
    WMM_HEIGHT_OWNER_HIGHER = 0,  // the owner's z is above the character's
    WMM_HEIGHT_LEVEL = 1,
    WMM_HEIGHT_OWNER_LOWER = 2,
    WMM_HEIGHT_UNKNOWN = 3,
};

// The state for a thing at `owner` seen from the controlled character at
// `controlled` (both in the same space).
uint32_t WmmHeightArrowState(const Vec3& controlled, const Vec3& owner);

class CWorldMapHeightArrow final : public Agent::CAgentTimer, public IWorldMapObject {
public:
    explicit CWorldMapHeightArrow(IHeightArrowObject* owner);
    ~CWorldMapHeightArrow() override;
    CWorldMapHeightArrow(const CWorldMapHeightArrow&) = delete;
    CWorldMapHeightArrow& operator=(const CWorldMapHeightArrow&) = delete;

    uint32_t GetState() const { return m_state; }
    // Shared by every renderer of the owner.
    CIGrModel* GetModel() const { return m_model; }
    void Evaluate();

    // IWorldMapObject
    uint32_t GetCoordType() const override { return m_owner->GetCoordType(); }
    CIGrModel* GetGraphicsModel(IWorldMapRenderer*) override { return m_model; }
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override { return m_owner->GetScale(renderer); }
    bool IsDrawable() const override { return true; }
    // CAgentTimer
    void OnTimer() override;

private:
    IHeightArrowObject* m_owner;
    uint32_t m_state = WMM_HEIGHT_UNKNOWN;
    CIGrModel* m_model;
};

}  // namespace WorldMapModel
