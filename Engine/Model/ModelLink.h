#pragma once
// The link component of a parent model: the children linked to its bones,
// one record per bone in use, and the links that wait until parent and
// child are ready (docs/model-link.md).

#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrCompute;

namespace NModel {

// Caller's link flags.
enum : uint32_t {
    MODEL_LINK_NO_CHILD_BONE_SCALE = 0x1,  // the child bone's inverse rest loses its scale
    MODEL_LINK_NO_PARENT_ROTATION = 0x2,   // the parent bone gives scale and position only
    MODEL_LINK_NO_PARENT_SCALE = 0x4,      // with 0x2: position only
    MODEL_LINK_UNSCALED_TIME = 0x8,        // the child advances with the parent's unscaled time
    MODEL_LINK_COLOR = 0x10,               // the child takes the parent's colour
    MODEL_LINK_EFFECT_CONSTANT = 0x20,
    MODEL_LINK_EFFECT_COMPONENT = 0x40,
    MODEL_LINK_BLIT_TEXTURES = 0x80,       // the child takes the parent's blit textures
    MODEL_LINK_MAX_BLIT_TEXTURES = 8,
};

// One child on a parent bone; the entry holds one reference on the child.
struct ModelLinkChild {
    CModel* child;
    int32_t childBone;  // -1 until resolved, or for the child's root
    Token64 childBoneToken;  // 0 for none
    Transform actionOffset;
    Transform linkTransform;
    uint32_t linkFlags;
};

// The children of one parent bone.
struct ModelLinkRecord {
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    int32_t bone;
    TFArray<ModelLinkChild> children;
};

// A link made once parent and child are ready; holds one reference on the
// child.
struct ModelDeferredLink {
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    Token64 parentBone;
    Token64 childBone;
    uint32_t linkFlags;
    CModel* child;
    Transform linkTransform;
    ModelDeferredLink* next;
};

struct ModelLinkComponent {
    static void* operator new(size_t bytes);
    static void operator delete(void* memory);

    ModelDeferredLink* m_deferredLinks = nullptr;  // newest first
    TFArray<ModelLinkRecord*> m_records;
};

// visit(record, entry) for every child entry of model, records first to
// last, each record's entries last to first; the visit must not unlink.
template <class F>
void ModelLinkForEachEntry(const CModel& model, F&& visit) {
    if (!model.m_linkc)
        return;
    for (ModelLinkRecord* record : model.m_linkc->m_records) {
        for (uint32_t i = record->children.Count(); i-- > 0;)
            visit(*record, record->children[i]);
    }
}

// The root's compute walk: every child down the tree drops a compute of its
// own and takes the root's.
void ModelLinkShareCompute(CModel* root, CIGrCompute* compute);

}  // namespace NModel
