#pragma once
// Obstacles: simple collision shapes that a model hangs on its bones for its
// effects to collide with. Cloud particles meet planes and spheres, cloth
// also capsules and open cylinders. An obstacle given a scene keeps itself in
// the scene's obstacle tree under a box that covers its last move, so clouds
// find the obstacles near them; a cloth's obstacles are handed to the cloth
// and stay in no scene. Client context thread only: jobs never read these
// objects, clouds copy the collision record whole first.

#include "Engine/Gr/GrBound.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class CIGrScene;
struct BoxTreeHandle;

// Shapes. Model files store their own numbers (file 0 -> 2, 1 -> 3, 2 -> 1,
// 3 -> 0).
enum : uint32_t {
    GR_OBSTACLE_CAPSULE = 0,   // cloth only: radius, height (its length) and the transform
    GR_OBSTACLE_CYLINDER = 1,  // cloth only: radius and the transform
    GR_OBSTACLE_PLANE = 2,     // |x| <= length, |y| <= width at z = 0, inside z > 0
    GR_OBSTACLE_SPHERE = 3,    // radius about the origin
};

enum : uint32_t {
    GR_OBSTACLE_FLAG_DISABLED = 0x8,
    // The last SetEnabled changed the state (no depth correction for cloud
    // particles from this obstacle).
    GR_OBSTACLE_FLAG_TOGGLED = 0x10,
};

// The collision record, one block that clouds copy whole.
struct GrObstacleData {
    uint32_t affinity;  // an effect meets the obstacle where its affinity shares a bit
    uint32_t type;
    uint32_t response;  // 0..5, how a cloud particle reacts on contact
    float dragCoef;
    uint32_t flags;
    float length;
    float width;
    float height;
    float radius;
    float gravityCoef;      // a sphere's attraction
    Transform transform;    // obstacle to world
    Transform inverse;      // world to obstacle
    Vec3 prevPosition;      // the origin's world position before the last move
};

class IGrObstacle : public IRefCount {
public:
    virtual uint32_t GetAffinity() const = 0;
    // The translation, and radius times the length of the first column.
    // (The scene box uses the longest column.)
    virtual void GetSphere(Vec3* center, float* radius) const = 0;
    virtual bool IsEnabled() const = 0;
    virtual uint32_t GetFlags() const = 0;
    virtual void GetPrevPosition(Vec3* position) const = 0;
    virtual uint32_t GetType() const = 0;
    // The setters below only store; the bounds follow at the next
    // SetTransform or SetScene.
    virtual void SetAffinity(uint32_t affinity) = 0;
    virtual void SetDragCoef(float dragCoef) = 0;
    // Sets both the teleport flag and GR_OBSTACLE_FLAG_TOGGLED when the
    // state changes, clears both when it does not.
    virtual void SetEnabled(bool enable) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetDimensions(float length, float width, float height, float radius) = 0;
    virtual void SetGravityCoef(float gravityCoef) = 0;
    virtual void SetResponse(uint32_t response) = 0;
    // Takes a reference on the scene; null leaves the scene. Once placed,
    // the obstacle is in the scene's obstacle tree with its IGrObstacle*
    // as the entry's value.
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void SetTransform(const Transform& transform) = 0;
    virtual void SetType(uint32_t type) = 0;
    // The whole collision record.
    virtual const GrObstacleData& GetData() const = 0;
};

// With one reference, in no scene and not placed yet.
IGrObstacle* GrObstacleCreate(uint32_t type, uint32_t response, uint32_t affinity, const float dimensions[4],
                              float dragCoef, float gravityCoef, uint32_t flags);
// Every field 0 (a capsule), one reference.
IGrObstacle* GrObstacleCreateEmpty();
