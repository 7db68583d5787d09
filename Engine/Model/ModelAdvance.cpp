// The per-frame driving of models: files, appearances and the clocks of
// animated root models, and the renderer compute of each animated tree.

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelLink.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include <atomic>

namespace NModel {

TList<CModel> CModel::s_appearanceList;
TList<CModel> CModel::s_animatedList;

namespace {

enum : uint32_t {
    MODEL_ADVANCE_BLOCKING = 1u << 0,
    MODEL_ADVANCE_FORCE_ANIMATE = 1u << 2,  // every advanced model animates first
};

// A model without a sphere of its own is taken to be this big at scale 1.
constexpr float MODEL_DEFAULT_RADIUS = 984.25f;

uint32_t s_advancedCount = 0;
// The compute callbacks count here too.
std::atomic<uint32_t> s_animatedCount{0};
bool s_lodEnabled = true;

// Root of the link tree of model: null when a linked model has no parent.
CModel* ModelAdvanceFindRoot(CModel* model) {
    CModel* root = model;
    while (root->IsLinked()) {
        ASSERTMSG(root->m_parent, "root->m_parent");
        if (!root->m_parent)
            return nullptr;
        root = root->m_parent;
    }
    ASSERTMSG(!root->m_parent, "!root->m_parent");
    return root;
}

// The compute's box: the tree's sphere centre +- radius on each axis.
void ModelAdvanceSetBounds(const CModel* root, CIGrCompute* compute) {
    Vec3 centre;
    float radius;
    root->GetTreeSphere(&centre, &radius);
    const Vec3 extent{radius, radius, radius};
    GrComputeSetBoundsBox(compute, centre - extent, centre + extent);
}

}  // namespace

void CModel::AddToAppearanceList() {
    s_appearanceList.InsertTail(this, m_appearanceLink);
}

void CModel::AddToAnimatedList() {
    // Children animate through their root's compute.
    ASSERTMSG(!IsLinked(), "!IsLinked()");
    if (IsLinked())
        return;
    s_animatedList.InsertTail(this, m_animateLink);
}

bool CModel::GetFileSphere(const ModelFileData* data, const Transform& transform, Vec3* outCentre,
                           float* outRadius) {
    const ModelBoundingSphere* sphere = data ? data->boundingSphere.Get() : nullptr;
    if (!sphere)
        return false;
    // The record may lie unaligned: copy its fields out.
    const float radius = sphere->radius;
    if (!(radius > 0))
        return false;
    const Vec3 centre{sphere->center[0], sphere->center[1], sphere->center[2]};
    *outCentre = MathTransformPoint(transform, centre);
    *outRadius = radius * MathTransformGetScale(transform).x;
    return true;
}

bool CModel::GetLayerSphere(Vec3* outCentre, float* outRadius) const {
    const uint32_t layerCount = m_animLayerSet ? m_animLayerSet->layers.Count() : 0;
    bool found = false;
    Vec3 centre{};
    float radius = 0.0f;
    for (uint32_t i = 0; i < layerCount; ++i) {
        const ModelAnimLayer* layer = m_animLayerSet->layers[i];
        float sphere[4];
        layer->GetBoundingSphere(sphere);
        if (!(sphere[3] > 0.0f))
            continue;
        const Vec3 layerCentre{sphere[0], sphere[1], sphere[2]};
        // The first sphere as it is; each later one moves the running
        // sphere toward it by the layer's weight.
        const float weight = found ? layer->GetWeight() : 1.0f;
        centre = centre + (layerCentre - centre) * weight;
        radius += (sphere[3] - radius) * weight;
        found = true;
    }
    if (!found)
        return false;
    *outCentre = MathTransformPoint(m_transform, centre);
    *outRadius = radius * MathTransformGetScale(m_transform).x;
    return true;
}

bool CModel::GetTreeSphere(Vec3* outCentre, float* outRadius) const {
    *outCentre = Vec3{m_transform.m[0][3], m_transform.m[1][3], m_transform.m[2][3]};
    *outRadius = MODEL_DEFAULT_RADIUS * MathTransformGetScale(m_transform).x;
    const CModelFile* geometry = m_geomFiles.Count() ? m_geomFiles[0] : nullptr;
    const bool found = GetLayerSphere(outCentre, outRadius) ||
                       (geometry && GetFileSphere(geometry->m_data, m_transform, outCentre, outRadius));
    return MergeLinkedChildSpheres(outCentre, outRadius, found);
}

void CModel::ComputeUpdate() {
    CModel* root = ModelAdvanceFindRoot(this);
    if (!root)
        return;
    const bool forbidden = m_flags & MODEL_FLAG_NO_COMPUTE;
    const bool children = root->HasLinkedChildren();
    CIGrCompute* compute = nullptr;
    if (!(root->m_flags & MODEL_FLAG_COMPUTE)) {
        if (!root->m_model)
            return;
        if (forbidden || (!children && (!root->IsReady(3) || !root->AnimateIsNeeded()))) {
            GrModelSetCompute(root->m_model, nullptr);
            return;
        }
        compute = GrComputeCreate(AnimateCallback, root,
                                  m_flags & MODEL_FLAG_COMPUTE_OPTION ? uint32_t(GR_COMPUTE_SKIP_RENDER_FLAG_200000) : 0u);
        // The renderer model keeps the compute's lasting reference; this
        // one goes once the bounds are set.
        GrModelSetCompute(root->m_model, compute);
        root->m_flags |= MODEL_FLAG_COMPUTE;
        root->AddToAnimatedList();
    } else {
        ASSERTMSG(root->m_model, "root->m_model");
        if (!root->m_model)
            return;
        if (forbidden || (!children && !root->AnimateIsNeeded())) {
            GrModelSetCompute(root->m_model, nullptr);
            root->m_flags &= ~MODEL_FLAG_COMPUTE;
            root->m_animateLink.Unlink();
            return;
        }
        compute = GrModelGetCompute(root->m_model);
        ASSERTMSG(compute, "compute");
        if (!compute)
            return;
    }
    ModelLinkShareCompute(root, compute);
    ModelAdvanceSetBounds(root, compute);
    compute->DecRef();
}

void ModelAdvanceFiles(uint32_t flags, float seconds) {
    TelemetryZoneEnter(flags & MODEL_ADVANCE_BLOCKING, "%s", "ModelAdvanceFiles");
    CModelFileManager* manager = ModelFileGetManager();
    manager->CheckPendingReads(flags);
    manager->AdvanceUnused(seconds);
    TelemetryZoneLeave();
}

void ModelAdvance(uint32_t flags, float realSeconds, float animationSeconds) {
    ModelAdvanceFiles(flags, realSeconds);
    if (!(animationSeconds > 0))
        return;
    s_advancedCount = 0;
    s_animatedCount = 0;
    ModelEffectPoolsAdvance(animationSeconds);
    {
        CTelemetryZone zone("ModelUpdateAppearances");
        for (CModel* model = CModel::s_appearanceList.Head(); model;) {
            CModel* next = model->m_appearanceLink.Next();
            if (!model->UpdateAppearance(animationSeconds))
                model->m_appearanceLink.Unlink();
            model = next;
        }
    }
    CTelemetryZone zone("ModelAdvanceTime");
    // Models re-add themselves while the frame's list is walked.
    TList<CModel> advancing(CModel::s_animatedList.GetLinkOffset());
    advancing.Splice(&CModel::s_animatedList);
    const bool force = flags & MODEL_ADVANCE_FORCE_ANIMATE;
    while (CModel* model = advancing.Head()) {
        model->m_animateLink.Unlink();
        model->AdvanceAnimation(animationSeconds, force);
    }
}

void ModelCountAdvanced() {
    ++s_advancedCount;
}

void ModelCountAnimated() {
    ++s_animatedCount;
}

uint32_t ModelGetAdvancedCount() {
    return s_advancedCount;
}

uint32_t ModelGetAnimatedCount() {
    return s_animatedCount;
}

void ModelSetLodEnabled(bool enabled) {
    s_lodEnabled = enabled;
}

bool ModelIsLodEnabled() {
    return s_lodEnabled;
}

void ModelStartup() {
    // Unused files are kept for reuse from now on.
    ModelFileSetCaching(true);
    ModelEffectPoolsCreate();
}

}  // namespace NModel
