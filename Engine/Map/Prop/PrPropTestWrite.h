/*
 * Turns plain structs that a test fills in into a finished prop chunk. PrTestWriteChunk sorts the
 * props by kind, allots zeroed records from one record heap, fills them through PrTestWriteHead
 * and PrTestWriteMembers, and gathers the boxes as it goes. Identifiers are given out during that
 * pass, so the broadphase and the table size can only be made after the records. PrTestBoxText
 * stands apart: it returns the text of a box model, which a test can store under PR_TEST_BOX_FILE.
 */
#pragma once
// Prop tests: a writer of "prp2" chunks from a description of props (each
// prop gets the next broadphase identifier unless it names one; the chunk
// carries the static broadphase of the props' rectangles) and the model
// description of a box. The tests' map and fixture: PrTestUtil.h.

#include "Engine/Map/Prop/PrApi.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

inline constexpr char16_t PR_TEST_BOX_FILE[] = u"Props/Box.modl";

struct PrTestConstant {
    uint32_t token = 0;
    float value[4] = {};
    uint32_t submodel = 0;
};

struct PrTestMember {
    uint64_t guid = 0;
    Vec3 position{};
    Vec3 rotation{};
    float scale = 1.0f;
};

// The values index the array of kinds in PrTestWriteChunk. PR_TEST_GROUP must stay the highest, as
// larger values are clamped to it.
enum : uint32_t {
    PR_TEST_MODEL = 0,     // propArray
    PR_TEST_ANIMATED = 1,  // propAnimArray
    PR_TEST_GROUP = 2,     // propInstanceArray
};

// Zero can mean "choose one" because identifiers are given out from 1 and a box with identifier 0
// is dropped.
inline constexpr uint32_t PR_TEST_NEXT_ID = 0;

struct PrTestProp {
    uint32_t kind = PR_TEST_MODEL;
    uint64_t guid = 0;
    std::u16string filename;
    std::vector<std::u16string> blitTextures;
    std::vector<PrTestConstant> constants;
    uint64_t permutation = 0;
    // Empty: the square of half-size halfSize round the position.
    MapRect bounds = {0, 0, 0, 0};
    float halfSize = 100.0f;
    Vec3 position{};
    Vec3 rotation{};
    uint8_t color[4] = {128, 128, 128, 128};
    float scale = 1.0f;
    float lod1 = 0.0f;
    float lod2 = 0.0f;
    uint32_t flags = 0;
    // An identifier named here does not advance the counter, so its box may need a larger
    // nextBroadId in the chunk to be kept. Nor is it reserved: a prop that names 1 shares it with
    // the first prop numbered automatically.
    uint32_t broadId = PR_TEST_NEXT_ID;  // a stored identifier of its own
    uint16_t bucketId = MapPropNs::PROP_BUCKET_NONE;
    uint8_t byte = 0;
    uint8_t sortLayer = 0;
    uint64_t animSequence = 0;          // PR_TEST_ANIMATED
    std::vector<PrTestMember> members;  // PR_TEST_GROUP
    bool inBroadphase = true;           // false: no box for it
};

struct PrTestTool {
    uint64_t guid = 0;
    uint32_t layerMask = 0;
    uint8_t glomType = 0;
    std::vector<uint64_t> children;
};

struct PrTestChunk {
    std::vector<PrTestProp> props;
    std::vector<PrTestTool> tools;
    // The table size to store (PR_TEST_NEXT_ID: the identifiers given out).
    uint32_t nextBroadId = PR_TEST_NEXT_ID;
    // Boxes of the broadphase that no prop owns.
    std::vector<std::pair<uint32_t, MapRect>> extraBoxes;
};

// Bounds count only when they have an extent in both directions. With the default bounds, a prop
// at (10, 20) of half-size 100 gets (-90, -80) - (110, 120). The stored record and the broadphase
// box both take their rectangle from here, so they agree.
inline MapRect PrTestPropRect(const PrTestProp& prop) {
    const MapRect& b = prop.bounds;
    if (b.x0 < b.x1 && b.y0 < b.y1)
        return b;
    return {prop.position.x - prop.halfSize, prop.position.y - prop.halfSize, prop.position.x + prop.halfSize,
            prop.position.y + prop.halfSize};
}

// Allots room for at least one element, so an empty array still gets a pointer and null means that
// the heap gave no memory. The memory is zeroed, which is why callers set only the fields they
// have.
template <class T>
T* PrTestNew(NPackFile::CRecordHeap* heap, size_t count) {
    const size_t bytes = std::max<size_t>(count, 1) * sizeof(T);
    void* memory = heap->Alloc(unsigned(bytes), unsigned(std::max<size_t>(alignof(T), 4)));
    if (memory)
        std::memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

// An empty text leaves the field as it was, which is zero in a record from PrTestNew.
inline void PrTestSetText(NPackFile::CRecordHeap* heap, NPackFile::TPackPtr<char16_t>* field,
                          const std::u16string& text) {
    if (!text.empty())
        field->Set(heap->StrDup(text.c_str()));
}

// Copies raw bytes, so T must be trivially copyable. An empty vector stores a count of 0 with a
// pointer to one zeroed element; its copy is skipped because data() may then be null.
template <class T>
void PrTestSetArray(NPackFile::CRecordHeap* heap, NPackFile::TPackArray<T>* field, const std::vector<T>& values) {
    T* data = PrTestNew<T>(heap, values.size());
    if (!values.empty())
        std::memcpy(static_cast<void*>(data), values.data(), values.size() * sizeof(T));
    field->Set(data, uint32_t(values.size()));
}

// Fills the part common to the three kinds. For animated props and groups the caller passes the
// base inside the larger record.
inline void PrTestWriteHead(NPackFile::CRecordHeap* heap, const PrTestProp& prop, uint32_t broadId,
                            MapPropNs::PackMapPropObj* record) {
    PrTestSetText(heap, &record->filename, prop.filename);
    auto* blits = PrTestNew<NPackFile::TPackPtr<char16_t>>(heap, prop.blitTextures.size());
    // Empty names keep their slot, so a texture has the same index in the record as in the
    // description.
    for (size_t i = 0; i < prop.blitTextures.size(); ++i)
        PrTestSetText(heap, &blits[i], prop.blitTextures[i]);
    record->blitTextures.Set(blits, uint32_t(prop.blitTextures.size()));
    std::vector<MapPropNs::PackMapPropConstant> constants;
    for (const PrTestConstant& c : prop.constants) {
        MapPropNs::PackMapPropConstant stored{};
        stored.token = c.token;
        std::memcpy(stored.constant, c.value, sizeof(stored.constant));
        stored.submodel = c.submodel;
        constants.push_back(stored);
    }
    PrTestSetArray(heap, &record->constants, constants);
    record->guid = prop.guid;
    record->permutation = prop.permutation;
    const MapRect rect = PrTestPropRect(prop);
    record->bounds = {rect.x0, rect.y0, rect.x1, rect.y1};
    record->position = {prop.position.x, prop.position.y, prop.position.z};
    record->rotation = {prop.rotation.x, prop.rotation.y, prop.rotation.z};
    std::memcpy(record->color, prop.color, sizeof(record->color));
    record->scale = prop.scale;
    record->lod1 = prop.lod1;
    record->lod2 = prop.lod2;
    record->flags = prop.flags;
    record->broadId = uint16_t(broadId);
    record->bucketId = prop.bucketId;
    record->byte = prop.byte;
    record->sortLayer = prop.sortLayer;
}

inline void PrTestWriteMembers(NPackFile::CRecordHeap* heap, const PrTestProp& prop,
                               MapPropNs::PackMapPropObjInstance* record) {
    // The two arrays run in parallel: entry i of each describes member i.
    std::vector<MapPropNs::PackMapPropTransform> transforms;
    std::vector<uint64_t> guids;
    for (const PrTestMember& m : prop.members) {
        transforms.push_back({{m.position.x, m.position.y, m.position.z}, {m.rotation.x, m.rotation.y, m.rotation.z},
                              m.scale});
        guids.push_back(m.guid);
    }
    PrTestSetArray(heap, &record->transforms, transforms);
    PrTestSetArray(heap, &record->origGuidArray, guids);
}

// Writes the chunk into the pack file; false when the writer refused it.
inline bool PrTestWriteChunk(IPackFile* file, const PrTestChunk& chunk) {
    using namespace MapPropNs;
    // 16 MiB plus 4 KiB a prop, at most 1 GiB: 1,000 props ask for 20,873,216 bytes. The cap also
    // keeps the cast to unsigned from losing bits.
    NPackFile::CRecordHeap heap(unsigned(std::min<size_t>(size_t(1) << 30, (16u << 20) + chunk.props.size() * 4096)));
    auto* root = PrTestNew<PackMapProp>(&heap, 1);
    std::vector<const PrTestProp*> kinds[3];
    // Order is kept within a kind. A kind above PR_TEST_GROUP is taken as a group.
    for (const PrTestProp& prop : chunk.props)
        kinds[std::min<uint32_t>(prop.kind, PR_TEST_GROUP)].push_back(&prop);
    auto* models = PrTestNew<PackMapPropObj>(&heap, kinds[PR_TEST_MODEL].size());
    auto* animated = PrTestNew<PackMapPropObjAnimSeq>(&heap, kinds[PR_TEST_ANIMATED].size());
    auto* groups = PrTestNew<PackMapPropObjInstance>(&heap, kinds[PR_TEST_GROUP].size());
    if (!root || !models || !animated || !groups)
        return false;
    struct PrTestBox {
        uint32_t id;
        MapRect rect;
    };
    std::vector<PrTestBox> boxes;
    uint32_t nextId = 1;
    // Identifiers follow the order of the loops below: models, animated props, groups, whatever
    // their order in the chunk. A group listed before a model gets 2 and the model 1. A prop kept
    // out of the broadphase still uses up an identifier.
    const auto place = [&](const PrTestProp& prop, PackMapPropObj* record) {
        const uint32_t id = prop.broadId == PR_TEST_NEXT_ID ? nextId++ : prop.broadId;
        PrTestWriteHead(&heap, prop, id, record);
        if (prop.inBroadphase)
            boxes.push_back({id, PrTestPropRect(prop)});
    };
    for (size_t i = 0; i < kinds[PR_TEST_MODEL].size(); ++i)
        place(*kinds[PR_TEST_MODEL][i], &models[i]);
    for (size_t i = 0; i < kinds[PR_TEST_ANIMATED].size(); ++i) {
        place(*kinds[PR_TEST_ANIMATED][i], &animated[i].base);
        animated[i].animSequence = kinds[PR_TEST_ANIMATED][i]->animSequence;
    }
    for (size_t i = 0; i < kinds[PR_TEST_GROUP].size(); ++i) {
        place(*kinds[PR_TEST_GROUP][i], &groups[i].base);
        PrTestWriteMembers(&heap, *kinds[PR_TEST_GROUP][i], &groups[i]);
    }
    root->propArray.Set(models, uint32_t(kinds[PR_TEST_MODEL].size()));
    root->propAnimArray.Set(animated, uint32_t(kinds[PR_TEST_ANIMATED].size()));
    root->propInstanceArray.Set(groups, uint32_t(kinds[PR_TEST_GROUP].size()));
    auto* tools = PrTestNew<PackMapPropObjTool>(&heap, chunk.tools.size());
    for (size_t i = 0; i < chunk.tools.size(); ++i) {
        tools[i].guid = chunk.tools[i].guid;
        tools[i].layerMask = chunk.tools[i].layerMask;
        tools[i].glomType = chunk.tools[i].glomType;
        PrTestSetArray(&heap, &tools[i].children, chunk.tools[i].children);
    }
    root->propToolArray.Set(tools, uint32_t(chunk.tools.size()));
    // Added after the props' boxes, and put through the same identifier test below.
    for (const auto& [id, rect] : chunk.extraBoxes)
        boxes.push_back({id, rect});
    // nextId is already one past the last identifier given out: three automatic props make a table
    // of 4, with identifiers 1 to 3 inside it.
    const uint32_t tableSize = chunk.nextBroadId == PR_TEST_NEXT_ID ? nextId : chunk.nextBroadId;
    IBroadphase* broadphase = BroadphaseCreateStatic();
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    // Leaves out boxes whose identifier is 0, outside the table or past the 16-bit limit. The
    // prop's record is written all the same, so a test can store an identifier that has no box.
    for (const PrTestBox& box : boxes)
        if (box.id && box.id < tableSize && box.id < BROADPHASE_ID_LIMIT_16)
            batch->AddBox(box.id, {box.rect.x0, box.rect.y0, box.rect.x1, box.rect.y1});
    batch->Commit();
    // The blob holds the saved bytes, so the broadphase can be destroyed before they are copied
    // into the heap beside the other records.
    TFArray<uint8_t> blob;
    broadphase->Save(blob);
    broadphase->Destroy();
    auto* bytes = PrTestNew<uint8_t>(&heap, blob.Count());
    if (!bytes)
        return false;
    std::memcpy(bytes, blob.Ptr(), blob.Count());
    root->broadPhase.broadphaseData.Set(bytes, blob.Count());
    root->nextBroadId = tableSize;
    return file->WriteChunk(PROP_CHUNK_FOURCC, PROP_CHUNK_VERSION, g_packMapPropDef, root) != 0;
}

// A box of the half-size round the origin, on one bone, of the default
// material.
inline std::string PrTestBoxText(float half) {
    // std::to_string writes six decimals, so 50 becomes "50.000000". The minus sign is put on as
    // text, so half must not be negative.
    const std::string h = std::to_string(half);
    const std::string m = "-" + h;
    std::string text = "skeleton Box\nbone Root - 0 0 0\nmesh Box rigid material 0\nbind Root\n";
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: corner 5 (binary 101) lies at +x, -y,
    // +z.
    for (int i = 0; i < 8; ++i) {
        const std::string x = i & 1 ? h : m, y = i & 2 ? h : m, z = i & 4 ? h : m;
        text += "vertex " + x + " " + y + " " + z + " 0 0 1 0 0\n";
    }
    // Twelve triangles, two to a face, in the order -z, +z, -y, +y, -x, +x. They use the corner
    // numbers of the loop above, so the two must change together.
    text += "tri 0 2 1 1 2 3 4 5 6 5 7 6 0 1 4 1 5 4 2 6 3 3 6 7 0 4 2 2 4 6 1 3 5 3 7 5\n";
    text += "permutation Default\nmaterial Box - id 0 sort 1\ntexture -\n";
    return text;
}
