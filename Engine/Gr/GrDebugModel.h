#pragma once
// Debug models: a 3D sketch pad for game and tool code. Lines, boxes,
// cones, cylinders, grids, spheres, lobes and triangles are collected in
// arrays and shown in world space by one renderer model of a triangle set
// and GR_DEBUG_MODEL_LINE_BATCHES line sets; Update uploads what was drawn
// since the last Clear. Colours are vertex colours in the byte order of the
// vertex format. Transforms are 3 x 4 (linear part and translation).
// Client context thread only; the reference count is a plain counter.

#include "Core/Basics/MathTransform.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class CIGrModel;
class CIGrScene;

enum : uint32_t {
    GR_DEBUG_MODEL_FVF = 0x111,  // position, colour, one texture coordinate
    GR_DEBUG_MODEL_LINE_BATCHES = 32,
    GR_DEBUG_MODEL_BATCH_VERTICES = 0xFFFF,  // the most vertices a line batch takes
    GR_DEBUG_MODEL_GROUP = 2,
};

// A box as maximum corner, then minimum corner; empty as -infinity and
// +infinity.
struct MathBounds {
    Vec3 max;
    Vec3 min;
};

// Grows the maximum corner, then the minimum corner, to hold the point.
void MathBoundsAddPoint(MathBounds* bounds, const Vec3& point);
MathBounds MathBoundsEmpty();

class IGrDebugModel : public IRefCount {
public:
    // Transform: none when null (as for every shape below).
    virtual void DrawBox(const Vec3& min, const Vec3& max, uint32_t color, const Transform* transform) = 0;
    // A cylinder hanging height below centre along the frame's -z; a spoke
    // fraction above 0 draws spokes from both hubs that far towards the rims.
    virtual void DrawCylinder(const Vec3& centre, float radius, float height, uint32_t color, uint32_t segments,
                              const Transform* transform, float spokeFraction) = 0;
    // The base circle around the frame's origin in its x-y plane, joined to
    // the apex.
    virtual void DrawCone(const Vec3& apex, float radius, uint32_t color, uint32_t segments,
                          const Transform* transform) = 0;
    virtual void DrawLine(const Vec3& from, const Vec3& to, uint32_t color) = 0;
    // sizeA along the frame's y axis in cellsA cells, sizeB along its x
    // axis in cellsB cells, centred on origin.
    virtual void DrawGrid(const Vec3& origin, float sizeA, float sizeB, uint32_t cellsA, uint32_t cellsB,
                          uint32_t color, const Transform* transform) = 0;
    virtual void DrawSphere(const Vec3& centre, float radius, uint32_t color, uint32_t rings) = 0;
    // The directions scaled by |plane . (d, 1)| x radius; lines on the
    // plane's negative side take the colour's complement.
    virtual void DrawLobe(const Vec3& centre, float radius, uint32_t color, const Vec4& plane) = 0;
    virtual void DrawTriangle(const Vec3& a, const Vec3& b, const Vec3& c, uint32_t color) = 0;
    virtual void Clear() = 0;
    // None before the first Update or SetSolidMaterial.
    virtual CIGrModel* GetModel() const = 0;
    // Keeps a reference on the scene; the model joins it.
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void SetVisible(bool visible) = 0;
    // Uploads the arrays; a model that received nothing is hidden.
    virtual void Update() = 0;
    // Triangles drawn opaque, or blended with their vertex colours.
    virtual void SetSolidMaterial(bool opaque) = 0;
};

// With one reference, material flags 0.
IGrDebugModel* GrDebugModelCreate();
