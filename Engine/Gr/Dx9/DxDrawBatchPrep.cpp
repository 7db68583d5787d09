/*
 * Walks the records behind a draw-batch command and turns each draw item into an entry with its
 * prepared buffers and the shader, texture and third record in force. Within a group, entries are
 * chained by vertex declaration so that equal declarations are drawn together, and the groups keep
 * their order. The result lives in one static list that the next DxPrepBuffers call clears.
 * Entries point into the command's memory, which must therefore outlive their use.
 */
#include "Engine/Gr/Dx9/DxDrawBatch.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Core/Platform/Common/Perf.h"

#include <algorithm>

namespace {

DxDrawEntries s_dxDrawEntries;

// The chains of the open group, by vertex declaration.
struct DxDrawChain {
    // Means something only while head is not -1.
    uint32_t vertexDecl;
    int32_t head;  // -1: empty
    int32_t tail;
};

struct DxDrawChains {
    DxDrawChain slots[DX_DRAW_CHAINS];
    int32_t lastTail;  // of everything linked so far
};

void DxDrawEmptySlots(DxDrawChains* chains) {
    for (DxDrawChain& slot : chains->slots)
        slot = {0, -1, -1};
}

// Links the group's chains in slot order behind what was linked before.
void DxDrawCloseGroup(DxDrawChains* chains) {
    TFArray<DxDrawEntry>& entries = s_dxDrawEntries.entries;
    for (const DxDrawChain& slot : chains->slots) {
        if (slot.head < 0)
            continue;
        // Nothing linked yet, so this chain starts the whole list; otherwise it is hung behind the
        // last entry of the one before.
        if (chains->lastTail < 0)
            s_dxDrawEntries.first = slot.head;
        else
            entries[uint32_t(chains->lastTail)].next = slot.head;
        chains->lastTail = slot.tail;
    }
    DxDrawEmptySlots(chains);
}

// Slots fill from the front, so the first empty one proves that the declaration is new. Entries 0,
// 1, 2 with declarations A, B, A form the chains 0-2 and 1 and are drawn as 0, 2, 1. When all
// slots are taken by others, the last one takes the entry and then mixes declarations.
void DxDrawChainEntry(DxDrawChains* chains, int32_t index, uint32_t vertexDecl) {
    DxDrawChain* slot = &chains->slots[DX_DRAW_CHAINS - 1];
    for (DxDrawChain& s : chains->slots) {
        if (s.head < 0 || s.vertexDecl == vertexDecl) {
            slot = &s;
            break;
        }
    }
    slot->vertexDecl = vertexDecl;
    if (slot->head < 0)
        slot->head = index;
    else
        s_dxDrawEntries.entries[uint32_t(slot->tail)].next = index;
    slot->tail = index;
}

// The record at at when a whole one fits before end; null otherwise.
const GrCmd* DxDrawRecordAt(const uint8_t* at, const uint8_t* end) {
    if (size_t(end - at) < sizeof(GrCmd))
        return nullptr;
    const auto* record = reinterpret_cast<const GrCmd*>(at);
    // The minimum size also guarantees progress, since a record of zero bytes would keep the walk
    // on the same spot.
    return record->bytes >= sizeof(GrCmd) && record->bytes % GR_CMD_ALIGN == 0 && record->bytes <= size_t(end - at)
               ? record
               : nullptr;
}

// The record state in front of an examined record.
struct DxDrawCursor {
    const uint8_t* at;
    const uint8_t* end;
    const GrCmdBatchShader* shader = nullptr;
    const GrCmdBatchTexture* texture = nullptr;
    const GrCmd* third = nullptr;
};

// Consumes an optional record of the kind; false when the run ended right
// after it.
template <class T>
bool DxDrawTake(DxDrawCursor* cursor, uint32_t type, const T** out) {
    const GrCmd* record = DxDrawRecordAt(cursor->at, cursor->end);
    if (!record || record->type != type)
        return true;
    // The cursor stays put, and the main loop then steps over the record because DxDrawIsItem
    // rejects it. The previous state remains in force.
    if (record->bytes < sizeof(T))
        return true;  // too short to read: examined and skipped
    *out = reinterpret_cast<const T*>(record);
    cursor->at += record->bytes;
    ASSERTMSG(cursor->at != cursor->end, "curr != term");
    return cursor->at != cursor->end;
}

void DxDrawAddItem(DxContext* context, const DxDrawCursor& cursor, const GrCmdBatchItem& item,
                   DxDrawChains* chains) {
    ASSERTMSG(cursor.shader, "curr->shader");
    if (!cursor.shader)
        return;  // nothing to draw it with
    const uint32_t requirements = cursor.shader->shaderFlags;
    // Both kinds share one record layout; the type decides whether geometryId names a geoset or a
    // dynaset.
    const DxBufferPrep prep =
        item.hdr.type == GR_CMD_BATCH_DRAW_B
            ? DxBufferPrepGeoset(context, item.geometryId, item.transformId, item.boneSet, requirements,
                                 item.itemFlags)
            : DxBufferPrepDynaset(context, item.geometryId, item.transformId, item.boneSet, item.frustumId,
                                  item.itemFlags);
    DxDrawEntry entry{};
    entry.item = &item;
    entry.texture = cursor.texture;
    entry.shader = cursor.shader;
    entry.third = cursor.third;
    entry.worldSpace = prep.worldSpace;
    entry.vertices = prep.vertices;
    entry.indices = prep.indices;
    entry.vertexDecl = prep.vertexDecl;
    entry.vertexCount = prep.vertexCount;
    entry.next = -1;
    // Links are indexes and not pointers, as the array may move when it grows.
    const int32_t index = int32_t(s_dxDrawEntries.entries.Add(entry));
    DxDrawChainEntry(chains, index, prep.vertexDecl);
}

bool DxDrawIsItem(const GrCmd& record) {
    return (record.type == GR_CMD_BATCH_DRAW_A || record.type == GR_CMD_BATCH_DRAW_B) &&
           record.bytes >= sizeof(GrCmdBatchItem);
}

}  // namespace

void DxPrepBuffers(const GrCmdDrawBatch& cmd, DxContext* context) {
    CTelemetryZone zone("DxPrepBuffers");
    s_dxDrawEntries.entries.SetGrowSize(DX_DRAW_ENTRY_GROWTH);
    s_dxDrawEntries.entries.Trim(0);
    s_dxDrawEntries.first = -1;
    const auto* start = reinterpret_cast<const uint8_t*>(&cmd);
    // A byte count smaller than the command itself gives an empty run instead of an end before the
    // start.
    DxDrawCursor cursor{start + sizeof(GrCmdDrawBatch), start + std::max<size_t>(cmd.batchBytes, sizeof(cmd))};
    DxDrawChains chains{};
    DxDrawEmptySlots(&chains);
    chains.lastTail = -1;
    uint32_t group = 0;
    while (cursor.at < cursor.end) {
        // Each state record is optional, but they are taken in this order: a shader record behind
        // a texture record is stepped over as a non-item. State carries over to later items until
        // replaced.
        if (!DxDrawTake(&cursor, GR_CMD_BATCH_SHADER, &cursor.shader) ||
            !DxDrawTake(&cursor, GR_CMD_BATCH_TEXTURE, &cursor.texture) ||
            !DxDrawTake(&cursor, GR_CMD_BATCH_RECORD_C, &cursor.third))
            break;
        const GrCmd* record = DxDrawRecordAt(cursor.at, cursor.end);
        if (!record)
            break;  // a broken size ends the run
        cursor.at += record->bytes;
        if (!DxDrawIsItem(*record))
            continue;
        const auto& item = *reinterpret_cast<const GrCmdBatchItem*>(record);
        // Compared with the previous item only, so a group value that returns later opens a new
        // group. Closing an empty group changes nothing.
        if (item.groupValue != group) {
            DxDrawCloseGroup(&chains);
            group = item.groupValue;
        }
        DxDrawAddItem(context, cursor, item, &chains);
    }
    // Links the last group, also when the walk ended early; without it those entries would never
    // be reached.
    DxDrawCloseGroup(&chains);
}

// Follow next from first until -1; the array itself is in record order, not in drawing order.
const DxDrawEntries& DxDrawGetEntries() {
    return s_dxDrawEntries;
}
