#include "Engine/Map/Prop/PrBuild.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

using MapPropNs::PackMapProp;
using MapPropNs::PackMapPropObj;
using MapPropNs::PackMapPropObjAnimSeq;
using MapPropNs::PackMapPropObjInstance;
using MapPropNs::PackMapPropObjTool;
using MapPropNs::PackMapPropTransform;
using NPackFile::CRecordHeap;

namespace {

// Glom types 0 and 1 keep their children.
constexpr uint8_t PR_BUILD_GLOM_KEEPS = 1;

// The props that share one instance bucket: the first is the group's head,
// the others its members.
struct PrBuildBucket {
    const PackMapPropObj* head = nullptr;
    std::vector<PackMapPropTransform> transforms;
    std::vector<uint64_t> ids;
};

// count zeroed records in the heap (one at least, so that an empty array
// has an address); null when the heap is full.
template <class T>
T* PrBuildNew(CRecordHeap* heap, size_t count) {
    const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
    void* memory = bytes < (1u << 31) ? heap->Alloc(unsigned(bytes)) : nullptr;
    if (memory)
        std::memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

template <class T>
bool PrBuildSetArray(CRecordHeap* heap, NPackFile::TPackArray<T>* field, const T* data, size_t count) {
    T* copy = PrBuildNew<T>(heap, count);
    if (!copy)
        return false;
    if (count)
        std::memcpy(copy, data, count * sizeof(T));
    field->Set(copy, uint32_t(count));
    return true;
}

// A copy of a stored prop record whose texts and arrays live in the heap
// (pointer fields are relative to their own place, so the bytes alone
// would point elsewhere).
bool PrBuildCopyObj(CRecordHeap* heap, const PackMapPropObj& source, PackMapPropObj* out) {
    std::memcpy(out, &source, sizeof(PackMapPropObj));
    out->filename.Set(heap->StrDup(source.filename.Get()));
    const uint32_t blitCount = source.blitTextures.Count();
    auto* blits = PrBuildNew<NPackFile::TPackPtr<char16_t>>(heap, blitCount);
    if (!blits)
        return false;
    for (uint32_t i = 0; i < blitCount; ++i)
        blits[i].Set(heap->StrDup(source.blitTextures.Data()[i].Get()));
    out->blitTextures.Set(blits, blitCount);
    return PrBuildSetArray(heap, &out->constants, source.constants.Data(), source.constants.Count());
}

std::unordered_set<uint64_t> PrBuildGlomChildren(const PackMapProp& chunk) {
    std::unordered_set<uint64_t> children;
    const PackMapPropObjTool* tools = chunk.propToolArray.Data();
    for (uint32_t i = 0; i < chunk.propToolArray.Count(); ++i) {
        const uint64_t guid = tools[i].guid;
        if (tools[i].glomType > PR_BUILD_GLOM_KEEPS)
            children.insert(guid);
    }
    return children;
}

BroadphaseRect PrBuildRect(const PackMapPropObj& prop) {
    return {prop.bounds.x0, prop.bounds.y0, prop.bounds.x1, prop.bounds.y1};
}

bool PrBuildRectIsUsable(const BroadphaseRect& rect) {
    return MathRectIsValid(rect) && std::isfinite(rect.minX) && std::isfinite(rect.minY) &&
           std::isfinite(rect.maxX) && std::isfinite(rect.maxY);
}

// The ground the group covers: its head's and members' positions, widened
// by half the head's bounds on each side. Not a number when a member's
// position is none.
BroadphaseRect PrBuildGroupBox(const PrBuildBucket& bucket) {
    const PackMapPropObj& head = *bucket.head;
    BroadphaseRect box = {head.position.x, head.position.y, head.position.x, head.position.y};
    for (const PackMapPropTransform& member : bucket.transforms) {
        if (!std::isfinite(member.position.x) || !std::isfinite(member.position.y))
            return {NAN, NAN, NAN, NAN};  // unusable, as the caller finds
        box.minX = std::min(box.minX, member.position.x);
        box.minY = std::min(box.minY, member.position.y);
        box.maxX = std::max(box.maxX, member.position.x);
        box.maxY = std::max(box.maxY, member.position.y);
    }
    const float halfWidth = (head.bounds.x1 - head.bounds.x0) * 0.5f;
    const float halfHeight = (head.bounds.y1 - head.bounds.y0) * 0.5f;
    return {box.minX - halfWidth, box.minY - halfHeight, box.maxX + halfWidth, box.maxY + halfHeight};
}

// One build of the chunk: the output records in a scratch heap and the
// broadphase being changed to match.
class CPrBuild {
public:
    CPrBuild(const PackMapProp& source, bool packing, MapPropNs::CMapIdRemaper* remapper)
        : m_source(source), m_packing(packing), m_remapper(remapper) {}
    ~CPrBuild() {
        if (m_broadphase)
            m_broadphase->Destroy();
    }
    CPrBuild(const CPrBuild&) = delete;
    CPrBuild& operator=(const CPrBuild&) = delete;

    // False, with an Error line, when the output cannot be made.
    bool Run();
    const PackMapProp* Output() const { return m_output; }

private:
    bool CopyAnimations();
    void SortProps();
    void Pack(const PackMapPropObj& prop);
    bool WriteGroups();
    void AddGroupBox(const PackMapPropObj& head, const BroadphaseRect& box, std::unordered_set<uint32_t>* added);
    bool WriteBroadphase();
    void RemoveDroppedBoxes();

    const PackMapProp& m_source;
    const bool m_packing;
    MapPropNs::CMapIdRemaper* m_remapper;
    CRecordHeap m_heap;
    PackMapProp* m_output = nullptr;
    PackMapPropObj* m_props = nullptr;
    uint32_t m_propCount = 0;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseBatch* m_batch = nullptr;
    std::unordered_set<uint64_t> m_glomChildren;
    // Broadphase ids of the props that stay (with the animated ones) and of
    // those that go or join groups.
    std::unordered_set<uint32_t> m_kept;
    std::unordered_set<uint32_t> m_dropped;
    // Bucket value to bucket index.
    TDictionary<uint16_t, uint32_t> m_bucketIndex;
    std::vector<PrBuildBucket> m_buckets;
};

bool CPrBuild::Run() {
    m_output = PrBuildNew<PackMapProp>(&m_heap, 1);
    m_props = PrBuildNew<PackMapPropObj>(&m_heap, m_source.propArray.Count());
    if (!m_output || !m_props || !CopyAnimations()) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop build: the props do not fit the record heap.");
        return false;
    }
    m_output->nextBroadId = m_source.nextBroadId;
    m_glomChildren = PrBuildGlomChildren(m_source);
    const auto& blob = m_source.broadPhase.broadphaseData;
    m_broadphase = BroadphaseCreateDynamicFromData(blob.Count(), blob.Data());
    m_batch = m_broadphase->CreateBatch();
    SortProps();
    if (!WriteGroups())
        return false;
    return WriteBroadphase();
}

bool CPrBuild::CopyAnimations() {
    const uint32_t count = m_source.propAnimArray.Count();
    auto* animations = PrBuildNew<PackMapPropObjAnimSeq>(&m_heap, count);
    if (!animations)
        return false;
    const PackMapPropObjAnimSeq* source = m_source.propAnimArray.Data();
    for (uint32_t i = 0; i < count; ++i) {
        if (!PrBuildCopyObj(&m_heap, source[i].base, &animations[i].base))
            return false;
        animations[i].animSequence = source[i].animSequence;
        m_kept.insert(source[i].base.broadId);
    }
    m_output->propAnimArray.Set(animations, count);
    return true;
}

// The boxes of the props that went or joined groups, each once, unless a
// prop that stays shares its id.
void CPrBuild::RemoveDroppedBoxes() {
    for (uint32_t broadId : m_dropped) {
        if (!m_kept.count(broadId) && m_broadphase->IsBoxValid(broadId))
            m_batch->RemoveBox(broadId);
    }
}

// Props outside buckets stay props unless they are glom children; the
// others go into their buckets.
void CPrBuild::SortProps() {
    const PackMapPropObj* props = m_source.propArray.Data();
    for (uint32_t i = 0; i < m_source.propArray.Count(); ++i) {
        const PackMapPropObj& prop = props[i];
        const uint64_t guid = prop.guid;
        if (m_packing && prop.bucketId != MapPropNs::PROP_BUCKET_NONE) {
            Pack(prop);
        } else if (m_glomChildren.count(guid)) {
            m_dropped.insert(prop.broadId);
        } else if (PrBuildCopyObj(&m_heap, prop, &m_props[m_propCount])) {
            m_kept.insert(prop.broadId);
            ++m_propCount;
        }
    }
    m_output->propArray.Set(m_props, m_propCount);
    RemoveDroppedBoxes();
}

void CPrBuild::Pack(const PackMapPropObj& prop) {
    const uint16_t bucketId = prop.bucketId;
    const uint64_t guid = prop.guid;
    m_dropped.insert(prop.broadId);
    if (const uint32_t* index = m_bucketIndex.Find(bucketId)) {
        PrBuildBucket& bucket = m_buckets[*index];
        bucket.ids.push_back(guid);
        bucket.transforms.push_back({prop.position, prop.rotation, prop.scale});
        m_remapper->Add(guid, bucket.head->guid);
        return;
    }
    m_bucketIndex.Set(bucketId, uint32_t(m_buckets.size()));
    m_buckets.push_back({&prop, {}, {}});
}

// One instance record per bucket, in the bucket table's slot order, and
// the group's box in the broadphase under the head's identifier.
bool CPrBuild::WriteGroups() {
    auto* groups = PrBuildNew<PackMapPropObjInstance>(&m_heap, m_buckets.size());
    if (!groups) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop build: the groups do not fit the record heap.");
        return false;
    }
    std::unordered_set<uint32_t> added;
    uint32_t count = 0;
    for (unsigned slot = 0; slot < m_bucketIndex.Capacity(); ++slot) {
        if (!m_bucketIndex.IsUsed(slot))
            continue;
        const PrBuildBucket& bucket = m_buckets[m_bucketIndex.ValueAt(slot)];
        const PackMapPropObj& head = *bucket.head;
        const BroadphaseRect box = PrBuildGroupBox(bucket);
        if (!PrBuildRectIsUsable(PrBuildRect(head)) || !PrBuildRectIsUsable(box)) {
            LogMsg(LOG_SEVERITY_ERROR, "Prop build: prop %llu heads a group with invalid bounds.",
                   static_cast<unsigned long long>(head.guid));
            return false;
        }
        PackMapPropObjInstance& group = groups[count++];
        if (!PrBuildCopyObj(&m_heap, head, &group.base) ||
            !PrBuildSetArray(&m_heap, &group.transforms, bucket.transforms.data(), bucket.transforms.size()) ||
            !PrBuildSetArray(&m_heap, &group.origGuidArray, bucket.ids.data(), bucket.ids.size())) {
            LogMsg(LOG_SEVERITY_ERROR, "Prop build: the groups do not fit the record heap.");
            return false;
        }
        AddGroupBox(head, box, &added);
    }
    m_output->propInstanceArray.Set(groups, count);
    return true;
}

// The group's box under its head's identifier, unless a kept prop or an
// earlier group holds that identifier.
void CPrBuild::AddGroupBox(const PackMapPropObj& head, const BroadphaseRect& box, std::unordered_set<uint32_t>* added) {
    const uint32_t broadId = head.broadId;
    const bool live = m_broadphase->IsBoxValid(broadId) && !m_dropped.count(broadId);
    if (!broadId || live || m_kept.count(broadId) || !added->insert(broadId).second) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop build: the broadphase id %u of group %llu is taken; the group has no box.",
               broadId, static_cast<unsigned long long>(head.guid));
        return;
    }
    m_batch->AddBox(broadId, box);
}

bool CPrBuild::WriteBroadphase() {
    m_batch->Commit();
    m_batch = nullptr;
    TFArray<uint8_t> bytes;
    m_broadphase->Save(bytes);
    if (!PrBuildSetArray(&m_heap, &m_output->broadPhase.broadphaseData, bytes.Ptr(), bytes.Count())) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop build: the broadphase does not fit the record heap.");
        return false;
    }
    return true;
}

}  // namespace

uint32_t PropBuildInstances(MapBuildState* state, IPackFile* source, IPackFile* target) {
    if (state->mode == MAP_BUILD_MODE_SKIP)
        return 0;
    auto remapper = std::make_unique<MapPropNs::CMapIdRemaper>();
    const bool packing = state->buildFlags & MAP_BUILD_FLAG_INSTANCES;
    const auto* chunk = static_cast<const PackMapProp*>(PackFileLockChunkChecked(
        source, MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::PROP_CHUNK_VERSION, MapPropNs::g_packMapPropDef));
    if (!chunk) {
        state->remapper = std::move(remapper);
        return 1;
    }
    CPrBuild build(*chunk, packing, remapper.get());
    bool built = build.Run();
    if (built && !target->WriteChunk(MapPropNs::PROP_CHUNK_FOURCC, MapPropNs::PROP_CHUNK_VERSION,
                                     MapPropNs::g_packMapPropDef, build.Output())) {
        LogMsg(LOG_SEVERITY_ERROR, "Prop build: the built props could not be written.");
        built = false;
    }
    source->UnlockChunk(MapPropNs::PROP_CHUNK_FOURCC);
    // A failed build keeps no mapping: nothing was packed.
    state->remapper = built ? std::move(remapper) : std::make_unique<MapPropNs::CMapIdRemaper>();
    return built ? 1 : 0;
}
