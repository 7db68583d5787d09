/*
 * Turns plain descriptions of props into a source chunk, so a test can state its input as a few
 * structs. PrBuildTestWriteChunk lays out all records in one record heap, lets PrBuildTestWriteObj
 * fill each prop, adds the blob from PrBuildTestBlob and writes the root to the pack file. The
 * heap has to live until that write, because the root and its arrays point into it.
 * PrBuildTestText goes the other way and reads a stored string back for comparison.
 */
#pragma once
// Prop build tests: props, animated props and tool objects described in
// plain types and written as chunk "prp2" (version 21) with the broadphase
// blob of the props' bounds; the built chunk read back.

#include "Engine/Map/Prop/PrApi.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct PrBuildTestProp {
    uint64_t guid = 0;
    uint16_t broadId = 0;
    uint16_t bucketId = MapPropNs::PROP_BUCKET_NONE;
    Vec3 position = {0, 0, 0};
    Vec3 rotation = {0, 0, 0};
    float scale = 1.0f;
    // Independent of position: a test that changes one has to change the other too if they are to
    // match.
    MathRect bounds = {-1, -1, 1, 1};
    std::u16string filename = u"Props/Rock.cvmdl2";
    std::vector<std::u16string> blitTextures;
    std::vector<MapPropNs::PackMapPropConstant> constants;
    uint32_t flags = 0;
    uint64_t animSequence = 0;  // animated props only
};

struct PrBuildTestTool {
    uint64_t guid = 0;
    uint8_t glomType = 0;
};

struct PrBuildTestChunk {
    std::vector<PrBuildTestProp> props;
    std::vector<PrBuildTestProp> animated;
    std::vector<PrBuildTestTool> tools;
    uint32_t nextBroadId = 0;  // 0: one past the largest broadphase id
};

// A prop centred on its bounds.
inline PrBuildTestProp PrBuildTestAt(uint64_t guid, uint16_t broadId, uint16_t bucketId, float x, float y,
                                     float halfSize = 2.0f) {
    PrBuildTestProp prop;
    prop.guid = guid;
    prop.broadId = broadId;
    prop.bucketId = bucketId;
    prop.position = {x, y, 5.0f};
    // Rotation and scale depend on guid, so a transform taken from the wrong prop shows up: 202
    // gives scale 1.5, 203 gives 1.75 and 600 gives 1.0.
    prop.rotation = {0.1f * float(guid), 0.0f, 0.5f};
    prop.scale = 1.0f + 0.25f * float(guid % 4);
    prop.bounds = {x - halfSize, y - halfSize, x + halfSize, y + halfSize};
    return prop;
}

inline void PrBuildTestWriteObj(NPackFile::CRecordHeap* heap, const PrBuildTestProp& desc,
                                MapPropNs::PackMapPropObj* record) {
    // Cleared first, so that fields not set below reach the file as zero.
    std::memset(record, 0, sizeof(*record));
    record->filename.Set(heap->StrDup(desc.filename.c_str()));
    // Space for at least one element is requested, so an empty list never asks for zero bytes; the
    // count stored with the array is still 0.
    auto* blits = static_cast<NPackFile::TPackPtr<char16_t>*>(
        heap->Alloc(unsigned(std::max<size_t>(desc.blitTextures.size(), 1) * 4)));
    for (size_t i = 0; i < desc.blitTextures.size(); ++i) {
        std::memset(&blits[i], 0, 4);
        blits[i].Set(heap->StrDup(desc.blitTextures[i].c_str()));
    }
    record->blitTextures.Set(blits, uint32_t(desc.blitTextures.size()));
    record->constants.Set(static_cast<const MapPropNs::PackMapPropConstant*>(heap->Dup(
                              desc.constants.data(), unsigned(desc.constants.size() * sizeof(MapPropNs::PackMapPropConstant)))),
                          uint32_t(desc.constants.size()));
    record->guid = desc.guid;
    record->bounds = {desc.bounds.x0, desc.bounds.y0, desc.bounds.x1, desc.bounds.y1};
    record->position = {desc.position.x, desc.position.y, desc.position.z};
    record->rotation = {desc.rotation.x, desc.rotation.y, desc.rotation.z};
    record->scale = desc.scale;
    record->flags = desc.flags;
    record->broadId = desc.broadId;
    record->bucketId = desc.bucketId;
}

// The blob of a dynamic broadphase holding every prop's valid bounds under
// its id (the first prop's of an id used twice).
inline std::vector<uint8_t> PrBuildTestBlob(const PrBuildTestChunk& desc) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    // The ids that already have a box. Plain props are walked before animated ones, so on a shared
    // id the plain prop's box wins.
    std::vector<uint16_t> added;
    for (const auto* list : {&desc.props, &desc.animated}) {
        for (const PrBuildTestProp& prop : *list) {
            const BroadphaseRect box = {prop.bounds.x0, prop.bounds.y0, prop.bounds.x1, prop.bounds.y1};
            const bool taken = std::find(added.begin(), added.end(), prop.broadId) != added.end();
            if (MathRectIsValid(box) && !taken) {  // an unusable box or a second use stays out
                batch->AddBox(prop.broadId, box);
                added.push_back(prop.broadId);
            }
        }
    }
    // Committed before Save, so that the blob contains the boxes of the batch.
    batch->Commit();
    TFArray<uint8_t> bytes;
    broadphase->Save(bytes);
    broadphase->Destroy();
    return {bytes.begin(), bytes.end()};
}

inline bool PrBuildTestWriteChunk(IPackFile* file, const PrBuildTestChunk& desc) {
    using namespace MapPropNs;
    // Room for 16 MiB (16 << 20 bytes), shared by the root, the arrays, the strings and the blob.
    NPackFile::CRecordHeap heap(16u << 20);
    auto* root = static_cast<PackMapProp*>(heap.Alloc(sizeof(PackMapProp)));
    std::memset(root, 0, sizeof(*root));
    auto* props = static_cast<PackMapPropObj*>(heap.Alloc(unsigned(std::max<size_t>(desc.props.size(), 1) * sizeof(PackMapPropObj))));
    for (size_t i = 0; i < desc.props.size(); ++i)
        PrBuildTestWriteObj(&heap, desc.props[i], &props[i]);
    root->propArray.Set(props, uint32_t(desc.props.size()));
    auto* animated = static_cast<PackMapPropObjAnimSeq*>(
        heap.Alloc(unsigned(std::max<size_t>(desc.animated.size(), 1) * sizeof(PackMapPropObjAnimSeq))));
    for (size_t i = 0; i < desc.animated.size(); ++i) {
        PrBuildTestWriteObj(&heap, desc.animated[i], &animated[i].base);
        animated[i].animSequence = desc.animated[i].animSequence;
    }
    root->propAnimArray.Set(animated, uint32_t(desc.animated.size()));
    auto* tools = static_cast<PackMapPropObjTool*>(
        heap.Alloc(unsigned(std::max<size_t>(desc.tools.size(), 1) * sizeof(PackMapPropObjTool))));
    for (size_t i = 0; i < desc.tools.size(); ++i) {
        // A test gives only the identifier and the glom type; the rest of the tool record stays
        // zero.
        std::memset(&tools[i], 0, sizeof(tools[i]));
        tools[i].guid = desc.tools[i].guid;
        tools[i].glomType = desc.tools[i].glomType;
    }
    root->propToolArray.Set(tools, uint32_t(desc.tools.size()));
    const std::vector<uint8_t> blob = PrBuildTestBlob(desc);
    root->broadPhase.broadphaseData.Set(static_cast<const uint8_t*>(heap.Dup(blob.data(), unsigned(blob.size()))),
                                        uint32_t(blob.size()));
    // A nonzero nextBroadId in the description wins. With 0 the result is the largest id plus one
    // over both lists: ids 1 to 9 give 10, and a chunk without props gives 0.
    uint32_t next = desc.nextBroadId;
    for (const auto* list : {&desc.props, &desc.animated}) {
        for (const PrBuildTestProp& prop : *list)
            next = desc.nextBroadId ? next : std::max<uint32_t>(next, prop.broadId + 1u);
    }
    root->nextBroadId = next;
    return file->WriteChunk(PROP_CHUNK_FOURCC, PROP_CHUNK_VERSION, g_packMapPropDef, root) != 0;
}

// The text of a stored file reference or string.
inline std::u16string PrBuildTestText(const NPackFile::TPackPtr<char16_t>& field) {
    // The limit passed below counts characters, not bytes. The return converts the buffer to a
    // u16string, so nothing refers to the local afterwards.
    char16_t buffer[MapPropNs::PROP_FILENAME_CHARS];
    NPackFile::PackReadString(field, buffer, MapPropNs::PROP_FILENAME_CHARS);
    return buffer;
}
