#pragma once
// The occlusion-culling kit: cells, objects placed in cells on a test
// model, and cameras. A camera resolves the visibility of its cell's
// objects by its frustum alone (no occlusion queries) and tells a
// commander what it found, in numbered commands. One thread only (the
// thread that owns the device).
//
// Object properties by index: 0 enabled, 7 never culled, 8 occluder.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/List.h"
#include "Core/Common/RefObject.h"

#include <cstddef>
#include <cstdint>

namespace Umbra {

struct LibraryDefs {
    // What the kit asks of its host.
    class Services {
    public:
        virtual ~Services() = default;
        virtual void Error(const char* text) = 0;
        virtual void* Allocate(size_t bytes) = 0;
        virtual void Release(void* block) = 0;
        // False when the host has no query for the index.
        virtual bool AllocateQuery(int32_t index) = 0;
        virtual void ReleaseQuery(int32_t index) = 0;
    };
};

// Global options.
enum : uint32_t {
    LIBRARY_OPTION_2 = 2,
    LIBRARY_OPTIONS = 32,
};

class Library {
public:
    // Init twice or Exit without Init is reported to the services (or
    // asserted) and ignored.
    static void Init(LibraryDefs::Services* services);
    static void Exit();
    static LibraryDefs::Services* GetServices();
    // The kit's per-frame step; counts frames from Init.
    static void NextFrame();
    static uint32_t GetFrame();
    // An option of LIBRARY_OPTIONS or more asserts and is ignored.
    static void SetGlobalOption(uint32_t option, bool value);
    static bool GetGlobalOption(uint32_t option);
};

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
    // A new object is enabled, with no other property. An index of
    // OBJECT_PROPERTIES or more is refused (asserts, reads false).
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
    uint32_t m_properties = 1u << OBJECT_PROPERTY_ENABLED;  // a new object is enabled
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

// Camera properties (CameraParameters::properties).
enum : uint32_t {
    CAMERA_VIEW_FRUSTUM_CULLING = 0x01,
    CAMERA_OCCLUSION_CULLING = 0x02,  // asks for queries; this kit sends none
    CAMERA_DEFAULT = 0x80,
};

struct CameraParameters {
    int32_t width;
    int32_t height;
    uint32_t properties;
    float imageScaleX;
    float imageScaleY;
};

// Commands a resolve gives its commander, in this order for each camera:
// DEPTH_PASS_BEGIN, INSTANCE_VISIBLE per visible compute object (user
// data with bit 0 set), DEPTH_PASS_END, COLOR_PASS_BEGIN, INSTANCE_VISIBLE
// per other visible object, COLOR_PASS_END. A kit that queries also gives
// the query, matrix, text and line commands.
enum Command : uint32_t {
    COMMAND_QUERY_BATCH_END = 1,
    COMMAND_MATRICES_CHANGED = 32,
    COMMAND_INSTANCE_VISIBLE = 48,
    COMMAND_TEXT_MESSAGE = 96,
    COMMAND_DRAW_LINE_3D = 98,
    COMMAND_QUERY_BEGIN = 128,
    COMMAND_QUERY_END = 129,
    COMMAND_QUERY_RESULT = 130,
    COMMAND_QUERY_DRAW_TEST_DEPTH = 131,
    COMMAND_INSTANCE_VISIBLE_CHECKED = 144,
    COMMAND_RENDER_PASS = 145,
    COMMAND_DEPTH_PASS_BEGIN = 160,
    COMMAND_COLOR_PASS_END = 161,
    COMMAND_COLOR_PASS_BEGIN = 162,
    COMMAND_DEPTH_PASS_END = 163,
};

// The current occlusion query of the query commands.
struct Query {
    int32_t index;
    bool wait;  // the result command may wait for the answer
    const float* vertices;  // 3 floats each
    uint32_t vertexCount;
    const uint32_t* indices;  // 3 per triangle
    uint32_t triangleCount;
};

struct Line {
    Vec3 a;
    Vec3 b;
    Vec4 colour;  // channels 0 to 1
};

// Receives a resolve's commands. The kit sets what a command carries
// before giving it; the commander reads it back while handling it.
class Commander {
public:
    virtual ~Commander() = default;
    virtual void Command(uint32_t code) = 0;

    const Object* GetInstanceObject() const { return m_object; }
    uintptr_t GetInstanceUserPointer() const { return m_object ? m_object->GetUserPointer() : 0; }
    const Query& GetQuery() const { return m_query; }
    // Object space to camera space, and camera space to clip space.
    const Matrix& GetObjectToCamera() const { return m_objectToCamera; }
    const Matrix& GetProjection() const { return m_projection; }
    const char* GetText() const { return m_text; }
    const Line& GetLine() const { return m_line; }
    // The answer to COMMAND_QUERY_RESULT.
    void SetQueryResult(bool ready, uint32_t pixels) {
        m_queryReady = ready;
        m_queryPixels = pixels;
    }

    // Set by the kit.
    void SetInstance(const Object* object) { m_object = object; }
    void SetQuery(const Query& query) { m_query = query; }
    void SetMatrices(const Matrix& objectToCamera, const Matrix& projection) {
        m_objectToCamera = objectToCamera;
        m_projection = projection;
    }
    void SetText(const char* text) { m_text = text; }
    void SetLine(const Line& line) { m_line = line; }
    bool IsQueryReady() const { return m_queryReady; }
    uint32_t GetQueryPixels() const { return m_queryPixels; }

private:
    const Object* m_object = nullptr;
    Query m_query = {};
    Matrix m_objectToCamera = {};
    Matrix m_projection = {};
    const char* m_text = "";
    Line m_line = {};
    bool m_queryReady = false;
    uint32_t m_queryPixels = 0;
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
    // The objects of the camera's cell, each once in placing order: enabled
    // ones that are never culled or whose box touches the frustum are
    // reported visible. Compute objects are reported before the colour
    // pass, the others inside it.
    void ResolveVisibility(Commander* commander) const;

private:
    Frustum m_frustum = {};
    Matrix m_cameraToWorld = {};
    Cell* m_cell = nullptr;
    CameraParameters m_parameters = {};
};

}  // namespace Umbra
