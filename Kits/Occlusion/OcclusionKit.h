#pragma once
// The occlusion-culling kit: cells, objects placed in cells on a test
// model, and cameras, kept as records. Visibility is not resolved here yet.
// One thread only (the thread that owns the device).
//
// Object properties by index: 0 enabled, 7 never culled, 8 occluder.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"

#include <cstdint>

namespace Umbra {

enum : uint32_t {
    OBJECT_PROPERTY_ENABLED = 0,
    OBJECT_PROPERTY_NEVER_CULLED = 7,
    OBJECT_PROPERTY_OCCLUDER = 8,
    OBJECT_PROPERTIES = 32,
};

enum : uint32_t {
    FRUSTUM_PERSPECTIVE = 0,
    FRUSTUM_ORTHOGRAPHIC = 1,
};

// The box that objects are tested with, in object space.
class Model {
public:
    Model(const Vec3& min, const Vec3& max) : m_min(min), m_max(max) {}
    Vec3 m_min;
    Vec3 m_max;
};

class Object;

// A region of space; objects and cameras hold a reference on their cell.
class Cell final : public CRefObject {
public:
    Cell();
    ~Cell() override;
    // The objects placed in the cell, in placing order.
    const TList<Object>& Objects() const { return m_objects; }

private:
    friend class Object;
    TList<Object> m_objects;
};

class Object {
public:
    explicit Object(const Model* model);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Model* GetModel() const { return m_model; }
    void SetUserPointer(uintptr_t value) { m_userPointer = value; }
    uintptr_t GetUserPointer() const { return m_userPointer; }
    // An index of OBJECT_PROPERTIES or more is refused (asserts, reads false).
    void SetProperty(uint32_t index, bool value);
    bool GetProperty(uint32_t index) const;
    void SetMask(uint32_t mask) { m_mask = mask; }
    uint32_t GetMask() const { return m_mask; }
    // Leaves the old cell, joins the new one (or none).
    void SetCell(Cell* cell);
    Cell* GetCell() const { return m_cell; }
    // Object space to cell space, row vectors (translation in row 3).
    void SetObjectToCellMatrix(const Matrix& m) { m_objectToCell = m; }
    const Matrix& GetObjectToCellMatrix() const { return m_objectToCell; }

private:
    friend class Cell;
    const Model* m_model;
    uintptr_t m_userPointer = 0;
    uint32_t m_properties = 0;
    uint32_t m_mask = 0;
    Cell* m_cell = nullptr;
    Matrix m_objectToCell = {};
    TLink<Object> m_cellLink;
};

struct Frustum {
    float left;
    float right;
    float top;
    float bottom;
    float zNear;
    float zFar;
    uint32_t type;  // FRUSTUM_PERSPECTIVE or FRUSTUM_ORTHOGRAPHIC
};

struct CameraParameters {
    int32_t width;
    int32_t height;
    uint32_t properties;
    float imageScaleX;
    float imageScaleY;
};

class Camera {
public:
    Camera() = default;
    ~Camera() { SetCell(nullptr); }
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    void SetFrustum(const Frustum& frustum) { m_frustum = frustum; }
    const Frustum& GetFrustum() const { return m_frustum; }
    // Camera space to world space, row vectors.
    void SetCameraToWorldMatrix(const Matrix& m) { m_cameraToWorld = m; }
    const Matrix& GetCameraToWorldMatrix() const { return m_cameraToWorld; }
    void SetCell(Cell* cell);
    Cell* GetCell() const { return m_cell; }
    void SetParameters(const CameraParameters& parameters) { m_parameters = parameters; }
    const CameraParameters& GetParameters() const { return m_parameters; }

private:
    Frustum m_frustum = {};
    Matrix m_cameraToWorld = {};
    Cell* m_cell = nullptr;
    CameraParameters m_parameters = {};
};

}  // namespace Umbra
