// Linking child models to parent bones: links made at once or kept until
// parent and child are ready, unlinking, link transforms, the parent-hidden
// state, the children's time steps and the compute the tree shares.

#include "Engine/Model/ModelLink.h"

#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelGranny.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"
#include "Services/File3/File.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Most bones carry one or two children, so a record's child array grows by two entries at a time.
enum : uint32_t { LINK_CHILDREN_GROW = 2 };
enum : unsigned { LINK_TOKEN_CHARS = 16 };  // 15 characters of a token's text

void* LinkAllocate(size_t bytes) {
    return MemAlloc(MODEL_MEM_ARENA, unsigned(bytes), 0, true, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
}

// A parent places children once it has a skeleton and a renderer model.
bool LinkParentReady(const CModel& parent) {
    return parent.m_skeleton && parent.m_model;
}

// A child is placed once it has a renderer model and, when it animates, a
// skeleton.
bool LinkChildReady(const CModel& child) {
    return child.m_model && (!child.m_animationBanks || child.m_skeleton);
}

// model is parent or hangs above it (linked or waiting).
bool LinkIsSelfOrAncestor(const CModel* parent, const CModel* model) {
    // The walk starts at parent itself, so linking a model to itself is caught by the same test.
    // It follows m_parent, which is set for waiting links too, so a ring can't form through a link
    // that isn't made yet.
    for (const CModel* at = parent; at; at = at->m_parent) {
        if (at == model)
            return true;
    }
    return false;
}

// A child's name for a log line: a model named by a file id prints its
// id as the log's model prefix does, not the id's raw characters.
struct LinkChildName {
    // The formatted name is owned by this object and freed in the destructor. Used as a temporary
    // in a log call, it lives until the end of that full expression, so text stays valid while the
    // line is written. Copying is deleted because two owners would free the same text twice.
    explicit LinkChildName(const CModel* child) : text(FileRefFormatName(child->GetName())) {}
    ~LinkChildName() { MemFree(text); }
    LinkChildName(const LinkChildName&) = delete;
    LinkChildName& operator=(const LinkChildName&) = delete;
    char16_t* text;
};

struct LinkTokenText {
    explicit LinkTokenText(Token64 token) {
        // Terminated first, so a zero token, which is not converted, still gives a valid empty
        // string for the log's %s.
        text[0] = 0;
        if (token)
            Token64ToStr(token, text, LINK_TOKEN_CHARS);
    }
    char text[LINK_TOKEN_CHARS];
};

// The component is created by the first link, immediate or waiting. Code that takes m_linkc
// without a test, such as LinkFindEntry and LinkFindDeferred, relies on its caller having checked
// it or come through here.
ModelLinkComponent* LinkEnsureComponent(CModel* model) {
    if (!model->m_linkc)
        model->m_linkc = new ModelLinkComponent;
    return model->m_linkc;
}

// Where a child's entry lies in the parent's records.
struct LinkEntryPlace {
    uint32_t record;
    uint32_t entry;
};

// Searches the records of every bone, since the caller may not know which bone holds the child.
// out is written only when true is returned.
bool LinkFindEntry(const CModel& parent, const CModel* child, LinkEntryPlace* out) {
    const TFArray<ModelLinkRecord*>& records = parent.m_linkc->m_records;
    for (uint32_t r = 0; r < records.Count(); ++r) {
        const TFArray<ModelLinkChild>& children = records[r]->children;
        for (uint32_t i = 0; i < children.Count(); ++i) {
            if (children[i].child == child) {
                *out = {r, i};
                return true;
            }
        }
    }
    return false;
}

ModelDeferredLink* LinkFindDeferred(const CModel& parent, const CModel* child) {
    for (ModelDeferredLink* block = parent.m_linkc->m_deferredLinks; block; block = block->next) {
        if (block->child == child)
            return block;
    }
    return nullptr;
}

// The parent's action offset for a bone: each offset its geometry files
// list under the bone's token, as the bone's rest orientation moved by the
// offset, applied before the running offset.
Transform LinkActionOffset(const CModel& parent, Token64 parentBone) {
    Transform running;
    MathTransformIdentity(&running);
    // An unknown bone gives the identity, so a child that LinkModel then falls back to placing on
    // the root gets no action offset.
    const int32_t bone = parent.GetBoneIndex(parentBone);
    if (bone < 0)
        return running;
    const Quat rest = parent.m_skeleton->Bones.Data()[bone].LocalTransform.Orientation;
    for (const CModelFile* file : parent.m_geomFiles) {
        const ModelFileData* data = file->m_data;
        if (!data)
            continue;
        const uint32_t names = data->actionOffsetNames.Count();
        const uint32_t offsets = data->actionOffsets.Count();
        ASSERTMSG(names == offsets, "data->actionOffsetNamesCount == data->actionOffsetsCount");
        // Names and offsets are parallel arrays. Should their counts differ, only the pairs
        // present in both are read: with 3 names and 2 offsets, entries 0 and 1.
        for (uint32_t i = 0; i < std::min(names, offsets); ++i) {
            if (ModelEffectAt(data->actionOffsetNames, i) != parentBone)
                continue;
            float offset[3];
            // An offset is three packed floats, so entry i starts at i * 12 bytes; entry 2 is at
            // byte 24. Copying by bytes puts no alignment demand on the file data.
            std::memcpy(offset, reinterpret_cast<const uint8_t*>(data->actionOffsets.Data()) + i * sizeof offset,
                        sizeof offset);
            Transform step;
            MathTransformFromQuat(&step, rest, Vec3{offset[0], offset[1], offset[2]});
            Transform combined;
            MathTransformMultiply(&combined, step, running);
            running = combined;
        }
    }
    return running;
}

// The world matrix of a parent bone from the parent's world pose.
bool LinkBoneWorld(const CModel& parent, int32_t bone, Transform* out) {
    // False means there is no pose to place from yet, or the bone is out of range. Callers then
    // leave the child where it is, with the link data kept for a later placement.
    if (!parent.m_worldPose || bone < 0 || uint32_t(bone) >= parent.GetBoneCount())
        return false;
    ModelMatrixFromGranny(out, *Granny::GetWorldPose4x4(parent.m_worldPose, bone));
    return true;
}

// The part of the parent bone's matrix the link flags keep.
Transform LinkParentPart(const Transform& bone, uint32_t linkFlags) {
    const bool noRotation = linkFlags & MODEL_LINK_NO_PARENT_ROTATION;
    const bool noScale = linkFlags & MODEL_LINK_NO_PARENT_SCALE;
    Transform part = bone;
    // The four flag cases: neither flag keeps the matrix whole; no scale keeps rotation and
    // translation; no rotation keeps scale and translation; both keep translation alone. The last
    // two rebuild the upper part from scratch, which is why the translation column is copied back
    // at the end.
    if (noScale && !noRotation) {
        MathTransformRemoveScale(&part);
        return part;
    }
    if (noScale)
        MathTransformIdentity(&part);
    else if (noRotation)
        MathTransformScale(&part, MathTransformGetScale(bone));
    else
        return part;
    for (int r = 0; r < 3; ++r)
        part.m[r][3] = bone.m[r][3];
    return part;
}

// The inverse rest matrix of a child bone, with link flag 0x1 unscaled
// (its translation divided by the scale too).
Transform LinkChildInverseRest(const CModel& child, int32_t bone, bool noScale) {
    Matrix inverse;
    std::memcpy(&inverse, child.m_skeleton->Bones.Data()[bone].InverseWorld4x4, sizeof inverse);
    Transform rest;
    ModelMatrixFromGranny(&rest, inverse);
    if (!noScale)
        return rest;
    const Vec3 scale = MathTransformRemoveScale(&rest);
    const float axes[3] = {scale.x, scale.y, scale.z};
    for (int r = 0; r < 3; ++r) {
        // An axis scale below the threshold leaves its translation undivided, which avoids
        // dividing by zero or nearly so. With a scale of 2 on x and a translation of 6, the result
        // is 3.
        if (axes[r] >= 0.000001f)
            rest.m[r][3] /= axes[r];
    }
    return rest;
}

// Children are hidden while their parent is not finalized or hidden by
// its own parent.
bool LinkHidesChildren(const CModel& parent) {
    return !parent.IsLoadFinalized() || (parent.m_flags & MODEL_FLAG_PARENT_HIDDEN);
}

// The parent's blit requests given to the child (at most 8); the count.
uint32_t LinkShareBlitTextures(const CModel& parent, CModel* child) {
    const uint32_t count = parent.m_blitTextures.Count();
    if (!count)
        return 0;
    ASSERTMSG(count <= MODEL_LINK_MAX_BLIT_TEXTURES, "blitCount <= maxBlitSupported");
    // The arrays below have a fixed size, so the count is clamped even where the assert doesn't
    // stop: 10 requests hand over the first 8.
    const uint32_t shared = std::min<uint32_t>(count, MODEL_LINK_MAX_BLIT_TEXTURES);
    Token64 ids[MODEL_LINK_MAX_BLIT_TEXTURES];
    CIGrTexture* textures[MODEL_LINK_MAX_BLIT_TEXTURES];
    for (uint32_t i = 0; i < shared; ++i) {
        ids[i] = parent.m_blitTextures[i].token;
        textures[i] = parent.m_blitTextures[i].texture;
    }
    child->SetBlitTextures(shared, ids, textures, true);
    return shared;
}

// Frees the deferred link of child on parent, if any; the child is free,
// shown and loses the link's reference.
bool LinkRemoveDeferred(CModel* parent, CModel* child) {
    // The walk holds the address of the pointer that leads to each block, so the head and a middle
    // block are unhooked in the same way. The child's reference is released last because that may
    // destroy it.
    for (ModelDeferredLink** at = &parent->m_linkc->m_deferredLinks; *at; at = &(*at)->next) {
        ModelDeferredLink* block = *at;
        if (block->child != child)
            continue;
        *at = block->next;
        delete block;
        child->m_flags &= ~MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = nullptr;
        child->SetParentHidden(false);
        child->Release();
        return true;
    }
    return false;
}

// Removes a child entry: the child is free and shown, loses a shared
// tint, computes of both
// sides are brought up to date (the parent's unless it is being destroyed),
// the last entry takes the place, an empty record goes.
void LinkRemoveEntry(CModel* parent, LinkEntryPlace place, bool updateParent) {
    TFArray<ModelLinkRecord*>& records = parent->m_linkc->m_records;
    ModelLinkRecord* record = records[place.record];
    // The child pointer is saved here because the entry is overwritten or gone after the delete
    // below, while the child is still needed for the final Release.
    CModel* child = record->children[place.entry].child;
    child->SetParentAudio(false);
    child->m_flags &= ~MODEL_FLAG_LINKED;
    child->SetParentHidden(false);
    // Cleared before the child's ComputeUpdate, so that the child is already a root of its own
    // when its compute is worked out again.
    child->m_parent = nullptr;
    child->ComputeUpdate();
    if (record->children[place.entry].linkFlags & MODEL_LINK_EFFECT_CONSTANT) {
        const float none[4] = {};
        child->SetTint(CModel::MODEL_TINT_DEFAULT_TECHNIQUE, none, false);
    }
    record->children.DeleteUnordered(place.entry);
    // An empty record never stays in the list. HasLinkedChildren and DestroyLinkComponent depend
    // on this: the first counts records alone, the second takes an entry from the last record
    // without testing for one.
    if (!record->children.Count()) {
        delete record;
        records.Delete(place.record);
    }
    if (updateParent)
        parent->ComputeUpdate();
    // Gives back the reference LinkModel took for the entry. It may be the last one, so the child
    // must not be touched afterwards.
    child->Release();
}

// Unlinking needs a child and a link component (its lack is logged).
bool LinkCanUnlink(CModel* parent, const IModel* child) {
    if (!parent->m_linkc) {
        ModelLog(parent, LOG_SEVERITY_ERROR, "UnlinkModel called on CModel without LinkComponent");
        return false;
    }
    return child;
}

// Takes child from the parent it is linked to or waits for.
void LinkDetach(CModel* child) {
    // m_parent is set for linked and waiting children alike, and UnlinkModel sorts out which of
    // the two it is. A child without a parent is left as it is.
    if (child->m_parent && child->m_parent->m_linkc)
        child->m_parent->UnlinkModel(child);
}

// The smallest sphere holding the sphere (centre, radius) and another.
void LinkEncloseSphere(Vec3* centre, float* radius, const Vec3& otherCentre, float otherRadius) {
    const Vec3 towards = otherCentre - *centre;
    const float distance = MathLength(towards);
    // These two tests cover one sphere lying inside the other. They also catch a distance of zero,
    // so the division further down never sees it.
    if (distance + otherRadius <= *radius)
        return;
    if (distance + *radius <= otherRadius) {
        *centre = otherCentre;
        *radius = otherRadius;
        return;
    }
    // The new diameter spans both outer edges. With radius 1 at 0 and radius 2 at distance 4,
    // grown is (4 + 1 + 2) / 2 = 3.5 and the centre moves 2.5 towards the other, covering -1 to 6.
    const float grown = (distance + *radius + otherRadius) * 0.5f;
    *centre = *centre + towards * ((grown - *radius) / distance);
    *radius = grown;
}

}  // namespace

// The three link types allocate through MemAlloc and free through MemFree. The pairs must stay
// matched, since plain delete on these objects ends up here.
void* ModelLinkComponent::operator new(size_t bytes) { return LinkAllocate(bytes); }
void ModelLinkComponent::operator delete(void* memory) { MemFree(memory); }
void* ModelLinkRecord::operator new(size_t bytes) { return LinkAllocate(bytes); }
void ModelLinkRecord::operator delete(void* memory) { MemFree(memory); }
void* ModelDeferredLink::operator new(size_t bytes) { return LinkAllocate(bytes); }
void ModelDeferredLink::operator delete(void* memory) { MemFree(memory); }

// Asks about this model as a child, not about its own children. A link still waiting counts as
// linked.
bool CModel::IsLinked() const {
    return m_flags & (MODEL_FLAG_LINKED | MODEL_FLAG_DEFERRED_LINK);
}

bool CModel::HasLinkedChildren() const {
    return m_linkc && (m_linkc->m_records.Count() || m_linkc->m_deferredLinks);
}

bool CModel::HasDeferredLinks() const {
    return m_linkc && m_linkc->m_deferredLinks;
}

// Links at once when both sides are ready, otherwise stores a deferred link for
// ResolveDeferredLinks. The return value is the number of blit textures shared with the child, so
// 0 covers a refused link, a waiting one and a finished one that shares none.
uint32_t CModel::LinkModel(Token64 parentBone, IModel* childArg, Token64 childBone, uint32_t linkFlags,
                           const Transform* linkTransform) {
    ASSERTMSG(childArg, "childModelArg");
    if (!childArg)
        return 0;
    CModel* child = static_cast<CModel*>(childArg);
    ASSERTMSG(child != this, "childModel != this");
    // A child above its new parent would make the tree a ring.
    if (LinkIsSelfOrAncestor(this, child)) {
        ModelLog(this, LOG_SEVERITY_ERROR, "Can't link child '%S' to parent bone '%s', the child holds the parent",
                 LinkChildName(child).text, LinkTokenText(parentBone).text);
        return 0;
    }
    ASSERTMSG(!(child->m_flags & MODEL_FLAG_DEFERRED_LINK || child->m_flags & MODEL_FLAG_LINKED),
              "!(childModel->m_flags & MODEL_FLAG_DEFERRED_LINK || childModel->m_flags & MODEL_FLAG_LINKED)");
    Transform identity;
    MathTransformIdentity(&identity);
    const Transform& link = linkTransform ? *linkTransform : identity;
    ModelLinkComponent* linkc = LinkEnsureComponent(this);
    if (!LinkParentReady(*this) || !LinkChildReady(*child)) {
        if (!IsLinked())
            AddToAnimatedList();
        // A child already waiting on this parent keeps its single block, so no second reference is
        // taken and the list never holds it twice.
        if (ModelDeferredLink* waiting = LinkFindDeferred(*this, child)) {
            waiting->parentBone = parentBone;
            waiting->childBone = childBone;
            waiting->linkFlags = linkFlags;
            return 0;
        }
        LinkDetach(child);
        // New blocks go to the front, so ResolveDeferredLinks meets the newest link first. The
        // link transform is copied into the block because the caller's may be gone by the time the
        // link is made.
        linkc->m_deferredLinks =
            new ModelDeferredLink{parentBone, childBone, linkFlags, child, link, linkc->m_deferredLinks};
        child->AddRef();
        child->m_flags |= MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = this;
        child->SetParentHidden(LinkHidesChildren(*this));
        return 0;
    }
    // Worked out once here and stored in the entry; PlaceChild reuses it at every placement
    // without going back to the geometry files.
    const Transform actionOffset = LinkActionOffset(*this, parentBone);
    LinkDetach(child);
    int32_t bone = GetBoneIndex(parentBone);
    if (bone < 0) {
        ModelLog(this, LOG_SEVERITY_ERROR,
                 "Can't link child '%S' to parent bone '%s', there's no bone with that name. Linking to root instead",
                 LinkChildName(child).text, LinkTokenText(parentBone).text);
        bone = 0;
    }
    ModelLinkRecord* record = nullptr;
    // Each bone has at most one record, shared by all children on it, so PlaceLinkedChildren needs
    // to fetch the bone's matrix just once per record.
    for (ModelLinkRecord* candidate : linkc->m_records) {
        if (candidate->bone == bone)
            record = candidate;
    }
    if (!record) {
        record = new ModelLinkRecord;
        record->bone = bone;
        record->children.SetGrowSize(LINK_CHILDREN_GROW);
        linkc->m_records.Add(record);
    }
    // -1 means no child bone. With a token set, it also means not found yet, and PlaceChild tries
    // the lookup again.
    const int32_t childIndex = childBone ? child->GetBoneIndex(childBone) : -1;
    record->children.Add({child, childIndex, childBone, actionOffset, link, linkFlags});
    child->AddRef();
    child->m_flags |= MODEL_FLAG_LINKED;
    child->m_parent = this;
    // Runs after the entry is added and m_parent is set, so the compute update sees the child as
    // part of this tree.
    ComputeUpdate();
    child->SetParentAudio(m_flags & MODEL_FLAG_AUDIO);
    if (m_scene)
        child->SetScene(m_scene);
    Transform boneWorld;
    // Top() is the entry added above. Without a world pose the placement is skipped here and left
    // to PlaceLinkedChildren.
    if (LinkBoneWorld(*this, bone, &boneWorld))
        PlaceChild(record->children.Top(), boneWorld);
    child->SetParentHidden(LinkHidesChildren(*this));
    // Attached to the effect component, the child takes the overrides it
    // passes on.
    if (m_effectc && (linkFlags & MODEL_LINK_EFFECT_COMPONENT))
        ModelApplyMaterialOverrides(this, child);
    if (m_effectc && (linkFlags & MODEL_LINK_EFFECT_CONSTANT))
        m_effectc->ApplyTint(child);
    if (m_effectc && (linkFlags & MODEL_LINK_COLOR))
        child->SetColor(m_color, true);
    return linkFlags & MODEL_LINK_BLIT_TEXTURES ? LinkShareBlitTextures(*this, child) : 0;
}

void CModel::UnlinkModel(IModel* childArg) {
    if (!LinkCanUnlink(this, childArg))
        return;
    CModel* child = static_cast<CModel*>(childArg);
    LinkEntryPlace place;
    // A waiting child has no entry in the records, so the search is skipped for it. If neither
    // place holds the child, nothing is changed.
    if (!(child->m_flags & MODEL_FLAG_DEFERRED_LINK) && LinkFindEntry(*this, child, &place)) {
        LinkRemoveEntry(this, place, true);
        return;
    }
    LinkRemoveDeferred(this, child);
}

void CModel::UnlinkModelFromBone(Token64 parentBone, IModel* childArg) {
    if (!LinkCanUnlink(this, childArg))
        return;
    CModel* child = static_cast<CModel*>(childArg);
    if (child->m_flags & MODEL_FLAG_DEFERRED_LINK) {
        LinkRemoveDeferred(this, child);
        return;
    }
    const int32_t bone = GetBoneIndex(parentBone);
    if (bone < 0) {
        ModelLog(this, LOG_SEVERITY_ERROR, "Can't unlink child '%S' from parent bone '%s', there's no bone with that name.",
                 LinkChildName(child).text, LinkTokenText(parentBone).text);
        // LinkModel puts a child on bone 0 when the name isn't found, so the same unknown name
        // must still unlink it. UnlinkModel searches every record instead of one bone.
        UnlinkModel(child);
        return;
    }
    const TFArray<ModelLinkRecord*>& records = m_linkc->m_records;
    for (uint32_t r = 0; r < records.Count(); ++r) {
        if (records[r]->bone != bone)
            continue;
        const TFArray<ModelLinkChild>& children = records[r]->children;
        for (uint32_t i = 0; i < children.Count(); ++i) {
            if (children[i].child == child) {
                LinkRemoveEntry(this, {r, i}, true);
                return;
            }
        }
    }
    // The child isn't on the named bone but may be on another, so the whole tree of records is
    // tried.
    UnlinkModel(child);
}

void CModel::SetLinkTransform(const Transform& transform) {
    ASSERTMSG(m_parent, "m_parent");
    if (!m_parent)
        return;
    ASSERTMSG(m_parent->m_linkc, "m_parent->m_linkc");
    if (!m_parent->m_linkc)
        return;
    // A finished link is placed again immediately if the parent has a pose. A waiting one only has
    // its stored transform replaced, which LinkModel receives when the link is resolved.
    if (m_flags & MODEL_FLAG_LINKED) {
        LinkEntryPlace place;
        if (!LinkFindEntry(*m_parent, this, &place)) {
            ASSERTMSG(false, "CModel::SetLinkTransform cannot find linked 'this' model in parent model link records");
            return;
        }
        ModelLinkRecord* record = m_parent->m_linkc->m_records[place.record];
        ModelLinkChild* entry = &record->children[place.entry];
        entry->linkTransform = transform;
        Transform boneWorld;
        if (LinkBoneWorld(*m_parent, record->bone, &boneWorld))
            m_parent->PlaceChild(entry, boneWorld);
        return;
    }
    ModelDeferredLink* waiting = LinkFindDeferred(*m_parent, this);
    ASSERTMSG(waiting, "deferredLinkPtr");
    if (waiting)
        waiting->linkTransform = transform;
}

void CModel::PlaceLinkedChildren() {
    // Without the valid flag the world pose can't be trusted to match the parent's present state,
    // so children keep their last placement.
    if (!m_linkc || !(m_flags & MODEL_FLAG_WORLD_POSE_VALID))
        return;
    for (ModelLinkRecord* record : m_linkc->m_records) {
        Transform boneWorld;
        if (!LinkBoneWorld(*this, record->bone, &boneWorld))
            continue;
        for (ModelLinkChild& entry : record->children)
            PlaceChild(&entry, boneWorld);
    }
}

// Builds the child's transform so that the first factor of each product applies first: inverse
// rest of the child bone, link transform, action offset, then the kept part of the parent bone.
// Undoing the child bone's rest matrix first is what brings that bone, rather than the child's
// origin, onto the parent bone.
void CModel::PlaceChild(ModelLinkChild* entry, const Transform& parentBone) {
    Transform offsetLink;
    MathTransformMultiply(&offsetLink, entry->linkTransform, entry->actionOffset);
    Transform placed;
    MathTransformMultiply(&placed, offsetLink, LinkParentPart(parentBone, entry->linkFlags));
    CModel* child = entry->child;
    if (child->m_skeleton) {
        // A token that names no bone is looked up again at the next placement.
        if (entry->childBoneToken && entry->childBone == -1)
            entry->childBone = child->GetBoneIndex(entry->childBoneToken);
        if (entry->childBone >= 0 && uint32_t(entry->childBone) < child->GetBoneCount()) {
            const Transform rest = LinkChildInverseRest(*child, entry->childBone,
                                                        entry->linkFlags & MODEL_LINK_NO_CHILD_BONE_SCALE);
            Transform onBone;
            MathTransformMultiply(&onBone, rest, placed);
            placed = onBone;
        }
    }
    child->SetCoreTransform(placed);
    child->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
}

void CModel::ResolveDeferredLinks() {
    if (!m_linkc || !LinkParentReady(*this))
        return;
    // The cursor moves on only past children that aren't ready. After an unhook it already points
    // at the next block.
    for (ModelDeferredLink** at = &m_linkc->m_deferredLinks; *at;) {
        ModelDeferredLink* block = *at;
        CModel* child = block->child;
        if (!LinkChildReady(*child)) {
            at = &block->next;
            continue;
        }
        *at = block->next;
        // The waiting state is cleared first, so LinkModel sees a free child: its assert on the
        // flags holds and LinkDetach finds nothing to undo.
        child->m_flags &= ~MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = nullptr;
        LinkModel(block->parentBone, child, block->childBone, block->linkFlags, &block->linkTransform);
        // The waiting link's reference is dropped after LinkModel has taken its own, so the child
        // can't be destroyed in between. The block goes last because LinkModel reads the link
        // transform from inside it.
        child->Release();
        delete block;
    }
}

void CModel::AdvanceLinkedChildren(float dt, float scaled) {
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) {
        // Children get either the raw or the scaled step by link flag. With dt 0.1 and scaled
        // 0.05, a child flagged for unscaled time advances by 0.1 and the others by 0.05.
        entry.child->AdvanceAnimation(entry.linkFlags & MODEL_LINK_UNSCALED_TIME ? dt : scaled, false);
    });
}

void CModel::AnimateLinkedChildren() {
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord& record, ModelLinkChild& entry) {
        CModel* child = entry.child;
        // The extra reference keeps the child alive until its visibility is restored, even if
        // something during Animate drops the link.
        child->AddRef();
        const bool visible = child->IsVisible();
        // For the length of Animate, the child's visibility follows whether its parent bone is
        // enabled; its own setting is put back afterwards.
        child->SetVisible(IsBoneEnabled(uint32_t(record.bone)));
        child->Animate();
        child->SetVisible(visible);
        child->Release();
    });
}

bool CModel::AnyLinkedChildAnimating() const {
    bool animating = false;
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) {
        // Once one child is found animating, the rest are still visited but no longer asked.
        animating = animating || entry.child->IsAnimating();
    });
    return animating;
}

void CModel::RefreshLinkedChildren() {
    if (!m_linkc)
        return;
    const bool hidden = LinkHidesChildren(*this);
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) { entry.child->SetParentHidden(hidden); });
    PlaceLinkedChildren();
}

void CModel::DestroyLinkComponent() {
    if (!m_linkc)
        return;
    // Each call removes the head block, since the search for its child starts there, so the loop
    // ends with an empty list.
    while (ModelDeferredLink* block = m_linkc->m_deferredLinks)
        LinkRemoveDeferred(this, block->child);
    TFArray<ModelLinkRecord*>& records = m_linkc->m_records;
    while (records.Count()) {
        const uint32_t last = records.Count() - 1;
        // Taking the last entry of the last record avoids moving others. The record disappears
        // with its final entry, which ends the loop. The parent's compute isn't updated, as the
        // parent is going away.
        LinkRemoveEntry(this, {last, records[last]->children.Count() - 1}, false);
    }
    delete m_linkc;
    m_linkc = nullptr;
}

void CModel::SetParentHidden(bool hidden) {
    // An unchanged state stops here, so the walk down the tree ends early. It also makes the
    // toggle below correct, as the flag is known to differ.
    if (bool(m_flags & MODEL_FLAG_PARENT_HIDDEN) == hidden)
        return;
    m_flags ^= MODEL_FLAG_PARENT_HIDDEN;
    AddToAppearanceList();
    // Before loading is finalized the children are hidden whatever this flag says, so there is
    // nothing to pass on. RefreshLinkedChildren works out their state afresh from both conditions.
    if (!IsLoadFinalized())
        return;
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) { entry.child->SetParentHidden(hidden); });
}

// found tells whether centre and radius already hold a sphere. If not, the first child's sphere is
// taken as it is, because merging with unset values would give a wrong bound; later children
// enlarge it. The result stays false only when there was no sphere and no child.
bool CModel::MergeLinkedChildSpheres(Vec3* centre, float* radius, bool found) const {
    ModelLinkForEachEntry(*this, [&](ModelLinkRecord&, ModelLinkChild& entry) {
        const CModel* child = entry.child;
        Vec3 childCentre;
        float childRadius;
        child->GetTreeSphere(&childCentre, &childRadius);
        if (found) {
            LinkEncloseSphere(centre, radius, childCentre, childRadius);
            return;
        }
        *centre = childCentre;
        *radius = childRadius;
        found = true;
    });
    return found;
}

void ModelLinkShareCompute(CModel* root, CIGrCompute* compute) {
    ModelLinkForEachEntry(*root, [&](ModelLinkRecord&, ModelLinkChild& entry) {
        CModel* child = entry.child;
        ASSERTMSG(child->m_flags & MODEL_FLAG_LINKED && child->m_model,
                  "childModel->m_flags & MODEL_FLAG_LINKED && childModel->m_model");
        if (!child->m_model)
            return;
        // A child that ran its own compute gives it up and leaves its animate list, since it now
        // uses the one passed down from the root.
        if (child->m_flags & MODEL_FLAG_COMPUTE) {
            child->m_flags &= ~MODEL_FLAG_COMPUTE;
            child->m_animateLink.Unlink();
        }
        GrModelSetCompute(child->m_model, compute);
        // Goes on to the child's own children, so the whole tree below root gets the same compute.
        // The recursion ends because LinkModel refuses links that would form a ring.
        ModelLinkShareCompute(child, compute);
    });
}

}  // namespace NModel
