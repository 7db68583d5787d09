/*
 * Draws a model's debug view: skeletons, collision meshes, bounds, bone boxes and root-motion
 * paths as coloured lines, and bone or vertex names as screen text. Draw, run by the line model's
 * compute callback or through CModel, animates the model, empties the line lists, lets the chosen
 * parts add segments and uploads the result. The lists and their box are statics shared by all
 * views, so they hold just the latest draw. Labels take another path: Draw only registers the
 * model, and ModelDebugVisDrawLabels writes the text later with a 2D renderer that the views share
 * by reference count.
 */
#include "Engine/Model/ModelDebugVis.h"

#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrDebugRender2d.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/AnimControl.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Basics/MathQuat.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace NModel {

namespace {

// Must match the layout of ModelDebugVisVertex as DebugVisAddVertex fills it: three floats of
// position, then the colour.
constexpr uint32_t DEBUG_VIS_LINE_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE;
constexpr uint32_t DEBUG_VIS_LINE_PACK = GR_MATERIAL_PACK_TEXGEN | GR_MATERIAL_PACK_WIREFRAME;
// The second list's material option.
constexpr uint32_t DEBUG_VIS_PATH_MATERIAL_FLAGS = 8192;
constexpr float DEBUG_VIS_AXIS_LENGTH = 1.0f;
constexpr float DEBUG_VIS_SHORT_AXIS_LENGTH = 0.025400052f;
constexpr float DEBUG_VIS_ATTACH_AXIS_SCALE = 0.25f;
constexpr uint32_t DEBUG_VIS_AXIS_ALPHA = 160;
constexpr uint32_t DEBUG_VIS_BOX_COLOR = ModelDebugVisColor(255, 255, 255, 64);
constexpr uint32_t DEBUG_VIS_RENDER_BOUNDS_COLOR = ModelDebugVisColor(175, 175, 255, 96);
constexpr uint32_t DEBUG_VIS_SPHERE_COLOR = ModelDebugVisColor(0, 0, 255, 64);
constexpr uint32_t DEBUG_VIS_SPHERE_RINGS = 16;
constexpr uint32_t DEBUG_VIS_LABEL_COLOR = ModelDebugVisColor(255, 255, 255, 128);
// Below this size of w the perspective division is not done.
constexpr float DEBUG_VIS_MIN_W = 0.000001f;
// Factor from a root-motion key to a height: a key of 0.5 moves its point by -6 in z, which
// spreads the path out along its keys.
constexpr float DEBUG_VIS_PATH_KEY_DROP = -12.0f;
constexpr uint32_t DEBUG_VIS_PATH_FROM_COLOR = ModelDebugVisColor(255, 255, 255, 255);
constexpr uint32_t DEBUG_VIS_PATH_TO_COLOR = ModelDebugVisColor(255, 0, 0, 255);
// Characters without the terminator; the buffer in ModelDrawBoneLabels is one longer.
constexpr size_t DEBUG_VIS_BONE_NAME_CHARS = 80;
// A token's number lives in its top four bits.
constexpr Token64 DEBUG_VIS_TOKEN_NUMBER_MASK = 0xF000'0000'0000'0000ull;

// DrawSkeletons goes round these by the number of poses drawn so far.
constexpr uint32_t kDebugVisPoseColors[] = {
    ModelDebugVisColor(0, 0, 255, 255),
    ModelDebugVisColor(0, 255, 0, 255),
    ModelDebugVisColor(255, 0, 0, 255),
};
// Entry 0 for meshes without surface types, else entry surface % 5 + 1.
constexpr uint32_t kDebugVisSurfaceColors[] = {
    ModelDebugVisColor(255, 0, 0, 255),   ModelDebugVisColor(0, 255, 0, 255),
    ModelDebugVisColor(0, 0, 255, 255),   ModelDebugVisColor(255, 255, 0, 255),
    ModelDebugVisColor(0, 255, 255, 255), ModelDebugVisColor(255, 255, 255, 255),
};

// One set of lists for all views. Draw empties them, collects and uploads in one go, so no view
// may rely on them after another has drawn.
TFArray<ModelDebugVisVertex> s_lines[MODEL_DEBUG_VIS_LIST_COUNT];
// Starts inside out, with min above max, so that the first point sets both ends and UploadLines
// can tell that nothing was collected.
ModelDebugVisBounds s_bounds = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
// Sorted by address.
std::vector<const CModel*> s_labelModels;
// Holds one reference for each view made by ModelDebugVisCreate and is null while there is none,
// unless ModelDebugVisSetRender2d has put one in.
IGrDebugRender2d* s_render2d = nullptr;

void DebugVisSetLabelled(const CModel* model, bool labelled) {
    // The search gives both the answer whether the model is listed and the place to insert it, so
    // the list stays sorted and free of duplicates. Repeating a call changes nothing. The pointers
    // are not counted; the view's destructor takes its model out.
    const auto at = std::lower_bound(s_labelModels.begin(), s_labelModels.end(), model);
    const bool listed = at != s_labelModels.end() && *at == model;
    if (labelled && !listed)
        s_labelModels.insert(at, model);
    else if (!labelled && listed)
        s_labelModels.erase(at);
}

void DebugVisResetLines() {
    for (TFArray<ModelDebugVisVertex>& list : s_lines)
        list.SetCount(0);
    s_bounds = {{FLT_MAX, FLT_MAX, FLT_MAX}, {-FLT_MAX, -FLT_MAX, -FLT_MAX}};
}

void DebugVisGrow(const Vec3& p) {
    s_bounds.min = {std::min(s_bounds.min.x, p.x), std::min(s_bounds.min.y, p.y), std::min(s_bounds.min.z, p.z)};
    s_bounds.max = {std::max(s_bounds.max.x, p.x), std::max(s_bounds.max.y, p.y), std::max(s_bounds.max.z, p.z)};
}

// Vertices enter a list only here, which keeps the shared box around the points of both lists.
void DebugVisAddVertex(uint32_t list, const Vec3& p, uint32_t color) {
    s_lines[list].Add(ModelDebugVisVertex{p.x, p.y, p.z, color});
    DebugVisGrow(p);
}

Vec3 DebugVisReadVec3(const float (*stored)[3], uint32_t index) {
    Vec3 out;
    std::memcpy(&out, stored + index, sizeof(out));
    return out;
}

uint16_t DebugVisReadIndex(const uint16_t* stored, uint32_t index) {
    uint16_t out;
    std::memcpy(&out, stored + index, sizeof(out));
    return out;
}

// Rows 0 to 2 of a bone's world matrix are its axes and row 3 is its origin, as points are
// multiplied from the left.
Vec3 DebugVisRow(const Matrix& m, int row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

// The faces of one collision mesh through the transform; a face whose
// vertex or surface index is out of range is skipped.
void DebugVisAddCollisionMesh(const ModelCollisionMeshV10& mesh, const Transform& transform) {
    const uint32_t vertexCount = mesh.vertices.Count();
    const uint32_t surfaceCount = mesh.surfaces.Count();
    // One or two indices left over at the end make no face: 8 indices give 2 faces.
    const uint32_t faceCount = mesh.indices.Count() / 3;
    const uint16_t* indices = mesh.indices.Data();
    for (uint32_t face = 0; face < faceCount; ++face) {
        const uint16_t a = DebugVisReadIndex(indices, face * 3);
        const uint16_t b = DebugVisReadIndex(indices, face * 3 + 1);
        const uint16_t c = DebugVisReadIndex(indices, face * 3 + 2);
        ASSERTMSG(a < vertexCount, "a < mesh.vertexCount");
        ASSERTMSG(b < vertexCount, "b < mesh.vertexCount");
        ASSERTMSG(c < vertexCount, "c < mesh.vertexCount");
        if (surfaceCount)
            ASSERTMSG(face < surfaceCount, "face < mesh.surfaceCount");
        // The asserts above report bad data; this test keeps the reads below inside the arrays
        // when execution goes on after them.
        if (a >= vertexCount || b >= vertexCount || c >= vertexCount || (surfaceCount && face >= surfaceCount))
            continue;
        uint32_t color = kDebugVisSurfaceColors[0];
        if (surfaceCount) {
            uint8_t surface;
            std::memcpy(&surface, mesh.surfaces.Data() + face, 1);
            // Surface 7 gives 7 % 5 + 1 = 3, the fourth colour. The 1 keeps entry 0 apart for
            // meshes without surface types.
            color = kDebugVisSurfaceColors[surface % 5 + 1];
        }
        const Vec3 pa = MathTransformPoint(transform, DebugVisReadVec3(mesh.vertices.Data(), a));
        const Vec3 pb = MathTransformPoint(transform, DebugVisReadVec3(mesh.vertices.Data(), b));
        const Vec3 pc = MathTransformPoint(transform, DebugVisReadVec3(mesh.vertices.Data(), c));
        // The three edges of a face. An edge shared by two faces is added twice.
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, pa, color, pb, color);
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, pb, color, pc, color);
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, pc, color, pa, color);
    }
}

// The collision animation of token (the list is sorted by token), else of
// the token without its number when it has one; null without either.
const ModelCollisionAnimationV10* DebugVisFindCollisionAnimation(const ModelFileCollisionV10& collision,
                                                                 Token64 token) {
    const uint32_t count = collision.animations.Count();
    const ModelCollisionAnimationV10* animations = collision.animations.Data();
    // A lower-bound search: low ends on the first token not below the wanted one, which may be
    // count, so the range is tested before the entry is read.
    auto find = [&](Token64 wanted) -> const ModelCollisionAnimationV10* {
        uint32_t low = 0;
        uint32_t high = count;
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (Token64(animations[middle].animation) < wanted)
                low = middle + 1;
            else
                high = middle;
        }
        return low < count && Token64(animations[low].animation) == wanted ? &animations[low] : nullptr;
    };
    if (const ModelCollisionAnimationV10* found = find(token))
        return found;
    // A token of 0x3000000000000012 is first sought as it is and then as 0x12. Without a number
    // the second search would only repeat the first, so it is left out.
    return (token & DEBUG_VIS_TOKEN_NUMBER_MASK) ? find(token & ~DEBUG_VIS_TOKEN_NUMBER_MASK) : nullptr;
}

ModelCollisionKeyFrameV10 DebugVisKeyFrame(const NPackFile::TPackArray<ModelCollisionKeyFrameV10>& keys,
                                           uint32_t i) {
    ModelCollisionKeyFrameV10 key;
    std::memcpy(&key, keys.Data() + i, sizeof(key));
    return key;
}

// The object's place at time: its keys held before the first and after the
// last, between two keys the position blended linearly and the rotation by
// normalised linear blending; the identity without keys.
Transform DebugVisSampleKeyFrames(const NPackFile::TPackArray<ModelCollisionKeyFrameV10>& keys, float time) {
    Transform out;
    MathTransformIdentity(&out);
    const uint32_t count = keys.Count();
    if (!count)
        return out;
    uint32_t next = 0;
    // Finds the first key later than time, which needs the keys in order of time. Of several keys
    // at the same time the last one counts, because equal times are passed over.
    while (next < count && DebugVisKeyFrame(keys, next).time <= time)
        ++next;
    // With keys at 0 and 1 and time 0.25, next is 1, a and b are the two keys and t is 0.25.
    // Before the first key both are key 0, and after the last both are the last key; t is then 0.
    const ModelCollisionKeyFrameV10 a = DebugVisKeyFrame(keys, next ? next - 1 : 0);
    const ModelCollisionKeyFrameV10 b = DebugVisKeyFrame(keys, next < count ? next : count - 1);
    const float span = b.time - a.time;
    const float t = next && next < count && span != 0.0f ? (time - a.time) / span : 0.0f;
    const Vec3 from{a.position[0], a.position[1], a.position[2]};
    const Vec3 to{b.position[0], b.position[1], b.position[2]};
    const Quat rotation = MathQuatNlerp(Quat{a.orientation[0], a.orientation[1], a.orientation[2], a.orientation[3]},
                                        Quat{b.orientation[0], b.orientation[1], b.orientation[2], b.orientation[3]}, t);
    // A stored rotation of no length turns nothing.
    if (!(MathDot(rotation, rotation) > 0.0f) || !std::isfinite(MathDot(rotation, rotation)))
        MathTransformTranslation(&out, from + (to - from) * t);
    else
        MathTransformFromQuat(&out, rotation, from + (to - from) * t);
    return out;
}

// The control the model shows most: the greatest effective weight, the
// first of equal ones; null when nothing plays.
const IAnimationControl* DebugVisCurrentControl(const CModel& model) {
    if (!model.m_animLayerSet)
        return nullptr;
    const IAnimationControl* current = nullptr;
    float weight = 0.0f;
    const auto& controls = model.m_animLayerSet->controls;
    for (const IAnimationControl* control = controls.Head(); control; control = controls.Next(control)) {
        const float effective = control->GetEffectiveWeight();
        // The first control is taken whatever its weight, so a playing control of weight 0 is
        // still found. The strict comparison keeps the earlier of two equal ones.
        if (!current || effective > weight) {
            current = control;
            weight = effective;
        }
    }
    return current;
}

// Segments between consecutive positions of the record, each lowered by its
// key; only as far as both arrays reach.
void DebugVisAddRootMotionPath(const ModelRootMotion& motion) {
    const uint32_t count = std::min(motion.keys.Count(), motion.posValues.Count());
    auto point = [&](uint32_t i) {
        float key;
        std::memcpy(&key, motion.keys.Data() + i, sizeof(key));
        // Copied, so lowering the point leaves the stored record as it is.
        Vec3 p = DebugVisReadVec3(motion.posValues.Data(), i);
        p.z += key * DEBUG_VIS_PATH_KEY_DROP;
        return p;
    };
    // Written as i + 1 < count because count - 1 would wrap round for an empty record. Each
    // segment runs from white to red, which shows the direction of travel.
    for (uint32_t i = 0; i + 1 < count; ++i)
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_PATH_LINES, point(i), DEBUG_VIS_PATH_FROM_COLOR, point(i + 1),
                                DEBUG_VIS_PATH_TO_COLOR);
}

// Every root-motion record of the token in the banks that hold it.
void DebugVisAddRootMotionPaths(const CModel& model, Token64 token) {
    for (const ModelAnimBankDirectory* bank = model.m_animationBanks; bank; bank = bank->next) {
        const ModelFileRootMotion* data = bank->bankModelFile ? bank->bankModelFile->m_rootMotionData : nullptr;
        // Banks without loaded root-motion data are passed over, and so are banks that do not know
        // the token, before their records are compared one by one.
        if (!data || !bank->Find(token, nullptr))
            continue;
        for (uint32_t i = 0; i < data->rootMotions.Count(); ++i) {
            const ModelRootMotion& motion = data->rootMotions.Data()[i];
            Token64 sequence;
            std::memcpy(&sequence, &motion.sequence, sizeof(sequence));
            if (sequence == token)
                DebugVisAddRootMotionPath(motion);
        }
    }
}

void DebugVisAddAxes(const Vec3& origin, const Matrix& frame, float length) {
    static constexpr uint32_t axisColors[] = {
        ModelDebugVisColor(255, 0, 0, DEBUG_VIS_AXIS_ALPHA),
        ModelDebugVisColor(0, 255, 0, DEBUG_VIS_AXIS_ALPHA),
        ModelDebugVisColor(0, 0, 255, DEBUG_VIS_AXIS_ALPHA),
    };
    for (int axis = 0; axis < 3; ++axis) {
        // The matrix row is not normalised, so a scaled bone shows longer or shorter axes.
        const Vec3 end = origin + DebugVisRow(frame, axis) * length;
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, origin, axisColors[axis], end, axisColors[axis]);
    }
}

// Maps a world point to pixels; false when behind the eye or off screen.
bool DebugVisProject(const Matrix& viewProjection, const Vec3& p, uint32_t width, uint32_t height, bool clamp,
                     int32_t* column, int32_t* row) {
    float clip[4];
    // The point is a row vector with w = 1, which fits the view-times-projection order of
    // DebugVisViewProjection.
    for (int i = 0; i < 4; ++i)
        clip[i] = p.x * viewProjection.m[0][i] + p.y * viewProjection.m[1][i] + p.z * viewProjection.m[2][i] +
                  viewProjection.m[3][i];
    if (std::fabs(clip[3]) < DEBUG_VIS_MIN_W)
        return false;
    // Maps the range -1 to 1 after the division to 0 to 1 across the screen.
    const float x = (clip[0] / clip[3] + 1.0f) * 0.5f;
    const float y = (clip[1] / clip[3] + 1.0f) * 0.5f;
    // Written as a negated test so that a coordinate that is not a number fails too.
    if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f))
        return false;
    int32_t px = int32_t(x * float(width));
    // Rows count downwards while y points up, so the top of the screen, y = 1, becomes row 0.
    int32_t py = int32_t(float(height) - y * float(height));
    if (clamp) {
        // The right edge, x = 1, gives the pixel just past the last: 640 on a screen 640 wide,
        // brought back to 639 here.
        px = std::clamp<int32_t>(px, 0, int32_t(width) - 1);
        py = std::clamp<int32_t>(py, 0, int32_t(height) - 1);
    }
    *column = px;
    *row = py;
    return true;
}

Matrix DebugVisViewProjection() {
    Matrix view, projection, product;
    GrTransGetDeviceMatrices(&view, &projection);
    MathMatrixMultiply(&product, view, projection);
    return product;
}

// Column, then row, to the entries joined with ", ".
using DebugVisCells = std::map<int32_t, std::map<int32_t, std::string>>;

void DebugVisAddEntry(DebugVisCells* cells, int32_t column, int32_t row, const std::string& entry) {
    // The lookup creates an empty text for a new cell, so the first entry gets no separator in
    // front. Points that fall on the same pixel then share one text instead of being drawn over
    // each other.
    std::string& text = (*cells)[column][row];
    if (!text.empty())
        text += ", ";
    text += entry;
}

void DebugVisDrawCells(const DebugVisCells& cells, IGrDebugRender2d* render2d) {
    for (const auto& [column, rows] : cells)
        for (const auto& [row, text] : rows) {
            // Each char becomes one UTF-16 unit without any decoding, which suits plain ASCII
            // names.
            std::u16string wide(text.begin(), text.end());
            render2d->DrawText(column, row, wide.c_str(), DEBUG_VIS_LABEL_COLOR);
        }
}

// Runs addPoints with a function taking (world point, entry) and draws one
// text per occupied pixel cell; nothing on a screen without size.
template <class TAddPoints>
void DebugVisDrawLabels(IGrDebugRender2d* render2d, bool clamp, TAddPoints addPoints) {
    const uint32_t width = render2d->GetWidth();
    const uint32_t height = render2d->GetHeight();
    if (!width || !height)
        return;
    // Taken once for all points, so the labels of one call share the same camera.
    const Matrix viewProjection = DebugVisViewProjection();
    DebugVisCells cells;
    // Points that do not project are dropped here, so the callers hand over each point without
    // testing it.
    addPoints([&](const Vec3& point, const std::string& entry) {
        int32_t column, row;
        if (DebugVisProject(viewProjection, point, width, height, clamp, &column, &row))
            DebugVisAddEntry(&cells, column, row, entry);
    });
    DebugVisDrawCells(cells, render2d);
}

}  // namespace

// Takes over one reference to debugModel, which the destructor releases; ModelDebugVisCreate
// provides it.
CModelDebugVis::CModelDebugVis(CModel* model, IGrDebugModel* debugModel)
    : m_debugModel(debugModel), m_model(model) {
    CreateLineModel();
}

CModelDebugVis::~CModelDebugVis() {
    // Takes the model out of the label list, which would otherwise keep a bare pointer to it.
    DebugVisSetLabelled(m_model, false);
    FreeLayerPoses();
    if (m_debugModel)
        m_debugModel->Release();
    if (m_lineModel) {
        // The compute calls Draw with a pointer to this view. It is detached before the release,
        // so that a line model still referenced elsewhere cannot call into a deleted view.
        GrModelSetCompute(m_lineModel, nullptr);
        GrModelRelease(m_lineModel);
    }
    for (CIGrAppDynaset* set : m_lineSets)
        if (set)
            set->DecRef();
}

// Builds one renderer model with a geometry and a material per line list. The sets stay in
// m_lineSets, because UploadLines refills them on each draw.
void CModelDebugVis::CreateLineModel() {
    CIGrGeometry* geometries[MODEL_DEBUG_VIS_LIST_COUNT];
    CIGrMaterial* materials[MODEL_DEBUG_VIS_LIST_COUNT];
    const uint32_t materialFlags[MODEL_DEBUG_VIS_LIST_COUNT] = {0, DEBUG_VIS_PATH_MATERIAL_FLAGS};
    for (uint32_t i = 0; i < MODEL_DEBUG_VIS_LIST_COUNT; ++i) {
        m_lineSets[i] = GrAppDynasetCreate(DEBUG_VIS_LINE_FVF, 0);
        geometries[i] = m_lineSets[i];
        materials[i] = GrMaterialCreateFromTexture(nullptr, DEBUG_VIS_LINE_PACK, materialFlags[i], 0);
    }
    m_lineModel = GrModelCreate(MODEL_DEBUG_VIS_LIST_COUNT, geometries, materials, 0, nullptr, nullptr);
    // Only the references from the creation calls are given up here; the materials are not needed
    // again in this class.
    for (CIGrMaterial* material : materials)
        GrMaterialRelease(material);
    if (!m_lineModel)
        return;
    // Makes the view draw itself when the renderer runs the line model's compute. The callback
    // gets its context as void*, so the pointer passed must be this view and must stay valid while
    // the compute is attached.
    CIGrCompute* compute = GrComputeCreate([](void* vis) { static_cast<CModelDebugVis*>(vis)->Draw(); }, this, 0);
    GrModelSetCompute(m_lineModel, compute);
    if (compute)
        compute->DecRef();
    // The collected points are already in world space, so the line model itself is placed with the
    // identity.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_lineModel, 0);
}

// Each list into its set with the box of the collected points (zero when
// nothing was collected).
void CModelDebugVis::UploadLines() const {
    if (!m_lineModel)
        return;
    // One axis is enough for the test, since DebugVisGrow sets all three together.
    const bool valid = s_bounds.min.x <= s_bounds.max.x;
    const Vec4 min = valid ? Vec4{s_bounds.min.x, s_bounds.min.y, s_bounds.min.z, 0} : Vec4{};
    const Vec4 max = valid ? Vec4{s_bounds.max.x, s_bounds.max.y, s_bounds.max.z, 0} : Vec4{};
    // Both sets get the box around all points, even when one list is empty or covers less. An
    // empty list is uploaded too, with a count of 0, so that lines of an earlier draw vanish.
    for (uint32_t i = 0; i < MODEL_DEBUG_VIS_LIST_COUNT; ++i)
        GrAppDynasetSetVertices(m_lineSets[i], s_lines[i].Count(), min, max, s_lines[i].Ptr());
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_lineModel, 0);
}

// Adds to out without emptying it and takes no references, so the pointers are good only while the
// view keeps its models.
void CModelDebugVis::AppendRenderModels(TFArray<CIGrModel*>* out) const {
    if (CIGrModel* own = m_debugModel ? m_debugModel->GetModel() : nullptr)
        out->Add(own);
    if (m_lineModel)
        out->Add(m_lineModel);
    if (m_extraModel)
        out->Add(m_extraModel);
}

Granny::WorldPose* CModelDebugVis::GetLayerPose(uint32_t layer) const {
    return layer < m_layerPoses.Count() ? m_layerPoses[layer] : nullptr;
}

// Frees poses from the end or adds new ones until the count fits. Poses that stay keep the bone
// count they were made with; boneCount is used only for new ones.
void CModelDebugVis::ResizeLayerPoses(uint32_t layerCount, uint32_t boneCount) {
    while (m_layerPoses.Count() > layerCount) {
        Granny::FreeWorldPose(m_layerPoses[m_layerPoses.Count() - 1]);
        m_layerPoses.SetCount(m_layerPoses.Count() - 1);
    }
    while (m_layerPoses.Count() < layerCount)
        m_layerPoses.Add(Granny::NewWorldPose(int32_t(boneCount)));
}

void CModelDebugVis::FreeLayerPoses() {
    ResizeLayerPoses(0, 0);
}

void CModelDebugVis::Draw() {
    // Without a skeleton nothing changes: lines, labels and uploaded vertices stay as the last
    // draw left them.
    if (!m_model->m_skeleton)
        return;
    if (m_displayFlags & MODEL_DEBUG_VIS_LAYER_SKELETONS) {
        const uint32_t layerCount = m_model->m_animLayerSet ? m_model->m_animLayerSet->layers.Count() : 0;
        // Done before Animate, so that a layer pose asked for through ModelDebugVisLayerPose
        // during the step already exists. When the flag goes off the poses are kept until the view
        // is destroyed.
        ResizeLayerPoses(layerCount, m_model->GetBoneCount());
    }
    // Brings the pose up to date before the parts below read matrices from it.
    m_model->Animate();
    // Removes what the last draw collected, which may belong to another view.
    DebugVisResetLines();
    if (m_debugModel)
        m_debugModel->Clear();
    if (m_displayFlags & MODEL_DEBUG_VIS_COLLISION)
        DrawCollision();
    if (m_displayFlags & (MODEL_DEBUG_VIS_SKELETON | MODEL_DEBUG_VIS_LAYER_SKELETONS))
        DrawSkeletons();
    if ((m_displayFlags & MODEL_DEBUG_VIS_ROOT_MOTION) && m_model->m_animLayerSet) {
        const auto& controls = m_model->m_animLayerSet->controls;
        // Adds paths for each control in the set, whatever its weight, while DrawCollision follows
        // only the strongest one.
        for (IAnimationControl* control = controls.Head(); control; control = controls.Next(control))
            DebugVisAddRootMotionPaths(*m_model, control->GetToken());
    }
    if (m_displayFlags & MODEL_DEBUG_VIS_BONE_BOXES)
        DrawBindingBoxes();
    // Only notes whether the model wants labels; this also removes it once the flag is off. The
    // text itself appears when ModelDebugVisDrawLabels runs.
    DebugVisSetLabelled(m_model, (m_displayFlags & MODEL_DEBUG_VIS_BONE_LABELS) != 0);
    if (m_displayFlags & MODEL_DEBUG_VIS_BOUNDS)
        DrawBounds();
    // Comes after all parts that add segments, because a segment added later would not reach the
    // sets. The sphere and the IK drawing below go to the debug model and do not need the lists.
    UploadLines();
    if (m_debugModel && (m_displayFlags & MODEL_DEBUG_VIS_SPHERE)) {
        Vec3 centre;
        float radius = 0;
        m_model->GetBoundingSphere(&centre, &radius);
        m_debugModel->DrawSphere(centre, radius, DEBUG_VIS_SPHERE_COLOR, DEBUG_VIS_SPHERE_RINGS);
    }
    if (m_debugModel && (m_displayFlags & (MODEL_DEBUG_VIS_IK_TERRAIN | MODEL_DEBUG_VIS_IK_CHAINS)))
        ModelDebugVisDrawIK(*m_model, m_displayFlags, m_debugModel);
    // Follows the last shape given to the debug model, so that the update covers all of them.
    if (m_debugModel)
        m_debugModel->Update();
}

void CModelDebugVis::DrawCollision() const {
    // One control is chosen for all geometry files, but each file looks up its own animation of
    // that token.
    const IAnimationControl* control = DebugVisCurrentControl(*m_model);
    for (uint32_t i = 0; i < m_model->m_geomFiles.Count(); ++i) {
        const ModelFileCollisionV10* collision = m_model->m_geomFiles[i]->m_collisionData;
        if (!collision)
            continue;
        const uint32_t meshCount = collision->meshes.Count();
        TFArray<Transform> transforms;
        transforms.SetCount(meshCount);
        // Each mesh starts at the model's transform. Only those that an animated object names get
        // another place below, so still meshes need no special case.
        for (uint32_t mesh = 0; mesh < meshCount; ++mesh)
            transforms[mesh] = m_model->m_transform;
        const ModelCollisionAnimationV10* animation =
            control ? DebugVisFindCollisionAnimation(*collision, control->GetToken()) : nullptr;
        // The loop condition tests the animation as well, so without one the starting transforms
        // stand.
        for (uint32_t o = 0; animation && o < animation->objects.Count(); ++o)
            PlaceAnimatedShapes(animation->objects.Data()[o], control->GetLocalTime(true), &transforms);
        for (uint32_t mesh = 0; mesh < meshCount; ++mesh)
            DebugVisAddCollisionMesh(collision->meshes.Data()[mesh], transforms[mesh]);
    }
}

// The meshes an animated object moves (its shapes count meshes first) take
// its place at time, under the model's transform.
void CModelDebugVis::PlaceAnimatedShapes(const ModelCollisionAnimatedObjectV10& object, float time,
                                         TFArray<Transform>* meshTransforms) const {
    const Transform local = DebugVisSampleKeyFrames(object.keyFrames, time);
    Transform placed;
    // The sampled place is applied first and the model's transform after it, which carries the
    // shape from model space into the world.
    MathTransformMultiply(&placed, local, m_model->m_transform);
    for (uint32_t k = 0; k < object.shapeIndices.Count(); ++k) {
        uint32_t shape;
        std::memcpy(&shape, object.shapeIndices.Data() + k, sizeof(shape));
        // An index past the meshes is left alone. When two objects name the same mesh, the later
        // one decides.
        if (shape < meshTransforms->Count())
            (*meshTransforms)[shape] = placed;
    }
}

// The box of every bone binding of every mesh: its bound is in the mesh's
// rest space, so its corners go through the bone's composite (inverse rest
// world, then world) matrix, which is its box in bone space through the
// bone's world matrix.
void CModelDebugVis::DrawBindingBoxes() const {
    for (uint32_t f = 0; f < m_model->m_geomFiles.Count(); ++f) {
        const ModelFileGeometry* geometry = m_model->m_geomFiles[f]->m_geomData;
        for (uint32_t m = 0; geometry && m < geometry->meshes.Count(); ++m) {
            if (const ModelMeshData* mesh = geometry->meshes.Data()[m].Get())
                DrawMeshBindingBoxes(*mesh);
        }
    }
}

void CModelDebugVis::DrawMeshBindingBoxes(const ModelMeshData& mesh) const {
    // A binding and its bound share an index, so only the part covered by both arrays can be
    // drawn.
    const uint32_t count = std::min(mesh.boneBindings.Count(), mesh.bounds.Count());
    const int32_t poseBones = Granny::GetWorldPoseBoneCount(m_model->m_worldPose);
    for (uint32_t b = 0; b < count; ++b) {
        Token64 token;
        GrBoundData bound;
        std::memcpy(&token, mesh.boneBindings.Data() + b, sizeof(token));
        std::memcpy(&bound, mesh.bounds.Data() + b, sizeof(bound));
        // A token that the skeleton does not know gives a negative index and is passed over by the
        // test below, as is a bone that the pose does not reach.
        const int32_t bone = m_model->GetBoneIndex(token);
        if (bone < 0 || bone >= poseBones)
            continue;
        Transform composite;
        MathTransformFrom4x4(&composite, *Granny::GetWorldPoseComposite4x4(m_model->m_worldPose, bone));
        const Vec3 centre{bound.center[0], bound.center[1], bound.center[2]};
        // The extent reaches from the centre to a side: centre 2 and extent 0.5 give a box from
        // 1.5 to 2.5 on that axis.
        const Vec3 extent{bound.boxExtent[0], bound.boxExtent[1], bound.boxExtent[2]};
        ModelDebugVisAddBox(MODEL_DEBUG_VIS_LINES, centre - extent, centre + extent, DEBUG_VIS_BOX_COLOR, &composite);
    }
}

void CModelDebugVis::DrawSkeletons() const {
    // Counts the poses drawn so as to tell them apart by colour. With both flags set the model's
    // pose takes entry 0, layer 0 entry 1, layer 1 entry 2 and layer 2 entry 0 again; without the
    // model's own pose, layer 0 starts at entry 0.
    uint32_t pose = 0;
    if (m_displayFlags & MODEL_DEBUG_VIS_SKELETON)
        DrawPose(m_model->m_worldPose, kDebugVisPoseColors[pose++ % 3]);
    if (m_displayFlags & MODEL_DEBUG_VIS_LAYER_SKELETONS)
        for (uint32_t layer = 0; layer < m_layerPoses.Count(); ++layer)
            DrawPose(m_layerPoses[layer], kDebugVisPoseColors[pose++ % 3]);
}

void CModelDebugVis::DrawPose(Granny::WorldPose* pose, uint32_t color) const {
    if (!pose)
        return;
    const float axisLength =
        (m_displayFlags & MODEL_DEBUG_VIS_SHORT_AXES) ? DEBUG_VIS_SHORT_AXIS_LENGTH : DEBUG_VIS_AXIS_LENGTH;
    // A layer pose may have been made for another number of bones, so the smaller count limits the
    // reads of both the matrices and the skeleton.
    const int32_t boneCount = std::min(Granny::GetWorldPoseBoneCount(pose), int32_t(m_model->GetBoneCount()));
    const auto* bones = m_model->m_skeleton->Bones.Data();
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        const Matrix& world = *Granny::GetWorldPose4x4(pose, bone);
        const Vec3 position = DebugVisRow(world, 3);
        const int32_t parent = bones[bone].ParentIndex;
        // A root has a negative parent and gets only its axes. The upper limit keeps the parent's
        // matrix inside the pose.
        if (parent >= 0 && parent < boneCount)
            ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, position, color,
                                    DebugVisRow(*Granny::GetWorldPose4x4(pose, parent), 3), color);
        DebugVisAddAxes(position, world, axisLength);
    }
    for (uint32_t i = 0; i < m_model->m_attachPoints.Count(); ++i) {
        const ModelAttachPoint& attach = m_model->m_attachPoints[i];
        Vec3 offset;
        // The bone index is tested first, as it selects a matrix below. A point whose offset
        // cannot be found is not drawn.
        if (attach.boneIndex < 0 || attach.boneIndex >= boneCount ||
            !m_model->GetAttachPointOffset(attach.token, &offset))
            continue;
        const Matrix& world = *Granny::GetWorldPose4x4(pose, attach.boneIndex);
        const Vec3 bonePosition = DebugVisRow(world, 3);
        // The offset is given in the bone's space, so it is carried along the three axis rows.
        // Offset (0, 0.5, 0) on a bone whose second row is (-1, 0, 0) moves the point by -0.5 in
        // x.
        const Vec3 point = bonePosition + DebugVisRow(world, 0) * offset.x + DebugVisRow(world, 1) * offset.y +
                           DebugVisRow(world, 2) * offset.z;
        ModelDebugVisAddSegment(MODEL_DEBUG_VIS_LINES, bonePosition, color, point, color);
        // At a quarter of the bone's axis length, these do not hide the axes of the bone itself.
        DebugVisAddAxes(point, world, axisLength * DEBUG_VIS_ATTACH_AXIS_SCALE);
    }
}

void CModelDebugVis::DrawBounds() const {
    Vec3 min, max;
    if ((m_model->m_flags & MODEL_FLAG_COMPUTE) && m_model->m_model &&
        GrModelGetComputeBounds(m_model->m_model, &min, &max))
        ModelDebugVisAddBox(MODEL_DEBUG_VIS_LINES, min, max, DEBUG_VIS_RENDER_BOUNDS_COLOR, nullptr);
    // Writes over the renderer's box, which has already been added. Both boxes are passed without
    // a transform, so their corners are used as they come.
    m_model->GetBounds(&min, &max);
    ModelDebugVisAddBox(MODEL_DEBUG_VIS_LINES, min, max, DEBUG_VIS_BOX_COLOR, nullptr);
}


void CModel::DebugVisCall1(IGrDebugRender2d* render2d) {
    if (render2d)
        ModelDrawVertexLabels(*this, render2d);
}

void CModel::DebugVisCall2(IGrDebugRender2d* render2d, bool showIndex, const char* filter) {
    if (render2d)
        ModelDrawBoneLabels(*this, render2d, showIndex, filter);
}

void CModel::DebugVisSet(uint32_t mode) {
    if (m_debugVis)
        m_debugVis->SetMode(mode);
}

void CModel::DebugVisDraw() {
    if (m_debugVis)
        m_debugVis->Draw();
}

// Accepts a null view, so callers can ask without knowing whether the model is being debugged; a
// layer beyond the existing poses also gives null.
Granny::WorldPose* ModelDebugVisLayerPose(const CModelDebugVis* vis, uint32_t layer) {
    return vis ? vis->GetLayerPose(layer) : nullptr;
}

// Returns a view that the caller must hand to ModelDebugVisDestroy, not delete directly, because
// the shared 2D renderer's reference is given back there.
CModelDebugVis* ModelDebugVisCreate(CModel* model, IGrDebugModel* debugModel) {
    ASSERTMSG(model, "model");
    if (!model)
        return nullptr;
    if (!debugModel) {
        // The new debug model's first reference goes to the view. A model passed in gets an extra
        // one below instead, so the caller keeps its own and the destructor can release in both
        // cases.
        debugModel = GrDebugModelCreate();
        if (model->m_scene)
            debugModel->SetScene(model->m_scene);
    } else {
        debugModel->AddRef();
    }
    // Each view counts once on the shared renderer; the first view creates it.
    if (s_render2d)
        s_render2d->AddRef();
    else
        s_render2d = GrDebugRender2dCreate();
    return new CModelDebugVis(model, debugModel);
}

void ModelDebugVisDestroy(CModelDebugVis* vis) {
    if (!vis)
        return;
    delete vis;
    if (!s_render2d)
        return;
    // The count is read before the release, because afterwards the object may be gone. Clearing
    // the pointer on the last reference makes the next ModelDebugVisCreate build a new renderer
    // instead of using the old address.
    const bool last = s_render2d->GetRefCount() == 1;
    s_render2d->Release();
    if (last)
        s_render2d = nullptr;
}

void ModelDebugVisAddSegment(uint32_t list, const Vec3& from, uint32_t fromColor, const Vec3& to,
                             uint32_t toColor) {
    // A segment takes three vertices, with its end repeated: a triangle of no area, for materials
    // that use the wireframe pack. The count of a list is therefore three times its number of
    // segments.
    DebugVisAddVertex(list, from, fromColor);
    DebugVisAddVertex(list, to, toColor);
    DebugVisAddVertex(list, to, toColor);
}

void ModelDebugVisAddBox(uint32_t list, const Vec3& min, const Vec3& max, uint32_t color,
                         const Transform* transform) {
    Vec3 corners[8];
    for (uint32_t i = 0; i < 8; ++i) {
        // The bits of i choose max over min for x, y and z: corner 5, binary 101, is (max.x,
        // min.y, max.z). The edge loop below relies on this numbering. It starts an edge only from
        // the corner whose bit is clear, so each of the 12 edges is added once.
        const Vec3 corner = {(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        // Each corner is transformed rather than min and max alone, so the box turns with the bone
        // instead of staying aligned to the world axes.
        corners[i] = transform ? MathTransformPoint(*transform, corner) : corner;
    }
    // Corners joined where their index differs in one bit.
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                ModelDebugVisAddSegment(list, corners[i], color, corners[i | bit], color);
}

// The list index is not tested, so it must be below MODEL_DEBUG_VIS_LIST_COUNT. The reference
// shows the shared list itself, and the next draw of any view changes its content.
const TFArray<ModelDebugVisVertex>& ModelDebugVisGetLines(uint32_t list) {
    return s_lines[list];
}

// With no points collected, min is FLT_MAX and max is -FLT_MAX; test min against max before using
// the box.
const ModelDebugVisBounds& ModelDebugVisGetBounds() {
    return s_bounds;
}

IGrDebugRender2d* ModelDebugVisGetRender2d() {
    return s_render2d;
}

void ModelDebugVisSetRender2d(IGrDebugRender2d* render2d) {
    // The new renderer is referenced before the old one is released. Passing the current one with
    // a count of 1 would otherwise destroy it in between.
    if (render2d)
        render2d->AddRef();
    if (s_render2d)
        s_render2d->Release();
    s_render2d = render2d;
}

void ModelDebugVisDrawLabels() {
    if (!s_render2d)
        return;
    static constexpr float fullScreen[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The labels of all registered models go between this Begin and the one Render at the end, so
    // they make up a single batch over the full screen.
    s_render2d->Begin(0, 0, fullScreen);
    for (const CModel* model : s_labelModels)
        ModelDrawBoneLabels(*model, s_render2d, false, nullptr);
    s_render2d->Render();
}

void ModelDrawVertexLabels(const CModel& model, IGrDebugRender2d* render2d) {
    DebugVisDrawLabels(render2d, false, [&](const auto& label) {
        // Counts the meshes over all files, including those skipped below, so a mesh keeps its
        // number whether or not others can be labelled.
        uint32_t meshIndex = 0;
        for (uint32_t f = 0; f < model.m_geomFiles.Count(); ++f) {
            const ModelFileGeometry* geometry = model.m_geomFiles[f]->m_geomData;
            for (uint32_t m = 0; geometry && m < geometry->meshes.Count(); ++m, ++meshIndex) {
                const ModelMeshData* mesh = geometry->meshes.Data()[m].Get();
                const ModelMeshGeometry* meshGeometry = mesh ? mesh->geometry.Get() : nullptr;
                if (!meshGeometry)
                    continue;
                uint32_t fvf, vertexCount;
                std::memcpy(&fvf, &meshGeometry->verts.mesh.fvf, sizeof(fvf));
                std::memcpy(&vertexCount, &meshGeometry->verts.vertexCount, sizeof(vertexCount));
                const uint32_t stride = GrFvfVertexSize(fvf);
                // The position is read below as three plain floats at the start of a vertex, so
                // formats without one or with a compressed one are left out. The test of stride
                // also prevents a division by zero.
                if (!(fvf & GR_FVF_POSITION) || (fvf & GR_FVF_POSITION_COMPRESSED) || !stride)
                    continue;
                // Never past the stored bytes.
                vertexCount = std::min(vertexCount, meshGeometry->verts.mesh.vertices.Count() / stride);
                const uint8_t* vertices = meshGeometry->verts.mesh.vertices.Data();
                for (uint32_t v = 0; v < vertexCount; ++v) {
                    Vec3 position;
                    std::memcpy(&position, vertices + size_t(v) * stride, sizeof(position));
                    // Vertices go through the model's transform only, without any bone, so the
                    // labels mark the stored shape and not the animated one. The text is the
                    // vertex number and then the mesh number: 12[3] is vertex 12 of mesh 3.
                    label(MathTransformPoint(model.m_transform, position),
                          std::to_string(v) + "[" + std::to_string(meshIndex) + "]");
                }
            }
        }
    });
}

void ModelDrawBoneLabels(const CModel& model, IGrDebugRender2d* render2d, bool showIndex, const char* filter) {
    // Labels at the screen edge are clamped to the last pixel here, while vertex labels are not.
    DebugVisDrawLabels(render2d, true, [&](const auto& label) {
        for (uint32_t bone = 0; bone < model.GetBoneCount(); ++bone) {
            char name[DEBUG_VIS_BONE_NAME_CHARS + 1];
            Token64ToStr(model.GetBoneToken(bone), name, sizeof(name));
            std::string entry = name;
            if (showIndex)
                entry += "[" + std::to_string(bone) + "]";
            // The filter sees the entry as it is drawn, index and all.
            if (filter && !StrStrI(entry.c_str(), filter))
                continue;
            Vec3 position;
            // Uses the model's current pose, so labels follow the animation as far as the last
            // animate step took it.
            model.GetBoneWorldPosition(&position, bone);
            label(position, entry);
        }
    });
}

}  // namespace NModel
