// Chunk "prp2" of a map description's props: the plain props, then the
// animated ones, then the instance groups, with broadphase identifiers 1,
// 2, ... in that order, and the static broadphase of their boxes. A prop's
// ground rectangle is its position plus and minus its radius; a group's
// box holds its own and its members' positions, grown by the radius.

#include "Apps/MapPack/MapPackInt.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Prop/PrApi.h"

#include <algorithm>
#include <cstring>

using NPackFile::CRecordHeap;
using MapPropNs::PackMapProp;
using MapPropNs::PackMapPropConstant;
using MapPropNs::PackMapPropObj;
using MapPropNs::PackMapPropObjAnimSeq;
using MapPropNs::PackMapPropObjInstance;
using MapPropNs::PackMapPropObjTool;
using MapPropNs::PackMapPropTransform;
using MapPropNs::PackPropFloat3;

namespace {

PackPropFloat3 MpkPropFloat3(const Vec3& value) {
    return {value.x, value.y, value.z};
}

// Works in x and y only; height plays no part in the ground rectangle.
BroadphaseRect MpkPropRect(const SMapPackProp& prop) {
    const Vec3& p = prop.placement.position;
    return {p.x - prop.radius, p.y - prop.radius, p.x + prop.radius, p.y + prop.radius};
}

// The box that goes into the broadphase. For a group it starts as a point at the group's own
// position, so a group without members gets the same box as a plain prop. The radius is added
// once, around the whole: a head at (0, 0), a member at (10, -4) and radius 2 give x from -2 to 12
// and y from -6 to 2.
BroadphaseRect MpkPropBox(const SMapPackProp& prop) {
    if (!prop.group)
        return MpkPropRect(prop);
    const Vec3& head = prop.placement.position;
    BroadphaseRect box = {head.x, head.y, head.x, head.y};
    for (const SMapPackPropMember& member : prop.members) {
        const Vec3& p = member.placement.position;
        box = {std::min(box.minX, p.x), std::min(box.minY, p.y), std::max(box.maxX, p.x), std::max(box.maxY, p.y)};
    }
    return {box.minX - prop.radius, box.minY - prop.radius, box.maxX + prop.radius, box.maxY + prop.radius};
}

// The record head every kind of prop starts with.
void MpkPropHead(const SMapPackProp& prop, uint16_t broadId, CRecordHeap* heap, PackMapPropObj* record) {
    record->filename.Set(MapPackWideDup(heap, prop.model));
    auto* textures = MpkNew<NPackFile::TPackPtr<char16_t>>(heap, prop.textures.size());
    for (size_t i = 0; i < prop.textures.size(); ++i)
        textures[i].Set(MapPackWideDup(heap, prop.textures[i]));
    record->blitTextures.Set(textures, uint32_t(prop.textures.size()));
    auto* constants = MpkNew<PackMapPropConstant>(heap, prop.constants.size());
    for (size_t i = 0; i < prop.constants.size(); ++i) {
        constants[i].token = prop.constants[i].token;
        // The size is that of the record's field, so the description's value must hold at least as
        // many bytes; the color below follows the same rule.
        MemCopy(constants[i].constant, prop.constants[i].value, sizeof(constants[i].constant));
        constants[i].submodel = prop.constants[i].submodel;
    }
    record->constants.Set(constants, uint32_t(prop.constants.size()));
    record->guid = prop.guid;
    record->permutation = prop.permutation;
    // For a group too this is the rectangle around its own position. The larger box that holds the
    // members goes to the broadphase alone.
    const BroadphaseRect rect = MpkPropRect(prop);
    record->bounds = {rect.minX, rect.minY, rect.maxX, rect.maxY};
    record->position = MpkPropFloat3(prop.placement.position);
    record->rotation = MpkPropFloat3(prop.placement.rotation);
    MemCopy(record->color, prop.color, sizeof(record->color));
    record->scale = prop.placement.scale;
    record->lod1 = prop.lod[0];
    record->lod2 = prop.lod[1];
    record->flags = prop.flags;
    record->broadId = broadId;
    record->bucketId = prop.bucket;
    record->byte = prop.shade;
    record->sortLayer = prop.sortLayer;
}

// Fills two parallel arrays: transform i and guid i belong to the same member, so both must keep
// the members' order and count.
void MpkPropMembers(const SMapPackProp& prop, CRecordHeap* heap, PackMapPropObjInstance* record) {
    auto* transforms = MpkNew<PackMapPropTransform>(heap, prop.members.size());
    auto* guids = MpkNew<uint64_t>(heap, prop.members.size());
    for (size_t i = 0; i < prop.members.size(); ++i) {
        const SMapPackPlacement& placement = prop.members[i].placement;
        transforms[i] = {MpkPropFloat3(placement.position), MpkPropFloat3(placement.rotation), placement.scale};
        // The heap does not align records: the guid goes in byte by byte.
        std::memcpy(&guids[i], &prop.members[i].guid, sizeof(uint64_t));
    }
    record->transforms.Set(transforms, uint32_t(prop.members.size()));
    record->origGuidArray.Set(guids, uint32_t(prop.members.size()));
}

void MpkPropTools(const SMapPackProps& props, CRecordHeap* heap, PackMapProp* root) {
    auto* tools = MpkNew<PackMapPropObjTool>(heap, props.tools.size());
    for (size_t i = 0; i < props.tools.size(); ++i) {
        const SMapPackPropTool& tool = props.tools[i];
        tools[i].guid = tool.guid;
        tools[i].layerMask = tool.layerMask;
        tools[i].glomType = tool.glomType;
        auto* children = MpkNew<uint64_t>(heap, tool.children.size());
        // A byte copy, as with the members' guids, so the 64-bit values are not assigned through a
        // pointer that may be unaligned.
        MemCopy(children, tool.children.data(), tool.children.size() * sizeof(uint64_t));
        tools[i].children.Set(children, uint32_t(tool.children.size()));
    }
    root->propToolArray.Set(tools, uint32_t(props.tools.size()));
}

// Gives the shared head of any prop record. For a plain prop the record is the head itself, and
// overload resolution prefers this function to the template; other kinds reach the head through
// base.
PackMapPropObj* MpkPropHeadOf(PackMapPropObj* record) {
    return record;
}
template <class TRecord>
PackMapPropObj* MpkPropHeadOf(TRecord* record) {
    return &record->base;
}

// Indexes the lists in MapPackBuildProps; the last enumerator is their number, so a new kind goes
// before it.
enum MpkPropKind : unsigned { MPK_PROP_PLAIN, MPK_PROP_ANIMATED, MPK_PROP_GROUP, MPK_PROP_KINDS };

// The group test comes first: a group that also has an animation sequence is stored as a group,
// and its sequence is not written.
MpkPropKind MpkPropKindOf(const SMapPackProp& prop) {
    return prop.group ? MPK_PROP_GROUP : prop.animSequence ? MPK_PROP_ANIMATED : MPK_PROP_PLAIN;
}

// The records of one kind: each prop's head with the next identifier (its
// box appended to boxes), then what the kind adds.
template <class TRecord, class TFill>
void MpkPropRecords(const std::vector<const SMapPackProp*>& props, CRecordHeap* heap, std::vector<BroadphaseRect>* boxes,
                    NPackFile::TPackArray<TRecord>* array, TFill fill) {
    auto* records = MpkNew<TRecord>(heap, props.size());
    for (size_t i = 0; i < props.size(); ++i) {
        // The box is appended before the head is filled, because the new size is the identifier.
        // With three plain props stored, the first animated one makes the size 4 and gets
        // identifier 4.
        boxes->push_back(MpkPropBox(*props[i]));
        MpkPropHead(*props[i], uint16_t(boxes->size()), heap, MpkPropHeadOf(&records[i]));
        // Runs after the head is complete and adds the fields of the kind.
        fill(*props[i], &records[i]);
    }
    array->Set(records, uint32_t(props.size()));
}

}  // namespace

// Sorts the props by kind, writes the three record arrays, then the tools and the broadphase.
// Returns null when there are too many props.
void* MapPackBuildProps(const SMapPackDesc& desc, CRecordHeap* heap) {
    // Identifiers run from 1 to the number of props, so this keeps the highest one below the
    // limit. It is checked before anything is allocated.
    if (desc.props.props.size() >= MapPropNs::PROP_BROAD_ID_LIMIT)
        return nullptr;
    // Holds pointers into the description's vector, which is const here and so stays in place.
    // Within a kind the description's order is kept.
    std::vector<const SMapPackProp*> byKind[MPK_PROP_KINDS];
    for (const SMapPackProp& prop : desc.props.props)
        byKind[MpkPropKindOf(prop)].push_back(&prop);
    auto* root = MpkNew<PackMapProp>(heap, 1);
    std::vector<BroadphaseRect> boxes;
    // The three calls share boxes, and their order decides the identifiers: swapping them would
    // renumber the props. Two plain props, one animated and one group get 1 and 2, 3, and 4.
    MpkPropRecords<PackMapPropObj>(byKind[MPK_PROP_PLAIN], heap, &boxes, &root->propArray,
                                   [](const SMapPackProp&, PackMapPropObj*) {});
    MpkPropRecords<PackMapPropObjAnimSeq>(
        byKind[MPK_PROP_ANIMATED], heap, &boxes, &root->propAnimArray,
        [](const SMapPackProp& prop, PackMapPropObjAnimSeq* record) { record->animSequence = prop.animSequence; });
    MpkPropRecords<PackMapPropObjInstance>(
        byKind[MPK_PROP_GROUP], heap, &boxes, &root->propInstanceArray,
        [heap](const SMapPackProp& prop, PackMapPropObjInstance* record) { MpkPropMembers(prop, heap, record); });
    MpkPropTools(desc.props, heap, root);
    MapPackBroadphaseBlob(boxes, heap, &root->broadPhase.broadphaseData);
    // The first identifier not in use: four props give 5, and a map without props gives 1.
    root->nextBroadId = uint32_t(boxes.size() + 1);
    return root;
}

// Builds a static broadphase from the boxes and stores its saved bytes in blob. The boxes are
// known by position alone, so the caller must number its records the same way.
void MapPackBroadphaseBlob(const std::vector<BroadphaseRect>& boxes, CRecordHeap* heap,
                           NPackFile::TPackArray<uint8_t>* blob) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    // Box 0 gets identifier 1, matching MpkPropRecords, where the size after appending is the
    // identifier.
    for (size_t i = 0; i < boxes.size(); ++i)
        batch->AddBox(uint32_t(i + 1), boxes[i]);
    // The boxes are added through the batch, so it is committed before the broadphase is saved.
    batch->Commit();
    TFArray<uint8_t> saved;
    broadphase->Save(saved);
    // The saved bytes lie in an array of their own, so the broadphase can go before they are
    // copied to the heap.
    broadphase->Destroy();
    auto* bytes = MpkNew<uint8_t>(heap, saved.Count());
    MemCopy(bytes, saved.Ptr(), saved.Count());
    blob->Set(bytes, saved.Count());
}
