#pragma once
// The model debug visualisation: diagnostic geometry a model draws over
// itself (skeletons of its world and layer poses, collision meshes, bounds,
// bone-binding boxes) and screen labels of its bones or vertices. Segments
// go into two process-wide line lists of three vertices each (start, end,
// end); spheres go through the renderer debug model. Client context thread
// only.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class CIGrAppDynaset;
class CIGrModel;
class IGrDebugModel;
class IGrDebugRender2d;
struct ModelCollisionAnimatedObjectV10;
struct ModelMeshData;

namespace Granny {
struct WorldPose;
}

namespace NModel {

class CModel;

// Display flags (root-motion paths go into the second line list).
enum : uint32_t {
    MODEL_DEBUG_VIS_IK_TERRAIN = 1u << 0,
    MODEL_DEBUG_VIS_IK_CHAINS = 1u << 1,
    MODEL_DEBUG_VIS_BONE_BOXES = 1u << 2,
    MODEL_DEBUG_VIS_COLLISION = 1u << 3,
    MODEL_DEBUG_VIS_SPHERE = 1u << 4,
    MODEL_DEBUG_VIS_BOUNDS = 1u << 5,
    MODEL_DEBUG_VIS_ROOT_MOTION = 1u << 6,
    MODEL_DEBUG_VIS_SHORT_AXES = 1u << 8,
    MODEL_DEBUG_VIS_SKELETON = 1u << 9,
    MODEL_DEBUG_VIS_LAYER_SKELETONS = 1u << 10,
    MODEL_DEBUG_VIS_BONE_LABELS = 1u << 11,
};

// The two line lists: the first for skeletons, collision and boxes, the
// second for root-motion paths.
enum : uint32_t { MODEL_DEBUG_VIS_LINES = 0, MODEL_DEBUG_VIS_PATH_LINES = 1, MODEL_DEBUG_VIS_LIST_COUNT = 2 };

// A colour as its four bytes in the vertex's order (b, g, r, a).
inline constexpr uint32_t ModelDebugVisColor(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

struct ModelDebugVisVertex {
    float x, y, z;
    uint32_t color;
};
static_assert(sizeof(ModelDebugVisVertex) == 16);

// Axis-aligned box of the collected points; empty as (+max, -max).
struct ModelDebugVisBounds {
    Vec3 min, max;
};

class CModelDebugVis {
public:
    CModelDebugVis(CModel* model, IGrDebugModel* debugModel);
    virtual ~CModelDebugVis();
    CModelDebugVis(const CModelDebugVis&) = delete;
    CModelDebugVis& operator=(const CModelDebugVis&) = delete;

    // Appends the debug model's renderer model when it has one, the line
    // model and the extra model when set.
    virtual void AppendRenderModels(TFArray<CIGrModel*>* out) const;

    void SetDisplayFlags(uint32_t flags) { m_displayFlags = flags; }
    uint32_t GetDisplayFlags() const { return m_displayFlags; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    uint32_t GetMode() const { return m_mode; }
    void SetExtraModel(CIGrModel* model) { m_extraModel = model; }
    // Rebuilds the drawing; nothing for a model without a skeleton. Runs as
    // the line model's compute callback.
    void Draw();
    // Two submodels, one per line list; null without a device.
    CIGrModel* GetLineModel() const { return m_lineModel; }
    CIGrAppDynaset* GetLineSet(uint32_t list) const { return m_lineSets[list]; }
    // The pose of each animation layer, made with the layer-skeleton flag;
    // null when the flag is clear or the layer is past the array.
    Granny::WorldPose* GetLayerPose(uint32_t layer) const;

private:
    void CreateLineModel();
    void UploadLines() const;
    void ResizeLayerPoses(uint32_t layerCount, uint32_t boneCount);
    void FreeLayerPoses();
    void DrawCollision() const;
    void PlaceAnimatedShapes(const ModelCollisionAnimatedObjectV10& object, float time,
                             TFArray<Transform>* meshTransforms) const;
    void DrawBindingBoxes() const;
    void DrawMeshBindingBoxes(const ModelMeshData& mesh) const;
    void DrawSkeletons() const;
    void DrawPose(Granny::WorldPose* pose, uint32_t color) const;
    void DrawBounds() const;

    IGrDebugModel* m_debugModel = nullptr;
    uint32_t m_displayFlags = 0;
    CModel* m_model = nullptr;  // owner, not counted
    CIGrModel* m_extraModel = nullptr;
    CIGrAppDynaset* m_lineSets[MODEL_DEBUG_VIS_LIST_COUNT] = {};
    CIGrModel* m_lineModel = nullptr;
    uint32_t m_mode = 0;
    TFArray<Granny::WorldPose*> m_layerPoses;
};

// Made for the model; debugModel null makes a renderer debug model (which
// joins the model's scene), a given one gains a reference. Takes a
// reference on the shared 2D renderer.
CModelDebugVis* ModelDebugVisCreate(CModel* model, IGrDebugModel* debugModel = nullptr);
// Null is allowed.
void ModelDebugVisDestroy(CModelDebugVis* vis);
// The pose the layer's sampling builds for the visualisation; null without
// one.
Granny::WorldPose* ModelDebugVisLayerPose(const CModelDebugVis* vis, uint32_t layer);

// The inverse-kinematics state through the debug model: with
// MODEL_DEBUG_VIS_IK_TERRAIN the terrain orientation (the smoothed ground
// normal and the probe rays), with MODEL_DEBUG_VIS_IK_CHAINS the aim, leg
// and arm chains with their targets (ModelDebugVisIK.cpp).
void ModelDebugVisDrawIK(const CModel& model, uint32_t flags, IGrDebugModel* debugModel);

// Appends the 12 edges of the box, each corner through transform when
// given, to a line list and grows the bounds of the collected points.
void ModelDebugVisAddBox(uint32_t list, const Vec3& min, const Vec3& max, uint32_t color,
                         const Transform* transform);
void ModelDebugVisAddSegment(uint32_t list, const Vec3& from, uint32_t fromColor, const Vec3& to,
                             uint32_t toColor);
// What the last draw collected (emptied at the start of each draw, after
// the upload of the one before).
const TFArray<ModelDebugVisVertex>& ModelDebugVisGetLines(uint32_t list);
const ModelDebugVisBounds& ModelDebugVisGetBounds();

// Labels of the models registered with MODEL_DEBUG_VIS_BONE_LABELS, drawn
// into the shared 2D renderer once per frame when it exists.
void ModelDebugVisDrawLabels();
IGrDebugRender2d* ModelDebugVisGetRender2d();
// Sets the shared 2D renderer (a reference is taken); for views that made
// their own and for tests.
void ModelDebugVisSetRender2d(IGrDebugRender2d* render2d);

// Bone labels through the view and projection of the device, in the 2D
// renderer's pixels: one text per occupied pixel cell.
// Vertex labels ("index[mesh]") of every mesh's stored positions through the
// model's transform; meshes are counted over the geometry files.
void ModelDrawVertexLabels(const CModel& model, IGrDebugRender2d* render2d);
void ModelDrawBoneLabels(const CModel& model, IGrDebugRender2d* render2d, bool showIndex, const char* filter);

}  // namespace NModel
