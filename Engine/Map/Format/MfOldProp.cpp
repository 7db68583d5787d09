// The conversion steps of the placed-props chunk "prp2" (docs/map-chunks.md).
// Each edits the records just converted by field name into its version;
// records it adds come from the filter's record heap. Old records that
// contradict themselves (counts, identifiers, guids given twice) make the
// step refuse the chunk, which the props module then finds missing.

#include "Engine/Map/Format/MfOldProp.h"

#include "Engine/Map/Format/MfHeapCopy.h"
#include "Engine/Map/Format/MfOldPropInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapData.h"
#include "Services/Broadphase/Broadphase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace NPackFile;

namespace {

// The array is taken as const but its records are handed out writable, so visitors edit them in
// place. Records come in array order, and an empty array makes no calls.
template <class T, class FVisit>
void MfEach(const TPackArray<T>& array, FVisit visit) {
    T* records = array.Data();
    const uint32_t count = array.Count();
    for (uint32_t i = 0; i < count; ++i)
        visit(records[i]);
}

// For records that wrap a head in a field named base, so that one visitor written for heads serves
// animated, meta and instance props as well.
template <class T, class FVisit>
void MfEachBase(const TPackArray<T>& array, FVisit visit) {
    MfEach(array, [&](T& record) { visit(record.base); });
}

// The plain and the animated props of a root.
template <class TRoot, class FVisit>
void MfPropEachHead(TRoot* root, FVisit visit) {
    // Plain props come before animated ones, and MfPropStepIndex numbers its boxes in this order.
    // The visitor is passed by value to both loops, so anything it counts must be captured by
    // reference.
    MfEach(root->propArray, visit);
    MfEachBase(root->propAnimArray, visit);
}


// A head moved to another place: its pointer fields designate the same
// targets from there.
void MfPropHeadCopy(const PackMapPropObjV11& from, PackMapPropObjV11* to) {
    // The raw copy brings the plain values. The pointer fields are then set again from the source,
    // because their stored form depends on where the record lies. The two heads must be different
    // records, and a head type with another pointer field would need a line here too.
    std::memcpy(static_cast<void*>(to), &from, sizeof(from));
    to->filename.Set(from.filename.Get());
    to->blitTextures.Set(from.blitTextures.Data(), from.blitTextures.Count());
}

// The index's blob saved into the heap as the root's field.
bool MfPropStoreIndex(IBroadphase* index, CRecordHeap* heap, PackBroadphaseType* field) {
    TFArray<uint8_t> bytes(MEM_ARENA_DEFAULT);
    index->Save(bytes);
    // The saved bytes live in a local array that ends with this function, so the field has to
    // refer to a heap copy. An index that saves no bytes is not a failure; a null copy of some
    // bytes is.
    void* copy = bytes.Count() ? heap->Dup(bytes.Ptr(), bytes.Count()) : nullptr;
    if (bytes.Count() && !copy)
        return false;
    field->broadphaseData.Set(static_cast<const uint8_t*>(copy), bytes.Count());
    return true;
}

// Gives an empty name when there is no context or no map name, so the log message has a string to
// print.
const char16_t* MfMapName(const void* context) {
    const auto* filter = static_cast<const MapFilterContext*>(context);
    return filter && filter->mapName ? filter->mapName : u"";
}

void MfColorSet(uint8_t* color) {
    std::memset(color, MAP_PROP_COLOR_DEFAULT, 4);
}

// ---- Version 6

float MfPropLodFraction(uint16_t lod) {
    // Maps the 16-bit value to the range from 0 up to but not including 1: 16384 becomes 0.25 and
    // 65535 stays just below 1.
    return float(lod) / 65536.0f;
}

template <class THead>
void MfPropLodsFrom(const PackMapPropObjV5& from, THead* to) {
    const uint16_t oldLod1 = from.lod1;
    const float lod2 = MfPropLodFraction(from.lod2);
    float lod1 = MfPropLodFraction(oldLod1);
    // An unset first level is derived from the second: twice its fraction, at most 0.75. A lod2 of
    // 0.25 gives a lod1 of 0.5, one of 0.5 gives 0.75 instead of 1, and 0 leaves both at 0.
    if (oldLod1 == MAP_PROP_LOD_NOT_SET)
        lod1 = lod2 != 0.0f ? std::min(2.0f * lod2, 0.75f) : 0.0f;
    to->lod1 = lod1;
    to->lod2 = lod2;
}

// ---- Version 9

void MfPropLodScale(PackMapPropObjV9& prop, const char16_t* mapName) {
    const float scale = prop.scale;
    // Props this small are logged and keep their values and flags. Leaving here also keeps a scale
    // of zero away from the division below.
    if (scale < MAP_PROP_SCALE_MIN) {
        char16_t filename[MapPropNs::PROP_FILENAME_CHARS];
        PackReadString(prop.filename, filename, MapPropNs::PROP_FILENAME_CHARS);
        LogMsg(LOG_SEVERITY_DEBUG, u"Prop %s has scale less than 5%%! Referenced by %s", filename, mapName);
        return;
    }
    // A larger prop gets smaller values: at scale 2, a lod1 of 0.5 becomes 0.25. The flag is set
    // only when one of the two results is not zero.
    const float inverse = 1.0f / scale;
    const float lod1 = prop.lod1 * inverse;
    const float lod2 = prop.lod2 * inverse;
    prop.lod1 = lod1;
    prop.lod2 = lod2;
    if (lod1 != 0.0f || lod2 != 0.0f)
        prop.flags = prop.flags | MAP_PROP_FLAG_LOD_DISTANCES;
}

// ---- Version 12

// The tool entries of one glom type by guid, in tool-array order, each with
// the last prop that matched it.
class CMfGlomTable {
public:
    struct Entry {
        // Points into the tool array of the old root, so a table must not outlive the step's old
        // data.
        const PackMapPropObjToolV5* tool;
        uint32_t prop;  // NO_PROP until a prop matches
    };
    // No prop can have this index, since an index is less than a 32-bit count.
    static constexpr uint32_t NO_PROP = UINT32_MAX;

    // False when the guid is already there.
    bool Add(const PackMapPropObjToolV5* tool) {
        // The index of the entry about to be added is stored, not its address, because the vector
        // may move its entries as it grows. On a repeated guid neither container changes and the
        // first entry stays.
        if (!m_index.emplace(uint64_t(tool->guid), uint32_t(m_entries.size())).second)
            return false;
        m_entries.push_back({tool, NO_PROP});
        return true;
    }
    // The pointer leads into the vector and holds until the next Add. The tool split fills both
    // tables before its first Find.
    Entry* Find(uint64_t guid) {
        const auto found = m_index.find(guid);
        return found == m_index.end() ? nullptr : &m_entries[found->second];
    }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Sizes the record arrays of the meta and volume props, so it must count the same entries that
    // their loops do not skip.
    size_t UsedCount() const {
        return size_t(std::count_if(m_entries.begin(), m_entries.end(),
                                    [](const Entry& entry) { return entry.prop != NO_PROP; }));
    }

private:
    std::unordered_map<uint64_t, uint32_t> m_index;
    std::vector<Entry> m_entries;
};

using PropV12 = TPackMapPropV12<PackMapPropObjV11>;
using PropMetaV12 = TPackMapPropObjMeta<PackMapPropObjV11>;

// The old tool entries of glom types 2 and 3 in their tables; false (the
// step refuses) for a guid given twice in one table.
bool MfPropGlomTables(const PackMapPropV11& old, CMfGlomTable* metas, CMfGlomTable* volumes) {
    // The visitor cannot end the loop early, so a failure is carried along: Add runs first, then
    // its result is combined with the earlier ones. A guid may stand once in each table, since
    // each table checks only its own entries.
    bool unique = true;
    MfEach(old.propToolArray, [&](const PackMapPropObjToolV5& tool) {
        const uint8_t type = tool.glomType;
        if (type == MAP_PROP_GLOM_META)
            unique = metas->Add(&tool) && unique;
        else if (type == MAP_PROP_GLOM_VOLUME)
            unique = volumes->Add(&tool) && unique;
    });
    return unique;
}

// Matches each prop with the volume, else the meta entry of its guid; the
// matched props' flags in *moved.
void MfPropMatchGloms(const PropV12& root, CMfGlomTable* metas, CMfGlomTable* volumes, std::vector<bool>* moved) {
    const PackMapPropObjV11* props = root.propArray.Data();
    const uint32_t count = root.propArray.Count();
    moved->assign(count, false);
    for (uint32_t i = 0; i < count; ++i) {
        // The volume table is asked first, so a guid found in both makes a volume. If props 2 and
        // 5 share a guid, both are flagged as moved but the entry keeps 5, and one record is made
        // from prop 5.
        CMfGlomTable::Entry* entry = volumes->Find(props[i].guid);
        if (!entry)
            entry = metas->Find(props[i].guid);
        if (entry) {
            entry->prop = i;
            (*moved)[i] = true;
        }
    }
}

// Takes the moved props' boxes out of the index; false (the step refuses)
// when a moved prop names no box of it, or one that another moved prop
// named.
bool MfPropRemoveBoxes(const PropV12& root, const std::vector<bool>& moved, IBroadphase* index) {
    const PackMapPropObjV11* props = root.propArray.Data();
    std::unordered_set<uint32_t> removed;
    for (uint32_t i = 0; i < moved.size(); ++i) {
        const uint32_t id = props[i].broadId;
        // Box numbers start at 1, so 0 means no box. The insert comes last and only for moved
        // props, which makes a second use of the same number fail. All checks are done before the
        // batch is made, so a refusal leaves the index as it was.
        if (moved[i] && (!id || !index->IsBoxValid(id) || !removed.insert(id).second))
            return false;
    }
    IBroadphaseBatch* batch = index->CreateBatch();
    batch->Reserve(0, uint32_t(removed.size()));
    for (const uint32_t id : removed)
        batch->RemoveBox(id);
    batch->Commit();
    return true;
}

// Builds one record for each entry with a prop: the head comes from the prop, the glom data from
// the tool. Entry indices refer to the prop array before MfPropKeepUnmoved closes its gaps, so
// this has to run first.
bool MfPropMetaRecords(const CMfGlomTable& metas, const PackMapPropObjV11* props, CRecordHeap* heap, PropV12* root) {
    auto* records = MfHeapNew<PropMetaV12>(heap, metas.UsedCount());
    // A null result counts as failure only when records were wanted; with no matched entry the
    // array is set with a count of 0.
    if (metas.UsedCount() && !records)
        return false;
    uint32_t count = 0;
    for (const CMfGlomTable::Entry& entry : metas.Entries()) {
        if (entry.prop == CMfGlomTable::NO_PROP)
            continue;
        PropMetaV12& meta = records[count++];
        // Heads have pointer fields, so a plain assignment of bytes would not do here.
        MfPropHeadCopy(props[entry.prop], &meta.base);
        meta.base.guid = entry.tool->guid;
        meta.layerMask = entry.tool->layerMask;
        meta.glomType = MAP_PROP_GLOM_META;
        meta.parent = entry.tool->glomTargetId;
        meta.glomOrigin = entry.tool->glomOrigin;
    }
    root->propMetaArray.Set(records, count);
    return true;
}

// Works like MfPropMetaRecords, but a volume takes only position, rotation and scale from its prop
// instead of a whole head.
bool MfPropVolumeRecords(const CMfGlomTable& volumes, const PackMapPropObjV11* props, CRecordHeap* heap,
                         PropV12* root) {
    auto* records = MfHeapNew<PackMapPropObjVolumeV12>(heap, volumes.UsedCount());
    if (volumes.UsedCount() && !records)
        return false;
    uint32_t count = 0;
    for (const CMfGlomTable::Entry& entry : volumes.Entries()) {
        if (entry.prop == CMfGlomTable::NO_PROP)
            continue;
        const PackMapPropObjV11& prop = props[entry.prop];
        PackMapPropObjVolumeV12& volume = records[count++];
        volume.guid = entry.tool->guid;
        volume.layerMask = entry.tool->layerMask;
        volume.glomType = MAP_PROP_GLOM_VOLUME;
        volume.glomClipScale = entry.tool->glomClipScale;
        volume.position = prop.position;
        volume.rotation = prop.rotation;
        volume.scale = prop.scale;
    }
    root->propVolumeArray.Set(records, count);
    return true;
}

// The props that stayed props, and the tool entries that stay tools.
void MfPropKeepUnmoved(const std::vector<bool>& moved, PropV12* root) {
    PackMapPropObjV11* props = root->propArray.Data();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < moved.size(); ++i) {
        if (moved[i])
            continue;
        // The gaps are closed in place. kept never passes i, so no unread prop is overwritten, and
        // a prop already in its slot is not copied onto itself. If only prop 1 of three moved,
        // prop 2 goes to slot 1 and the count becomes 2.
        if (kept != i)
            MfPropHeadCopy(props[i], &props[kept]);
        ++kept;
    }
    root->propArray.SetCount(kept);
    PackMapPropObjToolV12* tools = root->propToolArray.Data();
    const uint32_t toolCount = root->propToolArray.Count();
    uint32_t tool = 0;
    for (uint32_t i = 0; i < toolCount; ++i) {
        const uint8_t type = tools[i].glomType;
        // Meta and volume tools leave the array whether or not a prop matched them. memmove allows
        // a record to be its own target, as happens until the first one is dropped.
        if (type != MAP_PROP_GLOM_META && type != MAP_PROP_GLOM_VOLUME)
            std::memmove(static_cast<void*>(&tools[tool++]), &tools[i], sizeof(tools[i]));
    }
    root->propToolArray.SetCount(tool);
}

// Why the tool split refuses, or null when it can go on.
const char* MfPropSplitFault(const PackMapPropV11& old, PropV12* root, CMfGlomTable* metas,
                             CMfGlomTable* volumes, std::vector<bool>* moved) {
    if (!MfPropGlomTables(old, metas, volumes))
        return "worldProp == NULL";
    const char* fault = nullptr;
    // Only plain props can become meta or volume props, so an animated prop with the guid of such
    // a tool stops the step. The first fault found is kept, and matching runs only when there is
    // none.
    MfEachBase(root->propAnimArray, [&](const PackMapPropObjV11& prop) {
        if (!fault && volumes->Find(prop.guid))
            fault = "volumeTable.Find(propData.guid) == NULL";
        if (!fault && metas->Find(prop.guid))
            fault = "metaTable.Find(propData.guid) == NULL";
    });
    if (!fault)
        MfPropMatchGloms(*root, metas, volumes, moved);
    return fault;
}

}  // namespace

void MfPropStepLodFractions(void*, const void* oldData, void* newData, CRecordHeap*) {
    const auto* old = static_cast<const TPackMapPropV3<PackMapPropObjV5>*>(oldData);
    auto* root = static_cast<TPackMapPropV3<PackMapPropObjV6>*>(newData);
    // Records are paired by index below, so both arrays must have the same length before any old
    // value is read.
    if (old->propArray.Count() != root->propArray.Count())
        return PackFilterRefuse("srcData->propCount == destData->propCount");
    if (old->propAnimArray.Count() != root->propAnimArray.Count())
        return PackFilterRefuse("srcData->propAnimCount == destData->propAnimCount");
    for (uint32_t i = 0; i < root->propArray.Count(); ++i)
        MfPropLodsFrom(old->propArray.Data()[i], &root->propArray.Data()[i]);
    for (uint32_t i = 0; i < root->propAnimArray.Count(); ++i)
        MfPropLodsFrom(old->propAnimArray.Data()[i].base, &root->propAnimArray.Data()[i].base);
}

void MfPropStepColor(void*, const void*, void* newData, CRecordHeap*) {
    MfPropEachHead(static_cast<TPackMapPropV3<PackMapPropObjV7>*>(newData),
                   [](PackMapPropObjV7& prop) { MfColorSet(prop.color); });
}

void MfPropStepLodScale(void* context, const void*, void* newData, CRecordHeap*) {
    const char16_t* mapName = MfMapName(context);
    MfPropEachHead(static_cast<TPackMapPropV3<PackMapPropObjV9>*>(newData),
                   [mapName](PackMapPropObjV9& prop) { MfPropLodScale(prop, mapName); });
}

void MfPropStepToolLayer(void*, const void*, void* newData, CRecordHeap*) {
    MfEach(static_cast<TPackMapPropV3<PackMapPropObjV9>*>(newData)->propToolArray, [](PackMapPropObjToolV5& tool) {
        const uint32_t mask = tool.layerMask;
        // Replaces the old layer bit with the new one and keeps the others; masks without the old
        // bit stay as they are.
        if (mask & MAP_PROP_LAYER_OLD)
            tool.layerMask = (mask & ~MAP_PROP_LAYER_OLD) | MAP_PROP_LAYER_NEW;
    });
}

void MfPropStepIndex(void*, const void*, void* newData, CRecordHeap* heap) {
    auto* root = static_cast<PackMapPropV11*>(newData);
    // Added in 64 bits, so two large 32-bit counts cannot wrap around and slip under the limit.
    const uint64_t count = uint64_t(root->propArray.Count()) + root->propAnimArray.Count();
    if (count >= MapPropNs::PROP_BROAD_ID_LIMIT)
        return PackFilterRefuse("more props than 16-bit identifiers can number");
    // Boxes are flat, so only x and y are checked. This is done before the index exists, and a
    // refusal has nothing to destroy.
    bool finite = true;
    MfPropEachHead(root, [&](const PackMapPropObjV11& prop) {
        const PackPropFloat3 position = prop.position;
        finite = finite && std::isfinite(position.x) && std::isfinite(position.y);
    });
    if (!finite)
        return PackFilterRefuse("a prop's position is not finite");
    IBroadphase* index = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = index->CreateBatch();
    batch->Reserve(uint32_t(count), 0);
    // Starts at 1 because the tool split reads 0 as no box. With three plain and two animated
    // props, the plain ones get 1 to 3, the animated ones 4 and 5, and nextBroadId ends as 6.
    uint32_t next = 1;
    MfPropEachHead(root, [&](PackMapPropObjV11& prop) {
        const PackPropFloat3 p = prop.position;
        const float half = MAP_PROP_INDEX_HALF_SIDE;
        prop.broadId = uint16_t(next);
        // A square centred on the prop, of the same size for each prop whatever its scale.
        batch->AddBox(next++, {p.x - half, p.y - half, p.x + half, p.y + half});
    });
    // The batch has to be committed before the index is saved, or the blob would lack its boxes.
    batch->Commit();
    const bool stored = MfPropStoreIndex(index, heap, &root->broadPhase);
    // Destroyed before the result is looked at, so both outcomes release the index.
    index->Destroy();
    if (!stored)
        return PackFilterRefuse("the prop index does not fit in the record heap");
    root->nextBroadId = next;
}

void MfPropStepSplitTools(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const auto& old = *static_cast<const PackMapPropV11*>(oldData);
    auto* root = static_cast<PropV12*>(newData);
    CMfGlomTable metas, volumes;
    std::vector<bool> moved;
    // Faults in the tools or animated props are found before the index is loaded, and moved is
    // filled only when there are none.
    if (const char* fault = MfPropSplitFault(old, root, &metas, &volumes, &moved))
        return PackFilterRefuse(fault);
    const TPackArray<uint8_t>& blob = root->broadPhase.broadphaseData;
    IBroadphase* index = BroadphaseCreateDynamicFromData(blob.Count(), blob.Data());
    const bool removed = MfPropRemoveBoxes(*root, moved, index);
    const PackMapPropObjV11* props = root->propArray.Data();
    // Each part runs only if the one before succeeded. The index is saved last, after the boxes of
    // the moved props are gone, and replaces the blob it was loaded from.
    const bool stored = removed && MfPropMetaRecords(metas, props, heap, root) &&
                        MfPropVolumeRecords(volumes, props, heap, root) &&
                        MfPropStoreIndex(index, heap, &root->broadPhase);
    index->Destroy();
    // Checked apart from stored, which is also false when the boxes could not be removed, so that
    // the refusal gives the right reason.
    if (!removed)
        return PackFilterRefuse("a meta or volume prop names no box of the prop index, or one named twice");
    if (!stored)
        return PackFilterRefuse("the meta and volume props do not fit in the record heap");
    // Comes last because it shifts the props, while the tables and the moved flags refer to their
    // old places.
    MfPropKeepUnmoved(moved, root);
}

void MfPropStepBucket(void*, const void*, void* newData, CRecordHeap*) {
    auto* root = static_cast<TPackMapPropV12<PackMapPropObjV14>*>(newData);
    const auto none = [](PackMapPropObjV14& prop) { prop.bucketId = MapPropNs::PROP_BUCKET_NONE; };
    MfPropEachHead(root, none);
    // Meta props are separate records since version 12 and are not reached by MfPropEachHead, so
    // they need their own pass.
    MfEachBase(root->propMetaArray, none);
}

void MfPropStepColorDefaults(void*, const void*, void* newData, CRecordHeap*) {
    auto* root = static_cast<PackMapPropV17*>(newData);
    const auto defaults = [](PackMapPropObjV17& prop) {
        uint8_t* color = prop.color;
        const bool rgbDefault = color[0] == MAP_PROP_COLOR_DEFAULT && color[1] == MAP_PROP_COLOR_DEFAULT &&
                                color[2] == MAP_PROP_COLOR_DEFAULT;
        // Four zero bytes become the full default, and a default RGB with a zero fourth byte gets
        // only that byte filled in. Other colours stay: (10, 20, 30, 0) keeps its zero.
        if (!color[0] && !color[1] && !color[2] && !color[3])
            MfColorSet(color);
        else if (rgbDefault && !color[3])
            color[3] = MAP_PROP_COLOR_DEFAULT;
    };
    MfPropEachHead(root, defaults);
    MfEachBase(root->propMetaArray, defaults);
    MfEachBase(root->propInstanceArray, defaults);
}
