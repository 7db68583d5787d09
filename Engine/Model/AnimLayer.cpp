// The layer's lifetime, weight, mask and the operations that visit every
// control.

#include "Engine/Model/AnimLayer.h"

#include "Engine/Model/AnimControl.h"
#include "Engine/Model/ModelFileInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

constexpr unsigned ANIM_LAYER_CONTROL_GROWTH = 64;
constexpr unsigned ANIM_LAYER_MASK_NAME_GROWTH = 32;

const Granny::Model* AnimLayerKitModel(const ModelSkeletonData* skeleton) {
    return reinterpret_cast<const Granny::Model*>(skeleton->grannyModel.Get());
}

}  // namespace

float ModelAnimPropertyFloat(const ModelAnimProperty& property) {
    float value;
    // Takes the low half only and copies the bits rather than converting the number: 0x3F800000
    // reads as 1.0.
    const uint32_t bits = uint32_t(property.val);
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ModelAnimPropertySetFloat(ModelAnimProperty* property, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    // The high half is kept: 0x1234567800000000 set to 1.0 becomes 0x123456783F800000.
    property->val = (property->val & ~uint64_t(0xFFFFFFFFu)) | bits;
}

void* ModelAnimLayer::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), 0, false, __FILE__, __LINE__,
                    MODEL_MEM_CATEGORY_PROGRAMMER, 0);
}

void ModelAnimLayer::operator delete(void* memory) {
    MemFree(memory);
}

void ModelAnimLayer::Init(uint32_t id, const ModelSkeletonData* skeleton, CModel* model) {
    m_id = id;
    m_weight = 1.0f;
    m_model = model;
    m_controls.SetGrowSize(ANIM_LAYER_CONTROL_GROWTH);
    m_deferred.SetGrowSize(ANIM_LAYER_CONTROL_GROWTH);
    m_additiveBones = TBitArray<>();
    m_maskNames.SetGrowSize(ANIM_LAYER_MASK_NAME_GROWTH);
    // Without a skeleton the main instance stays null until SetSkeleton, and until then SetMask
    // can only store names.
    if (skeleton) {
        m_skeleton = skeleton;
        m_grannyModel = Granny::InstantiateModel(AnimLayerKitModel(skeleton));
    }
}

void ModelAnimLayer::Destroy() {
    // The controls go first because they are bound to the kit instances freed further down.
    while (m_controls.Count())
        delete m_controls.Pop();
    // Frees only the list's own memory; no control is deleted through it.
    m_deferred.Free();
    ClearMask();
    if (m_effectiveMask)
        Granny::FreeTrackMask(m_effectiveMask);
    // Nulled after freeing, like the pointers below, so that the destructor finds nothing to free
    // again after an explicit Destroy.
    m_effectiveMask = nullptr;
    if (m_additiveModel)
        Granny::FreeModelInstance(m_additiveModel);
    m_additiveModel = nullptr;
    if (m_grannyModel)
        Granny::FreeModelInstance(m_grannyModel);
    m_grannyModel = nullptr;
    m_propertyOwners.Clear();
    m_controls.Free();
    m_maskNames.Free();
}

void ModelAnimLayer::SetWeight(float weight) {
    m_weight = std::clamp(weight, 0.0f, 1.0f);
}

uint32_t ModelAnimLayer::SetSkeleton(const ModelSkeletonData* skeleton) {
    if (m_skeleton || !skeleton)
        return 0;
    m_skeleton = skeleton;
    m_grannyModel = Granny::InstantiateModel(AnimLayerKitModel(skeleton));
    // The instance now exists, so names stored earlier are built into a mask here. With none
    // stored the count is 0, and the call clears the mask and answers 0.
    return SetMask(m_maskNames.Count(), m_maskNames.Ptr());
}

uint32_t ModelAnimLayer::SetMask(uint32_t count, const Token64* names) {
    if (!count) {
        ClearMask();
        m_maskNames.SetCount(0);
        return 0;
    }
    if (!m_grannyModel) {
        // SetSkeleton passes the stored list itself; the check keeps the array from being set from
        // its own memory.
        if (names != m_maskNames.Ptr())
            m_maskNames.Set(names, count);
        return 0;
    }
    ASSERTMSG(m_skeleton, "m_skeleton");
    if (!m_skeleton)
        return 0;
    // Made once, with one weight per bone of the instance's skeleton, and then refilled by later
    // calls until ClearMask frees it.
    if (!m_mask)
        m_mask = Granny::NewTrackMask(1.0f, int32_t(Granny::GetSourceSkeleton(m_grannyModel)->Bones.Count()));
    ModelBuildTrackMask(m_skeleton, count, names, m_mask);
    return 1;
}

void ModelAnimLayer::ClearMask() {
    if (m_mask)
        Granny::FreeTrackMask(m_mask);
    m_mask = nullptr;
}

void ModelAnimLayer::GetControls(TFArray<IAnimationControl*>* out) const {
    // Only pointers are copied: the layer still owns the controls, and a copy dangles once its
    // control is deleted.
    out->Set(m_controls.Ptr(), m_controls.Count());
}

bool ModelAnimLayer::HasEvents() const {
    for (const IAnimationControl* control : m_controls) {
        if (control->HasEvents())
            return true;
    }
    return false;
}

void ModelAnimLayer::FinishLoops(float easeOut, bool atLoopEnd) {
    // The list is walked in place, so a control must not add to or remove from it during this
    // call; the same holds for StopAll.
    for (IAnimationControl* control : m_controls)
        control->FinishLoop(easeOut, atLoopEnd);
}

void ModelAnimLayer::StopAll(float easeOut) {
    for (IAnimationControl* control : m_controls)
        control->Stop(easeOut);
}

void ModelAnimLayer::AddControls(IAnimationControl* const* controls, uint32_t count) {
    // Controls refused here are neither stored nor deleted, so they stay with the caller.
    if (m_resolving)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // Empty slots are dropped here because the loops over the list call each control without a
        // null check.
        if (controls[i])
            m_controls.Add(controls[i]);
    }
}

}  // namespace NModel
