#pragma once
// The obstacle object behind IGrObstacle, for the module and its tests.

#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrMemObject.h"

class CIGrObstacle final : public TRefCounted<IGrObstacle>, public CGrMemObject {
public:
    ~CIGrObstacle() override;

    uint32_t GetAffinity() const override { return m_obstacle.affinity; }
    void GetSphere(Vec3* center, float* radius) const override;
    bool IsEnabled() const override { return !(m_obstacle.flags & GR_OBSTACLE_FLAG_DISABLED); }
    uint32_t GetFlags() const override { return m_obstacle.flags; }
    void GetPrevPosition(Vec3* position) const override { *position = m_obstacle.prevPosition; }
    uint32_t GetType() const override { return m_obstacle.type; }
    void SetAffinity(uint32_t affinity) override { m_obstacle.affinity = affinity; }
    void SetDragCoef(float dragCoef) override { m_obstacle.dragCoef = dragCoef; }
    void SetEnabled(bool enable) override;
    void SetFlags(uint32_t flags) override { m_obstacle.flags = flags; }
    void SetDimensions(float length, float width, float height, float radius) override;
    void SetGravityCoef(float gravityCoef) override { m_obstacle.gravityCoef = gravityCoef; }
    void SetResponse(uint32_t response) override { m_obstacle.response = response; }
    void SetScene(CIGrScene* scene) override;
    void SetTransform(const Transform& transform) override;
    void SetType(uint32_t type) override { m_obstacle.type = type; }
    const GrObstacleData& GetData() const override { return m_obstacle; }

    // The box the obstacle occupies in its scene.
    GrBound m_bounds = {};
    BoxTreeHandle* m_sceneEntry = nullptr;
    CIGrScene* m_scene = nullptr;
    // While set, a transform does not sweep from the old place.
    bool m_teleport = true;
    bool m_placed = false;
    GrObstacleData m_obstacle = {};

private:
    void UpdateBounds();
    // Adds the obstacle to its scene's tree or moves its entry there.
    void PlaceInScene();
    void LeaveScene();
};
